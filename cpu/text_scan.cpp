// SPDX-License-Identifier: Apache-2.0
/*
 * Bounded scanning of kernel text.
 */
#include "cpu/text_scan.h"

#include <string.h>

namespace plumatorine
{

namespace
{

bool isWordBlank(char c)
{
	return c == ' ' || c == '\t';
}

/*
 * Whether the @length bytes at @a and @b are equal.  A word is a few bytes,
 * and comparing them here leaves memcmp (and the bcmp that compilers make of
 * it for glibc) out of the library's imports.
 */
bool sameBytes(const char *a, const char *b, size_t length)
{
	for (size_t i = 0; i < length; i++)
		if (a[i] != b[i])
			return false;
	return true;
}

} // namespace

bool findInfoField(Text text, const char *name, Text *value)
{
	const size_t nameLength = strlen(name);
	if (text.length == 0 || nameLength == 0)
		return false;

	const char *const begin = text.data;
	const char *const end = begin + text.length;
	const char *from = begin;
	const char *hit;
	for (;;) {
		/*
		 * GCC 12 with -fsanitize=undefined -fno-sanitize-recover warns
		 * that @name may be null here, on a path of its own checks: it
		 * cannot be, as strlen() has read it above.
		 */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnonnull"
		hit = static_cast<const char *>(memmem(
		    from, static_cast<size_t>(end - from), name, nameLength));
#pragma GCC diagnostic pop
		if (hit == nullptr)
			return false;
		if (hit == begin || hit[-1] == '\n')
			break;
		from = hit + nameLength;
	}

	const char *afterName = hit + nameLength;
	const char *colon = static_cast<const char *>(
	    memchr(afterName, ':', static_cast<size_t>(end - afterName)));
	if (colon == nullptr || end - colon < 2 || colon[1] != ' ')
		return false;

	const char *start = colon + 2;
	const char *newline = static_cast<const char *>(
	    memchr(start, '\n', static_cast<size_t>(end - start)));
	*value = {start,
		  static_cast<size_t>((newline ? newline : end) - start)};
	return true;
}

bool textHasWord(Text list, const char *word)
{
	if (list.length == 0)
		return false;
	const size_t wordLength = strlen(word);
	const char *p = list.data;
	const char *end = p + list.length;
	if (const void *nul = memchr(p, '\0', list.length))
		end = static_cast<const char *>(nul);
	for (;;) {
		while (p < end && isWordBlank(*p))
			p++;
		if (p == end)
			return false;
		const char *start = p;
		while (p < end && !isWordBlank(*p))
			p++;
		if (static_cast<size_t>(p - start) == wordLength &&
		    sameBytes(start, word, wordLength))
			return true;
	}
}

} // namespace plumatorine
