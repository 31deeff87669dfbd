#!/usr/bin/env bash
# Measured short, set long: text that is typeset in trial passes before the
# pass that is kept (tabularx and tabulary at trial widths, align measuring
# its rows) shows the same forms in every pass, so the trials measure what
# is set: the long form of a first use fits the column that was made for
# it, and no box is overfull. Built with the four commands (pdflatex, and
# lualatex where it is installed); checked in the PDF's text and the log.
#
#   trials_test.sh WORDLARK SOURCE_DIR

test_name=tex/trials
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments trials_test.sh "pdflatex makeindex pdftotext" "$@"
for package in tabularx tabulary amsmath; do
  if ! kpsewhich "$package.sty" >/dev/null 2>&1; then
    echo "SKIPPED $test_name: $package is not installed"
    exit 77
  fi
done

use_package
cd -- "$scratch" || exit 2
printf '%s\n' '@entry{cpu, CPU, central processing unit}' \
  '@entry{gpu, GPU, graphics processing unit}' '@entry{ram, RAM, random-access memory}' \
  '@entry{dns, DNS, domain name system}' >terms.gdf

# Each case: a name, the body, then the later uses of its acronyms, and
# the texts its PDF must hold, separated by |.
cases=(
  tabularx
  '\noindent\begin{tabularx}{\linewidth}{|l|X|}
The \wlkac{gpu} & is here, with words enough to fill the rest of the line of the table. \\
\end{tabularx}
Later \wlkac{gpu}.'
  'The graphics processing unit (GPU) is here, with words|Later GPU.'

  tabulary
  '\noindent\begin{tabulary}{\linewidth}{|L|L|}
one & The \wlkac{cpu} is here. \\
\end{tabulary}
Later \wlkac{cpu}.'
  'one The central processing unit (CPU) is here. Later CPU.'

  align
  '\begin{align}
x &= \text{the \wlkac{ram} and \wlkac{dns}} + y
\end{align}
Later \wlkac{ram}, \wlkac{dns}.'
  'x = the random-access memory (RAM) and domain name system (DNS) + y (1) Later RAM, DNS.'
)

latex_engines
for engine in "${engines[@]}"; do
  for ((i = 0; i < ${#cases[@]}; i += 3)); do
    name=${cases[i]}
    job=$engine-$name
    printf '%s\n' '\documentclass{article}' '\usepackage{amsmath,tabularx,tabulary}' \
      '\usepackage{wordlark}' '\begin{document}' "${cases[i + 1]}" '\end{document}' >"$job.tex"
    build_printed "$engine" "$job" || continue
    IFS='|' read -r -a wants <<<"${cases[i + 2]}"
    has_text "$job" "$job" "${wants[@]}"
    log_has "$job" "$job" no "Overfull" "The first use of an acronym"
  done
done

finish
