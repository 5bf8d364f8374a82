#!/usr/bin/env bash
# Runs every fuzz target of a ZELTA_FUZZ build: first the regression inputs, then
# SECONDS of fuzzing from the seeds, as many targets at once as there are cores.
# Fails on any finding (the input is kept in BUILD/fuzz/findings).
#   scripts/fuzz.sh BUILD [SECONDS]
set -uo pipefail
build=$1
seconds=${2:-30}
fuzz="$build/fuzz"
# Hand-written inputs shaped like real files (several KB, what other programs
# write), beside the ones the build writes from our own writers.
sources="$(cd "$(dirname "$0")/.." && pwd)/fuzz/seeds"
findings="$fuzz/findings"
mkdir -p "$findings" "$fuzz/logs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}:abort_on_error=0"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

# target and the folder of its inputs
targets="fuzz_user_file:user_file fuzz_user_file_puzzle:user_file fuzz_puzzle_block:puzzle_block
fuzz_bitmap:bitmap fuzz_settings:settings fuzz_descriptions:descriptions fuzz_import:import
fuzz_exif:exif fuzz_identities:identities"

run_one() {
    local name=${1%%:*} inputs=${1##*:}
    local exe="$fuzz/$name" log="$fuzz/logs/$name.log" corpus="$fuzz/corpus/$name"
    mkdir -p "$corpus"
    : > "$log"
    local regression="$fuzz/regression/$inputs"
    if [ -d "$regression" ] && [ -n "$(ls -A "$regression")" ]; then
        "$exe" -close_fd_mask=1 -rss_limit_mb=4096 "$regression"/* >> "$log" 2>&1 || {
            echo "$name: a regression input failed (see $log)"
            return 1
        }
    fi
    "$exe" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -max_len=16384 -close_fd_mask=1 \
        -print_final_stats=1 -artifact_prefix="$findings/$name-" "$corpus" "$fuzz/seeds/$inputs" \
        $([ -d "$sources/$inputs" ] && echo "$sources/$inputs") >> "$log" 2>&1
    local rc=$?
    local runs speed
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    if [ $rc -ne 0 ]; then
        echo "$name: FINDING after ${runs:-?} runs (see $log and $findings)"
        grep -m3 -E "ERROR|FINDING|runtime error|SUMMARY" "$log"
        return 1
    fi
    printf '%-24s %10s runs %8s runs/s %6s corpus\n' "$name" "${runs:-?}" "${speed:-?}" "$(ls "$corpus" | wc -l)"
}
export -f run_one
export fuzz findings seconds sources

echo "Fuzzing each target for ${seconds}s, $(nproc) at once"
start=$(date +%s)
echo "$targets" | tr ' ' '\n' | grep . | xargs -P "$(nproc)" -I{} bash -c 'run_one {}'
rc=$?
echo "Fuzzing took $(( $(date +%s) - start ))s"
[ $rc -eq 0 ] || { echo "Fuzzing found problems"; exit 1; }
