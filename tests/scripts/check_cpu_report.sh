#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_cpu_report.sh FIXTURES ABI PROBE TOOL [RUN...]: cpu-report (TOOL, run
# through RUN, the build's emulator) answers from captured files as the
# library would on that device, the same from pipes and standard input as
# from files, as JSON too, names the builds a device cannot run, warns of an
# empty capture, and refuses bad arguments.  Its truth for the ARM rules is
# the table of captures; for this build (ABI) it is the real library itself
# (PROBE, answers_probe), run on the same capture in a namespace of its own.
set -u
fixtures=$1 abi=$2 probe=$3 tool=$4
shift 4
run=("$@")
# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"
# shellcheck source=tests/scripts/fixtures.sh
. "$(dirname "$0")/fixtures.sh"
# shellcheck source=tests/scripts/namespace.sh
. "$(dirname "$0")/namespace.sh"
report() { "${run[@]}" "$tool" "$@"; }
errors=$(mktemp) && trap 'rm -f "$errors"' EXIT
armv6=$fixtures/armv6-model-name.cpuinfo lists=$fixtures/cpus-0-3.list

answer_of() { # MASK COUNT: what cpu-report --abi armeabi prints for those answers
	local lines
	mapfile -t lines < <(feature_lines ARM "$1")
	printf '== armeabi (features: the ARM rules over the capture)\n'
	printf 'android_getCpuFamily:   1 (ANDROID_CPU_FAMILY_ARM)\nandroid_getCpuFeatures: 0x%x\n' "$1"
	printf 'android_getCpuCount:    %d\ngetCPUFeatures():\n' "$2"
	expected_report __arm__ ANDROID_CPU_FAMILY_ARM "${lines[@]}"
}
# Every capture of the table answers as the table says, the copies in a
# user's line ends and encodings too; only the empty one gets a warning.
while read -r capture list mask count; do
	out=$(report --abi armeabi "$fixtures/$capture" "$fixtures/$list" "$fixtures/$list" 2>"$errors")
	status=$? err=$(cat "$errors")
	[ $status -eq 0 ] || fail "exit $status on $capture"
	[ "$out" = "$(answer_of "$mask" "$count")" ] || fail "$capture: unexpected answer:
$out"
	case $capture in
	empty.*) echo "$err" | grep -q 'warning: .* holds nothing: a failed or truncated capture' ||
		fail "$capture: no warning of a failed capture: $err" ;;
	*) [ -z "$err" ] || fail "$capture: a warning for a good capture: $err" ;;
	esac
done < <(fixture_answers tool)
expected=$(answer_of 0x8 4)

# Each input is read once: pipes, and standard input as "-", answer as files.
piped=$(report --abi armeabi <(cat "$armv6") <(cat "$lists") <(cat "$lists")) || fail "exit $? on pipes"
[ "$piped" = "$expected" ] || fail "pipes answer otherwise than files:
$piped"
stdin=$(report --abi armeabi - "$lists" "$lists" <"$armv6") || fail "exit $? on standard input"
[ "$stdin" = "$expected" ] || fail "standard input answers otherwise than files:
$stdin"
trickle=$(report --abi armeabi <(while read -r line; do printf '%s\n' "$line"; sleep 0.01; done <"$armv6") \
	"$lists" "$lists") || fail "exit $? on a pipe that delivers line by line"
[ "$trickle" = "$expected" ] || fail "a pipe written line by line answers otherwise:
$trickle"

out=$(report --abi armeabi "$fixtures/armv7-single-block.cpuinfo") || fail "exit $? without lists"
echo "$out" | grep -qx 'android_getCpuFeatures: 0xf' || fail "features without lists: $out"
echo "$out" | grep -qx 'android_getCpuCount:    1' || fail "count without lists: $out"

# Without --abi: the builds the device runs, and for the others why not.
runs_of() { report --json "$@" | jq -r 'select(.runs) | .abi' | tr '\n' ' '; }
for entry in "armv6-model-name.cpuinfo|armeabi " "armv7-single-block.cpuinfo|armeabi armeabi-v7a " \
	"arm64.cpuinfo|armeabi armeabi-v7a arm64-v8a " "mips-34kc-malta.cpuinfo|mips " \
	"mips64r6-i6400-malta.cpuinfo|mips64 " "riscv64-virt.cpuinfo|riscv64 " \
	"empty.cpuinfo|armeabi armeabi-v7a arm64-v8a x86 x86_64 mips mips64 riscv64 "; do
	capture=${entry%|*}
	got=$(runs_of "$fixtures/$capture" "$lists" "$lists" 2>/dev/null)
	[ "$got" = "${entry#*|}" ] || fail "$capture: runs $got, not ${entry#*|}"
done
# An x86 capture: this machine's own, x86_64 only where its flags say lm.
x86_runs="x86 "
grep -m1 '^flags' /proc/cpuinfo | grep -qw lm && x86_runs="x86 x86_64 "
case $(uname -m) in x86_64 | i?86)
	got=$(runs_of /proc/cpuinfo "$lists" "$lists")
	[ "$got" = "$x86_runs" ] || fail "this machine's capture: runs $got, not $x86_runs" ;;
esac
why=$(report "$armv6" "$lists" "$lists" | grep '^== armeabi-v7a')
[ "$why" = "== armeabi-v7a: cannot run on this device: its processor is not ARMv7 with VFPv3, as the ARM rules read the capture: the build dies of an illegal instruction" ] ||
	fail "an ARMv6 capture's armeabi-v7a: $why"

json=$(report --json --abi armeabi "$armv6" "$lists" "$lists") || fail "exit $? with --json"
answers=$(echo "$json" | jq -r '[.abi, .family, .family_name, .features, (.feature_names | join(",")), .count] | @tsv') ||
	fail "--json printed no JSON: $json"
[ "$answers" = "$(printf 'armeabi\t1\tANDROID_CPU_FAMILY_ARM\t8\tANDROID_CPU_ARM_FEATURE_LDREX_STREX\t4')" ] ||
	fail "--json answers: $answers"
[ "$(echo "$json" | jq -r .report)" = "$(echo "$expected" | sed -n '6,$p')" ] ||
	fail "--json report: $(echo "$json" | jq .report)"

# This build's answers are the real library's, in a namespace of its own, on
# the same bytes: every capture the library reads whose device runs it.
compared=0
agrees() { # WHAT PROBE-OUTPUT TOOL-JSON: the probe's lines, as the tool said them
	local want
	want="family $(echo "$3" | jq -r .family)
features $(printf '0x%x' "$(echo "$3" | jq -r .features)")
count $(echo "$3" | jq -r .count)
errno kept
report:
$(echo "$3" | jq -r .report)"
	[ "$2" = "$want" ] || fail "$1: cpu-report --abi $abi answers otherwise than the library:
$(diff <(echo "$2") <(echo "$want"))"
	compared=$((compared + 1))
}
while read -r capture list _; do
	tool_json=$(report --json --abi "$abi" "$fixtures/$capture" "$fixtures/$list" "$fixtures/$list")
	[ "$(echo "$tool_json" | jq -r .runs)" = true ] || continue
	truth=$(with_capture "$fixtures/$capture" "$fixtures/$list" "${run[@]}" "$probe") ||
		fail "$capture: the library's probe failed"
	agrees "$capture" "$truth" "$tool_json"
done < <(fixture_answers foreign)
# An x86 build asks CPUID, which no capture holds: its truth is this
# machine, whose kernel's flags line the tool reads as CPUID's view.
case $abi in x86*)
	cpus=/sys/devices/system/cpu
	tool_json=$(report --json --abi "$abi" /proc/cpuinfo $cpus/present $cpus/possible)
	truth=$("${run[@]}" "$probe") || fail "this machine: the library's probe failed"
	agrees "this machine" "$truth" "$tool_json"
	;;
esac
[ $compared -gt 0 ] || fail "no capture of a $abi device to compare with the library"

for option in --help -h; do
	help=$(report "$option") || fail "$option must exit 0"
	echo "$help" | grep -q '^usage: cpu-report' || fail "$option prints no usage: $help"
done

for args in "" "a b" "--json" "- - -" "--abi sparc $armv6" "--abi"; do
	# shellcheck disable=SC2086 # each case is a list of words
	report $args >/dev/null 2>&1 </dev/null
	[ $? -eq 2 ] || fail "arguments '$args' must exit 2"
done

err=$(report --abi armeabi "$fixtures/no-such-file" 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "an unreadable capture must exit 1"
echo "$err" | grep -q 'cannot read .*no-such-file: No such file or directory' || fail "no clear message: $err"
out=$(report --abi armeabi "$fixtures/no-such-file" 2>/dev/null)
echo "$out" | grep -qx 'android_getCpuFeatures: 0x0' || fail "defaults expected: $out"
echo "$out" | grep -qx 'android_getCpuCount:    1' || fail "defaults expected: $out"
err=$(report "$armv6" "$fixtures" "$lists" 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "an unreadable list must exit 1"
echo "$err" | grep -q "cannot read $fixtures: Is a directory" || fail "a read error is not named: $err"
for args in "$armv6 $lists $lists" "--json $armv6" "--help"; do
	# shellcheck disable=SC2086 # each case is a list of words
	err=$(report $args 2>&1 >/dev/full)
	[ $? -eq 1 ] || fail "'$args' into a full device must exit 1"
	echo "$err" | grep -q 'cannot write the answers: No space left on device' ||
		fail "a failed write is not named: $err"
done
[ "$failures" -eq 0 ] || exit 1
echo "cpu-report: every capture of the table, its line ends and encodings; the builds each device runs;" \
	"$compared captures answered as the $abi library answers them; files, pipes and standard input alike;" \
	"JSON; usage; unreadable files and failed writes named"
