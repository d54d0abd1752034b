// SPDX-License-Identifier: Apache-2.0
/*
 * Listing a shelf's root.
 */
#include "tools/cpu_report/listing.h"

#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

namespace cpureport
{

namespace
{

// Gathers the names in a folder into one growing block of text, with an offset for each, then
// sorts the offsets and leaves the text where it is. A path is put together only when asked for,
// from the root and one name, so the caller's root string must outlive the listing: only its
// pointer is kept. The compare function gets no context from qsort and finds the text through this
// variable, so it must be set before each sort, and two listings must not sort at once.
const char *gSortedText = nullptr; // for qsort's compare

int byName(const void *a, const void *b)
{
	return strcmp(gSortedText + *static_cast<const size_t *>(a),
		      gSortedText + *static_cast<const size_t *>(b));
}

} // namespace

ShelfListing::~ShelfListing()
{
	free(text_);
	free(offsets_);
}

bool ShelfListing::list(const char *root, Message *why)
{
	const Message shown = escaped({root, strlen(root)}, 200);
	struct stat st;
	if (stat(root, &st) != 0) {
		why->add("cannot read %s: %s", shown.text(), strerror(errno));
		return false;
	}
	if (!S_ISDIR(st.st_mode)) {
		why->add("%s is not a folder: --shelf takes a folder of device "
			 "folders",
			 shown.text());
		return false;
	}
	root_ = root;
	rootLength_ = strlen(root);
	// Stopping at length 1 keeps the root "/" itself, while "shelf//" is cut to "shelf".
	while (rootLength_ > 1 && root[rootLength_ - 1] == '/')
		rootLength_--;
	static char cpuinfo[kPathBytes + 16];
	snprintf(cpuinfo, sizeof cpuinfo, "%.*s/cpuinfo",
		 static_cast<int>(rootLength_), root);
	if (stat(cpuinfo, &st) == 0) {
		why->add("%s is itself a phone's capture: drop --shelf to read "
			 "it",
			 shown.text());
		return false;
	}
	DIR *dir = opendir(root);
	if (dir == nullptr) {
		why->add("cannot list %s: %s", shown.text(), strerror(errno));
		return false;
	}
	int error = 0;
	for (;;) {
		// readdir returns null both at the end and on failure, and only errno tells them apart. It
		// is cleared before each call because the work in between may have set it.
		errno = 0;
		const struct dirent *e = readdir(dir);
		if (e == nullptr) {
			error = errno;
			break;
		}
		if (e->d_name[0] != '.' && !add(e->d_name)) {
			error = ENOMEM;
			break;
		}
	}
	closedir(dir);
	if (error != 0) {
		why->add("cannot list %s: %s", shown.text(), strerror(error));
		return false;
	}
	gSortedText = text_;
	if (count_ > 0) /* an empty root has no block to sort */
		qsort(offsets_, count_, sizeof *offsets_, byName);
	return true;
}

const char *ShelfListing::path(size_t i) const
{
	static char path[2 * kPathBytes];
	// root_ still has its trailing slashes, so the length limits what is printed; for "/" no
	// second slash is added.
	snprintf(path, sizeof path, "%.*s%s%s", static_cast<int>(rootLength_),
		 root_, root_[rootLength_ - 1] == '/' ? "" : "/",
		 text_ + offsets_[i]);
	return path;
}

bool ShelfListing::add(const char *name)
{
	const size_t length = strlen(name) + 1;
	if (used_ + length > room_) {
		// used_ is at most room_, so the new room always holds the name: a first name of 4
		// characters needs 5 bytes and gets (0 + 5) * 2 = 10.
		const size_t room = (room_ + length) * 2;
		char *text = static_cast<char *>(realloc(text_, room));
		if (text == nullptr)
			return false;
		// The member changes only after success; a failed realloc leaves the old block valid, for
		// the destructor to free.
		text_ = text, room_ = room;
	}
	if (count_ == capacity_) {
		const size_t capacity = capacity_ * 2 + 16;
		size_t *offsets = static_cast<size_t *>(
		    realloc(offsets_, capacity * sizeof *offsets));
		if (offsets == nullptr)
			return false;
		offsets_ = offsets, capacity_ = capacity;
	}
	memcpy(text_ + used_, name, length);
	// An offset stays right when realloc moves the block, where a pointer would not. "b" then "a"
	// get 0 and 2, which sort to 2, 0.
	offsets_[count_++] = used_;
	used_ += length;
	return true;
}

} // namespace cpureport
