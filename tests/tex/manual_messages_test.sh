#!/usr/bin/env bash
# Every message of the package and of the latexmk rule is in the manual's
# table of messages, so that a message added to the package without its
# explanation fails here.
#
#   manual_messages_test.sh WORDLARK SOURCE_DIR
#
# A message is the text of a \msg_new or \PackageWarningNoLine of the
# package's files (tex/wordlark.sty and tex/wordlark-*.tex), or of a warn of
# the latexmk rule (tex/latexmkrc); the manual is doc/wordlark.tex. Its fixed parts (the text between what the message fills in), three
# words or longer, must each stand in the manual's source, blanks and
# quotes made alike. Perl's variables are filled in, $. (the line number)
# among them.

test_name=tex/manual-messages
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

if [ $# -ne 2 ]; then
  echo "usage: manual_messages_test.sh WORDLARK SOURCE_DIR" >&2
  exit 2
fi
skip_unless perl
source_dir=$(cd -- "$2" && pwd) || exit 2
manual=$source_dir/doc/wordlark.tex rule=$source_dir/tex/latexmkrc
set -- "$source_dir"/tex/wordlark.sty "$source_dir"/tex/wordlark-*.tex

# The fixed parts of each message, one a line: NAME<TAB>PART.
perl -0777 -ne '
  my $b; $b = qr/\{(?:[^{}]++|(??{$b}))*\}/;
  my @messages;
  while (/\\msg_new:nnn\s*\{\s*wordlark\s*\}\s*\{\s*([^}\s]+)\s*\}\s*($b)/g) { push @messages, [$1, $2] }
  while (/\\PackageWarningNoLine\s*\{\s*wordlark\s*\}\s*($b)/g) { push @messages, ["warning", $1] }
  while (/\bwarn\s+((?:"(?:[^"\\]|\\.)*"\s*(?:\.\s*)?)+)/g) {
    my $text = join "", $1 =~ /"((?:[^"\\]|\\.)*)"/g;
    $text =~ s/\\n//g;
    push @messages, ["latexmk", $text];
  }
  for my $m (@messages) {
    my ($name, $text) = @$m;
    $text =~ s/^\{|\}$//g;
    $text =~ s/~/ /g;
    $text =~ s/\\MessageBreak/ /g;
    for my $part (split /#+\d|\\iow_char:N\s*\\\\\w*|\\[A-Za-z_:@]+|\$\w+|\$[@!.]|\\\\\w*|\\.|[{}\[\]]/, $text) {
      $part =~ s/\s+/ /g;
      $part =~ s/^[\s\x27.,:;()]+|[\s\x27.,:;()]+$//g;
      my @words = split / /, $part;
      print "$name\t$part\n" if @words >= 3;
    }
  }
' -- "$@" "$rule" >"$scratch/parts.txt" || exit 2
if [ "$(wc -l <"$scratch/parts.txt")" -lt 20 ]; then
  fail "found only $(wc -l <"$scratch/parts.txt") fixed parts of messages: the extraction is broken"
  finish
fi

# The manual, blanks collapsed and quotes made straight.
perl -0777 -pe 's/``|\x27\x27|`/\x27/g; s/\s+/ /g' -- "$manual" >"$scratch/manual.txt" || exit 2

while IFS=$'\t' read -r name part; do
  if ! grep -q -F -- "$part" "$scratch/manual.txt"; then
    fail "the manual lacks the message $name: '$part'"
  fi
done <"$scratch/parts.txt"

finish
