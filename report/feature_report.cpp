// SPDX-License-Identifier: Apache-2.0
/*
 * The feature report text.
 */
#include "report/feature_report.h"

#include <string.h>

namespace plumatorine
{

namespace
{

/* A name and its length, both from a string literal. */
struct Name {
	const char *text;
	size_t length;
};

template <size_t N> constexpr Name name(const char (&text)[N])
{
	return {text, N - 1};
}

template <size_t N>
constexpr FeatureName feature(CpuFeatureMask bit, const char (&text)[N])
{
	return {bit, text, N - 1};
}

constexpr Name kFamilyNames[] = {
    name("ANDROID_CPU_FAMILY_UNKNOWN"),
    name("ANDROID_CPU_FAMILY_ARM"),
    name("ANDROID_CPU_FAMILY_X86"),
    name("ANDROID_CPU_FAMILY_MIPS"),
};

constexpr FeatureName kArmFeatures[] = {
    feature(ANDROID_CPU_ARM_FEATURE_ARMv7, "ANDROID_CPU_ARM_FEATURE_ARMv7"),
    feature(ANDROID_CPU_ARM_FEATURE_VFPv3, "ANDROID_CPU_ARM_FEATURE_VFPv3"),
    feature(ANDROID_CPU_ARM_FEATURE_NEON, "ANDROID_CPU_ARM_FEATURE_NEON"),
    feature(ANDROID_CPU_ARM_FEATURE_LDREX_STREX,
	    "ANDROID_CPU_ARM_FEATURE_LDREX_STREX"),
};

/* Not bit order: the report has always listed MOVBE before POPCNT. */
constexpr FeatureName kX86Features[] = {
    feature(ANDROID_CPU_X86_FEATURE_SSSE3, "ANDROID_CPU_X86_FEATURE_SSSE3"),
    feature(ANDROID_CPU_X86_FEATURE_MOVBE, "ANDROID_CPU_X86_FEATURE_MOVBE"),
    feature(ANDROID_CPU_X86_FEATURE_POPCNT, "ANDROID_CPU_X86_FEATURE_POPCNT"),
};

/* The name of a family code, or nullptr for a code outside 0..3. */
const Name *familyNameOf(CpuFamilyId family)
{
	constexpr size_t count = sizeof kFamilyNames / sizeof kFamilyNames[0];
	if (family < 0 || static_cast<size_t>(family) >= count)
		return nullptr;
	return &kFamilyNames[family];
}

/*
 * A text in a buffer of fixed size that keeps what fits, as strlcat would,
 * and tracks its own length.
 */
class BoundedText
{
public:
	template <size_t N>
	explicit BoundedText(char (&buffer)[N]) : data_(buffer), room_(N - 1)
	{
	}
	BoundedText &operator<<(Name piece)
	{
		/* Two copies, so that a piece of known length is copied inline. */
		const size_t room = room_ - length_;
		if (piece.length <= room) {
			memcpy(data_ + length_, piece.text, piece.length);
			length_ += piece.length;
		} else {
			memcpy(data_ + length_, piece.text, room);
			length_ += room;
		}
		return *this;
	}
	BoundedText &operator<<(const char *piece)
	{
		return *this << Name{piece, strlen(piece)};
	}
	/* NUL-terminates the text, within the buffer. */
	void finish()
	{
		data_[length_] = '\0';
	}

private:
	char *data_;
	size_t room_; // the buffer's size less the NUL's byte
	size_t length_ = 0;
};

template <size_t N> constexpr FeatureNames namesOf(const FeatureName (&t)[N])
{
	return {t, N};
}

} // namespace

const char *familyName(CpuFamilyId family)
{
	const Name *name = familyNameOf(family);
	return name ? name->text : nullptr;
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
	BoundedText text(report);
	text << "Compiler Macro: \n"
	     << macroLabel << "\n\nMake System: \n"
	     << target << "\n\nandroid_getCpuFamily: \n";
	if (const Name *familyName = familyNameOf(family))
		text << *familyName;
	text << "\n\nandroid_getCpuFeatures(): ";
	for (const FeatureName &f : featureNames(family)) {
		if (features & f.bit)
			text << "\n" << Name{f.name, f.length};
	}
	text.finish();
}

} // namespace plumatorine
