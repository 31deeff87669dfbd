#!/usr/bin/env bash
# Run before the tex tests (a CTest fixture): one lualatex run, which builds
# luaotfload's font cache. On a machine without that cache the tex tests'
# first lualatex runs would all build it at once, and one of them may then
# fail to read what another is writing. Skipped (77) without lualatex.
command -v lualatex >/dev/null || exit 77
dir=$(mktemp -d) || exit 1
trap 'rm -rf -- "$dir"' EXIT
cd -- "$dir" || exit 1
printf '%s\n' '\documentclass{article}' '\begin{document}' 'Fonts.' '\end{document}' >fonts.tex
lualatex -interaction=batchmode fonts >/dev/null 2>&1 || { cat fonts.log 2>/dev/null | tail -n 20; exit 1; }
