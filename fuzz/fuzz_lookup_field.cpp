// SPDX-License-Identifier: Apache-2.0
// findInfoField over arbitrary text, with each field name detection asks
// for, against the model of fuzz/text_model.h.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "cpu/text_scan.h"
#include "fuzz/text_model.h"

using namespace plumatorine;

namespace
{

const char *const kNames[] = {"CPU architecture", "Processor", "model name",
			      "Features"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const char *text = reinterpret_cast<const char *>(data);
	const std::string model(text, size);
	for (const char *name : kNames) {
		std::string expected;
		const bool found = modelLookup(model, name, &expected);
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
