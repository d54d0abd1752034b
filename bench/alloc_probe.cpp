// SPDX-License-Identifier: Apache-2.0
// Counts the heap allocations of the first query, of later queries and of
// reports, by standing in for malloc and free in front of the C library.
#include <stdio.h>
#include <stdlib.h>

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/arm_features.h"
#include "cpuinfo_texts.h"
#include "tests/support/fake_jni.h"

extern "C" void *__libc_malloc(size_t);
extern "C" void *__libc_calloc(size_t, size_t);
extern "C" void *__libc_realloc(void *, size_t);
extern "C" void __libc_free(void *);

namespace
{

long gAllocs, gFrees;

} // namespace

extern "C" void *malloc(size_t size)
{
	gAllocs++;
	return __libc_malloc(size);
}
extern "C" void *calloc(size_t n, size_t size)
{
	gAllocs++;
	return __libc_calloc(n, size);
}
extern "C" void *realloc(void *p, size_t size)
{
	gAllocs++;
	return __libc_realloc(p, size);
}
extern "C" void free(void *p)
{
	if (p)
		gFrees++;
	__libc_free(p);
}

int main()
{
	FakeJni jni;
	initFakeJni(&jni);

	gAllocs = gFrees = 0;
	android_getCpuFeatures();
	const long firstAllocs = gAllocs, firstFrees = gFrees;

	gAllocs = gFrees = 0;
	for (int i = 0; i < 1000; i++) {
		android_getCpuFamily();
		android_getCpuFeatures();
		android_getCpuCount();
		Java_com_brelk_plumatorine_MainActivity_getCPUFeatures(&jni.env,
								       nullptr);
	}
	printf("first query: %ld allocations, %ld frees; 1000 x (three queries "
	       "+ report): "
	       "%ld allocations, %ld frees\n",
	       firstAllocs, firstFrees, gAllocs, gFrees);

	// The ARM rules, which this build's detection may not run.
	for (CpuinfoShape shape :
	     {kSingleBlock, kModelNameBlocks, kArm64Compat}) {
		const std::string text = cpuinfoText(shape);
		gAllocs = gFrees = 0;
		plumatorine::armFeaturesFromCpuinfo(text.data(), text.size());
		printf("ARM rules, %s: %ld allocations, %ld frees\n",
		       shapeName(shape), gAllocs, gFrees);
	}
	return 0;
}
