// SPDX-License-Identifier: Apache-2.0
/*
 * Reading a shelf of device folders.
 */
#include "tools/cpu_report/shelf.h"

#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "tools/cpu_report/phone.h"

namespace cpureport
{

namespace
{

/* The files of a device folder, the first four required. */
enum File { kCpuinfo, kPresent, kPossible, kAbilist, kDevice, kFiles };
constexpr const char *kFileNames[kFiles] = {"cpuinfo", "present", "possible",
					    "abilist", "device"};

/* Phones without a feature, named in the summary up to this many. */
constexpr int kNamesShown = 20;

struct FeatureCount {
	int present = 0;
	int of = 0;
	int without = 0;
	Message names; // of those without, up to kNamesShown
};

struct BuildCount {
	int runs = 0, cannot = 0, cannotTell = 0;
	FeatureCount features[8];
};

struct Summary {
	int phones = 0;
	int notRead = 0;
	BuildCount builds[kBuildCount];
};

/* The features of @index's build, as its family names them. */
plumatorine::FeatureNames featuresOf(size_t index)
{
	return plumatorine::featureNames(
	    plumatorine::kProcessorBuilds[index].family);
}

/* "NEON" of "ANDROID_CPU_ARM_FEATURE_NEON": the name after the family's. */
const char *shortName(const char *name)
{
	const char *last = strstr(name, "_FEATURE_");
	return last != nullptr ? last + strlen("_FEATURE_") : name;
}

/* The width of @index's column: its longest cell, or its name. */
size_t columnWidth(size_t index)
{
	size_t width = strlen("yes");
	for (const plumatorine::FeatureName &f : featuresOf(index))
		width += 1 + strlen(shortName(f.name));
	const size_t abi = strlen(kBuildNeeds[index].abi);
	return width > abi ? width : abi;
}

/* A row's cell: yes, no or ?, and the features a build that may run names. */
Message cellOf(const BuildAnswer &a)
{
	Message m;
	const Runs runs = a.verdict.runs;
	m.add("%s", runs == Runs::kYes  ? "yes"
		    : runs == Runs::kNo ? "no"
					: "?");
	if (runs == Runs::kNo || !a.verdict.featuresKnown)
		return m;
	for (const plumatorine::FeatureName &f :
	     plumatorine::featureNames(a.answers.family))
		if (a.answers.features & f.bit)
			m.add(" %s", shortName(f.name));
	return m;
}

/* @s in @width columns: cut at a character's start, or padded. */
void printPadded(const char *s, size_t width)
{
	size_t shown = 0, i = 0;
	for (; s[i] != '\0'; i++) {
		const bool starts =
		    (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
		if (starts && shown == width)
			break;
		shown += starts;
	}
	printf("%.*s%*s", static_cast<int>(i), s,
	       static_cast<int>(width - shown), "");
}

/* A field of the CSV: quoted, with its quotes doubled (RFC 4180). */
void printCsvField(const char *s, const char *after)
{
	putchar('"');
	for (; *s; s++) {
		if (*s == '"')
			putchar('"');
		putchar(*s);
	}
	printf("\"%s", after);
}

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
		if (line.length > keyLength && line.data[keyLength] == '=' &&
		    memcmp(line.data, key, keyLength) == 0)
			return escaped({line.data + keyLength + 1,
					line.length - keyLength - 1},
				       80);
		i = lineEnd + 1;
	}
	return Message();
}

/* The device file's SDK level: a decimal number, or -1. */
int sdkLevel(const Message &sdk)
{
	const char *digits = sdk.text();
	int level = 0;
	if (*digits == '\0' || strlen(digits) > 4)
		return -1;
	for (; *digits != '\0'; digits++) {
		if (*digits < '0' || *digits > '9')
			return -1;
		level = level * 10 + (*digits - '0');
	}
	return level;
}

class Shelf
{
public:
	Shelf(const size_t *only, size_t onlyCount, ShelfFormat format)
	    : only_(only), onlyCount_(onlyCount), format_(format)
	{
	}

	void printHeader()
	{
		if (format_ == ShelfFormat::kJson)
			return;
		if (format_ == ShelfFormat::kCsv) {
			printf("\"phone\",\"folder\",\"not_read\"");
			for (size_t i = 0; i < builds(); i++)
				printf(",\"%s\"", kBuildNeeds[build(i)].abi);
			putchar('\n');
			return;
		}
		printPadded("phone", kNameWidth);
		for (size_t i = 0; i < builds(); i++)
			printCell(kBuildNeeds[build(i)].abi, i);
		putchar('\n');
	}

	/* Reads the folder @path and prints its row. */
	bool read(const char *path)
	{
		DeviceFile facts;
		facts.folder.addEscaped({path, strlen(path)}, 200);
		Message why;
		if (!readFolder(path, &facts, &why)) {
			summary_.notRead++;
			printNotRead(facts, why);
			return false;
		}
		summary_.phones++;
		count(facts);
		printRow(facts);
		return true;
	}

	void printSummary()
	{
		if (format_ == ShelfFormat::kCsv)
			return;
		if (format_ == ShelfFormat::kJson) {
			printJsonSummary();
			return;
		}
		printf("\n%d phones read", summary_.phones);
		if (summary_.notRead > 0)
			printf(", %d folders not read", summary_.notRead);
		printf("\n");
		for (size_t i = 0; i < builds(); i++) {
			const BuildCount &b = summary_.builds[build(i)];
			printf("%s: runs on %d of %d phones, cannot on %d, "
			       "cannot tell on %d\n",
			       kBuildNeeds[build(i)].abi, b.runs,
			       summary_.phones, b.cannot, b.cannotTell);
		}
		for (size_t i = 0; i < builds(); i++) {
			const size_t index = build(i);
			int f = 0;
			for (const plumatorine::FeatureName &name :
			     featuresOf(index)) {
				const FeatureCount &c =
				    summary_.builds[index].features[f++];
				if (c.of == 0)
					continue;
				printf("%s: %s on %d of %d",
				       kBuildNeeds[index].abi,
				       shortName(name.name), c.present, c.of);
				if (c.without > 0)
					printf("; %d without: %s%s", c.without,
					       c.names.text(),
					       c.without > kNamesShown ? ", ..."
								       : "");
				putchar('\n');
			}
		}
	}

private:
	static constexpr size_t kNameWidth = 30;

	/* Column @i's cell, padded but for the last column. */
	void printCell(const char *text, size_t i) const
	{
		if (i + 1 == builds())
			printf("  %s", text);
		else
			printf("  %-*s",
			       static_cast<int>(columnWidth(build(i))), text);
	}

	size_t builds() const
	{
		return onlyCount_ > 0 ? onlyCount_ : kBuildCount;
	}
	size_t build(size_t i) const
	{
		return onlyCount_ > 0 ? only_[i] : i;
	}

	/* Reads the folder's files into the one phone's room. */
	bool readFolder(const char *path, DeviceFile *facts, Message *why)
	{
		struct stat st;
		if (stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) {
			why->add("not a folder");
			return false;
		}
		static char buffers[kFiles][kInputBound + 1];
		static char paths[kFiles][4096];
		for (int f = 0; f < kFiles; f++) {
			inputs_[f] = Input();
			snprintf(paths[f], sizeof paths[f], "%s/%s", path,
				 kFileNames[f]);
			inputs_[f].path = paths[f];
			if (readInput(&inputs_[f], buffers[f]))
				continue;
			if (f == kDevice) {
				inputs_[f].text = {};
				continue;
			}
			why->add(
			    "%s: %s", kFileNames[f],
			    inputs_[f].tooLarge ? "more than 1 MiB"
			    : inputs_[f].error == ENOENT
				? "missing: not a capture cpu-report-capture "
				  "wrote"
				: strerror(inputs_[f].error));
			return false;
		}
		const Text device = inputs_[kDevice].text;
		facts->manufacturer = deviceValue(device, "manufacturer");
		facts->model = deviceValue(device, "model");
		facts->sdk = deviceValue(device, "sdk");
		facts->serial = deviceValue(device, "serial");
		if (!facts->manufacturer.empty() || !facts->model.empty())
			facts->name.add("%s%s%s", facts->manufacturer.text(),
					facts->manufacturer.empty() ? "" : " ",
					facts->model.text());
		else {
			const char *base = strrchr(path, '/');
			base = base != nullptr && base[1] != '\0' ? base + 1
								  : path;
			facts->name.addEscaped({base, strlen(base)}, 60);
		}
		abis_ = AbiList();
		Message bad;
		if (!parseAbiList(inputs_[kAbilist].text, &abis_, &bad)) {
			why->add("abilist: %s", bad.text());
			return false;
		}
		answerPhone(inputs_[kCpuinfo], &inputs_[kPresent], abis_,
			    sdkLevel(facts->sdk), &phone_);
		if (!phone_.evidence.showsMachine) {
			why->add("cpuinfo: %s",
				 phone_.evidence.noMachine.text());
			return false;
		}
		return true;
	}

	void count(const DeviceFile &facts)
	{
		for (size_t i = 0; i < kBuildCount; i++) {
			const BuildAnswer &a = phone_.builds[i];
			BuildCount &b = summary_.builds[i];
			switch (a.verdict.runs) {
			case Runs::kYes: b.runs++; break;
			case Runs::kNo: b.cannot++; break;
			case Runs::kCannotTell: b.cannotTell++; break;
			}
			if (a.verdict.runs != Runs::kYes ||
			    !a.verdict.featuresKnown)
				continue;
			int f = 0;
			for (const plumatorine::FeatureName &name :
			     featuresOf(i)) {
				FeatureCount &c = b.features[f++];
				c.of++;
				if (a.answers.features & name.bit) {
					c.present++;
					continue;
				}
				if (c.without++ < kNamesShown)
					c.names.add("%s%s",
						    c.without > 1 ? ", " : "",
						    facts.name.text());
			}
		}
	}

	void printNotRead(const DeviceFile &facts, const Message &why)
	{
		switch (format_) {
		case ShelfFormat::kText:
			printf("%s: not read: %s\n", facts.folder.text(),
			       why.text());
			break;
		case ShelfFormat::kCsv:
			printCsvField("", ",");
			printCsvField(facts.folder.text(), ",");
			printCsvField(why.text(), "");
			for (size_t i = 0; i < builds(); i++)
				printf(",\"\"");
			putchar('\n');
			break;
		case ShelfFormat::kJson:
			printf("{\"input\": ");
			printJsonString(facts.folder.text());
			printf(", \"device\": ");
			printJsonDevice(facts);
			printf(", \"not_read\": ");
			printJsonString(why.text());
			puts("}");
			break;
		}
	}

	void printRow(const DeviceFile &facts)
	{
		if (format_ == ShelfFormat::kJson) {
			const AnswerContext run = {&facts.folder, true, true,
						   &phone_.warnings, &facts};
			for (size_t i = 0; i < builds(); i++)
				printJson(run, phone_.builds[build(i)]);
			return;
		}
		if (format_ == ShelfFormat::kCsv) {
			printCsvField(facts.name.text(), ",");
			printCsvField(facts.folder.text(), ",");
			printCsvField("", "");
			for (size_t i = 0; i < builds(); i++) {
				putchar(',');
				printCsvField(
				    cellOf(phone_.builds[build(i)]).text(), "");
			}
			putchar('\n');
			return;
		}
		printPadded(facts.name.text(), kNameWidth);
		for (size_t i = 0; i < builds(); i++)
			printCell(cellOf(phone_.builds[build(i)]).text(), i);
		putchar('\n');
	}

	void printJsonSummary()
	{
		printf("{\"summary\": {\"phones\": %d, \"not_read\": %d, "
		       "\"builds\": [",
		       summary_.phones, summary_.notRead);
		for (size_t i = 0; i < builds(); i++) {
			const size_t index = build(i);
			const BuildCount &b = summary_.builds[index];
			printf(
			    "%s{\"abi\": \"%s\", \"runs\": %d, \"cannot\": %d, "
			    "\"cannot_tell\": %d, \"features\": [",
			    i == 0 ? "" : ", ", kBuildNeeds[index].abi, b.runs,
			    b.cannot, b.cannotTell);
			int f = 0;
			for (const plumatorine::FeatureName &name :
			     featuresOf(index)) {
				const FeatureCount &c = b.features[f];
				printf("%s{\"name\": \"%s\", \"present\": %d, "
				       "\"of\": %d, \"without\": %d}",
				       f == 0 ? "" : ", ", shortName(name.name),
				       c.present, c.of, c.without);
				f++;
			}
			printf("]}");
		}
		puts("]}}");
	}

	const size_t *only_;
	size_t onlyCount_;
	ShelfFormat format_;
	Summary summary_;
	Input inputs_[kFiles];
	AbiList abis_;
	PhoneReport phone_;
};

/*
 * The names under a folder, sorted: only the names are kept (a few bytes a
 * phone), in one block, so that a shelf costs little more than one phone.
 */
class SortedNames
{
public:
	~SortedNames()
	{
		free(text_);
		free(offsets_);
	}
	/* Lists @root; false, with errno, where it cannot. */
	bool list(const char *root)
	{
		DIR *dir = opendir(root);
		if (dir == nullptr)
			return false;
		for (;;) {
			errno = 0;
			const struct dirent *e = readdir(dir);
			if (e == nullptr)
				break;
			if (e->d_name[0] != '.' && !add(e->d_name)) {
				errno = ENOMEM;
				break;
			}
		}
		const int error = errno;
		closedir(dir);
		if (error != 0) {
			errno = error;
			return false;
		}
		gText = text_;
		qsort(offsets_, count_, sizeof *offsets_,
		      [](const void *a, const void *b) {
			      return strcmp(
				  gText + *static_cast<const size_t *>(a),
				  gText + *static_cast<const size_t *>(b));
		      });
		return true;
	}
	size_t count() const
	{
		return count_;
	}
	const char *operator[](size_t i) const
	{
		return text_ + offsets_[i];
	}

private:
	static inline const char *gText = nullptr; // for qsort's compare

	bool add(const char *name)
	{
		const size_t length = strlen(name) + 1;
		if (used_ + length > room_) {
			const size_t room = (room_ + length) * 2;
			char *text = static_cast<char *>(realloc(text_, room));
			if (text == nullptr)
				return false;
			text_ = text, room_ = room;
		}
		if (count_ == capacity_) {
			const size_t capacity = capacity_ * 2 + 16;
			size_t *offsets = static_cast<size_t *>(
			    realloc(offsets_, capacity * sizeof *offsets));
			if (offsets == nullptr)
				return false;
			offsets_ = offsets, capacity_ = capacity;
		}
		memcpy(text_ + used_, name, length);
		offsets_[count_++] = used_;
		used_ += length;
		return true;
	}

	char *text_ = nullptr;
	size_t used_ = 0, room_ = 0;
	size_t *offsets_ = nullptr;
	size_t count_ = 0, capacity_ = 0;
};

} // namespace

int printShelf(const char *const *folders, int count, const char *root,
	       const size_t *only, size_t onlyCount, ShelfFormat format)
{
	static Shelf shelf(only, onlyCount, format);
	shelf.printHeader();
	bool allRead = true;
	if (root == nullptr) {
		for (int i = 0; i < count; i++)
			allRead = shelf.read(folders[i]) && allRead;
	} else {
		SortedNames names;
		if (!names.list(root)) {
			Message error;
			error.add("cannot list ");
			error.addEscaped({root, strlen(root)}, 200);
			error.add(": %s", strerror(errno));
			printError(error, format == ShelfFormat::kJson);
			return 1;
		}
		static char path[4096];
		for (size_t i = 0; i < names.count(); i++) {
			snprintf(path, sizeof path, "%s/%s", root, names[i]);
			struct stat st;
			if (stat(path, &st) == 0 && !S_ISDIR(st.st_mode))
				continue;
			allRead = shelf.read(path) && allRead;
		}
	}
	shelf.printSummary();
	return outputWritten() && allRead ? 0 : 1;
}

} // namespace cpureport
