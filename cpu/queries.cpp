/*
 * The detection record and the three exported queries.
 */
#include <errno.h>
#include <limits.h>
#include <linux/futex.h>
#include <pthread.h>
#include <stdint.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/detect.h"
#include "cpu/export.h"

namespace plumatorine
{
namespace
{

/*
 * The state of the record is its claim word, which is also the futex that
 * waiters sleep on:
 *
 *   kUnclaimed   nothing is known yet and no thread is detecting;
 *   a thread id  that thread (its kernel id, unique among live threads) is
 *                running detection;
 *   kDetected    answers holds the detected answers, for good.
 *
 * Claiming is one compare-and-swap that names the claimant, so no signal can
 * land between deciding to detect and being known as the detecting thread.
 * The detecting thread writes answers and then stores kDetected with release
 * order: a reader that sees kDetected (acquire) sees the whole record.
 */
constexpr int kUnclaimed = 0;
constexpr int kDetected = -1;

struct CpuDetectionState {
	CpuAnswers answers;
	int claim;
};

CpuDetectionState gCpuState = {{0, 0, 0}, kUnclaimed};

/*
 * A waiter sleeps this long at most before it checks that the claimant is
 * still a thread of this process; a fork copies the claim of a thread that
 * the child does not have.
 */
constexpr long kClaimCheckNanoseconds = 20L * 1000 * 1000;

void wakeWaiters()
{
	syscall(SYS_futex, &gCpuState.claim, FUTEX_WAKE_PRIVATE, INT_MAX,
		nullptr, nullptr, 0);
}

/* Sleeps while the claim is still @claimant, for a while at most. */
void waitWhileClaimed(int claimant)
{
	/* The kernel's own timespec of this call: two longs on every ABI. */
	struct {
		long seconds;
		long nanoseconds;
	} timeout = {0, kClaimCheckNanoseconds};
	syscall(SYS_futex, &gCpuState.claim, FUTEX_WAIT_PRIVATE, claimant,
		&timeout, nullptr, 0);
}

/* Whether thread @tid belongs to this process (its thread group). */
bool isThreadOfThisProcess(int tid)
{
	return syscall(SYS_tgkill, getpid(), tid, 0) == 0 || errno != ESRCH;
}

/*
 * Runs when the detecting thread ends inside detection (cancelled, or ended
 * by pthread_exit from a signal handler): its claim is withdrawn and the
 * waiters woken, so that the next query detects afresh.
 */
void withdrawClaim(void *claimant)
{
	int expected = static_cast<int>(reinterpret_cast<intptr_t>(claimant));
	__atomic_compare_exchange_n(&gCpuState.claim, &expected, kUnclaimed,
				    false, __ATOMIC_RELEASE, __ATOMIC_RELAXED);
	wakeWaiters();
}

void detectAndPublish(int self)
{
	pthread_cleanup_push(withdrawClaim,
			     reinterpret_cast<void *>(intptr_t{self}));
	gCpuState.answers = runCpuDetection(kThisBuild, kKernelCpuSources);
	pthread_cleanup_pop(0);
	__atomic_store_n(&gCpuState.claim, kDetected, __ATOMIC_RELEASE);
	wakeWaiters();
}

/*
 * The first query's path: claim and detect, or wait for the claimant, or,
 * re-entered from a signal handler on the claimant's own thread, answer the
 * build's defaults at once.  A query whose handler completed detection
 * meanwhile finds kDetected.  errno is kept, for handlers' sake.
 */
__attribute__((noinline)) CpuAnswers firstAnswers()
{
	const int savedErrno = errno;
	const int self = static_cast<int>(gettid());
	CpuAnswers found;
	for (;;) {
		int claim = kUnclaimed;
		if (__atomic_compare_exchange_n(&gCpuState.claim, &claim, self,
						false, __ATOMIC_ACQUIRE,
						__ATOMIC_ACQUIRE)) {
			detectAndPublish(self);
			found = gCpuState.answers;
			break;
		}
		if (claim == kDetected) {
			found = gCpuState.answers;
			break;
		}
		if (claim == self) {
			found = defaultAnswers(kThisBuild);
			break;
		}
		waitWhileClaimed(claim);
		if (__atomic_load_n(&gCpuState.claim, __ATOMIC_RELAXED) ==
			claim &&
		    !isThreadOfThisProcess(claim))
			__atomic_compare_exchange_n(
			    &gCpuState.claim, &claim, kUnclaimed, false,
			    __ATOMIC_RELAXED, __ATOMIC_RELAXED);
	}
	errno = savedErrno;
	return found;
}

/* One answer of the first query: keeps its record off the queries' frames. */
template <typename T>
__attribute__((noinline)) T firstAnswer(T CpuAnswers::*which)
{
	return firstAnswers().*which;
}

/* After the first query this is one acquire load and the answer's load. */
template <typename T> inline T answer(T CpuAnswers::*which)
{
	if (__builtin_expect(__atomic_load_n(&gCpuState.claim,
					     __ATOMIC_ACQUIRE) == kDetected,
			     1))
		return gCpuState.answers.*which;
	return firstAnswer(which);
}

} // namespace
} // namespace plumatorine

extern "C" PLUMA_EXPORT CpuFamilyId android_getCpuFamily(void)
{
	return plumatorine::answer(&plumatorine::CpuAnswers::family);
}

extern "C" PLUMA_EXPORT CpuFeatureMask android_getCpuFeatures(void)
{
	return plumatorine::answer(&plumatorine::CpuAnswers::features);
}

extern "C" PLUMA_EXPORT int android_getCpuCount(void)
{
	return plumatorine::answer(&plumatorine::CpuAnswers::count);
}
