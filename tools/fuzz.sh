#!/usr/bin/env bash
# Runs the fuzz targets for longer than the suite does: tools/fuzz.sh [RUNS-PER-TARGET].
# Prints each target's figures (inputs, time); a crash leaves its input in build/tests/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BAYMARK_BUILD_DIR:-build}
RUNS=${1:-200000}
cmake --build "$BUILD_DIR" -j "${BAYMARK_JOBS:-4}" --target fuzz_script fuzz_save fuzz_command_line
cd "$BUILD_DIR/tests/fuzz"
SRC=../../../tests
./fuzz_script -runs="$RUNS" -seed="$RANDOM" -max_len=65536 fuzz_script-found "$SRC/fuzz/corpus/script" "$SRC/app" "$SRC/e2e"
./fuzz_command_line -runs="$RUNS" -seed="$RANDOM" fuzz_command_line-found "$SRC/fuzz/corpus/command-line"
# The save target syncs files for every input: it gets a hundredth of the runs.
./fuzz_save -runs=$((RUNS / 100)) -seed="$RANDOM" fuzz_save-found "$SRC/fuzz/corpus/save"
