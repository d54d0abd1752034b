// SPDX-License-Identifier: Apache-2.0
/*
 * Counting a shelf.
 */
#include "tools/cpu_report/summary.h"

namespace cpureport
{

namespace
{

/* Counts @a's features into @counts, naming @name where one lacks. */
void countFeatures(const BuildAnswer &a, size_t build, const Message &name,
		   FeatureCount *counts)
{
	size_t f = 0;
	for (const plumatorine::FeatureName &feature : featuresOf(build)) {
		// Counts and features share one order. Each call raises "of" and then either "present" or
		// the list, so the list's count stays of - present.
		FeatureCount &c = counts[f++];
		c.of++;
		if (a.answers.features & feature.bit)
			c.present++;
		else
			c.without.add(name);
	}
}

} // namespace

void NameList::add(const Message &name)
{
	// Tests the old count and then raises it, so the 21st name is counted but not kept. The first
	// name gets no line end before it.
	if (count_++ < kNamesShown)
		names_.add("%s%s", count_ > 1 ? "\n" : "", name.text());
}

void ShelfSummary::add(const ShelfRow &row)
{
	const PhoneReport &phone = row.folder->phone;
	const Message &name = row.folder->file.name;
	phones++;
	for (size_t i = 0; i < kBuildCount; i++) {
		const BuildAnswer &a = phone.builds[i];
		BuildCount &b = builds[i];
		switch (a.verdict.runs) {
		case Runs::kYes: b.runs++; break;
		case Runs::kNo: b.cannot++; break;
		case Runs::kCannotTell: b.cannotTell++; break;
		}
		// Only a sure yes counts here, so a feature's "of" can be less than "runs".
		if (a.verdict.runs == Runs::kYes && a.verdict.featuresKnown)
			countFeatures(a, i, name, b.features);
	}
	if (row.install == nullptr)
		return;
	const Install &in = *row.install;
	// in.build is used only for kBuild; the other kinds return first.
	switch (in.kind) {
	case Installs::kLeftOut: leftOut.add(name); return;
	case Installs::kCannotTell: installUnknown.add(name); return;
	case Installs::kBuild: break;
	}
	installs[in.build]++;
	if (in.translated == 1)
		translated.add(name);
	const BuildAnswer &a = phone.builds[in.build];
	// Unlike above, "cannot tell" counts too: the phone installs this build.
	if (a.verdict.runs != Runs::kNo && a.verdict.featuresKnown)
		countFeatures(a, in.build, name, installed[in.build]);
}

} // namespace cpureport
