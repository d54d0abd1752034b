// SPDX-License-Identifier: Apache-2.0
/*
 * A shelf as one self-contained HTML page: inline CSS and one small inline
 * script, whose hash the page's Content-Security-Policy allows and nothing
 * else, so that the page loads nothing from anywhere.  With scripts off the
 * whole table is there; the script adds sorting and a filter.  Every byte
 * from a folder is escaped for HTML, on top of the escaping of control
 * bytes every Message has.
 */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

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

/* SHA-256 (FIPS 180-4) of @length bytes at @data, into @digest. */
void sha256(const unsigned char *data, size_t length, unsigned char digest[32])
{
	static const uint32_t k[64] = {
	    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b,
	    0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01,
	    0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7,
	    0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc,
	    0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152,
	    0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147,
	    0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
	    0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
	    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819,
	    0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08,
	    0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f,
	    0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208,
	    0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
	uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
			 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
	const auto rotr = [](uint32_t x, int n) {
		return x >> n | x << (32 - n);
	};
	const size_t blocks = (length + 9 + 63) / 64;
	for (size_t block = 0; block < blocks; block++) {
		uint32_t w[64];
		for (int i = 0; i < 16; i++) {
			uint32_t word = 0;
			for (int j = 0; j < 4; j++) {
				const size_t at =
				    block * 64 + size_t(i) * 4 + size_t(j);
				const uint64_t bits = uint64_t{length} * 8;
				unsigned char byte = 0;
				if (at < length)
					byte = data[at];
				else if (at == length)
					byte = 0x80;
				else if (at >= blocks * 64 - 8)
					byte = static_cast<unsigned char>(
					    bits >>
					    (8 * (blocks * 64 - 1 - at)));
				word = word << 8 | byte;
			}
			w[i] = word;
		}
		for (int i = 16; i < 64; i++) {
			const uint32_t s0 = rotr(w[i - 15], 7) ^
					    rotr(w[i - 15], 18) ^
					    w[i - 15] >> 3;
			const uint32_t s1 = rotr(w[i - 2], 17) ^
					    rotr(w[i - 2], 19) ^ w[i - 2] >> 10;
			w[i] = w[i - 16] + s0 + w[i - 7] + s1;
		}
		uint32_t v[8];
		memcpy(v, h, sizeof v);
		for (int i = 0; i < 64; i++) {
			const uint32_t s1 =
			    rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
			const uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
			const uint32_t t1 = v[7] + s1 + ch + k[i] + w[i];
			const uint32_t s0 =
			    rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
			const uint32_t maj =
			    (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
			memmove(v + 1, v, 7 * sizeof v[0]);
			v[4] += t1;
			v[0] = t1 + s0 + maj;
		}
		for (int i = 0; i < 8; i++)
			h[i] += v[i];
	}
	for (int i = 0; i < 32; i++)
		digest[i] =
		    static_cast<unsigned char>(h[i / 4] >> (24 - 8 * (i % 4)));
}

/* Prints @length bytes at @data in base64 (RFC 4648), padded. */
void printBase64(const unsigned char *data, size_t length)
{
	static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"
				      "opqrstuvwxyz0123456789+/";
	for (size_t i = 0; i < length; i += 3) {
		const uint32_t n =
		    uint32_t{data[i]} << 16 |
		    (i + 1 < length ? uint32_t{data[i + 1]} << 8 : 0) |
		    (i + 2 < length ? uint32_t{data[i + 2]} : 0);
		putchar(kDigits[n >> 18 & 63]);
		putchar(kDigits[n >> 12 & 63]);
		putchar(i + 1 < length ? kDigits[n >> 6 & 63] : '=');
		putchar(i + 2 < length ? kDigits[n & 63] : '=');
	}
}

/* The CSS class of a verdict's cell, beside its word. */
const char *cellClass(Runs runs)
{
	switch (runs) {
	case Runs::kYes: return "yes";
	case Runs::kNo: return "no";
	case Runs::kCannotTell: break;
	}
	return "unknown";
}

class HtmlPrinter final : public ShelfPrinter
{
public:
	explicit HtmlPrinter(const ShelfColumns &columns) : columns_(columns) {}

	void begin() override
	{
		unsigned char digest[32];
		sha256(reinterpret_cast<const unsigned char *>(kScript),
		       sizeof kScript - 1, digest);
		fputs("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
		      "<meta charset=\"utf-8\">\n"
		      "<meta name=\"viewport\" content=\"width=device-width, "
		      "initial-scale=1\">\n"
		      "<meta http-equiv=\"Content-Security-Policy\" "
		      "content=\"default-src 'none'; style-src "
		      "'unsafe-inline'; base-uri 'none'; form-action 'none'; "
		      "script-src 'sha256-",
		      stdout);
		printBase64(digest, sizeof digest);
		printf("'\">\n<title>libplumatorinetest on a shelf of "
		       "phones</title>\n<style>%s</style>\n</head>\n<body>\n"
		       "<main>\n<h1>What libplumatorinetest's builds do on a "
		       "shelf of phones</h1>\n",
		       kStyle);
		printControls();
		fputs("<div class=\"scroll\">\n<table id=\"phones\">\n<thead>"
		      "<tr><th>phone</th>",
		      stdout);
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
		printf("<tr class=\"not-read\"><td colspan=\"%zu\">",
		       columns_.count + (columns_.ship ? 3 : 2));
		printHtml(file.folder.text());
		fputs(": not read: ", stdout);
		printHtml(why.text());
		fputs("</td></tr>\n", stdout);
	}

	void end(const ShelfSummary &s) override
	{
		fputs("</tbody>\n</table>\n</div>\n", stdout);
		if (columns_.ship)
			printHeadline(s);
		printf("<section id=\"summary\">\n<h2>Per build</h2>\n"
		       "<p id=\"read\">%d phone%s read, %d folder%s not "
		       "read</p>\n",
		       s.phones, s.phones == 1 ? "" : "s", s.notRead,
		       s.notRead == 1 ? "" : "s");
		for (size_t i = 0; i < columns_.count; i++) {
			const size_t b = columns_.builds[i];
			const BuildCount &c = s.builds[b];
			fputs("<h3>", stdout);
			printHtml(kBuildNeeds[b].build->abi);
			printf("</h3>\n<p class=\"runs\" data-abi=\"%s\">runs "
			       "on %d of %d phones, cannot on %d, cannot tell "
			       "on %d</p>\n",
			       kBuildNeeds[b].build->abi, c.runs, s.phones,
			       c.cannot, c.cannotTell);
			printFeatures(b, c.features,
				      "of the phones it runs on");
		}
		fputs("</section>\n<script>", stdout);
		fputs(kScript, stdout);
		fputs("</script>\n</main>\n</body>\n</html>\n", stdout);
	}

private:
	/* The filter: per build, its verdicts and each feature missing. */
	void printControls() const
	{
		fputs("<div id=\"controls\" hidden><label>Show <select "
		      "id=\"filter\"><option value=\"\">every phone</option>",
		      stdout);
		const size_t first = columns_.ship ? 2 : 1;
		for (size_t i = 0; i < columns_.count; i++) {
			const size_t b = columns_.builds[i];
			const char *abi = kBuildNeeds[b].build->abi;
			static const char *const kWords[] = {"yes", "no", "?"};
			for (const char *word : kWords)
				printf("<option value=\"%zu|runs|%s\">where %s "
				       "is %s</option>",
				       first + i, word, abi, word);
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
		const bool named = runs != Runs::kNo && a.verdict.featuresKnown;
		const char *separator = "";
		if (named)
			for (const plumatorine::FeatureName &f :
			     plumatorine::featureNames(a.answers.family))
				if (a.answers.features & f.bit) {
					printf("%s%s", separator,
					       shortName(f.name));
					separator = " ";
				}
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
		size_t f = 0;
		for (const plumatorine::FeatureName &name : featuresOf(b)) {
			const FeatureCount &c = counts[f++];
			if (c.of == 0)
				continue;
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
		char one[2] = {0, 0};
		for (const char *p = names.lines(); *p != '\0'; p++) {
			one[0] = *p;
			printHtml(*p == '\n' ? ", " : one);
		}
		if (names.count() > kNamesShown)
			fputs(", ...", stdout);
	}

	/* With --ship: who is left out and who runs a build translated. */
	static void printHeadline(const ShelfSummary &s)
	{
		fputs("<section id=\"headline\">\n", stdout);
		const struct {
			const char *id, *what;
			const NameList &names;
		} lists[] = {
		    {"left-out", "Left out", s.leftOut},
		    {"translated", "Translated", s.translated},
		    {"installs-unknown", "Cannot tell what they install",
		     s.installUnknown},
		};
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
		for (size_t b = 0; b < kBuildCount; b++) {
			if (s.installs[b] == 0)
				continue;
			printf("<p class=\"installs\" data-abi=\"%s\">%d "
			       "phone%s install%s %s</p>\n",
			       kBuildNeeds[b].build->abi, s.installs[b],
			       s.installs[b] == 1 ? "" : "s",
			       s.installs[b] == 1 ? "s" : "",
			       kBuildNeeds[b].build->abi);
			printFeatures(b, s.installed[b], "of those");
		}
		fputs("</section>\n", stdout);
	}

	const ShelfColumns &columns_;
};

} // namespace

ShelfPrinter &htmlShelfPrinter(const ShelfColumns &columns)
{
	static HtmlPrinter printer(columns);
	return printer;
}

} // namespace cpureport
