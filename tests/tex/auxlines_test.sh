#!/usr/bin/env bash
# Damaged aux files: each damage is made in a copy of the aux files of a
# good build (a document with an \include'd part), and the next LaTeX run
# must report it with the package's warning, naming the file, and then end
# (within a time limit) with no TeX error and no stray text on the page;
# the run after it, which reads the aux files that run wrote anew, is
# clean and typesets what the good build did.
#   - a reference line without its last field, before another reference
#     line or a label, and one with its key alone: the lines after them
#     still count;
#   - a line without its last field as the last line of the part's file;
#   - the main file cut inside a field of its last reference line, and the
#     part's file cut inside its checkpoint, which spans lines;
#   - a brace too many and one too few after a line, and text after one;
#   - the part left out by \includeonly, its aux file damaged: reported at
#     the start, and read again at the end without an error.
# With pdflatex and, where it is installed, lualatex.
#
#   auxlines_test.sh WORDLARK SOURCE_DIR

test_name=tex/auxlines
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments auxlines_test.sh "pdflatex makeindex pdftotext timeout" "$@"
latex_engines
use_package
cd -- "$scratch" || exit 2

printf '%s\n' '@entry{alpha, alpha, the first}' '@entry{beta, beta, the second}' \
  '@entry{gamma, gamma, the third}' '@entry{delta, delta, the fourth}' >terms.gdf
printf '%s\n' '\documentclass{report}' '\usepackage{wordlark}' '\begin{document}' \
  'Front \wlk{alpha} and \wlk{beta}.\label{front}' '\newpage' \
  'More \wlk{gamma} and \wlkdef{alpha}, see page~\pageref{one}.' \
  '\include{part}' '\printwordlark{Glossary}' '\end{document}' >paper.tex
printf '%s\n' '\chapter{One}\label{one}' 'One \wlk{delta} and \wlk{beta}.' '\newpage' \
  'Two \wlk{gamma} and \wlkdef{delta}.' >part.tex
# The same document with the part left out.
printf '%s\n' '\includeonly{none}' '\input{paper}' >only.tex

# The text of a PDF that a stray line would add to: its words, without the
# numbers of the pages, which a line left out can change.
words() { text "$1" | tr -d '0-9,?' | tr -s ' '; }

# damage CASE FILE: what each case does to the good aux file FILE.
damage() {
  case $1 in
  short-last) sed -i '0,/^\\WLK@entry{gamma}/s/^\(\\WLK@entry{gamma}{p}{glo}{n}\){[0-9]*}$/\1/' "$2" ;;
  short-label) sed -i '0,/^\\WLK@entry{beta}/s/^\(\\WLK@entry{beta}{p}{glo}{n}\){[0-9]*}$/\1/' "$2" ;;
  short-key) sed -i '0,/^\\WLK@entry{beta}/s/^\(\\WLK@entry{beta}\).*/\1/' "$2" ;;
  short-at-end) printf '%s\n' '\WLK@entry{beta}{p}{glo}{n}' >>"$2" ;;
  cut-field)
    local at
    at=$(grep -b '^\\WLK@entry' "$2" | tail -n 1 | cut -d: -f1)
    truncate -s $((at + 20)) "$2" ;;
  cut-checkpoint) truncate -s $(($(grep -b '^\\setcounter{chapter}' "$2" | cut -d: -f1) + 5)) "$2" ;;
  brace-more) sed -i '0,/^\\WLK@entry{gamma}/s/^\(\\WLK@entry{gamma}.*\)$/\1}/' "$2" ;;
  brace-less) sed -i '0,/^\\WLK@entry{gamma}/s/^\(\\WLK@entry{gamma}.*\)$/\1{/' "$2" ;;
  text) sed -i '0,/^\\WLK@entry{gamma}/s/^\(\\WLK@entry{gamma}.*\)$/\1 Stray words/' "$2" ;;
  esac
}

# try ENGINE JOB CASE FILE MESSAGE [TEXT]: JOB from the good aux files,
# FILE damaged as CASE says, must report MESSAGE (and TEXT) and end
# cleanly; then, for paper, one run more must be clean and give the good
# text.
try() {
  local engine=$1 job=$2 what="$1 $3 ($4)" status
  cp good/* .
  if [ "$job" = only ]; then
    for ext in aux wld wlg; do cp "paper.$ext" "only.$ext"; done
  fi
  damage "$3" "$4"
  if cmp -s "$4" "good/$4"; then
    fail "$what: the damage changed nothing"
    return
  fi
  timeout 120 "$engine" -interaction=nonstopmode "$job" >"$job.out" 2>&1
  status=$?
  [ "$status" = 0 ] || fail "$what: LaTeX exited with status $status"
  log_has "$what" "$job" yes "Package wordlark Warning: The aux file $4 $5" "${6:-$5}"
  if grep -q '^! ' "$job.log"; then
    fail "$what: TeX errors:"
    grep -A 3 '^! ' "$job.log" | head -n 12
  fi
  [ "$(words "$job")" = "$(words "good/$job")" ] ||
    fail "$what: stray text: $(words "$job")"
  [ "$job" = paper ] || return
  timeout 120 "$engine" -interaction=nonstopmode "$job" >"$job-again.out" 2>&1
  status=$?
  [ "$status" = 0 ] || fail "$what, run again: LaTeX exited with status $status"
  log_has "$what, run again" "$job" no "The aux file" "have changed"
  [ "$(text "$job")" = "$(text good/paper)" ] ||
    fail "$what, run again: '$(text "$job")', not '$(text good/paper)'"
}

for engine in "${engines[@]}"; do
  rm -rf good ./*.aux ./*.wl?
  build_printed "$engine" paper || continue
  latex "$engine" paper || continue
  log_has "$engine good build" paper no "Package wordlark Warning" "have changed"
  mkdir good && cp paper.aux part.aux paper.wld paper.wlg paper.pdf good/
  for ext in aux wld wlg; do cp "paper.$ext" "only.$ext"; done
  latex "$engine" only && cp only.pdf good/ || continue
  log_has "$engine good build without the part" only no "Package wordlark Warning"
  try "$engine" paper short-last paper.aux "is damaged near line" "key 'gamma' lacks fields"
  try "$engine" paper short-label paper.aux "is damaged near line" "key 'beta' lacks fields"
  try "$engine" paper short-key paper.aux "is damaged near line"
  try "$engine" paper short-at-end part.aux "is damaged near line"
  try "$engine" paper cut-field paper.aux "is cut short at line"
  try "$engine" paper cut-checkpoint part.aux "is cut short at line"
  try "$engine" paper brace-more paper.aux "holds braces that do not pair"
  try "$engine" paper brace-less paper.aux "holds braces that do not pair"
  try "$engine" paper text paper.aux "holds text outside any command at line"
  for c in short-last cut-checkpoint brace-more brace-less text; do
    try "$engine" only "$c" part.aux ""
  done
done

finish
