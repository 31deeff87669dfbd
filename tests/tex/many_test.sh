#!/usr/bin/env bash
# A document with 130,000 references: more aux lines and pages of terms than
# TeX's save stack could hold as control sequences of their own, and lines
# that would fill its memory if they were kept whole. Every run must finish;
# the third, on what the second wrote, warns nothing; the term in the foot
# of every page lists one range over all of them, and a term in the foot of
# every other page lists each of its pages.
#
#   many_test.sh WORDLARK SOURCE_DIR

test_name=tex/many-references
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

if [ $# -ne 2 ]; then
  echo "usage: many_test.sh WORDLARK SOURCE_DIR" >&2
  exit 2
fi
wordlark=$1
source_dir=$(cd -- "$2" && pwd) || exit 2
skip_unless pdflatex makeindex pdftotext pdfinfo

export TEXINPUTS=$source_dir/tex: INDEXSTYLE=$source_dir/tex:
cd -- "$scratch" || exit 2

# 2,000 terms in turn, ten words a paragraph, and in the foot of every page
# the terms "every" and, on odd pages, "odd".
cat >many.tex <<'EOF'
\documentclass{article}
\usepackage{wordlark}
\newcount\refs \newcount\key \newcount\words
\makeatletter
\def\@oddfoot{\wlk{every}\ifodd\value{page} \wlk{odd}\fi\hfil\thepage\hfil}
\makeatother
\begin{document}
\loop
  \advance\refs 1
  \ifnum\key=1999 \key=0 \else \advance\key 1 \fi
  \edef\thiskey{k\the\key}\expandafter\wlk\expandafter{\thiskey} word
  \advance\words 1
  \ifnum\words=10 \words=0 \par\fi
\ifnum\refs<130000 \repeat
\printwordlark{Glossary}
\end{document}
EOF
for key in every odd $(seq -f 'k%.0f' 0 1999); do
  printf '@entry{%s, %s, the term %s}\n' "$key" "$key" "$key"
done >many.gdf

latex=(pdflatex -interaction=nonstopmode -halt-on-error many)
run_step latex1.out "${latex[@]}" || finish
run_step wordlark.out "$wordlark" many many || finish
run_step makeindex.out makeindex -s wordlark.ist -t many.wli -o many.wld many.wls || finish
run_step latex2.out "${latex[@]}" || finish
run_step latex3.out "${latex[@]}" || finish
if grep -q 'Package wordlark Warning' many.log; then
  fail "the third run warns:"
  grep -A2 'Package wordlark Warning' many.log
fi
lines=$(grep -c '^\\WLK@entry' many.aux)
[ "$lines" -gt 130000 ] || fail "the aux file holds $lines reference lines"

last=$(pdfinfo many.pdf | awk '/^Pages:/ { print $2 }')
pdf_text many.pdf text.txt
# The list's text, without the page breaks and the foot lines between.
joined=$(sed -n '/^Glossary$/,$p' text.txt | grep -v -E '^(=== page [0-9]+|(every )?(odd )?[0-9]+)$' | tr '\n' ' ')
if ! grep -q -F "every the term every 1–$last " <<<"$joined"; then
  fail "the term on every page does not list 1–$last:"
  grep -o 'every the term every [^a-z]*' <<<"$joined" | head -c 300
  echo
fi
odd=$(seq -s ', ' 1 2 "$last")
if ! grep -q -F "odd the term odd $odd " <<<"$joined"; then
  fail "the term on every other page does not list $odd"
fi
finish
