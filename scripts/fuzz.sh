#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ (or
# $QUARROW_FUZZ_BUILD_DIR) and runs each for $QUARROW_FUZZ_SECONDS seconds (60 by
# default) over its seeds, as many at once as there are cores, beside the unit
# tests built there with the same sanitizers (fuzz/sanitized_*), run once each. A
# crash, a sanitizer report, a broken invariant or a failed test fails the script;
# the input that did it is kept in the build folder. Without clang it does nothing.
# $QUARROW_FUZZ_JOBS limits how many run at once, $QUARROW_JOBS the jobs of the
# build.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
    echo "fuzz: clang is not installed, fuzzing skipped"
    exit 0
fi
build=${QUARROW_FUZZ_BUILD_DIR:-$root/build-fuzz}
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

run() {
    local name=$1
    local corpus="$build/corpus/$name" crashes="$build/crashes/$name"
    mkdir -p "$corpus" "$crashes"
    # shellcheck disable=SC2086 # the seed folders are a list
    (cd "$crashes" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS=suppressions="$root/fuzz/lsan.supp" \
        "$build/fuzz/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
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
    echo "fuzz: $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$name.log" | grep -o '[0-9]*$' || echo '?') runs"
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
