#!/usr/bin/env bash
# The release's wordlark.tds.zip installs and builds the example: unpacked
# into an empty TEXMFHOME, with nothing of the source tree's tex/ on TeX's
# path, the example is built with the four commands (and with latexmk and
# the rule from the archive, where latexmk is installed).
#
#   tds_test.sh WORDLARK SOURCE_DIR ZIP
#
# ZIP is the built wordlark.tds.zip, or "none" where the build has no manual
# (no pdflatex or makeindex when it was configured): the test is skipped.
# cmake ($CMAKE, or the one on the PATH) unpacks the zip, so that unzip is
# not needed.
#
# Checked: TeX and makeindex find the package and the style in the unpacked
# tree, and the LaTeX runs read every file of the package from there (their
# -recorder lists); texdoc (where installed) finds the manual; the text of
# the PDF equals that of the example built from the source tree
# (example/text.txt, which tex/example-hyperref checks).

test_name=tex/tds
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

if [ $# -ne 3 ]; then
  echo "usage: tds_test.sh WORDLARK SOURCE_DIR ZIP|none" >&2
  exit 2
fi
wordlark=$1 zip=$3 cmake=${CMAKE:-cmake}
source_dir=$(cd -- "$2" && pwd) || exit 2
if [ "$zip" = none ]; then
  echo "SKIPPED $test_name: the build has no manual, so no wordlark.tds.zip (pdflatex or makeindex missing)"
  exit 77
fi
skip_unless pdflatex makeindex pdftotext kpsewhich
if [ ! -f "$zip" ]; then
  fail "$zip does not exist: build the default target (or the target tds) first"
  finish
fi
zip=$(cd -- "$(dirname -- "$zip")" && pwd)/$(basename -- "$zip")
if [ ! -x "$wordlark" ]; then
  echo "tds_test.sh: $wordlark is not an executable" >&2
  exit 2
fi
wordlark=$(cd -- "$(dirname -- "$wordlark")" && pwd)/$(basename -- "$wordlark")

texmf=$scratch/texmf
mkdir -p -- "$texmf" || exit 2
(cd -- "$texmf" && "$cmake" -E tar xf "$zip") || {
  fail "unpacking $zip failed"
  finish
}
unset TEXINPUTS INDEXSTYLE
export TEXMFHOME=$texmf

for pair in "tex wordlark.sty tex/latex/wordlark" "ist wordlark.ist makeindex/wordlark"; do
  read -r format name dir <<<"$pair"
  found=$(kpsewhich -format="$format" "$name")
  if [ "$found" != "$texmf/$dir/$name" ]; then
    fail "kpsewhich finds $name at '$found', not in $texmf/$dir"
  fi
done
manual=$texmf/doc/latex/wordlark/wordlark.pdf
if [ ! -f "$manual" ]; then
  fail "the archive holds no doc/latex/wordlark/wordlark.pdf"
elif command -v texdoc >/dev/null 2>&1; then
  if ! texdoc -M -l wordlark 2>&1 | grep -q -F -- "$manual"; then
    fail "texdoc -l wordlark does not list $manual:"
    texdoc -M -l wordlark 2>&1 | head -n 5
  fi
else
  echo "$test_name: texdoc is not installed: only the manual's place is checked"
fi
for file in doc/latex/wordlark/README.md doc/latex/wordlark/latexmkrc doc/man/man1/wordlark.1 \
  doc/man/man1/wordlark-convert.1; do
  [ -f "$texmf/$file" ] || fail "the archive holds no $file"
done

# package_from_tree FLS: every file of the package that a run read came
# from the unpacked tree, and wordlark.sty was among them.
package_from_tree() {
  local outside
  if ! grep -q "^INPUT $texmf/tex/latex/wordlark/wordlark\.sty$" "$1"; then
    fail "$1: the run did not read wordlark.sty from $texmf"
  fi
  outside=$(grep -E '^INPUT .*/wordlark[^/]*\.(sty|tex)$' "$1" | grep -v -F "INPUT $texmf/" | sort -u)
  if [ -n "$outside" ]; then
    fail "$1: the run read files of the package from outside the tree: $outside"
  fi
}

# same_text PDF: the text of PDF equals that of the example.
same_text() {
  pdf_text "$1" "$1.txt" || return
  if ! cmp -s -- "$here/example/text.txt" "$1.txt"; then
    fail "the text of $1 differs from example/text.txt (- expected, + actual):"
    diff -u -- "$here/example/text.txt" "$1.txt" | head -n 40
  fi
}

latex=(pdflatex -interaction=nonstopmode -halt-on-error -recorder)
work=$scratch/four
copy_sources "$source_dir/examples/latex" "$work" || exit 2
if (
  cd -- "$work" &&
    run_step latex1.out "${latex[@]}" guide &&
    run_step wordlark.out "$wordlark" guide guide &&
    run_step makeindex.out makeindex -s wordlark.ist -t guide.wli -o guide.wld guide.wls &&
    run_step latex2.out "${latex[@]}" guide
); then
  grep -q ' 0 rejected)' "$work/guide.wli" || fail "makeindex rejected entries: $(cat "$work/guide.wli")"
  package_from_tree "$work/guide.fls"
  same_text "$work/guide.pdf"
else
  failed=1
fi

if command -v latexmk >/dev/null 2>&1; then
  work=$scratch/latexmk
  copy_sources "$source_dir/examples/latex" "$work" || exit 2
  # The rule from the archive, in place of the example's own, which takes
  # the package from the source tree.
  printf '$wordlark = "%s";\ndo "%s" or die "cannot load the rule: $@ $!\\n";\n' \
    "$wordlark" "$texmf/doc/latex/wordlark/latexmkrc" >"$work/latexmkrc"
  if (cd -- "$work" && run_step latexmk.out latexmk -pdf -recorder -interaction=nonstopmode guide); then
    package_from_tree "$work/guide.fls"
    same_text "$work/guide.pdf"
  else
    failed=1
  fi
else
  echo "$test_name: latexmk is not installed: its build is left out"
fi

finish
