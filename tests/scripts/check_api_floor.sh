#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_api_floor.sh CXX ROOT: the library's sources, compiled as for
# Android, stop below API level 21 with a message that names the imports
# that need it, and compile at 21.
set -u
cxx=$1 root=$2
# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"
compile() { "$cxx" -std=c++17 -fsyntax-only -D__ANDROID__ -D__ANDROID_API__="$1" -I"$root" -I"$root/include" \
	"$root/cpu/first_query_guard.cpp" 2>&1; }
if out=$(compile 19); then
	fail "API 19 compiled"
else
	echo "$out" | grep -q 'API level 21 or later: it imports __libc_current_sigrtmin (API 21)' ||
		fail "API 19 stopped without naming the imports: $out"
fi
out=$(compile 21) || fail "API 21 did not compile: $out"
[ "$failures" -eq 0 ] || exit 1
echo "below API 21 the build stops, naming the imports; at 21 it compiles"
