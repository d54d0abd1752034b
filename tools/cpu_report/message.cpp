// SPDX-License-Identifier: Apache-2.0
/*
 * Bounded, escaped lines of text.
 */
#include "tools/cpu_report/message.h"

#include <stdarg.h>
#include <stdio.h>

namespace cpureport
{

namespace
{

/*
 * The length of the well-formed UTF-8 sequence of two to four bytes at
 * @p (RFC 3629: no overlong form, surrogate or code point past U+10FFFF),
 * or 0.  A C1 control (U+0080 to U+009F) counts as ill-formed: terminals act
 * on it.
 */
size_t utf8Sequence(const unsigned char *p, size_t left)
{
	const unsigned char b = p[0];
	size_t n;
	unsigned char low = 0x80, high = 0xBF;
	if (b >= 0xC2 && b <= 0xDF)
		n = 2, low = b == 0xC2 ? 0xA0 : 0x80;
	else if (b >= 0xE0 && b <= 0xEF)
		n = 3, low = b == 0xE0 ? 0xA0 : 0x80,
		high = b == 0xED ? 0x9F : 0xBF;
	else if (b >= 0xF0 && b <= 0xF4)
		n = 4, low = b == 0xF0 ? 0x90 : 0x80,
		high = b == 0xF4 ? 0x8F : 0xBF;
	else
		return 0;
	if (left < n || p[1] < low || p[1] > high)
		return 0;
	for (size_t i = 2; i < n; i++)
		if (p[i] < 0x80 || p[i] > 0xBF)
			return 0;
	return n;
}

} // namespace

void appendFormatted(char *text, size_t capacity, size_t *length,
		     const char *format, va_list args)
{
	const size_t room = capacity - *length;
	const int wrote = vsnprintf(text + *length, room, format, args);
	if (wrote < 0)
		return;
	if (static_cast<size_t>(wrote) < room) {
		*length += static_cast<size_t>(wrote);
		return;
	}
	/* Cut: back to the start of a character. */
	size_t kept = capacity - 1;
	while (kept > 0 &&
	       (static_cast<unsigned char>(text[kept - 1]) & 0xC0) == 0x80)
		kept--;
	if (kept > 0 && static_cast<unsigned char>(text[kept - 1]) >= 0xC0)
		kept--;
	text[kept] = '\0';
	*length = kept;
}

namespace
{

void appendf(char *text, size_t capacity, size_t *length, const char *format,
	     ...) __attribute__((format(printf, 4, 5)));

void appendf(char *text, size_t capacity, size_t *length, const char *format,
	     ...)
{
	va_list args;
	va_start(args, format);
	appendFormatted(text, capacity, length, format, args);
	va_end(args);
}

} // namespace

void appendEscaped(char *text, size_t capacity, size_t *length, Text bytes,
		   size_t limit)
{
	const unsigned char *p =
	    reinterpret_cast<const unsigned char *>(bytes.data);
	const size_t shown = bytes.length < limit ? bytes.length : limit;
	size_t i = 0;
	while (i < shown) {
		const size_t n =
		    p[i] >= 0x80 ? utf8Sequence(p + i, shown - i) : 1;
		if (n == 1 && p[i] >= 0x20 && p[i] < 0x7F && p[i] != '\\')
			appendf(text, capacity, length, "%c", p[i]);
		else if (n > 1)
			appendf(text, capacity, length, "%.*s",
				static_cast<int>(n), bytes.data + i);
		else
			appendf(text, capacity, length, "\\x%02X", p[i]);
		i += n > 0 ? n : 1;
	}
	if (shown < bytes.length)
		appendf(text, capacity, length, "...");
}

Message escaped(Text bytes, size_t limit)
{
	Message m;
	m.addEscaped(bytes, limit);
	return m;
}

} // namespace cpureport
