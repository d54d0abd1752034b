/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The formats of a shelf, each a printer of its own over the same rows: a
 * format added touches no other.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_SHELF_PRINTER_H
#define PLUMATORINE_TOOLS_CPU_REPORT_SHELF_PRINTER_H

#include "tools/cpu_report/summary.h"

namespace cpureport
{

/* What a shelf's output shows: the builds answered for, and the installs. */
struct ShelfColumns {
	size_t builds[kBuildCount]; // kBuildNeeds' indexes, in order
	size_t count;
	bool ship; // --ship: the installs column and its summary
};

/*
 * A format.  begin() comes first, then row() or notRead() for each folder
 * in order, then end() with the summary of them all; each prints to
 * standard output as it is called.
 */
class ShelfPrinter
{
public:
	virtual void begin() = 0;
	virtual void row(const ShelfRow &row) = 0;
	virtual void notRead(const DeviceFile &file, const Message &why) = 0;
	virtual void end(const ShelfSummary &summary) = 0;

protected:
	~ShelfPrinter() = default;
};

/* The formats, each for @columns, which must outlive it. */
ShelfPrinter &textShelfPrinter(const ShelfColumns &columns);
ShelfPrinter &csvShelfPrinter(const ShelfColumns &columns);
ShelfPrinter &jsonShelfPrinter(const ShelfColumns &columns);
ShelfPrinter &htmlShelfPrinter(const ShelfColumns &columns);

} // namespace cpureport

#endif
