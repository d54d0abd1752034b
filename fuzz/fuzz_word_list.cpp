// textHasWord, and wordListContains of the test helpers over it, against a
// plain model: split the list at spaces and tabs and compare every word; a
// NUL ends the list.  Input: first byte is the word's length, then the word,
// then the list.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "cpu/text_scan.h"
#include "tests/support/field_model.h"

using namespace plumatorine;

namespace
{

bool modelContains(const std::string &list, const std::string &word)
{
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	const size_t wordLength = data[0];
	if (wordLength == 0 || size < 1 + wordLength)
		return 0;
	std::string word(reinterpret_cast<const char *>(data + 1), wordLength);
	std::string list(reinterpret_cast<const char *>(data + 1 + wordLength),
			 size - 1 - wordLength);
	// The word is a C string: cut it at a NUL.
	word.resize(strlen(word.c_str()));
	if (word.empty())
		return 0;
	// The in-place form reads the list up to its length or first NUL.
	const std::string bytes = list;
	list.resize(strlen(list.c_str()));
	const bool inPlace =
	    textHasWord({bytes.data(), bytes.size()}, word.c_str());

	const bool expected = modelContains(list, word);
	if (wordListContains(list.c_str(), word.c_str()) != (expected ? 1 : 0))
		abort();
	if (inPlace != expected)
		abort();
	if (wordListContains(nullptr, word.c_str()) != 0)
		abort();
	return 0;
}
