#!/usr/bin/env bash
# References in headings, with hyperref: the bookmark holds the term's text
# (the short form of an acronym, which spends no first use there), with no
# warning of hyperref's and no \texorpdfstring; a term not defined yet gives
# its key. Checked in the .out file that hyperref writes, the log and the
# text. pdflatex, and lualatex where it is installed.
#
#   bookmarks_test.sh WORDLARK SOURCE_DIR

# The LaTeX lines are written as they are.
# shellcheck disable=SC2016
test_name=tex/bookmarks
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments bookmarks_test.sh "pdflatex makeindex pdftotext" "$@"

use_package
latex_engines
cd -- "$scratch" || exit 2

cat >terms.gdf <<'EOF'
@entry{cpu, CPU, central processing unit}
@entry{gpu, GPU, graphics processing unit}
@entry{lattice, lattice, a partially ordered set}
@entry{mouse, mouse, a small rodent}
EOF
cat >test.tex <<'EOF'
\documentclass{article}
\usepackage{hyperref}
\usepackage{wordlark}
\begin{document}
\section{The \wlkac{cpu} unit}
Then \wlkac{cpu} and \wlkac{gpu}.
\section{A \wlk{lattice}, \wlkdesc{lattice} and \wlkpl{mouse}}
\subsection{Both \wlkacfull{gpu} and \wlkaclong{cpu}}
\section{Not yet \wlk{nowhere}}
\printwordlark{Glossary}
\printwordlark[acr]{Acronyms}
\end{document}
EOF

# The bookmarks, as hyperref writes them with pdflatex's defaults (UTF-16).
utf16() {
  printf '\\376\\377'
  printf '%s' "$1" | sed 's/./\\000&/g; s/ /\\040/g; s/(/\\050/g; s/)/\\051/g'
}
expected=(
  "$(utf16 'The CPU unit')"
  "$(utf16 'A lattice, a partially ordered set and mouses')"
  "$(utf16 'Both graphics processing unit (GPU) and central processing unit')"
  "$(utf16 'Not yet nowhere')"
)

for engine in "${engines[@]}"; do
  mkdir "$engine" && cd "$engine" || exit 2
  cp ../terms.gdf ../test.tex . || exit 2
  if latex "$engine" test && lists test terms && latex "$engine" test &&
    latex "$engine" test; then
    for bookmark in "${expected[@]}"; do
      grep -q -F -- "{$bookmark}" test.out ||
        fail "$engine: no bookmark $bookmark in test.out: $(cat test.out)"
    done
    log_has "$engine" test no 'Token not allowed in a PDF string' 'removing'
    # The first use is the heading's in the text, which the bookmark left
    # alone; the next one is short.
    has_text "$engine" test 'The central processing unit (CPU) unit' 'Then CPU and graphics processing unit (GPU).'
  fi
  cd .. || exit 2
done

finish
