/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The x86 feature bits, from the values the processor's CPUID reports.
 */
#ifndef PLUMATORINE_CPU_X86_FEATURES_H
#define PLUMATORINE_CPU_X86_FEATURES_H

#include <stdint.h>

#include <plumatorinetest/plumatorinetest.h>

namespace plumatorine
{

/* Which bit of CPUID leaf 1's ECX means which feature. */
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
CpuFeatureMask x86FeaturesFromCpuid(uint32_t leaf1Ecx);

/*
 * readX86Features - the feature bits of the processor this code runs on
 *
 * Asks CPUID leaf 1 directly: every x86 processor that Android runs on has
 * it (its x86 ABI requires SSSE3), and checking leaf 0 first would be a
 * second CPUID, which traps to the hypervisor on a virtual machine.  Makes
 * no system call.  Defined only in code compiled for x86: elsewhere a call
 * fails to link.
 */
CpuFeatureMask readX86Features();

} // namespace plumatorine

#endif
