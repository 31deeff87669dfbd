#!/usr/bin/env bash
# Every reference carries the page where its term is printed, above all one
# that opens a paragraph, where a page break can fall between the start of
# the paragraph and the text.
#
#   pages_test.sh WORDLARK SOURCE_DIR
#
# The document has a run of paragraphs for each way a reference can open
# one; each term is undefined, so it prints as "KEY??", and the page of
# every aux line must be the page where pdftotext finds that text. \wlkadd
# prints nothing: its paragraph opens with the text "KEY??" instead. The
# paragraphs of the form r end with the key that opens the next one, which
# then is the second reference of its key and takes its short way. Built
# with pdflatex, with pdflatex and hyperref, and with lualatex where it is installed.

# The LaTeX lines are echoed as they are: bash's echo keeps backslashes.
# shellcheck disable=SC2028
test_name=tex/pages
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments pages_test.sh "pdflatex pdftotext" "$@"

use_package
cd -- "$scratch" || exit 2

filler='is the start of a paragraph. Lorem ipsum dolor sit amet, consectetur
adipiscing elit, sed do eiusmod tempor. Lorem ipsum dolor sit amet, consectetur
adipiscing elit, sed do eiusmod tempor incididunt ut labore. Lorem ipsum.'

# The ways to open a paragraph: a prefix of the keys, then what comes before
# the key and what comes after it, up to the filler text.
forms=(
  p '' ''
  a '\wlkac{' '}'
  d '\wlkdesc[acr]{' '}'
  i '\item \wlk{' '}'
  w '\wlkadd{' '}

'
  r '' ''
)

# write_document HYPERREF: test.tex with 60 paragraphs of each form.
write_document() {
  {
    echo '\documentclass{article}'
    [ "$1" = yes ] && echo '\usepackage{hyperref}'
    echo '\usepackage{wordlark}'
    echo '\begin{document}'
    local f n key
    for ((f = 0; f < ${#forms[@]}; f += 3)); do
      [ "${forms[f]}" = i ] && echo '\begin{itemize}'
      for n in $(seq 1 60); do
        key=${forms[f]}$n
        # Paragraphs of different lengths, so that page breaks fall before
        # some of them and inside others.
        text=$filler$(printf ' Ut enim ad minim veniam.%.0s' $(seq 0 $((n % 5))))
        case ${forms[f]} in
          p) printf '\\wlk{%s} %s\n\n' "$key" "$text" ;;
          # Shorter sentences here, so that page breaks fall before some
          # of these paragraphs too.
          r) printf '\\wlk{%s} %s%s \\wlk{r%s}.\n\n' "$key" "$filler" \
            "$(printf ' Ut enim.%.0s' $(seq 0 $((n % 7))))" $((n + 1)) ;;
          w) printf '%s%s%s%s?? %s\n\n' "${forms[f + 1]}" "$key" "${forms[f + 2]}" "$key" "$text" ;;
          *) printf '%s%s%s %s\n\n' "${forms[f + 1]}" "$key" "${forms[f + 2]}" "$text" ;;
        esac
      done
      [ "${forms[f]}" = i ] && echo '\end{itemize}'
    done
    echo '\end{document}'
  } >test.tex
}

for variant in pdflatex hyperref lualatex; do
  take_variant "$variant" || continue
  write_document "$hyperref"
  rm -f test.aux
  run_step "$variant.out" "$engine" -interaction=nonstopmode -halt-on-error test || continue
  # KEY PAGE for each term printed, and for each aux line.
  pdftotext test.pdf - | awk 'BEGIN { RS = "\f" } {
      n = split($0, lines, "\n")
      for (i = 1; i <= n; i++)
        if (match(lines[i], /[padiwr][0-9]+\?\?/))
          print substr(lines[i], RSTART, RLENGTH - 2), NR
    }' | sort >printed.txt
  sed -n 's/^\\WLK@entry{\([^}]*\)}{p}{[a-z]*}{n}{\([^}]*\)}$/\1 \2/p' test.aux |
    sort >written.txt
  if [ "$(wc -l <written.txt)" -ne 420 ]; then
    fail "$variant: $(wc -l <written.txt) aux lines instead of 420"
  fi
  if ! cmp -s printed.txt written.txt; then
    fail "$variant: the pages of the aux lines (+) are not those where the terms are printed (-):"
    diff printed.txt written.txt | grep '^[<>]' | head -n 20
  fi
done

finish
