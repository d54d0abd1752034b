// SPDX-License-Identifier: Apache-2.0
/*
 * Text and JSON output.
 */
#include "tools/cpu_report/output.h"

#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

namespace cpureport
{

namespace
{

// Prints each build's verdict and answers, and what the phone installs, from structures the caller
// has already filled in. Answers go to standard output; warnings and errors go to stderr, so a
// JSON reader sees only objects. The JSON printers share one path: printJsonStart opens the object
// and leaves it open, the caller adds its members, and puts() writes the closing brace and the
// newline that ends the record. Strings pass through printJsonString, which alone does the
// quoting. outputWritten belongs after the last print, since buffered writes may fail only when
// flushed.
constexpr const char kCountNote[] =
    "without the CPU lists, the count is the library's 1 for lists it "
    "cannot read";

/* Where @answer's feature bits come from, in a capture. */
const char *featuresFrom(const BuildAnswer &answer)
{
	// Tested before the build's feature source: a build that reads CPUID or cpuinfo may still have
	// unknown features, and naming that source would then mislead.
	if (!answer.verdict.featuresKnown)
		return "none shown: the translator decides what the build's "
		       "code sees";
	if (answer.needs->build->features == plumatorine::FeatureSource::kCpuid)
		return "the kernel's flags line, its view of CPUID";
	if (answer.needs->build->features ==
	    plumatorine::FeatureSource::kArmCpuinfo)
		return answer.verdict.answersFrom32BitView
			   ? "the ARM rules over the capture's 32-bit view"
			   : "the ARM rules over the capture";
	return "none: the build names no feature";
}

const char *runsWord(Runs runs)
{
	switch (runs) {
	case Runs::kYes: return "runs";
	case Runs::kNo: return "cannot run";
	case Runs::kCannotTell: return "cannot tell whether it runs";
	}
	return "";
}

} // namespace

// Copies bytes from 0x80 up unchanged, so the output is valid UTF-8 only if @s is. A backslash is
// doubled: a Message that shows an escape byte as the four characters \x1B is printed as \\x1B,
// and a JSON parser gives the same four characters back.
void printJsonString(const char *s)
{
	putchar('"');
	for (; *s; s++) {
		const unsigned char c = static_cast<unsigned char>(*s);
		if (c == '"' || c == '\\')
			printf("\\%c", c);
		else if (c == '\n')
			fputs("\\n", stdout);
		else if (c < 0x20)
			printf("\\u%04x", c);
		else
			putchar(c);
	}
	putchar('"');
}

namespace
{

void printJsonDevice(const DeviceFile &device)
{
	const struct {
		const char *key;
		const char *value; // empty: not said
	} fields[] = {{"folder", device.folder.text()},
		      {"name", device.name.text()},
		      {"manufacturer", device.manufacturer.text()},
		      {"model", device.model.text()},
		      {"sdk", device.sdk.text()},
		      {"serial", device.serial.text()}};
	// The first separator is the opening brace itself, so the loop needs no special case for the
	// first field: it prints {"folder": ..., then , "name": ... and so on.
	const char *separator = "{";
	for (const auto &f : fields) {
		printf("%s\"%s\": ", separator, f.key);
		if (*f.value == '\0')
			fputs("null", stdout);
		else
			printJsonString(f.value);
		separator = ", ";
	}
	putchar('}');
}

} // namespace

void printJsonStart(const char *input, const DeviceFile *device)
{
	printf("{\"input\": ");
	printJsonString(input);
	if (device != nullptr) {
		printf(", \"device\": ");
		printJsonDevice(*device);
	}
}

void printText(const AnswerContext &run, const BuildAnswer &answer)
{
	const Verdict &v = answer.verdict;
	printf("== %s: %s: %s\n", answer.needs->build->abi, runsWord(v.runs),
	       v.why.text());
	if (!v.note.empty())
		printf("note: %s\n", v.note.text());
	// A build that cannot run has no answers: answerPhone leaves them zeroed, and printing them
	// would pass zeros off as results.
	if (v.runs == Runs::kNo)
		return;
	if (!run.haveLists)
		printf("note: %s\n", kCountNote);
	printf("features from: %s\n", featuresFrom(answer));
	const plumatorine::CpuAnswers &a = answer.answers;
	printf("android_getCpuFamily:   %" PRId32 " (%s)\n", a.family,
	       plumatorine::familyName(a.family));
	if (v.featuresKnown)
		printf("android_getCpuFeatures: 0x%" PRIx64 "\n", a.features);
	else
		printf("android_getCpuFeatures: unknown\n");
	// The count is printed even where the features are unknown, as it does not depend on them.
	printf("android_getCpuCount:    %d\n", a.count);
	if (v.featuresKnown)
		printf("getCPUFeatures():\n%s\n", answer.report);
}

void printJson(const AnswerContext &run, const BuildAnswer &answer)
{
	const Verdict &v = answer.verdict;
	printJsonStart(run.input, run.device);
	printf(", \"abi\": ");
	printJsonString(answer.needs->build->abi);
	// Three states in one member: true, false, and null for a verdict that could not be reached. A
	// reader must not treat null as false.
	printf(", \"runs\": %s, \"why\": ", v.runs == Runs::kYes  ? "true"
					    : v.runs == Runs::kNo ? "false"
								  : "null");
	printJsonString(v.why.text());
	printf(", \"abilist_known\": %s, \"notes\": [",
	       run.abilistKnown ? "true" : "false");
	// Stays empty until a note is written, so the array is well formed with no note, either one,
	// or both.
	const char *separator = "";
	if (!v.note.empty()) {
		printJsonString(v.note.text());
		separator = ", ";
	}
	// Same condition as in the text output, where the early return for a build that cannot run
	// skips this note: without a count there is nothing to explain.
	if (v.runs != Runs::kNo && !run.haveLists) {
		fputs(separator, stdout);
		printJsonString(kCountNote);
	}
	printf("], \"warnings\": [");
	for (int i = 0; i < run.warnings->count; i++) {
		fputs(i == 0 ? "" : ", ", stdout);
		printJsonString(run.warnings->items[i].text());
	}
	putchar(']');
	if (v.runs == Runs::kNo) {
		puts("}");
		return;
	}
	const plumatorine::CpuAnswers &a = answer.answers;
	printf(", \"features_from\": ");
	printJsonString(featuresFrom(answer));
	printf(", \"family\": %" PRId32 ", \"family_name\": ", a.family);
	// A family without a name gives JSON null, not the string "null".
	if (const char *name = plumatorine::familyName(a.family))
		printJsonString(name);
	else
		fputs("null", stdout);
	// The members are the same as in the full object, with null for what is not known, so readers
	// find the same keys either way.
	if (!v.featuresKnown) {
		printf(", \"features\": null, \"feature_names\": null, "
		       "\"count\": %d, \"report\": null}\n",
		       a.count);
		return;
	}
	// Decimal, because JSON has no hexadecimal numbers; the text output shows the same mask in
	// hex.
	printf(", \"features\": %" PRIu64 ", \"feature_names\": [", a.features);
	separator = "";
	for (const plumatorine::FeatureName &f :
	     plumatorine::featureNames(a.family)) {
		// The names come from the table of this family, since a bit's meaning depends on it. A set
		// bit that the table does not list shows only in the number above.
		if (a.features & f.bit) {
			fputs(separator, stdout);
			printJsonString(f.name);
			separator = ", ";
		}
	}
	printf("], \"count\": %d, \"report\": ", a.count);
	printJsonString(answer.report);
	puts("}");
}

void printTextInstall(const Install &install)
{
	switch (install.kind) {
	case Installs::kBuild:
		printf("== installs %s: %s\n",
		       kBuildNeeds[install.build].build->abi,
		       install.why.text());
		// Compared with 1 rather than tested for truth, because the field has a third state for
		// "not known", which printJsonInstall writes as null.
		if (install.translated == 1)
			printf("note: %s runs translated there\n",
			       kBuildNeeds[install.build].build->abi);
		return;
	case Installs::kLeftOut:
		printf("== installs none, left out: %s\n", install.why.text());
		return;
	case Installs::kCannotTell: break;
	}
	printf("== installs: cannot tell: %s\n", install.why.text());
}

void printJsonInstall(const AnswerContext &run, const Install &install)
{
	printJsonStart(run.input, run.device);
	printf(", \"installs\": ");
	if (install.kind == Installs::kCannotTell)
		fputs("null", stdout);
	else
		printJsonString(installsCell(install, ""));
	printf(", \"translated\": %s, \"installs_why\": ",
	       install.translated == 1   ? "true"
	       : install.translated == 0 ? "false"
					 : "null");
	printJsonString(install.why.text());
	puts("}");
}

void printWarnings(const Warnings &warnings)
{
	for (int i = 0; i < warnings.count; i++)
		fprintf(stderr, "cpu-report: warning: %s\n",
			warnings.items[i].text());
}

void printError(const Message &error, bool json)
{
	fprintf(stderr, "cpu-report: %s\n", error.text());
	if (!json)
		return;
	printf("{\"error\": ");
	printJsonString(error.text());
	puts("}");
}

bool outputWritten()
{
	// Both tests are needed: fflush reports a failure to write what is still buffered, while
	// ferror remembers one from an earlier print whose result was not checked.
	if (fflush(stdout) == 0 && !ferror(stdout))
		return true;
	fprintf(stderr, "cpu-report: cannot write the answers: %s\n",
		strerror(errno));
	return false;
}

} // namespace cpureport
