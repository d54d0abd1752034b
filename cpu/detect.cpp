/*
 * The detection procedure, and what it means for the processor this
 * library is built for.
 */
#include "cpu-internal.h"

const CpuSources kKernelCpuSources = {
    "/proc/cpuinfo",
    "/sys/devices/system/cpu/present",
    "/sys/devices/system/cpu/possible",
};

void detectCpuFrom(const CpuSources *sources, CpuFeatureRules rules,
		   CpuFeatureMask *features, int *count)
{
	char cpuinfo[PLUMA_CPUINFO_CAPACITY];
	const int length =
	    readFileChunk(sources->cpuinfo, cpuinfo, sizeof cpuinfo);
	if (length < 0)
		return;

	const int usable =
	    countUsableCpusIn(sources->present, sources->possible);
	*count = usable > 0 ? usable : 1;
	*features |= rules(cpuinfo, (size_t)length);
}

#if !defined(__arm__)
/* For processors whose cpuinfo text names none of our features. */
static CpuFeatureMask noFeatureRules(const char *, size_t)
{
	return 0;
}
#endif

#if defined(__arm__)
const CpuFamilyId kBuildCpuFamily = ANDROID_CPU_FAMILY_ARM;

void runCpuDetection(CpuFeatureMask *features, int *count)
{
	detectCpuFrom(&kKernelCpuSources, armFeaturesFromCpuinfo, features,
		      count);
}
#elif defined(__i386__) || defined(__x86_64__)
const CpuFamilyId kBuildCpuFamily = ANDROID_CPU_FAMILY_X86;

/* The processor answers for its features; the kernel files give the count. */
void runCpuDetection(CpuFeatureMask *features, int *count)
{
	detectCpuFrom(&kKernelCpuSources, noFeatureRules, features, count);
	*features |= x86FeaturesFromCpuid();
}
#else
const CpuFamilyId kBuildCpuFamily = ANDROID_CPU_FAMILY_UNKNOWN;

void runCpuDetection(CpuFeatureMask *features, int *count)
{
	detectCpuFrom(&kKernelCpuSources, noFeatureRules, features, count);
}
#endif
