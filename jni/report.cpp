/*
 * The feature report text.
 */
#include "report.h"

#include <string.h>

#if defined(__arm__)
// Assembles the report in a caller-supplied buffer without tracking its length: buildFeatureReport
// empties the buffer, then sends each piece through appendBounded, which finds the current end by
// searching for the NUL. Pieces that overflow are cut, and later ones then add nothing.
const char kProcessorMacroLabel[] = "__arm__";
#elif defined(__x86_64__)
const char kProcessorMacroLabel[] = "__x86_64__";
#elif defined(__i386__)
const char kProcessorMacroLabel[] = "__i386__";
#elif defined(__aarch64__)
const char kProcessorMacroLabel[] = "__aarch64__";
#else
const char kProcessorMacroLabel[] = "unknown";
#endif

size_t appendBounded(char *dst, const char *src, size_t size)
{
	const size_t sourceLength = strlen(src);
	const char *nul = static_cast<const char *>(memchr(dst, '\0', size));
	// With no NUL in range, including a size of 0, nothing is written; past this check used is
	// below size, so the subtraction for room cannot wrap.
	if (nul == NULL)
		return size + sourceLength;

	const size_t used = (size_t)(nul - dst);
	// One byte stays reserved for the NUL: with size 300 and used 290, room is 9, so a
	// 20-character source is cut to 9, the NUL lands at index 299 and 310 is returned.
	const size_t room = size - used - 1;
	const size_t copied = sourceLength < room ? sourceLength : room;
	memcpy(dst + used, src, copied);
	dst[used + copied] = '\0';
	return used + sourceLength;
}

struct FeatureLine {
	CpuFeatureMask bit;
	const char *line;
};

static const FeatureLine kArmLines[] = {
    {ANDROID_CPU_ARM_FEATURE_ARMv7, "\nANDROID_CPU_ARM_FEATURE_ARMv7"},
    {ANDROID_CPU_ARM_FEATURE_VFPv3, "\nANDROID_CPU_ARM_FEATURE_VFPv3"},
    {ANDROID_CPU_ARM_FEATURE_NEON, "\nANDROID_CPU_ARM_FEATURE_NEON"},
    {ANDROID_CPU_ARM_FEATURE_LDREX_STREX,
     "\nANDROID_CPU_ARM_FEATURE_LDREX_STREX"},
};

/* Not bit order: the report has always listed MOVBE before POPCNT. */
static const FeatureLine kX86Lines[] = {
    {ANDROID_CPU_X86_FEATURE_SSSE3, "\nANDROID_CPU_X86_FEATURE_SSSE3"},
    {ANDROID_CPU_X86_FEATURE_MOVBE, "\nANDROID_CPU_X86_FEATURE_MOVBE"},
    {ANDROID_CPU_X86_FEATURE_POPCNT, "\nANDROID_CPU_X86_FEATURE_POPCNT"},
};

// Indexed directly by family code, so the order must follow the code values.
static const char *const kFamilyNames[] = {
    "ANDROID_CPU_FAMILY_UNKNOWN",
    "ANDROID_CPU_FAMILY_ARM",
    "ANDROID_CPU_FAMILY_X86",
    "ANDROID_CPU_FAMILY_MIPS",
};

static void appendFeatureLines(char *report, const FeatureLine *lines,
			       size_t count, CpuFeatureMask features)
{
	for (size_t i = 0; i < count; i++)
		if (features & lines[i].bit)
			appendBounded(report, lines[i].line,
				      PLUMA_REPORT_CAPACITY);
}

void buildFeatureReport(char *report, const char *macroLabel,
			const char *target, CpuFamilyId family,
			CpuFeatureMask features)
{
	const char *const pieces[] = {
	    "Compiler Macro: \n",           macroLabel,
	    "\n\nMake System: \n",          target,
	    "\n\nandroid_getCpuFamily: \n",
	};
	// Must come before the first append, which would otherwise continue after stale text.
	report[0] = '\0';
	for (const char *piece : pieces)
		appendBounded(report, piece, PLUMA_REPORT_CAPACITY);

	const size_t familyCount = sizeof kFamilyNames / sizeof kFamilyNames[0];
	if (family >= 0 && (size_t)family < familyCount)
		appendBounded(report, kFamilyNames[family],
			      PLUMA_REPORT_CAPACITY);

	appendBounded(report,
		      "\n\nandroid_getCpuFeatures(): ", PLUMA_REPORT_CAPACITY);
	// The same bit means different features per family (0x4 is NEON on ARM, MOVBE on x86), so the
	// family picks the table.
	if (family == ANDROID_CPU_FAMILY_ARM)
		appendFeatureLines(report, kArmLines,
				   sizeof kArmLines / sizeof kArmLines[0],
				   features);
	else if (family == ANDROID_CPU_FAMILY_X86)
		appendFeatureLines(report, kX86Lines,
				   sizeof kX86Lines / sizeof kX86Lines[0],
				   features);
}
