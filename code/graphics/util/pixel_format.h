#pragma once

// Conversions of pixel runs between the bitmaps' byte orders (blue-green-red, 16-bit 1-5-5-5)
// and the orders the GPU APIs take. Each returns the pixel count; none allocates.

#include <cstddef>
#include <cstdint>

namespace graphics {
namespace util {

size_t swizzle_bgra_to_rgba(std::uint8_t* pixels, size_t count);
size_t convert_BGRA8888_to_RGBA8888(const std::uint8_t* src, std::uint8_t* dst, size_t count);
size_t convert_RGBA8888_to_RGB888(const std::uint8_t* src, std::uint8_t* dst, size_t count);
size_t convert_BGRA8888_to_RGB888(const std::uint8_t* src, std::uint8_t* dst, size_t count);
size_t convert_BGR_to_RGB(const std::uint8_t* src, std::uint8_t* dst, size_t count);
size_t convert_BGR_to_RGBA(const std::uint8_t* src, std::uint8_t* dst, size_t count);
size_t expand_BGR_to_BGRA(const std::uint8_t* src, std::uint8_t* dst, size_t count);
size_t convert_BGRA1555_REV_to_RGBA5551(const std::uint16_t* src, std::uint16_t* dst, size_t count);
size_t convert_BGRA1555_REV_to_RGBA8888(const std::uint16_t* src, std::uint8_t* dst, size_t count);
size_t convert_BGRA1555_REV_to_RGB888(const std::uint16_t* src, std::uint8_t* dst, size_t count);
size_t expand_R8_to_RGBA(const std::uint8_t* src, std::uint8_t* dst, size_t count);
size_t expand_R8_to_RGB(const std::uint8_t* src, std::uint8_t* dst, size_t count);
// Subnormal halves flush to zero.
float half_to_float(std::uint16_t h);

} // namespace util
} // namespace graphics
