/* SPDX-License-Identifier: Apache-2.0 */
/*
 * cpu-report's command line.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_ARGUMENTS_H
#define PLUMATORINE_TOOLS_CPU_REPORT_ARGUMENTS_H

#include <stdio.h>

#include "tools/cpu_report/install.h"
#include "tools/cpu_report/message.h"
#include "tools/cpu_report/needs.h"

namespace cpureport
{

struct Arguments {
	bool json = false;
	bool csv = false;
	bool html = false;
	bool help = false;
	bool version = false;
	const char *abilist = nullptr;
	const char *shelf = nullptr;        // --shelf ROOT
	ShippedBuilds ship;                 // --ship ABI[,ABI...]
	bool folders = false;               // the files are device folders
	const char *const *files = nullptr; // the files or folders, in order
	int fileCount = 0;
	size_t only[kBuildCount] = {}; // the --abi builds, in order, once each
	size_t onlyCount = 0;          // 0: every build
};

/*
 * parseArguments - @argv into @args
 *
 * Options stand anywhere before "--", as "--abi NAME" or "--abi=NAME";
 * everything after "--" is a file.  Where the first file is a folder, or
 * --shelf is given, every file is a device folder.  Reorders @argv (the
 * files come first).  Returns false with @why set for a bad argument: an
 * unknown option, a value missing or naming no build, an option other than
 * --abi given twice, a wrong number of files, "-" standing for more than
 * one, or an option that device folders do not take (--abilist) or that
 * one capture does not (--csv).
 */
bool parseArguments(int argc, char **argv, Arguments *args, Message *why);

/* Prints the usage, with the ABIs of the table of builds. */
void printUsage(FILE *out);

} // namespace cpureport

#endif
