// SPDX-License-Identifier: Apache-2.0
// Counts the heap calls of detection, with malloc and its kin interposed in
// front of the C library: the ARM build's procedure over every capture, the
// real library's first query, then 1000 rounds of the three queries and a
// report.  Detection allocates nothing, so that no failing allocation can
// change an answer, and nor do the queries and the report: every count must
// be 0.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/detect.h"
#include "cpu/arm_features.h"
#include "tests/support/answers.h"
#include "tests/support/fake_jni.h"
#include "tests/support/fixtures.h"

extern "C" void *__libc_malloc(size_t);
extern "C" void *__libc_calloc(size_t, size_t);
extern "C" void *__libc_realloc(void *, size_t);
extern "C" void *__libc_memalign(size_t, size_t);
extern "C" void __libc_free(void *);

namespace
{

bool gCounting;
long gCalls; // heap calls while counting

void *counted(void *result)
{
	if (gCounting)
		gCalls++;
	return result;
}

} // namespace

extern "C" void *malloc(size_t size)
{
	return counted(__libc_malloc(size));
}
extern "C" void *calloc(size_t n, size_t size)
{
	return counted(__libc_calloc(n, size));
}
extern "C" void *realloc(void *p, size_t size)
{
	return counted(__libc_realloc(p, size));
}
extern "C" void *memalign(size_t alignment, size_t size)
{
	return counted(__libc_memalign(alignment, size));
}
extern "C" void *aligned_alloc(size_t alignment, size_t size)
{
	return counted(__libc_memalign(alignment, size));
}
extern "C" int posix_memalign(void **p, size_t alignment, size_t size)
{
	*p = counted(__libc_memalign(alignment, size));
	return *p ? 0 : 12;
}
extern "C" void free(void *p)
{
	counted(nullptr);
	__libc_free(p);
}

int main()
{
	using namespace plumatorine;
	int failures = 0;
	for (const CaptureAnswer &c : captureAnswers()) {
		const std::string cpuinfo = fixturePath(c.capture);
		const std::string lists = fixturePath(c.lists);
		gCalls = 0;
		gCounting = true;
		const CpuAnswers answers = runCpuDetection<kArmeabiBuild>(
		    {cpuinfo.c_str(), lists.c_str(), lists.c_str()});
		gCounting = false;
		if (gCalls != 0 || answers.features != c.mask) {
			fprintf(
			    stderr,
			    "FAIL: %s: %ld heap calls, features 0x%llx\n",
			    c.capture.c_str(), gCalls,
			    static_cast<unsigned long long>(answers.features));
			failures++;
		}
	}

	gCalls = 0;
	gCounting = true;
	const Answers first = ask();
	gCounting = false;
	if (gCalls != 0) {
		fprintf(stderr, "FAIL: the first query made %ld heap calls\n",
			gCalls);
		failures++;
	}

	FakeJni jni;
	initFakeJni(&jni);
	gCalls = 0;
	gCounting = true;
	for (int i = 0; i < 1000; i++) {
		ask();
		Java_com_brelk_plumatorine_MainActivity_getCPUFeatures(&jni.env,
								       nullptr);
	}
	gCounting = false;
	if (gCalls != 0) {
		fprintf(stderr,
			"FAIL: later queries and reports made %ld heap calls\n",
			gCalls);
		failures++;
	}
	printf("detection over %zu captures, the first query (features "
	       "0x%llx), 1000 rounds of queries and reports: no heap call\n",
	       captureAnswers().size(),
	       static_cast<unsigned long long>(first.features));
	return failures ? 1 : 0;
}
