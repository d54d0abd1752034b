// SPDX-License-Identifier: Apache-2.0
/*
 * A shelf as CSV (RFC 4180): a header, then a record per folder; no
 * summary, which a spreadsheet makes itself.
 */
#include <stdio.h>

#include "tools/cpu_report/shelf_printer.h"

namespace cpureport
{

namespace
{

/* A field: quoted, with its quotes doubled, then @after. */
void printField(const char *s, const char *after)
{
	putchar('"');
	// A quote inside the text is written twice: a"b comes out as "a""b". Commas and line ends need
	// nothing more, as the field is always quoted.
	for (; *s; s++) {
		if (*s == '"')
			putchar('"');
		putchar(*s);
	}
	printf("\"%s", after);
}

class CsvPrinter final : public ShelfPrinter
{
public:
	explicit CsvPrinter(const ShelfColumns &columns) : columns_(columns) {}

	void begin() override
	{
		// Three fixed columns, then those that depend on columns_; row() and notRead() must print
		// as many fields in the same order.
		fputs("\"phone\",\"folder\",\"not_read\"", stdout);
		if (columns_.ship)
			fputs(",\"installs\",\"translated\"", stdout);
		for (size_t i = 0; i < columns_.count; i++)
			printf(",\"%s\"",
			       kBuildNeeds[columns_.builds[i]].build->abi);
		putchar('\n');
	}

	void row(const ShelfRow &row) override
	{
		printField(row.folder->file.name.text(), ",");
		printField(row.folder->file.folder.text(), ",");
		// not_read is empty for a phone that was read. It has no comma after it, so each later
		// field brings its own before it.
		printField("", "");
		if (columns_.ship) {
			putchar(',');
			printField(installsCell(*row.install, ""), ",");
			printField(translatedCell(*row.install), "");
		}
		for (size_t i = 0; i < columns_.count; i++) {
			putchar(',');
			printField(
			    cellOf(row.folder->phone.builds[columns_.builds[i]])
				.text(),
			    "");
		}
		putchar('\n');
	}

	void notRead(const DeviceFile &file, const Message &why) override
	{
		printField("", ",");
		printField(file.folder.text(), ",");
		printField(why.text(), "");
		// Fills the record to the header's length: with two builds and --ship, 4 empty fields
		// after the 3 fixed ones.
		const size_t empty = columns_.count + (columns_.ship ? 2 : 0);
		for (size_t i = 0; i < empty; i++)
			fputs(",\"\"", stdout);
		putchar('\n');
	}

	void end(const ShelfSummary &) override {}

private:
	const ShelfColumns &columns_;
};

} // namespace

ShelfPrinter &csvShelfPrinter(const ShelfColumns &columns)
{
	// Built on the first call; a later call gets this same printer, with the first call's columns.
	static CsvPrinter printer(columns);
	return printer;
}

} // namespace cpureport
