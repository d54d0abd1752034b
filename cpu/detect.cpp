// SPDX-License-Identifier: Apache-2.0
/*
 * The detection procedure.
 */
#include "cpu/detect.h"

#include "cpu/kernel_file.h"

namespace plumatorine
{

namespace
{

/* The CPUs a list names; none for a list that could not be read. */
CpuMask cpusOf(const Text *list)
{
	CpuMask mask = 0;
	if (list != nullptr)
		parseCpuRangeList(&mask, list->data, list->length);
	return mask;
}

/*
 * Reads @path into @buffer with readFileChunk(); @text is then what was
 * read.  Returns @text, or nullptr when the file could not be read.
 */
template <size_t N>
const Text *readInto(const char *path, char (&buffer)[N], Text *text)
{
	const int length = readFileChunk(path, buffer, N);
	if (length < 0)
		return nullptr;
	*text = {buffer, static_cast<size_t>(length)};
	return text;
}

/* Nothing read: the texts of a build whose cpuinfo could not be read. */
constexpr CpuTexts kNothingRead = {nullptr, nullptr, nullptr};

/* answersFrom() with @cpuinfo and what the two lists of @sources hold. */
CpuAnswers fromLists(const ProcessorBuild &build, const CpuSources &sources,
		     const Text *cpuinfo, CpuFeatureMask processor)
{
	char present[kCpuListCapacity], possible[kCpuListCapacity];
	Text presentText, possibleText;
	const Text *const presentRead =
	    readInto(sources.present, present, &presentText);
	const Text *const possibleRead =
	    readInto(sources.possible, possible, &possibleText);
	return answersFrom(build, {cpuinfo, presentRead, possibleRead},
			   processor);
}

} // namespace

CpuAnswers answersFrom(const ProcessorBuild &build, const CpuTexts &texts,
		       CpuFeatureMask processor)
{
	CpuAnswers answers = defaultAnswers(build);
	if (build.asksProcessor)
		answers.features |= processor;
	if (build.cpuinfoRules != nullptr) {
		if (texts.cpuinfo == nullptr)
			return answers;
		answers.features |= build.cpuinfoRules(texts.cpuinfo->data,
						       texts.cpuinfo->length);
	}
	const int usable =
	    countUsableCpus(cpusOf(texts.present), cpusOf(texts.possible));
	answers.count = usable > 0 ? usable : 1;
	return answers;
}

CpuAnswers detectWithCpuinfo(const ProcessorBuild &build,
			     const CpuSources &sources)
{
	const CpuFeatureMask processor =
	    build.asksProcessor ? askThisProcessor() : 0;
	char cpuinfo[kCpuinfoCapacity];
	Text cpuinfoText;
	const Text *const cpuinfoRead =
	    readInto(sources.cpuinfo, cpuinfo, &cpuinfoText);
	if (cpuinfoRead == nullptr)
		return answersFrom(build, kNothingRead, processor);
	return fromLists(build, sources, cpuinfoRead, processor);
}

CpuAnswers detectFromLists(const ProcessorBuild &build,
			   const CpuSources &sources)
{
	const CpuFeatureMask processor =
	    build.asksProcessor ? askThisProcessor() : 0;
	return fromLists(build, sources, nullptr, processor);
}

} // namespace plumatorine
