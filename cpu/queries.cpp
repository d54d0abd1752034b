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
#include <plumatorinetest/plumatorinetest.h>

#include "cpu/atomic_word.h"
#include "cpu/detect.h"
#include "cpu/detection_state.h"
#include "cpu/export.h"
#include "cpu/first_query_guard.h"

namespace plumatorine
{
namespace
{

CpuDetectionState gCpuDetectionState = kUnpublished;

/*
 * Detects and publishes what it found unless answers are published already;
 * returns what is published now.
 */
CpuDetectionState detectAndPublish()
{
	const CpuDetectionState found =
	    publishedState(runCpuDetection<kThisBuild>(kKernelCpuSources));
	const uint32_t before = compareAndSwap(&gCpuDetectionState.word,
					       kUnpublished.word, found.word);
	return before == kUnpublished.word ? found : CpuDetectionState{before};
}

/* After the first query: one load, one test and the field's mask. */
inline CpuDetectionState answers()
{
	const CpuDetectionState state = {loadWord(&gCpuDetectionState.word)};
	if (__builtin_expect(isPublished(state), 1))
		return state;
	return runGuarded(detectAndPublish);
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
