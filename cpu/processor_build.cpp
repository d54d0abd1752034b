// SPDX-License-Identifier: Apache-2.0
/*
 * The processor's own answer.  Each build links only the code of its own
 * processor: the CPUID probe on x86, nothing elsewhere.
 */
#include "cpu/processor_build.h"

#if defined(__i386__) || defined(__x86_64__)
#include "cpu/x86_features.h"
#endif

namespace plumatorine
{

CpuFeatureMask askThisProcessor()
{
#if defined(__i386__) || defined(__x86_64__)
	return readX86Features();
#else
	return 0;
#endif
}

} // namespace plumatorine
