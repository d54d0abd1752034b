#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# check_syscalls.sh ABI PROBE RACE [RUN...]: the first query opens, reads
# and closes each file its build reads once (the build that reads cpuinfo:
# /proc/cpuinfo, then the two CPU lists; any other: the two lists alone),
# between one call that blocks the thread's asynchronous signals and one that
# restores its mask, and makes no other system call; later queries and
# reports make none at all; racing threads each read the files at most once;
# and where /proc/cpuinfo cannot be read, the build that reads it never opens
# the lists.  Under strace the blocked set is checked exactly: every signal
# but the six synchronous ones, glibc's own 32 and 33 too (its cancellation
# signal waits with the others).  With
# RUN, a qemu-user command (the cross build's emulator), qemu's -strace
# names the calls and their files; it shows no sets.
set -u
abi=$1 probe=$2 race=$3
shift 3
run=("$@")
log=$(mktemp) && trap 'rm -f "$log"' EXIT
# shellcheck source=tests/scripts/checks.sh
. "$(dirname "$0")/checks.sh"
# shellcheck source=tests/scripts/fixtures.sh
. "$(dirname "$0")/fixtures.sh"
read -r _ _ _ _ reads < <(build_facts "$abi")
[ -n "${reads:-}" ] || die "no build for ABI $abi in builds.tsv"
# The strace log says what the library did instead.
die_with_log() {
	cat "$log"
	die "$@"
}
qemu=false
case ${run[0]:-} in qemu-*) qemu=true ;; esac
traced() { # LOG COMMAND...: COMMAND's system calls into LOG, one a line
	local out=$1
	shift
	if $qemu; then
		"${run[0]}" -strace "${run[@]:1}" "$@" 2>"$out" >/dev/null
	else
		strace -f -qq -o "$out" "${run[@]}" "$@" >/dev/null 2>&1
	fi
}

traced "$log" "$probe" || die_with_log "probe failed"
# The calls between two markers, one a line.  qemu ends the line of the
# marker's own write with the marker and prints its result on the next.
phase() {
	awk -v from="phase:$1" -v to="phase:$2" '
		index($0, from) { on = 1; next }
		index($0, to) { on = 0 }
		on && !/^ = [0-9]+$/ { sub(/^[0-9]+ +/, ""); print }' "$log"
}
files=(/sys/devices/system/cpu/present /sys/devices/system/cpu/possible)
[ "$reads" = cpuinfo ] && files=(/proc/cpuinfo "${files[@]}")
if $qemu; then
	# qemu prints "openat(AT_FDCWD,"PATH",FLAGS) = FD" and pointers for
	# buffers and sets: keep the call's name, the path of an open and what
	# the mask's calls return (a set of the wrong size fails with EINVAL).
	expected="rt_sigprocmask = 0"
	for file in "${files[@]}"; do expected+=$'\n'"openat $file"$'\n'read$'\n'close; done
	expected+=$'\n'"rt_sigprocmask = 0"
	got=$(phase first-query later | sed -E -e 's/^(openat)\([^"]*"([^"]*)".*/\1 \2/' \
		-e 's/^(rt_sigprocmask)\(.*\) = (.*)$/\1 = \2/' -e 's/^([a-z_0-9]+)\(.*/\1/')
else
	expected='rt_sigprocmask(SIG_BLOCK, ~[ILL TRAP BUS FPE SEGV SYS], [], 8) = 0'
	for file in "${files[@]}"; do
		size=64
		[ "$file" = /proc/cpuinfo ] && size=4096
		expected+="
openat(AT_FDCWD, \"$file\", O_RDONLY|O_CLOEXEC) = FD
read(FD, $size)
close(FD) = 0"
	done
	expected+='
rt_sigprocmask(SIG_SETMASK, [], NULL, 8) = 0'
	# Keep each call's size, not the bytes or the descriptor number the
	# machine gave it.
	got=$(phase first-query later | sed -E \
		-e 's/^(openat\(.*\)) += [0-9]+$/\1 = FD/' \
		-e 's/^read\([0-9]+, .*, ([0-9]+)\) += [0-9]+$/read(FD, \1)/' \
		-e 's/^close\([0-9]+\) += 0$/close(FD) = 0/' \
		-e 's/ +(= 0)$/ \1/')
fi
[ "$got" = "$expected" ] || die_with_log "first query made other calls:
$got"
later=$(phase later end)
[ -z "$later" ] || die_with_log "later queries and reports made system calls:
$later"

traced "$log" "$race" || die_with_log "race failed"
# qemu may print two threads' calls on one line: count the opens of the
# names (the race's own mounts name them too).
opened() { grep -oE "open(at)?\([^\"]*\"$1\"" "$log" | wc -l; }
opens=$(opened /sys/devices/system/cpu/present)
for file in "${files[@]}"; do
	[ "$(opened "$file")" = "$opens" ] ||
		die_with_log "racing threads opened the present list $opens times but $file otherwise"
done
[ "$reads" = cpuinfo ] || ! grep -q '"/proc/cpuinfo"' "$log" ||
	die_with_log "the $abi build opened /proc/cpuinfo"
{ [ "$opens" -ge 1 ] && [ "$opens" -le 64 ]; } || die_with_log "64 racing threads detected $opens times"
summary="first query: ${#files[@]} open/read/close triples inside one signal mask; later calls: none;"
summary+=" race: $opens detections of 64 threads"
if [ "$reads" = cpuinfo ] && ! $qemu; then
	# shellcheck source=tests/scripts/namespace.sh
	. "$(dirname "$0")/namespace.sh"
	# A /proc of its own whose cpuinfo is a folder: it opens, and reads fail.
	# shellcheck disable=SC2016 # the inner script expands its own arguments
	in_namespace bash -c 'mount -t tmpfs plumatorine-proc /proc && mkdir /proc/cpuinfo &&
		exec strace -f -qq -o "$1" -e trace=openat,open,read "${@:2}"' \
		unreadable "$log" "${run[@]}" "$probe" 2>/dev/null ||
		die_with_log "probe failed with /proc/cpuinfo unreadable"
	grep -q '"/proc/cpuinfo"' "$log" || die_with_log "the probe did not try /proc/cpuinfo"
	grep -q '/sys/devices/system/cpu' "$log" &&
		die_with_log "the CPU lists were opened though /proc/cpuinfo could not be read"
	summary+="; unreadable /proc/cpuinfo: the lists left unopened"
fi
echo "$summary"
