// SPDX-License-Identifier: Apache-2.0
/*
 * The first query's guard over the thread's signal mask and errno.
 */
#include "cpu/first_query_guard.h"

#include "cpu/signal_set.h"

#include <errno.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

/*
 * Bionic's own API floor for what the library imports: __libc_current_sigrtmin
 * (SIGRTMIN) from API 21, getauxval (the armeabi swap's choice) from 18.
 */
#if defined(__ANDROID__) && defined(__ANDROID_API__) && __ANDROID_API__ < 21
// clang-format off
#error "libplumatorinetest needs API level 21 or later: it imports __libc_current_sigrtmin (API 21) and, on armeabi, getauxval (API 18)"
// clang-format on
#endif

namespace plumatorine
{
namespace
{

/*
 * The first signal of the blocked real-time range.  A C library that can
 * cancel a thread (glibc, musl) sends its cancellation signal among its
 * reserved ones, 32 up: blocked with the rest, a cancel waits for the mask's
 * restore like any handler, so the guard never touches the cancellation
 * state.  Bionic cannot cancel, and its reserved signals stay as they are.
 */
int firstBlockedRealtime()
{
#ifdef PLUMA_HAVE_PTHREAD_CANCEL
	return 32;
#else
	return SIGRTMIN;
#endif
}

} // namespace

CpuDetectionState runGuarded(CpuDetectionState (*work)())
{
	const int savedErrno = errno;
	const KernelSignalSet blocked =
	    asynchronousSignalSet<unsigned long, kKernelSignals>(
		firstBlockedRealtime());
	KernelSignalSet saved;
	/*
	 * The kernel's own call over its own set size: 32-bit bionic's
	 * sigset_t holds 32 signals before API 28.
	 */
	const bool masked = syscall(SYS_rt_sigprocmask, SIG_BLOCK, &blocked,
				    &saved, sizeof(KernelSignalSet)) == 0;
	const CpuDetectionState result = work();
	/*
	 * errno before the mask: the restore is the last step, so a handler
	 * it lets run, and may jump out of, finds the caller's thread whole.
	 */
	errno = savedErrno;
	if (masked && syscall(SYS_rt_sigprocmask, SIG_SETMASK, &saved, nullptr,
			      sizeof(KernelSignalSet)) != 0)
		errno = savedErrno; /* the mask still holds every handler off */
	return result;
}

} // namespace plumatorine
