// SPDX-License-Identifier: Apache-2.0
// impostor_probe IMPOSTOR LIBRARY: with IMPOSTOR loaded first and globally,
// as any library the app loaded earlier may be, LIBRARY loaded as a JVM loads
// it still builds its report from its own answers.
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/processor_build.h"
#include "tests/support/fake_jni.h"
#include "tests/support/fixtures.h"

namespace
{

// Loads the impostor globally and then the library locally, fetches the same family query through
// the global scope and through both handles, and calls the library's JNI entry with a fake
// environment. The report captured in jni.text must equal one built from the library's own
// answers. The order of the two dlopen() calls matters, since a default lookup finds the globally
// loaded names first.
template <typename Function> Function find(void *handle, const char *name)
{
	void *symbol = dlsym(handle, name);
	if (symbol == nullptr) {
		fprintf(stderr, "FAIL: no %s: %s\n", name, dlerror());
		return nullptr;
	}
	return reinterpret_cast<Function>(symbol);
}

using Family = CpuFamilyId (*)();
using Features = uint64_t (*)();
using Entry = jstring (*)(JNIEnv *, jobject);

} // namespace

int main(int argc, char **argv)
{
	if (argc != 3)
		return 2;
	void *impostor = dlopen(argv[1], RTLD_NOW | RTLD_GLOBAL);
	void *library = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
	if (impostor == nullptr || library == nullptr) {
		fprintf(stderr, "FAIL: dlopen: %s\n", dlerror());
		return 1;
	}
	const Family globalFamily =
	    find<Family>(RTLD_DEFAULT, "android_getCpuFamily");
	const Family impostorFamily =
	    find<Family>(impostor, "android_getCpuFamily");
	const Family ownFamily = find<Family>(library, "android_getCpuFamily");
	const Features ownFeatures =
	    find<Features>(library, "android_getCpuFeatures");
	const Entry entry = find<Entry>(
	    library, "Java_com_brelk_plumatorine_MainActivity_getCPUFeatures");
	// Tested only after the five lookups, so one run names every missing symbol; find() has
	// already printed the reason.
	if (!globalFamily || !impostorFamily || !ownFamily || !ownFeatures ||
	    !entry)
		return 1;
	// Without this check a pass could prove nothing: the impostor must win the default lookup, and
	// its family must differ from the library's.
	if (globalFamily() != impostorFamily() ||
	    ownFamily() == impostorFamily()) {
		fprintf(stderr,
			"FAIL: the impostor is not in front (global "
			"answer %d, own %d)\n",
			globalFamily(), ownFamily());
		return 1;
	}

	FakeJni jni;
	initFakeJni(&jni);
	entry(&jni.env, nullptr);
	const std::string report = jni.text;
	// The family side comes from the build's constants and the features from the library's own
	// handle, so neither passes through a global lookup.
	const std::string expected = expectedReport(
	    buildFacts(plumatorine::kThisBuild.abi), ownFeatures());
	if (report != expected) {
		fprintf(stderr,
			"FAIL: the report follows the impostor:\n%s\n"
			"expected:\n%s\n",
			report.c_str(), expected.c_str());
		return 1;
	}
	printf("with a library of the same names loaded first, the report "
	       "still names family %d and target Default\n",
	       ownFamily());
	return 0;
}
