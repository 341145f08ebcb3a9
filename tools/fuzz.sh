#!/usr/bin/env bash
# Runs the fuzz targets for longer than the suite does: tools/fuzz.sh [SECONDS-PER-TARGET].
# Builds them with clang's libFuzzer under ASan and UBSan into build-fuzz/ (installing clang
# through tools/setup.sh fuzz if it is missing) and prints each target's figures. A crash stops
# the run with the input that caused it left in build-fuzz/tests/fuzz/. New inputs libFuzzer
# finds go to a folder beside each target, never into the committed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
BUILD_DIR=${BAYMARK_FUZZ_BUILD_DIR:-build-fuzz}
bash tools/setup.sh fuzz
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
# Configure again so the list of targets and their corpus folders is current.
cmake "$BUILD_DIR" >/dev/null
LIST="$BUILD_DIR/tests/fuzz/targets.txt"
TARGETS=$(cut -d' ' -f1 "$LIST")
# shellcheck disable=SC2086
cmake --build "$BUILD_DIR" -j "${BAYMARK_JOBS:-4}" --target $TARGETS
grep -q '^BAYMARK_HAS_LIBFUZZER:INTERNAL=1' "$BUILD_DIR/CMakeCache.txt" ||
  echo "fuzz: this compiler has no libFuzzer; the targets run with the plain driver"
cd "$BUILD_DIR/tests/fuzz"
export BAYMARK_QUIET_LOG=1 ASAN_OPTIONS=detect_leaks=0
status=0
while read -r t corpus; do
  mkdir -p "$t-found"
  echo "== $t, $SECONDS_EACH s"
  rc=0
  # shellcheck disable=SC2086
  ./"$t" -max_total_time="$SECONDS_EACH" -seed="$RANDOM" -max_len=65536 -print_final_stats=1 "$t-found" $corpus \
    </dev/null >"$t.log" 2>&1 || rc=$?
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY)' "$t.log" || true
  if [ "$rc" -ne 0 ]; then
    echo "fuzz: $t failed (exit $rc); its log and the crashing input are in $BUILD_DIR/tests/fuzz"
    status=1
  fi
done <"targets.txt"
exit $status
