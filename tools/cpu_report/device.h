/* SPDX-License-Identifier: Apache-2.0 */
/*
 * What a capture of /proc/cpuinfo shows of the device: which kernel wrote
 * it, and the lines that bear on what each build needs.  A field the
 * capture lacks is known to be missing, never taken as one that names
 * nothing.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_DEVICE_H
#define PLUMATORINE_TOOLS_CPU_REPORT_DEVICE_H

#include <plumatorinetest/plumatorinetest.h>

#include "tools/cpu_report/message.h"
#include "tools/cpu_report/needs.h"

namespace cpureport
{

/* A field of the capture: present or not, and its value. */
struct Field {
	bool present = false;
	Text value;
};

/*
 * Whose view an ARM capture is.  An arm64 kernel shows a process its 32-bit
 * words only under PER_LINUX32, so the 64-bit words prove a 64-bit kernel,
 * not a 64-bit Android: a 32-bit Android's adb shell sees them too.
 */
enum class ArmView {
	kUnknown,      // no "CPU architecture" and "Features" that tell
	k32BitKernel,  // "CPU architecture" below 8, without the 64-bit words
	k32BitProcess, // 8 with the 32-bit "Features" words: PER_LINUX32
	k64BitKernel,  // the 64-bit words (fp, asimd), or "AArch64", whatever
		       // the number beside them (some 3.x kernels write 7)
};

struct CaptureEvidence {
	bool showsMachine = false; // a field that some kernel writes
	Message noMachine;         // if not, what the capture holds instead
	bool familyKnown = false;  // the fields of exactly one family
	Architecture family = Architecture::kArm;
	Message familyEvidence; // "its \"flags\" line"

	/* ARM */
	Field architecture;           // "CPU architecture"
	long architectureNumber = -1; // its leading number, -1 for none
	Field features;               // "Features"
	ArmView view = ArmView::kUnknown;
	CpuFeatureMask armRules = 0; // the library's ARM rules over the text
	int cores = 0;               // "CPU part" lines with an implementer
	int coresWithout32 = 0;      // of those, parts made without AArch32
	Message partsWithout32;      // "0x41:0xd4d", for reasons

	/* x86 */
	Field flags;
	Field kernel32Line; // "fdiv_bug", which only 32-bit kernels write

	/* MIPS and RISC-V */
	Field isa;
};

/*
 * deviceOf - what @cpuinfo (the whole decoded capture) shows
 * @warnings: gets a warning for a capture that shows no machine, or the
 *            fields of several
 */
CaptureEvidence evidenceOf(Text cpuinfo, Warnings *warnings);

/*
 * thirtyTwoBitView - the text a 32-bit process sees, made from @cpuinfo
 * (at most kCpuinfoCapacity bytes) in @copy: where the 64-bit view's "CPU
 * architecture" is "AArch64", the 8 an arm64 kernel writes to 32-bit
 * processes, in place and padded, so that the library's cut of the text
 * falls where it did.  The ARM rules read the 64-bit words already.
 */
Text make32BitView(Text cpuinfo, char *copy);

/* Whether @text begins with @prefix. */
bool startsWith(Text text, const char *prefix);

} // namespace cpureport

#endif
