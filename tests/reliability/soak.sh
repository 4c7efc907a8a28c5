#!/usr/bin/env bash
# Soak: N complete program-played matches (default 10000) through zirk-sim of a
# sanitizer build (AddressSanitizer, LeakSanitizer at every exit, UBSan
# aborting on the first report), spread over every board (0, 1, 2), every
# player count (2, 3, 4) of the vs-computer and offline modes, and battle (4),
# the computer level changing from one run to the next; runs in parallel.
#
#   tests/reliability/soak.sh BUILD_DIR [MATCHES] [JOBS]
#
# Then the save-and-resume property on MATCHES / 5 further matches (at least
# 8): each played without a break and again quit at a random throw and resumed
# by a fresh process, both ending alike (tests/reliability/resume_property_test.cpp).
# ZIRK_RESUME_SEED picks its run (default: a new one each time, printed).
#
# Fails when a run exits non-zero, a match does not finish, a resumed match
# ends otherwise, or a sanitizer prints anything. Prints a summary line each.
set -euo pipefail
build=${1:?usage: soak.sh BUILD_DIR [MATCHES] [JOBS]}
total=${2:-10000}
jobs=${3:-$(nproc)}
sim="$build/zirk-sim"
[ -x "$sim" ] || { echo "soak: no $sim" >&2; exit 2; }
export ZIRK_ASSETS_DIR="${ZIRK_ASSETS_DIR:-$build/assets}" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

combos=()
for board in 0 1 2; do
  for mode in vscom offline; do
    for players in 2 3 4; do combos+=("$board $mode $players"); done
  done
  combos+=("$board battle 4")
done
n=${#combos[@]}
# Every combination gets an equal share (the first few one more), in runs of at
# most 100 matches each so the work spreads over the cores.
chunk=100
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
list="$out/runs"
: > "$list"
base=$(( total / n )) extra=$(( total % n )) id=0 k=0
for c in "${combos[@]}"; do
  share=$(( base + (k < extra ? 1 : 0) ))
  set -- $c
  while [ "$share" -gt 0 ]; do
    m=$(( share < chunk ? share : chunk ))
    level=$(( 11 + id % 3 ))
    echo "$id $1 $2 $3 $level $m" >> "$list"
    share=$(( share - m )); id=$(( id + 1 ))
  done
  k=$(( k + 1 ))
done

start=$(date +%s)
run_one() {
  local id=$1 board=$2 mode=$3 players=$4 level=$5 matches=$6
  if "$SIM" --matches "$matches" --board "$board" --players "$players" --mode "$mode" --level "$level" \
       --jobs 1 --seed $(( 1000 + id )) > "$OUT/$id.json" 2> "$OUT/$id.err"; then
    if [ -s "$OUT/$id.err" ]; then echo "soak: run $id ($*) wrote to stderr" >&2; cat "$OUT/$id.err" >&2; return 1; fi
    grep -q "\"finished\": $matches," "$OUT/$id.json" || { echo "soak: run $id ($*) did not finish every match" >&2; return 1; }
  else
    echo "soak: run $id (board $board, $mode, $players players, level $level, $matches matches) failed" >&2
    head -60 "$OUT/$id.err" >&2
    return 1
  fi
}
export -f run_one
export SIM="$sim" OUT="$out"
status=0
xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _ < "$list" || status=1
played=$(cat "$out"/*.json 2>/dev/null | sed -n 's/.*"finished": \([0-9]*\),.*/\1/p' | awk '{s+=$1} END {print s+0}')
runs=$(wc -l < "$list")
echo "soak: $played of $total matches finished in $runs runs over $n combinations (boards 0-2; vscom and offline with 2-4 players; battle), $(( $(date +%s) - start )) s, status $status"
[ "$status" -eq 0 ] && [ "$played" -eq "$total" ] || exit 1

# Save and resume: eight cases of the property test in parallel.
tests="$build/tests/reliability/test_reliability"
[ -x "$tests" ] || { echo "soak: no $tests" >&2; exit 2; }
cases=8
resume_total=$(( total / 5 < cases ? cases : total / 5 ))
per_case=$(( (resume_total + cases - 1) / cases ))
resume_seed=${ZIRK_RESUME_SEED:-$(( $(date +%s) % 100000 + 1 ))}
start=$(date +%s)
run_case() {
  ZIRK_RESUME_MATCHES=$PER_CASE ZIRK_RESUME_SEED=$SEED "$TESTS" --gtest_filter="Cases/ResumeProperty.*/$1" \
    > "$OUT/resume$1.log" 2>&1 || { echo "soak: resume case $1 failed (seed $SEED):" >&2; grep -E -A12 "Failure|replay" "$OUT/resume$1.log" | head -60 >&2; return 1; }
}
export -f run_case
export TESTS="$tests" PER_CASE="$per_case" SEED="$resume_seed"
rstatus=0
seq 0 $(( cases - 1 )) | xargs -P "$jobs" -I{} bash -c 'run_case {}' || rstatus=1
resumed=$(cat "$out"/resume*.log 2>/dev/null | sed -n 's/^resume: \([0-9]*\) matches.*/\1/p' | awk '{s+=$1} END {print s+0}')
echo "soak: $resumed of $(( per_case * cases )) matches resumed at a random throw ended as without the break (seed $resume_seed; replay with ZIRK_RESUME_SEED=$resume_seed), $(( $(date +%s) - start )) s, status $rstatus"
[ "$rstatus" -eq 0 ] && [ "$resumed" -eq $(( per_case * cases )) ]
