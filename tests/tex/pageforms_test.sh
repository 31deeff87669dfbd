#!/usr/bin/env bash
# Pages that are not arabic numbers: a title page without a number
# (\pagenumbering{gobble}), \fnsymbol pages, a \thepage with markup, and
# roman and alphabetic pages, which form ranges as arabic ones do.
#
#   pageforms_test.sh WORDLARK SOURCE_DIR
#
# A reference on a page without a number enters its list without a page:
# its aux line says \WordlarkNoPage, which wordlark takes without a parse
# error, and no list gets an empty page. A page with markup is written as
# \label writes it, with its braces as \WordlarkBgroup and \WordlarkEgroup
# (wordlark ends a field at its first closing brace), and listed as it
# prints; with hyperref it links to the page's own anchor. Built with
# pdflatex, pdflatex and hyperref, and lualatex where it is installed.

# The LaTeX lines are written as they are.
# shellcheck disable=SC2016
test_name=tex/pageforms
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments pageforms_test.sh "pdflatex makeindex pdftotext" "$@"

use_package
cd -- "$scratch" || exit 2

cat >terms.gdf <<'EOF'
@entry{gob, gobterm, on the title page only}
@entry{other, otherterm, on the title page and others}
@entry{ro, roterm, on roman pages}
@entry{RO, ROterm, on upper-case roman pages}
@entry{al, alterm, on lettered pages}
@entry{AL, ALterm, on upper-case lettered pages}
@entry{gap, gapterm, on roman pages with a gap}
@entry{fn, fnterm, on symbol pages}
@entry{bf, bfterm, on bold pages}
@entry{def, defterm, defined on a page without a number}
EOF

# write_document HYPERREF: test.tex.
write_document() {
  {
    echo '\documentclass{article}'
    [ "$1" = yes ] && echo '\usepackage{hyperref}'
    echo '\usepackage{wordlark}'
    echo '\begin{document}'
    echo '\pagenumbering{gobble}'
    echo 'Title: \wlk{gob}, \wlk{other}, \wlkdef{def}.\newpage'
    echo '\pagenumbering{roman}'
    echo 'Roman \wlk{other} \wlk{ro} \wlk{gap}.\newpage'
    echo 'Roman \wlk{ro}.\newpage Roman \wlk{ro} \wlk{gap}.\newpage'
    echo 'Roman \wlk{ro} \wlk{gap}.\newpage Roman \wlk{gap}.\newpage'
    echo 'Roman \wlk{gap}.\newpage Roman.\newpage Roman \wlk{gap}.\newpage'
    echo '\pagenumbering{Roman}'
    echo 'Roman \wlk{RO}.\newpage Roman \wlk{RO}.\newpage Roman \wlk{RO}.\newpage'
    echo '\pagenumbering{alph}'
    echo 'Letter \wlk{al}.\newpage Letter \wlk{al}.\newpage'
    echo 'Letter \wlk{al}.\newpage Letter \wlk{al}.\newpage'
    echo '\pagenumbering{Alph}'
    echo 'Letter \wlk{AL}.\newpage Letter \wlk{AL}.\newpage'
    echo '\pagenumbering{fnsymbol}'
    echo 'Symbol \wlk{fn}.\newpage Symbol \wlk{fn}.\newpage'
    echo '\pagenumbering{arabic}'
    echo '\renewcommand\thepage{\textbf{\arabic{page}}}'
    echo 'Bold \wlk{bf}\label{bold}.\newpage'
    echo '\renewcommand\thepage{\arabic{page}}'
    echo 'Arabic \wlk{other} \wlk{def}.'
    echo '\printwordlark{Glossary}'
    echo '\end{document}'
  } >test.tex
}

for variant in pdflatex hyperref lualatex; do
  take_variant "$variant" || continue
  mkdir "$variant" && cd "$variant" || exit 2
  cp ../terms.gdf . || exit 2
  write_document "$hyperref"
  if latex "$engine" test; then
    grep -q -F '\WLK@entry{gob}{p}{glo}{n}{\WordlarkNoPage }' test.aux ||
      fail "$variant: the reference on the title page has no \\WordlarkNoPage line"
    grep -q -F '\WLK@entry{bf}{p}{glo}{n}{\textbf  \WordlarkBgroup 1\WordlarkEgroup }' test.aux ||
      fail "$variant: the bold page is not written as \\label writes it: $(grep '{bf}' test.aux)"
    grep -q -F '\newlabel{bold}{{}{\textbf  {1}}' test.aux ||
      fail "$variant: \\label writes the bold page otherwise: $(grep 'bold' test.aux)"
  fi
  if lists test terms; then
    grep -q 'parse errors:0,' test-wordlark.out ||
      fail "$variant: wordlark found parse errors: $(cat test-wordlark.out)"
    grep -q 'not found\|unresolved' test.wlg &&
      fail "$variant: wordlark left references unresolved: $(cat test.wlg)"
  fi
  latex "$engine" test && latex "$engine" test
  pdf_text test.pdf test.txt
  # The list, one entry a line; the symbols as lualatex's fonts give them.
  expected=(
    'ALterm on upper-case lettered pages A, B'
    'alterm on lettered pages a–d'
    'bfterm on bold pages 1'
    'defterm† defined on a page without a number 2'
    'gapterm on roman pages with a gap i, iii–vi, viii'
    'gobterm on the title page only'
    'otherterm on the title page and others i, 2'
    'ROterm on upper-case roman pages I–III'
    'roterm on roman pages i–iv'
  )
  # The symbols as the foot of their pages shows them (the dagger of
  # pdflatex's fonts comes out of pdftotext as U+0084).
  dagger=$(sed -n '/^Symbol fnterm\.$/{n;p}' test.txt | sed -n 2p)
  expected+=("fnterm on symbol pages $(sed -n '/^Symbol fnterm\.$/{n;p}' test.txt | sed -n 1p), $dagger")
  for line in "${expected[@]}"; do
    grep -q -x -F -- "$line" test.txt ||
      fail "$variant: the list lacks '$line': $(sed -n '/^Glossary/,$p' test.txt)"
  done
  # (hyperref warns of the symbols in the names of the pages' own anchors.)
  log_has "$variant" test no 'has been referenced but does not exist' \
    'undefined on input line'
  cd .. || exit 2
done

finish
