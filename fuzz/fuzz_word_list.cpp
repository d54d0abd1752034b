// SPDX-License-Identifier: Apache-2.0
// textHasWord against the model of fuzz/text_model.h: split the list at
// spaces and tabs and compare every word; a NUL ends the list.  Input: first
// byte is the word's length, then the word, then the list.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "cpu/text_scan.h"
#include "fuzz/text_model.h"

using namespace plumatorine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	const size_t wordLength = data[0];
	if (wordLength == 0 || size < 1 + wordLength)
		return 0;
	std::string word(reinterpret_cast<const char *>(data + 1), wordLength);
	const std::string list(
	    reinterpret_cast<const char *>(data + 1 + wordLength),
	    size - 1 - wordLength);
	// The word is a C string: cut it at a NUL.
	word.resize(strlen(word.c_str()));
	if (word.empty())
		return 0;
	if (textHasWord({list.data(), list.size()}, word.c_str()) !=
	    modelContains(list, word))
		abort();
	return 0;
}
