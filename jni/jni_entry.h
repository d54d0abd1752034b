/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The native method of com.brelk.plumatorine.MainActivity, as the JVM binds
 * it by name: String getCPUFeatures().  Returns what NewStringUTF returns
 * for the report of this process's processor; if that fails, null with the
 * JVM's exception pending.  The receiver is not used.
 */
#ifndef PLUMATORINE_JNI_JNI_ENTRY_H
#define PLUMATORINE_JNI_JNI_ENTRY_H

#include <jni.h>

extern "C" jstring
Java_com_brelk_plumatorine_MainActivity_getCPUFeatures(JNIEnv *env, jobject);

#endif
