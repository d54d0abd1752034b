/*
 * Bounded reading and scanning of kernel text files.
 */
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "cpu-internal.h"

int readFileChunk(const char *path, char *buffer, size_t capacity)
{
	/* O_CLOEXEC: an app thread that forks and execs meanwhile must not
	 * inherit the descriptor. */
	int fd = open(path, O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return -1;

	if (capacity > INT_MAX)
		capacity = INT_MAX;
	ssize_t got;
	do {
		got = read(fd, buffer, capacity);
	} while (got < 0 && errno == EINTR);

	close(fd);
	return got < 0 ? -1 : (int)got;
}

char *lookupInfoField(const char *text, size_t length, const char *name)
{
	const size_t nameLength = strlen(name);
	if (length == 0 || nameLength == 0)
		return NULL;

	const char *const end = text + length;
	const char *from = text;
	const char *hit;
	for (;;) {
		hit = static_cast<const char *>(
		    memmem(from, (size_t)(end - from), name, nameLength));
		if (hit == NULL)
			return NULL;
		if (hit == text || hit[-1] == '\n')
			break;
		from = hit + nameLength;
	}

	const char *afterName = hit + nameLength;
	const char *colon = static_cast<const char *>(
	    memchr(afterName, ':', (size_t)(end - afterName)));
	if (colon == NULL || end - colon < 2 || colon[1] != ' ')
		return NULL;

	const char *value = colon + 2;
	const char *newline = static_cast<const char *>(
	    memchr(value, '\n', (size_t)(end - value)));
	const size_t valueLength = (size_t)((newline ? newline : end) - value);

	char *copy = static_cast<char *>(malloc(valueLength + 1));
	if (copy == NULL)
		return NULL;
	memcpy(copy, value, valueLength);
	copy[valueLength] = '\0';
	return copy;
}

static int isWordBlank(char c)
{
	return c == ' ' || c == '\t';
}

int wordListContains(const char *list, const char *word)
{
	if (list == NULL)
		return 0;

	const size_t wordLength = strlen(word);
	const char *p = list;
	for (;;) {
		while (isWordBlank(*p))
			p++;
		if (*p == '\0')
			return 0;
		const char *start = p;
		while (*p != '\0' && !isWordBlank(*p))
			p++;
		if ((size_t)(p - start) == wordLength &&
		    memcmp(start, word, wordLength) == 0)
			return 1;
	}
}
