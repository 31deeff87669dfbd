#!/usr/bin/env bash
# The design hooks: one document redefines every \Wordlark... command that
# the README gives an author to redefine, each to print a marker of its own
# around its arguments, and the text of the PDF must show each marker where
# the package calls that hook: in the text, before and after wordlark has
# run, under a case change and in the table of contents, and in lists of
# every style (list, long, groups, columns), with a line in the table of
# contents, an intro and cross-references. Where a hook's default calls
# another hook (\WordlarkListTerm calls \WordlarkHighlightMark,
# \WordlarkLongEntry calls \WordlarkRagged), the redefinition wraps the
# default, so that both show. The default lists are renamed, and the aux
# lines and the lists must follow. pdflatex and lualatex (where it is
# installed), with and without hyperref (the line of links to the groups
# comes with hyperref only).
#
#   hooks_test.sh WORDLARK SOURCE_DIR

# The LaTeX lines are written as they are.
# shellcheck disable=SC2016
# 'step && step || continue' goes on with the next case after a failed
# step, which run_step has reported.
# shellcheck disable=SC2015
test_name=tex/hooks
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments hooks_test.sh "pdflatex makeindex pdftotext" "$@"

use_package
latex_engines
cd -- "$scratch" || exit 2

cat >terms.gdf <<'EOF'
@entry{lattice, lattice, a partially ordered set}
@entry{main, main, a term with a main page}
@entry{run, run, a term on a run of pages}
@entry{two, two, a term on two pages in a row}
@entry{3d, 3D, a term of the group of symbols}
@entry{proc, processor, a term that refers to others}
@entry{cpu, CPU, central processing unit}
@entry{gpu, GPU, graphics processing unit}
EOF

# What follows \documentclass and, in some builds, hyperref.
cat >hooks.tex <<'EOF'
\usepackage{wordlark}
\providecommand\texorpdfstring[2]{#1}
\renewcommand\WordlarkDefaultList{mine}
\renewcommand\WordlarkAcronymList{abbr}
\renewcommand\WordlarkTerm[1]{TERM(#1)}
\renewcommand\WordlarkDefTerm[1]{DEF(#1)}
\renewcommand\WordlarkDescription[1]{DESC(#1)}
\renewcommand\WordlarkUndefined[1]{UNDEF(#1)}
\renewcommand\WordlarkAcFirst[2]{FIRST(#1; #2)}
\renewcommand\WordlarkAcFull[2]{FULL(#1; #2)}
\renewcommand\WordlarkPluralSuffix{Plu}
\renewcommand\WordlarkHeading[1]{\section*{HEAD(#1)}}
\let\HooksListTerm\WordlarkListTerm
\renewcommand\WordlarkListTerm[2]{LIST#1(\HooksListTerm{#1}{#2})}
\renewcommand\WordlarkHighlightMark{ HIGH}
\renewcommand\WordlarkMainPage[1]{MAIN(#1)}
\renewcommand\WordlarkPageSeparator{ SEP }
\renewcommand\WordlarkRangeDash{ TO }
\renewcommand\WordlarkFormatEntry[4]{\par\noindent ENTRY(#1; #2; #3; #4)\par}
\renewcommand\WordlarkLongColumns{@{COLS }p{13em}p{14em}p{2em}@{}}
\let\HooksLongEntry\WordlarkLongEntry
\renewcommand\WordlarkLongEntry[4]{\HooksLongEntry{LONG(#1)}{#2}{#3}{#4}}
\renewcommand\WordlarkRagged{RAG }
\renewcommand\WordlarkGroupHeading[1]{\par\noindent GROUP(#1)\par}
\renewcommand\WordlarkGroupSymbols{SYMBOLS}
\renewcommand\WordlarkGroupLinks[1]{\par\noindent LINKS(#1)\par}
\renewcommand\WordlarkGroupSeparator{ GSEP }
\renewcommand\WordlarkTocEntry[1]{\addcontentsline{toc}{section}{TOC(#1)}}
\renewcommand\WordlarkIntro[1]{\par\noindent INTRO(#1)\par}
\renewcommand\WordlarkSee[1]{SEE(#1)}
\renewcommand\WordlarkSeeAlso[1]{ALSO(#1)}
\renewcommand\WordlarkSeeSeparator{ SSEP }
\wordlarksee{proc}{lattice, [abbr]cpu}
\wordlarkseealso{lattice}{main}
\wordlarkseealso{two}{gone}
\begin{document}
\hyphenpenalty=10000 \tableofcontents
\section{Of \texorpdfstring{\wlkpl{lattice}}{lattices}}
Page 1: \wlk{lattice}, \wlkdef{main}, \wlkdesc{lattice}, \wlkpl{lattice},
\MakeUppercase{\wlkpl{lattice}}, \wlkac{cpu}, \wlkac{cpu}, \wlkacfull{gpu},
\wlkacpl{gpu}, \MakeUppercase{\wlkacpl{gpu}}, \wlk{nowhere}, \wlk{run},
\wlk{3d}, \wlk[pair]{lattice}, \wlk[pair]{main}.
\newpage Page 2: \wlk{run}. \newpage Page 3: \wlk{run}.
\newpage Page 4: \wlk{run}. \newpage Page 5: \wlk{two}.
\newpage Page 6: \wlk{run}, \wlk{two}.
\newpage
\printwordlark[][toc, intro=Mine]{Glossary}
\printwordlark[abbr][style=long]{Acronyms}
\printwordlark[pair][columns=2]{Columns}
\wlkall[every]
\printwordlark[every][style=groups]{Groups}
\end{document}
EOF

# The hooks and what each must print, in the text of the PDF on one line
# once the lists are printed; a hook may have several rows.
shown=(
  WordlarkTerm          'Page 1: TERM(lattice),'
  WordlarkTerm          'FIRST(CPU; central processing unit), TERM(CPU),'
  WordlarkDefTerm       ', DEF(main),'
  WordlarkDescription   ', DESC(a partially ordered set),'
  WordlarkUndefined     ', UNDEF(nowhere),'
  WordlarkUndefined     'ALSO(UNDEF(gone))'
  WordlarkAcFirst       ', FIRST(CPU; central processing unit),'
  WordlarkAcFull        ', FULL(GPU; graphics processing unit),'
  WordlarkPluralSuffix  ', TERM(latticePlu), TERM(LATTICEPLU),'
  WordlarkPluralSuffix  ', FIRST(GPUPlu; graphics processing unitPlu), TERM(GPUPLU),'
  WordlarkPluralSuffix  'Contents 1 Of TERM(latticePlu) 1'
  WordlarkHeading       'HEAD(Glossary) INTRO(Mine) ENTRY('
  WordlarkListTerm      'ENTRY(LISTn(lattice); a partially ordered set;'
  WordlarkHighlightMark 'ENTRY(LISTh(main HIGH); a term with a main page;'
  WordlarkMainPage      'a term with a main page; ; MAIN(1))'
  WordlarkPageSeparator 'a term on a run of pages; ; 1 TO 4 SEP 6)'
  WordlarkPageSeparator 'a term on two pages in a row; ALSO(UNDEF(gone)); 5 SEP 6)'
  WordlarkRangeDash     'a term on a run of pages; ; 1 TO 4 SEP 6)'
  WordlarkFormatEntry   'ENTRY(LISTn(3D); a term of the group of symbols; ; 1)'
  WordlarkLongColumns   'HEAD(Acronyms) COLS RAG LONG(LISTn(CPU))'
  WordlarkLongEntry     'COLS RAG LONG(LISTn(CPU)) RAG central processing unit RAG 1'
  WordlarkRagged        'COLS RAG LONG(LISTn(GPU)) RAG graphics processing unit RAG 1'
  WordlarkRagged        'HEAD(Columns) RAG ENTRY(LISTn('
  WordlarkGroupHeading  'GROUP(C) ENTRY(LISTn(CPU); central processing unit; ; )'
  WordlarkGroupSymbols  'GROUP(SYMBOLS) ENTRY(LISTn(3D); a term of the group of symbols; ; )'
  WordlarkTocEntry      'Contents 1 Of TERM(latticePlu) 1 TOC(Glossary) 7'
  WordlarkIntro         'HEAD(Glossary) INTRO(Mine) ENTRY('
  WordlarkSee           'ENTRY(LISTn(processor); a term that refers to others; SEE(lattice SSEP CPU); )'
  WordlarkSeeAlso       'ENTRY(LISTn(lattice); a partially ordered set; ALSO(main); 1)'
  WordlarkSeeSeparator  'SEE(lattice SSEP CPU)'
)
# The same with hyperref: the line of links to the groups.
shown_hyperref=(
  WordlarkGroupLinks     'HEAD(Groups) LINKS(SYMBOLS GSEP C GSEP G GSEP L'
  WordlarkGroupSeparator 'LINKS(SYMBOLS GSEP C GSEP G GSEP L GSEP M GSEP P GSEP R GSEP T)'
)
# The aux lines that the renamed default lists must give.
lines=(
  '\WLK@entry{lattice}{p}{mine}{n}{1}' '\WLK@entry{main}{m}{mine}{h}{1}'
  '\WLK@entry{proc}{n}{mine}{n}{1}' '\WLK@entry{cpu}{p}{abbr}{n}{1}'
  '\WLK@entry{gpu}{p}{abbr}{n}{1}' '\WLK@entry{lattice}{p}{pair}{n}{1}'
)

for engine in "${engines[@]}"; do
  for hyperref in no yes; do
    job=hooks-$engine-$hyperref
    what="$engine, hyperref $hyperref"
    {
      echo '\documentclass{article}'
      [ "$hyperref" = yes ] && echo '\usepackage{hyperref}'
      cat hooks.tex
    } >"$job.tex"
    latex "$engine" "$job" || continue
    has_text "$what, before wordlark: \\WordlarkUndefined" "$job" \
      'Page 1: UNDEF(lattice), UNDEF(main), UNDEF(lattice), UNDEF(lattice),'
    for line in "${lines[@]}"; do
      grep -q -x -F -- "$line" "$job.aux" ||
        fail "$what: \\WordlarkDefaultList or \\WordlarkAcronymList: no aux line $line"
    done
    lists "$job" terms && latex "$engine" "$job" && latex "$engine" "$job" || continue
    rows=("${shown[@]}")
    [ "$hyperref" = yes ] && rows+=("${shown_hyperref[@]}")
    for ((i = 0; i < ${#rows[@]}; i += 2)); do
      has_text "$what: \\${rows[i]}" "$job" "${rows[i + 1]}"
    done
  done
done

finish
