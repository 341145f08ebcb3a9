#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (or
# $BAYMARK_ASAN_BUILD_DIR) and runs the whole suite there. Any finding fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
BUILD_DIR=${BAYMARK_ASAN_BUILD_DIR:-build-asan}
JOBS=${BAYMARK_JOBS:-$(nproc)}
SAN="-fsanitize=address,undefined -fno-sanitize-recover=all"
# Debug at -O1: quick enough on a two-core machine, and traces that still read line by line.
# The benchmarks are left out (no test runs them); the tests with time limits of their own
# get four times as long.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBAYMARK_BENCHMARKS=OFF -DBAYMARK_TEST_TIME_SCALE=4 \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DCMAKE_C_FLAGS="$SAN -fno-omit-frame-pointer" -DCMAKE_CXX_FLAGS="$SAN -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="$SAN" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"

SUPP="$PWD/tools/sanitize"
KEEP="$PWD/$BUILD_DIR/libkeep_libraries_loaded.so"
cc -shared -fPIC -O2 -o "$KEEP" "$SUPP/keep_libraries_loaded.c"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export LD_PRELOAD="$KEEP${LD_PRELOAD:+:$LD_PRELOAD}"
# verify_asan_link_order=0: the preloaded library above comes before the ASan runtime.
export ASAN_OPTIONS="detect_leaks=1:verify_asan_link_order=0:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$SUPP/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# One GL test passes under ctest, and then LeakSanitizer's own tracer crashes in the leak check at
# its exit ("Tracer caught signal 11", not a leak report); run by hand it is clean. It runs
# with memory checks but without the leak check until that is understood.
NO_LEAK_CHECK='^GlRender\.SelfLitSurfacesGlowAtNightOnly$'
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 900 -E "$NO_LEAK_CHECK"
ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 900 -R "$NO_LEAK_CHECK"
