#!/usr/bin/env bash
# A term referenced only where the package adds no page: a short title that
# only the table of contents and the running heads print, \addcontentsline,
# \markright, a head and a foot of fancyhdr, memoir's \chapter[toc][head],
# beamer's navigation. Each reference there writes an aux line of
# pageref_mode n, so that wordlark looks the term up: once the document is
# built, the term is printed in each of those places, with no "??"
# anywhere, and enters its list without a page.
#
#   places_test.sh WORDLARK SOURCE_DIR
#
# Each document is built with pdflatex, with and without hyperref: LaTeX
# twice (the contents come from the run before), wordlark and makeindex,
# LaTeX twice.

# The LaTeX lines are written as they are.
# shellcheck disable=SC2016
test_name=tex/places
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments places_test.sh "pdflatex makeindex pdftotext" "$@"

use_package
cd -- "$scratch" || exit 2

cat >terms.gdf <<'EOF'
@entry{short, shortterm, in a short title}
@entry{acl, aclterm, in an added contents line}
@entry{mark, markterm, in a mark}
@entry{fhead, fheadterm, in a head of fancyhdr}
@entry{ffoot, ffootterm, in a foot of fancyhdr}
@entry{mtoc, mtocterm, in memoir's contents title}
@entry{mhead, mheadterm, in memoir's head title}
@entry{nav, navterm, in beamer's navigation}
@entry{body, bodyterm, in the text}
EOF

# The documents: NAME, then the lines of its preamble and of its body,
# separated by a line "--"; then the terms that its list shows without a
# page.
article=(
  '\documentclass{article}' '\pagestyle{myheadings}' --
  '\tableofcontents' '\section[\wlk{short}]{A long title}'
  '\addcontentsline{toc}{section}{\wlk{acl}}'
  'Text with \wlk{body}.\markright{\wlk{mark}}' '\newpage' 'More text.'
)
article_terms='shortterm aclterm markterm'
fancy=(
  '\documentclass{article}' '\usepackage{fancyhdr}' '\pagestyle{fancy}'
  '\fancyhead[L]{\wlk{fhead}}' '\fancyfoot[R]{\wlk{ffoot}}' --
  'Text with \wlk{body}.' '\newpage' 'More text.'
)
fancy_terms='fheadterm ffootterm'
memoir=(
  '\documentclass{memoir}' '\pagestyle{ruled}' --
  '\tableofcontents*' '\chapter[\wlk{mtoc}][\wlk{mhead}]{A title}'
  'Text with \wlk{body}.' '\newpage' 'More.' '\newpage' 'More.'
)
memoir_terms='mtocterm mheadterm'
beamer=(
  '\documentclass{beamer}' '\usetheme{Frankfurt}' --
  '\section{\wlk{nav}}' '\begin{frame}{One} Text with \wlk{body}. \end{frame}'
  '\begin{frame}{Two} More. \end{frame}'
)
beamer_terms='navterm'

# write_document NAME HYPERREF
write_document() {
  local -n lines=$1
  local line part=preamble
  {
    for line in "${lines[@]}"; do
      if [ "$line" = -- ]; then
        [ "$2" = yes ] && [ "$1" != beamer ] && echo '\usepackage{hyperref}'
        echo '\usepackage{wordlark}'
        echo '\begin{document}'
        part=body
        continue
      fi
      echo "$line"
    done
    if [ "$1" = beamer ]; then
      echo '\begin{frame}{Terms}\printwordlark{Glossary}\end{frame}'
    else
      echo '\printwordlark{Glossary}'
    fi
    echo '\end{document}'
  } >"$1.tex"
}

for hyperref in no yes; do
  for doc in article fancy memoir beamer; do
    what="$doc (hyperref: $hyperref)"
    dir=$doc-$hyperref
    mkdir "$dir" && cd "$dir" || exit 2
    cp ../terms.gdf . || exit 2
    write_document "$doc" "$hyperref"
    if latex pdflatex "$doc" && latex pdflatex "$doc" && lists "$doc" terms &&
      latex pdflatex "$doc" && latex pdflatex "$doc"; then
      all=$(text "$doc")
      grep -q -F '??' <<<"$all" && fail "$what: the PDF still shows '??': $all"
      terms_var=${doc}_terms
      for term in ${!terms_var}; do
        key=$(grep -F ", $term," terms.gdf | sed 's/^@entry{\([^,]*\),.*/\1/')
        grep -q -F "\\WLK@entry{$key}{n}{glo}{n}{" "$doc.aux" ||
          fail "$what: no aux line of pageref_mode n for '$key'"
        grep -q -F "\\WLK@entry{$key}{p}" "$doc.aux" &&
          fail "$what: '$key' got a page: $(grep -F "{$key}" "$doc.aux")"
        # The entry, without a page after its description.
        grep -q -E "$term in [^0-9]*( [A-Z]|$)" <(pdftotext -layout "$doc.pdf" - | tr -s ' ') ||
          fail "$what: the list lacks '$term' without a page: $all"
        [ "$(grep -o -F -- "$term" <<<"$all" | wc -l)" -ge 2 ] ||
          fail "$what: '$term' is not printed where it is referenced: $all"
      done
      log_has "$what" "$doc" no 'undefined on input line' 'in none of the database files'
    fi
    cd .. || exit 2
  done
done

finish
