#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
ZELTA_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$ZELTA_ROOT/scripts/deps.sh"
zelta_ensure_packages
build="$ZELTA_ROOT/build/release"
zelta_configure "$build"
jobs=$(nproc)
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 900
