// SPDX-License-Identifier: Apache-2.0
// The floors the queries, the first query and the JNI entry are measured
// against, in a shared library of their own so that they are called as the
// library is: through the PLT, from code the process has not run yet, and
// by the JVM.
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include <jni.h>

#include "cpu/cpu_list.h"
#include "cpu/detect.h"

namespace
{

uint64_t gBaselineValue = 0xF;
char gKeptBytes[300];

void readOnce(const char *path, char *buffer, size_t size)
{
	const int fd = open(path, O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return;
	const ssize_t got = read(fd, buffer, size);
	(void)got;
	close(fd);
}

} // namespace

// The first query's floor: opening, reading and closing the files the
// build reads (/proc/cpuinfo only if @withCpuinfo, then the two CPU lists)
// with the same buffers and, on x86, one CPUID leaf 1.
extern "C" __attribute__((visibility("default"))) void
plumaBenchBareReads(bool withCpuinfo)
{
	using namespace plumatorine;
	char list[kCpuListCapacity];
	if (withCpuinfo) {
		char cpuinfo[kCpuinfoCapacity];
		readOnce(kKernelCpuSources.cpuinfo, cpuinfo, sizeof cpuinfo);
	}
	readOnce(kKernelCpuSources.present, list, sizeof list);
	readOnce(kKernelCpuSources.possible, list, sizeof list);
#if defined(__i386__) || defined(__x86_64__)
	unsigned int eax, ebx, ecx, edx;
	__cpuid(1, eax, ebx, ecx, edx);
	__asm__ volatile("" : : "r"(eax), "r"(ebx), "r"(ecx), "r"(edx));
#endif
}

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
