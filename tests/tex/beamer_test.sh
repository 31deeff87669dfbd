#!/usr/bin/env bash
# Slides: beamer typesets a frame once per overlay. The reader sees a term on
# a frame: a reference on a covered overlay (after \pause, in \uncover<2->,
# \item<2->, \visible<2->) spends no first use and adds no page; the long
# form of an acronym shows on every overlay of the frame where it is first
# seen; each frame where a term is seen adds one page, that of the first
# overlay where it shows. handout mode (one page a frame) and \only stay as
# they were; \againframe is a frame of its own. Built with the four commands (pdflatex, and lualatex where it is
# installed), in the default covered mode, with covered text transparent, and
# in handout mode; checked per page with pdftotext and in the aux lines.
#
#   beamer_test.sh WORDLARK SOURCE_DIR

test_name=tex/beamer
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments beamer_test.sh "pdflatex makeindex pdftotext" "$@"
if ! kpsewhich beamer.cls >/dev/null 2>&1; then
  echo "SKIPPED $test_name: beamer is not installed"
  exit 77
fi

use_package
cd -- "$scratch" || exit 2
cp -- "$here/forms/forms.gdf" terms.gdf || exit 2

# slides JOB OPTIONS PREAMBLE: the slides, with class options and a line of
# preamble.
slides() {
  cat >"$1.tex" <<TEX
\\documentclass[$2]{beamer}
\\usepackage{wordlark}
\\setbeamertemplate{itemize item}{*}
$3
\\begin{document}
\\begin{frame}{Intro} First: \\wlkac{cpu}. \\pause Second line. \\end{frame}
\\begin{frame}{Two} Zero. \\uncover<2->{Now: \\wlkac{gpu}.} \\end{frame}
\\begin{frame}{Three} \\begin{itemize}\\item<1-> one \\item<2-> \\wlkac{ram} two\\end{itemize} \\end{frame}
\\begin{frame}{Four} \\wlkac{cpu} \\wlkac{gpu} \\wlkac{ram} \\only<2>{\\wlkac{os}} \\end{frame}
\\begin{frame}{Five} Alpha, \\pause beta, \\visible<2>{\\wlkac{dns}}, \\pause \\wlk{x}. \\end{frame}
\\begin{frame}{Six} \\wlk{x} \\wlkac{dns} \\end{frame}
\\end{document}
TEX
}

# check JOB EXPECTED_PAGES EXPECTED_LINES: the text of each page and the
# reference lines of the aux file.
check() {
  local job=$1
  pdf_text "$job.pdf" "$job.pages" || return
  printf '%s\n' "$2" >"$job.pages.expected"
  check_equal "$job: the pages" "$job.pages.expected" "$job.pages"
  grep '^\\WLK@entry' "$job.aux" | sed 's/^\\WLK@entry{\([^}]*\)}{p}{[a-z]*}{n}{\([^}]*\)}$/\1 \2/' \
    | tr '\n' ' ' >"$job.lines"
  printf '%s' "$3" >"$job.lines.expected"
  check_equal "$job: the aux lines" "$job.lines.expected" "$job.lines"
  log_has "$job" "$job" no "The first use of an acronym" "Pages of terms" "have changed"
}

overlays='=== page 1
Intro
First: central processing unit (CPU).
=== page 2
Intro
First: central processing unit (CPU). Second line.
=== page 3
Two
Zero.
=== page 4
Two
Zero. Now: graphics processing unit (GPU).
=== page 5
Three
* one
=== page 6
Three
* one
* random-access memory (RAM) two
=== page 7
Four
CPU GPU RAM
=== page 8
Four
CPU GPU RAM operating system (OS)
=== page 9
Five
Alpha,
=== page 10
Five
Alpha, beta, domain name system (DNS),
=== page 11
Five
Alpha, beta, , x.
=== page 12
Six
x DNS'
overlay_lines='cpu 1 gpu 4 ram 6 cpu 7 gpu 7 ram 7 os 8 dns 10 x 11 x 12 dns 12 '
handout='=== page 1
Intro
First: central processing unit (CPU). Second line.
=== page 2
Two
Zero. Now: graphics processing unit (GPU).
=== page 3
Three
* one
* random-access memory (RAM) two
=== page 4
Four
CPU GPU RAM operating system (OS)
=== page 5
Five
Alpha, beta, domain name system (DNS), x.
=== page 6
Six
x DNS'
transparent="$(cat -- "$here/beamer/transparent.txt" 2>/dev/null)"
handout_lines='cpu 1 gpu 2 ram 3 cpu 4 gpu 4 ram 4 os 4 dns 5 x 5 x 6 dns 6 '

latex_engines
for engine in "${engines[@]}"; do
  slides "$engine-slides" "" ""
  slides "$engine-transparent" "" '\setbeamercovered{transparent}'
  slides "$engine-handout" handout ""
  for job in "$engine-slides" "$engine-transparent" "$engine-handout"; do
    build_printed "$engine" "$job" || continue
    case $job in
    *-handout) check "$job" "$handout" "$handout_lines" ;;
    *-transparent)
      # Covered text shows faintly: the pages hold it, the aux lines do not.
      # A covered first use shows the long form it stands for, so that
      # the text does not move when it is uncovered.
      check "$job" "$transparent" "$overlay_lines"
      ;;
    *) check "$job" "$overlays" "$overlay_lines" ;;
    esac
  done
done

# \againframe shows a frame again: a frame of its own, which adds its page.
job=again
printf '%s\n' '\documentclass{beamer}' '\usepackage{wordlark}' '\begin{document}' \
  '\begin{frame}[label=one]{One} \wlkac{cpu} \pause two \end{frame}' \
  '\begin{frame}{Two} \wlkac{cpu} \pause \wlk{x} \end{frame}' '\againframe{one}' \
  '\end{document}' >"$job.tex"
if build_printed pdflatex "$job"; then
  check "$job" '=== page 1
One
central processing unit (CPU)
=== page 2
One
central processing unit (CPU) two
=== page 3
Two
CPU
=== page 4
Two
CPU x
=== page 5
One
CPU
=== page 6
One
CPU two' 'cpu 1 cpu 3 x 4 cpu 5 '
fi

finish
