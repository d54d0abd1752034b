// SPDX-License-Identifier: Apache-2.0
// Many threads make the first query of a fresh process at the same moment,
// in each of ROUNDS fresh processes (first_query_race [--changing] [ROUNDS],
// default 1).  Every thread must get the first answers published, whichever
// query it asked first, from its first query on.  Where the process may make
// a mount namespace of its own (as root, or in a user namespace of its own
// where the kernel lets a user make one, as unshare -Urm does), the CPU
// lists it reads are one file that a writer thread keeps changing between
// "0-1" and "0-3" throughout the race, so that racers find different
// answers: one that answered its own would differ from what is published.
// With --changing, a race over lists that cannot change is a skip (exit 77),
// not a pass.  Run under strace (check_syscalls.sh), it
// shows that the racing threads read the files at most once each: 1 to 64
// detections in all.
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <plumatorinetest/plumatorinetest.h>

#include "tests/support/mount_namespace.h"

namespace
{

const int kThreads = 64;

struct Answers {
	CpuFamilyId family;
	CpuFeatureMask features;
	int count;
};

bool operator!=(const Answers &a, const Answers &b)
{
	return a.family != b.family || a.features != b.features ||
	       a.count != b.count;
}

struct Seen {
	int first;     // which query this thread asked first
	Answers asked; // its first query's answer, the others asked next
};

pthread_barrier_t gStart;
Seen gSeen[kThreads];
int gList = -1;

extern "C" void *race(void *arg)
{
	Seen *seen = static_cast<Seen *>(arg);
	pthread_barrier_wait(&gStart);
	Answers &a = seen->asked;
	switch (seen->first) {
	case 0:
		a.family = android_getCpuFamily();
		a.features = android_getCpuFeatures();
		a.count = android_getCpuCount();
		break;
	case 1:
		a.features = android_getCpuFeatures();
		a.family = android_getCpuFamily();
		a.count = android_getCpuCount();
		break;
	default:
		a.count = android_getCpuCount();
		a.family = android_getCpuFamily();
		a.features = android_getCpuFeatures();
		break;
	}
	return nullptr;
}

// Keeps the list file changing until it is cancelled (pwrite is a
// cancellation point).
extern "C" void *changeTheLists(void *)
{
	const char *const texts[] = {"0-1\n", "0-3\n"};
	for (unsigned i = 0;; i++)
		if (pwrite(gList, texts[i % 2], 4, 0) != 4)
			return nullptr;
}

// Puts one changing file in place of both CPU lists, in a mount namespace
// of the process's own; false where it may not make one.
bool changingLists()
{
	if (!ownMountNamespace())
		return false;
	char path[] = "/tmp/first_query_race.XXXXXX";
	gList = mkstemp(path);
	if (gList < 0)
		return false;
	const bool placed = pwrite(gList, "0-1\n", 4, 0) == 4 &&
			    mount(path, "/sys/devices/system/cpu/present",
				  nullptr, MS_BIND, nullptr) == 0 &&
			    mount(path, "/sys/devices/system/cpu/possible",
				  nullptr, MS_BIND, nullptr) == 0;
	unlink(path);
	return placed;
}

// One race in this process: how many threads answered otherwise than what
// was published.
int raceOnce(bool changing, Answers *published)
{
	pthread_t writer;
	if (changing &&
	    pthread_create(&writer, nullptr, changeTheLists, nullptr) != 0)
		return kThreads;
	pthread_t threads[kThreads];
	pthread_barrier_init(&gStart, nullptr, kThreads);
	for (int i = 0; i < kThreads; i++) {
		gSeen[i].first = i % 3;
		if (pthread_create(&threads[i], nullptr, race, &gSeen[i]) != 0)
			return kThreads;
	}
	for (pthread_t &t : threads)
		pthread_join(t, nullptr);
	if (changing) {
		pthread_cancel(writer);
		pthread_join(writer, nullptr);
	}
	*published = {android_getCpuFamily(), android_getCpuFeatures(),
		      android_getCpuCount()};
	int failed = 0;
	for (const Seen &s : gSeen)
		if (s.asked != *published || s.asked.count < 1)
			failed++;
	return failed;
}

} // namespace

int main(int argc, char **argv)
{
	const bool mustChange = argc > 1 && strcmp(argv[1], "--changing") == 0;
	if (mustChange)
		argc--, argv++;
	const int rounds = argc > 1 ? atoi(argv[1]) : 1;
	const bool changing = changingLists();
	Answers published = {};
	int failed = 0, failedRounds = 0;
	for (int round = 0; round < rounds; round++) {
		if (rounds == 1) {
			failed = raceOnce(changing, &published);
			failedRounds = failed != 0;
			break;
		}
		const pid_t child = fork();
		if (child == 0)
			_exit(raceOnce(changing, &published));
		int status = 0;
		if (child < 0 || waitpid(child, &status, 0) != child ||
		    !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
			failedRounds++;
			failed += WIFEXITED(status) ? WEXITSTATUS(status) : 1;
		}
	}
	if (rounds > 1)
		published = {android_getCpuFamily(), android_getCpuFeatures(),
			     android_getCpuCount()};
	printf("%d threads raced the first query in each of %d processes%s: "
	       "family %d, features 0x%llx; %d answered otherwise, in %d "
	       "processes\n",
	       kThreads, rounds,
	       changing ? ", over lists that changed throughout" : "",
	       (int)published.family, (unsigned long long)published.features,
	       failed, failedRounds);
	if (failed)
		return 1;
	if (mustChange && !changing) {
		printf("skipped: no mount namespace may be made here (neither "
		       "root nor a user namespace), so the lists did not "
		       "change\n");
		return 77;
	}
	return 0;
}
