// SPDX-License-Identifier: Apache-2.0
/*
 * The x86 feature bits: which bit of CPUID leaf 1 means which feature, and
 * the CPUID call itself.
 */
#include "cpu/x86_features.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace plumatorine
{

namespace
{

struct CpuidFeature {
	uint32_t ecxBit; // the bit in ECX of CPUID leaf 1
	CpuFeatureMask feature;
	const char *flag; // the kernel's name for the bit in "flags"
};

constexpr CpuidFeature kCpuidLeaf1EcxFeatures[] = {
    {1u << 9, ANDROID_CPU_X86_FEATURE_SSSE3, "ssse3"},
    {1u << 22, ANDROID_CPU_X86_FEATURE_MOVBE, "movbe"},
    {1u << 23, ANDROID_CPU_X86_FEATURE_POPCNT, "popcnt"},
};

} // namespace

CpuFeatureMask x86FeaturesFromCpuid(uint32_t leaf1Ecx)
{
	CpuFeatureMask features = 0;
	for (const CpuidFeature &f : kCpuidLeaf1EcxFeatures)
		if (leaf1Ecx & f.ecxBit)
			features |= f.feature;
	return features;
}

CpuFeatureMask x86FeaturesFromFlags(Text flags)
{
	CpuFeatureMask features = 0;
	for (const CpuidFeature &f : kCpuidLeaf1EcxFeatures)
		if (textHasWord(flags, f.flag))
			features |= f.feature;
	return features;
}

#if defined(__i386__) || defined(__x86_64__)
CpuFeatureMask readX86Features()
{
	unsigned int eax, ebx, ecx, edx;
	__cpuid(1, eax, ebx, ecx, edx);
	(void)eax, (void)ebx, (void)edx;
	return x86FeaturesFromCpuid(ecx);
}
#endif

} // namespace plumatorine
