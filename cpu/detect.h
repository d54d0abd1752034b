/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The detection procedure: from the kernel's three files to the answers of
 * the queries.
 */
#ifndef PLUMATORINE_CPU_DETECT_H
#define PLUMATORINE_CPU_DETECT_H

#include <stddef.h>

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/answers.h"
#include "cpu/cpu_list.h"
#include "cpu/processor_build.h"
#include "cpu/text_scan.h"
#include "cpu/x86_features.h"

namespace plumatorine
{

/* Bytes of /proc/cpuinfo that detection looks at. */
inline constexpr size_t kCpuinfoCapacity = 4096;

/* The three kernel files detection reads. */
struct CpuSources {
	const char *cpuinfo;
	const char *present;
	const char *possible;
};

inline constexpr CpuSources kKernelCpuSources = {
    "/proc/cpuinfo",
    "/sys/devices/system/cpu/present",
    "/sys/devices/system/cpu/possible",
};

/*
 * What detection read of the three files: each text as read (at most
 * kCpuinfoCapacity and kCpuListCapacity bytes), or nullptr for a file that
 * could not be read.
 */
struct CpuTexts {
	const Text *cpuinfo;
	const Text *present;
	const Text *possible;
};

/*
 * answersFromCpuinfo - the answers of a build with the ARM rules, given what
 * could be read
 * @family: the build's family, answered always
 * @texts:  the files' texts
 *
 * The features are the ARM rules over cpuinfo's text and the count that of
 * the CPUs both lists name.  Without cpuinfo the lists are ignored: no
 * feature, one core.
 *
 * answersFromLists - the answers of any other build
 * @features: its feature bits, as the processor reports them (0 for a build
 *            that names none)
 *
 * cpuinfo's text is ignored; the count is that of the CPUs both lists name.
 *
 * For both, a list that could not be read names no CPU, and a count of 0
 * answers 1.  Pure functions: they read nothing and allocate nothing.
 */
CpuAnswers answersFromCpuinfo(CpuFamilyId family, const CpuTexts &texts);
CpuAnswers answersFromLists(CpuFamilyId family, CpuFeatureMask features,
			    const CpuTexts &texts);

/*
 * detectWithCpuinfo - the procedure of a build with the ARM rules: reads
 * cpuinfo (at most kCpuinfoCapacity bytes) and, only if that worked, the two
 * lists; answers answersFromCpuinfo() of what it read.  Stack: about
 * 4.5 KiB for the first query, cpuinfo's buffer and the frames above and
 * below it (4,568 bytes by GCC 12's -fstack-usage on 32-bit ARM), with the C
 * library's memmem and memchr beneath.
 *
 * detectFromLists - the procedure of any other build: reads only the two
 * lists (at most kCpuListCapacity bytes each) and answers answersFromLists()
 * of them with @features.  Stack: under 1 KiB.
 *
 * Both open, read and close each file once, and allocate and keep nothing.
 */
CpuAnswers detectWithCpuinfo(CpuFamilyId family, const CpuSources &sources);
CpuAnswers detectFromLists(CpuFamilyId family, CpuFeatureMask features,
			   const CpuSources &sources);

/*
 * runCpuDetection - the detection procedure of @kBuild over the files of
 * @sources, chosen when the code is compiled: a library links only its own
 * build's procedure.  A build that asks CPUID asks the processor this code
 * runs on, so only kThisBuild may be one.
 */
template <const ProcessorBuild &kBuild>
CpuAnswers runCpuDetection(const CpuSources &sources)
{
	if constexpr (kBuild.features == FeatureSource::kArmCpuinfo)
		return detectWithCpuinfo(kBuild.family, sources);
	else if constexpr (kBuild.features == FeatureSource::kCpuid)
		return detectFromLists(kBuild.family, readX86Features(),
				       sources);
	else
		return detectFromLists(kBuild.family, 0, sources);
}

} // namespace plumatorine

#endif
