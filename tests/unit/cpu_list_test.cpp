// SPDX-License-Identifier: Apache-2.0
// Parsing sysfs CPU lists, and reading them from real files.
#include <stdlib.h>
#include <string.h>

#include <gtest/gtest.h>

#include <string>

#include "cpu/cpu_list.h"
#include "tests/support/exact_bytes.h"
#include "cpu/detect.h"
#include "tests/support/lists_only_build.h"
#include "tests/support/temp_dir.h"

namespace
{

using namespace plumatorine;

// Parses @text from a heap block of exactly its length.
CpuMask parse(const std::string &text, CpuMask start = 0)
{
	const ExactBytes copy(text);
	CpuMask mask = start;
	parseCpuRangeList(&mask, copy.data(), copy.size());
	return mask;
}

TEST(ParseCpuRangeList, FollowsTheListRules)
{
	const struct {
		std::string text;
		CpuMask expected;
	} cases[] = {
	    {"0", 0x1},
	    {"0\n", 0x1},
	    {"0-3\n", 0xF},
	    {"0,2-3", 0xD},
	    {"0-1,4,6-7\n", 0xD3},
	    {"", 0},
	    {"\n0-3", 0},
	    {"1,\n2", 0x2}, // newline where an item starts ends it
	    {"1\n,2", 0x6}, // newline inside an item is ignored
	    {",1", 0},      // empty first item
	    {"1,,2", 0x2},  // empty item stops the parse
	    {"1,", 0x2},
	    {"1,a,3", 0x2}, // letter where a number starts
	    {"1-", 0},      // range without an end
	    {"0,1-a,3", 0x1},
	    {"3x,5", 0x28}, // letters after a number are ignored
	    {"1-3x", 0xE},
	    {"1-2-3", 0x6},
	    {"1x-3", 0x2},  // no hyphen right after the number
	    {"5-3,1", 0x2}, // backward range adds nothing
	    {"31", 0x80000000u},
	    {"32", 0},
	    {"33", 0},
	    {"0-40", 0xFFFFFFFFu},
	    {"30-33", 0xC0000000u},
	    {"28-2147483647", 0xF0000000u},
	    {"2147483647", 0},
	    {"0-2147483647", 0xFFFFFFFFu},
	    {"0-2147483648", 0},            // end reads as INT32_MIN
	    {"2147483648", 0},              // wraps to INT32_MIN
	    {"4294967297", 0x2},            // 2^32 + 1 wraps to 1
	    {"0-4294967295", 0},            // end reads as -1
	    {"4294967295-3", 0xF},          // start reads as -1
	    {"99999999999999999999999", 0}, // wraps into the negative half
	    {std::string("1\0,2", 4), 0x6},
	    {"\xff", 0},
	    // A list that fills the 64 bytes detection reads, its last
	    // number at the last byte.
	    {"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24",
	     0x1FFFFFF},
	};
	for (const auto &c : cases)
		EXPECT_EQ(parse(c.text), c.expected) << '"' << c.text << '"';
}

// Where the parse says it stopped, and the highest CPU it read: the
// explanation a reader of the list gives must be the parser's own.
TEST(ParseCpuRangeList, SaysWhereItStoppedAndTheHighestCpu)
{
	const struct {
		std::string text;
		size_t stop;
		bool itemUnread;
		int32_t highest;
	} cases[] = {
	    {"0-3\n", 4, false, 3},   {"0-3", 3, false, 3},
	    {"0,2-7", 5, false, 7},   {"1,,2", 2, true, 1},
	    {"0-3,x", 4, true, 3},    {"1-", 0, true, -1},
	    {"1,\n2", 2, false, 1},   {"0-63", 4, false, 63},
	    {"40-35,2", 7, false, 2}, {"4294967296-4294967299", 21, false, 3},
	    {"", 0, false, -1},
	};
	for (const auto &c : cases) {
		const ExactBytes copy(c.text);
		CpuMask mask = 0;
		CpuListReading reading;
		parseCpuRangeList(&mask, copy.data(), copy.size(), &reading);
		EXPECT_EQ(reading.stop, c.stop) << '"' << c.text << '"';
		EXPECT_EQ(reading.itemUnread, c.itemUnread)
		    << '"' << c.text << '"';
		EXPECT_EQ(reading.highest, c.highest) << '"' << c.text << '"';
	}
}

TEST(ParseCpuRangeList, KeepsBitsAlreadySet)
{
	EXPECT_EQ(parse("0-1", 0x100), 0x103u);
	EXPECT_EQ(parse("x", 0x100), 0x100u);
}

// The lists as detection reads them, by a build that reads only the lists:
// a file that cannot be read names no CPU, only the first 64 bytes count,
// and the count is the CPUs both name (none answers 1).
int countFrom(const std::string &present, const std::string &possible)
{
	return plumatorine::runCpuDetection<kListsOnlyBuild>(
		   {"/nonexistent", present.c_str(), possible.c_str()})
	    .count;
}

TEST(CpuLists, AFileThatCannotBeReadNamesNoCpu)
{
	TempDir dir;
	const std::string cpus03 = dir.write("0-3", "0-3\n");
	EXPECT_EQ(countFrom(cpus03, cpus03), 4);
	EXPECT_EQ(countFrom(dir.path("missing"), cpus03), 1);
	EXPECT_EQ(countFrom(cpus03, dir.mkdir("folder")), 1);
	EXPECT_EQ(countFrom(cpus03, dir.write("empty", "")), 1);
}

TEST(CpuLists, OnlyTheFirst64BytesAreRead)
{
	TempDir dir;
	const std::string all = dir.write("0-31", "0-31\n");
	std::string list;
	for (int i = 0; i < 21; i++)
		list += "20,";
	// Byte 64 is the "3" of "31": the cut list names CPUs 20 and 3.
	EXPECT_EQ(countFrom(dir.write("present", list + "31\n"), all), 2);
	// 62 zeros, a hyphen and the "2" of "20" fit: CPUs 0 to 2.
	EXPECT_EQ(
	    countFrom(dir.write("cut", std::string(62, '0') + "-20\n"), all),
	    3);
}

TEST(CpuLists, CountTheCpusBothListsName)
{
	TempDir dir;
	const std::string cpus01 = dir.write("0-1", "0-1\n");
	const std::string cpus03 = dir.write("0-3", "0-3\n");
	const std::string cpus23 = dir.write("2-3", "2-3\n");
	const std::string all = dir.write("0-40", "0-40\n");
	const struct {
		const std::string &present, &possible;
		int count;
	} cases[] = {
	    {cpus01, cpus03, 2}, {cpus03, cpus01, 2}, {cpus03, cpus03, 4},
	    {cpus01, cpus23, 1}, {all, all, 32},
	};
	for (const auto &c : cases)
		EXPECT_EQ(countFrom(c.present, c.possible), c.count)
		    << c.present << " and " << c.possible;
}

} // namespace
