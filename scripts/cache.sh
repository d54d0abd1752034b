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

# The apt state the downloads use, a cache entry of its own: the machine's
# apt sources and every architecture the caches take packages of, so that
# the machine's dpkg architectures and package lists stay as they are and a
# machine whose apt knows none of them downloads them all the same.
pluma_apt_state=$pluma_cache/plumatorine-apt
pluma_apt_architectures=(amd64 i386 armel armhf arm64 mipsel mips64el)
# A sources.list line of the state's own in place of the machine's sources
# (pluma_from_trixie sets it).
pluma_apt_source=""
pluma_apt_options() {
	local arch
	printf '%s\n' -o "Dir::State=$pluma_apt_state/state" -o "Dir::State::status=$pluma_apt_state/status" \
		-o "Dir::Cache=$pluma_apt_state/cache"
	for arch in "${pluma_apt_architectures[@]}"; do printf '%s\n' -o "APT::Architectures::=$arch"; done
	if [ -n "$pluma_apt_source" ]; then
		printf '%s\n' -o "Dir::Etc::SourceList=$pluma_apt_state/sources.list" \
			-o "Dir::Etc::SourceParts=$pluma_apt_state/sources.list.d"
	fi
}
# pluma_apt_update DIR: the package lists of the private state, read anew
# into DIR (the state's own folder, or the one that will take its place).
pluma_apt_update() {
	local dir=$1 options
	mkdir -p "$dir/state/lists/partial" "$dir/cache/archives/partial" "$dir/sources.list.d" &&
		touch "$dir/status" || return 1
	[ -z "$pluma_apt_source" ] || echo "$pluma_apt_source" >"$dir/sources.list" || return 1
	mapfile -t options < <(pluma_apt_options)
	options=("${options[@]//$pluma_apt_state/$dir}")
	apt-get -q "${options[@]}" update >"$dir/update.log" 2>&1 || {
		cat "$dir/update.log" >&2
		return 1
	}
}
# pluma_apt_private TOOL ARGS...: apt-get or apt-cache over the private
# state, its lists read once into the cache.
pluma_apt_private() {
	local tool=$1 options
	shift
	pluma_cache_fill "$pluma_apt_state" pluma_apt_update || return 1
	mapfile -t options < <(pluma_apt_options)
	"$tool" -q "${options[@]}" "$@"
}

# pluma_from_trixie ARCH COMMAND...: COMMAND with the apt state of Debian 13
# (trixie) and architecture ARCH alone, for a processor Debian 12 has no port
# of (riscv64).
pluma_from_trixie() {
	local pluma_apt_state=$pluma_cache/plumatorine-apt-trixie pluma_apt_architectures=("$1")
	local pluma_apt_source="deb [arch=$1] http://deb.debian.org/debian trixie main"
	"${@:2}"
}

pluma_apt_download() { # DIR PACKAGE...: the packages' .deb files into DIR
	(cd "$1" && pluma_apt_private apt-get download "${@:2}" >download.log 2>&1)
}

# pluma_download_into PACKAGE:ARCH... DIR: the packages fetched with
# apt-get download and unpacked into DIR with dpkg -x; nothing is installed.
# Where the lists have gone stale (a package's version left the archive),
# they are read anew, once, under the state's lock.
pluma_download_into() {
	local dir=${*: -1} packages=("${@:1:$#-1}") deb
	mkdir -p "$dir/.deb" || return 1
	if ! pluma_apt_download "$dir/.deb" "${packages[@]}"; then
		if ! (flock 9 && pluma_apt_update "$pluma_apt_state") 9>"$pluma_apt_state.lock" ||
			! pluma_apt_download "$dir/.deb" "${packages[@]}"; then
			cat "$dir/.deb/download.log" >&2
			return 1
		fi
	fi
	for deb in "$dir"/.deb/*.deb; do
		dpkg -x "$deb" "$dir" || return 1
	done
	rm -rf "$dir/.deb"
}
