/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The x86 builds' features as a capture shows them: the kernel's "flags"
 * line is its view of the CPUID bits the library asks (cpu/x86_features.h).
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_X86_FLAGS_H
#define PLUMATORINE_TOOLS_CPU_REPORT_X86_FLAGS_H

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/text_scan.h"

namespace cpureport
{

/*
 * x86FeaturesFromFlags - the feature bits that a kernel's "flags" value
 * names ("ssse3", "movbe", "popcnt"): whole words only
 * @flags: the value, a blank-separated list of flags
 */
CpuFeatureMask x86FeaturesFromFlags(plumatorine::Text flags);

} // namespace cpureport

#endif
