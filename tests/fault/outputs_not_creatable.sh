#!/usr/bin/env bash
# The output file or the log file cannot be created: the error report on standard error,
# exit status 1, the banner alone on standard output, and exactly these files afterwards:
# the inputs, what stood in the way, unchanged, and where the log file failed, the output
# file, empty (it is created first).
#
# Each row of the table below is a case: its name, the name of the aux file (a folder that
# does not exist stands in the way of gone/paper.wls), what else stands in the way (a
# folder, or a link into a folder that is not there, of the name given, or nothing), and
# the file that the report names, with the reason.
source "$(dirname "$0")/lib.sh"
# expect evaluates its test in the case's directory.
# shellcheck disable=SC2016

while IFS='|' read -r name aux blocker report; do
    new_case "$name"
    printf '\\WLK@entry{a}{p}{main}{n}{1}\n' >paper.aux
    printf '@entry{a, A, alpha}\n' >db.gdf
    left=(db.gdf paper.aux)
    read -r kind file <<<"$blocker"
    case $kind in
        folder) mkdir "$file" ;;
        link) ln -s "gone/$file" "$file" ;;
    esac
    [ "$kind" != - ] && left+=("$file")
    [[ $report == log-file* ]] && left+=(paper.wls)
    run_wordlark "$aux" db
    expect_status 1
    expect_bytes stdout "$stdout" "$banner"
    expect_bytes stderr "$stderr" $'\n'"wordlark: $report"$'\n'
    expect_files "${left[@]}"
    case $kind in
        folder) expect '[ -z "$(ls -A "$file")" ]' "something was written into the folder $file" ;;
        link) expect '[ "$(readlink "$file")" = "gone/$file" ]' "the link $file was changed" ;;
    esac
    [[ $report == log-file* ]] && expect_bytes paper.wls paper.wls ""
done <<'CASES'
output-no-folder|gone/paper|-|output-file gone/paper.wls: No such file or directory
output-folder|paper|folder paper.wls|output-file paper.wls: Is a directory
output-dead-link|paper|link paper.wls|output-file paper.wls: No such file or directory
log-dead-link|paper|link paper.wlg|log-file paper.wlg: No such file or directory
log-folder|paper|folder paper.wlg|log-file paper.wlg: Is a directory
CASES

finish
