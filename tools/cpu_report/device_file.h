/* SPDX-License-Identifier: Apache-2.0 */
/*
 * What a device folder's "device" file says of the phone (cpu-report-capture
 * writes manufacturer=, model=, sdk= and serial= lines), and the folder.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_DEVICE_FILE_H
#define PLUMATORINE_TOOLS_CPU_REPORT_DEVICE_FILE_H

#include "tools/cpu_report/message.h"

namespace cpureport
{

struct DeviceFile {
	PathMessage folder;                       // as given, escaped whole
	Message manufacturer, model, sdk, serial; // escaped; empty: not said
	Message name;      // "manufacturer model", or the folder's own name
	int sdkLevel = -1; // sdk as a number; -1 where not said or no number
};

/*
 * readDeviceFile - @file from the folder @path and the text of its device
 * file, @text (empty where there is none): each key's first line, escaped;
 * the name is the folder's last component where the file names neither
 * maker nor model.
 */
void readDeviceFile(const char *path, Text text, DeviceFile *file);

} // namespace cpureport

#endif
