#!/usr/bin/env bash
# A single line of 50 MB in the aux file and one in the database file, byte-exact.
#
#   aux  "\WLK@entry{big}{p}{main}{n}{" 50 MB of '7' "}": a reference whose page is cut to
#        its first 128 characters; the line is handled on its first piece, before its LF
#        was read, so its log line shows line 0; the pieces after the first are skipped
#   db   "@entry{big, Big, " 50 MB of 'd' "}": the description is held whole and written
#        whole into the .wls
#
# A second reference and entry after each long line show that reading goes on in step.
source "$(dirname "$0")/lib.sh"

size=$((50 * 1024 * 1024))
repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }

new_case line-50mb
{
    printf '\\WLK@entry{big}{p}{main}{n}{'
    repeat 7 "$size"
    printf '}\n\\WLK@entry{after}{p}{main}{n}{2}\n'
} >paper.aux
{
    printf '@entry{big, Big, '
    repeat d "$size"
    printf '}\n@entry{after, After, a}\n'
} >db.gdf
run_wordlark paper db
expect_status 0
expect_bytes stdout "$stdout" "$banner"$'(paper.aux ii)\n(parse errors:0, overrides: 0, success:2)\n\n(db.gdf oo)(db.gdf ..)\n(parse errors:0, terms already defined: 0, success:2)\n'"$closing"
expect_bytes stderr "$stderr" ""
page=$(repeat 7 128)
expect_bytes paper.wlg paper.wlg $'\npaper.aux:0 big[p](main)n@'"$page"$'\npaper.aux:2 after[p](main)n@2'
{
    printf '\\WordlarkEntry{mainbig@{big}{Big}{'
    repeat d "$size"
    printf '}{}{main}{n}{\\WordlarkPage{p}{%s}}|WordlarkNull}{0}\r\n' "$page"
    printf '\\WordlarkEntry{mainafter@{after}{After}{a}{}{main}{n}{\\WordlarkPage{p}{2}}|WordlarkNull}{0}\r\n'
} >"$scratch/wls.expected"
expect_same paper.wls paper.wls "$scratch/wls.expected"

finish
