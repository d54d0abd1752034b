// SPDX-License-Identifier: Apache-2.0
/*
 * The detection procedure.
 */
#include "cpu/detect.h"

#include "cpu/cpu_list.h"
#include "cpu/kernel_file.h"

namespace plumatorine
{

CpuAnswers answersFrom(const ProcessorBuild &build, const Text *cpuinfo,
		       int usableCpus)
{
	CpuAnswers answers = defaultAnswers(build);
	if (build.probe != nullptr)
		answers.features |= build.probe();
	if (cpuinfo == nullptr)
		return answers;

	answers.count = usableCpus > 0 ? usableCpus : 1;
	if (build.cpuinfoRules != nullptr)
		answers.features |=
		    build.cpuinfoRules(cpuinfo->data, cpuinfo->length);
	return answers;
}

CpuAnswers runCpuDetection(const ProcessorBuild &build,
			   const CpuSources &sources)
{
	char buffer[kCpuinfoCapacity];
	const int length =
	    readFileChunk(sources.cpuinfo, buffer, sizeof buffer);
	if (length < 0)
		return answersFrom(build, nullptr, 0);

	const Text cpuinfo = {buffer, static_cast<size_t>(length)};
	return answersFrom(build, &cpuinfo,
			   countUsableCpus(sources.present, sources.possible));
}

} // namespace plumatorine
