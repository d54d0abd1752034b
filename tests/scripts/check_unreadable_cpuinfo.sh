#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_unreadable_cpuinfo.sh ABI PROBE [RUN...]: with a /proc/cpuinfo
# that opens but cannot be read (a folder, on a /proc of its own in a mount
# namespace of its own), the real library answers through its first query
# the build's defaults: the build's family, no feature from the text and one
# core, whatever the CPU lists say, and errno is as the caller left it,
# though a read failed.  An x86 build still names what its processor's CPUID
# reports.
set -u
# shellcheck source=tests/scripts/namespace.sh
. "$(dirname "$0")/namespace.sh"
# shellcheck source=tests/scripts/fixtures.sh
. "$(dirname "$0")/fixtures.sh"
# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"
abi=$1 probe=$2
shift 2
# shellcheck disable=SC2016 # the inner script expands its own arguments
out=$(in_namespace bash -c 'mount -t tmpfs plumatorine-proc /proc && mkdir /proc/cpuinfo &&
	mount -t tmpfs plumatorine-cpus /sys/devices/system/cpu &&
	echo 0-2 >/sys/devices/system/cpu/present && echo 0-2 >/sys/devices/system/cpu/possible &&
	exec "$@"' \
	unreadable "$@" "$probe") || die "the probe failed: $out"
read -r _ family _ lines_of reads < <(build_facts "$abi")
features=0x0 count=1
[ "$lines_of" = X86 ] && features=$(host_x86_mask)
[ "$reads" = lists ] && count=3
want="family $family
features $features
count $count
errno kept"
got=$(echo "$out" | sed -n '1,4p')
[ "$got" = "$want" ] || die "with /proc/cpuinfo unreadable the library answers:
$(diff <(echo "$want") <(echo "$got"))"
echo "/proc/cpuinfo unreadable, lists 0-2: family $family, features $features, $count cores, errno kept"
