// Signal handlers that ask the queries while the first query of the process
// runs on the thread they interrupt.
//
//   signal_reentry        raises SIGUSR1 inside the library's read() of
//                         /proc/cpuinfo, while a second thread waits for the
//                         first query
//   signal_reentry timer  runs the first query of 100 fresh processes under
//                         a 50 kHz timer whose handler asks the queries
//
// The handler must get the build's defaults at once, the interrupted query
// must complete, and the other thread must get the finished answers.  A hang
// is ended by a watchdog and fails the test.
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <plumatorinetest/plumatorinetest.h>

#include "tests/support/answers.h"
#include "cpu/detect.h"
#include "cpu/processor_build.h"
#include "tests/support/wait_channel.h"

namespace
{

const Answers kDefaultAnswers =
    plumatorine::defaultAnswers(plumatorine::kThisBuild);

volatile sig_atomic_t gArmed, gRaised, gHandled, gGotDefaults, gGotOther;
Answers gInHandler, gOtherInHandler;

extern "C" void askInHandler(int)
{
	gInHandler = ask();
	gHandled = gHandled + 1;
	if (gInHandler == kDefaultAnswers)
		gGotDefaults = 1;
	else if (!gGotOther || gOtherInHandler == gInHandler) {
		gOtherInHandler = gInHandler;
		gGotOther = 1;
	} else {
		gGotOther = 2; // two different answers
	}
}

struct Waiter {
	pid_t tid = 0;
	Answers seen = {};
};
Waiter gWaiter;
pthread_t gWaiterThread;
bool gWaiterBlocked;

extern "C" void *waitForAnswers(void *)
{
	__atomic_store_n(&gWaiter.tid, currentThreadId(), __ATOMIC_RELEASE);
	gWaiter.seen = ask();
	return nullptr;
}

// Whether thread @tid sleeps on a futex, as the kernel's wait channel tells.
bool sleepsOnFutex(pid_t tid)
{
	return waitChannel(tid).find("futex") != std::string::npos;
}

// The first read() of the first query: let a second thread ask and block,
// then take a real signal on this thread, inside the library's read.
void interruptFirstRead()
{
	if (!gArmed || gRaised)
		return;
	gRaised = 1;
	pthread_create(&gWaiterThread, nullptr, waitForAnswers, nullptr);
	for (int i = 0; i < 10000 && !gWaiterBlocked; i++) {
		const pid_t tid =
		    __atomic_load_n(&gWaiter.tid, __ATOMIC_ACQUIRE);
		gWaiterBlocked = tid != 0 && sleepsOnFutex(tid);
		usleep(1000);
	}
	raise(SIGUSR1);
}

int fail(const char *what)
{
	fprintf(stderr, "FAIL: %s\n", what);
	return 1;
}

int signalInsideRead()
{
	struct sigaction action = {};
	action.sa_handler = askInHandler;
	sigemptyset(&action.sa_mask);
	sigaction(SIGUSR1, &action, nullptr);

	gArmed = 1;
	const Answers first = ask();
	gArmed = 0;
	pthread_join(gWaiterThread, nullptr);

	if (!gRaised)
		return fail("the first query made no read()");
	if (gHandled != 1)
		return fail("the handler did not run during the first query");
	if (!(gInHandler == kDefaultAnswers))
		return fail("the handler did not get the build's defaults");
	if (!(ask() == first) || first.count < 1)
		return fail("the interrupted first query did not complete");
	if (!gWaiterBlocked)
		return fail(
		    "the second thread never waited for the first query");
	if (!(gWaiter.seen == first))
		return fail(
		    "the waiting thread did not get the finished answers");
	printf("handler during the first query's read: family %d, features "
	       "0x%llx, count %d (defaults); the query then answered 0x%llx "
	       "and %d cores, to the waiting thread too\n",
	       gInHandler.family,
	       static_cast<unsigned long long>(gInHandler.features),
	       gInHandler.count,
	       static_cast<unsigned long long>(first.features), first.count);
	return 0;
}

// One fresh process: the first query under a 50 kHz timer.  Every handler
// gets either the defaults (during the first query) or the finished answers.
// Exits 0, or 3 when a handler ran during the first query; 1 on a wrong
// answer.
[[noreturn]] void firstQueryUnderTimer()
{
	struct sigaction action = {};
	action.sa_handler = askInHandler;
	sigemptyset(&action.sa_mask);
	sigaction(SIGALRM, &action, nullptr);
	const struct itimerval every20us = {{0, 20}, {0, 20}};
	setitimer(ITIMER_REAL, &every20us, nullptr);
	const Answers first = ask();
	const struct itimerval off = {};
	setitimer(ITIMER_REAL, &off, nullptr);
	if (gGotOther == 2 || (gGotOther && !(gOtherInHandler == first)))
		_exit(1);
	_exit(gGotDefaults ? 3 : 0);
}

int timerSignals()
{
	const int children = 100;
	int hung = 0, wrong = 0, hit = 0;
	for (int i = 0; i < children; i++) {
		const pid_t child = fork();
		if (child == 0)
			firstQueryUnderTimer();
		int status = 0;
		pid_t done = 0;
		for (int ms = 0; ms < 10000 && done == 0; ms++) {
			done = waitpid(child, &status, WNOHANG);
			if (done == 0)
				usleep(1000);
		}
		if (done == 0) {
			kill(child, SIGKILL);
			waitpid(child, &status, 0);
			hung++;
		} else if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
			hit++;
		else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
			wrong++;
	}
	printf("%d fresh processes under a 50 kHz timer: %d hung, %d answered "
	       "wrongly, %d took the signal during their first query\n",
	       children, hung, wrong, hit);
	return hung || wrong ? 1 : 0;
}

} // namespace

// Stands in for the C library's read(): the library's calls come here.
extern "C" ssize_t read(int fd, void *buffer, size_t count)
{
	interruptFirstRead();
	return syscall(SYS_read, fd, buffer, count);
}

extern "C" ssize_t __read_chk(int fd, void *buffer, size_t count, size_t)
{
	interruptFirstRead();
	return syscall(SYS_read, fd, buffer, count);
}

int main(int argc, char **argv)
{
	if (argc > 1 && strcmp(argv[1], "timer") == 0)
		return timerSignals();
	alarm(30);
	return signalInsideRead();
}
