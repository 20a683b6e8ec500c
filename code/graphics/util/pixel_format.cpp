/*
 * Converts runs of pixels one at a time, reordering channels, adding or dropping alpha, and
 * widening 5-bit channels to 8 bits. The callers supply both buffers, and count is in pixels, not
 * bytes, so a destination needs count times its own pixel size. A separate helper turns 16-bit
 * half floats into 32-bit floats.
 */
#include "graphics/util/pixel_format.h"

#include <cstring>

namespace graphics {
namespace util {

namespace {

std::uint8_t widen5(unsigned v)
{
	// Repeating the top bits in the low ones makes the range reach both ends: 31 gives 248 | 7 =
	// 255, 16 gives 128 | 4 = 132, and 0 stays 0.
	return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}

void rgb_of_1555(std::uint16_t w, std::uint8_t* out)
{
	// Red sits in bits 10 to 14, green in 5 to 9 and blue in 0 to 4; bit 15 is left to the caller.
	out[0] = widen5((w >> 10) & 0x1F);
	out[1] = widen5((w >> 5) & 0x1F);
	out[2] = widen5(w & 0x1F);
}

} // namespace

size_t swizzle_bgra_to_rgba(std::uint8_t* pixels, size_t count)
{
	for (size_t i = 0; i < count; ++i) {
		std::uint8_t* p = pixels + 4 * i;
		// Works in place, so the first byte is saved before it is overwritten. Green and alpha
		// stay where they are.
		const std::uint8_t b = p[0];
		p[0] = p[2];
		p[2] = b;
	}
	return count;
}

size_t convert_BGRA8888_to_RGBA8888(const std::uint8_t* src, std::uint8_t* dst, size_t count)
{
	for (size_t i = 0; i < count; ++i, src += 4, dst += 4) {
		// Source and destination must be different memory: with one buffer for both, src[0] would
		// already be overwritten when it is read for dst[2].
		dst[0] = src[2];
		dst[1] = src[1];
		dst[2] = src[0];
		dst[3] = src[3];
	}
	return count;
}

size_t convert_RGBA8888_to_RGB888(const std::uint8_t* src, std::uint8_t* dst, size_t count)
{
	for (size_t i = 0; i < count; ++i, src += 4, dst += 3) {
		dst[0] = src[0];
		dst[1] = src[1];
		dst[2] = src[2];
	}
	return count;
}

size_t convert_BGRA8888_to_RGB888(const std::uint8_t* src, std::uint8_t* dst, size_t count)
{
	for (size_t i = 0; i < count; ++i, src += 4, dst += 3) {
		dst[0] = src[2];
		dst[1] = src[1];
		dst[2] = src[0];
	}
	return count;
}

size_t convert_BGR_to_RGB(const std::uint8_t* src, std::uint8_t* dst, size_t count)
{
	for (size_t i = 0; i < count; ++i, src += 3, dst += 3) {
		dst[0] = src[2];
		dst[1] = src[1];
		dst[2] = src[0];
	}
	return count;
}

size_t convert_BGR_to_RGBA(const std::uint8_t* src, std::uint8_t* dst, size_t count)
{
	for (size_t i = 0; i < count; ++i, src += 3, dst += 4) {
		dst[0] = src[2];
		dst[1] = src[1];
		dst[2] = src[0];
		dst[3] = 255;
	}
	return count;
}

size_t expand_BGR_to_BGRA(const std::uint8_t* src, std::uint8_t* dst, size_t count)
{
	for (size_t i = 0; i < count; ++i, src += 3, dst += 4) {
		dst[0] = src[0];
		dst[1] = src[1];
		dst[2] = src[2];
		dst[3] = 255;
	}
	return count;
}

size_t convert_BGRA1555_REV_to_RGBA5551(const std::uint16_t* src, std::uint16_t* dst, size_t count)
{
	for (size_t i = 0; i < count; ++i) {
		const std::uint16_t w = src[i];
		// Rotates the word left by one, moving alpha from the top bit to the bottom. For example,
		// 0xFC00, opaque red, becomes 0xF801.
		dst[i] = static_cast<std::uint16_t>((w << 1) | (w >> 15));
	}
	return count;
}

size_t convert_BGRA1555_REV_to_RGBA8888(const std::uint16_t* src, std::uint8_t* dst, size_t count)
{
	for (size_t i = 0; i < count; ++i, dst += 4) {
		rgb_of_1555(src[i], dst);
		// The single alpha bit becomes fully opaque or fully transparent.
		dst[3] = (src[i] & 0x8000) != 0 ? 255 : 0;
	}
	return count;
}

size_t convert_BGRA1555_REV_to_RGB888(const std::uint16_t* src, std::uint8_t* dst, size_t count)
{
	for (size_t i = 0; i < count; ++i, dst += 3) {
		rgb_of_1555(src[i], dst);
	}
	return count;
}

size_t expand_R8_to_RGBA(const std::uint8_t* src, std::uint8_t* dst, size_t count)
{
	for (size_t i = 0; i < count; ++i, dst += 4) {
		dst[0] = dst[1] = dst[2] = src[i];
		dst[3] = 255;
	}
	return count;
}

size_t expand_R8_to_RGB(const std::uint8_t* src, std::uint8_t* dst, size_t count)
{
	for (size_t i = 0; i < count; ++i, dst += 3) {
		dst[0] = dst[1] = dst[2] = src[i];
	}
	return count;
}

float half_to_float(std::uint16_t h)
{
	const std::uint32_t sign = static_cast<std::uint32_t>(h & 0x8000) << 16;
	const std::uint32_t exponent = (h >> 10) & 0x1F;
	const std::uint32_t mantissa = h & 0x3FF;
	std::uint32_t bits = sign;
	// An exponent of 31 marks infinity or NaN and maps to the all-ones float exponent, with the
	// mantissa kept.
	if (exponent == 31) {
		bits |= 0x7F800000u | (mantissa << 13);
	} else if (exponent != 0) {
		// Rebiases the exponent from 15 to 127, hence 112: 0x3C00 has exponent 15, which becomes
		// 127, giving 1.0. An exponent of 0 skips both branches and leaves a signed zero.
		bits |= ((exponent + 112) << 23) | (mantissa << 13);
	}
	float out;
	std::memcpy(&out, &bits, sizeof(out));
	return out;
}

} // namespace util
} // namespace graphics
