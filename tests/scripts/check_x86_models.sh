#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_x86_models.sh PROBE QEMU...: the x86 build, run under qemu-user as
# processors that lack some of the three features, answers each processor's
# own features, and its report lists exactly those, in the report's order.
# Each model's truth is the kernel flags it has (qemu's model, less what
# "-name" removes), read as the kernel's flags line is (fixtures.sh).
set -u
probe=$1
shift
# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"
# shellcheck source=tests/scripts/fixtures.sh
. "$(dirname "$0")/fixtures.sh"
# A 64-bit build needs long mode, which the 32-bit Atom lacks.
case $1 in *x86_64*) n270=n270,+lm ;; *) n270=n270 ;; esac
# model | the flags of the three it has
cases="$n270|ssse3 movbe
core2duo|ssse3
Haswell|ssse3 movbe popcnt
Haswell,-popcnt|ssse3 movbe
Haswell,-movbe|ssse3 popcnt
Haswell,-ssse3|movbe popcnt
qemu64,-ssse3,-popcnt,-movbe|"
while IFS='|' read -r model flags; do
	out=$("$@" -cpu "$model" "$probe" 2>/dev/null) || {
		fail "$model: the probe failed"
		continue
	}
	mask=$(x86_flags_mask "flags : $flags")
	lines=$(feature_lines X86 "$mask")
	want="family 2
features $mask
report ends: android_getCpuFeatures(): ${lines:+
$lines}"
	got="$(echo "$out" | sed -n '1,2p')
report ends: $(echo "$out" | sed -n '/^android_getCpuFeatures(): $/,$p')"
	if [ "$got" != "$want" ]; then
		fail "$model answered otherwise:
$(diff <(echo "$want") <(echo "$got"))"
	else
		echo "$model: $mask (${flags:-none})"
	fi
done <<<"$cases"
[ "$failures" -eq 0 ]
