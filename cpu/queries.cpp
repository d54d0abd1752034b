// SPDX-License-Identifier: Apache-2.0
/*
 * The published answers and the three exported queries.
 *
 * The first query of a thread that finds nothing published runs detection
 * itself, in a signal handler too, and publishes what it found with one
 * compare-and-swap from kUnpublished; winner or loser, it answers what is
 * published then.  Nobody waits for anybody, and the first answers published
 * stand for the life of the process.  Threads that race the first query may
 * each read the files: that is paid once, in parallel.
 */
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <sys/auxv.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/detect.h"
#include "cpu/detection_state.h"
#include "cpu/export.h"

namespace plumatorine
{
namespace
{

CpuDetectionState gCpuDetectionState = kUnpublished;

/*
 * The state is read with one load: the word carries every answer, so no
 * other memory needs ordering with it.  It is published with one
 * compare-and-swap, which returns the word it found.
 */
#if defined(__arm__) && __ARM_ARCH < 6
/*
 * The armeabi build (ARMv5TE) runs on every 32-bit ARM processor.  Its
 * compilers would call out of line for atomics, so the swap is chosen here
 * at run time: LDREX/STREX where the processor has them (ARMv6 and later),
 * else the kernel's compare-and-swap helper, which only the ARMv5 kernels
 * must all provide (Documentation/arm/kernel_user_helpers.rst: a kernel for
 * ARMv6K and later, and an arm64 kernel's 32-bit processes, may have none).
 * An aligned word load is single-copy atomic on every ARM processor.  Both
 * swaps are lock-free and may be called from a signal handler.
 */
inline CpuDetectionState loadState()
{
	return {
	    *static_cast<const volatile uint32_t *>(&gCpuDetectionState.word)};
}

/* HWCAP_TLS of the kernel's arch/arm/include/uapi/asm/hwcap.h: ARMv6K on. */
constexpr unsigned long kHwcapTls = 1ul << 15;

/*
 * Whether the processor has LDREX/STREX, as the kernel tells the process:
 * the thread register (ARMv6K and later) in AT_HWCAP, or an architecture of
 * 6 or more in AT_PLATFORM ("v5l", "v6l", "v7l", "v8l").
 */
bool hasExclusiveAccess()
{
	if (getauxval(AT_HWCAP) & kHwcapTls)
		return true;
	const char *const platform =
	    reinterpret_cast<const char *>(getauxval(AT_PLATFORM));
	return platform != nullptr && platform[0] == 'v' &&
	       platform[1] >= '6' && platform[1] <= '9';
}

/*
 * The swap with LDREX/STREX, assembled for ARMv6 in ARM state whatever the
 * rest of the build is (Thumb-1 has no such instructions).  Relaxed, as the
 * other builds' swap: the word carries every answer.
 */
__attribute__((target("arm"), noinline)) uint32_t
exclusiveCompareAndSwap(uint32_t *word, uint32_t expected, uint32_t desired)
{
	uint32_t seen, failed;
	do {
		asm volatile(".arch armv6\n\t"
			     "ldrex %0, [%2]\n\t"
			     "mov %1, #0\n\t"
			     "teq %0, %3\n\t"
			     "strexeq %1, %4, [%2]\n\t"
			     ".arch armv5te"
			     : "=&r"(seen), "=&r"(failed)
			     : "r"(word), "r"(expected), "r"(desired)
			     : "cc", "memory");
	} while (failed != 0);
	return seen;
}

using KernelCmpxchg = int (*)(int oldval, int newval, volatile int *ptr);

/*
 * The kernel's helper at its fixed address: returns 0 when *ptr held
 * @oldval and now holds @newval.
 */
uint32_t helperCompareAndSwap(uint32_t *word, uint32_t expected,
			      uint32_t desired)
{
	const auto kernelCmpxchg = reinterpret_cast<KernelCmpxchg>(0xffff0fc0);
	volatile int *const target = reinterpret_cast<volatile int *>(word);
	for (;;) {
		const uint32_t seen = static_cast<uint32_t>(*target);
		if (seen != expected)
			return seen;
		if (kernelCmpxchg(static_cast<int>(expected),
				  static_cast<int>(desired), target) == 0)
			return expected;
	}
}

uint32_t compareAndSwap(uint32_t *word, uint32_t expected, uint32_t desired)
{
	if (hasExclusiveAccess())
		return exclusiveCompareAndSwap(word, expected, desired);
	return helperCompareAndSwap(word, expected, desired);
}
#else
inline CpuDetectionState loadState()
{
	return {__atomic_load_n(&gCpuDetectionState.word, __ATOMIC_RELAXED)};
}

uint32_t compareAndSwap(uint32_t *word, uint32_t expected, uint32_t desired)
{
	__atomic_compare_exchange_n(word, &expected, desired, false,
				    __ATOMIC_RELAXED, __ATOMIC_RELAXED);
	return expected;
}
#endif

/*
 * Publishes @found unless answers are published already; returns what is
 * published now.
 */
CpuDetectionState publish(CpuDetectionState found)
{
	const uint32_t before = compareAndSwap(&gCpuDetectionState.word,
					       kUnpublished.word, found.word);
	return before == kUnpublished.word ? found : CpuDetectionState{before};
}

/*
 * The kernel's own signal set, which rt_sigprocmask takes whole: 64 signals
 * on every Android ABI but MIPS, whose kernels have 128 (32-bit bionic's
 * sigset_t holds 32 signals before API 28).
 */
#if defined(__mips__)
constexpr unsigned kKernelSignals = 128;
#else
constexpr unsigned kKernelSignals = 64;
#endif
constexpr unsigned kWordBits = 8 * sizeof(unsigned long);
struct KernelSignalSet {
	unsigned long words[kKernelSignals / kWordBits];
};
static_assert(sizeof(KernelSignalSet) == kKernelSignals / 8,
	      "the kernel's set, no more");

/* The signals that a fault raises on the faulting thread itself. */
constexpr int kSynchronousSignals[] = {SIGSEGV, SIGBUS,  SIGILL,
				       SIGFPE,  SIGTRAP, SIGSYS};

/* Signals 1 to 31 but the synchronous ones: bit n - 1 for signal n. */
constexpr uint64_t standardAsynchronousSignals()
{
	uint64_t signals = (uint64_t{1} << 31) - 1;
	for (const int synchronous : kSynchronousSignals)
		signals &= ~(uint64_t{1} << (synchronous - 1));
	return signals;
}
inline constexpr uint64_t kStandardAsynchronousSignals =
    standardAsynchronousSignals();

/*
 * The signals detection blocks: 1 to 31 but the synchronous ones, and
 * SIGRTMIN, as the C library reports it, to the kernel's last.  32 up to
 * SIGRTMIN - 1 are the C library's own (glibc's cancellation and set*id
 * signals, bionic's timer, debuggerd, profiler and run-on-all-threads
 * signals among them), which its sigprocmask never lets an application block
 * or unblock: their state stays the C library's, whatever it is.
 */
KernelSignalSet asynchronousSignals()
{
	const int firstRealtime = SIGRTMIN;
	/* Signals 1 to 64; past them (MIPS) every one is a real-time one. */
	const uint64_t first64 =
	    kStandardAsynchronousSignals | ~uint64_t{0} << (firstRealtime - 1);
	/* Word by word, as the kernel's set holds them: no memset or memcpy. */
	KernelSignalSet set;
	for (unsigned i = 0; i < kKernelSignals / kWordBits; i++) {
		const unsigned bit = i * kWordBits;
		set.words[i] = static_cast<unsigned long>(
		    (bit < 64 ? first64 : ~uint64_t{0}) >> bit % 64);
	}
	return set;
}

/*
 * Detects and publishes, with the thread's asynchronous signals blocked and
 * its cancellation disabled throughout, so that no handler runs inside
 * detection and nothing can end the thread or jump out of it there: every
 * file it opens is closed.  A pending signal or cancel acts once the mask and
 * the state are back, at the caller's next chance.  What could not be
 * changed (a system-call filter may deny the mask's call) is not restored.
 * errno is the caller's again before the mask comes back, so a handler that
 * runs (or jumps out) at that moment finds it as the caller left it.
 */
__attribute__((noinline)) CpuDetectionState detectAndPublish()
{
	const int savedErrno = errno;
	const KernelSignalSet blocked = asynchronousSignals();
	KernelSignalSet saved;
	const bool masked = syscall(SYS_rt_sigprocmask, SIG_BLOCK, &blocked,
				    &saved, sizeof(KernelSignalSet)) == 0;
#ifdef PLUMA_HAVE_PTHREAD_SETCANCELSTATE
	int savedCancelState;
	const bool held = pthread_setcancelstate(PTHREAD_CANCEL_DISABLE,
						 &savedCancelState) == 0;
#endif
	const CpuDetectionState published = publish(
	    publishedState(runCpuDetection(kThisBuild, kKernelCpuSources)));
#ifdef PLUMA_HAVE_PTHREAD_SETCANCELSTATE
	if (held)
		pthread_setcancelstate(savedCancelState, nullptr);
#endif
	errno = savedErrno;
	/* Had the restore failed, the mask would still hold every handler off. */
	if (masked && syscall(SYS_rt_sigprocmask, SIG_SETMASK, &saved, nullptr,
			      sizeof(KernelSignalSet)) != 0)
		errno = savedErrno;
	return published;
}

/* After the first query: one load, one test and the field's mask. */
inline CpuDetectionState answers()
{
	const CpuDetectionState state = loadState();
	if (__builtin_expect(isPublished(state), 1))
		return state;
	return detectAndPublish();
}

} // namespace
} // namespace plumatorine

extern "C" PLUMA_EXPORT CpuFamilyId android_getCpuFamily(void)
{
	return plumatorine::familyOf(plumatorine::answers());
}

extern "C" PLUMA_EXPORT CpuFeatureMask android_getCpuFeatures(void)
{
	return plumatorine::featuresOf(plumatorine::answers());
}

extern "C" PLUMA_EXPORT int android_getCpuCount(void)
{
	return plumatorine::countOf(plumatorine::answers());
}
