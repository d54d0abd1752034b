#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# run.sh ROOT OUT: the library on real Linux kernels of its processors.
#
# Debian's own armmp and arm64 kernels, and once-built 16 KB-page arm64 one,
# boot under qemu-system, in parallel, each from an initramfs that holds
# busybox, the cross sysroot's loader and C library, the library and its
# probes.  On each machine the probes report what the kernel hands a process
# (AT_HWCAP and AT_PLATFORM) with the /proc/cpuinfo text that process reads,
# and what the real library answers and reports.  Each answer is checked
# against those: the family of the build, the features the kernel's own
# capabilities imply, the machine's core count, the report for them, and the
# ARM rules over the text read (cpu-report).  On the 16 KB-page kernel the
# 64-bit library must load as linked for 16 KiB and for 64 KiB pages, and a
# 4 KiB-aligned control must be refused.  Every machine has a time limit.
set -u
root=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/kernels/fetch.sh
. "$here/fetch.sh"
# shellcheck source=tests/scripts/fixtures.sh
. "$root/tests/scripts/fixtures.sh"
# shellcheck source=scripts/deps.sh
PLUMA_ROOT=$root
. "$root/scripts/deps.sh"
# shellcheck source=tests/scripts/checks.sh
. "$root/tests/scripts/checks.sh"
mkdir -p "$out"

# The builds the machines run, each standing alone.
build() { # DIR TARGETS CMAKE-ARGS...
	local dir=$1 targets=$2
	shift 2
	pluma_configure "$dir" -DPLUMA_JAVA=OFF -DPLUMA_INSTALL=OFF "$@" || return 1
	# shellcheck disable=SC2086 # a list of targets
	cmake --build "$dir" -j "$(nproc)" --target $targets >"$dir.build.log" 2>&1 ||
		{
			tail -30 "$dir.build.log"
			return 1
		}
}
probes="plumatorinetest answers_probe kernel_truth"
build "$out/arm" "$probes" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/arm-linux-gnueabihf.cmake" || exit 1
build "$out/aarch64" "$probes" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" || exit 1
for size in 65536 4096; do
	build "$out/aarch64-$size" plumatorinetest -DPLUMA_TESTS=OFF -DPLUMA_MAX_PAGE_SIZE=$size \
		-DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" || exit 1
done
build "$out/host" pluma_cpu_report -DPLUMA_TESTS=OFF || exit 1

# The machines' software.
for package in linux-image-armmp:armhf:armmp linux-image-arm64:arm64:arm64 \
	busybox-static:armhf:busybox-armhf busybox-static:arm64:busybox-arm64; do
	pluma_unpack "${package%:*}" "$pluma_kernel_cache/${package##*:}" || exit 1
done
kernel_16k=$(pluma_kernel_16k) || exit 1
armmp=$(echo "$pluma_kernel_cache"/armmp/root/boot/vmlinuz-*)
arm64=$(echo "$pluma_kernel_cache"/arm64/root/boot/vmlinuz-*)
ca9_dtb=$(echo "$pluma_kernel_cache"/armmp/root/usr/lib/linux-image-*/vexpress-v2p-ca9.dtb)

# probes_into TREE BITS TRIPLET LOADER BUILD: a processor's probes into
# TREE/binBITS, and into TREE/libBITS the sysroot's loader and the C and C++
# libraries they need.
probes_into() {
	local tree=$1 bits=$2 triplet=$3 loader=$4 build=$5 lib
	mkdir -p "$tree/lib$bits" "$tree/bin$bits"
	for lib in "$loader" libc.so.6 libm.so.6 libstdc++.so.6 libgcc_s.so.1; do
		cp -L "/usr/$triplet/lib/$lib" "$tree/lib$bits/" || return 1
	done
	cp "$build/tests/answers_probe" "$build/tests/kernel_truth" "$tree/bin$bits/"
}

# initramfs KIND: the image for armhf (32-bit kernels) or arm64 machines.
initramfs() {
	local kind=$1 tree=$out/initramfs-$1 size
	rm -rf "$tree" && mkdir -p "$tree"/{bin,proc,sys,dev}
	cp "$pluma_kernel_cache/busybox-$kind/root/bin/busybox" "$tree/bin/"
	cp "$here/init" "$tree/init" && chmod +x "$tree/init"
	probes_into "$tree" 32 arm-linux-gnueabihf ld-linux-armhf.so.3 "$out/arm" || return 1
	cp "$out/arm/libplumatorinetest.so" "$tree/lib32/"
	if [ "$kind" = arm64 ]; then
		probes_into "$tree" 64 aarch64-linux-gnu ld-linux-aarch64.so.1 "$out/aarch64" || return 1
		# The library linked for each page size, the default's 16 KiB first.
		mkdir -p "$tree/lib64-16384" && cp "$out/aarch64/libplumatorinetest.so" "$tree/lib64-16384/"
		for size in 65536 4096; do
			mkdir -p "$tree/lib64-$size" && cp "$out/aarch64-$size/libplumatorinetest.so" "$tree/lib64-$size/"
		done
	fi
	(cd "$tree" && find . | cpio -o -H newc --quiet) >"$out/initramfs-$kind.cpio"
}
if ! initramfs armhf || ! initramfs arm64; then
	echo "cannot make the initramfs images"
	exit 1
fi

# name | qemu and machine | kernel | image | cores | runs
machines=(
	"cortex-a15|qemu-system-arm -M virt,highmem=off -cpu cortex-a15|$armmp|armhf|4|arm32"
	"cortex-a7|qemu-system-arm -M virt,highmem=off -cpu cortex-a7|$armmp|armhf|2|arm32"
	"cortex-a15-no-neon-1|qemu-system-arm -M virt,highmem=off -cpu cortex-a15,neon=off|$armmp|armhf|1|arm32"
	"cortex-a15-no-neon-3|qemu-system-arm -M virt,highmem=off -cpu cortex-a15,neon=off|$armmp|armhf|3|arm32"
	"vexpress-a9|qemu-system-arm -M vexpress-a9 -cpu cortex-a9 -dtb $ca9_dtb|$armmp|armhf|4|arm32"
	"cortex-a53|qemu-system-aarch64 -M virt -cpu cortex-a53|$arm64|arm64|4|compat32 plain32 native64-16384"
	"cortex-a72|qemu-system-aarch64 -M virt -cpu cortex-a72|$arm64|arm64|2|compat32 plain32 native64-16384"
	"max-16k-pages|qemu-system-aarch64 -M virt -cpu max|$kernel_16k|arm64|2|native64-16384 native64-65536 control64-4096"
)

# boot NAME QEMU KERNEL IMAGE CORES RUNS: one machine, its console in a log;
# ended when it says it is done, or after its time limit.
boot() {
	local name=$1 qemu=$2 kernel=$3 image=$4 cores=$5 runs=$6 log=$out/$1.log pid i
	# shellcheck disable=SC2086 # the machine's words
	$qemu -m 512 -smp "$cores" -nographic -no-reboot -nic none -kernel "$kernel" \
		-initrd "$out/initramfs-$image.cpio" \
		-append "console=ttyAMA0 rdinit=/init quiet loglevel=1 pluma.runs=${runs// /,}" \
		</dev/null >"$log" 2>&1 &
	pid=$!
	for ((i = 0; i < 1800; i++)); do
		kill -0 $pid 2>/dev/null || break
		grep -q '^==done' "$log" && break
		sleep 0.1
	done
	kill $pid 2>/dev/null
	wait $pid 2>/dev/null
	tr -d '\r' <"$log" >"$log.text"
}
start=$SECONDS
for machine in "${machines[@]}"; do
	IFS='|' read -r name qemu kernel image cores runs <<<"$machine"
	boot "$name" "$qemu" "$kernel" "$image" "$cores" "$runs" &
done
wait
echo "${#machines[@]} machines booted and ran in parallel in $((SECONDS - start)) s"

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

# The features the kernel's own capabilities imply for a 32-bit process:
# its platform's architecture, and VFPv3 (either width) and NEON in AT_HWCAP.
hwcap_mask() { # HWCAP PLATFORM
	local mask=0
	case $2 in v7l | v8l) mask=$((mask | 0x9)) ;; v6l) mask=$((mask | 0x8)) ;; esac
	[ $(($1 & (1 << 13 | 1 << 14))) -ne 0 ] && mask=$((mask | 0x2))
	[ $(($1 & (1 << 12))) -ne 0 ] && mask=$((mask | 0x6))
	printf '0x%x' $mask
}

notes=()
check_run() { # NAME CORES RUN
	local name=$1 cores=$2 run=$3 log=$out/$1.log.text truth answers cpuinfo text
	local family features count report expected_mask build macro code family_name rules lines=()
	answers=$(section "$log" "$run" ==answers ==answers-end)
	if [[ $run == control64-* ]]; then
		if echo "$answers" | grep -q 'not page-aligned'; then
			notes+=("$name $run: refused, \"$(echo "$answers" | grep -o '[^:]*not page-aligned' | head -1 | sed 's/^ *//')\"")
		else
			fail "$name, $run: the loader did not refuse a 4 KiB-aligned library: ${answers:-no output}"
		fi
		return
	fi
	truth=$(section "$log" "$run" ==truth ==cpuinfo)
	cpuinfo=$(section "$log" "$run" ==cpuinfo ==cpuinfo-end)
	family=$(value "$answers" family) features=$(value "$answers" features) count=$(value "$answers" count)
	report=$(echo "$answers" | sed -n '/^report:$/,$p' | sed 1d)
	if [ -z "$family" ]; then
		fail "$name, $run: no answers: $(tail -5 "$log")"
		return
	fi
	build=arm
	[[ $run == native64-* ]] && build=aarch64
	read -r macro code family_name _ < <(build_facts $build)
	[ "$family" = "$code" ] || fail "$name, $run: family $family, the $build build reports $code"
	if [ $build = aarch64 ]; then
		expected_mask=0x0
	else
		expected_mask=$(hwcap_mask "$(value "$truth" hwcap)" "$(value "$truth" platform)")
		printf '%s\n' "$cpuinfo" >"$out/$name-$run.cpuinfo"
		rules=$("$out/host/cpu-report" "$out/$name-$run.cpuinfo" | sed -n 's/^android_getCpuFeatures: //p')
		[ $((rules)) -eq $((features)) ] ||
			fail "$name, view $run: the rules over the text read answer $rules, the library $features"
		mapfile -t lines < <(feature_lines ARM "$expected_mask")
	fi
	[ $((features)) -eq $((expected_mask)) ] ||
		fail "$name, view $run: the kernel's capabilities ($(value "$truth" platform)," \
			"AT_HWCAP $(value "$truth" hwcap)) say $expected_mask, the library answers $features"
	[ "$count" = "$cores" ] || fail "$name, $run: $count cores, the machine has $cores"
	case $name in
	*-16k-*) [ "$(value "$truth" pagesize)" = 16384 ] || fail "$name: pages of $(value "$truth" pagesize) bytes, not 16 KiB" ;;
	esac
	text=$(expected_report "$macro" "$family_name" "${lines[@]}")
	[ "$report" = "$text" ] || fail "$name, $run: the report differs:
$(diff <(echo "$text") <(echo "$report"))"
	local kernel_said
	kernel_said="platform $(value "$truth" platform), AT_HWCAP $(value "$truth" hwcap)"
	notes+=("$name $run: family $family, features $features, $count cores; $kernel_said, $(value "$truth" pagesize)-byte pages")
}

for machine in "${machines[@]}"; do
	IFS='|' read -r name qemu kernel image cores runs <<<"$machine"
	if ! grep -q '^==done' "$out/$name.log.text"; then
		fail "$name did not finish within its time limit: $(tail -5 "$out/$name.log.text")"
		continue
	fi
	for run in $runs; do check_run "$name" "$cores" "$run"; done
done
printf '%s\n' "${notes[@]}"
[ $failures -eq 0 ]
