// The whole ARM rule set over arbitrary cpuinfo text and CPU lists.  Input:
// two bytes give the lengths of the present and possible lists (each cut to
// the 64 bytes the library reads), then the lists, then the cpuinfo text (cut
// to the 4096 bytes the library reads).  The answers must keep the rules'
// invariants whatever the bytes.
#include <stdlib.h>
#include <string.h>

#include "cpu-internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 2)
		return 0;
	size_t presentLength = data[0] % (PLUMA_CPU_LIST_CAPACITY + 1);
	size_t possibleLength = data[1] % (PLUMA_CPU_LIST_CAPACITY + 1);
	data += 2;
	size -= 2;
	if (presentLength > size)
		presentLength = size;
	const char *present = reinterpret_cast<const char *>(data);
	data += presentLength;
	size -= presentLength;
	if (possibleLength > size)
		possibleLength = size;
	const char *possible = reinterpret_cast<const char *>(data);
	data += possibleLength;
	size -= possibleLength;
	const size_t textLength =
	    size < PLUMA_CPUINFO_CAPACITY ? size : PLUMA_CPUINFO_CAPACITY;

	CpuMask presentMask = 0, possibleMask = 0;
	parseCpuRangeList(&presentMask, present, presentLength);
	parseCpuRangeList(&possibleMask, possible, possibleLength);
	const int usable = __builtin_popcount(presentMask & possibleMask);
	if (usable < 0 || usable > 32)
		abort();

	const CpuFeatureMask features = armFeaturesFromCpuinfo(
	    reinterpret_cast<const char *>(data), textLength);
	const CpuFeatureMask known =
	    ANDROID_CPU_ARM_FEATURE_ARMv7 | ANDROID_CPU_ARM_FEATURE_VFPv3 |
	    ANDROID_CPU_ARM_FEATURE_NEON | ANDROID_CPU_ARM_FEATURE_LDREX_STREX;
	if (features & ~known)
		abort();
	if ((features & ANDROID_CPU_ARM_FEATURE_NEON) &&
	    !(features & ANDROID_CPU_ARM_FEATURE_VFPv3))
		abort();
	if ((features & ANDROID_CPU_ARM_FEATURE_ARMv7) &&
	    !(features & ANDROID_CPU_ARM_FEATURE_LDREX_STREX))
		abort();
	return 0;
}
