#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_cpu_report.sh FIXTURES TOOL...: cpu-report answers from captured
# files as the library would on that device, the same from pipes and standard
# input as from files, as JSON too, and refuses bad arguments.
set -u
fixtures=$1
shift
fail() {
	echo "FAIL: $*"
	exit 1
}
# shellcheck source=tests/scripts/fixtures.sh
. "$(dirname "$0")/fixtures.sh"
armv6=$fixtures/armv6-model-name.cpuinfo lists=$fixtures/cpus-0-3.list

answer_of() { # MASK COUNT: what cpu-report prints for those answers
	local lines
	mapfile -t lines < <(feature_lines ARM "$1")
	printf 'android_getCpuFamily:   1 (ANDROID_CPU_FAMILY_ARM)\nandroid_getCpuFeatures: 0x%x\n' "$1"
	printf 'android_getCpuCount:    %d\ngetCPUFeatures():\n' "$2"
	expected_report __arm__ ANDROID_CPU_FAMILY_ARM "${lines[@]}"
}
# Every capture of the table answers as the table says, CRLF copies too.
while read -r capture list mask count; do
	out=$("$@" "$fixtures/$capture" "$fixtures/$list" "$fixtures/$list") || fail "exit $? on $capture"
	[ "$out" = "$(answer_of "$mask" "$count")" ] || fail "$capture: unexpected answer:
$out"
done < <(fixture_answers tool)
expected=$(answer_of 0x8 4)

# Each input is read once: pipes, and standard input as "-", answer as files.
piped=$("$@" <(cat "$armv6") <(cat "$lists") <(cat "$lists")) || fail "exit $? on pipes"
[ "$piped" = "$expected" ] || fail "pipes answer otherwise than files:
$piped"
stdin=$("$@" - "$lists" "$lists" <"$armv6") || fail "exit $? on standard input"
[ "$stdin" = "$expected" ] || fail "standard input answers otherwise than files:
$stdin"
trickle=$("$@" <(while read -r line; do printf '%s\n' "$line"; sleep 0.01; done <"$armv6") "$lists" "$lists") ||
	fail "exit $? on a pipe that delivers line by line"
[ "$trickle" = "$expected" ] || fail "a pipe written line by line answers otherwise:
$trickle"

out=$("$@" "$fixtures/armv7-single-block.cpuinfo") || fail "exit $? without lists"
echo "$out" | grep -qx 'android_getCpuFeatures: 0xf' || fail "features without lists: $out"
echo "$out" | grep -qx 'android_getCpuCount:    1' || fail "count without lists: $out"

json=$("$@" --json "$armv6" "$lists" "$lists") || fail "exit $? with --json"
answers=$(echo "$json" | jq -r '[.family, .family_name, .features, (.feature_names | join(",")), .count] | @tsv') ||
	fail "--json printed no JSON: $json"
[ "$answers" = "$(printf '1\tANDROID_CPU_FAMILY_ARM\t8\tANDROID_CPU_ARM_FEATURE_LDREX_STREX\t4')" ] ||
	fail "--json answers: $answers"
[ "$(echo "$json" | jq -r .report)" = "$(echo "$expected" | sed -n '5,$p')" ] ||
	fail "--json report: $(echo "$json" | jq .report)"

help=$("$@" --help) || fail "--help must exit 0"
echo "$help" | grep -q '^usage: cpu-report' || fail "--help prints no usage: $help"

for args in "" "a b" "--json" "- - -"; do
	# shellcheck disable=SC2086 # each case is a list of words
	"$@" $args >/dev/null 2>&1 </dev/null
	[ $? -eq 2 ] || fail "arguments '$args' must exit 2"
done

err=$("$@" "$fixtures/no-such-file" 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "an unreadable capture must exit 1"
echo "$err" | grep -q 'cannot read .*no-such-file: No such file or directory' || fail "no clear message: $err"
out=$("$@" "$fixtures/no-such-file" 2>/dev/null)
echo "$out" | grep -qx 'android_getCpuFeatures: 0x0' || fail "defaults expected: $out"
echo "$out" | grep -qx 'android_getCpuCount:    1' || fail "defaults expected: $out"
err=$("$@" "$armv6" "$fixtures" "$lists" 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "an unreadable list must exit 1"
echo "$err" | grep -q "cannot read $fixtures: Is a directory" || fail "a read error is not named: $err"
for args in "$armv6 $lists $lists" "--json $armv6" "--help"; do
	# shellcheck disable=SC2086 # each case is a list of words
	err=$("$@" $args 2>&1 >/dev/full)
	[ $? -eq 1 ] || fail "'$args' into a full device must exit 1"
	echo "$err" | grep -q 'cannot write the answers: No space left on device' ||
		fail "a failed write is not named: $err"
done
echo "cpu-report: files, pipes and standard input alike; JSON; usage; unreadable files and failed writes named"
