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
	if (build.cpuinfoRules != nullptr) {
		if (cpuinfo == nullptr)
			return answers;
		answers.features |=
		    build.cpuinfoRules(cpuinfo->data, cpuinfo->length);
	}
	answers.count = usableCpus > 0 ? usableCpus : 1;
	return answers;
}

CpuAnswers runCpuDetection(const ProcessorBuild &build,
			   const CpuSources &sources)
{
	if (build.cpuinfoRules == nullptr)
		return answersFrom(
		    build, nullptr,
		    countUsableCpus(sources.present, sources.possible));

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
