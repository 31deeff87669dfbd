#!/usr/bin/env bash
# Builds the seed corpora of the fuzz targets from the golden cases and the example:
#
#   make_seeds.sh OUTDIR
#
# writes OUTDIR/entry_parser, OUTDIR/reference_line, OUTDIR/text_reader and OUTDIR/run, one
# file per seed, named by its SHA-1 so that equal seeds collapse. A case's `gen` script is
# run too, and what it makes is cut to 16 KiB.
#
#   entry_parser    the entry records of every .gdf file (the first 20), without "@entry{"
#   reference_line  the text after the keyword of the \WLK@entry and \@input lines (the
#                   first 20 of each kind in every file)
#   text_reader     every input file as it is
#   run             per case: paper.aux (or its first .aux), its .gdf files joined, and up to
#                   three included files renamed a, b and c, cut apart by "\n--8<--\n"
set -euo pipefail
export LC_ALL=C

if [ $# -ne 1 ]; then
    echo "usage: make_seeds.sh OUTDIR" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
mkdir -p "$out"/{entry_parser,reference_line,text_reader,run}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Stores standard input as a seed of corpus $1.
put() {
    local tmp=$scratch/seed
    cat >"$tmp"
    mv "$tmp" "$out/$1/$(sha1sum <"$tmp" | cut -c1-40)"
}

# Writes the seeds of one folder of inputs ($1) to every corpus.
seeds_of() {
    local dir=$1 f name
    local -a aux=() gdf=()
    for f in "$dir"/*; do
        [ -f "$f" ] || continue
        put text_reader <"$f"
        case $f in
        *.gdf) gdf+=("$f") ;;
        *) aux+=("$f") ;;
        esac
    done
    for f in ${gdf[@]+"${gdf[@]}"}; do
        # One record per seed: entry start lines open a record, comments are skipped, LFs
        # become blanks, as the database reader assembles them.
        awk -v dir="$scratch/records" 'BEGIN { n = 0; system("mkdir -p " dir) }
            /^@entry\{/ { if (n) close(file); if (n == 20) exit; n++; file = dir "/" n; printf "%s ", substr($0, 8) > file; next }
            n && !/^%/ { printf "%s ", $0 > file }' "$f"
        for record in "$scratch"/records/*; do
            [ -f "$record" ] && put entry_parser <"$record"
        done
        rm -rf "$scratch/records"
    done
    for f in ${aux[@]+"${aux[@]}"}; do
        grep -a '^\\WLK@entry' "$f" | head -n 20 | while IFS= read -r line; do
            printf '%s\n' "${line:10}" | put reference_line
        done || true
        grep -a '^\\@input' "$f" | head -n 20 | while IFS= read -r line; do
            printf '%s\n' "${line:7}" | put reference_line
        done || true
    done

    # The whole run: the top aux file, the databases, and included files as a, b, c.
    local top=$dir/paper.aux
    [ -f "$top" ] || top=${aux[0]:-}
    [ -n "$top" ] || return 0
    local -a included=()
    while IFS= read -r name; do
        if [ -f "$dir/$name" ] && [ "$dir/$name" != "$top" ] && [ ${#included[@]} -lt 3 ]; then
            included+=("$name")
        fi
    done < <(cat "${aux[@]}" | grep -ao '^\\@input{[^}/]*}' | sed 's/^\\@input{//; s/}$//' | awk '!seen[$0]++')
    local rename="" letters=(a b c) i
    for i in "${!included[@]}"; do
        name=$(printf '%s' "${included[$i]}" | sed 's/[][\.*^$]/\\&/g')
        rename+="s/^\\\\@input{$name}/\\\\@input{${letters[$i]}}/;"
    done
    {
        sed "$rename" "$top"
        printf '\n--8<--\n'
        [ ${#gdf[@]} -eq 0 ] || cat "${gdf[@]}"
        for i in "${!included[@]}"; do
            printf '\n--8<--\n'
            sed "$rename" "$dir/${included[$i]}"
        done
    } | put run
}

for case_dir in "$root"/tests/golden/cases/*/ "$root"/examples/; do
    work=$scratch/case
    rm -rf "$work"
    mkdir -p "$work"
    if [ -d "$case_dir/in" ]; then
        cp -R "$case_dir/in/." "$work/"
    elif [ "$case_dir" = "$root/examples/" ]; then
        cp "$case_dir"/*.aux "$case_dir"/*.gdf "$work/"
    fi
    if [ -f "$case_dir/gen" ]; then
        (cd "$work" && bash "$case_dir/gen") >/dev/null 2>&1 || true
        for f in "$work"/*; do
            [ -f "$f" ] && [ "$(stat -c %s "$f")" -gt 16384 ] && truncate -s 16384 "$f"
        done
    fi
    seeds_of "$work"
done

for corpus in entry_parser reference_line text_reader run; do
    echo "$corpus: $(find "$out/$corpus" -type f | wc -l) seeds"
done
