// SPDX-License-Identifier: Apache-2.0
// The x86 feature bits as a function of what CPUID leaf 1 reports in ECX:
// each bit alone, and the registers no processor model shows; qemu's models
// (check_x86_models.sh) are the truth for the real combinations.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include "cpu/x86_features.h"
#include "tools/cpu_report/x86_flags.h"

namespace
{

using plumatorine::x86FeaturesFromCpuid;

// One row per bit, each against the literal values of the Intel SDM's
// CPUID leaf 1 ECX (SSSE3 bit 9, MOVBE bit 22, POPCNT bit 23) and of the
// header (SSSE3 0x1, POPCNT 0x2, MOVBE 0x4), so that any two swapped fail.
TEST(X86Features, FollowTheCpuidBits)
{
	const struct {
		const char *what;
		uint32_t ecx;
		CpuFeatureMask expected;
	} cases[] = {
	    {"SSSE3 alone", 1u << 9, 0x1},
	    {"MOVBE alone", 1u << 22, 0x4},
	    {"POPCNT alone", 1u << 23, 0x2},
	    {"neighbouring bits name nothing",
	     (1u << 8) | (1u << 10) | (1u << 21) | (1u << 24), 0},
	    {"every other bit names nothing",
	     ~((1u << 9) | (1u << 22) | (1u << 23)), 0},
	    {"every bit", 0xFFFFFFFFu, 0x7},
	};
	for (const auto &c : cases)
		EXPECT_EQ(x86FeaturesFromCpuid(c.ecx), c.expected) << c.what;
}

// A kernel's flags line, as cpu-report reads a capture: one row per flag,
// against the header's literal bits, and only whole words count.
TEST(X86Features, FollowTheKernelsFlags)
{
	const struct {
		const char *flags;
		CpuFeatureMask expected;
	} cases[] = {
	    {"fpu ssse3 sse4_1", 0x1},
	    {"fpu movbe", 0x4},
	    {"popcnt lm", 0x2},
	    {"ssse3 movbe popcnt", 0x7},
	    {"fpu ssse3x xpopcnt movbe_", 0},
	    {"", 0},
	};
	for (const auto &c : cases)
		EXPECT_EQ(
		    cpureport::x86FeaturesFromFlags({c.flags, strlen(c.flags)}),
		    c.expected)
		    << c.flags;
}

} // namespace
