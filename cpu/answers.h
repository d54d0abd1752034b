/* SPDX-License-Identifier: Apache-2.0 */
/*
 * What the three queries answer, as one record.
 */
#ifndef PLUMATORINE_CPU_ANSWERS_H
#define PLUMATORINE_CPU_ANSWERS_H

#include <plumatorinetest/plumatorinetest.h>

namespace plumatorine
{

struct CpuAnswers {
	CpuFamilyId family;
	CpuFeatureMask features;
	int count; // 1 to 32
};

} // namespace plumatorine

#endif
