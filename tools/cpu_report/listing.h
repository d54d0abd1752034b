/* SPDX-License-Identifier: Apache-2.0 */
/*
 * Listing a shelf's root: the names of its device folders, sorted, kept in
 * one block (a few bytes a phone), so that a shelf of thousands costs
 * little more than one phone.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_LISTING_H
#define PLUMATORINE_TOOLS_CPU_REPORT_LISTING_H

#include <stddef.h>

#include "tools/cpu_report/message.h"

namespace cpureport
{

class ShelfListing
{
public:
	ShelfListing() = default;
	ShelfListing(const ShelfListing &) = delete;
	ShelfListing &operator=(const ShelfListing &) = delete;
	~ShelfListing();

	/*
	 * list - the names under @root but dot names (hidden folders,
	 * cpu-report-capture's partial ones among them), sorted; false with
	 * @why where @root is missing, no folder, itself a capture (it holds a
	 * cpuinfo: --shelf was given one phone's folder), or cannot be read.
	 */
	bool list(const char *root, Message *why);

	size_t count() const
	{
		return count_;
	}

	/*
	 * The path of the @i-th name: @root (without its trailing slashes)
	 * and the name; valid until the next call.
	 */
	const char *path(size_t i) const;

private:
	bool add(const char *name);

	const char *root_ = nullptr;
	size_t rootLength_ = 0;
	char *text_ = nullptr;
	size_t used_ = 0, room_ = 0;
	size_t *offsets_ = nullptr;
	size_t count_ = 0, capacity_ = 0;
};

} // namespace cpureport

#endif
