// SPDX-License-Identifier: Apache-2.0
/*
 * The detection procedures.
 */
#include "cpu/detect.h"

#include "cpu/arm_features.h"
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

/* The count both lists give; 1 where they name no CPU in common. */
int countFrom(const CpuTexts &texts)
{
	const int usable =
	    countUsableCpus(cpusOf(texts.present), cpusOf(texts.possible));
	return usable > 0 ? usable : 1;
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

/* The two lists, read into buffers of their own. */
struct ListsRead {
	char present[kCpuListCapacity], possible[kCpuListCapacity];
	Text presentText, possibleText;

	/* The texts of @sources' lists, with @cpuinfo beside them. */
	CpuTexts read(const CpuSources &sources, const Text *cpuinfo)
	{
		return {cpuinfo,
			readInto(sources.present, present, &presentText),
			readInto(sources.possible, possible, &possibleText)};
	}
};

} // namespace

CpuAnswers answersFromCpuinfo(CpuFamilyId family, const CpuTexts &texts)
{
	if (texts.cpuinfo == nullptr)
		return {family, 0, 1};
	return {
	    family,
	    armFeaturesFromCpuinfo(texts.cpuinfo->data, texts.cpuinfo->length),
	    countFrom(texts)};
}

CpuAnswers answersFromLists(CpuFamilyId family, CpuFeatureMask features,
			    const CpuTexts &texts)
{
	return {family, features, countFrom(texts)};
}

CpuAnswers detectWithCpuinfo(CpuFamilyId family, const CpuSources &sources)
{
	char cpuinfo[kCpuinfoCapacity];
	Text cpuinfoText;
	const Text *const cpuinfoRead =
	    readInto(sources.cpuinfo, cpuinfo, &cpuinfoText);
	if (cpuinfoRead == nullptr)
		return answersFromCpuinfo(family, {nullptr, nullptr, nullptr});
	ListsRead lists;
	return answersFromCpuinfo(family, lists.read(sources, cpuinfoRead));
}

CpuAnswers detectFromLists(CpuFamilyId family, CpuFeatureMask features,
			   const CpuSources &sources)
{
	ListsRead lists;
	return answersFromLists(family, features, lists.read(sources, nullptr));
}

} // namespace plumatorine
