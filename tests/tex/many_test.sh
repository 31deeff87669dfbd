#!/usr/bin/env bash
# A document with 130,000 references: more aux lines and pages of terms than
# TeX's save stack could hold as control sequences of their own, and lines
# that would fill its memory if they were kept whole. Every run must finish;
# the third, on what the second wrote, warns nothing; a term on every page
# lists one range over all of them, and a term every dozen pages lists each
# of its pages, in as many chunks of page items; a term of 90,000 references,
# on 50 pages, lists them as one range.
#
#   many_test.sh WORDLARK SOURCE_DIR

test_name=tex/many-references
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments many_test.sh "pdflatex makeindex pdftotext pdfinfo" "$@"

use_package
cd -- "$scratch" || exit 2

# 2,000 terms in turn, ten words a paragraph, the term "every" at the start
# of every paragraph and "sparse" before every 2,000th reference.
cat >many.tex <<'EOF'
\documentclass{article}
\usepackage{wordlark}
\newcount\refs \newcount\key \newcount\words
\begin{document}
\loop
  \advance\refs 1
  \ifnum\key=1999 \key=0 \else \advance\key 1 \fi
  \ifnum\words=0 \wlk{every} \fi
  \ifnum\key=0 \wlk{sparse} \fi
  \edef\thiskey{k\the\key}\expandafter\wlk\expandafter{\thiskey} word
  \advance\words 1
  \ifnum\words=10 \words=0 \par\fi
\ifnum\refs<130000 \repeat
\printwordlark{Glossary}
\end{document}
EOF
for key in every sparse $(seq -f 'k%.0f' 0 1999); do
  printf '@entry{%s, %s, the term %s}\n' "$key" "$key" "$key"
done >many.gdf

latex=(pdflatex -interaction=nonstopmode -halt-on-error many)
run_step latex1.out "${latex[@]}" || finish
lists many many || finish
run_step latex2.out "${latex[@]}" || finish
run_step latex3.out "${latex[@]}" || finish
if grep -q 'Package wordlark Warning' many.log; then
  fail "the third run warns:"
  grep -A2 'Package wordlark Warning' many.log
fi
lines=$(grep -c '^\\WLK@entry' many.aux)
[ "$lines" -gt 130000 ] || fail "the aux file holds $lines reference lines"

# The pages of "every" and "sparse" as the aux file has them.
pages_of() {
  sed -n "s/^\\\\WLK@entry{$1}{p}{glo}{n}{\\([0-9]*\\)}\$/\\1/p" many.aux | uniq
}
last=$(pages_of every | tail -n 1)
pdf_text many.pdf text.txt
# The list's text, without the page breaks and the foot lines between.
joined=$(sed -n '/^Glossary$/,$p' text.txt | grep -v -E '^(=== page [0-9]+|[0-9]+)$' | tr '\n' ' ')
if ! grep -q -F "every the term every 1–$last " <<<"$joined"; then
  fail "the term in every paragraph does not list 1–$last:"
  grep -o 'every the term every [^a-z]*' <<<"$joined" | head -c 300
  echo
fi
sparse=$(pages_of sparse | paste -s -d, | sed 's/,/, /g')
if ! grep -q -F "sparse the term sparse $sparse " <<<"$joined"; then
  fail "the term of every 2,000th reference does not list $sparse"
fi

# One term with 90,000 references, 1,800 on each of 50 pages: the aux lines
# of a run are all read back at the start, each into the term's pages, and
# the list shows one range.
cat >deep.tex <<'EOF'
\documentclass{article}
\usepackage{wordlark}
\begin{document}
\wlk{deep}
\printwordlark{Glossary}
\end{document}
EOF
printf '@entry{deep, deep, the deep term}\n' >deep.gdf
{
  printf '\\relax\n'
  for page in $(seq 1 50); do
    yes "\\WLK@entry{deep}{p}{glo}{n}{$page}" | head -n 1800
  done
} >deep.lines
cp deep.lines deep.aux
lists deep deep || finish
cp deep.lines deep.aux
run_step deep-latex.out pdflatex -interaction=nonstopmode -halt-on-error deep || finish
pdf_text deep.pdf deep.txt
if ! grep -q -F '1–50' deep.txt; then
  fail "the term of 90,000 references does not list 1–50:"
  sed -n '/^Glossary$/,$p' deep.txt | head -c 300
fi
finish
