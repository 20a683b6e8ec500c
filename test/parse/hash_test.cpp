/*
 * Checks the MD5 and FNV-1a functions against known input and result pairs, running the same text
 * through the string overloads and the pointer-and-length ones so that these cannot drift apart.
 */
#include <gtest/gtest.h>

#include "parse/hash.h"

TEST(HashTest, Md5MatchesRfc1321Suite)
{
	const struct {
		const char* input;
		const char* digest;
	} cases[] = {
		{"", "d41d8cd98f00b204e9800998ecf8427e"},
		{"a", "0cc175b9c0f1b6a831c399e269772661"},
		{"abc", "900150983cd24fb0d6963f7d28e17f72"},
		{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
		{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
		{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
		{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
		 "57edf4a22be3c955ac49da2e2107b67a"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(md5_hash(TQX_string(c.input)), c.digest) << c.input;
		// strlen leaves out the terminator, so both overloads must hash the same bytes.
		EXPECT_EQ(md5_hash(c.input, strlen(c.input)), c.digest) << c.input;
	}
	// Exactly the given bytes: an embedded zero counts.
	EXPECT_NE(md5_hash("a\0b", 3), md5_hash("a", 1));
}

TEST(HashTest, Fnv1aMatchesPublishedValues)
{
	// Empty text mixes in no bytes, so its result is the FNV offset basis itself, 0x811c9dc5.
	const struct {
		const char* input;
		uint32_t hash;
	} cases[] = {{"", 0x811c9dc5u}, {"a", 0xe40c292cu}, {"foobar", 0xbf9cf968u}};
	for (const auto& c : cases) {
		const TQX_string text(c.input);
		EXPECT_EQ(hash_fnv1a(text), c.hash) << c.input;
		EXPECT_EQ(hash_fnv1a(reinterpret_cast<const uint8_t*>(c.input), strlen(c.input)), c.hash);
		EXPECT_EQ(hash_fnv1a(static_cast<const void*>(c.input), strlen(c.input)), c.hash);
	}
}
