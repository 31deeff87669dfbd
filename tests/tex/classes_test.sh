#!/usr/bin/env bash
# Printed lists in the classes that set them otherwise, in small documents
# built with the four commands of the README, the text of each page read
# with pdftotext:
#   - the running heads of a list that takes several pages: the list's
#     heading, in the class's own style, on the pages after its first, as
#     the class's own table of contents has it (book and report in upper
#     case; memoir's ruled page style and KOMA-Script's heads in the case of
#     the heading), never the head of the last chapter;
#   - beamer: \printwordlark inside a frame puts its heading in the frame,
#     with no section of its own in the navigation, the headline or the
#     bookmarks; in a frame with allowframebreaks every entry shows on the
#     slides in every style, and columns=N there is an error that says what
#     to use instead (the list is set in one column);
# with and without hyperref where the class does not load it itself.
#
#   classes_test.sh WORDLARK SOURCE_DIR

# The LaTeX lines are written as they are: bash's echo keeps backslashes.
# shellcheck disable=SC2016,SC2028
# 'step && step || continue' goes on with the next case after a failed
# step, which run_step has reported.
# shellcheck disable=SC2015
test_name=tex/classes
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments classes_test.sh "pdflatex makeindex pdftotext kpsewhich" "$@"

use_package
cd -- "$scratch" || exit 2

for i in $(seq -w 1 70); do
  echo "@entry{k$i, term$i, the description of term $i, long enough to fill a line of its own}"
done >terms.gdf

# build JOB: the four commands, and one more LaTeX run for the table of
# contents and the links.
build() {
  local latex=(pdflatex -interaction=nonstopmode -halt-on-error "$1")
  run_step "$1-latex1.out" "${latex[@]}" && lists "$1" terms &&
    run_step "$1-latex2.out" "${latex[@]}" &&
    run_step "$1-latex3.out" "${latex[@]}"
}
# page_lines JOB PAGE N: the first N lines of page PAGE of JOB.pdf, joined
# by blanks.
page_lines() {
  pdf_text "$1.pdf" "$1.pages" || return
  awk -v p="=== page $2" -v n="$3" '/^=== page/ { on = ($0 == p); next }
    on && n-- > 0' "$1.pages" | tr '\n' ' '
}

# ---- running heads ----
# Each row: the class and its page style, the head that the class's own
# contents pages carry (the chapter is "Intro"), with hyperref or not.
heads=(
  'book'            '\pagestyle{headings}' 'GLOSSARY'
  'report'          '\pagestyle{headings}' 'GLOSSARY'
  'memoir'          '\pagestyle{ruled}'    'Glossary'
  'scrbook'         '\pagestyle{headings}' 'Glossary'
  'scrreprt'        '\pagestyle{headings}' 'Glossary'
)
for ((i = 0; i < ${#heads[@]}; i += 3)); do
  class=${heads[i]}
  if ! kpsewhich "$class.cls" >/dev/null; then
    echo "$test_name: the class $class is not installed: its rows are left out"
    continue
  fi
  for hyper in no yes; do
    job=heads-$class-$hyper
    {
      echo "\\documentclass{$class}"
      [ "$hyper" = yes ] && echo '\usepackage{hyperref}'
      echo '\usepackage{wordlark}'
      echo "${heads[i + 1]}"
      echo '\begin{document}'
      echo '\chapter{Intro}'
      echo '\wlkall Text.'
      echo '\printwordlark{Glossary}'
      echo '\end{document}'
    } >"$job.tex"
    build "$job" || continue
    # The pages after the first of the list, which starts on the page
    # whose first line is its heading: their first line is the head.
    pdf_text "$job.pdf" "$job.pages" || continue
    awk '/^=== page/ { n = 0; page = $3; next }
      { n++ } n == 1 && $0 == "Glossary" && !start { start = page; next }
      n == 1 && start && page > start { print page ": " $0 }' "$job.pages" >"$job.heads"
    [ -s "$job.heads" ] || fail "$class (hyperref $hyper): the list takes one page: $(cat "$job.pages")"
    while read -r page head; do
      if [[ "$head" != *"${heads[i + 2]}"* ]] || [[ "$head" == *I[Nn][Tt][Rr][Oo]* ]] ||
        { [ "${heads[i + 2]}" = Glossary ] && [[ "$head" == *GLOSSARY* ]]; }; then
        fail "$class (hyperref $hyper): the head of page $page is '$head', not '${heads[i + 2]}'"
      fi
    done <"$job.heads"
  done
done

# ---- beamer ----
if kpsewhich beamer.cls >/dev/null; then
  for style in list long groups; do
    job=frame-$style
    cat >"$job.tex" <<EOF
\\documentclass{beamer}
\\usetheme{Warsaw}
\\usepackage{wordlark}
\\begin{document}
\\section{Intro}
\\begin{frame}{Intro}
\\wlk{k01} \\wlk{k02} \\wlk{k03}.
\\end{frame}
\\begin{frame}{Terms}
\\printwordlark[][style=$style]{Glossary}
\\end{frame}
\\begin{frame}{After}
Text.
\\end{frame}
\\end{document}
EOF
    build "$job" || continue
    what="beamer, a list in a frame, style=$style"
    has_text "$what" "$job" 'Glossary'
    page=$(page_lines "$job" 2 40)
    [[ "$page" == *Glossary*term01*term02*term03* ]] ||
      fail "$what: the frame lacks the heading and the entries: $page"
    # The headline of the slide after the list names the section "Intro"
    # alone, and no bookmark names the list.
    page=$(page_lines "$job" 3 3)
    [[ "$page" == *Glossary* ]] && fail "$what: the next slide's headline names the list: $page"
    grep -q -F -e Glossary -e '\000G\000l\000o\000s\000s\000a\000r\000y' "$job.out" &&
      fail "$what: the bookmarks name the list: $(cat "$job.out")"
    grep -q 'sectionentry.*Glossary' "$job.nav" &&
      fail "$what: the navigation has a section for the list"
  done

  # allowframebreaks: every entry on the slides, in every style; columns
  # is an error that says what to use instead.
  for style in list long groups; do
    for columns in 1 2; do
      job=breaks-$style-$columns
      cat >"$job.tex" <<EOF
\\documentclass{beamer}
\\usepackage{wordlark}
\\begin{document}
\\begin{frame}{Intro}
\\wlkall Text.
\\end{frame}
\\begin{frame}[allowframebreaks]{Terms}
\\printwordlark[][style=$style,columns=$columns]{Glossary}
\\end{frame}
\\end{document}
EOF
      what="beamer, allowframebreaks, style=$style, columns=$columns"
      # An error does not stop the runs of nonstopmode.
      pdflatex -interaction=nonstopmode "$job" >"$job-latex1.out" 2>&1
      lists "$job" terms || continue
      pdflatex -interaction=nonstopmode "$job" >"$job-latex2.out" 2>&1
      pdflatex -interaction=nonstopmode "$job" >"$job-latex3.out" 2>&1
      all=$(text "$job")
      for i in $(seq -w 1 70); do
        grep -q -F "term$i the description of term $i" <<<"$all" ||
          { fail "$what: the slides lack term$i: $all"; break; }
      done
      if [ "$columns" = 2 ]; then
        log_has "$what" "$job" yes \
          'Package wordlark Error: \printwordlark[glo] has columns=2 in a frame with allowframebreaks, whose slides cannot break columns: the list is printed in one column. Use columns=1 there, or a frame without allowframebreaks for each part of the list.'
      else
        log_has "$what" "$job" no 'Error'
      fi
    done
  done
else
  echo "$test_name: beamer is not installed: its cases are left out"
fi

finish
