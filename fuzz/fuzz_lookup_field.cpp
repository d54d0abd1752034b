// findInfoField, and its copying model lookupInfoField of the test helpers,
// over arbitrary text, with each field name detection asks for, against a
// model written with std::string searches.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "cpu/text_scan.h"
#include "tests/support/field_model.h"

using namespace plumatorine;

namespace
{

const char *const kNames[] = {"CPU architecture", "Processor", "model name",
			      "Features"};

// The value the field rules give, or false for none.
bool modelLookup(const std::string &text, const std::string &name,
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const char *text = reinterpret_cast<const char *>(data);
	const std::string model(text, size);
	for (const char *name : kNames) {
		std::string expected;
		const bool found = modelLookup(model, name, &expected);
		const HeapString copy(lookupInfoField(text, size, name));
		const char *value = copy.get();
		if (found != (value != nullptr))
			abort();
		// The copy holds the whole value, NUL bytes and all, then a NUL.
		if (value &&
		    (memcmp(value, expected.data(), expected.size()) != 0 ||
		     value[expected.size()] != '\0'))
			abort();
		Text inPlace;
		if (findInfoField({text, size}, name, &inPlace) != found)
			abort();
		if (found && (inPlace.length != expected.size() ||
			      memcmp(inPlace.data, expected.data(),
				     expected.size()) != 0))
			abort();
	}
	return 0;
}
