/* SPDX-License-Identifier: Apache-2.0 */
// A JNIEnv whose only working function is NewStringUTF, which keeps a copy
// of the text it is given: lets native tests call the JNI entry directly.
// Written against what the JDK's <jni.h> and Android's have in common, as
// the entry is.
#ifndef PLUMATORINE_TESTS_FAKE_JNI_H
#define PLUMATORINE_TESTS_FAKE_JNI_H

#include <string.h>

#include "jni/jni_entry.h"

// The function table's type, JNINativeInterface_ in the JDK's header and
// JNINativeInterface in Android's: what JNIEnv's "functions" points to.
template <typename Pointer> struct PointedTo;
template <typename T> struct PointedTo<const T *> {
	using Type = T;
};
using JniFunctionTable = PointedTo<decltype(JNIEnv::functions)>::Type;

struct FakeJni {
	JNIEnv env; // first, so a JNIEnv* is a FakeJni*
	JniFunctionTable table;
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
