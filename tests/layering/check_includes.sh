#!/usr/bin/env bash
# Fails when a file includes from a layer above its own, or when code outside
# engine/backends and platform includes a platform library header.
#
# Layers, lowest first (a folder may include its own layer and those below):
#   platform -> game -> engine
#   engine:  core; nodes, services; backends
#   game:    data, sound, host; match, ui; consent, promo, app
# Folders of one layer include each other one way only; the match scene and
# the popups (match, ui) are the one pair that may include each other.
set -u
root=${1:-.}
cd "$root" || exit 2
bad=0
report() { echo "layering: $1"; bad=1; }

while IFS= read -r hit; do report "engine includes the game or the platform: $hit"; done \
  < <(grep -rnE '#include[[:space:]]*"(game|platform)/' engine --include='*.h' --include='*.cpp' 2>/dev/null)
while IFS= read -r hit; do report "game includes the platform: $hit"; done \
  < <(grep -rnE '#include[[:space:]]*"platform/' game --include='*.h' --include='*.cpp' 2>/dev/null)
while IFS= read -r hit; do report "platform header outside backends/platform: $hit"; done \
  < <(grep -rnE '#include[[:space:]]*[<"](SDL|SDL2/|curl/|jni\.h)' engine game --include='*.h' --include='*.cpp' 2>/dev/null \
      | grep -v '^engine/backends/')

# check_order TOP "folder:level ..." [PAIR_ALLOWED]: every folder of TOP that
# includes another one of TOP must sit on the same level or above it, and two
# folders may not include each other (except the pair named PAIR_ALLOWED, "a-b").
check_order() {
    local top=$1 levels=$2 allowed=${3:-}
    declare -A level=()
    local entry
    for entry in $levels; do level[${entry%%:*}]=${entry##*:}; done
    declare -A uses=()
    local dir hit file target
    for dir in "${!level[@]}"; do
        [ -d "$top/$dir" ] || continue
        while IFS= read -r hit; do
            file=${hit%%:*}
            target=$(sed -nE "s|.*#include[[:space:]]*\"$top/([^/\"]+)/.*|\1|p" <<<"${hit#*:*:}")
            [ -n "$target" ] && [ "$target" != "$dir" ] || continue
            if [ -z "${level[$target]+x}" ]; then
                report "$file includes $top/$target, which has no layer"
                continue
            fi
            if [ "${level[$target]}" -gt "${level[$dir]}" ]; then
                report "$top/$dir includes $top/$target, a layer above it: $hit"
            fi
            uses["$dir>$target"]=$file
        done < <(grep -rnE "#include[[:space:]]*\"$top/[^/\"]+/" "$top/$dir" --include='*.h' --include='*.cpp' 2>/dev/null)
    done
    local key a b
    for key in "${!uses[@]}"; do
        a=${key%%>*}
        b=${key##*>}
        [[ "$a" < "$b" ]] || continue
        [ -n "${uses[$b>$a]+x}" ] || continue
        [ "$a-$b" = "$allowed" ] && continue
        report "$top/$a and $top/$b include each other (${uses[$key]}, ${uses[$b>$a]})"
    done
}

check_order engine "core:0 nodes:1 services:1 backends:2"
check_order game "data:0 sound:0 host:0 match:1 ui:1 consent:2 promo:2 app:2" match-ui

if [ $bad -eq 0 ]; then echo "layering: includes go one way"; fi
exit $bad
