// SPDX-License-Identifier: Apache-2.0
// The first query of a fresh process under real signals, thread ends, jumps,
// forks, namespaces and system-call filters, through the public header only.
//
//   first_query_cases CASE [PROCESSES]
//   first_query_cases --list      prints the cases' names, one a line
//
// Each case runs in PROCESSES fresh processes (the case's own number by
// default), each killed as hung after 30 s with every process it started, so
// every wait is bounded.  The truth is what a fresh process answers that
// nothing disturbs.  Exits 0 when every process answered the truth, 77 when
// the case cannot run here (the kernel or the emulator refuses what it
// needs), 1 otherwise.
#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <sched.h>
#include <setjmp.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/processor_build.h"
#include "tests/support/answers.h"
#include "tests/support/mount_namespace.h"
#include "tests/support/process.h"

namespace
{

const int kSkip = 77;

// What a fresh process answers, and how long its first query took.
Answers gTruth;
long gFirstQueryNanoseconds;

// The text a case's process sends back: what went wrong, empty for the
// truth.
struct Verdict {
	char text[160];
};

int gVerdictPipe = -1;

// Ends the case's process with its verdict (nullptr: the truth).  May be
// called from any thread; the process ends.
[[noreturn]] void finish(const char *text)
{
	Verdict v = {};
	if (text != nullptr)
		snprintf(v.text, sizeof v.text, "%s", text);
	const bool sent = write(gVerdictPipe, &v, sizeof v) == sizeof v;
	_exit(sent ? 0 : 1);
}

// kSilent: the process sent no text (a case's body found the truth);
// kText: it sent text (what went wrong, or the truth measureTruth sends).
enum class Outcome { kSilent, kText, kHung, kSkipped };

// Runs @body in a fresh process; @verdict gets its text: kText when there
// is one.
Outcome inProcess(const char *(*body)(), Verdict *verdict)
{
	int channel[2];
	if (pipe(channel) != 0) {
		snprintf(verdict->text, sizeof verdict->text, "no pipe");
		return Outcome::kText;
	}
	const pid_t child = fork();
	if (child == 0) {
		// A group of its own, so that a hung case goes with all the
		// processes it started; moments of its own to aim at, where
		// it would otherwise draw its parent's sequence.
		setpgid(0, 0);
		srandom(static_cast<unsigned>(getpid()));
		close(channel[0]);
		gVerdictPipe = channel[1];
		finish(body());
	}
	setpgid(child, child);
	close(channel[1]);
	int status = 0;
	bool ended = false;
	for (int ms = 0; ms < 30000 && !ended; ms++) {
		if (waitpid(child, &status, WNOHANG) == child)
			ended = true;
		else
			usleep(1000);
	}
	if (!ended) {
		kill(-child, SIGKILL);
		waitpid(child, nullptr, 0);
	}
	const bool answered =
	    ended && read(channel[0], verdict, sizeof *verdict) ==
			 static_cast<ssize_t>(sizeof *verdict);
	close(channel[0]);
	if (!ended)
		return Outcome::kHung;
	if (WIFEXITED(status) && WEXITSTATUS(status) == kSkip)
		return Outcome::kSkipped;
	if (!answered) {
		snprintf(verdict->text, sizeof verdict->text,
			 "the process ended without a verdict (status %#x)",
			 static_cast<unsigned>(status));
		return Outcome::kText;
	}
	return verdict->text[0] ? Outcome::kText : Outcome::kSilent;
}

long nanosecondsSince(const struct timespec &start)
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return static_cast<long>(now.tv_sec - start.tv_sec) * 1000000000L +
	       (now.tv_nsec - start.tv_nsec);
}

// A moment from before a first query's start to past its end.
long aimedDelay()
{
	return 1 + random() % (2 * gFirstQueryNanoseconds + 1);
}

void onSignal(int signal, void (*handler)(int), int flags = 0)
{
	struct sigaction action = {};
	action.sa_handler = handler;
	action.sa_flags = flags;
	sigemptyset(&action.sa_mask);
	sigaction(signal, &action, nullptr);
}

// Starts a one-shot timer that sends @signal to thread @tid after
// @nanoseconds.
timer_t aimTimer(pid_t tid, int signal, long nanoseconds)
{
	struct sigevent event = {};
	event.sigev_notify = SIGEV_THREAD_ID;
	event.sigev_signo = signal;
#ifdef sigev_notify_thread_id
	event.sigev_notify_thread_id = tid; // musl's and bionic's name
#else
	event._sigev_un._tid = tid; // glibc's
#endif
	timer_t timer;
	if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0)
		finish("cannot create a timer");
	const struct itimerspec once = {{0, 0}, {0, nanoseconds}};
	timer_settime(timer, 0, &once, nullptr);
	return timer;
}

// Lets a timer aimed past the first query fire, then deletes it.
void settle(timer_t timer)
{
	const struct timespec pause = {0, 2 * gFirstQueryNanoseconds};
	nanosleep(&pause, nullptr);
	timer_delete(timer);
}

void spinFor(long nanoseconds)
{
	struct timespec start;
	clock_gettime(CLOCK_MONOTONIC, &start);
	while (nanosecondsSince(start) < nanoseconds) {
	}
}

// Checks the answers of one more query on this thread and on a new one.
extern "C" void *askOnThread(void *answers)
{
	*static_cast<Answers *>(answers) = ask();
	return nullptr;
}

const char *answersTheTruthEverywhere()
{
	Answers other = {};
	pthread_t thread;
	if (pthread_create(&thread, nullptr, askOnThread, &other) != 0)
		return "cannot start a thread";
	pthread_join(thread, nullptr);
	if (!(ask() == gTruth))
		return "this thread's next query did not answer the truth";
	if (!(other == gTruth))
		return "another thread's query did not answer the truth";
	return nullptr;
}

// Threads racing the first query, each under a timer of its own whose
// handler asks: every query and every handler gets the truth.
const int kRacers = 4;
thread_local int tRacer;
Answers gOwn[kRacers], gInHandler[kRacers];
volatile sig_atomic_t gHandled[kRacers];
pthread_barrier_t gStart;

extern "C" void askInHandler(int)
{
	gInHandler[tRacer] = ask();
	gHandled[tRacer] = 1;
}

extern "C" void *race(void *arg)
{
	tRacer = static_cast<int>(reinterpret_cast<intptr_t>(arg));
	const long delay = aimedDelay();
	pthread_barrier_wait(&gStart);
	const timer_t timer = aimTimer(currentThreadId(), SIGUSR1, delay);
	gOwn[tRacer] = ask();
	settle(timer);
	return nullptr;
}

const char *handlersRace()
{
	onSignal(SIGUSR1, askInHandler);
	pthread_barrier_init(&gStart, nullptr, kRacers);
	pthread_t threads[kRacers];
	for (intptr_t i = 0; i < kRacers; i++)
		if (pthread_create(&threads[i], nullptr, race,
				   reinterpret_cast<void *>(i)) != 0)
			return "cannot start a thread";
	for (pthread_t t : threads)
		pthread_join(t, nullptr);
	for (int i = 0; i < kRacers; i++) {
		if (!(gOwn[i] == gTruth))
			return "a racing query did not answer the truth";
		if (gHandled[i] && !(gInHandler[i] == gTruth))
			return "a handler did not get the truth";
	}
	return nullptr;
}

// A thread ended at a random moment of its first query: by pthread_exit
// from a handler, or by cancellation.
extern "C" void exitInHandler(int)
{
	pthread_exit(nullptr);
}

extern "C" void *askUnderExitTimer(void *)
{
	const timer_t timer =
	    aimTimer(currentThreadId(), SIGUSR2, aimedDelay());
	ask();
	settle(timer);
	return nullptr;
}

const char *nothingLeftBy(pthread_t ended, int descriptorsBefore)
{
	pthread_join(ended, nullptr);
	if (openDescriptorCount() != descriptorsBefore)
		return "the ended first query left a descriptor open";
	return answersTheTruthEverywhere();
}

const char *threadExitInHandler()
{
	onSignal(SIGUSR2, exitInHandler);
	const int before = openDescriptorCount();
	pthread_t thread;
	if (pthread_create(&thread, nullptr, askUnderExitTimer, nullptr) != 0)
		return "cannot start a thread";
	return nothingLeftBy(thread, before);
}

// The main thread is the one ended; a second thread then asks.
pid_t gMainThread;
int gDescriptorsBefore;

bool mainThreadEnded()
{
	char stat[64];
	snprintf(stat, sizeof stat, "/proc/self/task/%d/stat",
		 static_cast<int>(gMainThread));
	FILE *f = fopen(stat, "r");
	if (f == nullptr)
		return true;
	char state = 0;
	const int read = fscanf(f, "%*d (%*[^)]) %c", &state);
	fclose(f);
	return read == 1 && state == 'Z';
}

extern "C" void *reportAfterMainEnds(void *)
{
	while (!mainThreadEnded())
		usleep(100);
	if (openDescriptorCount() != gDescriptorsBefore)
		finish("the ended first query left a descriptor open");
	finish(answersTheTruthEverywhere());
}

const char *mainExitInHandler()
{
	onSignal(SIGUSR2, exitInHandler);
	gMainThread = currentThreadId();
	gDescriptorsBefore = openDescriptorCount();
	pthread_t reporter;
	if (pthread_create(&reporter, nullptr, reportAfterMainEnds, nullptr) !=
	    0)
		return "cannot start a thread";
	const timer_t timer = aimTimer(gMainThread, SIGUSR2, aimedDelay());
	ask();
	settle(timer);
	pthread_exit(nullptr);
}

pthread_barrier_t gCancelStart;

// What a cancelled thread's cleanup finds blocked when the cancel acted
// outside any query: the caller's mask, and whatever the C library's (or an
// emulator's) delivery of the cancel adds.
sigset_t gOutsideCancelMask;

extern "C" void noteOutsideCancelMask(void *)
{
	pthread_sigmask(SIG_BLOCK, nullptr, &gOutsideCancelMask);
}

extern "C" void *waitForCancel(void *)
{
	pthread_cleanup_push(noteOutsideCancelMask, nullptr);
	for (;;)
		pause();
	pthread_cleanup_pop(0);
}

// Cancels a thread that waits for it, so that the C library has made ready
// what its first cancel needs (glibc loads libgcc_s to unwind, which takes
// longer than a first query): the aimed cancel then acts at its moment.
// Notes what its cleanup finds blocked.
const char *readyCancellation()
{
	pthread_t waiting;
	if (pthread_create(&waiting, nullptr, waitForCancel, nullptr) != 0)
		return "cannot start a thread";
	pthread_cancel(waiting);
	pthread_join(waiting, nullptr);
	return nullptr;
}

extern "C" void *askThenWait(void *)
{
	pthread_barrier_wait(&gCancelStart);
	ask();
	for (;;)
		pause(); // a cancellation point, for a cancel still pending
}

const char *cancelled()
{
	if (const char *wrong = readyCancellation())
		return wrong;
	const int before = openDescriptorCount();
	pthread_barrier_init(&gCancelStart, nullptr, 2);
	pthread_t thread;
	if (pthread_create(&thread, nullptr, askThenWait, nullptr) != 0)
		return "cannot start a thread";
	pthread_barrier_wait(&gCancelStart);
	spinFor(aimedDelay());
	pthread_cancel(thread);
	return nothingLeftBy(thread, before);
}

// An asynchronous cancel made pending at a random moment of the first query
// acts only once the query has given back errno and the mask: the thread's
// cleanup then finds the caller's errno, and not the query's mask, known by
// what it blocks that neither the caller nor a cancel outside any query (the
// waiting thread of readyCancellation) blocks: every asynchronous signal
// (SIGHUP, SIGINT, SIGUSR1, SIGUSR2 and SIGTERM among them), with SIGSEGV,
// which it never blocks, open.  (qemu-user's delivery of a cancel leaves
// other sets of signals blocked, SIGKILL among them, which no query's mask
// is.)  The moment is aimed from the thread's start of the query, which it
// says with a plain word (ARMv5 has no atomic instructions).
sigset_t gCancelledCallerMask;
volatile sig_atomic_t gCleanupErrno, gCleanupMaskKept, gCleanupRan,
    gCancelledAsks;

extern "C" void judgeCleanup(void *)
{
	sigset_t now;
	pthread_sigmask(SIG_BLOCK, nullptr, &now);
	static const int kAsynchronous[] = {SIGHUP, SIGINT, SIGUSR1, SIGUSR2,
					    SIGTERM};
	bool queryMask = sigismember(&now, SIGSEGV) != 1;
	for (const int signal : kAsynchronous)
		if (sigismember(&now, signal) != 1 ||
		    sigismember(&gCancelledCallerMask, signal) == 1 ||
		    sigismember(&gOutsideCancelMask, signal) == 1)
			queryMask = false;
	const bool kept = !queryMask;
	gCleanupMaskKept = kept;
	gCleanupErrno = errno;
	gCleanupRan = 1;
}

extern "C" void *askAsynchronouslyCancellable(void *)
{
	pthread_sigmask(SIG_BLOCK, nullptr, &gCancelledCallerMask);
	pthread_cleanup_push(judgeCleanup, nullptr);
	errno = ENOTRECOVERABLE;
	pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, nullptr);
	gCancelledAsks = 1;
	ask();
	for (;;)
		pause(); // where a C library that defers it acts on the cancel
	pthread_cleanup_pop(0);
}

const char *cancelledAsynchronously()
{
	if (const char *wrong = readyCancellation())
		return wrong;
	const int before = openDescriptorCount();
	pthread_t thread;
	if (pthread_create(&thread, nullptr, askAsynchronouslyCancellable,
			   nullptr) != 0)
		return "cannot start a thread";
	while (!gCancelledAsks) {
	}
	spinFor(aimedDelay());
	pthread_cancel(thread);
	if (const char *wrong = nothingLeftBy(thread, before))
		return wrong;
	if (!gCleanupRan)
		return "the cancelled thread's cleanup did not run";
	if (!gCleanupMaskKept)
		return "the cancelled thread's cleanup ran with another mask "
		       "than the caller's";
	if (gCleanupErrno != ENOTRECOVERABLE) {
		static char found[80];
		snprintf(
		    found, sizeof found,
		    "the cancelled thread's cleanup found errno %d, not %d",
		    static_cast<int>(gCleanupErrno), ENOTRECOVERABLE);
		return found;
	}
	return nullptr;
}

// A handler that jumps out of the first query, as an instruction probe
// under SIGILL does, at each moment one can run there.  The jump keeps the
// mask the handler ran with (sigsetjmp saves none, and SA_NODEFER adds
// none), so afterwards the thread shows what it had at that moment: its
// caller's cancel state and type, mask and errno, each as it was.
sigjmp_buf gJump;

extern "C" void jumpOut(int)
{
	siglongjmp(gJump, 1);
}

// What a caller had before its first query: one of kCallers.
struct Caller {
	int cancelState, cancelType;
	int blocked; // the one signal its mask blocks
	int error;   // its errno
};

const Caller kCallers[] = {
    {PTHREAD_CANCEL_ENABLE, PTHREAD_CANCEL_DEFERRED, SIGUSR2, ENOTRECOVERABLE},
    {PTHREAD_CANCEL_DISABLE, PTHREAD_CANCEL_ASYNCHRONOUS, SIGHUP, EOWNERDEAD},
};
const Caller *gCaller;

void becomeCaller(const Caller &c)
{
	pthread_setcancelstate(c.cancelState, nullptr);
	pthread_setcanceltype(c.cancelType, nullptr);
	sigset_t mask;
	sigemptyset(&mask);
	sigaddset(&mask, c.blocked);
	pthread_sigmask(SIG_SETMASK, &mask, nullptr);
	errno = c.error;
}

// What of @c the thread has lost, or nullptr.  errno is read first.
const char *lostOf(const Caller &c)
{
	const int error = errno;
	sigset_t mask;
	pthread_sigmask(SIG_BLOCK, nullptr, &mask);
	int state, type;
	pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
	pthread_setcancelstate(state, nullptr);
	pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, &type);
	pthread_setcanceltype(type, nullptr);
	static char lost[120];
	if (state != c.cancelState)
		return "the jump left the thread another cancel state";
	if (type != c.cancelType)
		return "the jump left the thread another cancel type";
	for (int signal = 1; signal < 32; signal++)
		if (sigismember(&mask, signal) != (signal == c.blocked)) {
			snprintf(lost, sizeof lost,
				 "the jump left signal %d %s", signal,
				 signal == c.blocked ? "open" : "blocked");
			return lost;
		}
	for (int signal = SIGRTMIN; signal <= SIGRTMAX; signal++)
		if (sigismember(&mask, signal) == 1)
			return "the jump left a real-time signal blocked";
	if (error != c.error) {
		snprintf(lost, sizeof lost, "the jump left errno %d, not %d",
			 error, c.error);
		return lost;
	}
	return nullptr;
}

// Runs @body once for each of kCallers (gCaller), each in a fresh process;
// the first that answers otherwise, or nullptr.  Skips where one skips.
const char *asEachCaller(const char *(*body)())
{
	for (const Caller &c : kCallers) {
		gCaller = &c;
		static Verdict v;
		switch (inProcess(body, &v)) {
		case Outcome::kSilent: break;
		case Outcome::kSkipped: _exit(kSkip);
		case Outcome::kHung: return "a caller's process hung";
		case Outcome::kText: return v.text;
		}
	}
	return nullptr;
}

// The moment the mask comes back: a signal sent while the query reads,
// held, then run there.  The query reads a FIFO put in place of the
// possible list (in a mount namespace of the process's own); a writer opens
// it, which returns once the query has opened it inside its guard, signals
// the asking thread, then gives it the list to read.
pid_t gAsker;
const char kPossible[] = "/sys/devices/system/cpu/possible";

extern "C" void *signalThenWrite(void *)
{
	const int fifo = open(kPossible, O_WRONLY | O_CLOEXEC);
	if (fifo < 0)
		finish("cannot open the FIFO to write");
	syscall(SYS_tgkill, getpid(), gAsker, SIGUSR1);
	const bool written = write(fifo, "0\n", 2) == 2;
	close(fifo);
	if (!written)
		finish("cannot write the FIFO");
	return nullptr;
}

// Puts a FIFO in place of the possible list; false where no mount
// namespace may be made.
bool fifoForPossible()
{
	if (!ownMountNamespace())
		return false;
	char folder[] = "/tmp/first_query_cases.XXXXXX";
	if (mkdtemp(folder) == nullptr)
		return false;
	char fifo[sizeof folder + 8];
	snprintf(fifo, sizeof fifo, "%s/fifo", folder);
	const bool placed =
	    mkfifo(fifo, 0600) == 0 &&
	    mount(fifo, kPossible, nullptr, MS_BIND, nullptr) == 0;
	unlink(fifo);
	rmdir(folder);
	return placed;
}

// Asks as gCaller; what the jump lost, or why it did not come.
__attribute__((noinline)) const char *askAsCallerUntilJump()
{
	becomeCaller(*gCaller);
	if (sigsetjmp(gJump, 0) == 0) {
		ask();
		return "the held signal's handler did not run in the query";
	}
	return lostOf(*gCaller);
}

const char *jumpedOutAtRestore()
{
	if (!fifoForPossible())
		_exit(kSkip);
	onSignal(SIGUSR1, jumpOut, SA_NODEFER);
	gAsker = currentThreadId();
	const int before = openDescriptorCount();
	pthread_t writer;
	if (pthread_create(&writer, nullptr, signalThenWrite, nullptr) != 0)
		return "cannot start a thread";
	if (const char *lost = askAsCallerUntilJump())
		return lost;
	pthread_join(writer, nullptr);
	if (openDescriptorCount() != before)
		return "the jump left a descriptor open";
	return nullptr;
}

const char *heldSignalJumpsOut()
{
	return asEachCaller(jumpedOutAtRestore);
}

// Any moment: a timer aimed from before the query's start to past its end.
timer_t gJumpTimer;

__attribute__((noinline)) const char *askUnlessJumpedOut()
{
	becomeCaller(*gCaller);
	if (sigsetjmp(gJump, 0) == 0) {
		gJumpTimer = aimTimer(currentThreadId(), SIGUSR1, aimedDelay());
		errno = gCaller->error;
		ask();
		settle(gJumpTimer);
		errno = gCaller->error;
		return lostOf(*gCaller);
	}
	const char *const lost = lostOf(*gCaller);
	timer_delete(gJumpTimer);
	return lost;
}

const char *jumpedOutAnywhere()
{
	onSignal(SIGUSR1, jumpOut, SA_NODEFER);
	const int before = openDescriptorCount();
	if (const char *lost = askUnlessJumpedOut())
		return lost;
	if (openDescriptorCount() != before)
		return "the jump left a descriptor open";
	return answersTheTruthEverywhere();
}

const char *aimedSignalJumpsOut()
{
	return asEachCaller(jumpedOutAnywhere);
}

// A thread racing the first query, and after @delay ns a fork of this one
// whose child asks too, while this thread asks as well.
const char *forkWhileRacing(long delay)
{
	Answers racer = {};
	pthread_t thread;
	if (pthread_create(&thread, nullptr, askOnThread, &racer) != 0)
		return "cannot start a thread";
	spinFor(delay);
	const pid_t child = fork();
	if (child == 0)
		_exit(ask() == gTruth ? 0 : 1);
	const Answers own = ask();
	int status = 0;
	waitpid(child, &status, 0);
	pthread_join(thread, nullptr);
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
		return "a fork child did not answer the truth";
	if (!(racer == gTruth) || !(own == gTruth))
		return "a racing thread did not answer the truth";
	return nullptr;
}

// A fork from one thread at a random moment of another's first query.
const char *forkedDuringQuery()
{
	return forkWhileRacing(aimedDelay());
}

// What the cases below run where the process's ids or system calls differ.
const char *raceAndFork()
{
	return forkWhileRacing(0);
}

// The first query as the init of a nested pid namespace, a container's.
const char *inPidNamespace()
{
	if (unshare(CLONE_NEWPID) != 0)
		_exit(kSkip);
	const pid_t init = fork();
	if (init == 0) {
		if (getpid() != 1)
			finish("the child is not its namespace's init");
		finish(raceAndFork());
	}
	int status = 0;
	waitpid(init, &status, 0);
	_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

#if defined(__x86_64__)
const unsigned kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__i386__)
const unsigned kAuditArch = AUDIT_ARCH_I386;
#elif defined(__aarch64__)
const unsigned kAuditArch = AUDIT_ARCH_AARCH64;
#elif defined(__arm__)
const unsigned kAuditArch = AUDIT_ARCH_ARM;
#elif defined(__mips__) && defined(__mips64)
const unsigned kAuditArch = AUDIT_ARCH_MIPSEL64;
#elif defined(__mips__)
const unsigned kAuditArch = AUDIT_ARCH_MIPSEL;
#elif defined(__riscv)
const unsigned kAuditArch = AUDIT_ARCH_RISCV64;
#endif

// Installs a system-call filter on this process: @rules run on this
// processor's calls, with the call's number loaded; every other call is
// allowed.  Where no filter can be installed (qemu refuses them), the case
// cannot run here.
template <size_t kRules>
void installFilter(const struct sock_filter (&rules)[kRules])
{
	struct sock_filter program[4 + kRules] = {
	    BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
		     offsetof(struct seccomp_data, arch)),
	    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
	    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
	    BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
		     offsetof(struct seccomp_data, nr)),
	};
	memcpy(program + 4, rules, sizeof rules);
	const struct sock_fprog filter = {
	    static_cast<unsigned short>(4 + kRules), program};
	if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
	    prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
		_exit(kSkip);
}

// A system-call filter that denies gettid, getpid and tgkill.
const char *underSyscallFilter()
{
	installFilter({
	    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_gettid, 3, 0),
	    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getpid, 2, 0),
	    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_tgkill, 1, 0),
	    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
	    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
	});
	if (syscall(SYS_gettid) != -1)
		finish("the filter let gettid through");
	return raceAndFork();
}

// The thread's blocked signals, as the kernel shows them: its SigBlk line,
// empty where it shows none.
struct BlockedSignals {
	char line[256];
};

BlockedSignals blockedSignals()
{
	FILE *f = fopen("/proc/thread-self/status", "r");
	char line[256];
	BlockedSignals blocked = {};
	while (f != nullptr && fgets(line, sizeof line, f) != nullptr)
		if (strncmp(line, "SigBlk:", 7) == 0)
			snprintf(blocked.line, sizeof blocked.line, "%s", line);
	if (f != nullptr)
		fclose(f);
	return blocked;
}

// A filter that denies the first query's call that blocks signals (an
// rt_sigprocmask with SIG_BLOCK), but not the one that restores the mask:
// the thread's mask must come out as it went in.
const char *underMaskFilter()
{
	sigset_t usr2;
	sigemptyset(&usr2);
	sigaddset(&usr2, SIGUSR2);
	sigprocmask(SIG_BLOCK, &usr2, nullptr);
	const BlockedSignals before = blockedSignals();
	if (before.line[0] == '\0')
		return "the kernel shows no signal mask";
	installFilter({
	    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_rt_sigprocmask, 0, 3),
	    BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
		     offsetof(struct seccomp_data, args[0])),
	    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SIG_BLOCK, 0, 1),
	    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
	    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
	});
	const Answers first = ask();
	if (strcmp(blockedSignals().line, before.line) != 0)
		return "the first query changed the thread's signal mask";
	return first == gTruth ? nullptr : "the query did not answer the truth";
}

// The first query in a handler on an alternate signal stack of SIGSTKSZ
// bytes, with a guard page below it.
Answers gOnAltStack;
volatile sig_atomic_t gOnAltStackDone;

extern "C" void askOnAltStack(int)
{
	gOnAltStack = ask();
	gOnAltStackDone = 1;
}

// The least alternate stack the header promises a handler's first query:
// SIGSTKSZ bytes for a build that reads /proc/cpuinfo into a buffer on it,
// the kernel's least signal stack and 1 KiB for any other.  AddressSanitizer
// widens every frame, so its builds get SIGSTKSZ bytes.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kWideFrames = true;
#elif defined(__has_feature)
constexpr bool kWideFrames = __has_feature(address_sanitizer);
#else
constexpr bool kWideFrames = false;
#endif
size_t promisedStack()
{
	if (kWideFrames || plumatorine::readsCpuinfo(plumatorine::kThisBuild))
		return static_cast<size_t>(SIGSTKSZ);
#ifdef _SC_MINSIGSTKSZ
	const long least = sysconf(_SC_MINSIGSTKSZ);
#else
	const long least = MINSIGSTKSZ;
#endif
	return static_cast<size_t>(least > 0 ? least : MINSIGSTKSZ) + 1024;
}

const char *onAlternateStack()
{
	const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
	const size_t size = promisedStack();
	char *area = static_cast<char *>(
	    mmap(nullptr, page + size, PROT_READ | PROT_WRITE,
		 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
	if (area == MAP_FAILED || mprotect(area, page, PROT_NONE) != 0)
		return "cannot map the stack";
	stack_t stack = {};
	stack.ss_sp = area + page;
	stack.ss_size = size;
	if (sigaltstack(&stack, nullptr) != 0)
		return "cannot set the alternate stack";
	onSignal(SIGUSR1, askOnAltStack, SA_ONSTACK);
	raise(SIGUSR1);
	if (!gOnAltStackDone)
		return "the handler did not run";
	if (!(gOnAltStack == gTruth))
		return "the handler on the alternate stack did not get the "
		       "truth";
	return nullptr;
}

// errno is as the caller left it, though a call inside detection failed:
// with no descriptor to spare, the open of the first file detection reads
// fails with EMFILE.  Where the process may run on two CPUs, a second thread
// on the other one sends the asking thread a signal each time the last one
// has been handled, throughout the first query, so that one is pending while
// detection blocks it and its handler runs the moment the mask is restored:
// it must find the caller's errno there too.  A handler judges errno only
// from the caller's setting it to the query's end: before, the errno the
// process has is whatever its start and the set-up left (a forked process
// has its parent's).  With no file read, every build answers one core.
// Plain volatile words, each written by one thread only: ARMv5 has no
// atomic instructions, and libgcc's would call the kernel's user helpers,
// which the kernels without them do not have.
volatile sig_atomic_t gErrnoFound = ENOTRECOVERABLE, gErrnoSignals,
		      gErrnoJudged, gErrnoAsked;
pid_t gErrnoAsker;

extern "C" void noteErrno(int)
{
	if (gErrnoJudged && errno != ENOTRECOVERABLE)
		gErrnoFound = errno;
	gErrnoSignals = gErrnoSignals + 1;
}

// The first two CPUs this process may run on, the asking thread's and the
// sender's; false where it may run on one only.
size_t gErrnoCpus[2];

bool twoCpus()
{
	cpu_set_t allowed;
	if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
		return false;
	int found = 0;
	for (size_t cpu = 0;
	     cpu < static_cast<size_t>(CPU_SETSIZE) && found < 2; cpu++)
		if (CPU_ISSET(cpu, &allowed))
			gErrnoCpus[found++] = cpu;
	return found == 2;
}

// Keeps the calling thread to CPU @cpu.
bool onlyOn(size_t cpu)
{
	cpu_set_t one;
	CPU_ZERO(&one);
	CPU_SET(cpu, &one);
	return sched_setaffinity(0, sizeof one, &one) == 0;
}

extern "C" void *signalWhileAsking(void *)
{
	onlyOn(gErrnoCpus[1]);
	for (int sent = 0; !gErrnoAsked;)
		if (gErrnoSignals == sent) {
			syscall(SYS_tgkill, getpid(), gErrnoAsker, SIGALRM);
			sent++;
		}
	return nullptr;
}

const char *keepsErrno()
{
	onSignal(SIGALRM, noteErrno);
	gErrnoAsker = currentThreadId();
	pthread_t sender;
	const bool signalled =
	    twoCpus() && onlyOn(gErrnoCpus[0]) &&
	    pthread_create(&sender, nullptr, signalWhileAsking, nullptr) == 0;
	struct rlimit files;
	if (getrlimit(RLIMIT_NOFILE, &files) != 0)
		return "cannot read the descriptor limit";
	const struct rlimit none = {0, files.rlim_max};
	if (setrlimit(RLIMIT_NOFILE, &none) != 0)
		return "cannot take every descriptor away";
	errno = ENOTRECOVERABLE;
	__atomic_signal_fence(__ATOMIC_SEQ_CST);
	gErrnoJudged = 1;
	while (signalled && gErrnoSignals < 3)
		;
	const Answers first = ask();
	gErrnoJudged = 0;
	gErrnoAsked = 1;
	if (signalled)
		pthread_join(sender, nullptr);
	const int after = errno;
	setrlimit(RLIMIT_NOFILE, &files);
	if (after != ENOTRECOVERABLE)
		return "the first query changed errno";
	if (gErrnoFound != ENOTRECOVERABLE) {
		static char found[80];
		snprintf(found, sizeof found,
			 "a handler found errno %d, not %d, in the first query",
			 static_cast<int>(gErrnoFound), ENOTRECOVERABLE);
		return found;
	}
	if (first.family != gTruth.family || first.count != 1)
		return "with no file read, the query did not answer the "
		       "build's "
		       "family and one core";
	return nullptr;
}

struct Case {
	const char *name;
	const char *(*body)();
	int processes; // several where a moment is aimed at random
};

const Case kCases[] = {
    {"handlers-race", handlersRace, 100},
    {"thread-exit-in-handler", threadExitInHandler, 100},
    {"main-exit-in-handler", mainExitInHandler, 100},
    {"cancel", cancelled, 100},
    {"async-cancel", cancelledAsynchronously, 100},
    {"siglongjmp", aimedSignalJumpsOut, 100},
    {"siglongjmp-at-restore", heldSignalJumpsOut, 1},
    {"fork", forkedDuringQuery, 100},
    {"pid-namespace", inPidNamespace, 1},
    {"syscall-filter", underSyscallFilter, 1},
    {"mask-call-denied", underMaskFilter, 1},
    {"alternate-stack", onAlternateStack, 1},
    {"errno", keepsErrno, 20},
};

// Sends back the truth and the first query's time as the verdict's text.
const char *measureTruth()
{
	struct timespec start;
	clock_gettime(CLOCK_MONOTONIC, &start);
	const Answers truth = ask();
	const long nanoseconds = nanosecondsSince(start);
	char line[160];
	snprintf(line, sizeof line, "%d %llx %d %ld", truth.family,
		 static_cast<unsigned long long>(truth.features), truth.count,
		 nanoseconds);
	finish(line);
}

} // namespace

int main(int argc, char **argv)
{
	if (argc == 2 && strcmp(argv[1], "--list") == 0) {
		for (const Case &c : kCases)
			puts(c.name);
		return 0;
	}
	const Case *chosen = nullptr;
	for (const Case &c : kCases)
		if (argc > 1 && strcmp(argv[1], c.name) == 0)
			chosen = &c;
	if (chosen == nullptr) {
		fprintf(stderr, "usage: first_query_cases CASE [PROCESSES] | "
				"--list\n");
		return 2;
	}
	const int processes = argc > 2 ? atoi(argv[2]) : chosen->processes;
	srandom(static_cast<unsigned>(getpid()));

	Verdict truth = {};
	unsigned long long features = 0;
	if (inProcess(measureTruth, &truth) != Outcome::kText ||
	    sscanf(truth.text, "%d %llx %d %ld", &gTruth.family, &features,
		   &gTruth.count, &gFirstQueryNanoseconds) != 4) {
		fprintf(stderr, "FAIL: a fresh process gave no answers\n");
		return 1;
	}
	gTruth.features = features;

	int wrong = 0, hung = 0, skipped = 0;
	Verdict first = {};
	for (int i = 0; i < processes; i++) {
		Verdict v = {};
		switch (inProcess(chosen->body, &v)) {
		case Outcome::kSilent: break;
		case Outcome::kSkipped: skipped++; break;
		case Outcome::kHung: hung++; break;
		case Outcome::kText:
			if (wrong++ == 0)
				first = v;
			break;
		}
	}
	if (skipped == processes) {
		printf("%s: cannot run here\n", chosen->name);
		return kSkip;
	}
	printf("%s: %d processes (truth: family %d, features 0x%llx, count %d; "
	       "first query %ld ns): %d hung, %d answered otherwise\n",
	       chosen->name, processes, gTruth.family, features, gTruth.count,
	       gFirstQueryNanoseconds, hung, wrong);
	if (wrong)
		printf("FAIL: %s\n", first.text);
	return hung || wrong ? 1 : 0;
}
