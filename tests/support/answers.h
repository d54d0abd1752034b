/* SPDX-License-Identifier: Apache-2.0 */
// What the real shared library's three queries answer, asked together, as
// the detection record holds them.
#ifndef PLUMATORINE_TESTS_ANSWERS_H
#define PLUMATORINE_TESTS_ANSWERS_H

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/answers.h"

namespace plumatorine
{
inline bool operator==(const CpuAnswers &a, const CpuAnswers &b)
{
	return a.family == b.family && a.features == b.features &&
	       a.count == b.count;
}
} // namespace plumatorine

using Answers = plumatorine::CpuAnswers;

// Asks the family, then the features, then the count.
inline Answers ask()
{
	return {android_getCpuFamily(), android_getCpuFeatures(),
		android_getCpuCount()};
}

#endif
