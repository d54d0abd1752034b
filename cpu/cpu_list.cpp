/*
 * Parsing of the kernel's CPU lists and the usable-core count.
 */
#include <stdint.h>
#include <string.h>

#include "cpu-internal.h"

/*
 * Reads a run of decimal digits at *cursor, stopping at @end or at the first
 * non-digit, into *value (wrapping modulo 2^32).  Returns 0 for an empty run.
 */
static int readDecimal(const char **cursor, const char *end, uint32_t *value)
{
	const char *p = *cursor;
	uint32_t v = 0;
	while (p < end && *p >= '0' && *p <= '9') {
		v = v * 10u + (uint32_t)(*p - '0');
		p++;
	}
	if (p == *cursor)
		return 0;
	*cursor = p;
	*value = v;
	return 1;
}

/* The 32-bit pattern of @v read as a two's-complement number. */
static int32_t asSigned(uint32_t v)
{
	return v <= (uint32_t)INT32_MAX ? (int32_t)v
					: -(int32_t)(UINT32_MAX - v) - 1;
}

/* Bits of the CPUs first..last that a CpuMask can hold. */
static CpuMask rangeBits(int32_t first, int32_t last)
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

void parseCpuRangeList(CpuMask *mask, const char *text, size_t length)
{
	const char *p = text;
	const char *const end = text + length;

	while (p < end && *p != '\n') {
		const char *itemEnd = static_cast<const char *>(
		    memchr(p, ',', (size_t)(end - p)));
		if (itemEnd == NULL)
			itemEnd = end;

		uint32_t first, last;
		if (!readDecimal(&p, itemEnd, &first))
			return;
		last = first;
		if (p < itemEnd && *p == '-') {
			p++;
			if (!readDecimal(&p, itemEnd, &last))
				return;
		}
		*mask |= rangeBits(asSigned(first), asSigned(last));

		p = itemEnd;
		if (p < end)
			p++;
	}
}

static CpuMask readCpuList(const char *path)
{
	char list[PLUMA_CPU_LIST_CAPACITY];
	CpuMask mask = 0;
	const int length = readFileChunk(path, list, sizeof list);
	if (length >= 0)
		parseCpuRangeList(&mask, list, (size_t)length);
	return mask;
}

int countUsableCpusIn(const char *present, const char *possible)
{
	const CpuMask presentMask = readCpuList(present);
	const CpuMask possibleMask = readCpuList(possible);
	return __builtin_popcount(presentMask & possibleMask);
}

int countUsableCpus(void)
{
	return countUsableCpusIn(kKernelCpuSources.present,
				 kKernelCpuSources.possible);
}
