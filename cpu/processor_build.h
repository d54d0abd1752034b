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

/* Feature bits from the text of /proc/cpuinfo. */
using CpuinfoRules = CpuFeatureMask (*)(const char *text, size_t length);
/* Feature bits that the processor itself reports, whatever the files say. */
using ProcessorProbe = CpuFeatureMask (*)();

struct ProcessorBuild {
	CpuFamilyId family;        // answered always; also the default
	const char *macroLabel;    // the compiler's processor macro
	CpuinfoRules cpuinfoRules; // nullptr: the text names no feature
	ProcessorProbe probe;      // nullptr: the processor is not asked
};

/* The build for the processor this code is compiled for. */
extern const ProcessorBuild kThisBuild;

} // namespace plumatorine

#endif
