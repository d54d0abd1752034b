/* SPDX-License-Identifier: Apache-2.0 */
// A text copied to a heap block of exactly its length, so that any read past
// the length is caught under AddressSanitizer.
#ifndef PLUMATORINE_TESTS_EXACT_BYTES_H
#define PLUMATORINE_TESTS_EXACT_BYTES_H

#include <stdlib.h>
#include <string.h>

#include <string>

class ExactBytes
{
public:
	explicit ExactBytes(const std::string &text, size_t length)
	    : data_(static_cast<char *>(malloc(length))), length_(length)
	{
		memcpy(data_, text.data(), length);
	}
	explicit ExactBytes(const std::string &text)
	    : ExactBytes(text, text.size())
	{
	}
	~ExactBytes()
	{
		free(data_);
	}
	ExactBytes(const ExactBytes &) = delete;
	ExactBytes &operator=(const ExactBytes &) = delete;

	const char *data() const
	{
		return data_;
	}
	size_t size() const
	{
		return length_;
	}

private:
	char *data_;
	size_t length_;
};

#endif
