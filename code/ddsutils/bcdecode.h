#pragma once

// Block decoders for BC1 (DXT1), BC2 (DXT3), BC3 (DXT5) and BC7: each decodes one 4x4 block into
// R, G, B, A bytes at dst with the given row pitch in bytes.

#include <cstddef>
#include <cstdint>

namespace bcdec {

constexpr size_t BC1_BLOCK_SIZE = 8;
constexpr size_t BC2_BLOCK_SIZE = 16;
constexpr size_t BC3_BLOCK_SIZE = 16;
constexpr size_t BC7_BLOCK_SIZE = 16;

void bc1(const void* block, void* dst, int pitch);
void bc2(const void* block, void* dst, int pitch);
void bc3(const void* block, void* dst, int pitch);
void bc7(const void* block, void* dst, int pitch);
// The same decoder reading one bit at a time and interpolating every texel alike: what the fast
// form is checked against.
void bc7_plain(const void* block, void* dst, int pitch);

} // namespace bcdec
