/* SPDX-License-Identifier: Apache-2.0 */
/*
 * Marks the library's exported functions; everything else is built hidden.
 * The version script (cmake/exports.map) is the list of what may be marked.
 */
#ifndef PLUMATORINE_CPU_EXPORT_H
#define PLUMATORINE_CPU_EXPORT_H

#define PLUMA_EXPORT __attribute__((visibility("default")))

#endif
