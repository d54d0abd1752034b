/*
 * The once-guarded detection record, the three exported queries and the
 * build-target label.
 */
#include <pthread.h>

#include <plumatorinetest/plumatorinetest.h>

#include "detect.h"
#include "export.h"

namespace plumatorine
{
namespace
{

/*
 * Written once, by the thread that runs the guard's routine, which then sets
 * ready with release order.  A reader that sees ready (acquire) sees the
 * whole record without a lock; one that does not waits in the guard until it
 * is written, unless it is the detecting thread itself, re-entered from a
 * signal handler.
 */
struct CpuDetectionState {
	CpuAnswers answers;
	pthread_once_t once;
	int ready;
	/* The thread that runs, or is about to run, detection; 0 before. */
	pthread_t detecting;
};

CpuDetectionState gCpuState = {{0, 0, 0}, PTHREAD_ONCE_INIT, 0, 0};

/* What a query re-entered during detection answers. */
constexpr CpuAnswers kReentrantAnswers = defaultAnswers(kThisBuild);

void initCpuState()
{
	__atomic_store_n(&gCpuState.detecting, pthread_self(),
			 __ATOMIC_RELAXED);
	gCpuState.answers = detectCpu(kThisBuild, kKernelCpuSources);
	__atomic_store_n(&gCpuState.ready, 1, __ATOMIC_RELEASE);
}

/*
 * The first query's path.  The thread claims detection before it enters the
 * guard, so that a signal handler interrupting it anywhere inside (the guard
 * itself, or detection's reads) finds its own thread named and does not wait
 * for the routine it interrupted.
 */
__attribute__((noinline)) const CpuAnswers &firstAnswers()
{
	const pthread_t self = pthread_self();
	pthread_t claimed = 0;
	if (!__atomic_compare_exchange_n(&gCpuState.detecting, &claimed, self,
					 false, __ATOMIC_RELAXED,
					 __ATOMIC_RELAXED) &&
	    pthread_equal(claimed, self))
		return kReentrantAnswers;
	pthread_once(&gCpuState.once, initCpuState);
	return gCpuState.answers;
}

/* After the first query this is one acquire load. */
inline const CpuAnswers &answers()
{
	if (__builtin_expect(
		__atomic_load_n(&gCpuState.ready, __ATOMIC_ACQUIRE), 1))
		return gCpuState.answers;
	return firstAnswers();
}

} // namespace
} // namespace plumatorine

extern "C" PLUMA_EXPORT CpuFamilyId android_getCpuFamily(void)
{
	return plumatorine::answers().family;
}

extern "C" PLUMA_EXPORT uint64_t android_getCpuFeatures(void)
{
	return plumatorine::answers().features;
}

extern "C" PLUMA_EXPORT int android_getCpuCount(void)
{
	return plumatorine::answers().count;
}

PLUMA_EXPORT const char *getTarget()
{
	return plumatorine::kTargetLabel;
}
