/*
 * The once-guarded detection record and the three exported queries.
 */
#include <pthread.h>

#include "cpu-internal.h"

/*
 * Written once, by the thread that wins the guard, which then sets ready with
 * release order.  A reader that sees ready (acquire) sees the whole record
 * without a lock; one that does not waits in the guard until it is written.
 */
struct CpuDetectionState {
	CpuFamilyId family;
	CpuFeatureMask features;
	int count;
	pthread_once_t once;
	int ready; /* set, with release order, once the record is complete */
};

static CpuDetectionState gCpuState = {0, 0, 0, PTHREAD_ONCE_INIT, 0};

static void initCpuState(void)
{
	gCpuState.family = kBuildCpuFamily;
	gCpuState.features = 0;
	gCpuState.count = 1;
	runCpuDetection(&gCpuState.features, &gCpuState.count);
	__atomic_store_n(&gCpuState.ready, 1, __ATOMIC_RELEASE);
}

/*
 * Makes sure the record is complete.  After the first query this is one
 * acquire load; only callers that find the record unfinished enter the guard.
 */
static inline void ensureCpuState(void)
{
	if (!__atomic_load_n(&gCpuState.ready, __ATOMIC_ACQUIRE))
		pthread_once(&gCpuState.once, initCpuState);
}

extern "C" PLUMA_EXPORT CpuFamilyId android_getCpuFamily(void)
{
	ensureCpuState();
	return gCpuState.family;
}

extern "C" PLUMA_EXPORT uint64_t android_getCpuFeatures(void)
{
	ensureCpuState();
	return gCpuState.features;
}

extern "C" PLUMA_EXPORT int android_getCpuCount(void)
{
	ensureCpuState();
	return gCpuState.count;
}
