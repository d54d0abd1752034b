#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_subproject.sh ROOT TOOLCHAIN...: an app's CMake project (tests/app)
# takes the library in with add_subdirectory() on a machine without a JDK or
# GoogleTest (both hidden in a mount namespace), with a compiler that finds
# <jni.h> by itself as an Android toolchain's does.  For each toolchain file
# the library builds with the app's build type and warnings, builds nothing
# but itself, passes the library's ELF check and runs under the toolchain's
# emulator.  Then two apps with common strict flags build and run it on this
# machine: GCC with -Wmissing-declarations, clang with -Wmissing-prototypes
# and AddressSanitizer, both with -D_FORTIFY_SOURCE=3 and -Werror.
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
# shellcheck source=scripts/jdk.sh
. "$root/scripts/jdk.sh"
jdk=$(pluma_jdk_home) || exit 1
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
# A sysroot-like folder with nothing but the JNI header, as an NDK has.
mkdir -p "$work/sysroot/include"
cp "$jdk/include/jni.h" "$jdk/include/linux/jni_md.h" "$work/sysroot/include/"

# app NAME FLAGS CMAKE-ARGS...: configure, build and run the app; the
# library's own checks follow.
app() {
	local name=$1 flags=$2 build=$work/$1
	shift 2
	# shellcheck disable=SC2016 # the inner script expands its own arguments
	in_namespace bash -c '
		set -e
		for hidden in /usr/lib/jvm /usr/src/googletest /usr/include/gtest; do
			[ ! -d "$hidden" ] || mount -t tmpfs nothing "$hidden"
		done
		! command -v javac >/dev/null || { echo "a JDK is still in reach"; exit 1; }
		root=$1 build=$2 flags=$3
		shift 3
		cmake -S "$root/tests/app" -B "$build" -G Ninja -DPLUMATORINE_DIR="$root" \
			-DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" "$@"
		cmake --build "$build" --target run' app "$root" "$build" "$flags -isystem $work/sysroot/include" "$@" \
		>"$build.log" 2>&1 || {
		fail "$name: the app's build failed"
		tail -30 "$build.log"
		return 1
	}
	answers=$(grep -E '^family [0-9]+, features 0x[0-9a-f]+, [0-9]+ cores$' "$build.log") ||
		fail "$name: the app printed no answers"
	grep -q 'PLUMA_JAVAC' "$build/CMakeCache.txt" && fail "$name: a JDK was looked for"
	[ -e "$build/plumatorinetest/tests" ] && fail "$name: the library's tests were configured"
	app_line=$(grep -F '"command"' "$build/compile_commands.json" | grep -F 'consumer/main.c')
	case $app_line in *"-I$root/include "*) ;; *) fail "$name: the app does not see the public include folder" ;; esac
	case $app_line in *"$root/cpu"* | *"$root/report"* | *"-I$root "*) fail "$name: the app sees internal headers" ;; esac
	local so=$build/plumatorinetest/libplumatorinetest.so
	[ -e "$so" ] || {
		fail "$name: no library built"
		return 1
	}
	# A sanitizer's runtime adds code at load time: the check is for the rest.
	case $flags in *-fsanitize=*) ;; *)
		# GNU readelf reads every processor's files, ARM's unwind index too.
		bash "$root/tests/scripts/check_elf.sh" readelf "$so" "$root/cmake/exports.map" unfortified ||
			fail "$name: the library fails its ELF check"
		;;
	esac
	echo "$name: the app built the library as a subproject without a JDK and ran it: $answers"
}

for toolchain in "$@"; do
	name=$(basename "$toolchain" .cmake)
	app "$name" "" -DCMAKE_TOOLCHAIN_FILE="$toolchain" || continue
	grep -q '^CMAKE_BUILD_TYPE:STRING=$' "$work/$name/CMakeCache.txt" || fail "$name: the app's build type was changed"
	grep -q -- '-Werror' "$work/$name/compile_commands.json" && fail "$name: warnings are errors inside the app's build"
done

strict="-O2 -D_FORTIFY_SOURCE=3 -Wall -Wextra -Werror"
# A Release build, whose fortification the app's flags choose.
app strict-gcc "$strict -Wmissing-declarations" -DCMAKE_BUILD_TYPE=Release \
	-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
app strict-clang-asan "$strict -Wmissing-prototypes -fsanitize=address" -DCMAKE_BUILD_TYPE=Release \
	-DCMAKE_TOOLCHAIN_FILE="$root/cmake/clang-x86_64-linux-gnu.cmake"
[ $failures -eq 0 ]
