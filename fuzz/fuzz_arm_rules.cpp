// The whole ARM rule set over arbitrary cpuinfo text and CPU lists.  Input:
// two bytes give the lengths of the present and possible lists (each cut to
// the 64 bytes the library reads), then the lists, then the cpuinfo text (cut
// to the 4096 bytes the library reads).  The answers must keep the rules'
// invariants whatever the bytes, and the rules, which read the fields in
// place, must answer as a model that copies each field and reads the
// architecture with strtol.
#include <stdlib.h>
#include <string.h>

#include "cpu/arm_features.h"
#include "cpu/cpu_list.h"
#include "cpu/detect.h"
#include "cpu/processor_build.h"
#include "cpu/text_scan.h"
#include "tests/support/field_model.h"

using namespace plumatorine;

namespace
{

CpuFeatureMask modelRules(const char *text, size_t length)
{
	CpuFeatureMask features = 0;
	const HeapString architecture(
	    lookupInfoField(text, length, "CPU architecture"));
	if (architecture.get() != nullptr) {
		char *stop;
		const long number = strtol(architecture.get(), &stop, 10);
		bool armv7 = number >= 7 && stop != architecture.get();
		if (armv7) {
			const HeapString processor(
			    lookupInfoField(text, length, "Processor"));
			const HeapString model(
			    processor.get()
				? nullptr
				: lookupInfoField(text, length, "model name"));
			const char *name =
			    processor.get() ? processor.get() : model.get();
			armv7 = !wordListContains(name, "(v6l)");
		}
		if (armv7)
			features |= ANDROID_CPU_ARM_FEATURE_ARMv7;
		if (number >= 6)
			features |= ANDROID_CPU_ARM_FEATURE_LDREX_STREX;
	}
	const HeapString list(lookupInfoField(text, length, "Features"));
	if (wordListContains(list.get(), "vfpv3") ||
	    wordListContains(list.get(), "vfpv3d16") ||
	    wordListContains(list.get(), "fp"))
		features |= ANDROID_CPU_ARM_FEATURE_VFPv3;
	if (wordListContains(list.get(), "neon") ||
	    wordListContains(list.get(), "asimd"))
		features |= ANDROID_CPU_ARM_FEATURE_NEON |
			    ANDROID_CPU_ARM_FEATURE_VFPv3;
	return features;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 2)
		return 0;
	size_t presentLength = data[0] % (kCpuListCapacity + 1);
	size_t possibleLength = data[1] % (kCpuListCapacity + 1);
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
	const Text cpuinfo = {reinterpret_cast<const char *>(data),
			      size < kCpuinfoCapacity ? size
						      : kCpuinfoCapacity};

	CpuMask presentMask = 0, possibleMask = 0;
	parseCpuRangeList(&presentMask, present, presentLength);
	parseCpuRangeList(&possibleMask, possible, possibleLength);
	const CpuAnswers answers =
	    answersFrom(kArmBuild, &cpuinfo, presentMask & possibleMask);
	if (answers.family != ANDROID_CPU_FAMILY_ARM || answers.count < 1 ||
	    answers.count > 32)
		abort();

	const CpuFeatureMask features = answers.features;
	if (features != modelRules(cpuinfo.data, cpuinfo.length))
		abort();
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
