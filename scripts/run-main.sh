#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the library for this machine and runs MainActivity in a JVM, which
# prints the report that getCPUFeatures() returns here.
set -euo pipefail
PLUMA_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$PLUMA_ROOT/scripts/deps.sh"
pluma_require cmake ninja g++ jdk

build=$PLUMA_ROOT/build/main
pluma_configure "$build" -DPLUMA_TESTS=OFF
pluma_build "$build"
echo "run-main: cpu-report is $build/cpu-report and cpu-report-capture $PLUMA_ROOT/tools/cpu-report-capture;" \
	"to put both on the PATH: cmake --install $build --prefix ~/.local" >&2
exec "$(pluma_cached Java_JAVA_EXECUTABLE "$build")" -Djava.library.path="$build" \
	-cp "$build/plumatorine-main.jar" com.brelk.plumatorine.MainActivity
