#!/usr/bin/env bash
# With hyperref, the package makes the links of its references and of its
# page lists itself where hyperref's definitions are those it knows, and
# leaves them to \hyper@link otherwise: the PDF must be the same, byte for
# byte. Each document is built until its lists are printed with links; then
# its last run is made twice from the same files, once as it is and once
# with every link left to \hyper@link, and the two PDF files are compared.
# The document has links to terms (\wlk, \wlkdesc, \wlkac), page lists with
# roman pages, ranges, main pages, and pages whose names need escaping, a
# NoHyper environment, and a \hypersetup in the text; it is built with
# hyperref's default links, with coloured links, and with verbose links and
# other borders. pdflatex, and lualatex where it is installed.
#
#   links_test.sh WORDLARK SOURCE_DIR

# The LaTeX lines are written as they are.
# shellcheck disable=SC2016,SC2028
# 'step && step || continue' goes on with the next case after a failed
# step, which run_step has reported.
# shellcheck disable=SC2015
test_name=tex/links
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments links_test.sh "pdflatex makeindex cmp" "$@"

same_pdf_env
latex_engines
cd -- "$scratch" || exit 2

cat >terms.gdf <<'EOF'
@entry{alpha, alpha, the first term}
@entry{beta, beta, a term on a run of pages}
@entry{gamma, gamma (g), a term with parentheses}
@entry{delta, delta, a term on odd pages}
@acronym{cpu, CPU, central processing unit}
EOF

# write_document JOB OPTIONS: JOB.tex with hyperref's OPTIONS.
write_document() {
  {
    echo '\documentclass{article}'
    echo '\usepackage{wordlark}'
    echo '\wordlarkdatabase{terms}'
    echo "\\usepackage[$2]{hyperref}"
    echo '\begin{document}'
    echo '\pagenumbering{roman}'
    echo 'Front matter names \wlk{alpha} and \wlk{gamma}.\newpage'
    echo 'And \wlkdesc{alpha} again.\newpage'
    echo '\pagenumbering{arabic}'
    for page in 1 2 3 4 5 6; do
      echo "Page $page: \\wlk{beta}, \\wlk{alpha}."
      [ $((page % 2)) = 1 ] && echo 'And \wlk{delta}, \wlkac{cpu}.'
      [ "$page" = 3 ] && echo 'Defined here: \wlkdef{gamma}.'
      [ "$page" = 4 ] && echo '\begin{NoHyper}No link: \wlk{alpha}.\end{NoHyper}'
      [ "$page" = 5 ] && echo '\hypersetup{linkbordercolor={0 0 1}}'
      echo '\newpage'
    done
    echo '\renewcommand\thepage{A(\arabic{page})}'
    echo 'Odd page names: \wlk{gamma}, \wlk{beta}.\newpage'
    echo '\printwordlark{Glossary}'
    echo '\printwordlark[acr]{Acronyms}'
    echo '\end{document}'
  } >"$1.tex"
}

# The last run on the package's plain paths: every link left to hyperref.
cat >hyperref-links.tex <<'EOF'
\PassOptionsToPackage{plain}{wordlark}
EOF
# The other: whether the package knew hyperref's definitions.
cat >known-links.tex <<'EOF'
\makeatletter
\ExplSyntaxOn
\AddToHook { begindocument / end }
  {
    \cs_if_eq:NNTF \__wordlark_borrow_known_link:nnn \hyper@link
      { \typeout { LINKS~KNOWN } } { \typeout { LINKS~UNKNOWN } }
  }
\ExplSyntaxOff
\makeatother
EOF

options=(
  default ''
  colour 'colorlinks,linkcolor=blue'
  verbose 'verbose,pdfborder={0 0 2},linkbordercolor={0 1 0},pdfhighlight=/O'
)
for engine in "${engines[@]}"; do
  for ((i = 0; i < ${#options[@]}; i += 2)); do
    job=links-$engine-${options[i]}
    what="$engine, ${options[i]} links"
    write_document "$job" "${options[i + 1]}"
    build_printed "$engine" "$job" &&
      last_run_twice "$engine" "$job" known-links hyperref-links || continue
    grep -q 'LINKS KNOWN' "$job-first.log" ||
      fail "$what: the package does not know hyperref's links"
    if ! cmp -s -- "$job-first.pdf" "$job.pdf"; then
      fail "$what: the PDF differs from the one that hyperref's links make"
    fi
    # A verbose hyperref logs every link: the same lines in both runs.
    if [ "${options[i]}" = verbose ]; then
      if ! diff <(grep -A1 'Reference (link)' "$job-first.log") \
        <(grep -A1 'Reference (link)' "$job.log") >/dev/null; then
        fail "$what: the log's lines of the links differ"
      fi
      grep -q 'Reference (link)' "$job.log" ||
        fail "$what: hyperref logged no links"
    fi
  done
done
finish
