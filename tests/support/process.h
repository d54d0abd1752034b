/* SPDX-License-Identifier: Apache-2.0 */
// What the tests ask of their own process: the calling thread's id and the
// descriptors it has open.  C headers only, so that programs built against
// a C library with no C++ library beside it (musl) can use them.
#ifndef PLUMATORINE_TESTS_PROCESS_H
#define PLUMATORINE_TESTS_PROCESS_H

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

// The calling thread's id, as /proc/self/task names it.
inline pid_t currentThreadId()
{
	return static_cast<pid_t>(syscall(SYS_gettid));
}

// The number of descriptors below 1024 this process has open: asked of each
// number, so that it holds also once the main thread has ended (/proc then
// shows no descriptors of the process).
inline int openDescriptorCount()
{
	int count = 0;
	for (int fd = 0; fd < 1024; fd++)
		count += fcntl(fd, F_GETFD) != -1;
	return count;
}

#endif
