/*
 * The once-guarded detection record and the three exported queries.
 */
#include <pthread.h>

#include "cpu-internal.h"

/*
 * Written once, by the thread that wins the guard; read without locks
 * afterwards, since pthread_once publishes the finished record.
 */
struct CpuDetectionState {
	CpuFamilyId family;
	CpuFeatureMask features;
	int count;
	pthread_once_t once;
};

static CpuDetectionState gCpuState = {0, 0, 0, PTHREAD_ONCE_INIT};

static void initCpuState(void)
{
	gCpuState.family = kBuildCpuFamily;
	gCpuState.features = 0;
	gCpuState.count = 1;
	runCpuDetection(&gCpuState.features, &gCpuState.count);
}

extern "C" PLUMA_EXPORT CpuFamilyId android_getCpuFamily(void)
{
	pthread_once(&gCpuState.once, initCpuState);
	return gCpuState.family;
}

extern "C" PLUMA_EXPORT uint64_t android_getCpuFeatures(void)
{
	pthread_once(&gCpuState.once, initCpuState);
	return gCpuState.features;
}

extern "C" PLUMA_EXPORT int android_getCpuCount(void)
{
	pthread_once(&gCpuState.once, initCpuState);
	return gCpuState.count;
}
