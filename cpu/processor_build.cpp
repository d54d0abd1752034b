// SPDX-License-Identifier: Apache-2.0
/*
 * Which processor build this is.  Each build links only the code of its own
 * processor: the ARM rules on 32-bit ARM, the CPUID probe on x86.
 */
#include "cpu/processor_build.h"

#if defined(__arm__)
#include "cpu/arm_features.h"
#elif defined(__i386__) || defined(__x86_64__)
#include "cpu/x86_features.h"
#endif

namespace plumatorine
{

#if defined(__arm__)
/* armeabi (ARMv5TE and ARMv6) and armeabi-v7a alike. */
extern constexpr ProcessorBuild kThisBuild = kArmBuild;
#elif defined(__aarch64__)
/*
 * 64-bit ARM lies outside the families the report knows; NEON and VFP are
 * part of its ABI, so there is nothing to ask.
 */
extern constexpr ProcessorBuild kThisBuild = {ANDROID_CPU_FAMILY_UNKNOWN,
					      "__aarch64__", nullptr, nullptr};
#elif defined(__x86_64__)
extern constexpr ProcessorBuild kThisBuild = {
    ANDROID_CPU_FAMILY_X86, "__x86_64__", nullptr, readX86Features};
#elif defined(__i386__)
extern constexpr ProcessorBuild kThisBuild = {
    ANDROID_CPU_FAMILY_X86, "__i386__", nullptr, readX86Features};
#else
#error "no processor build for this processor: add one above"
#endif

} // namespace plumatorine
