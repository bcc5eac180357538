#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ (or
# $QUARROW_FUZZ_BUILD_DIR) and runs each over its seeds, as many at once as there
# are cores, beside the unit tests built there with the same sanitizers
# (fuzz/sanitized_*), run once each. A crash, a sanitizer report, a broken invariant
# or a failed test fails the script; the input that did it is kept in the build
# folder (crashes/<target>/). Without clang it does nothing.
#
#     scripts/fuzz.sh           a campaign: each target for $QUARROW_FUZZ_SECONDS
#                               seconds (60 by default), growing its corpus in the
#                               build folder (corpus/<target>/) from run to run
#     scripts/fuzz.sh --gate    the check the tests end with: each target over its
#                               seeds, then a fixed number of inputs made from them
#                               from a fixed random seed, in a fresh corpus, so that
#                               one commit gets one verdict on any machine
#
# $QUARROW_FUZZ_JOBS limits how many run at once, $QUARROW_JOBS the jobs of the
# build. A finding goes into the target's seeds with its fix.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
    echo "fuzz: clang is not installed, fuzzing skipped"
    exit 0
fi
build=${QUARROW_FUZZ_BUILD_DIR:-$root/build-fuzz}
gate=false
if [ "${1:-}" = "--gate" ]; then
    gate=true
elif [ $# -gt 0 ]; then
    echo "usage: scripts/fuzz.sh [--gate]" >&2
    exit 2
fi
seconds=${QUARROW_FUZZ_SECONDS:-60}
# Debug keeps the assertions; -O1 with line tables builds quickly and still
# fuzzes fast, with file and line in every report.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" \
    -DQUARROW_BUILD_FUZZ=ON -DQUARROW_BUILD_TESTS=OFF -DQUARROW_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${QUARROW_JOBS:-$(nproc)}" --target fuzzers

# Each target and the folders of its seeds.
declare -A seeds=(
    [fuzz_delimited]="$root/tests/io/data/delimited"
    [fuzz_fixedwidth]="$root/tests/io/data/fixedwidth"
    [fuzz_numbers]="$root/fuzz/seeds/numbers"
    [fuzz_parametertext]="$root/fuzz/seeds/parametertext"
    [fuzz_document]="$root/tests/document/data $root/fuzz/seeds/document"
    [fuzz_excel]="$root/tests/io/excel/data $root/fuzz/seeds/excel"
    [fuzz_writers]="$root/tests/io/data/writertables"
    [fuzz_xlsformula]="$root/fuzz/seeds/xlsformula"
)
# Runs of each target in the gate, its seeds included: some fifteen seconds each
# on one core. The slow targets read and write whole documents and workbooks.
declare -A gateRuns=(
    [fuzz_delimited]=25000
    [fuzz_fixedwidth]=150000
    [fuzz_numbers]=100000
    [fuzz_parametertext]=150000
    [fuzz_document]=15000
    [fuzz_excel]=3000
    [fuzz_writers]=1500
    [fuzz_xlsformula]=600000
)
targets=()
for name in "${!seeds[@]}"; do
    [ -x "$build/fuzz/$name" ] && targets+=("$name")
done
if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz: clang cannot build the fuzz targets here, fuzzing skipped"
    exit 0
fi
checks=()
for path in "$build"/fuzz/sanitized_*; do
    [ -f "$path" ] && [ -x "$path" ] && checks+=("$(basename "$path")")
done

# In the gate, nothing may steer the fuzzer another way from one run to the next:
# each target works on one core (so it does all its work on one thread, and memory
# is handed out in the same order), with the same addresses every run (no address
# randomisation, as comparisons of pointers feed the fuzzer's dictionary).
fixedAddresses=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    fixedAddresses=(setarch "$(uname -m)" -R)
fi
cpus=()
for range in $(grep -m1 '^Cpus_allowed_list:' /proc/self/status | cut -f2 | tr ',' ' '); do
    if [[ $range == *-* ]]; then
        cpus+=($(seq "${range%-*}" "${range#*-}"))
    else
        cpus+=("$range")
    fi
done
started=0

run() {
    local name=$1
    local corpus="$build/corpus/$name" crashes="$build/crashes/$name"
    local limit=(-max_total_time="$seconds") steady=()
    if $gate; then
        corpus="$build/gate/$name"
        rm -rf "$corpus"
        limit=(-runs="${gateRuns[$name]:-1000}" -seed=1 -reload=0)
        steady=("${fixedAddresses[@]}")
        if [ ${#cpus[@]} -gt 0 ]; then
            steady+=(taskset -c "${cpus[$((started % ${#cpus[@]}))]}")
        fi
    fi
    mkdir -p "$corpus" "$crashes"
    # shellcheck disable=SC2086 # the seed folders are a list
    (cd "$crashes" && QT_HASH_SEED=0 ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS=suppressions="$root/fuzz/lsan.supp" \
        "${steady[@]}" "$build/fuzz/$name" "${limit[@]}" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 "$corpus" ${seeds[$name]} >"$build/$name.log" 2>&1)
}

# A unit test, in the environment the test suite gives it.
check() {
    local name=$1
    (cd "$build" && QT_QPA_PLATFORM=offscreen TZ=UTC QT_HASH_SEED=0 LC_ALL=C.UTF-8 \
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS=suppressions="$root/fuzz/lsan.supp" "$build/fuzz/$name" >"$build/$name.log" 2>&1)
}

jobs=${QUARROW_FUZZ_JOBS:-$(nproc)}
failed=()
pids=()
names=()
for name in "${checks[@]}" "${targets[@]}"; do
    if [[ $name == sanitized_* ]]; then
        check "$name" &
    else
        run "$name" &
        started=$((started + 1))
    fi
    pids+=($!)
    names+=("$name")
    if [ ${#pids[@]} -ge "$jobs" ]; then
        wait "${pids[0]}" || failed+=("${names[0]}")
        pids=("${pids[@]:1}")
        names=("${names[@]:1}")
    fi
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed+=("${names[$i]}")
done

for name in "${checks[@]}"; do
    echo "fuzz: $name: $(grep -m1 -o '^Totals: [0-9]* passed, [0-9]* failed' "$build/$name.log" || echo '?')"
done
for name in "${targets[@]}"; do
    echo "fuzz: $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$name.log" | grep -o '[0-9]*$' || echo '?') runs" \
        "$(grep -m1 -o 'Done [0-9]* runs in [0-9]* second' "$build/$name.log" | grep -o '[0-9]* second' || true)"
done
if [ ${#failed[@]} -gt 0 ]; then
    for name in "${failed[@]}"; do
        if [[ $name == sanitized_* ]]; then
            echo "fuzz: $name FAILED:"
        else
            echo "fuzz: $name FAILED (inputs kept in $build/crashes/$name):"
        fi
        tail -n 40 "$build/$name.log"
    done
    exit 1
fi
