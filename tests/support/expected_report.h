// The report as a reader of its format writes it; kept apart from the
// library's own builder on purpose.
#ifndef PLUMATORINE_TESTS_EXPECTED_REPORT_H
#define PLUMATORINE_TESTS_EXPECTED_REPORT_H

#include <string>

#include <plumatorinetest/plumatorinetest.h>

// Builds the expected text piece by piece: fixed headings, the macro label, the family name, then
// one line for each known feature bit that is set. Bits are looked at for ARM and x86 alone, so
// with another family the text ends at the features heading whatever the mask holds.
inline std::string expectedReport(const char *macroLabel, CpuFamilyId family,
				  CpuFeatureMask features)
{
	std::string text =
	    std::string("Compiler Macro: \n") + macroLabel +
	    "\n\nMake System: \nDefault\n\nandroid_getCpuFamily: \n";
	switch (family) {
	case ANDROID_CPU_FAMILY_UNKNOWN:
		text += "ANDROID_CPU_FAMILY_UNKNOWN";
		break;
	case ANDROID_CPU_FAMILY_ARM: text += "ANDROID_CPU_FAMILY_ARM"; break;
	case ANDROID_CPU_FAMILY_X86: text += "ANDROID_CPU_FAMILY_X86"; break;
	case ANDROID_CPU_FAMILY_MIPS: text += "ANDROID_CPU_FAMILY_MIPS"; break;
	}
	text += "\n\nandroid_getCpuFeatures(): ";
	if (family == ANDROID_CPU_FAMILY_ARM) {
		if (features & 1)
			text += "\nANDROID_CPU_ARM_FEATURE_ARMv7";
		if (features & 2)
			text += "\nANDROID_CPU_ARM_FEATURE_VFPv3";
		if (features & 4)
			text += "\nANDROID_CPU_ARM_FEATURE_NEON";
		if (features & 8)
			text += "\nANDROID_CPU_ARM_FEATURE_LDREX_STREX";
	} else if (family == ANDROID_CPU_FAMILY_X86) {
		if (features & 1)
			text += "\nANDROID_CPU_X86_FEATURE_SSSE3";
		// Bit 4 is written before bit 2, so x86 lines do not follow bit order: mask 7 gives SSSE3,
		// MOVBE, POPCNT.
		if (features & 4)
			text += "\nANDROID_CPU_X86_FEATURE_MOVBE";
		if (features & 2)
			text += "\nANDROID_CPU_X86_FEATURE_POPCNT";
	}
	return text;
}

#endif
