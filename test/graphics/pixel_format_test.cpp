/*
 * Checks the pixel converters against small inputs whose results can be worked out by hand. The
 * converters take a source, a destination and a pixel count, and write through a raw pointer, so
 * the tests size the output before the call. Byte reordering comes first, then 16-bit words
 * widened or repacked, then half floats decoded one at a time.
 */
#include "graphics/util/pixel_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace graphics::util;

TEST(PixelFormat, ByteOrdersConvert)
{
	// Eight different bytes, two pixels' worth, so a byte that lands in the wrong place changes
	// the result.
	const std::uint8_t bgra[] = {1, 2, 3, 4, 5, 6, 7, 8};
	std::vector<std::uint8_t> out(8, 0);
	EXPECT_EQ(convert_BGRA8888_to_RGBA8888(bgra, out.data(), 2), 2u);
	EXPECT_EQ(out, (std::vector<std::uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));
	out.assign(6, 0);
	convert_BGRA8888_to_RGB888(bgra, out.data(), 2);
	EXPECT_EQ(out, (std::vector<std::uint8_t>{3, 2, 1, 7, 6, 5}));
	// The same bytes are now read as RGBA, so the order stays and just the fourth byte of each
	// pixel is dropped.
	convert_RGBA8888_to_RGB888(bgra, out.data(), 2);
	EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3, 5, 6, 7}));

	const std::uint8_t bgr[] = {10, 20, 30};
	out.assign(4, 0);
	convert_BGR_to_RGBA(bgr, out.data(), 1);
	EXPECT_EQ(out, (std::vector<std::uint8_t>{30, 20, 10, 255}));
	// The output still holds 30, 20, 10, 255 from the call above, so red and blue must really be
	// overwritten.
	expand_BGR_to_BGRA(bgr, out.data(), 1);
	EXPECT_EQ(out, (std::vector<std::uint8_t>{10, 20, 30, 255}));
	out.assign(3, 0);
	convert_BGR_to_RGB(bgr, out.data(), 1);
	EXPECT_EQ(out, (std::vector<std::uint8_t>{30, 20, 10}));

	std::uint8_t in_place[] = {1, 2, 3, 4};
	swizzle_bgra_to_rgba(in_place, 1);
	EXPECT_EQ(std::vector<std::uint8_t>(in_place, in_place + 4), (std::vector<std::uint8_t>{3, 2, 1, 4}));

	const std::uint8_t grey[] = {77};
	out.assign(4, 0);
	expand_R8_to_RGBA(grey, out.data(), 1);
	EXPECT_EQ(out, (std::vector<std::uint8_t>{77, 77, 77, 255}));

	std::uint8_t untouched[] = {9};
	EXPECT_EQ(expand_R8_to_RGB(grey, untouched, 0), 0u);
	EXPECT_EQ(untouched[0], 9) << "a count of 0 writes nothing";
}

TEST(PixelFormat, SixteenBitWordsWiden)
{
	struct Case {
		std::uint16_t word;
		std::vector<std::uint8_t> rgba;
		std::uint16_t rgba5551;
	};
	// Alpha is the top bit of the source word and the lowest bit of the 5551 result. For 0x7C00
	// the five red bits are set and alpha is clear: red widens from 31 to 255, and the word shifts
	// left by one to 0xF800. For 0x8000 the alpha bit alone moves round to 0x0001.
	const Case cases[] = {
	    {0xFFFF, {255, 255, 255, 255}, 0xFFFF},
	    {0x7C00, {255, 0, 0, 0}, 0xF800},
	    {0x8000, {0, 0, 0, 255}, 0x0001},
	    {0x7FFF, {255, 255, 255, 0}, 0xFFFE},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.word);
		std::vector<std::uint8_t> out(4, 0);
		convert_BGRA1555_REV_to_RGBA8888(&c.word, out.data(), 1);
		EXPECT_EQ(out, c.rgba);
		std::vector<std::uint8_t> rgb(3, 0);
		convert_BGRA1555_REV_to_RGB888(&c.word, rgb.data(), 1);
		EXPECT_EQ(rgb, std::vector<std::uint8_t>(c.rgba.begin(), c.rgba.begin() + 3));
		std::uint16_t w = 0;
		convert_BGRA1555_REV_to_RGBA5551(&c.word, &w, 1);
		EXPECT_EQ(w, c.rgba5551);
	}
}

TEST(PixelFormat, HalfFloats)
{
	EXPECT_EQ(half_to_float(0x3C00), 1.0f);
	EXPECT_EQ(half_to_float(0xC000), -2.0f);
	// The smallest subnormal half, 2^-24, is expected to become zero. Since -0.0 == 0.0, the sign
	// needs its own check.
	const float flushed = half_to_float(0x0001);
	EXPECT_EQ(flushed, 0.0f);
	EXPECT_FALSE(std::signbit(flushed));
	EXPECT_TRUE(std::signbit(half_to_float(0x8000)));
	EXPECT_EQ(half_to_float(0xFC00), -INFINITY);
	// NaN compares unequal even to itself, so isnan is used.
	EXPECT_TRUE(std::isnan(half_to_float(0x7E00)));
}

} // namespace
