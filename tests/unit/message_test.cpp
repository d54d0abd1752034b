// SPDX-License-Identifier: Apache-2.0
// cpu-report's escaped text and its JSON strings, against literal bytes:
// every boundary of well-formed UTF-8 (RFC 3629), and what a JSON string
// makes of each byte the tool's own text may hold.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "tools/cpu_report/message.h"
#include "tools/cpu_report/output.h"
#include "tools/cpu_report/script_hash.h"

namespace
{

using cpureport::escaped;

std::string shown(const std::string &bytes)
{
	return escaped({bytes.data(), bytes.size()}, 64).text();
}

// Each sequence at the edges of its lead and continuation bytes: kept
// where well formed, every byte \xHH where not.
TEST(Message, KeepsOnlyWellFormedUtf8)
{
	const struct {
		const char *bytes, *expected;
	} cases[] = {
	    {"\xC2\x80", "\\xC2\\x80"}, // U+0080, a C1 control
	    {"\xC2\x9F", "\\xC2\\x9F"}, // U+009F, the last C1 control
	    {"\xC2\xA0", "\xC2\xA0"},   // U+00A0
	    {"\xC2\xBF", "\xC2\xBF"},
	    {"\xC2\xC0", "\\xC2\\xC0"}, // a continuation past BF
	    {"\xDF\xBF", "\xDF\xBF"},   // U+07FF, the last of two bytes
	    {"\xC1\xBF", "\\xC1\\xBF"}, // overlong
	    {"\xC0\x80", "\\xC0\\x80"},
	    {"\xE0\xA0\x80", "\xE0\xA0\x80"},    // U+0800
	    {"\xE0\x9F\xBF", "\\xE0\\x9F\\xBF"}, // overlong
	    {"\xE1\x80\x80", "\xE1\x80\x80"},
	    {"\xE1\x7F\x80", "\\xE1\\x7F\\x80"}, // a continuation below 80
	    {"\xE1\x80\xC0", "\\xE1\\x80\\xC0"},
	    {"\xEC\xBF\xBF", "\xEC\xBF\xBF"},
	    {"\xED\x9F\xBF", "\xED\x9F\xBF"},    // U+D7FF
	    {"\xED\xA0\x80", "\\xED\\xA0\\x80"}, // U+D800, a surrogate
	    {"\xEE\x80\x80", "\xEE\x80\x80"},
	    {"\xEF\xBF\xBF", "\xEF\xBF\xBF"},
	    {"\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},     // U+10000
	    {"\xF0\x8F\xBF\xBF", "\\xF0\\x8F\\xBF\\xBF"}, // overlong
	    {"\xF3\xBF\xBF\xBF", "\xF3\xBF\xBF\xBF"},
	    {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},     // U+10FFFF
	    {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}, // past U+10FFFF
	    {"\xF5\x80\x80\x80", "\\xF5\\x80\\x80\\x80"},
	    {"\xE0\xA0", "\\xE0\\xA0"}, // cut short
	    {"\x1B[2J\x7F\\", "\\x1B[2J\\x7F\\x5C"},
	    {"plain", "plain"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(shown(c.bytes), c.expected) << shown(c.bytes);
}

TEST(Message, CutsAtACharactersStart)
{
	cpureport::BasicMessage<6> m;
	m.add("ab\xC3\xA9\xC3\xA9");
	EXPECT_STREQ(m.text(), "ab\xC3\xA9");
}

// What printJsonString writes to standard output.
std::string asJson(const char *s)
{
	fflush(stdout);
	FILE *file = tmpfile();
	const int saved = dup(STDOUT_FILENO);
	dup2(fileno(file), STDOUT_FILENO);
	cpureport::printJsonString(s);
	fflush(stdout);
	dup2(saved, STDOUT_FILENO);
	close(saved);
	std::string out(64, '\0');
	rewind(file);
	out.resize(fread(&out[0], 1, out.size(), file));
	fclose(file);
	return out;
}

TEST(Message, JsonStringsEscapeWhatJsonNeeds)
{
	EXPECT_EQ(asJson("a\"b\\c"), "\"a\\\"b\\\\c\"");
	EXPECT_EQ(asJson("line\nend"), "\"line\\nend\"");
	EXPECT_EQ(asJson("tab\tbell\a"), "\"tab\\u0009bell\\u0007\"");
	EXPECT_EQ(asJson("\xC3\xA9"), "\"\xC3\xA9\"");
}

// The page's script hash: FIPS 180-4's own examples, in base64.
TEST(ScriptHash, IsSha256InBase64)
{
	EXPECT_STREQ(cpureport::scriptHash("abc", 3).base64,
		     "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
	EXPECT_STREQ(cpureport::scriptHash("", 0).base64,
		     "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
	const char *two =
	    "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
	EXPECT_STREQ(cpureport::scriptHash(two, strlen(two)).base64,
		     "JI1qYdIGOLjlwCaTDD5gOaM85Flk/yFn9uzt1BnbBsE=");
}

} // namespace
