// SPDX-License-Identifier: Apache-2.0
/*
 * The x86 feature bits from CPUID leaf 1, and the CPUID call itself.
 */
#include "cpu/x86_features.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>

#include "cpu/processor_build.h"
#endif

namespace plumatorine
{

CpuFeatureMask x86FeaturesFromCpuid(uint32_t leaf1Ecx)
{
	CpuFeatureMask features = 0;
	for (const CpuidFeature &f : kCpuidLeaf1EcxFeatures)
		if (leaf1Ecx & f.ecxBit)
			features |= f.feature;
	return features;
}

#if defined(__i386__) || defined(__x86_64__)
static_assert(kThisBuild.features == FeatureSource::kCpuid,
	      "the CPUID instruction is compiled for the builds that ask it");

CpuFeatureMask readX86Features()
{
	unsigned int eax, ebx, ecx, edx;
	__cpuid(1, eax, ebx, ecx, edx);
	(void)eax, (void)ebx, (void)edx;
	return x86FeaturesFromCpuid(ecx);
}
#endif

} // namespace plumatorine
