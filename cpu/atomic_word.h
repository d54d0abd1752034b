/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The one word the published answers live in: read with one load, written
 * with one compare-and-swap.  The word carries every answer, so no other
 * memory is ordered with it and both are relaxed.  Both are lock-free, make
 * no system call and may be called from a signal handler.
 */
#ifndef PLUMATORINE_CPU_ATOMIC_WORD_H
#define PLUMATORINE_CPU_ATOMIC_WORD_H

#include <stdint.h>

#include "cpu/processor_build.h"

namespace plumatorine
{

#if defined(__arm__) && __ARM_ARCH < 6
/*
 * The armeabi build (ARMv5TE) runs on every 32-bit ARM processor, and its
 * compilers would call out of line for atomics.  An aligned word load is
 * single-copy atomic on every ARM processor; the swap is chosen at run time
 * (atomic_word.cpp) between the two of atomic_word_arm.S.
 */
static_assert(&kThisBuild == &kArmeabiBuild,
	      "only armeabi's compilers call out of line for atomics");
inline uint32_t loadWord(const uint32_t *word)
{
	return *static_cast<const volatile uint32_t *>(word);
}

/*
 * compareAndSwap - stores @desired in *@word if it holds @expected
 *
 * Returns what *@word held: @expected when the store was made.
 */
uint32_t compareAndSwap(uint32_t *word, uint32_t expected, uint32_t desired);
#else
inline uint32_t loadWord(const uint32_t *word)
{
	return __atomic_load_n(word, __ATOMIC_RELAXED);
}

inline uint32_t compareAndSwap(uint32_t *word, uint32_t expected,
			       uint32_t desired)
{
	__atomic_compare_exchange_n(word, &expected, desired, false,
				    __ATOMIC_RELAXED, __ATOMIC_RELAXED);
	return expected;
}
#endif

} // namespace plumatorine

#endif
