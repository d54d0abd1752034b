/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The ABIs a device's Android runs, as "getprop ro.product.cpu.abilist"
 * prints them there: the phone's own word on which builds it runs.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_ABILIST_H
#define PLUMATORINE_TOOLS_CPU_REPORT_ABILIST_H

#include "tools/cpu_report/message.h"
#include "tools/cpu_report/needs.h"

namespace cpureport
{

struct AbiList {
	bool given = false;
	bool names[kBuildCount] = {};   // by the index of kBuildNeeds
	size_t order[kBuildCount] = {}; // the names' indexes, as listed, once
	size_t count = 0;
	Message shown; // the names, for reasons
};

/*
 * parseAbiList - validates the text of an abilist file into @list
 *
 * The text is one line of comma-separated names, each an Android ABI as
 * getprop prints it ("arm64-v8a"), optionally ended by carriage returns and
 * a line feed.  Anything else (an empty list or name, a name no Android ABI
 * has, upper case, a second non-empty line, NUL or bytes that are not
 * UTF-8, a cpuinfo given by mistake) fails: @why then names the first bad
 * token, escaped.
 */
bool parseAbiList(Text text, AbiList *list, Message *why);

} // namespace cpureport

#endif
