/* SPDX-License-Identifier: Apache-2.0 */
// A model of the cpuinfo scans written with std::string searches, sharing no
// code with the library: what the fuzzers hold the library's scans to.
#ifndef PLUMATORINE_FUZZ_TEXT_MODEL_H
#define PLUMATORINE_FUZZ_TEXT_MODEL_H

#include <string>

// The value the field rules give, or false for none.
inline bool modelLookup(const std::string &text, const std::string &name,
			std::string *value)
{
	size_t hit = 0, from = 0;
	for (;;) {
		hit = text.find(name, from);
		if (hit == std::string::npos)
			return false;
		if (hit == 0 || text[hit - 1] == '\n')
			break;
		from = hit + name.size();
	}
	const size_t colon = text.find(':', hit + name.size());
	if (colon == std::string::npos || colon + 1 >= text.size() ||
	    text[colon + 1] != ' ')
		return false;
	const size_t start = colon + 2;
	const size_t newline = text.find('\n', start);
	*value = text.substr(
	    start,
	    (newline == std::string::npos ? text.size() : newline) - start);
	return true;
}

// Whether @list, cut at its first NUL, holds @word between spaces and tabs.
inline bool modelContains(std::string list, const std::string &word)
{
	const size_t nul = list.find('\0');
	if (nul != std::string::npos)
		list.resize(nul);
	std::string current;
	for (char c : list + ' ') {
		if (c == ' ' || c == '\t') {
			if (current == word)
				return true;
			current.clear();
		} else {
			current += c;
		}
	}
	return false;
}

#endif
