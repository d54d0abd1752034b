/* SPDX-License-Identifier: Apache-2.0 */
/*
 * A shelf of phones: device folders, as cpu-report-capture writes them, read
 * one at a time, with a row per phone and a summary per build.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_SHELF_H
#define PLUMATORINE_TOOLS_CPU_REPORT_SHELF_H

#include <stddef.h>

#include "tools/cpu_report/needs.h"

namespace cpureport
{

enum class ShelfFormat { kText, kJson, kCsv };

/*
 * printShelf - reads each device folder and prints what every build makes
 * of the phones
 * @folders, @count: the folders, in order; or, with @root, nullptr and 0
 * @root:   every folder under it, by name; nullptr for @folders
 * @only, @onlyCount: the builds to answer for (kBuildNeeds' indexes), or
 *          0 for every build
 *
 * A folder holds cpuinfo, present, possible and abilist, and may hold
 * device (manufacturer=, model=, sdk=, serial= lines).  One that is not a
 * capture, or lacks a file, is named with the reason and counted as not
 * read.  Memory: one phone's files at a time, and the summary's counts.
 * Returns the exit status: 0, or 1 where a folder was not read or output
 * failed, or ROOT cannot be listed.
 */
int printShelf(const char *const *folders, int count, const char *root,
	       const size_t *only, size_t onlyCount, ShelfFormat format);

} // namespace cpureport

#endif
