#!/usr/bin/env bash
# A database of 200 MB, about 2.75 million entries, streamed through twice: the run is
# byte-exact (three references resolved in pass 0, one "." per entry in pass 1), and its
# peak resident size stays under a bound far below the file's size, so that the database is
# not held in memory. The bound is generous (sanitizer builds need more); it is not a
# measure of speed. Under Valgrind, whose own memory the bound would measure, the bound is
# skipped: the byte-exact checks run, and the script exits 77 (skipped) unless one failed.
#
#   large_database.sh WORDLARK PEAK_RSS
source "$(dirname "$0")/lib.sh"
peak_rss=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")

bound_kib=$((64 * 1024))
entries=2750000

new_case database-200mb
printf '\\WLK@entry{k0}{p}{main}{n}{1}\n\\WLK@entry{k1234567}{p}{main}{n}{2}\n\\WLK@entry{k%d}{p}{main}{n}{3}\n' \
    $((entries - 1)) >paper.aux
awk -v n="$entries" 'BEGIN {
    for (i = 0; i < n; i++)
        printf "@entry{k%d, Term %d, the description of the term number %d}\n", i, i, i
}' >db.gdf
size=$(stat -c %s db.gdf)
expect '[ "$size" -ge $((200 * 1000 * 1000)) ]' "the database has only $size bytes"

"$peak_rss" "$scratch/rss" wordlark "$bin" paper db </dev/null >"$stdout" 2>"$stderr"
status=$?
expect_status 0
dots=$(head -c "$entries" /dev/zero | tr '\0' .)
expect_bytes stdout "$stdout" "$banner"$'(paper.aux iii)\n(parse errors:0, overrides: 0, success:3)\n\n'"(db.gdf ooo)(db.gdf $dots)"$'\n(parse errors:0, terms already defined: 0, success:3)\n'"$closing"
expect_bytes stderr "$stderr" ""
last=$((entries - 1))
expect_bytes paper.wls paper.wls "\\WordlarkEntry{maink0@{k0}{Term 0}{the description of the term number 0}{}{main}{n}{\\WordlarkPage{p}{1}}|WordlarkNull}{0}
\\WordlarkEntry{maink1234567@{k1234567}{Term 1234567}{the description of the term number 1234567}{}{main}{n}{\\WordlarkPage{p}{2}}|WordlarkNull}{0}
\\WordlarkEntry{maink$last@{k$last}{Term $last}{the description of the term number $last}{}{main}{n}{\\WordlarkPage{p}{3}}|WordlarkNull}{0}
"
peak=$(cat "$scratch/rss" 2>/dev/null || echo unknown)
echo "peak resident size: $peak KiB for a database of $size bytes (bound $bound_kib KiB)"
if [ "${WORDLARK_MEMORY_CHECKER:-}" = valgrind ]; then
    skip "the bound, under Valgrind, which measures itself"
else
    expect '[ "$peak" != unknown ] && [ "$peak" -lt "$bound_kib" ]' \
        "peak resident size $peak KiB, bound $bound_kib KiB"
fi

finish
