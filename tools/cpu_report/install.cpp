// SPDX-License-Identifier: Apache-2.0
/*
 * The build a phone installs.
 */
#include "tools/cpu_report/install.h"

#include <string.h>

namespace cpureport
{

namespace
{

/*
 * Android's order of the ABIs within a family, as its abilists give them:
 * 64-bit before 32-bit, armeabi-v7a before armeabi.
 */
constexpr const char *kAndroidOrder[] = {"arm64-v8a", "armeabi-v7a", "armeabi",
					 "x86_64",    "x86",         "mips64",
					 "mips",      "riscv64"};
// installOf without an abilist tries the phone's own family through this table alone, so a build
// missing here would be passed over. The assertion compares the counts, not the names.
static_assert(sizeof kAndroidOrder / sizeof kAndroidOrder[0] == kBuildCount,
	      "every build in Android's order");

// Where the family is not known, translated keeps its -1; otherwise the comparison gives 1 or 0.
Install installed(size_t build, const CaptureEvidence &evidence)
{
	Install i;
	i.kind = Installs::kBuild;
	i.build = build;
	if (evidence.familyKnown)
		i.translated =
		    kBuildNeeds[build].architecture != evidence.family;
	return i;
}

// The phone's order decides, not the app's, and the verdicts are not asked: with
// "arm64-v8a,armeabi-v7a,armeabi" and an app that ships the last two, armeabi-v7a is installed.
Install withAbilist(const ShippedBuilds &builds, const PhoneReport &phone,
		    const AbiList &abis)
{
	for (size_t k = 0; k < abis.count; k++)
		if (builds.shipped[abis.order[k]]) {
			Install i = installed(abis.order[k], phone.evidence);
			i.why.add("the first ABI of its abilist (\"%s\") that "
				  "the app ships",
				  abis.shown.text());
			return i;
		}
	Install i;
	i.kind = Installs::kLeftOut;
	i.why.add("its abilist (\"%s\") lists no ABI the app ships: "
		  "INSTALL_FAILED_NO_MATCHING_ABIS",
		  abis.shown.text());
	return i;
}

} // namespace

const char *installsCell(const Install &install, const char *leftOut)
{
	// build is a valid index only for kBuild; for the other kinds it keeps kBuildCount, one past
	// the last build.
	switch (install.kind) {
	case Installs::kBuild: return kBuildNeeds[install.build].build->abi;
	case Installs::kLeftOut: return leftOut;
	case Installs::kCannotTell: break;
	}
	return "?";
}

const char *translatedCell(const Install &install)
{
	return install.translated == 1   ? "yes"
	       : install.translated == 0 ? "no"
					 : "";
}

bool parseShipped(const char *list, ShippedBuilds *builds, Message *why)
{
	const char *p = list;
	for (;;) {
		const char *comma = strchr(p, ',');
		const size_t length = comma != nullptr
					  ? static_cast<size_t>(comma - p)
					  : strlen(p);
		const size_t index = buildIndex(p, length);
		if (index == kBuildCount) {
			why->add("--ship names no build (\"%s\")",
				 escaped({p, length}, 40).text());
			return false;
		}
		// Names before a bad one stay marked when the parse fails; given is set only once the
		// whole list has been read.
		builds->shipped[index] = true;
		if (comma == nullptr)
			break;
		p = comma + 1;
	}
	builds->given = true;
	return true;
}

Install installOf(const ShippedBuilds &builds, const PhoneReport &phone,
		  const AbiList &abis, int sdk)
{
	// An SDK of -1, not known, skips this test. It stands before the abilist, since a matching ABI
	// does not help a phone whose Android is too old.
	if (sdk >= 0 && sdk < kLibraryApiLevel) {
		Install old;
		old.kind = Installs::kLeftOut;
		old.why.add("it runs Android SDK %d, below the library's %d: "
			    "an app that ships it cannot install there",
			    sdk, kLibraryApiLevel);
		return old;
	}
	if (abis.given)
		return withAbilist(builds, phone, abis);
	const CaptureEvidence &evidence = phone.evidence;
	Install i;
	if (!evidence.familyKnown) {
		i.why.add("the capture shows no one processor family, and no "
			  "abilist was captured");
		return i;
	}
	for (const char *abi : kAndroidOrder) {
		const size_t b = buildIndex(abi, strlen(abi));
		if (!builds.shipped[b] ||
		    kBuildNeeds[b].architecture != evidence.family)
			continue;
		// A build that cannot run lets the next one try, but one in doubt ends the search: if
		// arm64-v8a cannot be told and armeabi-v7a runs, answering armeabi-v7a would be a guess,
		// as the phone might take the first.
		switch (phone.builds[b].verdict.runs) {
		case Runs::kYes:
			i = installed(b, evidence);
			i.why.add("the first shipped build of its processor "
				  "that runs, without an abilist");
			return i;
		case Runs::kCannotTell:
			i.why.add("whether %s runs, which it would take "
				  "first, cannot be told without an abilist",
				  abi);
			return i;
		case Runs::kNo: break;
		}
	}
	// Every shipped build of the phone's own family that reaches this point has kNo, so one with
	// another verdict belongs to another family. The kind is still kCannotTell, its default.
	for (size_t b = 0; b < kBuildCount; b++)
		if (builds.shipped[b] &&
		    phone.builds[b].verdict.runs != Runs::kNo) {
			i.why.add("only %s, of another processor, could run "
				  "there, translated: the abilist tells",
				  kBuildNeeds[b].build->abi);
			return i;
		}
	i.kind = Installs::kLeftOut;
	i.why.add("no shipped build can run there");
	return i;
}

} // namespace cpureport
