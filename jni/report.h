/*
 * The feature report: the text that getCPUFeatures() hands to Java.
 */
#ifndef PLUMATORINE_REPORT_H
#define PLUMATORINE_REPORT_H

#include <stddef.h>

#include "cpu-features.h"

/* Size of a report buffer, terminating NUL included. */
#define PLUMA_REPORT_CAPACITY 300

/*
 * appendBounded - strlcat: append @src to the string in @dst of @size bytes
 *
 * Keeps at most @size - 1 characters plus the NUL and silently drops what does
 * not fit.  If @dst holds no NUL within @size bytes it is left untouched.
 * Returns the length the result would have had without the bound.
 */
size_t appendBounded(char *dst, const char *src, size_t size);

/* The name of the compiler's processor macro this library was built under. */
extern const char kProcessorMacroLabel[];

/*
 * buildFeatureReport - write the report text into @report
 * @report:     PLUMA_REPORT_CAPACITY bytes; always NUL-terminated on return
 * @macroLabel: the processor macro label, e.g. "__arm__"
 * @target:     the build-target label, e.g. "Default"
 * @family:     a family code; codes outside 0..3 get no name and no features
 * @features:   only bits 0..3 are looked at, and only for ARM and x86
 *
 * Text past PLUMA_REPORT_CAPACITY - 1 characters is cut off.  Allocates
 * nothing and makes no system call.
 */
void buildFeatureReport(char *report, const char *macroLabel,
			const char *target, CpuFamilyId family,
			CpuFeatureMask features);

#endif
