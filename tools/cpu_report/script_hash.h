/* SPDX-License-Identifier: Apache-2.0 */
/*
 * The hash by which a page's Content-Security-Policy allows its one inline
 * script ('sha256-...'), made from the script itself, so that the two never
 * drift apart.
 */
#ifndef PLUMATORINE_TOOLS_CPU_REPORT_SCRIPT_HASH_H
#define PLUMATORINE_TOOLS_CPU_REPORT_SCRIPT_HASH_H

#include <stddef.h>

namespace cpureport
{

struct ScriptHash {
	unsigned char digest[32]; // SHA-256 (FIPS 180-4)
	char base64[45];          // the digest in base64 (RFC 4648), padded
};

/* scriptHash - the SHA-256 of the @length bytes at @script, both ways. */
ScriptHash scriptHash(const char *script, size_t length);

} // namespace cpureport

#endif
