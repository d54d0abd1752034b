#!/usr/bin/env bash
# check_cpu_report.sh FIXTURES TOOL...: cpu-report answers from captured
# files as the library would on that device, and refuses bad arguments.
set -u
fixtures=$1
shift
fail() { echo "FAIL: $*"; exit 1; }

out=$("$@" "$fixtures/armv6-model-name.cpuinfo" "$fixtures/cpus-0-3.list" "$fixtures/cpus-0-3.list") ||
	fail "exit $? on readable captures"
expected='android_getCpuFamily:   1 (ANDROID_CPU_FAMILY_ARM)
android_getCpuFeatures: 0x8
android_getCpuCount:    4
getCPUFeatures():
Compiler Macro: 
__arm__

Make System: 
Default

android_getCpuFamily: 
ANDROID_CPU_FAMILY_ARM

android_getCpuFeatures(): 
ANDROID_CPU_ARM_FEATURE_LDREX_STREX'
[ "$out" = "$expected" ] || fail "unexpected answer:
$out"

out=$("$@" "$fixtures/armv7-single-block.cpuinfo") || fail "exit $? without lists"
echo "$out" | grep -qx 'android_getCpuFeatures: 0xf' || fail "features without lists: $out"
echo "$out" | grep -qx 'android_getCpuCount:    1' || fail "count without lists: $out"

"$@" >/dev/null 2>&1
[ $? -eq 2 ] || fail "no arguments must exit 2"
"$@" a b >/dev/null 2>&1
[ $? -eq 2 ] || fail "two arguments must exit 2"

err=$("$@" "$fixtures/no-such-file" 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "an unreadable capture must exit 1"
echo "$err" | grep -q 'cannot read .*no-such-file' || fail "no clear message: $err"
out=$("$@" "$fixtures/no-such-file" 2>/dev/null)
echo "$out" | grep -qx 'android_getCpuFeatures: 0x0' || fail "defaults expected: $out"
echo "$out" | grep -qx 'android_getCpuCount:    1' || fail "defaults expected: $out"
echo "cpu-report: answers, usage and unreadable files as expected"
