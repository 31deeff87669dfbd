#!/usr/bin/env bash
# A first use in a float that LaTeX moves: the first use is the first in
# the order of the pages (the page where it is shipped out, then its place
# there), so the text on page 1 that follows the float in the source shows
# the long form, and the caption on page 2 the short one. Also when a
# document whose first use settled in a float on page 1 is edited so that
# the float moves: the next runs of LaTeX alone move the first use. Built
# with the four commands (pdflatex, and lualatex where it is installed),
# checked page by page with pdftotext.
#
#   floats_test.sh WORDLARK SOURCE_DIR

test_name=tex/floats
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments floats_test.sh "pdflatex makeindex pdftotext" "$@"

use_package
cd -- "$scratch" || exit 2
printf '%s\n' '@entry{gpu, GPU, graphics processing unit}' >terms.gdf

filler='Filler words that take up the room of a page, line after line after line,
so that the float no longer fits where it stands in the source and LaTeX moves
it to the top of the next page, as it does with a figure that is too tall.'
# document JOB PARAGRAPHS: the float after that many paragraphs of filler.
document() {
  {
    printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' '\begin{document}'
    for ((n = 0; n < $2; n++)); do printf '%s\n\n' "$filler $filler"; done
    printf '%s\n' '\begin{figure}[tbp]\centering\rule{1cm}{8cm}' \
      '\caption{A \wlkac{gpu}.}\end{figure}' 'Following text with \wlkac{gpu} here.'
    for ((n = 0; n < 12; n++)); do printf '%s\n\n' "$filler $filler"; done
    printf '%s\n' 'Later \wlkac{gpu}.' '\end{document}'
  }
}
# pages_have JOB PAGE TEXT...: the text of page PAGE holds each TEXT.
pages_have() {
  local job=$1 page=$2 t all
  shift 2
  all=$(pdftotext -layout -f "$page" -l "$page" "$job.pdf" - | tr -s ' \n' '  ')
  for t in "$@"; do
    grep -q -F -- "$t" <<<"$all" || fail "$job: page $page lacks '$t': $all"
  done
}

latex_engines
for engine in "${engines[@]}"; do
  job=$engine-moved
  document "$job" 7 >"$job.tex"
  if build_printed "$engine" "$job"; then
    pages_have "$job" 1 'Following text with graphics processing unit (GPU) here.'
    pages_have "$job" 2 'Figure 1: A GPU.'
    log_has "$job" "$job" no "The first use of an acronym"
  fi

  # Settled with the float on page 1, then moved by an edit.
  job=$engine-edited
  document "$job" 1 >"$job.tex"
  build_printed "$engine" "$job" || continue
  pages_have "$job" 1 'Figure 1: A graphics processing unit (GPU).' 'Following text with GPU here.'
  document "$job" 7 >"$job.tex"
  latex "$engine" "$job" && latex "$engine" "$job" || continue
  pages_have "$job" 1 'Following text with graphics processing unit (GPU) here.'
  pages_have "$job" 2 'Figure 1: A GPU.'
  log_has "$job" "$job" no "The first use of an acronym"
done

finish
