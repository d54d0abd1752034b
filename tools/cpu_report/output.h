/* SPDX-License-Identifier: Apache-2.0 */
/*
 * cpu-report's output: per build, its verdict and, unless it cannot run,
 * what it answers; as text for people or as one JSON object a line.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_OUTPUT_H
#define PLUMATORINE_TOOLS_CPU_REPORT_OUTPUT_H

#include "cpu/answers.h"
#include "report/feature_report.h"
#include "tools/cpu_report/device_file.h"
#include "tools/cpu_report/install_kind.h"
#include "tools/cpu_report/verdict.h"

namespace cpureport
{

/* What one build makes of the capture. */
struct BuildAnswer {
	const BuildNeeds *needs;
	Verdict verdict;
	plumatorine::CpuAnswers answers; // unless the build cannot run
	char report[plumatorine::kReportCapacity];
};

/* What every build's output shares. */
struct AnswerContext {
	const char *input; // the capture's name, as shown
	bool abilistKnown;
	bool haveLists;
	const Warnings *warnings;
	const DeviceFile *device; // nullptr: not a device folder's
};

/* Prints @s as a JSON string: @s is valid UTF-8 (a Message). */
void printJsonString(const char *s);

/*
 * Opens a JSON object of @input's, "{\"input\": ...", with @device's object
 * as "device" where it is a device folder's (not nullptr); the caller adds
 * the rest and closes it.
 */
void printJsonStart(const char *input, const DeviceFile *device);

/* Prints @answer as text on standard output. */
void printText(const AnswerContext &run, const BuildAnswer &answer);

/*
 * Prints @answer as one JSON object on a line of standard output, valid
 * UTF-8 whatever the inputs held.
 */
void printJson(const AnswerContext &run, const BuildAnswer &answer);

/* Prints what the phone installs of the builds shipped, as text. */
void printTextInstall(const Install &install);

/*
 * Prints what the phone installs as one JSON object: "installs" (the ABI,
 * "" where left out, null where not known), "translated" (true, false or
 * null) and "installs_why".
 */
void printJsonInstall(const AnswerContext &run, const Install &install);

/* Prints each warning on stderr, "cpu-report: warning: ...". */
void printWarnings(const Warnings &warnings);

/*
 * Says @error on stderr, "cpu-report: ..."; with @json also as one JSON
 * object, {"error": ...}, on standard output.
 */
void printError(const Message &error, bool json);

/* Flushes standard output; false, after saying why on stderr, if it failed. */
bool outputWritten();

} // namespace cpureport

#endif
