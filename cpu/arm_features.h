/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The ARM feature rules: which bits a kernel's description of an ARM
 * processor supports.
 */
#ifndef PLUMATORINE_CPU_ARM_FEATURES_H
#define PLUMATORINE_CPU_ARM_FEATURES_H

#include <stddef.h>

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/text_scan.h"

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

/*
 * The bound strtolLeadingNumber() clamps a "CPU architecture" number to:
 * past it, every comparison the ARM rules make of one has the same outcome.
 */
inline constexpr long kArchitectureNumberLimit = 1000;

struct LeadingNumber {
	bool found;  // the conversion consumed at least one digit
	long number; // 0 when not found; clamped to +-kArchitectureNumberLimit
};

/*
 * strtolLeadingNumber - the leading number of a field's value ("7" of
 * "7", "5" of "5TEJ"), as strtol(value, &stop, 10) reads it: blanks, a sign,
 * then digits, stopping at the value's end, a NUL or any non-digit
 * @value: a slice of cpuinfo text, which holds no NUL to stop strtol itself
 */
LeadingNumber strtolLeadingNumber(Text value);

} // namespace plumatorine

#endif
