#!/usr/bin/env bash
# Fails when one of the given programs loads an SDL library (they run on the
# headless backend's media that draws nothing).
set -u
bad=0
for prog in "$@"; do
    # ldd cannot run another processor's loader (the ARM builds): the libraries
    # the program names itself then, which is where an SDL one would appear.
    libs=$(ldd "$prog" 2>&1) || libs=$(readelf -d "$prog" 2>&1 | grep NEEDED) ||
        { echo "layering: cannot list the libraries of $prog"; bad=1; continue; }
    if grep -i 'libSDL' <<<"$libs"; then
        echo "layering: $prog loads SDL"
        bad=1
    fi
done
[ $bad -eq 0 ] && echo "layering: no SDL in $*"
exit $bad
