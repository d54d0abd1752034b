// What the real shared library's three queries answer, asked together.
#ifndef PLUMATORINE_TESTS_ANSWERS_H
#define PLUMATORINE_TESTS_ANSWERS_H

#include <plumatorinetest/plumatorinetest.h>

struct Answers {
	CpuFamilyId family;
	CpuFeatureMask features;
	int count;
	bool operator==(const Answers &o) const
	{
		return family == o.family && features == o.features &&
		       count == o.count;
	}
};

// Asks the family, then the features, then the count.
inline Answers ask()
{
	return {android_getCpuFamily(), android_getCpuFeatures(),
		android_getCpuCount()};
}

#endif
