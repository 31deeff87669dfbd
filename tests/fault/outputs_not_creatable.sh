#!/usr/bin/env bash
# The output file or the log file cannot be created: the error report on standard error,
# exit status 1, the banner alone on standard output, and exactly these files afterwards.
# The output file is created first, so a log file that fails leaves it behind, empty.
#
#   case               | what stands in the way                          | report
#   output, no folder  | the aux name is in a folder that does not exist | output-file gone/paper.wls
#   output, folder     | paper.wls is a folder                           | output-file paper.wls
#   output, dead link  | paper.wls links into a folder that is not there | output-file paper.wls
#   log, dead link     | paper.wlg links into a folder that is not there | log-file paper.wlg
#   log, folder        | paper.wlg is a folder                           | log-file paper.wlg
source "$(dirname "$0")/lib.sh"

inputs() {
    printf '\\WLK@entry{a}{p}{main}{n}{1}\n' >paper.aux
    printf '@entry{a, A, alpha}\n' >db.gdf
}

new_case output-no-folder
inputs
run_wordlark gone/paper db
expect_status 1
expect_bytes stdout "$stdout" "$banner"
expect_bytes stderr "$stderr" $'\nwordlark: output-file gone/paper.wls: No such file or directory\n'
expect_files db.gdf paper.aux

new_case output-folder
inputs
mkdir paper.wls
run_wordlark paper db
expect_status 1
expect_bytes stdout "$stdout" "$banner"
expect_bytes stderr "$stderr" $'\nwordlark: output-file paper.wls: Is a directory\n'
expect_files db.gdf paper.aux paper.wls
expect '[ -z "$(ls -A paper.wls)" ]' "something was written into the folder paper.wls"

new_case output-dead-link
inputs
ln -s gone/paper.wls paper.wls
run_wordlark paper db
expect_status 1
expect_bytes stdout "$stdout" "$banner"
expect_bytes stderr "$stderr" $'\nwordlark: output-file paper.wls: No such file or directory\n'
expect_files db.gdf paper.aux paper.wls
expect '[ "$(readlink paper.wls)" = gone/paper.wls ]' "the link paper.wls was changed"

new_case log-dead-link
inputs
ln -s gone/paper.wlg paper.wlg
run_wordlark paper db
expect_status 1
expect_bytes stdout "$stdout" "$banner"
expect_bytes stderr "$stderr" $'\nwordlark: log-file paper.wlg: No such file or directory\n'
expect_files db.gdf paper.aux paper.wlg paper.wls
expect_bytes paper.wls paper.wls ""
expect '[ "$(readlink paper.wlg)" = gone/paper.wlg ]' "the link paper.wlg was changed"

new_case log-folder
inputs
mkdir paper.wlg
run_wordlark paper db
expect_status 1
expect_bytes stdout "$stdout" "$banner"
expect_bytes stderr "$stderr" $'\nwordlark: log-file paper.wlg: Is a directory\n'
expect_files db.gdf paper.aux paper.wlg paper.wls
expect_bytes paper.wls paper.wls ""

finish
