#!/bin/bash
# Plays a whole match the way a player does, through the headless driver:
# main menu -> vs-computer set-up (one computer, short board) -> the match with
# auto play on -> the result popup (review popup declined) -> main menu, and
# checks gold, counters and the profile file with `data` at every stage.
#
#   tests/ui/full_match.sh [path/to/zirk]      (default: build/zirk)
# Exits 0 when every check holds, 1 with a message otherwise.
set -u
ZIRK=${1:-build/zirk}
WORK=$(mktemp -d /tmp/zirk-full-match-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

coproc GAME { "$ZIRK" --headless --writable "$WORK" --seed 11 --script - 2>"$WORK/stderr"; }

fail() {
    echo "full match: $*" >&2
    [ -s "$WORK/stderr" ] && sed 's/^/  zirk: /' "$WORK/stderr" >&2
    exit 1
}
send() { echo "$*" >&"${GAME[1]}" || fail "the game has stopped (at: $*)"; }
# Sends a printing command and reads its one line of JSON.
ask() {
    send "$@"
    local line
    IFS= read -r -t 60 line <&"${GAME[0]}" || fail "no answer to '$*'"
    echo "$line"
}
# A number or flag of the data dump: field DUMP NAME.
field() { grep -o "\"$2\":[^,}]*" <<<"$1" | head -1 | cut -d: -f2; }
ranks() { grep -o '"teamRank":\[[^]]*\]' <<<"$1" | cut -d'[' -f2 | tr -d ']'; }
expect() { [ "$2" == "$3" ] || fail "$1: expected $3, got $2"; }

# --- the main menu after the intro
send advance 4
ask dump picture=mainmenu/menu_computer.webp >/dev/null
d=$(ask data)
gold0=$(field "$d" gold)
played0=$(field "$d" vsComPlayCount)
won0=$(field "$d" vsComWinCount)
expect "starting gold" "$gold0" 3700

# --- set-up: one computer on the short board
send tap picture=mainmenu/menu_computer.webp
send tap picture=setup/computer1.webp
send tap picture=setup/short45.webp
send tap picture=setup/button_start.webp
send advance 1
d=$(ask data)
expect "in a match" "$(field "$d" isInGame)" true
expect "players" "$(field "$d" totalPlayer)" 2
expect "board" "$(field "$d" mapKind)" 2
expect "stored count" "$(field "$d" vsComNum)" 1

# --- auto play for red, then let the match run to its end
send tap picture=ingame/auto_off.webp
for _ in $(seq 1 40); do
    send advance 30
    d=$(ask data)
    [ "$(field "$d" isInGame)" == "false" ] && break
done
expect "match over" "$(field "$d" isInGame)" false
r=$(ranks "$d")
first=${r%%,*}
[ "$first" == 105 ] || [ "$first" == 106 ] || fail "winner $first is not red or blue"
if [ "$first" == 105 ]; then reward=150 wins=1; else reward=50 wins=0; fi
expect "gold after the match" "$(field "$d" gold)" $((gold0 + reward))
expect "matches played" "$(field "$d" vsComPlayCount)" $((played0 + 1))
expect "matches won" "$(field "$d" vsComWinCount)" $((won0 + wins))
ask dump picture=result/textbox.webp >/dev/null
grep -q "\"currentgold\" : $((gold0 + reward))," "$WORK/zirkdata.json" || fail "the reward is not in the profile"
[ -e "$WORK/vsComData.json" ] && fail "the saved match was not deleted"

# --- decline the review, leave the result for the main menu
send tap picture=etc/button_no.webp
d=$(ask data)
expect "review score" "$(field "$d" reviewScore)" 1
send tap picture=result/button_menu.webp
send advance 0.5
ask dump picture=mainmenu/menu_computer.webp >/dev/null
d=$(ask data)
expect "standings cleared" "$(ranks "$d")" "0,0,0,0"
expect "gold on the menu" "$(field "$d" gold)" $((gold0 + reward))
shown=$(echo $((gold0 + reward)) | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta')
ask dump "tag=10 > text=$shown" >/dev/null  # the menu's gold label shows the new amount
send quit
wait "$GAME_PID" 2>/dev/null
echo "full match: red $( [ "$wins" == 1 ] && echo won || echo lost ), gold $gold0 -> $((gold0 + reward)), all checks passed"
