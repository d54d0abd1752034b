// SPDX-License-Identifier: Apache-2.0
/*
 * The ARM feature rules: which bits a kernel's description of an ARM
 * processor supports.
 */
#include "cpu/arm_features.h"

#include "cpu/text_scan.h"

namespace plumatorine
{

namespace
{

bool isStrtolSpace(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
	       c == '\r';
}

/*
 * Whether the processor's name marks an ARMv6 core.  Kernels before 3.8 name
 * it in a "Processor" line; later ones print no such line and name it under
 * "model name" instead, so an ARMv6 board on a new kernel is still seen.
 */
bool namesArmv6Core(Text text)
{
	Text name;
	if (!findInfoField(text, "Processor", &name) &&
	    !findInfoField(text, "model name", &name))
		return false;
	return textHasWord(name, "(v6l)");
}

} // namespace

LeadingNumber strtolLeadingNumber(Text value)
{
	const char *p = value.data;
	const char *const end = p + value.length;
	while (p < end && isStrtolSpace(*p))
		p++;
	bool negative = false;
	if (p < end && (*p == '+' || *p == '-')) {
		negative = *p == '-';
		p++;
	}
	const char *const digits = p;
	long magnitude = 0;
	for (; p < end && *p >= '0' && *p <= '9'; p++)
		if (magnitude < kArchitectureNumberLimit)
			magnitude = magnitude * 10 + (*p - '0');
	if (p == digits)
		return {false, 0};
	if (magnitude > kArchitectureNumberLimit)
		magnitude = kArchitectureNumberLimit;
	return {true, negative ? -magnitude : magnitude};
}

CpuFeatureMask armFeaturesFromCpuinfo(const char *data, size_t length)
{
	const Text text = {data, length};
	CpuFeatureMask features = 0;

	Text architecture;
	if (findInfoField(text, "CPU architecture", &architecture)) {
		const LeadingNumber arch = strtolLeadingNumber(architecture);
		if (arch.found && arch.number >= 7 && !namesArmv6Core(text))
			features |= ANDROID_CPU_ARM_FEATURE_ARMv7;
		/* ARMv6 cores have LDREX/STREX even when ARMv7 was refused. */
		if (arch.number >= 6)
			features |= ANDROID_CPU_ARM_FEATURE_LDREX_STREX;
	}

	Text list;
	if (findInfoField(text, "Features", &list)) {
		/*
		 * A 64-bit kernel shows a 32-bit process without the 32-bit
		 * personality its own words: "fp" is the floating point of
		 * every such processor (VFPv3 and more), "asimd" its Advanced
		 * SIMD (NEON).  A 32-bit kernel prints neither word.
		 */
		if (textHasWord(list, "vfpv3") ||
		    textHasWord(list, "vfpv3d16") || textHasWord(list, "fp"))
			features |= ANDROID_CPU_ARM_FEATURE_VFPv3;
		/* NEON implies a VFPv3 unit even where the kernel omits it. */
		if (textHasWord(list, "neon") || textHasWord(list, "asimd"))
			features |= ANDROID_CPU_ARM_FEATURE_NEON |
				    ANDROID_CPU_ARM_FEATURE_VFPv3;
	}
	return features;
}

} // namespace plumatorine
