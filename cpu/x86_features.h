/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The x86 feature bits, from the values the processor's CPUID reports.
 */
#ifndef PLUMATORINE_CPU_X86_FEATURES_H
#define PLUMATORINE_CPU_X86_FEATURES_H

#include <stdint.h>

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/text_scan.h"

namespace plumatorine
{

/*
 * x86FeaturesFromCpuid - the feature bits that CPUID leaf 1 reports
 * @leaf1Ecx: ECX as CPUID leaf 1 returns it
 *
 * A pure function of the register: every other bit is ignored.
 */
CpuFeatureMask x86FeaturesFromCpuid(uint32_t leaf1Ecx);

/*
 * x86FeaturesFromFlags - the feature bits that a kernel's "flags" value of
 * /proc/cpuinfo names: the kernel's view of the same CPUID bits ("ssse3",
 * "movbe", "popcnt"), for a tool that answers from a capture
 * @flags: the value, a blank-separated list of flags
 */
CpuFeatureMask x86FeaturesFromFlags(Text flags);

#if defined(__i386__) || defined(__x86_64__)
/*
 * readX86Features - the feature bits of the processor this code runs on
 *
 * Asks CPUID leaf 1 directly: every x86 processor that Android runs on has
 * it (its x86 ABI requires SSSE3), and checking leaf 0 first would be a
 * second CPUID, which traps to the hypervisor on a virtual machine.  Makes
 * no system call.
 */
CpuFeatureMask readX86Features();
#endif

} // namespace plumatorine

#endif
