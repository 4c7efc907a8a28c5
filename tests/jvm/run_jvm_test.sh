#!/usr/bin/env bash
# The host bridge in a real JVM.
#   1. javac compiles the host classes and the harness; javac -h writes the JNI headers.
#   2. The library's exported Java_* symbols must be exactly the natives those headers
#      declare, and the glue must compile against the headers (same C signatures).
#   3. java loads libzirk and runs the harness twice: with the real NetworkJNI, and with
#      a NetworkJNI that lacks methods the library calls.
# Usage: run_jvm_test.sh ROOT LIBDIR WORKDIR JAVAC JAVA CXX JNI_INCLUDE [java options...]
# Each run works in a fresh folder of its own under WORKDIR, removed when it ends, so
# two runs in one build tree do not clear each other's classes.
set -euo pipefail
root=$1 libdir=$2 workroot=$3 javac=$4 java=$5 cxx=$6 jni_include=$7
shift 7
java_opts=("$@")
lib="$libdir/libzirk.so"
# NM: the binutils that read the library's processor (a cross build's own nm).
[ -f "$lib" ] || { echo "missing $lib"; exit 1; }

mkdir -p "$workroot"
work=$(mktemp -d "$workroot/run.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/classes" "$work/headers" "$work/missing"
mapfile -t host_sources < <(find "$root/platform/android/java" -name '*.java' | sort)
"$javac" -Xlint:all -Werror -h "$work/headers" -d "$work/classes" "${host_sources[@]}" "$root/tests/jvm/java/ZirkBridgeTest.java"
"$javac" -Xlint:all -Werror -d "$work/missing" "$root/tests/jvm/missing/com/quovant/zirk/NetworkJNI.java"

echo "== exported natives against the generated headers"
sed -n 's/^JNIEXPORT .* JNICALL \(Java_[A-Za-z0-9_]*\).*/\1/p' "$work"/headers/*.h | sort -u > "$work/declared.txt"
# A declaration may be split: the name then stands alone on the next line.
grep -ho '^ *Java_[A-Za-z0-9_]*' "$work"/headers/*.h | tr -d ' ' >> "$work/declared.txt" || true
sort -u -o "$work/declared.txt" "$work/declared.txt"
"${NM:-nm}" -D --defined-only "$lib" | awk '$2 == "T" && $3 ~ /^Java_/ { print $3 }' | sort -u > "$work/exported.txt"
if ! diff -u "$work/declared.txt" "$work/exported.txt"; then
  echo "FAIL: exported natives differ from the Java declarations (- declared only, + exported only)"
  exit 1
fi
echo "ok   $(wc -l < "$work/declared.txt") natives declared and exported"
for hook in JNI_OnLoad JNI_OnUnload; do
  "${NM:-nm}" -D --defined-only "$lib" | grep -qw "$hook" || { echo "FAIL: $hook not exported"; exit 1; }
done
"$cxx" -std=c++20 -fsyntax-only -DZIRK_JNI_GENERATED_HEADERS -I"$root" -I"$work/headers" \
  -I"$jni_include" -I"$jni_include/linux" "$root/platform/android/jni_exports.cpp"
echo "ok   the glue compiles against the generated headers"

run() {
  local mode=$1 cp=$2
  local dir="$work/writable-$mode-é😀/"
  mkdir -p "$dir"
  echo "== harness: $mode"
  local status=0
  ZIRK_WRITABLE_DIR="$dir" "$java" "${java_opts[@]}" -Xcheck:jni -Djava.library.path="$libdir" -cp "$cp" \
    ZirkBridgeTest "$mode" > "$work/$mode.log" 2>&1 || status=$?
  cat "$work/$mode.log"
  [ $status -eq 0 ] || { echo "FAIL: harness ($mode) exited with $status"; exit 1; }
  # -Xcheck:jni reports misuse (a call with an exception pending, a leaked frame) as warnings.
  if grep -q 'WARNING in native method' "$work/$mode.log"; then echo "FAIL: JNI misuse reported"; exit 1; fi
}
run full "$work/classes"
run missing "$work/missing:$work/classes"
