#!/usr/bin/env bash
# References under a case change, in bookmarks and in terms that refer to
# themselves, with pdflatex and lualatex:
#   - A starred reference under \MakeUppercase, \MakeLowercase and
#     \MakeTitlecase adds no page, as outside (its aux line says n), each
#     starred command; \wlkdisp there writes its line and is a use of the
#     acronym.
#   - \wlkac calls under a case change are counted where they are typeset:
#     two in one case change show the first use and then the short form; a
#     first use in a caption of two lines shows the long form in both of
#     its passes, the list of figures the short one; the first use follows
#     the acronym's style.
#   - \Wlk and the other forms with a capital give the capital in a
#     bookmark (hyperref's .out file).
#   - A term that shows itself, or two terms that show each other, through
#     \wlk's short way or its common way, in the text and in a printed
#     list, or through the capital of \Wlk, is an error naming the keys, with and without hyperref; the run
#     goes on.
#   - A term with math of its own inside braces ({$\alpha$}) is set in a box
#     of text by \wlk's short way in math, as outside braces.
#
#   casefaults_test.sh WORDLARK SOURCE_DIR

test_name=tex/casefaults
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments casefaults_test.sh "pdflatex makeindex pdftotext" "$@"

use_package
latex_engines
cd -- "$scratch" || exit 2

cat >terms.gdf <<'EOF'
@entry{x, ex, the letter x}
@entry{lan, lan, local area network}
@entry{mouse, mouse, a small rodent}
@entry{cpu, CPU, central processing unit}
@entry{gpu, GPU, graphics processing unit}
@entry{ram, RAM, random-access memory}
@entry{dns, DNS, domain name system}
@entry{self, self \wlk{self}, refers to itself}
@entry{ping, ping \wlk{pong}, one}
@entry{pong, pong \wlk{ping}, other}
@entry{alpha, {$\alpha$}, a letter}
@entry{beta, {\textit{b}\(\beta\)}, another letter}
EOF

# document JOB BEFORE AFTER BODY...: JOB.tex, with the preamble lines
# BEFORE and AFTER around the package's.
document() {
  local job=$1 before=$2 after=$3
  shift 3
  {
    printf '%s\n' '\documentclass{article}' "$before" '\usepackage{wordlark}' "$after" \
      '\wordlarkdatabase{terms}' '\begin{document}'
    printf '%s\n' "$@" '\end{document}'
  } >"$job.tex"
}

# Starred references: command, argument after the key, list, key, the
# list_mode of the aux line. Each is written under each case change, with
# a key of its own for the case change, so that its line is told apart.
starred=(
  'wlk||glo|x|n' 'Wlk||glo|lan|n' 'wlkdef||glo|mouse|h' 'wlkdesc||glo|x|n'
  'wlkpl||glo|lan|n' 'Wlkpl||glo|mouse|n' 'wlkadd||glo|x|n' 'wlkdisp|{shown}|glo|lan|n'
  'wlkac||acr|cpu|n' 'Wlkac||acr|gpu|n' 'wlkacshort||acr|ram|n' 'wlkaclong||acr|dns|n'
  'wlkacfull||acr|cpu|n' 'wlkacpl||acr|gpu|n' 'Wlkacfullpl||acr|ram|n'
)
cases=(MakeUppercase MakeLowercase MakeTitlecase)
body=()
for row in "${starred[@]}"; do
  IFS='|' read -r cmd arg list key mode <<<"$row"
  for change in "${cases[@]}"; do
    body+=("\\$change{\\$cmd*[$list]{$key}$arg}")
  done
done

for engine in "${engines[@]}"; do
  mkdir "$engine" && cd "$engine" || exit 2
  cp ../terms.gdf . || exit 2

  document star '' '' "${body[@]}"
  if latex "$engine" star && lists star terms && latex "$engine" star; then
    for row in "${starred[@]}"; do
      IFS='|' read -r cmd arg list key mode <<<"$row"
      if grep -q "^\\\\WLK@entry{$key}{[pm]}" star.aux; then
        fail "$engine: a starred \\$cmd under a case change adds a page: $(grep "^.WLK@entry{$key}" star.aux | sort -u | tr '\n' ' ')"
      fi
      grep -q "^\\\\WLK@entry{$key}{n}{$list}{$mode}{1}$" star.aux ||
        fail "$engine: no line of a starred \\$cmd{$key} under a case change"
    done
  fi

  # \wlkdisp under a case change: a reference with its page, and a use of
  # the acronym, whose next \wlkac shows the short form.
  document disp '' '' '\MakeUppercase{\wlkdisp[acr]{cpu}{the processor}} and \wlkac{cpu}.'
  if latex "$engine" disp && lists disp terms && latex "$engine" disp; then
    grep -q '^\\WLK@entry{cpu}{p}{acr}{n}{1}$' disp.aux ||
      fail "$engine: \\wlkdisp under a case change wrote no line of its own"
    has_text "$engine: \\wlkdisp under a case change" disp 'THE PROCESSOR and CPU.'
  fi

  # First uses: two in one case change; one in a caption of two lines,
  # measured on one line before it is set; one in the style short-long.
  document first '' '\wordlarkacstyle{ram}{short-long}' '\listoffigures' '' 'Text before.' '' \
    '\begin{figure}[h]\centering' \
    '\caption{A picture of the \MakeUppercase{\wlkac{gpu}} with some more words here to fill.}' \
    '\end{figure}' '' 'Later the \wlkac{gpu}.' '' \
    'One \MakeUppercase{\wlkac{cpu} and \wlkac{cpu}}, then \wlkac{cpu};' \
    'two \MakeUppercase{\wlkac{ram}} and \wlkac{ram}.'
  if build_printed "$engine" first && latex "$engine" first; then
    has_text "$engine: first uses under a case change" first \
      'Figure 1: A picture of the GRAPHICS PROCESSING UNIT (GPU) with some more words here to fill.' \
      'Later the GPU.' \
      'One CENTRAL PROCESSING UNIT (CPU) AND CPU, then CPU;' \
      'two RAM (RANDOM-ACCESS MEMORY) and RAM.'
    has_text "$engine: the list of figures" first 'A picture of the GPU with some more words'
    log_has "$engine: first uses under a case change" first no \
      "The first use of an acronym" "have changed"
  fi

  # Math in braces, the short way's first reference and a later one.
  document math '' '' 'In math $\wlk{alpha} + \wlk{beta}$, $\wlk{alpha}+\wlk{beta}$; in text \wlk{alpha}.'
  if latex "$engine" math && lists math terms && latex "$engine" math; then
    grep -q '^\\WLK@entry{alpha}{p}{glo}{n}{1}$' math.aux ||
      fail "$engine: no aux line of a term with math in braces"
  fi
  cd .. || exit 2
done

# Bookmarks of the forms with a capital, as hyperref writes them with its
# defaults (UTF-16); under a case change, the case change's own.
utf16() {
  printf '\\376\\377'
  printf '%s' "$1" | sed 's/./\\000&/g; s/ /\\040/g; s/(/\\050/g; s/)/\\051/g'
}
bookmarks=(
  'Ex and ex' 'Lans, The letter x' 'Mouse' 'CPU, Graphics processing unit'
  'Central processing unit (CPU)' 'EX ex'
)
for engine in "${engines[@]}"; do
  mkdir "bm-$engine" && cd "bm-$engine" || exit 2
  cp ../terms.gdf . || exit 2
  document bm '\usepackage{hyperref}' '' '\section{\Wlk{x} and \wlk{x}}' \
    '\section{\Wlkpl{lan}, \Wlkdesc{x}}' '\section{\Wlkdef{mouse}}' \
    '\section{\Wlkac{cpu}, \Wlkaclong{gpu}}' '\section{\Wlkacfull{cpu}}' \
    '\section{\MakeUppercase{\Wlk{x}} \MakeLowercase{\Wlk{x}}}' 'Text.'
  if build_printed "$engine" bm; then
    for bookmark in "${bookmarks[@]}"; do
      grep -q -F -- "{$(utf16 "$bookmark")}" bm.out ||
        fail "$engine: no bookmark '$bookmark' in bm.out"
    done
    log_has "$engine: bookmarks" bm no 'Token not allowed in a PDF string' 'removing'
  fi
  cd .. || exit 2
done

# Terms that show themselves, without and with hyperref: the short way
# (\wlk), the common way (\wlk*, a list in brackets) and a printed list.
for preamble in '' '\usepackage{hyperref}'; do
  dir=loop${preamble:+-hyperref}
  mkdir "$dir" && cd "$dir" || exit 2
  cp ../terms.gdf . || exit 2
  document loop "$preamble" '' 'A \wlk{self}, \wlk{self}; B \wlk*{self}; C \wlk{ping}, \wlk[glo]{pong}; D \wlk{x}; E \Wlk{self}.' \
    '\printwordlark{Glossary}'
  if latex pdflatex loop && lists loop terms; then
    pdflatex -interaction=nonstopmode loop >loop-2.out 2>&1
    if grep -q 'capacity exceeded' loop.log; then
      fail "$dir: a term that shows itself fills TeX's memory"
    else
      log_has "$dir" loop yes \
        "The term of key 'self' of list 'glo' shows itself again, through 'self' -> 'self'." \
        "The term of key 'ping' of list 'glo' shows itself again, through 'ping' -> 'pong' -> 'ping'." \
        "The term of key 'pong' of list 'glo' shows itself again, through 'pong' -> 'ping' -> 'pong'."
      has_text "$dir: terms that show themselves" loop \
        'A self self, self self; B self self; C ping pong ping, pong ping pong; D ex; E Self self.' \
        'ex the letter x 1'
    fi
  fi
  cd .. || exit 2
done

finish
