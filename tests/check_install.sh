#!/usr/bin/env bash
# check_install.sh BUILD CONSUMER: cmake --install gives a prefix from which a
# separate CMake project finds the library, includes its header and calls it.
set -eu
build=$1 consumer=$2
dir=$(mktemp -d) && trap 'rm -rf "$dir"' EXIT
cmake --install "$build" --prefix "$dir/prefix" >/dev/null
for f in include/cpu-features.h lib/libplumatorinetest.so bin/cpu-report \
	lib/cmake/plumatorinetest/plumatorinetestConfig.cmake; do
	[ -e "$dir/prefix/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done
cmake -S "$consumer" -B "$dir/consumer" -DCMAKE_PREFIX_PATH="$dir/prefix" >/dev/null
cmake --build "$dir/consumer" >/dev/null
LD_LIBRARY_PATH="$dir/prefix/lib" "$dir/consumer/consumer"
