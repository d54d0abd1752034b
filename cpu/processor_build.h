/* SPDX-License-Identifier: Apache-2.0 */
/*
 * What each processor build of the library means: the Android ABI it is for,
 * the family it reports, the processor macro its report names, and where
 * its feature bits come from.  kProcessorBuilds is the one table of them;
 * processor_build.cpp is the one place that asks which processor the
 * compiler targets, and everything else reads kThisBuild (or, in a tool that
 * answers for every build, the table).
 */
#ifndef PLUMATORINE_CPU_PROCESSOR_BUILD_H
#define PLUMATORINE_CPU_PROCESSOR_BUILD_H

#include <stddef.h>

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/arm_features.h"

namespace plumatorine
{

/*
 * Feature bits from the text of /proc/cpuinfo.  A build with such rules reads
 * the file and, as its procedure has always done, counts the cores only when
 * it could; a build without reads only the two CPU lists.
 */
using CpuinfoRules = CpuFeatureMask (*)(const char *text, size_t length);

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

/*
 * What a device must have, beyond its architecture, to run a build's code:
 * what the build's compiler flags let the compiler use, as the kernel's
 * /proc/cpuinfo shows it.
 */
enum class NeedKind {
	kNothing,    // every processor of the architecture
	kArmv7Vfpv3, // the ARM rules find ARMv7 and VFPv3 (VFPv3-D16 will do)
	kKernel64,   // a 64-bit kernel ("CPU architecture" 8 or AArch64)
	kFlags,      // x86: each of the words in the "flags" line
	kIsa,        // MIPS: each of the words in the "isa" line
	kRiscvIsa,   // RISC-V: rv64, and each extension in the "isa" line
};

struct DeviceNeeds {
	NeedKind kind;
	const char *words[10]; // for kFlags, kIsa and kRiscvIsa; nullptr-ended
	const char *summary;   // for people: "ARMv7 with VFPv3-D16"
};

struct ProcessorBuild {
	const char *abi;           // the Android ABI it is shipped as
	Architecture architecture; // the processors it runs on
	unsigned bits;             // 32 or 64: the processes it runs as
	CpuFamilyId family;        // answered always; also the default
	const char *macroLabel;    // the compiler's processor macro
	CpuinfoRules cpuinfoRules; // nullptr: /proc/cpuinfo is never read
	bool asksProcessor;        // its features are what CPUID reports
	DeviceNeeds needs;         // what a device must have to run it
};

/*
 * armeabi (ARMv5TE, soft float: every 32-bit ARM processor) and armeabi-v7a
 * (ARMv7 with VFPv3-D16, hard float): the same rules.
 */
inline constexpr ProcessorBuild kArmeabiBuild = {
    "armeabi", Architecture::kArm,
    32,        ANDROID_CPU_FAMILY_ARM,
    "__arm__", armFeaturesFromCpuinfo,
    false,     {NeedKind::kNothing, {}, "ARMv5TE"}};
inline constexpr ProcessorBuild kArmeabiV7aBuild = {
    "armeabi-v7a",
    Architecture::kArm,
    32,
    ANDROID_CPU_FAMILY_ARM,
    "__arm__",
    armFeaturesFromCpuinfo,
    false,
    {NeedKind::kArmv7Vfpv3, {}, "ARMv7 with VFPv3-D16"}};
/*
 * 64-bit ARM lies outside the families the report knows; NEON and VFP are
 * part of its ABI, so there is nothing to ask.
 */
inline constexpr ProcessorBuild kArm64V8aBuild = {
    "arm64-v8a",
    Architecture::kArm,
    64,
    ANDROID_CPU_FAMILY_UNKNOWN,
    "__aarch64__",
    nullptr,
    false,
    {NeedKind::kKernel64, {}, "a 64-bit kernel"}};
/*
 * x86 (-march=i686: CMOV) and x86_64 (-march=x86-64: long mode and the
 * x86-64 baseline).
 */
inline constexpr ProcessorBuild kX86Build = {
    "x86",      Architecture::kX86,
    32,         ANDROID_CPU_FAMILY_X86,
    "__i386__", nullptr,
    true,       {NeedKind::kFlags, {"cmov"}, "an i686 (CMOV)"}};
inline constexpr ProcessorBuild kX86_64Build = {
    "x86_64",
    Architecture::kX86,
    64,
    ANDROID_CPU_FAMILY_X86,
    "__x86_64__",
    nullptr,
    true,
    {NeedKind::kFlags,
     {"lm", "cmov", "cx8", "fpu", "fxsr", "mmx", "syscall", "sse", "sse2"},
     "long mode and the x86-64 baseline"}};
/*
 * mips (MIPS32 release 1, o32, little-endian) and mips64 (MIPS64 release 6,
 * n64): the header defines no MIPS feature.  The kernel's "isa" line names
 * every release the processor runs.
 */
inline constexpr ProcessorBuild kMipsBuild = {
    "mips",
    Architecture::kMips,
    32,
    ANDROID_CPU_FAMILY_MIPS,
    "__mips__",
    nullptr,
    false,
    {NeedKind::kIsa, {"mips32r1"}, "MIPS32 release 1 or later, little-endian"}};
inline constexpr ProcessorBuild kMips64Build = {
    "mips64",   Architecture::kMips,
    64,         ANDROID_CPU_FAMILY_MIPS,
    "__mips64", nullptr,
    false,      {NeedKind::kIsa, {"mips64r6"}, "MIPS64 release 6"}};
/*
 * 64-bit RISC-V (-march=rv64gcv_zba_zbb_zbs) lies outside the families the
 * report knows.
 */
inline constexpr ProcessorBuild kRiscv64Build = {
    "riscv64",
    Architecture::kRiscV,
    64,
    ANDROID_CPU_FAMILY_UNKNOWN,
    "__riscv",
    nullptr,
    false,
    {NeedKind::kRiscvIsa,
     {"v", "zba", "zbb", "zbs"},
     "RV64GC with V, Zba, Zbb and Zbs"}};

/* Every build an app ships or has shipped. */
inline constexpr ProcessorBuild kProcessorBuilds[] = {
    kArmeabiBuild, kArmeabiV7aBuild, kArm64V8aBuild, kX86Build,
    kX86_64Build,  kMipsBuild,       kMips64Build,   kRiscv64Build};

/* Whether every build's list of needed words ends within its array. */
constexpr bool neededWordsEnd()
{
	constexpr size_t last =
	    sizeof(DeviceNeeds::words) / sizeof(DeviceNeeds::words[0]) - 1;
	for (const ProcessorBuild &build : kProcessorBuilds)
		if (build.needs.words[last] != nullptr)
			return false;
	return true;
}
static_assert(neededWordsEnd(), "a build names more needed words than fit");

/* The build for the processor this code is compiled for. */
extern const ProcessorBuild kThisBuild;

/*
 * askThisProcessor - the feature bits the processor this code runs on
 * reports itself (CPUID leaf 1 on x86), for a build that asks it; 0 on every
 * other processor.  Makes no system call.
 */
CpuFeatureMask askThisProcessor();

} // namespace plumatorine

#endif
