#!/usr/bin/env bash
# Builds the fuzz targets of the stored- and received-text readers with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs each on a copy of its seed
# corpus (fuzz/corpus/<target>). Not part of the tests.
#   scripts/fuzz.sh [SECONDS] [TARGET...]    SECONDS per target (600), all targets by default
#   FUZZ_JOBS=N                              targets run at once (1)
# Findings land in build/fuzz/findings/<target>/, each run's log in build/fuzz/logs/.
# Replay one: build/fuzz/fuzz/fuzz_<target> <file>.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_EACH="${1:-600}"
shift || true
ALL=(hive ini instance codestore associations position)
if (($#)); then TARGETS=("$@"); else TARGETS=("${ALL[@]}"); fi

"$ROOT/scripts/setup.sh" clang libclang-rt-14-dev

BUILD="$ROOT/build/fuzz"
CC=/usr/bin/clang CXX=/usr/bin/clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DSCRIVLET_FUZZ=ON \
  -DSCRIVLET_TESTS=OFF -DSCRIVLET_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target "${TARGETS[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_one() {
  local target="$1" corpus="$BUILD/corpus/$1" findings="$BUILD/findings/$1"
  mkdir -p "$corpus" "$findings" "$BUILD/logs"
  cp -n "$ROOT/fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true
  # Stops at the first finding; the log ends with libFuzzer's statistics.
  "$BUILD/fuzz/fuzz_$target" "$corpus" -max_total_time="$SECONDS_EACH" -timeout=60 \
    -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" \
    >"$BUILD/logs/$target.log" 2>&1
}
export -f run_one
export BUILD ROOT SECONDS_EACH

status=0
printf '%s\n' "${TARGETS[@]}" | xargs -P "${FUZZ_JOBS:-1}" -I{} bash -c 'run_one {}' || status=1
for target in "${TARGETS[@]}"; do
  log="$BUILD/logs/$target.log"
  printf '%-13s %s; %s\n' "$target" "$(grep -E '^Done [0-9]+ runs' "$log" | tail -1)" \
    "$(find "$BUILD/findings/$target" -type f ! -name "slow-unit-*" | wc -l) finding(s)"
done
exit "$status"
