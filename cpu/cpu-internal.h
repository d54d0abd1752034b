/*
 * Internal interfaces of CPU detection.  Nothing here is exported from the
 * shared library; the tests, fuzz targets and tools link these directly.
 *
 * File contents travel as a pointer and a byte count and are never
 * NUL-terminated: every scan stops at the count.
 */
#ifndef PLUMATORINE_CPU_INTERNAL_H
#define PLUMATORINE_CPU_INTERNAL_H

#include <stddef.h>
#include <stdint.h>

#include "cpu-features.h"

/* Marks the library's exported functions; everything else is hidden. */
#define PLUMA_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Bytes of /proc/cpuinfo that detection looks at. */
#define PLUMA_CPUINFO_CAPACITY 4096
/* Bytes of a sysfs CPU list that the core count looks at. */
#define PLUMA_CPU_LIST_CAPACITY 64

/* Bit i stands for CPU number i, 0 <= i <= 31. */
typedef uint32_t CpuMask;

/* The three kernel files detection reads. */
typedef struct CpuSources {
	const char *cpuinfo;
	const char *present;
	const char *possible;
} CpuSources;

/* /proc/cpuinfo, /sys/devices/system/cpu/present and .../possible. */
extern const CpuSources kKernelCpuSources;

/*
 * readFileChunk - read the start of a file with one read
 * @path:     NUL-terminated file name
 * @buffer:   at least @capacity bytes
 * @capacity: most bytes to read (clamped to INT_MAX)
 *
 * Makes exactly one successful read(2), repeated only while it fails with
 * EINTR.  The descriptor is closed on every path.  Nothing is added to the
 * data (no NUL) and bytes past the result are left as they were.
 *
 * Returns the number of bytes read (0 to @capacity), or -1 when the file
 * cannot be opened or read.
 */
int readFileChunk(const char *path, char *buffer, size_t capacity);

/*
 * lookupInfoField - value of a "name<blanks>: value" line of cpuinfo text
 * @text, @length: the text; never read past @length
 * @name:          NUL-terminated, non-empty field name, matched case-sensitively
 *                 as a prefix of a line
 *
 * Only the first occurrence of @name at the start of a line is examined.  The
 * first colon after it (on that line or a later one) must be followed by a
 * space; the value runs from the byte after that space up to the next newline
 * or the end of the text, and keeps any leading blank or carriage return.
 *
 * Returns a malloc'ed NUL-terminated copy of the value, which the caller
 * frees, or NULL when the field is absent or malformed or memory ran out.
 */
char *lookupInfoField(const char *text, size_t length, const char *name);

/*
 * wordListContains - whether a blank-separated list holds a word
 * @list: NUL-terminated list, or NULL (holds nothing)
 * @word: NUL-terminated, non-empty word
 *
 * Only space and tab separate words; the comparison is exact and
 * case-sensitive.  Returns 1 if the list holds @word, else 0.
 */
int wordListContains(const char *list, const char *word);

/*
 * parseCpuRangeList - add a sysfs CPU list such as "0,2-3\n" to a mask
 * @mask:          bits are only ever set, never cleared
 * @text, @length: the list; never read past @length
 *
 * Items are a number or a first-last range, separated by commas.  Parsing
 * stops quietly at a newline where an item would start, at an empty item and
 * at a range without an end; earlier items stay set.  Bytes after an item's
 * numbers are ignored.  Digits wrap modulo 2^32 and are then read as signed
 * 32-bit numbers; CPUs outside 0..31 and backward ranges add nothing.  Takes
 * time linear in @length whatever the size of a range.
 */
void parseCpuRangeList(CpuMask *mask, const char *text, size_t length);

/*
 * countUsableCpusIn - cores listed both in @present and in @possible
 *
 * Reads at most PLUMA_CPU_LIST_CAPACITY bytes of each file; a file that
 * cannot be read counts as an empty list.  Returns 0 to 32.
 */
int countUsableCpusIn(const char *present, const char *possible);

/* countUsableCpus - countUsableCpusIn() over the kernel's sysfs lists. */
int countUsableCpus(void);

/*
 * armFeaturesFromCpuinfo - the ARM feature bits that cpuinfo text describes
 * @text, @length: the text; never read past @length
 *
 * Uses the "CPU architecture", "Processor" (or, on kernels that no longer
 * print it, "model name") and "Features" fields.  Frees every string it
 * obtains.  Returns 0 for text that describes none of the features.
 */
CpuFeatureMask armFeaturesFromCpuinfo(const char *text, size_t length);

/* The x86 feature bits that CPUID leaf 1 reports; 0 on other processors. */
CpuFeatureMask x86FeaturesFromCpuid(void);

/* Turns cpuinfo text into feature bits. */
typedef CpuFeatureMask (*CpuFeatureRules)(const char *text, size_t length);

/*
 * detectCpuFrom - the detection procedure over named files
 * @sources:  the three files to read
 * @rules:    how this processor's feature bits are found from the cpuinfo text
 * @features: feature bits are OR-ed in; nothing is cleared
 * @count:    left alone when cpuinfo cannot be read; otherwise set to the
 *            usable-core count of the two lists, or 1 when that is 0
 *
 * When cpuinfo cannot be read, @rules are not applied and the lists are not
 * opened.
 */
void detectCpuFrom(const CpuSources *sources, CpuFeatureRules rules,
		   CpuFeatureMask *features, int *count);

/* The family that this build reports (its defaults before detection). */
extern const CpuFamilyId kBuildCpuFamily;

/*
 * runCpuDetection - this build's detection against the kernel's own files
 *
 * Called once per process under the query once-guard, after the defaults are
 * stored; fills in @features and @count as detectCpuFrom() does, with the rules
 * of the processor the library was built for.
 */
void runCpuDetection(CpuFeatureMask *features, int *count);

#ifdef __cplusplus
}
#endif

#endif
