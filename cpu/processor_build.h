/* SPDX-License-Identifier: Apache-2.0 */
/*
 * What each processor build of the library means: the Android ABI it is for,
 * the family it reports, the processor macro its report names, and where
 * its feature bits come from.  kProcessorBuilds is the one table of them, and
 * kThisBuild, below it, the one place that chooses this code's build from the
 * processor the compiler targets; everything else reads kThisBuild (or, in a
 * tool that answers for every build, the table).  Only code that can exist
 * on one processor alone asks the compiler again, fenced by the same macros:
 * the CPUID instruction (x86_features.cpp) and armeabi's swap (atomic_word),
 * each holding kThisBuild to its fence with a static_assert.
 */
#ifndef PLUMATORINE_CPU_PROCESSOR_BUILD_H
#define PLUMATORINE_CPU_PROCESSOR_BUILD_H

#include <stddef.h>

#include <plumatorinetest/plumatorinetest.h>

namespace plumatorine
{

/* Where a build's feature bits come from, and so which files it reads. */
enum class FeatureSource {
	kNone,       // none: it reads only the two CPU lists
	kArmCpuinfo, // the ARM rules over /proc/cpuinfo, read first; the two
		     // lists only when it could be, as it has always done
	kCpuid,      // what the processor's CPUID reports; the two lists
};

struct ProcessorBuild {
	const char *abi;        // the Android ABI it is shipped as
	CpuFamilyId family;     // answered always; also the default
	const char *macroLabel; // the compiler's processor macro
	FeatureSource features;
};

/*
 * armeabi (ARMv5TE, soft float) and armeabi-v7a (ARMv7 with VFPv3-D16, hard
 * float) share the ARM rules (cpu/arm_features.h).  64-bit ARM and RISC-V
 * lie outside the families the report knows: NEON and VFP are part of arm64-v8a's ABI, so
 * there is nothing to ask.  x86 and x86_64 ask CPUID.  The header defines
 * no MIPS feature.
 */
// clang-format off
//                                        abi            family                      macro          features
inline constexpr ProcessorBuild kArmeabiBuild    = {"armeabi",     ANDROID_CPU_FAMILY_ARM,     "__arm__",     FeatureSource::kArmCpuinfo};
inline constexpr ProcessorBuild kArmeabiV7aBuild = {"armeabi-v7a", ANDROID_CPU_FAMILY_ARM,     "__arm__",     FeatureSource::kArmCpuinfo};
inline constexpr ProcessorBuild kArm64V8aBuild   = {"arm64-v8a",   ANDROID_CPU_FAMILY_UNKNOWN, "__aarch64__", FeatureSource::kNone};
inline constexpr ProcessorBuild kX86Build        = {"x86",         ANDROID_CPU_FAMILY_X86,     "__i386__",    FeatureSource::kCpuid};
inline constexpr ProcessorBuild kX86_64Build     = {"x86_64",      ANDROID_CPU_FAMILY_X86,     "__x86_64__",  FeatureSource::kCpuid};
inline constexpr ProcessorBuild kMipsBuild       = {"mips",        ANDROID_CPU_FAMILY_MIPS,    "__mips__",    FeatureSource::kNone};
inline constexpr ProcessorBuild kMips64Build     = {"mips64",      ANDROID_CPU_FAMILY_MIPS,    "__mips64",    FeatureSource::kNone};
inline constexpr ProcessorBuild kRiscv64Build    = {"riscv64",     ANDROID_CPU_FAMILY_UNKNOWN, "__riscv",     FeatureSource::kNone};
// clang-format on

/* Whether @build reads /proc/cpuinfo. */
constexpr bool readsCpuinfo(const ProcessorBuild &build)
{
	return build.features == FeatureSource::kArmCpuinfo;
}

/* Every build an app ships or has shipped. */
inline constexpr const ProcessorBuild *kProcessorBuilds[] = {
    &kArmeabiBuild, &kArmeabiV7aBuild, &kArm64V8aBuild, &kX86Build,
    &kX86_64Build,  &kMipsBuild,       &kMips64Build,   &kRiscv64Build};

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

} // namespace plumatorine

#endif
