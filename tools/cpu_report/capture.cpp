// SPDX-License-Identifier: Apache-2.0
/*
 * Reading and decoding the captured files.
 */
#include "tools/cpu_report/capture.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <string.h>
#include <unistd.h>

#include "cpu/kernel_file.h"

namespace cpureport
{

namespace
{

/*
 * A UTF-16 text's code units as bytes, in place: little-endian where it
 * starts with the mark FF FE or, without a mark, with a byte and a NUL;
 * big-endian likewise.  Any other text is left as it is.
 */
size_t fromUtf16(char *buffer, size_t length)
{
	const unsigned char *bytes = reinterpret_cast<unsigned char *>(buffer);
	if (length < 2)
		return length;
	size_t start = 0;
	bool little;
	if (bytes[0] == 0xFF && bytes[1] == 0xFE)
		little = true, start = 2;
	else if (bytes[0] == 0xFE && bytes[1] == 0xFF)
		little = false, start = 2;
	else if (bytes[0] != 0 && bytes[1] == 0)
		little = true;
	else if (bytes[0] == 0 && bytes[1] != 0)
		little = false;
	else
		return length;
	size_t kept = 0;
	for (size_t i = start; i + 1 < length; i += 2) {
		const unsigned low = bytes[little ? i : i + 1];
		const unsigned high = bytes[little ? i + 1 : i];
		const unsigned unit = high << 8 | low;
		buffer[kept++] = unit < 0x80 ? static_cast<char>(unit) : '?';
	}
	return kept;
}

/* @buffer with each run of carriage returns before a line feed dropped. */
size_t withoutAddedReturns(char *buffer, size_t length)
{
	size_t kept = 0;
	for (size_t i = 0; i < length; i++) {
		if (buffer[i] == '\r') {
			size_t end = i;
			while (end < length && buffer[end] == '\r')
				end++;
			if (end < length && buffer[end] == '\n') {
				i = end - 1;
				continue;
			}
		}
		buffer[kept++] = buffer[i];
	}
	return kept;
}

} // namespace

Message unreadReason(const Input &input)
{
	Message m;
	if (input.tooLarge)
		m.add("%s holds more than %zu bytes (1 MiB), more than any "
		      "capture: refused",
		      input.name.text(), kInputBound);
	else if (input.notRegular)
		m.add("%s is not a regular file: refused", input.name.text());
	else
		m.add("cannot read %s: %s", input.name.text(),
		      strerror(input.error));
	return m;
}

bool readInput(Input *input, char *buffer)
{
	const bool standardInput = strcmp(input->path, "-") == 0;
	if (standardInput)
		input->name.add("standard input");
	else
		input->name.addEscaped({input->path, strlen(input->path)}, 200);
	const int flags =
	    O_RDONLY | O_CLOEXEC | (input->regularOnly ? O_NONBLOCK : 0);
	const plumatorine::FileDescriptor opened(
	    standardInput ? -1 : open(input->path, flags));
	const int fd = standardInput ? STDIN_FILENO : opened.get();
	int error = fd < 0 ? errno : 0;
	if (error == 0 && input->regularOnly) {
		struct stat st;
		if (fstat(fd, &st) != 0)
			error = errno;
		else if (!S_ISREG(st.st_mode)) {
			input->notRegular = true;
			return false;
		}
	}
	size_t length = 0;
	while (error == 0 && length <= kInputBound) {
		const ssize_t got =
		    read(fd, buffer + length, kInputBound + 1 - length);
		if (got > 0)
			length += static_cast<size_t>(got);
		else if (got == 0)
			break;
		else if (errno != EINTR)
			error = errno;
	}
	input->error = error;
	input->tooLarge = error == 0 && length > kInputBound;
	if (error != 0 || input->tooLarge)
		return false;
	length = withoutAddedReturns(buffer, fromUtf16(buffer, length));
	input->text = {buffer, length};
	return true;
}

} // namespace cpureport
