#!/usr/bin/env bash
# The benchmark: builds a release binary in build/bench, writes the seeded workloads and
# prints, for each, the whole run against a parse-free pass over the same bytes, the time of
# each phase, and the cost targets. See bench/README.md.
#
#   bench/run.sh [--workloads "small medium ..."] [--runs N] [--rounds N] [--pairs N]
#                [--seed N] [--micro] [--instructions] [--keep]
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/bench
work=$build/workloads

# name, references, terms, keys the references draw from (0: all terms), timed runs
all_workloads=(
    "small           2000    300      0 20"
    "medium         50000   5000      0 10"
    "large         500000  50000      0 10"
    "large-2x-terms  500000 100000 50000 10"
    "large-10x-terms 500000 500000 50000 5"
    "large-10x-refs 5000000  50000    0 5"
    "huge          5000000 500000     0 5"
)

selected=""
runs_override=""
seed=1
rounds=2
pairs=5
micro=0
instructions=0
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
    --workloads) selected="${2//,/ }"; shift 2 ;;
    --runs) runs_override="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --pairs) pairs="$2"; shift 2 ;;
    --micro) micro=1; shift ;;
    --instructions) instructions=1; shift ;;
    --keep) keep=1; shift ;;
    -h | --help)
        sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
        echo "workloads: $(printf '%s\n' "${all_workloads[@]}" | awk '{printf "%s ", $1}')"
        exit 0 ;;
    *) echo "run.sh: unknown argument: $1" >&2; exit 1 ;;
    esac
done

note() { printf '%s\n' "$*" >&2; }

# ---- tools: installed from Debian's archive when missing and we may, else fallbacks ----
missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v g++ >/dev/null || missing+=(g++)
command -v make >/dev/null || missing+=(make)
command -v hyperfine >/dev/null || missing+=(hyperfine)
[ -x /usr/bin/time ] || missing+=(time)
if [ "$micro" = 1 ] && ! dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null |
    grep -q 'install ok installed'; then
    missing+=(libbenchmark-dev)
fi
[ "$instructions" = 1 ] && ! command -v valgrind >/dev/null && missing+=(valgrind)
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null && [ "${BENCH_NO_INSTALL:-0}" != 1 ]; then
        note "installing ${missing[*]}"
        apt-get update >/dev/null
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
    else
        note "missing ${missing[*]}: timing falls back to a shell loop, peak memory to '-'"
    fi
fi
have_hyperfine=0
command -v hyperfine >/dev/null && [ "${BENCH_TIMER:-}" != loop ] && have_hyperfine=1
have_time=0
[ -x /usr/bin/time ] && have_time=1

# ---- build ----
note "building the release binaries in build/bench"
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DWORDLARK_BENCH=ON -DWORDLARK_TESTS=OFF \
    >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
targets=(wordlark gen_workload wordlark_phases io_floor)
[ "$micro" = 1 ] && targets+=(wordlark_micro)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >"$build/build.log" 2>&1 ||
    { cat "$build/build.log" >&2; exit 1; }
tool=$build/wordlark
phases=$build/bench/wordlark_phases
io_floor=$build/bench/io_floor

# ---- helpers ----
median() {
    sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "nan"; exit }
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

fastest() { sort -g | head -n 1; }

# Wall time in seconds of each of runs runs of a command, run in the current directory.
loop_times() {
    local runs=$1
    shift
    "$@" >/dev/null 2>&1 # warm-up
    for ((i = 0; i < runs; i++)); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        echo $(((end - start))) | awk '{ print $1 / 1e9 }'
    done
}

# Peak resident memory of a command in KiB, or "-".
peak_kib() {
    if [ "$have_time" = 1 ]; then
        /usr/bin/time -f %M -o rss.txt "$@" >/dev/null 2>&1
        tail -n 1 rss.txt
    else
        echo -
    fi
}

file_bytes() { cat "$@" | wc -c; }

declare -A i_aux i_db refs terms read_bytes t_tool t_tool_median t_wc t_floor rss_tool rss_wc t_aux t_db t_report stored written unresolved

# ---- measure ----
load_before=$(cut -d ' ' -f 1-3 /proc/loadavg)
mkdir -p "$work"
names=()
declare -A runs_of
for line in "${all_workloads[@]}"; do
    read -r name n_refs n_terms n_ref_terms default_runs <<<"$line"
    if [ -n "$selected" ] && [[ " $selected " != *" $name "* ]]; then
        continue
    fi
    names+=("$name")
    runs_of[$name]=${runs_override:-$default_runs}
    refs[$name]=$n_refs
    terms[$name]=$n_terms
    dir=$work/$name
    rm -rf "$dir"
    note "$name: generating $n_refs references, $n_terms terms"
    "$build/bench/gen_workload" --out "$dir" --refs "$n_refs" --terms "$n_terms" \
        --ref-terms "$n_ref_terms" --seed "$seed" >/dev/null
    rm -f "$dir"/*.times "$dir"/phases.txt
done

# The commands of the workload in the current directory.
set_commands() {
    aux_files=(main.aux chap*.aux)
    db_files=(glossary.gdf acronyms.gdf)
    tool_cmd=("$tool" main.aux "${db_files[@]}")
    phases_cmd=("$phases" main.aux "${db_files[@]}")
    wc_cmd=(wc -l "${aux_files[@]}" "${db_files[@]}" "${db_files[@]}")
}

# Every round times every workload once more, so that each is sampled at several moments:
# a slow spell of the machine then spoils one round of a workload, not its figures.
for ((round = 1; round <= rounds; round++)); do
    for name in "${names[@]}"; do
        runs=${runs_of[$name]}
        cd "$work/$name"
        set_commands
        # The I/O floor reads what the tool reads and writes as many bytes as it writes.
        "${tool_cmd[@]}" >/dev/null 2>&1
        floor_cmd=("$io_floor" --write floor.wls "$(file_bytes main.wls)" --write floor.wlg
            "$(file_bytes main.wlg)" "${aux_files[@]}" "${db_files[@]}" "${db_files[@]}")

        note "$name: round $round of $rounds, timing $runs runs"
        if [ "$have_hyperfine" = 1 ]; then
            hyperfine -N --warmup 1 --runs "$runs" --export-json hyperfine.json \
                "$(printf '%q ' "${tool_cmd[@]}")" "$(printf '%q ' "${wc_cmd[@]}")" \
                "$(printf '%q ' "${floor_cmd[@]}")" >hyperfine.log 2>&1 ||
                { cat hyperfine.log >&2; exit 1; }
            mapfile -t medians < <(grep -o '"median": *[0-9.eE+-]*' hyperfine.json | sed 's/.*: *//')
            mapfile -t minima < <(grep -o '"min": *[0-9.eE+-]*' hyperfine.json | sed 's/.*: *//')
            echo "${medians[0]}" >>tool_median.times
            echo "${minima[0]}" >>tool.times
            echo "${minima[1]}" >>wc.times
            echo "${minima[2]}" >>floor.times
        else
            loop_times "$runs" "${tool_cmd[@]}" >round.times
            median <round.times >>tool_median.times
            fastest <round.times >>tool.times
            loop_times "$runs" "${wc_cmd[@]}" | fastest >>wc.times
            loop_times "$runs" "${floor_cmd[@]}" | fastest >>floor.times
        fi
        rm -f floor.wls floor.wlg

        note "$name: round $round of $rounds, phase clock, $runs runs"
        for ((i = 0; i < runs; i++)); do
            "${phases_cmd[@]}" 2>&1 >/dev/null | grep '^phases '
        done >>phases.txt
        cd "$root"
    done
done

# ---- paired runs for the targets ----
# A target compares two measurements. They are taken in alternation, one run of each in
# turn, so that both see the same moments of the machine, and each side is its fastest run.
declare -A pair_a pair_b

# Seconds taken by one run of kind (run, database, wc or floor) in the workload directory.
run_once() (
    cd "$work/$2"
    set_commands
    case "$1" in
    database) "${phases_cmd[@]}" 2>&1 >/dev/null | sed -n 's/^phases .*database=\([^ ]*\).*/\1/p' ;;
    *)
        case "$1" in
        run) command=("${tool_cmd[@]}") ;;
        wc) command=("${wc_cmd[@]}") ;;
        floor) command=("$io_floor" --write floor.wls "$(file_bytes main.wls)" --write floor.wlg
            "$(file_bytes main.wlg)" "${aux_files[@]}" "${db_files[@]}" "${db_files[@]}") ;;
        esac
        start=$EPOCHREALTIME
        "${command[@]}" >/dev/null 2>&1
        end=$EPOCHREALTIME
        awk -v a="$start" -v b="$end" 'BEGIN { print b - a }' ;;
    esac
)

# pair KEY KIND_A WORKLOAD_A KIND_B WORKLOAD_B: the fastest of each side into pair_a/pair_b.
pair() {
    local key=$1
    [ -d "$work/$3" ] && [ -d "$work/$5" ] || return 0
    note "target $key: $pairs alternating runs of $2 $3 and $4 $5"
    local result
    result=$(for ((i = 0; i < pairs; i++)); do
        echo "a $(run_once "$2" "$3")"
        echo "b $(run_once "$4" "$5")"
    done | awk '$1 == "a" && (a == "" || $2 < a) { a = $2 }
                $1 == "b" && (b == "" || $2 < b) { b = $2 }
                END { print a, b }')
    read -r "pair_a[$key]" "pair_b[$key]" <<<"$result"
    # The floor writes over its files from run to run, as the tool writes over its own.
    rm -f "$work/$3/floor.wls" "$work/$3/floor.wlg" "$work/$5/floor.wls" "$work/$5/floor.wlg"
}

pair huge run large run huge
pair terms database large database large-10x-terms
pair refs database large database large-10x-refs
pair wc run large wc large
pair floor run large floor large

for name in "${names[@]}"; do
    cd "$work/$name"
    set_commands
    read_bytes[$name]=$(($(file_bytes "${aux_files[@]}") + 2 * $(file_bytes "${db_files[@]}")))
    t_tool[$name]=$(fastest <tool.times)
    t_tool_median[$name]=$(median <tool_median.times)
    t_wc[$name]=$(fastest <wc.times)
    t_floor[$name]=$(fastest <floor.times)
    t_aux[$name]=$(sed 's/.* aux=\([^ ]*\).*/\1/' phases.txt | fastest)
    t_db[$name]=$(sed 's/.* database=\([^ ]*\).*/\1/' phases.txt | fastest)
    t_report[$name]=$(sed 's/.* report=\([^ ]*\).*/\1/' phases.txt | fastest)

    rss_tool[$name]=$(peak_kib "${tool_cmd[@]}")
    rss_wc[$name]=$(peak_kib "${wc_cmd[@]}")
    "${phases_cmd[@]}" >/dev/null 2>&1
    phases_sum=$(cksum <main.wls)
    "${tool_cmd[@]}" >stdout.txt 2>/dev/null
    [ "$(cksum <main.wls)" = "$phases_sum" ] ||
        note "$name: WARNING: wordlark_phases wrote another main.wls than wordlark"
    summary=$(tr -d '\r' <stdout.txt | grep -a '^(parse errors' || true)
    stored[$name]=$(sed -n '1s/.*success:\([0-9]*\).*/\1/p' <<<"$summary")
    written[$name]=$(sed -n '2s/.*success:\([0-9]*\).*/\1/p' <<<"$summary")
    unresolved[$name]=$(tr -d '\r' <stdout.txt | sed -n 's/^(unresolved labels: \([0-9]*\))/\1/p')
    unresolved[$name]=${unresolved[$name]:-0}
    cd "$root"
    # Instructions do not drift with the machine as times do: each phase's count, from one
    # run of wordlark_phases under callgrind (whose phases are functions of their own).
    if [ "$instructions" = 1 ] && command -v valgrind >/dev/null; then
        note "$name: counting instructions under callgrind"
        cd "$work/$name"
        valgrind --tool=callgrind --callgrind-out-file=callgrind.out "${phases_cmd[@]}" \
            >/dev/null 2>callgrind.log || { cat callgrind.log >&2; exit 1; }
        callgrind_annotate --inclusive=yes callgrind.out >callgrind.txt 2>/dev/null
        phase_ir() { grep -m 1 "::$1()" callgrind.txt | awk '{ gsub(",", "", $1); print $1 }'; }
        i_aux[$name]=$(phase_ir aux_phase)
        i_db[$name]=$(phase_ir database_phase)
        rm -f callgrind.out callgrind.txt callgrind.log
        cd "$root"
    fi
    [ "$keep" = 1 ] || rm -rf "$work/$name"
done

# ---- report ----
measured=()
for line in "${all_workloads[@]}"; do
    read -r name _ <<<"$line"
    [ -n "${t_tool[$name]:-}" ] && measured+=("$name")
done

mb() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1e6 }'; }
ms() { [ "$1" = - ] && echo - || awk -v s="$1" 'BEGIN { printf "%.1f", s * 1e3 }'; }
rate() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.0f", b / 1e6 / s }'; }
mib() { [ "$1" = - ] && echo - || awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

{
    commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
    git -C "$root" diff --quiet HEAD -- src 2>/dev/null || commit="$commit+changes"
    echo "Wordlark benchmark: commit $commit, seed $seed, $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
    echo "Load average before the first workload: $load_before (other work on the machine skews the times)"
    if [ "$have_hyperfine" = 1 ]; then
        timer="$(hyperfine --version)"
    else
        timer="a shell loop"
    fi
    echo "Wall times: $timer, one warm-up; $rounds rounds, each timing every workload in turn"
    echo "Times are the fastest of the runs: on a shared machine other work slows some runs by"
    echo "half or more, and the fastest run is the least disturbed; the median of the whole"
    echo "run is shown beside it. MB read = aux files + database files twice (10^6 bytes); the"
    echo "parse-free pass is 'wc -l' over the same bytes; the I/O floor (io_floor) reads the"
    echo "same bytes and writes as many as the run's .wls and .wlg, and nothing else; peak RSS"
    echo "is GNU time's maximum resident set size."
    echo
    printf '%-16s %8s %7s %8s | %8s %9s %6s %8s | %8s %6s %8s %6s | %8s %6s\n' \
        workload refs terms "MB read" "wordlark" "(median)" "MB/s" "RSS MiB" "wc -l" "MB/s" \
        "RSS MiB" ratio "I/O flr" ratio
    printf '%-16s %8s %7s %8s | %8s %9s %6s %8s | %8s %6s %8s %6s | %8s %6s\n' \
        "" "" "" "" "ms" "ms" "" "" "ms" "" "" "" "ms" ""
    for name in "${measured[@]}"; do
        printf '%-16s %8s %7s %8s | %8s %9s %6s %8s | %8s %6s %8s %5sx | %8s %5sx\n' "$name" \
            "${refs[$name]}" "${terms[$name]}" "$(mb "${read_bytes[$name]}")" \
            "$(ms "${t_tool[$name]}")" "($(ms "${t_tool_median[$name]}"))" \
            "$(rate "${read_bytes[$name]}" "${t_tool[$name]}")" "$(mib "${rss_tool[$name]}")" \
            "$(ms "${t_wc[$name]}")" "$(rate "${read_bytes[$name]}" "${t_wc[$name]}")" \
            "$(mib "${rss_wc[$name]}")" \
            "$(awk -v a="${t_tool[$name]}" -v b="${t_wc[$name]}" 'BEGIN { printf "%.1f", a / b }')" \
            "$(ms "${t_floor[$name]}")" \
            "$(awk -v a="${t_tool[$name]}" -v b="${t_floor[$name]}" 'BEGIN { printf "%.1f", a / b }')"
    done
    echo
    echo "Phases (wordlark_phases, fastest of each phase): aux = read_aux_file, database ="
    echo "read_databases (both passes), report = unresolved report and writing out the streams."
    echo
    printf '%-16s %9s %12s %10s %14s | %8s %9s %10s\n' workload "aux ms" "database ms" \
        "report ms" "db us/entry" stored written unresolved
    for name in "${measured[@]}"; do
        printf '%-16s %9s %12s %10s %14s | %8s %9s %10s\n' "$name" "$(ms "${t_aux[$name]}")" \
            "$(ms "${t_db[$name]}")" "$(ms "${t_report[$name]}")" \
            "$(awk -v s="${t_db[$name]}" -v n="${terms[$name]}" 'BEGIN { printf "%.3f", s * 1e6 / n }')" \
            "${stored[$name]}" "${written[$name]}" "${unresolved[$name]}"
    done

    echo
    echo "Targets (each needs its workloads in this run: large, huge, large-10x-terms,"
    echo "large-10x-refs, large-2x-terms), each from $pairs runs of its two sides in turn,"
    echo "the fastest of each side"
    printf '%-58s %10s %12s  %s\n' target measured limit verdict
    target() { # description, measured value, limit text, awk condition on m
        local verdict
        verdict=$(awk -v m="$2" "BEGIN { print ($4) ? \"met\" : \"NOT MET\" }")
        printf '%-58s %10s %12s  %s\n' "$1" "$2" "$3" "$verdict"
    }
    ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
    if [ -n "${pair_a[huge]:-}" ]; then
        target "huge / large, whole run" "$(ratio "${pair_b[huge]}" "${pair_a[huge]}")x" \
            "<= 11x" "m + 0 <= 11"
    fi
    if [ -n "${pair_a[terms]:-}" ]; then
        target "large-10x-terms / large, database phase" \
            "$(ratio "${pair_b[terms]}" "${pair_a[terms]}")x" "<= 10x" "m + 0 <= 10"
    fi
    if [ -n "${pair_a[refs]:-}" ]; then
        per_large=$(awk -v s="${pair_a[refs]}" -v n="${terms[large]}" 'BEGIN { print s / n }')
        per_refs=$(awk -v s="${pair_b[refs]}" -v n="${terms[large-10x-refs]}" 'BEGIN { print s / n }')
        target "large-10x-refs / large, database phase per entry (5% noise)" \
            "$(ratio "$per_refs" "$per_large")x" "<= 1x" "m + 0 <= 1.05"
        # More references leave more distinct labels and so more lines to write; this row
        # counts each line written as one more unit of work, beside each entry read.
        per_large=$(awk -v s="${pair_a[refs]}" -v n="${terms[large]}" -v w="${written[large]}" \
            'BEGIN { print s / (n + w) }')
        per_refs=$(awk -v s="${pair_b[refs]}" -v n="${terms[large-10x-refs]}" \
            -v w="${written[large-10x-refs]}" 'BEGIN { print s / (n + w) }')
        target "  the same per entry read and line written (5% noise)" \
            "$(ratio "$per_refs" "$per_large")x" "<= 1x" "m + 0 <= 1.05"
    fi
    if [ -n "${pair_a[wc]:-}" ]; then
        target "large, whole run / parse-free pass (aim 3x)" \
            "$(ratio "${pair_a[wc]}" "${pair_b[wc]}")x" "<= 5x" "m + 0 <= 5"
    fi
    if [ -n "${pair_a[floor]:-}" ] && [ -n "${pair_a[wc]:-}" ]; then
        echo "  for comparison: large, I/O floor / parse-free pass" \
            "$(ratio "${pair_b[floor]}" "${pair_b[wc]}")x;" \
            "whole run / I/O floor $(ratio "${pair_a[floor]}" "${pair_b[floor]}")x"
    fi
    if [ "${rss_tool[large-2x-terms]:--}" != - ] && [ "${rss_tool[large]:--}" != - ]; then
        change=$(awk -v a="${rss_tool[large-2x-terms]}" -v b="${rss_tool[large]}" \
            'BEGIN { printf "%+.1f", (a - b) * 100 / b }')
        target "large-2x-terms / large, peak RSS change" "$change%" "< 10%" \
            "(m + 0 < 0 ? -(m + 0) : m + 0) < 10"
    fi

    if [ "$instructions" = 1 ] && [ ${#i_db[@]} -gt 0 ]; then
        echo
        echo "Instructions (valgrind --tool=callgrind, one run of wordlark_phases each): they do"
        echo "not drift with the machine, but leave out what memory and the system cost, which"
        echo "the times hold. Lines = lines written to the .wls."
        echo
        printf '%-16s %12s %12s %16s %18s\n' workload "aux M" "database M" "db per entry" \
            "db per entry+line"
        for name in "${measured[@]}"; do
            [ -n "${i_db[$name]:-}" ] || continue
            printf '%-16s %12s %12s %16s %18s\n' "$name" \
                "$(awk -v i="${i_aux[$name]}" 'BEGIN { printf "%.1f", i / 1e6 }')" \
                "$(awk -v i="${i_db[$name]}" 'BEGIN { printf "%.1f", i / 1e6 }')" \
                "$(awk -v i="${i_db[$name]}" -v n="${terms[$name]}" 'BEGIN { printf "%.0f", i / n }')" \
                "$(awk -v i="${i_db[$name]}" -v n="${terms[$name]}" -v w="${written[$name]}" \
                    'BEGIN { printf "%.0f", i / (n + w) }')"
        done
        echo
        printf '%-58s %10s %12s  %s\n' "target, in instructions" measured limit verdict
        if [ -n "${i_db[huge]:-}" ] && [ -n "${i_db[large]:-}" ]; then
            target "huge / large, aux and database phases" \
                "$(ratio "$((${i_aux[huge]} + ${i_db[huge]}))" "$((${i_aux[large]} + ${i_db[large]}))")x" \
                "<= 11x" "m + 0 <= 11"
        fi
        if [ -n "${i_db[large-10x-terms]:-}" ] && [ -n "${i_db[large]:-}" ]; then
            target "large-10x-terms / large, database phase" \
                "$(ratio "${i_db[large-10x-terms]}" "${i_db[large]}")x" "<= 10x" "m + 0 <= 10"
        fi
        if [ -n "${i_db[large-10x-refs]:-}" ] && [ -n "${i_db[large]:-}" ]; then
            target "large-10x-refs / large, database phase per entry" \
                "$(ratio "$((${i_db[large-10x-refs]} * ${terms[large]}))" \
                    "$((${i_db[large]} * ${terms[large-10x-refs]}))")x" "<= 1x" "m + 0 <= 1"
            target "  the same per entry read and line written" \
                "$(ratio "$((${i_db[large-10x-refs]} * (${terms[large]} + ${written[large]})))" \
                    "$((${i_db[large]} * (${terms[large-10x-refs]} + ${written[large-10x-refs]})))")x" \
                "<= 1x" "m + 0 <= 1"
        fi
    fi
} | tee "$build/results.txt"

if [ "$micro" = 1 ]; then
    echo
    echo "Micro-benchmarks (wordlark_micro)"
    "$build/bench/wordlark_micro" --benchmark_min_time=0.5 2>&1 | tee "$build/micro.txt"
fi
