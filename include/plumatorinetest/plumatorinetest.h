/*
 * plumatorinetest.h - what processor this process runs on.
 *
 * The answers are worked out once per process, on the first call of any of
 * the three queries, from the kernel's own descriptions (/proc/cpuinfo and the
 * sysfs CPU lists), and never change afterwards.  Every query may be called
 * from any thread at any time; none of them can fail: where detection cannot
 * read /proc/cpuinfo, the answers are the build's defaults (its family, no
 * features, one core), and stay so for the life of the process even once
 * the file could be read again.  An app that cares asks early.
 *
 * Signal handlers: once the first query of the process has returned, the
 * queries are async-signal-safe (each is one load from a static record).  A
 * handler that asks while the first query is still running on the thread it
 * interrupted does not wait for it: it gets the build's defaults at once, and
 * the interrupted query then completes normally.  A handler on any other
 * thread, like any other thread, waits for the finished answers.  The first
 * query needs about 5 KiB of stack: a handler on an alternate signal stack
 * that may make it needs one of SIGSTKSZ bytes (4 KiB is not enough).
 *
 * Threads and processes: a thread that ends inside the first query
 * (cancelled, or by pthread_exit from a signal handler) leaves no open file
 * and no claim behind; the next query detects afresh.  A child forked while
 * another thread runs the first query detects for itself.
 */
#ifndef PLUMATORINETEST_PLUMATORINETEST_H
#define PLUMATORINETEST_PLUMATORINETEST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Processor family codes. */
typedef int32_t CpuFamilyId;

enum {
	ANDROID_CPU_FAMILY_UNKNOWN = 0,
	ANDROID_CPU_FAMILY_ARM = 1,
	ANDROID_CPU_FAMILY_X86 = 2,
	ANDROID_CPU_FAMILY_MIPS = 3,
};

/*
 * Feature bits.  A bit's meaning depends on the family, so a mask is only
 * read together with android_getCpuFamily().  The upper 32 bits are always 0.
 */
typedef uint64_t CpuFeatureMask;

enum {
	ANDROID_CPU_ARM_FEATURE_ARMv7 = 0x1,
	ANDROID_CPU_ARM_FEATURE_VFPv3 = 0x2,
	ANDROID_CPU_ARM_FEATURE_NEON = 0x4,
	ANDROID_CPU_ARM_FEATURE_LDREX_STREX = 0x8,
};

enum {
	ANDROID_CPU_X86_FEATURE_SSSE3 = 0x1,
	ANDROID_CPU_X86_FEATURE_POPCNT = 0x2,
	ANDROID_CPU_X86_FEATURE_MOVBE = 0x4,
};

/* The processor family: one of the ANDROID_CPU_FAMILY_ codes. */
CpuFamilyId android_getCpuFamily(void);

/* The feature bits of that family that the processor offers. */
CpuFeatureMask android_getCpuFeatures(void);

/*
 * The number of cores the kernel lists as both present and possible, at
 * least 1.  Only CPUs 0 to 31 are counted, and only the first 64 bytes of
 * each list are read: a machine listing 0-63 answers 32, and a longer list
 * is cut at its 64th byte.  This is the machine's core count, not this
 * process's CPU affinity: to size a thread pool, count the cores that
 * sched_getaffinity(2) lets this process run on (CPU_COUNT of its set).
 */
int android_getCpuCount(void);

#ifdef __cplusplus
}

/*
 * The build-target label of this library, a static NUL-terminated string that
 * the caller must neither free nor change.  C++ only: it is exported under
 * its C++ name, so C code cannot call it.
 */
const char *getTarget();
#endif

#endif
