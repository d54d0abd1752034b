/* SPDX-License-Identifier: Apache-2.0 */
// A mount namespace of the test's own process, in which a test puts files
// of its own in place of the kernel's.  C headers only, as process.h.
#ifndef PLUMATORINE_TESTS_MOUNT_NAMESPACE_H
#define PLUMATORINE_TESTS_MOUNT_NAMESPACE_H

#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <sys/mount.h>
#include <unistd.h>

// Writes @text to the file @path; false if it could not.
inline bool writeFile(const char *path, const char *text)
{
	const int fd = open(path, O_WRONLY | O_CLOEXEC);
	if (fd < 0)
		return false;
	const ssize_t length = static_cast<ssize_t>(strlen(text));
	const bool written = write(fd, text, strlen(text)) == length;
	return close(fd) == 0 && written;
}

// Enters a mount namespace of the process's own, whose mounts reach no
// other: directly as root, or else in a user namespace of its own that maps
// this user to root there.  Only a process of one thread may enter a user
// namespace, so this comes before any thread.  False where neither may be
// made (an emulator's threads, a kernel that forbids it).
inline bool ownMountNamespace()
{
	bool entered = unshare(CLONE_NEWNS) == 0;
	if (!entered) {
		char uidMap[32], gidMap[32];
		snprintf(uidMap, sizeof uidMap, "0 %u 1", (unsigned)getuid());
		snprintf(gidMap, sizeof gidMap, "0 %u 1", (unsigned)getgid());
		entered = unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
			  writeFile("/proc/self/setgroups", "deny") &&
			  writeFile("/proc/self/uid_map", uidMap) &&
			  writeFile("/proc/self/gid_map", gidMap);
	}
	return entered &&
	       mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

#endif
