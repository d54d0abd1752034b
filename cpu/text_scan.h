/*
 * Bounded reading and scanning of kernel text files.
 *
 * File contents travel as a pointer and a byte count and are never
 * NUL-terminated: every scan stops at the count.
 */
#ifndef PLUMATORINE_CPU_TEXT_SCAN_H
#define PLUMATORINE_CPU_TEXT_SCAN_H

#include <stddef.h>
#include <unistd.h>

namespace plumatorine
{

/* Bytes of a text, not NUL-terminated; @data may be null when @length is 0. */
struct Text {
	const char *data = nullptr;
	size_t length = 0;
};

/* Owns an open file descriptor and closes it when it goes out of scope. */
class FileDescriptor
{
public:
	explicit FileDescriptor(int fd) : fd_(fd) {}
	~FileDescriptor()
	{
		close();
	}
	FileDescriptor(const FileDescriptor &) = delete;
	FileDescriptor &operator=(const FileDescriptor &) = delete;

	/* Closes the descriptor now; the owner then holds none. */
	void close()
	{
		if (fd_ >= 0)
			::close(fd_);
		fd_ = -1;
	}

	int get() const
	{
		return fd_;
	}
	bool isOpen() const
	{
		return fd_ >= 0;
	}

private:
	int fd_;
};

/*
 * readFileChunk - read the start of a file with one read
 * @path:     NUL-terminated file name
 * @buffer:   at least @capacity bytes
 * @capacity: most bytes to read (clamped to INT_MAX)
 *
 * Opens with O_CLOEXEC, so that a program that another thread executes
 * meanwhile does not inherit the descriptor.  Makes exactly one successful
 * read(2), repeated only while it fails with EINTR.  The descriptor is closed
 * on every path, also when the thread ends inside the read (cancelled, or by
 * pthread_exit from a signal handler).  Nothing is added to the data (no
 * NUL) and bytes past the result are left as they were.
 *
 * Returns the number of bytes read (0 to @capacity), or -1 when the file
 * cannot be opened or read, with errno telling why.
 */
int readFileChunk(const char *path, char *buffer, size_t capacity);

/*
 * findInfoField - value of a "name<blanks>: value" line of cpuinfo text
 * @text:  the text; never read past its length
 * @name:  NUL-terminated, non-empty field name, matched case-sensitively as a
 *         prefix of a line
 * @value: set to the value, in place within @text, when found
 *
 * Only the first occurrence of @name at the start of a line is examined.  The
 * first colon after it (on that line or a later one) must be followed by a
 * space; the value runs from the byte after that space up to the next newline
 * or the end of the text, and keeps any leading blank, carriage return or
 * NUL byte.  Allocates nothing.
 *
 * Returns true when the field is present and well formed, else false.
 */
bool findInfoField(Text text, const char *name, Text *value);

/*
 * textHasWord - whether a blank-separated list holds a word
 * @list: the list; it ends at its length or at its first NUL byte
 * @word: NUL-terminated, non-empty word
 *
 * Only space and tab separate words; the comparison is exact and
 * case-sensitive.
 */
bool textHasWord(Text list, const char *word);

} // namespace plumatorine

#endif
