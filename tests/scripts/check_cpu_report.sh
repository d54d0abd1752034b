#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_cpu_report.sh FIXTURES ABI PROBE TOOL [RUN...]: cpu-report (TOOL, run
# through RUN, the build's emulator) answers from captured files as the
# library would on that device (the 32-bit ARM builds from a 64-bit phone's
# capture as its 32-bit view says), the same from pipes and standard input as
# from files, as JSON too, names the builds a device or its Android cannot
# run and why, warns of an empty capture and an empty list, answers nothing
# for a file it cannot read, and names a bad argument.  Its truth for the ARM rules is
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
both=$fixtures/abilist-arm64-and-32.txt only64=$fixtures/abilist-arm64-only.txt

answer_of() { # MASK COUNT: what cpu-report --abi armeabi prints for those answers
	local lines
	mapfile -t lines < <(feature_lines ARM "$1")
	printf '== armeabi (features: the ARM rules over the capture)\n'
	printf 'android_getCpuFamily:   1 (ANDROID_CPU_FAMILY_ARM)\nandroid_getCpuFeatures: 0x%x\n' "$1"
	printf 'android_getCpuCount:    %d\ngetCPUFeatures():\n' "$2"
	expected_report __arm__ ANDROID_CPU_FAMILY_ARM "${lines[@]}"
}
# Every capture of the table answers as the table says, the copies in a
# user's line ends and encodings too, and a 64-bit phone's capture for the
# 32-bit build as its 32-bit view; only the empty one gets a warning.
while read -r capture list mask count; do
	out=$(report --abi armeabi "$fixtures/$capture" "$fixtures/$list" "$fixtures/$list" --abilist "$both" 2>"$errors")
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
	"arm64.cpuinfo|armeabi armeabi-v7a arm64-v8a " "arm64-aarch64-era.cpuinfo|armeabi armeabi-v7a arm64-v8a " \
	"mips-34kc-malta.cpuinfo|mips " "mips64r6-i6400-malta.cpuinfo|mips64 " "riscv64-virt.cpuinfo|" \
	"riscv64-virt-vector.cpuinfo|riscv64 " \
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
why_of() { # ABI ARGS...: the line that says why the build does not run
	report "${@:2}" | grep "^== $1:"
}
for entry in "armeabi-v7a|$armv6|== armeabi-v7a: cannot run on this device: it needs ARMv7 with VFPv3-D16, and the ARM rules find no such processor in the capture: the build dies of an illegal instruction" \
	"arm64-v8a|$fixtures/armv7-single-block.cpuinfo|== arm64-v8a: cannot run on this device: it needs a 64-bit kernel, and the kernel is a 32-bit one (\"CPU architecture\" below 8): it runs no 64-bit process" \
	"riscv64|$fixtures/riscv64-virt.cpuinfo|== riscv64: cannot run on this device: it needs RV64GC with V, Zba, Zbb and Zbs, and its \"isa\" names no zba: the build dies of an illegal instruction" \
	"mips64|$fixtures/mips-34kc-malta.cpuinfo|== mips64: cannot run on this device: it needs MIPS64 release 6, and its \"isa\" names no mips64r6: the build dies of an illegal instruction" \
	"x86|$armv6|== x86: cannot run on this device: not an x86 device (its capture is an ARM kernel's)"; do
	IFS='|' read -r abi_of capture want <<<"$entry"
	why=$(why_of "$abi_of" "$capture" "$lists" "$lists")
	[ "$why" = "$want" ] || fail "$capture's $abi_of: $why"
done
# A kernel that lists no multi-letter extension cannot show Zba: no verdict.
printf 'processor\t: 0\nhart\t\t: 0\nisa\t\t: rv64imafdcv\nmmu\t\t: sv39\n' >"$errors.isa"
why=$(why_of riscv64 "$errors.isa")
[ "$why" = '== riscv64: cannot tell whether it runs on this device: it needs RV64GC with V, Zba, Zbb and Zbs, and its "isa" names no multi-letter extension, so the capture cannot show zba' ] ||
	fail "an isa line with single letters only: $why"
[ "$(report --json --abi riscv64 "$errors.isa" | jq -r .runs)" = null ] || fail "cannot tell is not \"runs\": null"
rm -f "$errors.isa"

# A 64-bit phone's capture: the 32-bit builds answer what their 32-bit view
# says, with a note unless the abilist is known; the abilist decides whether
# they run; each JSON object says whether it was known.
for capture in arm64-aarch64-era.cpuinfo arm64.cpuinfo; do
	json=$(report --json "$fixtures/$capture" "$lists" "$lists")
	for abi_of in armeabi armeabi-v7a; do
		got=$(echo "$json" | jq -r "select(.abi == \"$abi_of\") | [.runs, .features, .abilist_known, (.note // \"\")] | @tsv")
		[ "$got" = "$(printf 'true\t15\tfalse\ton a 64-bit phone, its Android decides whether it runs 32-bit apps: give --abilist to know')" ] ||
			fail "$capture, $abi_of without an abilist: $got"
	done
	got=$(report --json "$fixtures/$capture" "$lists" "$lists" --abilist="$only64" |
		jq -r 'select(.abi | startswith("arm")) | [.abi, .runs, .abilist_known, (.why // "")] | @tsv')
	[ "$got" = "$(printf 'armeabi\tfalse\ttrue\tthe phone'"'"'s Android runs no armeabi app: its ro.product.cpu.abilist is "arm64-v8a"\narmeabi-v7a\tfalse\ttrue\tthe phone'"'"'s Android runs no armeabi-v7a app: its ro.product.cpu.abilist is "arm64-v8a"\narm64-v8a\ttrue\ttrue\t')" ] ||
		fail "$capture on a phone that runs only 64-bit apps: $got"
done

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

# Options stand anywhere, with their values after a space or "=".
for args in "$armv6 --abi armeabi $lists $lists" "--abi=armeabi $armv6 $lists $lists" \
	"$armv6 $lists $lists --abi=armeabi --abilist=$both" "--abilist $both $armv6 $lists --abi armeabi $lists"; do
	# shellcheck disable=SC2086 # each case is a list of words
	out=$(report $args) || fail "exit $? on '$args'"
	[ "$out" = "$expected" ] || fail "'$args' answers otherwise:
$out"
done
# A bad argument is named in one line before the usage, and exits 2.
for entry in "|0 files given" "a b|2 files given" "--json|0 files given" "- - -|\"-\" (standard input) stands for one file only" \
	"--abi sparc $armv6|--abi names no build (\"sparc\")" "--abi=arm $armv6|--abi names no build (\"arm\")" \
	"--abi|--abi needs a value" "$armv6 --abilist|--abilist needs a value" "--jsn $armv6|unknown option \"--jsn\"" \
	"$armv6 $lists $lists $lists|one file too many"; do
	args=${entry%%|*}
	# shellcheck disable=SC2086 # each case is a list of words
	err=$(report $args 2>&1 >/dev/null </dev/null)
	status=$?
	[ $status -eq 2 ] || fail "arguments '$args' exit $status, not 2"
	first=$(echo "$err" | head -1) second=$(echo "$err" | sed -n 2p)
	case $first in "cpu-report: ${entry#*|}"*) ;; *) fail "arguments '$args': no reason named, but: $first" ;; esac
	case $second in "usage: cpu-report"*) ;; *) fail "arguments '$args': no usage after the reason" ;; esac
done

# A file that cannot be read answers nothing: named with the reason, exit 1.
for args in "--abi armeabi $fixtures/no-such-file|$fixtures/no-such-file: No such file or directory" \
	"$armv6 $fixtures $lists|$fixtures: Is a directory" \
	"$armv6 --abilist $fixtures/no-such-file|$fixtures/no-such-file: No such file or directory"; do
	# shellcheck disable=SC2086 # each case is a list of words
	out=$(report ${args%%|*} 2>"$errors")
	status=$? err=$(cat "$errors")
	[ $status -eq 1 ] || fail "'${args%%|*}' exits $status, not 1"
	[ "$err" = "cpu-report: cannot read ${args#*|}" ] || fail "'${args%%|*}': not named: $err"
	[ -z "$out" ] || fail "'${args%%|*}' printed answers: $out"
	# shellcheck disable=SC2086 # each case is a list of words
	json=$(report --json ${args%%|*} 2>/dev/null)
	{ [ "$(echo "$json" | jq -r .error)" = "cannot read ${args#*|}" ] && [ "$(echo "$json" | wc -l)" = 1 ]; } ||
		fail "'--json ${args%%|*}': not one error object: $json"
done

# An empty or garbled list is warned of; standard input is read to its end.
for text in "" "garbled"; do
	printf '%s' "$text" >"$errors.list"
	report --abi armeabi "$armv6" "$errors.list" "$lists" >/dev/null 2>"$errors"
	grep -q "warning: $errors.list holds ${text:+\"}${text:-nothing}${text:+\"}, which names no CPU: the library then counts 1 core" "$errors" ||
		fail "a list holding '$text': no warning: $(cat "$errors")"
done
rm -f "$errors.list"
(
	set -o pipefail
	{ cat "$armv6" && head -c 200000 /dev/zero; } | report --abi armeabi - "$lists" "$lists" >/dev/null 2>&1
) || fail "a long standard input was not read to its end (exit $?)"
for args in "$armv6 $lists $lists" "--json $armv6" "--help"; do
	# shellcheck disable=SC2086 # each case is a list of words
	err=$(report $args 2>&1 >/dev/full)
	[ $? -eq 1 ] || fail "'$args' into a full device must exit 1"
	echo "$err" | grep -q 'cannot write the answers: No space left on device' ||
		fail "a failed write is not named: $err"
done
[ "$failures" -eq 0 ] || exit 1
echo "cpu-report: every capture of the table, its line ends and encodings; the builds each device runs" \
	"and why not; a 64-bit phone's capture for the 32-bit builds, with and without its abilist;" \
	"$compared captures answered as the $abi library answers them; files, pipes and standard input alike;" \
	"JSON; options anywhere; bad arguments, unreadable files, empty lists and failed writes named"
