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

namespace plumatorine
{

/* Bytes of /proc/cpuinfo that detection looks at. */
inline constexpr size_t kCpuinfoCapacity = 4096;

/* The answers of @build before detection: its family, no feature, one core. */
constexpr CpuAnswers defaultAnswers(const ProcessorBuild &build)
{
	return {build.family, 0, 1};
}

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
 * answersFrom - the answers of @build, given what could be read
 * @texts:     the files' texts; a build without cpuinfo rules ignores
 *             cpuinfo's, and one with them ignores the lists' when cpuinfo
 *             could not be read
 * @processor: the feature bits the processor itself reports (CPUID leaf 1),
 *             for a build that asks it; ignored by any other
 *
 * A build with cpuinfo rules answers from them, and without cpuinfo keeps
 * the count at 1 and applies no rule; a build without such rules takes the
 * count from the lists alone.  The count is that of the CPUs both lists
 * name; a list that could not be read names none, and a count of 0 answers
 * 1.  A pure function: it reads nothing and allocates nothing.
 */
CpuAnswers answersFrom(const ProcessorBuild &build, const CpuTexts &texts,
		       CpuFeatureMask processor);

/*
 * detectWithCpuinfo - the procedure of a build with cpuinfo rules: reads
 * cpuinfo (at most kCpuinfoCapacity bytes) and, only if that worked, the two
 * lists; answers answersFrom() of what it read.  Stack: about 4.3 KiB, for
 * cpuinfo's buffer.
 *
 * detectFromLists - the procedure of any other build: reads only the two
 * lists (at most kCpuListCapacity bytes each).  Stack: under 1 KiB.
 *
 * Both open, read and close each file once, ask the processor
 * (askThisProcessor) for a build that asks it, and allocate and keep
 * nothing.
 */
CpuAnswers detectWithCpuinfo(const ProcessorBuild &build,
			     const CpuSources &sources);
CpuAnswers detectFromLists(const ProcessorBuild &build,
			   const CpuSources &sources);

/*
 * runCpuDetection - the detection procedure of @kBuild over the files of
 * @sources, chosen when the code is compiled: a library links only its own
 * build's procedure.
 */
template <const ProcessorBuild &kBuild>
CpuAnswers runCpuDetection(const CpuSources &sources)
{
	if constexpr (readsCpuinfo(kBuild))
		return detectWithCpuinfo(kBuild, sources);
	else
		return detectFromLists(kBuild, sources);
}

} // namespace plumatorine

#endif
