#!/usr/bin/env bash
# check_subproject.sh ROOT TOOLCHAIN...: for each cross toolchain, an app's
# CMake project (tests/app) takes the library in with add_subdirectory() on a
# machine without a JDK or GoogleTest (both hidden in a mount namespace),
# with a compiler that finds <jni.h> by itself as an Android toolchain's does.
# The library builds with the app's build type and warnings, builds nothing
# but itself, and the app runs under the toolchain's emulator.
set -u
# shellcheck source=tests/scripts/namespace.sh
. "$(dirname "$0")/namespace.sh"
root=$1
shift
failures=0
fail() {
	echo "FAIL: $*"
	failures=$((failures + 1))
}
jdk=$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
# A sysroot-like folder with nothing but the JNI header, as an NDK has.
mkdir -p "$work/sysroot/include"
cp "$jdk/include/jni.h" "$jdk/include/linux/jni_md.h" "$work/sysroot/include/"

for toolchain in "$@"; do
	name=$(basename "$toolchain" .cmake) build=$work/$name
	# shellcheck disable=SC2016 # the inner script expands its own arguments
	in_namespace bash -c '
		set -e
		for hidden in /usr/lib/jvm /usr/src/googletest /usr/include/gtest; do
			[ ! -d "$hidden" ] || mount -t tmpfs nothing "$hidden"
		done
		! command -v javac >/dev/null || { echo "a JDK is still in reach"; exit 1; }
		cmake -S "$1/tests/app" -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$3" \
			-DPLUMATORINE_DIR="$1" -DCMAKE_C_FLAGS="-isystem $4" -DCMAKE_CXX_FLAGS="-isystem $4"
		cmake --build "$2" --target run' subproject "$root" "$build" "$toolchain" "$work/sysroot/include" \
		>"$build.log" 2>&1 || {
		fail "$name: the app's build failed"
		tail -30 "$build.log"
		continue
	}
	answers=$(grep -E '^family [0-9]+, features 0x[0-9a-f]+, [0-9]+ cores$' "$build.log") ||
		fail "$name: the app printed no answers"
	grep -q '^CMAKE_BUILD_TYPE:STRING=$' "$build/CMakeCache.txt" || fail "$name: the app's build type was changed"
	grep -q 'PLUMA_JAVAC' "$build/CMakeCache.txt" && fail "$name: a JDK was looked for"
	[ -e "$build/plumatorinetest/tests" ] && fail "$name: the library's tests were configured"
	grep -q -- '-Werror' "$build/compile_commands.json" && fail "$name: warnings are errors inside the app's build"
	app_line=$(grep -F '"command"' "$build/compile_commands.json" | grep -F 'consumer/main.c')
	case $app_line in *"-I$root/include "*) ;; *) fail "$name: the app does not see the public include folder" ;; esac
	case $app_line in *"$root/cpu"* | *"$root/report"*) fail "$name: the app sees internal headers" ;; esac
	[ -e "$build/plumatorinetest/libplumatorinetest.so" ] || fail "$name: no library built"
	echo "$name: the app built the library as a subproject without a JDK and ran it: $answers"
done
[ $failures -eq 0 ]
