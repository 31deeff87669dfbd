#!/usr/bin/env bash
# An include chain 2,000 files deep: paper.aux (file 0 of the chain) includes c1.aux, which
# includes c2.aux, and so on to c1999.aux. Every file K holds a reference before its include
# line (kK) and one after it (tK). The files of the chain stay open while the files they
# include are read.
#
#   chain-2000      enough open files for the whole chain (and some for Valgrind): every
#                   file is read, nested 2,000 deep without a stack overflow; 4,000
#                   references, all unresolved
#   chain-no-files  64 open files: after standard input, output and error, the output and
#                   the log file, c59.aux is the first that cannot be opened; it is
#                   reported ("Too many open files") and each file goes on after its include
#                   line, so the references kK and tK of c0 to c58 are all stored
#
#   regress-chain-small-stack   (run alone, with "regress-chain-small-stack" as the second
#                   argument) chain-2000 with a stack of 256 KiB. Reading nested includes
#                   must not take stack for each level: with the default 8 MiB stack, a
#                   chain of about 14,000 files (and open files allowed for it) ended the
#                   run with a segmentation fault; a small stack shows the fault at 2,000.
#
# A case whose open files the hard limit does not allow is skipped; the others run, and the
# script exits 77 (skipped) unless one of them failed.
#
# All are byte-exact. Descriptors inherited from the caller are closed first. Under
# Valgrind, which keeps descriptors of its own, the first file that fails may come earlier;
# the outputs are then checked for the depth it reached.
source "$(dirname "$0")/lib.sh"
only=${2:-}

depth=2000

make_chain() {
    local k
    for ((k = 0; k < depth; k++)); do
        local name=c$k.aux next=c$((k + 1)).aux
        [ "$k" -eq 0 ] && name=paper.aux
        if [ $((k + 1)) -lt "$depth" ]; then
            printf '\\WLK@entry{k%d}{p}{main}{n}{%d}\n\\@input{%s}\n\\WLK@entry{t%d}{p}{main}{n}{%d}\n' \
                "$k" "$k" "$next" "$k" "$k" >"$name"
        else
            printf '\\WLK@entry{k%d}{p}{main}{n}{%d}\n\\WLK@entry{t%d}{p}{main}{n}{%d}\n' \
                "$k" "$k" "$k" "$k" >"$name"
        fi
    done
    : >db.gdf
}

# whole_chain NAME STACK: the case where every file of the chain is read, with a stack of
# STACK KiB (or the caller's, for "-").
whole_chain() {
    local limits=()
    [ "$2" != - ] && limits+=(-s "$2")
    new_case "$1"
    make_chain
    if [ "$(ulimit -Hn)" != unlimited ] && [ "$(ulimit -Hn)" -lt $((depth + 100)) ]; then
        skip "the hard limit of open files is $(ulimit -Hn)"
        return
    fi
    run_limited "${limits[@]}" -n $((depth + 100)) -- paper db
    expect_status 0
    expected_outputs "$depth"
    expect_same stdout "$stdout" "$scratch/$case_name/stdout.expected"
    expect_bytes stderr "$stderr" ""
    expect_bytes paper.wls paper.wls ""
    expect_same paper.wlg paper.wlg "$scratch/$case_name/wlg.expected"
}

# expected_outputs READ: the expected stdout, .wlg and .wls when files c0 to c(READ-1) were
# read, into $scratch/$case_name/{stdout,wlg}.expected.
expected_outputs() {
    awk -v read="$1" -v depth="$depth" -v version="$version" \
        -v out="$scratch/$case_name/stdout.expected" \
        -v logf="$scratch/$case_name/wlg.expected" '
        function name(k) { return k == 0 ? "paper.aux" : "c" k ".aux" }
        BEGIN {
            printf "This is Wordlark, version %s\r\nThis program comes with NO WARRANTY, to the extent permitted by law.\r\n", version > out
            for (k = 0; k < read; k++) printf "(%s i", name(k) > out
            for (k = read - 1; k >= 0; k--) printf "i)" > out
            printf "\r\n(parse errors:0, overrides: 0, success:%d)\r\n\r\n", 2 * read > out
            printf "(db.gdf )(db.gdf )\r\n(parse errors:0, terms already defined: 0, success:0)\r\n" > out
            for (k = 0; k < read; k++) printf "\r\n%s:1 k%d[p](main)n@%d", name(k), k, k > logf
            for (k = read - 1; k >= 0; k--) printf "\r\n%s:%d t%d[p](main)n@%d", name(k), (k + 1 < depth ? 3 : 2), k, k > logf
            for (k = 0; k < read; k++) line = line sprintf("\r\nk%d[p](main)n@%d unresolved", k, k)
            for (k = read - 1; k >= 0; k--) line = line sprintf("\r\nt%d[p](main)n@%d unresolved", k, k)
            printf "%s", line > out
            printf "%s", line > logf
            printf "\r\n(unresolved labels: %d)\r\nWrote output-file paper.wls, log-file paper.wlg\r\n", 2 * read > out
        }'
}

if [ "$only" = regress-chain-small-stack ]; then
    whole_chain regress-chain-small-stack 256
    finish
fi

whole_chain chain-2000 -

new_case chain-no-files
make_chain
run_limited -n 64 -- paper db
expect_status 0
failed=$(sed -n 's/^wordlark: input-file c\([0-9]*\)\.aux: Too many open files\r$/\1/p' "$stderr")
if [ "${WORDLARK_MEMORY_CHECKER:-}" != valgrind ]; then
    expect '[ "$failed" = 59 ]' "the first file not opened is c$failed.aux, expected c59.aux"
fi
if [ -n "$failed" ] && [ "$failed" -gt 1 ] && [ "$failed" -lt 64 ]; then
    expect_bytes stderr "$stderr" $'\n'"wordlark: input-file c$failed.aux: Too many open files"$'\n'
    expected_outputs "$failed"
    expect_same stdout "$stdout" "$scratch/$case_name/stdout.expected"
    expect_bytes paper.wls paper.wls ""
    expect_same paper.wlg paper.wlg "$scratch/$case_name/wlg.expected"
else
    fail "no single 'Too many open files' report for a file of the chain"
    show "$stderr"
fi

finish
