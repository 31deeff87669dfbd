#!/usr/bin/env bash
# Sorting by a language's rules with upmendex and wordlark-upmendex.ist.
#
#   sort_test.sh WORDLARK SOURCE_DIR
#
# Each row of the table of cases is a document over a database of
# sort/: every term in the glossary (\wlkall) and two in a second list,
# so that a key stands in two lists, both in style=groups. It is built with
# the four commands, the third being makeindex or upmendex with the row's
# locale, with and without hyperref; the text of its PDF must equal
# sort/CASE.txt (sort/CASE-hyperref.txt with hyperref, which adds the line
# of links to the groups), and the hyperref build must hold the row's
# group destinations and no link to a destination that does not exist.
# German puts Äpfel under A; Swedish Å, Ä and Ö in groups of their own
# after Z, which ICU's root order, without a locale, does not; Czech ch
# after h and č after c; Danish Æ, Ø and Å after Z, with Aalborg among the
# Å (upmendex heads it "A": a heading that comes back is a group of its own,
# with an anchor of its own); makeindex, which sorts bytes, still puts every
# UTF-8 letter in the group of symbols, as before. A database with
# makeindex's quoted characters gives the same text through both sorters.
# lualatex, where it is installed, gives the Swedish text of pdflatex.
#
# With latexmk, where it is installed: the rule with
# $wordlark_makeindex = 'upmendex' and $wordlark_locale builds the same
# PDF as the four commands; a second run has nothing to do; a changed
# locale in the latexmkrc sorts again; removing every reference empties the
# list (upmendex writes no file for no entries); a description too long for
# upmendex's lines, a database key that breaks upmendex's line, a locale
# that is not one, and a locale for makeindex fail the build with a message
# and leave no list file.

# The LaTeX lines are echoed as they are: bash's echo keeps backslashes.
# shellcheck disable=SC2028
# 'step && step || continue' goes on with the next case after a failed
# step, which run_step has reported.
# shellcheck disable=SC2015
test_name=tex/sort
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments sort_test.sh "pdflatex makeindex upmendex pdftotext" "$@"

export TEXINPUTS=$source_dir/tex: INDEXSTYLE=$source_dir/tex:
cd -- "$scratch" || exit 2
cp -- "$here"/sort/*.gdf . || exit 2

# document JOB DATABASE VARIANT KEYS: JOB.tex over DATABASE, with hyperref
# for the variant hyperref, the keys KEYS referenced in a second list.
document() {
  local job=$1 db=$2 variant=$3 key
  {
    echo '\documentclass{article}'
    echo '\usepackage[T1]{fontenc}'
    echo '\usepackage{lmodern}'
    echo '\usepackage{wordlark}'
    [ "$variant" = hyperref ] && echo '\usepackage{hyperref}'
    echo "\\wordlarkdatabase{$db}"
    echo '\begin{document}'
    echo '\wlkall'
    for key in $4; do echo "\\wlk[acr]{$key}"; done
    echo '\printwordlark[glo][style=groups]{Glossary}'
    echo '\printwordlark[acr][style=groups]{Second list}'
    echo '\end{document}'
  } >"$job.tex"
}
# sorter_command JOB SORTER LOCALE: the third of the four commands.
# shellcheck disable=SC2317  # called through run_step
sorter_command() {
  local job=$1 locale=$3 cmd
  if [ "$2" = makeindex ]; then
    cmd=(makeindex -q -s wordlark.ist)
  else
    cmd=(upmendex -q -f -s wordlark-upmendex.ist)
    if [ -n "$locale" ]; then
      printf 'icu_locale "%s"\n' "$locale" >"$locale.ist"
      cmd+=(-s "$locale.ist")
    fi
  fi
  "${cmd[@]}" -t "$job.wli" -o "$job.wld" "$job.wls"
}
# build JOB DATABASE SORTER LOCALE: the four commands, and LaTeX once more
# for what hyperref takes from the aux file; $engine is the LaTeX.
engine=pdflatex
build() {
  local job=$1
  local latex=("$engine" -interaction=nonstopmode -halt-on-error "$job")
  run_step "$job-latex1.out" "${latex[@]}" &&
    run_step "$job-wordlark.out" "$wordlark" "$job" "$2" &&
    run_step "$job-sort.out" sorter_command "$job" "$3" "$4" &&
    run_step "$job-latex2.out" "${latex[@]}" &&
    run_step "$job-latex3.out" "${latex[@]}"
}
# links JOB: fails for a link of JOB.pdf to a destination that does not
# exist, or for two destinations of the same name; JOB-links.txt gets the destinations of its links, one a line,
# from one more run with the PDF uncompressed. The names are read from the
# PDF itself, octal escapes decoded: pdfinfo shows the bytes of a UTF-8
# name as PDFDocEncoding.
links() {
  local job=$1
  run_step "$job-latex4.out" pdflatex -interaction=nonstopmode -halt-on-error \
    "\\pdfcompresslevel=0 \\pdfobjcompresslevel=0 \\input{$job}" || return 1
  grep -a -o '/S */GoTo */D *([^)]*)' "$job.pdf" | sed 's/.*(\(.*\))$/\1/' |
    while IFS= read -r name; do printf '%b\n' "$name"; done >"$job-links.txt"
  grep -a -o '/Names *\[[^]]*\]' "$job.pdf" | grep -a -o '([^)]*) *[0-9]* 0 R' |
    sed 's/^(\(.*\)) *[0-9]* 0 R$/\1/' |
    while IFS= read -r name; do printf '%b\n' "$name"; done | sort -u >"$job-dests.txt"
  sort -u "$job-links.txt" | comm -23 - "$job-dests.txt" >"$job-dangling.txt"
  [ -s "$job-dangling.txt" ] && fail "$job: links to destinations that do not exist: $(cat "$job-dangling.txt")"
  grep -q 'has been referenced but does not exist' "$job.log" &&
    fail "$job: the log names links to destinations that do not exist"
  grep -q 'destination with the same identifier' "$job.log" &&
    fail "$job: two destinations with the same name"
  return 0
}
# check_text JOB CASE VARIANT: the text of JOB.pdf against sort/CASE.txt,
# or sort/CASE-hyperref.txt for the hyperref variant.
check_text() {
  local expected=$here/sort/$2.txt
  [ "$3" = hyperref ] && expected=$here/sort/$2-hyperref.txt
  pdf_text "$1.pdf" "$1.txt" && check_equal "$1: text of the PDF" "$expected" "$1.txt"
}

# The cases: the name, the sorter, its locale, the database, the keys of
# the second list, and the group destinations that the hyperref build must
# hold. The anchors of groups are the groups' headings, UTF-8 letters too.
cases=(
  de upmendex de de 'Apfel Äpfel'
  'wordlark@group.glo.0 wordlark@group.glo.A wordlark@group.glo.U wordlark@group.acr.A'
  sv upmendex sv sv 'Åsa Apa'
  'wordlark@group.glo.0 wordlark@group.glo.Z wordlark@group.glo.Å wordlark@group.glo.Ä wordlark@group.glo.Ö wordlark@group.acr.Å'
  sv-root upmendex '' sv 'Åsa Apa'
  'wordlark@group.glo.A wordlark@group.glo.O'
  cs upmendex cs cs 'chata cukr'
  'wordlark@group.glo.C wordlark@group.glo.Č wordlark@group.glo.H wordlark@group.glo.Ch wordlark@group.glo.Ž wordlark@group.acr.Ch'
  da upmendex da da 'ål abe'
  'wordlark@group.glo.Æ wordlark@group.glo.Ø wordlark@group.glo.Å wordlark@group.glo.A.1'
  de-makeindex makeindex '' de 'Apfel Äpfel'
  'wordlark@group.glo.0 wordlark@group.glo.A'
)
for ((i = 0; i < ${#cases[@]}; i += 6)); do
  name=${cases[i]} sorter=${cases[i + 1]} locale=${cases[i + 2]}
  db=${cases[i + 3]} keys=${cases[i + 4]} dests=${cases[i + 5]}
  for variant in plain hyperref; do
    job=$name-$variant
    document "$job" "$db" "$variant" "$keys"
    build "$job" "$db" "$sorter" "$locale" || continue
    warnings=$(grep -o 'Package wordlark Warning: [^.]*' "$job.log")
    [ -z "$warnings" ] || fail "$job: warnings of the package: $warnings"
    check_text "$job" "$name" "$variant"
    if [ "$variant" = hyperref ]; then
      links "$job" || continue
      for dest in $dests; do
        grep -q -x -F -- "$dest" "$job-links.txt" || fail "$job: no link to $dest"
      done
    fi
  done
done

# lualatex reads the groups' UTF-8 headings as characters, not bytes.
latex_engines
for engine in "${engines[@]:1}"; do
  for variant in plain hyperref; do
    job=sv-$engine-$variant
    document "$job" sv "$variant" 'Åsa Apa'
    build "$job" sv upmendex sv && check_text "$job" sv "$variant"
  done
done
engine=pdflatex

# makeindex's quoted characters, a percent sign, braces that do not count
# and the pages of several references come through upmendex as through
# makeindex: the same PDF text from the same document (keys whose order
# both sorters agree on).
for sorter in makeindex upmendex; do
  job=fields-$sorter
  {
    echo '\documentclass{article}'
    echo '\usepackage{wordlark}'
    echo '\begin{document}'
    echo '\wlk{alpha} \wlkdef{beta} \wlk*{gamma} \wlk[acr]{alpha}'
    echo '\newpage \wlk{alpha} \wlk{delta} \newpage \wlk{alpha} \wlkdef{delta}'
    echo '\printwordlark{Glossary} \printwordlark[acr]{Second list}'
    echo '\end{document}'
  } >"$job.tex"
  build "$job" fields "$sorter" '' && pdf_text "$job.pdf" "$job.txt"
done
check_equal "fields: text through makeindex" "$here/sort/fields.txt" fields-makeindex.txt
check_equal "fields: text through upmendex" "$here/sort/fields.txt" fields-upmendex.txt

if ! command -v latexmk >/dev/null 2>&1; then
  echo "$test_name: latexmk is not installed: its runs are left out"
  finish
fi

latexmk=(latexmk -pdf -interaction=nonstopmode -halt-on-error)
export WORDLARK=$wordlark
# project DIR LOCALE: makes DIR (under the scratch directory) with a
# latexmkrc that loads the rule with the wordlark under test, upmendex and
# the locale, and enters it.
project() {
  mkdir -p -- "$scratch/$1" && cd -- "$scratch/$1" || exit 2
  cp -- "$scratch"/*.gdf . || exit 2
  rc_with "$2"
}
# rc_with LOCALE: the latexmkrc of the project with that locale.
rc_with() {
  # shellcheck disable=SC2016  # Perl, not shell, expands $ENV there
  printf '%s\n' '$wordlark = $ENV{WORDLARK};' "\$wordlark_makeindex = 'upmendex';" \
    "\$wordlark_locale = '$1';" \
    "do '$source_dir/tex/latexmkrc' or die \"cannot load the rule: \$@ \$!\\n\";" \
    >latexmkrc
}
# ran_rule OUT: whether the latexmk output OUT shows a run of the rule.
ran_rule() {
  grep -q "^Run number [0-9]* of rule 'cusdep aux wld " "$1"
}

for case in de:de:'Apfel Äpfel' sv:sv:'Åsa Apa' cs:cs:'chata cukr'; do
  IFS=: read -r name locale keys <<<"$case"
  project "latexmk-$name" "$locale"
  document main "$name" hyperref "$keys"
  run_step latexmk1.out "${latexmk[@]}" main || continue
  ran_rule latexmk1.out || fail "latexmk-$name: latexmk did not run the rule"
  check_text main "$name" hyperref
  run_step latexmk2.out "${latexmk[@]}" main || continue
  grep -q '^Run number' latexmk2.out && fail "latexmk-$name: a second latexmk ran rules again"
done

# The locale is set in the latexmkrc: changing it sorts again.
cd -- "$scratch/latexmk-sv" || exit 2
rc_with ''
run_step latexmk3.out "${latexmk[@]}" main &&
  { ran_rule latexmk3.out || fail "latexmk-sv: a new locale did not run the rule"; }
check_text main sv-root hyperref

# No reference left: upmendex writes no list file for a .wls without
# lines, and the rule makes it empty, as makeindex would.
project latexmk-empty sv
printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' \
  '\wordlarkdatabase{sv}' '\begin{document}' 'Text \wlk{Apa}.' \
  '\printwordlark[glo][style=groups]{Glossary}' '\end{document}' >main.tex
run_step empty1.out "${latexmk[@]}" main
sed -i 's/\\wlk{Apa}//' main.tex
run_step empty2.out "${latexmk[@]}" main
[ -e main.wld ] && [ ! -s main.wld ] || fail "latexmk-empty: no empty main.wld"
pdftotext main.pdf - | grep -q 'ett djur' && fail "latexmk-empty: the list still shows Apa"

# Failures: each leaves no list file and says why.
project latexmk-fail sv
printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' \
  '\wordlarkdatabase{long}' '\begin{document}' '\wlk{big} \wlk{small}' \
  '\printwordlark{Glossary}' '\end{document}' >main.tex
{
  printf '@entry{big, big, '
  for ((k = 0; k < 500; k++)); do printf 'ten bytes '; done
  echo '}'
  echo '@entry{small, small, short}'
} >long.gdf
# fails_with OUT MESSAGE WHAT: latexmk, which must fail with MESSAGE.
fails_with() {
  rm -f main.wld
  "${latexmk[@]}" main >"$1" 2>&1 && fail "$3: latexmk succeeded"
  grep -q -F -- "$2" "$1" || { fail "$3: latexmk did not say '$2':"; tail -n 20 "$1"; }
  [ -e main.wld ] && fail "$3: the failed rule left main.wld behind"
}
fails_with cut.out "wordlark: upmendex cut the entry of key 'big' at line" \
  "a line too long for upmendex"
# Database keys that no reference can name, in a list of all terms, which
# makeindex rejects: upmendex writes a broken line for a key with \}, and
# fails for one with a |.
sed -i 's/^@entry{big, big, .*/@entry{big, big, short enough}/' long.gdf
sed -i 's/\\wlk{small}/\\wlk{small} \\wlkall/' main.tex
echo '@entry{x\}y, bad, key}' >>long.gdf
fails_with brace.out "wordlark: a database key that holds | or \\} does this" \
  "a key with a \\}"
sed -i 's/^@entry{x.*/@entry{x|y, bad, key}/' long.gdf
fails_with bar.out "wordlark: upmendex failed; its transcript main.wli:" \
  "a key with a |"
sed -i '/^@entry{x/d' long.gdf
run_step fixed.out "${latexmk[@]}" main
rc_with 'de"x'
fails_with locale.out "wordlark: \$wordlark_locale = 'de\"x' is not an ICU locale" \
  "a locale that is not one"
# shellcheck disable=SC2016  # Perl, not shell, expands $ENV there
printf '%s\n' '$wordlark = $ENV{WORDLARK};' "\$wordlark_locale = 'de';" \
  "do '$source_dir/tex/latexmkrc' or die;" >latexmkrc
fails_with makeindex.out "needs a sorter that knows languages: set \$wordlark_makeindex = 'upmendex'" \
  "a locale for makeindex"

finish
