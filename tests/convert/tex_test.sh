#!/usr/bin/env bash
# A small document written for the glossaries package, built as it is (pdflatex,
# makeglossaries, pdflatex) and converted by wordlark-convert, whose copy is built with
# Wordlark's four commands: the text of the body (everything before the lists) must be
# the same, word for word. The document uses the forms a thesis uses: terms and acronyms,
# first uses and their reset, plurals declared and regular, capitals, a main page, an
# entry file loaded with \loadglsentries, a chapter read with \input, fields with
# makeindex's characters and a comma in a name, and \gls in a comment and in verbatim
# text, which stay.
#
#   tex_test.sh WORDLARK_CONVERT WORDLARK SOURCE_DIR
#
# Exits 77 (skipped) when pdflatex, makeindex, makeglossaries, pdftotext or the glossaries
# package is missing.

# The LaTeX lines are written as they are.
# shellcheck disable=SC2016
set -u
export LC_ALL=C

if [ $# -ne 3 ]; then
  echo "usage: tex_test.sh WORDLARK_CONVERT WORDLARK SOURCE_DIR" >&2
  exit 2
fi
convert=$(cd -- "$(dirname -- "$1")" && pwd)/$(basename -- "$1")
wordlark=$(cd -- "$(dirname -- "$2")" && pwd)/$(basename -- "$2")
source_dir=$(cd -- "$3" && pwd) || exit 2

for tool in pdflatex makeindex makeglossaries pdftotext kpsewhich; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED convert/tex: $tool is not installed"
    exit 77
  fi
done
if ! kpsewhich glossaries.sty >/dev/null; then
  echo "SKIPPED convert/tex: the glossaries package is not installed"
  exit 77
fi

scratch=$(mktemp -d -t wordlark-convert-tex.XXXXXX) || exit 2
keep=0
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
  echo "FAIL convert/tex: $*"
  keep=1
  exit 1
}

# run LOG COMMAND...: runs the command, its output in LOG; fails on a non-zero status.
run() {
  local log=$1
  shift
  local status=0
  "$@" </dev/null >"$log" 2>&1 || status=$?
  if [ "$status" != 0 ]; then
    tail -n 30 -- "$log"
    fail "$* exited with status $status (see $log)"
  fi
}

mkdir -p "$scratch/src/chapters" || exit 2
cd -- "$scratch/src" || exit 2

cat >thesis.tex <<'TEX'
\documentclass{report}
\usepackage[T1]{fontenc}
\usepackage[acronym,toc]{glossaries}
\usepackage{hyperref}
\makeglossaries
\loadglsentries{entries}
\newacronym{cpu}{CPU}{central processing unit}
\newacronym[longplural={levels of detail}]{lod}{LOD}{level of detail}
\newacronym{gpu}{GPU}{graphics processing unit}
\begin{document}
\chapter{Introduction}
A \gls{compiler} runs on a \gls{cpu}; the \gls{cpu} runs it fast. % \gls{gpu} here
\Glspl{compiler} are programs, and \glspl{matrix} are arrays:
\glsdesc{matrix}. The \glsname{author} wrote about \glspl{mouse} and
one \gls{mouse}, with \glstext{quote}. \Gls{lod} and \glspl{lod}, then
\acrshort{gpu}, \acrlong{gpu} and \acrfull{gpu}; \gls{gpu} is still new.
\glsreset{cpu}Again \gls{cpu}. The \gls[format=textbf]{compiler} is
defined here, and \GLS{matrix} shouts.\glsadd{linker}
\input{chapters/two}
\begin{verbatim}
\gls{cpu} stays as it is
\end{verbatim}
Code \verb|\gls{gpu}| too. ENDOFBODY
\printglossaries
\end{document}
TEX
cat >entries.tex <<'TEX'
\newglossaryentry{compiler}{name=compiler,
  description={a program that translates source code}}
\newglossaryentry{matrix}{name={matrix}, plural={matrices},% irregular
  description={a rectangular array of numbers, such as $A_{ij}$}}
\newglossaryentry{mouse}{name=mouse, plural=mice, description={a small rodent}}
\newglossaryentry{author}{name={Smith, John}, description={an author}}
\newglossaryentry{quote}{name={the ``quote'' mark "@" and $a|b$},
  description={makeindex's characters}}
\newglossaryentry{linker}{name=linker, description={joins object files},
  see={compiler}}
TEX
cat >chapters/two.tex <<'TEX'
\chapter{Second}
The \glspl{cpu} and the \gls{lod}; \Glsdesc{compiler}.
TEX

# The original, with the glossaries package.
run ../orig-1.log pdflatex -interaction=nonstopmode -halt-on-error thesis
run ../orig-mg.log makeglossaries thesis
run ../orig-2.log pdflatex -interaction=nonstopmode -halt-on-error thesis
run ../orig-3.log pdflatex -interaction=nonstopmode -halt-on-error thesis

# The copy, with Wordlark.
cd -- "$scratch" || exit 2
"$convert" src/thesis.tex out >convert.out 2>&1
status=$?
[ "$status" = 0 ] || { cat convert.out; fail "wordlark-convert exited with status $status"; }
cd -- out || exit 2
export TEXINPUTS=$source_dir/tex: INDEXSTYLE=$source_dir/tex:
run ../copy-1.log pdflatex -interaction=nonstopmode -halt-on-error thesis
run ../copy-wordlark.log "$wordlark" thesis thesis
run ../copy-makeindex.log makeindex -s wordlark.ist -t thesis.wli -o thesis.wld thesis.wls
run ../copy-2.log pdflatex -interaction=nonstopmode -halt-on-error thesis
run ../copy-3.log pdflatex -interaction=nonstopmode -halt-on-error thesis
grep -q '0 rejected' thesis.wli || fail "makeindex rejected lines: $(cat thesis.wli)"

# body PDF: the words before the end mark, one a line.
body() {
  pdftotext "$1" - | tr -s ' \n\f\t' '\n\n\n\n' | sed -n '/ENDOFBODY/q;p'
}
body "$scratch/src/thesis.pdf" >"$scratch/orig.words"
body "$scratch/out/thesis.pdf" >"$scratch/copy.words"
[ -s "$scratch/orig.words" ] || fail "the original's body has no text"
if ! diff -u "$scratch/orig.words" "$scratch/copy.words" >"$scratch/words.diff"; then
  head -n 60 "$scratch/words.diff"
  fail "the body text of the copy differs from the original's"
fi
echo "PASS convert/tex: $(wc -l <"$scratch/orig.words") words of the body alike"
