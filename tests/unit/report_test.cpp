// The report text, and the bounded append it is built with.
#include <string.h>

#include <gtest/gtest.h>

#include <string>

#include "report/feature_report.h"

namespace
{

using namespace plumatorine;

const std::string kHead = "Compiler Macro: \n__arm__\n\nMake System: \nDefault"
			  "\n\nandroid_getCpuFamily: \n";
const std::string kFeaturesHeading = "\n\nandroid_getCpuFeatures(): ";

std::string report(CpuFamilyId family, CpuFeatureMask features)
{
	char buffer[kReportCapacity];
	memset(buffer, 0x5A, sizeof buffer);
	buildFeatureReport(buffer, "__arm__", "Default", family, features);
	return buffer;
}

TEST(FeatureReport, HasTheFixedFormat)
{
	const struct {
		const char *what;
		CpuFamilyId family;
		CpuFeatureMask features;
		std::string expected;
	} cases[] = {
	    {"ARM with every feature", ANDROID_CPU_FAMILY_ARM, 0xF,
	     kHead + "ANDROID_CPU_FAMILY_ARM" + kFeaturesHeading +
		 "\nANDROID_CPU_ARM_FEATURE_ARMv7\nANDROID_CPU_ARM_FEATURE_"
		 "VFPv3"
		 "\nANDROID_CPU_ARM_FEATURE_NEON"
		 "\nANDROID_CPU_ARM_FEATURE_LDREX_STREX"},
	    {"ARM, some features", ANDROID_CPU_FAMILY_ARM, 0xA,
	     kHead + "ANDROID_CPU_FAMILY_ARM" + kFeaturesHeading +
		 "\nANDROID_CPU_ARM_FEATURE_VFPv3"
		 "\nANDROID_CPU_ARM_FEATURE_LDREX_STREX"},
	    {"ARM, no features", ANDROID_CPU_FAMILY_ARM, 0,
	     kHead + "ANDROID_CPU_FAMILY_ARM" + kFeaturesHeading},
	    {"ARM ignores bits above 3", ANDROID_CPU_FAMILY_ARM,
	     0x10 | (1ull << 63),
	     kHead + "ANDROID_CPU_FAMILY_ARM" + kFeaturesHeading},
	    {"x86 lines are not in bit order", ANDROID_CPU_FAMILY_X86, 0x7,
	     kHead + "ANDROID_CPU_FAMILY_X86" + kFeaturesHeading +
		 "\nANDROID_CPU_X86_FEATURE_SSSE3\nANDROID_CPU_X86_FEATURE_"
		 "MOVBE"
		 "\nANDROID_CPU_X86_FEATURE_POPCNT"},
	    {"x86 POPCNT only", ANDROID_CPU_FAMILY_X86, 0x2,
	     kHead + "ANDROID_CPU_FAMILY_X86" + kFeaturesHeading +
		 "\nANDROID_CPU_X86_FEATURE_POPCNT"},
	    {"unknown family lists no feature", ANDROID_CPU_FAMILY_UNKNOWN, 0xF,
	     kHead + "ANDROID_CPU_FAMILY_UNKNOWN" + kFeaturesHeading},
	    {"MIPS lists no feature", ANDROID_CPU_FAMILY_MIPS, 0xF,
	     kHead + "ANDROID_CPU_FAMILY_MIPS" + kFeaturesHeading},
	    {"code past MIPS has no name", 4, 0xF, kHead + kFeaturesHeading},
	    {"negative code has no name", -1, 0xF, kHead + kFeaturesHeading},
	};
	for (const auto &c : cases)
		EXPECT_EQ(report(c.family, c.features), c.expected) << c.what;

	EXPECT_EQ(report(ANDROID_CPU_FAMILY_ARM, 0xF).size(), 247u);
}

TEST(FeatureReport, CutsALongTextAt299Characters)
{
	const std::string longLabel(400, 'L');
	struct {
		char report[kReportCapacity];
		char guard;
	} buffer;
	buffer.guard = 0x5A;
	buildFeatureReport(buffer.report, longLabel.c_str(), "Default",
			   ANDROID_CPU_FAMILY_ARM, 0xF);
	EXPECT_EQ(std::string(buffer.report),
		  "Compiler Macro: \n" + longLabel.substr(0, 299 - 17));
	EXPECT_EQ(buffer.guard, 0x5A) << "wrote past 300 bytes";
}

TEST(AppendBounded, KeepsAt299CharactersPlusNul)
{
	const size_t size = kReportCapacity;
	const struct {
		size_t before; // characters already in the buffer
		size_t added;
		size_t kept; // characters in the buffer afterwards
	} cases[] = {
	    {0, 0, 0},      {0, 10, 10},     {290, 9, 299}, // exactly fills
	    {290, 10, 299}, {290, 100, 299}, {299, 1, 299}, // full already
	    {0, 500, 299},
	};
	for (const auto &c : cases) {
		char buffer[kReportCapacity + 1];
		memset(buffer, 0x5A, sizeof buffer);
		memset(buffer, 'a', c.before);
		buffer[c.before] = '\0';
		const std::string piece(c.added, 'b');
		EXPECT_EQ(appendBounded(buffer, piece.c_str(), size),
			  c.before + c.added);
		EXPECT_EQ(strlen(buffer), c.kept) << c.before << "+" << c.added;
		EXPECT_EQ(std::string(buffer, c.before),
			  std::string(c.before, 'a'));
		EXPECT_EQ(buffer[size], 0x5A) << "wrote past the size";
	}

	// A destination with no NUL in range is left alone.
	char full[8];
	memset(full, 'x', sizeof full);
	EXPECT_EQ(appendBounded(full, "abc", sizeof full), 11u);
	EXPECT_EQ(std::string(full, 8), "xxxxxxxx");
}

} // namespace
