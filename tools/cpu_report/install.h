/* SPDX-License-Identifier: Apache-2.0 */
/*
 * Which build a phone installs of those an app ships: the package manager's
 * rule, the first ABI of the phone's ro.product.cpu.abilist that the app
 * holds, or, without the abilist, what the capture shows of it.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_INSTALL_H
#define PLUMATORINE_TOOLS_CPU_REPORT_INSTALL_H

#include "tools/cpu_report/install_kind.h"
#include "tools/cpu_report/message.h"
#include "tools/cpu_report/needs.h"
#include "tools/cpu_report/phone.h"

namespace cpureport
{

/* The builds an app ships, by kBuildNeeds' index; given: --ship was. */
struct ShippedBuilds {
	bool given = false;
	bool shipped[kBuildCount] = {};
};

/*
 * parseShipped - @list ("arm64-v8a,armeabi-v7a", any order, a name repeated
 * counts once) into @builds; false with @why naming the first name that is
 * no build's (or an empty one).
 */
bool parseShipped(const char *list, ShippedBuilds *builds, Message *why);

/*
 * installOf - what @phone (its verdicts and evidence, and @abis as read)
 * installs of @builds
 *
 * With the abilist, its first ABI that is shipped; left out where it lists
 * none.  Without it, the first shipped build that runs, the phone's own
 * family in Android's order (64-bit before 32-bit); cannot tell where one
 * that would come first cannot tell, and where only a translated build of
 * another family could run; left out where every shipped build cannot run.
 * Translated: the build is of another family than the capture's processor.
 * Below the library's API level (@sdk, -1 where not known) the phone is
 * left out: an app that ships the library cannot install there.
 */
Install installOf(const ShippedBuilds &builds, const PhoneReport &phone,
		  const AbiList &abis, int sdk);

} // namespace cpureport

#endif
