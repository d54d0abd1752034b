#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# unpacked-jvm.sh ARCH: prints the folder that holds Debian's JVM of the
# architecture ARCH with the libraries it needs, unpacked once into the
# cache; qemu -L FOLDER runs FOLDER/usr/lib/jvm/*/bin/java.  armel: Debian
# 12's openjdk-17-jre-headless; riscv64, which Debian 12 has no port of:
# Debian 13's openjdk-21-jre-headless.
#
# These JVMs cannot be installed beside the host's JVM (the armel one lags
# the host's version; the riscv64 one is of another release), so they are
# unpacked, never installed, through the caches' own apt states
# (scripts/cache.sh): the machine's apt need not know the architecture.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/cache.sh
. "$here/cache.sh"
arch=${1:?usage: unpacked-jvm.sh armel|riscv64}
dir=$pluma_cache/plumatorine-jvm/$arch
libraries=(libc6 libgcc-s1 libstdc++6 libatomic1 zlib1g)

# unpack PACKAGE... DIR: the packages, and Debian 13's /lib, a link to
# usr/lib, which its base files would make.
unpack() {
	local into=${*: -1} packages=("${@:1:$#-1}")
	pluma_download_into "${packages[@]/%/:$arch}" "$into" || return 1
	[ -e "$into/lib" ] || ln -s usr/lib "$into/lib"
}
case $arch in
armel) pluma_cache_fill "$dir" unpack openjdk-17-jre-headless "${libraries[@]}" >&2 ;;
riscv64) pluma_from_trixie riscv64 pluma_cache_fill "$dir" unpack openjdk-21-jre-headless "${libraries[@]}" >&2 ;;
*)
	echo "unpacked-jvm.sh: no JVM of $arch to unpack" >&2
	exit 2
	;;
esac
# Where in it the JVM is, the toolchain file says.
compgen -G "$dir/usr/lib/jvm/*/bin/java" >/dev/null || {
	echo "no $arch JVM in $dir" >&2
	exit 1
}
echo "$dir"
