#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_jvm_report.sh ABI FIXTURES JAR LIBDIR JAVA...: MainActivity,
# run by a real JVM of the build's processor against the built library,
# prints byte for byte the report that each captured /proc/cpuinfo calls for.
# Each run sees its capture in place of /proc/cpuinfo, and 0-3 as its sysfs
# lists, in a mount namespace of its own (with_capture).
set -u
# shellcheck source=tests/scripts/namespace.sh
. "$(dirname "$0")/namespace.sh"
abi=$1 fixtures=$2 jar=$3 libdir=$4
shift 4
# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"
pids=()

# shellcheck source=tests/scripts/fixtures.sh
. "$(dirname "$0")/fixtures.sh"
read -r macro _ family_name lines_of _ < <(build_facts "$abi")
[ -n "${macro:-}" ] || die "no build for ABI $abi in builds.tsv"

# capture | the mask its report lists, per build
cases=()
case $lines_of in
ARM)
	while read -r capture _ mask _; do cases+=("$capture|$mask"); done < <(fixture_answers all)
	;;
X86)
	# The processor answers for itself, whatever the text says: expect the
	# features that the kernel's own "flags" line names for this machine.
	cases=("armv7-single-block.cpuinfo|$(host_x86_mask)")
	;;
*)
	# No feature lines, whatever the capture holds.
	cases=("arm64.cpuinfo|0" "armv7-single-block.cpuinfo|0")
	;;
esac

# Every capture's JVM at once: each runs in a namespace of its own.
dir=$(mktemp -d) && trap 'rm -rf "$dir"' EXIT
for i in "${!cases[@]}"; do
	capture=${cases[$i]%%|*}
	with_capture "$fixtures/$capture" "$fixtures/cpus-0-3.list" "$@" -Xshare:auto -Djava.library.path="$libdir" -cp "$jar" \
		com.brelk.plumatorine.MainActivity >"$dir/actual-$i" 2>"$dir/stderr-$i" &
	pids[i]=$!
done
for i in "${!cases[@]}"; do
	capture=${cases[$i]%%|*} mask=${cases[$i]#*|}
	mapfile -t lines < <(feature_lines "$lines_of" "$mask")
	{
		expected_report "$macro" "$family_name" "${lines[@]}"
		echo
	} >"$dir/expected"
	if ! wait "${pids[$i]}"; then
		fail "$capture: the JVM failed"
		cat "$dir/stderr-$i"
	elif ! cmp -s "$dir/expected" "$dir/actual-$i"; then
		fail "$capture: the JVM's report differs"
		diff <(od -c "$dir/expected") <(od -c "$dir/actual-$i")
	else
		echo "$capture: $(wc -c <"$dir/actual-$i") bytes as expected, from $*"
	fi
done
[ "$failures" -eq 0 ] && cat "$dir/actual-0"
[ "$failures" -eq 0 ]
