// SPDX-License-Identifier: Apache-2.0
/*
 * The verdict on each build.  Every rule starts from "cannot tell" and
 * moves only on evidence.
 */
#include "tools/cpu_report/verdict.h"

#include <string.h>

namespace cpureport
{

using plumatorine::textHasWord;

namespace
{

constexpr const char kGiveAbilist[] = "give --abilist to know";

/* What the 64-bit words prove, for reasons. */
constexpr const char kKernel64[] =
    "its \"Features\" shows the 64-bit words: the kernel is 64-bit, and "
    "only the abilist tells whether the phone's Android runs";

// For a verdict that is certain, or to replace one already begun; a rule that cannot tell returns
// a default Verdict with a reason added.
Verdict verdict(Runs runs)
{
	Verdict v;
	v.runs = runs;
	return v;
}

/* The first of @needs' words that @field lacks, or nullptr. */
const char *missingWord(const BuildNeeds &needs, Text field)
{
	// The list ends with a null pointer. Its order decides which missing word the reason names.
	for (const char *const *w = needs.words; *w != nullptr; w++)
		if (!textHasWord(field, *w))
			return *w;
	return nullptr;
}

/*
 * What @field (the capture's @name line) says of @needs' words: cannot tell
 * where the line is missing, false where it lacks a word (an instruction
 * the build uses; "lm", long mode, is the 64-bit mode itself).  *@allNamed
 * is true where it names every word, and the verdict is then left to the
 * caller.
 */
Verdict byWords(const BuildNeeds &needs, const Field &field, const char *name,
		bool *allNamed)
{
	Verdict v;
	*allNamed = false;
	// A missing line is no evidence either way, whereas a line that is there and lacks a word is
	// evidence against the build.
	if (!field.present) {
		v.why.add("it needs %s, and the capture has no \"%s\" line to "
			  "show it",
			  needs.summary, name);
		return v;
	}
	if (const char *word = missingWord(needs, field.value)) {
		// Replaces v before the reason is added, as a new Verdict would drop a reason given
		// earlier.
		v = verdict(Runs::kNo);
		v.why.add("it needs %s, and its \"%s\" names no %s: %s",
			  needs.summary, name, word,
			  strcmp(word, "lm") == 0
			      ? "the processor has no long mode"
			      : "the build may die of an illegal instruction");
		return v;
	}
	*allNamed = true;
	return v;
}

/* "CPU architecture: 7", escaped, for reasons. */
Message architectureLine(const CaptureEvidence &d)
{
	Message m;
	m.add("its \"CPU architecture\" is \"%s\"",
	      escaped(d.architecture.value, 20).text());
	return m;
}

/*
 * A 32-bit build on a 64-bit kernel's view: false where every core it lists
 * (one at least) is made without AArch32, cannot tell otherwise.
 */
Verdict on64BitView(const BuildNeeds &needs, const CaptureEvidence &d)
{
	// Without the test for at least one core, a capture that lists none would compare 0 with 0 and
	// be judged a no.
	if (d.cores > 0 && d.coresWithout32 == d.cores) {
		Verdict v = verdict(Runs::kNo);
		v.why.add("every core it lists (%d, CPU part %s among them) is "
			  "made without a 32-bit mode: no 32-bit process runs",
			  d.cores, d.partsWithout32.text());
		return v;
	}
	Verdict v = verdict(Runs::kCannotTell);
	// judge() carries this mark over to its own verdict when the abilist decides.
	v.answersFrom32BitView = true;
	// Some cores lack the 32-bit mode but not all, say 2 of 8: the others could still run the
	// build, so this stays "cannot tell".
	if (d.coresWithout32 > 0)
		v.why.add("%d of its %d cores (CPU part %s) are made without a "
			  "32-bit mode: %s code runs only on the others, if "
			  "the kernel allows it",
			  d.coresWithout32, d.cores, d.partsWithout32.text(),
			  needs.build->abi);
	else
		v.why.add("%s 32-bit apps; %s", kKernel64, kGiveAbilist);
	return v;
}

/*
 * A 32-bit build where "CPU architecture" is 8 or more and no "Features"
 * line tells whose view it is: the number proves no 32-bit mode.
 */
bool viewUnknownAt8(const BuildNeeds &needs, const CaptureEvidence &d,
		    Verdict *v)
{
	// Returns true only when it has filled *v. A capture without a number has a negative one,
	// which is below 8 too and is left to the caller's own rule.
	if (d.view != ArmView::kUnknown || d.architectureNumber < 8)
		return false;
	*v = verdict(Runs::kCannotTell);
	v->why.add("it needs %s, and %s with no \"Features\" line: the "
		   "capture does not show whether its cores run 32-bit code",
		   needs.summary, architectureLine(d).text());
	return true;
}

Verdict armeabi(const BuildNeeds &needs, const CaptureEvidence &d)
{
	// Comes first because a 64-bit kernel's architecture number, 8 or more, would pass the test
	// for "above 5" below and turn into a yes that nothing proves.
	if (d.view == ArmView::k64BitKernel)
		return on64BitView(needs, d);
	Verdict unknown;
	if (viewUnknownAt8(needs, d, &unknown))
		return unknown;
	// A negative number means the capture gave none. It has to be caught here, or it would count
	// as older than 5 and end in a no.
	if (d.architectureNumber < 0) {
		Verdict v = verdict(Runs::kCannotTell);
		v.why.add("it needs %s, and the capture has no \"CPU "
			  "architecture\" number to show it",
			  needs.summary);
		return v;
	}
	const Text a = d.architecture.value;
	// Above 5 the number is enough; at 5 the text must also name the TE instructions. So 7 is a
	// yes, "5TEJ" is a yes, "5T" is a no, and so is 4.
	const bool te = d.architectureNumber > 5 ||
			(d.architectureNumber == 5 && textHasWord(a, "5TE")) ||
			(d.architectureNumber == 5 && textHasWord(a, "5TEJ"));
	Verdict v = verdict(te ? Runs::kYes : Runs::kNo);
	v.why.add("it needs %s, and %s", needs.summary,
		  architectureLine(d).text());
	if (!te)
		v.why.add(": the build dies of an illegal instruction");
	return v;
}

Verdict armeabiV7a(const BuildNeeds &needs, const CaptureEvidence &d)
{
	// As for armeabi, the 64-bit view has to be dealt with before the number is trusted to mean a
	// 32-bit mode.
	if (d.view == ArmView::k64BitKernel)
		return on64BitView(needs, d);
	Verdict v;
	if (viewUnknownAt8(needs, d, &v))
		return v;
	// Both bounds matter: 0 to 6 is proof against the build, while a negative number is a missing
	// one, handled next.
	if (d.architectureNumber >= 0 && d.architectureNumber < 7) {
		v = verdict(Runs::kNo);
		v.why.add("it needs %s, and %s: the build dies of an illegal "
			  "instruction",
			  needs.summary, architectureLine(d).text());
		return v;
	}
	if (d.architectureNumber < 0) {
		v.why.add("it needs %s, and the capture has no \"CPU "
			  "architecture\" number to show it",
			  needs.summary);
		return v;
	}
	// The number is 7 or more by now, but armRules, which also weighs the processor's name, may
	// still deny ARMv7. The number alone would give a wrong yes on an ARMv6 core.
	if (!(d.armRules & ANDROID_CPU_ARM_FEATURE_ARMv7)) {
		v = verdict(Runs::kNo);
		v.why.add("it needs %s, and though %s, its processor's name "
			  "marks an ARMv6 core (v6l): the build dies of an "
			  "illegal instruction",
			  needs.summary, architectureLine(d).text());
		return v;
	}
	// Without the line a missing VFPv3 bit proves nothing, so this must come before the bit is
	// read as a no.
	if (!d.features.present) {
		v.why.add("it needs %s, and the capture has no \"Features\" "
			  "line to show VFPv3",
			  needs.summary);
		return v;
	}
	// The last open question: every other need is met here, so this one bit decides between yes
	// and no.
	const bool vfpv3 = d.armRules & ANDROID_CPU_ARM_FEATURE_VFPv3;
	v = verdict(vfpv3 ? Runs::kYes : Runs::kNo);
	v.why.add("it needs %s, and %s, and its \"Features\" %s", needs.summary,
		  architectureLine(d).text(),
		  vfpv3 ? "shows VFPv3"
			: "names none of vfpv3, vfpv3d16 and neon: the build "
			  "dies of an illegal instruction");
	return v;
}

Verdict arm64(const BuildNeeds &needs, const CaptureEvidence &d)
{
	Verdict v;
	// No view leads to a yes: a 64-bit kernel may carry a 32-bit Android. The one certain answer
	// is the no of a 32-bit kernel; a yes can come only from the abilist, in judge().
	switch (d.view) {
	case ArmView::k64BitKernel:
		v.why.add("%s 64-bit apps (Android Go and many 2016 phones run "
			  "a 32-bit one there); %s",
			  kKernel64, kGiveAbilist);
		break;
	case ArmView::k32BitProcess:
		v.why.add("a 32-bit process made the capture (%s, with the "
			  "32-bit \"Features\" words), on a 64-bit kernel: "
			  "whether the phone runs 64-bit apps, the capture "
			  "cannot show; %s",
			  architectureLine(d).text(), kGiveAbilist);
		break;
	case ArmView::k32BitKernel:
		v = verdict(Runs::kNo);
		v.why.add("it needs %s, and %s: a 32-bit kernel, which runs "
			  "no 64-bit process",
			  needs.summary, architectureLine(d).text());
		break;
	case ArmView::kUnknown:
		v.why.add("it needs %s, and the capture's \"CPU architecture\" "
			  "and \"Features\" lines do not show whose view it is",
			  needs.summary);
		break;
	}
	return v;
}

Verdict x86(const BuildNeeds &needs, const CaptureEvidence &d)
{
	bool allNamed;
	// Serves both x86 builds. If a word or the whole line is missing, byWords() has already given
	// the verdict and its reason.
	Verdict v = byWords(needs, d.flags, "flags", &allNamed);
	if (!allNamed)
		return v;
	if (needs.kind == NeedKind::kX86) {
		// "lm" with no sign of a 32-bit kernel: the processor would run the build, but the Android
		// on it may have no 32-bit side. An abilist is needed to decide.
		if (textHasWord(d.flags.value, "lm") &&
		    !d.kernel32Line.present) {
			v.why.add("its \"flags\" names long mode: a 64-bit "
				  "processor, whose Android may be a "
				  "64-bit-only one (abilist x86_64,arm64-v8a) "
				  "that runs no 32-bit app; %s",
				  kGiveAbilist);
			return v;
		}
		// Reached in two cases: the "fdiv_bug" line shows a 32-bit kernel, whatever the processor
		// can do, or the processor has no long mode and so can have no other kernel.
		v = verdict(Runs::kYes);
		v.why.add("it needs %s, and its \"flags\" names them, %s",
			  needs.summary,
			  d.kernel32Line.present
			      ? "and its \"fdiv_bug\" line is a 32-bit "
				"kernel's"
			      : "without long mode");
		return v;
	}
	// From here on it is the 64-bit build. A processor with long mode can still be under a 32-bit
	// kernel, so all the words being named does not save the build.
	if (d.kernel32Line.present) {
		v = verdict(Runs::kNo);
		v.why.add("it needs %s, and the capture's \"fdiv_bug\" line "
			  "is written by 32-bit kernels only, which run no "
			  "64-bit process",
			  needs.summary);
		return v;
	}
	// The words rule nothing out but do not prove a 64-bit kernel, so v stays "cannot tell".
	v.why.add(
	    "its \"flags\" names long mode and the x86-64 baseline, but "
	    "no flag shows whether the kernel is a 64-bit one (\"syscall\" "
	    "does not); %s",
	    kGiveAbilist);
	return v;
}

Verdict mips(const BuildNeeds &needs, const CaptureEvidence &d)
{
	bool allNamed;
	Verdict v = byWords(needs, d.isa, "isa", &allNamed);
	if (!allNamed)
		return v;
	// Even a full match ends in "cannot tell", since a big-endian machine can name the same
	// instruction set.
	v.why.add("its \"isa\" names %s, but no capture shows the byte order: "
		  "Android's MIPS is little-endian, most routers' big-endian; "
		  "%s",
		  needs.words[0], kGiveAbilist);
	return v;
}

/*
 * The RISC-V "isa" line's extensions: the single letters after "rv64" up to
 * the first "_", and the multi-letter ones after each "_".
 */
bool riscvHasExtension(Text isa, const char *name)
{
	const size_t length = strlen(name);
	// The caller has to check the "rv64" prefix first, as these four bytes are skipped unread.
	size_t i = 4; // past "rv64"
	if (length == 1) {
		// Stops at the first "_", so that a letter inside a longer name does not count: in
		// "rv64imac_zba" there is a "c" but no "z" and no "b".
		for (; i < isa.length && isa.data[i] != '_'; i++)
			if (isa.data[i] == name[0])
				return true;
		return false;
	}
	while (i < isa.length) {
		// The search is bounded by the text's length and needs no terminator; the loop's condition
		// keeps that length above zero.
		const char *underscore = static_cast<const char *>(
		    memchr(isa.data + i, '_', isa.length - i));
		if (underscore == nullptr)
			return false;
		const size_t start =
		    static_cast<size_t>(underscore - isa.data) + 1;
		// A name ends at the next "_", at a blank or at the end of the text.
		size_t end = start;
		while (end < isa.length && isa.data[end] != '_' &&
		       isa.data[end] != ' ' && isa.data[end] != '\t')
			end++;
		// The length must match as well, so that one name is not found at the start of a longer
		// one. Looking for "zbb" in "rv64gc_zba_zbb", the first turn reads "zba" from 7 to 10, and
		// the second starts at the "_" at 10 and finds it.
		if (end - start == length &&
		    memcmp(isa.data + start, name, length) == 0)
			return true;
		i = end;
	}
	return false;
}

Verdict riscv64(const BuildNeeds &needs, const CaptureEvidence &d)
{
	Verdict v;
	const Text isa = d.isa.value;
	// Must come before the loop, because riscvHasExtension() starts right after this prefix.
	if (!startsWith(isa, "rv64")) {
		v = verdict(Runs::kNo);
		v.why.add("its \"isa\" is \"%s\", not rv64: it runs no 64-bit "
			  "process",
			  escaped(isa, 12).text());
		return v;
	}
	for (const char *const *w = needs.words; *w != nullptr; w++) {
		if (riscvHasExtension(isa, *w))
			continue;
		// A second character marks a multi-letter name, whose absence proves nothing, while a
		// missing single letter is a no. The first missing word decides, so a multi-letter one
		// placed earlier in needs.words hides a missing letter after it.
		if ((*w)[1] != '\0') {
			v.why.add("it needs %s, and its \"isa\" names no %s: "
				  "a kernel lists only the extensions it "
				  "probes, so the capture cannot show it",
				  needs.summary, *w);
			return v;
		}
		v = verdict(Runs::kNo);
		v.why.add("it needs %s, and its \"isa\" names no %s: the build "
			  "dies of an illegal instruction",
			  needs.summary, *w);
		return v;
	}
	v = verdict(Runs::kYes);
	v.why.add("it needs %s, and its \"isa\" names them", needs.summary);
	return v;
}

/* From the capture alone. */
Verdict fromCapture(const BuildNeeds &needs, const CaptureEvidence &d)
{
	Verdict v;
	// The checks go from general to particular: is there a machine, is its family known, is it the
	// build's family. Only then do the rules for each build make sense.
	if (!d.showsMachine) {
		v.why.add("the capture shows no machine: %s",
			  d.noMachine.text());
		return v;
	}
	if (!d.familyKnown) {
		v.why.add("the capture shows no one architecture's kernel");
		return v;
	}
	if (d.family != needs.architecture) {
		// The one mismatch that is not a no. featuresKnown is cleared because the x86 capture does
		// not describe what translated ARM code would see.
		if (d.family == Architecture::kX86 &&
		    needs.architecture == Architecture::kArm) {
			v.featuresKnown = false;
			v.why.add("the capture is an x86 kernel's, and x86 "
				  "phones may run ARM apps translated; %s",
				  kGiveAbilist);
			return v;
		}
		v = verdict(Runs::kNo);
		v.why.add("not %s device: the capture is %s kernel's (%s)",
			  architectureName(needs.architecture),
			  architectureName(d.family), d.familyEvidence.text());
		return v;
	}
	// The family matches here, so each rule can rely on reading its own kind of kernel's lines.
	switch (needs.kind) {
	case NeedKind::kArmv5te: return armeabi(needs, d);
	case NeedKind::kArmv7Vfpv3: return armeabiV7a(needs, d);
	case NeedKind::kArm64: return arm64(needs, d);
	case NeedKind::kX86:
	case NeedKind::kX86_64: return x86(needs, d);
	case NeedKind::kMips: return mips(needs, d);
	case NeedKind::kRiscv64: return riscv64(needs, d);
	}
	return v;
}

} // namespace

Verdict judge(const BuildNeeds &needs, const CaptureEvidence &device,
	      const AbiList &abis, int sdk)
{
	// A negative sdk means it is not known, and the check is skipped. Otherwise a level that is
	// too low settles it before the abilist, since a listed ABI does not help a library that
	// cannot load.
	if (sdk >= 0 && sdk < kLibraryApiLevel) {
		Verdict old = verdict(Runs::kNo);
		old.why.add("the phone runs Android SDK %d, and the library "
			    "needs %d (Android 5.0): it does not load",
			    sdk, kLibraryApiLevel);
		return old;
	}
	// Worked out even when the abilist will decide: its 32-bit mark is taken over below, and its
	// answer may become a note.
	Verdict v = fromCapture(needs, device);
	if (!abis.given)
		return v;
	// The index comes from the address, so @needs must be an element of kBuildNeeds itself; a copy
	// would give a meaningless index.
	const bool listed = abis.names[&needs - kBuildNeeds];
	Verdict decided = verdict(listed ? Runs::kYes : Runs::kNo);
	decided.why.add("the phone's ro.product.cpu.abilist (\"%s\") %s",
			abis.shown.text(),
			listed ? "lists it" : "leaves it out");
	decided.answersFrom32BitView = v.answersFrom32BitView;
	// Listed although the kernel is of another family: the build runs, but the features read from
	// the capture are not its own, so they are marked unknown and are neither shown nor counted.
	if (listed && device.familyKnown &&
	    device.family != needs.architecture) {
		decided.featuresKnown = false;
		decided.note.add("the capture is %s kernel's: the phone runs "
				 "the build translated, and the translator "
				 "decides what its code sees",
				 architectureName(device.family));
	} else if (v.runs != decided.runs && v.runs != Runs::kCannotTell) {
		// The abilist wins, and the disagreement is kept as a note: for example the list leaves
		// out a build that the capture would allow. A capture that cannot tell contradicts nothing
		// and adds no note.
		decided.note.add("the capture says otherwise: %s",
				 v.why.text());
	}
	return decided;
}

} // namespace cpureport
