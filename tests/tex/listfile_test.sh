#!/usr/bin/env bash
# The list file as the package reads it. Case large: lists of any size,
# under TeX's default limits: a list of all terms with more entries than the
# input stack has levels, in the styles list and long, and one with more
# entries than TeX's memory could hold at once, and 20,000 terms each
# referenced once, each with pdflatex and lualatex; the first and last
# entries are there and the runs warn nothing.
#
# Case damaged: the files a good build leaves, damaged as real builds
# damage them (a list file cut in the middle of a line, a line with an
# unbalanced brace either way, an empty list file beside a .wls with
# entries, the list file and log of another document copied in): each run
# ends, names the file and what to run in a package message, shows no raw
# TeX error and no stray text, and the next wordlark and makeindex mend it.
#
# Case latexmk: a label added moves the lines of the aux file and nothing
# else; wordlark's log then differs only in the numbers of those lines, and
# latexmk runs LaTeX again for the label alone, not for the log; the
# package's record of the list file it read stays the same.
#
# Case causes: a key that the list file lacks once wordlark has run gets
# the warning of its real cause: an entry that wordlark could not parse
# (the database line, and the .wlg), a line that makeindex rejected (the
# .wli), a list file without the line that wordlark wrote (run makeindex),
# and only a key that no database defines "none of the database files";
# nor does the end of the run say so when the causes were others.
#
# Case newref: a term of a list of all terms that the text references for
# the first time shows at once, where the list file is small.
#
# Case verb: \verb in a description gets an error that names the key and
# the database line, and the description shows as its text, with no raw
# TeX error, in the list and in \wlkdesc.
#
#   listfile_test.sh WORDLARK SOURCE_DIR large|damaged|latexmk|causes|newref|verb

test_name=tex/listfile
cases="large|damaged|latexmk|causes|newref|verb"
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

tools="pdflatex makeindex pdftotext"
[ "${3:-}" = latexmk ] && tools+=" latexmk"
take_arguments listfile_test.sh "$tools" "$@"
test_name=tex/listfile-$test_case

use_package
cd -- "$scratch" || exit 2

# terms N PREFIX: a database of N terms, keys PREFIX000001 on.
terms() {
  awk -v n="$1" -v p="$2" 'BEGIN { for (i = 1; i <= n; i++)
    printf "@entry{%s%06d, term %d, the description of term %d}\n", p, i, i, i }'
}

# dictionary ENGINE JOB N STYLE: a list of all N terms of JOB.gdf, one of
# them referenced in the text, built and checked.
dictionary() {
  local engine=$1 job=$2 n=$3 style=$4
  cat >"$job.tex" <<TEX
\\documentclass{article}
\\usepackage{wordlark}
\\begin{document}
\\wlkall
See \\wlk{t000002}.
\\printwordlark[][style=$style]{Dictionary}
\\end{document}
TEX
  terms "$n" t >"$job.gdf"
  latex "$engine" "$job" && lists "$job" "$job" && latex "$engine" "$job" &&
    latex "$engine" "$job" || return
  has_text "$engine, $n terms, style $style" "$job" "See term 2." \
    "term 1 the description of term 1" "term $n the description of term $n"
  log_has "$engine, $n terms, style $style" "$job" no "Package wordlark Warning"
}

# referenced ENGINE JOB N: N terms each referenced once, and their list.
referenced() {
  local engine=$1 job=$2 n=$3
  {
    printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' '\begin{document}'
    awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) printf "\\wlk{r%06d} word.\n", i }'
    printf '%s\n' '\printwordlark{Glossary}' '\end{document}'
  } >"$job.tex"
  terms "$n" r >"$job.gdf"
  latex "$engine" "$job" && lists "$job" "$job" && latex "$engine" "$job" &&
    latex "$engine" "$job" || return
  has_text "$engine, $n references" "$job" "term 1 word." \
    "term 1 the description of term 1 1" "term $n the description of term $n"
  log_has "$engine, $n references" "$job" no "Package wordlark Warning"
}

case $test_case in
large)
  latex_engines
  for engine in "${engines[@]}"; do
    dictionary "$engine" "stack-$engine" 10100 list
    dictionary "$engine" "long-$engine" 10100 long
    dictionary "$engine" "memory-$engine" 50000 list
    referenced "$engine" "refs-$engine" 20000
  done
  ;;
damaged)
  printf '%s\n' '@entry{cpu, CPU, central processing unit}' \
    '@entry{gpu, GPU, graphics processing unit}' \
    '@entry{ram, RAM, random-access memory}' >terms.gdf
  printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' \
    '\begin{document}' 'The \wlk{cpu}, the \wlk{gpu} and the \wlk{ram}.' \
    '\printwordlark{Glossary}' '\end{document}' >paper.tex
  printf '%s\n' '@entry{dog, Dog, a barking animal}' >other.gdf
  printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' \
    '\begin{document}' 'A \wlk{dog}.' '\printwordlark{Glossary}' \
    '\end{document}' >other.tex
  build_printed pdflatex paper || finish
  latex pdflatex other && lists other other || finish
  good="The CPU, the GPU and the RAM. Glossary CPU central processing unit 1"
  has_text "the good build" paper "$good"
  for f in wld wls wlg aux; do cp "paper.$f" "good.$f"; done
  size=$(stat -c %s good.wld)
  # damage NAME MESSAGE: runs pdflatex on the damaged files, checks its
  # log and text, then mends them with wordlark and makeindex.
  damage() {
    local name=$1 message=$2
    timeout 120 pdflatex -interaction=nonstopmode paper >"$name.out" 2>&1
    [ $? = 124 ] && fail "$name: pdflatex did not end"
    log_has "$name" paper yes "$message"
    if grep -v '^! Package wordlark Error' paper.log | grep -q '^!'; then
      fail "$name: a raw TeX error:"
      grep -A2 '^!' paper.log | head -n 8
    fi
    local all
    all=$(text paper)
    # What a damaged line left on the page would hold: a list name, a
    # mode, a command of the list file.
    grep -q -E 'glo|Wordlark|Null|[pn]1' <<<"$all" &&
      fail "$name: stray text on the page: $all"
    cp good.aux paper.aux
    lists paper terms && latex pdflatex paper && latex pdflatex paper
    has_text "$name, mended" paper "$good"
    log_has "$name, mended" paper no "Package wordlark"
  }
  head -c $((size - 30)) good.wld >paper.wld
  damage cut "The list file paper.wld is cut short"
  sed '3s/unit}/unit/' good.wld >paper.wld
  damage open-brace "The list file paper.wld is damaged at line 3"
  sed '3s/{graphics/graphics/' good.wld >paper.wld
  damage extra-brace "The list file paper.wld is damaged at line 3"
  : >paper.wld
  damage empty "The list file paper.wld holds no entries, but wordlark wrote some to paper.wls"
  cp other.wld paper.wld
  cp other.wlg paper.wlg
  damage foreign "The list file paper.wld holds none of the terms that paper.aux references"
  ;;
latexmk)
  export WORDLARK=$wordlark
  # shellcheck disable=SC2016  # Perl, not shell, expands $ENV there
  printf '%s\n' '$wordlark = $ENV{WORDLARK};' \
    "do '$source_dir/tex/latexmkrc' or die \"cannot load the rule: \$@ \$!\\n\";" \
    >latexmkrc
  printf '%s\n' '@entry{cpu, CPU, central processing unit}' \
    '@entry{ram, RAM, random-access memory}' >terms.gdf
  write_paper() {
    printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' \
      '\wordlarkdatabase{terms}' '\begin{document}' "\\section{One}$1" \
      'The \wlk{cpu} and the \wlk{ram}.' '\printwordlark{Glossary}' \
      '\end{document}' >paper.tex
  }
  record() { grep '^\\wordlark@list' paper.aux | sed 's/^\\wordlark@list{{\([^}]*\)}.*/\1/'; }
  latexmk=(latexmk -pdf -interaction=nonstopmode -halt-on-error paper)
  write_paper ''
  run_step latexmk1.out "${latexmk[@]}" || finish
  before=$(record)
  grep -q 'paper.aux:[0-9]* cpu' paper.wlg || fail "the log names no aux line: $(cat paper.wlg)"
  cp paper.wlg before.wlg
  write_paper '\label{one}'
  run_step latexmk2.out "${latexmk[@]}" || finish
  grep -q "Run number 1 of rule 'cusdep aux wld paper'" latexmk2.out ||
    fail "latexmk did not run wordlark for the moved lines"
  cmp -s before.wlg paper.wlg && fail "the log did not change: the lines did not move"
  if sed -n '/Reasons for rerun/,/^---/p' latexmk2.out | grep -q 'paper.wlg'; then
    fail "latexmk ran LaTeX again for the log:"
    grep -A6 'Reasons for rerun' latexmk2.out
  fi
  [ "$(record)" = "$before" ] ||
    fail "the record of the list file changed: $before, then $(record)"
  has_text "after the label" paper "The CPU and the RAM." "CPU central processing unit 1"
  log_has "after the label" paper no "Package wordlark Warning"
  ;;
causes)
  printf '%s\n' '@entry{cpu, CPU, central processing unit}' \
    '@entry{bad, Bad, a term left open' \
    '@entry{mail, Mail, write to name@example}' \
    '@entry{ram, RAM, random-access memory}' >terms.gdf
  printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' \
    '\wordlarkdatabase{terms}' '\begin{document}' \
    'The \wlk{cpu}, \wlk{bad}, \wlk{mail}, \wlk{ram} and \wlk{none}.' \
    '\printwordlark{Glossary}' '\end{document}' >paper.tex
  undefined="undefined on input line 5."
  latex pdflatex paper && lists paper terms && latex pdflatex paper || finish
  log_has "causes" paper yes \
    "Term 'bad' of list 'glo' $undefined wordlark could not parse its entry at terms.gdf:3 (see paper.wlg): correct the entry." \
    "Term 'mail' of list 'glo' $undefined wordlark found it, but makeindex rejected 1 lines of paper.wls (see paper.wli)" \
    "Term 'none' of list 'glo' $undefined It is in none of the database files: terms."
  log_has "causes" paper no "Term 'bad' of list 'glo' $undefined It is in none" \
    "Term 'mail' of list 'glo' $undefined It is in none" "Term 'cpu'" "Term 'ram'" \
    "There were terms in none of the database files"
  log_has "causes, at the end" paper yes \
    "There were terms that the list file lacks: the warnings above name the file to look at for each."
  # The list file without the line of ram, as if edited.
  sed -i 's/name@example/name"@example/' terms.gdf
  lists paper terms || finish
  grep -v '{ram}' paper.wld >cut.wld && mv cut.wld paper.wld
  latex pdflatex paper || finish
  log_has "a line gone" paper yes \
    "Term 'ram' of list 'glo' $undefined wordlark found it, but the list file paper.wld lacks it. Run makeindex again, then LaTeX."
  log_has "a line gone" paper no "Term 'mail'"
  ;;
newref)
  # A list of all terms of a small list file keeps every entry: a term
  # referenced for the first time shows before wordlark has run again.
  printf '%s\n' '@entry{cpu, CPU, central processing unit}' \
    '@entry{gpu, GPU, graphics processing unit}' >terms.gdf
  for refs in '\wlk{cpu}' '\wlk{cpu} and \wlk{gpu}'; do
    printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' \
      '\begin{document}' '\wlkall' "See $refs." '\printwordlark{Glossary}' \
      '\end{document}' >paper.tex
    [ -e paper.wld ] || { latex pdflatex paper && lists paper terms || finish; }
    latex pdflatex paper || finish
  done
  has_text "newref" paper "See CPU and GPU."
  log_has "newref" paper no "Term 'gpu' of list 'glo' undefined"
  ;;
verb)
  printf '%s\n' '@entry{cpu, CPU, central processing unit}' '' \
    '@entry{code, Code, write \verb+a_b+ here}' >terms.gdf
  printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' \
    '\wordlarkdatabase{terms}' '\begin{document}' \
    'The \wlk{cpu} and \wlkdesc{code}.' '\printwordlark{Glossary}' \
    '\end{document}' >paper.tex
  latex pdflatex paper && lists paper terms || finish
  pdflatex -interaction=nonstopmode paper >latex2.out 2>&1
  log_has "verb" paper yes \
    "Package wordlark Error: The entry of key 'code' of list 'glo' (terms.gdf:3) holds \\verb"
  if grep -v '^! Package wordlark Error' paper.log | grep -q '^!'; then
    fail "verb: a raw TeX error:"
    grep -A2 '^!' paper.log | head -n 8
  fi
  has_text "verb" paper "and write \verb +a_b+ here." "Code write \verb +a_b+ here 1"
  ;;
esac

finish
