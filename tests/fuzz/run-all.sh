#!/usr/bin/env bash
# Fuzzes every target for a short fixed time: builds them with Clang and libFuzzer in their own
# build folder, runs them side by side, and prints each one's executions and coverage. Fails
# on any crash, hang, leak or sanitizer report, and prints the input that caused it: keep that
# input under tests/fuzz/regressions/<target>/, where the normal test run replays it.
#
#   tests/fuzz/run-all.sh                 all targets, each for its time below
#   tests/fuzz/run-all.sh FuzzIni FuzzZip just these
#
# FUZZ_SECONDS, when set, gives every target that time instead. The targets run side by side,
# so the run takes as long as the longest one (plus the build).
# FUZZ_BUILD (build-fuzz) names the build folder, JOBS how many targets run at once (nproc).
set -euo pipefail
cd "$(dirname "$0")/../.."
SRC=$PWD
BUILD=${FUZZ_BUILD:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-}

# Each target's time, by its speed: the readers of whole scenes, sounds and project files run
# some tens of inputs a second under the sanitizers and get three minutes; the quick ones, which
# run thousands, a minute.
seconds_for() {
  if [ -n "$SECONDS_EACH" ]; then echo "$SECONDS_EACH"; return; fi
  case $1 in
    FuzzQpr|FuzzRaster|FuzzScript|FuzzSound) echo 180 ;;
    *) echo 60 ;;
  esac
}
JOBS=${JOBS:-$(nproc)}

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in tests/fuzz/Fuzz*.cpp; do
    name=$(basename "$f" .cpp)
    [ "$name" = FuzzMain ] || targets+=("$name")
  done
fi

# Unoptimised, as make test builds: every branch of our code stays a coverage point of its own.
mkdir -p "$BUILD"
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZORVANDEL_SANITIZE=ON -DZORVANDEL_FUZZ=ON -DZORVANDEL_BENCH=OFF > "$BUILD/configure.log" 2>&1 ||
  { cat "$BUILD/configure.log"; exit 1; }
cmake --build "$BUILD" -j "$JOBS" --target "${targets[@]}"

work=$BUILD/fuzz-run
rm -rf "$work"
mkdir -p "$work/artifacts" "$work/logs"

run_one() {
  local t=$1 seeds options=()
  mkdir -p "$work/corpus/$t"
  seeds=("$SRC/tests/fuzz/corpus/$t")
  [ -d "$SRC/tests/fuzz/regressions/$t" ] && seeds+=("$SRC/tests/fuzz/regressions/$t")
  # Words the target's input language is made of, where the fuzzer would not guess them.
  [ -f "$SRC/tests/fuzz/dict/$t.dict" ] && options+=(-dict="$SRC/tests/fuzz/dict/$t.dict")
  # The first folder takes what the run finds; the seed folders are only read.
  LSAN_OPTIONS="suppressions=$SRC/tests/lsan.supp:print_suppressions=0" \
    "$BUILD/tests/fuzz/$t" -max_total_time="$(seconds_for "$t")" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/$t-" "${options[@]}" \
    "$work/corpus/$t" "${seeds[@]}" > "$work/logs/$t.log" 2>&1
  echo $? > "$work/logs/$t.status"
}
export -f run_one seconds_for
export SRC BUILD SECONDS_EACH work
printf '%s\n' "${targets[@]}" | xargs -P "$JOBS" -I{} bash -c 'run_one {} || true'

failed=0
bad=0
printf '%-14s %12s %10s %8s\n' target executions covered points
for t in "${targets[@]}"; do
  log=$work/logs/$t.log
  status=$(cat "$work/logs/$t.status" 2>/dev/null || echo "?")
  points=$(sed -n 's/.*Loaded 1 modules *(\([0-9]*\) inline 8-bit counters).*/\1/p' "$log" | head -1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  covered=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  printf '%-14s %12s %10s %8s\n' "$t" "${runs:-?}" "${covered:-?}" "${points:-?}"
  if [ "$status" != 0 ]; then
    failed=1
    bad=$((bad + 1))
    echo "---- $t failed (exit status $status); the end of its log:"
    grep -v '^#[0-9]' "$log" | tail -n 60
    for a in "$work/artifacts/$t-"*; do
      [ -e "$a" ] || continue
      echo "---- the input that $t failed on: $a ($(stat -c %s "$a") bytes), as hex:"
      xxd "$a" | head -n 64
    done
  fi
done
echo "fuzz: $((${#targets[@]} - bad)) passed, $bad failed"
exit $failed
