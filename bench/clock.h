/* SPDX-License-Identifier: Apache-2.0 */
// The benchmarks' one clock: nanoseconds of CLOCK_MONOTONIC.
#ifndef PLUMATORINE_BENCH_CLOCK_H
#define PLUMATORINE_BENCH_CLOCK_H

#include <time.h>

inline long long nowNs()
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

#endif
