/* SPDX-License-Identifier: Apache-2.0 */
/*
 * What the first query holds off while it reads the kernel's files.
 */
#ifndef PLUMATORINE_CPU_FIRST_QUERY_GUARD_H
#define PLUMATORINE_CPU_FIRST_QUERY_GUARD_H

#include "cpu/detection_state.h"

namespace plumatorine
{

/*
 * runGuarded - @work's result, run with nothing else let in on the thread
 *
 * Runs @work with the calling thread's asynchronous signals blocked: every
 * signal but the synchronous ones a fault raises, and but the C library's
 * reserved ones where it cannot cancel threads (bionic); where it can, its
 * cancellation signal is among those blocked.  So no handler runs inside
 * @work, and nothing ends the thread or jumps out of it there.  Then gives
 * back errno and, last, the mask: a handler can run only before the guard's
 * first step or after its last, so one that jumps out finds the caller's
 * errno, mask, cancel state and type as they were, and a signal or cancel
 * held meanwhile acts with them.  A mask that could not be set (a
 * system-call filter may deny the call) is not restored.  @work must reach
 * no cancellation point of the C library: a deferred cancel would act
 * there.  Async-signal-safe; allocates nothing.
 */
CpuDetectionState runGuarded(CpuDetectionState (*work)());

} // namespace plumatorine

#endif
