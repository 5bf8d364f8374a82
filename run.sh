#!/usr/bin/env bash
# Builds the program, writes a program directory with the installation data into
# ./run (once), and starts the program on it. Extra arguments go to the program.
set -euo pipefail
ZELTA_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$ZELTA_ROOT/scripts/deps.sh"
zelta_ensure_packages
build="$ZELTA_ROOT/build/release"
zelta_configure "$build"
cmake --build "$build" -j"$(nproc)" --target mkdata zelta
progdir="$ZELTA_ROOT/run"
"$build/tools/mkdata/mkdata" --out "$progdir"
exec "$build/src/app/zelta" --dir "$progdir" "$@"
