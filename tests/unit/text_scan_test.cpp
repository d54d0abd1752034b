// SPDX-License-Identifier: Apache-2.0
// The field and word scans of cpuinfo text.
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

#include <string>

#include "cpu/text_scan.h"
#include "tests/support/exact_bytes.h"

namespace
{

using namespace plumatorine;

// Looks up @name in the first @length bytes at @text.
std::string lookup(const char *text, size_t length, const char *name,
		   bool *found)
{
	Text value;
	*found = findInfoField({text, length}, name, &value);
	// The value is a slice of the text with no terminator of its own, so it is copied by length,
	// which also keeps NUL bytes. A miss gives "" just as an empty value does, so callers have to
	// look at @found to tell them apart.
	return *found ? std::string(value.data, value.length) : "";
}

struct LookupCase {
	const char *what;
	// A std::string, so that a row can hold a NUL: the 15 given with "Features\t: a\0b\n" counts
	// every byte, where a plain literal would stop after the "a".
	std::string text;
	const char *name;
	bool found;
	std::string value;
};

TEST(FindInfoField, FollowsTheLineRules)
{
	// The name has to begin a line, but the search for its colon may run on into later lines:
	// "Features\nother: v\n" gives "v". The byte after that colon must be a space, and the value
	// then runs to the newline or the end of the text. If the first occurrence fails this, later
	// ones are not tried.
	const LookupCase cases[] = {
	    {"ordinary line", "Processor\t: ARMv7 (v7l)\nFeatures\t: neon\n",
	     "Features", true, "neon"},
	    {"first line", "Features\t: a b\n", "Features", true, "a b"},
	    {"only at a line start", "xFeatures\t: no\nFeatures\t: yes\n",
	     "Features", true, "yes"},
	    {"name as a line prefix", "FeaturesX: y\nFeatures\t: z\n",
	     "Features", true, "y"},
	    {"case matters", "processor\t: 0\n", "Processor", false, ""},
	    {"absent", "model name\t: x\n", "Features", false, ""},
	    {"no space after colon", "Features\t:neon\n", "Features", false,
	     ""},
	    {"tab after colon", "CPU architecture:\t7\n", "CPU architecture",
	     false, ""},
	    {"first malformed occurrence wins",
	     "Features\t:neon\nFeatures\t: neon\n", "Features", false, ""},
	    {"first of two well-formed", "Features\t: a\nFeatures\t: b\n",
	     "Features", true, "a"},
	    {"colon on a later line", "Features\nother: v\n", "Features", true,
	     "v"},
	    {"no colon at all", "Features\t neon\n", "Features", false, ""},
	    {"colon is the last byte", "Features\t:", "Features", false, ""},
	    {"empty value", "Features\t: \nx: y\n", "Features", true, ""},
	    {"colon and space end the text", "Features\t: ", "Features", true,
	     ""},
	    {"leading space kept", "Features\t:  neon\n", "Features", true,
	     " neon"},
	    {"carriage return kept", "Features\t: neon\r\n", "Features", true,
	     "neon\r"},
	    {"last line without newline", "a: b\nFeatures\t: vfp neon",
	     "Features", true, "vfp neon"},
	    {"NUL bytes are ordinary", std::string("Features\t: a\0b\n", 15),
	     "Features", true, std::string("a\0b", 3)},
	    {"empty text", "", "Features", false, ""},
	};
	for (const LookupCase &c : cases) {
		bool found;
		const std::string value =
		    lookup(c.text.data(), c.text.size(), c.name, &found);
		EXPECT_EQ(found, c.found) << c.what;
		EXPECT_EQ(value, c.value) << c.what;
	}
}

TEST(FindInfoField, LengthBoundsEverySearch)
{
	// The bytes past the length hold what would complete each field.
	const std::string memory = "Features\t: neon\nx: y\n";
	const struct {
		// In the text the name takes bytes 0 to 7, the tab 8, the colon 9, the space 10 and "neon"
		// 11 to 14. Length 11 therefore just admits an empty value, and 13 admits two bytes of it.
		size_t length;
		bool found;
		const char *value;
	} cases[] = {
	    {7, false, ""},   // the name itself is cut
	    {8, false, ""},   // name, but no colon within the length
	    {10, false, ""},  // colon is the last byte
	    {11, true, ""},   // colon and space, nothing more
	    {13, true, "ne"}, // value cut at the length
	    {16, true, "neon"},
	};
	for (const auto &c : cases) {
		const ExactBytes text(memory, c.length);
		bool found;
		const std::string value =
		    lookup(text.data(), c.length, "Features", &found);
		EXPECT_EQ(found, c.found) << c.length;
		EXPECT_EQ(value, c.value) << c.length;
	}

	// A whole field just past the length is not found.
	const std::string padded =
	    std::string(100, 'x') + "\nFeatures\t: neon\n";
	Text value;
	// The 100 fillers and the newline make 101 bytes, so the field starts at the first byte
	// outside the length. The newline inside it makes that byte a line start, and a scan that
	// looked one step too far would find a complete field.
	EXPECT_FALSE(findInfoField({padded.data(), 101}, "Features", &value));
}

TEST(TextHasWord, MatchesWholeWordsWithinTheList)
{
	// "neon" takes bytes 4 to 7, so a length of 8 ends right after it and the end of the list
	// closes the word; a length of 7 leaves "neo".
	const std::string cut = "vfp neon tls";
	const struct {
		std::string list;
		// Words are compared byte for byte, case and punctuation included, so "(v6l)" matches with
		// its parentheses. Spaces and tabs separate words; a comma, a newline or a NUL does not.
		const char *word;
		bool expected;
		// npos stands for the whole list. Zero could not, because the last row uses it as a real
		// length to check that an empty list holds no word.
		size_t length = std::string::npos; // of the list given
	} cases[] = {
	    {"ARMv6-compatible processor rev 7 (v6l)", "(v6l)", true},
	    {"ARMv7 Processor rev 10 (v7l)", "(v6l)", false},
	    {"swp half thumb vfpv3d16", "vfpv3", false},
	    {"swp vfpv3d16", "vfpv3d16", true},
	    {"swp NEON", "neon", false},
	    {"swp neonx", "neon", false},
	    {"xneon", "neon", false},
	    {"swp xeon", "neon", false}, // differs in its first byte only
	    {"swp neom", "neon", false}, // and in its last
	    {" \t neon \t ", "neon", true},
	    {"neon", "neon", true},
	    {"vfp,neon", "neon", false},
	    {"vfp\nneon", "neon", false},
	    {"", "neon", false},
	    {" \t ", "neon", false},
	    {"neo", "neon", false},
	    {cut, "neon", true, 8},
	    {cut, "neon", false, 7}, // cut to "neo"
	    {std::string("vfp\0neon", 8), "neon", false},
	    {"neon", "neon", false, 0},
	};
	for (const auto &c : cases) {
		const size_t length =
		    c.length == std::string::npos ? c.list.size() : c.length;
		const ExactBytes copy(c.list, length);
		EXPECT_EQ(textHasWord({copy.data(), length}, c.word),
			  c.expected)
		    << c.list << " cut at " << length << " / " << c.word;
	}
}

} // namespace
