// SPDX-License-Identifier: Apache-2.0
/*
 * cpu-report: which builds of libplumatorinetest.so run on a device, and
 * what each answers there, from files captured on that device.
 *
 *   cpu-report [--json] [--abi NAME]... [--abilist FILE] [--] CPUINFO
 *              [PRESENT POSSIBLE]
 *
 * CPUINFO is a copy of the device's /proc/cpuinfo, PRESENT and POSSIBLE of
 * /sys/devices/system/cpu/present and possible, FILE what "getprop
 * ro.product.cpu.abilist" prints there; "-" is standard input, for one of
 * them.  Each is read once, so pipes work as files do.
 *
 * Each build's verdict is true only where the capture shows every need of
 * its code met or the abilist lists it, false only where the capture shows
 * a need unmet or the abilist leaves it out, and null otherwise, with the
 * evidence in words (verdict.h).  Unless a build cannot run, its answers are
 * the library's own detection (answersFrom) over the bytes the library
 * reads; the x86 builds ask CPUID, for which the tool takes the kernel's
 * flags line.
 *
 * With device folders (cpu-report DIR..., or --shelf ROOT), it reads a
 * shelf of phones, one folder at a time (shelf.h).
 *
 * Exits 0; 2 for a bad argument or abilist, named on stderr; 1 when a file
 * cannot be read or holds more than kInputBound bytes, after naming it and
 * printing no answers (with --json, one object whose "error" says so); 1
 * also when standard output cannot be written, after saying so.
 */
#include <stdio.h>
#include <string.h>

#include "tools/cpu_report/arguments.h"
#include "tools/cpu_report/phone.h"
#include "tools/cpu_report/shelf.h"

using namespace cpureport;

int main(int argc, char **argv)
{
	Arguments args;
	Message why;
	if (!parseArguments(argc, argv, &args, &why)) {
		fprintf(stderr,
			"cpu-report: %s\ncpu-report: --help says how to call "
			"it\n",
			why.text());
		return 2;
	}
	if (args.help || args.version) {
		if (args.help)
			printUsage(stdout);
		else
			printf("cpu-report %d.%d.%d\n",
			       PLUMATORINETEST_VERSION_MAJOR,
			       PLUMATORINETEST_VERSION_MINOR,
			       PLUMATORINETEST_VERSION_PATCH);
		return outputWritten() ? 0 : 1;
	}
	if (args.folders) {
		ShelfRequest request;
		request.folders = args.files;
		request.count = args.fileCount;
		request.root = args.shelf;
		request.only = args.only;
		request.onlyCount = args.onlyCount;
		request.ship = args.ship;
		request.format = args.json   ? ShelfFormat::kJson
				 : args.csv  ? ShelfFormat::kCsv
				 : args.html ? ShelfFormat::kHtml
					     : ShelfFormat::kText;
		return printShelf(request);
	}

	static char buffers[4][kInputBound + 1];
	Input inputs[4];
	for (int i = 0; i < args.fileCount; i++)
		inputs[i].path = args.files[i];
	inputs[3].path = args.abilist;
	for (int i = 0; i < 4; i++) {
		if (inputs[i].path == nullptr ||
		    readInput(&inputs[i], buffers[i]))
			continue;
		printError(unreadReason(inputs[i]), args.json);
		outputWritten();
		return 1;
	}
	AbiList abis;
	if (args.abilist != nullptr &&
	    !parseAbiList(inputs[3].text, &abis, &why)) {
		Message error;
		error.add("%s is not an abilist: %s", inputs[3].name.text(),
			  why.text());
		printError(error, args.json);
		outputWritten();
		return 2;
	}

	const bool haveLists = args.fileCount == 3;
	static PhoneReport phone;
	answerPhone(inputs[0], haveLists ? &inputs[1] : nullptr, abis, -1,
		    &phone);
	if (!args.json)
		printWarnings(phone.warnings);
	const AnswerContext run = {inputs[0].name.text(), abis.given, haveLists,
				   &phone.warnings, nullptr};
	const size_t count = args.onlyCount > 0 ? args.onlyCount : kBuildCount;
	for (size_t i = 0; i < count; i++) {
		const BuildAnswer &a =
		    phone.builds[args.onlyCount > 0 ? args.only[i] : i];
		if (args.json)
			printJson(run, a);
		else
			printText(run, a);
	}
	if (args.ship.given) {
		const Install install = installOf(args.ship, phone, abis, -1);
		if (args.json)
			printJsonInstall(run, install);
		else
			printTextInstall(install);
	}
	return outputWritten() ? 0 : 1;
}
