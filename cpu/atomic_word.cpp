// SPDX-License-Identifier: Apache-2.0
/*
 * The armeabi build's choice of compare-and-swap, made at each call from
 * what the kernel tells the process: LDREX/STREX where the processor has
 * them (ARMv6 and later), else the kernel's compare-and-swap helper, which
 * only the ARMv5 kernels must all provide (Documentation/arm/
 * kernel_user_helpers.rst: a kernel for ARMv6K and later, and an arm64
 * kernel's 32-bit processes, may have none).  Every other build inlines its
 * compiler's atomic instruction (atomic_word.h) and has nothing here.
 */
#include "cpu/atomic_word.h"

#if defined(__arm__) && __ARM_ARCH < 6
#include <sys/auxv.h>

/* The two swaps of atomic_word_arm.S, each as compareAndSwap promises. */
extern "C" uint32_t exclusiveCompareAndSwap(uint32_t *word, uint32_t expected,
					    uint32_t desired);
extern "C" uint32_t helperCompareAndSwap(uint32_t *word, uint32_t expected,
					 uint32_t desired);

namespace plumatorine
{
namespace
{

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

} // namespace

uint32_t compareAndSwap(uint32_t *word, uint32_t expected, uint32_t desired)
{
	if (hasExclusiveAccess())
		return exclusiveCompareAndSwap(word, expected, desired);
	return helperCompareAndSwap(word, expected, desired);
}

} // namespace plumatorine
#endif
