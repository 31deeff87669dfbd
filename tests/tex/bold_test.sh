#!/usr/bin/env bash
# The lists set their terms and main pages in bold the remembered way where
# LaTeX's definitions are those the package knows, and through \textbf
# otherwise: the PDF must be the same, byte for byte. The document prints
# its list in several fonts (roman, sans serif, small italic), with terms
# that end in a letter with an italic correction, start with a full stop,
# hold math or \emph, and with main pages; then changes \bfdefault and the
# bfseries hook in the text, with the placeholders of an undefined term,
# which take the bold font remembered, before it and after. It is built
# until its list is printed; then its last run is made twice from the same
# files, once as it is and once on the package's plain paths, every bold
# term left to \textbf, and the two PDF files are compared.
# pdflatex, and lualatex where it is installed.
#
#   bold_test.sh WORDLARK SOURCE_DIR

# The LaTeX lines are written as they are.
# shellcheck disable=SC2016
# 'step && step || continue' goes on with the next engine after a failed
# step, which run_step has reported.
# shellcheck disable=SC2015
test_name=tex/bold
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments bold_test.sh "pdflatex makeindex cmp" "$@"

same_pdf_env
latex_engines
cd -- "$scratch" || exit 2

cat >terms.gdf <<'EOF'
@entry{staff, staff, a term that ends in f}
@entry{dot, .profile, a term that starts with a full stop}
@entry{alpha, $\alpha$ rays, a term with math}
@entry{via, \emph{via} media, a term with emphasis}
@entry{plain, plain, a term defined here}
EOF

cat >bold.tex <<'EOF'
\documentclass{article}
\usepackage{wordlark}
\wordlarkdatabase{terms}
\begin{document}
The \wlk{staff}, the \wlk{dot}, the \wlk{alpha} and the \wlk{via}.
Defined here: \wlkdef{plain}, and \wlk{plain} again.
Undefined: \wlk{nowhere}, \wlk{nowhere}.\newpage
The \wlk{staff} and the \wlk{plain}.\newpage
\printwordlark{Roman}
{\sffamily \printwordlark{Sans serif}}
{\small \itshape \printwordlark{Small italic}}
\AddToHookNext{bfseries}{\typeout{A HOOK OF BFSERIES}}
\printwordlark{Once with a hook}
\renewcommand\bfdefault{b}
Undefined in another series: \wlk{nowhere}.
\printwordlark{Another series}
\end{document}
EOF

# The last run on the package's plain paths: every bold term left to \textbf.
cat >textbf.tex <<'EOF'
\PassOptionsToPackage{plain}{wordlark}
EOF
# The other: whether the package knew LaTeX's definitions, and the number of
# font states whose bold it remembered.
cat >known.tex <<'EOF'
\makeatletter
\ExplSyntaxOn
\AddToHook { begindocument / end }
  {
    \exp_args:Nc \cs_if_eq:NNTF { bfseries/copy.bold } \bfseries
      { \typeout { BOLD~KNOWN } } { \typeout { BOLD~UNKNOWN } }
  }
\AddToHook { enddocument / afteraux }
  { \typeout { BOLD~STATES~ \int_use:N \g__wordlark_bold_int } }
\ExplSyntaxOff
\makeatother
EOF

for engine in "${engines[@]}"; do
  job=bold-$engine
  cp -- bold.tex "$job.tex"
  build_printed "$engine" "$job" &&
    last_run_twice "$engine" "$job" known textbf || continue
  grep -q 'BOLD KNOWN' "$job-first.log" ||
    fail "$engine: the package does not know LaTeX's bold"
  # Roman, sans serif and small italic: the list of a hook and that of
  # another series take \textbf.
  grep -q 'BOLD STATES 3' "$job-first.log" ||
    fail "$engine: not 3 font states remembered: $(grep 'BOLD STATES' "$job-first.log")"
  [ "$(grep -c 'A HOOK OF BFSERIES' "$job-first.log")" = 1 ] ||
    fail "$engine: the hook of bfseries did not run once"
  if ! cmp -s -- "$job-first.pdf" "$job.pdf"; then
    fail "$engine: the PDF differs from the one that \\textbf makes"
  fi
done
finish
