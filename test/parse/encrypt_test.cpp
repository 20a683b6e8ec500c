/*
 * Encrypts text in the three supported formats and checks that the detection functions name the
 * format and that decoding gives the text back. Two helpers size the buffers and cut the results
 * to the lengths the codec reports. Other tests fix details of the stored bytes: seven-bit
 * packing, position-dependent decoding, an unpaired last byte, and plain text that passes through
 * unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse/encrypt.h"

namespace {

std::vector<char> scramble(std::string text, int use_8bit, bool new_encrypt)
{
	std::vector<char> out(text.size() + 8);
	int len = 0;
	// The length written comes back in len, and the buffer is cut to it so that tests can compare
	// exact sizes.
	encrypt(text.data(), static_cast<int>(text.size()), out.data(), &len, use_8bit, new_encrypt);
	out.resize(static_cast<size_t>(len));
	return out;
}

std::string unscramble(const std::vector<char>& data)
{
	// Seven stored bytes can unpack to eight characters, so the output may be longer than the
	// input. For 14 bytes this reserves 16 + 8 = 24.
	std::vector<char> out(data.size() * 8 / 7 + 8);
	int len = -1;
	unencrypt(data.data(), static_cast<int>(data.size()), out.data(), &len);
	return std::string(out.data(), static_cast<size_t>(len));
}

} // namespace

TEST(EncryptTest, RoundTripsAllFormats)
{
	encrypt_init();
	// The lengths lie on both sides of the eight-character packing group, and the empty text, an
	// odd length and a long text cover the ends of the loops.
	const std::string texts[] = {"", "a", "1234567", "12345678", "#Ship Classes\n$Name: GTF Ulysses\n",
	                             std::string(23, 'x'), std::string(300, 'q') + "tail"};
	struct Format {
		int use_8bit;
		bool new_encrypt;
		const char* type;
	} formats[] = {{0, false, "Vantor 1 type encryption, 7-bit"},
	               {1, false, "Vantor 1 type encryption, 8-bit"},
	               {0, true, "Vantor 2 type encryption"}};
	for (const auto& f : formats) {
		for (const auto& text : texts) {
			const auto data = scramble(text, f.use_8bit, f.new_encrypt);
			EXPECT_EQ(is_encrypted(data.data()), 1);
			EXPECT_EQ(is_old_encrypt(data.data()), f.new_encrypt ? 0 : 1);
			EXPECT_STREQ(encrypt_type(data.data()), f.type);
			EXPECT_EQ(unscramble(data), text) << f.type << " of " << text.size() << " bytes";
		}
	}
}

TEST(EncryptTest, SevenBitPacking)
{
	// Seven and eight characters both fit seven bytes; the zero padding is not a character.
	EXPECT_EQ(scramble("abcdefg", 0, false).size(), 4u + 7u);
	EXPECT_EQ(scramble("abcdefgh", 0, false).size(), 4u + 7u);
	EXPECT_EQ(unscramble(scramble("abcdefg", 0, false)), "abcdefg");
	// 7-bit storage drops the high bit; 0x92 becomes an apostrophe first.
	EXPECT_EQ(unscramble(scramble("it\x92s", 0, false)), "it's");
}

TEST(EncryptTest, EightBitZerosDecodeToPositions)
{
	std::vector<char> data(4 + 300, 0);
	for (int i = 0; i < 4; ++i) {
		data[static_cast<size_t>(i)] = static_cast<char>(0xCA);
	}
	const std::string text = unscramble(data);
	ASSERT_EQ(text.size(), 300u);
	// Decoding depends on a byte's position: a stored zero turns into its own index modulo 256.
	// With 300 bytes the index wraps, so byte 256 decodes to 0 again.
	for (size_t i = 0; i < text.size(); ++i) {
		EXPECT_EQ(static_cast<unsigned char>(text[i]), i & 0xFF);
	}
}

TEST(EncryptTest, NewFormatKeepsTrailingOddByte)
{
	const std::string text = std::string(22, 'k') + "Z";
	const auto data = scramble(text, 0, true);
	// The new format changes bytes in pairs and keeps the length. Of 23 characters, 22 form pairs
	// and the last one, Z, is stored as it is after the four-byte header.
	ASSERT_EQ(data.size(), 4u + 23u);
	EXPECT_EQ(data.back(), 'Z');
	// Offsets 4 to 26 cover the 22 paired bytes, without the header and the trailing Z.
	EXPECT_NE(std::string(data.begin() + 4, data.begin() + 26), std::string(22, 'k'));
	EXPECT_EQ(unscramble(data), text);
}

TEST(EncryptTest, PlainTextPassesUnchanged)
{
	const std::string plain = "#Weapons\n$Name: x\n";
	const std::vector<char> data(plain.begin(), plain.end());
	EXPECT_EQ(is_encrypted(data.data()), 0);
	EXPECT_STREQ(encrypt_type(data.data()), "Not encrypted or unknown encryption type");
	EXPECT_EQ(unscramble(data), plain);

	// Plain text does not grow, so a buffer of the input's size is enough here.
	std::vector<char> out(data.size());
	int len = 0;
	// The decoder for the new format also copies unmarked text through when it is called directly.
	unencrypt_new(data.data(), static_cast<int>(data.size()), out.data(), &len);
	EXPECT_EQ(std::string(out.data(), static_cast<size_t>(len)), plain);
}
