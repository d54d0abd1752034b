// SPDX-License-Identifier: Apache-2.0
// One sample per process: prints the nanoseconds that the process's first
// query took ("query"), or the floor it stands on ("reads"):
// plumaBenchBareReads() of bench/baseline.cpp, called as the library is,
// for the files this build reads.
#include <stdio.h>
#include <string.h>

#include <plumatorinetest/plumatorinetest.h>

#include "bench/clock.h"
#include "cpu/processor_build.h"

extern "C" void plumaBenchBareReads(bool withCpuinfo);

int main(int argc, char **argv)
{
	const bool bare = argc > 1 && strcmp(argv[1], "reads") == 0;
	const bool withCpuinfo =
	    plumatorine::readsCpuinfo(plumatorine::kThisBuild);
	const long long start = nowNs();
	if (bare)
		plumaBenchBareReads(withCpuinfo);
	else
		android_getCpuFeatures();
	const long long elapsed = nowNs() - start;
	printf("%lld\n", elapsed);
	return 0;
}
