#!/bin/bash
# Screenshots of the main menu and of every popup, in the interface languages
# asked for, through the headless driver:
#
#   tests/ui/screenshots.sh OUT_DIR [path/to/zirk] [LANG ...]   (default languages: 0 1 2)
#
# Writes OUT_DIR/<lang>/<screen>.png: menu, setup_vscom, setup_offline, battle,
# shop, option, slide, exit, pause, match_exit, retry, retry_battle, prompt,
# review, result, result_battle. Exits 2 when a screen cannot be reached.
set -eu
OUT=${1:?usage: screenshots.sh OUT_DIR [zirk] [LANG ...]}
ZIRK=${2:-build/zirk}
shift $(( $# >= 2 ? 2 : 1 ))
LANGS=${*:-0 1 2}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

for lang in $LANGS; do
    dir="$OUT/$lang"
    case $lang in 1) sfx=_kr ;; 2) sfx=_ja ;; *) sfx= ;; esac
    # a first run in Korean starts with the terms: tick both boxes
    terms=
    [ "$lang" == 1 ] && terms=$'advance 0.2\ntouch 360 690\nadvance 0.2\ntouch 360 50\nadvance 0.5'

    work=$(mktemp -d /tmp/zirk-shots-XXXXXX)
    mkdir -p "$dir"
    "$ZIRK" --headless --lang "$lang" --writable "$work" --seed 3 --script - >/dev/null <<EOF
$terms
advance 4
host doneVerCode 12 1.2.0
host doneInappList \$1.99|\$4.99|\$9.99|\$19.99|\$29.99|\$49.99
host doneRecvRewardAD
advance 0.1
screenshot $dir/menu.png
tap picture=mainmenu/down_gamecenter.webp
advance 0.5
screenshot $dir/slide.png
back
advance 0.5
tap picture=mainmenu/menu_computer$sfx.webp
screenshot $dir/setup_vscom.png
tap picture=etc/button_close.webp
tap picture=mainmenu/menu_offline$sfx.webp
screenshot $dir/setup_offline.png
tap picture=etc/button_close.webp
tap picture=mainmenu/menu_battle$sfx.webp
screenshot $dir/battle.png
tap picture=etc/button_close.webp
tap picture=mainmenu/menu_shop$sfx.webp
screenshot $dir/shop.png
tap picture=etc/button_close.webp
tap picture=mainmenu/button_option.webp
screenshot $dir/option.png
tap picture=etc/button_close.webp
back
screenshot $dir/exit.png
back
# a match against one computer on the short board
tap picture=mainmenu/menu_computer$sfx.webp
tap picture=setup/computer1.webp
tap picture=setup/short45.webp
tap picture=setup/button_start$sfx.webp
advance 3
back
screenshot $dir/pause.png
tap picture=pause/menu$sfx.webp
screenshot $dir/match_exit.png
tap picture=etc/button_no.webp
tap picture=pause/retry$sfx.webp
screenshot $dir/retry.png
tap picture=etc/button_no.webp
tap picture=pause/menu$sfx.webp
tap picture=etc/button_yes.webp
advance 0.5
# the saved match is offered again
tap picture=mainmenu/menu_computer$sfx.webp
screenshot $dir/prompt.png
tap picture=etc/button_no.webp
tap picture=setup/button_start$sfx.webp
advance 1
tap picture=ingame/auto_off.webp
advance 900
screenshot $dir/review.png
tap picture=etc/button_no.webp
screenshot $dir/result.png
tap picture=result/button_menu.webp
advance 0.5
# a battle for 5000 (with gold bought first): the fee on the retry popup and the result
host doneIntMessage 122 1
tap picture=mainmenu/menu_battle$sfx.webp
tap picture=setup/betting3.webp
advance 3
back
tap picture=pause/retry$sfx.webp
screenshot $dir/retry_battle.png
tap picture=etc/button_no.webp
back
tap picture=ingame/auto_off.webp
advance 1500
tap picture=etc/button_no.webp
screenshot $dir/result_battle.png
quit
EOF
    rm -rf "$work"
done
