/*
 * Builds a complete TrueType font in memory from a 5x8 pixel alphabet. font_bytes turns each
 * character's rows into an outline, joins the outlines into one glyph table while noting where
 * each begins, then writes the other tables through the big-endian writer and puts a directory in
 * front. Glyph order ties the tables together: the character map, metrics and offsets all rely on
 * the missing-character glyph coming first and the characters following in code order.
 */
#include "demo_truetype.h"

#include "demo_fonts.h"

#include <cstdint>
#include <map>
#include <vector>

namespace demo_truetype {
namespace {

constexpr int Units_per_em = 1024;
constexpr int Pixel = 128;          // one alphabet pixel in font units: 8 rows to the em
constexpr int Above_baseline = 7;   // the alphabet's eighth row hangs below the baseline
constexpr int Advance = 6 * Pixel;  // five columns and a gap

// Appends big-endian values, the byte order TrueType uses. A negative number goes out as its low
// 16 bits, so u16(-128) writes FF 80.
struct writer {
	std::string bytes;
	void u8(int v) { bytes.push_back(static_cast<char>(v & 0xFF)); }
	void u16(int v)
	{
		u8(v >> 8);
		u8(v);
	}
	void u32(uint32_t v)
	{
		u16(static_cast<int>(v >> 16));
		u16(static_cast<int>(v & 0xFFFF));
	}
	void pad() { while (bytes.size() % 4) u8(0); }
};

struct outline {
	std::string data; // empty for a glyph without ink
	int points = 0;
	int contours = 0;
};

// Each inked pixel one clockwise square contour; overlapping edges fill alike under the nonzero rule.
outline glyph_outline(const char* rows)
{
	outline o;
	if (rows == nullptr) {
		return o;
	}
	struct square {
		int x0, y0, x1, y1;
	};
	std::vector<square> squares;
	for (int row = 0; row < 8; ++row) {
		for (int col = 0; col < 5; ++col) {
			// Rows start six characters apart, so the text must hold at least 47 characters.
			if (rows[row * 6 + col] == '#') {
				// Row 0 spans 768 to 896 and row 7 spans -128 to 0, matching the ascent and
				// descent in head and hhea.
				const int top = (Above_baseline - row) * Pixel;
				squares.push_back({col * Pixel, top - Pixel, (col + 1) * Pixel, top});
			}
		}
	}
	// A blank glyph must carry no data: font_bytes then gives it two equal offsets, which is how
	// loca marks a glyph without an outline.
	if (squares.empty()) {
		return o;
	}
	int xmin = 1 << 30, ymin = 1 << 30, xmax = -(1 << 30), ymax = -(1 << 30);
	for (const auto& s : squares) {
		xmin = std::min(xmin, s.x0), ymin = std::min(ymin, s.y0);
		xmax = std::max(xmax, s.x1), ymax = std::max(ymax, s.y1);
	}
	writer w;
	w.u16(static_cast<int>(squares.size()));
	w.u16(xmin), w.u16(ymin), w.u16(xmax), w.u16(ymax);
	for (size_t i = 0; i < squares.size(); ++i) {
		w.u16(static_cast<int>(i * 4 + 3));
	}
	w.u16(0); // no instructions
	for (size_t i = 0; i < squares.size() * 4; ++i) {
		w.u8(0x01); // on the curve, two-byte coordinates
	}
	int x = 0, y = 0;
	std::vector<std::pair<int, int>> pts;
	for (const auto& s : squares) {
		pts.insert(pts.end(), {{s.x0, s.y0}, {s.x0, s.y1}, {s.x1, s.y1}, {s.x1, s.y0}});
	}
	// Coordinates are stored as differences from the previous point, all x values before the first
	// y. The running position carries over from one square to the next, so it must not be reset
	// per contour.
	for (const auto& p : pts) {
		w.u16(p.first - x);
		x = p.first;
	}
	for (const auto& p : pts) {
		w.u16(p.second - y);
		y = p.second;
	}
	w.pad();
	o.data = w.bytes;
	o.points = static_cast<int>(pts.size());
	o.contours = static_cast<int>(squares.size());
	return o;
}

uint32_t checksum(const std::string& table)
{
	std::string t = table;
	while (t.size() % 4)
		t.push_back('\0');
	uint32_t sum = 0;
	for (size_t i = 0; i < t.size(); i += 4) {
		// The cast to uint8_t comes first because a plain char may be signed, and a byte above
		// 0x7F would then set the higher bits too. The sum is meant to wrap at 32 bits.
		sum += (uint32_t(uint8_t(t[i])) << 24) | (uint32_t(uint8_t(t[i + 1])) << 16) |
		       (uint32_t(uint8_t(t[i + 2])) << 8) | uint32_t(uint8_t(t[i + 3]));
	}
	return sum;
}

std::string utf16be(const std::string& ascii)
{
	std::string s;
	for (char c : ascii) {
		s.push_back('\0');
		s.push_back(c);
	}
	return s;
}

} // namespace

std::string font_bytes()
{
	// Glyph 0 is the missing-character glyph (no ink); 1 to 95 are ' ' to '~'.
	std::vector<outline> glyphs(1);
	for (int c = ' '; c <= '~'; ++c) {
		glyphs.push_back(glyph_outline(demo_fonts::glyph_rows(static_cast<char>(c))));
	}
	const int count = static_cast<int>(glyphs.size());
	int max_points = 0, max_contours = 0;
	std::string glyf;
	writer loca;
	for (const auto& g : glyphs) {
		loca.u32(static_cast<uint32_t>(glyf.size()));
		glyf += g.data;
		max_points = std::max(max_points, g.points);
		max_contours = std::max(max_contours, g.contours);
	}
	// One entry more than there are glyphs, so the last glyph's length can also be found by
	// subtraction.
	loca.u32(static_cast<uint32_t>(glyf.size()));

	std::map<std::string, std::string> tables;
	writer head;
	head.u32(0x00010000), head.u32(0x00010000), head.u32(0), head.u32(0x5F0F3CF5);
	head.u16(0x000B), head.u16(Units_per_em);
	for (int i = 0; i < 4; ++i)
		head.u32(0); // created, modified
	head.u16(0), head.u16(-Pixel), head.u16(5 * Pixel), head.u16(Above_baseline * Pixel);
	// The 1 near the end selects 32-bit loca offsets and must agree with the u32 entries written
	// above.
	head.u16(0), head.u16(8), head.u16(2), head.u16(1), head.u16(0);
	tables["head"] = head.bytes;

	writer hhea;
	hhea.u32(0x00010000), hhea.u16(Above_baseline * Pixel), hhea.u16(-Pixel), hhea.u16(Pixel / 2);
	hhea.u16(Advance), hhea.u16(0), hhea.u16(0), hhea.u16(5 * Pixel);
	hhea.u16(1), hhea.u16(0), hhea.u16(0);
	for (int i = 0; i < 4; ++i)
		hhea.u16(0);
	hhea.u16(0), hhea.u16(count);
	tables["hhea"] = hhea.bytes;

	writer maxp;
	maxp.u32(0x00010000), maxp.u16(count), maxp.u16(max_points), maxp.u16(max_contours);
	maxp.u16(0), maxp.u16(0), maxp.u16(2);
	for (int i = 0; i < 8; ++i)
		maxp.u16(0);
	tables["maxp"] = maxp.bytes;

	writer hmtx;
	for (int i = 0; i < count; ++i) {
		hmtx.u16(Advance), hmtx.u16(0);
	}
	tables["hmtx"] = hmtx.bytes;

	writer cmap;
	cmap.u16(0), cmap.u16(1), cmap.u16(3), cmap.u16(1), cmap.u32(12);
	cmap.u16(4), cmap.u16(32), cmap.u16(0), cmap.u16(4), cmap.u16(4), cmap.u16(1), cmap.u16(0);
	cmap.u16('~'), cmap.u16(0xFFFF), cmap.u16(0);
	cmap.u16(' '), cmap.u16(0xFFFF);
	// The delta is added to the code modulo 65536: ' ' (32) gives glyph 1 and '~' (126) gives 95.
	// The closing segment turns 0xFFFF into glyph 0.
	cmap.u16(1 - ' '), cmap.u16(1);
	cmap.u16(0), cmap.u16(0);
	tables["cmap"] = cmap.bytes;

	tables["loca"] = loca.bytes;
	tables["glyf"] = glyf;

	const std::string family = utf16be("Demo UI"), style = utf16be("Regular");
	writer name;
	name.u16(0), name.u16(2), name.u16(6 + 12 * 2);
	name.u16(3), name.u16(1), name.u16(0x409), name.u16(1), name.u16(static_cast<int>(family.size())), name.u16(0);
	name.u16(3), name.u16(1), name.u16(0x409), name.u16(2), name.u16(static_cast<int>(style.size())),
	    name.u16(static_cast<int>(family.size()));
	name.bytes += family + style;
	tables["name"] = name.bytes;

	writer post;
	post.u32(0x00030000), post.u32(0), post.u16(-Pixel), post.u16(Pixel / 2), post.u32(1);
	for (int i = 0; i < 4; ++i)
		post.u32(0);
	tables["post"] = post.bytes;

	const int n = static_cast<int>(tables.size());
	writer out;
	// The search values come from the largest power of two not above n, so 128 and 3 hold only for
	// 8 to 15 tables. With nine, the last value is 16.
	out.u32(0x00010000), out.u16(n), out.u16(128), out.u16(3), out.u16(n * 16 - 128);
	uint32_t offset = 12 + 16 * n;
	std::string body;
	for (const auto& [tag, data] : tables) { // std::map keeps the tags sorted, as the directory must be
		out.bytes += tag;
		out.u32(checksum(data)), out.u32(offset), out.u32(static_cast<uint32_t>(data.size()));
		body += data;
		while (body.size() % 4)
			body.push_back('\0');
		// Offsets count from the start of the file, the first being 156 with nine tables. Padding
		// keeps them multiples of four, while the directory records the unpadded length.
		offset = 12 + 16 * n + static_cast<uint32_t>(body.size());
	}
	return out.bytes + body;
}

} // namespace demo_truetype
