/*
 * Bounded reading and scanning of kernel text files.
 */
#include "text_scan.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>

namespace plumatorine
{

int readFileChunk(const char *path, char *buffer, size_t capacity)
{
	const FileDescriptor file(open(path, O_RDONLY | O_CLOEXEC));
	if (!file.isOpen())
		return -1;

	if (capacity > INT_MAX)
		capacity = INT_MAX;
	ssize_t got;
	do {
		got = read(file.get(), buffer, capacity);
	} while (got < 0 && errno == EINTR);
	return got < 0 ? -1 : static_cast<int>(got);
}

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
		hit = static_cast<const char *>(memmem(
		    from, static_cast<size_t>(end - from), name, nameLength));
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

char *lookupInfoField(const char *text, size_t length, const char *name)
{
	Text value;
	if (!findInfoField({text, length}, name, &value))
		return nullptr;
	char *copy = static_cast<char *>(malloc(value.length + 1));
	if (copy == nullptr)
		return nullptr;
	memcpy(copy, value.data, value.length);
	copy[value.length] = '\0';
	return copy;
}

static bool isWordBlank(char c)
{
	return c == ' ' || c == '\t';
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
		    memcmp(start, word, wordLength) == 0)
			return true;
	}
}

int wordListContains(const char *list, const char *word)
{
	return list != nullptr && textHasWord({list, strlen(list)}, word);
}

} // namespace plumatorine
