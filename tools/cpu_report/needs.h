/* SPDX-License-Identifier: Apache-2.0 */
/*
 * What each build's code needs of a device: the architecture and process
 * width it runs as, and what its compiler flags let the compiler use.  One
 * row per build of cpu/processor_build.h's table, in its order, each naming
 * the library's row it is about.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_NEEDS_H
#define PLUMATORINE_TOOLS_CPU_REPORT_NEEDS_H

#include <stddef.h>
#include <string.h>

#include "cpu/processor_build.h"

namespace cpureport
{

/* The processor architectures the builds are for. */
enum class Architecture { kArm, kX86, kMips, kRiscV };

/* "an ARM", "an x86", ...: the architecture's name, for sentences. */
constexpr const char *architectureName(Architecture architecture)
{
	switch (architecture) {
	case Architecture::kArm: return "an ARM";
	case Architecture::kX86: return "an x86";
	case Architecture::kMips: return "a MIPS";
	case Architecture::kRiscV: return "a RISC-V";
	}
	return "an unknown";
}

/* How a capture can show a build's needs met. */
enum class NeedKind {
	kArmv5te,    // ARMv5TE: "CPU architecture" 5TE or later
	kArmv7Vfpv3, // the ARM rules find ARMv7 and VFPv3 (VFPv3-D16 will do)
	kArm64,      // a 64-bit ARM process: the capture is one's view
	kX86,        // each of the words in the "flags" line
	kX86_64,     // those words, and a 64-bit kernel, which no flag proves
	kMips,       // the words in the "isa" line, and little-endian
	kRiscv64,    // rv64, and each extension in the "isa" line
};

struct BuildNeeds {
	const plumatorine::ProcessorBuild *build; // the library's row
	Architecture architecture;
	unsigned bits; // 32 or 64: the processes it runs as
	NeedKind kind;
	const char *words[16]; // for kX86, kX86_64, kMips, kRiscv64
	const char *summary;   // for people: "ARMv7 with VFPv3-D16"
};

/*
 * armeabi: -march=armv5te (blx, clz, strd); armeabi-v7a: -march=armv7-a
 * -mfpu=vfpv3-d16; x86: Android's x86 ABI, i686 with SSSE3 (clang's
 * i686-linux-android target: +ssse3); x86_64: the x86-64 baseline with
 * SSE4.2, POPCNT and CMPXCHG16B (its x86_64-linux-android target: +sse4.2
 * +popcnt +cx16); mips: MIPS32 release 1, o32, little-endian; mips64: MIPS64
 * release 6, n64, little-endian; riscv64: -march=rv64gcv_zba_zbb_zbs.  The
 * words are the kernel's names in "flags" and "isa".
 */
// clang-format off
inline constexpr BuildNeeds kBuildNeeds[] = {
    {&plumatorine::kArmeabiBuild,     Architecture::kArm,   32, NeedKind::kArmv5te,    {}, "ARMv5TE"},
    {&plumatorine::kArmeabiV7aBuild, Architecture::kArm,   32, NeedKind::kArmv7Vfpv3, {}, "ARMv7 with VFPv3-D16"},
    {&plumatorine::kArm64V8aBuild,   Architecture::kArm,   64, NeedKind::kArm64,      {}, "a 64-bit ARM process"},
    {&plumatorine::kX86Build,         Architecture::kX86,   32, NeedKind::kX86,        {"cmov", "ssse3"}, "an i686 with SSSE3"},
    {&plumatorine::kX86_64Build,      Architecture::kX86,   64, NeedKind::kX86_64,     {"lm", "cmov", "cx8", "fpu", "fxsr", "mmx", "sse", "sse2", "ssse3", "sse4_1", "sse4_2", "popcnt", "cx16"}, "long mode, the x86-64 baseline with SSE4.2, POPCNT and CMPXCHG16B, and a 64-bit kernel"},
    {&plumatorine::kMipsBuild,        Architecture::kMips,  32, NeedKind::kMips,       {"mips32r1"}, "MIPS32 release 1, little-endian"},
    {&plumatorine::kMips64Build,      Architecture::kMips,  64, NeedKind::kMips,       {"mips64r6"}, "MIPS64 release 6, little-endian"},
    {&plumatorine::kRiscv64Build,     Architecture::kRiscV, 64, NeedKind::kRiscv64,    {"i", "m", "a", "f", "d", "c", "v", "zba", "zbb", "zbs"}, "RV64GC with V, Zba, Zbb and Zbs"},
};
// clang-format on

inline constexpr size_t kBuildCount =
    sizeof kBuildNeeds / sizeof kBuildNeeds[0];

/* Whether every build of the library has its row, in the library's order. */
constexpr bool everyBuild()
{
	if (kBuildCount != sizeof plumatorine::kProcessorBuilds /
			       sizeof plumatorine::kProcessorBuilds[0])
		return false;
	for (size_t i = 0; i < kBuildCount; i++)
		if (kBuildNeeds[i].build != plumatorine::kProcessorBuilds[i])
			return false;
	return true;
}
static_assert(everyBuild(),
	      "kBuildNeeds needs one row per build of kProcessorBuilds, "
	      "in its order");

/* Whether every build's list of needed words ends within its array. */
constexpr bool neededWordsEnd()
{
	constexpr size_t last =
	    sizeof(BuildNeeds::words) / sizeof(BuildNeeds::words[0]) - 1;
	for (const BuildNeeds &needs : kBuildNeeds)
		if (needs.words[last] != nullptr)
			return false;
	return true;
}
static_assert(neededWordsEnd(), "a build names more needed words than fit");

/* The index of the build for @abi, or kBuildCount. */
inline size_t buildIndex(const char *abi, size_t length)
{
	size_t i = 0;
	for (; i < kBuildCount; i++)
		if (strlen(kBuildNeeds[i].build->abi) == length &&
		    memcmp(kBuildNeeds[i].build->abi, abi, length) == 0)
			break;
	return i;
}

} // namespace cpureport

#endif
