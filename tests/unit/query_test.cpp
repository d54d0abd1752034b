// The exported queries and the JNI entry of the real shared library.
#include <pthread.h>

#include <gtest/gtest.h>

#include <string>

#include <plumatorinetest/plumatorinetest.h>

#include "tests/support/answers.h"
#include "tests/support/expected_report.h"
#include "tests/support/fake_jni.h"
#include "cpu/processor_build.h"

namespace
{

extern "C" void *askManyTimes(void *arg)
{
	const Answers first = *static_cast<Answers *>(arg);
	for (int i = 0; i < 10000; i++)
		if (!(ask() == first))
			return arg; // any non-null result is a failure
	return nullptr;
}

TEST(Queries, StayConstantAcrossThreads)
{
	Answers first = ask();
	EXPECT_GE(first.count, 1);
	EXPECT_EQ(first.features >> 32, 0u);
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
	EXPECT_EQ(result, reinterpret_cast<jstring>(&jni));
	EXPECT_EQ(jni.calls, 1);
	EXPECT_EQ(std::string(jni.text),
		  expectedReport(plumatorine::kThisBuild.macroLabel,
				 android_getCpuFamily(),
				 android_getCpuFeatures()));
	EXPECT_STREQ(getTarget(), "Default");

	jni.failing = 1;
	EXPECT_EQ(Java_com_brelk_plumatorine_MainActivity_getCPUFeatures(
		      &jni.env, nullptr),
		  nullptr)
	    << "a failed NewStringUTF must reach Java as null";
}

} // namespace
