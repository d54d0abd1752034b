// SPDX-License-Identifier: Apache-2.0
// The whole ARM rule set over arbitrary cpuinfo text and CPU lists.  Input:
// two bytes give the lengths of the present and possible lists (each cut to
// the 64 bytes the library reads), then the lists, then the cpuinfo text (cut
// to the 4096 bytes the library reads).  The answers must keep the rules'
// invariants whatever the bytes, and the rules, which read the fields in
// place, must answer as a model that shares no code with them: the fields
// found and copied with std::string searches, the number read by strtol.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "cpu/arm_features.h"
#include "cpu/cpu_list.h"
#include "cpu/detect.h"
#include "cpu/processor_build.h"
#include "cpu/text_scan.h"
#include "fuzz/text_model.h"

using namespace plumatorine;

namespace
{

// The value of field @name as a C string, the way the rules describe it: the
// copy ends at the value's first NUL, as a C string would.
bool field(const std::string &text, const char *name, std::string *value)
{
	if (!modelLookup(text, name, value))
		return false;
	value->resize(strlen(value->c_str()));
	return true;
}

CpuFeatureMask modelRules(const char *data, size_t length)
{
	const std::string text(data, length);
	CpuFeatureMask features = 0;
	std::string architecture, name, list;
	if (field(text, "CPU architecture", &architecture)) {
		char *stop;
		const long number = strtol(architecture.c_str(), &stop, 10);
		bool armv7 = number >= 7 && stop != architecture.c_str();
		if (armv7 && (field(text, "Processor", &name) ||
			      field(text, "model name", &name)))
			armv7 = !modelContains(name, "(v6l)");
		if (armv7)
			features |= ANDROID_CPU_ARM_FEATURE_ARMv7;
		if (number >= 6)
			features |= ANDROID_CPU_ARM_FEATURE_LDREX_STREX;
	}
	if (modelLookup(text, "Features", &list)) {
		if (modelContains(list, "vfpv3") ||
		    modelContains(list, "vfpv3d16") ||
		    modelContains(list, "fp"))
			features |= ANDROID_CPU_ARM_FEATURE_VFPv3;
		if (modelContains(list, "neon") || modelContains(list, "asimd"))
			features |= ANDROID_CPU_ARM_FEATURE_NEON |
				    ANDROID_CPU_ARM_FEATURE_VFPv3;
	}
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

	const Text presentText = {present, presentLength};
	const Text possibleText = {possible, possibleLength};
	const CpuAnswers answers = answersFromCpuinfo(
	    kArmeabiBuild.family, {&cpuinfo, &presentText, &possibleText});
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
