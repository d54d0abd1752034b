// SPDX-License-Identifier: Apache-2.0
// The ARM feature rules over cpuinfo text, and the whole detection
// procedure over real files.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "cpu/arm_features.h"
#include "cpu/detect.h"
#include "cpu/processor_build.h"
#include "tests/support/exact_bytes.h"
#include "tests/support/fixtures.h"
#include "tests/support/lists_only_build.h"
#include "tests/support/temp_dir.h"

namespace
{

using namespace plumatorine;

// Flags from which the expected masks below are built. They are compared with EXPECT_EQ, so a flag
// too many fails a case just as a missing one does.
const CpuFeatureMask kArmv7 = ANDROID_CPU_ARM_FEATURE_ARMv7;
const CpuFeatureMask kVfpv3 = ANDROID_CPU_ARM_FEATURE_VFPv3;
// Where the cases expect this flag they expect kVfpv3 as well: a lone "neon" or "asimd" word
// answers both.
const CpuFeatureMask kNeon = ANDROID_CPU_ARM_FEATURE_NEON;
// Expected from architecture 6 upwards, and kept when a "(v6l)" name withholds kArmv7.
// Architecture 5TEJ gets neither.
const CpuFeatureMask kLdrex = ANDROID_CPU_ARM_FEATURE_LDREX_STREX;

// @fields after a filler line, kCpuinfoCapacity bytes in all.
std::string atTheEnd(const std::string &fields)
{
	// The 1 is the newline between filler and fields. For 35 bytes of fields the filler line is
	// 4096 - 35 - 1 = 4060 bytes, and 4060 + 1 + 35 is 4096 again. @fields may be at most
	// kCpuinfoCapacity - 4 bytes: beyond that the unsigned subtraction of the 3 bytes of "x: "
	// wraps round.
	const size_t filler = kCpuinfoCapacity - fields.size() - 1;
	return "x: " + std::string(filler - 3, 'x') + "\n" + fields;
}

// The "CPU architecture" number as strtol reads it, clamped: literal answers.
TEST(ArmFeatureRules, ReadTheArchitectureNumberAsStrtol)
{
	const struct {
		const char *value;
		bool found;
		// Held within -1000 to 1000, so "1000" is itself while the thirty-digit value also ends at
		// 1000. It is 0 when no number was found, which only `found` tells apart from a real "0".
		long number;
	} cases[] = {
	    {"7", true, 7},
	    {"10", true, 10},
	    {"0", true, 0},
	    {"07", true, 7},
	    {"101", true, 101},
	    {" \t8", true, 8},
	    {"+7", true, 7},
	    {"-3", true, -3},
	    {"5TEJ", true, 5},
	    {"999", true, 999},
	    {"1000", true, 1000},
	    {"123456789012345678901234567890", true, 1000},
	    {"-123456789", true, -1000},
	    {"AArch64", false, 0},
	    {"", false, 0},
	    {"+", false, 0},
	};
	for (const auto &c : cases) {
		// The length goes along with the pointer, so the empty value is a text of length 0 and the
		// parser is told where to stop.
		const LeadingNumber n =
		    strtolLeadingNumber({c.value, strlen(c.value)});
		EXPECT_EQ(n.found, c.found) << c.value;
		EXPECT_EQ(n.number, c.number) << c.value;
	}
}

TEST(ArmFeatureRules, FromCpuinfoText)
{
	// The rows fix how the rules combine. A field's value starts after a colon and a space: "CPU
	// architecture:\t7" and "model name\t:(v6l)" count as absent, while a second blank before the
	// number does no harm. A "(v6l)" name turns architecture 7 into kLdrex alone, and a
	// "Processor" line decides before "model name" does. Feature words must match whole and in
	// lower case.
	const struct {
		const char *what;
		std::string text;
		CpuFeatureMask expected;
	} cases[] = {
	    {"ARMv7 with NEON",
	     "Processor\t: ARMv7 Processor rev 10 (v7l)\n"
	     "Features\t: swp half thumb fastmult vfp edsp neon vfpv3 tls\n"
	     "CPU architecture: 7\n",
	     kArmv7 | kVfpv3 | kNeon | kLdrex},
	    {"ARMv6 core claiming architecture 7",
	     "Processor\t: ARMv6-compatible processor rev 7 (v6l)\n"
	     "Features\t: swp half thumb fastmult vfp edsp java tls\n"
	     "CPU architecture: 7\n",
	     kLdrex},
	    {"ARMv6 core named under model name",
	     "processor\t: 0\nmodel name\t: ARMv6-compatible processor rev 7 "
	     "(v6l)\n"
	     "CPU architecture: 7\n",
	     kLdrex},
	    {"Processor line is asked before model name",
	     "Processor\t: ARMv7 Processor rev 3 (v7l)\n"
	     "model name\t: ARMv6-compatible processor rev 7 (v6l)\n"
	     "CPU architecture: 7\n",
	     kArmv7 | kLdrex},
	    {"no processor name at all", "CPU architecture: 7\n",
	     kArmv7 | kLdrex},
	    {"malformed model name counts as absent",
	     "model name\t:(v6l)\nCPU architecture: 7\n", kArmv7 | kLdrex},
	    {"architecture 6 with vfpv3d16",
	     "CPU architecture: 6\nFeatures\t: swp vfp vfpv3d16\n",
	     kVfpv3 | kLdrex},
	    {"ARMv6 name on architecture 6",
	     "Processor\t: ARMv6-compatible processor rev 7 (v6l)\n"
	     "CPU architecture: 6\n",
	     kLdrex},
	    {"architecture 5TEJ with vfp",
	     "CPU architecture: 5TEJ\nFeatures\t: swp half thumb vfp\n", 0},
	    {"no leading number, neon only",
	     "CPU architecture: AArch64\nFeatures\t: neon\n", kVfpv3 | kNeon},
	    {"architecture 8", "CPU architecture: 8\n", kArmv7 | kLdrex},
	    {"leading blanks before the number", "CPU architecture:  7\n",
	     kArmv7 | kLdrex},
	    {"negative number", "CPU architecture: -7\n", 0},
	    {"empty architecture value", "CPU architecture: \n", 0},
	    {"huge number", "CPU architecture: 99999999999999999999999\n",
	     kArmv7 | kLdrex},
	    {"tab after the colon", "CPU architecture:\t7\nFeatures\t: vfp\n",
	     0},
	    {"vfpv3 without neon", "Features\t: vfp vfpv3 tls\n", kVfpv3},
	    {"neon words are case-sensitive",
	     "Features\t: NEON neonx vfpv3d16x\n", 0},
	    {"a 64-bit kernel's words: asimd is NEON, fp VFPv3",
	     "Features\t: fp asimd evtstrm aes\nCPU architecture: 8\n",
	     kArmv7 | kVfpv3 | kNeon | kLdrex},
	    {"fp alone is VFPv3", "Features\t: fp evtstrm\n", kVfpv3},
	    {"asimd alone is NEON and VFPv3", "Features\t: asimd\n",
	     kVfpv3 | kNeon},
	    {"fp and asimd as whole words only",
	     "Features\t: fpa asimdhp vfp\n", 0},
	    {"x86 text", "processor\t: 0\nflags\t\t: fpu sse2 ssse3 popcnt\n",
	     0},
	    {"empty text", "", 0},
	    {"a plus sign, as strtol reads it", "CPU architecture: +7\n",
	     kArmv7 | kLdrex},
	    {"an empty architecture value ends the text",
	     "CPU architecture: ", 0},
	    {"a sign ends the text", "CPU architecture: +", 0},
	    // 4096 bytes, all detection reads, whose last field ends at the
	    // last byte.
	    {"the architecture number at the 4096th byte",
	     atTheEnd("Features\t: neon\nCPU architecture: 7"),
	     kArmv7 | kVfpv3 | kNeon | kLdrex},
	    {"the features' last word at the 4096th byte",
	     atTheEnd("CPU architecture: 7\nFeatures\t: vfp neon"),
	     kArmv7 | kVfpv3 | kNeon | kLdrex},
	};
	for (const auto &c : cases) {
		// The copy is exactly as long as the text, with no terminator to lean on. This matters
		// most for rows whose last field ends the text, where a parser looking one byte further
		// would leave the block.
		const ExactBytes text(c.text);
		EXPECT_EQ(armFeaturesFromCpuinfo(text.data(), text.size()),
			  c.expected)
		    << c.what;
	}
}

// Each test calls detect() and then checks features_ and count_, which hold the answers of the
// latest call only. The expectations therefore have to follow directly after the call they belong
// to.
class Detection : public ::testing::Test
{
protected:
	static std::string fixture(const std::string &name)
	{
		return fixturePath(name);
	}

	// Runs @build's procedure (the ARM build's by default) over the
	// three files.
	template <const ProcessorBuild &kBuild = kArmeabiBuild>
	void detect(const std::string &cpuinfo, const std::string &present,
		    const std::string &possible)
	{
		// The three pointers borrow from the caller's strings, which outlive this call even when
		// they are temporaries such as dir_.write(...).
		const CpuAnswers answers = runCpuDetection<kBuild>(
		    {cpuinfo.c_str(), present.c_str(), possible.c_str()});
		// Checked on every run, so that no test has to repeat it: the family comes from the build,
		// whatever the files hold.
		EXPECT_EQ(answers.family, kBuild.family);
		features_ = answers.features;
		count_ = answers.count;
	}

	// GoogleTest makes a new fixture object for each test, so files written by one test are not
	// there for the next.
	TempDir dir_;
	CpuFeatureMask features_ = 0;
	int count_ = 0;
};

TEST_F(Detection, OnTheKernelsShapesOfCpuinfo)
{
	const std::vector<CaptureAnswer> captures = captureAnswers();
	// A table that cannot be opened gives no rows, and the loop below would then pass without
	// checking anything.
	ASSERT_FALSE(captures.empty());
	for (const CaptureAnswer &c : captures) {
		// One list serves as both present and possible, so the expected count is simply the number
		// of CPUs it names, or 1 if none.
		const std::string lists = fixture(c.lists);
		detect(fixture(c.capture), lists, lists);
		EXPECT_EQ(features_, c.mask) << c.capture;
		EXPECT_EQ(count_, c.count) << c.capture;
	}
}

TEST_F(Detection, WhenFilesAreMissingEmptyOrLong)
{
	const std::string lists = fixture("cpus-0-3.list");
	const std::string cpuinfo = fixture("armv7-single-block.cpuinfo");
	// Only a name: path() creates nothing, so opening it fails.
	const std::string missing = dir_.path("missing");

	detect(missing, lists, lists);
	EXPECT_EQ(features_, 0u);
	EXPECT_EQ(count_, 1) << "count must stay 1 without cpuinfo";

	// A folder can be opened for reading on Linux, but read() on it fails. This reaches the
	// failure after the open, which the missing file does not.
	detect(dir_.mkdir("folder"), lists, lists);
	EXPECT_EQ(features_, 0u);
	EXPECT_EQ(count_, 1) << "an unreadable cpuinfo is a missing one";

	// A read of 0 bytes is a success, not a failure, so detection goes on to the lists and finds
	// CPUs 0 to 3.
	detect(dir_.write("empty", ""), lists, lists);
	EXPECT_EQ(features_, 0u);
	EXPECT_EQ(count_, 4) << "an empty cpuinfo still gives the count";

	detect(cpuinfo, missing, missing);
	EXPECT_EQ(count_, 1) << "no lists: the count falls back to 1";
	// One list that names no CPU is enough to leave nothing in common, whatever the other says.
	detect(cpuinfo, lists, missing);
	EXPECT_EQ(count_, 1);

	// The count is the CPUs both present and possible.
	const struct {
		const char *present;
		const char *possible;
		int count;
	} counts[] = {
	    {"0-1\n", "0-3\n", 2},
	    {"0-7\n", "0,2,4,6\n", 4},
	    {"0-1\n", "2-3\n", 1}, // no overlap: 0 cores, answered as 1
	    {"0-31\n", "0-63\n", 32},
	};
	// "0-7" is mask 0xFF and "0,2,4,6" is 0x55; they share four bits, so the count is 4. In the
	// last row CPUs 32 to 63 have no bit in the mask, which leaves 32.
	for (const auto &c : counts) {
		// The same two names are written in every round; opening the stream truncates the old
		// contents, so a shorter list keeps no tail of a longer one.
		detect(cpuinfo, dir_.write("present", c.present),
		       dir_.write("possible", c.possible));
		EXPECT_EQ(count_, c.count) << c.present << " / " << c.possible;
	}

	// What stands in the first 4096 bytes counts; the 4097th does not.
	const std::string filler(4096, '\n');
	// 15 bytes without a newline, so its length alone places the final "n" in the files below.
	const std::string features = "Features\t: neon";
	detect(dir_.write("late", filler + features + "\n"), lists, lists);
	EXPECT_EQ(features_, 0u)
	    << "fields past the first 4096 bytes are not seen";
	// 4096 - 15 = 4081 newlines, then the 15 bytes: the word ends at byte 4096 and the closing
	// newline is already past the read.
	detect(dir_.write("at4096",
			  filler.substr(features.size()) + features + "\n"),
	       lists, lists);
	EXPECT_EQ(features_, kVfpv3 | kNeon)
	    << "\"neon\" ending at byte 4096 counts";
	// One newline more, 4082, pushes the last "n" to byte 4097.
	detect(dir_.write("at4097",
			  filler.substr(features.size() - 1) + features + "\n"),
	       lists, lists);
	EXPECT_EQ(features_, 0u) << "\"neon\" ending at byte 4097 is \"neo\"";
}

// A CPU list counts to its 64th byte: a CPU named there counts, one named at
// the 65th does not.
TEST_F(Detection, ListsCountToTheir64thByte)
{
	const std::string cpuinfo = fixture("armv7-single-block.cpuinfo");
	// Two-byte items alone give an even length; this three-byte one makes it odd: 3 + 30 * 2 = 63.
	// All the items name CPU 0, so they add one CPU in total.
	std::string zeros = "00,";
	for (int i = 0; i < 30; i++)
		zeros += "0,";
	// Both files below rely on this length to put the "5" at byte 64 and at byte 65.
	ASSERT_EQ(zeros.size(), 63u);
	const std::string at64 = dir_.write("at64", zeros + "5\n");
	detect(cpuinfo, at64, at64);
	EXPECT_EQ(count_, 2) << "CPU 5 at byte 64 counts";
	// The extra "0" makes the first item "000", still CPU 0. The 64 bytes read then end in a
	// comma, which names no further CPU.
	const std::string at65 = dir_.write("at65", "0" + zeros + "5\n");
	detect(cpuinfo, at65, at65);
	EXPECT_EQ(count_, 1) << "CPU 5 at byte 65 is past what is read";
}

// A build without cpuinfo rules (arm64-v8a, x86) counts from the lists
// alone, whether cpuinfo exists, can be read or names any feature.
TEST_F(Detection, WithoutCpuinfoRulesOnlyTheListsCount)
{
	const std::string lists = fixture("cpus-0-3.list");
	const std::string missing = dir_.path("missing");
	// The first two make the ARM build answer 1 despite the same lists; here all three must answer
	// 4.
	const std::string cpuinfos[] = {missing, dir_.mkdir("folder"),
					fixture("armv7-single-block.cpuinfo")};
	for (const std::string &cpuinfo : cpuinfos) {
		detect<kListsOnlyBuild>(cpuinfo, lists, lists);
		EXPECT_EQ(features_, 0u) << cpuinfo;
		EXPECT_EQ(count_, 4) << cpuinfo;
	}
	detect<kListsOnlyBuild>(missing, missing, missing);
	EXPECT_EQ(count_, 1) << "no lists: the count falls back to 1";
}

} // namespace
