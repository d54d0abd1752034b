# SPDX-License-Identifier: Apache-2.0
# shellcheck shell=bash
# Sourced by the other scripts: makes sure the named tools are on the machine.
# As root it installs what is missing with apt-get (adding the foreign
# architectures that the JVMs of other processors need); otherwise it stops
# with a message naming the Debian packages to install.  apt's own output
# goes to build/setup.log; the terminal gets one short line per step.

# pluma_requirement NAME: "TEST|PACKAGE", a shell test and the Debian package
# that satisfies it.
pluma_requirement() {
	case $1 in
	cmake) echo "command -v cmake|cmake" ;;
	ninja) echo "command -v ninja|ninja-build" ;;
	g++) echo "command -v g++|g++" ;;
	jdk) echo "command -v javac && command -v java|openjdk-17-jdk-headless" ;;
	gtest) echo "test -f /usr/src/googletest/CMakeLists.txt|googletest" ;;
	strace) echo "command -v strace|strace" ;;
	valgrind) echo "command -v valgrind|valgrind" ;;
	clang) echo "command -v clang++ && command -v clang|clang" ;;
	# libFuzzer's runtime, for this machine's own processor.
	clang-rt) echo "echo 'extern \"C\" int LLVMFuzzerTestOneInput(const char *, unsigned long) { return 0; }' | clang++ -fsanitize=fuzzer -x c++ - -o /dev/null|libclang-rt-dev" ;;
	clang-19) echo "command -v clang-19 && command -v clang++-19|clang-19" ;;
	# AddressSanitizer's runtime for clang 19 (an app's sanitizer build).
	clang-rt-19) echo "test -d /usr/lib/llvm-19/lib/clang/19/lib/linux || test -e /usr/lib/llvm-19/lib/clang/19/lib/x86_64-unknown-linux-gnu/libclang_rt.asan.a|libclang-rt-19-dev" ;;
	lld-19) echo "command -v ld.lld-19|lld-19" ;;
	llvm-19) echo "command -v llvm-ar-19 && command -v llvm-ranlib-19 && command -v llvm-readelf-19 && command -v llvm-strip-19 && command -v llvm-objdump-19|llvm-19" ;;
	qemu-system-arm) echo "command -v qemu-system-arm && command -v qemu-system-aarch64|qemu-system-arm" ;;
	qemu-system-x86) echo "command -v qemu-system-x86_64 && command -v qemu-system-i386|qemu-system-x86" ;;
	qemu-system-mips) echo "command -v qemu-system-mipsel && command -v qemu-system-mips64el|qemu-system-mips" ;;
	qemu-system-misc) echo "command -v qemu-system-riscv64|qemu-system-misc" ;;
	cpio) echo "command -v cpio|cpio" ;;
	make) echo "command -v make|make" ;;
	xz) echo "command -v xz|xz-utils" ;;
	# Debian's kernel source and what building it needs.
	linux-source) echo "test -f /usr/src/linux-source-6.1.tar.xz|linux-source-6.1" ;;
	flex) echo "command -v flex|flex" ;;
	bison) echo "command -v bison|bison" ;;
	bc) echo "command -v bc|bc" ;;
	libssl-dev) echo "test -f /usr/include/openssl/ssl.h|libssl-dev" ;;
	libelf-dev) echo "test -f /usr/include/libelf.h|libelf-dev" ;;
	clang-format) echo "command -v clang-format|clang-format" ;;
	shellcheck) echo "command -v shellcheck|shellcheck" ;;
	jq) echo "command -v jq|jq" ;;
	gnu-time) echo "test -x /usr/bin/time|time" ;;
	python3) echo "python3 -c 'import csv, json'|python3" ;;
	pkg-config) echo "command -v pkg-config|pkg-config" ;;
	# A real browser for the lab page, driven under Debian's own Python.
	chromium) echo "command -v chromium|chromium" ;;
	chromium-driver) echo "command -v chromedriver|chromium-driver" ;;
	selenium) echo "/usr/bin/python3 -c 'import selenium'|python3-selenium" ;;
	# Android's own JNI header, as the NDK's sysroot carries it.
	android-jni) echo "test -f /usr/include/android/nativehelper/jni.h|android-libnativehelper-dev" ;;
	benchmark) echo "test -f /usr/include/benchmark/benchmark.h|libbenchmark-dev" ;;
	# The benchmarks' peer, pytorch/cpuinfo.
	cpuinfo) echo "test -f /usr/include/cpuinfo.h|libcpuinfo-dev" ;;
	qemu) echo "command -v qemu-arm && command -v qemu-aarch64 && command -v qemu-i386 && command -v qemu-x86_64 && command -v qemu-mipsel && command -v qemu-mips64el && command -v qemu-riscv64|qemu-user" ;;
	arm-g++) echo "command -v arm-linux-gnueabihf-g++|g++-arm-linux-gnueabihf" ;;
	armel-g++) echo "command -v arm-linux-gnueabi-g++|g++-arm-linux-gnueabi" ;;
	aarch64-g++) echo "command -v aarch64-linux-gnu-g++|g++-aarch64-linux-gnu" ;;
	i686-g++) echo "command -v i686-linux-gnu-g++|g++-i686-linux-gnu" ;;
	mips-g++) echo "command -v mipsel-linux-gnu-g++|g++-mipsel-linux-gnu" ;;
	mips64-g++) echo "command -v mipsisa64r6el-linux-gnuabi64-g++|g++-mipsisa64r6el-linux-gnuabi64" ;;
	riscv64-g++) echo "command -v riscv64-linux-gnu-g++|g++-riscv64-linux-gnu" ;;
	# The JVMs of other processors: where each is, its toolchain file says.
	arm-jvm | aarch64-jvm | i686-jvm)
		local arch
		case $1 in arm-*) arch=armhf ;; aarch64-*) arch=arm64 ;; i686-*) arch=i386 ;; esac
		echo "dpkg-query -W -f='\${Status}' openjdk-17-jre-headless:$arch | grep -q 'ok installed'|openjdk-17-jre-headless:$arch"
		;;
	*)
		echo "pluma_requirement: unknown $1" >&2
		return 1
		;;
	esac
}

pluma_log=${PLUMA_ROOT:-.}/build/setup.log
# Jobs for builds and tests: PLUMA_JOBS, or one a core.
pluma_jobs=${PLUMA_JOBS:-$(nproc)}

# pluma_apt ARGS...: apt-get, quiet, its output kept in the set-up log.
# While another apt holds apt's locks (a second test command's set-up, say),
# it waits and tries again, for up to PLUMA_APT_WAIT seconds (default 900),
# then names the holder, as apt does.
pluma_apt() {
	local began=$SECONDS out status said="" bound=${PLUMA_APT_WAIT:-900}
	while :; do
		out=$(DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Use-Pty=0 "$@" 2>&1)
		status=$?
		printf '%s\n' "$out" >>"$pluma_log"
		[ $status -ne 0 ] && grep -q 'Could not get lock' <<<"$out" || return $status
		if [ $((SECONDS - began)) -ge "$bound" ]; then
			echo "set-up: apt's lock is still held after $bound s:" \
				"$(grep -m1 'Could not get lock' <<<"$out")" >&2
			return $status
		fi
		[ -n "$said" ] || echo "set-up: another apt is at work; waiting for its lock" >&2
		said=yes
		sleep 5
	done
}

pluma_require() {
	local missing=() name entry package arch architectures=()
	for name in "$@"; do
		entry=$(pluma_requirement "$name") || return 1
		bash -c "${entry%|*}" >/dev/null 2>&1 || missing+=("${entry##*|}")
	done
	[ ${#missing[@]} -eq 0 ] && return 0
	for package in "${missing[@]}"; do
		case $package in *:*)
			arch=${package##*:}
			dpkg --print-foreign-architectures 2>/dev/null | grep -qx "$arch" || architectures+=("$arch")
			;;
		esac
	done
	if [ "$EUID" -ne 0 ] || ! command -v apt-get >/dev/null; then
		echo "Missing Debian packages: ${missing[*]}" >&2
		if [ ${#architectures[@]} -gt 0 ]; then
			echo "First add their architectures (as root: dpkg --add-architecture ${architectures[*]} && apt-get update)." >&2
		fi
		echo "Install them (as root: apt-get install ${missing[*]}) and run this again." >&2
		exit 1
	fi
	mkdir -p "$(dirname "$pluma_log")"
	for arch in "${architectures[@]}"; do
		echo "set-up: adding the $arch architecture for its JVM"
		dpkg --add-architecture "$arch"
	done
	echo "set-up: installing ${missing[*]} (apt's output: ${pluma_log#"$PLUMA_ROOT"/})"
	if ! pluma_apt update || ! pluma_apt install --no-install-recommends "${missing[@]}"; then
		tail -20 "$pluma_log" >&2
		echo "apt-get could not install: ${missing[*]}" >&2
		exit 1
	fi
	for name in "$@"; do
		entry=$(pluma_requirement "$name")
		bash -c "${entry%|*}" >/dev/null 2>&1 ||
			{
				echo "still missing after install: ${entry##*|}" >&2
				exit 1
			}
	done
	echo "set-up: done"
}

# pluma_configure DIR [CMAKE ARGS...]: configure a build folder with Ninja.
pluma_configure() {
	local dir=$1
	shift
	mkdir -p "$(dirname "$dir")"
	cmake -S "$PLUMA_ROOT" -B "$dir" -G Ninja -Wno-dev "$@" >"$dir.configure.log" 2>&1 ||
		{
			cat "$dir.configure.log"
			echo "cmake failed for $dir" >&2
			return 1
		}
}

# pluma_cached NAME DIR: the value of CMake's cache entry NAME in build DIR.
pluma_cached() {
	sed -n "s/^$1:[A-Z]*=//p" "$2/CMakeCache.txt"
}

# pluma_build DIR [TARGET...]: build a configured folder (all of it, or the
# targets named), showing the log only on failure.
pluma_build() {
	local dir=$1 targets=()
	shift
	[ $# -eq 0 ] || targets=(--target "$@")
	cmake --build "$dir" -j "$pluma_jobs" "${targets[@]}" >"$dir.build.log" 2>&1 ||
		{
			tail -50 "$dir.build.log"
			echo "build failed for $dir" >&2
			return 1
		}
}
