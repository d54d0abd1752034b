// SPDX-License-Identifier: Apache-2.0
/*
 * cpu-report: what each build of libplumatorinetest.so answers on a device,
 * worked out from files captured on that device by the library's own
 * detection (answersFrom, over the first bytes the library reads).
 *
 *   cpu-report [--json] [--abi NAME] [--abilist FILE] CPUINFO [PRESENT POSSIBLE]
 *   cpu-report -h | --help
 *
 * Options may stand anywhere, as "--abi NAME" or "--abi=NAME".  CPUINFO is a
 * copy of the device's /proc/cpuinfo, PRESENT and POSSIBLE of
 * /sys/devices/system/cpu/present and .../possible; "-" stands for standard
 * input (for one of them), which is read to its end.  Each is read once, so
 * pipes and process substitution work as files do.  Without the two lists
 * the core count is what the library answers when it cannot read them: 1.
 * FILE holds what "getprop ro.product.cpu.abilist" prints on the device: the
 * ABIs its Android runs, comma-separated.
 *
 * It answers for every build (or the one --abi names) as the device runs it,
 * judged from the table of builds (cpu/processor_build.h): a build whose
 * architecture is not the device's, or whose needs the capture shows
 * unmet, or that the abilist does not name, cannot run, and the reason is
 * given; where the capture cannot show a need, it says it cannot tell.  The
 * x86 builds ask the processor's CPUID, which a capture does not hold: the
 * tool takes the kernel's flags line, its view of CPUID.
 *
 * A capture made with adb shell on a 64-bit ARM phone is what a 64-bit
 * process sees.  The 32-bit ARM builds see the kernel's 32-bit view: the
 * tool answers for them what that view says, the 64-bit words standing for
 * the 32-bit ones (the ARM rules read "fp" and "asimd" already) and an older
 * kernel's "CPU architecture: AArch64" for the 8 it writes to 32-bit
 * processes.  Without an abilist, their answers on a 64-bit phone carry a
 * note that its Android decides whether it runs 32-bit apps.
 *
 * A capture is read as the text the device's kernel wrote: each run of
 * carriage returns before a line feed is a line end (adb shell on a terminal
 * adds them), and a UTF-16 capture (what PowerShell's ">" writes, with or
 * without its byte-order mark) is read as the text it holds.  An empty
 * capture, one that holds no field a kernel writes, and a CPU list that
 * names no CPU get the library's answers for them and a warning on stderr.
 *
 * Prints, per build, the family, the feature mask, the core count and the
 * report text, or with --json one JSON object a line per build.  Exits 0; 2
 * for a bad argument, named on stderr before the usage; 1 when a named file
 * cannot be read, after naming it and the reason on stderr and printing no
 * answers (with --json, one object whose "error" says so); 1 also when
 * standard output cannot be written, after saying so.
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

/* Prints the usage, the ABIs from the table of builds. */
void printUsage(FILE *out)
{
	fputs("usage: cpu-report [--json] [--abi NAME] [--abilist FILE] "
	      "CPUINFO [PRESENT POSSIBLE]\n"
	      "  CPUINFO            a copy of the device's /proc/cpuinfo\n"
	      "  PRESENT POSSIBLE   copies of /sys/devices/system/cpu/present "
	      "and possible\n"
	      "  -                  standard input, for one of the three\n"
	      "  --abi NAME         only the build for NAME:",
	      out);
	const char *separator = " ";
	for (const ProcessorBuild &build : kProcessorBuilds) {
		fprintf(out, "%s%s", separator, build.abi);
		separator = ", ";
	}
	fputs("\n"
	      "  --abilist FILE     what 'adb shell getprop "
	      "ro.product.cpu.abilist' printed\n"
	      "  --json             print one JSON object a line per build\n"
	      "  -h, --help         print this help\n"
	      "Options may stand anywhere, and as --abi=NAME.  Prints what "
	      "each build of\nlibplumatorinetest.so answers on the device, or "
	      "why it cannot run there.\n",
	      out);
}

/* Raw bytes read of a capture: room for UTF-16 and carriage returns. */
constexpr size_t kRawFactor = 8;

/* A file given on the command line: its name and what became of it. */
struct Input {
	const char *path; // "-": standard input
	const char *shownAs;
	int error; // errno of the failed open or read; 0 when read
};

const char *shownName(const char *path)
{
	return strcmp(path, "-") == 0 ? "standard input" : path;
}

/*
 * Reads @input to its end, keeping its first @capacity bytes in @buffer.
 * On failure keeps the errno in @input->error and returns false.
 */
bool readInput(Input *input, char *buffer, size_t capacity, size_t *length)
{
	const bool standardInput = strcmp(input->path, "-") == 0;
	input->shownAs = shownName(input->path);
	const FileDescriptor opened(
	    standardInput ? -1 : open(input->path, O_RDONLY | O_CLOEXEC));
	const int fd = standardInput ? STDIN_FILENO : opened.get();
	int error = fd < 0 ? errno : 0;
	*length = 0;
	char rest[4096];
	while (error == 0) {
		const bool full = *length == capacity;
		const ssize_t got =
		    full ? read(fd, rest, sizeof rest)
			 : read(fd, buffer + *length, capacity - *length);
		if (got > 0 && !full)
			*length += static_cast<size_t>(got);
		else if (got == 0)
			break;
		else if (got < 0 && errno != EINTR)
			error = errno;
	}
	input->error = error;
	return error == 0;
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
Text kernelText(char *buffer, size_t length, size_t capacity)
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
bool hasKernelField(Text text)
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

/* Whether @text begins with @prefix ("rv64"). */
bool startsWith(Text text, const char *prefix)
{
	const size_t length = strlen(prefix);
	return text.length >= length && memcmp(text.data, prefix, length) == 0;
}

/* What the capture says of the device, for judging which builds it runs. */
struct Device {
	bool known;                // a field that names the architecture
	Architecture architecture; // as the capture shows it
	bool kernel64; // an arm64 kernel's "CPU architecture" (8, AArch64)
	Text flags;    // an x86 kernel's "flags"
	Text isa;      // a MIPS or RISC-V kernel's "isa"
	Text architectureValue; // ARM's "CPU architecture"
};

/*
 * The architecture of the kernel that wrote the capture: ARM's kernels
 * write "CPU architecture" or "Features", x86's "flags", MIPS's "cpu model",
 * RISC-V's an "isa" of "rv32..." or "rv64...".
 */
Device deviceOf(Text cpuinfo)
{
	Device d = {};
	Text features, model;
	const bool hasArchitecture =
	    findInfoField(cpuinfo, "CPU architecture", &d.architectureValue);
	findInfoField(cpuinfo, "isa", &d.isa);
	d.known = true;
	if (hasArchitecture || findInfoField(cpuinfo, "Features", &features))
		d.architecture = Architecture::kArm;
	else if (findInfoField(cpuinfo, "flags", &d.flags))
		d.architecture = Architecture::kX86;
	else if (findInfoField(cpuinfo, "cpu model", &model))
		d.architecture = Architecture::kMips;
	else if (startsWith(d.isa, "rv"))
		d.architecture = Architecture::kRiscV;
	else
		d.known = false;
	const Text &a = d.architectureValue;
	d.kernel64 = hasArchitecture && a.length > 0 &&
		     ((a.data[0] >= '8' && a.data[0] <= '9') ||
		      textHasWord(a, "AArch64"));
	return d;
}

/*
 * The text a 32-bit process sees, made from @cpuinfo in @copy: where the
 * 64-bit view's "CPU architecture" is "AArch64", the 8 an arm64 kernel
 * writes to 32-bit processes, in place and padded, so that the library's
 * cut of the text falls where it did.
 */
Text thirtyTwoBitView(Text cpuinfo, const Device &d, char *copy)
{
	memcpy(copy, cpuinfo.data, cpuinfo.length);
	Text view = {copy, cpuinfo.length};
	if (d.architectureValue.data == nullptr ||
	    !textHasWord(d.architectureValue, "AArch64"))
		return view;
	char *value = copy + (d.architectureValue.data - cpuinfo.data);
	for (size_t i = 0; i < d.architectureValue.length; i++)
		value[i] = i == 0 ? '8' : ' ';
	return view;
}

/*
 * The RISC-V "isa" line's extensions: the single letters after "rv64" up
 * to the first "_", and the multi-letter ones after each "_".
 */
bool riscvHasExtension(Text isa, const char *name, size_t length)
{
	size_t i = 4; // past "rv64"
	if (length == 1) {
		for (; i < isa.length && isa.data[i] != '_'; i++)
			if (isa.data[i] == name[0])
				return true;
		return false;
	}
	while (i < isa.length) {
		const char *underscore = static_cast<const char *>(
		    memchr(isa.data + i, '_', isa.length - i));
		if (underscore == nullptr)
			return false;
		size_t start = static_cast<size_t>(underscore - isa.data) + 1;
		size_t end = start;
		while (end < isa.length && isa.data[end] != '_' &&
		       isa.data[end] != ' ' && isa.data[end] != '\t')
			end++;
		if (end - start == length &&
		    memcmp(isa.data + start, name, length) == 0)
			return true;
		i = end;
	}
	return false;
}

bool riscvListsMultiLetter(Text isa)
{
	return memchr(isa.data, '_', isa.length) != nullptr;
}

/* What a device makes of a build. */
enum class Runs { kYes, kNo, kCannotTell };

struct Verdict {
	Runs runs;
	char why[200];  // for kNo and kCannotTell
	char note[160]; // for kYes: what the capture cannot settle
};

/* The ABIs a device's Android runs, as its abilist names them. */
struct AbiList {
	bool known;
	Text text; // "arm64-v8a,armeabi-v7a,armeabi\n"
};

/* @text without the blanks (spaces, tabs, line ends) at either end. */
Text trimmed(Text text)
{
	const auto blank = [](char c) {
		return c == ' ' || c == '\t' || c == '\r' || c == '\n';
	};
	while (text.length > 0 && blank(text.data[0]))
		text.data++, text.length--;
	while (text.length > 0 && blank(text.data[text.length - 1]))
		text.length--;
	return text;
}

bool abiListNames(const AbiList &list, const char *abi)
{
	const size_t length = strlen(abi);
	size_t i = 0;
	while (i < list.text.length) {
		size_t end = i;
		while (end < list.text.length && list.text.data[end] != ',')
			end++;
		const Text entry = trimmed({list.text.data + i, end - i});
		if (entry.length == length &&
		    memcmp(entry.data, abi, length) == 0)
			return true;
		i = end + 1;
	}
	return false;
}

/* Whether the device runs @build: its architecture, its needs, its Android. */
Verdict judge(const ProcessorBuild &build, const Device &d, Text view,
	      const AbiList &abis)
{
	Verdict v = {Runs::kYes, "", ""};
	const DeviceNeeds &needs = build.needs;
	if (d.known && build.architecture != d.architecture) {
		v.runs = Runs::kNo;
		snprintf(v.why, sizeof v.why,
			 "not %s device (its capture is %s kernel's)",
			 architectureName(build.architecture),
			 architectureName(d.architecture));
		return v;
	}
	if (d.known) {
		Text field = {};
		const char *fieldName = "";
		switch (needs.kind) {
		case NeedKind::kNothing: break;
		case NeedKind::kArmv7Vfpv3: {
			const CpuFeatureMask both =
			    ANDROID_CPU_ARM_FEATURE_ARMv7 |
			    ANDROID_CPU_ARM_FEATURE_VFPv3;
			if ((armFeaturesFromCpuinfo(view.data, view.length) &
			     both) != both) {
				v.runs = Runs::kNo;
				snprintf(v.why, sizeof v.why,
					 "it needs %s, and the ARM rules "
					 "find no such processor in the "
					 "capture: the build dies of an "
					 "illegal instruction",
					 needs.summary);
				return v;
			}
			break;
		}
		case NeedKind::kKernel64:
			if (!d.kernel64) {
				v.runs = Runs::kNo;
				snprintf(v.why, sizeof v.why,
					 "it needs %s, and the kernel is a "
					 "32-bit one (\"CPU architecture\" "
					 "below 8): it runs no 64-bit process",
					 needs.summary);
				return v;
			}
			break;
		case NeedKind::kFlags:
			field = d.flags, fieldName = "flags";
			break;
		case NeedKind::kIsa: field = d.isa, fieldName = "isa"; break;
		case NeedKind::kRiscvIsa:
			field = d.isa, fieldName = "isa";
			if (!startsWith(d.isa, "rv64")) {
				v.runs = Runs::kNo;
				snprintf(v.why, sizeof v.why,
					 "its \"isa\" is not rv64: it runs no "
					 "64-bit process");
				return v;
			}
			break;
		}
		for (const char *const *w = needs.words;
		     fieldName[0] != '\0' && *w != nullptr; w++) {
			const char *const word = *w;
			const bool riscv = needs.kind == NeedKind::kRiscvIsa;
			if (riscv ? riscvHasExtension(field, word, strlen(word))
				  : textHasWord(field, word))
				continue;
			v.runs = riscv && strlen(word) > 1 &&
					 !riscvListsMultiLetter(field)
				     ? Runs::kCannotTell
				     : Runs::kNo;
			snprintf(v.why, sizeof v.why,
				 v.runs == Runs::kNo
				     ? "it needs %s, and its \"%s\" names no "
				       "%s: the build dies of an illegal "
				       "instruction"
				     : "it needs %s, and its \"%s\" names no "
				       "multi-letter extension, so the "
				       "capture cannot show %s",
				 needs.summary, fieldName, word);
			return v;
		}
	}
	if (abis.known && !abiListNames(abis, build.abi)) {
		v.runs = Runs::kNo;
		snprintf(v.why, sizeof v.why,
			 "the phone's Android runs no %s app: its "
			 "ro.product.cpu.abilist is \"%.*s\"",
			 build.abi, static_cast<int>(abis.text.length),
			 abis.text.data);
		return v;
	}
	if (!abis.known && build.architecture == Architecture::kArm &&
	    build.bits == 32 && d.kernel64)
		snprintf(v.note, sizeof v.note,
			 "on a 64-bit phone, its Android decides whether it "
			 "runs 32-bit apps: give --abilist to know");
	return v;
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
		  const char *report, const Verdict &v, bool abilistKnown,
		  bool json)
{
	if (!json) {
		printf("== %s (features: %s)\n", build.abi,
		       featuresFrom(build));
		if (v.note[0] != '\0')
			printf("note: %s\n", v.note);
		printf("android_getCpuFamily:   %" PRId32 " (%s)\n"
		       "android_getCpuFeatures: 0x%" PRIx64 "\n"
		       "android_getCpuCount:    %d\n"
		       "getCPUFeatures():\n%s\n",
		       answers.family, familyName(answers.family),
		       answers.features, answers.count, report);
		return;
	}
	printf("{\"abi\": ");
	printJsonString(build.abi);
	printf(", \"runs\": true, \"abilist_known\": %s",
	       abilistKnown ? "true" : "false");
	if (v.note[0] != '\0') {
		printf(", \"note\": ");
		printJsonString(v.note);
	}
	printf(", \"features_from\": ");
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

void printNotRunning(const ProcessorBuild &build, const Verdict &v,
		     bool abilistKnown, bool json)
{
	const bool cannotTell = v.runs == Runs::kCannotTell;
	if (!json) {
		printf("== %s: %s: %s\n", build.abi,
		       cannotTell ? "cannot tell whether it runs on this device"
				  : "cannot run on this device",
		       v.why);
		return;
	}
	printf("{\"abi\": ");
	printJsonString(build.abi);
	printf(", \"runs\": %s, \"abilist_known\": %s, \"why\": ",
	       cannotTell ? "null" : "false", abilistKnown ? "true" : "false");
	printJsonString(v.why);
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

/* Warns of a list that names no CPU: the library then counts 1 core. */
void warnOfEmptyList(const Input &input, Text list)
{
	CpuMask mask = 0;
	parseCpuRangeList(&mask, list.data, list.length);
	if (mask != 0)
		return;
	size_t shown = list.length;
	while (shown > 0 && list.data[shown - 1] == '\n')
		shown--;
	fprintf(stderr,
		"cpu-report: warning: %s holds %s%.*s%s, which names no CPU: "
		"the library then counts 1 core\n",
		input.shownAs, shown == 0 ? "nothing" : "\"",
		static_cast<int>(shown > 40 ? 40 : shown), list.data,
		shown == 0 ? "" : (shown > 40 ? "...\"" : "\""));
}

/* The parsed command line. */
struct Arguments {
	bool json = false;
	bool help = false;
	const ProcessorBuild *only = nullptr;
	const char *abilist = nullptr;
	const char *files[3] = {};
	int fileCount = 0;
};

/* Parses @argv into @args; names a bad argument on stderr and fails. */
bool parseArguments(int argc, char **argv, Arguments *args)
{
	const char *bad = nullptr;
	char why[160] = "";
	for (int i = 1; i < argc && bad == nullptr; i++) {
		const char *arg = argv[i];
		const char *value = nullptr;
		const char *const valued[] = {"--abi", "--abilist"};
		int option = -1;
		for (int o = 0; o < 2; o++) {
			const size_t n = strlen(valued[o]);
			if (strncmp(arg, valued[o], n) == 0 &&
			    (arg[n] == '\0' || arg[n] == '='))
				option = o,
				value = arg[n] == '=' ? arg + n + 1 : nullptr;
		}
		if (option >= 0 && value == nullptr) {
			if (i + 1 >= argc) {
				bad = arg;
				snprintf(why, sizeof why, "%s needs a value",
					 valued[option]);
				break;
			}
			value = argv[++i];
		}
		if (option == 0) {
			args->only = buildNamed(value);
			if (args->only == nullptr) {
				bad = arg;
				snprintf(why, sizeof why,
					 "--abi names no build (\"%s\")",
					 value);
			}
		} else if (option == 1) {
			args->abilist = value;
		} else if (strcmp(arg, "--json") == 0) {
			args->json = true;
		} else if (strcmp(arg, "-h") == 0 ||
			   strcmp(arg, "--help") == 0) {
			args->help = true;
		} else if (arg[0] == '-' && arg[1] != '\0') {
			bad = arg;
			snprintf(why, sizeof why, "unknown option \"%s\"", arg);
		} else if (args->fileCount == 3) {
			bad = arg;
			snprintf(why, sizeof why,
				 "one file too many (\"%s\"): it takes "
				 "CPUINFO, or CPUINFO PRESENT POSSIBLE",
				 arg);
		} else {
			args->files[args->fileCount++] = arg;
		}
	}
	if (bad == nullptr && !args->help) {
		int standardInputs = 0;
		for (int i = 0; i < args->fileCount; i++)
			standardInputs += strcmp(args->files[i], "-") == 0;
		if (args->abilist != nullptr && strcmp(args->abilist, "-") == 0)
			standardInputs++;
		if (args->fileCount != 1 && args->fileCount != 3)
			snprintf(why, sizeof why,
				 "%d files given: it takes CPUINFO, or "
				 "CPUINFO PRESENT POSSIBLE",
				 args->fileCount);
		else if (standardInputs > 1)
			snprintf(why, sizeof why,
				 "\"-\" (standard input) stands for one file "
				 "only");
	}
	if (why[0] == '\0')
		return true;
	fprintf(stderr, "cpu-report: %s\n", why);
	printUsage(stderr);
	return false;
}

} // namespace

int main(int argc, char **argv)
{
	Arguments args;
	if (!parseArguments(argc, argv, &args))
		return 2;
	if (args.help) {
		printUsage(stdout);
		return outputWritten() ? 0 : 1;
	}

	static char cpuinfoBuffer[kRawFactor * kCpuinfoCapacity];
	static char viewBuffer[kCpuinfoCapacity];
	char listBuffers[2][kRawFactor * kCpuListCapacity];
	char abilistBuffer[256];
	Input inputs[4] = {};
	Text cpuinfo = {}, lists[2] = {};
	AbiList abis = {};
	size_t length;
	bool allRead = true;
	inputs[0].path = args.files[0];
	if (readInput(&inputs[0], cpuinfoBuffer, sizeof cpuinfoBuffer, &length))
		cpuinfo = kernelText(cpuinfoBuffer, length, kCpuinfoCapacity);
	else
		allRead = false;
	for (int i = 0; i < 2 && args.fileCount == 3; i++) {
		inputs[1 + i].path = args.files[1 + i];
		if (readInput(&inputs[1 + i], listBuffers[i],
			      sizeof listBuffers[i], &length))
			lists[i] = kernelText(listBuffers[i], length,
					      kCpuListCapacity);
		else
			allRead = false;
	}
	if (args.abilist != nullptr) {
		inputs[3].path = args.abilist;
		if (readInput(&inputs[3], abilistBuffer, sizeof abilistBuffer,
			      &length)) {
			abis = {true,
				trimmed(kernelText(abilistBuffer, length,
						   sizeof abilistBuffer))};
		} else
			allRead = false;
	}
	if (!allRead) {
		for (const Input &input : inputs) {
			if (input.path == nullptr || input.error == 0)
				continue;
			fprintf(stderr, "cpu-report: cannot read %s: %s\n",
				input.shownAs, strerror(input.error));
			if (!args.json)
				continue;
			char error[300];
			snprintf(error, sizeof error, "cannot read %s: %s",
				 input.shownAs, strerror(input.error));
			printf("{\"error\": ");
			printJsonString(error);
			puts("}");
			break;
		}
		outputWritten();
		return 1;
	}

	if (!hasKernelField(cpuinfo))
		fprintf(stderr,
			"cpu-report: warning: %s holds %s: a failed or "
			"truncated capture is the likely cause; the answers "
			"are the library's for such text\n",
			inputs[0].shownAs,
			cpuinfo.length == 0 ? "nothing"
					    : "no field a kernel writes");
	for (int i = 0; i < 2 && args.fileCount == 3; i++)
		warnOfEmptyList(inputs[1 + i], lists[i]);
	if (abis.known && abis.text.length == 0) {
		fprintf(stderr,
			"cpu-report: warning: %s holds no ABI: it is left "
			"out\n",
			inputs[3].shownAs);
		abis.known = false;
	}

	const Device device = deviceOf(cpuinfo);
	const Text view = thirtyTwoBitView(cpuinfo, device, viewBuffer);
	const CpuFeatureMask flagged = x86FeaturesFromFlags(device.flags);
	const CpuTexts texts = {&cpuinfo,
				args.fileCount == 3 ? &lists[0] : nullptr,
				args.fileCount == 3 ? &lists[1] : nullptr};
	CpuTexts viewTexts = texts;
	viewTexts.cpuinfo = &view;
	for (const ProcessorBuild &build : kProcessorBuilds) {
		if (args.only != nullptr && &build != args.only)
			continue;
		const Verdict verdict = judge(build, device, view, abis);
		if (verdict.runs != Runs::kYes) {
			printNotRunning(build, verdict, abis.known, args.json);
			continue;
		}
		const bool sees32 = build.architecture == Architecture::kArm &&
				    build.bits == 32;
		const CpuAnswers answers =
		    answersFrom(build, sees32 ? viewTexts : texts, flagged);
		char report[kReportCapacity];
		buildFeatureReport(report, build.macroLabel, kTargetLabel,
				   answers.family, answers.features);
		printAnswers(build, answers, report, verdict, abis.known,
			     args.json);
	}
	return outputWritten() ? 0 : 1;
}
