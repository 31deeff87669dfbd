#!/usr/bin/env bash
# The options of a printed list that real documents set, each in a small
# document of its own built with the four commands of the README, with and
# without hyperref, the text of each page read with pdftotext:
#   - order=use: the entries in the order of their first references, page
#     by page and, on a page, from the top (a float placed at the top of a
#     page comes before the text above which it stands in the source), in
#     the styles list and long, from \printwordlark and from
#     \wordlarksetup; order=sorted is the default; style=groups with
#     order=use is an error that says why, and the list is printed sorted;
#   - pages=false in each style (the long table loses its column of pages),
#     postdot (a full stop after each description, before the pages),
#     numbered with a label (\ref finds it; the table of contents has its
#     line once, also with toc), numbers (the keys that start with a digit
#     in the group "Numbers", after "Symbols"), the group names as hooks,
#     grouplinks=false (no line of links with hyperref);
#   - a list's heading stays on the page of its first entry in every style,
#     wherever the page ends;
#   - columns=N keeps the first line of every entry with the rest (the
#     \clubpenalty of each entry's paragraph, not only the first);
#   - a reference in a description adds no page of the list to its term,
#     and a term referenced only there enters the list without a page;
#     descriptions that show themselves, or each other, are an error that
#     names the keys;
#   - bad values are errors that name the command, the option and the fix.
# pdflatex, and lualatex where it is installed, for order=use.
#
#   listopts_test.sh WORDLARK SOURCE_DIR

# The LaTeX lines are written as they are: bash's echo keeps backslashes.
# shellcheck disable=SC2016,SC2028
# 'step && step || continue' goes on with the next case after a failed
# step, which run_step has reported.
# shellcheck disable=SC2015
test_name=tex/listopts
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments listopts_test.sh "pdflatex makeindex pdftotext" "$@"

use_package
latex_engines
cd -- "$scratch" || exit 2

{
  for i in 01 02 03 04 05 06 07 08 09 10 11 12; do
    echo "@entry{k$i, term$i, description $i}"
  done
  echo '@entry{1st, first, a key with a digit}'
  echo '@entry{_us, underscore, a key with a symbol}'
  echo '@entry{cpu, CPU, the unit that \wlk{ram} feeds from \wlk{cache}}'
  echo '@entry{ram, RAM, random-access memory}'
  echo '@entry{cache, cache, a small memory}'
  echo '@entry{self, self, a thing that is \wlkdesc{self}}'
  echo '@entry{ping, ping, the answer to \wlkdesc{pong}}'
  echo '@entry{pong, pong, the answer to \wlkdesc{ping}}'
} >terms.gdf

# build ENGINE JOB [DATABASE]: the four commands (the database terms.gdf
# by default), and one more LaTeX run for what labels and links take from
# the aux file.
build() {
  local latex=("$1" -interaction=nonstopmode -halt-on-error "$2")
  run_step "$2-latex1.out" "${latex[@]}" && lists "$2" "${3:-terms}" &&
    run_step "$2-latex2.out" "${latex[@]}" &&
    run_step "$2-latex3.out" "${latex[@]}"
}
# page_has WHAT JOB PAGE TEXT...: page PAGE of JOB.pdf, its lines joined by
# blanks, holds each TEXT.
page_has() {
  local what=$1 job=$2 page=$3 t all
  shift 3
  pdf_text "$job.pdf" "$job.pages" || return
  all=$(awk -v p="=== page $page" '/^=== page/ { on = ($0 == p); next } on' "$job.pages" |
    tr '\n' ' ')
  for t in "$@"; do
    grep -q -F -- "$t" <<<"$all" || fail "$what: page $page lacks '$t': $all"
  done
}
# preamble HYPERREF: the lines before the document's own.
preamble() {
  echo '\documentclass{article}'
  [ "$1" = yes ] && echo '\usepackage{hyperref}'
  echo '\usepackage{wordlark}'
}

# ---- order=use ----
# Page 1: k09, k03; page 2: a float with k07 at the top, then k11, k03;
# page 3: k01, k09 again. In the order of use: 09 03 07 11 01.
for engine in "${engines[@]}"; do
  for hyper in no yes; do
    job=use-$engine-$hyper
    {
      preamble "$hyper"
      echo '\wordlarksetup[glo]{order=use}'
      cat <<'EOF'
\begin{document}
First \wlk{k09}, then \wlk{k03}.
\newpage
Text above the float in the source: \wlk{k11}, \wlk{k03}.
\begin{figure}[t]\centering A figure: \wlk{k07}.\end{figure}
\newpage
At last \wlk{k01} and \wlk{k09}.
\newpage
\printwordlark{Used}
\printwordlark[][order=sorted]{Sorted}
\printwordlark[][style=long,order=use]{Long}
\end{document}
EOF
    } >"$job.tex"
    build "$engine" "$job" || continue
    page_has "order=use ($engine, hyperref $hyper)" "$job" 2 'A figure: term07. Text above'
    page_has "order=use ($engine, hyperref $hyper)" "$job" 4 \
      'Used term09 description 09 1, 3 term03 description 03 1, 2 term07 description 07 2 term11 description 11 2 term01 description 01 3 Sorted' \
      'Sorted term01 description 01 3 term03 description 03 1, 2 term07 description 07 2 term09 description 09 1, 3 term11 description 11 2 Long' \
      'Long term09 description 09 1, 3 term03 description 03 1, 2 term07 description 07 2 term11 description 11 2 term01 description 01 3'
  done
done

# The same order from \wordlarksetup for every list; groups with order=use.
job=use-setup
{
  preamble no
  cat <<'EOF'
\wordlarksetup{order=use}
\begin{document}
\wlk{k05} \wlk{k02} \wlk{1st}
\printwordlark{Used}
\printwordlark[][style=groups]{Groups}
\end{document}
EOF
} >"$job.tex"
# The error stops neither run; pdflatex's exit status tells of it.
pdflatex -interaction=nonstopmode "$job" >"$job-latex1.out" 2>&1
lists "$job" terms
pdflatex -interaction=nonstopmode "$job" >"$job-latex2.out" 2>&1
has_text "order=use from \\wordlarksetup" "$job" \
  'Used term05 description 05 1 term02 description 02 1 first a key with a digit 1 Groups' \
  'Groups Symbols first a key with a digit 1 K term02 description 02 1 term05 description 05 1'
log_has "groups with order=use" "$job" yes \
  'Package wordlark Error: \printwordlark[glo] has style=groups and order=use: the groups follow the sorted order, so the list is printed sorted. Use style=list or style=long for a list in the order of use.'

# ---- pages=false, postdot, numbered, label, numbers, group names ----
for hyper in no yes; do
  job=opts-$hyper
  {
    preamble "$hyper"
    cat <<'EOF'
\renewcommand\WordlarkGroupName[1]{Letter #1}
\begin{document}
\tableofcontents
\section{Text}
\wlk{k01} \wlk{k02} \wlk{1st} \wlk{_us} See list~\ref{sec:num}.
\printwordlark[][pages=false]{NoPages}
\printwordlark[][style=long,pages=false]{LongNoPages}
\printwordlark[][style=groups,pages=false]{GroupsNoPages}
\printwordlark[][postdot]{Dotted}
\printwordlark[][style=long,postdot]{LongDotted}
\printwordlark[][numbered,label=sec:num,toc]{Numbered}
\printwordlark[][style=groups,numbers]{Grouped}
\printwordlark[][style=groups,numbers,grouplinks=false]{NoLinks}
\end{document}
EOF
  } >"$job.tex"
  build pdflatex "$job" || continue
  what="options (hyperref $hyper)"
  has_text "$what" "$job" \
    'Contents 1 Text 1 2 Numbered 2 1 Text' \
    'See list 2. NoPages first a key with a digit underscore a key with a symbol term01 description 01 term02 description 02 LongNoPages' \
    'LongNoPages first a key with a digit underscore a key with a symbol term01 description 01 term02 description 02 GroupsNoPages' \
    'GroupsNoPages' \
    'Symbols first a key with a digit underscore a key with a symbol Letter K term01 description 01 term02 description 02 Dotted' \
    'Dotted first a key with a digit. 1 underscore a key with a symbol. 1 term01 description 01. 1 term02 description 02. 1' \
    'LongDotted first a key with a digit. 1 underscore a key with a symbol. 1 term01 description 01. 1 term02 description 02. 1 2 Numbered' \
    '2 Numbered first a key with a digit 1' \
    'Symbols underscore a key with a symbol 1 Numbers first a key with a digit 1 Letter K term01 description 01 1' \
    'NoLinks Symbols underscore a key with a symbol 1 Numbers first a key with a digit 1 Letter K'
  if [ "$hyper" = yes ]; then
    has_text "$what: the line of links" "$job" 'Grouped Symbols Numbers Letter K Symbols'
  fi
  if text "$job" | grep -q -F 'NoLinks Symbols Numbers'; then
    fail "$what: grouplinks=false printed the line of links"
  fi
  if [ "$(text "$job" | grep -o -F '2 Numbered' | wc -l)" != 2 ]; then
    fail "$what: the numbered heading is not in the contents once: $(text "$job")"
  fi
done

# ---- the heading with the first entry, wherever the page ends ----
# The text leaves N lines at the foot of page 1; the first entry has two
# lines in the table of the long style.
sed 's/description 01}/description 01 long enough to take a second line in a cell of the table of the long style}/' \
  terms.gdf >keep.gdf
for style in list long groups; do
  for room in 4 5 6 7 8 9 10; do
    job=keep-$style-$room
    {
      preamble no
      echo '\begin{document}'
      echo '\wlk{k01} \wlk{k02}'
      echo "\\vspace*{\\dimexpr\\textheight-$room\\baselineskip}"
      echo 'Text at the foot.'
      echo "\\printwordlark[][style=$style,intro={Under the heading.}]{Glossary}"
      echo '\end{document}'
    } >"$job.tex"
    build pdflatex "$job" keep || continue
    pdf_text "$job.pdf" "$job.pages" || continue
    if ! awk '/^=== page/ { if (h && !t) bad = 1; h = t = 0 } /^Glossary$/ { h = 1 }
        h && /^term01/ { t = 1 } END { if (h && !t) bad = 1; exit bad }' "$job.pages"; then
      fail "style=$style, $room lines left: the heading stands apart from the first entry: $(cat "$job.pages")"
    fi
  done
done

# ---- columns: every entry's first line kept with the rest ----
job=club
{
  preamble no
  cat <<'EOF'
\let\TestEntry\WordlarkFormatEntry
\renewcommand\WordlarkFormatEntry[4]{\TestEntry{#1\typeout{CLUB=\the\clubpenalty}}{#2}{#3}{#4}}
\begin{document}
\wlk{k01} \wlk{k02} \wlk{k03} \wlk{k04}
\printwordlark[][columns=2]{Glossary}
\end{document}
EOF
} >"$job.tex"
build pdflatex "$job" && {
  clubs=$(grep -o 'CLUB=[0-9]*' "$job.log" | sort | uniq -c | tr -s ' ')
  [ "$clubs" = " 4 CLUB=10000" ] || fail "columns=2: the entries' \\clubpenalty: $clubs"
}

# ---- references in descriptions ----
for hyper in no yes; do
  job=desc-$hyper
  {
    preamble "$hyper"
    cat <<'EOF'
\begin{document}
The \wlk{cpu} and its \wlk{ram}: \wlkdesc{ram}, and again \wlkdesc{ram}.
\newpage
\printwordlark{Glossary}
\end{document}
EOF
  } >"$job.tex"
  # The term referenced only in a description enters the list after the
  # run that printed the description: wordlark and makeindex once more.
  build pdflatex "$job" && lists "$job" terms &&
    run_step "$job-latex4.out" pdflatex -interaction=nonstopmode -halt-on-error "$job" &&
    run_step "$job-latex5.out" pdflatex -interaction=nonstopmode -halt-on-error "$job" || continue
  page_has "references in a description (hyperref $hyper)" "$job" 2 \
    'Glossary cache a small memory CPU the unit that RAM feeds from cache 1 RAM random-access memory 1'
  log_has "references in a description (hyperref $hyper)" "$job" no '??' 'Warning' 'Error'
  has_text "references in a description (hyperref $hyper)" "$job" \
    'random-access memory, and again random-access memory.'
done

# Descriptions that show themselves: an error that names the keys, and the
# document goes on.
job=loop
{
  preamble no
  cat <<'EOF'
\begin{document}
\wlkdesc{self}; \wlkdesc{ping}.
\printwordlark{Glossary}
\end{document}
EOF
} >"$job.tex"
for run in 1 2 3; do
  pdflatex -interaction=nonstopmode "$job" >"$job-latex$run.out" 2>&1
  [ "$run" = 3 ] || lists "$job" terms
done
log_has "descriptions that show themselves" "$job" yes \
  "Package wordlark Error: The description of key 'self' of list 'glo' shows itself again, through 'self' -> 'self'. Write \\wlk, which shows the term alone, in one of these descriptions." \
  "Package wordlark Error: The description of key 'ping' of list 'glo' shows itself again, through 'ping' -> 'pong' -> 'ping'."
log_has "descriptions that show themselves" "$job" no 'TeX capacity exceeded'
has_text "descriptions that show themselves" "$job" 'a thing that is self; the answer to the answer to ping.'

# ---- bad values ----
errors=(
  'order=random' "Package wordlark Error: The option order='random' in \\printwordlark[glo] needs sorted or use."
  'pages=no' "Package wordlark Error: The option pages='no' in \\printwordlark[glo] needs true or false (pages alone is true)."
  'postdot=yes' "Package wordlark Error: The option postdot='yes' in \\printwordlark[glo] needs true or false (postdot alone is true)."
  'grouplinks=0' "Package wordlark Error: The option grouplinks='0' in \\printwordlark[glo] needs true or false (grouplinks alone is true)."
  'colums=2' "Package wordlark Error: Unknown option 'colums' in \\printwordlark[glo]: the options are style, columns, toc, intro, order, pages, postdot, numbered, label, numbers, grouplinks, acstyle and single."
)
for ((i = 0; i < ${#errors[@]}; i += 2)); do
  for hyper in no yes; do
    job=error-$((i / 2))-$hyper
    lines=("\\documentclass{article}")
    [ "$hyper" = yes ] && lines+=('\usepackage{hyperref}')
    lines+=('\usepackage{wordlark}' '\begin{document}' '\wlk{k01}'
      "\\printwordlark[][${errors[i]}]{Glossary}" '\end{document}')
    run_once "$job" "${lines[@]}"
    log_has "${errors[i]} (hyperref $hyper)" "$job" yes "${errors[i + 1]}"
  done
done

finish
