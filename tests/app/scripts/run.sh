#!/bin/sh
# Runs the first-run driver scripts through the headless game.
#   run.sh ZIRK [OUTDIR] [SCRIPT...]
# Each script's first line, "# zirk OPTIONS", gives the command-line options;
# "@OUT@" in a script is replaced by OUTDIR (screenshots). Every script gets a
# fresh writable folder. Exits non-zero when a script fails.
set -u
zirk=$1
out=${2:-$(mktemp -d /tmp/zirk-first-runs-XXXXXX)}
shift
[ $# -gt 0 ] && shift
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- "$here"/first_run_*.zirk
mkdir -p "$out"
status=0
for script in "$@"; do
    name=$(basename "$script" .zirk)
    options=$(sed -n '1s/^# zirk //p' "$script")
    writable=$(mktemp -d /tmp/zirk-first-run-XXXXXX)
    mkdir -p "$out/$name"
    # shellcheck disable=SC2086
    if sed "s#@OUT@#$out/$name#g" "$script" | "$zirk" --headless --writable "$writable" $options --script - \
        > "$out/$name.log" 2>&1; then
        echo "ok   $name"
    else
        echo "FAIL $name (see $out/$name.log)"
        cat "$out/$name.log"
        status=1
    fi
    rm -rf "$writable"
done
exit $status
