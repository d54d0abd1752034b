// SPDX-License-Identifier: Apache-2.0
// Many threads make the first query of a fresh process at the same moment.
// Every thread must see one and the same record, whichever query it asked
// first.  Run under strace (check_syscalls.sh), it shows that the racing
// threads read the files at most once each: 1 to 64 detections in all.
#include <pthread.h>
#include <stdio.h>

#include <plumatorinetest/plumatorinetest.h>

namespace
{

const int kThreads = 64;

struct Seen {
	int first; // which query this thread asked first
	CpuFamilyId family;
	CpuFeatureMask features;
	int count;
};

pthread_barrier_t gStart;
Seen gSeen[kThreads];

extern "C" void *race(void *arg)
{
	Seen *seen = static_cast<Seen *>(arg);
	pthread_barrier_wait(&gStart);
	switch (seen->first) {
	case 0: seen->family = android_getCpuFamily(); break;
	case 1: seen->features = android_getCpuFeatures(); break;
	default: seen->count = android_getCpuCount(); break;
	}
	seen->family = android_getCpuFamily();
	seen->features = android_getCpuFeatures();
	seen->count = android_getCpuCount();
	return nullptr;
}

} // namespace

int main()
{
	pthread_t threads[kThreads];
	pthread_barrier_init(&gStart, nullptr, kThreads);
	for (int i = 0; i < kThreads; i++) {
		gSeen[i].first = i % 3;
		if (pthread_create(&threads[i], nullptr, race, &gSeen[i]) !=
		    0) {
			fprintf(stderr, "cannot start thread %d\n", i);
			return 1;
		}
	}
	for (pthread_t &t : threads)
		pthread_join(t, nullptr);

	int failed = 0;
	for (const Seen &s : gSeen)
		if (s.family != gSeen[0].family ||
		    s.features != gSeen[0].features ||
		    s.count != gSeen[0].count || s.count < 1)
			failed++;
	printf("%d threads raced the first query: family %d, features 0x%llx, "
	       "count %d; %d disagreed\n",
	       kThreads, (int)gSeen[0].family,
	       (unsigned long long)gSeen[0].features, gSeen[0].count, failed);
	return failed ? 1 : 0;
}
