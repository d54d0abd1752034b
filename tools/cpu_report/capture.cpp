// SPDX-License-Identifier: Apache-2.0
/*
 * Reading and decoding the captured files.
 */
#include "tools/cpu_report/capture.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "cpu/cpu_list.h"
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

/* Whether the library reads @item (a list's item, no comma) and goes on. */
bool libraryReads(Text item)
{
	/* An item of the library's part of a list, and ",0". */
	char probe[plumatorine::kCpuListCapacity + 2];
	if (item.length + 2 > sizeof probe)
		return false;
	memcpy(probe, item.data, item.length);
	memcpy(probe + item.length, ",0", 2);
	plumatorine::CpuMask mask = 0;
	plumatorine::parseCpuRangeList(&mask, probe, item.length + 2);
	return (mask & 1u) != 0;
}

/* The decimal number at *@p, stepping past it; held at 100000 and over. */
unsigned long numberAt(const char **p, const char *end)
{
	unsigned long value = 0;
	for (; *p < end && **p >= '0' && **p <= '9'; (*p)++)
		if (value < 100000)
			value = value * 10 + static_cast<unsigned>(**p - '0');
	return value;
}

/* The highest CPU @item names: its range's end, or its number. */
unsigned long lastCpuOf(Text item)
{
	const char *p = item.data, *const end = item.data + item.length;
	unsigned long last = numberAt(&p, end);
	if (p < end && *p == '-') {
		p++;
		last = numberAt(&p, end);
	}
	return last;
}

} // namespace

bool readInput(Input *input, char *buffer)
{
	const bool standardInput = strcmp(input->path, "-") == 0;
	if (standardInput)
		input->name.add("standard input");
	else
		input->name.addEscaped({input->path, strlen(input->path)}, 200);
	const plumatorine::FileDescriptor opened(
	    standardInput ? -1 : open(input->path, O_RDONLY | O_CLOEXEC));
	const int fd = standardInput ? STDIN_FILENO : opened.get();
	int error = fd < 0 ? errno : 0;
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

void warnOfList(const Input &list, Warnings *warnings)
{
	const Text read = libraryPart(list.text, plumatorine::kCpuListCapacity);
	plumatorine::CpuMask mask = 0;
	plumatorine::parseCpuRangeList(&mask, read.data, read.length);
	Text rest = read;
	while (rest.length > 0 && rest.data[rest.length - 1] == '\n')
		rest.length--;
	if (mask == 0) {
		Message &m = warnings->next();
		m.add("%s holds ", list.name.text());
		if (rest.length == 0)
			m.add("nothing");
		else
			m.add("\"%s\"", escaped(rest, 40).text());
		m.add(", which names no CPU: the library then counts 1 core");
		return;
	}
	bool past31 = false;
	size_t i = 0;
	while (i < rest.length) {
		const char *comma = static_cast<const char *>(
		    memchr(rest.data + i, ',', rest.length - i));
		const size_t end = comma != nullptr
				       ? static_cast<size_t>(comma - rest.data)
				       : rest.length;
		const Text item = {rest.data + i, end - i};
		if (!libraryReads(item)) {
			Message &m = warnings->next();
			m.add("%s: the library stops reading at item \"%s\" "
			      "and counts only the CPUs before it",
			      list.name.text(), escaped(item, 40).text());
			break;
		}
		past31 = past31 || lastCpuOf(item) > 31;
		i = end + 1;
	}
	/* Past the bytes the library reads, only the line end may be lost. */
	bool longer = false;
	for (size_t j = read.length; j < list.text.length; j++)
		longer = longer || list.text.data[j] != '\n';
	if (longer) {
		Message &m = warnings->next();
		m.add("%s is longer than the %zu bytes the library reads: it "
		      "counts only the CPUs these name",
		      list.name.text(), plumatorine::kCpuListCapacity);
	}
	if (past31) {
		Message &m = warnings->next();
		m.add("%s names CPUs 32 and above, which the library does not "
		      "count: it counts CPUs 0 to 31 only (0-63 counts 32)",
		      list.name.text());
	}
}

} // namespace cpureport
