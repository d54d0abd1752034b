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

struct ProcessorBuild {
	const char *abi;           // the Android ABI it is shipped as
	Architecture architecture; // the processors it runs on
	CpuFamilyId family;        // answered always; also the default
	const char *macroLabel;    // the compiler's processor macro
	CpuinfoRules cpuinfoRules; // nullptr: /proc/cpuinfo is never read
	bool asksProcessor;        // its features are what CPUID reports
};

/* armeabi (ARMv5TE and ARMv6) and armeabi-v7a: the same rules. */
inline constexpr ProcessorBuild kArmeabiBuild = {
    "armeabi", Architecture::kArm,     ANDROID_CPU_FAMILY_ARM,
    "__arm__", armFeaturesFromCpuinfo, false};
inline constexpr ProcessorBuild kArmeabiV7aBuild = {
    "armeabi-v7a", Architecture::kArm,     ANDROID_CPU_FAMILY_ARM,
    "__arm__",     armFeaturesFromCpuinfo, false};
/*
 * 64-bit ARM lies outside the families the report knows; NEON and VFP are
 * part of its ABI, so there is nothing to ask.
 */
inline constexpr ProcessorBuild kArm64V8aBuild = {"arm64-v8a",
						  Architecture::kArm,
						  ANDROID_CPU_FAMILY_UNKNOWN,
						  "__aarch64__",
						  nullptr,
						  false};
inline constexpr ProcessorBuild kX86Build = {
    "x86", Architecture::kX86, ANDROID_CPU_FAMILY_X86, "__i386__", nullptr,
    true};
inline constexpr ProcessorBuild kX86_64Build = {
    "x86_64", Architecture::kX86, ANDROID_CPU_FAMILY_X86, "__x86_64__", nullptr,
    true};
/*
 * mips (MIPS32 release 1, o32) and mips64 (MIPS64 release 6, n64): the
 * header defines no MIPS feature.
 */
inline constexpr ProcessorBuild kMipsBuild = {
    "mips", Architecture::kMips, ANDROID_CPU_FAMILY_MIPS, "__mips__", nullptr,
    false};
inline constexpr ProcessorBuild kMips64Build = {
    "mips64", Architecture::kMips, ANDROID_CPU_FAMILY_MIPS, "__mips64", nullptr,
    false};
/* 64-bit RISC-V lies outside the families the report knows. */
inline constexpr ProcessorBuild kRiscv64Build = {"riscv64",
						 Architecture::kRiscV,
						 ANDROID_CPU_FAMILY_UNKNOWN,
						 "__riscv",
						 nullptr,
						 false};

/* Every build an app ships or has shipped. */
inline constexpr ProcessorBuild kProcessorBuilds[] = {
    kArmeabiBuild, kArmeabiV7aBuild, kArm64V8aBuild, kX86Build,
    kX86_64Build,  kMipsBuild,       kMips64Build,   kRiscv64Build};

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
