#!/usr/bin/env bash
# End-to-end test of the LaTeX side: builds the example document in a scratch
# copy with the four commands an author runs, then checks the PDF.
#
#   example_test.sh WORDLARK SOURCE_DIR VARIANT
#
# VARIANT is "hyperref" (the example as it is) or "plain" (the example with
# its \usepackage{hyperref} line removed). WORDLARK is the built binary,
# SOURCE_DIR the top of the source tree; the package and the style come from
# its tex/ folder.
#
# Checked: the first LaTeX run warns about the terms it cannot know yet;
# wordlark and makeindex succeed and makeindex rejects nothing; the second run
# has no warning of the package left; the text of every page (pdftotext, blanks
# collapsed) equals example/text.txt, which holds the lists with their terms,
# descriptions, trailers, pages and order, and the long and short forms of
# the acronyms in the text; with hyperref, the link destinations in document
# order equal example/links.txt and every one of them exists; without it,
# the PDF has no link.

test_name=tex/example-${3:-}
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

cases='hyperref|plain'
take_arguments example_test.sh "pdflatex makeindex pdftotext pdfinfo" "$@"
variant=$test_case
expected=$here/example

work=$scratch/example
copy_sources "$source_dir/examples/latex" "$work" || exit 2
cd -- "$work" || exit 2
if [ "$variant" = plain ]; then
  sed -i '/^\\usepackage{hyperref}$/d' guide.tex
  if grep -q hyperref guide.tex; then
    fail "could not remove hyperref from guide.tex"
    finish
  fi
fi

use_package
latex=(pdflatex -interaction=nonstopmode -halt-on-error)

# The four commands.
run_step latex1.out "${latex[@]}" guide || finish
log_has "the first LaTeX run" guide yes \
  "Package wordlark Warning: Term 'cpu' of list 'acr' undefined" \
  "Package wordlark Warning: Term 'compiler' of list 'glo' undefined" \
  "Package wordlark Warning: The references have changed"
if ! grep -q '^No file guide\.wld\.$' guide.log; then
  fail "the first LaTeX run did not report the missing guide.wld"
fi

lists guide guide || finish
if grep -q unresolved guide-wordlark.out; then
  fail "wordlark left labels unresolved:"
  cat guide-wordlark.out
fi
if ! grep -q ' 0 rejected)' guide.wli; then
  fail "makeindex rejected entries:"
  cat guide.wli
fi

run_step latex2.out "${latex[@]}" guide || finish
if grep -q 'Package wordlark Warning' guide.log; then
  fail "the second LaTeX run still has warnings of the package:"
  grep -A2 'Package wordlark Warning' guide.log
fi

pdf_text guide.pdf text.txt
check_equal "text of the PDF" "$expected/text.txt" text.txt

# Links: one more run with the PDF left uncompressed, so that the link
# annotations can be read; the pages stay as they were.
run_step latex3.out "${latex[@]}" \
  '\pdfcompresslevel=0 \pdfobjcompresslevel=0 \input{guide}' || finish
grep -a -o '/S */GoTo */D *([^)]*)' guide.pdf |
  sed 's/.*(\(.*\))$/\1/' | grep -E '^(page|wordlark)\.' >links.txt
if [ "$variant" = hyperref ]; then
  check_equal "link destinations" "$expected/links.txt" links.txt
  pdfinfo -dests guide.pdf | sed -n 's/.*"\(.*\)"$/\1/p' | sort -u >dests.txt
  sort -u links.txt | comm -23 - dests.txt >dangling.txt
  if [ -s dangling.txt ]; then
    fail "links to destinations that do not exist:"
    cat dangling.txt
  fi
else
  if grep -a -q '/Subtype */Link' guide.pdf; then
    fail "the PDF has links without hyperref"
  fi
fi

finish
