#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (into ./build-fuzz, or $BANDWATCH_FUZZ_BUILD_DIR)
# and runs each in turn for SECONDS (default 30), starting from seeds taken from the test
# fixtures. Further arguments go to every run (for example -runs=1000000). A finding stops the
# script with the fuzzer's report; the input is kept in build-fuzz/findings/.
#     bash scripts/fuzz.sh [SECONDS] [libFuzzer options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BANDWATCH_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-30}
shift $(( $# > 0 ? 1 : 0 ))

targets=(fuzz_rowtext_report fuzz_csv_json fuzz_cache_reader fuzz_settings_loader)
BANDWATCH_BUILD_DIR=$build BANDWATCH_BUILD_TARGETS="${targets[*]}" \
    "$root/scripts/build.sh" -DCMAKE_CXX_COMPILER=clang++ -DBANDWATCH_FUZZ=ON \
    -DBANDWATCH_BUILD_TESTS=OFF -DBANDWATCH_BUILD_BENCH=OFF

data=$root/tests/data
seeds_of() {
    case $1 in
    fuzz_rowtext_report | fuzz_csv_json)
        echo "$data/report/rows-plain.txt $data/billing/march-2009.rows $data/cli/march-2009.rows" ;;
    fuzz_cache_reader) echo "$data/report/2009-03-billed-john.cache2 $data/cli/2009-03-unbilled-john.cache2" ;;
    fuzz_settings_loader) echo "$root/fuzz/seeds/settings/"* ;;
    esac
}
dict_of() {
    case $1 in
    fuzz_rowtext_report | fuzz_csv_json) echo "-dict=$root/fuzz/rowtext.dict" ;;
    fuzz_settings_loader) echo "-dict=$root/fuzz/settings.dict" ;;
    esac
}

# Leaks are not what these runs look for: Qt keeps some allocations for the whole process.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
mkdir -p "$build/findings"
for t in "${targets[@]}"; do
    corpus=$build/corpus/$t
    seeds=$build/seeds/$t
    mkdir -p "$corpus" "$seeds"
    for f in $(seeds_of "$t"); do
        # Two fixtures may share a name: the folder tells them apart.
        cp "$f" "$seeds/$(basename "$(dirname "$f")")-$(basename "$f")"
    done
    echo "== $t: ${seconds} s"
    log=$build/findings/$t.log
    # shellcheck disable=SC2046
    if ! "$build/fuzz/$t" "$corpus" "$seeds" $(dict_of "$t") -max_total_time="$seconds" \
        -max_len=16384 -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$t-" "$@" >"$log" 2>&1; then
        tail -n 80 "$log"
        echo "$t found a fault (full log: $log)" >&2
        exit 1
    fi
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || tail -n 5 "$log"
done
