// SPDX-License-Identifier: Apache-2.0
/*
 * A shelf as one self-contained HTML page: inline CSS and one small inline
 * script, whose hash the page's Content-Security-Policy allows and nothing
 * else, so that the page loads nothing from anywhere.  With scripts off the
 * whole table is there; the script adds sorting and a filter.  Every byte
 * from a folder is escaped for HTML, on top of the escaping of control
 * bytes every Message has.
 */
#include <stdio.h>
#include <string.h>

#include "tools/cpu_report/script_hash.h"
#include "tools/cpu_report/shelf_printer.h"

namespace cpureport
{

namespace
{

/* The page's script: sorting by a header's button, and the filter. */
constexpr char kScript[] = R"JS(
(function () {
  var table = document.getElementById('phones');
  var body = table.tBodies[0];
  var heads = table.tHead.rows[0].cells;
  var filter = document.getElementById('filter');
  document.getElementById('controls').hidden = false;
  function key(row, col) {
    if (row.className === 'not-read') return '\uffff';
    return row.cells[col].textContent;
  }
  Array.prototype.forEach.call(heads, function (head, col) {
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = head.textContent;
    head.textContent = '';
    head.appendChild(button);
    var ascending = true;
    button.addEventListener('click', function () {
      var rows = Array.prototype.slice.call(body.rows);
      rows.sort(function (a, b) {
        var x = key(a, col), y = key(b, col);
        return (x < y ? -1 : x > y ? 1 : 0) * (ascending ? 1 : -1);
      });
      rows.forEach(function (row) { body.appendChild(row); });
      head.setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
      ascending = !ascending;
    });
  });
  filter.addEventListener('change', function () {
    var want = filter.value.split('|');
    Array.prototype.forEach.call(body.rows, function (row) {
      var shown = true;
      if (want.length === 3 && row.className !== 'not-read') {
        var cell = row.cells[Number(want[0])];
        var features = (cell.getAttribute('data-features') || '').split(' ');
        shown = want[1] === 'without'
          ? cell.getAttribute('data-runs') !== 'no' && features.indexOf(want[2]) < 0
          : cell.getAttribute('data-runs') === want[2];
      } else if (want.length === 3) {
        shown = false;
      }
      row.hidden = !shown;
    });
  });
})();
)JS";

// The flex "order" values lift the heading, the headline and the controls above the table. The
// headline needs this: its counts are known only in end(), after the rows are already printed.
constexpr char kStyle[] = R"CSS(
body { font: 15px/1.4 system-ui, sans-serif; margin: 0; color: #1b1b1b; }
main { display: flex; flex-direction: column; gap: 1em; padding: 1em; max-width: 100%; box-sizing: border-box; }
h1 { order: -3; font-size: 1.3em; margin: 0; }
#headline { order: -2; }
#controls { order: -1; }
.scroll { overflow-x: auto; }
table { border-collapse: collapse; }
th { white-space: nowrap; }
th, td { border: 1px solid #bbb; padding: .3em .5em; vertical-align: top; text-align: left; }
th button { font: inherit; font-weight: bold; border: 0; background: none; padding: 0; cursor: pointer; text-decoration: underline dotted; }
td.yes { background: #d7f5dd; color: #0b5d1e; }
td.no { background: #fbe0e0; color: #8a1010; }
td.unknown { background: #fdf0c8; color: #6b4e00; }
td b { font-weight: bold; }
small { color: #555; }
tr.not-read td { background: #eee; font-style: italic; }
meter { width: 8em; vertical-align: middle; }
@media print { #controls { display: none; } .scroll { overflow: visible; } }
)CSS";

/* Prints @s for HTML text and attributes: & < > " ' escaped. */
void printHtml(const char *s)
{
	// Works byte by byte: the five characters are ASCII, so the bytes of a multi-byte UTF-8
	// character pass through unchanged.
	for (; *s != '\0'; s++)
		switch (*s) {
		case '&': fputs("&amp;", stdout); break;
		case '<': fputs("&lt;", stdout); break;
		case '>': fputs("&gt;", stdout); break;
		case '"': fputs("&quot;", stdout); break;
		case '\'': fputs("&#39;", stdout); break;
		default: putchar(*s);
		}
}

/* The CSS class of a verdict's cell, beside its word. */
const char *cellClass(Runs runs)
{
	// kCannotTell leaves the switch for the return below it, which also gives the function a
	// result for a value outside the three.
	switch (runs) {
	case Runs::kYes: return "yes";
	case Runs::kNo: return "no";
	case Runs::kCannotTell: break;
	}
	return "unknown";
}

// Prints the page as a stream: begin() opens the table and its body, row() and notRead() add one
// row each, and end() closes them and prints what needs the totals. A tag opened in one method is
// closed in another, so the methods have to change together.
class HtmlPrinter final : public ShelfPrinter
{
public:
	explicit HtmlPrinter(const ShelfColumns &columns) : columns_(columns) {}

	void begin() override
	{
		// The hash covers the script without its terminating NUL, which is what end() prints
		// between the script tags. One byte more or less there, even a line end, and the browser
		// refuses to run the script.
		const ScriptHash hash = scriptHash(kScript, sizeof kScript - 1);
		fputs("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
		      "<meta charset=\"utf-8\">\n"
		      "<meta name=\"viewport\" content=\"width=device-width, "
		      "initial-scale=1\">\n"
		      "<meta http-equiv=\"Content-Security-Policy\" "
		      "content=\"default-src 'none'; style-src "
		      "'unsafe-inline'; base-uri 'none'; form-action 'none'; "
		      "script-src 'sha256-",
		      stdout);
		fputs(hash.base64, stdout);
		// kStyle is an argument and not part of the format, because it holds "%" signs, as in
		// "max-width: 100%".
		printf("'\">\n<title>libplumatorinetest on a shelf of "
		       "phones</title>\n<style>%s</style>\n</head>\n<body>\n"
		       "<main>\n<h1>What libplumatorinetest's builds do on a "
		       "shelf of phones</h1>\n",
		       kStyle);
		printControls();
		fputs("<div class=\"scroll\">\n<table id=\"phones\">\n<thead>"
		      "<tr><th>phone</th>",
		      stdout);
		// The header has phone, installs with --ship, the builds and folder. row() prints its
		// cells in this order, and printControls() and the colspan in notRead() count on it.
		if (columns_.ship)
			fputs("<th>installs</th>", stdout);
		for (size_t i = 0; i < columns_.count; i++) {
			fputs("<th>", stdout);
			printHtml(kBuildNeeds[columns_.builds[i]].build->abi);
			fputs("</th>", stdout);
		}
		fputs("<th>folder</th></tr></thead>\n<tbody>\n", stdout);
	}

	void row(const ShelfRow &row) override
	{
		const FolderReading &f = *row.folder;
		fputs("<tr><td>", stdout);
		printHtml(f.file.name.text());
		// The small line appears only where there is an SDK or an abilist to show, and the dot
		// between them only where there are both.
		if (!f.file.sdk.empty() || f.abis.given) {
			fputs("<br><small>", stdout);
			if (!f.file.sdk.empty()) {
				fputs("SDK ", stdout);
				printHtml(f.file.sdk.text());
			}
			if (f.abis.given) {
				fputs(f.file.sdk.empty() ? "" : " · ", stdout);
				printHtml(f.abis.shown.text());
			}
			fputs("</small>", stdout);
		}
		fputs("</td>", stdout);
		if (columns_.ship) {
			// The reason becomes the cell's tooltip. It stands in a quoted attribute, which is why
			// printHtml() escapes quotes too.
			fputs("<td title=\"", stdout);
			printHtml(row.install->why.text());
			fputs("\">", stdout);
			printHtml(installsCell(*row.install, "left out"));
			if (row.install->translated == 1)
				fputs(" (translated)", stdout);
			fputs("</td>", stdout);
		}
		for (size_t i = 0; i < columns_.count; i++)
			printCell(f.phone.builds[columns_.builds[i]]);
		fputs("<td>", stdout);
		printHtml(f.file.folder.text());
		fputs("</td></tr>\n", stdout);
	}

	void notRead(const DeviceFile &file, const Message &why) override
	{
		// One cell spans the whole row: with two builds and --ship, 2 + 3 = 5 columns. The script
		// must not index such a row by column, and the class "not-read" is how it knows: sorting
		// up puts these rows last, and a chosen filter hides them.
		printf("<tr class=\"not-read\"><td colspan=\"%zu\">",
		       columns_.count + (columns_.ship ? 3 : 2));
		printHtml(file.folder.text());
		fputs(": not read: ", stdout);
		printHtml(why.text());
		fputs("</td></tr>\n", stdout);
	}

	void end(const ShelfSummary &s) override
	{
		// Closes what begin() left open, before anything that belongs below the table.
		fputs("</tbody>\n</table>\n</div>\n", stdout);
		if (columns_.ship)
			printHeadline(s);
		printf("<section id=\"summary\">\n<h2>Per build</h2>\n"
		       "<p id=\"read\">%d phone%s read, %d folder%s not "
		       "read</p>\n",
		       s.phones, s.phones == 1 ? "" : "s", s.notRead,
		       s.notRead == 1 ? "" : "s");
		for (size_t i = 0; i < columns_.count; i++) {
			// Two indexes: i is the column on the page, b the build's place in kBuildNeeds, by
			// which the summary's arrays are ordered.
			const size_t b = columns_.builds[i];
			const BuildCount &c = s.builds[b];
			fputs("<h3>", stdout);
			printHtml(kBuildNeeds[b].build->abi);
			printf("</h3>\n<p class=\"runs\" data-abi=\"%s\">runs "
			       "on %d of %d phones, cannot on %d, cannot tell "
			       "on %d</p>\n",
			       kBuildNeeds[b].build->abi, c.runs, s.phones,
			       c.cannot, c.cannotTell);
			// ShelfSummary::add() counts these features only on phones where the verdict is yes
			// and the features are known, so a meter's maximum can be below the number of phones
			// the build runs on.
			printFeatures(b, c.features,
				      "of the phones it runs on");
		}
		fputs("</section>\n<script>", stdout);
		// Printed raw: escaping would change the bytes the hash was made from. It comes after the
		// table and the controls because the script looks them up as soon as it runs.
		fputs(kScript, stdout);
		fputs("</script>\n</main>\n</body>\n</html>\n", stdout);
	}

private:
	/* The filter: per build, its verdicts and each feature missing. */
	void printControls() const
	{
		// Hidden until the script shows it, as the filter does nothing without scripts. The empty
		// value of "every phone" splits into one part and not three, so the script then shows all
		// rows.
		fputs("<div id=\"controls\" hidden><label>Show <select "
		      "id=\"filter\"><option value=\"\">every phone</option>",
		      stdout);
		// The first build's cell index in a row: 1 after the phone, or 2 where the installs column
		// stands between. The script uses first + i to pick the cell, so a column added before the
		// builds must be counted here.
		const size_t first = columns_.ship ? 2 : 1;
		for (size_t i = 0; i < columns_.count; i++) {
			const size_t b = columns_.builds[i];
			const char *abi = kBuildNeeds[b].build->abi;
			// The script compares these words with a cell's data-runs, which printCell() takes
			// from runsCell(); the two must stay the same.
			static const char *const kWords[] = {"yes", "no", "?"};
			for (const char *word : kWords)
				printf("<option value=\"%zu|runs|%s\">where %s "
				       "is %s</option>",
				       first + i, word, abi, word);
			// The value has three parts, split at "|": column, "without", feature. The feature is
			// the same short name that printCell() puts in data-features, so a short name may hold
			// neither "|" nor a space.
			for (const plumatorine::FeatureName &f : featuresOf(b))
				printf("<option value=\"%zu|without|%s\">where "
				       "%s runs without %s</option>",
				       first + i, shortName(f.name), abi,
				       shortName(f.name));
		}
		fputs("</select></label> Click a column's name to sort by "
		      "it.</div>\n",
		      stdout);
	}

	static void printCell(const BuildAnswer &a)
	{
		const Runs runs = a.verdict.runs;
		printf("<td class=\"%s\" data-runs=\"%s\" data-features=\"",
		       cellClass(runs), runsCell(runs));
		// Features are named for "cannot tell" as well as for yes: they tell what the build would
		// find if it runs. They are left out for no, and where the capture's features are not what
		// the build would see.
		const bool named = runs != Runs::kNo && a.verdict.featuresKnown;
		// Empty before the first name and a space after it, so the list reads "a b", ready for the
		// script to split at spaces.
		const char *separator = "";
		if (named)
			for (const plumatorine::FeatureName &f :
			     plumatorine::featureNames(a.answers.family))
				if (a.answers.features & f.bit) {
					printf("%s%s", separator,
					       shortName(f.name));
					separator = " ";
				}
		// Ends data-features and opens the tooltip, which holds the verdict's reason and then its
		// note, if any, in parentheses.
		fputs("\" title=\"", stdout);
		printHtml(a.verdict.why.text());
		if (!a.verdict.note.empty()) {
			fputs(" (", stdout);
			printHtml(a.verdict.note.text());
			fputs(")", stdout);
		}
		printf("\"><b>%s</b>", runsCell(runs));
		if (named)
			for (const plumatorine::FeatureName &f :
			     plumatorine::featureNames(a.answers.family))
				if (a.answers.features & f.bit)
					printf(" %s", shortName(f.name));
		fputs("</td>", stdout);
	}

	/* Each feature's share, as a meter, with the phones that lack it. */
	static void printFeatures(size_t b, const FeatureCount *counts,
				  const char *of)
	{
		// @counts runs parallel to featuresOf(b), so f has to advance for a skipped feature too;
		// that is why it is stepped in the subscript, before the "continue".
		size_t f = 0;
		for (const plumatorine::FeatureName &name : featuresOf(b)) {
			const FeatureCount &c = counts[f++];
			// No phone was counted for this feature: there is nothing to show, and the percentage
			// below would divide by zero.
			if (c.of == 0)
				continue;
			// The multiplication comes first, since present / of alone would be 0 for all but a
			// full share. The result is rounded down: 2 of 3 prints as 66%.
			printf("<p class=\"feature\" data-abi=\"%s\" "
			       "data-feature=\"%s\">%s: <meter min=\"0\" "
			       "max=\"%d\" value=\"%d\"></meter> %d of %d "
			       "(%d%%) %s",
			       kBuildNeeds[b].build->abi, shortName(name.name),
			       shortName(name.name), c.of, c.present, c.present,
			       c.of, 100 * c.present / c.of, of);
			if (c.without.count() > 0) {
				fputs("; without: ", stdout);
				printNames(c.without);
			}
			fputs("</p>\n", stdout);
		}
	}

	static void printNames(const NameList &names)
	{
		// printHtml() takes a string, so each byte goes through this one-character string, whose
		// second byte stays the terminator. The line end between two names becomes a comma and a
		// space.
		char one[2] = {0, 0};
		for (const char *p = names.lines(); *p != '\0'; p++) {
			one[0] = *p;
			printHtml(*p == '\n' ? ", " : one);
		}
		// count() includes the names that were not kept: with 21 phones, 20 are listed and the
		// dots stand for the last.
		if (names.count() > kNamesShown)
			fputs(", ...", stdout);
	}

	/* With --ship: who is left out and who runs a build translated. */
	static void printHeadline(const ShelfSummary &s)
	{
		// Printed below the table; the style sheet's "order" shows it above.
		fputs("<section id=\"headline\">\n", stdout);
		// The entries refer to the summary's lists without copying them, which is enough as the
		// array ends with this call.
		const struct {
			const char *id, *what;
			const NameList &names;
		} lists[] = {
		    {"left-out", "Left out", s.leftOut},
		    {"translated", "Translated", s.translated},
		    {"installs-unknown", "Cannot tell what they install",
		     s.installUnknown},
		};
		// A list with no phones still prints its line, as "Left out: 0 phones".
		for (const auto &l : lists) {
			printf("<p id=\"%s\"><strong>%s: %d phone%s</strong>",
			       l.id, l.what, l.names.count(),
			       l.names.count() == 1 ? "" : "s");
			if (l.names.count() > 0) {
				fputs(": ", stdout);
				printNames(l.names);
			}
			fputs("</p>\n", stdout);
		}
		// Goes over every build in kBuildNeeds and not just the columns, so a build that some
		// phone installs is shown even where it has no column.
		for (size_t b = 0; b < kBuildCount; b++) {
			if (s.installs[b] == 0)
				continue;
			// Noun and verb agree with the number: "1 phone installs", "2 phones install".
			printf("<p class=\"installs\" data-abi=\"%s\">%d "
			       "phone%s install%s %s</p>\n",
			       kBuildNeeds[b].build->abi, s.installs[b],
			       s.installs[b] == 1 ? "" : "s",
			       s.installs[b] == 1 ? "s" : "",
			       kBuildNeeds[b].build->abi);
			// Here the share is of the phones that install this build, counted apart from those it
			// merely runs on.
			printFeatures(b, s.installed[b], "of those");
		}
		fputs("</section>\n", stdout);
	}

	const ShelfColumns &columns_;
};

} // namespace

ShelfPrinter &htmlShelfPrinter(const ShelfColumns &columns)
{
	// Made on the first call and kept until the program ends; @columns of any later call is not
	// looked at.
	static HtmlPrinter printer(columns);
	return printer;
}

} // namespace cpureport
