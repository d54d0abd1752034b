/* SPDX-License-Identifier: Apache-2.0 */
/*
 * Bounded scanning of kernel text, for the ARM rules.
 *
 * File contents travel as a pointer and a byte count and are never
 * NUL-terminated: every scan stops at the count.
 */
#ifndef PLUMATORINE_CPU_TEXT_SCAN_H
#define PLUMATORINE_CPU_TEXT_SCAN_H

#include <stddef.h>

namespace plumatorine
{

/* Bytes of a text, not NUL-terminated; @data may be null when @length is 0. */
struct Text {
	const char *data = nullptr;
	size_t length = 0;
};

/*
 * findInfoField - value of a "name<blanks>: value" line of cpuinfo text
 * @text:  the text; never read past its length
 * @name:  NUL-terminated, non-empty field name, matched case-sensitively as a
 *         prefix of a line
 * @value: set to the value, in place within @text, when found
 *
 * Only the first occurrence of @name at the start of a line is examined.  The
 * first colon after it (on that line or a later one) must be followed by a
 * space; the value runs from the byte after that space up to the next newline
 * or the end of the text, and keeps any leading blank, carriage return or
 * NUL byte.  Allocates nothing.
 *
 * Returns true when the field is present and well formed, else false.
 */
bool findInfoField(Text text, const char *name, Text *value);

/*
 * textHasWord - whether a blank-separated list holds a word
 * @list: the list; it ends at its length or at its first NUL byte
 * @word: NUL-terminated, non-empty word
 *
 * Only space and tab separate words; the comparison is exact and
 * case-sensitive.
 */
bool textHasWord(Text list, const char *word);

} // namespace plumatorine

#endif
