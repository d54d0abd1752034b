// SPDX-License-Identifier: Apache-2.0
// parseCpuRangeList against a model that reads each number into a 64-bit
// accumulator, keeps its low 32 bits as a signed value and then tests every
// CPU number 0..31 one by one.
#include <stdint.h>
#include <stdlib.h>

#include "cpu/cpu_list.h"

using plumatorine::CpuMask;
using plumatorine::parseCpuRangeList;

namespace
{

// Reads digits at text[*at..end); false for an empty run.
bool modelNumber(const uint8_t *text, size_t end, size_t *at, int64_t *value)
{
	uint64_t v = 0;
	const size_t start = *at;
	while (*at < end && text[*at] >= '0' && text[*at] <= '9')
		v = (v * 10 + (text[(*at)++] - '0')) & 0xFFFFFFFFu;
	*value = v >= 0x80000000u ? (int64_t)v - 0x100000000LL : (int64_t)v;
	return *at > start;
}

uint32_t modelParse(const uint8_t *text, size_t size)
{
	uint32_t mask = 0;
	size_t at = 0;
	while (at < size && text[at] != '\n') {
		size_t itemEnd = at;
		while (itemEnd < size && text[itemEnd] != ',')
			itemEnd++;
		int64_t first, last;
		if (!modelNumber(text, itemEnd, &at, &first))
			return mask;
		last = first;
		if (at < itemEnd && text[at] == '-') {
			at++;
			if (!modelNumber(text, itemEnd, &at, &last))
				return mask;
		}
		for (int64_t cpu = 0; cpu < 32; cpu++)
			if (first <= cpu && cpu <= last)
				mask |= 1u << cpu;
		at = itemEnd < size ? itemEnd + 1 : itemEnd;
	}
	return mask;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	CpuMask mask = 0;
	parseCpuRangeList(&mask, reinterpret_cast<const char *>(data), size);
	if (mask != modelParse(data, size))
		abort();

	CpuMask kept = 0x80000001u;
	parseCpuRangeList(&kept, reinterpret_cast<const char *>(data), size);
	if (kept != (mask | 0x80000001u))
		abort();
	return 0;
}
