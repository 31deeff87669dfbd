#!/usr/bin/env bash
# The forms at the start of a sentence (\Wlk, \Wlkac, ...), the plurals
# (\wlkpl, \wlkacpl, ...) and the acronyms marked as used (\wlkacunset,
# \wlkacunsetall), in small documents built with the four commands of the
# README over the database forms/forms.gdf, and read back with pdftotext.
# pdflatex and lualatex (where it is installed), with and without hyperref.
#
#   forms_test.sh WORDLARK SOURCE_DIR
#
# Checked: the text of every form, undefined and defined; that the new
# commands write the aux lines of their lower-case singular forms; running
# heads and the table of contents; first uses that settle around a mark as
# used in boxes that are thrown away; the errors and warnings for bad input.

# The LaTeX lines are echoed as they are: bash's echo keeps backslashes.
# shellcheck disable=SC2028
# 'step && step || continue' goes on with the next case after a failed
# step, which run_step has reported.
# shellcheck disable=SC2015
test_name=tex/forms
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments forms_test.sh "pdflatex makeindex pdftotext" "$@"

use_package
latex_engines

# lower FILE: the new commands replaced by their lower-case singular forms.
lower() {
  sed -e 's/\\W\(lk[a-z]*\)/\\w\1/g' -e 's/\\\(wlk[a-z]*\)pl\([^a-z]\)/\\\1\2/g' "$1"
}

cd -- "$scratch" || exit 2
cp -- "$here/forms/forms.gdf" . || exit 2

# Every form: the reference, then its text once wordlark has run and the
# first uses have settled. Before wordlark, a term shows its key as written,
# never with a capital. The rows are in the order of the document: a first
# use depends on the rows before it.
forms=(
  '\Wlk{elan}'                      'Élan vital'
  '\Wlk{sc}'                        'Small caps'
  '\Wlk{bf}'                        'Bold face'
  '\Wlk{pi}'                        'π meson'
  '\Wlk{third}'                     '3rd party'
  '$\Wlk{x}$'                       'x'
  '\Wlk{lattice}'                   'Lattice'
  '\Wlkdef{lattice}'                'Lattice'
  '\Wlkdesc{lattice}'               'A partially ordered set'
  '\wlkpl{lattice}'                 'lattices'
  '\Wlkpl{lattice}'                 'Lattices'
  '\wlkpl{mouse}'                   'mice'
  '\Wlkpl[ glo ]{ mouse }'          'Mice'
  '\Wlkpl*{elan}'                   'Élan vitals'
  '\Wlkac{cpu}'                     'Central processing unit (CPU)'
  '\Wlkac{cpu}'                     'CPU'
  '\wlkacpl{gpu}'                   'graphics processing units (GPUs)'
  '\Wlkacpl{gpu}'                   'GPUs'
  '\Wlkacpl{ram}'                   'Random-access memories (RAMs)'
  '\wlkacpl[acr]{ram}'              'RAMs'
  '\wlkacshortpl{lod}'              'LoDs'
  '\Wlkacshortpl{sms}'              'SMS'
  '\wlkaclongpl{lod}'               'levels of detail'
  '\Wlkaclongpl{lod}'               'Levels of detail'
  '\wlkacfullpl{sms}'               'short messages (SMS)'
  '\Wlkacfullpl{lod}'               'Levels of detail (LoDs)'
  '\Wlkacfull{os}'                  'Operating system (OS)'
  '\Wlkacshort{os}'                 'OS'
  '\Wlkaclong{os}'                  'Operating system'
  '\wlkac{os}'                      'operating system (OS)'
  '\wlkac{dns}'                     'DNS'
  '\wlkacunset{tla}\wlkac{tla}'     'TLA'
  '\wlkacreset{tla}\Wlkac{tla}'     'Three-letter acronym (TLA)'
  '\wlkacunset{tla} \wlkac{tla}'    'TLA'
  '\wlkacunsetall\wlkac{faq}'       'FAQ'
  '\wlkacreset{faq}\wlkacpl{faq}'   'frequently asked questions (FAQs)'
  '\wlkac{ecc}, \wlkac{cpu}'        'ECC, CPU'
  '\wlkacresetall\Wlkac{ecc}'       'Error-correcting code (ECC)'
)
before=('Row 0: elan??.' 'Row 12: mouse??.' 'Row 14: cpu??.' 'Row 18: ram??.')
# The declarations and a mark as used in the preamble; the declarations of
# x and mose warn, and so does \wlkacunset of a key that the text never
# references, once wordlark has run.
declarations=(
  '\wordlarkplural{mouse}{mice}'
  '\wordlarkacplural{ram}{}{random-access memories}'
  '\wordlarkacplural[acr]{lod}{}{levels of detail}'
  '\wordlarkacplural{sms}{SMS}{short messages}'
  '\wordlarkplural{x}{xs}' '\wordlarkplural{x}{x'"'"'s}'
  '\wordlarkplural{mose}{mice}'
  '\wlkacunset{dns}'
)
twice="\\wordlarkplural: the plural of key 'x' of list 'glo' is declared again, as 'x's' instead of 'xs'. The last one counts: remove the other."
nowhere=(
  "\\wordlarkplural: key 'mose' of list 'glo' is referenced nowhere in the document, so its plural is never used."
  "\\wlkacunset: key 'nokey' of list 'acr' is referenced nowhere in the document, so marking it as used changes nothing."
)
for engine in "${engines[@]}"; do
  for hyperref in yes no; do
    job=forms-$engine-$hyperref
    what="$engine, hyperref $hyperref"
    {
      echo '\documentclass{article}'
      [ "$engine" = pdflatex ] && echo '\usepackage[T1]{fontenc}'
      [ "$hyperref" = yes ] && echo '\usepackage{hyperref}'
      echo '\usepackage{wordlark}'
      printf '%s\n' "${declarations[@]}"
      echo '\begin{document}'
      for ((i = 0; i < ${#forms[@]}; i += 2)); do
        echo "Row $((i / 2)): ${forms[i]}."
        echo
      done
      echo '\wlkacunset{nokey}'
      echo '\printwordlark{Glossary}'
      echo '\printwordlark[acr]{Acronyms}'
      echo '\end{document}'
    } >"$job.tex"
    latex "$engine" "$job" || continue
    has_text "$what, before wordlark" "$job" "${before[@]}"
    log_has "$what, before wordlark" "$job" yes "$twice"
    log_has "$what, before wordlark" "$job" no "${nowhere[@]}"
    lists "$job" forms && latex "$engine" "$job" && latex "$engine" "$job" || continue
    for ((i = 0; i < ${#forms[@]}; i += 2)); do
      has_text "$what: ${forms[i]}" "$job" "Row $((i / 2)): ${forms[i + 1]}."
    done
    log_has "$what, after wordlark" "$job" yes "$twice" "${nowhere[@]}"
    log_has "$what, after wordlark" "$job" no "The first use of an acronym" "Package wordlark Warning: Term"
    # The same document with the lower-case singular forms writes the same
    # lines: the references and the calls of \wlkac.
    lower "$job.tex" >"$job-lower.tex"
    cp -- "$job.wld" "$job-lower.wld" && cp -- "$job.wlg" "$job-lower.wlg" &&
      cp -- "$job.aux" "$job-lower.aux" || exit 2
    latex "$engine" "$job-lower" && latex "$engine" "$job-lower" || continue
    for form in "$job" "$job-lower"; do
      grep -E '^\\(WLK@entry|wordlark@first)' "$form.aux" >"$form-lines.txt"
    done
    cmp -s "$job-lines.txt" "$job-lower-lines.txt" ||
      fail "$what: the aux lines differ from those of the lower-case forms: $(diff "$job-lines.txt" "$job-lower-lines.txt" | tr '\n' ' ')"
    if [ "$hyperref" = yes ]; then
      # Each reference links to its entry, as the lower-case forms do.
      uncompressed='\pdfcompresslevel=0 \pdfobjcompresslevel=0'
      [ "$engine" = lualatex ] &&
        uncompressed='\pdfvariable compresslevel=0 \pdfvariable objcompresslevel=0'
      for form in "$job" "$job-lower"; do
        run_step "$form-links.out" "$engine" -interaction=nonstopmode \
          "$uncompressed"'\input{'"$form"'}' || continue 2
        grep -a -o '/D *(wordlark\.[^)]*)' "$form.pdf" >"$form-links.txt"
      done
      [ -s "$job-links.txt" ] || fail "$what: no links to entries"
      cmp -s "$job-links.txt" "$job-lower-links.txt" ||
        fail "$what: the links differ from those of the lower-case forms"
    fi
  done
done

# Headings of the book class, whose running heads upper-case the heading:
# the head upper-cases the form, a declared plural included, and the key
# never; the table of contents shows the form with its capital, the short
# form of an acronym, and spends no first use; neither adds a page: their
# aux lines have pageref_mode n (the contents' on page 1), and the others
# are those of the headings and the text, on page 3.
for engine in "${engines[@]}"; do
  for hyperref in yes no; do
    job=heads-$engine-$hyperref
    what="$engine, hyperref $hyperref: headings"
    {
      echo '\documentclass{book}'
      [ "$engine" = pdflatex ] && echo '\usepackage[T1]{fontenc}'
      [ "$hyperref" = yes ] && echo '\usepackage{hyperref}'
      echo '\usepackage{wordlark}'
      echo '\wordlarkplural{mouse}{mice}'
      echo '\wordlarkacplural{lod}{}{levels of detail}'
      echo '\providecommand\texorpdfstring[2]{#1}'
      echo '\begin{document}'
      echo '\tableofcontents'
      echo '\chapter{\texorpdfstring{\Wlkpl{mouse}}{Mice} and \texorpdfstring{\wlkaclongpl{lod}}{levels}}'
      echo 'Text \wlkac{cpu}.'
      echo '\section{\texorpdfstring{\Wlkacpl{gpu}}{GPUs} and \texorpdfstring{\Wlk{elan}}{Elan}}'
      echo 'Some text.\newpage More text.\newpage More text.\newpage Last \wlkacpl{gpu}.'
      echo '\end{document}'
    } >"$job.tex"
    latex "$engine" "$job" || continue
    has_text "$what, before wordlark" "$job" 'CHAPTER 1. mouse?? AND lod??' \
      '1.1. gpu?? AND elan??'
    lists "$job" forms && latex "$engine" "$job" && latex "$engine" "$job" || continue
    has_text "$what" "$job" '1 Mice and levels of detail' '1.1 GPUs and Élan vital' \
      'Chapter 1 Mice and levels of detail Text central processing unit (CPU).' \
      '1.1 Graphics processing units (GPUs) and Élan vital' \
      'CHAPTER 1. MICE AND LEVELS OF DETAIL' '1.1. GPUS AND ÉLAN VITAL' 'Last GPUs.'
    grep '^\\WLK@entry' "$job.aux" | sort >heads-lines.txt
    printf '%s\n' '\WLK@entry{mouse}{p}{glo}{n}{3}' '\WLK@entry{lod}{p}{acr}{n}{3}' \
      '\WLK@entry{cpu}{p}{acr}{n}{3}' '\WLK@entry{gpu}{p}{acr}{n}{3}' \
      '\WLK@entry{elan}{p}{glo}{n}{3}' '\WLK@entry{gpu}{p}{acr}{n}{6}' \
      '\WLK@entry{mouse}{n}{glo}{n}{1}' '\WLK@entry{lod}{n}{acr}{n}{1}' \
      '\WLK@entry{gpu}{n}{acr}{n}{1}' '\WLK@entry{elan}{n}{glo}{n}{1}' | sort >heads-expected.txt
    cmp -s heads-lines.txt heads-expected.txt ||
      fail "$what: the aux lines are not those of the text: $(tr '\n' ' ' <heads-lines.txt)"
  done
done

# Marking an acronym as used is a use that shows nothing: the first use is
# the first of the uses and marks that is shipped out. A use in a box that
# is thrown away before the mark spends nothing, and the mark spends the
# first use; in a caption set twice, the use before the mark in the caption
# that is typeset is the first, and so it is before \wlkacunsetall, which
# counts where it is shipped out too. A use only in a box that is thrown away
# settles too, instead of asking for another run every time. Two runs after
# wordlark settle it all: the second neither warns nor changes the text.
# (Each figure stands between paragraphs, where LaTeX sets it "here": one
# inside a paragraph would come after the paragraph's line, and so after the
# uses that follow it in the source.)
for engine in "${engines[@]}"; do
  job=unset-$engine
  {
    echo '\documentclass{article}'
    echo '\usepackage{wordlark}'
    echo '\begin{document}'
    echo '\sbox0{\wlkac{cpu}}\wlkacunset{cpu}A: \wlkac{cpu}.'
    echo
    echo '\begin{figure}[h]'
    echo '\caption{A caption long enough to need more than one line of text, with \wlkac{gpu}\wlkacunset{gpu} in it and more.}'
    echo '\end{figure}'
    echo
    echo 'B: \wlkac{gpu}. \sbox0{\wlkac{box}}\wlkadd[acr]{box}C: \wlkac{os}\wlkacunset{os}, \wlkac{os}.'
    echo
    echo '\begin{figure}[h]'
    echo '\caption{Another caption long enough to need more than one line of text, with \wlkac{ram}\wlkacunsetall{} in it.}'
    echo '\end{figure}'
    echo
    echo 'D: \wlkac{ram}, \wlkac{faq}.'
    echo '\end{document}'
  } >"$job.tex"
  latex "$engine" "$job" && lists "$job" forms && latex "$engine" "$job" || continue
  for run in 2 3; do
    latex "$engine" "$job" || continue 2
    has_text "$engine: marks as used, run $run after wordlark" "$job" 'A: CPU.' 'B: GPU.' \
      'with graphics processing unit (GPU) in it and more.' 'C: operating system (OS), OS.' \
      'with random-access memory (RAM) in it.' 'D: RAM, FAQ.'
    log_has "$engine: marks as used, run $run after wordlark" "$job" no \
      "The first use of an acronym"
  done
done

# Bad input: a preamble line and a body, and the error that the log must
# hold; no aux line may be written.
errors=(
  '\wordlarkplural{mouse}{}' ''
  "\\wordlarkplural: the plural of key 'mouse' of list 'glo' is empty. Give the plural, or remove the declaration to get the term with 's' after it."
  '\wordlarkacplural{cpu}{ }{}' ''
  "\\wordlarkacplural: the plural of key 'cpu' of list 'acr' is empty."
  '\wordlarkplural{*}{all}' ''
  "\\wordlarkplural: the key '*' stands for all terms, which share no plural: give the key of one term."
  '\wordlarkplural[a|b]{k}{ks}' '' "The list name 'a|b' cannot go into a reference"
  '\wordlarkacplural{a#b}{x}{y}' '' "The key 'a#b' cannot go into a reference"
  '' '\wordlarkplural{mouse}{mice}'
  "\\wordlarkplural belongs in the preamble, where every reference sees it: move it before \\begin{document}."
  '' '\wordlarkacplural{cpu}{CPUs}{}' "\\wordlarkacplural belongs in the preamble"
  '' '\wlkacunset{*}'
  "\\wlkacunset: the key '*' stands for all terms: use \\wlkacunsetall to mark them all as used."
  '' '\wlkacunset{a@b}' "The key 'a@b' cannot go into a reference"
  '' '\Wlk{a#b}' "The key 'a#b' cannot go into a reference"
  '' '\wlkacpl{ }' "The key '' cannot go into a reference"
  '' '\Wlkac{*}' "The key '*' is reserved"
  '' '\Wlkpl[]{k}' "The list name '' cannot go into a reference"
)
for hyperref in '' '\usepackage{hyperref}'; do
  for ((i = 0; i < ${#errors[@]}; i += 3)); do
    preamble=${errors[i]} body=${errors[i + 1]} message=${errors[i + 2]}
    run_once error '\documentclass{article}' "$hyperref" '\usepackage{wordlark}' \
      "$preamble" '\begin{document}' "$body" '\end{document}'
    log_has "$hyperref$preamble$body" error yes "Package wordlark Error: $message"
    no_reference_lines "$hyperref$preamble$body" error
  done
done

finish
