#!/usr/bin/env bash
# Where a LaTeX run spends its time, in instructions: the plain run, the plain run without
# pages and wordlark's run 2 of one document, each cut into the phases of a run by marks set
# in LaTeX's hooks and counted under callgrind. See bench/README.md.
#
#   bench/tex/phases.sh [--size N] [--terms N] [--seed N] [--links] [--with FILE]...
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/../.."
root=$PWD
build=$root/build/bench
work=$build/tex-phases

size=40000
terms=2000
seed=1
links=""
withs=()
while [ $# -gt 0 ]; do
    case "$1" in
    --size) size="$2"; shift 2 ;;
    --terms) terms="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --links) links=-links; shift ;;
    --with) withs+=("$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"); shift 2 ;;
    -h | --help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "phases.sh: unknown argument: $1" >&2; exit 1 ;;
    esac
done

# shellcheck source-path=SCRIPTDIR source=documents.sh
source "$root/bench/tex/documents.sh"
missing=()
base_missing
command -v valgrind >/dev/null || missing+=(valgrind)
install_missing ""
build_tools

rm -rf "$work"
make_documents "$size" "$work/docs"
cd "$work/docs"

# Every run 2 counted starts from what run 1, wordlark and makeindex left.
doc=wordlark$links
rm -f "$doc".aux "$doc".wld "$doc".wls "$doc".wlg "$doc".wli "$doc".out
latex "$doc" >/dev/null 2>&1 || true
wordlark_step "$doc"
latex "plain$links" >/dev/null 2>&1 || true
latex "plain-nopages$links" >/dev/null 2>&1 || true

# A mark calls gettimeofday, where callgrind starts a new count: at the start and at the
# end of \begin{document}, before the list, after the last page, after the aux files.
cat >marks.tex <<'TEX'
\def\phasesmark{\edef\phasesnow{\the\pdfelapsedtime}}
\AddToHook{begindocument/before}{\phasesmark}
\AddToHook{begindocument/end}{\phasesmark}
\AddToHook{enddocument/afterlastpage}{\phasesmark}
\AddToHook{enddocument/afteraux}{\phasesmark}
TEX

# count NAME DOC [FILE]: counts a run of DOC in a folder NAME of its own, with its files
# as they are now, the marks, and FILE read after \usepackage{wordlark}.
count() {
    local dir=$work/$1 with=${3:-}
    mkdir -p "$dir"
    cp "$2".tex terms.gdf marks.tex "$dir"
    cp "$2".aux "$dir" 2>/dev/null || true
    cp "$2".wld "$2".wlg "$2".out "$dir" 2>/dev/null || true
    sed -i -e 's/^\\documentclass{article}$/&\\input{marks}/' \
        -e 's/^\\section\*{Glossary}$/\\phasesmark&/' \
        -e 's/^\\printwordlark{Glossary}$/\\phasesmark&/' "$dir/$2.tex"
    if [ -n "$with" ]; then
        cp "$with" "$dir/with.tex"
        sed -i 's/^\\usepackage{wordlark}$/&\\input{with}/' "$dir/$2.tex"
    fi
    cd "$dir"
    valgrind --tool=callgrind --callgrind-out-file=cg.out --dump-before='*gettimeofday*' \
        pdflatex -interaction=batchmode "$2" >/dev/null 2>&1 || true
    if grep -q '^!' "$2".log; then
        note "$1: the run stopped with an error:"
        grep -m 3 -A 3 '^!' "$2".log >&2
    fi
    # The counts in order; those before the first mark are the start and the preamble.
    for f in $(find . -name 'cg.out.*' | sort -t. -k4 -n) cg.out; do
        awk '/^(summary|totals):/ { printf "%.1f\n", $2 / 1e6; exit }' "$f"
    done | awk '{ n[NR] = $1 } END {
        if (NR < 6) { print "too few marks: " NR > "/dev/stderr"; exit 1 }
        for (i = 1; i <= NR - 5; i++) s += n[i]
        printf "%.1f", s
        for (i = NR - 4; i <= NR; i++) printf " %.1f", n[i]
        print "" }' >"$work/$1.counts"
    rm -f cg.out*
}

note "counting $size references$links under callgrind (some minutes)"
names=(plain nopages run2)
count plain "plain$links" &
count nopages "plain-nopages$links" &
count run2 "$doc" &
for ((i = 0; i < ${#withs[@]}; i++)); do
    names+=("with$((i + 1))")
    count "with$((i + 1))" "$doc" "${withs[i]}" &
done
wait

{
    printf 'Instructions of one run in millions: %s references%s, %s terms.\n' "$size" \
        "${links:+ with hyperref}" "$terms"
    printf 'plain: the text with the terms written out; no pg: its list without pages;\n'
    printf 'run 2: wordlark.sty after run 1, wordlark and makeindex.\n'
    for ((i = 0; i < ${#withs[@]}; i++)); do
        printf 'with %d: run 2 with %s read after the package.\n' $((i + 1)) "$(basename "${withs[i]}")"
    done
    for name in "${names[@]}"; do cat "$work/$name.counts"; done | awk -v withs=${#withs[@]} '
        { for (p = 1; p <= 6; p++) n[NR, p] = $p }
        END {
            split("start and preamble|\\begin{document}|text|list and last page|aux files at the end|rest", phase, "|")
            printf "%-22s %9s %9s %9s %9s", "phase", "plain", "no pg", "run 2", "added"
            for (w = 1; w <= withs; w++) printf " %9s", "with " w
            print ""
            for (p = 1; p <= 7; p++) {
                printf "%-22s", p == 7 ? "total" : phase[p]
                for (r = 1; r <= NR; r++) {
                    v = 0
                    if (p == 7) for (q = 1; q <= 6; q++) v += n[r, q]; else v = n[r, p]
                    t[r] = v
                    printf " %9.1f", v
                    if (r == 3) printf " %9.1f", t[3] - t[1]
                }
                print ""
            }
            printf "%-22s %9s %9.2f %9.2f %9s", "over plain", "", t[2] / t[1], t[3] / t[1], ""
            for (r = 4; r <= NR; r++) printf " %9.2f", t[r] / t[1]
            print ""
            printf "%-22s %9.1f\n", "pages in the list", n[1, 4] - n[2, 4]
        }'
} | tee "$build/tex-phases.txt"
