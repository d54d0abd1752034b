// SPDX-License-Identifier: Apache-2.0
/*
 * SHA-256 and base64, for a page's script hash.
 */
#include "tools/cpu_report/script_hash.h"

#include <stdint.h>
#include <string.h>

namespace cpureport
{

namespace
{

/* SHA-256 (FIPS 180-4) of @length bytes at @data, into @digest. */
void sha256(const unsigned char *data, size_t length, unsigned char digest[32])
{
	static const uint32_t k[64] = {
	    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b,
	    0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01,
	    0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7,
	    0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc,
	    0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152,
	    0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147,
	    0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
	    0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
	    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819,
	    0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08,
	    0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f,
	    0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208,
	    0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
	uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
			 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
	// @n must be from 1 to 31: with 0 the left shift would be by 32, which is undefined for a
	// 32-bit value.
	const auto rotr = [](uint32_t x, int n) {
		return x >> n | x << (32 - n);
	};
	// Room for the data, one 0x80 byte and the 8-byte bit length, rounded up to whole blocks. 55
	// bytes give 127 / 64 = 1 block; 56 give 128 / 64 = 2.
	const size_t blocks = (length + 9 + 63) / 64;
	for (size_t block = 0; block < blocks; block++) {
		uint32_t w[64];
		for (int i = 0; i < 16; i++) {
			uint32_t word = 0;
			for (int j = 0; j < 4; j++) {
				// The position in the padded message. The padding is made up byte by byte as it is
				// reached, so the input is neither copied nor read past its end.
				const size_t at =
				    block * 64 + size_t(i) * 4 + size_t(j);
				const uint64_t bits = uint64_t{length} * 8;
				unsigned char byte = 0;
				if (at < length)
					byte = data[at];
				else if (at == length)
					byte = 0x80;
				else if (at >= blocks * 64 - 8)
					byte = static_cast<unsigned char>(
					    bits >>
					    (8 * (blocks * 64 - 1 - at)));
				word = word << 8 | byte;
			}
			w[i] = word;
		}
		for (int i = 16; i < 64; i++) {
			const uint32_t s0 = rotr(w[i - 15], 7) ^
					    rotr(w[i - 15], 18) ^
					    w[i - 15] >> 3;
			const uint32_t s1 = rotr(w[i - 2], 17) ^
					    rotr(w[i - 2], 19) ^ w[i - 2] >> 10;
			w[i] = w[i - 16] + s0 + w[i - 7] + s1;
		}
		uint32_t v[8];
		memcpy(v, h, sizeof v);
		for (int i = 0; i < 64; i++) {
			const uint32_t s1 =
			    rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
			const uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
			// t1, s0 and maj must all be computed before the memmove, which overwrites the values
			// they read.
			const uint32_t t1 = v[7] + s1 + ch + k[i] + w[i];
			const uint32_t s0 =
			    rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
			const uint32_t maj =
			    (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
			// Moves each word up one place and drops the last, already used in t1. The old v[3] is
			// now in v[4], which is why t1 is added there.
			memmove(v + 1, v, 7 * sizeof v[0]);
			v[4] += t1;
			v[0] = t1 + s0 + maj;
		}
		// h carries over from block to block, so the blocks must be processed in order.
		for (int i = 0; i < 8; i++)
			h[i] += v[i];
	}
	// Highest byte of each word first, whatever the machine's byte order: byte 0 is h[0] >> 24,
	// byte 3 is h[0] >> 0, byte 4 is h[1] >> 24.
	for (int i = 0; i < 32; i++)
		digest[i] =
		    static_cast<unsigned char>(h[i / 4] >> (24 - 8 * (i % 4)));
}

/* @length bytes at @data in base64 (RFC 4648), padded, into @out. */
void toBase64(const unsigned char *data, size_t length, char *out)
{
	static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"
				      "opqrstuvwxyz0123456789+/";
	// Each group of up to 3 bytes becomes 4 characters. A 32-byte digest makes 11 groups, the last
	// with 2 bytes and so one '=': 44 characters and the terminator, exactly the 45 of
	// ScriptHash::base64.
	for (size_t i = 0; i < length; i += 3) {
		const uint32_t n =
		    uint32_t{data[i]} << 16 |
		    (i + 1 < length ? uint32_t{data[i + 1]} << 8 : 0) |
		    (i + 2 < length ? uint32_t{data[i + 2]} : 0);
		*out++ = kDigits[n >> 18 & 63];
		*out++ = kDigits[n >> 12 & 63];
		*out++ = i + 1 < length ? kDigits[n >> 6 & 63] : '=';
		*out++ = i + 2 < length ? kDigits[n & 63] : '=';
	}
	*out = '\0';
}

} // namespace

ScriptHash scriptHash(const char *script, size_t length)
{
	ScriptHash hash;
	sha256(reinterpret_cast<const unsigned char *>(script), length,
	       hash.digest);
	toBase64(hash.digest, sizeof hash.digest, hash.base64);
	return hash;
}

} // namespace cpureport
