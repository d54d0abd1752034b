// SPDX-License-Identifier: Apache-2.0
/*
 * The library's Java face: the native method of
 * com.brelk.plumatorine.MainActivity, and the build-target label its report
 * names.
 */
#include "jni/jni_entry.h"

#include <plumatorinetest/plumatorinetest.h>

#include "cpu/export.h"
#include "cpu/processor_build.h"
#include "report/feature_report.h"

PLUMA_EXPORT const char *getTarget()
{
	return plumatorine::kTargetLabel;
}

/*
 * The calls to the queries and getTarget() bind to this library's own
 * definitions (the library is linked -Bsymbolic-functions), whatever other
 * library in the process exports the same names.
 */
extern "C" PLUMA_EXPORT jstring
Java_com_brelk_plumatorine_MainActivity_getCPUFeatures(JNIEnv *env, jobject)
{
	constexpr plumatorine::FeatureNames kNames =
	    plumatorine::featureNames(plumatorine::kThisBuild.family);
	char report[plumatorine::kReportCapacity];
	const CpuFamilyId family = android_getCpuFamily();
	const CpuFeatureMask features = android_getCpuFeatures();
	plumatorine::buildFeatureReport(report,
					plumatorine::kThisBuild.macroLabel,
					getTarget(), family, features, kNames);
	return env->NewStringUTF(report);
}
