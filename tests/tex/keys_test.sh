#!/usr/bin/env bash
# Keys and engines. One limit of a key's length on every engine, the 128
# bytes of UTF-8 that wordlark takes: 64 Cyrillic letters pass, 65 get the
# package's error and no aux line, with pdflatex as with lualatex (and
# xelatex where it is installed). \Wlk takes the capital of the document's
# language as LaTeX's \MakeTitlecase does (Turkish, Dutch IJ, with babel),
# and does not keep one language's capital for another. A term written
# with $\alpha$ works in math and out of it, with and without hyperref.
#
#   keys_test.sh WORDLARK SOURCE_DIR

# The LaTeX lines are written as they are.
# shellcheck disable=SC2016
test_name=tex/keys
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments keys_test.sh "pdflatex makeindex pdftotext" "$@"

use_package
latex_engines
command -v xelatex >/dev/null 2>&1 && engines+=(xelatex)
cd -- "$scratch" || exit 2

long=$(printf 'я%.0s' $(seq 65))
fits=$(printf 'я%.0s' $(seq 64))
cat >terms.gdf <<EOF
@entry{$fits, fits, 128 bytes}
@entry{ist, istanbul, a city}
@entry{ijs, ijssel, a river}
@entry{alpha, \$\\alpha\$, a letter}
@entry{beta, \\ensuremath{\\beta}, a letter}
@entry{word, word, a word}
EOF

for engine in "${engines[@]}"; do
  # The key's length: one run, meant to stop with the package's error.
  mkdir "$engine" && cd "$engine" || exit 2
  {
    echo '\documentclass{article}'
    [ "$engine" = pdflatex ] || echo '\usepackage{fontspec}'
    echo '\usepackage{wordlark}'
    echo '\begin{document}'
    echo "Long \\wlkadd{$long}, fits \\wlkadd{$fits}."
    echo '\end{document}'
  } >length.tex
  "$engine" -interaction=nonstopmode length >length.out 2>&1
  # (The log breaks the lines of the message inside the key.)
  log_has "$engine" length yes 'cannot go into a reference: it must hold 1 to 128 bytes of UTF-8'
  [ "$(grep -c 'Package wordlark Error' length.log)" = 1 ] ||
    fail "$engine: not one error: $(grep -A 3 'Package wordlark Error' length.log)"
  grep -q -F "\\WLK@entry{$long}" length.aux &&
    fail "$engine: the key of 65 letters got an aux line"
  grep -q -F "\\WLK@entry{$fits}{p}{glo}{n}{1}" length.aux ||
    fail "$engine: the key of 64 letters got no aux line"
  log_has "$engine" length no "The key '$fits'"

  # The language of \Wlk's capital, and math terms.
  for hyperref in no yes; do
    job=forms-$hyperref
    {
      echo '\documentclass{article}'
      [ "$engine" = pdflatex ] || echo '\usepackage{fontspec}'
      echo '\usepackage[english]{babel}'
      echo '\babelprovide{turkish}'
      echo '\babelprovide{dutch}'
      [ "$hyperref" = yes ] && echo '\usepackage{hyperref}'
      echo '\usepackage{wordlark}'
      echo '\begin{document}'
      echo 'English: \Wlk{ist}, \Wlk{ijs}.'
      echo '\selectlanguage{turkish}Turkish: \Wlk{ist}, \MakeTitlecase{istanbul}.'
      echo '\selectlanguage{dutch}Dutch: \Wlk{ijs}, \MakeTitlecase{ijssel}.'
      echo '\selectlanguage{english}Again: \Wlk{ist}, \Wlk{ijs}.'
      echo 'Text \wlk{alpha}, \wlk{beta}; math $\wlk{alpha} + \wlk{beta} = \wlk{word}$,'
      echo '$x_{\wlk{alpha}}$, $\wlk*{alpha} \wlkdesc{alpha}$.'
      echo '\printwordlark{Glossary}'
      echo '\end{document}'
    } >"$job.tex"
    cp ../terms.gdf . || exit 2
    latex "$engine" "$job" && lists "$job" terms && latex "$engine" "$job" &&
      latex "$engine" "$job" || continue
    what="$engine, hyperref $hyperref"
    has_text "$what" "$job" 'English: Istanbul, Ijssel.' 'Dutch: IJssel, IJssel.' \
      'Again: Istanbul, Ijssel.' 'Text α, β; math α + β = word,' ', αa letter.'
    # \Wlk as \MakeTitlecase, whose dotted capital I the fonts of pdflatex
    # make of an accent.
    turkish=$(text "$job" | grep -o 'Turkish: [^.]*\.')
    [ "${turkish#Turkish: }" = "$(sed 's/Turkish: \(.*\), .*/\1/' <<<"$turkish"), $(sed 's/Turkish: \(.*\), .*/\1/' <<<"$turkish")." ] &&
      [ "${turkish#Turkish: Istanbul}" = "$turkish" ] ||
      fail "$what: \\Wlk is not the Turkish capital of \\MakeTitlecase: $turkish"

  done
  cd .. || exit 2
done

finish
