# SPDX-License-Identifier: Apache-2.0
# shellcheck shell=bash
# Sourced by the real-kernel stage: Debian's own kernels, busybox and, once, a
# 16 KB-page arm64 kernel built from Debian's kernel source, all kept in a
# cache outside the tree so that a second run downloads and builds nothing.
# Nothing is installed on the machine: packages are fetched with apt-get
# download and unpacked with dpkg -x.

pluma_kernel_cache=${PLUMA_KERNEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/plumatorine-kernels}

# pluma_unpack PACKAGE:ARCH DIR: the package that PACKAGE:ARCH stands for
# (a metapackage's versioned dependency, else itself) unpacked into DIR.
pluma_unpack() {
	local package=$1 dir=$2 real
	[ -f "$dir/.unpacked" ] && return 0
	real=$(apt-cache depends "$package" 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[^ ]*\)$/\1/p' | head -1)
	real=${real:-$package}
	case $real in *:*) ;; *) real=$real:${package##*:} ;; esac
	rm -rf "$dir" && mkdir -p "$dir/deb" || return 1
	(cd "$dir/deb" && apt-get download -q "$real" >"$dir/download.log" 2>&1) ||
		{
			cat "$dir/download.log"
			return 1
		}
	dpkg -x "$dir"/deb/*.deb "$dir/root" || return 1
	rm -rf "$dir/deb" "$dir/root/lib/modules" "$dir/root/usr/lib/modules"
	echo "$real" >"$dir/.unpacked"
}

# pluma_kernel_16k: the path of an arm64 Image with 16 KB pages, built once.
# The configuration is the smallest that boots qemu's virt machine to a glibc
# userland from an initramfs on the serial console.
pluma_kernel_16k() {
	local dir=$pluma_kernel_cache/arm64-16k src tarball=/usr/src/linux-source-6.1.tar.xz
	if [ -f "$dir/Image" ]; then
		echo "$dir/Image"
		return 0
	fi
	[ -f "$tarball" ] || {
		echo "no $tarball (Debian: linux-source-6.1)" >&2
		return 1
	}
	mkdir -p "$dir" && rm -rf "$dir/src" && mkdir "$dir/src" || return 1
	tar -xJf "$tarball" -C "$dir/src" --strip-components=1 || return 1
	src=$dir/src
	cat >"$src/kernel/configs/pluma-16k.config" <<'CONFIG'
CONFIG_ARM64_16K_PAGES=y
CONFIG_SMP=y
CONFIG_NR_CPUS=8
CONFIG_PRINTK=y
CONFIG_TTY=y
CONFIG_SERIAL_AMBA_PL011=y
CONFIG_SERIAL_AMBA_PL011_CONSOLE=y
CONFIG_BLK_DEV_INITRD=y
CONFIG_RD_GZIP=y
CONFIG_BINFMT_ELF=y
CONFIG_BINFMT_SCRIPT=y
CONFIG_PROC_FS=y
CONFIG_SYSFS=y
CONFIG_DEVTMPFS=y
CONFIG_DEVTMPFS_MOUNT=y
CONFIG_TMPFS=y
CONFIG_FUTEX=y
CONFIG_EPOLL=y
CONFIG_SIGNALFD=y
CONFIG_TIMERFD=y
CONFIG_EVENTFD=y
CONFIG_SHMEM=y
CONFIG_MULTIUSER=y
CONFIG_POSIX_TIMERS=y
CONFIG_UNIX=y
CONFIG_NET=y
CONFIG_ARM_PSCI_FW=y
CONFIG_RTC_CLASS=y
CONFIG_RTC_DRV_PL031=y
# CONFIG_MODULES is not set
CONFIG_DEBUG_INFO_NONE=y
CONFIG
	echo "building a 16 KB-page arm64 kernel once, into $dir" >&2
	local make=(make -C "$src" ARCH=arm64 CROSS_COMPILE=aarch64-linux-gnu-)
	if ! "${make[@]}" tinyconfig pluma-16k.config >"$dir/build.log" 2>&1 ||
		! "${make[@]}" -j "$(nproc)" Image >>"$dir/build.log" 2>&1; then
		tail -30 "$dir/build.log" >&2
		return 1
	fi
	grep -qx 'CONFIG_ARM64_16K_PAGES=y' "$src/.config" || {
		echo "the kernel's configuration lost 16 KB pages" >&2
		return 1
	}
	cp "$src/arch/arm64/boot/Image" "$dir/Image" || return 1
	rm -rf "$src"
	echo "$dir/Image"
}
