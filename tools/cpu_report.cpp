/*
 * cpu-report: what libplumatorinetest.so answers on a 32-bit ARM device,
 * worked out from files captured on that device.
 *
 *   cpu-report CPUINFO [PRESENT POSSIBLE]
 *
 * CPUINFO is a copy of the device's /proc/cpuinfo, PRESENT and POSSIBLE of
 * /sys/devices/system/cpu/present and .../possible.  Without the two lists the
 * core count is what the library answers when it cannot read them: 1.
 *
 * Prints the family, the feature mask, the core count and the report text.
 * Exits 0; 2 for bad arguments; 1 when a named file cannot be read, after
 * printing the answers the library gives in that case.
 */
#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include "cpu-internal.h"
#include "report.h"

static int checkReadable(const char *path)
{
	char probe[1];
	if (readFileChunk(path, probe, sizeof probe) >= 0)
		return 1;
	const int error = errno;
	fprintf(stderr, "cpu-report: cannot read %s: %s\n", path,
		strerror(error));
	return 0;
}

int main(int argc, char **argv)
{
	if (argc != 2 && argc != 4) {
		fprintf(stderr,
			"usage: cpu-report CPUINFO [PRESENT POSSIBLE]\n"
			"  CPUINFO            a copy of the device's "
			"/proc/cpuinfo\n"
			"  PRESENT POSSIBLE   copies of "
			"/sys/devices/system/cpu/present and possible\n");
		return 2;
	}

	/* A path that names no file stands for a list the library cannot read. */
	const CpuSources sources = {argv[1], argc == 4 ? argv[2] : "",
				    argc == 4 ? argv[3] : ""};
	int readable = 1;
	for (int i = 1; i < argc; i++)
		readable &= checkReadable(argv[i]);

	const CpuFamilyId family = ANDROID_CPU_FAMILY_ARM;
	CpuFeatureMask features = 0;
	int count = 1;
	detectCpuFrom(&sources, armFeaturesFromCpuinfo, &features, &count);

	char report[PLUMA_REPORT_CAPACITY];
	buildFeatureReport(report, "__arm__", "Default", family, features);
	printf("android_getCpuFamily:   %" PRId32 " (ANDROID_CPU_FAMILY_ARM)\n"
	       "android_getCpuFeatures: 0x%" PRIx64 "\n"
	       "android_getCpuCount:    %d\n"
	       "getCPUFeatures():\n%s\n",
	       family, features, count, report);
	return readable ? 0 : 1;
}
