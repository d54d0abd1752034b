// Makes each heap allocation of detection fail in turn, with malloc
// interposed in front of the C library, over ARMv6 and ARMv7 captures; then
// makes every allocation of the real first query fail.  A failed allocation
// must never add a feature bit: every answer is a subset of the answer
// without failures.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include <plumatorinetest/plumatorinetest.h>

#include "tests/support/answers.h"
#include "cpu/detect.h"
#include "cpu/processor_build.h"

extern "C" void *__libc_malloc(size_t);
extern "C" void *__libc_calloc(size_t, size_t);
extern "C" void *__libc_realloc(void *, size_t);

namespace
{

bool gArmed;
long gAllocations; // while armed
long gFailAt;      // the allocation that fails, counting from 1; 0: none
bool gFailAll;

bool failThisOne()
{
	if (!gArmed)
		return false;
	gAllocations++;
	return gFailAll || gAllocations == gFailAt;
}

} // namespace

extern "C" void *malloc(size_t size)
{
	return failThisOne() ? nullptr : __libc_malloc(size);
}
extern "C" void *calloc(size_t n, size_t size)
{
	return failThisOne() ? nullptr : __libc_calloc(n, size);
}
extern "C" void *realloc(void *p, size_t size)
{
	return failThisOne() ? nullptr : __libc_realloc(p, size);
}

namespace
{

using namespace plumatorine;

CpuAnswers detectArm(const std::string &cpuinfo, const std::string &lists,
		     long failAt)
{
	gAllocations = 0;
	gFailAt = failAt;
	gArmed = true;
	const CpuAnswers answers = detectCpu(
	    kArmBuild, {cpuinfo.c_str(), lists.c_str(), lists.c_str()});
	gArmed = false;
	return answers;
}

bool subsetOf(const CpuAnswers &a, const CpuAnswers &b)
{
	return a.family == b.family && (a.features & ~b.features) == 0;
}

} // namespace

int main()
{
	const std::string fixtures = PLUMA_FIXTURES_DIR;
	const std::string lists = fixtures + "/cpus-0-3.list";
	int failures = 0;
	for (const char *capture :
	     {"armv6-model-name.cpuinfo", "armv6-single-block.cpuinfo",
	      "armv7-model-name.cpuinfo", "armv7-single-block.cpuinfo"}) {
		const std::string cpuinfo = fixtures + "/" + capture;
		const CpuAnswers whole = detectArm(cpuinfo, lists, 0);
		const long allocations = gAllocations;
		for (long i = 1; i <= allocations + 1; i++) {
			const CpuAnswers failed = detectArm(cpuinfo, lists, i);
			if (!subsetOf(failed, whole)) {
				fprintf(stderr,
					"FAIL: %s with allocation %ld failing "
					"answers 0x%llx, without failures "
					"0x%llx\n",
					capture, i,
					static_cast<unsigned long long>(
					    failed.features),
					static_cast<unsigned long long>(
					    whole.features));
				failures++;
			}
		}
		printf("%s: 0x%llx, %ld allocations in detection, each "
		       "failing in turn adds no feature\n",
		       capture, static_cast<unsigned long long>(whole.features),
		       allocations);
	}

	// The library's own first query, every allocation failing.
	const CpuAnswers whole = detectCpu(kThisBuild, kKernelCpuSources);
	gFailAll = true;
	gArmed = true;
	const CpuAnswers first = ask();
	gArmed = false;
	if (!subsetOf(first, whole)) {
		fprintf(stderr,
			"FAIL: the first query with no memory answers "
			"0x%llx, with memory 0x%llx\n",
			static_cast<unsigned long long>(first.features),
			static_cast<unsigned long long>(whole.features));
		failures++;
	}
	printf("first query with every allocation failing: 0x%llx (%ld "
	       "allocations asked for)\n",
	       static_cast<unsigned long long>(first.features), gAllocations);
	return failures ? 1 : 0;
}
