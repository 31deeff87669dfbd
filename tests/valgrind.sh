#!/usr/bin/env bash
# Runs the whole test suite with every run of wordlark under Valgrind's memcheck, and the
# unit tests under it once; fails on any error or leak that Valgrind reports.
#
#   tests/valgrind.sh [BUILD_DIR]      (default build/valgrind)
#
# Configures and builds a Debug build without sanitizers in BUILD_DIR, then, for the run of
# ctest only, puts a wrapper in place of BUILD_DIR/wordlark that starts the real binary under
# Valgrind with argument 0 "wordlark" and writes Valgrind's reports to BUILD_DIR/valgrind-logs
# (standard error stays byte-exact). WORDLARK_MEMORY_CHECKER=valgrind tells the tests that
# cannot work under Valgrind (an address-space limit, a resident-size bound) to skip.
# The sanitizer build (the asan preset) checks leaks with LeakSanitizer instead.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/valgrind}
command -v valgrind >/dev/null || {
    echo "valgrind.sh: valgrind is not installed (apt-get install valgrind)" >&2
    exit 2
}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DWORDLARK_SANITIZE=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
build=$(cd "$build" && pwd)

logs=$build/valgrind-logs
real=$build/valgrind-real
rm -rf "$logs" "$real"
mkdir -p "$logs" "$real"
mv "$build/wordlark" "$real/wordlark"
restore() { mv -f "$real/wordlark" "$build/wordlark"; }
trap restore EXIT
cat >"$build/wordlark" <<EOF
#!/usr/bin/env bash
# Started through PATH so that the program's argument 0 is "wordlark".
PATH="$real:\$PATH" exec valgrind --quiet --error-exitcode=99 --leak-check=full \\
    --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \\
    --log-file="$logs/%p.log" wordlark "\$@"
EOF
chmod +x "$build/wordlark"

status=0
WORDLARK_MEMORY_CHECKER=valgrind ctest --test-dir "$build" -j "$(nproc)" --output-on-failure \
    --timeout 3000 || status=1
valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    "$build/tests/unit/wordlark_unit_tests" >"$logs/unit-tests.out" 2>&1 || {
    echo "valgrind.sh: the unit tests under Valgrind failed:"
    tail -n 60 "$logs/unit-tests.out"
    status=1
}

runs=$(find "$logs" -name '*.log' | wc -l)
reports=$(find "$logs" -name '*.log' -size +0 | wc -l)
if [ "$reports" -ne 0 ]; then
    echo "valgrind.sh: Valgrind reported errors in $reports of $runs runs:"
    find "$logs" -name '*.log' -size +0 | head -n 5 | xargs cat
    status=1
fi
echo "valgrind.sh: $runs runs of wordlark under Valgrind, $reports with errors"
exit $status
