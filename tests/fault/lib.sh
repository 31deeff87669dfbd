# Helpers of the fault tests, sourced by each script with the wordlark binary as $1.
#
#   new_case NAME        makes an empty work directory for case NAME and enters it
#   run_wordlark ARG...  runs the binary there as "wordlark", standard input from
#                        /dev/null; sets $status, $stdout and $stderr (files outside the
#                        work directory)
#   run_limited OPTION VALUE... -- ARG...
#                        the same under limits of ulimit, such as -n 64 (open files),
#                        -s 256 (stack, KiB) or -f 300 (size of a file written, KiB)
#   crlf                 filter: every LF becomes CR LF, as the program writes text
#   expect_status N
#   expect_bytes WHAT FILE TEXT   FILE holds exactly TEXT, its LFs as CR LF
#   expect_same WHAT FILE EXPECTED_FILE
#   expect_files NAME...          the work directory holds exactly these names
#   crlf_clean FILE               FILE has every LF after a CR and every CR before a LF
#   expect COMMAND WHAT           a test that must hold
#   skip WHAT            a check that cannot run here (a missing capability or limit)
#   finish               the script's exit status: 1 when a check failed, otherwise 77
#                        when a check could not run, otherwise 0
#
# A failed check prints the case, what differs (control bytes visible) and goes on; so does
# a skipped one. A script thus runs every check it can. It reports itself skipped (77, the
# SKIP_RETURN_CODE that CMake sets for it) only when nothing failed: a failure outranks a
# skip, and ctest shows a script as passed only when every check of it ran and held.
set -u
export LC_ALL=C

bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
scratch=$(mktemp -d)
trap 'chmod -R u+rwx "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
failures=0
skipped=0
case_name=

new_case() {
    case_name=$1
    mkdir -p "$scratch/$case_name/work"
    cd "$scratch/$case_name/work" || exit 2
    stdout=$scratch/$case_name/stdout
    stderr=$scratch/$case_name/stderr
}

run_wordlark() {
    (exec -a wordlark "$bin" "$@") </dev/null >"$stdout" 2>"$stderr"
    status=$?
}

# Descriptors inherited from the caller are closed first, so that only the limit counts
# open files, and SIGXFSZ is ignored, so that a write past a file size limit fails with
# EFBIG ("File too large") instead of ending the run. A limit that cannot be set gives the
# status 125.
run_limited() {
    local limits=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        limits+=("$1")
        shift
    done
    shift
    (
        for fd in /proc/$BASHPID/fd/*; do
            fd=${fd##*/}
            [ "$fd" -gt 2 ] && eval "exec $fd>&-" 2>/dev/null
        done
        set -- "${limits[@]}" -- "$@"
        while [ "$1" != -- ]; do
            ulimit "$1" "$2" || exit 125
            shift 2
        done
        shift
        trap '' XFSZ
        exec -a wordlark "$bin" "$@"
    ) </dev/null >"$stdout" 2>"$stderr"
    status=$?
}

crlf() {
    sed -z 's/\n/\r\n/g'
}

fail() {
    echo "FAILED: $case_name: $1"
    failures=$((failures + 1))
}

# Shows a file's bytes with CR, NUL and the like visible, at most 40 lines of 200 columns.
show() {
    cat -A -- "$1" | cut -c1-200 | head -n 40
}

expect_status() {
    [ "$status" = "$1" ] || fail "exit status $status, expected $1"
}

expect_same() {
    local what=$1 actual=$2 expected=$3
    if [ ! -e "$actual" ]; then
        fail "$what: no such file"
    elif ! cmp -s -- "$actual" "$expected"; then
        fail "$what differs: $(cmp -- "$actual" "$expected" 2>&1 | sed 's/^[^:]*: //')"
        echo "--- expected $what"
        show "$expected"
        echo "--- actual $what"
        show "$actual"
    fi
}

expect_bytes() {
    local what=$1 actual=$2 expected=$scratch/$case_name/expected.$RANDOM
    printf '%s' "$3" | crlf >"$expected"
    expect_same "$what" "$actual" "$expected"
}

expect_files() {
    local actual expected
    actual=$(ls -A | tr '\n' ' ')
    expected=
    [ $# -eq 0 ] || expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    [ "$actual" = "$expected" ] || fail "files left: '$actual', expected '$expected'"
}

crlf_clean() {
    perl -0777 -ne 'exit(/(?<!\r)\n|\r(?!\n)/ ? 1 : 0)' -- "$1"
}

expect() {
    eval "$1" || fail "$2"
}

skip() {
    echo "SKIPPED: $case_name: $1"
    skipped=$((skipped + 1))
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    if [ "$skipped" -ne 0 ]; then
        echo "$skipped check(s) could not run here"
        exit 77
    fi
    exit 0
}

# The version is the one project() sets in CMakeLists.txt, as the binary's banner has it.
version=$(sed -n 's/^project(wordlark VERSION \([^ )]*\).*/\1/p' \
    "$(dirname "${BASH_SOURCE[0]}")/../../CMakeLists.txt")
[ -n "$version" ] || { echo "lib.sh: no project(wordlark VERSION ...) in CMakeLists.txt"; exit 2; }
banner="This is Wordlark, version $version"$'\nThis program comes with NO WARRANTY, to the extent permitted by law.\n'
closing=$'\nWrote output-file paper.wls, log-file paper.wlg\n'
