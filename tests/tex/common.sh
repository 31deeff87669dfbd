# shellcheck shell=bash
# Helpers shared by the TeX tests; sourced, not run.
#
# Each test script runs in a scratch directory that is removed on success and
# kept (its path printed) on failure. A missing tool makes the test exit 77,
# which CTest reports as skipped: these tests never pass without running.
#
# WORDLARK_UPDATE=1 rewrites the expected files from the actual run instead of
# comparing (review the result with git diff).

set -u
export LC_ALL=C

test_name=${test_name:-tex}
failed=0
keep=0

# skip_unless TOOL...: exits 77 when a tool is not on the PATH.
skip_unless() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIPPED $test_name: $tool is not installed"
      exit 77
    fi
  done
}

# take_arguments SCRIPT "TOOL..." ARG...: the arguments every test takes,
# WORDLARK SOURCE_DIR, and where the script sets cases (the names of its
# cases, separated by |) a third, CASE, one of them. Sets wordlark,
# source_dir (absolute) and test_case; exits 77 without one of the tools, 2 on
# bad arguments.
take_arguments() {
  local script=$1 tools=$2 usage="WORDLARK SOURCE_DIR" count=2
  shift 2
  if [ -n "${cases:-}" ]; then
    usage+=" $cases" count=3
  fi
  if [ $# -ne "$count" ] || { [ "$count" = 3 ] && [[ "|$cases|" != *"|$3|"* ]]; }; then
    echo "usage: $script $usage" >&2
    exit 2
  fi
  # shellcheck disable=SC2034  # used by the scripts that source this file
  wordlark=$1
  # shellcheck disable=SC2034
  source_dir=$(cd -- "$2" && pwd) || exit 2
  # shellcheck disable=SC2034
  test_case=${3:-}
  # shellcheck disable=SC2086  # a list of words
  skip_unless $tools
  if [ ! -x "$wordlark" ]; then
    echo "$script: $wordlark is not an executable" >&2
    exit 2
  fi
}

# latex ENGINE JOB: one LaTeX run, its output in JOB-latex.out.
latex() {
  run_step "$2-latex.out" "$1" -interaction=nonstopmode -halt-on-error "$2"
}

# latex_engines: sets engines to the engines of the runs, pdflatex and, where
# it is installed, lualatex.
latex_engines() {
  engines=(pdflatex)
  if command -v lualatex >/dev/null 2>&1; then
    engines+=(lualatex)
  else
    echo "$test_name: lualatex is not installed: its runs are left out"
  fi
}

# take_variant VARIANT: sets engine and hyperref for one of the variants
# pdflatex, hyperref (pdflatex with hyperref) and lualatex; fails, saying
# so, when that engine is not installed.
# shellcheck disable=SC2034  # engine and hyperref are for the scripts
take_variant() {
  engine=pdflatex hyperref=no
  [ "$1" = lualatex ] && engine=lualatex
  [ "$1" = hyperref ] && hyperref=yes
  if ! command -v "$engine" >/dev/null 2>&1; then
    echo "$test_name: $engine is not installed: its run is left out"
    return 1
  fi
}

scratch=$(mktemp -d -t wordlark-tex.XXXXXX) || exit 2
# shellcheck disable=SC2317  # called through the trap
cleanup() {
  if [ "$keep" = 1 ]; then
    echo "work directory kept: $scratch"
  else
    rm -rf -- "$scratch"
  fi
}
trap cleanup EXIT
trap 'exit 2' HUP INT TERM

fail() {
  echo "--- $test_name: $*"
  failed=1
}

# check_equal WHAT EXPECTED_FILE ACTUAL_FILE: a readable diff on a mismatch,
# or, with WORDLARK_UPDATE=1, the actual file copied over the expected one.
check_equal() {
  local what=$1 expected=$2 actual=$3
  if [ "${WORDLARK_UPDATE:-}" = 1 ]; then
    cp -- "$actual" "$expected"
    echo "$test_name: $what rewritten: $expected"
    return
  fi
  if [ ! -e "$expected" ]; then
    fail "$what: no expected file $expected"
  elif ! cmp -s -- "$expected" "$actual"; then
    echo "--- $test_name: $what differs (- expected, + actual)"
    diff -u --label "expected $what" --label "actual $what" \
      <(cat -A -- "$expected") <(cat -A -- "$actual") | head -n 150
    failed=1
  fi
}

# run_step LOG COMMAND...: runs a command with its output in LOG; on a
# non-zero exit status shows the end of the log and fails the test.
run_step() {
  local log=$1
  shift
  local status
  "$@" >"$log" 2>&1
  status=$?
  if [ "$status" -ne 0 ]; then
    fail "'$*' exited with status $status; the end of its output:"
    tail -n 40 -- "$log"
    return 1
  fi
}

# use_package: the package under test, that of SOURCE_DIR, for LaTeX and
# makeindex.
use_package() {
  export TEXINPUTS=$source_dir/tex: INDEXSTYLE=$source_dir/tex:
}

# same_pdf_env: the package under test, and the same PDF file from the same
# input: no dates, a fixed ID.
same_pdf_env() {
  use_package
  export SOURCE_DATE_EPOCH=1700000000 FORCE_SOURCE_DATE=1
}

# lists JOB DATABASE...: wordlark and makeindex.
lists() {
  local job=$1
  shift
  run_step "$job-wordlark.out" "$wordlark" "$job" "$@" &&
    run_step "$job-makeindex.out" makeindex -q -s wordlark.ist \
      -t "$job.wli" -o "$job.wld" "$job.wls"
}

# build_printed ENGINE JOB: builds JOB until its lists are printed: LaTeX,
# wordlark with the database terms.gdf, makeindex, and LaTeX twice.
build_printed() {
  latex "$1" "$2" && lists "$2" terms && latex "$1" "$2" && latex "$1" "$2"
}

# text JOB: the text of JOB.pdf on one line, as pdftotext -layout reads it,
# blanks collapsed, without the blank that an italic correction leaves
# before a full stop.
text() {
  pdftotext -layout "$1.pdf" - 2>/dev/null | tr -s ' \n\f' '   ' | sed 's/ \././g'
}

# has_text WHAT JOB TEXT...: fails unless the PDF holds each TEXT; a
# missing "Row N: ..." shows what row N holds, any other missing text the
# whole text.
has_text() {
  local what=$1 job=$2 t all row
  shift 2
  all=$(text "$job")
  for t in "$@"; do
    if ! grep -q -F -- "$t" <<<"$all"; then
      row=$(grep -o -- "${t%%:*}: [^.]*\." <<<"$all" | head -n 1)
      if [ -n "$row" ] && [ "$row" != "$t" ]; then
        fail "$what: the PDF lacks '$t', it has '$row'"
      else
        fail "$what: the PDF lacks '$t': $all"
      fi
    fi
  done
}

# log_text JOB: the log of JOB with the lines of a message joined (TeX
# breaks a line of the log after its 79th character, even inside a word),
# blanks collapsed.
log_text() {
  awk '{ full = length($0) == 79; sub(/^\(wordlark\) */, "")
      printf "%s%s", $0, (full ? "" : " ") }' "$1.log" | tr -s ' '
}

# log_has WHAT JOB YES|NO TEXT...: whether the log holds each TEXT.
log_has() {
  local what=$1 job=$2 want=$3 t log
  shift 3
  log=$(log_text "$job")
  for t in "$@"; do
    if grep -q -F -- "$t" <<<"$log"; then
      [ "$want" = yes ] || fail "$what: unexpected in the log: $t"
    else
      [ "$want" = no ] || fail "$what: missing in the log: $t"
    fi
  done
}

# run_once JOB LINE...: JOB.tex of the LINEs, run once with pdflatex
# from no aux file, as a document that is meant to stop with an error: the
# exit status does not count.
run_once() {
  local job=$1
  shift
  printf '%s\n' "$@" >"$job.tex"
  rm -f -- "$job.aux" "$job.log"
  pdflatex -interaction=nonstopmode "$job" >"$job.out" 2>&1
}

# no_reference_lines WHAT JOB: fails where JOB.aux holds a reference line.
no_reference_lines() {
  if grep -q '^\\WLK@entry' "$2.aux"; then
    fail "$1: an aux line was written all the same"
  fi
}

# last_run_twice ENGINE JOB FIRST SECOND: makes the last LaTeX run of JOB
# twice from the same files, with the file FIRST read before the document,
# its PDF and log kept as JOB-first.pdf and JOB-first.log, and then with
# SECOND read before it.
last_run_twice() {
  local engine=$1 job=$2
  cp -- "$job.aux" "$job.aux.kept"
  run_step "$job-first.out" "$engine" -interaction=nonstopmode \
    -halt-on-error -jobname="$job" "\\input{$3}\\input{$job}" || return
  mv -- "$job.pdf" "$job-first.pdf"
  cp -- "$job.log" "$job-first.log"
  cp -- "$job.aux.kept" "$job.aux"
  run_step "$job-second.out" "$engine" -interaction=nonstopmode \
    -halt-on-error -jobname="$job" "\\input{$4}\\input{$job}"
}

# pdf_text PDF OUT: the text of every page of PDF, as pdftotext -layout
# reads it, with blanks collapsed, empty lines dropped and ligatures spelled
# out, each page after a line "=== page N".
pdf_text() {
  if ! pdftotext -layout "$1" "$scratch/pdftotext.txt"; then
    fail "pdftotext $1 failed"
    return 1
  fi
  awk 'BEGIN { RS = "\f" }
    NR > 1 && $0 == "" { next }
    {
      print "=== page " NR
      n = split($0, lines, "\n")
      for (i = 1; i <= n; i++) {
        line = lines[i]
        gsub(/\357\254\200/, "ff", line); gsub(/\357\254\201/, "fi", line)
        gsub(/\357\254\202/, "fl", line); gsub(/\357\254\203/, "ffi", line)
        gsub(/\357\254\204/, "ffl", line)
        gsub(/[ \t]+/, " ", line); sub(/^ /, "", line); sub(/ $/, "", line)
        if (line != "") print line
      }
    }' "$scratch/pdftotext.txt" >"$2"
}

# copy_sources DIR DEST: copies the files of DIR that the repository tracks
# into DEST (created), so that what a build left in DIR (an author trying the
# example, say) does not change what a test starts from. Outside a git
# checkout, every file but LaTeX's and wordlark's outputs is copied.
copy_sources() {
  local dir=$1 dest=$2 file
  mkdir -p -- "$dest" || return 1
  if git -C "$dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$dir" ls-files -z -- . | while IFS= read -r -d '' file; do
      mkdir -p -- "$dest/$(dirname -- "$file")" &&
        cp -- "$dir/$file" "$dest/$file" || exit 1
    done
  else
    (cd -- "$dir" && find . -type f ! -regex '.*\.\(aux\|log\|pdf\|out\|toc\|wl[sgdi]\|fls\|fdb_latexmk\)' \
      -exec cp --parents -- {} "$dest" \;)
  fi
}

finish() {
  if [ "$failed" = 1 ]; then
    keep=1
    echo "FAIL $test_name"
    exit 1
  fi
  echo "PASS $test_name"
  exit 0
}
