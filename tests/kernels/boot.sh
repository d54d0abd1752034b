# shellcheck shell=bash
# SPDX-License-Identifier: Apache-2.0
# Sourced by the kernel stage (run.sh): one machine's boot under qemu-system,
# its console into OUT/NAME.log, and the plain text of it into NAME.log.text.
# Expects out (the stage's folder) and case_processes.
# shellcheck disable=SC2154 # out and case_processes are the stage's

# boot_once NAME QEMU KERNEL IMAGE APPEND RUNS: one machine, its console in a
# log; ended when it says it is done, or after its time limit (60 s to start
# /init's first run, some 180 s in all).  For a run
# "hotplug" it adds CPUs in sockets 2 and 3 through qemu's monitor when the
# machine is ready, and removes the one of socket 2 once both are there.
boot_once() {
	local qemu=$2 kernel=$3 image=$4 append=$5 runs=$6 log=$out/$1.log pid i
	local memory=() monitor=() drain="" step=0 cpu
	case $qemu in *" -m "*) ;; *) memory=(-m 512) ;; esac
	if [[ " $runs " == *" hotplug "* ]]; then
		rm -f "$log.monitor.in" "$log.monitor.out"
		mkfifo "$log.monitor.in" "$log.monitor.out" || return 1
		monitor=(-monitor "pipe:$log.monitor")
		cpu=$(echo "$qemu" | sed -n 's/.*-cpu \([^ ,]*\).*/\1/p')-x86_64-cpu
	fi
	# Emptied here, before the machine starts: a previous run's log must not
	# be read as this one's.
	: >"$log"
	# shellcheck disable=SC2086 # the machine's words
	$qemu "${memory[@]}" "${monitor[@]}" -nographic -no-reboot -nic none -kernel "$kernel" \
		-initrd "$out/initramfs-$image.cpio" \
		-append "$append rdinit=/init quiet loglevel=1 pluma.runs=${runs// /,} pluma.processes=$case_processes" \
		</dev/null >>"$log" 2>&1 &
	pid=$!
	if [ ${#monitor[@]} -gt 0 ]; then
		cat "$log.monitor.out" >"$log.monitor.log" &
		drain=$!
	fi
	for ((i = 0; i < 1800; i++)); do
		kill -0 $pid 2>/dev/null || break
		grep -q '^==done' "$log" && break
		# A boot that has not started /init's first run in 60 s stalled.
		[ $i -ge 600 ] && ! grep -q '^==run ' "$log" && break
		if [ $step = 0 ] && [ -n "$drain" ] && grep -q '^==hotplug-ready' "$log"; then
			printf 'device_add %s,socket-id=%d,core-id=0,thread-id=0,id=cpu%d\n' \
				"$cpu" 2 2 "$cpu" 3 3 >"$log.monitor.in"
			step=1
		elif [ $step = 1 ] && grep -q '^==hotplug-added' "$log"; then
			echo "device_del cpu2" >"$log.monitor.in"
			step=2
		fi
		sleep 0.1
	done
	kill $pid 2>/dev/null
	wait $pid 2>/dev/null
	[ -z "$drain" ] || kill "$drain" 2>/dev/null
	# The console's line ends and terminal controls (the firmware of the
	# x86 machines clears the screen) go.
	tr -d '\r' <"$log" | LC_ALL=C sed -E 's/\x1b(\[[0-9;?]*[a-zA-Z]|.)//g' >"$log.text"
}

# boot NAME ...: boot_once, and once more where the kernel never started
# /init's first run: an emulated machine's boot can stall (a Raspberry Pi
# Zero's early in its kernel, an x86 machine's in its firmware), before any
# of the library runs.  The first boot's console stays in NAME.log.stalled.
boot() {
	local log=$out/$1.log
	rm -f "$log.stalled"
	boot_once "$@"
	grep -q '^==run ' "$log.text" && return
	mv "$log.text" "$log.stalled"
	boot_once "$@"
}
