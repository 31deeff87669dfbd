#!/usr/bin/env bash
# Makes the pictures of the README and the manual (doc/wordlark.tex), beside this script:
#
#   example-lists.png  the glossary and the acronym list of the example
#                      (examples/latex/guide.tex), side by side;
#   style-list.png, style-long.png, style-groups.png, style-columns.png
#                      one list of styles.tex (over styles.gdf) in each style.
#
#   doc/pictures/make.sh [WORDLARK]
#
# WORDLARK is the wordlark binary, build/release/wordlark of this tree by
# default (cmake --preset release && cmake --build --preset release). Each
# document is built in a scratch directory with the four commands of the
# manual, and each picture is the part of a page that holds its words (the
# page number left out), cropped by pdflatex and rendered by pdftoppm.

# The LaTeX lines are echoed as they are: bash's echo keeps backslashes.
# shellcheck disable=SC2028
set -eu

here=$(cd -- "$(dirname -- "$0")" && pwd)
top=$(cd -- "$here/../.." && pwd)
wordlark=${1:-$top/build/release/wordlark}
if [ ! -x "$wordlark" ]; then
  echo "make.sh: $wordlark is not an executable: build wordlark first" >&2
  exit 2
fi
wordlark=$(cd -- "$(dirname -- "$wordlark")" && pwd)/$(basename -- "$wordlark")
# The pictures show this tree's package beside this tree's program: the binary must be of
# the version that project() in CMakeLists.txt sets, as its banner says.
version=$(sed -n 's/^project(wordlark VERSION \([^ )]*\).*/\1/p' "$top/CMakeLists.txt")
banner=$("$wordlark" </dev/null 2>/dev/null | head -n 1 | tr -d '\r')
if [ "$banner" != "This is Wordlark, version $version" ]; then
  echo "make.sh: $wordlark is not Wordlark $version (it says: $banner): build this tree first" >&2
  exit 2
fi
for tool in pdflatex makeindex pdftotext pdftoppm; do
  command -v "$tool" >/dev/null || { echo "make.sh: $tool is not installed" >&2; exit 2; }
done
work=$(mktemp -d -t wordlark-pictures.XXXXXX)
trap 'rm -rf -- "$work"' EXIT
export TEXINPUTS=$top/tex: INDEXSTYLE=$top/tex:
# Dots per inch: small files that still read well.
resolution=90

# build DIR JOB DATABASE: the four commands, and LaTeX once more for the
# tables and links.
build() {
  local dir=$1 job=$2 db=$3
  if ! (
    cd -- "$dir" &&
      pdflatex -interaction=nonstopmode -halt-on-error "$job" &&
      "$wordlark" "$job" "$db" &&
      makeindex -q -s wordlark.ist -t "$job.wli" -o "$job.wld" "$job.wls" &&
      pdflatex -interaction=nonstopmode -halt-on-error "$job" &&
      pdflatex -interaction=nonstopmode -halt-on-error "$job"
  ) >"$work/$job.out" 2>&1; then
    tail -n 30 -- "$work/$job.out" >&2
    echo "make.sh: building $job failed" >&2
    exit 1
  fi
}
# page_of PDF HEADING: the first page of PDF whose first line is HEADING.
page_of() {
  local pages p
  pages=$(pdfinfo "$1" | sed -n 's/^Pages: *//p')
  for ((p = 1; p <= pages; p++)); do
    if [ "$(pdftotext -f "$p" -l "$p" "$1" - | sed -n '/./{p;q;}')" = "$2" ]; then
      echo "$p"
      return
    fi
  done
  echo "make.sh: no page of $1 starts with $2" >&2
  exit 1
}
# box PDF PAGE: the box around the words of the page, without the page
# number at its foot, and a margin: x0 y0 x1 y1 in PDF points from the
# lower left corner, as graphicx's viewport takes them.
box() {
  pdftotext -bbox -f "$2" -l "$2" "$1" - | awk '
    function attr(name) {
      match($0, name "=\"[-0-9.]+\""); return substr($0, RSTART + length(name) + 2, RLENGTH - length(name) - 3) + 0
    }
    /<page / { h = attr("height"); x0 = y0 = 1e9; x1 = y1 = -1e9 }
    /<word / {
      text = $0; sub(/^[^>]*>/, "", text); sub(/<.*$/, "", text)
      if (text ~ /^[0-9ivx]+$/ && attr("yMin") > 0.85 * h) next
      if (attr("xMin") < x0) x0 = attr("xMin"); if (attr("yMin") < y0) y0 = attr("yMin")
      if (attr("xMax") > x1) x1 = attr("xMax"); if (attr("yMax") > y1) y1 = attr("yMax")
    }
    END { m = 8; printf "%d %d %d %d\n", x0 - m, h - y1 - m, x1 + m, h - y0 + m }'
}
# picture NAME PDF PAGE...: the pages side by side, tops aligned, each
# cropped to its words and framed, as NAME.png.
picture() {
  local name=$1 pdf=$2 page
  shift 2
  {
    echo '\documentclass{article}'
    echo '\usepackage{graphicx}'
    echo '\begin{document}'
    echo '\setlength\fboxsep{0pt}\setlength\fboxrule{0.4pt}'
    printf '%s' '\setbox0\hbox{'
    for page in "$@"; do
      printf '\\vtop{\\null\\hbox{\\fbox{\\includegraphics[page=%s,viewport=%s,clip]{%s}}}}\\hspace{10pt}' \
        "$page" "$(box "$pdf" "$page")" "$pdf"
    done
    echo '\unskip}'
    echo '\pdfpagewidth=\wd0 \pdfpageheight=\dimexpr\ht0+\dp0\relax'
    echo '\hoffset=-1in \voffset=-1in \shipout\box0'
    echo '\end{document}'
  } >"$work/$name.tex"
  (cd -- "$work" && pdflatex -interaction=nonstopmode -halt-on-error "$name") >"$work/$name.out" 2>&1 || {
    tail -n 30 -- "$work/$name.out" >&2
    exit 1
  }
  pdftoppm -r "$resolution" -gray -png -singlefile "$work/$name.pdf" "$here/$name"
  echo "$here/$name.png"
}

# The example, from the files that the repository holds.
mkdir -p -- "$work/example"
git -C "$top/examples/latex" ls-files -z -- . | while IFS= read -r -d '' file; do
  mkdir -p -- "$work/example/$(dirname -- "$file")"
  cp -- "$top/examples/latex/$file" "$work/example/$file"
done
build "$work/example" guide guide
guide=$work/example/guide.pdf
picture example-lists "$guide" "$(page_of "$guide" Glossary)" "$(page_of "$guide" Acronyms)"

# The styles: page 4 on holds one list a page.
mkdir -p -- "$work/styles"
cp -- "$here/styles.tex" "$here/styles.gdf" "$work/styles/"
build "$work/styles" styles styles
styles=$work/styles/styles.pdf
picture style-list "$styles" 4
picture style-long "$styles" 5 8
picture style-groups "$styles" 6
picture style-columns "$styles" 7
