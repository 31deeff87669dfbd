#!/usr/bin/env bash
# The makeindex step alone: makeindex with wordlark.ist on a .wls with
# makeindex's special characters quoted as a database writes them, raw and
# escaped percent signs, braces, a description far longer than makeindex's
# default line length, keys in mixed case and with digits, a duplicate line,
# one key with two definitions, and two lines with an unquoted @ and | that
# makeindex must reject.
#
#   makeindex_test.sh WORDLARK SOURCE_DIR
#
# makeindex/input.wls is stored with LF line ends and given to makeindex with
# CR LF, as wordlark writes it. The sorted file must equal
# makeindex/expected.wld byte for byte, and the transcript, from its
# "Scanning input file" line on, makeindex/expected.wli.

test_name=tex/makeindex
here=$(cd -- "$(dirname -- "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$here/common.sh"

take_arguments makeindex_test.sh makeindex "$@"

cd -- "$scratch" || exit 2
sed 's/$/\r/' "$here/makeindex/input.wls" >input.wls
use_package
# makeindex exits 0 even when it rejects lines.
run_step makeindex.out makeindex -s wordlark.ist -t input.wli -o input.wld input.wls

check_equal "sorted file" "$here/makeindex/expected.wld" input.wld
sed -n '/^Scanning input file/,$p' input.wli >transcript.txt
check_equal "transcript" "$here/makeindex/expected.wli" transcript.txt

finish
