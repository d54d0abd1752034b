/* SPDX-License-Identifier: Apache-2.0 */
/*
 * What a phone installs of the builds an app ships, as every format shows
 * it (install.h says how it is found).
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_INSTALL_KIND_H
#define PLUMATORINE_TOOLS_CPU_REPORT_INSTALL_KIND_H

#include "tools/cpu_report/message.h"
#include "tools/cpu_report/needs.h"

namespace cpureport
{

enum class Installs { kBuild, kLeftOut, kCannotTell };

/* What a phone installs: its build, or why not. */
struct Install {
	Installs kind = Installs::kCannotTell;
	size_t build = kBuildCount; // kBuildNeeds' index, for kBuild
	int translated = -1;        // 1 or 0 for kBuild, -1 where not known
	Message why;
};

/* The installs cell: the ABI, @leftOut where none, "?" where not known. */
const char *installsCell(const Install &install, const char *leftOut);

/* "yes", "no", or "" where not known. */
const char *translatedCell(const Install &install);

} // namespace cpureport

#endif
