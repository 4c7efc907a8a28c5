#!/usr/bin/env bash
# The game opens nothing outside the asset folder, the writable folder and the
# system's libraries: every open of the process goes through open_check.c
# (LD_PRELOAD), which ends the program on the first path outside them.
#   run.sh ZIRK OPEN_CHECK_LIBRARY ASSETS_DIR
# Headless, through the terms, the menu, a set-up popup and a match in the
# languages whose texts need each font (pictures, fonts, data, the names file,
# the Thai dictionary), then the window with its music (sounds), until each
# kind of asset has been read.
set -u
zirk=$1 check=$2 assets=$(cd "$3" && pwd)
work=$(mktemp -d /tmp/zirk-open-check-XXXXXX)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZIRK_ASSETS_DIR=$assets
export ZIRK_OPEN_LOG=$work/opened.txt
status=0

run() {  # run NAME OPTIONS... < script
    local name=$1
    shift
    mkdir -p "$work/$name"
    if ! ZIRK_OPEN_ALLOW="$assets:$work/$name" LD_PRELOAD=$check \
        "$zirk" --headless --writable "$work/$name" "$@" --script - > "$work/$name.log" 2>&1; then
        echo "FAIL $name:"
        cat "$work/$name.log"
        status=1
    else
        echo "ok   $name"
    fi
}

# Korean, first run: the terms (an XML property list), in Hangul.
printf 'advance 1\nscreenshot %s\n' "$work/ko/terms.png" | run ko --lang 1 --country KR
for lang in 0 9 11 14; do
    # A second run of each: past the terms and the first intro.
    # The exit question wraps in every language (the Thai dictionary breaks its words).
    printf '%s\n' "advance 4" back "advance 0.5" "screenshot $work/lang$lang/exit.png" back "advance 0.5" \
        "tap picture=mainmenu/menu_computer.webp" "advance 0.5" \
        "screenshot $work/lang$lang/setup.png" "tap picture=setup/computer1.webp" \
        "tap picture=setup/short45.webp" "tap picture=setup/button_start.webp" "advance 2" \
        "screenshot $work/lang$lang/match.png" quit | run "lang$lang" --lang "$lang" --country US
done

# The window, for the sounds: the menu plays its music.
mkdir -p "$work/window"
ZIRK_OPEN_ALLOW="$assets:$work/window" LD_PRELOAD=$check "$zirk" --writable "$work/window" > "$work/window.log" 2>&1 &
game=$!
for _ in $(seq 1 300); do
    grep -q "^$assets/sound/" "$ZIRK_OPEN_LOG" 2>/dev/null && break
    kill -0 $game 2>/dev/null || break
    sleep 0.1
done
kill -TERM $game 2>/dev/null
wait $game
window_status=$?
# SDL turns SIGTERM into a quit: the program ends normally.
if [ $window_status -ne 0 ] && [ $window_status -ne 143 ]; then
    echo "FAIL window (status $window_status):"
    cat "$work/window.log"
    status=1
else
    echo "ok   window"
fi

# Each kind of asset was read under the check (else it proved nothing).
for kind in "res/" "fonts/" "sound/" "npc/Zirknamedb.csv" "res/agree/" "thai/thbrk.tri"; do
    if ! grep -q "^$assets/$kind" "$ZIRK_OPEN_LOG"; then
        echo "FAIL nothing under $assets/$kind was opened"
        status=1
    fi
done
[ $status -eq 0 ] && echo "every open was inside $assets, the writable folder or the system's libraries"
exit $status
