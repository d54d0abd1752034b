/* SPDX-License-Identifier: Apache-2.0 */
/*
 * A shelf of phones: device folders, as cpu-report-capture writes them, read
 * one at a time, with a row per phone and a summary per build.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_SHELF_H
#define PLUMATORINE_TOOLS_CPU_REPORT_SHELF_H

#include <stddef.h>

#include "tools/cpu_report/install.h"

namespace cpureport
{

enum class ShelfFormat { kText, kJson, kCsv, kHtml };

/* What to read and how to show it. */
struct ShelfRequest {
	const char *const *folders = nullptr; // the folders, in order; or
	int count = 0;
	const char *root = nullptr;   // every folder under it, by name
	const size_t *only = nullptr; // the builds to answer for
	size_t onlyCount = 0;         // (kBuildNeeds' indexes); 0: all
	ShippedBuilds ship;           // .given: --ship
	ShelfFormat format = ShelfFormat::kText;
};

/*
 * printShelf - reads each device folder of @request and prints what every
 * build makes of the phones
 *
 * A folder holds cpuinfo and may hold present and possible, abilist and
 * device (folder.h).  One that is not read is named with the reason and
 * counted.  In the text and CSV formats each phone's warnings go to
 * standard error, named by folder.  Memory: one phone's files at a time,
 * the names of a root's folders, and the summary's counts.  Returns the
 * exit status: 0; 1 where a folder was not read, none was read, the root
 * cannot be listed (said before any output) or output failed.
 */
int printShelf(const ShelfRequest &request);

} // namespace cpureport

#endif
