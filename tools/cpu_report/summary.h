/* SPDX-License-Identifier: Apache-2.0 */
/*
 * A shelf's summary: per build on how many phones it runs and has each
 * feature; with the builds an app ships, which phones are left out, which
 * run a build translated, and what the builds they install have.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_SUMMARY_H
#define PLUMATORINE_TOOLS_CPU_REPORT_SUMMARY_H

#include "tools/cpu_report/cell.h"
#include "tools/cpu_report/folder.h"
#include "tools/cpu_report/install.h"

namespace cpureport
{

/* Phones named in a count, up to this many. */
inline constexpr int kNamesShown = 20;

/* Phones' names, one a line in the order added, up to kNamesShown. */
class NameList
{
public:
	void add(const Message &name);
	int count() const
	{
		return count_;
	}
	/* The names, each a line (a name holds no line end: it is escaped). */
	const char *lines() const
	{
		return names_.text();
	}

private:
	Message names_;
	int count_ = 0;
};

struct FeatureCount {
	int present = 0;
	int of = 0;
	NameList without;
};

struct BuildCount {
	int runs = 0, cannot = 0, cannotTell = 0;
	FeatureCount features[kMostFeatures];
};

/* One phone of a shelf, as the summary and the printers see it. */
struct ShelfRow {
	const FolderReading *folder;
	const Install *install; // nullptr without --ship
};

struct ShelfSummary {
	int phones = 0;
	int notRead = 0;
	BuildCount builds[kBuildCount];
	/* With --ship: */
	NameList leftOut, translated, installUnknown;
	int installs[kBuildCount] = {}; // the phones installing each
	FeatureCount installed[kBuildCount][kMostFeatures]; // and theirs

	/* Counts @row's phone. */
	void add(const ShelfRow &row);
};

} // namespace cpureport

#endif
