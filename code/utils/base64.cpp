/*
 * Converts bytes to padded base64 text and back. Both directions gather 24 bits at a time, as
 * three bytes or four 6-bit values, and treat a short last group separately. The decoder reads up
 * to the first character outside the alphabet, padding included, and returns what it has by then.
 */
#include "utils/base64.h"

#include <cctype>

// A character's position is its 6-bit value; sextet_of computes the inverse and must stay in step.
const char* const base64_chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool is_base64(unsigned char c)
{
	// isalnum depends on the locale, so bytes from 0x80 up are excluded first.
	return (c < 0x80 && std::isalnum(c)) || c == '+' || c == '/';
}

void base64_encode(std::stringstream& sstream, const unsigned char* bytes_to_encode, unsigned int in_len)
{
	unsigned int i = 0;
	for (; i + 3 <= in_len; i += 3) {
		const unsigned int group = (bytes_to_encode[i] << 16) | (bytes_to_encode[i + 1] << 8) | bytes_to_encode[i + 2];
		sstream << base64_chars[(group >> 18) & 0x3F] << base64_chars[(group >> 12) & 0x3F]
		        << base64_chars[(group >> 6) & 0x3F] << base64_chars[group & 0x3F];
	}
	const unsigned int rest = in_len - i;
	// Missing bytes count as zero bits: the single byte 0x4D gives the values 19 and 16, hence
	// "TQ==".
	if (rest == 1) {
		const unsigned int group = bytes_to_encode[i] << 16;
		sstream << base64_chars[(group >> 18) & 0x3F] << base64_chars[(group >> 12) & 0x3F] << "==";
	} else if (rest == 2) {
		const unsigned int group = (bytes_to_encode[i] << 16) | (bytes_to_encode[i + 1] << 8);
		sstream << base64_chars[(group >> 18) & 0x3F] << base64_chars[(group >> 12) & 0x3F]
		        << base64_chars[(group >> 6) & 0x3F] << '=';
	}
}

TQX_string base64_encode(const unsigned char* bytes_to_encode, unsigned int in_len)
{
	std::stringstream sstream;
	base64_encode(sstream, bytes_to_encode, in_len);
	return sstream.str();
}

namespace {

unsigned int sextet_of(unsigned char c)
{
	if (c >= 'A' && c <= 'Z') {
		return c - 'A';
	}
	if (c >= 'a' && c <= 'z') {
		return c - 'a' + 26;
	}
	if (c >= '0' && c <= '9') {
		return c - '0' + 52;
	}
	// Callers must have checked is_base64 first, since anything else would land on 63 here.
	return c == '+' ? 62 : 63;
}

} // namespace

TQX_string base64_decode(const TQX_string& encoded_string)
{
	TQX_string out;
	unsigned int group = 0;
	int taken = 0;
	for (const char ch : encoded_string) {
		const auto c = static_cast<unsigned char>(ch);
		if (c == '=' || !is_base64(c)) {
			break;
		}
		group = (group << 6) | sextet_of(c);
		if (++taken == 4) {
			out += static_cast<char>((group >> 16) & 0xFF);
			out += static_cast<char>((group >> 8) & 0xFF);
			out += static_cast<char>(group & 0xFF);
			group = 0;
			taken = 0;
		}
	}
	// A partial group of k characters holds k - 1 whole bytes; a lone character holds none.
	if (taken == 2) {
		// Two characters carry 12 bits, of which the low 4 are filler: "TQ" gives 1232, and
		// shifting by 4 restores 0x4D. Three carry 18 bits with 2 of filler.
		out += static_cast<char>((group >> 4) & 0xFF);
	} else if (taken == 3) {
		out += static_cast<char>((group >> 10) & 0xFF);
		out += static_cast<char>((group >> 2) & 0xFF);
	}
	return out;
}
