/* SPDX-License-Identifier: Apache-2.0 */
// A JNIEnv whose only working function is NewStringUTF, which keeps a copy
// of the text it is given: lets native tests call the JNI entry directly.
#ifndef PLUMATORINE_TESTS_FAKE_JNI_H
#define PLUMATORINE_TESTS_FAKE_JNI_H

#include <jni.h>
#include <string.h>

extern "C" jstring
Java_com_brelk_plumatorine_MainActivity_getCPUFeatures(JNIEnv *, jobject);

struct FakeJni {
	JNIEnv_ env; // first, so a JNIEnv* is a FakeJni*
	JNINativeInterface_ table;
	char text[1024];
	int calls;
	int failing; // NewStringUTF fails, as when the JVM is out of memory
};

extern "C" inline jstring fakeNewStringUTF(JNIEnv *env, const char *utf)
{
	FakeJni *jni = reinterpret_cast<FakeJni *>(env);
	const size_t length = strnlen(utf, sizeof jni->text - 1);
	memcpy(jni->text, utf, length);
	jni->text[length] = '\0';
	jni->calls++;
	return jni->failing ? nullptr : reinterpret_cast<jstring>(jni);
}

inline void initFakeJni(FakeJni *jni)
{
	memset(static_cast<void *>(jni), 0, sizeof *jni);
	jni->table.NewStringUTF = fakeNewStringUTF;
	jni->env.functions = &jni->table;
}

#endif
