#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# run.sh ROOT OUT: the library on real Linux kernels of its processors.
#
# Debian's own kernels (armmp, arm64, rpi, amd64, 686, 4kc-malta) and kernels
# built once from Debian's kernel source (a 16 KB-page arm64 one; ARMv5 and
# ARMv6 ones; an ARMv7 and an arm64 one without the kernel's user helpers; a
# MIPS64 release 6 and a 64-bit RISC-V one) boot under qemu-system, as many
# at once as there are jobs, each from an initramfs that holds busybox, the
# sysroots' loaders and C libraries (musl's for the armeabi build on the
# kernels without helpers), the library and its probes.
# On each machine the probes report what the kernel hands a process
# (AT_HWCAP, AT_PLATFORM, the sysfs CPU lists) with the /proc/cpuinfo text
# that process reads, and what the real library answers and reports.  Each
# answer is checked against those: the family of the build; on ARM the
# features that the kernel's own capabilities imply, and the ARM rules over
# the text read (cpu-report); on x86 the features of the kernel's "flags"
# line; on MIPS and RISC-V no feature; the machine's core count; the report
# for them.  On the 16 KB-page kernel the 64-bit library must load as linked
# for 16 KiB and for 64 KiB pages, and a 4 KiB-aligned control must be
# refused; on ARMv5 and ARMv6 machines the armhf build must die of an illegal
# instruction, and on the kernels without user helpers an armel glibc process
# of SIGSEGV.  Every machine has a time limit.  docs/testing.md has the table
# of machines.
set -u
root=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
PLUMA_ROOT=$root
# shellcheck source=scripts/deps.sh
. "$root/scripts/deps.sh"
# shellcheck source=tests/kernels/fetch.sh
. "$here/fetch.sh"
# shellcheck source=tests/scripts/fixtures.sh
. "$root/tests/scripts/fixtures.sh"
# shellcheck source=tests/scripts/checks.sh
. "$root/tests/scripts/checks.sh"
mkdir -p "$out"

# The builds the machines run, each standing alone.
build() { # DIR TARGETS CMAKE-ARGS...
	local dir=$1 wanted=$2
	shift 2
	pluma_configure "$dir" -DPLUMA_JAVA=OFF -DPLUMA_INSTALL=OFF "$@" || return 1
	# shellcheck disable=SC2086 # a list of targets
	pluma_build "$dir" $wanted
}
probes="plumatorinetest answers_probe kernel_truth first_query_cases"
toolchain() { echo "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/$1.cmake"; }
# The armeabi build over musl, for the kernels without user helpers.
musl=$(pluma_musl musl-armel) || die "Debian's musl for armel could not be had"
builds=("arm|$probes|$(toolchain arm-linux-gnueabihf)" "armel|$probes|$(toolchain arm-linux-gnueabi)"
	"musl|$probes|$(toolchain arm-linux-musleabi) -DPLUMA_MUSL_ROOT=$musl"
	"aarch64|$probes|$(toolchain aarch64-linux-gnu)" "i686|$probes|$(toolchain i686-linux-gnu)"
	"x86_64|$probes|" "host|pluma_cpu_report|-DPLUMA_TESTS=OFF"
	"mips|$probes|$(toolchain mipsel-linux-gnu)" "mips64|$probes|$(toolchain mipsisa64r6el-linux-gnuabi64)"
	"riscv64|$probes|$(toolchain riscv64-linux-gnu)")
for size in 65536 4096; do
	builds+=("aarch64-$size|plumatorinetest|-DPLUMA_TESTS=OFF -DPLUMA_MAX_PAGE_SIZE=$size $(toolchain aarch64-linux-gnu)")
done
pids=()
for entry in "${builds[@]}"; do
	IFS='|' read -r dir targets args <<<"$entry"
	# shellcheck disable=SC2086 # a list of CMake arguments
	build "$out/$dir" "$targets" $args &
	pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || die "a build for the machines failed"; done

# The machines' software, fetched and built at once.
declare -A entries
fetch() { # KEY COMMAND...: runs COMMAND in the background; its folder, later, in entries[KEY]
	"${@:2}" >"$out/fetch-$1" &
	pids+=($!)
}
pids=()
for package in linux-image-armmp:armhf:armmp linux-image-arm64:arm64:arm64 linux-image-rpi:armel:rpi \
	linux-image-amd64:amd64:amd64 linux-image-686:i386:686 busybox-static:armhf:busybox-armhf \
	busybox-static:arm64:busybox-arm64 busybox-static:armel:busybox-armel busybox-static:i386:busybox-i386 \
	linux-image-4kc-malta:mipsel:4kc-malta busybox-static:mipsel:busybox-mipsel \
	busybox-static:mips64el:busybox-mips64el; do
	fetch "${package##*:}" pluma_unpack "${package%:*}" "${package##*:}"
done
# Debian 12 has no riscv64 port: its busybox is Debian 13's.
fetch busybox-riscv64 pluma_from_trixie riscv64 pluma_unpack busybox-static:riscv64 busybox-riscv64
fetch arm64-16k pluma_kernel arm64-16k "$out/kernel-arm64-16k.log" arm64 aarch64-linux-gnu- \
	tinyconfig arm64-16k.config Image arch/arm64/boot/Image
fetch armv5 pluma_kernel armv5-versatile "$out/kernel-armv5.log" arm arm-linux-gnueabi- \
	versatile_defconfig armv5-armv6.config "zImage dtbs" \
	"arch/arm/boot/zImage arch/arm/boot/dts/versatile-pb.dtb"
fetch armv6 pluma_kernel armv6-realview "$out/kernel-armv6.log" arm arm-linux-gnueabi- \
	realview_defconfig armv5-armv6.config "zImage dtbs" \
	"arch/arm/boot/zImage arch/arm/boot/dts/arm-realview-eb.dtb arch/arm/boot/dts/arm-realview-eb-11mp-ctrevb.dtb"
fetch armv7-no-helpers pluma_kernel armv7-no-helpers "$out/kernel-armv7-no-helpers.log" arm \
	arm-linux-gnueabi- tinyconfig armv7-no-helpers.config zImage arch/arm/boot/zImage
fetch arm64-compat-no-helpers pluma_kernel arm64-compat-no-helpers "$out/kernel-arm64-compat-no-helpers.log" \
	arm64 aarch64-linux-gnu- tinyconfig arm64-compat-no-helpers.config Image arch/arm64/boot/Image
fetch mips64r6-malta pluma_kernel mips64r6-malta "$out/kernel-mips64r6-malta.log" mips \
	mipsisa64r6el-linux-gnuabi64- tinyconfig mips64r6-malta.config vmlinux vmlinux
fetch riscv64-virt pluma_kernel riscv64-virt "$out/kernel-riscv64-virt.log" riscv riscv64-linux-gnu- \
	tinyconfig riscv64-virt.config Image arch/riscv/boot/Image
for pid in "${pids[@]}"; do wait "$pid" || die "the machines' kernels or busybox could not be had"; done
for file in "$out"/fetch-*; do entries[${file##*/fetch-}]=$(cat "$file"); done
image_of() { echo "${entries[$1]}"/root/boot/vmlinuz-*; }
dtb_of() { echo "${entries[$1]}"/root/usr/lib/linux-image-*/"$2"; }
armmp=$(image_of armmp) arm64=$(image_of arm64) rpi=$(image_of rpi)
amd64=$(image_of amd64) i686=$(image_of 686)
kernel_16k=${entries[arm64-16k]}/Image
armv5=${entries[armv5]}/zImage armv6=${entries[armv6]}/zImage
armv7_no_helpers=${entries[armv7-no-helpers]}/zImage
arm64_no_helpers=${entries[arm64-compat-no-helpers]}/Image
malta=$(image_of 4kc-malta) mips64r6=${entries[mips64r6-malta]}/vmlinux riscv64=${entries[riscv64-virt]}/Image

# probes_into TREE DIR LIBS LOADER BUILD [LIB...]: a build's probes into
# TREE/binDIR, and into TREE/libDIR the loader and the C and C++ libraries
# they need (LIB..., glibc's by default), from the folder LIBS.
probes_into() {
	local tree=$1 dir=$2 libs=$3 loader=$4 build=$5 lib
	shift 5
	[ $# -gt 0 ] || set -- libc.so.6 libm.so.6 libstdc++.so.6 libgcc_s.so.1
	mkdir -p "$tree/lib$dir" "$tree/bin$dir"
	for lib in "$loader" "$@"; do
		cp -L "$libs/$lib" "$tree/lib$dir/" || return 1
	done
	cp "$build/libplumatorinetest.so" "$tree/lib$dir/"
	cp "$build/tests/answers_probe" "$build/tests/kernel_truth" "$build/tests/first_query_cases" "$tree/bin$dir/"
}

# initramfs KIND: the image for armhf (32-bit ARMv7 kernels), arm64, armel
# (ARMv5 and ARMv6 kernels), x86, mips, mips64 or riscv64 machines.
initramfs() {
	local kind=$1 tree=$out/initramfs-$1 busybox=$1 size found
	case $kind in x86) busybox=i386 ;; mips) busybox=mipsel ;; mips64) busybox=mips64el ;; esac
	rm -rf "$tree" && mkdir -p "$tree"/{bin,proc,sys,dev}
	# Debian 13's packages keep it in /usr/bin.
	for found in "${entries[busybox-$busybox]}"/root/{bin,usr/bin}/busybox; do
		[ -f "$found" ] && cp "$found" "$tree/bin/"
	done
	[ -x "$tree/bin/busybox" ] || return 1
	cp "$here/init" "$tree/init" && chmod +x "$tree/init"
	case $kind in
	armhf | arm64)
		probes_into "$tree" 32 /usr/arm-linux-gnueabihf/lib ld-linux-armhf.so.3 "$out/arm" || return 1
		# The armeabi build over musl, and over glibc, which needs the
		# kernel's user helpers, for the kernels without them.
		probes_into "$tree" musl "$musl/lib" ld-musl-arm.so.1 "$out/musl" arm-linux-musleabi/libc.so || return 1
		probes_into "$tree" 32el /usr/arm-linux-gnueabi/lib ld-linux.so.3 "$out/armel" || return 1
		;;
	armel)
		probes_into "$tree" 32 /usr/arm-linux-gnueabi/lib ld-linux.so.3 "$out/armel" || return 1
		probes_into "$tree" 32hf /usr/arm-linux-gnueabihf/lib ld-linux-armhf.so.3 "$out/arm" || return 1
		;;
	x86)
		probes_into "$tree" 32 /usr/i686-linux-gnu/lib ld-linux.so.2 "$out/i686" || return 1
		probes_into "$tree" 64 /lib/x86_64-linux-gnu ld-linux-x86-64.so.2 "$out/x86_64" || return 1
		;;
	mips) probes_into "$tree" 32 /usr/mipsel-linux-gnu/lib ld.so.1 "$out/mips" || return 1 ;;
	# The release 6 sysroot keeps its loader in lib64.
	mips64)
		probes_into "$tree" 64 /usr/mipsisa64r6el-linux-gnuabi64/lib ../lib64/ld-linux-mipsn8.so.1 \
			"$out/mips64" || return 1
		;;
	riscv64)
		probes_into "$tree" 64 /usr/riscv64-linux-gnu/lib ld-linux-riscv64-lp64d.so.1 "$out/riscv64" || return 1
		;;
	esac
	if [ "$kind" = arm64 ]; then
		probes_into "$tree" 64 /usr/aarch64-linux-gnu/lib ld-linux-aarch64.so.1 "$out/aarch64" || return 1
		# The library linked for each page size, the default's 16 KiB first.
		mkdir -p "$tree/lib64-16384" && cp "$out/aarch64/libplumatorinetest.so" "$tree/lib64-16384/"
		for size in 65536 4096; do
			mkdir -p "$tree/lib64-$size" && cp "$out/aarch64-$size/libplumatorinetest.so" "$tree/lib64-$size/"
		done
	fi
	(cd "$tree" && find . | cpio -o -H newc --quiet) >"$out/initramfs-$kind.cpio"
}
for kind in armhf arm64 armel x86 mips mips64 riscv64; do
	initramfs $kind || die "cannot make the $kind initramfs image"
done

# name | qemu, machine and processor | kernel | image | console and kernel
# arguments | cores the library must count | runs
arm=qemu-system-arm aarch64=qemu-system-aarch64 x86=qemu-system-x86_64
mipsel="qemu-system-mipsel -M malta" mips64el="qemu-system-mips64el -M malta" riscv="qemu-system-riscv64 -M virt"
# The x86 kernels skip their check of the IO-APIC timer, which fails when
# many machines share a few cores (a panic at boot, seen on 2 cores).  The
# 32-bit MIPS machine has one core: qemu's two-VPE 34Kf hung in 3 of 6 boots
# under load.  The MIPS64 one keeps its second core offline from boot
# (maxcpus=1): taking it offline later hangs or panics qemu's I6400.  Its
# R2-to-R6 emulator runs Debian's busybox, release 2 code.
ama="console=ttyAMA0" ttys0="console=ttyS0 no_timer_check" rpi_dtb=$(dtb_of rpi bcm2835-rpi-zero.dtb)
machines=(
	"cortex-a15|$arm -M virt,highmem=off -cpu cortex-a15 -smp 4|$armmp|armhf|$ama|4|arm32 arm32-cases"
	"cortex-a7|$arm -M virt,highmem=off -cpu cortex-a7 -smp 2|$armmp|armhf|$ama|2|arm32"
	"cortex-a15-no-neon-1|$arm -M virt,highmem=off -cpu cortex-a15,neon=off -smp 1|$armmp|armhf|$ama|1|arm32"
	"cortex-a15-no-neon-3|$arm -M virt,highmem=off -cpu cortex-a15,neon=off -smp 3|$armmp|armhf|$ama|3|arm32"
	"vexpress-a9|$arm -M vexpress-a9 -cpu cortex-a9 -smp 4 -dtb $(dtb_of armmp vexpress-v2p-ca9.dtb)|$armmp|armhf|$ama|4|arm32"
	"cortex-a53|$aarch64 -M virt -cpu cortex-a53 -smp 4|$arm64|arm64|$ama|4|compat32 plain32 native64-16384 arm64-cases"
	"cortex-a72|$aarch64 -M virt -cpu cortex-a72 -smp 2|$arm64|arm64|$ama|2|compat32 plain32 native64-16384"
	"max-16k-pages|$aarch64 -M virt -cpu max -smp 2|$kernel_16k|arm64|$ama|2|native64-16384 native64-65536 control64-4096"
	"arm926-versatilepb|$arm -M versatilepb -cpu arm926 -m 256 -dtb ${entries[armv5]}/versatile-pb.dtb|$armv5|armel|$ama|1|armel armel-cases"
	"arm1176-raspi0|$arm -M raspi0 -dtb $rpi_dtb|$rpi|armel|$ama earlycon=pl011,mmio32,0x20201000 initcall_blacklist=bcm2835_power_driver_init|1|armel armhf-control"
	"arm1136-realview|$arm -M realview-eb -cpu arm1136 -m 256 -dtb ${entries[armv6]}/arm-realview-eb.dtb|$armv6|armel|$ama|1|armel armhf-control"
	"arm11mpcore-realview|$arm -M realview-eb-mpcore -smp 4 -m 256 -dtb ${entries[armv6]}/arm-realview-eb-11mp-ctrevb.dtb|$armv6|armel|$ama|4|armel armel-cases"
	"cortex-a15-no-helpers|$arm -M virt,highmem=off -cpu cortex-a15 -smp 2|$armv7_no_helpers|armhf|$ama|2|armel-control musl musl-cases arm32"
	"cortex-a53-no-helpers|$aarch64 -M virt -cpu cortex-a53 -smp 2|$arm64_no_helpers|arm64|$ama|2|armel-control musl musl-cases"
	"x86-max4|$x86 -cpu Haswell-noTSX -smp 2,maxcpus=4|$amd64|x86|$ttys0|2|x86_64 i686 x86_64-cases"
	"x86-possible8|$x86 -cpu Westmere -smp 2|$amd64|x86|$ttys0 possible_cpus=8|2|x86_64 i686"
	"x86-offline|$x86 -cpu core2duo -smp 3,maxcpus=4|$amd64|x86|$ttys0|3|offline-cpu1 x86_64 i686"
	"x86-maxcpus1|$x86 -cpu Haswell-noTSX,-popcnt -smp 4|$amd64|x86|$ttys0 maxcpus=1|4|x86_64 i686"
	"x86-qemu64|$x86 -cpu qemu64 -smp 1|$amd64|x86|$ttys0|1|x86_64 i686"
	"x86-hotplug|$x86 -cpu Haswell-noTSX -smp 2,maxcpus=4,sockets=4,cores=1,threads=1|$amd64|x86|$ttys0|3|hotplug x86_64"
	"i686-n270|qemu-system-i386 -cpu n270 -smp 1|$i686|x86|$ttys0|1|i686"
	"mips-malta|$mipsel -cpu 24Kf -m 256|$malta|mips|$ttys0|1|mips32 mips32-cases"
	"mips64r6-malta|$mips64el -cpu I6400 -smp 2|$mips64r6|mips64|$ttys0 mipsr2emu ieee754=relaxed maxcpus=1|2|mips64"
	"riscv64-virt|$riscv -cpu rv64,zba=true,zbb=true,zbs=true -smp 2|$riscv64|riscv64|$ttys0|2|riscv64-cases offline-cpu1 riscv64"
)

# The processes each of the first query's cases runs in, on every machine
# that runs them (the kernel's command line tells /init).
case_processes=20

# boot_once NAME QEMU KERNEL IMAGE APPEND RUNS: one machine, its console in a
# log; ended when it says it is done, or after its time limit (60 s to start
# /init's first run, some 180 s in all).  For a run
# "hotplug" it adds CPUs in sockets 2 and 3 through qemu's monitor when the
# machine is ready, and removes the one of socket 2 once both are there.
boot_once() {
	local name=$1 qemu=$2 kernel=$3 image=$4 append=$5 runs=$6 log=$out/$1.log pid i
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
# As many machines at once as there are jobs (a core each, by default): far
# more than cores starve the guests' timers (soft lockups, an x86 kernel's
# failed check of its timer) past their time limits.
start=$SECONDS running=0
for machine in "${machines[@]}"; do
	IFS='|' read -r name qemu kernel image append _ runs <<<"$machine"
	if [ $running -ge "$pluma_jobs" ]; then
		wait -n
		running=$((running - 1))
	fi
	boot "$name" "$qemu" "$kernel" "$image" "$append" "$runs" &
	running=$((running + 1))
done
wait
echo "${#machines[@]} machines booted and ran, $pluma_jobs at a time, in $((SECONDS - start)) s"

section() { # LOG RUN FROM TO: the lines of RUN between markers FROM and TO
	awk -v run="==run $2" -v from="$3" -v to="$4" '
		$0 == run { inrun = 1; next }
		/^==run / { inrun = 0 }
		inrun && $0 == from { on = 1; next }
		inrun && $0 == to { on = 0 }
		inrun && on' "$1"
}
value() { # TEXT KEY: the value of a "key value" line
	echo "$1" | sed -n "s/^$2 //p" | head -1
}

# The features the kernel's own capabilities imply for a 32-bit ARM process:
# its platform's architecture, and VFPv3 (either width) and NEON in AT_HWCAP.
hwcap_mask() { # HWCAP PLATFORM
	local mask=0
	case $2 in v7l | v8l) mask=$((mask | 0x9)) ;; v6l) mask=$((mask | 0x8)) ;; esac
	[ $(($1 & (1 << 13 | 1 << 14))) -ne 0 ] && mask=$((mask | 0x2))
	[ $(($1 & (1 << 12))) -ne 0 ] && mask=$((mask | 0x6))
	printf '0x%x' $mask
}

# The CPU numbers a sysfs list ("0-1,3") names, one a line.
cpus_of() { # LIST
	local item IFS=,
	for item in $1; do
		case $item in *-*) seq "${item%-*}" "${item#*-}" ;; [0-9]*) echo "$item" ;; esac
	done
}

notes=()
# The checks of one run, by what it checks: each takes NAME LOG RUN (and the
# answers' check the machine's CORES), fails with what differs and adds a
# note of what held.

check_offline() {
	grep -q '^==offline cpu1' "$2" || fail "$1: CPU 1 could not be taken offline"
}

check_cases() {
	local name=$1 log=$2 run=$3 cases listed passed=0 skipped=() case status
	cases=$(sed -n 's/^==case //p' "$log")
	listed=$(sed -n 's/^==cases //p' "$log")
	if [ -z "$cases" ] || [ "$(echo "$cases" | wc -l)" != "${listed:-none}" ]; then
		fail "$name: of the first query's ${listed:-?} cases these ran: $cases"
	fi
	while read -r case status; do
		case $status in
		0) passed=$((passed + 1)) ;;
		77) skipped+=("$case") ;;
		*) fail "$name, $run: first query case $case: $(grep -m1 -A1 "^$case:" "$log" | tr '\n' ' ')" ;;
		esac
	done <<<"$cases"
	notes+=("$name $run: $passed cases of $case_processes processes each answered the truth${skipped:+; cannot run here: ${skipped[*]}}")
}

check_hotplug() {
	grep -q '^==hotplug-done 0-1,3$' "$2" ||
		fail "$1: CPUs were not added and removed: $(grep '^==hotplug' "$2" | tr '\n' ' ')"
}

# A program that must die of a signal: its exit status and what it stands for.
check_dies() { # NAME LOG RUN STATUS WHAT
	local status
	status=$(awk -v run="==run $3" '$0 == run { on = 1; next } on && /^==exit / { print $2; exit }' "$2")
	if [ "$status" = "$4" ]; then
		notes+=("$1 $3: $5 (exit $4), as it must")
	else
		fail "$1, $3: $5 (exit $4) must happen here, exit ${status:-unknown}"
	fi
}

check_refused() {
	local name=$1 log=$2 run=$3 answers
	answers=$(section "$log" "$run" ==answers ==answers-end)
	if echo "$answers" | grep -q 'not page-aligned'; then
		notes+=("$name $run: refused, \"$(echo "$answers" | grep -o '[^:]*not page-aligned' | head -1 | sed 's/^ *//')\"")
	else
		fail "$name, $run: the loader did not refuse a 4 KiB-aligned library: ${answers:-no output}"
	fi
}

# What the library answers and reports, against what the kernel says.
check_answers() { # NAME LOG RUN CORES
	local name=$1 log=$2 run=$3 cores=$4 truth answers cpuinfo text
	local family features count report expected_mask build macro code family_name rules said usable lines=()
	answers=$(section "$log" "$run" ==answers ==answers-end)
	truth=$(section "$log" "$run" ==truth ==cpuinfo)
	cpuinfo=$(section "$log" "$run" ==cpuinfo ==cpuinfo-end)
	family=$(value "$answers" family) features=$(value "$answers" features) count=$(value "$answers" count)
	report=$(echo "$answers" | sed -n '/^report:$/,$p' | sed 1d)
	if [ -z "$family" ]; then
		fail "$name, $run: no answers: $(tail -5 "$log")"
		return
	fi
	case $run in
	native64-*) build="arm64-v8a" ;;
	x86_64 | mips64 | riscv64) build=$run ;;
	i686) build=x86 ;;
	mips32) build=mips ;;
	*) build=armeabi ;;
	esac
	read -r macro code family_name _ < <(build_facts "$build")
	[ "$family" = "$code" ] || fail "$name, $run: family $family, the $build build reports $code"
	case $build in
	arm64-v8a | mips | mips64 | riscv64)
		expected_mask=0x0
		said="platform $(value "$truth" platform), AT_HWCAP $(value "$truth" hwcap)"
		;;
	x86_64 | x86)
		expected_mask=$(x86_flags_mask "$cpuinfo")
		said="flags line $expected_mask"
		mapfile -t lines < <(feature_lines X86 "$expected_mask")
		;;
	armeabi)
		expected_mask=$(hwcap_mask "$(value "$truth" hwcap)" "$(value "$truth" platform)")
		said="platform $(value "$truth" platform), AT_HWCAP $(value "$truth" hwcap)"
		# cpu-report over the text this process read must say what
		# the kernel's capabilities say, as the library must.
		printf '%s\n' "$cpuinfo" >"$out/$name-$run.cpuinfo"
		rules=$("$out/host/cpu-report" --abi armeabi "$out/$name-$run.cpuinfo" | sed -n 's/^android_getCpuFeatures: //p')
		if [ -z "$rules" ]; then
			fail "$name, view $run: cpu-report over the text read printed no feature mask"
		elif [ $((rules)) -ne $((expected_mask)) ]; then
			fail "$name, view $run: the kernel ($said) says $expected_mask, cpu-report over the text read $rules"
		fi
		mapfile -t lines < <(feature_lines ARM "$expected_mask")
		;;
	esac
	[ $((features)) -eq $((expected_mask)) ] ||
		fail "$name, view $run: the kernel ($said) says $expected_mask, the library answers $features"
	[ "$count" = "$cores" ] || fail "$name, $run: $count cores, the machine has $cores"
	usable=$(comm -12 <(cpus_of "$(value "$truth" present)" | sort) \
		<(cpus_of "$(value "$truth" possible)" | sort) | wc -l)
	[ "$count" = "$usable" ] || fail "$name, $run: $count cores, the kernel lists $usable as present and possible"
	case $name in
	*-16k-*) [ "$(value "$truth" pagesize)" = 16384 ] || fail "$name: pages of $(value "$truth" pagesize) bytes, not 16 KiB" ;;
	esac
	text=$(expected_report "$macro" "$family_name" "${lines[@]}")
	[ "$report" = "$text" ] || fail "$name, $run: the report differs:
$(diff <(echo "$text") <(echo "$report"))"
	notes+=("$name $run: family $family, features $features, $count cores; $said; present $(value "$truth" present), possible $(value "$truth" possible), online $(value "$truth" online); $(value "$truth" pagesize)-byte pages")
}

check_run() { # NAME CORES RUN
	local name=$1 cores=$2 run=$3 log=$out/$1.log.text
	case $run in
	offline-cpu1) check_offline "$name" "$log" ;;
	*-cases) check_cases "$name" "$log" "$run" ;;
	hotplug) check_hotplug "$name" "$log" ;;
	armhf-control) check_dies "$name" "$log" "$run" 132 "the armhf build dies of an illegal instruction" ;;
	armel-control) check_dies "$name" "$log" "$run" 139 \
		"a Debian armel process, whose glibc calls the kernel's user helpers, dies of SIGSEGV: the kernel has none" ;;
	control64-*) check_refused "$name" "$log" "$run" ;;
	*) check_answers "$name" "$log" "$run" "$cores" ;;
	esac
}

for machine in "${machines[@]}"; do
	IFS='|' read -r name _ _ _ _ cores runs <<<"$machine"
	if ! grep -q '^==done' "$out/$name.log.text"; then
		fail "$name did not finish within its time limit: $(tail -5 "$out/$name.log.text")"
		continue
	fi
	for run in $runs; do check_run "$name" "$cores" "$run"; done
	[ ! -e "$out/$name.log.stalled" ] ||
		notes+=("$name: booted twice, its first boot stalled before /init: $(grep -v "^qemu-system" "$out/$name.log.stalled" | tail -1)")
done
printf '%s\n' "${notes[@]}"
[ "$failures" -eq 0 ]
