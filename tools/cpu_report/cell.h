/* SPDX-License-Identifier: Apache-2.0 */
/*
 * A shelf's cells: what each format shows of one build on one phone.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_CELL_H
#define PLUMATORINE_TOOLS_CPU_REPORT_CELL_H

#include <stddef.h>

#include "report/feature_report.h"
#include "tools/cpu_report/output.h"

namespace cpureport
{

/* "yes", "no" or "?": the word a verdict's cell starts with. */
const char *runsCell(Runs runs);

/* "NEON" of "ANDROID_CPU_ARM_FEATURE_NEON": the name after the family's. */
const char *shortName(const char *name);

/* The features @index's build may name, as its family names them. */
plumatorine::FeatureNames featuresOf(size_t index);

/* The most features a build names. */
constexpr size_t mostFeatures()
{
	size_t most = 0;
	for (const BuildNeeds &needs : kBuildNeeds) {
		const size_t n =
		    plumatorine::featureNames(needs.build->family).count;
		most = n > most ? n : most;
	}
	return most;
}
inline constexpr size_t kMostFeatures = mostFeatures();

/*
 * cellOf - @a's cell: its verdict's word and, for a build that may run
 * with features known, the short names of those it has ("yes NEON VFPv3")
 */
Message cellOf(const BuildAnswer &a);

} // namespace cpureport

#endif
