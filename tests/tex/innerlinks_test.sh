#!/usr/bin/env bash
# Links in links, with hyperref: a term in a line of the table of contents,
# in \href{...}{...}, \hyperref[...]{...} or \hyperlink{...}{...} is no link
# of its own, so that the outer link stays the only one there; elsewhere
# every term links to its entry. Counted in the uncompressed PDF: the links
# to each entry, and the outer links. pdflatex and lualatex where it is
# installed, each with the package's fast links and with the option plain.
#
#   innerlinks_test.sh WORDLARK SOURCE_DIR

# The LaTeX lines are written as they are.
# shellcheck disable=SC2016
test_name=tex/innerlinks
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments innerlinks_test.sh "pdflatex makeindex pdftotext" "$@"

use_package
latex_engines
cd -- "$scratch" || exit 2

cat >terms.gdf <<'EOF'
@entry{cpu, CPU, central processing unit}
@entry{lattice, lattice, a partially ordered set}
@entry{mouse, mouse, a small rodent}
EOF

# write_document OPTIONS: test.tex, with the package's OPTIONS.
write_document() {
  cat >test.tex <<EOF
\\documentclass{article}
\\usepackage{hyperref}
\\usepackage[$1]{wordlark}
\\begin{document}
\\tableofcontents
\\section{About \\wlk{lattice}}\\label{sec}
A \\wlk{lattice} and a \\wlkdesc{mouse}.
\\href{https://example.org}{See the \\wlk{lattice} and \\wlkac{cpu} here}.
\\hyperref[sec]{Back to the \\wlk{lattice}}.
\\hyperlink{sec}{Also the \\wlk{mouse}}.
After: \\wlk{lattice}, \\wlkac{cpu}.
\\newpage
\\printwordlark{Glossary}
\\printwordlark[acr]{Acronyms}
\\end{document}
EOF
}

for engine in "${engines[@]}"; do
  for options in '' plain; do
    what="$engine${options:+, $options}"
    dir=$engine-${options:-fast}
    mkdir "$dir" && cd "$dir" || exit 2
    cp ../terms.gdf . || exit 2
    write_document "$options"
    uncompressed='\pdfcompresslevel=0 \pdfobjcompresslevel=0'
    [ "$engine" = lualatex ] &&
      uncompressed='\pdfvariable compresslevel=0 \pdfvariable objcompresslevel=0'
    if latex "$engine" test && latex "$engine" test && lists test terms &&
      latex "$engine" test &&
      run_step last.out "$engine" -interaction=nonstopmode -halt-on-error \
        -jobname=test "$uncompressed\\input{test}"; then
      # The heading in the text, the first reference and the one after the
      # links: three links to the lattice; the mouse's only outside a link;
      # the acronym's after the \href.
      for row in 'glo.lattice 3' 'glo.mouse 1' 'acr.cpu 1'; do
        count=$(grep -a -o "/D *(wordlark\\.${row% *})" test.pdf | wc -l)
        [ "$count" = "${row#* }" ] ||
          fail "$what: $count links to ${row% *} instead of ${row#* }"
      done
      grep -a -q '/URI *(https://example.org)' test.pdf ||
        fail "$what: the \\href lost its link"
      [ "$(grep -a -o '/D *(section\.1)' test.pdf | wc -l)" -ge 3 ] ||
        fail "$what: the contents line, \\hyperref or \\hyperlink lost its link"
      has_text "$what" test 'See the lattice and central processing unit (CPU) here.' \
        'Back to the lattice.' 'Also the mouse.' 'After: lattice, CPU.'
    fi
    cd .. || exit 2
  done
done

finish
