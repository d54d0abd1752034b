// SPDX-License-Identifier: Apache-2.0
/*
 * Which processor build this is.  Each build links only the code of its own
 * processor: the ARM rules on 32-bit ARM, the CPUID probe on x86.
 */
#include "cpu/processor_build.h"

#if defined(__i386__) || defined(__x86_64__)
#include "cpu/x86_features.h"
#endif

namespace plumatorine
{

#if defined(__arm__) && __ARM_ARCH >= 7
extern constexpr ProcessorBuild kThisBuild = kArmeabiV7aBuild;
#elif defined(__arm__)
extern constexpr ProcessorBuild kThisBuild = kArmeabiBuild;
#elif defined(__aarch64__)
extern constexpr ProcessorBuild kThisBuild = kArm64V8aBuild;
#elif defined(__x86_64__)
extern constexpr ProcessorBuild kThisBuild = kX86_64Build;
#elif defined(__i386__)
extern constexpr ProcessorBuild kThisBuild = kX86Build;
#elif defined(__mips__) && defined(__mips64)
extern constexpr ProcessorBuild kThisBuild = kMips64Build;
#elif defined(__mips__)
extern constexpr ProcessorBuild kThisBuild = kMipsBuild;
#elif defined(__riscv) && __riscv_xlen == 64
extern constexpr ProcessorBuild kThisBuild = kRiscv64Build;
#else
#error "no processor build for this processor: add one to kProcessorBuilds"
#endif

CpuFeatureMask askThisProcessor()
{
#if defined(__i386__) || defined(__x86_64__)
	return readX86Features();
#else
	return 0;
#endif
}

} // namespace plumatorine
