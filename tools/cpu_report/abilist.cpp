// SPDX-License-Identifier: Apache-2.0
/*
 * Validating an abilist file.
 */
#include "tools/cpu_report/abilist.h"

#include <string.h>

namespace cpureport
{

// Fails at the first bad token, when @list may already hold the names before it; given is set only
// at the end, so it marks a whole, valid list.
bool parseAbiList(Text text, AbiList *list, Message *why)
{
	size_t end = text.length;
	// Trailing line ends go first, so a line feed found below has more text behind it.
	while (end > 0 &&
	       (text.data[end - 1] == '\n' || text.data[end - 1] == '\r'))
		end--;
	const char *lineEnd =
	    static_cast<const char *>(memchr(text.data, '\n', end));
	if (lineEnd != nullptr) {
		const size_t next = static_cast<size_t>(lineEnd - text.data);
		why->add(
		    "a second line (\"%s\"): it holds one line",
		    escaped({text.data + next + 1, end - next - 1}, 40).text());
		return false;
	}
	if (end == 0) {
		why->add("no ABI name: it holds what 'getprop "
			 "ro.product.cpu.abilist' prints, such as "
			 "\"arm64-v8a,armeabi-v7a,armeabi\"");
		return false;
	}
	size_t i = 0;
	// The bound includes end so that a trailing comma is caught: in "arm64-v8a," end is 10, i
	// reaches 10, and an empty name is looked up.
	while (i <= end) {
		const char *comma = static_cast<const char *>(
		    memchr(text.data + i, ',', end - i));
		const size_t stop = comma != nullptr
					? static_cast<size_t>(comma - text.data)
					: end;
		const size_t index = buildIndex(text.data + i, stop - i);
		if (index == kBuildCount) {
			why->add(
			    "\"%s\" is not an Android ABI's name (it holds "
			    "comma-separated names such as "
			    "\"arm64-v8a,armeabi-v7a,armeabi\")",
			    escaped({text.data + i, stop - i}, 40).text());
			return false;
		}
		// A repeated name is accepted but listed once, which keeps count within order's
		// kBuildCount slots.
		if (!list->names[index])
			list->order[list->count++] = index;
		list->names[index] = true;
		i = stop + 1;
	}
	list->given = true;
	list->shown.addEscaped({text.data, end}, 120);
	return true;
}

} // namespace cpureport
