#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each (default 60), as many at once as the
# machine has cores. Each target starts from its committed corpus
# (fuzz/corpus/<name>/) plus what earlier runs in this build found
# (BUILD/fuzz-work/<name>/); the committed corpus is never written. A crash or
# a broken promise leaves its input in BUILD/fuzz-findings/<name>/ and fails
# the run (inputs found by earlier runs stay there and are not counted again). Prints a table: target, executions, new corpus entries, findings.
#
#   fuzz/run.sh BUILD_DIR [SECONDS] [TARGET...]
set -uo pipefail
build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS] [TARGET...]}
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$here"/fuzz_*.cpp; do n=$(basename "$f" .cpp); targets+=("${n#fuzz_}"); done
fi
export ZIRK_ASSETS_DIR="${ZIRK_ASSETS_DIR:-$build/assets}" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

run_target() {
  local t=$1 exe="$BUILD/fuzz/fuzz_$1"
  local work="$BUILD/fuzz-work/$t" found="$BUILD/fuzz-findings/$t" log="$BUILD/fuzz-logs/$t.log"
  mkdir -p "$work" "$found" "$(dirname "$log")"
  [ -x "$exe" ] || { echo "$t: no $exe" > "$log"; return 1; }
  local before; before=$(ls "$work" | wc -l)
  local seen; seen=$(ls "$found" | wc -l)
  "$exe" "$work" "$CORPUS/$t" -max_total_time="$SECONDS_EACH" -timeout=30 -rss_limit_mb=3072 \
    -max_len=8192 -artifact_prefix="$found/" -print_final_stats=1 > "$log" 2>&1
  local rc=$?
  local execs; execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  local after; after=$(ls "$work" | wc -l)
  local findings; findings=$(( $(ls "$found" | wc -l) - seen ))
  printf '%-12s %10s execs %6s new inputs %3s findings  rc %s\n' "$t" "${execs:-0}" $(( after - before )) "$findings" "$rc" \
    > "$log.summary"
  [ "$rc" -eq 0 ] && [ "$findings" -eq 0 ]
}
export -f run_target
export BUILD="$build" CORPUS="$here/corpus" SECONDS_EACH="$seconds"
jobs=$(nproc); [ "$jobs" -gt ${#targets[@]} ] && jobs=${#targets[@]}
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target {}' || status=1
echo "fuzz: ${#targets[@]} targets, $seconds s each, $jobs at once"
for t in "${targets[@]}"; do cat "$build/fuzz-logs/$t.log.summary" 2>/dev/null || echo "$t: no result"; done
if [ "$status" -ne 0 ]; then
  for t in "${targets[@]}"; do
    if ! grep -q ' 0 findings  rc 0$' "$build/fuzz-logs/$t.log.summary" 2>/dev/null; then
      echo "--- $t: inputs in $build/fuzz-findings/$t; end of its log:"; tail -40 "$build/fuzz-logs/$t.log"
    fi
  done
fi
exit $status
