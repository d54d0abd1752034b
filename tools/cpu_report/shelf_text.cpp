// SPDX-License-Identifier: Apache-2.0
/*
 * A shelf as a text table: a row per phone, a column per build, then the
 * summary in sentences.
 */
#include <stdio.h>
#include <string.h>

#include "tools/cpu_report/shelf_printer.h"

namespace cpureport
{

namespace
{

constexpr size_t kNameWidth = 30;
constexpr size_t kInstallsWidth = 12;

/* @s in @width columns: cut at a character's start, or padded. */
void printPadded(const char *s, size_t width)
{
	size_t shown = 0, i = 0;
	for (; s[i] != '\0'; i++) {
		const bool starts =
		    (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
		if (starts && shown == width)
			break;
		shown += starts;
	}
	printf("%.*s%*s", static_cast<int>(i), s,
	       static_cast<int>(width - shown), "");
}

/* The width of @index's column: its longest cell, or its name. */
size_t columnWidth(size_t index)
{
	size_t width = strlen("yes");
	for (const plumatorine::FeatureName &f : featuresOf(index))
		width += 1 + strlen(shortName(f.name));
	const size_t abi = strlen(kBuildNeeds[index].build->abi);
	return width > abi ? width : abi;
}

/* "a, b, c" of @names, and ", ..." past those shown. */
void printNames(const NameList &names)
{
	for (const char *p = names.lines(); *p != '\0'; p++)
		if (*p == '\n')
			fputs(", ", stdout);
		else
			putchar(*p);
	if (names.count() > kNamesShown)
		fputs(", ...", stdout);
}

/* "3 phones", "1 phone". */
void printPhones(int n, const char *thing)
{
	printf("%d %s%s", n, thing, n == 1 ? "" : "s");
}

class TextPrinter final : public ShelfPrinter
{
public:
	explicit TextPrinter(const ShelfColumns &columns) : columns_(columns) {}

	void begin() override
	{
		printPadded("phone", kNameWidth);
		fputs("  ", stdout);
		if (columns_.ship)
			printPadded("installs", kInstallsWidth + 2);
		for (size_t i = 0; i < columns_.count; i++)
			printCell(kBuildNeeds[columns_.builds[i]].build->abi,
				  i);
		puts("folder");
	}

	void row(const ShelfRow &row) override
	{
		printPadded(row.folder->file.name.text(), kNameWidth);
		fputs("  ", stdout);
		if (columns_.ship)
			printPadded(installsCell(*row.install, "-"),
				    kInstallsWidth + 2);
		for (size_t i = 0; i < columns_.count; i++)
			printCell(
			    cellOf(row.folder->phone.builds[columns_.builds[i]])
				.text(),
			    i);
		puts(row.folder->file.folder.text());
	}

	void notRead(const DeviceFile &file, const Message &why) override
	{
		printf("%s: not read: %s\n", file.folder.text(), why.text());
	}

	void end(const ShelfSummary &s) override
	{
		putchar('\n');
		printPhones(s.phones, "phone");
		fputs(" read", stdout);
		if (s.notRead > 0) {
			fputs(", ", stdout);
			printPhones(s.notRead, "folder");
			fputs(" not read", stdout);
		}
		putchar('\n');
		for (size_t i = 0; i < columns_.count; i++) {
			const size_t b = columns_.builds[i];
			const BuildCount &c = s.builds[b];
			printf("%s: runs on %d of %d phones, cannot on %d, "
			       "cannot tell on %d\n",
			       kBuildNeeds[b].build->abi, c.runs, s.phones,
			       c.cannot, c.cannotTell);
		}
		for (size_t i = 0; i < columns_.count; i++) {
			const size_t b = columns_.builds[i];
			printFeatures(b, s.builds[b].features, false);
		}
		if (!columns_.ship)
			return;
		printNamed("left out", s.leftOut);
		printNamed("translated", s.translated);
		printNamed("cannot tell what they install", s.installUnknown);
		for (size_t b = 0; b < kBuildCount; b++)
			if (s.installs[b] > 0)
				printFeatures(b, s.installed[b], true);
	}

private:
	/* Column @i's cell, padded. */
	void printCell(const char *text, size_t i) const
	{
		printPadded(text, columnWidth(columns_.builds[i]) + 2);
	}

	/*
	 * "abi: NEON on 1 of 2; 1 without: names", or of the phones that
	 * install it: "NEON on 47 of 49 phones that install abi; without:
	 * names".
	 */
	static void printFeatures(size_t b, const FeatureCount *counts,
				  bool installed)
	{
		size_t f = 0;
		for (const plumatorine::FeatureName &name : featuresOf(b)) {
			const FeatureCount &c = counts[f++];
			if (c.of == 0)
				continue;
			if (installed)
				printf("%s on %d of %d phone%s that install%s "
				       "%s",
				       shortName(name.name), c.present, c.of,
				       c.of == 1 ? "" : "s",
				       c.of == 1 ? "s" : "",
				       kBuildNeeds[b].build->abi);
			else
				printf("%s: %s on %d of %d",
				       kBuildNeeds[b].build->abi,
				       shortName(name.name), c.present, c.of);
			if (c.without.count() > 0) {
				printf("; %d without: ", c.without.count());
				printNames(c.without);
			}
			putchar('\n');
		}
	}

	/* "left out: 2 phones: names", where there are any. */
	static void printNamed(const char *what, const NameList &names)
	{
		if (names.count() == 0)
			return;
		printf("%s: ", what);
		printPhones(names.count(), "phone");
		fputs(": ", stdout);
		printNames(names);
		putchar('\n');
	}

	const ShelfColumns &columns_;
};

} // namespace

ShelfPrinter &textShelfPrinter(const ShelfColumns &columns)
{
	static TextPrinter printer(columns);
	return printer;
}

} // namespace cpureport
