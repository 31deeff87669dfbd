#!/usr/bin/env bash
# Loading: wordlark loads longtable and multicol only where they do no harm.
#   - A two-column document that asks for no columns gets no warning of
#     multicol; one that asks for columns=2 gets the package's error, which
#     says what to load, and its list in one column; with multicol loaded by
#     the author, the columns work.
#   - After bidi (which polyglossia loads for Hebrew or Arabic under
#     XeLaTeX, and which stops the run when longtable or multicol comes after
#     it), wordlark loads neither: the build goes on, style=long sets its
#     rows as tables of one row, and columns=2 is the error that says to
#     load wordlark first. XeLaTeX may be missing: a stand-in bidi.sty checks
#     the load order as bidi does, under pdflatex.
#
#   loading_test.sh WORDLARK SOURCE_DIR

test_name=tex/loading
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments loading_test.sh "pdflatex makeindex pdftotext" "$@"

use_package
cd -- "$scratch" || exit 2
printf '%s\n' '@entry{cpu, CPU, central processing unit}' \
  '@entry{ram, RAM, random-access memory}' >terms.gdf
# The stand-in: bidi's own check, an error at \begin{document} for each
# package loaded after it.
cat >bidi.sty <<'TEX'
\ProvidesPackage{bidi}[2099/01/01 stand-in for the load-order check]
\def\bidi@check#1{\@ifpackageloaded{#1}{}{\AtBeginDocument{\@ifpackageloaded{#1}%
  {\PackageError{bidi}{Oops! you have loaded package #1 after bidi package}{}}{}}}}
\bidi@check{longtable}\bidi@check{multicol}
TEX

# build JOB CLASS_OPTIONS PREAMBLE LIST_OPTIONS: a document with both terms
# and its list, built until it is printed.
build() {
  printf '%s\n' "\\documentclass[$2]{article}" "$3" '\begin{document}' \
    'The \wlk{cpu} and the \wlk{ram}.' "\\printwordlark[glo][$4]{Glossary}" \
    '\end{document}' >"$1.tex"
  latex pdflatex "$1" && lists "$1" terms && latex pdflatex "$1" && latex pdflatex "$1"
}
# build_on_error JOB ...: as build, in nonstopmode runs that go on after an error (the exit status
# does not count), until the list is printed.
build_on_error() {
  printf '%s\n' "\\documentclass[$2]{article}" "$3" '\begin{document}' \
    'The \wlk{cpu} and the \wlk{ram}.' "\\printwordlark[glo][$4]{Glossary}" \
    '\end{document}' >"$1.tex"
  pdflatex -interaction=nonstopmode "$1" >"$1-1.out" 2>&1
  lists "$1" terms
  pdflatex -interaction=nonstopmode "$1" >"$1-2.out" 2>&1
  pdflatex -interaction=nonstopmode "$1" >"$1-3.out" 2>&1
}
entries=('CPU central processing unit 1' 'RAM random-access memory 1')

for style in list long; do
  job=twocolumn-$style
  if build "$job" twocolumn '\usepackage{wordlark}' "style=$style"; then
    log_has "$job" "$job" no "multicol" "Package wordlark Error"
    has_text "$job" "$job" "${entries[@]}"
  fi
done

job=twocolumn-columns
build_on_error "$job" twocolumn '\usepackage{wordlark}' 'columns=2'
log_has "$job" "$job" yes \
  "The option columns=2 in \\printwordlark[glo] needs the multicol package, which wordlark does not load in a two-column document: load it in the preamble with \\usepackage{multicol}. The list is set in one column."
has_text "$job" "$job" "${entries[@]}"

job=twocolumn-multicol
if build "$job" twocolumn '\usepackage{multicol}\usepackage{wordlark}' 'columns=2'; then
  log_has "$job" "$job" no "Package wordlark Error"
  # Two columns side by side: pdftotext reads across them.
  has_text "$job" "$job" 'CPU central RAM random-access'
fi

for order in before after; do
  for style in list long; do
    job=bidi-$order-$style
    if [ "$order" = before ]; then
      preamble='\usepackage{bidi}\usepackage{wordlark}'
    else
      preamble='\usepackage{wordlark}\usepackage{bidi}'
    fi
    if build "$job" '' "$preamble" "style=$style"; then
      log_has "$job" "$job" no "Oops" "Package wordlark Error"
      has_text "$job" "$job" "${entries[@]}"
    fi
  done
done

job=bidi-columns
build_on_error "$job" '' '\usepackage{bidi}\usepackage{wordlark}' 'columns=2'
log_has "$job" "$job" no "Oops"
log_has "$job" "$job" yes \
  "needs the multicol package, which wordlark does not load after bidi (polyglossia loads it for right-to-left scripts): load it in the preamble with \\usepackage{multicol} before polyglossia or bidi, or load wordlark before them."
has_text "$job" "$job" "${entries[@]}"

finish
