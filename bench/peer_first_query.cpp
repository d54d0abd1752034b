// SPDX-License-Identifier: Apache-2.0
// One sample per process: prints the nanoseconds that pytorch/cpuinfo's
// cpuinfo_initialize() took, the peer's own first query, in a process of
// its own as the library's first query is measured.
#include <stdio.h>

#include <cpuinfo.h>

#include "bench/clock.h"

int main()
{
	const long long start = nowNs();
	const bool initialized = cpuinfo_initialize();
	const long long elapsed = nowNs() - start;
	printf("%lld\n", elapsed);
	return initialized ? 0 : 1;
}
