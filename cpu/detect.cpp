/*
 * The detection procedure.
 */
#include "cpu/detect.h"

namespace plumatorine
{

CpuAnswers answersFrom(const ProcessorBuild &build, const Text *cpuinfo,
		       CpuMask usable)
{
	CpuAnswers answers = defaultAnswers(build);
	if (build.probe != nullptr)
		answers.features |= build.probe();
	if (cpuinfo == nullptr)
		return answers;

	const int cores = __builtin_popcount(usable);
	answers.count = cores > 0 ? cores : 1;
	if (build.cpuinfoRules != nullptr)
		answers.features |=
		    build.cpuinfoRules(cpuinfo->data, cpuinfo->length);
	return answers;
}

CpuAnswers detectCpu(const ProcessorBuild &build, const CpuSources &sources)
{
	char buffer[kCpuinfoCapacity];
	const int length =
	    readFileChunk(sources.cpuinfo, buffer, sizeof buffer);
	if (length < 0)
		return answersFrom(build, nullptr, 0);

	const CpuMask present = readCpuList(sources.present);
	const CpuMask possible = readCpuList(sources.possible);
	const Text cpuinfo = {buffer, static_cast<size_t>(length)};
	return answersFrom(build, &cpuinfo, present & possible);
}

} // namespace plumatorine
