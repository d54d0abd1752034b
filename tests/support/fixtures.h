/* SPDX-License-Identifier: Apache-2.0 */
// The tables beside the captures (tests/fixtures), for the C++ tests: what
// each capture answers on the 32-bit ARM build, what each processor's build
// reports, and the report's text.  The tables are the truth; nothing here
// asks the library.
#ifndef PLUMATORINE_TESTS_FIXTURES_H
#define PLUMATORINE_TESTS_FIXTURES_H

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <plumatorinetest/plumatorinetest.h>

// The fixtures' folder, as the build passes it.
inline std::string fixturePath(const std::string &name)
{
	return std::string(PLUMA_FIXTURES_DIR) + "/" + name;
}

// The rows of table @name, each split at its tabs; comments left out.
inline std::vector<std::vector<std::string>> fixtureTable(const char *name)
{
	std::vector<std::vector<std::string>> rows;
	std::ifstream table(fixturePath(name));
	std::string line;
	while (std::getline(table, line)) {
		if (line.empty() || line[0] == '#')
			continue;
		std::vector<std::string> fields;
		std::istringstream split(line);
		std::string field;
		while (std::getline(split, field, '\t'))
			fields.push_back(field);
		rows.push_back(fields);
	}
	return rows;
}

struct CaptureAnswer {
	std::string capture; // file name in the fixtures' folder
	std::string lists;   // the list read as both present and possible
	CpuFeatureMask mask; // on the 32-bit ARM build
	int count;
};

// The captures that the library itself may read (not cpu-report's alone).
inline std::vector<CaptureAnswer> captureAnswers()
{
	std::vector<CaptureAnswer> answers;
	for (const auto &row : fixtureTable("answers.tsv"))
		if (row.size() >= 5 && row[4] == "all")
			answers.push_back(
			    {row[0], row[1],
			     strtoull(row[2].c_str(), nullptr, 16),
			     atoi(row[3].c_str())});
	return answers;
}

struct BuildFacts {
	std::string macro;
	CpuFamilyId family;
	std::string familyName;
	std::string lines; // ARM, X86 or -
};

// What the build for the Android ABI @abi reports.
inline BuildFacts buildFacts(const std::string &abi)
{
	for (const auto &row : fixtureTable("builds.tsv"))
		if (row.size() >= 5 && row[0] == abi)
			return {row[1], atoi(row[2].c_str()), row[3], row[4]};
	return {"", -1, "", "-"};
}

// The report of a @build answering @features, byte for byte.
inline std::string expectedReport(const BuildFacts &build,
				  CpuFeatureMask features)
{
	std::ifstream file(fixturePath("report-head.txt"));
	std::string text((std::istreambuf_iterator<char>(file)),
			 std::istreambuf_iterator<char>());
	const auto put = [&text](const std::string &mark,
				 const std::string &value) {
		text.replace(text.find(mark), mark.size(), value);
	};
	put("@MACRO@", build.macro);
	put("@FAMILY@", build.familyName);
	for (const auto &row : fixtureTable("feature-lines.tsv"))
		if (row.size() >= 3 && row[0] == build.lines &&
		    (features & strtoull(row[1].c_str(), nullptr, 16)))
			text += "\n" + row[2];
	return text;
}

#endif
