#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_subproject.sh ROOT TOOLCHAIN...: an app's CMake project (tests/app)
# takes the library in with add_subdirectory() on a machine without a JDK or
# GoogleTest (both hidden in a mount namespace), with a compiler that finds
# Android's own <jni.h> (Debian's android-libnativehelper-dev) by itself, as
# the NDK's sysroot gives it.  For each toolchain file the library builds
# with the app's build type and warnings, builds nothing but itself, passes
# the library's ELF check and runs under the toolchain's emulator.  Then apps
# with the settings app developers use build and run it on this machine:
# common strict flags (-Wsign-conversion, -D_FORTIFY_SOURCE=3, -Werror, GCC's
# -Wmissing-declarations, clang's -Wmissing-prototypes and AddressSanitizer),
# GCC's checking flags (-fsanitize=undefined, -fno-delete-null-pointer-checks)
# here and on 32-bit ARM,
# no C++ runtime at all (-nostdlib++, as ANDROID_STL=none), the C++ runtime
# linked statically under -Werror, and a clang toolchain file with linker
# flags of the app's own, which must still link with lld.  Last, the project
# made an app module's own native build (externalNativeBuild pointing at its
# CMakeLists.txt) under a toolchain that sets ANDROID and ANDROID_ABI, as the
# NDK's does: it builds the library alone.
set -u
# shellcheck source=tests/scripts/namespace.sh
. "$(dirname "$0")/namespace.sh"
# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"
root=$1
shift
android_jni=/usr/include/android/nativehelper/jni.h
[ -f "$android_jni" ] || die "no $android_jni (Debian: android-libnativehelper-dev)"
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
# A sysroot-like folder with nothing but Android's JNI header, as an NDK has,
# in the compilers' own include path (C_INCLUDE_PATH, CPLUS_INCLUDE_PATH).
mkdir -p "$work/sysroot/include"
cp "$android_jni" "$work/sysroot/include/jni.h"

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
		root=$1 build=$2 flags=$3 include=$4
		shift 4
		export C_INCLUDE_PATH=$include CPLUS_INCLUDE_PATH=$include
		cmake -S "$root/tests/app" -B "$build" -G Ninja -DPLUMATORINE_DIR="$root" \
			-DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" "$@"
		cmake --build "$build" --target run' app "$root" "$build" "$flags" "$work/sysroot/include" "$@" \
		>"$build.log" 2>&1 || {
		fail "$name: the app's build failed"
		tail -30 "$build.log"
		return 1
	}
	answers=$(grep -E '^family [0-9]+, features 0x[0-9a-f]+, [0-9]+ cores$' "$build.log") ||
		fail "$name: the app printed no answers"
	grep -q '^Java_JAVAC_EXECUTABLE' "$build/CMakeCache.txt" && fail "$name: a JDK was looked for"
	[ -e "$build/plumatorinetest/tests" ] && fail "$name: the library's tests were configured"
	grep -q 'cpu_report' "$build/build.ninja" && fail "$name: the app's build defines cpu-report"
	app_line=$(grep -F '"command"' "$build/compile_commands.json" | grep -F 'consumer/main.c')
	case $app_line in *"-I$root/include "*) ;; *) fail "$name: the app does not see the public include folder" ;; esac
	case $app_line in *"$root/cpu"* | *"$root/report"* | *"-I$root "*) fail "$name: the app sees internal headers" ;; esac
	grep -F '"command"' "$build/compile_commands.json" | grep -F "$root/cpu/" | grep -q -- '-Wno-' &&
		fail "$name: the library switches warnings of the app's off"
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

strict="-O2 -D_FORTIFY_SOURCE=3 -Wall -Wextra -Wconversion -Wsign-conversion -Wshadow -Werror"
clang=$root/cmake/clang-x86_64-linux-gnu.cmake
# Release builds, whose fortification the app's flags choose.
app strict-gcc "$strict -Wmissing-declarations" -DCMAKE_BUILD_TYPE=Release \
	-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
app strict-clang-asan "$strict -Wmissing-prototypes -fsanitize=address" -DCMAKE_BUILD_TYPE=Release \
	-DCMAKE_TOOLCHAIN_FILE="$clang"
# GCC's checking flags, with which it takes less as a constant and warns of
# more: on this machine and on 32-bit ARM.
arm_gcc=$root/cmake/arm-linux-gnueabihf.cmake
for checks in "-fsanitize=undefined -fno-sanitize-recover=all" -fno-delete-null-pointer-checks; do
	suffix=${checks%% *}
	suffix=${suffix#-f}
	suffix=${suffix%%=*}
	app "gcc-$suffix" "$strict $checks" -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
	app "arm-gcc-$suffix" "$strict $checks" -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE="$arm_gcc"
done
# No C++ runtime in the app at all, and one linked statically under -Werror.
app no-cxx-runtime "-Werror" -DCMAKE_TOOLCHAIN_FILE="$clang" \
	-DCMAKE_EXE_LINKER_FLAGS=-nostdlib++ -DCMAKE_SHARED_LINKER_FLAGS=-nostdlib++
app static-cxx-runtime "-Wall -Werror" -DCMAKE_TOOLCHAIN_FILE="$clang" \
	-DCMAKE_SHARED_LINKER_FLAGS=-static-libstdc++
# Linker flags of the app's own with a clang toolchain file: still lld.
if app own-linker-flags "" -DCMAKE_TOOLCHAIN_FILE="$clang" -DCMAKE_SHARED_LINKER_FLAGS=-Wl,-O1; then
	readelf -p .comment "$work/own-linker-flags/plumatorinetest/libplumatorinetest.so" | grep -q 'LLD' ||
		fail "own-linker-flags: the library was not linked by lld"
fi
# module NAME ABI TOOLCHAIN: the project itself, top-level, as an Android
# app module's native build: ANDROID and ANDROID_ABI set, no JDK and no
# GoogleTest in reach.
module() {
	local name=$1 abi=$2 build=$work/module-$1 toolchain=$work/module-$1.cmake
	printf 'set(ANDROID TRUE)\nset(ANDROID_ABI %s)\ninclude(%s)\n' "$abi" "$3" >"$toolchain"
	# shellcheck disable=SC2016 # the inner script expands its own arguments
	in_namespace bash -c '
		set -e
		for hidden in /usr/lib/jvm /usr/src/googletest /usr/include/gtest; do
			[ ! -d "$hidden" ] || mount -t tmpfs nothing "$hidden"
		done
		export C_INCLUDE_PATH=$4 CPLUS_INCLUDE_PATH=$4
		cmake -S "$1" -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$3" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
		cmake --build "$2"' module "$root" "$build" "$toolchain" "$work/sysroot/include" \
		>"$build.log" 2>&1 || {
		fail "module $name: the project did not build as an app module"
		tail -30 "$build.log"
		return 1
	}
	[ -e "$build/tests" ] && fail "module $name: the tests were configured"
	grep -q 'cpu_report' "$build/build.ninja" && fail "module $name: cpu-report is defined"
	grep -q -- '-Werror' "$build/compile_commands.json" && fail "module $name: warnings are errors"
	bash "$root/tests/scripts/check_elf.sh" readelf "$build/libplumatorinetest.so" \
		"$root/cmake/exports.map" unfortified "$abi" || fail "module $name: the library fails its ELF check"
	echo "module $name: the project built as an Android app module's own native build ($abi), the library alone"
}
module clang-aarch64 arm64-v8a "$root/cmake/clang-aarch64-linux-gnu.cmake"
module clang-armv7a armeabi-v7a "$root/cmake/clang-armv7a-linux-gnueabihf.cmake"
[ "$failures" -eq 0 ]
