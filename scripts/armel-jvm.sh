#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# armel-jvm.sh: prints the folder that holds Debian's armel JVM
# (openjdk-17-jre-headless:armel) with the libraries it needs, unpacked once
# into the cache; qemu-arm -L FOLDER runs FOLDER/usr/lib/jvm/*/bin/java.
#
# The armel JVM cannot be installed beside the host's JVM when Debian's two
# versions differ (the armel one lags), so it is unpacked, never installed,
# through the caches' own apt state (scripts/cache.sh): the machine's apt
# need not know the armel architecture.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/cache.sh
. "$here/cache.sh"
dir=$pluma_cache/plumatorine-jvm/armel
packages=(openjdk-17-jre-headless libc6 libgcc-s1 libstdc++6 libatomic1 zlib1g)

pluma_cache_fill "$dir" pluma_download_into "${packages[@]/%/:armel}" >&2
# Where in it the JVM is, cmake/arm-linux-gnueabi.cmake says.
compgen -G "$dir/usr/lib/jvm/*/bin/java" >/dev/null || {
	echo "no armel JVM in $dir" >&2
	exit 1
}
echo "$dir"
