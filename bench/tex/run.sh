#!/usr/bin/env bash
# The LaTeX benchmark: the time an author waits for each pdflatex run of a document that uses
# wordlark.sty, against the same text with its terms written out (the plain run), and against
# the glossaries package on the same text with the same references. See bench/README.md.
#
#   bench/tex/run.sh [--sizes "2500 5000 10000 40000 160000"] [--terms N] [--runs N]
#                    [--seed N] [--no-peer] [--instructions] [--keep] [--dictionary N]
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/../.."
root=$PWD
build=$root/build/bench
work=$build/tex

sizes="2500 5000 10000 40000 160000"
terms=2000
runs=3
seed=1
peer=1
instructions=0
keep=0
dictionary=100000
while [ $# -gt 0 ]; do
    case "$1" in
    --sizes) sizes="${2//,/ }"; shift 2 ;;
    --terms) terms="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --no-peer) peer=0; shift ;;
    --instructions) instructions=1; shift ;;
    --keep) keep=1; shift ;;
    --dictionary) dictionary="$2"; shift 2 ;;
    -h | --help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown argument: $1" >&2; exit 1 ;;
    esac
done

# shellcheck source-path=SCRIPTDIR source=documents.sh
source "$root/bench/tex/documents.sh"

# ---- tools: from Debian's archive when missing and we may ----
# texlive-latex-extra brings the glossaries package and makeglossaries, for the comparison
# only.
missing=()
base_missing
[ "$instructions" = 1 ] && ! command -v valgrind >/dev/null && missing+=(valgrind)
if [ "$peer" = 1 ] && ! kpsewhich glossaries.sty >/dev/null 2>&1; then
    missing+=(texlive-latex-extra)
fi
install_missing "or run with --no-peer without the glossaries package"
if [ "$peer" = 1 ] && ! command -v makeglossaries >/dev/null; then
    note "makeglossaries not found: running without the glossaries package"
    peer=0
fi

# ---- build ----
build_tools

# ---- measuring ----
# seconds COMMAND...: runs it in the current directory and prints its wall time in seconds,
# or "failed" (with the end of the command's output on standard error), which the table
# shows as a figure it could not measure.
seconds() {
    local start end
    start=$(date +%s%N)
    if ! "$@" >cmd.log 2>&1; then
        note "failed in $PWD: $*"
        grep -m 3 -A 3 '^!' ./*.log >&2 || tail -n 30 cmd.log >&2
        echo failed
        return
    fi
    end=$(date +%s%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", (e - s) / 1e9 }'
}

# record NAME SECONDS: one sample of a measurement of the current folder.
record() { echo "$2" >>"samples-$1"; }

# The tools of one document form in turn. Run 1 starts from a folder with the sources only;
# run 2 is a run after the tool's own step, with its list file in place.
measure_plain() {
    local doc=$1
    latex "$doc" >/dev/null 2>&1 || true # its own aux file in place, as for every later run
    record "$doc" "$(seconds latex "$doc")"
}
measure_wordlark() {
    local doc=$1
    rm -f "$doc".aux "$doc".wld "$doc".wls "$doc".wlg "$doc".wli "$doc".out
    record "$doc-1" "$(seconds latex "$doc")"
    record "$doc-program" "$(seconds "$wordlark" "$doc" terms)"
    record "$doc-makeindex" \
        "$(seconds makeindex -s wordlark.ist -t "$doc".wli -o "$doc".wld "$doc".wls)"
    record "$doc-2" "$(seconds latex "$doc")"
}
measure_glossaries() {
    local doc=$1
    rm -f "$doc".aux "$doc".glo "$doc".gls "$doc".glg "$doc".ist "$doc".out
    record "$doc-1" "$(seconds latex "$doc")"
    record "$doc-program" "$(seconds makeglossaries "$doc")"
    record "$doc-2" "$(seconds latex "$doc")"
}

# The fastest sample of a measurement, or nan when none of them worked.
fastest() {
    local best
    best=$(grep -v failed "$1" | sort -g | head -n 1)
    echo "${best:-nan}"
}

rm -rf "$work"
mkdir -p "$work"
for size in $sizes; do
    make_documents "$size" "$work/$size"
done
[ "$dictionary" -gt 0 ] && make_dictionary "$dictionary" "$work/dictionary"

# Every round takes every size and form; the tools take turns in the opposite order in every
# other round, so that a slow spell of the machine falls on all of them alike.
for ((round = 1; round <= runs; round++)); do
    for size in $sizes; do
        cd "$work/$size"
        for links in "" "-links"; do
            order=(plain plain-nopages wordlark)
            [ "$peer" = 1 ] && order+=(glossaries)
            if [ $((round % 2)) = 0 ]; then
                mapfile -t order < <(printf '%s\n' "${order[@]}" | tac)
            fi
            for tool in "${order[@]}"; do
                note "round $round/$runs: $size references, $tool$links"
                "measure_${tool%-nopages}" "$tool$links"
            done
        done
    done
    if [ "$dictionary" -gt 0 ]; then
        cd "$work/dictionary"
        order=(plain wordlark)
        [ $((round % 2)) = 0 ] && order=(wordlark plain)
        for tool in "${order[@]}"; do
            note "round $round/$runs: a dictionary of $dictionary terms, $tool"
            "measure_$tool" "$tool"
        done
    fi
done

# ---- the table ----
results=$build/tex-results.txt
{
    printf 'Fastest of %d runs, in seconds; %d terms; wordlark and makeindex in milliseconds.\n' \
        "$runs" "$terms"
    printf 'plain: the same document written by hand, page lists included; no pg: its list without pages.\n'
    printf '%-8s %-5s %5s | %6s %6s | %6s %6s %5s %5s | %6s %6s %5s %5s | %5s %5s\n' \
        refs links pages plain "no pg" "wlk 1" "wlk 2" "1/pl" "2/pl" "gls 1" "gls 2" "g/w 1" \
        "g/w 2" wlk mkidx
    for size in $sizes; do
        for links in "" "-links"; do
            cd "$work/$size"
            plain=$(fastest "samples-plain$links")
            nopages=$(fastest "samples-plain-nopages$links")
            w1=$(fastest "samples-wordlark$links-1")
            w2=$(fastest "samples-wordlark$links-2")
            wp=$(fastest "samples-wordlark$links-program")
            wm=$(fastest "samples-wordlark$links-makeindex")
            pages=$(pdfinfo "wordlark$links.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
            # The plain run typesets the pages of the settled wordlark build; run 2 may
            # still differ from it by a page.
            plain_pages=$(pdfinfo "plain$links.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
            settled=$(cat "settled-wordlark$links" 2>/dev/null || true)
            [ "$plain_pages" = "$settled" ] ||
                note "plain$links.pdf of $size references has ${plain_pages:-no} pages, the settled wordlark$links.pdf ${settled:-none}"
            if [ "$peer" = 1 ]; then
                g1=$(fastest "samples-glossaries$links-1")
                g2=$(fastest "samples-glossaries$links-2")
            else
                g1=nan g2=nan
            fi
            awk -v size="$size" -v links="${links:+yes}" -v pages="$pages" -v plain="$plain" \
                -v nopages="$nopages" -v w1="$w1" -v w2="$w2" -v g1="$g1" -v g2="$g2" -v wp="$wp" \
                -v wm="$wm" 'BEGIN {
                printf "%-8s %-5s %5s | %6.2f %6.2f | %6.2f %6.2f %5.2f %5.2f | %6.2f %6.2f %5.1f %5.1f | %5.0f %5.0f\n",
                    size, links == "" ? "no" : links, pages, plain, nopages, w1, w2, w1 / plain, w2 / plain,
                    g1, g2, g1 / w1, g2 / w2, wp * 1000, wm * 1000 }'
            echo "$size ${links:-plain} $plain $w1 $w2 $g1 $g2" >>"$work/summary"
        done
    done

    if [ "$dictionary" -gt 0 ]; then
        cd "$work/dictionary"
        plain=$(fastest samples-plain)
        w1=$(fastest samples-wordlark-1)
        w2=$(fastest samples-wordlark-2)
        wp=$(fastest samples-wordlark-program)
        wm=$(fastest samples-wordlark-makeindex)
        pages=$(pdfinfo wordlark.pdf 2>/dev/null | awk '/^Pages:/ { print $2 }')
        echo
        printf 'A dictionary: \\wlkall over %d terms, against the same list typed out as a description list.\n' \
            "$dictionary"
        printf '%-14s %5s | %6s | %6s %6s %5s %5s | %5s %5s\n' terms pages plain "wlk 1" "wlk 2" \
            "1/pl" "2/pl" wlk mkidx
        awk -v n="$dictionary" -v pages="$pages" -v plain="$plain" -v w1="$w1" -v w2="$w2" \
            -v wp="$wp" -v wm="$wm" 'BEGIN {
            printf "%-14s %5s | %6.2f | %6.2f %6.2f %5.2f %5.2f | %5.0f %5.0f\n", n, pages, plain,
                w1, w2, w1 / plain, w2 / plain, wp * 1000, wm * 1000 }'
        echo "dictionary $plain $w1 $w2" >>"$work/summary-dictionary"
    fi

    echo
    printf '%-62s %9s %9s  %s\n' target measured limit verdict
    awk -v sizes="$sizes" -v peer="$peer" '
        { plain[$1, $2] = $3; w1[$1, $2] = $4; w2[$1, $2] = $5; g1[$1, $2] = $6; g2[$1, $2] = $7
          have[$1] = 1 }
        function row(what, value, limit, op) {
            ok = op == "<=" ? value <= limit : value >= limit
            printf "%-62s %8.2fx %3s %4.1fx  %s\n", what, value, op, limit, ok ? "met" : "NOT MET"
        }
        function worse(a, b) { return a > b ? a : b }
        function lesser(a, b) { return a < b ? a : b }
        END {
            n = split(sizes, s, " ")
            for (i = 1; i <= n; i++) {
                k = s[i]
                if (k != 5000 && k != 40000) continue
                row(k " refs, every wordlark run / plain (at most 2x)",
                    worse(w1[k, "plain"], w2[k, "plain"]) / plain[k, "plain"], 1.5, "<=")
                row(k " refs with hyperref, every wordlark run / plain with links",
                    worse(w1[k, "-links"], w2[k, "-links"]) / plain[k, "-links"], 1.5, "<=")
            }
            if ((40000 in have) && (160000 in have)) {
                for (f = 1; f <= 2; f++) {
                    form = f == 1 ? "plain" : "-links"
                    over40 = w2[40000, form] - plain[40000, form]
                    over160 = w2[160000, form] - plain[160000, form]
                    if (over40 > 0)
                        row("overhead growth 40,000 -> 160,000 refs, run 2" (f == 2 ? ", hyperref" : ""),
                            over160 / over40, 4.4, "<=")
                    over40 = w1[40000, form] - plain[40000, form]
                    over160 = w1[160000, form] - plain[160000, form]
                    if (over40 > 0)
                        row("overhead growth 40,000 -> 160,000 refs, run 1" (f == 2 ? ", hyperref" : ""),
                            over160 / over40, 4.4, "<=")
                }
            }
            if (peer == 1)
                for (i = 1; i <= n; i++) {
                    k = s[i]
                    row(k " refs, glossaries / wordlark, the lesser of runs 1 and 2",
                        lesser(g1[k, "plain"] / w1[k, "plain"], g2[k, "plain"] / w2[k, "plain"]), 5, ">=")
                    row(k " refs with hyperref, the same",
                        lesser(g1[k, "-links"] / w1[k, "-links"], g2[k, "-links"] / w2[k, "-links"]), 3, ">=")
                }
        }' "$work/summary"
    if [ -s "$work/summary-dictionary" ]; then
        awk -v n="$dictionary" '{
            worse = $3 > $4 ? $3 : $4
            value = worse / $2
            printf "%-62s %8.2fx %3s %4.1fx  %s\n", "dictionary of " n " terms, every wordlark run / typed out",
                value, "<=", 1.5, value <= 1.5 ? "met" : "NOT MET" }' "$work/summary-dictionary"
    fi
    if grep -l failed "$work"/*/samples-* >/dev/null 2>&1; then
        echo
        echo "runs that failed (nan above):"
        grep -l failed "$work"/*/samples-* | sed "s|^$work/||"
    fi
} | tee "$results"
# ---- instructions ----
# Times drift on a shared machine; the instructions of a run do not. One count of each
# plain run and of wordlark's runs 1 and 2, under callgrind (some fifty times slower).
count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null pdflatex -interaction=batchmode "$1" \
        2>&1 | awk '/Collected :/ { printf "%.0f\n", $NF / 1e6 }'
}
if [ "$instructions" = 1 ]; then
    {
        echo
        echo "Instructions of one run (valgrind --tool=callgrind), in millions."
        printf '%-8s %-5s | %8s %8s | %8s %8s %5s %5s\n' refs links plain "no pg" "wlk 1" "wlk 2" \
            "1/pl" "2/pl"
        for size in $sizes; do
            for links in "" "-links"; do
                cd "$work/$size"
                note "counting instructions: $size references$links"
                plain=$(count "plain$links")
                nopages=$(count "plain-nopages$links")
                doc=wordlark$links
                rm -f "$doc".aux "$doc".wld "$doc".wls "$doc".wlg "$doc".wli "$doc".out
                w1=$(count "$doc")
                wordlark_step "$doc"
                w2=$(count "$doc")
                awk -v size="$size" -v links="${links:+yes}" -v p="$plain" -v np="$nopages" \
                    -v w1="$w1" -v w2="$w2" 'BEGIN { printf "%-8s %-5s | %8d %8d | %8d %8d %5.2f %5.2f\n",
                        size, links == "" ? "no" : links, p, np, w1, w2, w1 / p, w2 / p }'
            done
        done
    } | tee -a "$results"
fi
note "saved as $results"
[ "$keep" = 1 ] || rm -rf "$work"
