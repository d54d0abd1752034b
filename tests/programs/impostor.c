/* SPDX-License-Identifier: Apache-2.0 */
/*
 * Another library of the process that exports the same common names as
 * libplumatorinetest.so, with answers of its own.
 */
#include <stdint.h>

int32_t android_getCpuFamily(void)
{
	return 4; /* no build's family */
}

uint64_t android_getCpuFeatures(void)
{
	return 0xF;
}

int android_getCpuCount(void)
{
	return 99;
}

/* getTarget(), under its C++ name. */
const char *impostorTarget(void) __asm__("_Z9getTargetv");
const char *impostorTarget(void)
{
	return "Impostor";
}
