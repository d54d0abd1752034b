// Reading kernel files in one bounded read, and scanning cpuinfo text.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cpu/cpu_list.h"
#include "cpu/detect.h"
#include "cpu/text_scan.h"
#include "tests/support/field_model.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_channel.h"

namespace
{

using namespace plumatorine;

// Looks up @name in @text, with the length of @text bounding the search.
std::string lookup(const std::string &text, const char *name, bool *found)
{
	const HeapString value(lookupInfoField(text.data(), text.size(), name));
	*found = value.get() != nullptr;
	return value.get() ? value.get() : "";
}

struct LookupCase {
	const char *what;
	std::string text;
	const char *name;
	bool found;
	const char *value;
};

TEST(LookupInfoField, FollowsTheLineRules)
{
	const LookupCase cases[] = {
	    {"ordinary line", "Processor\t: ARMv7 (v7l)\nFeatures\t: neon\n",
	     "Features", true, "neon"},
	    {"first line", "Features\t: a b\n", "Features", true, "a b"},
	    {"only at a line start", "xFeatures\t: no\nFeatures\t: yes\n",
	     "Features", true, "yes"},
	    {"name as a line prefix", "FeaturesX: y\nFeatures\t: z\n",
	     "Features", true, "y"},
	    {"case matters", "processor\t: 0\n", "Processor", false, ""},
	    {"absent", "model name\t: x\n", "Features", false, ""},
	    {"no space after colon", "Features\t:neon\n", "Features", false,
	     ""},
	    {"tab after colon", "CPU architecture:\t7\n", "CPU architecture",
	     false, ""},
	    {"first malformed occurrence wins",
	     "Features\t:neon\nFeatures\t: neon\n", "Features", false, ""},
	    {"first of two well-formed", "Features\t: a\nFeatures\t: b\n",
	     "Features", true, "a"},
	    {"colon on a later line", "Features\nother: v\n", "Features", true,
	     "v"},
	    {"no colon at all", "Features\t neon\n", "Features", false, ""},
	    {"colon is the last byte", "Features\t:", "Features", false, ""},
	    {"empty value", "Features\t: \nx: y\n", "Features", true, ""},
	    {"colon and space end the text", "Features\t: ", "Features", true,
	     ""},
	    {"leading space kept", "Features\t:  neon\n", "Features", true,
	     " neon"},
	    {"carriage return kept", "Features\t: neon\r\n", "Features", true,
	     "neon\r"},
	    {"last line without newline", "a: b\nFeatures\t: vfp neon",
	     "Features", true, "vfp neon"},
	    {"NUL bytes are ordinary", std::string("Features\t: a\0b\n", 15),
	     "Features", true, "a"},
	    {"empty text", "", "Features", false, ""},
	};
	for (const LookupCase &c : cases) {
		bool found;
		const std::string value = lookup(c.text, c.name, &found);
		EXPECT_EQ(found, c.found) << c.what;
		EXPECT_EQ(value, c.value) << c.what;
	}
}

TEST(LookupInfoField, LengthBoundsEverySearch)
{
	// The bytes past the length hold what would complete each field.
	const std::string memory = "Features\t: neon\nx: y\n";
	const struct {
		size_t length;
		bool found;
		const char *value;
	} cases[] = {
	    {7, false, ""},   // the name itself is cut
	    {8, false, ""},   // name, but no colon within the length
	    {10, false, ""},  // colon is the last byte
	    {11, true, ""},   // colon and space, nothing more
	    {13, true, "ne"}, // value cut at the length
	    {16, true, "neon"},
	};
	for (const auto &c : cases) {
		// A heap copy of exactly @length bytes lets ASan catch any overread.
		char *text = static_cast<char *>(malloc(c.length));
		memcpy(text, memory.data(), c.length);
		const HeapString value(
		    lookupInfoField(text, c.length, "Features"));
		EXPECT_EQ(value.get() != nullptr, c.found) << c.length;
		if (value.get()) {
			EXPECT_STREQ(value.get(), c.value) << c.length;
		}
		free(text);
	}

	// A whole field just past the length is not found.
	const std::string padded =
	    std::string(100, 'x') + "\nFeatures\t: neon\n";
	EXPECT_EQ(
	    HeapString(lookupInfoField(padded.data(), 101, "Features")).get(),
	    nullptr);
}

TEST(TextHasWord, StopsAtTheLengthAndAtANul)
{
	const struct {
		std::string list;
		size_t length;
		bool expected;
	} cases[] = {
	    {"vfp neon tls", 8, true},
	    {"vfp neon tls", 7, false}, // cut to "neo"
	    {std::string("vfp\0neon", 8), 8, false},
	    {"neon", 0, false},
	};
	for (const auto &c : cases) {
		// A heap copy of exactly @length bytes lets ASan catch any overread.
		char *copy = static_cast<char *>(malloc(c.length + 1));
		memcpy(copy, c.list.data(), c.length);
		EXPECT_EQ(textHasWord({copy, c.length}, "neon"), c.expected)
		    << c.list << " cut at " << c.length;
		free(copy);
	}
}

TEST(WordListContains, MatchesWholeWordsOnly)
{
	const struct {
		const char *list;
		const char *word;
		int expected;
	} cases[] = {
	    {"ARMv6-compatible processor rev 7 (v6l)", "(v6l)", 1},
	    {"ARMv7 Processor rev 10 (v7l)", "(v6l)", 0},
	    {"swp half thumb vfpv3d16", "vfpv3", 0},
	    {"swp vfpv3d16", "vfpv3d16", 1},
	    {"swp NEON", "neon", 0},
	    {"swp neonx", "neon", 0},
	    {"xneon", "neon", 0},
	    {" \t neon \t ", "neon", 1},
	    {"neon", "neon", 1},
	    {"vfp,neon", "neon", 0},
	    {"vfp\nneon", "neon", 0},
	    {"", "neon", 0},
	    {" \t ", "neon", 0},
	    {"neo", "neon", 0},
	    {nullptr, "neon", 0},
	};
	for (const auto &c : cases)
		EXPECT_EQ(wordListContains(c.list, c.word), c.expected)
		    << (c.list ? c.list : "(null)") << " / " << c.word;
}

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
	for (unsigned char byte : buffer)
		ASSERT_EQ(byte, 0x5A) << "buffer touched by an empty read";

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
