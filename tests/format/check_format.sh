#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ source differs from its
# clang-format rendering. Outside a git checkout every source under the tree's
# own folders is checked instead.
set -euo pipefail
root="$1"
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.h' '*.cpp' '*.cc')
else
  mapfile -t files < <(find engine game platform tools tests bench fuzz -name '*.h' -o -name '*.cpp' -o -name '*.cc')
fi
# One clang-format per file, in parallel; a file it would change is printed.
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$(nproc)" -n 8 sh -c 'for f; do [ -f "$f" ] && { clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; }; done' sh)
if [ ${#bad[@]} -ne 0 ]; then
  echo "not formatted (run 'make format'):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "${#files[@]} files formatted"
