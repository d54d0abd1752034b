/* SPDX-License-Identifier: Apache-2.0 */
/*
 * One phone's captured files to every build's verdict and answers.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_PHONE_H
#define PLUMATORINE_TOOLS_CPU_REPORT_PHONE_H

#include "tools/cpu_report/capture.h"
#include "tools/cpu_report/output.h"

namespace cpureport
{

struct PhoneReport {
	Warnings warnings;
	CaptureEvidence evidence;
	BuildAnswer builds[kBuildCount]; // in the order of kBuildNeeds
};

/*
 * answerPhone - every build's verdict on the phone and, unless it cannot
 * run, its answers
 * @cpuinfo: the capture, read
 * @lists:   the two CPU lists, read, or nullptr where none were given
 * @abis:    the phone's abilist, validated (not given: .given is false)
 * @sdk:     the phone's Android SDK level, -1 where not known
 * @phone:   filled in; its warnings are the capture's and the lists'
 *
 * Not reentrant: the 32-bit view is made in a buffer of its own.
 */
void answerPhone(const Input &cpuinfo, const Input *lists, const AbiList &abis,
		 int sdk, PhoneReport *phone);

} // namespace cpureport

#endif
