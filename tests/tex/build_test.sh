#!/usr/bin/env bash
# Small documents built with the four commands of the README, each checked
# for one thing an author relies on, with pdftotext and the aux and log
# files: keys written with blanks or special characters; a list file made
# from other references than those of the aux files; a key defined in two
# databases; a key in no database; the first use of an acronym in captions,
# align and the table of contents; references in headings and running
# heads. The comment before each part says more. pdflatex and lualatex
# (where it is installed), with and without hyperref where links are made.
#
#   build_test.sh WORDLARK SOURCE_DIR

# The LaTeX lines are echoed as they are: bash's echo keeps backslashes.
# shellcheck disable=SC2028
# 'step && step || continue' goes on with the next case after a failed
# step, which run_step has reported.
# shellcheck disable=SC2015
test_name=tex/build
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments build_test.sh "pdflatex makeindex pdftotext" "$@"

use_package
latex_engines

cd -- "$scratch" || exit 2

# Keys and list names lose the blanks at their ends, as written in the
# text; a key shows as written in the placeholder before wordlark has run
# and in the warning. Rows: the reference, the aux line's key and list, the
# placeholder as LaTeX text (the document prints it after the reference, and
# pdftotext must read the two alike), the term once wordlark has run.
keys=(
  '\wlk{ cpu }'      'cpu{glo}'  'cpu'                  'CPU'
  '\wlk[ acr ]{cpu}' 'cpu{acr}'  'cpu'                  'CPU'
  '\wlk{a_b}'        'a_b{glo}'  'a\_b'                 'A-B'
  '\wlk{é}'          'é{glo}'    'é'                    'E-ACUTE'
  '\wlk{<x>}'        '<x>{glo}'  '\textless x\textgreater' 'ANGLES'
  '\wlkadd{ ram }'   'ram{glo}'  ''                     ''
)
printf '%s\n' '@entry{cpu, CPU, central processing unit}' \
  '@entry{a_b, A-B, underscore}' '@entry{é, E-ACUTE, accent}' \
  '@entry{<x>, ANGLES, angle brackets}' '@entry{ram, RAM, memory}' \
  '@entry{gpu, GPU, graphics processing unit}' >keys.gdf
for engine in "${engines[@]}"; do
  job=keys-$engine
  {
    echo '\documentclass{article}'
    echo '\usepackage{wordlark}'
    echo '\begin{document}'
    for ((i = 0; i < ${#keys[@]}; i += 4)); do
      echo "Row $((i / 4)): ${keys[i]}."
      [ -n "${keys[i + 2]}" ] && echo "Expected: \\textbf{${keys[i + 2]}??}."
      echo
    done
    echo 'First \wlkac{ gpu }, then \wlkac{gpu}.'
    echo '\printwordlark{Glossary}'
    echo '\end{document}'
  } >"$job.tex"
  latex "$engine" "$job" || continue
  for ((i = 0; i < ${#keys[@]}; i += 4)); do
    row=$((i / 4)) ref=${keys[i]} pair=${keys[i + 1]}
    key=${pair%\{*} list=${pair#*\{}
    list=${list%\}}
    grep -q -F -x "\\WLK@entry{$key}{p}{$list}{n}{1}" "$job.aux" ||
      fail "$engine: $ref wrote no aux line for key '$key' of list '$list'"
    if [ -n "${keys[i + 2]}" ]; then
      shown=$(text "$job" | sed -n "s/.*Row $row: \([^.]*\)\. Expected: \([^.]*\)\..*/\1|\2/p")
      [ "${shown%|*}" = "${shown#*|}" ] ||
        fail "$engine: $ref before wordlark shows '${shown%|*}' instead of '${shown#*|}'"
    fi
    [ -n "${keys[i + 2]}" ] && log_has "$engine: $ref" "$job" yes "Term '$key' of list '$list' undefined"
  done
  lists "$job" keys && latex "$engine" "$job" || continue
  for ((i = 0; i < ${#keys[@]}; i += 4)); do
    [ -n "${keys[i + 3]}" ] && has_text "$engine: ${keys[i]} after wordlark" "$job" "Row $((i / 4)): ${keys[i + 3]}."
  done
  has_text "$engine: the first use of an acronym written with blanks" "$job" \
    'First graphics processing unit (GPU), then GPU.' 'RAM memory 1'
done

# A list made from other references than those of the aux files: every run
# warns until wordlark and makeindex have run, not only the one that changed
# them, be it a term that the list shows or one that is in no database. A
# run that only moved pages does not, and nor do the runs after the one that
# dropped the only reference to a term in no database, whose list file is
# the one that wordlark would make again. Rows: the references, the runs
# without wordlark, whether they warn (yes, no, or only the first), the list
# after the last of them; the last two rows leave the list file as it was,
# so that only wordlark's log tells that wordlark has run.
printf '%s\n' '@entry{cpu, CPU, central processing unit}' \
  '@entry{gpu, GPU, graphics processing unit}' >stale.gdf
stale=(
  '\wlk{cpu} \wlk{gpu}'             1 no  'CPU central processing unit 1 GPU graphics processing unit 1'
  '\wlk{cpu}'                       3 yes 'CPU central processing unit 1 GPU graphics processing unit 1'
  '\wlk{cpu} \wlk{missing}'         2 yes 'CPU central processing unit 1 Acronyms'
  '\newpage \wlk{cpu} \wlk{missing}' 2 no  'CPU central processing unit 2 Acronyms'
  '\newpage \wlk{cpu}'              2 first 'CPU central processing unit 2 Acronyms'
  '\newpage \wlk{cpu} \wlk{other}'  2 yes 'CPU central processing unit 2 Acronyms'
)
for engine in "${engines[@]}"; do
  job=stale-$engine
  rm -f "$job".*
  for ((i = 0; i < ${#stale[@]}; i += 4)); do
    refs=${stale[i]} runs=${stale[i + 1]} warns=${stale[i + 2]}
    printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' \
      '\begin{document}' "Text $refs." '\printwordlark{Glossary}' \
      '\printwordlark[acr]{Acronyms}' '\end{document}' >"$job.tex"
    # The list is made from the references of the row before.
    if [ "$i" = 0 ]; then
      latex "$engine" "$job" && lists "$job" stale && latex "$engine" "$job" || break
    fi
    for run in $(seq 1 "$runs"); do
      latex "$engine" "$job" || break 2
      # The first run of changed references warns anyway.
      if [ "$run" -gt 1 ] || [ "$warns" = no ]; then
        want=$warns
        [ "$warns" = first ] && want=no
        [ "$i" = 0 ] && want=no
        log_has "$engine: $refs, run $run without wordlark" "$job" "$want" \
          "The references have changed"
      fi
    done
    has_text "$engine: $refs, before wordlark" "$job" "${stale[i + 3]}"
    lists "$job" stale && latex "$engine" "$job" || break
    log_has "$engine: $refs, after wordlark" "$job" no "The references have changed"
  done
done

# A key defined in two database files: the text and every list show the
# first definition, in the order of the files on wordlark's command line,
# and a warning names the key. makeindex sorts the two lines of an
# all-terms list by their text, which puts the second definition of cpu
# first; the first definition of ram sorts first. The quoted @ checks that
# the definition taken from wordlark's unsorted output is unquoted as
# makeindex does.
printf '%s\n' '@entry{cpu, CPU, from db1 at name"@host}' '@entry{ram, RAM0, from db1}' >db1.gdf
printf '%s\n' '@entry{cpu, CPU2, from db2}' '@entry{ram, RAM1, from db2}' \
  '@entry{gpu, GPU, only in db2}' >db2.gdf
for engine in "${engines[@]}"; do
  job=twice-$engine
  printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' \
    '\begin{document}' 'Text \wlk{cpu}. \wlkall[all]' '\printwordlark{Glossary}' \
    '\printwordlark[all]{All}' '\end{document}' >"$job.tex"
  latex "$engine" "$job" && lists "$job" db1 db2 && latex "$engine" "$job" || continue
  has_text "$engine: a key in two databases" "$job" 'Text CPU.' \
    'Glossary CPU from db1 at name@host 1' \
    'All CPU from db1 at name@host GPU only in db2 RAM0 from db1 1'
  for key in cpu ram; do
    log_has "$engine: a key in two databases" "$job" yes \
      "The key '$key' is defined more than once in the database files."
  done
  log_has "$engine: a key in one database" "$job" no "The key 'gpu' is defined"
done

# A key that wordlark found in no database file: once the list file is up
# to date, the warning says so, naming the files, instead of asking for a
# run of wordlark that would not help; a key added since the list was made
# still asks for it. With and without \wordlarkdatabase.
printf '%s\n' '@entry{cpu, CPU, central processing unit}' >miss.gdf
for engine in "${engines[@]}"; do
  for named in yes no; do
    job=miss-$engine-$named
    # write_missing REFS: the document with those references.
    write_missing() {
      {
        echo '\documentclass{article}'
        echo '\usepackage{wordlark}'
        [ "$named" = yes ] && echo '\wordlarkdatabase{miss}'
        echo '\begin{document}'
        echo "Text $1."
        echo '\printwordlark{Glossary}'
        echo '\end{document}'
      } >"$job.tex"
    }
    line=4
    [ "$named" = yes ] && line=5
    files='It is in none of the database files that wordlark read.'
    [ "$named" = yes ] && files='It is in none of the database files: miss.'
    run="Term 'missing' of list 'glo' undefined on input line $line. Run wordlark"
    none="Term 'missing' of list 'glo' undefined on input line $line. $files"
    write_missing '\wlk{cpu} \wlk{missing}'
    latex "$engine" "$job" || continue
    log_has "$engine, $named: before wordlark" "$job" yes "$run" \
      "There were undefined terms. Run wordlark"
    log_has "$engine, $named: before wordlark" "$job" no "$none"
    lists "$job" miss && latex "$engine" "$job" || continue
    log_has "$engine, $named: after wordlark" "$job" yes "$none" \
      "There were terms in none of the database files"
    log_has "$engine, $named: after wordlark" "$job" no "$run" "There were undefined terms"
    write_missing '\wlk{cpu} \wlk{missing} \wlk{other}'
    latex "$engine" "$job" || continue
    log_has "$engine, $named: a key added" "$job" yes "$none" \
      "Term 'other' of list 'glo' undefined on input line $line. Run wordlark" \
      "There were undefined terms. Run wordlark"
  done
done

# The first use of an acronym is the first place in the body where the
# reader sees it: not a measuring pass (a caption longer than a line, which
# LaTeX sets twice; amsmath's align, which measures its cells, and \text in
# it, which sets its text in four styles), not the table of contents, which
# shows the short form. Each pass of a caption or of align counts the calls
# as from its start, so they all show the form of the pass that is kept: it
# settles in the first run after wordlark, which does not warn. A reset makes
# the next use a first one again. (The figure stands between paragraphs,
# where LaTeX sets it "here", before the use after it.)
printf '%s\n' '@entry{x, X, ex long}' '@entry{gpu, GPU, graphics processing unit}' \
  '@entry{ram, RAM, random-access memory}' >first.gdf
for engine in "${engines[@]}"; do
  for hyperref in yes no; do
    job=first-$engine-$hyperref
    {
      echo '\documentclass{article}'
      echo '\usepackage{amsmath}'
      [ "$hyperref" = yes ] && echo '\usepackage{hyperref}'
      echo '\usepackage{wordlark}'
      echo '\providecommand\texorpdfstring[2]{#1}'
      echo '\begin{document}'
      echo '\tableofcontents'
      echo '\section{Intro to \texorpdfstring{\wlkac{x}}{X}}'
      echo 'Then \wlkac{x} again.'
      echo
      echo '\begin{figure}[h]'
      echo '\caption{A caption long enough to need more than one line of text, with \wlkac{gpu} in it and more.}'
      echo '\end{figure}'
      echo
      echo 'Later \wlkac{gpu}.'
      echo '\begin{align} a &= b \text{ with \wlkac{ram}} \end{align}'
      echo 'Later \wlkac{ram}.'
      echo '\wlkacreset{x}Reset \wlkac{x}, \wlkac{x}. \wlkacresetall All \wlkac{gpu}, \wlkac{gpu}.'
      echo '\printwordlark[acr]{Acronyms}'
      echo '\end{document}'
    } >"$job.tex"
    what="$engine, hyperref $hyperref: first uses"
    latex "$engine" "$job" && lists "$job" first && latex "$engine" "$job" || continue
    log_has "$what" "$job" no "The first use of an acronym"
    has_text "$what" "$job" 'with graphics processing unit (GPU) in it and more.' 'Later GPU.' \
      'b with random-access memory (RAM)' 'Later RAM.'
    latex "$engine" "$job" || continue
    log_has "$what" "$job" no "The first use of an acronym"
    has_text "$what" "$job" 'Contents 1 Intro to X 1 1 Intro to ex long (X) Then X again.' \
      'with graphics processing unit (GPU) in it and more.' 'Later GPU.' \
      'b with random-access memory (RAM)' 'Later RAM.' \
      'Reset ex long (X), X. All graphics processing unit (GPU), GPU.'
  done
done

# References in headings of the book class, whose running heads upper-case
# the heading: the key never changes case, the head and the table of
# contents print the term (upper-cased in the head) and add no page: their
# aux lines have pageref_mode n (the contents' on page 1), and the others
# are those of the headings and the text, on page 3.
printf '%s\n' '@entry{gpu, Graphics, graphics processing unit}' \
  '@entry{UP, Upper, a key in capitals}' '@entry{ram, RAM, random-access memory}' >heads.gdf
for engine in "${engines[@]}"; do
  for hyperref in yes no; do
    job=heads-$engine-$hyperref
    {
      echo '\documentclass{book}'
      [ "$hyperref" = yes ] && echo '\usepackage{hyperref}'
      echo '\usepackage{wordlark}'
      echo '\providecommand\texorpdfstring[2]{#1}'
      echo '\begin{document}'
      echo '\tableofcontents'
      echo '\chapter{The \texorpdfstring{\wlk{gpu}}{gpu} chapter}'
      echo 'Text \wlkac{ram}.'
      echo '\section{About \texorpdfstring{\wlk{UP}}{UP} and \texorpdfstring{\wlkac{ram}}{RAM}}'
      echo 'Some text.\newpage More text.\newpage More text.\newpage Last.'
      echo '\printwordlark{Glossary}'
      echo '\end{document}'
    } >"$job.tex"
    what="$engine, hyperref $hyperref: headings"
    latex "$engine" "$job" || continue
    has_text "$what, before wordlark" "$job" 'CHAPTER 1. THE gpu?? CHAPTER' '1.1. ABOUT UP?? AND ram??'
    log_has "$what, before wordlark" "$job" no "Term 'GPU'" "Term 'RAM'"
    lists "$job" heads && latex "$engine" "$job" && latex "$engine" "$job" || continue
    has_text "$what" "$job" '1 The Graphics chapter' \
      'Chapter 1 The Graphics chapter Text random-access memory (RAM). 1.1 About Upper and RAM' \
      'CHAPTER 1. THE GRAPHICS CHAPTER' '1.1. ABOUT UPPER AND RAM' 'Upper a key in capitals 3'
    grep '^\\WLK@entry' "$job.aux" | sort >heads-lines.txt
    printf '%s\n' '\WLK@entry{UP}{p}{glo}{n}{3}' '\WLK@entry{gpu}{p}{glo}{n}{3}' \
      '\WLK@entry{ram}{p}{acr}{n}{3}' '\WLK@entry{ram}{p}{acr}{n}{3}' \
      '\WLK@entry{UP}{n}{glo}{n}{1}' '\WLK@entry{gpu}{n}{glo}{n}{1}' \
      '\WLK@entry{ram}{n}{acr}{n}{1}' | sort >heads-expected.txt
    cmp -s heads-lines.txt heads-expected.txt ||
      fail "$what: the aux lines are not those of the text: $(tr '\n' ' ' <heads-lines.txt)"
  done
done

finish
