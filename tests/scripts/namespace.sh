# SPDX-License-Identifier: Apache-2.0
# shellcheck shell=bash
# Sourced by the tests that change what a program sees of the file system.

# in_namespace COMMAND...: runs COMMAND in a mount namespace of its own, so
# that whatever it mounts is seen by it alone and is gone when it ends; as
# root, or in a user namespace otherwise.
in_namespace() {
	local user=()
	[ "$(id -u)" = 0 ] || user=(--map-root-user)
	if unshare --mount --propagation private "${user[@]}" true 2>/dev/null; then
		unshare --mount --propagation private "${user[@]}" -- "$@"
		return
	fi
	# A chroot's root is no mount point and cannot be made private.  Keeping
	# the mounts as they are is as safe where none of them is shared.
	if grep -q ' shared:' /proc/self/mountinfo; then
		echo "in_namespace: cannot make the mounts private here (a chroot whose mounts are shared)" >&2
		return 1
	fi
	unshare --mount --propagation unchanged "${user[@]}" -- "$@"
}

# with_capture CAPTURE LIST COMMAND...: runs COMMAND in a namespace of its
# own with the file CAPTURE as /proc/cpuinfo and the CPU list in the file
# LIST as the present, possible and online lists.
with_capture() {
	# shellcheck disable=SC2016 # the inner script expands its own arguments
	in_namespace bash -c '
		set -e
		mount --bind "$1" /proc/cpuinfo
		mount -t tmpfs plumatorine-cpus /sys/devices/system/cpu
		for name in present possible online; do cp "$2" /sys/devices/system/cpu/$name; done
		shift 2
		exec "$@"' with_capture "$@"
}
