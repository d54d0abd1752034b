// SPDX-License-Identifier: Apache-2.0
/*
 * A phone's verdicts and answers.
 */
#include "tools/cpu_report/phone.h"

#include "cpu/detect.h"
#include "tools/cpu_report/x86_flags.h"
#include "tools/cpu_report/cpu_lists.h"

namespace cpureport
{
namespace
{

/*
 * What @build's detection answers from @texts, where the capture's flags
 * line says its CPUID reports @flagged: the tool's run-time choice of the
 * procedure each library makes when it is compiled.
 */
plumatorine::CpuAnswers answersOf(const plumatorine::ProcessorBuild &build,
				  const plumatorine::CpuTexts &texts,
				  CpuFeatureMask flagged)
{
	// A source without a case of its own here, like kNone, reaches the last return: a feature mask
	// of 0, with the lists still passed on.
	switch (build.features) {
	case plumatorine::FeatureSource::kArmCpuinfo:
		return plumatorine::answersFromCpuinfo(build.family, texts);
	case plumatorine::FeatureSource::kCpuid:
		return plumatorine::answersFromLists(build.family, flagged,
						     texts);
	case plumatorine::FeatureSource::kNone: break;
	}
	return plumatorine::answersFromLists(build.family, 0, texts);
}

} // namespace

void answerPhone(const Input &cpuinfo, const Input *lists, const AbiList &abis,
		 int sdk, PhoneReport *phone)
{
	// Cleared first, because evidenceOf and warnOfList below are handed this same list to add to.
	phone->warnings = Warnings();
	phone->evidence = evidenceOf(cpuinfo.text, &phone->warnings);
	static char viewBuffer[plumatorine::kCpuinfoCapacity];
	// The evidence above is drawn from the whole capture, but the answers use only the part that
	// fits the library's own buffer size, so that they match what the library would see.
	const Text text =
	    libraryPart(cpuinfo.text, plumatorine::kCpuinfoCapacity);
	const Text view = make32BitView(text, viewBuffer);
	Text listTexts[2];
	for (int i = 0; i < 2 && lists != nullptr; i++) {
		warnOfList(lists[i], &phone->warnings);
		listTexts[i] =
		    libraryPart(lists[i].text, plumatorine::kCpuListCapacity);
	}
	// Missing lists are passed as null pointers, not as empty texts, so that the library can tell
	// the two apart.
	const bool haveLists = lists != nullptr;
	const plumatorine::CpuTexts texts = {
	    &text, haveLists ? &listTexts[0] : nullptr,
	    haveLists ? &listTexts[1] : nullptr};
	// Shares the list pointers and swaps only cpuinfo. Both structures point at locals of this
	// call, so neither may outlive it.
	plumatorine::CpuTexts viewTexts = texts;
	viewTexts.cpuinfo = &view;
	const CpuFeatureMask flagged =
	    x86FeaturesFromFlags(phone->evidence.flags.value);
	for (size_t i = 0; i < kBuildCount; i++) {
		BuildAnswer &a = phone->builds[i];
		a.needs = &kBuildNeeds[i];
		a.verdict = judge(*a.needs, phone->evidence, abis, sdk);
		// Reset before the early continue, so a build that cannot run keeps no answers or report
		// from an earlier use of @phone.
		a.answers = {};
		a.report[0] = '\0';
		if (a.verdict.runs == Runs::kNo)
			continue;
		// Of the ARM builds, armeabi and armeabi-v7a get the 32-bit view; arm64-v8a reads the
		// capture as it is.
		const bool sees32 =
		    a.needs->architecture == Architecture::kArm &&
		    a.needs->bits == 32;
		a.answers = answersOf(*a.needs->build,
				      sees32 ? viewTexts : texts, flagged);
		plumatorine::buildFeatureReport(
		    a.report, a.needs->build->macroLabel,
		    plumatorine::kTargetLabel, a.answers.family,
		    a.answers.features);
	}
}

} // namespace cpureport
