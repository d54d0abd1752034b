// SPDX-License-Identifier: Apache-2.0
// The exported queries and the JNI entry of the real shared library.
#include <gtest/gtest.h>

#include <string>

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/processor_build.h"
#include "tests/support/fake_jni.h"
#include "tests/support/fixtures.h"

namespace
{

// The codes and bits every app is built against, as literals.
TEST(PublicHeader, HasTheFamilyCodesAndFeatureBits)
{
	const struct {
		const char *name;
		long long value, expected;
	} cases[] = {
	    {"FAMILY_UNKNOWN", ANDROID_CPU_FAMILY_UNKNOWN, 0},
	    {"FAMILY_ARM", ANDROID_CPU_FAMILY_ARM, 1},
	    {"FAMILY_X86", ANDROID_CPU_FAMILY_X86, 2},
	    {"FAMILY_MIPS", ANDROID_CPU_FAMILY_MIPS, 3},
	    {"ARM_FEATURE_ARMv7", ANDROID_CPU_ARM_FEATURE_ARMv7, 1},
	    {"ARM_FEATURE_VFPv3", ANDROID_CPU_ARM_FEATURE_VFPv3, 2},
	    {"ARM_FEATURE_NEON", ANDROID_CPU_ARM_FEATURE_NEON, 4},
	    {"ARM_FEATURE_LDREX_STREX", ANDROID_CPU_ARM_FEATURE_LDREX_STREX, 8},
	    {"X86_FEATURE_SSSE3", ANDROID_CPU_X86_FEATURE_SSSE3, 1},
	    {"X86_FEATURE_POPCNT", ANDROID_CPU_X86_FEATURE_POPCNT, 2},
	    {"X86_FEATURE_MOVBE", ANDROID_CPU_X86_FEATURE_MOVBE, 4},
	};
	for (const auto &c : cases)
		EXPECT_EQ(c.value, c.expected) << "ANDROID_CPU_" << c.name;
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
	const BuildFacts build = buildFacts(plumatorine::kThisBuild.abi);
	EXPECT_EQ(android_getCpuFamily(), build.family);
	EXPECT_EQ(android_getCpuCount() >= 1, true);
	EXPECT_EQ(android_getCpuFeatures() >> 32, 0u);
	EXPECT_EQ(std::string(jni.text),
		  expectedReport(build, android_getCpuFeatures()));
	EXPECT_STREQ(getTarget(), "Default");

	jni.failing = 1;
	EXPECT_EQ(Java_com_brelk_plumatorine_MainActivity_getCPUFeatures(
		      &jni.env, nullptr),
		  nullptr)
	    << "a failed NewStringUTF must reach Java as null";
}

// A JNI wrapper (a C++ one over the JVM's table, say) may throw from
// NewStringUTF: the exception must unwind through the library's frames to
// the caller, on every processor.
struct WrapperError {
	int code;
};

extern "C" jstring throwingNewStringUTF(JNIEnv *, const char *)
{
	throw WrapperError{42};
}

TEST(JniEntry, PassesACallersExceptionThrough)
{
	FakeJni jni;
	initFakeJni(&jni);
	jni.table.NewStringUTF = throwingNewStringUTF;
	int caught = 0;
	try {
		Java_com_brelk_plumatorine_MainActivity_getCPUFeatures(&jni.env,
								       nullptr);
	} catch (const WrapperError &e) {
		caught = e.code;
	}
	EXPECT_EQ(caught, 42);
}

} // namespace
