// Written from the published block layouts: BC1 colour endpoints in RGB565 with a 2-bit index per
// texel, BC2 explicit 4-bit alpha, BC3 interpolated 8-bit alpha, BC7 eight modes of partitioned
// endpoints.

#include "ddsutils/bcdecode.h"

#include <cstring>
#include <utility>

namespace bcdec {
namespace {

// Decodes the 8-byte colour part that BC1, BC2 and BC3 share. The order of the two endpoints is
// itself a flag: c0 > c1 gives four opaque colours, otherwise the palette is three colours and a
// transparent black. BC2 and BC3 pass only_opaque, as their alpha is stored apart, and get four
// colours whatever the order. All four bytes of each texel are written, alpha included.
void color_block(const uint8_t* block, uint8_t* dst, int pitch, bool only_opaque)
{
	const uint16_t c0 = static_cast<uint16_t>(block[0] | block[1] << 8);
	const uint16_t c1 = static_cast<uint16_t>(block[2] | block[3] << 8);
	uint8_t colors[4][4];
	// Scales 5 or 6 bits to 8 with integers and hits both ends exactly: for red, 0 gives 23 >> 6 =
	// 0, 16 gives 8455 >> 6 = 132 and 31 gives 16360 >> 6 = 255.
	auto expand = [](uint16_t c, uint8_t* out) {
		const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
		out[0] = static_cast<uint8_t>((r * 527 + 23) >> 6);
		out[1] = static_cast<uint8_t>((g * 259 + 33) >> 6);
		out[2] = static_cast<uint8_t>((b * 527 + 23) >> 6);
		out[3] = 255;
	};
	expand(c0, colors[0]);
	expand(c1, colors[1]);
	if (c0 > c1 || only_opaque) {
		for (int k = 0; k < 3; ++k) {
			// Adding 1 before the division by 3 rounds to nearest: endpoints 255 and 0 give 511 /
			// 3 = 170 here and 256 / 3 = 85 on the next line.
			colors[2][k] = static_cast<uint8_t>((2 * colors[0][k] + colors[1][k] + 1) / 3);
			colors[3][k] = static_cast<uint8_t>((colors[0][k] + 2 * colors[1][k] + 1) / 3);
		}
		colors[2][3] = colors[3][3] = 255;
	} else {
		for (int k = 0; k < 3; ++k) {
			colors[2][k] = static_cast<uint8_t>((colors[0][k] + colors[1][k] + 1) / 2);
			colors[3][k] = 0;
		}
		colors[2][3] = 255;
		colors[3][3] = 0;
	}
	// The last byte is made unsigned before its shift, because shifting it by 24 as an int could
	// run into the sign bit. The first texel of the first row sits in the lowest two bits.
	uint32_t indices = static_cast<uint32_t>(block[4] | block[5] << 8 | block[6] << 16) | static_cast<uint32_t>(block[7]) << 24;
	for (int y = 0; y < 4; ++y) {
		uint8_t* row = dst + y * pitch;
		for (int x = 0; x < 4; ++x) {
			memcpy(row + x * 4, colors[indices & 3], 4);
			indices >>= 2;
		}
	}
}

// Fills only byte 3 of each texel, so color_block has to run first or it would overwrite these
// values with 255. The endpoint order picks the palette: alpha[0] > alpha[1] gives six steps in
// between, otherwise four steps plus fixed 0 and 255. Endpoints 255 and 0 make entry 2 (6 * 255 +
// 3) / 7 = 219; endpoints 0 and 255 make it (255 + 2) / 5 = 51.
void alpha_block(const uint8_t* block, uint8_t* dst, int pitch)
{
	uint8_t alpha[8];
	alpha[0] = block[0];
	alpha[1] = block[1];
	if (alpha[0] > alpha[1]) {
		for (int i = 1; i < 7; ++i) {
			alpha[i + 1] = static_cast<uint8_t>(((7 - i) * alpha[0] + i * alpha[1] + 3) / 7);
		}
	} else {
		for (int i = 1; i < 5; ++i) {
			alpha[i + 1] = static_cast<uint8_t>(((5 - i) * alpha[0] + i * alpha[1] + 2) / 5);
		}
		alpha[6] = 0;
		alpha[7] = 255;
	}
	// Six bytes hold sixteen 3-bit indices, some of which straddle two bytes. With all 48 bits in
	// one number, each index is just the lowest three bits.
	uint64_t bits = 0;
	for (int i = 0; i < 6; ++i) {
		bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
	}
	for (int y = 0; y < 4; ++y) {
		uint8_t* row = dst + y * pitch;
		for (int x = 0; x < 4; ++x) {
			row[x * 4 + 3] = alpha[bits & 7];
			bits >>= 3;
		}
	}
}

// ---- BC7 ----------------------------------------------------------------------------------------

struct bit_reader {
	const uint8_t* data;
	// Counts bits from the start of the block, lowest bit of each byte first.
	int pos = 0;
	// A count of 0 returns 0 and leaves pos alone, which is how the fields a mode lacks are passed
	// over.
	uint32_t read(int count)
	{
		uint32_t value = 0;
		for (int i = 0; i < count; ++i, ++pos) {
			value |= static_cast<uint32_t>((data[pos >> 3] >> (pos & 7)) & 1) << i;
		}
		return value;
	}
};

// The block as one 128-bit number: a field is a shift and a mask.
struct wide_reader {
	unsigned __int128 bits;
	int pos;
	uint32_t read(int count)
	{
		// Cutting the shifted number to 64 bits loses nothing, since the fields are at most 8 bits
		// wide. pos must be below 128 when a read starts; the widths in Modes add up so that the
		// last index ends exactly at bit 128.
		const auto value = static_cast<uint32_t>(static_cast<uint64_t>(bits >> pos) & ((uint64_t{1} << count) - 1));
		pos += count;
		return value;
	}
};

// Builds both halves from their top byte down, so byte 0 of the block lands in the lowest bits
// whatever the byte order of the host.
unsigned __int128 load_block(const uint8_t* b)
{
	uint64_t lo = 0, hi = 0;
	for (int i = 7; i >= 0; --i) {
		lo = lo << 8 | b[i];
		hi = hi << 8 | b[8 + i];
	}
	return static_cast<unsigned __int128>(hi) << 64 | lo;
}

// Bit t of an entry is the subset, 0 or 1, that texel t belongs to.
const uint16_t Partitions2[64] = {
	0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8,
	0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110,
	0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696,
	0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720,
	0xC936, 0x936C, 0x39C6, 0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22,
};

// Two bits per texel, lowest pair first, giving subset 0, 1 or 2.
const uint32_t Partitions3[64] = {
	0xaa685050, 0x6a5a5040, 0x5a5a4200, 0x5450a0a8, 0xa5a50000, 0xa0a05050, 0x5555a0a0, 0x5a5a5050,
	0xaa550000, 0xaa555500, 0xaaaa5500, 0x90909090, 0x94949494, 0xa4a4a4a4, 0xa9a59450, 0x2a0a4250,
	0xa5945040, 0x0a425054, 0xa5a5a500, 0x55a0a0a0, 0xa8a85454, 0x6a6a4040, 0xa4a45000, 0x1a1a0500,
	0x0050a4a4, 0xaaa59090, 0x14696914, 0x69691400, 0xa08585a0, 0xaa821414, 0x50a4a450, 0x6a5a0200,
	0xa9a58000, 0x5090a0a8, 0xa8a09050, 0x24242424, 0x00aa5500, 0x24924924, 0x24499224, 0x50a50a50,
	0x500aa550, 0xaaaa4444, 0x66660000, 0xa5a0a5a0, 0x50a050a0, 0x69286928, 0x44aaaa44, 0x66666600,
	0xaa444444, 0x54a854a8, 0x95809580, 0x96969600, 0xa85454a8, 0x80959580, 0xaa141414, 0x96960000,
	0xaaaa1414, 0xa05050a0, 0xa0a5a5a0, 0x96000000, 0x40804080, 0xa9a8a9a8, 0xaaaaaa44, 0x2a4a5254,
};

// For each partition, the texel of subset 1 whose index is stored one bit short. Texel 0 has that
// role for subset 0 in every partition, so it is not listed.
const uint8_t Anchor2[64] = {
	15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2,  8, 2,  2,  8,
	8,  15, 2,  8,  2,  2,  8,  8,  2,  2,  15, 15, 6,  8,  2,  8,  15, 15, 2,  8,  2,  2,
	2,  15, 15, 6,  6,  2,  6,  8,  15, 15, 2,  2,  15, 15, 15, 15, 15, 2,  2,  15,
};
// The same for three subsets: this table is for one of the two later subsets, Anchor3b for the
// other. is_anchor tests both, so it does not matter which is which.
const uint8_t Anchor3a[64] = {
	3, 3,  15, 15, 8,  3,  15, 15, 8,  8,  6,  6,  6,  5,  3,  3,  3,  3,  8,  15, 3,  3,
	6, 10, 5,  8,  8,  6,  8,  5,  15, 15, 8,  15, 3,  5,  6,  10, 8,  15, 15, 3,  15, 5,
	15, 15, 15, 15, 3,  15, 5,  5,  5,  8,  5,  10, 5,  10, 8,  13, 15, 12, 3,  3,
};
const uint8_t Anchor3b[64] = {
	15, 8,  8,  3,  15, 15, 3,  8,  15, 15, 15, 15, 15, 15, 15, 8,  15, 8,  15, 3,  15, 8,
	15, 8,  3,  15, 6,  10, 15, 15, 10, 8,  15, 3,  15, 10, 10, 8,  9,  10, 6,  15, 8,  15,
	3,  6,  6,  8,  15, 3,  15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3,  15, 15, 8,
};

// Share of the second endpoint in 64ths, looked up by the index; one table for each index width.
const uint8_t Weights2[4] = {0, 21, 43, 64};
const uint8_t Weights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
const uint8_t Weights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

// Blends in 64ths with rounding: endpoints 10 and 200 at 2-bit index 1 give (43 * 10 + 21 * 200 +
// 32) >> 6 = 72. The first index returns e0 exactly and the last one e1.
uint8_t interpolate(int e0, int e1, int index, int bits)
{
	const uint8_t* w = bits == 2 ? Weights2 : bits == 3 ? Weights3 : Weights4;
	return static_cast<uint8_t>(((64 - w[index]) * e0 + w[index] * e1 + 32) >> 6);
}

int subset_of(int subsets, int partition, int texel)
{
	if (subsets == 2) {
		return (Partitions2[partition] >> texel) & 1;
	}
	if (subsets == 3) {
		return (Partitions3[partition] >> (texel * 2)) & 3;
	}
	return 0;
}

// The top bit of an anchor's index is known to be 0 and is left out of the block. Reading an
// anchor at full width would push every later index off by one bit.
bool is_anchor(int subsets, int partition, int texel)
{
	if (texel == 0) {
		return true;
	}
	if (subsets == 2) {
		return texel == Anchor2[partition];
	}
	if (subsets == 3) {
		return texel == Anchor3a[partition] || texel == Anchor3b[partition];
	}
	return false;
}

// Field widths in bits, 0 where a mode lacks the field. endpoint_pbits stands for one extra low
// bit per endpoint, shared_pbits for one per subset. index2_bits is set just for the modes that
// index colour and alpha separately.
struct bc7_mode {
	int subsets, partition_bits, rotation_bits, index_select_bits, color_bits, alpha_bits, endpoint_pbits,
		shared_pbits, index_bits, index2_bits;
};
const bc7_mode Modes[8] = {
	{3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
	{2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
	{1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

// Any width but 2 or 3 gets the 16-entry table. bc7 relies on that when a mode has no second index
// set: it asks for width 0, gets a valid pointer and then leaves it unused.
const uint8_t* weights_for(int bits)
{
	return bits == 2 ? Weights2 : bits == 3 ? Weights3 : Weights4;
}

// One subset, RGBA endpoints of 7 bits and a p-bit each, 4-bit indices: the most common mode.
void bc7_mode6(const unsigned __int128 x, uint8_t* out, int pitch)
{
	const auto lo = static_cast<uint64_t>(x);
	const auto hi = static_cast<uint64_t>(x >> 64);
	const int p0 = static_cast<int>(lo >> 63);
	const int p1 = static_cast<int>(hi & 1);
	int e0[4], e1[4];
	for (int c = 0; c < 4; ++c) {
		// The fields lie at fixed places: after 7 mode bits come two 7-bit endpoints each for R,
		// G, B and A, so they start at bits 7 and 14, 21 and 28, up to 49 and 56. The p-bits at 63
		// and 64 become the lowest bit of all four channels of their endpoint: 100 with a p-bit of
		// 1 is 201.
		e0[c] = static_cast<int>((lo >> (7 + 14 * c)) & 0x7F) << 1 | p0;
		e1[c] = static_cast<int>((lo >> (14 + 14 * c)) & 0x7F) << 1 | p1;
	}
	// There is one endpoint pair for the whole block, so its sixteen possible colours are worked
	// out once and then copied per texel.
	uint8_t palette[16][4];
	for (int i = 0; i < 16; ++i) {
		const int w = Weights4[i];
		for (int c = 0; c < 4; ++c) {
			palette[i][c] = static_cast<uint8_t>(((64 - w) * e0[c] + w * e1[c] + 32) >> 6);
		}
	}
	for (int t = 0; t < 16; ++t) {
		// Indices start at bit 65. Texel 0 has 3 bits, which puts the others on multiples of 4
		// within hi: texel 1 at bit 4, texel 15 at bit 60.
		const int index = static_cast<int>(t == 0 ? (hi >> 1) & 7 : (hi >> (4 * t)) & 15);
		memcpy(out + (t / 4) * pitch + (t % 4) * 4, palette[index], 4);
	}
}

} // namespace

void bc1(const void* block, void* dst, int pitch)
{
	color_block(static_cast<const uint8_t*>(block), static_cast<uint8_t*>(dst), pitch, false);
}

void bc2(const void* block, void* dst, int pitch)
{
	const auto* b = static_cast<const uint8_t*>(block);
	auto* out = static_cast<uint8_t*>(dst);
	// Colour goes first because it writes 255 into the alpha bytes, which the loop below then
	// replaces.
	color_block(b + 8, out, pitch, true);
	for (int y = 0; y < 4; ++y) {
		const uint16_t row_bits = static_cast<uint16_t>(b[y * 2] | b[y * 2 + 1] << 8);
		for (int x = 0; x < 4; ++x) {
			// Multiplying by 17 spreads 4 bits over the whole byte: 0 stays 0, 8 gives 136 and 15
			// gives 255.
			out[y * pitch + x * 4 + 3] = static_cast<uint8_t>(((row_bits >> (x * 4)) & 15) * 17);
		}
	}
}

void bc3(const void* block, void* dst, int pitch)
{
	const auto* b = static_cast<const uint8_t*>(block);
	auto* out = static_cast<uint8_t*>(dst);
	color_block(b + 8, out, pitch, true);
	alpha_block(b, out, pitch);
}

void bc7_plain(const void* block, void* dst, int pitch)
{
	const auto* b = static_cast<const uint8_t*>(block);
	auto* out = static_cast<uint8_t*>(dst);
	int mode = 0;
	// The mode is the number of zero bits below the lowest set bit: a first byte of 0x50 is mode
	// 4. The mode field therefore takes mode + 1 bits, and reading goes on from there.
	while (mode < 8 && !((b[0] >> mode) & 1)) {
		++mode;
	}
	if (mode == 8) {
		// Reserved mode: transparent black.
		for (int y = 0; y < 4; ++y) {
			memset(out + y * pitch, 0, 16);
		}
		return;
	}
	const bc7_mode& m = Modes[mode];
	bit_reader bits{b, mode + 1};
	const int partition = static_cast<int>(bits.read(m.partition_bits));
	const int rotation = static_cast<int>(bits.read(m.rotation_bits));
	const int index_select = static_cast<int>(bits.read(m.index_select_bits));

	int endpoints[6][4] = {};
	const int num_endpoints = m.subsets * 2;
	// Values are stored channel by channel, the red of every endpoint before any green, so the two
	// loops cannot change places.
	for (int c = 0; c < 3; ++c) {
		for (int e = 0; e < num_endpoints; ++e) {
			endpoints[e][c] = static_cast<int>(bits.read(m.color_bits));
		}
	}
	for (int e = 0; e < num_endpoints; ++e) {
		endpoints[e][3] = m.alpha_bits ? static_cast<int>(bits.read(m.alpha_bits)) : 255;
	}
	int color_bits = m.color_bits;
	int alpha_bits = m.alpha_bits;
	// A p-bit is appended as the lowest bit of each stored channel of its endpoint, so the widths
	// grow by one afterwards to match. With shared p-bits, both endpoints of a subset get the same
	// one.
	if (m.endpoint_pbits || m.shared_pbits) {
		int pbits[6] = {};
		if (m.endpoint_pbits) {
			for (int e = 0; e < num_endpoints; ++e) {
				pbits[e] = static_cast<int>(bits.read(1));
			}
		} else {
			for (int s = 0; s < m.subsets; ++s) {
				pbits[s * 2] = pbits[s * 2 + 1] = static_cast<int>(bits.read(1));
			}
		}
		for (int e = 0; e < num_endpoints; ++e) {
			for (int c = 0; c < 3; ++c) {
				endpoints[e][c] = endpoints[e][c] << 1 | pbits[e];
			}
			if (m.alpha_bits) {
				endpoints[e][3] = endpoints[e][3] << 1 | pbits[e];
			}
		}
		++color_bits;
		if (alpha_bits) {
			++alpha_bits;
		}
	}
	// Widens to 8 bits by repeating the top bits at the bottom: the 5-bit value 19 becomes 152 | 4
	// = 156. At a width of 8 both shifts leave the value as it is.
	for (int e = 0; e < num_endpoints; ++e) {
		for (int c = 0; c < 3; ++c) {
			endpoints[e][c] = endpoints[e][c] << (8 - color_bits);
			endpoints[e][c] |= endpoints[e][c] >> color_bits;
		}
		if (alpha_bits) {
			endpoints[e][3] = endpoints[e][3] << (8 - alpha_bits);
			endpoints[e][3] |= endpoints[e][3] >> alpha_bits;
		}
	}

	int indices[16] = {};
	int indices2[16] = {};
	for (int t = 0; t < 16; ++t) {
		const int subset = subset_of(m.subsets, partition, t);
		const bool anchor = m.subsets == 1 ? t == 0 : is_anchor(m.subsets, partition, t) && (t == 0 || subset != 0);
		(void)subset;
		indices[t] = static_cast<int>(bits.read(anchor ? m.index_bits - 1 : m.index_bits));
	}
	if (m.index2_bits) {
		for (int t = 0; t < 16; ++t) {
			indices2[t] = static_cast<int>(bits.read(t == 0 ? m.index2_bits - 1 : m.index2_bits));
		}
	}

	for (int t = 0; t < 16; ++t) {
		const int subset = subset_of(m.subsets, partition, t);
		const int* e0 = endpoints[subset * 2];
		const int* e1 = endpoints[subset * 2 + 1];
		uint8_t px[4];
		// These modes keep two index sets of their own widths. index_select makes colour use the
		// second set and alpha the first, so the widths have to swap along with the indices.
		if (m.index2_bits) {
			const int color_index = index_select ? indices2[t] : indices[t];
			const int alpha_index = index_select ? indices[t] : indices2[t];
			const int cbits = index_select ? m.index2_bits : m.index_bits;
			const int abits = index_select ? m.index_bits : m.index2_bits;
			for (int c = 0; c < 3; ++c) {
				px[c] = interpolate(e0[c], e1[c], color_index, cbits);
			}
			px[3] = interpolate(e0[3], e1[3], alpha_index, abits);
		} else {
			for (int c = 0; c < 4; ++c) {
				px[c] = interpolate(e0[c], e1[c], indices[t], m.index_bits);
			}
		}
		// Rotation 1, 2 or 3 means alpha was stored in the place of red, green or blue. The swap
		// comes after blending, because each value belongs with the index set of the place it was
		// stored in.
		if (rotation) {
			std::swap(px[3], px[rotation - 1]);
		}
		memcpy(out + (t / 4) * pitch + (t % 4) * 4, px, 4);
	}
}

// Has to give the same bytes as bc7_plain, so a change to the decoding belongs in both. It saves
// time by loading the block as one number, sending mode 6 to a routine of its own and choosing the
// weight tables once per block.
void bc7(const void* block, void* dst, int pitch)
{
	const auto* b = static_cast<const uint8_t*>(block);
	auto* out = static_cast<uint8_t*>(dst);
	int mode = 0;
	while (mode < 8 && !((b[0] >> mode) & 1)) {
		++mode;
	}
	if (mode == 8) {
		// Reserved mode: transparent black.
		for (int y = 0; y < 4; ++y) {
			memset(out + y * pitch, 0, 16);
		}
		return;
	}
	const unsigned __int128 x = load_block(b);
	if (mode == 6) {
		bc7_mode6(x, out, pitch);
		return;
	}
	const bc7_mode& m = Modes[mode];
	wide_reader bits{x, mode + 1};
	const int partition = static_cast<int>(bits.read(m.partition_bits));
	const int rotation = static_cast<int>(bits.read(m.rotation_bits));
	const int index_select = static_cast<int>(bits.read(m.index_select_bits));

	int endpoints[6][4] = {};
	const int num_endpoints = m.subsets * 2;
	for (int c = 0; c < 3; ++c) {
		for (int e = 0; e < num_endpoints; ++e) {
			endpoints[e][c] = static_cast<int>(bits.read(m.color_bits));
		}
	}
	for (int e = 0; e < num_endpoints; ++e) {
		endpoints[e][3] = m.alpha_bits ? static_cast<int>(bits.read(m.alpha_bits)) : 255;
	}
	int color_bits = m.color_bits;
	int alpha_bits = m.alpha_bits;
	if (m.endpoint_pbits || m.shared_pbits) {
		int pbits[6] = {};
		if (m.endpoint_pbits) {
			for (int e = 0; e < num_endpoints; ++e) {
				pbits[e] = static_cast<int>(bits.read(1));
			}
		} else {
			for (int s = 0; s < m.subsets; ++s) {
				pbits[s * 2] = pbits[s * 2 + 1] = static_cast<int>(bits.read(1));
			}
		}
		for (int e = 0; e < num_endpoints; ++e) {
			for (int c = 0; c < 3; ++c) {
				endpoints[e][c] = endpoints[e][c] << 1 | pbits[e];
			}
			if (m.alpha_bits) {
				endpoints[e][3] = endpoints[e][3] << 1 | pbits[e];
			}
		}
		++color_bits;
		if (alpha_bits) {
			++alpha_bits;
		}
	}
	for (int e = 0; e < num_endpoints; ++e) {
		for (int c = 0; c < 3; ++c) {
			endpoints[e][c] = endpoints[e][c] << (8 - color_bits);
			endpoints[e][c] |= endpoints[e][c] >> color_bits;
		}
		if (alpha_bits) {
			endpoints[e][3] = endpoints[e][3] << (8 - alpha_bits);
			endpoints[e][3] |= endpoints[e][3] >> alpha_bits;
		}
	}

	int indices[16] = {};
	int indices2[16] = {};
	for (int t = 0; t < 16; ++t) {
		const int subset = subset_of(m.subsets, partition, t);
		const bool anchor = m.subsets == 1 ? t == 0 : is_anchor(m.subsets, partition, t) && (t == 0 || subset != 0);
		(void)subset;
		indices[t] = static_cast<int>(bits.read(anchor ? m.index_bits - 1 : m.index_bits));
	}
	if (m.index2_bits) {
		for (int t = 0; t < 16; ++t) {
			indices2[t] = static_cast<int>(bits.read(t == 0 ? m.index2_bits - 1 : m.index2_bits));
		}
	}

	const uint8_t* iw = weights_for(m.index_bits);
	const uint8_t* cw = weights_for(index_select ? m.index2_bits : m.index_bits);
	const uint8_t* aw = weights_for(index_select ? m.index_bits : m.index2_bits);
	for (int t = 0; t < 16; ++t) {
		const int subset = subset_of(m.subsets, partition, t);
		const int* e0 = endpoints[subset * 2];
		const int* e1 = endpoints[subset * 2 + 1];
		uint8_t px[4];
		if (m.index2_bits) {
			const int color_index = index_select ? indices2[t] : indices[t];
			const int alpha_index = index_select ? indices[t] : indices2[t];
			for (int c = 0; c < 3; ++c) {
				px[c] = static_cast<uint8_t>(((64 - cw[color_index]) * e0[c] + cw[color_index] * e1[c] + 32) >> 6);
			}
			px[3] = static_cast<uint8_t>(((64 - aw[alpha_index]) * e0[3] + aw[alpha_index] * e1[3] + 32) >> 6);
		} else {
			const int w = iw[indices[t]];
			for (int c = 0; c < 4; ++c) {
				px[c] = static_cast<uint8_t>(((64 - w) * e0[c] + w * e1[c] + 32) >> 6);
			}
		}
		if (rotation) {
			std::swap(px[3], px[rotation - 1]);
		}
		memcpy(out + (t / 4) * pitch + (t % 4) * 4, px, 4);
	}
}

} // namespace bcdec
