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

/* Empty for every family but ARM and x86. */
FeatureNames featureNames(CpuFamilyId family);

/*
 * buildFeatureReport - write the report text into @report
 * @report:     the buffer; always NUL-terminated on return
 * @macroLabel: the processor macro label, e.g. "__arm__"
 * @target:     the build-target label, e.g. "Default"
 * @family:     a family code; codes outside 0..3 get no name and no features
 * @features:   only the bits featureNames(@family) names are looked at
 *
 * Each set feature gets a line of its own; the text never ends with a
 * newline.  Text past kReportCapacity - 1 characters is cut off.  Allocates
 * nothing and makes no system call.
 */
void buildFeatureReport(char (&report)[kReportCapacity], const char *macroLabel,
			const char *target, CpuFamilyId family,
			CpuFeatureMask features);

} // namespace plumatorine

#endif
