#!/usr/bin/env bash
# The files that the latexmk rule depends on, in edit cycles: after the
# database in \wordlarkdatabase is renamed, the list shows the new file's
# terms, and editing the old file gives latexmk nothing to do; the same for
# a database dropped from the list of names, and for the aux file of a part
# no longer \include'd. Editing the latexmkrc (which chooses the sorter)
# runs the rule again.
#
#   rule_test.sh WORDLARK SOURCE_DIR

# The LaTeX lines are echoed as they are: bash's echo keeps backslashes.
# shellcheck disable=SC2028
test_name=tex/rule
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments rule_test.sh "latexmk pdflatex makeindex pdftotext" "$@"

export TEXINPUTS=$source_dir/tex: INDEXSTYLE=$source_dir/tex: WORDLARK=$wordlark
latexmk=(latexmk -pdf -interaction=nonstopmode -halt-on-error)
cd -- "$scratch" || exit 2
# shellcheck disable=SC2016  # Perl, not shell, expands $ENV there
printf '%s\n' '$wordlark = $ENV{WORDLARK};' \
  "do '$source_dir/tex/latexmkrc' or die \"cannot load the rule: \$@ \$!\\n\";" \
  >latexmkrc

# doc DATABASES PARTS: main.tex naming those databases, including those
# parts (each part.tex references cpu), referencing cpu and ram.
doc() {
  local part
  {
    echo '\documentclass{article}'
    echo '\usepackage{wordlark}'
    echo "\\wordlarkdatabase{$1}"
    echo '\begin{document}'
    echo 'The \wlk{cpu} and the \wlk{ram}.'
    for part in $2; do echo "\\include{$part}"; done
    echo '\printwordlark{Glossary}'
    echo '\end{document}'
  } >main.tex
}
# step NAME WHAT: one latexmk, its output in NAME.out.
step() {
  run_step "$1.out" "${latexmk[@]}" main
}
# pdf_has TEXT WHAT: fails unless the text of main.pdf holds TEXT.
pdf_has() {
  pdftotext main.pdf - 2>/dev/null | tr -s ' \n' '  ' | grep -q -F -- "$1" ||
    fail "$2: the PDF lacks '$1'"
}
# nothing_to_do NAME WHAT: after an edit, latexmk runs no rule.
nothing_to_do() {
  step "$1" || return
  if grep -q '^Run number' "$1.out"; then
    fail "$2: latexmk ran rules for nothing:"
    grep '^Run number' "$1.out"
  fi
}
# ran_rule NAME WHAT: fails unless latexmk ran the rule.
ran_rule() {
  grep -q "^Run number [0-9]* of rule 'cusdep aux wld main'" "$1.out" ||
    fail "$2: the rule did not run"
}
# edit FILE: a change to FILE that no list shows, a second later, so that
# its time and contents both differ.
edit() {
  sleep 1
  echo '% edited' >>"$1"
}

printf '%s\n' '@entry{cpu, CPU, central processing unit}' \
  '@entry{ram, RAM, random-access memory}' >old.gdf
printf '%s\n' '@entry{cpu, CPU, the processor}' \
  '@entry{ram, RAM, the memory}' >new.gdf
printf '%s\n' '@entry{gpu, GPU, graphics processing unit}' >extra.gdf
echo 'A part with the \wlk{cpu}.' >part.tex

# Renamed: the old database is no longer a dependency.
doc old ''
step rename1 && pdf_has 'central processing unit' "the first database"
doc new ''
step rename2 && pdf_has 'CPU the processor' "the renamed database"
edit old.gdf
nothing_to_do rename3 "the old database edited after the rename"
edit new.gdf
step rename4 && ran_rule rename4 "the new database edited"

# Dropped from the names: no longer a dependency either.
doc 'new, extra' ''
step drop1
doc new ''
step drop2
edit extra.gdf
nothing_to_do drop3 "a database dropped from \\wordlarkdatabase edited"

# A part no longer included: its aux file is no longer a dependency.
doc new part
step part1 && pdf_has 'A part with the CPU.' "an included part"
doc new ''
step part2
edit part.aux
nothing_to_do part3 "the aux file of a part no longer included edited"

# The latexmkrc chooses the sorter and its style: editing it runs the rule.
edit latexmkrc
step rc1 && ran_rule rc1 "the latexmkrc edited"
nothing_to_do rc2 "a latexmk after the latexmkrc edited"

finish
