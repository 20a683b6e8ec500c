#pragma once

// ETC2 block encoders for GPUs without BC support: RGB blocks in the modes ETC2 shares with ETC1
// (individual and differential), and RGBA blocks with EAC alpha. Input is B, G, R, A pixels of an
// image width pixels wide; blocks go in row order of its 4x4 tiles.

#include <cstddef>
#include <cstdint>

namespace etc2 {

void CompressEtc2Rgb(const uint8_t* bgra, uint8_t* out, size_t blocks, size_t width, bool heuristics);
void CompressEtc2Rgba(const uint8_t* bgra, uint8_t* out, size_t blocks, size_t width, bool heuristics);

// One block of 16 pixels (R, G, B order per pixel, row-major) into 8 bytes.
void encode_rgb_block(const uint8_t rgb[16][3], uint8_t out[8]);
// 16 alpha values (row-major) into 8 bytes of EAC.
void encode_alpha_block(const uint8_t alpha[16], uint8_t out[8]);

} // namespace etc2
