#!/usr/bin/env bash
# Builds that settle: latexmk finishes (no "Maximum runs", no status 12) and
# the PDF holds what the last run promised.
#   - A first use in a caption that fits on one line with the short form and
#     not with the long one: the caption shows the long form, on two lines.
#   - A case change in running text (\MakeUppercase, \MakeLowercase,
#     \MakeTitlecase) is an ordinary reference: its aux line is written, and
#     \wlkac there is a call like any other, the first use included.
#
#   settle_test.sh WORDLARK SOURCE_DIR

test_name=tex/settle
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments settle_test.sh "latexmk pdflatex makeindex pdftotext" "$@"

use_package
cd -- "$scratch" || exit 2
export WORDLARK=$wordlark
# shellcheck disable=SC2016  # Perl, not shell, expands $ENV there
printf '%s\n' '$wordlark = $ENV{WORDLARK};' \
  "do '$source_dir/tex/latexmkrc' or die \"cannot load the rule: \$@ \$!\\n\";" >latexmkrc
printf '%s\n' '@entry{lan, lan, local area network}' \
  '@entry{cpu, CPU, central processing unit}' '@entry{gpu, GPU, graphics processing unit}' \
  '@entry{ram, RAM, random-access memory}' '@entry{dns, DNS, domain name system}' >terms.gdf

# build JOB BODY...: JOB.tex of the body lines, built with latexmk, which
# must settle.
build() {
  local job=$1
  shift
  {
    printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' \
      '\wordlarkdatabase{terms}' '\begin{document}'
    printf '%s\n' "$@"
    printf '%s\n' '\end{document}'
  } >"$job.tex"
  latexmk -pdf -interaction=nonstopmode -halt-on-error "$job" >"$job-latexmk.out" 2>&1
  local status=$?
  if [ "$status" != 0 ]; then
    fail "$job: latexmk exited with status $status:"
    grep -E 'Maximum runs|Run number' "$job-latexmk.out" | tail -n 8
    return 1
  fi
  log_has "$job" "$job" no "The first use of an acronym" "have changed" "undefined"
}

# The caption fits on one line only with the short form. (The figure stands
# between paragraphs, where it is set "here".)
if build caption 'Text before.' '' '\begin{figure}[h]\centering' \
  '\caption{A picture of the \wlkac{gpu} with some more words here to fill.}' \
  '\end{figure}' '' 'Later the \wlkac{gpu}.'; then
  has_text "a first use in a caption" caption \
    'Figure 1: A picture of the graphics processing unit (GPU) with some more words here to fill.' \
    'Later the GPU.'
fi

# Case changes in the text. (Title case treats the two fields of the long
# form as \WordlarkAcFirst orders its arguments: only the words are checked.)
if build case 'One \MakeUppercase{\wlk{lan}} here, \MakeUppercase{\wlkac{cpu}} and \wlkac{cpu};' \
  'two \MakeLowercase{\wlkac{ram}} and \wlkac{ram}; \MakeTitlecase{\wlkac{dns}} and \wlkac{dns};' \
  'three \MakeUppercase{\wlkacpl{gpu}} and \wlkacpl{gpu}.' '\printwordlark{Glossary}'; then
  has_text "case changes" case \
    'One LAN here, CENTRAL PROCESSING UNIT (CPU) and CPU;' \
    'two random-access memory (ram) and RAM;' 'omain name system (D' ') and DNS;' \
    'three GRAPHICS PROCESSING UNITS (GPUS) and GPUs.' \
    'lan local area network 1'
  for key in lan cpu ram dns gpu; do
    grep -q "^\\\\WLK@entry{$key}{p}{[a-z]*}{n}{1}$" case.aux ||
      fail "case changes: no aux line of $key"
  done
fi

# A box that is thrown away: its call is not the first use, which the run
# after wordlark cannot know yet; it warns, and the next run settles.
printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' '\begin{document}' \
  '\setbox0\hbox{\wlkac{cpu}}Then \wlkac{cpu} and \wlkac{cpu}.' '\end{document}' >thrown.tex
if latex pdflatex thrown && lists thrown terms && latex pdflatex thrown; then
  log_has "a box thrown away" thrown yes "The first use of an acronym was in a box that was not typeset."
  latex pdflatex thrown &&
    log_has "a box thrown away, settled" thrown no "The first use of an acronym" &&
    has_text "a box thrown away" thrown 'Then central processing unit (CPU) and CPU.'
fi

finish
