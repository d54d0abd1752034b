#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_readme.sh ROOT: every code block of README.md holds as written.  C
# and C++ blocks compile (a block the README calls a fragment "inside a
# function" is compiled inside one); CMake blocks configure in a scratch
# project, over this tree or its installed package; the Java block
# compiles, with the three Android classes it names stubbed; Kotlin and
# Gradle blocks name the package, class, method and library they must; shell
# lines run (but those that need what is not here: a phone for adb and
# cpu-report-capture, the NDK, and the test command, which is this suite); and
# console blocks print what they show.  The README's own build
# (scripts/run-main.sh, one of its two commands) gives cpu-report and the
# package.
set -u
root=$(cd "$1" && pwd)
# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"
readme=$root/README.md
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
blocks=0

# Each fenced block as a file $work/block-N.LANG; "fragment" marks a block
# whose paragraph before it says it goes inside a function.
awk -v dir="$work" '
	/^ *```/ && !inside {
		inside = 1; n++; lang = $0; sub(/^ *```/, "", lang)
		indent = match($0, /[^ ]/) - 1
		file = dir "/block-" n "." (lang == "" ? "text" : lang)
		printf "" >file
		if (para ~ /inside a function/) print n >(dir "/fragments")
		next
	}
	/^ *```/ && inside { inside = 0; close(file); para = ""; next }
	inside { print substr($0, indent + 1) >>file; next }
	/^$/ { para = ""; next }
	{ para = para " " $0 }' "$readme"
fragment() { grep -qx "$1" "$work/fragments" 2>/dev/null; }

# The README's two commands stand as indented lines, as a new user's tools
# look for them; its main job is the build the other blocks use.
for command in "bash scripts/run-main.sh" "bash scripts/test.sh"; do
	grep -qx "    $command" "$readme" || fail "the README does not give its command \"$command\""
done
(cd "$root" && bash scripts/run-main.sh) >"$work/main.log" 2>&1 ||
	{ tail -20 "$work/main.log"; die "the README's main job failed"; }
build=$root/build/main
PATH=$build:$PATH
cmake --install "$build" --prefix "$work/DIR" >/dev/null || die "cmake --install failed"

mkdir -p "$work/stubs/android/app" "$work/stubs/android/os" "$work/stubs/android/util"
printf 'package android.os;\npublic class Bundle {}\n' >"$work/stubs/android/os/Bundle.java"
printf 'package android.app;\npublic class Activity {\n    protected void onCreate(android.os.Bundle state) {}\n}\n' \
	>"$work/stubs/android/app/Activity.java"
printf 'package android.util;\npublic final class Log {\n    public static int i(String tag, String msg) { return 0; }\n}\n' \
	>"$work/stubs/android/util/Log.java"

for block in $(find "$work" -name 'block-*' | sort -t- -k2 -n); do
	n=${block##*/block-} lang=${n#*.} n=${n%%.*}
	where="README block $n ($lang)"
	case $lang in
	c | cpp)
		source=$work/snippet.$lang
		if fragment "$n"; then
			{ echo '#include <plumatorinetest/plumatorinetest.h>'; echo 'void fragment(void) {'; cat "$block"; echo '}'; } >"$source"
		else
			cp "$block" "$source"
		fi
		compiler=cc std=-std=c89
		[ "$lang" = c ] || compiler=c++ std=-std=c++98
		for standard in "$std" ""; do
			$compiler $standard -Wall -Wextra -Werror -pedantic-errors -I "$root/include" -c "$source" \
				-o "$work/snippet.o" 2>"$work/cc.log" ||
				fail "$where does not compile ${standard:-by default}: $(head -5 "$work/cc.log")"
		done
		;;
	cmake)
		project=$work/cmake-$n
		mkdir -p "$project"
		cp "$root/tests/consumer/main.c" "$project/app.c"
		{
			echo 'cmake_minimum_required(VERSION 3.20)'
			echo 'project(readme_app C CXX)'
			echo 'add_executable(app app.c)'
			echo 'add_library(app-native SHARED app.c)'
			sed "s|path/to/plumatorinetest|$root|" "$block"
		} >"$project/CMakeLists.txt"
		cmake -S "$project" -B "$project/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/DIR" \
			>"$project.log" 2>&1 || fail "$where does not configure: $(tail -5 "$project.log")"
		;;
	java)
		mkdir -p "$work/java-$n"
		cp "$block" "$work/java-$n/MainActivity.java"
		javac -Werror -Xlint:all -d "$work/java-$n/classes" -sourcepath "$work/stubs" \
			"$work/java-$n/MainActivity.java" 2>"$work/javac.log" ||
			fail "$where does not compile: $(head -5 "$work/javac.log")"
		;;
	kotlin | groovy)
		if grep -q externalNativeBuild "$block"; then
			for name in externalNativeBuild 'CMakeLists.txt' abiFilters; do
				grep -q "$name" "$block" || fail "$where names no $name"
			done
		else
			for name in 'package com.brelk.plumatorine' 'class MainActivity' 'external fun getCPUFeatures(): String' \
				'System.loadLibrary("plumatorinetest")'; do
				grep -qF "$name" "$block" || fail "$where does not say $name"
			done
		fi
		;;
	sh)
		# Lines joined at a trailing backslash, run in one shell in a
		# scratch folder that holds an app.c; DIR is the installed package,
		# build/main the README's build.
		sed -e ':a' -e '/\\$/N; s/\\\n//; ta' "$block" | while IFS= read -r line; do
			# shellcheck disable=SC2016 # $ANDROID_NDK: the README's own text
			case $line in
			*"scripts/test.sh"*) ;;                                # the suite itself
			adb\ * | cpu-report-capture\ * | cpu-report\ phones/*) ;; # a phone
			cpu-report\ --abilist\ abilist\ *) ;;                   # a phone's files
			*'$ANDROID_NDK'* | cmake\ --build\ build/android-*) ;; # the NDK
			*) line=${line//build\/main/$build} && echo "${line//DIR/$work/DIR}" ;;
			esac
		done >"$work/run-$n.sh"
		(cd "$work" && cp "$root/tests/consumer/main.c" app.c && bash -e "$work/run-$n.sh") >"$work/sh.log" 2>&1 ||
			fail "$where failed: $(tail -3 "$work/sh.log")"
		;;
	console)
		command=$(sed -n '1s/^\$ //p' "$block")
		[ -n "$command" ] || { fail "$where holds no command"; continue; }
		# shellcheck disable=SC2086 # the README's command, split as a shell would
		got=$(cd "$root" && eval "$command" 2>&1)
		[ "$got" = "$(sed 1d "$block")" ] || fail "$where: '$command' prints otherwise:
$(diff <(sed 1d "$block") <(echo "$got"))"
		;;
	text) ;;
	*) fail "$where: a block of a language the check does not know" ;;
	esac
	blocks=$((blocks + 1))
done
[ "$failures" -eq 0 ] || exit 1
echo "README: $blocks code blocks hold as written"
