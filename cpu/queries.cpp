// SPDX-License-Identifier: Apache-2.0
/*
 * The published answers and the three exported queries.
 *
 * The first query of a thread that finds nothing published runs detection
 * itself, in a signal handler too, and publishes what it found with one
 * compare-and-swap from kUnpublished; winner or loser, it answers what is
 * published then.  Nobody waits for anybody, and the first answers published
 * stand for the life of the process.  Threads that race the first query may
 * each read the files: that is paid once, in parallel.
 */
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/detect.h"
#include "cpu/detection_state.h"
#include "cpu/export.h"

namespace plumatorine
{
namespace
{

CpuDetectionState gCpuDetectionState = kUnpublished;

/*
 * One load of the state.  The word carries every answer, so no ordering is
 * needed.  ARMv5 has no exclusive loads, and its compilers would call out of
 * line for an atomic one; an aligned word load is single-copy atomic on
 * every ARM processor.
 */
inline CpuDetectionState loadState()
{
#if defined(__arm__) && __ARM_ARCH < 6
	return {
	    *static_cast<const volatile uint32_t *>(&gCpuDetectionState.word)};
#else
	return {__atomic_load_n(&gCpuDetectionState.word, __ATOMIC_RELAXED)};
#endif
}

/*
 * Publishes @found unless answers are published already; returns what is
 * published now.  The __sync form is lock-free on every build: inline
 * instructions from ARMv6 on, the kernel's helper on ARMv5 (through libgcc,
 * which is linked in statically).
 */
CpuDetectionState publish(CpuDetectionState found)
{
	const uint32_t before = __sync_val_compare_and_swap(
	    &gCpuDetectionState.word, kUnpublished.word, found.word);
	return before == kUnpublished.word ? found : CpuDetectionState{before};
}

/*
 * The kernel's own 64-signal set (rt_sigprocmask takes 8 bytes on every
 * Android ABI; 32-bit bionic's sigset_t holds 32 signals before API 28).
 */
struct KernelSignalSet {
	unsigned long words[64 / (8 * sizeof(unsigned long))];
};

/* The signals that a fault raises on the faulting thread itself. */
constexpr int kSynchronousSignals[] = {SIGSEGV, SIGBUS,  SIGILL,
				       SIGFPE,  SIGTRAP, SIGSYS};

/* Every signal but the synchronous ones. */
KernelSignalSet asynchronousSignals()
{
	KernelSignalSet set;
	for (unsigned long &w : set.words)
		w = ~0ul;
	for (const int synchronous : kSynchronousSignals) {
		const unsigned bit = static_cast<unsigned>(synchronous - 1);
		set.words[bit / (8 * sizeof(unsigned long))] &=
		    ~(1ul << bit % (8 * sizeof(unsigned long)));
	}
	return set;
}

/*
 * Detects and publishes, with the thread's asynchronous signals blocked and
 * its cancellation disabled throughout, so that no handler runs inside
 * detection and nothing can end the thread or jump out of it there: every
 * file it opens is closed.  A pending signal or cancel acts once the mask and
 * the state are back, at the caller's next chance.  errno is kept, for
 * handlers' sake.
 */
__attribute__((noinline)) CpuDetectionState detectAndPublish()
{
	const int savedErrno = errno;
	const KernelSignalSet blocked = asynchronousSignals();
	KernelSignalSet saved;
	syscall(SYS_rt_sigprocmask, SIG_BLOCK, &blocked, &saved,
		sizeof(KernelSignalSet));
#ifdef PLUMA_HAVE_PTHREAD_SETCANCELSTATE
	int savedCancelState;
	pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &savedCancelState);
#endif
	const CpuDetectionState published = publish(
	    publishedState(runCpuDetection(kThisBuild, kKernelCpuSources)));
#ifdef PLUMA_HAVE_PTHREAD_SETCANCELSTATE
	pthread_setcancelstate(savedCancelState, nullptr);
#endif
	syscall(SYS_rt_sigprocmask, SIG_SETMASK, &saved, nullptr,
		sizeof(KernelSignalSet));
	errno = savedErrno;
	return published;
}

/* After the first query: one load, one test and the field's mask. */
inline CpuDetectionState answers()
{
	const CpuDetectionState state = loadState();
	if (__builtin_expect(isPublished(state), 1))
		return state;
	return detectAndPublish();
}

} // namespace
} // namespace plumatorine

extern "C" PLUMA_EXPORT CpuFamilyId android_getCpuFamily(void)
{
	return plumatorine::familyOf(plumatorine::answers());
}

extern "C" PLUMA_EXPORT CpuFeatureMask android_getCpuFeatures(void)
{
	return plumatorine::featuresOf(plumatorine::answers());
}

extern "C" PLUMA_EXPORT int android_getCpuCount(void)
{
	return plumatorine::countOf(plumatorine::answers());
}
