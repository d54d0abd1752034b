// SPDX-License-Identifier: Apache-2.0
/*
 * cpu-report: what libplumatorinetest.so answers on a 32-bit ARM device, in
 * either 32-bit ARM build (armeabi or armeabi-v7a: the rules are the same),
 * worked out from files captured on that device.
 *
 *   cpu-report [--json] CPUINFO [PRESENT POSSIBLE]
 *   cpu-report -h | --help
 *
 * CPUINFO is a copy of the device's /proc/cpuinfo, PRESENT and POSSIBLE of
 * /sys/devices/system/cpu/present and .../possible; "-" stands for standard
 * input (for one of them).  Each is read once, so pipes and process
 * substitution work as files do.  Without the two lists the core count is
 * what the library answers when it cannot read them: 1.
 *
 * A capture with CRLF line ends, as adb shell on a terminal gives, is read as
 * the LF text the device's kernel wrote.
 *
 * Prints the family, the feature mask, the core count and the report text,
 * or with --json the same as one JSON object.  Exits 0; 2 for bad arguments;
 * 1 when a named file cannot be read, after naming it and the reason on
 * stderr and printing the answers the library gives in that case; 1 also when
 * standard output cannot be written, after saying so on stderr.
 */
#include <errno.h>
#include <fcntl.h>
#include <inttypes.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "cpu/cpu_list.h"
#include "cpu/detect.h"
#include "cpu/kernel_file.h"
#include "cpu/arm_features.h"
#include "cpu/text_scan.h"
#include "report/feature_report.h"

namespace
{

using namespace plumatorine;

const char kUsage[] =
    "usage: cpu-report [--json] CPUINFO [PRESENT POSSIBLE]\n"
    "  CPUINFO            a copy of the device's /proc/cpuinfo\n"
    "  PRESENT POSSIBLE   copies of /sys/devices/system/cpu/present and "
    "possible\n"
    "  -                  standard input, for one of the three\n"
    "  --json             print the answers as one JSON object\n"
    "  -h, --help         print this help\n"
    "Prints what libplumatorinetest.so answers on that 32-bit ARM device.\n";

/*
 * Reads @path ("-": standard input) until its end or until @capacity bytes,
 * as much as the library looks at.  On failure names the file and the reason
 * on stderr and returns false.
 */
bool readInput(const char *path, char *buffer, size_t capacity, Text *text)
{
	const bool standardInput = strcmp(path, "-") == 0;
	const FileDescriptor opened(
	    standardInput ? -1 : open(path, O_RDONLY | O_CLOEXEC));
	const int fd = standardInput ? STDIN_FILENO : opened.get();
	int error = fd < 0 ? errno : 0;
	size_t length = 0;
	while (error == 0 && length < capacity) {
		const ssize_t got =
		    read(fd, buffer + length, capacity - length);
		if (got > 0)
			length += static_cast<size_t>(got);
		else if (got == 0)
			break;
		else if (errno != EINTR)
			error = errno;
	}
	if (error == 0) {
		*text = {buffer, length};
		return true;
	}
	fprintf(stderr, "cpu-report: cannot read %s: %s\n",
		standardInput ? "standard input" : path, strerror(error));
	return false;
}

/*
 * A capture taken through a terminal (adb shell on a pty, the only way before
 * Android 5) has CRLF line ends, where the kernel wrote LF alone.  Drops each
 * CR that comes before an LF and keeps the first @capacity bytes of the rest:
 * what the library reads from the device's own text.
 */
Text asTheKernelWroteIt(char *buffer, Text read, size_t capacity)
{
	size_t kept = 0;
	for (size_t i = 0; i < read.length && kept < capacity; i++) {
		if (buffer[i] == '\r' && i + 1 < read.length &&
		    buffer[i + 1] == '\n')
			continue;
		buffer[kept++] = buffer[i];
	}
	return {buffer, kept};
}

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

void printJson(const CpuAnswers &answers, const char *report)
{
	printf("{\"family\": %" PRId32 ", \"family_name\": ", answers.family);
	if (const char *name = familyName(answers.family))
		printJsonString(name);
	else
		fputs("null", stdout);
	printf(", \"features\": %" PRIu64 ", \"feature_names\": [",
	       answers.features);
	const char *separator = "";
	for (const FeatureName &f : featureNames(answers.family)) {
		if (answers.features & f.bit) {
			fputs(separator, stdout);
			printJsonString(f.name);
			separator = ", ";
		}
	}
	printf("], \"count\": %d, \"report\": ", answers.count);
	printJsonString(report);
	puts("}");
}

/* Flushes standard output; false, after saying why on stderr, if it failed. */
bool outputWritten()
{
	if (fflush(stdout) == 0 && !ferror(stdout))
		return true;
	fprintf(stderr, "cpu-report: cannot write the answers: %s\n",
		strerror(errno));
	return false;
}

} // namespace

int main(int argc, char **argv)
{
	bool json = false;
	int first = 1;
	if (argc == 2 &&
	    (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
		fputs(kUsage, stdout);
		return outputWritten() ? 0 : 1;
	}
	if (argc > 1 && strcmp(argv[1], "--json") == 0) {
		json = true;
		first = 2;
	}
	const int inputs = argc - first;
	int standardInputs = 0;
	for (int i = first; i < argc; i++)
		standardInputs += strcmp(argv[i], "-") == 0;
	if ((inputs != 1 && inputs != 3) || standardInputs > 1) {
		fputs(kUsage, stderr);
		return 2;
	}

	/* Room for a CR before every LF. */
	char cpuinfoBuffer[2 * kCpuinfoCapacity];
	char listBuffers[2][2 * kCpuListCapacity];
	Text cpuinfo, lists[2];
	const bool cpuinfoRead = readInput(argv[first], cpuinfoBuffer,
					   sizeof cpuinfoBuffer, &cpuinfo);
	if (cpuinfoRead)
		cpuinfo = asTheKernelWroteIt(cpuinfoBuffer, cpuinfo,
					     kCpuinfoCapacity);
	bool allRead = cpuinfoRead;
	CpuMask masks[2] = {0, 0};
	for (int i = 0; i < 2 && inputs == 3; i++) {
		if (readInput(argv[first + 1 + i], listBuffers[i],
			      sizeof listBuffers[i], &lists[i])) {
			lists[i] = asTheKernelWroteIt(listBuffers[i], lists[i],
						      kCpuListCapacity);
			parseCpuRangeList(&masks[i], lists[i].data,
					  lists[i].length);
		} else {
			allRead = false;
		}
	}

	const CpuAnswers answers =
	    answersFrom(kArmBuild, cpuinfoRead ? &cpuinfo : nullptr,
			usableCpuCount(masks[0], masks[1]));
	char report[kReportCapacity];
	buildFeatureReport(report, kArmBuild.macroLabel, kTargetLabel,
			   answers.family, answers.features);
	if (json)
		printJson(answers, report);
	else
		printf("android_getCpuFamily:   %" PRId32 " (%s)\n"
		       "android_getCpuFeatures: 0x%" PRIx64 "\n"
		       "android_getCpuCount:    %d\n"
		       "getCPUFeatures():\n%s\n",
		       answers.family, familyName(answers.family),
		       answers.features, answers.count, report);
	const bool written = outputWritten();
	return allRead && written ? 0 : 1;
}
