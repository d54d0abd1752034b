// SPDX-License-Identifier: Apache-2.0
/*
 * A shelf's cells.
 */
#include "tools/cpu_report/cell.h"

#include <string.h>

namespace cpureport
{

const char *runsCell(Runs runs)
{
	switch (runs) {
	case Runs::kYes: return "yes";
	case Runs::kNo: return "no";
	case Runs::kCannotTell: break;
	}
	// Answers kCannotTell, and also any value that is none of the enumerators.
	return "?";
}

const char *shortName(const char *name)
{
	// The result points into @name, so it lives only as long as that does. A name without the
	// marker comes back whole.
	const char *last = strstr(name, "_FEATURE_");
	return last != nullptr ? last + strlen("_FEATURE_") : name;
}

plumatorine::FeatureNames featuresOf(size_t index)
{
	return plumatorine::featureNames(kBuildNeeds[index].build->family);
}

Message cellOf(const BuildAnswer &a)
{
	Message m;
	const Runs runs = a.verdict.runs;
	m.add("%s", runsCell(runs));
	// A build that cannot run shows no features, but one that cannot be told still does when they
	// are known, as in "? NEON".
	if (runs == Runs::kNo || !a.verdict.featuresKnown)
		return m;
	for (const plumatorine::FeatureName &f :
	     plumatorine::featureNames(a.answers.family))
		if (a.answers.features & f.bit)
			m.add(" %s", shortName(f.name));
	return m;
}

} // namespace cpureport
