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

namespace
{

int readRetryingEintr(int fd, char *buffer, size_t capacity)
{
	ssize_t got;
	do {
		got = read(fd, buffer, capacity);
	} while (got < 0 && errno == EINTR);
	return got < 0 ? -1 : static_cast<int>(got);
}

} // namespace

int readFileChunk(const char *path, char *buffer, size_t capacity)
{
	FileDescriptor file(open(path, O_RDONLY | O_CLOEXEC));
	if (!file.isOpen())
		return -1;

	return readRetryingEintr(file.get(), buffer,
				 capacity > INT_MAX ? INT_MAX : capacity);
}

} // namespace plumatorine
