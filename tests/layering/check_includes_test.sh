#!/usr/bin/env bash
# The layering check itself: on a small tree it reports an upward include in
# the engine and in the game and two subsystems of one layer that include each
# other, passes the match-popups pair, and passes the tree once they are gone.
set -u
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
put() { mkdir -p "$tree/$(dirname "$1")"; printf '%s\n' "$2" >"$tree/$1"; }
put engine/core/node.cpp '#include "engine/core/node.h"'
put engine/nodes/sprite.cpp '#include "engine/core/node.h"'
put engine/core/action.cpp '#include "engine/nodes/sprite.h"'
put game/data/store.cpp '#include "game/ui/PopupBase.h"'
put game/host/calls.cpp '#include "game/sound/hSound.h"'
put game/sound/hSound.cpp '#include "game/host/hNetworkMessage.h"'
put game/match/InGame.cpp '#include "game/ui/PausePopup.h"'
put game/ui/PausePopup.cpp '#include "game/match/InGame.h"'
put game/app/flow.cpp '#include "game/promo/MoreScene.h"'

fail=0
expect() {  # expect STATUS PATTERN...: the check's status, then lines it must print
    local want=$1
    shift
    out=$(bash "$check" "$tree")
    status=$?
    [ "$status" -eq "$want" ] || { echo "status $status, expected $want:"; echo "$out"; fail=1; }
    for pattern in "$@"; do
        grep -qE -- "$pattern" <<<"$out" || { echo "missing: $pattern"; echo "$out"; fail=1; }
    done
}
expect 1 'engine/core includes engine/nodes, a layer above it' 'game/data includes game/ui, a layer above it' \
    'game/host and game/sound include each other'
if grep -q 'game/match and game/ui' <<<"$out"; then echo "the match-popups pair was reported"; fail=1; fi
if grep -q 'game/app' <<<"$out"; then echo "a downward include was reported"; fail=1; fi

rm "$tree/engine/core/action.cpp" "$tree/game/data/store.cpp" "$tree/game/sound/hSound.cpp"
expect 0 'includes go one way'
[ $fail -eq 0 ] && echo "layering check: catches what it must"
exit $fail
