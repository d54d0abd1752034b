/* SPDX-License-Identifier: Apache-2.0 */
/*
 * CpuDetectionState: the answers of the three queries as one 32-bit word, so
 * that publishing them is one compare-and-swap and reading them one load.  A
 * reader cannot see half a record, and no other memory is ordered with it.
 *
 *   bits  0-7   the feature bits (every one the header defines fits)
 *   bits  8-15  the family code
 *   bits 16-23  the core count, 1 to 32
 *   bit  31     published: clear until answers are
 */
#ifndef PLUMATORINE_CPU_DETECTION_STATE_H
#define PLUMATORINE_CPU_DETECTION_STATE_H

#include <stdint.h>

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/answers.h"

namespace plumatorine
{

struct CpuDetectionState {
	uint32_t word;
};

inline constexpr uint32_t kPublished = 1u << 31;
inline constexpr uint32_t kFieldMask = 0xFFu;
inline constexpr int kFamilyShift = 8;
inline constexpr int kCountShift = 16;

/* Nothing published yet: the state in static storage at load. */
inline constexpr CpuDetectionState kUnpublished = {0};

static_assert((ANDROID_CPU_ARM_FEATURE_ARMv7 | ANDROID_CPU_ARM_FEATURE_VFPv3 |
	       ANDROID_CPU_ARM_FEATURE_NEON |
	       ANDROID_CPU_ARM_FEATURE_LDREX_STREX) <= kFieldMask,
	      "every ARM feature bit fits the word");
static_assert((ANDROID_CPU_X86_FEATURE_SSSE3 | ANDROID_CPU_X86_FEATURE_POPCNT |
	       ANDROID_CPU_X86_FEATURE_MOVBE) <= kFieldMask,
	      "every x86 feature bit fits the word");
static_assert(ANDROID_CPU_FAMILY_MIPS <= kFieldMask && 32 <= kFieldMask,
	      "every family code and core count fits the word");

/*
 * The published state of @answers, whose fields are in the ranges above;
 * feature bits past the field's eight (the header defines none) are dropped.
 */
constexpr CpuDetectionState publishedState(const CpuAnswers &answers)
{
	return {kPublished |
		(static_cast<uint32_t>(answers.features) & kFieldMask) |
		static_cast<uint32_t>(answers.family) << kFamilyShift |
		static_cast<uint32_t>(answers.count) << kCountShift};
}

constexpr bool isPublished(CpuDetectionState state)
{
	return (state.word & kPublished) != 0;
}

constexpr CpuFamilyId familyOf(CpuDetectionState state)
{
	return static_cast<CpuFamilyId>(state.word >> kFamilyShift &
					kFieldMask);
}

constexpr CpuFeatureMask featuresOf(CpuDetectionState state)
{
	return state.word & kFieldMask;
}

constexpr int countOf(CpuDetectionState state)
{
	return static_cast<int>(state.word >> kCountShift & kFieldMask);
}

/* Every field at its widest comes back as it went in. */
static_assert(familyOf(publishedState({ANDROID_CPU_FAMILY_MIPS, 0xF, 32})) ==
		  ANDROID_CPU_FAMILY_MIPS &&
	      featuresOf(publishedState({ANDROID_CPU_FAMILY_MIPS, 0xF, 32})) ==
		  0xF &&
	      countOf(publishedState({ANDROID_CPU_FAMILY_MIPS, 0xF, 32})) ==
		  32 &&
	      isPublished(publishedState({ANDROID_CPU_FAMILY_UNKNOWN, 0, 1})) &&
	      !isPublished(kUnpublished));

} // namespace plumatorine

#endif
