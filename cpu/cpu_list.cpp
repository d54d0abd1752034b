// SPDX-License-Identifier: Apache-2.0
/*
 * Parsing of the kernel's CPU lists and the usable-core count.
 */
#include "cpu/cpu_list.h"

#include <string.h>

namespace plumatorine
{
namespace
{

/*
 * Reads a run of decimal digits at *cursor, stopping at @end or at the first
 * non-digit, into *value (wrapping modulo 2^32).  Returns false for an empty run.
 */
bool readDecimal(const char **cursor, const char *end, uint32_t *value)
{
	const char *p = *cursor;
	uint32_t v = 0;
	while (p < end && *p >= '0' && *p <= '9') {
		v = v * 10u + static_cast<uint32_t>(*p - '0');
		p++;
	}
	if (p == *cursor)
		return false;
	*cursor = p;
	*value = v;
	return true;
}

/* The 32-bit pattern of @v read as a two's-complement number. */
int32_t asSigned(uint32_t v)
{
	return v <= static_cast<uint32_t>(INT32_MAX)
		   ? static_cast<int32_t>(v)
		   : -static_cast<int32_t>(UINT32_MAX - v) - 1;
}

/* Bits of the CPUs first..last that a CpuMask can hold. */
CpuMask rangeBits(int32_t first, int32_t last)
{
	if (first < 0)
		first = 0;
	if (last > 31)
		last = 31;
	if (first > last)
		return 0;
	const CpuMask upTo = last == 31 ? UINT32_MAX : (1u << (last + 1)) - 1u;
	return upTo & ~((1u << first) - 1u);
}

} // namespace

void parseCpuRangeList(CpuMask *mask, const char *text, size_t length,
		       CpuListReading *reading)
{
	const char *p = text;
	const char *const end = text + length;
	CpuListReading seen;

	while (p < end && *p != '\n') {
		const char *const item = p;
		const char *itemEnd = static_cast<const char *>(
		    memchr(p, ',', static_cast<size_t>(end - p)));
		if (itemEnd == nullptr)
			itemEnd = end;

		uint32_t first, last;
		bool read = readDecimal(&p, itemEnd, &first);
		last = first;
		if (read && p < itemEnd && *p == '-') {
			p++;
			read = readDecimal(&p, itemEnd, &last);
		}
		if (!read) {
			seen.itemUnread = true;
			p = item;
			break;
		}
		const int32_t from = asSigned(first), to = asSigned(last);
		*mask |= rangeBits(from, to);
		if (from <= to && to > seen.highest)
			seen.highest = to;

		p = itemEnd;
		if (p < end)
			p++;
	}
	seen.stop = static_cast<size_t>(p - text);
	if (reading != nullptr)
		*reading = seen;
}

int countUsableCpus(CpuMask present, CpuMask possible)
{
	return __builtin_popcount(present & possible);
}

} // namespace plumatorine
