// The copying forms of the field and word lookups, as a model of the
// library's in-place ones: a field's value as a NUL-terminated heap string,
// and a word test over such a string.
#ifndef PLUMATORINE_TESTS_FIELD_MODEL_H
#define PLUMATORINE_TESTS_FIELD_MODEL_H

#include <stdlib.h>
#include <string.h>

#include "cpu/text_scan.h"

// Owns a malloc'ed string and frees it.
class HeapString
{
public:
	explicit HeapString(char *text) : text_(text) {}
	~HeapString()
	{
		free(text_);
	}
	HeapString(const HeapString &) = delete;
	HeapString &operator=(const HeapString &) = delete;

	const char *get() const
	{
		return text_;
	}

private:
	char *text_;
};

// The value of field @name as a malloc'ed copy, or NULL when it is absent or
// malformed or memory ran out.
inline char *lookupInfoField(const char *text, size_t length, const char *name)
{
	plumatorine::Text value;
	if (!plumatorine::findInfoField({text, length}, name, &value))
		return nullptr;
	char *copy = static_cast<char *>(malloc(value.length + 1));
	if (copy == nullptr)
		return nullptr;
	memcpy(copy, value.data, value.length);
	copy[value.length] = '\0';
	return copy;
}

// 1 if the NUL-terminated @list (NULL holds nothing) holds @word, else 0.
inline int wordListContains(const char *list, const char *word)
{
	return list != nullptr &&
	       plumatorine::textHasWord({list, strlen(list)}, word);
}

#endif
