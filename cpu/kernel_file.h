/* SPDX-License-Identifier: Apache-2.0 */
/*
 * Reading kernel text files: one bounded read, and a descriptor closed on
 * every path.
 */
#ifndef PLUMATORINE_CPU_KERNEL_FILE_H
#define PLUMATORINE_CPU_KERNEL_FILE_H

#include <stddef.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace plumatorine
{

/*
 * Owns an open file descriptor and closes it when it goes out of scope, with
 * the kernel's own call, which no cancel can interrupt (see readFileChunk()).
 */
class FileDescriptor
{
public:
	explicit FileDescriptor(int fd) : fd_(fd) {}
	~FileDescriptor()
	{
		if (fd_ >= 0)
			syscall(SYS_close, fd_);
	}
	FileDescriptor(const FileDescriptor &) = delete;
	FileDescriptor &operator=(const FileDescriptor &) = delete;

	int get() const
	{
		return fd_;
	}
	bool isOpen() const
	{
		return fd_ >= 0;
	}

private:
	int fd_;
};

/*
 * readFileChunk - read the start of a file with one read
 * @path:     NUL-terminated file name
 * @buffer:   at least @capacity bytes
 * @capacity: most bytes to read (clamped to INT_MAX)
 *
 * Opens with O_CLOEXEC, so that a program that another thread executes
 * meanwhile does not inherit the descriptor.  Makes exactly one successful
 * read(2), repeated only while it fails with EINTR.  The descriptor is closed
 * on every return.  The calls are the kernel's own, not the C library's
 * cancellation points, so no cancel acts inside; a caller that may be
 * ended by a signal handler meanwhile holds the handlers off for the call,
 * as the first query does.
 * Nothing is added to the data (no NUL) and bytes past the result are left
 * as they were.
 *
 * Returns the number of bytes read (0 to @capacity), or -1 when the file
 * cannot be opened or read, with errno telling why.
 */
int readFileChunk(const char *path, char *buffer, size_t capacity);

} // namespace plumatorine

#endif
