// SPDX-License-Identifier: Apache-2.0
// Prints what the real shared library answers in this process, whether its
// first query kept errno as the caller left it, and the report its JNI entry
// hands to Java:
//   family F / features 0xN / count C / errno kept|changed / report: / text
// With --abi, only the Android ABI this build is for, as the library's
// table of builds picks it from the compiler's macros.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/processor_build.h"
#include "tests/support/fake_jni.h"

int main(int argc, char **argv)
{
	if (argc == 2 && strcmp(argv[1], "--abi") == 0)
		return puts(plumatorine::kThisBuild.abi) >= 0 ? 0 : 1;
	FakeJni jni;
	initFakeJni(&jni);
	errno = ENOTRECOVERABLE;
	const CpuFamilyId family = android_getCpuFamily();
	const bool errnoKept = errno == ENOTRECOVERABLE;
	Java_com_brelk_plumatorine_MainActivity_getCPUFeatures(&jni.env,
							       nullptr);
	printf("family %d\nfeatures 0x%llx\ncount %d\nerrno %s\nreport:\n%s\n",
	       static_cast<int>(family),
	       static_cast<unsigned long long>(android_getCpuFeatures()),
	       android_getCpuCount(), errnoKept ? "kept" : "changed", jni.text);
	return jni.calls == 1 ? 0 : 1;
}
