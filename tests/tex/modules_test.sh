#!/usr/bin/env bash
# The package keeps to its own structure (see the top of tex/wordlark.sty):
# each module (tex/wordlark-*.tex) names its prefix in a line "% Prefix
# \__wordlark_NAME_.", and a module or wordlark.sty uses an internal name of
# another module, or an item of the store marked as another module's
# (<start>/<tag>.<mark>), only where that module lists it under "Internal
# commands needed elsewhere"; the document commands and design hooks are
# defined in wordlark.sty alone. Comments do not count.
#
#   modules_test.sh WORDLARK SOURCE_DIR
test_name=tex/modules
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

if [ $# -ne 2 ]; then
  echo "usage: modules_test.sh WORDLARK SOURCE_DIR" >&2
  exit 2
fi
skip_unless perl
source_dir=$(cd -- "$2" && pwd) || exit 2

cd -- "$source_dir/tex" || exit 2
perl -e '
  my (%file, %listed, %code);
  for my $f ("wordlark.sty", glob("wordlark-*.tex")) {
    open my $in, "<", $f or die "$f: $!\n";
    my $text = do { local $/; <$in> };
    (my $code = $text) =~ s/^[ \t]*%.*$//mg;
    $code{$f} = $code;
    next if $f eq "wordlark.sty";
    my ($prefix) = $text =~ /^% Prefix \\__wordlark_([a-z]+)_\./m
      or do { print "$f names no prefix\n"; next };
    my ($list) = $text =~ /Internal commands needed elsewhere:\n((?:%.*\n)*)/
      or do { print "$f lists nothing it offers\n"; next };
    $file{$prefix} = $f;
    $listed{$f} = $list;
  }
  # The mark of a store item is the prefix of its module.
  my %mark = %file;
  for my $f (sort keys %code) {
    my %seen;
    while ($code{$f} =~ /\\[lgcq]?__wordlark_([a-z]+)_[A-Za-z_@]*(?::[A-Za-z]*)?/g) {
      my ($name, $p) = ($&, $1);
      next unless exists $file{$p} && $file{$p} ne $f && !$seen{$name}++;
      print "$f uses $name, which $file{$p} does not list\n"
        unless index($listed{$file{$p}}, $name) >= 0;
    }
    while ($code{$f} =~ m{/\s*([A-Za-z@]+)\.([a-z]+)\b}g) {
      my ($item, $m) = ("/$1.$2", $2);
      next unless exists $mark{$m} && $mark{$m} ne $f && !$seen{$item}++;
      print "$f uses the store item $item, which $mark{$m} does not list\n"
        unless index($listed{$mark{$m}}, $item) >= 0;
    }
    next if $f eq "wordlark.sty";
    while ($code{$f} =~ /^\\(?:cs_new|cs_gset|cs_set|NewDocumentCommand|DeclareDocumentCommand|newcommand|DeclareRobustCommand)\S* *(\\(?:wlk|Wlk|wordlark[a-z]|Wordlark[A-Z]|printwordlark)[A-Za-z]*)/mg) {
      print "$f defines $1, which belongs in wordlark.sty\n";
    }
  }
' >"$scratch/faults.txt" 2>&1 || fail "the check of the modules did not run"
if [ -s "$scratch/faults.txt" ]; then
  fail "the modules do not keep to their structure:"
  cat -- "$scratch/faults.txt"
fi
finish
