#!/usr/bin/env bash
# Builds everything and runs every test.
#   ./test.sh              the release build (build/release)
#   ./test.sh --sanitized  the same tests built with clang under AddressSanitizer and
#                          UndefinedBehaviorSanitizer (build/sanitize), any report a
#                          failure; then every fuzz target for a bounded time
#                          (ZELTA_FUZZ_SECONDS each, default 30)
set -euo pipefail
ZELTA_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$ZELTA_ROOT/scripts/deps.sh"
zelta_ensure_packages
jobs=$(nproc)
if [ "${1:-}" = "--sanitized" ]; then
    zelta_ensure_packages $ZELTA_CHECK_PACKAGES
    build="$ZELTA_ROOT/build/sanitize"
    zelta_configure_sanitized "$build"
    cmake --build "$build" -j"$jobs"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1:detect_stack_use_after_return=0"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    export LSAN_OPTIONS="suppressions=$ZELTA_ROOT/scripts/lsan.supp:print_suppressions=0"
    ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 1500
    exec bash "$ZELTA_ROOT/scripts/fuzz.sh" "$build" "${ZELTA_FUZZ_SECONDS:-30}"
fi
build="$ZELTA_ROOT/build/release"
zelta_configure "$build"
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 900
