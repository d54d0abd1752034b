/*
 * The processor builds, and which one this is.
 */
#include "cpu/processor_build.h"

#include "cpu/arm_features.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>

#include "cpu/x86_features.h"
#endif

namespace plumatorine
{

extern constexpr ProcessorBuild kArmBuild = {ANDROID_CPU_FAMILY_ARM, "__arm__",
					     armFeaturesFromCpuinfo, nullptr};

#if defined(__i386__) || defined(__x86_64__)
namespace
{
CpuFeatureMask readX86Features()
{
	unsigned int eax, ebx, ecx, edx;
	if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
		return 0;
	return x86FeaturesFromCpuid(ecx);
}
} // namespace
#endif

#if defined(__arm__)
extern constexpr ProcessorBuild kThisBuild = kArmBuild;
#elif defined(__aarch64__)
/* 64-bit ARM lies outside the families the report knows. */
extern constexpr ProcessorBuild kThisBuild = {ANDROID_CPU_FAMILY_UNKNOWN,
					      "__aarch64__", nullptr, nullptr};
#elif defined(__x86_64__)
extern constexpr ProcessorBuild kThisBuild = {
    ANDROID_CPU_FAMILY_X86, "__x86_64__", nullptr, readX86Features};
#elif defined(__i386__)
extern constexpr ProcessorBuild kThisBuild = {
    ANDROID_CPU_FAMILY_X86, "__i386__", nullptr, readX86Features};
#else
#error "no processor build for this processor: add one above"
#endif

} // namespace plumatorine
