// Prints what the real shared library answers in this process, and the
// report its JNI entry hands to Java:
//   family F / features 0xN / count C / report: / the report text
#include <stdio.h>

#include <plumatorinetest/plumatorinetest.h>

#include "tests/support/fake_jni.h"

int main()
{
	FakeJni jni;
	initFakeJni(&jni);
	Java_com_brelk_plumatorine_MainActivity_getCPUFeatures(&jni.env,
							       nullptr);
	printf("family %d\nfeatures 0x%llx\ncount %d\nreport:\n%s\n",
	       static_cast<int>(android_getCpuFamily()),
	       static_cast<unsigned long long>(android_getCpuFeatures()),
	       android_getCpuCount(), jni.text);
	return jni.calls == 1 ? 0 : 1;
}
