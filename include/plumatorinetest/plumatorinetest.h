/* SPDX-License-Identifier: Apache-2.0 */
/*
 * plumatorinetest.h - what processor this process runs on.
 *
 * The answers come from the kernel's own descriptions, worked out on the
 * first call of any of the three queries and the same for the life of the
 * process: the sysfs CPU lists on every build, /proc/cpuinfo too on the
 * 32-bit ARM builds (armeabi, armeabi-v7a), CPUID on the x86 builds.  The
 * other builds (arm64-v8a, x86, x86_64, mips, mips64, riscv64) never open
 * /proc/cpuinfo.  The family is ARM on the 32-bit ARM builds, x86 on the x86
 * ones, MIPS on mips and mips64 (no feature bits), unknown on arm64-v8a and
 * riscv64 (no feature bits).  None of the queries can fail, and none ever
 * waits for another thread.
 *
 * Any thread, any signal handler (one that interrupts a first query too), a
 * child forked at any moment and the threads left when another was
 * cancelled or ended by pthread_exit meanwhile all get the same answers: the
 * machine's.  Threads that make their first query at the same time may each
 * read the files; the first answers published stand for all of them.  The
 * first query blocks the calling thread's asynchronous signals (leaving the
 * C library's reserved ones, 32 up to its SIGRTMIN, as the C library keeps
 * them) and holds off its cancellation while it reads, so a signal or cancel
 * that arrives then acts once it returns, and it keeps errno as the caller
 * left it.  After the first query, each query is one load.
 *
 * Limits.  Where a file cannot be read at the first query (every descriptor
 * in use, say), the answers stand for the life of the process: a 32-bit ARM
 * build without /proc/cpuinfo answers its defaults (family ARM, no feature,
 * one core), and any build without the CPU lists one core.  An app that
 * cares asks early.  Stack: the first query of the 32-bit ARM builds, which
 * read /proc/cpuinfo into a buffer on it, needs about 4.5 KiB, so a handler on
 * an alternate signal stack that may make it needs one of SIGSTKSZ bytes
 * (4 KiB is not enough); that of every other build needs under 1 KiB.
 */
#ifndef PLUMATORINETEST_PLUMATORINETEST_H
#define PLUMATORINETEST_PLUMATORINETEST_H

#include <stdint.h>

/* The version of this library, as its CMake package and changelog name it. */
#define PLUMATORINETEST_VERSION_MAJOR 1
#define PLUMATORINETEST_VERSION_MINOR 4
#define PLUMATORINETEST_VERSION_PATCH 0

#ifdef __cplusplus
extern "C" {
#endif

/* Processor family codes. */
typedef int32_t CpuFamilyId;

enum {
	ANDROID_CPU_FAMILY_UNKNOWN = 0,
	ANDROID_CPU_FAMILY_ARM = 1,
	ANDROID_CPU_FAMILY_X86 = 2,
	ANDROID_CPU_FAMILY_MIPS = 3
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
	ANDROID_CPU_ARM_FEATURE_LDREX_STREX = 0x8
};

enum {
	ANDROID_CPU_X86_FEATURE_SSSE3 = 0x1,
	ANDROID_CPU_X86_FEATURE_POPCNT = 0x2,
	ANDROID_CPU_X86_FEATURE_MOVBE = 0x4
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
