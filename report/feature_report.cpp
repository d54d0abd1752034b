/*
 * The feature report text.
 */
#include "report/feature_report.h"

#include <string.h>

namespace plumatorine
{

size_t appendBounded(char *dst, const char *src, size_t size)
{
	const size_t sourceLength = strlen(src);
	const char *nul = static_cast<const char *>(memchr(dst, '\0', size));
	if (nul == nullptr)
		return size + sourceLength;

	const size_t used = static_cast<size_t>(nul - dst);
	const size_t room = size - used - 1;
	const size_t copied = sourceLength < room ? sourceLength : room;
	memcpy(dst + used, src, copied);
	dst[used + copied] = '\0';
	return used + sourceLength;
}

namespace
{

constexpr const char *kFamilyNames[] = {
    "ANDROID_CPU_FAMILY_UNKNOWN",
    "ANDROID_CPU_FAMILY_ARM",
    "ANDROID_CPU_FAMILY_X86",
    "ANDROID_CPU_FAMILY_MIPS",
};

constexpr FeatureName kArmFeatures[] = {
    {ANDROID_CPU_ARM_FEATURE_ARMv7, "\nANDROID_CPU_ARM_FEATURE_ARMv7"},
    {ANDROID_CPU_ARM_FEATURE_VFPv3, "\nANDROID_CPU_ARM_FEATURE_VFPv3"},
    {ANDROID_CPU_ARM_FEATURE_NEON, "\nANDROID_CPU_ARM_FEATURE_NEON"},
    {ANDROID_CPU_ARM_FEATURE_LDREX_STREX,
     "\nANDROID_CPU_ARM_FEATURE_LDREX_STREX"},
};

/* Not bit order: the report has always listed MOVBE before POPCNT. */
constexpr FeatureName kX86Features[] = {
    {ANDROID_CPU_X86_FEATURE_SSSE3, "\nANDROID_CPU_X86_FEATURE_SSSE3"},
    {ANDROID_CPU_X86_FEATURE_MOVBE, "\nANDROID_CPU_X86_FEATURE_MOVBE"},
    {ANDROID_CPU_X86_FEATURE_POPCNT, "\nANDROID_CPU_X86_FEATURE_POPCNT"},
};

template <size_t N> constexpr FeatureNames namesOf(const FeatureName (&t)[N])
{
	return {t, N};
}

} // namespace

const char *familyName(CpuFamilyId family)
{
	constexpr size_t count = sizeof kFamilyNames / sizeof kFamilyNames[0];
	if (family < 0 || static_cast<size_t>(family) >= count)
		return nullptr;
	return kFamilyNames[family];
}

FeatureNames featureNames(CpuFamilyId family)
{
	switch (family) {
	case ANDROID_CPU_FAMILY_ARM: return namesOf(kArmFeatures);
	case ANDROID_CPU_FAMILY_X86: return namesOf(kX86Features);
	default: return {nullptr, 0};
	}
}

void buildFeatureReport(char (&report)[kReportCapacity], const char *macroLabel,
			const char *target, CpuFamilyId family,
			CpuFeatureMask features)
{
	const auto append = [&report](const char *piece) {
		appendBounded(report, piece, sizeof report);
	};
	report[0] = '\0';
	append("Compiler Macro: \n");
	append(macroLabel);
	append("\n\nMake System: \n");
	append(target);
	append("\n\nandroid_getCpuFamily: \n");
	if (const char *name = familyName(family))
		append(name);
	append("\n\nandroid_getCpuFeatures(): ");
	for (const FeatureName &f : featureNames(family)) {
		if (features & f.bit)
			append(f.line);
	}
}

} // namespace plumatorine
