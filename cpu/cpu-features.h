/*
 * cpu-features.h - what processor this process runs on.
 *
 * The answers are worked out once per process, on the first call of any of
 * the three queries, from the kernel's own descriptions (/proc/cpuinfo and the
 * sysfs CPU lists), and never change afterwards.  Every query may be called
 * from any thread at any time; none of them can fail.
 */
#ifndef PLUMATORINE_CPU_FEATURES_H
#define PLUMATORINE_CPU_FEATURES_H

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
uint64_t android_getCpuFeatures(void);

/* The number of usable cores (present and possible), at least 1. */
int android_getCpuCount(void);

#ifdef __cplusplus
}

/*
 * The build-target label of this library, a static NUL-terminated string that
 * the caller must neither free nor change.
 */
const char *getTarget();
#endif

#endif
