#!/usr/bin/env bash
# Fails when a file includes from a layer above its own, or when code outside
# engine/backends and platform includes a platform library header.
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

if [ $bad -eq 0 ]; then echo "layering: includes go one way"; fi
exit $bad
