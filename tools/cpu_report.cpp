// SPDX-License-Identifier: Apache-2.0
/*
 * cpu-report: what each build of libplumatorinetest.so answers on a device,
 * worked out from files captured on that device by the library's own
 * detection (answersFrom, over the first bytes the library reads).
 *
 *   cpu-report [--json] [--abi NAME] CPUINFO [PRESENT POSSIBLE]
 *   cpu-report -h | --help
 *
 * CPUINFO is a copy of the device's /proc/cpuinfo, PRESENT and POSSIBLE of
 * /sys/devices/system/cpu/present and .../possible; "-" stands for standard
 * input (for one of them).  Each is read once, so pipes and process
 * substitution work as files do.  Without the two lists the core count is
 * what the library answers when it cannot read them: 1.
 *
 * Without --abi it answers for every build the captured device can run, as
 * the capture shows it: an ARMv5 or ARMv6 processor runs armeabi alone, ARMv7
 * (with VFPv3) and later also armeabi-v7a, a 64-bit ARM kernel also
 * arm64-v8a; an x86 device x86, and x86_64 where its flags name long mode
 * ("lm"); a MIPS device mips where its "isa" names mips32r1 and mips64 where
 * it names mips64r6; a RISC-V device riscv64 where its "isa" is rv64.  A
 * build it cannot run is named with the reason instead of
 * answers.  The x86 builds ask the processor's CPUID, which a capture does
 * not hold: the tool takes the kernel's flags line, its view of CPUID.
 *
 * A capture is read as the text the device's kernel wrote: each run of
 * carriage returns before a line feed is a line end (adb shell on a terminal
 * adds them), and a UTF-16 capture (what PowerShell's ">" writes, with or
 * without its byte-order mark) is read as the text it holds.  An empty
 * capture, or one that holds no field a kernel writes, gets the library's
 * answers for it and a warning on stderr.
 *
 * Prints, per build, the family, the feature mask, the core count and the
 * report text, or with --json one JSON object a line per build.  Exits 0; 2
 * for bad arguments; 1 when a named file cannot be read, after naming it and
 * the reason on stderr and printing the answers the library gives in that
 * case; 1 also when standard output cannot be written, after saying so.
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
#include "cpu/processor_build.h"
#include "cpu/text_scan.h"
#include "cpu/x86_features.h"
#include "report/feature_report.h"

namespace
{

using namespace plumatorine;

const char kUsage[] =
    "usage: cpu-report [--json] [--abi NAME] CPUINFO [PRESENT POSSIBLE]\n"
    "  CPUINFO            a copy of the device's /proc/cpuinfo\n"
    "  PRESENT POSSIBLE   copies of /sys/devices/system/cpu/present and "
    "possible\n"
    "  -                  standard input, for one of the three\n"
    "  --abi NAME         only the build for NAME: armeabi, armeabi-v7a,\n"
    "                     arm64-v8a, x86, x86_64, mips, mips64 or riscv64\n"
    "  --json             print one JSON object a line per build\n"
    "  -h, --help         print this help\n"
    "Prints what each build of libplumatorinetest.so the device can run "
    "answers there.\n";

/* Raw bytes read of a capture: room for UTF-16 and carriage returns. */
constexpr size_t kRawFactor = 8;

/*
 * Reads @path ("-": standard input) until its end or until @capacity bytes.
 * On failure names the file and the reason on stderr and returns false.
 */
bool readInput(const char *path, char *buffer, size_t capacity, size_t *length)
{
	const bool standardInput = strcmp(path, "-") == 0;
	const FileDescriptor opened(
	    standardInput ? -1 : open(path, O_RDONLY | O_CLOEXEC));
	const int fd = standardInput ? STDIN_FILENO : opened.get();
	int error = fd < 0 ? errno : 0;
	*length = 0;
	while (error == 0 && *length < capacity) {
		const ssize_t got =
		    read(fd, buffer + *length, capacity - *length);
		if (got > 0)
			*length += static_cast<size_t>(got);
		else if (got == 0)
			break;
		else if (errno != EINTR)
			error = errno;
	}
	if (error == 0)
		return true;
	fprintf(stderr, "cpu-report: cannot read %s: %s\n",
		standardInput ? "standard input" : path, strerror(error));
	return false;
}

/*
 * A UTF-16 capture's code units as bytes, in place: little-endian where it
 * starts with the mark FF FE or, without a mark, with a byte and a NUL;
 * big-endian likewise.  A unit past ASCII, which no kernel writes, becomes
 * "?".  Any other capture is left as it is.
 */
size_t fromUtf16(char *buffer, size_t length)
{
	const unsigned char *bytes = reinterpret_cast<unsigned char *>(buffer);
	if (length < 2)
		return length;
	size_t start = 0;
	bool little;
	if (bytes[0] == 0xFF && bytes[1] == 0xFE)
		little = true, start = 2;
	else if (bytes[0] == 0xFE && bytes[1] == 0xFF)
		little = false, start = 2;
	else if (bytes[0] != 0 && bytes[1] == 0)
		little = true;
	else if (bytes[0] == 0 && bytes[1] != 0)
		little = false;
	else
		return length;
	size_t kept = 0;
	for (size_t i = start; i + 1 < length; i += 2) {
		const unsigned low = bytes[little ? i : i + 1];
		const unsigned high = bytes[little ? i + 1 : i];
		const unsigned unit = high << 8 | low;
		buffer[kept++] = unit < 0x80 ? static_cast<char>(unit) : '?';
	}
	return kept;
}

/*
 * The text the device's kernel wrote, in place: each run of carriage
 * returns before a line feed dropped, cut at the @capacity bytes the library
 * reads.
 */
Text asTheKernelWroteIt(char *buffer, size_t length, size_t capacity)
{
	length = fromUtf16(buffer, length);
	size_t kept = 0;
	for (size_t i = 0; i < length && kept < capacity; i++) {
		if (buffer[i] == '\r') {
			size_t end = i;
			while (end < length && buffer[end] == '\r')
				end++;
			if (end < length && buffer[end] == '\n') {
				i = end - 1;
				continue;
			}
		}
		buffer[kept++] = buffer[i];
	}
	return {buffer, kept};
}

/* Whether @text holds a field that some kernel's /proc/cpuinfo writes. */
bool holdsAKernelField(Text text)
{
	static const char *const kFields[] = {
	    "processor",        "Processor", "model name", "Features",
	    "CPU architecture", "BogoMIPS",  "bogomips",   "flags",
	    "vendor_id",        "Hardware"};
	Text value;
	for (const char *field : kFields)
		if (findInfoField(text, field, &value))
			return true;
	return false;
}

/* What the capture says of the device, for judging which builds it runs. */
struct Device {
	bool known;                // a field that names the architecture
	Architecture architecture; // as the capture shows it
	bool kernel64; // an arm64 kernel's "CPU architecture" (8, AArch64)
	bool longMode; // "lm" in the flags
	bool armv7;    // the ARM rules find ARMv7 and VFPv3
	Text flags;
	Text isa; // a MIPS or RISC-V kernel's "isa" field
};

/* Whether the "isa" list begins with @prefix ("rv64"). */
bool isaStartsWith(Text isa, const char *prefix)
{
	const size_t length = strlen(prefix);
	return isa.length >= length && memcmp(isa.data, prefix, length) == 0;
}

/*
 * The architecture of the kernel that wrote the capture: ARM's kernels
 * write "CPU architecture" or "Features", x86's "flags", MIPS's "cpu model",
 * RISC-V's an "isa" of "rv32..." or "rv64...".
 */
Device deviceOf(const Text *cpuinfo)
{
	Device d = {};
	if (cpuinfo == nullptr)
		return d;
	Text architecture, features, model;
	const bool hasArchitecture =
	    findInfoField(*cpuinfo, "CPU architecture", &architecture);
	findInfoField(*cpuinfo, "isa", &d.isa);
	d.known = true;
	if (hasArchitecture || findInfoField(*cpuinfo, "Features", &features))
		d.architecture = Architecture::kArm;
	else if (findInfoField(*cpuinfo, "flags", &d.flags))
		d.architecture = Architecture::kX86;
	else if (findInfoField(*cpuinfo, "cpu model", &model))
		d.architecture = Architecture::kMips;
	else if (isaStartsWith(d.isa, "rv"))
		d.architecture = Architecture::kRiscV;
	else
		d.known = false;
	d.kernel64 =
	    hasArchitecture && architecture.length > 0 &&
	    ((architecture.data[0] >= '8' && architecture.data[0] <= '9') ||
	     textHasWord(architecture, "AArch64"));
	d.longMode =
	    d.architecture == Architecture::kX86 && textHasWord(d.flags, "lm");
	const CpuFeatureMask rules =
	    armFeaturesFromCpuinfo(cpuinfo->data, cpuinfo->length);
	d.armv7 =
	    (rules &
	     (ANDROID_CPU_ARM_FEATURE_ARMv7 | ANDROID_CPU_ARM_FEATURE_VFPv3)) ==
	    (ANDROID_CPU_ARM_FEATURE_ARMv7 | ANDROID_CPU_ARM_FEATURE_VFPv3);
	return d;
}

/* "an ARM", "an x86", ...: the architecture's name, for the reasons. */
const char *const kArchitectureNames[] = {"an ARM", "an x86", "a MIPS",
					  "a RISC-V"};

const char *architectureName(Architecture a)
{
	return kArchitectureNames[static_cast<int>(a)];
}

/*
 * Why the device cannot run @build, or nullptr when it can (or when the
 * capture says too little to judge).  The text lives until the next call.
 */
const char *whyNot(const ProcessorBuild &build, const Device &d)
{
	static char why[96];
	if (!d.known)
		return nullptr;
	if (build.architecture != d.architecture) {
		snprintf(why, sizeof why,
			 "not %s device (its capture is %s kernel's)",
			 architectureName(build.architecture),
			 architectureName(d.architecture));
		return why;
	}
	if (strcmp(build.abi, "armeabi-v7a") == 0 && !d.armv7)
		return "its processor is not ARMv7 with VFPv3, as the ARM "
		       "rules "
		       "read the capture: the build dies of an illegal "
		       "instruction";
	if (strcmp(build.abi, "arm64-v8a") == 0 && !d.kernel64)
		return "its kernel is a 32-bit one (\"CPU architecture\" below "
		       "8): it runs no 64-bit process";
	if (strcmp(build.abi, "x86_64") == 0 && !d.longMode)
		return "its flags name no long mode (\"lm\"): it runs no "
		       "64-bit "
		       "process";
	if (strcmp(build.abi, "mips") == 0 && !textHasWord(d.isa, "mips32r1"))
		return "its \"isa\" names no mips32r1: it runs no MIPS32 "
		       "release 1 code";
	if (strcmp(build.abi, "mips64") == 0 && !textHasWord(d.isa, "mips64r6"))
		return "its \"isa\" names no mips64r6: it runs no MIPS64 "
		       "release 6 code";
	if (strcmp(build.abi, "riscv64") == 0 && !isaStartsWith(d.isa, "rv64"))
		return "its \"isa\" is not rv64: it runs no 64-bit process";
	return nullptr;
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

/* Where @build's feature bits come from, in a capture. */
const char *featuresFrom(const ProcessorBuild &build)
{
	if (build.asksProcessor)
		return "the kernel's flags line, its view of CPUID";
	if (build.cpuinfoRules != nullptr)
		return "the ARM rules over the capture";
	return "none: the build names no feature";
}

void printAnswers(const ProcessorBuild &build, const CpuAnswers &answers,
		  const char *report, bool json)
{
	if (!json) {
		printf("== %s (features: %s)\n"
		       "android_getCpuFamily:   %" PRId32 " (%s)\n"
		       "android_getCpuFeatures: 0x%" PRIx64 "\n"
		       "android_getCpuCount:    %d\n"
		       "getCPUFeatures():\n%s\n",
		       build.abi, featuresFrom(build), answers.family,
		       familyName(answers.family), answers.features,
		       answers.count, report);
		return;
	}
	printf("{\"abi\": ");
	printJsonString(build.abi);
	printf(", \"runs\": true, \"features_from\": ");
	printJsonString(featuresFrom(build));
	printf(", \"family\": %" PRId32 ", \"family_name\": ", answers.family);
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

void printCannotRun(const ProcessorBuild &build, const char *why, bool json)
{
	if (!json) {
		printf("== %s: cannot run on this device: %s\n", build.abi,
		       why);
		return;
	}
	printf("{\"abi\": ");
	printJsonString(build.abi);
	printf(", \"runs\": false, \"why\": ");
	printJsonString(why);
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

const ProcessorBuild *buildNamed(const char *abi)
{
	for (const ProcessorBuild &build : kProcessorBuilds)
		if (strcmp(build.abi, abi) == 0)
			return &build;
	return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
	bool json = false;
	const ProcessorBuild *only = nullptr;
	int first = 1;
	if (argc == 2 &&
	    (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
		fputs(kUsage, stdout);
		return outputWritten() ? 0 : 1;
	}
	for (; first < argc; first++) {
		if (strcmp(argv[first], "--json") == 0) {
			json = true;
		} else if (strcmp(argv[first], "--abi") == 0) {
			only = first + 1 < argc ? buildNamed(argv[++first])
						: nullptr;
			if (only == nullptr) {
				fprintf(stderr,
					"cpu-report: --abi names no build "
					"(\"%s\")\n",
					argv[first]);
				fputs(kUsage, stderr);
				return 2;
			}
		} else {
			break;
		}
	}
	const int inputs = argc - first;
	int standardInputs = 0;
	for (int i = first; i < argc; i++)
		standardInputs += strcmp(argv[i], "-") == 0;
	if ((inputs != 1 && inputs != 3) || standardInputs > 1) {
		fputs(kUsage, stderr);
		return 2;
	}

	static char cpuinfoBuffer[kRawFactor * kCpuinfoCapacity];
	char listBuffers[2][kRawFactor * kCpuListCapacity];
	Text cpuinfo, lists[2];
	size_t length;
	const bool cpuinfoRead = readInput(argv[first], cpuinfoBuffer,
					   sizeof cpuinfoBuffer, &length);
	if (cpuinfoRead)
		cpuinfo =
		    asTheKernelWroteIt(cpuinfoBuffer, length, kCpuinfoCapacity);
	bool allRead = cpuinfoRead;
	CpuTexts texts = {cpuinfoRead ? &cpuinfo : nullptr, nullptr, nullptr};
	for (int i = 0; i < 2 && inputs == 3; i++) {
		if (readInput(argv[first + 1 + i], listBuffers[i],
			      sizeof listBuffers[i], &length)) {
			lists[i] = asTheKernelWroteIt(listBuffers[i], length,
						      kCpuListCapacity);
			(i == 0 ? texts.present : texts.possible) = &lists[i];
		} else {
			allRead = false;
		}
	}
	if (cpuinfoRead && !holdsAKernelField(cpuinfo))
		fprintf(stderr,
			"cpu-report: warning: %s holds %s: a failed or "
			"truncated capture is the likely cause; the answers "
			"are the library's for such text\n",
			strcmp(argv[first], "-") == 0 ? "standard input"
						      : argv[first],
			cpuinfo.length == 0 ? "nothing"
					    : "no field a kernel writes");

	const Device device = deviceOf(texts.cpuinfo);
	const CpuFeatureMask flagged = x86FeaturesFromFlags(device.flags);
	for (const ProcessorBuild &build : kProcessorBuilds) {
		if (only != nullptr && &build != only)
			continue;
		if (const char *why = whyNot(build, device)) {
			printCannotRun(build, why, json);
			continue;
		}
		const CpuAnswers answers = answersFrom(build, texts, flagged);
		char report[kReportCapacity];
		buildFeatureReport(report, build.macroLabel, kTargetLabel,
				   answers.family, answers.features);
		printAnswers(build, answers, report, json);
	}
	const bool written = outputWritten();
	return allRead && written ? 0 : 1;
}
