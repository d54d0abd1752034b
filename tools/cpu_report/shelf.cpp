// SPDX-License-Identifier: Apache-2.0
/*
 * A shelf: each folder read, counted and handed to its format's printer.
 */
#include "tools/cpu_report/shelf.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "tools/cpu_report/listing.h"
#include "tools/cpu_report/shelf_printer.h"

namespace cpureport
{

namespace
{

// Runs a whole shelf report: printShelf settles the columns, lists the root if there is one, picks
// a printer by format, and passes each folder to readOne between the printer's begin and end.
// readOne reads one folder into a reused static buffer, adds it to the summary and prints its row,
// or counts it as not read. The summary therefore has to be complete before end prints it. The
// static state means that only one shelf can be printed at a time.
ShelfPrinter &printerFor(ShelfFormat format, const ShelfColumns &columns)
{
	switch (format) {
	case ShelfFormat::kCsv: return csvShelfPrinter(columns);
	case ShelfFormat::kJson: return jsonShelfPrinter(columns);
	case ShelfFormat::kHtml: return htmlShelfPrinter(columns);
	case ShelfFormat::kText: break;
	}
	return textShelfPrinter(columns);
}

/* One folder: read, counted and printed.  False where it was not read. */
bool readOne(const char *path, const ShelfRequest &request,
	     ShelfPrinter &printer, ShelfSummary *summary)
{
	static FolderReading reading;
	// Cleared for each folder, so that nothing of the previous phone shows up in this one's row.
	reading = FolderReading();
	Message why;
	if (!readFolder(path, &reading, &why)) {
		// The device file is read on its own here, so that the row for an unread folder can still
		// say which phone it is.
		DeviceFile file;
		readDeviceFile(path, {}, &file);
		summary->notRead++;
		printer.notRead(file, why);
		return false;
	}
	if (request.format != ShelfFormat::kJson)
		for (int i = 0; i < reading.phone.warnings.count; i++)
			fprintf(stderr, "cpu-report: warning: %s: %s\n",
				reading.file.folder.text(),
				reading.phone.warnings.items[i].text());
	Install install;
	if (request.ship.given)
		install = installOf(request.ship, reading.phone, reading.abis,
				    reading.file.sdkLevel);
	// Without a list of shipped builds the row gets nullptr, not the unfilled install.
	const ShelfRow row = {&reading,
			      request.ship.given ? &install : nullptr};
	summary->add(row);
	printer.row(row);
	return true;
}

} // namespace

int printShelf(const ShelfRequest &request)
{
	static ShelfColumns columns;
	// With only = {2}, count is 1 and builds[0] is 2; with no selection, builds[i] is i for every
	// build.
	columns.count = request.onlyCount > 0 ? request.onlyCount : kBuildCount;
	for (size_t i = 0; i < columns.count; i++)
		columns.builds[i] = request.onlyCount > 0 ? request.only[i] : i;
	columns.ship = request.ship.given;

	ShelfListing listing;
	if (request.root != nullptr) {
		Message why;
		// Done before the printer begins, so a root that cannot be listed yields just the error
		// and no half-made report.
		if (!listing.list(request.root, &why)) {
			printError(why, request.format == ShelfFormat::kJson);
			outputWritten();
			return 1;
		}
	}
	ShelfPrinter &printer = printerFor(request.format, columns);
	static ShelfSummary summary;
	summary = ShelfSummary();
	printer.begin();
	bool allRead = true;
	if (request.root == nullptr) {
		// readOne stands left of && so that it runs for every folder, even after one has failed.
		for (int i = 0; i < request.count; i++)
			allRead = readOne(request.folders[i], request, printer,
					  &summary) &&
				  allRead;
	} else {
		for (size_t i = 0; i < listing.count(); i++) {
			const char *path = listing.path(i);
			struct stat st;
			// Skips plain files under the root. A path whose stat fails still goes to readOne, so
			// it is reported rather than silently passed over.
			if (stat(path, &st) == 0 && !S_ISDIR(st.st_mode))
				continue;
			allRead = readOne(path, request, printer, &summary) &&
				  allRead;
		}
	}
	printer.end(summary);
	if (summary.phones == 0 && summary.notRead == 0) {
		Message none;
		none.add("no device folder to read");
		if (request.root != nullptr)
			none.add(
			    " under %s",
			    escaped({request.root, strlen(request.root)}, 200)
				.text());
		// Never as JSON, whatever the format: the printer has already written its output, so this
		// goes to stderr only.
		printError(none, false);
	}
	// outputWritten comes first so that the flush happens even when a folder was not read.
	return outputWritten() && allRead && summary.phones > 0 ? 0 : 1;
}

} // namespace cpureport
