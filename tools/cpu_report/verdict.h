/* SPDX-License-Identifier: Apache-2.0 */
/*
 * Whether a device runs a build, from evidence only: true where the capture
 * shows every need of the build's code met or the abilist lists the build,
 * false where the capture shows a need unmet or the abilist leaves the
 * build out, and "cannot tell" otherwise.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_VERDICT_H
#define PLUMATORINE_TOOLS_CPU_REPORT_VERDICT_H

#include "tools/cpu_report/abilist.h"
#include "tools/cpu_report/device.h"

namespace cpureport
{

enum class Runs { kNo, kYes, kCannotTell };

struct Verdict {
	Runs runs = Runs::kCannotTell;
	Message why; // the evidence that decided it, or what the capture lacks
	bool featuresKnown = true; // false: another family's code, translated
	Message note;              // what the capture cannot settle
	bool answersFrom32BitView = false; // answers from the 32-bit view
};

/* The Android API level the library needs: the imports it makes exist from it. */
inline constexpr int kLibraryApiLevel = 21;

/*
 * judge - the verdict on the build @needs describes, for @device and the
 * phone's @abis (not given: .given is false) and SDK level @sdk (-1 where
 * not known); below kLibraryApiLevel no build runs.
 */
Verdict judge(const BuildNeeds &needs, const CaptureEvidence &device,
	      const AbiList &abis, int sdk);

} // namespace cpureport

#endif
