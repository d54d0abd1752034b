/*
 * The ARM feature rules: which bits a kernel's description of an ARM
 * processor supports.
 */
#include <stdlib.h>

#include "cpu-internal.h"

/*
 * Whether the processor's name marks an ARMv6 core.  Kernels before 3.8 name
 * it in a "Processor" line; later ones print no such line and name it under
 * "model name" instead, so an ARMv6 board on a new kernel is still seen.
 */
static int namesArmv6Core(const char *text, size_t length)
{
	char *name = lookupInfoField(text, length, "Processor");
	if (name == NULL)
		name = lookupInfoField(text, length, "model name");
	const int armv6 = wordListContains(name, "(v6l)");
	free(name);
	return armv6;
}

CpuFeatureMask armFeaturesFromCpuinfo(const char *text, size_t length)
{
	CpuFeatureMask features = 0;

	char *architecture = lookupInfoField(text, length, "CPU architecture");
	if (architecture != NULL) {
		char *stop;
		const long number = strtol(architecture, &stop, 10);
		const int armv7 = number >= 7 && stop != architecture &&
				  !namesArmv6Core(text, length);
		if (armv7)
			features |= ANDROID_CPU_ARM_FEATURE_ARMv7;
		/* ARMv6 cores have LDREX/STREX even when ARMv7 was refused. */
		if (number >= 6)
			features |= ANDROID_CPU_ARM_FEATURE_LDREX_STREX;
		free(architecture);
	}

	char *list = lookupInfoField(text, length, "Features");
	if (list != NULL) {
		if (wordListContains(list, "vfpv3") ||
		    wordListContains(list, "vfpv3d16"))
			features |= ANDROID_CPU_ARM_FEATURE_VFPv3;
		/* NEON implies a VFPv3 unit even where the kernel omits it. */
		if (wordListContains(list, "neon"))
			features |= ANDROID_CPU_ARM_FEATURE_NEON |
				    ANDROID_CPU_ARM_FEATURE_VFPv3;
		free(list);
	}
	return features;
}
