#!/usr/bin/env bash
# Small documents written for the glossaries package, glossaries-extra and acro, each
# built as it is (pdflatex, makeglossaries, pdflatex) and converted by wordlark-convert,
# whose copy is built with Wordlark's four commands: the text of the body (everything
# before the lists) must be the same, word for word. The thesis uses the forms a thesis
# uses: terms and acronyms, first uses and their reset, plurals declared and regular,
# capitals, a main page, an entry file loaded with \loadglsentries, a chapter read with
# \input, fields with makeindex's characters and a comma in a name, and \gls in a comment
# and in verbatim text, which stay. The paper has glossaries-extra's abbreviations and
# acronyms, the report acro's forms, which mark an acronym as used.
#
#   tex_test.sh WORDLARK_CONVERT WORDLARK SOURCE_DIR
#
# Exits 77 (skipped) when pdflatex, makeindex, makeglossaries, pdftotext or the glossaries
# package is missing; a document of glossaries-extra or acro is left out when its package
# is.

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

# The thesis, for the glossaries package.
mkdir -p "$scratch/thesis/src/chapters" || exit 2
cd -- "$scratch/thesis/src" || exit 2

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
\newglossaryentry{tensor}{name=tensor,
  description={a \gls{matrix} of more dimensions\nopostdesc}}
TEX
cat >chapters/two.tex <<'TEX'
\chapter{Second}
The \glspl{cpu} and the \gls{lod}; \Glsdesc{compiler}; \glsdesc{tensor}.
TEX


# A paper for glossaries-extra: abbreviations in a list of their own, its acronyms shown
# short at their first use.
mkdir -p "$scratch/paper/src" || exit 2
cat >"$scratch/paper/src/paper.tex" <<'TEX'
\documentclass{article}
\usepackage[abbreviations]{glossaries-extra}
\makeglossaries
\newabbreviation{svm}{SVM}{support vector machine}
\newabbreviation[longplural={neural networks}]{nn}{NN}{neural network}
\newacronym{cpu}{CPU}{central processing unit}
\newglossaryentry{kernel}{name=kernel, description={a similarity}}
\begin{document}
An \gls{svm} uses a \gls{kernel}; the \gls{svm} and \glspl{nn}, then \glspl{nn}.
\Gls{cpu} and \gls{cpu}; \glsxtrlong{cpu}, \glsxtrfull{svm}, \glsxtrshort{nn}.
ENDOFBODY
\printabbreviations
\printglossary
\end{document}
TEX

# A report for acro.
mkdir -p "$scratch/report/src" || exit 2
cat >"$scratch/report/src/report.tex" <<'TEX'
\documentclass{article}
\usepackage{acro}
\DeclareAcronym{cpu}{short=CPU, long=central processing unit}
\DeclareAcronym{gpu}{short=GPU, long=graphics processing unit,
  short-plural=es, long-plural-form=graphics processing units}
\DeclareAcronym{ram}{short=RAM, long=random-access memory}
\begin{document}
The \ac{cpu} and the \ac{cpu}; \acl{gpu}, then \ac{gpu} and \acp{gpu}.
\Acf{ram}, \acs{ram} and \ac{ram}. \acreset{ram}\ac{ram} again,
\acuse{cpu}\acsp{gpu} and \Aclp{gpu}. ENDOFBODY
\printacronyms
\end{document}
TEX

# body PDF: the words before the end mark, one a line.
body() {
  pdftotext "$1" - | tr -s '[:space:]' '\n' | sed -n '/ENDOFBODY/q;p'
}

# compare NAME JOB PACKAGE: builds NAME/src/JOB.tex as it is and as converted into
# NAME/out, and compares the words of the bodies.
compare() {
  local name=$1 job=$2 package=$3 status=0
  if ! kpsewhich "$package.sty" >/dev/null; then
    echo "convert/tex: $package is not installed: $name is left out"
    return
  fi
  cd -- "$scratch/$name/src" || exit 2
  run ../orig-1.log pdflatex -interaction=nonstopmode -halt-on-error "$job"
  if [ "$package" != acro ]; then
    run ../orig-mg.log makeglossaries "$job"
  fi
  run ../orig-2.log pdflatex -interaction=nonstopmode -halt-on-error "$job"
  run ../orig-3.log pdflatex -interaction=nonstopmode -halt-on-error "$job"

  cd -- "$scratch/$name" || exit 2
  "$convert" "src/$job.tex" out >convert.out 2>&1 || status=$?
  [ "$status" = 0 ] || { cat convert.out; fail "$name: wordlark-convert exited with status $status"; }
  cd -- out || exit 2
  local TEXINPUTS=$source_dir/tex: INDEXSTYLE=$source_dir/tex:
  export TEXINPUTS INDEXSTYLE
  run ../copy-1.log pdflatex -interaction=nonstopmode -halt-on-error "$job"
  run ../copy-wordlark.log "$wordlark" "$job" "$job"
  run ../copy-makeindex.log makeindex -s wordlark.ist -t "$job.wli" -o "$job.wld" "$job.wls"
  run ../copy-2.log pdflatex -interaction=nonstopmode -halt-on-error "$job"
  run ../copy-3.log pdflatex -interaction=nonstopmode -halt-on-error "$job"
  grep -q '0 rejected' "$job.wli" || fail "$name: makeindex rejected lines: $(cat "$job.wli")"

  body "$scratch/$name/src/$job.pdf" >"$scratch/$name/orig.words"
  body "$scratch/$name/out/$job.pdf" >"$scratch/$name/copy.words"
  [ -s "$scratch/$name/orig.words" ] || fail "$name: the original's body has no text"
  if ! diff -u "$scratch/$name/orig.words" "$scratch/$name/copy.words" \
    >"$scratch/$name/words.diff"; then
    head -n 60 "$scratch/$name/words.diff"
    fail "$name: the body text of the copy differs from the original's"
  fi
  echo "convert/tex: $name: $(wc -l <"$scratch/$name/orig.words") words of the body alike"
}

compare thesis thesis glossaries
compare paper paper glossaries-extra
compare report report acro
echo "PASS convert/tex"
