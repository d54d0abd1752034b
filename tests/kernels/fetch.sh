# shellcheck shell=bash
# SPDX-License-Identifier: Apache-2.0
# Sourced by the real-kernel stage: Debian's own kernels, busybox and musl,
# and kernels built once from Debian's kernel source (an ARMv5 and an ARMv6
# one, an ARMv7 one and an arm64 one with 32-bit processes, both without the
# kernel's user helpers, a MIPS64 release 6 one), all kept in a cache outside
# the tree so that a second run downloads and builds nothing.
# Nothing is installed on the machine: packages are fetched with apt-get
# download and unpacked with dpkg -x.  Every entry is filled by one run alone
# (scripts/cache.sh).

# pluma_jobs comes from scripts/deps.sh, which the stage sources first.
# shellcheck source=scripts/cache.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/cache.sh"
pluma_kernel_cache=${PLUMA_KERNEL_CACHE:-$pluma_cache/plumatorine-kernels}
pluma_kernel_configs=$(cd "$(dirname "${BASH_SOURCE[0]}")/configs" && pwd)

# pluma_unpack PACKAGE:ARCH NAME: the package that PACKAGE:ARCH stands for
# (a metapackage's versioned dependency, else itself) unpacked into the
# cache entry NAME, under NAME/root.  Prints the entry's folder.
pluma_unpack() {
	local package=$1 dir=$pluma_kernel_cache/$2 depends real
	# A failed look-up must not leave the metapackage itself in the cache.
	depends=$(pluma_apt_private apt-cache depends "$package" 2>/dev/null) || return 1
	real=$(echo "$depends" | sed -n 's/^ *Depends: \(linux-image-[^ ]*\)$/\1/p' | head -1)
	real=${real:-$package}
	case $real in *:*) ;; *) real=$real:${package##*:} ;; esac
	pluma_cache_fill "$dir" pluma_unpack_into "$real" >&2 || return 1
	echo "$dir"
}
pluma_unpack_into() { # PACKAGE DIR
	pluma_download_into "$1" "$2/root" || return 1
	rm -rf "$2/root/lib/modules" "$2/root/usr/lib/modules"
}

# pluma_kernel NAME LOG ARCH CROSS CONFIGS FRAGMENT TARGETS FILES: a kernel
# built once from Debian's kernel source into the cache entry NAME: make
# CONFIGS (a defconfig or tinyconfig), then the configuration fragments
# common.config and FRAGMENT of tests/kernels/configs, then TARGETS; FILES
# (paths under the source tree, space-separated) are kept.  The build's
# output goes to LOG, a file of the run.  The entry's name carries a
# checksum of both fragments, so a changed one builds its kernel anew.
# Prints the entry's folder.
pluma_kernel() {
	local dir sum
	sum=$(cat "$pluma_kernel_configs/common.config" "$pluma_kernel_configs/$6" | cksum) || return 1
	dir=$pluma_kernel_cache/$1-${sum%% *}
	shift
	pluma_cache_fill "$dir" pluma_kernel_into "$@" || return 1
	echo "$dir"
}
pluma_kernel_into() { # LOG ARCH CROSS CONFIGS FRAGMENT TARGETS FILES DIR
	local log=$1 arch=$2 cross=$3 configs=$4 fragment=$5 targets=$6 files=$7 dir=$8
	local src build=$8/build file name line option
	src=$(pluma_kernel_source) || return 1
	# Both fragments as one, merged at once (one after the other, a line of
	# the first whose dependency only the second sets would be lost), under
	# a name of this entry's own: kernels build from the one source tree at
	# once, each in a folder of its own.
	name=pluma-$(basename "${dir%.partial.*}").config
	cat "$pluma_kernel_configs/common.config" "$pluma_kernel_configs/$fragment" \
		>"$src/kernel/configs/$name" || return 1
	echo "building the $(basename "${fragment%.config}") kernel once ($configs), into the cache" >&2
	local make=(make -C "$src" O="$build" ARCH="$arch" CROSS_COMPILE="$cross")
	# shellcheck disable=SC2086 # a list of make targets
	"${make[@]}" $configs "$name" >"$log" 2>&1 || {
		tail -30 "$log" >&2
		return 1
	}
	# Each line of the fragments holds, checked before the build.
	while read -r line; do
		case $line in
		CONFIG_*=y) grep -qx "$line" "$build/.config" || {
			echo "the kernel's configuration lost $line" >&2
			return 1
		} ;;
		"# CONFIG_"*" is not set")
			option=${line#"# "} option=${option%% *}
			! grep -q "^$option=" "$build/.config" || {
				echo "the kernel's configuration has $option, which it must not" >&2
				return 1
			}
			;;
		esac
	done <"$src/kernel/configs/$name"
	# shellcheck disable=SC2086 # a list of make targets
	"${make[@]}" -j "${pluma_jobs:-$(nproc)}" $targets >>"$log" 2>&1 || {
		tail -30 "$log" >&2
		return 1
	}
	for file in $files; do cp "$build/$file" "$dir/" || return 1; done
	rm -rf "$build"
}

# pluma_kernel_source: Debian's kernel source, unpacked once into a cache
# entry of its own for every kernel built from it.  Prints its folder.
pluma_kernel_source() {
	local dir=$pluma_kernel_cache/linux-source-6.1
	pluma_cache_fill "$dir" pluma_kernel_source_into >&2 || return 1
	echo "$dir/src"
}
pluma_kernel_source_into() { # DIR
	local tarball=/usr/src/linux-source-6.1.tar.xz
	[ -f "$tarball" ] || {
		echo "no $tarball (Debian: linux-source-6.1)" >&2
		return 1
	}
	mkdir -p "$1/src" && tar -xJf "$tarball" -C "$1/src" --strip-components=1
}

# pluma_musl NAME: Debian's musl and musl-dev for armel unpacked once into
# the cache entry NAME, with musl's specs file for GCC (musl-gcc.specs) as
# NAME/specs, its paths moved into the entry, and the kernel's headers of
# the armel cross toolchain (linux, asm) beside musl's own, for
# cmake/arm-linux-musleabi.cmake.  Prints the entry's folder.
pluma_musl() {
	local dir=$pluma_kernel_cache/$1
	pluma_cache_fill "$dir" pluma_musl_into "$dir" >&2 || return 1
	echo "$dir"
}
pluma_musl_into() { # FINAL DIR: filled in DIR, which becomes FINAL
	local final=$1 dir=$2 triplet=arm-linux-musleabi kernel=/usr/arm-linux-gnueabi/include name
	pluma_download_into musl:armel musl-dev:armel "$dir" || return 1
	mkdir -p "$dir/kernel-include" || return 1
	for name in linux asm asm-generic; do
		[ -d "$kernel/$name" ] || {
			echo "no $kernel/$name (Debian: linux-libc-dev-armel-cross)" >&2
			return 1
		}
		ln -s "$kernel/$name" "$dir/kernel-include/$name" || return 1
	done
	# The entry's C library first (libc.so is under lib/, libc.a under
	# usr/lib/), its headers and then the kernel's.
	sed -e "s|-isystem /usr/include/$triplet|-isystem $final/usr/include/$triplet -isystem $final/kernel-include|g" \
		-e "s|-L/usr/lib/$triplet|-L$final/lib/$triplet -L$final/usr/lib/$triplet|g" \
		-e "s|/usr/lib/$triplet/|$final/usr/lib/$triplet/|g" \
		"$dir/usr/lib/$triplet/musl-gcc.specs" >"$dir/specs"
}
