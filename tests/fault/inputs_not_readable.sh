#!/usr/bin/env bash
# Included files that cannot be read, and a cycle that only the file's identity shows. In
# each, paper.aux holds a reference, the include, and another reference; the run reports the
# include on standard error and goes on with the next line, exit status 0.
#
#   case                  | the include                                  | report or message
#   include-unreadable    | chap.aux with mode 000                       | Permission denied
#   include-dead-link     | chap.aux, a link to a file that is not there | No such file or directory
#   include-cycle-by-link | chap.aux -> two.aux -> back.aux, a link to   | include cycle: back.aux
#                         | paper.aux                                    | not read again
#
# Root reads a file of mode 000 all the same, so as root the run is made without the two
# capabilities that let it (setpriv). Where that cannot be done, or a file of mode 000 can be
# read all the same, include-unreadable is skipped: the other cases run, and the script
# exits 77 (skipped) unless one of them failed.
# A missing include, a folder as include or database, and a cycle through three files
# under their own names are golden cases.
source "$(dirname "$0")/lib.sh"

references() {
    printf '\\WLK@entry{a}{p}{main}{n}{1}\n\\@input{chap.aux}\n\\WLK@entry{b}{p}{main}{n}{2}\n' \
        >paper.aux
    printf '@entry{a, A, alpha}\n@entry{b, B, beta}\n' >db.gdf
}

after_include=$'i)\n(parse errors:0, overrides: 0, success:2)\n\n(db.gdf oo)(db.gdf ..)\n(parse errors:0, terms already defined: 0, success:2)\n'"$closing"
lines=$'\\WordlarkEntry{maina@{a}{A}{alpha}{}{main}{n}{\\WordlarkPage{p}{1}}|WordlarkNull}{0}\n\\WordlarkEntry{mainb@{b}{B}{beta}{}{main}{n}{\\WordlarkPage{p}{2}}|WordlarkNull}{0}\n'
log=$'\npaper.aux:1 a[p](main)n@1\npaper.aux:3 b[p](main)n@2'

# expect_not_read REASON: the run reported that chap.aux could not be read for REASON and
# went on without it.
expect_not_read() {
    expect_status 0
    expect_bytes stdout "$stdout" "$banner(paper.aux i$after_include"
    expect_bytes stderr "$stderr" $'\nwordlark: input-file chap.aux: '"$1"$'\n'
    expect_bytes paper.wls paper.wls "$lines"
    expect_bytes paper.wlg paper.wlg "$log"
}

new_case include-unreadable
references
printf '\\WLK@entry{c}{p}{main}{n}{3}\n' >chap.aux
chmod 000 chap.aux
drop=()
if [ "$(id -u)" = 0 ]; then
    drop=(setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search)
fi
if [ ${#drop[@]} -ne 0 ] && ! "${drop[@]}" true 2>/dev/null; then
    skip "cannot run without the capabilities that read any file"
elif ${drop[@]+"${drop[@]}"} cat chap.aux >/dev/null 2>&1; then
    skip "a file of mode 000 can be read here"
else
    (exec ${drop[@]+"${drop[@]}"} bash -c 'exec -a wordlark "$0" "$@"' "$bin" paper db) \
        </dev/null >"$stdout" 2>"$stderr"
    status=$?
    expect_not_read "Permission denied"
fi

new_case include-dead-link
references
ln -s gone.aux chap.aux
run_wordlark paper db
expect_not_read "No such file or directory"
expect_files chap.aux db.gdf paper.aux paper.wlg paper.wls

new_case include-cycle-by-link
references
printf '\\@input{two.aux}\n' >chap.aux
printf '\\WLK@entry{c}{p}{main}{n}{3}\n\\@input{back.aux}\n' >two.aux
ln -s paper.aux back.aux
run_wordlark paper db
expect_status 0
expect_bytes stdout "$stdout" "$banner(paper.aux i(chap.aux (two.aux i"$'\ntwo.aux:2 include cycle: back.aux not read again))i)\n(parse errors:0, overrides: 0, success:3)\n\n(db.gdf oo)(db.gdf ..)\n(parse errors:0, terms already defined: 0, success:2)\n\nc[p](main)n@3 unresolved\n(unresolved labels: 1)'"$closing"
expect_bytes stderr "$stderr" ""
expect_bytes paper.wls paper.wls "$lines"
expect_bytes paper.wlg paper.wlg $'\npaper.aux:1 a[p](main)n@1\ntwo.aux:1 c[p](main)n@3\ntwo.aux:2 include cycle: back.aux not read again\npaper.aux:3 b[p](main)n@2\nc[p](main)n@3 unresolved'

finish
