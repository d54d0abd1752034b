#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_install.sh BUILD CONSUMER GENERATOR: cmake --install gives a prefix
# from which a separate CMake project finds the library, includes its header
# and calls it, and from which a C program builds with pkg-config alone; the
# prefix still works after it is moved.
set -eu
build=$1 consumer=$2 generator=$3
dir=$(mktemp -d) && trap 'rm -rf "$dir"' EXIT
# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"
cmake --install "$build" --prefix "$dir/installed" >/dev/null
mv "$dir/installed" "$dir/prefix"
prefix=$dir/prefix
for f in include/plumatorinetest/plumatorinetest.h lib/libplumatorinetest.so bin/cpu-report bin/cpu-report-capture \
	lib/cmake/plumatorinetest/plumatorinetestConfig.cmake lib/pkgconfig/plumatorinetest.pc; do
	[ -e "$prefix/$f" ] || die "$f not installed"
done
[ "$(find "$prefix/include" -type f | wc -l)" = 1 ] || die "more than the public header installed"

cmake -S "$consumer" -B "$dir/consumer" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$dir/consumer" >/dev/null
LD_LIBRARY_PATH="$prefix/lib" "$dir/consumer/consumer" || die "the CMake consumer failed"

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046 # pkg-config prints several words on purpose
cc -Werror -o "$dir/pc-consumer" "$consumer/main.c" $(pkg-config --cflags --libs plumatorinetest) ||
	die "a C program does not build with pkg-config --cflags --libs"
LD_LIBRARY_PATH="$prefix/lib" "$dir/pc-consumer" || die "the pkg-config consumer failed"
echo "installed, moved, then found by find_package and by pkg-config ($(pkg-config --modversion plumatorinetest))"
