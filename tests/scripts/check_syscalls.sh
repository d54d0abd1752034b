#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_syscalls.sh PROBE RACE: the first query opens, reads and closes each of
# the three kernel files once, between one call that blocks the thread's
# asynchronous signals and one that restores its mask, and makes no other
# system call; later queries and reports make none at all; racing threads
# each read the three files at most once; and where /proc/cpuinfo cannot be
# read, the CPU lists are never opened.
set -u
probe=$1 race=$2
log=$(mktemp) && trap 'rm -f "$log"' EXIT
# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"
# The strace log says what the library did instead.
die_with_log() {
	cat "$log"
	die "$@"
}

strace -f -qq -o "$log" "$probe" 2>/dev/null || die_with_log "probe failed"
phase() { # the calls between two markers, one name and path a line
	awk -v from="phase:$1" -v to="phase:$2" '
		index($0, from) { on = 1; next }
		index($0, to) { on = 0 }
		on { sub(/^[0-9]+ +/, ""); print }' "$log"
}
first=$(phase first-query later)
expected='rt_sigprocmask(SIG_BLOCK, ~[ILL TRAP BUS FPE SEGV SYS], [], 8) = 0
openat(AT_FDCWD, "/proc/cpuinfo", O_RDONLY|O_CLOEXEC) = FD
read(FD, 4096)
close(FD) = 0
openat(AT_FDCWD, "/sys/devices/system/cpu/present", O_RDONLY|O_CLOEXEC) = FD
read(FD, 64)
close(FD) = 0
openat(AT_FDCWD, "/sys/devices/system/cpu/possible", O_RDONLY|O_CLOEXEC) = FD
read(FD, 64)
close(FD) = 0
rt_sigprocmask(SIG_SETMASK, [], NULL, 8) = 0'
# Keep each call's size, not the bytes or the descriptor number the machine
# gave it.
fd=$(printf '%s\n' "$first" | sed -n 's/^openat(.*"\/proc\/cpuinfo".* = \([0-9]*\)$/\1/p')
got=$(printf '%s\n' "$first" | sed -E \
	-e "s/^(openat\(.*\)) += $fd\$/\1 = FD/" \
	-e "s/^read\($fd, .*, ([0-9]+)\) += [0-9]+\$/read(FD, \1)/" \
	-e "s/^close\($fd\) += 0\$/close(FD) = 0/" \
	-e 's/ +(= 0)$/ \1/')
[ "$got" = "$expected" ] || die_with_log "first query made other calls:
$got"
later=$(phase later end)
[ -z "$later" ] || die_with_log "later queries and reports made system calls:
$later"

strace -f -qq -o "$log" -e trace=openat,open "$race" >/dev/null || die_with_log "race failed"
opens=$(grep -c '"/proc/cpuinfo"' "$log")
for list in present possible; do
	[ "$(grep -c "\"/sys/devices/system/cpu/$list\"" "$log")" = "$opens" ] ||
		die_with_log "racing threads opened /proc/cpuinfo $opens times but $list otherwise"
done
{ [ "$opens" -ge 1 ] && [ "$opens" -le 64 ]; } || die_with_log "64 racing threads opened /proc/cpuinfo $opens times"
# shellcheck source=tests/scripts/namespace.sh
. "$(dirname "$0")/namespace.sh"
# A /proc of its own whose cpuinfo is a folder: it opens, and reads fail.
# shellcheck disable=SC2016 # the inner script expands its own arguments
in_namespace bash -c 'mount -t tmpfs plumatorine-proc /proc && mkdir /proc/cpuinfo &&
	exec strace -f -qq -o "$1" -e trace=openat,open,read "$2"' \
	unreadable "$log" "$probe" 2>/dev/null || die_with_log "probe failed with /proc/cpuinfo unreadable"
grep -q '"/proc/cpuinfo"' "$log" || die_with_log "the probe did not try /proc/cpuinfo"
grep -q '/sys/devices/system/cpu' "$log" && die_with_log "the CPU lists were opened though /proc/cpuinfo could not be read"
echo "first query: 3 open/read/close pairs inside one signal mask; later calls: none;" \
	"race: $opens detections of 64 threads;" \
	"unreadable /proc/cpuinfo: the lists left unopened"
