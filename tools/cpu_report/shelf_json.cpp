// SPDX-License-Identifier: Apache-2.0
/*
 * A shelf as JSON lines: per phone an object per build (output.h's), with
 * --ship one more with what it installs; one object per folder not read;
 * then one "summary" object.
 */
#include <stdio.h>

#include "tools/cpu_report/shelf_printer.h"

namespace cpureport
{

namespace
{

/* @names as a JSON array of strings. */
void printNameArray(const NameList &names)
{
	putchar('[');
	const char *p = names.lines();
	// Takes one line of the list per turn. An empty list skips the loop and prints [].
	for (bool first = true; *p != '\0'; first = false) {
		const char *end = p;
		while (*end != '\0' && *end != '\n')
			end++;
		// lines() has no terminator after each name, so the name is cut out by its length before
		// it is printed as a JSON string.
		Message one;
		one.add("%.*s", static_cast<int>(end - p), p);
		fputs(first ? "" : ", ", stdout);
		printJsonString(one.text());
		// Steps over the line end; after the last name p is at the terminator, which ends the
		// loop.
		p = *end == '\n' ? end + 1 : end;
	}
	putchar(']');
}

/* "key": {"count": N, "phones": [...]} */
void printNamed(const char *key, const NameList &names)
{
	// Starts with a comma, so it must follow another member. The count is of all names while the
	// array holds at most kNamesShown: 25 phones give a count of 25 and 20 names.
	printf(", \"%s\": {\"count\": %d, \"phones\": ", key, names.count());
	printNameArray(names);
	putchar('}');
}

/* The features of build @b, counted in @counts, as an array. */
void printFeatureCounts(size_t b, const FeatureCount *counts)
{
	putchar('[');
	size_t f = 0;
	for (const plumatorine::FeatureName &name : featuresOf(b)) {
		// counts[f] belongs to the f-th feature of featuresOf(b), the order in which
		// countFeatures() filled it.
		const FeatureCount &c = counts[f];
		printf("%s{\"name\": ", f == 0 ? "" : ", ");
		printJsonString(shortName(name.name));
		// "without" is computed and so exact, 2 for 47 of 49, even where "without_phones" is cut
		// short.
		printf(", \"present\": %d, \"of\": %d, \"without\": %d, "
		       "\"without_phones\": ",
		       c.present, c.of, c.of - c.present);
		printNameArray(c.without);
		putchar('}');
		f++;
	}
	putchar(']');
}

class JsonPrinter final : public ShelfPrinter
{
public:
	explicit JsonPrinter(const ShelfColumns &columns) : columns_(columns) {}

	// JSON lines have no header: each line is an object of its own.
	void begin() override {}

	void row(const ShelfRow &row) override
	{
		const FolderReading &f = *row.folder;
		// Only borrows from the row's folder, so it must not be kept past this call.
		const AnswerContext run = {f.file.folder.text(), f.abis.given,
					   f.haveLists, &f.phone.warnings,
					   &f.file};
		for (size_t i = 0; i < columns_.count; i++)
			printJson(run, f.phone.builds[columns_.builds[i]]);
		// Without --ship row.install is null, so this return must come before it is dereferenced.
		if (!columns_.ship)
			return;
		printJsonInstall(run, *row.install);
	}

	void notRead(const DeviceFile &file, const Message &why) override
	{
		// The members that follow go into the object started here, which puts() closes along with
		// the line.
		printJsonStart(file.folder.text(), &file);
		printf(", \"not_read\": ");
		printJsonString(why.text());
		puts("}");
	}

	void end(const ShelfSummary &s) override
	{
		// The whole summary is one line: no line end may be printed before the last puts().
		printf("{\"summary\": {\"phones\": %d, \"not_read\": %d, "
		       "\"builds\": [",
		       s.phones, s.notRead);
		for (size_t i = 0; i < columns_.count; i++) {
			const size_t b = columns_.builds[i];
			const BuildCount &c = s.builds[b];
			printf("%s{\"abi\": ", i == 0 ? "" : ", ");
			printJsonString(kBuildNeeds[b].build->abi);
			printf(", \"runs\": %d, \"cannot\": %d, "
			       "\"cannot_tell\": %d, \"features\": ",
			       c.runs, c.cannot, c.cannotTell);
			printFeatureCounts(b, c.features);
			putchar('}');
		}
		putchar(']');
		if (columns_.ship) {
			printNamed("left_out", s.leftOut);
			printNamed("translated", s.translated);
			printNamed("installs_unknown", s.installUnknown);
			printf(", \"installs\": [");
			// Not chosen by index, as for the builds above: builds that no phone installs are
			// skipped, so the first one printed need not be number 0.
			const char *separator = "";
			for (size_t b = 0; b < kBuildCount; b++) {
				if (s.installs[b] == 0)
					continue;
				printf("%s{\"abi\": ", separator);
				printJsonString(kBuildNeeds[b].build->abi);
				printf(", \"phones\": %d, \"features\": ",
				       s.installs[b]);
				printFeatureCounts(b, s.installed[b]);
				putchar('}');
				separator = ", ";
			}
			putchar(']');
		}
		// Closes the summary and the object around it.
		puts("}}");
	}

private:
	const ShelfColumns &columns_;
};

} // namespace

ShelfPrinter &jsonShelfPrinter(const ShelfColumns &columns)
{
	static JsonPrinter printer(columns);
	return printer;
}

} // namespace cpureport
