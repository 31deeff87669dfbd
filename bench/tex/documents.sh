# What the scripts of the LaTeX benchmark share: building the tools and writing the
# documents of one size. Sourced by run.sh and phases.sh from the repository's root, with
# root, build, terms and seed set.
# shellcheck shell=bash disable=SC2154  # those four are the sourcing script's

note() { printf '%s\n' "$*" >&2; }

# base_missing: adds to the array missing the Debian packages of the tools that every
# script needs and this machine lacks.
base_missing() {
    command -v cmake >/dev/null || missing+=(cmake)
    command -v g++ >/dev/null || missing+=(g++)
    command -v make >/dev/null || missing+=(make)
    command -v pdflatex >/dev/null || missing+=(texlive-latex-base)
    command -v makeindex >/dev/null || missing+=(texlive-binaries)
    command -v pdfinfo >/dev/null || missing+=(poppler-utils)
}

# install_missing HINT: installs the packages of the array missing from Debian's archive,
# as root and unless BENCH_NO_INSTALL=1; otherwise names them, with HINT, and stops.
install_missing() {
    [ ${#missing[@]} -gt 0 ] || return 0
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null && [ "${BENCH_NO_INSTALL:-0}" != 1 ]; then
        note "installing ${missing[*]}"
        apt-get update >/dev/null
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
            "${missing[@]}" >/dev/null
    else
        note "missing ${missing[*]}: install them${1:+ ($1)}"
        exit 1
    fi
}

# Builds wordlark and gen_document in $build and points TeX at the package.
build_tools() {
    note "building wordlark and the document generator in build/bench"
    mkdir -p "$build"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DWORDLARK_BENCH=ON \
        -DWORDLARK_TESTS=OFF >"$build/configure.log" 2>&1 ||
        { cat "$build/configure.log" >&2; exit 1; }
    cmake --build "$build" -j "$(nproc)" --target wordlark gen_document >"$build/build.log" 2>&1 ||
        { cat "$build/build.log" >&2; exit 1; }
    wordlark=$build/wordlark
    gen_document=$build/bench/gen_document
    export TEXINPUTS=$root/tex: INDEXSTYLE=$root/tex:
}

latex() { pdflatex -interaction=batchmode "$1"; }

# wordlark_step DOC: wordlark and makeindex after a run of DOC, as an author runs them.
wordlark_step() {
    "$wordlark" "$1" terms >/dev/null 2>&1 || true
    makeindex -q -s wordlark.ist -t "$1".wli -o "$1".wld "$1".wls || true
}

# The plain forms write by hand the document that wordlark's runs typeset, page lists
# included: their pages come from a settled wordlark build of each size (run 1, wordlark,
# makeindex, two runs more), made once, untimed, before the documents are written again
# with them. The nopages forms leave the page lists out, as a document without a glossary
# tool would.
prepare() {
    local doc
    for doc in wordlark wordlark-links; do
        latex "$doc" >/dev/null 2>&1 || true
        wordlark_step "$doc"
        latex "$doc" >/dev/null 2>&1 || true
        latex "$doc" >/dev/null 2>&1 || true
        pdfinfo "$doc".pdf 2>/dev/null | awk '/^Pages:/ { print $2 }' >"settled-$doc"
    done
}

# make_documents SIZE DIR: every form of the document with SIZE references in DIR, the
# plain ones with the pages of a settled build.
make_documents() {
    mkdir -p "$2"
    "$gen_document" --out "$2" --refs "$1" --terms "$terms" --seed "$seed"
    note "preparing the page lists of the plain forms: $1 references"
    (cd "$2" && prepare)
    "$gen_document" --out "$2" --refs "$1" --terms "$terms" --seed "$seed" --pages "$2"
}

# make_dictionary N DIR: a dictionary in DIR: wordlark.tex, a \wlkall list of the N terms of
# terms.gdf with one of them referenced, and plain.tex, the same list typed out as a
# description list, each term with its description.
make_dictionary() {
    mkdir -p "$2"
    awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++)
        printf "@entry{t%06d, term %d, the description of term number %d}\n", i, i, i }' >"$2/terms.gdf"
    printf '%s\n' '\documentclass{article}' '\usepackage{wordlark}' '\begin{document}' \
        '\wlkall' 'See \wlk{t000005}.' '\printwordlark{Dictionary}' '\end{document}' >"$2/wordlark.tex"
    {
        printf '%s\n' '\documentclass{article}' '\begin{document}' 'See term 5.' \
            '\section*{Dictionary}' '\begin{description}'
        awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++)
            printf "\\item[term %d] the description of term number %d\n", i, i }'
        printf '%s\n' '\end{description}' '\end{document}'
    } >"$2/plain.tex"
}
