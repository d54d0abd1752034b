// SPDX-License-Identifier: Apache-2.0
/*
 * The kernel's names of the CPUID bits.
 */
#include "tools/cpu_report/x86_flags.h"

#include "cpu/x86_features.h"

namespace cpureport
{

using plumatorine::textHasWord;

namespace
{

/* The kernel's names in "flags" for the CPUID bits the x86 builds ask. */
struct X86Flag {
	CpuFeatureMask feature;
	const char *flag;
};

constexpr X86Flag kX86Flags[] = {
    {ANDROID_CPU_X86_FEATURE_SSSE3, "ssse3"},
    {ANDROID_CPU_X86_FEATURE_MOVBE, "movbe"},
    {ANDROID_CPU_X86_FEATURE_POPCNT, "popcnt"},
};

/* Whether every feature that CPUID reports to the library has a flag. */
constexpr bool everyCpuidFeatureNamed()
{
	for (const plumatorine::CpuidFeature &c :
	     plumatorine::kCpuidLeaf1EcxFeatures) {
		bool named = false;
		for (const X86Flag &f : kX86Flags)
			named = named || f.feature == c.feature;
		if (!named)
			return false;
	}
	return true;
}
static_assert(everyCpuidFeatureNamed(),
	      "a flag name for each feature the library asks CPUID");

} // namespace

CpuFeatureMask x86FeaturesFromFlags(plumatorine::Text flags)
{
	CpuFeatureMask features = 0;
	for (const X86Flag &f : kX86Flags)
		if (textHasWord(flags, f.flag))
			features |= f.feature;
	return features;
}

} // namespace cpureport
