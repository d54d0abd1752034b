/* SPDX-License-Identifier: Apache-2.0 */
/*
 * cpu-report's command line.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_ARGUMENTS_H
#define PLUMATORINE_TOOLS_CPU_REPORT_ARGUMENTS_H

#include <stdio.h>

#include "tools/cpu_report/message.h"
#include "tools/cpu_report/needs.h"

namespace cpureport
{

struct Arguments {
	bool json = false;
	bool help = false;
	bool version = false;
	const char *abilist = nullptr;
	const char *files[3] = {};
	int fileCount = 0;
	size_t only[kBuildCount] = {}; // the --abi builds, in order, once each
	size_t onlyCount = 0;          // 0: every build
};

/*
 * parseArguments - @argv into @args
 *
 * Options stand anywhere before "--", as "--abi NAME" or "--abi=NAME";
 * everything after "--" is a file.  Returns false with @why set for a bad
 * argument: an unknown option, a value missing or naming no build, an
 * option other than --abi given twice, a wrong number of files, or "-"
 * standing for more than one.
 */
bool parseArguments(int argc, char **argv, Arguments *args, Message *why);

/* Prints the usage, with the ABIs of the table of builds. */
void printUsage(FILE *out);

} // namespace cpureport

#endif
