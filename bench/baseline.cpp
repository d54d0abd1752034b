// SPDX-License-Identifier: Apache-2.0
// The floors the queries and the JNI entry are measured against, in a shared
// library of their own so that they are called as the library is: through
// the PLT, and by the JVM.
#include <stdint.h>
#include <string.h>

#include <jni.h>

namespace
{

uint64_t gBaselineValue = 0xF;
char gKeptBytes[300];

} // namespace

// A function that returns a global, called across a library boundary.
extern "C" __attribute__((visibility("default"))) uint64_t plumaBenchGlobal()
{
	return gBaselineValue;
}

// static native void keep(String s): keeps the bytes of @s for same().
extern "C" JNIEXPORT void JNICALL Java_JniBench_keep(JNIEnv *env, jclass,
						     jstring s)
{
	const char *bytes = env->GetStringUTFChars(s, nullptr);
	if (bytes == nullptr)
		return;
	strncpy(gKeptBytes, bytes, sizeof gKeptBytes - 1);
	env->ReleaseStringUTFChars(s, bytes);
}

// static native String same(): the kept bytes, through NewStringUTF.
extern "C" JNIEXPORT jstring JNICALL Java_JniBench_same(JNIEnv *env, jclass)
{
	return env->NewStringUTF(gKeptBytes);
}
