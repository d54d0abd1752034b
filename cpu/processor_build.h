/* SPDX-License-Identifier: Apache-2.0 */
/*
 * What a build of the library means for each processor it can be built for:
 * the family it reports, the processor macro its report names, and where its
 * feature bits come from.  processor_build.cpp is the one place that asks
 * which processor the compiler targets; everything else reads kThisBuild.
 */
#ifndef PLUMATORINE_CPU_PROCESSOR_BUILD_H
#define PLUMATORINE_CPU_PROCESSOR_BUILD_H

#include <stddef.h>

#include <plumatorinetest/plumatorinetest.h>

namespace plumatorine
{

/*
 * Feature bits from the text of /proc/cpuinfo.  A build with such rules reads
 * the file and, as its procedure has always done, counts the cores only when
 * it could; a build without reads only the two CPU lists.
 */
using CpuinfoRules = CpuFeatureMask (*)(const char *text, size_t length);
/* Feature bits that the processor itself reports, whatever the files say. */
using ProcessorProbe = CpuFeatureMask (*)();

struct ProcessorBuild {
	CpuFamilyId family;        // answered always; also the default
	const char *macroLabel;    // the compiler's processor macro
	CpuinfoRules cpuinfoRules; // nullptr: /proc/cpuinfo is never read
	ProcessorProbe probe;      // nullptr: the processor is not asked
};

/* The build for the processor this code is compiled for. */
extern const ProcessorBuild kThisBuild;

} // namespace plumatorine

#endif
