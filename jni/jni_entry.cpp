/*
 * The library's Java face: the native method of
 * com.brelk.plumatorine.MainActivity, and the build-target label.
 */
#include <jni.h>

#include "cpu-internal.h"
#include "report.h"

PLUMA_EXPORT const char *getTarget()
{
	return "Default";
}

/*
 * String getCPUFeatures(): the report for this process's processor.  Returns
 * what NewStringUTF returns; if that fails, null with the JVM's exception
 * pending.
 */
extern "C" PLUMA_EXPORT jstring
Java_com_brelk_plumatorine_MainActivity_getCPUFeatures(JNIEnv *env, jobject)
{
	char report[PLUMA_REPORT_CAPACITY];
	const CpuFamilyId family = android_getCpuFamily();
	const CpuFeatureMask features = android_getCpuFeatures();
	buildFeatureReport(report, kProcessorMacroLabel, getTarget(), family,
			   features);
	return env->NewStringUTF(report);
}
