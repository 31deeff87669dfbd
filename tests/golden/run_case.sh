#!/usr/bin/env bash
# Runs one golden case against a wordlark binary and compares every byte.
#
#   run_case.sh BINARY CASEDIR [STARTER...]
#
# STARTER, when given, is a command that runs as `STARTER... wordlark BINARY ARGS...` and
# starts BINARY with argument 0 "wordlark" and the arguments ARGS: for a binary that the
# shell cannot start itself, such as a Windows build under wine.
#
# CASEDIR holds:
#   args     the arguments after the program name, one per line
#   in/      optional; copied into a fresh, empty work directory
#   gen      optional bash script, run in the work directory before the
#            program, for inputs too large or too odd to commit
#   out/     optional; every file the run creates or changes, exact bytes
#   out.sha256  optional; "CHECKSUM  NAME" lines (sha256sum's format) for
#            files the run creates that are too large to commit: each stands
#            for out/NAME, compared by its checksum
#   stdout   expected standard output
#   stderr   expected standard error
#   status   expected exit status, as text
#
# WORDLARK_GOLDEN_SYSTEM=windows says that BINARY is a Windows build: the system's own
# error texts that Windows words otherwise (see windows_error_texts) are expected in its
# words.
#
# The program runs in the work directory with argument 0 "wordlark" and
# standard input from /dev/null. Afterwards every file of the work directory
# must be in out/ or be an input left unchanged, and every file of out/ must
# exist. Nothing is normalised.
#
# WORDLARK_UPDATE=1 rewrites the expected files of the case from the actual
# run instead of comparing (review the result with git diff).
#
# Exit status: 0 pass (or updated), 1 mismatch, 2 usage or setup error.

set -u
export LC_ALL=C

if [ $# -lt 2 ]; then
  echo "usage: run_case.sh BINARY CASEDIR [STARTER...]" >&2
  exit 2
fi
starter=("${@:3}")

abs_path() {
  local dir base
  dir=$(dirname -- "$1") && base=$(basename -- "$1") &&
    dir=$(cd -- "$dir" && pwd) && printf '%s/%s\n' "$dir" "$base"
}

binary=$(abs_path "$1") || exit 2
case_dir=$(cd -- "$2" 2>/dev/null && pwd) || {
  echo "run_case.sh: no case directory $2" >&2
  exit 2
}
name=$(basename -- "$case_dir")

if [ ! -x "$binary" ]; then
  echo "run_case.sh: $binary is not an executable" >&2
  exit 2
fi
for f in args stdout stderr status; do
  if [ ! -f "$case_dir/$f" ] && [ "${WORDLARK_UPDATE:-}" != 1 ]; then
    echo "run_case.sh: $name: missing $f" >&2
    exit 2
  fi
done

# Where Windows gives another system error text (strerror) than POSIX systems for the same
# failure: sed expressions that turn the expected standard error into Windows' words.
#   A file name that ends in a line feed (from an include line without its "}"), whose
#   report therefore starts a line with ": ", is no valid name there: EINVAL, "Invalid
#   argument", where a POSIX system finds no such file.
windows_error_texts=(-e 's/^: No such file or directory\r$/: Invalid argument\r/')
system=${WORDLARK_GOLDEN_SYSTEM:-posix}
case $system in
posix | windows) ;;
*)
  echo "run_case.sh: unknown WORDLARK_GOLDEN_SYSTEM $system" >&2
  exit 2
  ;;
esac
if [ "$system" != posix ] && [ "${WORDLARK_UPDATE:-}" = 1 ]; then
  echo "run_case.sh: the expected files are rewritten from a run on a POSIX system only" >&2
  exit 2
fi

scratch=$(mktemp -d -t wordlark-golden.XXXXXX) || exit 2
keep=0
# shellcheck disable=SC2317  # called through the trap
cleanup() {
  if [ "$keep" = 1 ]; then
    echo "work directory kept: $scratch/work"
  else
    rm -rf -- "$scratch"
  fi
}
trap cleanup EXIT
trap 'exit 2' HUP INT TERM

work=$scratch/work
before=$scratch/before
mkdir -- "$work" || exit 2

if [ -d "$case_dir/in" ]; then
  cp -pR -- "$case_dir/in/." "$work/" || exit 2
fi
if [ -f "$case_dir/gen" ]; then
  if ! (cd -- "$work" && bash "$case_dir/gen") >"$scratch/gen.log" 2>&1; then
    echo "run_case.sh: $name: gen failed:" >&2
    cat -- "$scratch/gen.log" >&2
    keep=1
    exit 2
  fi
fi
# The inputs as they were, to tell unchanged inputs from the run's files.
cp -pR -- "$work" "$before" || exit 2

args=()
if [ -f "$case_dir/args" ]; then
  mapfile -t args <"$case_dir/args"
fi

if [ ${#starter[@]} -eq 0 ]; then
  (cd -- "$work" && exec -a wordlark "$binary" ${args[@]+"${args[@]}"})
else
  (cd -- "$work" && exec "${starter[@]}" wordlark "$binary" ${args[@]+"${args[@]}"})
fi <"/dev/null" >"$scratch/stdout" 2>"$scratch/stderr"
status=$?

# Every non-directory below a directory, as relative paths, NUL-separated.
list_files() {
  (cd -- "$1" && find . ! -type d -print0 | sort -z)
}

# Files of the work directory that are not unchanged inputs.
produced=$scratch/produced
: >"$produced"
removed=$scratch/removed
: >"$removed"
while IFS= read -r -d '' f; do
  if [ ! -e "$before/$f" ] && [ ! -L "$before/$f" ] ||
    ! cmp -s -- "$before/$f" "$work/$f"; then
    printf '%s\0' "$f" >>"$produced"
  fi
done < <(list_files "$work")
while IFS= read -r -d '' f; do
  if [ ! -e "$work/$f" ] && [ ! -L "$work/$f" ]; then
    printf '%s\0' "$f" >>"$removed"
  fi
done < <(list_files "$before")

# The names of out.sha256, one per line.
summed_names=$scratch/summed
: >"$summed_names"
if [ -f "$case_dir/out.sha256" ]; then
  while read -r _ f; do
    printf '%s\n' "$f"
  done <"$case_dir/out.sha256" >"$summed_names"
fi
summed() {
  grep -qxF -- "${1#./}" "$summed_names"
}

if [ "${WORDLARK_UPDATE:-}" = 1 ]; then
  cp -- "$scratch/stdout" "$case_dir/stdout"
  cp -- "$scratch/stderr" "$case_dir/stderr"
  printf '%s\n' "$status" >"$case_dir/status"
  [ -f "$case_dir/args" ] || : >"$case_dir/args"
  rm -rf -- "$case_dir/out"
  while IFS= read -r -d '' f; do
    summed "$f" && continue
    mkdir -p -- "$(dirname -- "$case_dir/out/$f")"
    cp -- "$work/$f" "$case_dir/out/$f"
  done <"$produced"
  if [ -s "$summed_names" ]; then
    while read -r f; do
      (cd -- "$work" && sha256sum -- "$f")
    done <"$summed_names" >"$case_dir/out.sha256"
  fi
  echo "$name: expected files rewritten from the run"
  if [ -s "$removed" ]; then
    echo "$name: note: the run removed inputs:" >&2
    tr '\0' '\n' <"$removed" >&2
  fi
  exit 0
fi

failed=0

# Shows both sides with control bytes visible (cat -A: ^M is CR, ^@ NUL, ^Z
# Ctrl-Z, M- a byte above 127, $ a line feed), long lines folded.
show_diff() {
  local what=$1 expected=$2 actual=$3
  echo "--- $name: $what differs (- expected, + actual)"
  diff -u --label "expected $what" --label "actual $what" \
    <(cat -A -- "$expected" | fold -w 150) \
    <(cat -A -- "$actual" | fold -w 150) | head -n 100
  echo "first difference: $(cmp -- "$expected" "$actual" 2>&1 | sed 's/^[^:]*: //')"
}

compare() {
  local what=$1 expected=$2 actual=$3
  if [ ! -e "$expected" ]; then
    echo "--- $name: $what: no expected file $expected"
    failed=1
  elif [ ! -e "$actual" ]; then
    echo "--- $name: $what: the run left no such file"
    failed=1
  elif ! cmp -s -- "$expected" "$actual"; then
    show_diff "$what" "$expected" "$actual"
    failed=1
  fi
}

expected_status=$(cat -- "$case_dir/status")
if [ "$expected_status" != "$status" ]; then
  echo "--- $name: exit status $status, expected $expected_status"
  failed=1
fi
compare "stdout" "$case_dir/stdout" "$scratch/stdout"
expected_stderr=$case_dir/stderr
if [ "$system" = windows ]; then
  expected_stderr=$scratch/expected-stderr
  sed "${windows_error_texts[@]}" -- "$case_dir/stderr" >"$expected_stderr" || exit 2
fi
compare "stderr" "$expected_stderr" "$scratch/stderr"

if [ -d "$case_dir/out" ]; then
  while IFS= read -r -d '' f; do
    compare "file ${f#./}" "$case_dir/out/$f" "$work/$f"
  done < <(list_files "$case_dir/out")
fi
while read -r sum f; do
  if [ ! -e "$work/$f" ]; then
    echo "--- $name: file $f: the run left no such file"
    failed=1
  elif actual_sum=$(sha256sum <"$work/$f") && [ "${actual_sum%% *}" != "$sum" ]; then
    echo "--- $name: file $f differs: checksum ${actual_sum%% *}, expected $sum; it begins"
    cat -A -- "$work/$f" | fold -w 150 | head -n 20
    failed=1
  fi
done < <([ -f "$case_dir/out.sha256" ] && cat -- "$case_dir/out.sha256")
while IFS= read -r -d '' f; do
  if [ ! -e "$case_dir/out/$f" ] && ! summed "$f"; then
    echo "--- $name: file ${f#./} was created or changed by the run but is not in out/"
    failed=1
  fi
done <"$produced"
while IFS= read -r -d '' f; do
  echo "--- $name: input ${f#./} was removed by the run"
  failed=1
done <"$removed"

if [ "$failed" = 1 ]; then
  keep=1
  echo "FAIL golden/$name"
  exit 1
fi
echo "PASS golden/$name"
exit 0
