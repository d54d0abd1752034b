// SPDX-License-Identifier: Apache-2.0
/*
 * Parsing cpu-report's command line.
 */
#include "tools/cpu_report/arguments.h"

#include <string.h>
#include <sys/stat.h>

namespace cpureport
{

namespace
{

/* The options that take a value. */
enum Valued { kAbi, kAbilist, kShelf, kShip, kValuedCount };
constexpr const char *kValued[kValuedCount] = {"--abi", "--abilist", "--shelf",
					       "--ship"};

/* The value of @arg if it is option @name, inline or as the next argument. */
bool optionValue(const char *arg, const char *name, bool *matched,
		 const char **value)
{
	// One name can begin another: "--abilist" starts with "--abi", but its byte at n = 5 is 'l',
	// neither the end nor '=', so it does not match "--abi". The equal prefix ensures that arg[n]
	// lies within the string. "--abi=" yields an empty value, not nullptr, so the next argument is
	// not taken in its place.
	const size_t n = strlen(name);
	*matched =
	    strncmp(arg, name, n) == 0 && (arg[n] == '\0' || arg[n] == '=');
	*value = *matched && arg[n] == '=' ? arg + n + 1 : nullptr;
	return *matched;
}

// Fills only[] in the order given. A build named again succeeds without a second entry, so
// onlyCount cannot pass kBuildCount.
bool addBuild(Arguments *args, const char *abi, Message *why)
{
	const size_t index = buildIndex(abi, strlen(abi));
	if (index == kBuildCount) {
		why->add("--abi names no build (\"%s\")",
			 escaped({abi, strlen(abi)}, 40).text());
		return false;
	}
	for (size_t i = 0; i < args->onlyCount; i++)
		if (args->only[i] == index)
			return true;
	args->only[args->onlyCount++] = index;
	return true;
}

/* Sets *@flag, refusing a second time. */
bool once(bool *flag, const char *arg, Message *why)
{
	if (*flag) {
		why->add("%s given twice", arg);
		return false;
	}
	*flag = true;
	return true;
}

// Handles the argument at *i and moves *i on when it also takes the next one as a value, so the
// caller's loop skips that value. *filesOnly carries over between calls: once "--" sets it, all
// later arguments are files.
bool parseOne(int argc, char **argv, int *i, bool *filesOnly, Arguments *args,
	      Message *why)
{
	char *const arg = argv[*i];
	// A lone "-" is a file here (standard input), not an option. The slot written is never past
	// *i, so only arguments already read are overwritten: for "--json a b", "a" moves to argv[1]
	// and "b" to argv[2].
	if (*filesOnly || arg[0] != '-' || arg[1] == '\0') {
		/* The files move to the front, in order: none is passed. */
		argv[1 + args->fileCount++] = arg;
		return true;
	}
	if (strcmp(arg, "--") == 0) {
		*filesOnly = true;
		return true;
	}
	for (int o = 0; o < kValuedCount; o++) {
		bool matched;
		const char *value;
		if (!optionValue(arg, kValued[o], &matched, &value))
			continue;
		// No inline value, so the next argument is the value, whatever it starts with: "--shelf
		// --json" takes "--json" as the root.
		if (value == nullptr) {
			if (*i + 1 >= argc) {
				why->add("%s needs a value", kValued[o]);
				return false;
			}
			value = argv[++*i];
		}
		if (o == kAbi)
			return addBuild(args, value, why);
		if (o == kShip) {
			if (args->ship.given) {
				why->add("--ship given twice");
				return false;
			}
			return parseShipped(value, &args->ship, why);
		}
		// Only kAbilist and kShelf get this far. A new Valued option needs its own branch above,
		// or its value would land in shelf.
		const char **slot =
		    o == kAbilist ? &args->abilist : &args->shelf;
		if (*slot != nullptr) {
			why->add("%s given twice", kValued[o]);
			return false;
		}
		*slot = value;
		return true;
	}
	if (strcmp(arg, "--json") == 0)
		return once(&args->json, arg, why);
	if (strcmp(arg, "--csv") == 0)
		return once(&args->csv, arg, why);
	if (strcmp(arg, "--html") == 0)
		return once(&args->html, arg, why);
	if (strcmp(arg, "--version") == 0)
		return once(&args->version, arg, why);
	// Help does not go through once(), so repeating it is accepted.
	if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
		args->help = true;
		return true;
	}
	why->add("unknown option \"%s\"",
		 escaped({arg, strlen(arg)}, 80).text());
	return false;
}

} // namespace

bool parseArguments(int argc, char **argv, Arguments *args, Message *why)
{
	bool filesOnly = false;
	for (int i = 1; i < argc; i++)
		if (!parseOne(argc, argv, &i, &filesOnly, args, why))
			return false;
	// parseOne() has gathered the files from argv[1] on, so files and fileCount describe them
	// without a copy.
	args->files = argv + 1;
	// Help and version need no files, so the checks below are skipped. An argument that parseOne()
	// refuses still fails, even beside --help.
	if (args->help || args->version)
		return true;
	struct stat st;
	// Only the first file decides: a folder later in the list does not switch the mode. The count
	// is tested before files[0] is used, and with --shelf nothing is looked up.
	args->folders = args->shelf != nullptr ||
			(args->fileCount > 0 &&
			 stat(args->files[0], &st) == 0 && S_ISDIR(st.st_mode));
	// The flags add up as 0 or 1 each, so a sum above 1 means two formats were asked for.
	if (args->json + args->csv + args->html > 1) {
		why->add("--json, --csv and --html: one output at a time");
		return false;
	}
	// Folders return from this block, so any number of them is accepted, and the rules on file
	// count and standard input below hold for a single capture only.
	if (args->folders) {
		if (args->abilist != nullptr) {
			why->add("--abilist is for one capture: each device "
				 "folder holds its own abilist");
			return false;
		}
		if (args->shelf != nullptr && args->fileCount > 0) {
			why->add("--shelf ROOT takes every folder under ROOT: "
				 "no folders beside it");
			return false;
		}
		return true;
	}
	if (args->csv || args->html) {
		why->add("--csv and --html are for device folders (a shelf of "
			 "phones)");
		return false;
	}
	// Standard input can be read through only once, so the abilist counts along with the files:
	// "--abilist - -" makes 2 and is refused.
	int standardInputs = 0;
	for (int i = 0; i < args->fileCount; i++)
		standardInputs += strcmp(args->files[i], "-") == 0;
	if (args->abilist != nullptr && strcmp(args->abilist, "-") == 0)
		standardInputs++;
	// Tested apart from the other wrong counts so that the message can name the first extra file,
	// files[3].
	if (args->fileCount > 3) {
		why->add("one file too many (\"%s\"): it takes CPUINFO, or "
			 "CPUINFO PRESENT POSSIBLE",
			 escaped({args->files[3], strlen(args->files[3])}, 80)
			     .text());
		return false;
	}
	// This leaves 0 and 2: PRESENT and POSSIBLE are given together or not at all.
	if (args->fileCount != 1 && args->fileCount != 3) {
		why->add("%d files given: it takes CPUINFO, or CPUINFO "
			 "PRESENT POSSIBLE",
			 args->fileCount);
		return false;
	}
	if (standardInputs > 1) {
		why->add("\"-\" (standard input) stands for one file only");
		return false;
	}
	return true;
}

void printUsage(FILE *out)
{
	fputs("usage: cpu-report [--json] [--abi NAME]... [--ship ABIS] "
	      "[--abilist FILE]\n"
	      "                  [--] CPUINFO [PRESENT POSSIBLE]\n"
	      "       cpu-report [--json | --csv | --html] [--abi NAME]... "
	      "[--ship ABIS] DIR...\n"
	      "       cpu-report [--json | --csv | --html] [--abi NAME]... "
	      "[--ship ABIS] --shelf ROOT\n"
	      "  CPUINFO            a copy of the device's /proc/cpuinfo\n"
	      "  PRESENT POSSIBLE   copies of /sys/devices/system/cpu/present "
	      "and possible\n"
	      "  -                  standard input, for one of the files\n"
	      "  DIR                a device folder, as cpu-report-capture "
	      "writes it: cpuinfo,\n"
	      "                     present, possible, abilist and device "
	      "(only cpuinfo needed)\n"
	      "  --shelf ROOT       every device folder under ROOT\n"
	      "  --abi NAME         only the build for NAME, which may be "
	      "given again for\n"
	      "                     more builds (each answered once, in the "
	      "order given):",
	      out);
	// The first name starts a new indented line under the --abi text; the later ones follow after
	// commas. The names come from kBuildNeeds, so a build added there shows up here unaided.
	const char *separator = "\n                     ";
	for (const BuildNeeds &needs : kBuildNeeds) {
		fprintf(out, "%s%s", separator, needs.build->abi);
		separator = ", ";
	}
	fputs("\n"
	      "  --abilist FILE     what 'adb shell getprop "
	      "ro.product.cpu.abilist' printed\n"
	      "  --ship ABIS        the builds the app ships, as "
	      "\"arm64-v8a,armeabi-v7a\":\n"
	      "                     which one each phone installs, who is "
	      "left out, who runs\n"
	      "                     one translated\n"
	      "  --json             one JSON object a line per build (and "
	      "phone, then a summary)\n"
	      "  --csv              the shelf's table as CSV\n"
	      "  --html             the shelf as one self-contained HTML page\n"
	      "  --version          print the library's version\n"
	      "  -h, --help         print this help\n"
	      "  --                 the rest are files\n"
	      "Options may stand anywhere, and as --abi=NAME; any other option "
	      "given twice is\nrefused.  Says for each build of "
	      "libplumatorinetest.so whether it runs on the\ndevice (shown by "
	      "the capture or the abilist), cannot run (shown likewise), or\n"
	      "whether the capture cannot tell; and, unless it cannot run, "
	      "what it answers.\n",
	      out);
}

} // namespace cpureport
