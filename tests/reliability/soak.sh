#!/usr/bin/env bash
# Soak: N complete program-played matches (default 10000) through zirk-sim of a
# sanitizer build (AddressSanitizer, LeakSanitizer at every exit, UBSan
# aborting on the first report), spread over every board (0, 1, 2), every
# player count (2, 3, 4) of the vs-computer and offline modes, and battle (4),
# the computer level changing from one run to the next; runs in parallel.
#
#   tests/reliability/soak.sh BUILD_DIR [MATCHES] [JOBS]
#
# Fails when a run exits non-zero, a match does not finish, or a sanitizer
# prints anything. Prints a one-line summary.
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
[ "$status" -eq 0 ] && [ "$played" -eq "$total" ]
