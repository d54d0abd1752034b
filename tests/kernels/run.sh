#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# run.sh ROOT OUT: the library on real Linux kernels of its processors.
#
# Debian's own kernels (armmp, arm64, arm64-16k, rpi, amd64, 686, 4kc-malta,
# and Debian 13's riscv64) and kernels built once from Debian's kernel source
# over tinyconfig (ARMv5 and ARMv6 ones; an ARMv7 and an arm64 one without
# the kernel's user helpers; a MIPS64 release 6 one) boot under qemu-system, as many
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
# Every processor's GCC build (scripts/processors.sh), the armeabi one over
# musl for the kernels without user helpers, this machine's cpu-report, and
# the arm64 library linked for 64 KiB and 4 KiB pages.
# shellcheck source=scripts/processors.sh
. "$root/scripts/processors.sh"
musl=$(pluma_musl musl-armel) || die "Debian's musl for armel could not be had"
builds=()
for name in "${processor_names[@]}"; do
	toolchain=$(toolchain_of "$name")
	builds+=("$name|$probes|${toolchain:+-DCMAKE_TOOLCHAIN_FILE=$toolchain}")
done
builds+=("musl|$probes|-DCMAKE_TOOLCHAIN_FILE=$root/cmake/arm-linux-musleabi.cmake -DPLUMA_MUSL_ROOT=$musl"
	"host|pluma_cpu_report|-DPLUMA_TESTS=OFF")
for size in 65536 4096; do
	builds+=("aarch64-$size|plumatorinetest|-DPLUMA_TESTS=OFF -DPLUMA_MAX_PAGE_SIZE=$size -DCMAKE_TOOLCHAIN_FILE=$(toolchain_of aarch64)")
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
fetch arm64-16k pluma_unpack linux-image-6.12-arm64-16k:arm64 arm64-16k
# Debian 12 has no riscv64 port: its kernel is Debian 13's, which knows V.
fetch riscv64 pluma_from_trixie riscv64 pluma_unpack linux-image-riscv64:riscv64 riscv64
fetch armv5 pluma_kernel armv5-versatile "$out/kernel-armv5.log" arm arm-linux-gnueabi- \
	tinyconfig armv5-versatile.config "zImage dtbs" \
	"arch/arm/boot/zImage arch/arm/boot/dts/versatile-pb.dtb"
fetch armv6 pluma_kernel armv6-realview "$out/kernel-armv6.log" arm arm-linux-gnueabi- \
	tinyconfig armv6-realview.config "zImage dtbs" \
	"arch/arm/boot/zImage arch/arm/boot/dts/arm-realview-eb.dtb arch/arm/boot/dts/arm-realview-eb-11mp-ctrevb.dtb"
fetch armv7-no-helpers pluma_kernel armv7-no-helpers "$out/kernel-armv7-no-helpers.log" arm \
	arm-linux-gnueabi- tinyconfig armv7-no-helpers.config zImage arch/arm/boot/zImage
fetch arm64-compat-no-helpers pluma_kernel arm64-compat-no-helpers "$out/kernel-arm64-compat-no-helpers.log" \
	arm64 aarch64-linux-gnu- tinyconfig arm64-compat-no-helpers.config Image arch/arm64/boot/Image
fetch mips64r6-malta pluma_kernel mips64r6-malta "$out/kernel-mips64r6-malta.log" mips \
	mipsisa64r6el-linux-gnuabi64- tinyconfig mips64r6-malta.config vmlinux vmlinux
for pid in "${pids[@]}"; do wait "$pid" || die "the machines' kernels or busybox could not be had"; done
for file in "$out"/fetch-*; do entries[${file##*/fetch-}]=$(cat "$file"); done
# probes_into TREE DIR BUILD [LIB...]: a build's probes into TREE/binDIR,
# and into TREE/libDIR its loader (also as "loader", the name /init runs it
# by) and the C and C++ libraries they need (LIB..., glibc's by default),
# from where the build's toolchain file says its binaries find them
# (PLUMA_TARGET_LOADER, PLUMA_TARGET_LIBS); a build of this machine's own
# finds them where its probe's interpreter and its C library are.
probes_into() {
	local tree=$1 dir=$2 build=$3 loader libs lib
	shift 3
	[ $# -gt 0 ] || set -- libc.so.6 libm.so.6 libstdc++.so.6 libgcc_s.so.1
	loader=$(pluma_cached PLUMA_TARGET_LOADER "$build") libs=$(pluma_cached PLUMA_TARGET_LIBS "$build")
	if [ -z "$loader" ]; then
		loader=$(readelf -l "$build/tests/answers_probe" | sed -n 's/.*program interpreter: \(.*\)\]$/\1/p')
		libs=$(dirname "$(readlink -f "$(gcc -print-file-name=libc.so.6)")")
	fi
	mkdir -p "$tree/lib$dir" "$tree/bin$dir"
	cp -L "$loader" "$tree/lib$dir/" && ln -s "$(basename "$loader")" "$tree/lib$dir/loader" || return 1
	for lib in "$@"; do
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
		probes_into "$tree" 32 "$out/arm" || return 1
		# The armeabi build over musl, and over glibc, which needs the
		# kernel's user helpers, for the kernels without them.
		probes_into "$tree" musl "$out/musl" libc.so || return 1
		probes_into "$tree" 32el "$out/armel" || return 1
		;;
	armel)
		probes_into "$tree" 32 "$out/armel" || return 1
		probes_into "$tree" 32hf "$out/arm" || return 1
		;;
	x86)
		probes_into "$tree" 32 "$out/i686" || return 1
		probes_into "$tree" 64 "$out/x86_64" || return 1
		;;
	mips) probes_into "$tree" 32 "$out/mips" || return 1 ;;
	mips64) probes_into "$tree" 64 "$out/mips64" || return 1 ;;
	riscv64) probes_into "$tree" 64 "$out/riscv64" || return 1 ;;
	esac
	if [ "$kind" = arm64 ]; then
		probes_into "$tree" 64 "$out/aarch64" || return 1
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

# The machines, from their table (machines.txt), each field's tokens
# resolved: the kernel entry to its image, {dtb:ENTRY:FILE} to the file.
kernel_of() { # ENTRY: a Debian package's image, else the kernel built into the entry
	local found
	for found in "${entries[$1]}"/root/boot/vmlinu[xz]-* "${entries[$1]}"/{zImage,Image,vmlinux}; do
		[ -f "$found" ] && echo "$found" && return
	done
	return 1
}
dtb_of() { # ENTRY FILE: a Debian package's device tree, else the one built into the entry
	local found
	for found in "${entries[$1]}"/root/usr/lib/linux-image-*/"$2" "${entries[$1]}/$2"; do
		[ -f "$found" ] && echo "$found" && return
	done
	return 1
}
machines=()
while IFS='|' read -r name qemu kernel image append cores runs; do
	case $name in "#"* | "") continue ;; esac
	while [[ $qemu =~ \{dtb:([^:}]*):([^}]*)\} ]]; do
		qemu=${qemu/"${BASH_REMATCH[0]}"/$(dtb_of "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}")} ||
			die "$name: no device tree ${BASH_REMATCH[2]}"
	done
	kernel=$(kernel_of "$kernel") || die "$name: no kernel in its entry"
	machines+=("$name|$qemu|$kernel|$image|$append|$cores|$runs")
done <"$here/machines.txt"

# The processes each of the first query's cases runs in, on every machine
# that runs them (the kernel's command line tells /init).
case_processes=20

# shellcheck source=tests/kernels/boot.sh
. "$here/boot.sh"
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

# shellcheck source=tests/kernels/check_runs.sh
. "$here/check_runs.sh"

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
