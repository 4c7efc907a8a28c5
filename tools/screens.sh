#!/bin/bash
# Contact sheets of every screen and popup, one PNG per interface language, plus
# one of the longest contents (gold 2,147,483,647, 12-character prices,
# 16-character names), all through the headless driver's screenshots:
#
#   tools/screens.sh [BUILD_DIR] [OUT_DIR] [LANG ...]   (default: build, BUILD_DIR/screens, 0..15;
#                                                       a language by number or by code, e.g. 6 or pt-br)
#
# Writes OUT_DIR/<lang>-<code>.png and OUT_DIR/long.png, with every screenshot
# under OUT_DIR/shots/. A screen the script could not reach shows as a marked
# empty cell and is named on standard error; the exit status is then 1.
#
# Each language runs with the desktop host for the language's home country (its
# store prices; the EU languages get the GDPR consent at start) and once more
# for the other side of the GDPR question. The result popups come from matches
# played out on auto; the seeds that give a win and a loss are found first.
set -u
BUILD=${1:-build}
OUT=${2:-$BUILD/screens}
shift $(($# >= 2 ? 2 : $#))
LANGS=${*:-$(seq 0 15)}
ZIRK=$BUILD/zirk
ASSETGEN=$BUILD/tools/assetgen/assetgen
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for tool in "$ZIRK" "$ASSETGEN"; do
    [ -x "$tool" ] || { echo "screens: $tool is missing (make build first)" >&2; exit 2; }
done

CODES=(en ko ja zh-hant es ru pt-br de fr zh-hans it th id vi hi tr)
NAMES=(English Korean Japanese "Chinese (traditional)" Spanish Russian "Portuguese (Brazil)" German French
       "Chinese (simplified)" Italian Thai Indonesian Vietnamese Hindi Turkish)
COUNTRIES=(US KR JP TW ES RU BR DE FR CN IT TH ID VN IN TR)
is_eu() { case $1 in ES | DE | FR | IT) return 0 ;; *) return 1 ;; esac; }

WORK=$(mktemp -d /tmp/zirk-screens-XXXXXX)
SERVER=
cleanup() {
    [ -n "$SERVER" ] && kill "$SERVER" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$OUT/shots"
FAILED=0

# The cross-promotion panel's sample content, served from 127.0.0.1.
PORT=$((20000 + RANDOM % 20000))
PROMO_URL=http://127.0.0.1:$PORT/more.json
mkdir -p "$WORK/www"
cp "$BUILD"/assets/promo-demo/*.webp "$WORK/www/"
sed "s#@BASE@#http://127.0.0.1:$PORT/#g" "$BUILD/assets/promo-demo/more.json.in" >"$WORK/www/more.json"
python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$WORK/www" >"$WORK/server.log" 2>&1 &
SERVER=$!
for _ in $(seq 50); do
    python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 0.2)' "$PORT" 2>/dev/null && break
    sleep 0.1
done
export ZIRK_PROMO_INSTALLED=com.quovant.rally,com.quovant.gemline

# A fresh player folder; with "played", a profile of a player past the tutorial who
# has answered the review question, with gold for every stake.
fresh() {
    local dir=$WORK/p$RANDOM$RANDOM
    mkdir -p "$dir"
    if [ "${1:-}" == played ]; then
        printf '{ "currentgold" : %s, "istutorial" : 10, "reviewscore" : 100 }\n' "${2:-100000}" >"$dir/zirkdata.json"
    fi
    echo "$dir"
}

# drive NAME LANG COUNTRY DIR [ARGS...] < script: runs the game on the script; a stop
# before the end is reported with the driver's message. Only the run with the
# promotion panel is given its content (elsewhere it could open at a start).
drive() {
    local name=$1 lang=$2 country=$3 dir=$4
    shift 4
    "$ZIRK" --headless --host desktop --lang "$lang" --country "$country" --writable "$dir" --seed 3 \
        "$@" --script - >"$dir/out.json" 2>"$dir/err.log"
    local rc=$?
    if [ $rc != 0 ]; then
        echo "screens: $name (language $lang) stopped: $(grep -v '^\[host\]' "$dir/err.log" | tail -1)" >&2
        FAILED=1
    fi
    return $rc
}

# The opening of a first run: the terms (Korean) and the GDPR consent (EU) are answered.
opening() {
    local lang=$1 country=$2 shots=$3
    if [ "$lang" == 1 ]; then
        printf 'advance 0.2\nscreenshot %s/terms.png\ntouch 360 690\nadvance 0.2\ntouch 360 50\nadvance 0.5\n' "$shots"
    fi
    if is_eu "$country"; then
        printf 'advance 0.5\nscreenshot %s/gdpr_first.png\ntap picture=gdpr/bt_agree_a.webp\nadvance 0.2\n' "$shots"
    fi
    printf 'advance 4\nsettle\nadvance 0.2\n'
}

# The lines that play a result's match to its end on auto: the set-up taps, the random
# engine seeded, the start, the auto buttons, time.
result_match() {
    local setup=$1 seed=$2 start=$3 autos=$4
    printf '%b\nseed %s\n%b\n' "$setup" "$seed" "$start"
    for _ in $(seq "$autos"); do printf 'tap picture=ingame/auto_off.webp\n'; done
    printf 'advance 1500\n'
}

# The winner's team code of a result's match in English.
winner_of() {
    local seed=$1 setup=$2 start=$3 autos=$4 dir
    dir=$(fresh played)
    { opening 0 US /dev/null; result_match "$setup" "$seed" "$start" "$autos"; printf 'data\n'; } |
        "$ZIRK" --headless --lang 0 --country US --writable "$dir" --seed 3 --script - 2>/dev/null |
        tail -1 | python3 -c 'import json,sys; print(json.load(sys.stdin)["teamRank"][0])' 2>/dev/null
}

# The first seed from 1 whose match red wins (want=win) or loses (want=lose).
find_seed() {
    local want=$1 setup=$2 start=$3 autos=$4 seed w
    for seed in $(seq 1 60); do
        w=$(winner_of "$seed" "$setup" "$start" "$autos")
        [ -z "$w" ] && continue
        if { [ "$want" == win ] && [ "$w" == 105 ]; } || { [ "$want" == lose ] && [ "$w" != 105 ]; }; then
            echo "$seed"
            return
        fi
    done
    echo 1
}

VSCOM='tap picture=mainmenu/menu_computer.webp'
START='tap picture=setup/button_start.webp\nadvance 1'
# The result popups: name, caption, set-up taps, start (English pictures), auto buttons
# to tap, the outcome wanted (red first or not).
RESULTS=(
    "result_win_2p|result: win, 2 players|$VSCOM\ntap picture=setup/computer1.webp\ntap picture=setup/short45.webp|$START|1|win"
    "result_lose_3p|result: lose, 3 players|$VSCOM\ntap picture=setup/computer2.webp\ntap picture=setup/zirk57.webp|$START|1|lose"
    "result_win_4p|result: win, 4 players|$VSCOM\ntap picture=setup/computer3.webp\ntap picture=setup/zirk57.webp|$START|1|win"
    "result_lose_4p|result: lose, 4 players|$VSCOM\ntap picture=setup/computer3.webp\ntap picture=setup/parcheesi72.webp|$START|1|lose"
    "result_battle|result: battle won|tap picture=mainmenu/menu_battle.webp|tap picture=setup/betting3.webp\nadvance 3|1|win"
    "result_friends|result: friends, 4 players|tap picture=mainmenu/menu_offline.webp\ntap picture=setup/players4.webp\ntap picture=setup/short45.webp|$START|4|win"
)
declare -A SEED
for r in "${RESULTS[@]}"; do
    IFS='|' read -r name _ setup start autos want <<<"$r"
    SEED[$name]=$(find_seed "$want" "$setup" "$start" "$autos")
done

# The localized picture name for a language: "a/b.webp" -> "a/b_kr.webp" (1), "a/b_ja.webp" (2).
loc() {
    case $1 in 1) echo "${2%.webp}_kr.webp" ;; 2) echo "${2%.webp}_ja.webp" ;; *) echo "$2" ;; esac
}

# Every screen of one language into DIR.
shoot_language() {
    local lang=$1 shots=$2 country=${COUNTRIES[$1]} other dir
    local computer offline battle shop pcontinue pretry pmenu start
    computer=$(loc "$lang" mainmenu/menu_computer.webp)
    offline=$(loc "$lang" mainmenu/menu_offline.webp)
    battle=$(loc "$lang" mainmenu/menu_battle.webp)
    shop=$(loc "$lang" mainmenu/menu_shop.webp)
    start=$(loc "$lang" setup/button_start.webp)
    pcontinue=$(loc "$lang" pause/continue.webp)
    pretry=$(loc "$lang" pause/retry.webp)
    pmenu=$(loc "$lang" pause/menu.webp)
    mkdir -p "$shots"

    dir=$(fresh)
    drive main "$lang" "$country" "$dir" --promo-url "$PROMO_URL" <<EOF
$(opening "$lang" "$country" "$shots")
screenshot $shots/menu.png
tap picture=mainmenu/down_gamecenter.webp
advance 0.5
screenshot $shots/slide.png
back
advance 0.5
tap picture=$computer
screenshot $shots/setup_vscom.png
tap picture=setup/computer3.webp
tap picture=setup/parcheesi72.webp
screenshot $shots/setup_vscom_chosen.png
tap picture=etc/button_close.webp
tap picture=$offline
tap picture=setup/players3.webp
tap picture=setup/short45.webp
screenshot $shots/setup_offline.png
tap picture=etc/button_close.webp
tap picture=$battle
screenshot $shots/battle.png
tap picture=etc/button_close.webp
tap picture=$shop
screenshot $shots/shop.png
tap picture=etc/button_close.webp
back
screenshot $shots/exit.png
back
tap picture=$computer
tap picture=setup/computer1.webp
tap picture=setup/short45.webp
tap picture=$start
advance 3
screenshot $shots/match_short.png
back
screenshot $shots/pause.png
tap picture=$pmenu
screenshot $shots/match_exit.png
tap picture=etc/button_no.webp
tap picture=$pretry
screenshot $shots/retry.png
tap picture=etc/button_no.webp
tap picture=$pmenu
tap picture=etc/button_yes.webp
advance 0.5
tap picture=$computer
screenshot $shots/prompt.png
tap picture=etc/button_no.webp
tap picture=setup/computer3.webp
tap picture=setup/zirk57.webp
tap picture=$start
advance 3
screenshot $shots/match_basic.png
tap picture=ingame/auto_off.webp
advance 1500
screenshot $shots/review.png
tap picture=etc/button_no.webp
tap picture=result/button_menu.webp
advance 0.5
tap picture=$offline
tap picture=setup/players4.webp
tap picture=setup/parcheesi72.webp
tap picture=$start
advance 3
screenshot $shots/match_parcheesi.png
back
tap picture=$pmenu
tap picture=etc/button_yes.webp
advance 0.5
settle
tap picture=mainmenu/down_more.webp
advance 0.2
screenshot $shots/promo.png
EOF

    # the options outside the EU; the consent at start, in the options and on leaving in the EU
    dir=$(fresh)
    drive outside-eu "$lang" US "$dir" <<EOF
$(opening "$lang" US "$shots")
tap picture=mainmenu/button_option.webp
screenshot $shots/option_outside_eu.png
EOF
    if is_eu "$country"; then other=$country; else other=DE; fi
    dir=$(fresh)
    drive eu "$lang" "$other" "$dir" <<EOF
$(opening "$lang" "$other" "$shots")
tap picture=mainmenu/button_option.webp
screenshot $shots/option_eu.png
tap picture=gdpr/bt_option_gdpr.webp
screenshot $shots/gdpr_option.png
tap picture=gdpr/bt_disagree.webp
screenshot $shots/gdpr_exit.png
EOF

    # the results, each from a match played out on auto
    local r name caption setup begin autos want
    for r in "${RESULTS[@]}"; do
        IFS='|' read -r name caption setup begin autos want <<<"$r"
        setup=${setup//mainmenu\/menu_computer.webp/$computer}
        setup=${setup//mainmenu\/menu_battle.webp/$battle}
        setup=${setup//mainmenu\/menu_offline.webp/$offline}
        begin=${begin//setup\/button_start.webp/$start}
        dir=$(fresh played)
        {
            opening "$lang" "$country" /dev/null | grep -v screenshot
            result_match "$setup" "${SEED[$name]}" "$begin" "$autos"
            printf 'screenshot %s/%s.png\n' "$shots" "$name"
        } | drive "$name" "$lang" "$country" "$dir"
    done
}

# The sheet of one language from its screenshots, in the order a player meets them.
SCREENS=(
    "terms|terms (Korean first run)" "gdpr_first|GDPR consent at start" "menu|main menu"
    "slide|sign-in slide" "setup_vscom|vs computer set-up" "setup_vscom_chosen|vs computer: 3, Parcheesi"
    "setup_offline|friends: 3, short board" "battle|battle set-up" "prompt|saved-match prompt"
    "match_short|match: short board" "match_basic|match: basic board" "match_parcheesi|match: Parcheesi"
    "pause|pause" "match_exit|match exit" "retry|retry" "review|review"
    "result_win_2p|" "result_lose_3p|" "result_win_4p|" "result_lose_4p|" "result_battle|" "result_friends|"
    "shop|shop" "option_outside_eu|options outside the EU" "option_eu|options in the EU" "gdpr_option|GDPR in the options"
    "gdpr_exit|GDPR refused: exit notice" "exit|app exit" "promo|promotion panel"
)
compose() {
    local title=$1 shots=$2 sheet=$3 list=$WORK/list.txt entry name caption r
    : >"$list"
    for entry in "${SCREENS[@]}"; do
        IFS='|' read -r name caption <<<"$entry"
        if [ -z "$caption" ]; then
            for r in "${RESULTS[@]}"; do [ "${r%%|*}" == "$name" ] && caption=$(cut -d'|' -f2 <<<"$r"); done
        fi
        [ "$name" == terms ] && [ ! -f "$shots/terms.png" ] && continue  # Korean only
        printf '%s\t%s\n' "$shots/$name.png" "$caption" >>"$list"
        [ -f "$shots/$name.png" ] || { echo "screens: $title: no $name" >&2; FAILED=1; }
    done
    "$ASSETGEN" --contact "$sheet" "$title" "$list" || FAILED=1
}

# The longest contents in English: gold 2,147,483,647, prices of 12 characters and a
# saved match of players with 16-character names, resumed and played out.
LONG_PRICES="US\$ 1,499.99|R\$ 12.345,99|CHF 1'234.50|₹ 123,456.00|12.345.678 ₫|Rp 1.234.567"
LONG_NAMES=("Maximilian Bauer" "WWWWWWWWWWWWWWWW" "Nguyễn Thị Hương" "Александр Петров")
shoot_long() {
    local shots=$1 dir i
    mkdir -p "$shots"
    dir=$(fresh played 2147483647)
    # a match against three computers saved after a few turns, renamed
    drive long-save 0 US "$dir" <<EOF >/dev/null
$(opening 0 US /dev/null)
$VSCOM
tap picture=setup/computer3.webp
tap picture=setup/zirk57.webp
tap picture=setup/button_start.webp
advance 1
tap picture=ingame/auto_off.webp
advance 20
EOF
    python3 - "$dir/vsComData.json" "${LONG_NAMES[@]}" <<'PY' || FAILED=1
import json, sys
path, names = sys.argv[1], sys.argv[2:]
with open(path, encoding="utf-8") as f:
    saved = json.load(f)
for i, name in enumerate(names):
    saved["namearray%d" % i] = name
with open(path, "w", encoding="utf-8") as f:
    json.dump(saved, f, ensure_ascii=False, indent=3, sort_keys=True)
PY
    drive long 0 US "$dir" <<EOF
$(opening 0 US /dev/null)
host doneInappList "$LONG_PRICES"
advance 0.1
screenshot $shots/menu.png
tap picture=mainmenu/menu_shop.webp
screenshot $shots/shop.png
tap picture=etc/button_close.webp
tap picture=mainmenu/button_option.webp
screenshot $shots/option.png
tap picture=etc/button_close.webp
$VSCOM
screenshot $shots/prompt.png
tap picture=etc/button_yes.webp
advance 2
screenshot $shots/match.png
back
tap picture=pause/retry.webp
screenshot $shots/retry.png
tap picture=etc/button_no.webp
tap picture=pause/continue.webp
tap picture=ingame/auto_off.webp
advance 1500
screenshot $shots/result.png
tap picture=result/button_menu.webp
advance 0.5
tap picture=mainmenu/menu_battle.webp
tap picture=setup/betting4.webp
advance 3
screenshot $shots/match_battle.png
EOF
}
LONG_SCREENS=(
    "menu|menu: gold 2,147,483,647" "shop|shop: 12-character prices" "option|options" "prompt|saved-match prompt"
    "match|match: 16-character names" "retry|retry" "result|result: 16-character names"
    "match_battle|battle for 15000"
)

# Languages are given by number (0..15) or by code ("en", "pt-br").
NUMBERS=()
for lang in $LANGS; do
    number=
    for i in "${!CODES[@]}"; do
        [ "$lang" = "$i" ] || [ "$lang" = "${CODES[$i]}" ] && number=$i
    done
    [ -n "$number" ] || { echo "screens: unknown language '$lang' (0..15 or one of: ${CODES[*]})" >&2; exit 2; }
    NUMBERS+=("$number")
done

for lang in "${NUMBERS[@]}"; do
    shots=$OUT/shots/$lang-${CODES[$lang]}
    rm -rf "$shots"
    shoot_language "$lang" "$shots"
    compose "$lang ${CODES[$lang]}: ${NAMES[$lang]}" "$shots" "$OUT/$lang-${CODES[$lang]}.png"
    echo "screens: $OUT/$lang-${CODES[$lang]}.png"
done

shots=$OUT/shots/long
rm -rf "$shots"
shoot_long "$shots"
SCREENS=("${LONG_SCREENS[@]}")
compose "Longest contents (English)" "$shots" "$OUT/long.png"
echo "screens: $OUT/long.png"
exit $FAILED
