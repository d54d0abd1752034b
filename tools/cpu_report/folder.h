/* SPDX-License-Identifier: Apache-2.0 */
/*
 * Reading one device folder: a phone's captured files, of which only
 * cpuinfo is needed (captures collected by hand may lack the rest).
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_FOLDER_H
#define PLUMATORINE_TOOLS_CPU_REPORT_FOLDER_H

#include "tools/cpu_report/device_file.h"
#include "tools/cpu_report/phone.h"

namespace cpureport
{

/* One folder, read. */
struct FolderReading {
	DeviceFile file;
	bool haveLists = false; // present and possible were both read
	AbiList abis;           // .given: the folder holds an abilist
	PhoneReport phone;
};

/*
 * readFolder - reads the folder @path into @reading and answers the phone
 *
 * cpuinfo is needed; present and possible count only together; abilist and
 * device may be missing (the capture then decides, and the folder's name
 * names the phone).  Returns false with @why where the folder is not read:
 * not a folder; no cpuinfo (saying so where the folder holds device folders
 * of its own, a shelf given without --shelf); a file that is not a regular
 * one, is too large or cannot be read; a bad abilist; a cpuinfo that shows
 * no machine.  Not reentrant: one folder's files at a time.
 */
bool readFolder(const char *path, FolderReading *reading, Message *why);

} // namespace cpureport

#endif
