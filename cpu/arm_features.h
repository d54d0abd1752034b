/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The ARM feature rules: which bits a kernel's description of an ARM
 * processor supports.
 */
#ifndef PLUMATORINE_CPU_ARM_FEATURES_H
#define PLUMATORINE_CPU_ARM_FEATURES_H

#include <stddef.h>

#include <plumatorinetest/plumatorinetest.h>

namespace plumatorine
{

/*
 * armFeaturesFromCpuinfo - the ARM feature bits that cpuinfo text describes
 * @text, @length: the text; never read past @length
 *
 * Uses the "CPU architecture", "Processor" (or, on kernels that no longer
 * print it, "model name") and "Features" fields, read in place: it allocates
 * nothing, so no failure can add or drop a bit.  Returns 0 for text that
 * describes none of the features.
 */
CpuFeatureMask armFeaturesFromCpuinfo(const char *text, size_t length);

} // namespace plumatorine

#endif
