/* SPDX-License-Identifier: Apache-2.0 */
/*
 * Bounded lines of text for cpu-report's reasons, notes and warnings, which
 * quote bytes of the inputs: whatever those bytes are, a Message is valid
 * UTF-8 and holds no control byte, so it is safe on a terminal and in JSON.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_MESSAGE_H
#define PLUMATORINE_TOOLS_CPU_REPORT_MESSAGE_H

#include <stdarg.h>
#include <stddef.h>

#include "cpu/text_scan.h"

namespace cpureport
{

using plumatorine::Text;

/* The workings of a BasicMessage, over its buffer of @capacity bytes. */
void appendFormatted(char *text, size_t capacity, size_t *length,
		     const char *format, va_list args);
void appendEscaped(char *text, size_t capacity, size_t *length, Text bytes,
		   size_t limit);

/* A line of at most @Capacity - 1 bytes. */
template <size_t Capacity> class BasicMessage
{
public:
	/*
	 * Appends printf() of @format, whose arguments are the tool's own
	 * text or other Messages.  What does not fit is cut, at a character's
	 * boundary.
	 */
	void add(const char *format, ...) __attribute__((format(printf, 2, 3)))
	{
		va_list args;
		va_start(args, format);
		appendFormatted(text_, Capacity, &length_, format, args);
		va_end(args);
	}

	/*
	 * Appends the first @limit bytes of @bytes, from an input: printable
	 * ASCII and well-formed UTF-8 as they are; control bytes (C0 and C1),
	 * DEL, "\" and every byte of ill-formed UTF-8 as \xHH; "..." where
	 * bytes were left out.
	 */
	void addEscaped(Text bytes, size_t limit = 64)
	{
		appendEscaped(text_, Capacity, &length_, bytes, limit);
	}

	const char *text() const
	{
		return text_;
	}
	bool empty() const
	{
		return length_ == 0;
	}

private:
	char text_[Capacity] = {};
	size_t length_ = 0;
};

using Message = BasicMessage<480>;

/* The longest path a folder has (PATH_MAX), in bytes. */
inline constexpr size_t kPathBytes = 4096;

/* A folder's path, escaped whole: at most four bytes shown a byte. */
using PathMessage = BasicMessage<4 * kPathBytes + 1>;

/* A Message of the escaped @bytes. */
Message escaped(Text bytes, size_t limit = 64);

/* Warnings of one run, in the order found; those past the room are dropped. */
struct Warnings {
	Message items[12];
	int count = 0;

	/* Room for one more; the last one is reused when none is left. */
	Message &next()
	{
		return items[count < 12 ? count++ : 11];
	}
};

} // namespace cpureport

#endif
