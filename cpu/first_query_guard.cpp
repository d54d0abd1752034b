// SPDX-License-Identifier: Apache-2.0
/*
 * The first query's guard: the kernel-sized signal set it blocks, the
 * thread's cancellation and errno.
 */
#include "cpu/first_query_guard.h"

#include "cpu/signal_set.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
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
 * The signals the guard blocks: 1 to 31 but the synchronous ones, and
 * SIGRTMIN, as the C library reports it, to the kernel's last.  32 up to
 * SIGRTMIN - 1 are the C library's own, left as they are, blocked or not
 * (docs/guarantees.md, The C library's reserved signals).
 */
KernelSignalSet asynchronousSignals()
{
	return asynchronousSignalSet<unsigned long, kKernelSignals>(SIGRTMIN);
}

} // namespace

CpuDetectionState runGuarded(CpuDetectionState (*work)())
{
	const int savedErrno = errno;
#ifdef PLUMA_HAVE_PTHREAD_SETCANCELSTATE
	/* Deferred as well as disabled (docs/guarantees.md, Cancellation). */
	int savedCancelState, savedCancelType;
	const bool held = pthread_setcancelstate(PTHREAD_CANCEL_DISABLE,
						 &savedCancelState) == 0;
	const bool deferred = pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED,
						    &savedCancelType) == 0;
#endif
	const KernelSignalSet blocked = asynchronousSignals();
	KernelSignalSet saved;
	const bool masked = syscall(SYS_rt_sigprocmask, SIG_BLOCK, &blocked,
				    &saved, sizeof(KernelSignalSet)) == 0;
	const CpuDetectionState result = work();
	errno = savedErrno;
	/* Had the restore failed, the mask would still hold every handler off. */
	if (masked && syscall(SYS_rt_sigprocmask, SIG_SETMASK, &saved, nullptr,
			      sizeof(KernelSignalSet)) != 0)
		errno = savedErrno;
#ifdef PLUMA_HAVE_PTHREAD_SETCANCELSTATE
	/*
	 * The caller's type only after the mask, so that a cancellation
	 * signal arriving late acts with the caller's mask, not the guard's.
	 */
	if (deferred)
		pthread_setcanceltype(savedCancelType, nullptr);
	if (held)
		pthread_setcancelstate(savedCancelState, nullptr);
#endif
	return result;
}

} // namespace plumatorine
