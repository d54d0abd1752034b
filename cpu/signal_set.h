/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The signal set the first query blocks, in the kernel's own layout: words
 * of the kernel's unsigned long, bit n - 1 for signal n.
 */
#ifndef PLUMATORINE_CPU_SIGNAL_SET_H
#define PLUMATORINE_CPU_SIGNAL_SET_H

#include <signal.h>
#include <stdint.h>

#include "cpu/processor_build.h"

namespace plumatorine
{

/*
 * The kernel's own signal set, which rt_sigprocmask takes whole: 64 signals
 * on every Android ABI but MIPS, whose kernels have 128 (32-bit bionic's
 * sigset_t holds 32 signals before API 28, so the C library's is no use).
 */
inline constexpr unsigned kKernelSignals =
    kThisBuild.family == ANDROID_CPU_FAMILY_MIPS ? 128 : 64;

/* A set of @Signals signals in words of @Word, as a kernel of that ABI holds it. */
template <typename Word, unsigned Signals> struct SignalSetOf {
	Word words[Signals / (8 * sizeof(Word))];
};

using KernelSignalSet = SignalSetOf<unsigned long, kKernelSignals>;
static_assert(sizeof(KernelSignalSet) == kKernelSignals / 8,
	      "the kernel's set, no more");

/* The signals that a fault raises on the faulting thread itself. */
inline constexpr int kSynchronousSignals[] = {SIGSEGV, SIGBUS,  SIGILL,
					      SIGFPE,  SIGTRAP, SIGSYS};

/*
 * asynchronousSignalSet - the signals the first query blocks
 * @firstRealtime: the C library's SIGRTMIN
 *
 * 1 to 31 but the synchronous ones, and @firstRealtime (32 or more) to the
 * last; 32 up to @firstRealtime - 1 are left out.  Built word by word (no
 * memset or memcpy), so async-signal-safe.
 */
template <typename Word, unsigned Signals>
SignalSetOf<Word, Signals> asynchronousSignalSet(int firstRealtime)
{
	uint64_t first64 = (uint64_t{1} << 31) - 1;
	for (const int synchronous : kSynchronousSignals)
		first64 &= ~(uint64_t{1} << (synchronous - 1));
	first64 |= ~uint64_t{0} << (firstRealtime - 1);
	/* Past signal 64 (MIPS) every one is a real-time one. */
	constexpr unsigned kWordBits = 8 * sizeof(Word);
	SignalSetOf<Word, Signals> set;
	for (unsigned i = 0; i < Signals / kWordBits; i++) {
		const unsigned bit = i * kWordBits;
		set.words[i] = static_cast<Word>(
		    (bit < 64 ? first64 : ~uint64_t{0}) >> bit % 64);
	}
	return set;
}

} // namespace plumatorine

#endif
