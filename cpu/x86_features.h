/*
 * The x86 feature bits, from the values the processor's CPUID reports.
 */
#ifndef PLUMATORINE_CPU_X86_FEATURES_H
#define PLUMATORINE_CPU_X86_FEATURES_H

#include <stdint.h>

#include <plumatorinetest/plumatorinetest.h>

namespace plumatorine
{

struct CpuidFeature {
	uint32_t ecxBit; // the bit in ECX of CPUID leaf 1
	CpuFeatureMask feature;
};

inline constexpr CpuidFeature kCpuidLeaf1EcxFeatures[] = {
    {1u << 9, ANDROID_CPU_X86_FEATURE_SSSE3},
    {1u << 22, ANDROID_CPU_X86_FEATURE_MOVBE},
    {1u << 23, ANDROID_CPU_X86_FEATURE_POPCNT},
};

/*
 * x86FeaturesFromCpuid - the feature bits that CPUID leaf 1 reports
 * @leaf1Ecx: ECX as CPUID leaf 1 returns it
 *
 * A pure function of the register: every other bit is ignored.
 */
constexpr CpuFeatureMask x86FeaturesFromCpuid(uint32_t leaf1Ecx)
{
	CpuFeatureMask features = 0;
	for (const CpuidFeature &f : kCpuidLeaf1EcxFeatures)
		if (leaf1Ecx & f.ecxBit)
			features |= f.feature;
	return features;
}

} // namespace plumatorine

#endif
