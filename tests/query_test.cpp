// The exported queries and the JNI entry of the real shared library.
#include <pthread.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string.h>
#include <string>

#include "cpu-internal.h"
#include "expected_report.h"
#include "fake_jni.h"

namespace
{

// Compares the exported queries with a direct detection run, with themselves across threads, with
// the build's macros and, on x86, with the kernel's flags line. The JNI entry runs against a fake
// environment that records the text and the number of calls. ask() takes the three answers
// together, so that a single comparison covers them.
struct Answers {
	CpuFamilyId family;
	CpuFeatureMask features;
	int count;
	bool operator==(const Answers &o) const
	{
		return family == o.family && features == o.features &&
		       count == o.count;
	}
};

Answers ask()
{
	return {android_getCpuFamily(), android_getCpuFeatures(),
		android_getCpuCount()};
}

TEST(Queries, AnswerWhatDetectionFinds)
{
	// Both variables start with valid values, no features and one core, before detection gets
	// their addresses.
	CpuFeatureMask features = 0;
	int count = 1;
	runCpuDetection(&features, &count);
	const Answers answers = ask();
	EXPECT_EQ(answers.family, kBuildCpuFamily);
	EXPECT_EQ(answers.features, features);
	EXPECT_EQ(answers.count, count);
	EXPECT_GE(answers.count, 1);
	// Features must fit in the low 32 bits of the mask.
	EXPECT_EQ(answers.features >> 32, 0u);
}

extern "C" void *askManyTimes(void *arg)
{
	// Copied to this thread's stack, so the loop compares against a private value; 16 threads make
	// up to 160,000 comparisons.
	const Answers first = *static_cast<Answers *>(arg);
	for (int i = 0; i < 10000; i++)
		if (!(ask() == first))
			return arg; // any non-null result is a failure
	return nullptr;
}

TEST(Queries, StayConstantAcrossThreads)
{
	// Asked before the threads start, so they repeat a finished query and do not race for the
	// first one.
	Answers first = ask();
	pthread_t threads[16];
	for (pthread_t &t : threads)
		ASSERT_EQ(pthread_create(&t, nullptr, askManyTimes, &first), 0);
	for (pthread_t &t : threads) {
		void *failed;
		pthread_join(t, &failed);
		EXPECT_EQ(failed, nullptr) << "an answer changed";
	}
}

TEST(JniEntry, ReturnsTheReportOfTheQueries)
{
	FakeJni jni;
	initFakeJni(&jni);
	const jstring result =
	    Java_com_brelk_plumatorine_MainActivity_getCPUFeatures(&jni.env,
								   nullptr);
	// The fake hands back its own address as the string, which shows that the entry returns what
	// NewStringUTF gave it.
	EXPECT_EQ(result, reinterpret_cast<jstring>(&jni));
	EXPECT_EQ(jni.calls, 1);
	EXPECT_EQ(
	    std::string(jni.text),
	    expectedReport(android_getCpuFamily(), android_getCpuFeatures()));
	EXPECT_STREQ(getTarget(), "Default");

	jni.failing = 1;
	EXPECT_EQ(Java_com_brelk_plumatorine_MainActivity_getCPUFeatures(
		      &jni.env, nullptr),
		  nullptr)
	    << "a failed NewStringUTF must reach Java as null";
}

TEST(Queries, ReportTheFamilyOfTheBuild)
{
#if defined(__arm__)
	// A 64-bit ARM build does not define __arm__, so it takes the last branch and expects UNKNOWN.
	EXPECT_EQ(android_getCpuFamily(), ANDROID_CPU_FAMILY_ARM);
#elif defined(__i386__) || defined(__x86_64__)
	EXPECT_EQ(android_getCpuFamily(), ANDROID_CPU_FAMILY_X86);
#else
	EXPECT_EQ(android_getCpuFamily(), ANDROID_CPU_FAMILY_UNKNOWN);
#endif
	FakeJni jni;
	initFakeJni(&jni);
	Java_com_brelk_plumatorine_MainActivity_getCPUFeatures(&jni.env,
							       nullptr);
	// 17 is the length of "Compiler Macro: \n"; the cut leaves the rest of the report out of the
	// comparison.
	EXPECT_EQ(std::string(jni.text).substr(0, 17 + strlen(EXPECTED_MACRO)),
		  std::string("Compiler Macro: \n") + EXPECTED_MACRO);
}

#if defined(__i386__) || defined(__x86_64__)
// The words of the first "flags" line of /proc/cpuinfo.
std::string kernelFlags()
{
	// The added spaces let a search for " movbe " match whole words, even for the last flag on the
	// line.
	std::ifstream cpuinfo("/proc/cpuinfo");
	std::string line;
	while (std::getline(cpuinfo, line))
		if (line.compare(0, 5, "flags") == 0)
			return " " + line.substr(line.find(':') + 1) + " ";
	return "";
}

TEST(X86Build, ReportsTheProcessorsOwnFlags)
{
	const std::string flags = kernelFlags();
	ASSERT_FALSE(flags.empty()) << "no flags line in /proc/cpuinfo";
	const struct {
		const char *flag;
		CpuFeatureMask bit;
	} bits[] = {
	    {" ssse3 ", ANDROID_CPU_X86_FEATURE_SSSE3},
	    {" popcnt ", ANDROID_CPU_X86_FEATURE_POPCNT},
	    {" movbe ", ANDROID_CPU_X86_FEATURE_MOVBE},
	};
	EXPECT_EQ(android_getCpuFamily(), ANDROID_CPU_FAMILY_X86);
	// Checked both ways: a bit without its flag fails, and so does a flag without its bit.
	for (const auto &b : bits)
		EXPECT_EQ((android_getCpuFeatures() & b.bit) != 0,
			  flags.find(b.flag) != std::string::npos)
		    << b.flag;
	// No bit above the lowest three may be set; 0x8 would fail.
	EXPECT_EQ(android_getCpuFeatures() & ~CpuFeatureMask{0x7}, 0u);
}
#endif

} // namespace
