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
 * answersFrom - the answers of @build, given what could be read
 * @cpuinfo:    the text of /proc/cpuinfo, or nullptr when it could not be
 *              read; ignored by a build without cpuinfo rules
 * @usableCpus: how many CPUs the lists name as both present and possible
 *
 * A build with cpuinfo rules answers from them, and without cpuinfo keeps
 * the count at 1 and applies no rule; a build without such rules takes the
 * count from the lists alone.  A count of 0 answers 1.  The processor's own
 * probe, if the build has one, answers either way.
 */
CpuAnswers answersFrom(const ProcessorBuild &build, const Text *cpuinfo,
		       int usableCpus);

/*
 * runCpuDetection - the detection procedure of @build over the files of
 * @sources
 *
 * A build with cpuinfo rules reads cpuinfo (at most kCpuinfoCapacity bytes)
 * and, only if that worked, the two lists; any other build reads only the
 * two lists.  Opens, reads and closes each file once, allocates nothing and
 * keeps nothing: a pure function of the files' contents.  Needs about
 * 4.3 KiB of stack.
 */
CpuAnswers runCpuDetection(const ProcessorBuild &build,
			   const CpuSources &sources);

} // namespace plumatorine

#endif
