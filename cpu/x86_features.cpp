/*
 * x86 feature bits, from the processor itself.
 */
#include "cpu-internal.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>

/* CPUID leaf 1, ECX. */
#define CPUID1_ECX_SSSE3 (1u << 9)
#define CPUID1_ECX_MOVBE (1u << 22)
#define CPUID1_ECX_POPCNT (1u << 23)

CpuFeatureMask x86FeaturesFromCpuid(void)
{
	unsigned int eax, ebx, ecx, edx;
	if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
		return 0;

	CpuFeatureMask features = 0;
	if (ecx & CPUID1_ECX_SSSE3)
		features |= ANDROID_CPU_X86_FEATURE_SSSE3;
	if (ecx & CPUID1_ECX_POPCNT)
		features |= ANDROID_CPU_X86_FEATURE_POPCNT;
	if (ecx & CPUID1_ECX_MOVBE)
		features |= ANDROID_CPU_X86_FEATURE_MOVBE;
	return features;
}
#else
CpuFeatureMask x86FeaturesFromCpuid(void)
{
	return 0;
}
#endif
