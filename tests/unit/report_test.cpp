// SPDX-License-Identifier: Apache-2.0
// The report text, and where a long one is cut.
#include <string.h>

#include <gtest/gtest.h>

#include <string>

#include "report/feature_report.h"

namespace
{

using namespace plumatorine;

// The space before each newline is part of the format. With the macro label __arm__ this piece is
// 72 characters, and it already holds the label and target that report() passes, so changing
// either there breaks every expected text.
const std::string kHead = "Compiler Macro: \n__arm__\n\nMake System: \nDefault"
			  "\n\nandroid_getCpuFamily: \n";
const std::string kFeaturesHeading = "\n\nandroid_getCpuFeatures(): ";

std::string report(CpuFamilyId family, CpuFeatureMask features)
{
	char buffer[kReportCapacity];
	// The nonzero fill means the ending NUL has to come from buildFeatureReport. In a zeroed
	// buffer a missing terminator would go unnoticed.
	memset(buffer, 0x5A, sizeof buffer);
	buildFeatureReport(buffer, "__arm__", "Default", family, features);
	return buffer;
}

TEST(FeatureReport, HasTheFixedFormat)
{
	const struct {
		const char *what;
		CpuFamilyId family;
		// The family decides how the bits are read: 0x2 is VFPv3 on ARM but POPCNT on x86. For
		// ARM, 0xA is 2 + 8, so just VFPv3 and LDREX_STREX are listed.
		CpuFeatureMask features;
		// For a code without a name, such as 4 or -1, the family heading is followed directly by
		// the features heading, with no placeholder between them.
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

	// 72 for kHead, 22 for the family name, 28 for the features heading and 125 for the four
	// feature lines.
	EXPECT_EQ(report(ANDROID_CPU_FAMILY_ARM, 0xF).size(), 247u);

	// A code past the table's end names nothing: no name is read past it.
	for (const CpuFamilyId outside : {-1, 4, 5})
		EXPECT_EQ(familyName(outside), nullptr) << outside;
}

TEST(FeatureReport, CutsALongTextAt299Characters)
{
	// The text before the macro label is 17 characters and the full ARM
	// text after it 227: labels around the bound end the text at each side
	// of it, and inside a piece.
	const std::string head = "Compiler Macro: \n";
	const std::string tail = report(ANDROID_CPU_FAMILY_ARM, 0xF)
				     .substr(head.size() + strlen("__arm__"));
	// After the 17 characters of the head, a label of 282 ends exactly at 299, and one of 283
	// loses its last character. A label of 200 leaves 82 characters, which end inside the features
	// heading.
	for (const size_t labelLength :
	     {size_t{0}, size_t{54}, size_t{55}, size_t{56}, size_t{200},
	      size_t{282}, size_t{283}, size_t{400}}) {
		const std::string label(labelLength, 'L');
		// Both members are char arrays or chars, so no padding separates them and guard is the
		// byte right after the report. A terminator written one place too far would turn it from
		// 0x5A into 0.
		struct {
			char report[kReportCapacity];
			char guard;
		} buffer;
		memset(&buffer, 0x5A, sizeof buffer);
		buildFeatureReport(buffer.report, label.c_str(), "Default",
				   ANDROID_CPU_FAMILY_ARM, 0xF);
		EXPECT_EQ(std::string(buffer.report),
			  (head + label + tail).substr(0, 299))
		    << labelLength;
		EXPECT_EQ(buffer.guard, 0x5A) << "wrote past 300 bytes";
	}
}

} // namespace
