#!/usr/bin/env bash
# Writing the output file or the log file fails: each failed file is reported once on
# standard error, the screen trace is that of a run that works, less its closing line, the
# exit status is 1, and each file holds what was written before its failure.
#
# Full device: the file is a link to /dev/full, so its first write fails ("No space left
# on device"); in these small runs that write is the final flush.
#
#   case            | args         | links to /dev/full   | reports
#   full-output     | paper db     | paper.wls            | output-file
#   full-log        | paper db     | paper.wlg            | log-file
#   full-both       | paper db     | paper.wls, paper.wlg | output-file, then log-file
#   full-output-v0  | paper db -v0 | paper.wls            | output-file, at every verbosity
#
# Size limit: a limit on the size of any file written (ulimit -f, with SIGXFSZ ignored so
# that the write fails with "File too large" instead) lets the output, several buffers
# long, fail only after some writes have worked; the file then ends at the limit.
#
#   case              | limit, KiB                  | the output fails in | the log
#   output-limit-300  | 300                         | its second write    | is whole
#   output-limit-N    | N, just under the output    | its final flush     | is whole
#   both-limit-64     | 64                          | its first write     | fails in its flush
source "$(dirname "$0")/lib.sh"

# The reports for the files given as pairs of words, such as "output-file paper.wls".
full_report() {
    printf '\nwordlark: %s %s: No space left on device\n' "$@"
}

small_inputs() {
    printf '\\WLK@entry{a}{p}{main}{n}{1}\n\\WLK@entry{b}{p}{main}{n}{2}\n' >paper.aux
    printf '@entry{a, A, alpha}\n@entry{b, B, beta}\n' >db.gdf
}

# The files and the screen of a run that works, kept as reference/NAME.
reference_run() {
    mkdir -p "$scratch/reference"
    run_wordlark "$@"
    expect_status 0
    cp paper.wls paper.wlg "$scratch/reference/"
    cp "$stdout" "$scratch/reference/stdout"
    # What a failed run shows instead: the same, without its closing line (which a run at
    # verbosity 0 does not show at all).
    local end
    end=$(printf '%s' "$closing" | crlf | wc -c)
    if cmp -s <(tail -c "$end" "$stdout") <(printf '%s' "$closing" | crlf); then
        head -c "-$end" "$stdout" >"$scratch/reference/stdout-failed"
    else
        cp "$stdout" "$scratch/reference/stdout-failed"
    fi
    rm paper.wls paper.wlg
}

# case name, args (one word list), files linked to /dev/full, expected reports
while IFS='|' read -r name args links reports; do
    new_case "full-$name"
    small_inputs
    # shellcheck disable=SC2086  # args is a list of words
    reference_run $args
    for link in $links; do
        ln -s /dev/full "$link"
    done
    # shellcheck disable=SC2086
    run_wordlark $args
    expect_status 1
    expect_same stdout "$stdout" "$scratch/reference/stdout-failed"
    # shellcheck disable=SC2086
    expect_bytes stderr "$stderr" "$(full_report $reports)"$'\n'
    expect_files db.gdf paper.aux paper.wlg paper.wls
    for file in paper.wls paper.wlg; do
        if [[ " $links " == *" $file "* ]]; then
            expect '[ "$(readlink "$file")" = /dev/full ]' "the link $file was changed"
        else
            expect_same "$file" "$file" "$scratch/reference/$file"
        fi
    done
done <<'EOF'
output|paper db|paper.wls|output-file paper.wls
log|paper db|paper.wlg|log-file paper.wlg
both|paper db|paper.wls paper.wlg|output-file paper.wls log-file paper.wlg
output-v0|paper db -v0|paper.wls|output-file paper.wls
EOF

# 3,000 references and their terms: an output of about 900 KiB, three buffers and more,
# and a log of about 100 KiB.
large_inputs() {
    awk 'BEGIN { for (i = 0; i < 3000; i++) printf "\\WLK@entry{k%d}{p}{main}{n}{%d}\n", i, i % 300 + 1 }' \
        >paper.aux
    awk 'BEGIN {
        d = sprintf("%040d", 0); gsub(/0/, "word ", d)
        for (i = 0; i < 3000; i++) printf "@entry{k%d, Term %d, %s}\n", i, i, d
    }' >db.gdf
}

# FILE holds exactly the first LIMIT KiB of the reference file of the same name.
expect_cut() {
    local file=$1 size=$(($2 * 1024))
    expect '[ "$(wc -c <"$file")" -eq "$size" ]' "$file is $(wc -c <"$file") bytes, not $size"
    expect 'cmp -s -n "$size" "$file" "$scratch/reference/$file"' \
        "$file is not the start of the whole $file"
}

new_case size-limit-setup
large_inputs
reference_run paper db
whole=$(wc -c <"$scratch/reference/paper.wls")
log_size=$(wc -c <"$scratch/reference/paper.wlg")
buffer=$((256 * 1024))
# Under the limit the final flush must hold more than the block the limit leaves off.
final_limit=$((whole / 1024 - 1))
expect '[ "$whole" -gt $((3 * buffer)) ] && [ $((whole % buffer)) -gt 4096 ]' \
    "the output of $whole bytes does not fill three buffers and a part of another"
expect '[ "$log_size" -lt $((300 * 1024)) ] && [ "$log_size" -gt $((64 * 1024)) ]' \
    "the log of $log_size bytes is not between 64 and 300 KiB"
output_report=$'\nwordlark: output-file paper.wls: File too large\n'
log_report=$'\nwordlark: log-file paper.wlg: File too large\n'

for limit in 300 "$final_limit"; do
    new_case "output-limit-$limit"
    large_inputs
    run_limited -f "$limit" -- paper db
    expect_status 1
    expect_same stdout "$stdout" "$scratch/reference/stdout-failed"
    expect_bytes stderr "$stderr" "$output_report"
    expect_files db.gdf paper.aux paper.wlg paper.wls
    expect_cut paper.wls "$limit"
    expect_same paper.wlg paper.wlg "$scratch/reference/paper.wlg"
done

new_case both-limit-64
large_inputs
run_limited -f 64 -- paper db
expect_status 1
expect_same stdout "$stdout" "$scratch/reference/stdout-failed"
expect_bytes stderr "$stderr" "$output_report$log_report"
expect_files db.gdf paper.aux paper.wlg paper.wls
expect_cut paper.wls 64
expect_cut paper.wlg 64

finish
