/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The library's rules for the CPU lists, in words: what a captured list
 * makes the library do that its user would not expect.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_CPU_LISTS_H
#define PLUMATORINE_TOOLS_CPU_REPORT_CPU_LISTS_H

#include "tools/cpu_report/capture.h"

namespace cpureport
{

/*
 * warnOfList - adds to @warnings what @list, read, makes the library do: a
 * list that names no CPU (the count is then 1), the item at which the
 * library stops reading, bytes past those it reads, and CPUs past 31, which
 * it does not count.  Each as the library's own parser reads the list.
 */
void warnOfList(const Input &list, Warnings *warnings);

} // namespace cpureport

#endif
