#include <gtest/gtest.h>

#include "utils/base64.h"

namespace {

TQX_string encode(const TQX_string& bytes)
{
	return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
}

} // namespace

TEST(Base64, StandardVectorsRoundTrip)
{
	const std::pair<const char*, const char*> vectors[] = {
	    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
	    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"Man", "TWFu"},
	};
	for (const auto& [plain, coded] : vectors) {
		EXPECT_EQ(encode(plain), coded);
		EXPECT_EQ(base64_decode(coded), plain);
	}

	std::stringstream stream;
	stream << "data:";
	base64_encode(stream, reinterpret_cast<const unsigned char*>("Ma"), 2);
	EXPECT_EQ(stream.str(), "data:TWE=");
}

TEST(Base64, AllByteValuesRoundTrip)
{
	TQX_string bytes;
	for (int i = 0; i < 256; ++i) {
		bytes += static_cast<char>(i);
	}
	const TQX_string coded = encode(bytes);
	EXPECT_EQ(coded.size(), 344u);
	EXPECT_EQ(base64_decode(coded), bytes);
}

TEST(Base64, DecodingStopsAtFirstCharacterOutsideAlphabet)
{
	const std::pair<const char*, TQX_string> cases[] = {
	    {"Zm9v\nYmFy", "foo"},    // line break
	    {"Zm9vYg", "foob"},       // padding left out
	    {"Zm9vY", "foo"},         // one leftover character gives nothing
	    {"Zm=9v", "f"},           // padding ends it
	    {"Zm9v\xC3\xA9YmFy", "foo"}, // bytes above 0x7F are not letters
	    {"-_-_", ""},
	};
	for (const auto& [coded, plain] : cases) {
		EXPECT_EQ(base64_decode(coded), plain) << coded;
	}
	EXPECT_TRUE(is_base64('+'));
	EXPECT_TRUE(is_base64('/'));
	EXPECT_TRUE(is_base64('q'));
	EXPECT_FALSE(is_base64('='));
	EXPECT_FALSE(is_base64(0xE9));
}
