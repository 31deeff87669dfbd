#!/usr/bin/env bash
# Runs every fuzz target for SECONDS seconds (default 60), one after the other, and fails
# on any finding: a crash, a broken invariant, a leak, a hang (more than 10 s on one input)
# or running out of memory.
#
#   fuzz/run_all.sh [SECONDS]
#
# Needs the fuzz build (cmake --preset fuzz && cmake --build --preset fuzz), or the build
# folder in WORDLARK_FUZZ_BUILD. Works in BUILD/fuzz-work: seeds/ (rebuilt from the golden
# cases each time), corpus/TARGET (kept between runs, so fuzzing picks up where it
# stopped), findings/ (the inputs of any finding) and TARGET.log. The last lines give each
# target's executions per second and coverage (cov: edges, ft: features).
set -uo pipefail
export LC_ALL=C

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WORDLARK_FUZZ_BUILD:-$root/build/fuzz}
work=$build/fuzz-work
targets=(entry_parser reference_line text_reader run)
declare -A max_len=([entry_parser]=4096 [reference_line]=512 [text_reader]=8192 [run]=16384)

for target in "${targets[@]}"; do
    if [ ! -x "$build/fuzz/fuzz_$target" ]; then
        echo "run_all.sh: no $build/fuzz/fuzz_$target; build the fuzz preset first" >&2
        exit 2
    fi
done

rm -rf "$work/seeds" "$work/findings"
mkdir -p "$work/findings"
# The targets' scratch files, in memory where the system has a tmpfs for it; libFuzzer ends
# a timed run without the targets' own clean-up, so this folder goes at the end.
scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
bash "$root/fuzz/make_seeds.sh" "$work/seeds" || exit 2

failed=0
summary=()
for target in "${targets[@]}"; do
    mkdir -p "$work/corpus/$target"
    echo "== fuzz_$target: $seconds s"
    # -close_fd_mask=3: the targets' own output is not wanted; libFuzzer and the sanitizers
    # still report on the original standard error.
    "$build/fuzz/fuzz_$target" "$work/corpus/$target" "$work/seeds/$target" \
        -dict="$root/fuzz/$target.dict" -max_len="${max_len[$target]}" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
        -print_final_stats=1 -artifact_prefix="$work/findings/$target-" \
        >"$work/$target.log" 2>&1
    status=$?
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$work/$target.log" | tail -n 1)
    findings=$(find "$work/findings" -name "$target-*" -type f | wc -l)
    if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ] || [ -z "$done_line" ]; then
        echo "FAILED: fuzz_$target (exit status $status, $findings finding(s)); the end of its log:"
        tail -n 60 "$work/$target.log"
        find "$work/findings" -name "$target-*" -type f -exec echo "finding: {}" \;
        failed=1
        summary+=("fuzz_$target: FAILED")
    else
        cov=$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$done_line")
        ft=$(sed -E 's/.* ft: ([0-9]+).*/\1/' <<<"$done_line")
        execs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$done_line")
        rate=$(sed -E 's/.* exec\/s: ([0-9]+).*/\1/' <<<"$done_line")
        summary+=("fuzz_$target: $execs runs, $rate exec/s, cov: $cov, ft: $ft")
    fi
done

echo "== fuzzing summary ($seconds s per target)"
printf '%s\n' "${summary[@]}"
exit $failed
