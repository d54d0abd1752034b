// SPDX-License-Identifier: Apache-2.0
// One sample per process: prints the nanoseconds that the process's first
// query took ("query"), or the floor it stands on ("reads"): opening,
// reading and closing the same three files with the same buffers and, on
// x86, one CPUID leaf 1.
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/cpu_list.h"
#include "cpu/detect.h"

namespace
{

long long nowNs()
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

void readOnce(const char *path, char *buffer, size_t size)
{
	const int fd = open(path, O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return;
	const ssize_t got = read(fd, buffer, size);
	(void)got;
	close(fd);
}

} // namespace

int main(int argc, char **argv)
{
	const bool bare = argc > 1 && strcmp(argv[1], "reads") == 0;
	using namespace plumatorine;
	char cpuinfo[kCpuinfoCapacity], list[kCpuListCapacity];
	const long long start = nowNs();
	if (bare) {
		readOnce(kKernelCpuSources.cpuinfo, cpuinfo, sizeof cpuinfo);
		readOnce(kKernelCpuSources.present, list, sizeof list);
		readOnce(kKernelCpuSources.possible, list, sizeof list);
#if defined(__i386__) || defined(__x86_64__)
		unsigned int eax, ebx, ecx, edx;
		__cpuid(1, eax, ebx, ecx, edx);
		__asm__ volatile("" : : "r"(eax), "r"(ebx), "r"(ecx), "r"(edx));
#endif
	} else {
		android_getCpuFeatures();
	}
	const long long elapsed = nowNs() - start;
	printf("%lld\n", elapsed);
	return 0;
}
