# shellcheck shell=bash
# SPDX-License-Identifier: Apache-2.0
# Sourced by the scripts that keep downloads and builds in a cache outside the
# tree (~/.cache/plumatorine-*), so that a second run fetches and builds
# nothing.  Safe with several runs at once: each entry is filled by one run
# alone, in a folder beside it that takes its place only when complete.

# shellcheck disable=SC2034 # for the scripts that source this
pluma_cache=${XDG_CACHE_HOME:-$HOME/.cache}

# pluma_cache_fill DIR COMMAND [ARGS...]: makes the cache entry DIR complete.
# Under an exclusive lock of DIR.lock, and only if DIR is not complete yet,
# COMMAND runs with ARGS and a new empty folder beside DIR as its last
# argument; the folder, marked complete, takes DIR's place if COMMAND
# succeeds and is removed if it fails.  A run that waits for the lock finds
# DIR made by the one that held it.
pluma_cache_fill() {
	local dir=$1
	shift
	mkdir -p "$(dirname "$dir")" || return 1
	(
		flock 9 || exit 1
		[ -f "$dir/.complete" ] && exit 0
		rm -rf "$dir"
		tmp=$(mktemp -d "$dir.partial.XXXXXX") || exit 1
		if "$@" "$tmp" && touch "$tmp/.complete"; then
			mv "$tmp" "$dir"
		else
			rm -rf "$tmp"
			exit 1
		fi
	) 9>"$dir.lock"
}

# pluma_download_into PACKAGE:ARCH... DIR: the packages fetched with
# apt-get download and unpacked into DIR with dpkg -x; nothing is installed.
pluma_download_into() {
	local dir=${*: -1} packages=("${@:1:$#-1}") deb
	mkdir -p "$dir/.deb" || return 1
	(cd "$dir/.deb" && apt-get download -q "${packages[@]}" >download.log 2>&1) || {
		cat "$dir/.deb/download.log" >&2
		return 1
	}
	for deb in "$dir"/.deb/*.deb; do
		dpkg -x "$deb" "$dir" || return 1
	done
	rm -rf "$dir/.deb"
}
