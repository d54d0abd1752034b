#!/usr/bin/env bash
# check_jvm_report.sh PROCESSOR FIXTURES CLASSES LIBDIR JAVA...: MainActivity,
# run by a real JVM of the build's processor against the built library,
# prints byte for byte the report that each captured /proc/cpuinfo calls for.
# Each run sees its capture in place of /proc/cpuinfo, and sysfs lists of its
# own, in a mount namespace of its own.
set -u
# shellcheck source=tests/scripts/namespace.sh
. "$(dirname "$0")/namespace.sh"
processor=$1 fixtures=$2 classes=$3 libdir=$4
shift 4
failures=0

# with_capture CAPTURE COMMAND...: runs COMMAND with CAPTURE as /proc/cpuinfo and
# 0-3 as the present, possible and online CPU lists.
with_capture() {
	# shellcheck disable=SC2016 # the inner script expands its own arguments
	in_namespace bash -c '
		set -e
		mount --bind "$1" /proc/cpuinfo
		mount -t tmpfs plumatorine-cpus /sys/devices/system/cpu
		for list in present possible online; do echo 0-3 >/sys/devices/system/cpu/$list; done
		shift
		exec "$@"' with_capture "$@"
}

head_for() { # MACRO FAMILY: the report up to its feature lines
	printf 'Compiler Macro: \n%s\n\nMake System: \nDefault\n\nandroid_getCpuFamily: \n%s\n\nandroid_getCpuFeatures(): ' "$1" "$2"
}
lines() { # NAME...: the feature lines, one per name
	local name
	for name in "$@"; do printf '\n%s' "$name"; done
}
arm=ANDROID_CPU_ARM_FEATURE
x86=ANDROID_CPU_X86_FEATURE

# capture | expected report, per processor
case $processor in
arm)
	cases=(
		"armv7-single-block.cpuinfo|$(head_for __arm__ ANDROID_CPU_FAMILY_ARM)$(lines ${arm}_ARMv7 ${arm}_VFPv3 ${arm}_NEON ${arm}_LDREX_STREX)"
		"armv6-model-name.cpuinfo|$(head_for __arm__ ANDROID_CPU_FAMILY_ARM)$(lines ${arm}_LDREX_STREX)"
		"armv7-no-neon.cpuinfo|$(head_for __arm__ ANDROID_CPU_FAMILY_ARM)$(lines ${arm}_ARMv7 ${arm}_VFPv3 ${arm}_LDREX_STREX)"
	)
	;;
aarch64)
	cases=(
		"arm64.cpuinfo|$(head_for __aarch64__ ANDROID_CPU_FAMILY_UNKNOWN)"
		"armv7-single-block.cpuinfo|$(head_for __aarch64__ ANDROID_CPU_FAMILY_UNKNOWN)"
	)
	;;
i?86 | x86_64)
	# The processor answers for itself, whatever the text says: expect the
	# features that the kernel's own "flags" line names for this machine.
	flags=" $(grep -m1 '^flags' /proc/cpuinfo | cut -d: -f2) "
	names=()
	for flag in ssse3 movbe popcnt; do
		case $flags in *" $flag "*) names+=("${x86}_${flag^^}") ;; esac
	done
	macro=__x86_64__
	[ "$processor" = x86_64 ] || macro=__i386__
	cases=("armv7-single-block.cpuinfo|$(head_for $macro ANDROID_CPU_FAMILY_X86)$(lines "${names[@]}")")
	;;
*)
	echo "FAIL: no expected reports for processor $processor"
	exit 1
	;;
esac

dir=$(mktemp -d) && trap 'rm -rf "$dir"' EXIT
for entry in "${cases[@]}"; do
	capture=${entry%%|*} expected=${entry#*|}
	printf '%s\n' "$expected" >"$dir/expected"
	if ! with_capture "$fixtures/$capture" "$@" -Xshare:auto -Djava.library.path="$libdir" -cp "$classes" \
		com.brelk.plumatorine.MainActivity >"$dir/actual" 2>"$dir/stderr"; then
		echo "FAIL: $capture: the JVM failed"
		cat "$dir/stderr"
		failures=$((failures + 1))
	elif ! cmp -s "$dir/expected" "$dir/actual"; then
		echo "FAIL: $capture: the JVM's report differs"
		diff <(od -c "$dir/expected") <(od -c "$dir/actual")
		failures=$((failures + 1))
	else
		echo "$capture: $(wc -c <"$dir/actual") bytes as expected, from $*"
	fi
done
[ $failures -eq 0 ] && cat "$dir/actual"
[ $failures -eq 0 ]
