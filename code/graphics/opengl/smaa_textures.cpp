#include "graphics/opengl/smaa_textures.h"

#include <cmath>
#include <utility>

namespace smaa {

namespace {

// Orthogonal patterns fill the left half of the area table; its diagonal half stays empty because
// the blending pass is built without diagonal search.
constexpr int MAX_DISTANCE = 16;
constexpr int SUBTEX_SIZE = 80;
// Subsample offsets of the orthogonal silhouettes, one sub-table each; plain 1x uses the first.
constexpr double Subsample_offsets[7] = {0.0, -0.25, 0.25, -0.125, 0.125, -0.375, 0.375};

struct coverage {
	double below = 0.0; // taken from across the edge by this pixel
	double above = 0.0; // taken from this pixel by the one across the edge
};

// Area between y = 0 and the segment p1..p2 over the pixel [x, x + 1]; a segment crossing y = 0
// inside the pixel gives two triangles, the larger one deciding the side.
coverage segment_area(double p1x, double p1y, double p2x, double p2y, double x)
{
	const double dx = p2x - p1x, dy = p2y - p1y;
	const double x1 = x, x2 = x + 1.0;
	const double y1 = p1y + dy * (x1 - p1x) / dx;
	const double y2 = p1y + dy * (x2 - p1x) / dx;
	const bool inside = (x1 >= p1x && x1 < p2x) || (x2 > p1x && x2 <= p2x);
	if (!inside) {
		return {};
	}
	const bool trapezoid = std::signbit(y1) == std::signbit(y2) || std::fabs(y1) < 1e-4 || std::fabs(y2) < 1e-4;
	if (trapezoid) {
		const double a = (y1 + y2) / 2.0;
		return a < 0.0 ? coverage{-a, 0.0} : coverage{0.0, a};
	}
	const double xc = -p1y * dx / dy + p1x;
	const double frac = xc - std::floor(xc);
	const double a1 = xc > p1x ? y1 * frac / 2.0 : 0.0;
	const double a2 = xc < p2x ? y2 * (1.0 - frac) / 2.0 : 0.0;
	const double a = std::fabs(a1) > std::fabs(a2) ? a1 : -a2;
	return a < 0.0 ? coverage{std::fabs(a1), std::fabs(a2)} : coverage{std::fabs(a2), std::fabs(a1)};
}

// The crossing edge at one end of a line, as the blending pass reads it (round(4 e)): 0 none,
// 1 on the far side of the edge, 3 on this pixel's side, 4 both (which says nothing about the
// silhouette's direction).
bool end_height(int code, double offset, double* height)
{
	switch (code) {
	case 1: *height = 0.5 + offset; return true;
	case 3: *height = offset - 0.5; return true;
	default: return false;
	}
}

coverage ortho_area(int e1, int e2, int left, int right, double offset)
{
	const double d = left + right + 1;
	double h1 = 0.0, h2 = 0.0;
	const bool has1 = end_height(e1, offset, &h1);
	const bool has2 = end_height(e2, offset, &h2);
	if (has1 && has2) {
		if (std::signbit(h1) != std::signbit(h2)) { // a step: one straight silhouette end to end
			return segment_area(0.0, h1, d, h2, left);
		}
		const coverage a = segment_area(0.0, h1, d / 2.0, 0.0, left);
		const coverage b = segment_area(d / 2.0, 0.0, d, h2, left);
		return {a.below + b.below, a.above + b.above};
	}
	if (has1 && left <= right) {
		return segment_area(0.0, h1, d / 2.0, 0.0, left);
	}
	if (has2 && left >= right) {
		return segment_area(d / 2.0, 0.0, d, h2, left);
	}
	return {};
}

std::vector<std::uint8_t> build_area()
{
	std::vector<std::uint8_t> out(static_cast<size_t>(AREA_WIDTH) * AREA_HEIGHT * 2, 0);
	const auto to_byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::fmin(v, 1.0) * 255.0)); };
	for (int sub = 0; sub < 7; ++sub) {
		for (const int e1 : {0, 1, 3, 4}) {
			for (const int e2 : {0, 1, 3, 4}) {
				for (int i = 0; i < MAX_DISTANCE; ++i) {
					for (int j = 0; j < MAX_DISTANCE; ++j) {
						// Distances are stored by their square root, so long lines keep resolution.
						const coverage c = ortho_area(e1, e2, i * i, j * j, Subsample_offsets[sub]);
						const int x = e1 * MAX_DISTANCE + i;
						const int y = sub * SUBTEX_SIZE + e2 * MAX_DISTANCE + j;
						const size_t at = (static_cast<size_t>(y) * AREA_WIDTH + x) * 2;
						out[at] = to_byte(c.below);
						out[at + 1] = to_byte(c.above);
					}
				}
			}
		}
	}
	return out;
}

// One bilinear fetch a quarter texel left and an eighth up of a pixel mixes four edge flags with
// the weights 1, 3, 7 and 21 (in 32nds): top-left, top, left, the pixel itself. Each sum names its
// flags uniquely.
bool decode_flags(int sum, bool flags[4])
{
	const int weights[4] = {1, 3, 7, 21};
	for (int mask = 0; mask < 16; ++mask) {
		int s = 0;
		for (int k = 0; k < 4; ++k) {
			s += (mask >> k) & 1 ? weights[k] : 0;
		}
		if (s == sum) {
			for (int k = 0; k < 4; ++k) {
				flags[k] = ((mask >> k) & 1) != 0;
			}
			return true;
		}
	}
	return false;
}

// How many of the two pixels of the last fetch still carry the edge being followed (top) with no
// crossing edge (left) stopping it.
int delta_left(const bool left[4], const bool top[4])
{
	int d = top[3] ? 1 : 0;
	if (d == 1 && top[2] && !left[1] && !left[3]) {
		++d;
	}
	return d;
}

int delta_right(const bool left[4], const bool top[4])
{
	int d = top[3] && !left[1] && !left[3] ? 1 : 0;
	if (d == 1 && top[2] && !left[0] && !left[2]) {
		++d;
	}
	return d;
}

std::vector<std::uint8_t> build_search()
{
	std::vector<std::uint8_t> out(static_cast<size_t>(SEARCH_WIDTH) * SEARCH_HEIGHT, 0);
	// The pass maps a fetch (r, g) to texel x = 32 r (+ 33 for the right search), y = 32 - 32 g:
	// only fetches that saw the followed edge (g above one half) are kept in the packed table.
	for (int y = 0; y < SEARCH_HEIGHT; ++y) {
		for (int x = 0; x < SEARCH_WIDTH; ++x) {
			const bool right = x >= 33;
			const int r_sum = right ? x - 33 : x;
			const int g_sum = 32 - y;
			bool left_flags[4], top_flags[4];
			if (!decode_flags(r_sum, left_flags) || !decode_flags(g_sum, top_flags)) {
				continue;
			}
			const int d = right ? delta_right(left_flags, top_flags) : delta_left(left_flags, top_flags);
			out[static_cast<size_t>(y) * SEARCH_WIDTH + x] = static_cast<std::uint8_t>(127 * d);
		}
	}
	return out;
}

} // namespace

const std::vector<std::uint8_t>& area_texture()
{
	static const std::vector<std::uint8_t> table = build_area();
	return table;
}

const std::vector<std::uint8_t>& search_texture()
{
	static const std::vector<std::uint8_t> table = build_search();
	return table;
}

} // namespace smaa
