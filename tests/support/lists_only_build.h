/* SPDX-License-Identifier: Apache-2.0 */
// A build without cpuinfo rules, as arm64-v8a is: detection counts the
// cores from the two CPU lists alone.
#ifndef PLUMATORINE_TESTS_LISTS_ONLY_BUILD_H
#define PLUMATORINE_TESTS_LISTS_ONLY_BUILD_H

#include "cpu/processor_build.h"

inline constexpr plumatorine::ProcessorBuild kListsOnlyBuild = {
    "test", ANDROID_CPU_FAMILY_UNKNOWN, "__test__",
    plumatorine::FeatureSource::kNone};

#endif
