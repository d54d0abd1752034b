#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_header.sh CC CXX INCLUDE-DIR: the public header compiles on its own,
# warning-free under -pedantic-errors, in every C standard from C89 and every
# C++ standard from C++98, as an app of any age includes it.
set -u
cc=$1 cxx=$2 include=$3
# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"
for standard in c89 c99 c11 c17 c++98 c++11 c++14 c++17 c++20; do
	case $standard in c++*) compiler=$cxx language=c++ ;; *) compiler=$cc language=c ;; esac
	if ! echo '#include <plumatorinetest/plumatorinetest.h>' |
		"$compiler" -std="$standard" -pedantic-errors -Wall -Wextra -Werror -I"$include" \
			-x "$language" -fsyntax-only -; then
		fail "the header does not compile as $standard"
	fi
done
[ "$failures" -eq 0 ] && echo "the header compiles as C89 to C17 and C++98 to C++20"
