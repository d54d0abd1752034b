// SPDX-License-Identifier: Apache-2.0
// Makes the first query, then later queries and reports, with a marker
// written to stderr between the phases, for check_syscalls.sh to read in an
// strace log.
#include <string.h>
#include <unistd.h>

#include <plumatorinetest/plumatorinetest.h>
#include "tests/support/fake_jni.h"

namespace
{

void mark(const char *phase)
{
	const ssize_t ignored = write(2, phase, strlen(phase));
	(void)ignored;
}

} // namespace

int main()
{
	FakeJni jni;
	initFakeJni(&jni);
	unsigned long long sink = 0;

	mark("phase:first-query\n");
	sink += (unsigned)android_getCpuCount();
	mark("phase:later\n");
	for (int i = 0; i < 100; i++) {
		sink += (unsigned)android_getCpuFamily();
		sink += android_getCpuFeatures();
		sink += (unsigned)android_getCpuCount();
		Java_com_brelk_plumatorine_MainActivity_getCPUFeatures(&jni.env,
								       nullptr);
	}
	mark("phase:end\n");
	return sink == 0 || jni.calls != 100;
}
