#!/usr/bin/env bash
# The acronym styles (the list option acstyle, \wordlarkacstyle), the
# author's own text of \wlkdisp, and the acronyms used once (the list
# option single), in small documents built with the four commands of the
# README (and one LaTeX run more, as first uses take) and with latexmk,
# read back with pdftotext. pdflatex and lualatex (where it is installed),
# with and without hyperref.
#
#   acstyles_test.sh WORDLARK SOURCE_DIR
#
# Checked: the first use, the later uses and the full form of every style,
# with capitals and plurals, set for every list, for one list and for one
# key; footnotes, outside the link of their term; the text, the aux line and
# the full form under a case change too; the text, the aux line and
# the link of \wlkdisp, under a case change too, and that it spends the
# first use; an acronym used
# once shown as its long form alone, without a link, and left out of its
# list in every style, and that the count settles, with latexmk too; the
# errors and warnings for bad input.

# The LaTeX lines are written as they are.
# shellcheck disable=SC2016,SC2028
# 'step && step || continue' goes on with the next case after a failed
# step, which run_step has reported.
# shellcheck disable=SC2015
test_name=tex/acstyles
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments acstyles_test.sh "pdflatex makeindex pdftotext" "$@"

use_package
latex_engines
cd -- "$scratch" || exit 2

cat >terms.gdf <<'EOF'
@entry{lan, LAN, local area network}
@entry{ph, pH, potential of hydrogen}
@entry{ram, RAM, random-access memory}
@entry{os, OS, operating system}
@entry{gpu, GPU, graphics processing unit}
@entry{led, LED, light-emitting diode}
@entry{dns, DNS, domain name system}
@entry{tla, TLA, three-letter acronym}
@entry{faq, FAQ, frequently asked question}
@entry{lattice, lattice, a partially ordered set}
EOF

# uncompressed ENGINE: the line that leaves the PDF's objects readable.
uncompressed() {
  if [ "$1" = lualatex ]; then
    echo '\pdfvariable compresslevel=0 \pdfvariable objcompresslevel=0'
  else
    echo '\pdfcompresslevel=0 \pdfobjcompresslevel=0'
  fi
}

# link_widths JOB NAME: the width of each link to the anchor NAME, one a
# line, from an uncompressed PDF.
link_widths() {
  grep -a -B1 -F "/D ($2)" "$1.pdf" |
    awk '/\/Rect/ { gsub(/[][]/, " "); for (i = 1; i <= NF; i++) if ($i == "/Rect") printf "%.1f\n", $(i + 3) - $(i + 1) }'
}

# ---- the styles and \wlkdisp ----
# Every list shows the long form alone at its first use, list acr its
# default long-short, and some keys of it styles of their own.
preamble=(
  '\wordlarksetup{acstyle=long}'
  '\wordlarksetup[acr]{acstyle=long-short}'
  '\wordlarkacstyle{ph}{short-long}'
  '\wordlarkacstyle[acr]{ram}{ long }'
  '\wordlarkacstyle{os}{short}'
  '\wordlarkacstyle{gpu}{footnote}'
  '\wordlarkacstyle{led}{short-long}'
)
# Each row: the references, then their text once the first uses settled.
rows=(
  '\wlkac{lan}, \wlkac{lan}, \wlkacfull{lan}, \Wlkacfull{lan}'
  'local area network (LAN), LAN, local area network (LAN), Local area network (LAN)'
  '\Wlkac{ph}, \wlkac{ph}, \wlkacfull{ph}, \wlkacshort{ph}, \wlkaclong{ph}'
  'PH (potential of hydrogen), pH, pH (potential of hydrogen), pH, potential of hydrogen'
  '\Wlkac{ram}, \wlkac{ram}, \wlkacfull{ram}'
  'Random-access memory, RAM, random-access memory (RAM)'
  '\wlkacpl{os}, \wlkac{os}, \wlkacfull{os}'
  'OSs, OS, OS (operating system)'
  '\wlkac{gpu}, \wlkac{gpu}, \wlkacfull{gpu}'
  'GPU1 , GPU, GPU2'
  '\wlkacpl{led}, \Wlkacfullpl{led}'
  'LEDs (light-emitting diodes), LEDs (light-emitting diodes)'
  '\wlkac[abbr]{dns}, \wlkac[abbr]{dns}, \wlkacfull[abbr]{dns}'
  'domain name system, DNS, domain name system (DNS)'
  '\wlkdisp[acr]{tla}{three letters}, \wlkac{tla}, \Wlkac{faq}'
  'three letters, TLA, Frequently asked question (FAQ)'
  '\wlkdisp{lattice}{orders}, \wlkdisp*{lattice}{{partial} orders}, \MakeUppercase{\wlkdisp{lattice}{big}}'
  'orders, partial orders, BIG'
  '\MakeUppercase{\wlkacfull{ph}}'
  'PH (POTENTIAL OF HYDROGEN)'
  '\MakeUppercase{\wlkacfull{os}}'
  'OS (OPERATING SYSTEM)'
)
for engine in "${engines[@]}"; do
  for hyperref in no yes; do
    job=styles-$engine-$hyperref
    what="$engine, hyperref $hyperref"
    {
      echo '\documentclass{article}'
      [ "$hyperref" = yes ] && echo '\usepackage{hyperref}'
      echo '\usepackage{wordlark}'
      printf '%s\n' "${preamble[@]}"
      echo '\begin{document}'
      for ((i = 0; i < ${#rows[@]}; i += 2)); do
        echo "Row $((i / 2 + 1)): ${rows[i]}."
        echo
      done
      echo '\printwordlark[acr]{Acronyms}'
      echo '\printwordlark[abbr]{Abbreviations}'
      echo '\printwordlark{Glossary}'
      echo '\end{document}'
    } >"$job.tex"
    latex "$engine" "$job" || continue
    has_text "$what, before wordlark" "$job" 'Row 9: lattice??, lattice??, lattice??.'
    lists "$job" terms && latex "$engine" "$job" && latex "$engine" "$job" || continue
    for ((i = 0; i < ${#rows[@]}; i += 2)); do
      has_text "$what: ${rows[i]}" "$job" "Row $((i / 2 + 1)): ${rows[i + 1]}."
    done
    # The footnotes hold the long form; a full form is a footnote too.
    has_text "$what: the footnotes" "$job" '1 graphics processing unit 2 graphics processing unit'
    has_text "$what: the lists" "$job" 'Acronyms FAQ frequently asked question 1 GPU' \
      'Abbreviations DNS domain name system 1' 'Glossary lattice a partially ordered set 1'
    log_has "$what" "$job" no "Package wordlark Warning" "Package wordlark Error"
    for line in '\WLK@entry{lattice}{p}{glo}{n}{1}' '\WLK@entry{lattice}{n}{glo}{n}{1}' \
      '\WLK@entry{tla}{p}{acr}{n}{1}'; do
      grep -q -x -F -- "$line" "$job.aux" || fail "$what: \\wlkdisp: no aux line $line"
    done
    if [ "$hyperref" = yes ]; then
      # Each reference links to its entry; the footnote mark stands after
      # the link, which is as wide at the first use as at a later one.
      run_step "$job-links.out" "$engine" -interaction=nonstopmode \
        "$(uncompressed "$engine")"'\input{'"$job"'}' || continue
      for anchor in wordlark.acr.gpu wordlark.acr.tla wordlark.glo.lattice; do
        [ "$(link_widths "$job" "$anchor" | wc -l)" -ge 2 ] ||
          fail "$what: fewer than two links to $anchor"
      done
      [ "$(link_widths "$job" wordlark.acr.gpu | sort -u | wc -l)" = 1 ] ||
        fail "$what: the links of the footnote style differ in width: $(link_widths "$job" wordlark.acr.gpu | tr '\n' ' ')"
    fi
  done
done

# ---- acronyms used once ----
# In list acr: lan used twice, gpu once, ram once by \wlkacshort, os by
# \wlkdisp and \wlkac, tla once in the text and once in a caption that is
# set twice (the figure stands at the top of the page, so its caption is
# the first use in the order of the page), faq once in the text and once in
# a box thrown away; list abbr keeps its single ones, and a term that only
# \wlkdisp uses is never single.
single_doc() {
  local job=$1 hyperref=$2 style=$3
  {
    echo '\documentclass{article}'
    [ "$hyperref" = yes ] && echo '\usepackage{hyperref}'
    echo '\usepackage{wordlark}'
    echo '\wordlarkdatabase{terms}'
    echo '\wordlarksetup{single=true}'
    echo '\wordlarksetup[abbr]{single=false}'
    echo '\wordlarkacstyle{led}{footnote}'
    echo '\begin{document}'
    echo 'Row 1: \wlkac{lan}, \wlkac{lan}.'
    echo 'Row 2: \wlkac{gpu}.'
    echo 'Row 3: \wlkacshort{ram}.'
    echo 'Row 4: \wlkdisp[acr]{os}{the system}, \wlkac{os}.'
    echo 'Row 5: \wlkac{tla}.'
    echo 'Row 6: \Wlkacpl{led}.'
    echo 'Row 7: \wlkac[abbr]{dns}.'
    echo 'Row 9: \wlkac{faq}.\setbox0\hbox{\wlkac{faq}}'
    echo '\begin{figure}\caption{Row 8: \wlkac{tla} and a caption long enough to be set'
    echo 'twice, as it is longer than one line of text in this document.}\end{figure}'
    echo "\\printwordlark[acr][style=$style]{Acronyms}"
    echo '\printwordlark[abbr]{Abbreviations}'
    echo 'Row 10: \wlkdisp{lattice}{orders}.'
    echo '\printwordlark{Glossary}'
    echo '\end{document}'
  } >"$job.tex"
}
single_rows=(
  'Row 1: local area network (LAN), LAN.' 'Row 2: graphics processing unit.'
  'Row 3: random-access memory.' 'Row 4: the system, OS.'
  'Row 5: TLA.' 'Row 8: three-letter acronym (TLA)' 'Row 6: Light-emitting diodes.'
  'Row 7: domain name system (DNS).' 'Row 9: frequently asked question.'
)
for engine in "${engines[@]}"; do
  for hyperref in no yes; do
    for style in list long groups; do
      job=single-$engine-$hyperref-$style
      what="$engine, hyperref $hyperref, style $style: single uses"
      single_doc "$job" "$hyperref" "$style"
      latex "$engine" "$job" && lists "$job" terms && latex "$engine" "$job" || continue
      log_has "$what, after wordlark" "$job" yes "Acronyms used once have changed."
      latex "$engine" "$job" || continue
      has_text "$what" "$job" "${single_rows[@]}"
      list=$(text "$job" | sed -n 's/.*Acronyms \(.*\) Abbreviations.*/\1/p')
      for term in LAN OS TLA; do
        grep -q -w "$term" <<<"$list" || fail "$what: $term is not in the list: $list"
      done
      for term in GPU RAM LED FAQ; do
        grep -q -w "$term" <<<"$list" && fail "$what: $term, used once, is in the list: $list"
      done
      has_text "$what: other lists" "$job" 'Abbreviations DNS domain name system 1' \
        'Row 10: orders. Glossary lattice a partially ordered set'
      log_has "$what, settled" "$job" no "Acronyms used once have changed." \
        "Package wordlark Warning" "Rerun LaTeX"
      if [ "$hyperref" = yes ] && [ "$style" = list ]; then
        run_step "$job-links.out" "$engine" -interaction=nonstopmode \
          "$(uncompressed "$engine")"'\input{'"$job"'}' || continue
        for anchor in wordlark.acr.gpu wordlark.acr.ram wordlark.acr.led; do
          [ -z "$(link_widths "$job" "$anchor")" ] || fail "$what: a link to $anchor, left out"
        done
        [ -n "$(link_widths "$job" wordlark.acr.lan)" ] || fail "$what: no link to lan"
      fi
    done
  done
done

# A second use makes an acronym of one use a list entry again, in the next
# run; latexmk settles it without looping, and a run after it does nothing.
if command -v latexmk >/dev/null 2>&1; then
  job=single-latexmk
  single_doc "$job" yes list
  export PATH="$(dirname -- "$wordlark"):$PATH"
  cp -- "$source_dir/tex/latexmkrc" . || exit 2
  run_step "$job-latexmk.out" latexmk -pdf -r latexmkrc "$job" || true
  has_text "latexmk" "$job" 'Row 2: graphics processing unit.'
  sed -i 's/^Row 3: .*/Row 3: \\wlkacshort{ram}, \\wlkac{gpu}./' "$job.tex"
  run_step "$job-latexmk2.out" latexmk -pdf -r latexmkrc "$job" || true
  has_text "latexmk, a second use" "$job" 'Row 2: graphics processing unit (GPU).' \
    'Row 3: random-access memory, GPU.' 'Acronyms GPU graphics processing unit 1'
  log_has "latexmk, a second use" "$job" no "Rerun LaTeX" "Package wordlark Warning"
  run_step "$job-latexmk3.out" latexmk -pdf -r latexmkrc "$job" || true
  grep -q "Running 'pdflatex" "$job-latexmk3.out" &&
    fail "latexmk: runs LaTeX again on a document that has settled"
else
  echo "$test_name: latexmk is not installed: its case is left out"
fi

# ---- bad input ----
errors=(
  '\wordlarksetup{acstyle=tabular}'
  "Unknown acronym style 'tabular' in \\wordlarksetup: use acstyle=long-short, acstyle=short-long, acstyle=long, acstyle=short or acstyle=footnote."
  '\wordlarksetup[acr]{acstyle}'
  "Unknown acronym style '' in \\wordlarksetup[acr]: use acstyle=long-short,"
  '\wordlarkacstyle{cpu}{longshort}'
  "Unknown acronym style 'longshort' in \\wordlarkacstyle for key 'cpu' of list 'acr': use long-short, short-long, long, short or footnote."
  '\wordlarkacstyle[abbr]{*}{long}'
  "\\wordlarkacstyle: the key '*' stands for all terms: set the style of a whole list with \\wordlarksetup[abbr]{acstyle=...}."
  '\wordlarkacstyle{c|u}{long}'
  "The key 'c|u' cannot go into a reference"
  '\wordlarksetup[acr]{single=yes}'
  "The option single='yes' in \\wordlarksetup[acr] needs true or false (single alone is true)."
  '\begin{document}\wordlarksetup[acr]{single}'
  "The option single in \\wordlarksetup[acr] belongs in the preamble, where every reference sees it: move it before \\begin{document}."
  '\begin{document}\wordlarkacstyle{cpu}{long}'
  "\\wordlarkacstyle belongs in the preamble, where every reference sees it: move it before \\begin{document}."
  '\begin{document}\printwordlark[acr][acstyle=short]{A}'
  "The option acstyle in \\printwordlark[acr] comes after the references it would change: give it to \\wordlarksetup[acr] in the preamble."
  '\begin{document}\printwordlark[acr][single]{A}'
  "The option single in \\printwordlark[acr] comes after the references it would change: give it to \\wordlarksetup[acr] in the preamble."
  '\wordlarksetup{colour=red}'
  "Unknown option 'colour' in \\wordlarksetup: the options are style, columns, toc, intro, order, pages, postdot, numbered, label, numbers, grouplinks, acstyle and single."
)
for ((i = 0; i < ${#errors[@]}; i += 2)); do
  job=error-$((i / 2))
  body='\begin{document}x'
  [[ "${errors[i]}" == '\begin{document}'* ]] && body=x
  run_once "$job" '\documentclass{article}' '\usepackage{wordlark}' "${errors[i]}" \
    "$body" '\end{document}'
  log_has "${errors[i]}" "$job" yes "${errors[i + 1]}"
done

# A style for a key that the text never references warns, once wordlark
# has run; options of acronyms for a list that is not printed do not.
job=unused
printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' \
  '\wordlarkacstyle{lam}{long}' '\wordlarksetup[acr]{acstyle=short}' \
  '\begin{document}' '\wlkac{lan}' '\end{document}' >"$job.tex"
latex pdflatex "$job" && lists "$job" terms && latex pdflatex "$job" &&
  log_has "unused style" "$job" yes \
    "\\wordlarkacstyle: key 'lam' of list 'acr' is referenced nowhere in the document, so its style is never used." &&
  log_has "unused style" "$job" no "\\wordlarksetup[acr]: no \\printwordlark[acr]" &&
  has_text "unused style" "$job" 'LAN'

# A list of all terms is read from the list file when it is printed: it
# leaves out the acronyms used once as well, and keeps those never used.
job=single-all
printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' \
  '\wordlarkdatabase{terms}' '\wordlarksetup[acr]{single=true}' '\begin{document}' \
  '\wlkall[acr]Row 1: \wlkac{lan}, \wlkac{lan}. Row 2: \wlkac{gpu}.' \
  '\printwordlark[acr]{Acronyms}' '\end{document}' >"$job.tex"
if latex pdflatex "$job" && lists "$job" terms && latex pdflatex "$job" && latex pdflatex "$job"; then
  has_text "single uses, all terms" "$job" 'Row 2: graphics processing unit.'
  list=$(text "$job" | sed -n 's/.*Acronyms \(.*\)/\1/p')
  grep -q -w GPU <<<"$list" && fail "single uses, all terms: GPU, used once, is in the list: $list"
  for term in LAN RAM; do
    grep -q -w "$term" <<<"$list" || fail "single uses, all terms: $term is not in the list: $list"
  done
fi

finish
