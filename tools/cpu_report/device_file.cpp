// SPDX-License-Identifier: Apache-2.0
/*
 * Reading a device file.
 */
#include "tools/cpu_report/device_file.h"

#include <string.h>

namespace cpureport
{

namespace
{

/* The "key=value" of @key in the device file's @text, escaped. */
Message deviceValue(Text text, const char *key)
{
	const size_t keyLength = strlen(key);
	size_t i = 0;
	while (i < text.length) {
		const char *end = static_cast<const char *>(
		    memchr(text.data + i, '\n', text.length - i));
		const size_t lineEnd =
		    end != nullptr ? static_cast<size_t>(end - text.data)
				   : text.length;
		const Text line = {text.data + i, lineEnd - i};
		// The length test comes first, so that reading data[keyLength] and comparing the key stay
		// inside the line. The '=' must follow the key at once: for "sdk", the line "sdkx=1" has
		// 'x' at index 3 and is passed over.
		if (line.length > keyLength && line.data[keyLength] == '=' &&
		    memcmp(line.data, key, keyLength) == 0)
			return escaped({line.data + keyLength + 1,
					line.length - keyLength - 1},
				       80);
		// For a last line without '\n', lineEnd is text.length, so i goes one past it; the loop's
		// test must therefore be <, not !=.
		i = lineEnd + 1;
	}
	return Message();
}

/* An SDK level: one to four decimal digits, or -1. */
int sdkLevelOf(const Message &sdk)
{
	const char *digits = sdk.text();
	// A missing key arrives here as an empty text. Four digits at most keep level within 9999, so
	// the sum below cannot overflow.
	if (*digits == '\0' || strlen(digits) > 4)
		return -1;
	int level = 0;
	for (; *digits != '\0'; digits++) {
		if (*digits < '0' || *digits > '9')
			return -1;
		level = level * 10 + (*digits - '0');
	}
	return level;
}

} // namespace

void readDeviceFile(const char *path, Text text, DeviceFile *file)
{
	file->folder.addEscaped({path, strlen(path)}, kPathBytes);
	file->manufacturer = deviceValue(text, "manufacturer");
	file->model = deviceValue(text, "model");
	file->sdk = deviceValue(text, "sdk");
	file->serial = deviceValue(text, "serial");
	file->sdkLevel = sdkLevelOf(file->sdk);
	if (!file->manufacturer.empty() || !file->model.empty()) {
		file->name.add("%s%s%s", file->manufacturer.text(),
			       file->manufacturer.empty() ? "" : " ",
			       file->model.text());
		return;
	}
	// Trailing slashes go first, or the last component would come out empty: "shelf/a/" is cut to
	// "shelf/a", start stops after its slash, and the name is "a".
	size_t length = strlen(path);
	while (length > 1 && path[length - 1] == '/')
		length--;
	size_t start = length;
	while (start > 0 && path[start - 1] != '/')
		start--;
	file->name.addEscaped({path + start, length - start}, 60);
}

} // namespace cpureport
