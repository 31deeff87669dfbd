#!/usr/bin/env bash
# The list styles and the cross-references, in small documents built with
# the four commands of the README, with and without hyperref.
#
#   styles_test.sh WORDLARK SOURCE_DIR
#
# Each row of the table of cases is a document: styles/refs.tex as its
# text, over the database styles/terms.gdf, with the preamble and the
# \printwordlark calls of the row. The text of its list pages, as
# pdftotext -layout sets it out (the columns of a table and of a list in
# columns are where the words stand), must equal styles/CASE.txt, with
# hyperref too unless styles/CASE-hyperref.txt says otherwise; each row
# names the link destinations that its hyperref build must hold, and no
# link may point to a destination that does not exist. The second LaTeX
# run after wordlark must warn of nothing but the cross-reference to a key
# that no list holds, which every row has; the first, before wordlark,
# warns about the keys of the cross-references as undefined terms.
#
# Then: a list long enough to break across pages, in each style, in the
# article and the book classes, with pdflatex and lualatex (where it is
# installed), must hold every term once, in order, and break; and each row
# of the error table, a document of its own, with and without hyperref,
# must give the error or warning that names the command, the option or
# key, and the fix.

# The LaTeX lines are echoed as they are: bash's echo keeps backslashes.
# shellcheck disable=SC2028
# 'step && step || continue' goes on with the next case after a failed
# step, which run_step has reported.
# shellcheck disable=SC2015
test_name=tex/styles
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments styles_test.sh "pdflatex makeindex pdftotext pdfinfo" "$@"

use_package
latex_engines

cd -- "$scratch" || exit 2
cp -- "$here/styles/refs.tex" "$here/styles/terms.gdf" . || exit 2

# build ENGINE JOB DATABASE: the four commands, and one more LaTeX run for
# what a table, a table of contents and links take from the aux file.
build() {
  local engine=$1 job=$2 db=$3
  local latex=("$engine" -interaction=nonstopmode -halt-on-error "$job")
  run_step "$job-latex1.out" "${latex[@]}" && lists "$job" "$db" &&
    run_step "$job-latex2.out" "${latex[@]}" &&
    run_step "$job-latex3.out" "${latex[@]}"
}
# layout_text PDF OUT: the text of PDF as pdftotext -layout sets it out,
# without blanks at the ends of lines and without empty lines, from the
# page where the first list starts ("Glossary" or "Contents" at the start
# of a line), each page after a line "=== page".
layout_text() {
  if ! pdftotext -layout "$1" "$scratch/layout.txt"; then
    fail "pdftotext $1 failed"
    return 1
  fi
  awk 'BEGIN { RS = "\f" }
    { n = split($0, lines, "\n"); out = ""
      for (i = 1; i <= n; i++) {
        line = lines[i]; sub(/[ \t]+$/, "", line)
        if (line != "") out = out line "\n"
      }
      if (out ~ /(^|\n) *(Glossary|Contents)\n/) on = 1
      if (on && out != "") printf "=== page\n%s", out
    }' "$scratch/layout.txt" >"$2"
}
# links JOB: the link destinations of JOB.pdf, one a line, after one more
# run with the PDF uncompressed; fails for a link to no destination.
links() {
  local job=$1
  run_step "$job-latex4.out" pdflatex -interaction=nonstopmode -halt-on-error \
    "\\pdfcompresslevel=0 \\pdfobjcompresslevel=0 \\input{$job}" || return 1
  grep -a -o '/S */GoTo */D *([^)]*)' "$job.pdf" | sed 's/.*(\(.*\))$/\1/' >"$job-links.txt"
  # pdfTeX replaces a destination that does not exist by one that shows
  # the whole page, and says so in the log; those are left out here.
  pdfinfo -dests "$job.pdf" | grep -v '\[ Fit ' | sed -n 's/.*"\(.*\)"$/\1/p' |
    sort -u >"$job-dests.txt"
  sort -u "$job-links.txt" | comm -23 - "$job-dests.txt" >"$job-dangling.txt"
  [ -s "$job-dangling.txt" ] && fail "$job: links to destinations that do not exist: $(cat "$job-dangling.txt")"
  grep -q 'has been referenced but does not exist' "$job.log" &&
    fail "$job: the log names links to destinations that do not exist"
  return 0
}

# The cases: the name (of the expected text), the class, the preamble, the
# lists, the link destinations that the hyperref build must hold (the
# links from processor's "see CPU" to the acronym, and from the line of
# groups to their headings). Every preamble has the cross-reference of
# processor, written before the first list.
see='\wordlarksee{processor}{[acr]cpu}'
to_cpu='wordlark.acr.cpu'
cases=(
  list article "$see"
  '\printwordlark{Glossary} \printwordlark[acr]{Acronyms}'
  "$to_cpu wordlark.glo.apple wordlark.glo.Cherry"

  list article "$see"
  '\printwordlark[glo][style=list]{Glossary} \printwordlark[acr][]{Acronyms}'
  ''

  long article "$see"
  '\printwordlark[][style=long]{Glossary} \printwordlark[acr][style=long]{Acronyms}'
  "$to_cpu wordlark.glo.apple"

  long article "$see"'\wordlarksetup[]{style=long} \wordlarksetup[ acr ]{style=long}'
  '\printwordlark{Glossary} \printwordlark[acr]{Acronyms}'
  ''

  groups article "$see"
  '\printwordlark[glo][style=groups]{Glossary} \printwordlark[acr][style=groups]{Acronyms}'
  "$to_cpu wordlark@group.glo.0 wordlark@group.glo.A wordlark@group.glo.Z wordlark@group.acr.R"

  list-columns article "$see"
  '\printwordlark[glo][columns=2]{Glossary} \printwordlark[acr][columns=3]{Acronyms}'
  "$to_cpu"

  long-columns article "$see"
  '\printwordlark[glo][style=long, columns=2]{Glossary} \printwordlark[acr]{Acronyms}'
  "$to_cpu"

  long-columns article "$see"'\wordlarksetup[glo]{style=long} \wordlarksetup{columns=2}'
  '\printwordlark{Glossary} \printwordlark[acr][columns=1]{Acronyms}'
  ''

  groups-columns book "$see"
  '\printwordlark[glo][style=groups, columns=2]{Glossary} \printwordlark[acr]{Acronyms}'
  "$to_cpu wordlark@group.glo.B"

  toc-intro book "$see"'\wordlarksetup[glo]{intro=Terms of fruit.}'
  '\tableofcontents \printwordlark[glo][toc]{Glossary} \printwordlark[acr][toc, intro={Short forms.}]{Acronyms}'
  "$to_cpu"

  heads book "$see"
  '\chapter{Fruit} More text. \printwordlark[glo][style=long]{Glossary} \printwordlark[acr][style=groups]{Acronyms}'
  "$to_cpu"

  setup article "$see"'\wordlarksetup{style=long, toc} \wordlarksetup[all]{style=long} \wordlarksetup[all]{style=groups, toc=false} \wordlarksetup[acr]{style=groups}'
  '\wlkall[all] \printwordlark{Glossary} \printwordlark[acr][style=list]{Acronyms} \printwordlark[all]{All terms}'
  "$to_cpu wordlark@group.all.C"
)
n=0
for ((i = 0; i < ${#cases[@]}; i += 5)); do
  name=${cases[i]} class=${cases[i + 1]} preamble=${cases[i + 2]}
  body=${cases[i + 3]} dests=${cases[i + 4]}
  for variant in plain hyperref; do
    n=$((n + 1))
    job=case$n-$name-$variant
    {
      echo "\\documentclass{$class}"
      echo '\usepackage{wordlark}'
      [ "$variant" = hyperref ] && echo '\usepackage{hyperref}'
      echo "$preamble"
      echo '\begin{document}'
      echo '\input{refs}'
      echo "$body"
      echo '\end{document}'
    } >"$job.tex"
    build pdflatex "$job" terms || continue
    # Before wordlark has run, the keys of the cross-references are
    # undefined terms, as those of references are.
    first=$(tr '\n' ' ' <"$job-latex1.out" | sed 's/(wordlark) *//g' | tr -s ' ')
    for key in processor zest; do
      grep -q -F "Term '$key' of list 'glo' undefined" <<<"$first" ||
        fail "$job: the first run did not warn about '$key'"
    done
    log=$(log_text "$job")
    grep -q -F "Package wordlark Warning: \\wordlarkseealso[glo]{zest} refers to the key 'gone', which list 'glo' does not hold. Reference it in the text (\\wlkadd[glo]{gone} adds it without printing anything), or correct the key." <<<"$log" ||
      fail "$job: no warning about the key 'gone'"
    others=$(grep -o 'Package wordlark Warning: [^.]*' <<<"$log" | grep -v "key 'gone'")
    [ -z "$others" ] || fail "$job: warnings of the package: $others"
    layout_text "$job.pdf" "$job.txt"
    expected=$here/styles/$name.txt
    # With WORDLARK_UPDATE=1, a hyperref build that differs from the plain
    # one gets an expected file of its own.
    if [ "$variant" = hyperref ] && { [ -e "$here/styles/$name-hyperref.txt" ] ||
      { [ "${WORDLARK_UPDATE:-}" = 1 ] && ! cmp -s "$expected" "$job.txt"; }; }; then
      expected=$here/styles/$name-hyperref.txt
    fi
    check_equal "$job: text of the lists" "$expected" "$job.txt"
    # A list of the long style in one column is a longtable, which records
    # its widths in the aux file; one in columns is not.
    if [ "$name" = long ] || [ "$name" = setup ]; then
      grep -q '^\\gdef \\LT@' "$job.aux" || fail "$job: the long style made no longtable"
    elif [ "$name" = long-columns ]; then
      grep -q '^\\gdef \\LT@' "$job.aux" && fail "$job: a longtable in columns"
    fi
    if [ "$variant" = hyperref ]; then
      links "$job" || continue
      for dest in $dests; do
        grep -q -x -F -- "$dest" "$job-links.txt" || fail "$job: no link to $dest"
      done
    elif grep -a -q '/Subtype */Link' "$job.pdf"; then
      fail "$job: the PDF has links without hyperref"
    fi
  done
done

# A list long enough to break across pages: 150 terms with descriptions of
# a few lines, all in the list through \wlkall, one of them with a
# cross-reference to the first and the last.
for ((k = 1; k <= 150; k++)); do
  printf '@entry{term%03d, term %03d, the description of entry number %03d, which is long enough to fill a line or two of its column}\n' "$k" "$k" "$k"
done >many.gdf
for engine in "${engines[@]}"; do
  for class in article book; do
    for options in style=list style=long style=groups 'style=long, columns=2' 'style=groups, columns=3'; do
      n=$((n + 1))
      job=many$n-$engine-$class
      printf '%s\n' "\\documentclass{$class}" '\usepackage{wordlark}' \
        '\usepackage{hyperref}' '\wordlarkseealso{term002}{term001, term150}' \
        '\begin{document}' '\wlkall' \
        "\\printwordlark[glo][$options]{Glossary}" '\end{document}' >"$job.tex"
      build "$engine" "$job" many || continue
      what="$engine, $class, $options"
      pages=$(pdfinfo "$job.pdf" | sed -n 's/^Pages: *//p')
      [ "${pages:-0}" -ge 3 ] || fail "$what: the list took $pages pages, not 3 or more"
      pdftotext "$job.pdf" - | tr '\f' '\n' | grep -o -E '^term [0-9]{3}( |$)' | sed 's/ $//' >"$job-terms.txt"
      for ((k = 1; k <= 150; k++)); do printf 'term %03d\n' "$k"; done >many-expected.txt
      cmp -s many-expected.txt "$job-terms.txt" ||
        fail "$what: the terms are not all there once in order: $(diff many-expected.txt "$job-terms.txt" | head -n 5)"
      grep -q '^! ' "$job.log" && fail "$what: errors in the log"
      pdftotext "$job.pdf" - | tr -s ' \n' '  ' | grep -q -F '(see also term 001, term 150)' ||
        fail "$what: no cross-reference after term 002"
      last=$(pdftotext -f "$pages" -l "$pages" "$job.pdf" - | grep -c '^term [0-9]')
      [ "$last" -gt 0 ] || fail "$what: the last page holds no term"
    done
  done
done

# Errors: the preamble and the body of a document, and the text its log
# must hold.
errors=(
  '' '\printwordlark[glo][style=tabular]{G}'
  "Package wordlark Error: Unknown style 'tabular' in \\printwordlark[glo]: use style=list, style=long or style=groups."
  '' '\printwordlark[][style]{G}'
  "Package wordlark Error: Unknown style '' in \\printwordlark[glo]"
  '' '\printwordlark[acr][colums=2]{G}'
  "Package wordlark Error: Unknown option 'colums' in \\printwordlark[acr]: the options are style, columns, toc, intro, order, pages, postdot, numbered, label, numbers, grouplinks, acstyle and single."
  '' '\printwordlark[glo][columns=x]{G}'
  "Package wordlark Error: The option columns='x' in \\printwordlark[glo] needs a number from 1 to 10."
  '' '\printwordlark[glo][columns=11]{G}'
  "Package wordlark Error: The option columns='11' in \\printwordlark[glo] needs a number from 1 to 10."
  '' '\printwordlark[glo][columns=0]{G}'
  "Package wordlark Error: The option columns='0' in \\printwordlark[glo] needs a number from 1 to 10."
  '' '\printwordlark[glo][toc=yes]{G}'
  "Package wordlark Error: The option toc='yes' in \\printwordlark[glo] needs true or false (toc alone is true)."
  '' '\printwordlark[glo][intro]{G}'
  "Package wordlark Error: The option intro in \\printwordlark[glo] needs its text: write intro={text}."
  '\wordlarksetup{style=wide}' ''
  "Package wordlark Error: Unknown style 'wide' in \\wordlarksetup: use style=list"
  '\wordlarksetup[ acr ]{column=2}' ''
  "Package wordlark Error: Unknown option 'column' in \\wordlarksetup[acr]: the options"
  '\wordlarksee{cpu}{gpu, cpu}' ''
  "Package wordlark Error: \\wordlarksee[glo]{cpu} refers to its own key 'cpu': remove it from the keys it names."
  '' '\wordlarkseealso[acr]{cpu}{[ acr ]cpu}'
  "Package wordlark Error: \\wordlarkseealso[acr]{cpu} refers to its own key 'cpu'"
  '' '\wordlarksee{cpu}{ , }'
  "Package wordlark Error: \\wordlarksee[glo]{cpu} names no other key: give the keys whose entries it refers to, separated by commas."
  '\wordlarkseealso{*}{cpu}' ''
  "Package wordlark Error: The key '*' is reserved"
  '' '\wordlarksee{a|b}{cpu}'
  "Package wordlark Error: The key 'a|b' cannot go into a reference"
  '' '\printwordlark{G} \wordlarkseealso{cpu}{gpu}'
  "Package wordlark Warning: \\wordlarkseealso[glo]{cpu} comes after \\printwordlark[glo], which has printed the entry without it: move it into the preamble, or before the list."
  '\wordlarksetup[acrr]{style=long}' '\printwordlark[acr]{A}'
  "Package wordlark Warning: \\wordlarksetup[acrr]: no \\printwordlark[acrr] prints list 'acrr', so its options change nothing. Correct the list name, or remove the command."
)
for hyperref in '' '\usepackage{hyperref}'; do
  for ((i = 0; i < ${#errors[@]}; i += 3)); do
    preamble=${errors[i]} body=${errors[i + 1]} message=${errors[i + 2]}
    run_once error '\documentclass{article}' '\usepackage{wordlark}' "$hyperref" \
      "$preamble" '\begin{document}' "$body" '\end{document}'
    log_has "$hyperref$preamble$body" error yes "$message"
  done
done

finish
