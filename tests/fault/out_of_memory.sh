#!/usr/bin/env bash
# Runs wordlark under an address-space limit on an aux file too large for it: the run must
# end with the fatal diagnostic and status 3, and write out nothing it still buffered.
set -u
export LC_ALL=C
bin=$1
if [ -n "${WORDLARK_MEMORY_CHECKER:-}" ]; then
    echo "SKIPPED: an address-space limit does not work under $WORDLARK_MEMORY_CHECKER"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# 400,000 distinct references need far more than the limit below.
awk 'BEGIN { for (i = 0; i < 400000; i++) printf "\\WLK@entry{term%d}{p}{main}{n}{%d}\n", i, i }' > big.aux
: > db.gdf

# Outputs of an earlier run: the fatal end must not leave their bytes behind either.
printf 'stale line\r\n%.0s' $(seq 1000) > big.wls
printf 'stale line\r\n%.0s' $(seq 1000) > big.wlg

fail=0
check() { if ! eval "$1"; then echo "FAILED: $2"; fail=1; fi; }

# -v0: nothing reaches the log until the unresolved report, so every file stays unwritten.
prlimit --as=$((48 * 1024 * 1024)) "$bin" big db -v0 > stdout 2> stderr
status=$?
check '[ "$status" = 3 ]' "exit status $status, expected 3"
check 'grep -qaE "^Assertion failed: [a-z>-]+ != 0, file [a-z_]+\.cpp, line [0-9]+"$'"'\r'"'"\$" stderr' \
    "first line of standard error: $(head -n 1 stderr | od -c | head -n 3)"
check '[ "$(sed -n 2p stderr)" = "Abnormal program termination"$'"'\r'"' ]' "second line of standard error"
check '[ "$(wc -l < stderr)" = 2 ]' "standard error holds $(wc -l < stderr) lines"
check '[ ! -s stdout ]' "standard output is not empty: the buffered banner was written out"
check '[ -e big.wls ] && [ ! -s big.wls ]' "big.wls missing or not empty"
check '[ -e big.wlg ] && [ ! -s big.wlg ]' "big.wlg missing or not empty"
exit $fail
