// SPDX-License-Identifier: Apache-2.0
// The set the first query blocks, bit for bit, in each ABI's kernel layout:
// words of a 32-bit or a 64-bit unsigned long, 64 signals or MIPS's 128.
#include <signal.h>
#include <stdint.h>

#include <gtest/gtest.h>

#include "cpu/signal_set.h"

namespace
{

using namespace plumatorine;

// The truth, from the signals' names: a fault's own signals stay open, and
// so do the C library's reserved ones, 32 up to its first real-time one.
bool blocked(int signal, int firstRealtime)
{
	switch (signal) {
	case SIGSEGV:
	case SIGBUS:
	case SIGILL:
	case SIGFPE:
	case SIGTRAP:
	case SIGSYS: return false;
	default: return signal < 32 || signal >= firstRealtime;
	}
}

template <typename Word, unsigned Signals> void expectExact(int firstRealtime)
{
	const SignalSetOf<Word, Signals> set =
	    asynchronousSignalSet<Word, Signals>(firstRealtime);
	constexpr unsigned kBits = 8 * sizeof(Word);
	static_assert(sizeof set == Signals / 8, "the kernel's size");
	for (unsigned signal = 1; signal <= Signals; signal++) {
		const unsigned bit = signal - 1;
		const bool set_ = (set.words[bit / kBits] >> (bit % kBits)) & 1;
		EXPECT_EQ(set_,
			  blocked(static_cast<int>(signal), firstRealtime))
		    << "signal " << signal << " of " << Signals << " in "
		    << kBits << "-bit words, SIGRTMIN " << firstRealtime;
	}
}

TEST(SignalSet, IsTheAsynchronousSignalsLessTheReservedOnes)
{
	// glibc's SIGRTMIN (34), bionic's (42 to 45 by release), this C
	// library's own.
	for (const int firstRealtime :
	     {34, 42, 45, static_cast<int>(SIGRTMIN)}) {
		expectExact<uint32_t, 64>(firstRealtime);
		expectExact<uint64_t, 64>(firstRealtime);
		expectExact<uint32_t, 128>(firstRealtime);
		expectExact<uint64_t, 128>(firstRealtime);
	}
	// The kernel's set of this build is one of them.
	expectExact<unsigned long, kKernelSignals>(SIGRTMIN);
}

} // namespace
