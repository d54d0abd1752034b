#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_capture.sh CAPTURE FIXTURES TOOL: cpu-report-capture (CAPTURE), whose
# folders cpu-report (TOOL) reads, against a
# stand-in adb (tests/standins/adb) that plays the phones set up here from
# the fixtures: one phone, two (named with -s, or all of them), one before
# Android 5 (adb shell, with the CR LF a terminal adds), a command that
# fails the way exec-out fails (its error in the file, exit 0), a folder
# that exists or appears meanwhile, phones adb cannot use, serials with
# blanks and globs, and captures interrupted.  No refused capture leaves a
# folder behind.
set -u
capture=$1 fixtures=$2 tool=$3
# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
ADB=$(cd "$(dirname "$0")/../standins" && pwd)/adb
STANDIN_ADB_ROOT=$work/phones
export ADB STANDIN_ADB_ROOT

phone() { # SERIAL CPUINFO SDK ABILIST
	mkdir -p "$STANDIN_ADB_ROOT/$1"
	cp "$fixtures/$2" "$STANDIN_ADB_ROOT/$1/cpuinfo"
	printf '0-3\n' >"$STANDIN_ADB_ROOT/$1/present"
	printf '0-3\n' >"$STANDIN_ADB_ROOT/$1/possible"
	{
		echo "ro.build.version.sdk=$3"
		echo "ro.product.manufacturer=Maker $1"
		echo "ro.product.model=Model $1"
		echo "ro.product.cpu.abilist=$4"
		echo "ro.product.cpu.abi=armeabi-v7a"
		echo "ro.product.cpu.abi2=armeabi"
	} >"$STANDIN_ADB_ROOT/$1/props"
}
same() { # WHAT GOT WANT
	[ "$2" = "$3" ] || fail "$1: $(diff <(echo "$3") <(echo "$2"))"
}
run() { "$capture" "$@" >"$work/out" 2>"$work/err"; }
# leftovers WHAT: fails where a partial folder was left anywhere in $work.
leftovers() {
	local left
	left=$(find "$work" -name '*.partial.*' | head -1)
	[ -z "$left" ] || fail "$1: left $left"
}
refused() { # WHAT PATTERN ARGS...: the capture fails, exit 1, saying PATTERN
	run "${@:3}"
	local status=$?
	[ $status -eq 1 ] || fail "$1: exit $status, not 1"
	grep -q -- "$2" "$work/err" || fail "$1: not said: $(cat "$work/err")"
	leftovers "$1"
}

# One phone: the four files as the phone has them, and its device file.
phone pixel arm64.cpuinfo 33 arm64-v8a,armeabi-v7a,armeabi
run "$work/one" || fail "one phone: exit $?: $(cat "$work/err")"
cmp -s "$work/one/cpuinfo" "$fixtures/arm64.cpuinfo" || fail "one phone: cpuinfo is not the phone's"
same "one phone's present" "$(cat "$work/one/present")" "0-3"
same "one phone's abilist" "$(cat "$work/one/abilist")" "arm64-v8a,armeabi-v7a,armeabi"
same "one phone's device" "$(cat "$work/one/device")" "manufacturer=Maker pixel
model=Model pixel
sdk=33
serial=pixel"
# It is a folder cpu-report reads.
"$tool" "$work/one" >/dev/null || fail "cpu-report does not read the capture"

# A folder that exists is not written over, but with --force.
refused "an existing folder" 'exists: give --force' "$work/one"
echo stale >"$work/one/present"
run --force "$work/one" || fail "--force: exit $?"
same "--force" "$(cat "$work/one/present")" "0-3"
# DIR/, as shell completion writes it, is DIR.
echo stale >"$work/one/present"
run --force "$work/one/" || fail "--force DIR/: exit $?: $(cat "$work/err")"
same "--force DIR/" "$(cat "$work/one/present" 2>&1)" "0-3"
leftovers "--force DIR/"
mkdir -p "$work/other" && echo mine >"$work/other/notes"
refused "--force over a folder that is no capture" 'is not a capture folder' --force "$work/other"
[ -f "$work/other/notes" ] || fail "--force wrote over a folder that is no capture"

# Two phones: refused without a choice; -s takes one, --all each.
phone nexus armv7-single-block.cpuinfo 19 unused
refused "two phones without -s" '2 phones connected' "$work/two"
run -s nexus "$work/old" || fail "-s nexus: exit $?: $(cat "$work/err")"
# Before Android 5: adb shell, its CR LF undone; the ABIs of two properties.
cmp -s "$work/old/cpuinfo" "$fixtures/armv7-single-block.cpuinfo" || fail "Android 4: cpuinfo is not the phone's"
grep -q $'\r' "$work/old/"* && fail "Android 4: a carriage return kept"
same "Android 4's abilist" "$(cat "$work/old/abilist")" "armeabi-v7a,armeabi"
run --all "$work/shelf" || fail "--all: exit $?: $(cat "$work/err")"
same "--all" "$(ls "$work/shelf")" "nexus
pixel"

# A command that fails as exec-out fails: named, with the phone's error;
# nothing written, exit 1.
phone broken arm64.cpuinfo 30 arm64-v8a
echo "cat /sys/devices/system/cpu/possible" >"$STANDIN_ADB_ROOT/broken/fails"
refused "a failing command" \
	'broken: possible holds no CPU list: the phone said "cat: /sys/devices/system/cpu/possible: Permission denied"' \
	-s broken "$work/broken"
[ ! -e "$work/broken" ] || fail "a failing command: a folder was left"
echo "cat /proc/cpuinfo" >"$STANDIN_ADB_ROOT/broken/fails"
refused "a failed cpuinfo" 'cpuinfo holds no field a kernel writes' -s broken "$work/broken"
# What the script takes for a kernel's cpuinfo, cpu-report reads as one.
rm "$STANDIN_ADB_ROOT/broken/fails"
printf 'Serial\t\t: 00000000\nRevision\t: a02082\n' >"$STANDIN_ADB_ROOT/broken/cpuinfo"
refused "a cpuinfo of no kernel field cpu-report knows" 'cpuinfo holds no field a kernel writes' -s broken "$work/broken"
cp "$fixtures/arm64.cpuinfo" "$STANDIN_ADB_ROOT/broken/cpuinfo"
echo "cat /proc/cpuinfo" >"$STANDIN_ADB_ROOT/broken/fails"
rm "$STANDIN_ADB_ROOT/broken/fails"
sed -i 's/^ro.product.cpu.abilist=.*/ro.product.cpu.abilist=/' "$STANDIN_ADB_ROOT/broken/props"
refused "an empty abilist" 'abilist holds no ABI names' -s broken "$work/broken"
run --all "$work/all"
[ $? -eq 1 ] || fail "--all with a broken phone: exit 0"
same "--all with a broken phone" "$(ls "$work/all")" "nexus
pixel"
ADB=$work/no-adb refused "no adb" "no adb at \"$work/no-adb\"" "$work/none"
rm -rf "${STANDIN_ADB_ROOT:?}"/*

# A folder that appears at DIR while the phone is read is kept, and the
# capture dropped.
phone pixel arm64.cpuinfo 33 arm64-v8a
echo "$work/appeared" >"$STANDIN_ADB_ROOT/pixel/meanwhile"
refused "a folder that appears meanwhile" 'written meanwhile' "$work/appeared"
same "a folder that appears meanwhile" "$(cat "$work/appeared/notes" 2>&1)" mine
rm "$STANDIN_ADB_ROOT/pixel/meanwhile"

# The phone's bytes are shown escaped.
printf '\033]0;title\a\033[2J\n' >"$STANDIN_ADB_ROOT/pixel/cpuinfo"
refused "a phone's control bytes" 'the phone said "\\x1b]0;title\\x07\\x1b\[2J"' "$work/bytes"
grep -q $'\033' "$work/err" && fail "a phone's control bytes reached the terminal raw"
cp "$fixtures/arm64.cpuinfo" "$STANDIN_ADB_ROOT/pixel/cpuinfo"

# Phones adb cannot use are named, with what to do; serials are read a line
# at a time.
phone 'odd serial *' arm64.cpuinfo 33 arm64-v8a
phone locked arm64.cpuinfo 33 arm64-v8a
echo unauthorized >"$STANDIN_ADB_ROOT/locked/state"
phone gone arm64.cpuinfo 33 arm64-v8a
echo offline >"$STANDIN_ADB_ROOT/gone/state"
run --all "$work/serials" || fail "--all with odd serials: exit $?: $(cat "$work/err")"
same "--all with odd serials" "$(ls "$work/serials")" "odd serial *
pixel"
grep -q 'locked is unauthorized: unlock it and accept the debugging prompt' "$work/err" ||
	fail "an unauthorized phone is not named: $(cat "$work/err")"
grep -q 'gone is offline' "$work/err" || fail "an offline phone is not named: $(cat "$work/err")"
rm -rf "${STANDIN_ADB_ROOT:?}/odd serial *" "$STANDIN_ADB_ROOT/locked" "$STANDIN_ADB_ROOT/gone"

# An interrupt, a hang-up or a kill while a phone is read leaves nothing:
# the whole process group is signalled, as a terminal's Ctrl-C does.
touch "$STANDIN_ADB_ROOT/pixel/hangs"
for signal in INT TERM HUP; do
	env --default-signal=INT setsid "$capture" "$work/cut-$signal" >/dev/null 2>&1 &
	pid=$!
	for _ in $(seq 100); do [ -d "$work/cut-$signal" ] && break; sleep 0.05; done
	sleep 0.2
	kill -"$signal" -- -"$pid" 2>/dev/null
	wait "$pid"
	[ ! -e "$work/cut-$signal" ] || fail "SIG$signal: the claimed folder was left"
	leftovers "SIG$signal"
done
rm "$STANDIN_ADB_ROOT/pixel/hangs"

# --help is for standard output; a wrong option gets the usage on standard
# error, with exit 2.
run --help || fail "--help: exit $?"
grep -q -- '--force' "$work/out" || fail "--help says nothing of --force"
run --bogus "$work/x"
status=$?
if [ $status -ne 2 ] || ! grep -q '^usage:' "$work/err"; then
	fail "a wrong option: exit $status, with no usage on standard error"
fi
run -s phones/pixel2
if ! grep -q 'the folder comes last' "$work/err"; then fail "-s FOLDER: not said that -s takes a serial"; fi

[ "$failures" -eq 0 ] || exit 1
echo "cpu-report-capture: one phone, two (-s, --all), Android 4 through adb shell, a failing command," \
	"an existing folder, DIR/, one that appears meanwhile, escaped bytes, unusable phones, odd serials," \
	"interrupts, --help, no adb"
