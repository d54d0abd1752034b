/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The feature report: the text that getCPUFeatures() hands to Java, and the
 * names it gives families and features.
 */
#ifndef PLUMATORINE_REPORT_FEATURE_REPORT_H
#define PLUMATORINE_REPORT_FEATURE_REPORT_H

#include <stddef.h>

#include <plumatorinetest/plumatorinetest.h>

namespace plumatorine
{

/* Size of a report buffer, terminating NUL included. */
inline constexpr size_t kReportCapacity = 300;

/* The build-target label that getTarget() returns, the same in every build. */
inline constexpr char kTargetLabel[] = "Default";

/* The name of a family code, or nullptr for a code outside 0..3. */
const char *familyName(CpuFamilyId family);

/* A feature bit and the name the report gives it. */
struct FeatureName {
	CpuFeatureMask bit;
	const char *name;
};

/* The features a family names, in the order the report lists them. */
struct FeatureNames {
	const FeatureName *first;
	size_t count;
	const FeatureName *begin() const
	{
		return first;
	}
	const FeatureName *end() const
	{
		return first + count;
	}
};

inline constexpr FeatureName kArmFeatureNames[] = {
    {ANDROID_CPU_ARM_FEATURE_ARMv7, "ANDROID_CPU_ARM_FEATURE_ARMv7"},
    {ANDROID_CPU_ARM_FEATURE_VFPv3, "ANDROID_CPU_ARM_FEATURE_VFPv3"},
    {ANDROID_CPU_ARM_FEATURE_NEON, "ANDROID_CPU_ARM_FEATURE_NEON"},
    {ANDROID_CPU_ARM_FEATURE_LDREX_STREX,
     "ANDROID_CPU_ARM_FEATURE_LDREX_STREX"},
};

/* Not bit order: the report has always listed MOVBE before POPCNT. */
inline constexpr FeatureName kX86FeatureNames[] = {
    {ANDROID_CPU_X86_FEATURE_SSSE3, "ANDROID_CPU_X86_FEATURE_SSSE3"},
    {ANDROID_CPU_X86_FEATURE_MOVBE, "ANDROID_CPU_X86_FEATURE_MOVBE"},
    {ANDROID_CPU_X86_FEATURE_POPCNT, "ANDROID_CPU_X86_FEATURE_POPCNT"},
};

/*
 * The features @family names; empty for every family but ARM and x86.  A
 * constant where @family is one, so that a library holds only its own
 * family's table.
 */
constexpr FeatureNames featureNames(CpuFamilyId family)
{
	switch (family) {
	case ANDROID_CPU_FAMILY_ARM:
		return {kArmFeatureNames,
			sizeof kArmFeatureNames / sizeof kArmFeatureNames[0]};
	case ANDROID_CPU_FAMILY_X86:
		return {kX86FeatureNames,
			sizeof kX86FeatureNames / sizeof kX86FeatureNames[0]};
	default: return {nullptr, 0};
	}
}

/*
 * buildFeatureReport - write the report text into @report
 * @report:     the buffer; always NUL-terminated on return
 * @macroLabel: the processor macro label, e.g. "__arm__"
 * @target:     the build-target label, e.g. "Default"
 * @family:     a family code; codes outside 0..3 get no name and no features
 * @features:   only the bits @names names are looked at
 * @names:      the features the report may list: featureNames(@family), or
 *              the library's own family's for a library, whose family is its
 *              build's
 *
 * Each set feature gets a line of its own; the text never ends with a
 * newline.  Text past kReportCapacity - 1 characters is cut off.  Allocates
 * nothing and makes no system call.
 */
void buildFeatureReport(char (&report)[kReportCapacity], const char *macroLabel,
			const char *target, CpuFamilyId family,
			CpuFeatureMask features, FeatureNames names);

/* buildFeatureReport() of the features @family names. */
inline void buildFeatureReport(char (&report)[kReportCapacity],
			       const char *macroLabel, const char *target,
			       CpuFamilyId family, CpuFeatureMask features)
{
	buildFeatureReport(report, macroLabel, target, family, features,
			   featureNames(family));
}

} // namespace plumatorine

#endif
