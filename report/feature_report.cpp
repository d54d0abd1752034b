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

constexpr const char *kFamilyNames[] = {
    "ANDROID_CPU_FAMILY_UNKNOWN",
    "ANDROID_CPU_FAMILY_ARM",
    "ANDROID_CPU_FAMILY_X86",
    "ANDROID_CPU_FAMILY_MIPS",
};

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
	BoundedText &operator<<(const char *piece)
	{
		const size_t length = strlen(piece);
		const size_t kept =
		    length < room_ - length_ ? length : room_ - length_;
		memcpy(data_ + length_, piece, kept);
		length_ += kept;
		return *this;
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

} // namespace

const char *familyName(CpuFamilyId family)
{
	constexpr size_t count = sizeof kFamilyNames / sizeof kFamilyNames[0];
	if (family < 0 || static_cast<size_t>(family) >= count)
		return nullptr;
	return kFamilyNames[family];
}

void buildFeatureReport(char (&report)[kReportCapacity], const char *macroLabel,
			const char *target, CpuFamilyId family,
			CpuFeatureMask features, FeatureNames names)
{
	BoundedText text(report);
	text << "Compiler Macro: \n"
	     << macroLabel << "\n\nMake System: \n"
	     << target << "\n\nandroid_getCpuFamily: \n";
	if (const char *name = familyName(family))
		text << name;
	text << "\n\nandroid_getCpuFeatures(): ";
	for (const FeatureName &f : names) {
		if (features & f.bit)
			text << "\n" << f.name;
	}
	text.finish();
}

} // namespace plumatorine
