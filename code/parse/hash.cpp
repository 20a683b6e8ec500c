/*
 * Computes FNV-1a and MD5 hashes, with the overloads handing their bytes and length to one working
 * routine each.
 */
#include "parse/hash.h"

#include <md5.h>

uint32_t hash_fnv1a(const uint8_t* bytes, size_t length)
{
	// Empty input returns this start value unchanged. The unsigned product wraps at 32 bits, as
	// FNV-1a requires.
	uint32_t hash = 2166136261u;
	for (size_t i = 0; i < length; ++i) {
		hash ^= bytes[i];
		hash *= 16777619u;
	}
	return hash;
}

uint32_t hash_fnv1a(const void* data, size_t length)
{
	return hash_fnv1a(static_cast<const uint8_t*>(data), length);
}

uint32_t hash_fnv1a(const TQX_string& text)
{
	return hash_fnv1a(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TQX_string md5_hash(const char* data, size_t length)
{
	MD5_CTX ctx;
	MD5Init(&ctx);
	MD5Update(&ctx, reinterpret_cast<const uint8_t*>(data), length);
	uint8_t digest[MD5_DIGEST_LENGTH];
	MD5Final(digest, &ctx);

	static const char hex[] = "0123456789abcdef";
	TQX_string out(2 * MD5_DIGEST_LENGTH, '0');
	for (int i = 0; i < MD5_DIGEST_LENGTH; ++i) {
		// The high half comes first, so byte 0xAF becomes "af".
		out[2 * i] = hex[digest[i] >> 4];
		out[2 * i + 1] = hex[digest[i] & 0xF];
	}
	return out;
}

TQX_string md5_hash(const TQX_string& text)
{
	return md5_hash(text.data(), text.size());
}
