// SPDX-License-Identifier: Apache-2.0
/*
 * Reading kernel text files.
 */
#include "cpu/kernel_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>

namespace plumatorine
{

/*
 * The kernel's openat, read and close, called directly: none is a
 * cancellation point, where a cancel could end the thread with the file
 * open, or, its signal blocked by the first query, wait for ever (glibc).
 */
namespace
{

int readRetryingEintr(int fd, char *buffer, size_t capacity)
{
	long got;
	do {
		got = syscall(SYS_read, fd, buffer, capacity);
	} while (got < 0 && errno == EINTR);
	return got < 0 ? -1 : static_cast<int>(got);
}

} // namespace

int readFileChunk(const char *path, char *buffer, size_t capacity)
{
	FileDescriptor file(static_cast<int>(
	    syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC)));
	if (!file.isOpen())
		return -1;

	return readRetryingEintr(file.get(), buffer,
				 capacity > INT_MAX ? INT_MAX : capacity);
}

} // namespace plumatorine
