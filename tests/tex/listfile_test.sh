#!/usr/bin/env bash
# The list file as the package reads it. Case large: lists of any size,
# under TeX's default limits: a list of all terms with more entries than the
# input stack has levels, in the styles list and long, and one with more
# entries than TeX's memory could hold at once, each with pdflatex and
# lualatex; the first and last entries are there and the runs warn nothing.
#
#   listfile_test.sh WORDLARK SOURCE_DIR large

test_name=tex/listfile
cases="large"
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments listfile_test.sh "pdflatex makeindex pdftotext" "$@"
test_name=tex/listfile-$test_case

use_package
cd -- "$scratch" || exit 2

# terms N PREFIX: a database of N terms, keys PREFIX000001 on.
terms() {
  awk -v n="$1" -v p="$2" 'BEGIN { for (i = 1; i <= n; i++)
    printf "@entry{%s%06d, term %d, the description of term %d}\n", p, i, i, i }'
}

# dictionary ENGINE JOB N STYLE: a list of all N terms of JOB.gdf, one of
# them referenced in the text, built and checked.
dictionary() {
  local engine=$1 job=$2 n=$3 style=$4
  cat >"$job.tex" <<TEX
\\documentclass{article}
\\usepackage{wordlark}
\\begin{document}
\\wlkall
See \\wlk{t000002}.
\\printwordlark[][style=$style]{Dictionary}
\\end{document}
TEX
  terms "$n" t >"$job.gdf"
  latex "$engine" "$job" && lists "$job" "$job" && latex "$engine" "$job" &&
    latex "$engine" "$job" || return
  has_text "$engine, $n terms, style $style" "$job" "See term 2." \
    "term 1 the description of term 1" "term $n the description of term $n"
  log_has "$engine, $n terms, style $style" "$job" no "Package wordlark Warning"
}

case $test_case in
large)
  latex_engines
  for engine in "${engines[@]}"; do
    dictionary "$engine" "stack-$engine" 10100 list
    dictionary "$engine" "long-$engine" 10100 long
    dictionary "$engine" "memory-$engine" 50000 list
  done
  ;;
esac

finish
