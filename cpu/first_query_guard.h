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
 * Runs @work with the calling thread's cancellation disabled (and
 * deferred) and its asynchronous signals blocked (every signal but the
 * synchronous ones a fault raises, and the C library's reserved ones, whose
 * state stays the C library's), so that no handler runs inside it and
 * nothing ends the thread or jumps out of it there.  Then restores errno,
 * the mask, the cancel type and the cancel state, in that order: a signal
 * pending meanwhile is handled, and a cancel acts, with the caller's errno
 * and mask.  What could not be changed (a system-call filter may deny the
 * mask's call) is not restored.  @work must reach no cancellation point of
 * the C library (docs/guarantees.md says why).  Async-signal-safe;
 * allocates nothing.
 */
CpuDetectionState runGuarded(CpuDetectionState (*work)());

} // namespace plumatorine

#endif
