#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_cpu_report.sh FIXTURES TOOL...: cpu-report answers from captured
# files as the library would on that device, the same from pipes and standard
# input as from files, as JSON too, and refuses bad arguments.
set -u
fixtures=$1
shift
# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"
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
	out=$("$@" "$fixtures/$capture" "$fixtures/$list" "$fixtures/$list") || die "exit $? on $capture"
	[ "$out" = "$(answer_of "$mask" "$count")" ] || die "$capture: unexpected answer:
$out"
done < <(fixture_answers tool)
expected=$(answer_of 0x8 4)

# Each input is read once: pipes, and standard input as "-", answer as files.
piped=$("$@" <(cat "$armv6") <(cat "$lists") <(cat "$lists")) || die "exit $? on pipes"
[ "$piped" = "$expected" ] || die "pipes answer otherwise than files:
$piped"
stdin=$("$@" - "$lists" "$lists" <"$armv6") || die "exit $? on standard input"
[ "$stdin" = "$expected" ] || die "standard input answers otherwise than files:
$stdin"
trickle=$("$@" <(while read -r line; do printf '%s\n' "$line"; sleep 0.01; done <"$armv6") "$lists" "$lists") ||
	die "exit $? on a pipe that delivers line by line"
[ "$trickle" = "$expected" ] || die "a pipe written line by line answers otherwise:
$trickle"

out=$("$@" "$fixtures/armv7-single-block.cpuinfo") || die "exit $? without lists"
echo "$out" | grep -qx 'android_getCpuFeatures: 0xf' || die "features without lists: $out"
echo "$out" | grep -qx 'android_getCpuCount:    1' || die "count without lists: $out"

json=$("$@" --json "$armv6" "$lists" "$lists") || die "exit $? with --json"
answers=$(echo "$json" | jq -r '[.family, .family_name, .features, (.feature_names | join(",")), .count] | @tsv') ||
	die "--json printed no JSON: $json"
[ "$answers" = "$(printf '1\tANDROID_CPU_FAMILY_ARM\t8\tANDROID_CPU_ARM_FEATURE_LDREX_STREX\t4')" ] ||
	die "--json answers: $answers"
[ "$(echo "$json" | jq -r .report)" = "$(echo "$expected" | sed -n '5,$p')" ] ||
	die "--json report: $(echo "$json" | jq .report)"

for option in --help -h; do
	help=$("$@" "$option") || die "$option must exit 0"
	echo "$help" | grep -q '^usage: cpu-report' || die "$option prints no usage: $help"
done

for args in "" "a b" "--json" "- - -"; do
	# shellcheck disable=SC2086 # each case is a list of words
	"$@" $args >/dev/null 2>&1 </dev/null
	[ $? -eq 2 ] || die "arguments '$args' must exit 2"
done

err=$("$@" "$fixtures/no-such-file" 2>&1 >/dev/null)
[ $? -eq 1 ] || die "an unreadable capture must exit 1"
echo "$err" | grep -q 'cannot read .*no-such-file: No such file or directory' || die "no clear message: $err"
out=$("$@" "$fixtures/no-such-file" 2>/dev/null)
echo "$out" | grep -qx 'android_getCpuFeatures: 0x0' || die "defaults expected: $out"
echo "$out" | grep -qx 'android_getCpuCount:    1' || die "defaults expected: $out"
err=$("$@" "$armv6" "$fixtures" "$lists" 2>&1 >/dev/null)
[ $? -eq 1 ] || die "an unreadable list must exit 1"
echo "$err" | grep -q "cannot read $fixtures: Is a directory" || die "a read error is not named: $err"
for args in "$armv6 $lists $lists" "--json $armv6" "--help"; do
	# shellcheck disable=SC2086 # each case is a list of words
	err=$("$@" $args 2>&1 >/dev/full)
	[ $? -eq 1 ] || die "'$args' into a full device must exit 1"
	echo "$err" | grep -q 'cannot write the answers: No space left on device' ||
		die "a failed write is not named: $err"
done
echo "cpu-report: files, pipes and standard input alike; JSON; usage; unreadable files and failed writes named"
