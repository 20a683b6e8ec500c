// Written from the ETC2 block layout: the first 32 bits hold base colours, modifier tables, the
// diff and flip bits; the last 32 hold two index bit-planes with texels in column order.

#include "ddsutils/etc2encode.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace etc2 {
namespace {

// Turns 4x4 tiles of B, G, R, A pixels into ETC2 blocks by trying candidates and keeping the one
// with the least squared error. The two Compress functions walk the blocks, gather splits each
// tile into colour and alpha, and the block encoders work on those small arrays alone. For colour,
// each half of a split tile gets an averaged base, fit_subblock picks table and slots against it,
// and write_block packs the winner. Blocks share nothing but the constant tables.
const int Modifiers[8][4] = {
	{-8, -2, 2, 8},     {-17, -5, 5, 17},   {-29, -9, 9, 29},    {-42, -13, 13, 42},
	{-60, -18, 18, 60}, {-80, -24, 24, 80}, {-106, -33, 33, 106}, {-183, -47, 47, 183},
};
// Texel index value for each modifier slot above (slot 0 = -large ... slot 3 = +large).
const int Index_of_slot[4] = {3, 2, 0, 1};

// In each row entry 3 is the lowest offset and entry 7 the highest, and encode_alpha_block relies
// on that to get the span. The position in the row is itself the stored 3-bit index, so the order
// must not change.
const int Alpha_modifiers[16][8] = {
	{-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
	{-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
	{-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
	{-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
	{-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
	{-3, -5, -7, -9, 2, 4, 6, 8},
};

int clamp255(int v)
{
	return std::clamp(v, 0, 255);
}

// Texels (row-major index) of sub-block s for the flip bit.
void subblock_texels(bool flip, int s, int texels[8])
{
	int n = 0;
	for (int y = 0; y < 4; ++y) {
		for (int x = 0; x < 4; ++x) {
			// Without flip the halves are the left and right columns, with flip the top and bottom
			// rows. Either way exactly eight texels match and fill the array.
			const bool second = flip ? y >= 2 : x >= 2;
			if (second == (s == 1)) {
				texels[n++] = y * 4 + x;
			}
		}
	}
}

struct sub_fit {
	int table = 0;
	int slots[8] = {};
	long error = LONG_MAX;
};

// Tries every table and, for each texel, takes the slot whose colour lies closest. The base must
// be the expanded 8-bit colour a decoder rebuilds, not the raw average, or the error would be
// measured against a colour that is never shown.
sub_fit fit_subblock(const uint8_t rgb[16][3], const int texels[8], const int base[3])
{
	sub_fit best;
	for (int t = 0; t < 8; ++t) {
		sub_fit fit;
		fit.table = t;
		fit.error = 0;
		for (int i = 0; i < 8; ++i) {
			const uint8_t* p = rgb[texels[i]];
			long best_err = LONG_MAX;
			for (int s = 0; s < 4; ++s) {
				long err = 0;
				for (int c = 0; c < 3; ++c) {
					// Clamped as in decoding: base 250 with modifier 42 gives 255, not 292.
					const int d = clamp255(base[c] + Modifiers[t][s]) - p[c];
					err += static_cast<long>(d) * d;
				}
				if (err < best_err) {
					best_err = err;
					fit.slots[i] = s;
				}
			}
			fit.error += best_err;
		}
		if (fit.error < best.error) {
			best = fit;
		}
	}
	return best;
}

void average(const uint8_t rgb[16][3], const int texels[8], int out[3])
{
	for (int c = 0; c < 3; ++c) {
		int sum = 0;
		for (int i = 0; i < 8; ++i) {
			sum += rgb[texels[i]][c];
		}
		out[c] = (sum + 4) / 8;
	}
}

struct block_fit {
	bool flip = false;
	bool diff = false;
	int q[2][3] = {}; // quantised bases: 4 bits each (individual) or 5 bits and signed 3-bit delta (diff)
	sub_fit subs[2];
	long error = LONG_MAX;
};

void write_block(const block_fit& f, uint8_t out[8])
{
	uint32_t high = 0;
	if (f.diff) {
		for (int c = 0; c < 3; ++c) {
			const int delta = f.q[1][c] - f.q[0][c];
			high |= static_cast<uint32_t>(f.q[0][c]) << (27 - c * 8);
			// The mask keeps the low three bits of the two's complement value, so -1 is stored as
			// 7 and -4 as 4.
			high |= static_cast<uint32_t>(delta & 7) << (24 - c * 8);
		}
	} else {
		for (int c = 0; c < 3; ++c) {
			high |= static_cast<uint32_t>(f.q[0][c]) << (28 - c * 8);
			high |= static_cast<uint32_t>(f.q[1][c]) << (24 - c * 8);
		}
	}
	high |= static_cast<uint32_t>(f.subs[0].table) << 5;
	high |= static_cast<uint32_t>(f.subs[1].table) << 2;
	high |= (f.diff ? 1u : 0u) << 1;
	high |= f.flip ? 1u : 0u;

	uint32_t low = 0;
	for (int s = 0; s < 2; ++s) {
		int texels[8];
		subblock_texels(f.flip, s, texels);
		for (int i = 0; i < 8; ++i) {
			const int t = texels[i];
			// Index bits run down the columns: texel 6 (x 2, y 1) becomes 2 * 4 + 1 = 9, so its
			// high bit goes to bit 25 and its low bit to bit 9.
			const int column_index = (t % 4) * 4 + t / 4;
			const int value = Index_of_slot[f.subs[s].slots[i]];
			low |= static_cast<uint32_t>((value >> 1) & 1) << (16 + column_index);
			low |= static_cast<uint32_t>(value & 1) << column_index;
		}
	}
	for (int i = 0; i < 4; ++i) {
		out[i] = static_cast<uint8_t>(high >> (24 - i * 8));
		out[4 + i] = static_cast<uint8_t>(low >> (24 - i * 8));
	}
}

} // namespace

void encode_rgb_block(const uint8_t rgb[16][3], uint8_t out[8])
{
	block_fit best;
	for (int flip = 0; flip < 2; ++flip) {
		int texels[2][8];
		int avg[2][3];
		for (int s = 0; s < 2; ++s) {
			subblock_texels(flip != 0, s, texels[s]);
			average(rgb, texels[s], avg[s]);
		}
		// Individual mode: two 4-bit colours.
		{
			block_fit f;
			f.flip = flip != 0;
			f.error = 0;
			for (int s = 0; s < 2; ++s) {
				int base[3];
				for (int c = 0; c < 3; ++c) {
					// Rounds to the nearest 4-bit level, and 17 spreads it back over 0 to 255: an
					// average of 200 gives 12, which decodes to 204.
					f.q[s][c] = (avg[s][c] * 15 + 127) / 255;
					base[c] = f.q[s][c] * 17;
				}
				f.subs[s] = fit_subblock(rgb, texels[s], base);
				f.error += f.subs[s].error;
			}
			if (f.error < best.error) {
				best = f;
			}
		}
		// Differential mode: a 5-bit colour and a 3-bit signed offset, when the offset fits.
		{
			block_fit f;
			f.flip = flip != 0;
			f.diff = true;
			bool fits = true;
			for (int c = 0; c < 3; ++c) {
				f.q[0][c] = (avg[0][c] * 31 + 127) / 255;
				f.q[1][c] = (avg[1][c] * 31 + 127) / 255;
				const int delta = f.q[1][c] - f.q[0][c];
				// Three signed bits hold -4 to 3. Both colours are already within 0 to 31, so base
				// plus delta stays in range; ETC2 would read a sum outside it as a different block
				// mode.
				if (delta < -4 || delta > 3) {
					fits = false;
				}
			}
			if (fits) {
				f.error = 0;
				for (int s = 0; s < 2; ++s) {
					int base[3];
					for (int c = 0; c < 3; ++c) {
						base[c] = (f.q[s][c] << 3) | (f.q[s][c] >> 2);
					}
					f.subs[s] = fit_subblock(rgb, texels[s], base);
					f.error += f.subs[s].error;
				}
				// A tie keeps the earlier candidate, so individual mode wins over differential for
				// the same flip.
				if (f.error < best.error) {
					best = f;
				}
			}
		}
	}
	write_block(best, out);
}

void encode_alpha_block(const uint8_t alpha[16], uint8_t out[8])
{
	int amin = 255, amax = 0;
	for (int i = 0; i < 16; ++i) {
		amin = std::min(amin, static_cast<int>(alpha[i]));
		amax = std::max(amax, static_cast<int>(alpha[i]));
	}
	long best_error = LONG_MAX;
	int best_base = 0, best_mult = 1, best_table = 0;
	int best_idx[16] = {};
	for (int t = 0; t < 16; ++t) {
		const int* m = Alpha_modifiers[t];
		const int span = m[7] - m[3];
		// Rounds up so the scaled row covers the alpha range: for 0 to 255 and row 0 the span is
		// 29, giving 283 / 29 = 9. Constant alpha gives 0, which the clamp raises to 1.
		const int mult = std::clamp((amax - amin + span - 1) / span, 1, 15);
		// The first base puts the lowest offset on amin, the second centres the row on the middle
		// of the range.
		const int candidates[2] = {clamp255(amin - m[3] * mult), clamp255((amin + amax + 1) / 2 - (m[3] + m[7]) * mult / 2)};
		for (const int base : candidates) {
			long error = 0;
			int idx[16];
			for (int i = 0; i < 16; ++i) {
				long best_err = LONG_MAX;
				for (int k = 0; k < 8; ++k) {
					const int d = clamp255(base + m[k] * mult) - alpha[i];
					const long err = static_cast<long>(d) * d;
					if (err < best_err) {
						best_err = err;
						idx[i] = k;
					}
				}
				error += best_err;
			}
			if (error < best_error) {
				best_error = error;
				best_base = base;
				best_mult = mult;
				best_table = t;
				memcpy(best_idx, idx, sizeof(idx));
			}
		}
	}
	uint64_t bits = static_cast<uint64_t>(best_base) << 56 | static_cast<uint64_t>(best_mult) << 52 |
	                static_cast<uint64_t>(best_table) << 48;
	for (int i = 0; i < 16; ++i) {
		const int column_index = (i % 4) * 4 + i / 4;
		bits |= static_cast<uint64_t>(best_idx[i]) << (45 - column_index * 3);
	}
	for (int i = 0; i < 8; ++i) {
		out[i] = static_cast<uint8_t>(bits >> (56 - i * 8));
	}
}

namespace {

void gather(const uint8_t* bgra, size_t width, size_t block, uint8_t rgb[16][3], uint8_t alpha[16])
{
	// Tiles are counted in whole fours, so width must be a multiple of 4 and not zero.
	const size_t tiles_x = width / 4;
	const size_t bx = (block % tiles_x) * 4;
	const size_t by = (block / tiles_x) * 4;
	for (int y = 0; y < 4; ++y) {
		for (int x = 0; x < 4; ++x) {
			const uint8_t* p = bgra + ((by + y) * width + bx + x) * 4;
			rgb[y * 4 + x][0] = p[2];
			rgb[y * 4 + x][1] = p[1];
			rgb[y * 4 + x][2] = p[0];
			alpha[y * 4 + x] = p[3];
		}
	}
}

} // namespace

void CompressEtc2Rgb(const uint8_t* bgra, uint8_t* out, size_t blocks, size_t width, bool)
{
	uint8_t rgb[16][3];
	uint8_t alpha[16];
	for (size_t b = 0; b < blocks; ++b) {
		gather(bgra, width, b, rgb, alpha);
		encode_rgb_block(rgb, out + b * 8);
	}
}

void CompressEtc2Rgba(const uint8_t* bgra, uint8_t* out, size_t blocks, size_t width, bool)
{
	uint8_t rgb[16][3];
	uint8_t alpha[16];
	for (size_t b = 0; b < blocks; ++b) {
		gather(bgra, width, b, rgb, alpha);
		// Alpha takes the first 8 bytes of each 16-byte block and colour the last 8.
		encode_alpha_block(alpha, out + b * 16);
		encode_rgb_block(rgb, out + b * 16 + 8);
	}
}

} // namespace etc2
