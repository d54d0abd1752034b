// SPDX-License-Identifier: Apache-2.0
// The x86 feature bits as a function of what CPUID leaf 1 reports in ECX, for
// the registers no processor model shows: qemu's models (check_x86_models.sh)
// are the truth for each feature alone and for the real combinations.
#include <gtest/gtest.h>

#include <stdint.h>

#include "cpu/x86_features.h"

namespace
{

using plumatorine::x86FeaturesFromCpuid;

const CpuFeatureMask kSsse3 = ANDROID_CPU_X86_FEATURE_SSSE3;
const CpuFeatureMask kPopcnt = ANDROID_CPU_X86_FEATURE_POPCNT;
const CpuFeatureMask kMovbe = ANDROID_CPU_X86_FEATURE_MOVBE;

TEST(X86Features, FollowTheCpuidBits)
{
	const struct {
		const char *what;
		uint32_t ecx;
		CpuFeatureMask expected;
	} cases[] = {
	    {"neighbouring bits name nothing",
	     (1u << 8) | (1u << 10) | (1u << 21) | (1u << 24), 0},
	    {"every other bit names nothing",
	     ~((1u << 9) | (1u << 22) | (1u << 23)), 0},
	    {"every bit", 0xFFFFFFFFu, kSsse3 | kMovbe | kPopcnt},
	};
	for (const auto &c : cases)
		EXPECT_EQ(x86FeaturesFromCpuid(c.ecx), c.expected) << c.what;
}

} // namespace
