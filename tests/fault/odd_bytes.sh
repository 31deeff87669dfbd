#!/usr/bin/env bash
# Files of odd bytes.
#
#   only-nul, only-cr, only-ctrl-z, as the aux file and as the database: 5,000 NUL bytes
#   (pieces whose text is empty), CR bytes (all dropped) or Ctrl-Z bytes (the first ends the
#   file); the file is read as if it were empty. Byte-exact.
#
#   garbage: 300 references in an aux file and 300 entries in a database, each after a run
#   of random bytes (a fixed sequence; every byte but Ctrl-Z, which would end the file).
#   Every reference is stored and every entry resolves its reference, with the garbage
#   after it in its trailer: standard output is byte-exact, each .wls line starts and ends
#   as its entry and label give it, the log has one stored-label line per reference, and
#   no output holds a LF without its CR.
source "$(dirname "$0")/lib.sh"

reference=$'\\WLK@entry{a}{p}{main}{n}{1}\n'
entry=$'@entry{a, A, alpha}\n'
read_as_empty_aux="$banner"$'(paper.aux )\n(parse errors:0, overrides: 0, success:0)\n\n(db.gdf )(db.gdf .)\n(parse errors:0, terms already defined: 0, success:0)\n'"$closing"
read_as_empty_db="$banner"$'(paper.aux i)\n(parse errors:0, overrides: 0, success:1)\n\n(db.gdf )(db.gdf )\n(parse errors:0, terms already defined: 0, success:0)\n\na[p](main)n@1 unresolved\n(unresolved labels: 1)'"$closing"

# tr's own escapes name the bytes.
for kind in nul:'\0' cr:'\r' ctrl-z:'\032'; do
    byte=${kind#*:}
    kind=${kind%%:*}
    new_case "only-$kind-aux"
    head -c 5000 /dev/zero | tr '\0' "$byte" >paper.aux
    printf '%s' "$entry" >db.gdf
    run_wordlark paper db
    expect_status 0
    expect_bytes stdout "$stdout" "$read_as_empty_aux"
    expect_bytes stderr "$stderr" ""
    expect_bytes paper.wls paper.wls ""
    expect_bytes paper.wlg paper.wlg ""

    new_case "only-$kind-db"
    printf '%s' "$reference" >paper.aux
    head -c 5000 /dev/zero | tr '\0' "$byte" >db.gdf
    run_wordlark paper db
    expect_status 0
    expect_bytes stdout "$stdout" "$read_as_empty_db"
    expect_bytes stderr "$stderr" ""
    expect_bytes paper.wls paper.wls ""
    expect_bytes paper.wlg paper.wlg $'\npaper.aux:1 a[p](main)n@1\na[p](main)n@1 unresolved'
done

new_case garbage
count=300
# garbage FILE-KIND: the random runs and the references or entries, on standard output.
garbage() {
    perl -e '
        my ($kind, $count) = @ARGV;
        my $x = $kind eq "aux" ? 1 : 2;
        sub byte { $x = ($x * 69069 + 1) % 4294967296; my $b = $x >> 24; $b == 26 ? 27 : $b }
        binmode STDOUT;
        for my $i (0 .. $count - 1) {
            my $length = byte() * 4;
            print map { chr byte() } 1 .. $length;
            print $kind eq "aux" ? "\n\\WLK\@entry{g$i}{p}{main}{n}{$i}\n"
                                 : "\n\@entry{g$i, G$i, d$i}";
        }' "$1" "$count"
}
garbage aux >paper.aux
garbage db >db.gdf
run_wordlark paper db
expect_status 0
markers() { head -c "$count" /dev/zero | tr '\0' "$1"; }
expect_bytes stdout "$stdout" "$banner(paper.aux $(markers i))"$'\n'"(parse errors:0, overrides: 0, success:$count)"$'\n\n'"(db.gdf $(markers o))(db.gdf $(markers .))"$'\n'"(parse errors:0, terms already defined: 0, success:$count)"$'\n'"$closing"
expect_bytes stderr "$stderr" ""
perl -e '
    binmode STDIN;
    local $/ = "|WordlarkNull}{0}\r\n";
    my $i = 0;
    while (my $line = <STDIN>) {
        my $tail = "}{main}{n}{\\WordlarkPage{p}{$i}}|WordlarkNull}{0}\r\n";
        $line =~ /^\\WordlarkEntry\{maing$i\@\{g$i\}\{G$i\}\{d$i\}\{/ && substr($line, -length $tail) eq $tail
            or die "line $i: " . substr($line, 0, 80) . "\n";
        $i++;
    }
    $i == $ARGV[0] or die "$i lines, expected $ARGV[0]\n";' "$count" <paper.wls ||
    fail "paper.wls is not one line per entry"
stored=$(perl -0777 -ne 'print scalar(() = /\r\npaper\.aux:\d+ g\d+\[p\]\(main\)n\@\d+(?=\r\n|\z)/g)' paper.wlg)
expect '[ "$stored" = "$count" ]' "paper.wlg holds $stored stored-label lines, expected $count"
for file in "$stdout" paper.wls paper.wlg; do
    expect 'crlf_clean "$file"' "$file holds a LF without its CR or a CR without its LF"
done

finish
