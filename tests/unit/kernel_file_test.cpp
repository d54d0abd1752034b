// SPDX-License-Identifier: Apache-2.0
// Reading kernel files in one bounded read.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "cpu/cpu_list.h"
#include "cpu/detect.h"
#include "cpu/kernel_file.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_channel.h"

namespace
{

using namespace plumatorine;

class ReadFileChunk : public ::testing::Test
{
protected:
	void SetUp() override
	{
		descriptorsBefore_ = openDescriptorCount();
	}
	void TearDown() override
	{
		EXPECT_EQ(openDescriptorCount(), descriptorsBefore_)
		    << "a descriptor was left open";
	}
	TempDir dir_;
	int descriptorsBefore_ = 0;
};

TEST_F(ReadFileChunk, ReportsWhatOneReadGot)
{
	char buffer[kCpuinfoCapacity + 16];

	memset(buffer, 0x5A, sizeof buffer);
	EXPECT_EQ(readFileChunk(dir_.path("missing").c_str(), buffer, 4096),
		  -1);

	EXPECT_EQ(readFileChunk(dir_.write("empty", "").c_str(), buffer, 4096),
		  0);
	for (const char byte : buffer)
		ASSERT_EQ(byte, '\x5A') << "buffer touched by an empty read";

	const std::string big(5000, 'b');
	EXPECT_EQ(readFileChunk(dir_.write("big", big).c_str(), buffer, 4096),
		  4096);
	EXPECT_EQ(buffer[4095], 'b');
	EXPECT_EQ(static_cast<unsigned char>(buffer[4096]), 0x5A)
	    << "wrote past the capacity";

	EXPECT_EQ(
	    readFileChunk(dir_.write("short", "0-3\n").c_str(), buffer, 64), 4);
	EXPECT_EQ(std::string(buffer, 5), std::string("0-3\nb"))
	    << "no NUL is added";

	EXPECT_LT(readFileChunk(dir_.mkdir("folder").c_str(), buffer, 64), 0);
}

// What the caller leaves behind does not change the read: an errno of EINTR
// (a read of an empty file is not retried for ever: the alarm ends a hang),
// and a closed standard input, whose descriptor 0 the file then gets, is
// read and closed again.
TEST_F(ReadFileChunk, WhateverTheCallerLeft)
{
	const std::string empty = dir_.write("empty", "");
	const std::string list = dir_.write("list", "0-3\n");
	const struct {
		const char *what;
		bool eintr;
		bool stdinClosed;
	} cases[] = {
	    {"errno EINTR beforehand", true, false},
	    {"descriptor 0 closed", false, true},
	    {"both", true, true},
	};
	for (const auto &c : cases) {
		const int savedStdin = c.stdinClosed ? dup(STDIN_FILENO) : -1;
		if (c.stdinClosed)
			close(STDIN_FILENO);
		char buffer[64];
		alarm(10);
		for (const auto &file :
		     {std::make_pair(empty, 0), std::make_pair(list, 4)}) {
			if (c.eintr)
				errno = EINTR;
			EXPECT_EQ(readFileChunk(file.first.c_str(), buffer,
						sizeof buffer),
				  file.second)
			    << c.what << ", " << file.first;
			if (c.stdinClosed) {
				EXPECT_EQ(fcntl(STDIN_FILENO, F_GETFD), -1)
				    << c.what << ": descriptor 0 left open";
			}
		}
		alarm(0);
		if (c.stdinClosed) {
			dup2(savedStdin, STDIN_FILENO);
			close(savedStdin);
		}
	}
}

volatile sig_atomic_t gSignalsSeen = 0;

extern "C" void onSignal(int)
{
	gSignalsSeen = gSignalsSeen + 1;
}

// Whether thread @tid of this process is asleep in a pipe read, as the
// kernel's wait channel tells.
bool blockedInPipeRead(pid_t tid)
{
	const std::string where = waitChannel(tid);
	const std::string suffix = "pipe_read";
	return where.size() >= suffix.size() &&
	       where.compare(where.size() - suffix.size(), suffix.size(),
			     suffix) == 0;
}

// Waits up to 10 s for @condition.
template <typename Condition> bool waitFor(Condition condition)
{
	for (int i = 0; i < 10000; i++) {
		if (condition())
			return true;
		usleep(1000);
	}
	return false;
}

struct DelayedWriter {
	std::string fifo;
	pthread_t reader;
	pid_t readerTid;
	bool interruptedInRead = false;
	bool readAgain = false;
};

// Opens the FIFO for writing, waits until the reader sleeps in read(),
// interrupts it with a real signal, waits until it sleeps in read() again
// (the retry), and only then writes the data.
extern "C" void *writeLate(void *arg)
{
	DelayedWriter *w = static_cast<DelayedWriter *>(arg);
	const FileDescriptor fifo(open(w->fifo.c_str(), O_WRONLY));
	if (!fifo.isOpen())
		return nullptr;
	w->interruptedInRead =
	    waitFor([w] { return blockedInPipeRead(w->readerTid); });
	pthread_kill(w->reader, SIGUSR1);
	w->readAgain = waitFor([w] {
		return gSignalsSeen == 1 && blockedInPipeRead(w->readerTid);
	});
	const ssize_t ignored = write(fifo.get(), "0-7\n", 4);
	(void)ignored;
	return nullptr;
}

TEST_F(ReadFileChunk, RetriesAReadInterruptedByASignal)
{
	struct sigaction action = {};
	struct sigaction previous;
	action.sa_handler = onSignal;
	action.sa_flags = 0; // no SA_RESTART: read() fails with EINTR
	sigemptyset(&action.sa_mask);
	ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

	// A reader that gave up must fail the test, not kill it with SIGPIPE.
	signal(SIGPIPE, SIG_IGN);
	DelayedWriter writer;
	writer.fifo = dir_.path("fifo");
	writer.reader = pthread_self();
	writer.readerTid = currentThreadId();
	ASSERT_EQ(mkfifo(writer.fifo.c_str(), 0600), 0);
	pthread_t thread;
	ASSERT_EQ(pthread_create(&thread, nullptr, writeLate, &writer), 0);

	char buffer[kCpuListCapacity];
	const int got =
	    readFileChunk(writer.fifo.c_str(), buffer, sizeof buffer);
	pthread_join(thread, nullptr);
	sigaction(SIGUSR1, &previous, nullptr);

	EXPECT_TRUE(writer.interruptedInRead)
	    << "the reader never slept in read()";
	EXPECT_EQ(gSignalsSeen, 1) << "the signal was not delivered";
	EXPECT_TRUE(writer.readAgain)
	    << "read() was not repeated after the signal";
	ASSERT_EQ(got, 4);
	EXPECT_EQ(std::string(buffer, 4), "0-7\n");
}

} // namespace
