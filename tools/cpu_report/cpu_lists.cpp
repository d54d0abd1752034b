// SPDX-License-Identifier: Apache-2.0
/*
 * The CPU lists' warnings.
 */
#include "tools/cpu_report/cpu_lists.h"

#include <string.h>

#include "cpu/cpu_list.h"

namespace cpureport
{

void warnOfList(const Input &list, Warnings *warnings)
{
	// Parses the same leading bytes the library would, so mask and reading show its own result,
	// not that of the whole file.
	const Text read = libraryPart(list.text, plumatorine::kCpuListCapacity);
	plumatorine::CpuMask mask = 0;
	plumatorine::CpuListReading reading;
	plumatorine::parseCpuRangeList(&mask, read.data, read.length, &reading);
	// Line feeds at the end are set aside, so that a parser stopping at them is not reported as
	// having stopped at an item.
	Text rest = read;
	while (rest.length > 0 && rest.data[rest.length - 1] == '\n')
		rest.length--;
	// Returns with this warning alone; the ones below can add up for one list.
	if (mask == 0) {
		Message &m = warnings->next();
		m.add("%s holds ", list.name.text());
		if (rest.length == 0)
			m.add("nothing");
		else
			m.add("\"%s\"", escaped(rest, 40).text());
		m.add(", which names no CPU: the library then counts 1 core");
		return;
	}
	// The item shown runs to the next comma or the end: in "0-3,x,5" with stop at 4, it is "x".
	if (reading.stop < rest.length) {
		const char *item = read.data + reading.stop;
		const char *comma = static_cast<const char *>(
		    memchr(item, ',', rest.length - reading.stop));
		const size_t length = comma != nullptr
					  ? static_cast<size_t>(comma - item)
					  : rest.length - reading.stop;
		Message &m = warnings->next();
		m.add("%s: the library stops reading at item \"%s\" and counts "
		      "only the CPUs before it",
		      list.name.text(), escaped({item, length}, 40).text());
	}
	/* Past the bytes the library reads, only the line end may be lost. */
	bool longer = false;
	// Does nothing when the whole list fitted, as read.length then equals the text's length.
	for (size_t j = read.length; j < list.text.length; j++)
		longer = longer || list.text.data[j] != '\n';
	if (longer) {
		Message &m = warnings->next();
		m.add("%s is longer than the %zu bytes the library reads: it "
		      "counts only the CPUs these name",
		      list.name.text(), plumatorine::kCpuListCapacity);
	}
	// Judged by the highest CPU named, since a mask that is not empty does not show that others
	// were left out.
	if (reading.highest > 31) {
		Message &m = warnings->next();
		m.add("%s names CPUs 32 and above, which the library does not "
		      "count: it counts CPUs 0 to 31 only (0-63 counts 32)",
		      list.name.text());
	}
}

} // namespace cpureport
