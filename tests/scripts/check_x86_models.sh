#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_x86_models.sh PROBE QEMU...: the x86 build, run under qemu-user as
# processors that lack some of the three features, answers each processor's
# own features, and its report lists exactly those, in the report's order.
set -u
probe=$1
shift
failures=0
# A 64-bit build needs long mode, which the 32-bit Atom lacks.
case $1 in *x86_64*) n270=n270,+lm ;; *) n270=n270 ;; esac
# model | mask | the report's feature lines
cases="$n270|0x5|SSSE3 MOVBE
core2duo|0x1|SSSE3
Haswell|0x7|SSSE3 MOVBE POPCNT
Haswell,-popcnt|0x5|SSSE3 MOVBE
Haswell,-movbe|0x3|SSSE3 POPCNT
Haswell,-ssse3|0x6|MOVBE POPCNT
qemu64,-ssse3,-popcnt,-movbe|0x0|"
while IFS='|' read -r model mask names; do
	out=$("$@" -cpu "$model" "$probe" 2>/dev/null) || {
		echo "FAIL: $model: the probe failed"
		failures=$((failures + 1))
		continue
	}
	lines=""
	for name in $names; do lines="$lines
ANDROID_CPU_X86_FEATURE_$name"; done
	want="family 2
features $mask
report ends: android_getCpuFeatures(): $lines"
	got="$(echo "$out" | sed -n '1,2p')
report ends: $(echo "$out" | sed -n '/^android_getCpuFeatures(): $/,$p')"
	if [ "$got" != "$want" ]; then
		echo "FAIL: $model answered otherwise:"
		diff <(echo "$want") <(echo "$got")
		failures=$((failures + 1))
	else
		echo "$model: $mask ($names)"
	fi
done <<<"$cases"
[ $failures -eq 0 ]
