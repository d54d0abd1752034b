// SPDX-License-Identifier: Apache-2.0
/*
 * Reading a device folder.
 */
#include "tools/cpu_report/folder.h"

#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

namespace cpureport
{

namespace
{

// Reads a device folder's files in one pass, in this enum's order, then passes their texts on: the
// device file first, because its SDK level goes into the phone's answer, then the abilist, then
// cpuinfo with the two lists. The enum's values index the names, inputs, buffers and paths alike,
// so a new file needs its name at the same place. These arrays are static and filled again by each
// call. The first failure ends the reading with its reason, and the result may then be filled only
// in part.
enum File { kCpuinfo, kPresent, kPossible, kAbilist, kDevice, kFiles };
constexpr const char *kFileNames[kFiles] = {"cpuinfo", "present", "possible",
					    "abilist", "device"};

/* Whether @path holds a folder that holds a cpuinfo: a shelf's root. */
bool holdsDeviceFolders(const char *path)
{
	DIR *dir = opendir(path);
	if (dir == nullptr)
		return false;
	bool found = false;
	static char inner[kPathBytes + 300];
	while (!found) {
		const struct dirent *e = readdir(dir);
		if (e == nullptr)
			break;
		// Without this, "." would make the folder count as one of its own device folders, and ".."
		// would look into its parent.
		if (e->d_name[0] == '.')
			continue;
		snprintf(inner, sizeof inner, "%s/%s/cpuinfo", path, e->d_name);
		struct stat st;
		found = stat(inner, &st) == 0 && S_ISREG(st.st_mode);
	}
	closedir(dir);
	return found;
}

} // namespace

bool readFolder(const char *path, FolderReading *reading, Message *why)
{
	static Input inputs[kFiles];
	static char buffers[kFiles][kInputBound + 1];
	static char paths[kFiles][kPathBytes + 16];
	struct stat st;
	if (stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) {
		why->add("not a folder");
		return false;
	}
	bool read[kFiles] = {};
	for (int f = 0; f < kFiles; f++) {
		// The inputs outlive the call, so each is reset, lest an earlier folder's text or error
		// remain.
		inputs[f] = Input();
		snprintf(paths[f], sizeof paths[f], "%s/%s", path,
			 kFileNames[f]);
		inputs[f].path = paths[f];
		inputs[f].regularOnly = true;
		read[f] = readInput(&inputs[f], buffers[f]);
		// Only a file that does not exist may be passed over, and never cpuinfo; an optional file
		// that is there but cannot be read still fails the folder.
		if (read[f] || (f != kCpuinfo && inputs[f].error == ENOENT))
			continue;
		if (f == kCpuinfo && inputs[f].error == ENOENT) {
			why->add("no cpuinfo: not a phone's capture");
			if (holdsDeviceFolders(path))
				why->add(
				    "; it holds device folders: give "
				    "--shelf %s to read them",
				    escaped({path, strlen(path)}, 200).text());
			return false;
		}
		why->add("%s", unreadReason(inputs[f]).text());
		return false;
	}
	readDeviceFile(path, read[kDevice] ? inputs[kDevice].text : Text{},
		       &reading->file);
	reading->abis = AbiList();
	if (read[kAbilist]) {
		Message bad;
		if (!parseAbiList(inputs[kAbilist].text, &reading->abis,
				  &bad)) {
			why->add("abilist: %s", bad.text());
			return false;
		}
	}
	reading->haveLists = read[kPresent] && read[kPossible];
	// The pointer is to kPresent's input, with kPossible's right behind it in the array, the order
	// in which main.cpp holds them too.
	answerPhone(inputs[kCpuinfo],
		    reading->haveLists ? &inputs[kPresent] : nullptr,
		    reading->abis, reading->file.sdkLevel, &reading->phone);
	if (!reading->phone.evidence.showsMachine) {
		why->add("cpuinfo: %s",
			 reading->phone.evidence.noMachine.text());
		return false;
	}
	return true;
}

} // namespace cpureport
