/*
 * What a build of the library means for each processor it can be built for:
 * the family it reports, the processor macro its report names, and where its
 * feature bits come from.  This is the one place that asks which processor
 * the compiler targets; everything else reads kThisBuild.
 */
#ifndef PLUMATORINE_CPU_PROCESSOR_BUILD_H
#define PLUMATORINE_CPU_PROCESSOR_BUILD_H

#include <stddef.h>

#include <plumatorinetest/plumatorinetest.h>

#include "arm_features.h"

namespace plumatorine
{

/* Feature bits from the text of /proc/cpuinfo. */
using CpuinfoRules = CpuFeatureMask (*)(const char *text, size_t length);
/* Feature bits that the processor itself reports, whatever the files say. */
using ProcessorProbe = CpuFeatureMask (*)();

struct ProcessorBuild {
	CpuFamilyId family;        // answered always; also the default
	const char *macroLabel;    // the compiler's processor macro
	CpuinfoRules cpuinfoRules; // nullptr: the text names no feature
	ProcessorProbe probe;      // nullptr: the processor is not asked
};

/* The build-target label that getTarget() returns, the same in every build. */
inline constexpr char kTargetLabel[] = "Default";

/* 32-bit ARM, the product build; cpu-report answers as it does. */
inline constexpr ProcessorBuild kArmBuild = {ANDROID_CPU_FAMILY_ARM, "__arm__",
					     armFeaturesFromCpuinfo, nullptr};

} // namespace plumatorine

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>

#include "x86_features.h"

namespace plumatorine
{
inline CpuFeatureMask readX86Features()
{
	unsigned int eax, ebx, ecx, edx;
	if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
		return 0;
	return x86FeaturesFromCpuid(ecx);
}
} // namespace plumatorine
#endif

namespace plumatorine
{
#if defined(__arm__)
inline constexpr ProcessorBuild kThisBuild = kArmBuild;
#elif defined(__aarch64__)
/* 64-bit ARM lies outside the families the report knows. */
inline constexpr ProcessorBuild kThisBuild = {ANDROID_CPU_FAMILY_UNKNOWN,
					      "__aarch64__", nullptr, nullptr};
#elif defined(__x86_64__)
inline constexpr ProcessorBuild kThisBuild = {
    ANDROID_CPU_FAMILY_X86, "__x86_64__", nullptr, readX86Features};
#elif defined(__i386__)
inline constexpr ProcessorBuild kThisBuild = {
    ANDROID_CPU_FAMILY_X86, "__i386__", nullptr, readX86Features};
#else
inline constexpr ProcessorBuild kThisBuild = {ANDROID_CPU_FAMILY_UNKNOWN,
					      "unknown", nullptr, nullptr};
#endif
} // namespace plumatorine

#endif
