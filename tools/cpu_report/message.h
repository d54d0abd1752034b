/* SPDX-License-Identifier: Apache-2.0 */
/*
 * Bounded lines of text for cpu-report's reasons, notes and warnings, which
 * quote bytes of the inputs: whatever those bytes are, a Message is valid
 * UTF-8 and holds no control byte, so it is safe on a terminal and in JSON.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_MESSAGE_H
#define PLUMATORINE_TOOLS_CPU_REPORT_MESSAGE_H

#include <stddef.h>

#include "cpu/text_scan.h"

namespace cpureport
{

using plumatorine::Text;

class Message
{
public:
	/*
	 * Appends printf() of @format, whose arguments are the tool's own
	 * text or other Messages.  What does not fit is cut, at a character's
	 * boundary.
	 */
	void add(const char *format, ...) __attribute__((format(printf, 2, 3)));

	/*
	 * Appends the first @limit bytes of @bytes, from an input: printable
	 * ASCII and well-formed UTF-8 as they are; control bytes (C0 and C1),
	 * DEL, "\" and every byte of ill-formed UTF-8 as \xHH; "..." where
	 * bytes were left out.
	 */
	void addEscaped(Text bytes, size_t limit = 64);

	const char *text() const
	{
		return text_;
	}
	bool empty() const
	{
		return length_ == 0;
	}

private:
	char text_[480] = "";
	size_t length_ = 0;
};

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
