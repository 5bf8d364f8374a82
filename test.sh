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
# Each step's time, for the log.
step() {
    local name=$1 t=$SECONDS
    shift
    "$@" || return
    echo "== $name: $((SECONDS - t)) s"
}
if [ "${1:-}" = "--sanitized" ]; then
    zelta_ensure_packages $ZELTA_CHECK_PACKAGES
    build="$ZELTA_ROOT/build/sanitize"
    zelta_configure_sanitized "$build"
    step "sanitized build" cmake --build "$build" -j"$jobs"
    # intercept_tls_get_addr=0: the runtime's hook on dynamic thread-local blocks
    # takes a block that lands 16 bytes past a page start for an old glibc one,
    # reads a garbage range before it and the leak check dies ("Tracer caught
    # signal 11") on whichever machine its plugins put a block there. Without the
    # hook the blocks are still scanned, reached from the thread's block table
    # (tests/sanitizer holds the case).
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    export LSAN_OPTIONS="suppressions=$ZELTA_ROOT/scripts/lsan.supp:print_suppressions=0"
    step "sanitized tests" ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 1500
    # The real program once on a real X server, through a start and a normal exit.
    mkdata="$ZELTA_ROOT/build/release/tools/mkdata/mkdata"
    [ -x "$mkdata" ] || mkdata="$build/tools/mkdata/mkdata"
    step "sanitized program on X" bash "$ZELTA_ROOT/scripts/smoke.sh" "$build" "$mkdata"
    exec bash "$ZELTA_ROOT/scripts/fuzz.sh" "$build" "${ZELTA_FUZZ_SECONDS:-30}"
fi
build="$ZELTA_ROOT/build/release"
zelta_configure "$build"
step "release build" cmake --build "$build" -j"$jobs"
step "release tests" ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 900
