/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The files a user captured on a device, read and decoded into the text the
 * device wrote.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_CAPTURE_H
#define PLUMATORINE_TOOLS_CPU_REPORT_CAPTURE_H

#include "tools/cpu_report/message.h"

namespace cpureport
{

/* The most bytes an input may hold: far more than any kernel's cpuinfo. */
inline constexpr size_t kInputBound = 1 << 20;

/* One file given on the command line, and what became of it. */
struct Input {
	const char *path = nullptr; // "-": standard input; nullptr: not given
	Message name;               // as shown: escaped, "standard input"
	int error = 0;              // errno of a failed open or read
	bool tooLarge = false;      // held more than kInputBound bytes
	bool regularOnly = false;   // refuse what is not a regular file
	bool notRegular = false;    // refused: a FIFO, a device, a folder
	Text text;                  // the decoded text, when read
};

/*
 * readInput - reads @input->path, or standard input for "-", once
 * @buffer: kInputBound + 1 bytes, which @input->text then points into
 *
 * Reads at most kInputBound + 1 bytes, so an endless file ends at once.
 * Decodes what it read in place: a UTF-16 text (what PowerShell's ">"
 * writes, with or without its byte-order mark) becomes its code units, one
 * byte each ("?" past ASCII), and each run of carriage returns before a line
 * feed is dropped (adb shell on a terminal adds them).  With
 * @input->regularOnly, a path that is no regular file is opened without
 * waiting and refused (a FIFO would hang the read).  Returns false, with
 * @input->error, @input->tooLarge or @input->notRegular set, when the file
 * cannot be read, is too large or is refused.
 */
bool readInput(Input *input, char *buffer);

/* Why @input was not read, naming it: for every caller of readInput(). */
Message unreadReason(const Input &input);

/* The first @capacity bytes of @text: what the library reads of the file. */
inline Text libraryPart(Text text, size_t capacity)
{
	return {text.data, text.length < capacity ? text.length : capacity};
}

} // namespace cpureport

#endif
