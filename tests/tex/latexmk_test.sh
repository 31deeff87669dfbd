#!/usr/bin/env bash
# The latexmk rule: `latexmk -pdf` on the example, with the example's own
# latexmkrc (which loads tex/latexmkrc), builds the same PDF as the four
# commands of example_test.sh; a second latexmk has nothing to do; a database
# line that makeindex rejects fails the build and leaves no list file.
# Small documents of their own: a reference added to an \include'd part
# reaches the list; a database in another folder is found, and one that
# cannot be read fails the build.
#
#   latexmk_test.sh WORDLARK SOURCE_DIR

test_name=tex/latexmk
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments latexmk_test.sh "latexmk pdflatex makeindex pdftotext" "$@"

# The layout of a clone, which the example's latexmkrc expects.
mkdir -p -- "$scratch/tree/examples" || exit 2
copy_sources "$source_dir/tex" "$scratch/tree/tex" || exit 2
copy_sources "$source_dir/examples/latex" "$scratch/tree/examples/latex" || exit 2
cd -- "$scratch/tree/examples/latex" || exit 2
export WORDLARK=$wordlark
latexmk=(latexmk -pdf -interaction=nonstopmode -halt-on-error)

run_step latexmk1.out "${latexmk[@]}" guide
if ! grep -q "Run number 1 of rule 'cusdep aux wld guide'" latexmk1.out; then
  fail "latexmk did not run the wordlark rule"
fi
if [ -e guide.pdf ]; then
  pdf_text guide.pdf text.txt
  check_equal "text of the PDF" "$here/example/text.txt" text.txt
else
  fail "latexmk left no guide.pdf"
fi

run_step latexmk2.out "${latexmk[@]}" guide
if grep -q '^Run number' latexmk2.out; then
  fail "a second latexmk ran rules again:"
  grep '^Run number' latexmk2.out
fi

# An unquoted @ in a description: makeindex rejects the line and exits 0.
sed -i 's/name"@example/name@example/' guide.gdf
"${latexmk[@]}" guide >latexmk3.out 2>&1
status=$?
if [ "$status" = 0 ]; then
  fail "latexmk succeeded although makeindex rejected lines"
fi
if ! grep -q 'wordlark: makeindex rejected 2 entries' latexmk3.out; then
  fail "latexmk did not show makeindex's rejection:"
  tail -n 30 latexmk3.out
fi
if [ -e guide.wld ]; then
  fail "the failed rule left guide.wld behind"
fi

# Small documents of their own: each directory gets a latexmkrc that loads
# the rule with the wordlark under test.
export TEXINPUTS=$scratch/tree/tex: INDEXSTYLE=$scratch/tree/tex:
# project DIR: makes DIR (under the scratch directory) with that latexmkrc
# and enters it.
project() {
  mkdir -p -- "$scratch/$1" && cd -- "$scratch/$1" || exit 2
  # shellcheck disable=SC2016  # Perl, not shell, expands $ENV there
  printf '%s\n' '$wordlark = $ENV{WORDLARK};' \
    "do '$scratch/tree/tex/latexmkrc' or die \"cannot load the rule: \$@ \$!\\n\";" \
    >latexmkrc
}

# A reference added to an \include'd part changes only the part's aux file.
project include
printf '%s\n' '@entry{cpu, CPU, central processing unit}' \
  '@entry{ram, RAM, random-access memory}' >terms.gdf
printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' \
  '\wordlarkdatabase{terms}' '\begin{document}' '\include{part}' \
  '\printwordlark{Glossary}' '\end{document}' >main.tex
echo 'The \wlk{cpu}.' >part.tex
run_step include1.out "${latexmk[@]}" main
echo 'The \wlk{cpu} and the \wlk{ram}.' >part.tex
run_step include2.out "${latexmk[@]}" main
has_text "a reference added to an included part" main 'The CPU and the RAM.' \
  'RAM random-access memory 1'

# A database in another folder: the name's last part gets .gdf, although
# the name has dots; a database file that cannot be read fails the build,
# with wordlark's message.
mkdir -p -- "$scratch/shared" || exit 2
printf '%s\n' '@entry{cpu, CPU, central processing unit}' >"$scratch/shared/terms.gdf"
project doc
# doc_with DATABASES: main.tex naming those databases.
doc_with() {
  printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' \
    "\\wordlarkdatabase{$1}" '\begin{document}' 'The \wlk{cpu}.' \
    '\printwordlark{Glossary}' '\end{document}' >main.tex
}
doc_with '../shared/terms'
run_step shared1.out "${latexmk[@]}" main
has_text "a database in another folder" main 'The CPU.'
for missing in ../shared/gone ../shared/gone.gdf; do
  doc_with "../shared/terms, $missing"
  rm -f main.aux main.wld main.fdb_latexmk
  "${latexmk[@]}" main >missing.out 2>&1
  status=$?
  [ "$status" = 0 ] && fail "database $missing: latexmk succeeded although it is missing"
  if ! grep -q "database .*shared/gone.gdf: No such file or directory" missing.out; then
    fail "database $missing: latexmk did not show wordlark's message:"
    tail -n 20 missing.out
  fi
done

finish
