#!/usr/bin/env bash
# wordlark.sty on its own, without wordlark: the reference lines it writes
# to the aux file, the warnings at the end of a run, and the errors for
# references that no aux line can hold.
#
#   package_test.sh WORDLARK SOURCE_DIR
#
# package/refs.tex references in every form; the \WLK@ lines of its aux file
# must equal package/refs.aux. Further runs check the end-of-run warnings:
# unchanged references give none, moved pages ask for a LaTeX run, a new
# reference asks for wordlark, and so does a last line that takes its term
# away, while a last line of a term referenced before only moves pages; the
# same holds where the lines differ from the first page on, and where only
# the aux file of an \include'd part changed. package/lists.tex typesets lists from a
# sorted file written by hand and the pages of its own aux file; its list
# pages must read as package/lists.txt, with the words of
# package/lists-bold.txt in bold; package/folds.tex does the same for terms
# whose pages fill many chunks. Each row of the error table is a document
# of its own whose log must hold the error. Odd aux lines are read without
# one. A table of fields is trimmed as \tl_trim_spaces:n trims it. A table
# of optional arguments is taken as \NewDocumentCommand takes them, and
# \listfiles names every part of the package.

test_name=tex/package
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments package_test.sh "pdflatex pdftotext pdftohtml" "$@"

use_package
cd -- "$scratch" || exit 2
cp -- "$here/package/refs.tex" . || exit 2
latex=(pdflatex -interaction=nonstopmode -halt-on-error -jobname=refs)

# expect_warnings RUN YES|NO TEXT...: whether refs.log holds each package
# warning TEXT.
expect_warnings() {
  local run=$1 want=$2 text
  shift 2
  for text in "$@"; do
    log_has "$run" refs "$want" "Package wordlark Warning: $text"
  done
}

run_step latex1.out "${latex[@]}" refs
grep '^\\WLK@' refs.aux >refs-lines.aux
check_equal "aux lines" "$here/package/refs.aux" refs-lines.aux
expect_warnings "first run" yes \
  "Term 'cpu' of list 'glo' undefined on input line 9. Run wordlark and makeindex, then LaTeX again." \
  "Term 'gpu' of list 'acr' undefined on input line 13." \
  "The references have changed. Run wordlark and makeindex, then LaTeX again." \
  "There were undefined terms. Run wordlark and makeindex, then LaTeX again."

run_step latex2.out "${latex[@]}" refs
expect_warnings "unchanged run" no "The references have changed" "Pages of terms have changed"
expect_warnings "unchanged run" yes "There were undefined terms"

run_step latex3.out "${latex[@]}" '\def\refsmove{}\input{refs}'
expect_warnings "run with moved pages" yes "Pages of terms have changed. Rerun LaTeX to get them right."
expect_warnings "run with moved pages" no "The references have changed"

run_step latex4.out "${latex[@]}" '\def\refsmove{}\def\refsextra{}\input{refs}'
expect_warnings "run with a new reference" yes "The references have changed"
expect_warnings "run with a new reference" no "Pages of terms have changed"

# Lines that go away at the end: the only line of a term changes the
# references; a last line whose term has lines before it only moves pages;
# the same document again changes nothing.
moved='\def\refsmove{}\def\refsextra{}'
run_step latex5.out "${latex[@]}" "$moved"'\def\refsnofig{}\input{refs}'
expect_warnings "run without the only reference to a term" yes "The references have changed"
expect_warnings "run without the only reference to a term" no "Pages of terms have changed"
run_step latex6.out "${latex[@]}" "$moved"'\def\refsnofig{}\def\refsnocpu{}\input{refs}'
expect_warnings "run without a repeated reference" yes "Pages of terms have changed"
expect_warnings "run without a repeated reference" no "The references have changed"
run_step latex7.out "${latex[@]}" "$moved"'\def\refsnofig{}\def\refsnocpu{}\input{refs}'
expect_warnings "the same run again" no "The references have changed" "Pages of terms have changed"

# The same where the lines differ from the first ones on, more than a digest
# of lines holds: pages moved, then a term gone that was referenced there.
early='\def\refsmove{}\def\refsnofig{}\def\refsnocpu{}\def\refsearly{}'
run_step latex8.out "${latex[@]}" "$early"'\def\refsextra{}\input{refs}'
expect_warnings "run with moved first pages" yes "Pages of terms have changed"
expect_warnings "run with moved first pages" no "The references have changed"
run_step latex9.out "${latex[@]}" "$early"'\input{refs}'
expect_warnings "run without a reference of the first page" yes "The references have changed"
expect_warnings "run without a reference of the first page" no "Pages of terms have changed"
run_step latex10.out "${latex[@]}" "$early"'\input{refs}'
expect_warnings "that run again" no "The references have changed" "Pages of terms have changed"

# Pages that move after the first 64 lines, the first that the end digests
# at once, which it compares as the start left them: the pairs of those
# lines count as they were, and a term of theirs referenced again later is
# no new one. Then a term gone whose only reference was after them, in the
# next 64 lines.
chunk=64
{
  printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' '\begin{document}'
  for i in $(seq 1 "$chunk"); do printf '\\wlk{p%s} ' "$i"; done
  printf '\n%s\n' '\newpage \ifdefined\chunkmove \null\newpage\fi'
  printf '%s\n' '\wlk{p1}'
  for i in $(seq 1 $((chunk - 2))); do printf '\\wlk{q%s} ' "$i"; done
  printf '\n%s\n' "\\ifdefined\\chunkdrop\\else\\wlk{q$((chunk - 1))}\\fi \\newpage"
  printf '%s\n' "\\wlk{p2} \\wlk{q1} \\wlk{p$chunk} \\wlk{q3} \\wlk{p5}" '\end{document}'
} >chunks.tex
chunks=(pdflatex -interaction=nonstopmode -halt-on-error -jobname=chunks)
# chunks_run RUN DEFINITIONS YES_TEXT NO_TEXT...: a run, which must warn
# YES_TEXT (none when it is empty) and none of the NO_TEXTs.
chunks_run() {
  local run=$1 defs=$2 yes=$3 text
  shift 3
  run_step "chunks-$run.out" "${chunks[@]}" "$defs"'\input{chunks}' || return
  if [ -n "$yes" ]; then
    log_has "chunks, $run" chunks yes "Package wordlark Warning: $yes"
  fi
  for text in "$@"; do
    log_has "chunks, $run" chunks no "Package wordlark Warning: $text"
  done
}
refs_changed="The references have changed"
pages_changed="Pages of terms have changed"
chunks_run first '' "$refs_changed"
chunks_run again '' '' "$refs_changed" "$pages_changed"
chunks_run moved '\def\chunkmove{}' "$pages_changed" "$refs_changed"
chunks_run dropped '\def\chunkmove{}\def\chunkdrop{}' "$refs_changed" "$pages_changed"
chunks_run 'dropped again' '\def\chunkmove{}\def\chunkdrop{}' '' "$refs_changed" "$pages_changed"

# Pages that move in an \include'd part only, whose aux file changes while
# the main one stays as it was.
printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' '\begin{document}' \
  '\include{part}' '\end{document}' >main.tex
printf '%s\n' '\ifdefined\partmove \setcounter{page}{5}\fi' '\wlk{cpu} text' >part.tex
main=(pdflatex -interaction=nonstopmode -halt-on-error -jobname=main)
if run_step main1.out "${main[@]}" main && run_step main2.out "${main[@]}" main; then
  cp main.aux main-before.aux
  run_step main3.out "${main[@]}" '\def\partmove{}\input{main}'
  cmp -s main.aux main-before.aux || fail "the main aux file changed with the part's pages"
  log_has "run with moved pages in a part" main yes \
    "Package wordlark Warning: Pages of terms have changed"
fi

# list_pages DOC: package/DOC.tex with its sorted file, run once to write
# the aux file and once more to read its pages back; the text from the
# heading Glossary on goes to DOC-list.txt.
list_pages() {
  cp -- "$here/package/$1.tex" "$here/package/$1.wld" . || exit 2
  local run=(pdflatex -interaction=nonstopmode -halt-on-error "$1")
  run_step "$1"1.out "${run[@]}" && run_step "$1"2.out "${run[@]}" &&
    pdf_text "$1".pdf "$1"-text.txt &&
    sed -n '/^Glossary$/,$p' "$1"-text.txt >"$1"-list.txt
}

# The lists: the text of the list pages and the words set in bold (the terms
# and the main pages) must equal the expected files.
if list_pages lists; then
  check_equal "text of the lists" "$here/package/lists.txt" lists-list.txt
  # Bold text runs of the lists, one per line, from the fonts pdftohtml
  # reports: Computer Modern's bold fonts are CMBX.
  pdftohtml -xml -i -q -stdout lists.pdf |
    awk '/<fontspec / && /family="[A-Z]*\+?CMBX/ {
           match($0, /id="[0-9]+"/); bold[substr($0, RSTART + 4, RLENGTH - 5)] = 1 }
         /<text / {
           match($0, /font="[0-9]+"/); id = substr($0, RSTART + 6, RLENGTH - 7)
           text = $0; sub(/^<text[^>]*>/, "", text); sub(/<\/text>$/, "", text)
           if (id in bold && text != "") print text
         }' | sed -n '/^Glossary$/,$p' >lists-bold.txt
  check_equal "bold words of the lists" "$here/package/lists-bold.txt" lists-bold.txt
fi

# The folds: the pages of terms that fill many chunks of their rows, runs
# across them, letters, pages that count again and pages of two digits; the
# same lists printed twice must read as package/folds.txt.
if list_pages folds; then
  check_equal "text of the folded lists" "$here/package/folds.txt" folds-list.txt
fi

# Errors: a document body and the text its log must hold.
long=$(printf 'k%.0s' $(seq 1 129))
half=$(printf 'k%.0s' $(seq 1 64))
errors=(
  '\wlk{}'                     "The key '' cannot go into a reference: it must hold 1 to 128 bytes of UTF-8 and none of { } \\ # \" @ |."
  '\wlk{ }'                    "The key '' cannot go into a reference"
  '\wlkac{ }'                  "The key '' cannot go into a reference"
  '\wlk{a#b}'                  "The key 'a#b' cannot go into a reference"
  '\wlk{ * }'                  "The key '*' is reserved"
  '\wlkadd{ * }'               "The key '*' is reserved"
  '\wlk[ ]{k}'                 "The list name '' cannot go into a reference"
  "\\wlk{$long}"               "The key 'kkkkkkkkkkkkkkkkkkkk"
  "\\wlk{$half $half}"         "The key 'kkkkkkkkkkkkkkkkkkkk"
  '\wlk{ab|}'                  "The key 'ab|' cannot go into a reference"
  '\wlk{"ab}'                  "The key '\"ab' cannot go into a reference"
  '\wlk{ab\\}'                 "The key 'ab\\\\' cannot go into a reference"
  '\wlk{a b@c}'                "The key 'a b@c' cannot go into a reference"
  '\wlkdesc[a@b]{k}'           "The list name 'a@b' cannot go into a reference"
  '\wlkdef[l]{k#}'             "The key 'k#' cannot go into a reference"
  '\wlk{a{b}c}'                "The key 'a{b}c' cannot go into a reference"
  '\wlk{a\relax b}'            "The key 'a\\relax b' cannot go into a reference"
  '\wlk{a"b}'                  "The key 'a\"b' cannot go into a reference"
  '\wlk{a@b}'                  "The key 'a@b' cannot go into a reference"
  '\wlk{a|b}'                  "The key 'a|b' cannot go into a reference"
  '\wlk[]{k}'                  "The list name '' cannot go into a reference"
  '\wlk[a|b]{k}'               "The list name 'a|b' cannot go into a reference"
  '\wlk{*}'                    "The key '*' is reserved: use \\wlkall to ask for all terms."
  '\wlkadd{*}'                 "The key '*' is reserved"
  '\wordlarkref{k}{x}{glo}{n}' "Unknown pageref mode 'x': use p, m or n."
  '\wordlarkref{k}{p}{glo}{pp}' "Unknown list mode 'pp': use h or n."
)
i=0
while [ "$i" -lt "${#errors[@]}" ]; do
  body=${errors[$i]} message=${errors[$((i + 1))]}
  i=$((i + 2))
  run_once error '\documentclass{article}' '\usepackage{wordlark}' \
    '\begin{document}' "$body" '\end{document}'
  log_has "$body" error yes "Package wordlark Error: $message"
  no_reference_lines "$body" error
done

# Aux lines that no reference writes, with a # in their fields, are read
# without an error.
printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' \
  '\begin{document}' 'text' '\end{document}' >odd.tex
printf '%s\n' '\relax' '\WLK@entry{a#b}{p}{glo}{n}{1}' \
  '\WLK@entry{c}{p#}{gl#o}{h#}{#1}' >odd.aux
run_step odd.out pdflatex -interaction=nonstopmode -halt-on-error odd

# The fields of the list file lose the blanks at their ends as
# \tl_trim_spaces:n takes them away, whatever else they hold.
cat >trim.tex <<'EOF'
\documentclass{article}
\usepackage{wordlark}
\ExplSyntaxOn
\cs_new_protected:Npn \trimcase #1
  {
    \__wordlark_wld_trim:Nn \l_tmpa_tl {#1}
    \tl_set:Nx \l_tmpb_tl { \tl_trim_spaces:n {#1} }
    \tl_if_eq:NNF \l_tmpa_tl \l_tmpb_tl
      { \iow_term:x { TRIM~WRONG~'\tl_to_str:n {#1}'~gives~'\tl_to_str:N \l_tmpa_tl' } }
  }
\ExplSyntaxOff
\begin{document}
\trimcase{term}\trimcase{ a term }\trimcase{a term}\trimcase{ }\trimcase{  }
\trimcase{a }\trimcase{ a}\trimcase{{a} {b}}\trimcase{{a}}\trimcase{ {a} }
\trimcase{{ a }}\trimcase{x##y}\trimcase{ x## }\trimcase{\par a}\trimcase{a \par}
\trimcase{\fi}\trimcase{ \else }\trimcase{{}}\trimcase{ {}}\trimcase{}
\end{document}
EOF
run_step trim.out pdflatex -interaction=nonstopmode -halt-on-error trim
if grep -q 'TRIM WRONG' trim.out; then
  fail "fields trimmed wrongly:"
  grep 'TRIM WRONG' trim.out
fi

# The document commands take an optional argument as \NewDocumentCommand
# takes O{default}: blanks before it, braces and brackets inside it.
cat >optional.tex <<'EOF'
\documentclass{article}
\usepackage{wordlark}
\ExplSyntaxOn
\cs_new_protected:Npn \optshow #1#2
  { \iow_term:x { ARG~( \tl_to_str:n {#1} | \tl_to_str:n {#2} ) } }
\NewDocumentCommand \optndc { O { D } m } { \optshow {#1} {#2} }
\cs_new_protected_nopar:Npn \optours { \__wordlark_args_optional:nn { D } { \optshow } }
\cs_new_protected:Npn \optcases #1
  {
    #1 [a]{z} #1 ~ [a]{z} #1 {z} #1 [a[b]c]{z} #1 [{a]b}]{z} #1 [{a}]{z}
    #1 []{z} #1 [[x]]{z} #1 [a[b[c]]d]{z} #1 [a] ~ {z} #1 [ ~ a ~ ]{z}
    #1 [a]z #1 [{[}]{z} #1 [x{]}y]{z}
  }
\ExplSyntaxOff
\begin{document}
\optcases\optndc
\typeout{OURS}
\optcases\optours
\end{document}
EOF
run_step optional.out pdflatex -interaction=nonstopmode -halt-on-error optional
sed -n '/^OURS$/q;/^ARG/p' optional.out >optional-ndc.txt
sed -n '/^OURS$/,$p' optional.out | grep '^ARG' >optional-ours.txt
if [ "$(wc -l <optional-ndc.txt)" -ne 14 ]; then
  fail "optional arguments: \\NewDocumentCommand took $(wc -l <optional-ndc.txt) of 14 cases"
fi
check_equal "optional arguments" optional-ndc.txt optional-ours.txt

# \listfiles names every part of the package, as authors report versions:
# the module of slides in beamer's class only, where it is loaded.
printf '%s\n' '\listfiles' '\documentclass{article}' '\usepackage{wordlark}' \
  '\begin{document}' 'text' '\end{document}' >files.tex
run_step files.out pdflatex -interaction=nonstopmode -halt-on-error files
for file in "$source_dir"/tex/wordlark-*.tex; do
  part=$(basename -- "$file" .tex)
  [ "$part" = wordlark-beamer ] && continue
  sed -n '/\*File List\*/,/\*\*\*\*/p' files.log | grep -q "^ *$part\.tex " ||
    fail "\\listfiles does not list $part.tex"
done
if kpsewhich beamer.cls >/dev/null 2>&1; then
  printf '%s\n' '\listfiles' '\documentclass{beamer}' '\usepackage{wordlark}' \
    '\begin{document}' '\begin{frame}text\end{frame}' '\end{document}' >slides.tex
  run_step slides-latex.txt pdflatex -interaction=nonstopmode -halt-on-error slides
  sed -n '/\*File List\*/,/\*\*\*\*/p' slides.log | grep -q "^ *wordlark-beamer\.tex " ||
    fail "\\listfiles does not list wordlark-beamer.tex in slides"
fi

finish
