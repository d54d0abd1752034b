/* SPDX-License-Identifier: Apache-2.0 */
// Where a thread of this process sleeps in the kernel, as /proc tells: lets
// a test know for certain that another thread is blocked before it acts.
#ifndef PLUMATORINE_TESTS_WAIT_CHANNEL_H
#define PLUMATORINE_TESTS_WAIT_CHANNEL_H

#include <sys/types.h>

#include <fstream>
#include <string>

// The kernel function thread @tid sleeps in ("anon_pipe_read", ...), or ""
// or "0" when it runs.
inline std::string waitChannel(pid_t tid)
{
	std::ifstream wchan("/proc/self/task/" + std::to_string(tid) +
			    "/wchan");
	std::string where;
	std::getline(wchan, where);
	return where;
}

#endif
