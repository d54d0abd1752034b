/* SPDX-License-Identifier: Apache-2.0 */
#include <stdio.h>

#include <plumatorinetest/plumatorinetest.h>

/* Calls the three queries from plain C, prints their answers and fails if the count is below 1. */
int main(void)
{
	const int count = android_getCpuCount();
	printf("family %d, features 0x%llx, %d cores\n",
	       (int)android_getCpuFamily(),
	       (unsigned long long)android_getCpuFeatures(), count);
	return count >= 1 ? 0 : 1;
}
