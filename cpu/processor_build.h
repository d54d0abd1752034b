/* SPDX-License-Identifier: Apache-2.0 */
/*
 * What each processor build of the library means: the Android ABI it is for,
 * the family it reports, the processor macro its report names, and where
 * its feature bits come from.  kProcessorBuilds is the one table of them, and
 * kThisBuild, below it, the one place that asks which processor the compiler
 * targets; everything else reads kThisBuild (or, in a tool that answers for
 * every build, the table).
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

struct ProcessorBuild {
	const char *abi;           // the Android ABI it is shipped as
	CpuFamilyId family;        // answered always; also the default
	const char *macroLabel;    // the compiler's processor macro
	CpuinfoRules cpuinfoRules; // nullptr: /proc/cpuinfo is never read
	bool asksProcessor;        // its features are what CPUID reports
};

/*
 * armeabi (ARMv5TE, soft float) and armeabi-v7a (ARMv7 with VFPv3-D16, hard
 * float) share the ARM rules.  64-bit ARM and RISC-V lie outside the
 * families the report knows: NEON and VFP are part of arm64-v8a's ABI, so
 * there is nothing to ask.  x86 and x86_64 ask CPUID.  The header defines
 * no MIPS feature.
 */
// clang-format off
//                                        abi            family                      macro          cpuinfo rules           CPUID
inline constexpr ProcessorBuild kArmeabiBuild    = {"armeabi",     ANDROID_CPU_FAMILY_ARM,     "__arm__",     armFeaturesFromCpuinfo, false};
inline constexpr ProcessorBuild kArmeabiV7aBuild = {"armeabi-v7a", ANDROID_CPU_FAMILY_ARM,     "__arm__",     armFeaturesFromCpuinfo, false};
inline constexpr ProcessorBuild kArm64V8aBuild   = {"arm64-v8a",   ANDROID_CPU_FAMILY_UNKNOWN, "__aarch64__", nullptr,                false};
inline constexpr ProcessorBuild kX86Build        = {"x86",         ANDROID_CPU_FAMILY_X86,     "__i386__",    nullptr,                true};
inline constexpr ProcessorBuild kX86_64Build     = {"x86_64",      ANDROID_CPU_FAMILY_X86,     "__x86_64__",  nullptr,                true};
inline constexpr ProcessorBuild kMipsBuild       = {"mips",        ANDROID_CPU_FAMILY_MIPS,    "__mips__",    nullptr,                false};
inline constexpr ProcessorBuild kMips64Build     = {"mips64",      ANDROID_CPU_FAMILY_MIPS,    "__mips64",    nullptr,                false};
inline constexpr ProcessorBuild kRiscv64Build    = {"riscv64",     ANDROID_CPU_FAMILY_UNKNOWN, "__riscv",     nullptr,                false};
// clang-format on

/* Whether @build reads /proc/cpuinfo: whether it has cpuinfo rules. */
constexpr bool readsCpuinfo(const ProcessorBuild &build)
{
	return build.cpuinfoRules != nullptr;
}

/* Every build an app ships or has shipped. */
inline constexpr ProcessorBuild kProcessorBuilds[] = {
    kArmeabiBuild, kArmeabiV7aBuild, kArm64V8aBuild, kX86Build,
    kX86_64Build,  kMipsBuild,       kMips64Build,   kRiscv64Build};

/* The build for the processor this code is compiled for. */
#if defined(__arm__) && __ARM_ARCH >= 7
inline constexpr const ProcessorBuild &kThisBuild = kArmeabiV7aBuild;
#elif defined(__arm__)
inline constexpr const ProcessorBuild &kThisBuild = kArmeabiBuild;
#elif defined(__aarch64__)
inline constexpr const ProcessorBuild &kThisBuild = kArm64V8aBuild;
#elif defined(__x86_64__)
inline constexpr const ProcessorBuild &kThisBuild = kX86_64Build;
#elif defined(__i386__)
inline constexpr const ProcessorBuild &kThisBuild = kX86Build;
#elif defined(__mips__) && defined(__mips64)
inline constexpr const ProcessorBuild &kThisBuild = kMips64Build;
#elif defined(__mips__)
inline constexpr const ProcessorBuild &kThisBuild = kMipsBuild;
#elif defined(__riscv) && __riscv_xlen == 64
inline constexpr const ProcessorBuild &kThisBuild = kRiscv64Build;
#else
#error "no processor build for this processor: add one to kProcessorBuilds"
#endif

/*
 * askThisProcessor - the feature bits the processor this code runs on
 * reports itself (CPUID leaf 1 on x86), for a build that asks it; 0 on every
 * other processor.  Makes no system call.
 */
CpuFeatureMask askThisProcessor();

} // namespace plumatorine

#endif
