/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The kernel's CPU lists ("0,2-3\n") and the cores they name.
 */
#ifndef PLUMATORINE_CPU_CPU_LIST_H
#define PLUMATORINE_CPU_CPU_LIST_H

#include <stddef.h>
#include <stdint.h>

namespace plumatorine
{

/* Bit i stands for CPU number i, 0 <= i <= 31. */
using CpuMask = uint32_t;

/* Bytes of a sysfs CPU list that the core count looks at. */
inline constexpr size_t kCpuListCapacity = 64;

/* Where a parse of a CPU list stopped, and the highest CPU it read. */
struct CpuListReading {
	size_t stop = 0; // offset of the item it could not read, of the
			 // line end where an item would start, or length
	bool itemUnread = false; // it stopped at an item it could not read
	int32_t highest = -1;    // the highest CPU a range or number named, as
				 // the mask reads it; -1 for none
};

/*
 * parseCpuRangeList - add a sysfs CPU list such as "0,2-3\n" to a mask
 * @mask:          bits are only ever set, never cleared
 * @text, @length: the list; never read past @length
 * @reading:       where given, told where the parse stopped and the highest
 *                 CPU it read, for a reader that explains the count
 *
 * Items are a number or a first-last range, separated by commas.  Parsing
 * stops quietly at a newline where an item would start, at an empty item and
 * at a range without an end; earlier items stay set.  Bytes after an item's
 * numbers are ignored.  Digits wrap modulo 2^32 and are then read as signed
 * 32-bit numbers; CPUs outside 0..31 and backward ranges add nothing.  Takes
 * time linear in @length whatever the size of a range.
 */
void parseCpuRangeList(CpuMask *mask, const char *text, size_t length,
		       CpuListReading *reading = nullptr);

/* countUsableCpus - how many CPUs @present and @possible both name, 0 to 32 */
int countUsableCpus(CpuMask present, CpuMask possible);

} // namespace plumatorine

#endif
