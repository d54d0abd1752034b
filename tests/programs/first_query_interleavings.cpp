// The first query of a process under signals, thread ends and forks, each
// placed exactly by standing in for the C library calls the library makes
// (its calls of gettid, pthread_self, open and read come here first).
//
//   first_query_interleavings MODE
//
//   in-read         a handler asks while the first query reads /proc/cpuinfo
//                   on its thread; a second thread waits meanwhile
//   before-claim    a handler asks as the first query starts, before it has
//                   claimed detection, and so completes detection for it
//   waiter-handler  a handler asks on a thread that waits for another
//                   thread's detection
//   cancel          the detecting thread is cancelled inside its read, while
//                   its caller holds a std::lock_guard
//   exit-in-handler the detecting thread is ended inside its read by
//                   pthread_exit from a signal handler
//   fork            another thread forks while the first query reads
//   aimed           500 fresh processes, two threads each racing the first
//                   query, each under a one-shot timer aimed into it whose
//                   handler asks
//
// Every wait is bounded: a hang ends in the alarm and fails the test.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/detect.h"
#include "cpu/processor_build.h"
#include "tests/support/answers.h"
#include "tests/support/wait_channel.h"

namespace
{

const Answers kDefaultAnswers =
    plumatorine::defaultAnswers(plumatorine::kThisBuild);
// What a fresh process with no stand-in at work answers.
Answers gTruth;

// What the stand-ins do on their next call.
enum Hook {
	kNone,
	kRaiseAtStart, // gettid/pthread_self: raise SIGUSR1 once
	kRaiseInRead,  // read of cpuinfo: wait for the waiter, raise once
	kHoldOpen,     // open of cpuinfo: hold until released
	kBlockInRead,  // read of cpuinfo: block in a real read of a pipe
};
volatile Hook gHook = kNone;
volatile int gReleased;
int gCpuinfoFd = -1;
pid_t gHookPid;
int gNeverReady[2]; // a pipe nobody writes to

pid_t realGettid()
{
	return static_cast<pid_t>(syscall(SYS_gettid));
}

bool hooked(Hook hook)
{
	if (gHook != hook || getpid() != gHookPid)
		return false;
	gHook = kNone;
	return true;
}

volatile sig_atomic_t gHandled;
Answers gInHandler;

extern "C" void askInHandler(int)
{
	gInHandler = ask();
	gHandled = gHandled + 1;
}

extern "C" void exitInHandler(int)
{
	pthread_exit(nullptr);
}

void onSignal(int signal, void (*handler)(int))
{
	struct sigaction action = {};
	action.sa_handler = handler;
	sigemptyset(&action.sa_mask);
	sigaction(signal, &action, nullptr);
}

void arm(Hook hook)
{
	gHookPid = getpid();
	gHook = hook;
}

int fail(const char *what)
{
	fprintf(stderr, "FAIL: %s\n", what);
	return 1;
}

// Waits until thread @tid sleeps in the kernel function named @where.
bool waitUntilSleeping(const pid_t *tid, const char *where)
{
	for (int i = 0; i < 5000; i++) {
		const pid_t t = __atomic_load_n(tid, __ATOMIC_ACQUIRE);
		if (t != 0 && waitChannel(t).find(where) != std::string::npos)
			return true;
		usleep(1000);
	}
	return false;
}

struct Asker {
	pthread_t thread;
	pid_t tid = 0;
	Answers seen = {};
};

extern "C" void *askOnThread(void *arg)
{
	Asker *asker = static_cast<Asker *>(arg);
	__atomic_store_n(&asker->tid, realGettid(), __ATOMIC_RELEASE);
	asker->seen = ask();
	return nullptr;
}

void start(Asker *asker)
{
	pthread_create(&asker->thread, nullptr, askOnThread, asker);
}

long nanosecondsSince(const struct timespec &start)
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (now.tv_sec - start.tv_sec) * 1000000000L +
	       (now.tv_nsec - start.tv_nsec);
}

// How long a fresh process's first query takes.
long gFirstQueryNanoseconds;

enum class Child { kAnswered, kSilent, kHung };

// Runs @body in a forked child, which sends its result back over a pipe and
// exits; a child still running after @seconds is killed as hung.
template <typename Result, typename Body>
Child inChild(Body body, Result *result, int seconds)
{
	int channel[2];
	if (pipe(channel) != 0)
		return Child::kSilent;
	const pid_t child = fork();
	if (child == 0) {
		const Result r = body();
		_exit(write(channel[1], &r, sizeof r) == sizeof r ? 0 : 1);
	}
	close(channel[1]);
	bool done = false;
	for (int ms = 0; ms < seconds * 1000 && !done; ms++) {
		if (waitpid(child, nullptr, WNOHANG) == child)
			done = true;
		else
			usleep(1000);
	}
	if (!done) {
		kill(child, SIGKILL);
		waitpid(child, nullptr, 0);
	}
	const bool answered =
	    done && read(channel[0], result, sizeof *result) ==
			static_cast<ssize_t>(sizeof *result);
	close(channel[0]);
	return !done      ? Child::kHung
	       : answered ? Child::kAnswered
			  : Child::kSilent;
}

// The answers of a fresh child that asks before this process ever has.
Answers freshAnswers()
{
	struct Fresh {
		Answers answers;
		long nanoseconds;
	} fresh = {};
	const auto firstQuery = [] {
		struct timespec start;
		clock_gettime(CLOCK_MONOTONIC, &start);
		const Answers answers = ask();
		return Fresh{answers, nanosecondsSince(start)};
	};
	if (inChild(firstQuery, &fresh, 10) != Child::kAnswered)
		fresh = {};
	gFirstQueryNanoseconds = fresh.nanoseconds;
	return fresh.answers;
}

Asker gWaiter;

int inRead()
{
	onSignal(SIGUSR1, askInHandler);
	arm(kRaiseInRead);
	const Answers first = ask();
	pthread_join(gWaiter.thread, nullptr);
	if (gHandled != 1)
		return fail("the handler did not run inside the first query");
	if (!(gInHandler == kDefaultAnswers))
		return fail("the handler on the detecting thread did not get "
			    "the build's defaults at once");
	if (!(gWaiter.seen == first) || !(first == gTruth))
		return fail("the queries did not get the detected answers");
	printf("in the read: the handler got the defaults, the query and the "
	       "waiting thread the answers\n");
	return 0;
}

int beforeClaim()
{
	onSignal(SIGUSR1, askInHandler);
	arm(kRaiseAtStart);
	// The interrupted query is one whose defaults differ from the truth.
	const bool byCount = gTruth.count > 1;
	const int count = byCount ? android_getCpuCount() : 0;
	const CpuFeatureMask features = android_getCpuFeatures();
	const Answers first = {android_getCpuFamily(), features,
			       byCount ? count : android_getCpuCount()};
	const Answers truth = gTruth;
	if (gHandled != 1)
		return fail("the handler did not run at the query's start");
	if (!(gInHandler == truth))
		return fail("the handler that detected got other answers");
	if (!(first == truth))
		return fail("the interrupted query did not get the answers "
			    "its handler detected");
	printf("before the claim: the handler detected, and the interrupted "
	       "query got its answers\n");
	return 0;
}

int waiterHandler()
{
	onSignal(SIGUSR1, askInHandler);
	arm(kHoldOpen);
	Asker detector, waiter;
	start(&detector);
	while (gHook == kHoldOpen)
		usleep(100);
	start(&waiter);
	if (!waitUntilSleeping(&waiter.tid, "futex"))
		return fail("the second thread never waited");
	pthread_kill(waiter.thread, SIGUSR1);
	usleep(50 * 1000); // the handler waits too
	gReleased = 1;
	pthread_join(detector.thread, nullptr);
	pthread_join(waiter.thread, nullptr);
	const Answers truth = gTruth;
	if (gHandled != 1)
		return fail("the handler did not run");
	if (!(gInHandler == truth) || !(waiter.seen == truth) ||
	    !(detector.seen == truth))
		return fail("a query did not get the detected answers");
	printf("a handler on a waiting thread waited for the answers\n");
	return 0;
}

std::mutex gCallerLock;

extern "C" void *askUnderLock(void *arg)
{
	const std::lock_guard<std::mutex> held(gCallerLock);
	return askOnThread(arg);
}

// Cancel or end the detecting thread inside its read; then the next query
// must detect afresh, the file must be closed and the caller's lock free.
int threadEnd(bool byHandler)
{
	onSignal(SIGUSR2, exitInHandler);
	if (pipe(gNeverReady) != 0)
		return fail("no pipe");
	arm(kBlockInRead);
	Asker ended;
	pthread_create(&ended.thread, nullptr, askUnderLock, &ended);
	if (!waitUntilSleeping(&ended.tid, "pipe"))
		return fail("the first query never blocked in its read");
	const int fd = gCpuinfoFd;
	if (byHandler)
		pthread_kill(ended.thread, SIGUSR2);
	else
		pthread_cancel(ended.thread);
	pthread_join(ended.thread, nullptr);
	const bool closed = fcntl(fd, F_GETFD) == -1 && errno == EBADF;
	const bool unlocked = gCallerLock.try_lock();
	if (unlocked)
		gCallerLock.unlock();

	Asker next;
	start(&next);
	pthread_join(next.thread, nullptr);
	if (!closed)
		return fail("the ended read left /proc/cpuinfo open");
	if (!unlocked)
		return fail("the caller's lock_guard was not released");
	if (!(next.seen == gTruth) || !(ask() == next.seen))
		return fail("the next query did not detect afresh");
	printf("a first query %s inside its read: file closed, caller's lock "
	       "released, next query detected\n",
	       byHandler ? "ended by pthread_exit in a handler" : "cancelled");
	return 0;
}

int forkDuringRead()
{
	if (pipe(gNeverReady) != 0)
		return fail("no pipe");
	arm(kBlockInRead);
	Asker blocked;
	start(&blocked);
	if (!waitUntilSleeping(&blocked.tid, "pipe"))
		return fail("the first query never blocked in its read");
	Answers inTheChild = {};
	const Child child = inChild(ask, &inTheChild, 10);
	if (write(gNeverReady[1], "", 1) != 1) // let the parent's read end
		return fail("cannot release the read");
	pthread_join(blocked.thread, nullptr);
	if (child != Child::kAnswered)
		return fail("the child of a fork during the first query hung");
	if (!(inTheChild == gTruth))
		return fail("the child did not detect");
	printf("fork during another thread's first query: the child "
	       "detected\n");
	return 0;
}

// One fresh process of the aimed run: two threads race the first query,
// each under a one-shot timer of its own fired after @delays[i] ns.  Writes
// what each thread's own query and handler got.
struct AimedResult {
	Answers own[2];
	Answers handler[2];
	int handled[2];
};

AimedResult gAimed;
pthread_barrier_t gAimedStart;
long gDelays[2];

thread_local int tIndex;

extern "C" void askAimed(int)
{
	gAimed.handler[tIndex] = ask();
	gAimed.handled[tIndex] = 1;
}

extern "C" void *raceAimed(void *arg)
{
	tIndex = static_cast<int>(reinterpret_cast<intptr_t>(arg));
	struct sigevent event = {};
	event.sigev_notify = SIGEV_THREAD_ID;
	event.sigev_signo = SIGUSR1;
	event._sigev_un._tid = realGettid();
	timer_t timer;
	if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0)
		_exit(4);
	const struct itimerspec once = {{0, 0}, {0, gDelays[tIndex]}};
	pthread_barrier_wait(&gAimedStart);
	timer_settime(timer, 0, &once, nullptr);
	gAimed.own[tIndex] = ask();
	const struct timespec settle = {0, 200 * 1000};
	nanosleep(&settle, nullptr);
	timer_delete(timer);
	return nullptr;
}

int aimed()
{
	const int processes = 500;
	const Answers truth = gTruth;
	int hung = 0, wrongOwn = 0, wrongHandler = 0, inside = 0;
	srand(static_cast<unsigned>(getpid()));
	int i = 0;
	for (; i < processes; i++) {
		// Aimed anywhere from before the query to past its end.
		const long span = 2 * gFirstQueryNanoseconds + 1;
		gDelays[0] = 1 + rand() % span;
		gDelays[1] = 1 + rand() % span;
		const auto race = [] {
			onSignal(SIGUSR1, askAimed);
			pthread_barrier_init(&gAimedStart, nullptr, 2);
			pthread_t threads[2];
			for (intptr_t t = 0; t < 2; t++)
				pthread_create(&threads[t], nullptr, raceAimed,
					       reinterpret_cast<void *>(t));
			for (pthread_t t : threads)
				pthread_join(t, nullptr);
			return gAimed;
		};
		AimedResult r = {};
		const Child child = inChild(race, &r, 2);
		if (child == Child::kHung) {
			hung++;
		} else if (child == Child::kSilent) {
			wrongOwn++;
		} else {
			for (int t = 0; t < 2; t++) {
				if (!(r.own[t] == truth))
					wrongOwn++;
				if (r.handled[t] &&
				    r.handler[t] == kDefaultAnswers &&
				    !(truth == kDefaultAnswers))
					inside++;
				else if (r.handled[t] &&
					 !(r.handler[t] == truth))
					wrongHandler++;
			}
		}
		if (hung + wrongOwn + wrongHandler >= 5)
			break;
	}
	printf("%d fresh processes, two racing threads each under an aimed "
	       "timer: %d hung, %d own queries and %d handlers answered "
	       "wrongly, %d handlers landed inside detection\n",
	       i < processes ? i + 1 : processes, hung, wrongOwn, wrongHandler,
	       inside);
	return hung || wrongOwn || wrongHandler ? 1 : 0;
}

} // namespace

// The stand-ins.  They reach the kernel directly, or, for a read that must
// be a real cancellation point, the C library's own read.
extern "C" pid_t gettid() noexcept
{
	if (hooked(kRaiseAtStart))
		raise(SIGUSR1);
	return realGettid();
}

extern "C" pthread_t pthread_self() noexcept
{
	if (hooked(kRaiseAtStart))
		raise(SIGUSR1);
	using Self = pthread_t (*)();
	static const Self real =
	    reinterpret_cast<Self>(dlsym(RTLD_NEXT, "pthread_self"));
	return real();
}

namespace
{
int openFile(const char *path, int flags, mode_t mode)
{
	const bool cpuinfo = strcmp(path, "/proc/cpuinfo") == 0;
	if (cpuinfo && hooked(kHoldOpen)) {
		while (!gReleased)
			usleep(100);
	}
	const int fd =
	    static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
	if (cpuinfo)
		gCpuinfoFd = fd;
	return fd;
}

ssize_t readFile(int fd, void *buffer, size_t count)
{
	if (fd == gCpuinfoFd && hooked(kRaiseInRead)) {
		start(&gWaiter);
		waitUntilSleeping(&gWaiter.tid, "futex");
		raise(SIGUSR1);
	}
	if (fd == gCpuinfoFd && hooked(kBlockInRead)) {
		using Read = ssize_t (*)(int, void *, size_t);
		static const Read real =
		    reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
		char byte;
		real(gNeverReady[0], &byte, 1);
	}
	return syscall(SYS_read, fd, buffer, count);
}
} // namespace

extern "C" int open(const char *path, int flags, ...)
{
	return openFile(path, flags, 0);
}

extern "C" int open64(const char *path, int flags, ...)
{
	return openFile(path, flags, 0);
}

extern "C" ssize_t read(int fd, void *buffer, size_t count)
{
	return readFile(fd, buffer, count);
}

extern "C" ssize_t __read_chk(int fd, void *buffer, size_t count, size_t)
{
	return readFile(fd, buffer, count);
}

int main(int argc, char **argv)
{
	const std::string mode = argc > 1 ? argv[1] : "";
	alarm(mode == "aimed" ? 600 : 30);
	gTruth = freshAnswers();
	if (gTruth.count < 1)
		return fail("a fresh process got no answers");
	if (mode == "in-read")
		return inRead();
	if (mode == "before-claim")
		return beforeClaim();
	if (mode == "waiter-handler")
		return waiterHandler();
	if (mode == "cancel")
		return threadEnd(false);
	if (mode == "exit-in-handler")
		return threadEnd(true);
	if (mode == "fork")
		return forkDuringRead();
	if (mode == "aimed")
		return aimed();
	fprintf(stderr, "usage: first_query_interleavings MODE\n");
	return 2;
}
