/*
 * Paints textures, sky pictures and effect animations in code and returns them as encoded bytes
 * paired with a path. A lattice hash feeds smooth noise, layered noise builds on that, and the
 * painters turn the result into colour, which is clamped and stored texel by texel through one
 * shared pixel loop. Values depend on coordinates, animation time and fixed seeds, so no state
 * passes from one picture to the next. The hull and rock painters do need an order: drawing the
 * base colour also fills the height list, and the normal map is made from that list afterwards.
 */
#include "demo_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

#include "bmpman/image_writers.h"

namespace demo_art {
namespace {

using imgtest::image;
using rgb = std::array<float, 3>;

constexpr float Pi = 3.14159265f;

// Mixes a lattice point and a seed into 32 bits. All arithmetic is unsigned, so overflow wraps by
// definition and a negative coordinate is simply taken modulo 2^32. Changing a constant here
// changes all the noise, panels, craters and stars.
std::uint32_t hash(int x, int y, std::uint32_t seed)
{
	std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
	                  seed * 2246822519u;
	// The shifts carry high bits down into the low ones, which matters because callers take the
	// result modulo 4 or 16, or keep its low 24 bits.
	h = (h ^ (h >> 13)) * 1274126177u;
	return h ^ (h >> 16);
}

float hash01(int x, int y, std::uint32_t seed)
{
	// Keeps 24 bits because a float holds each such integer exactly. The divisor is 2^24 - 1, so
	// both 0 and 1 can come out.
	return static_cast<float>(hash(x, y, seed) & 0xffffff) / 16777215.0f;
}

// Smooth value noise that wraps every period cells, so tiled textures have no seams.
float noise(float x, float y, int period, std::uint32_t seed)
{
	// floor, not a plain cast, keeps fx and fy in 0..1 for negative positions too; the fireball's
	// drifting lookup goes below zero.
	const int x0 = static_cast<int>(std::floor(x));
	const int y0 = static_cast<int>(std::floor(y));
	const float fx = x - static_cast<float>(x0);
	const float fy = y - static_cast<float>(y0);
	// The second modulo handles negatives: with period 8, -1 % 8 is -1, plus 8 is 7. The period
	// must be above zero.
	const auto wrap = [period](int v) { return ((v % period) + period) % period; };
	const auto at = [&](int dx, int dy) { return hash01(wrap(x0 + dx), wrap(y0 + dy), seed); };
	// The smoothstep weight has zero slope at 0 and 1, so neighbouring cells join without a
	// visible crease.
	const float sx = fx * fx * (3 - 2 * fx);
	const float sy = fy * fy * (3 - 2 * fy);
	const float a = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
	const float b = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
	return a + (b - a) * sy;
}

// Octaves of noise over a picture of size pixels, wrapping at its edges; about 0..1.
float fbm(float u, float v, int octaves, int base_period, std::uint32_t seed)
{
	// Each octave halves the weight and doubles the period. The position is scaled by that same
	// period, so u = 0 and u = 1 land on the same lattice point in every octave, which keeps the
	// seam closed.
	float sum = 0.0f;
	float amp = 0.5f;
	int period = base_period;
	for (int o = 0; o < octaves; ++o) {
		sum += amp * noise(u * static_cast<float>(period), v * static_cast<float>(period), period, seed + o);
		amp *= 0.5f;
		period *= 2;
	}
	// Divides by the sum of the weights used. Four octaves add up to 0.9375 and leave amp at
	// 0.03125, and 1 - 2 * 0.03125 is 0.9375. At least one octave is needed, or the divisor is
	// zero.
	return sum / (1.0f - 2.0f * amp);
}

// Saturates and then rounds to nearest: 0.5 becomes 128, and anything above 1 becomes 255. The
// painters rely on this and let sums such as colour plus a white core run past 1.
std::uint8_t byte(float v)
{
	return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Does no bounds check, so x and y must lie inside the picture.
void put(image& img, int x, int y, const rgb& c, float a = 1.0f)
{
	std::uint8_t* p = img.at(x, y);
	p[0] = byte(c[0]);
	p[1] = byte(c[1]);
	p[2] = byte(c[2]);
	p[3] = byte(a);
}

// Calls f row by row, one texel after another, and has finished when it returns. Painters use that
// to fill a captured list on the side and read it straight afterwards.
image draw(int w, int h, const std::function<void(image&, int, int)>& f)
{
	image img = image::solid(w, h, 0);
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			f(img, x, y);
		}
	}
	return img;
}

// A tangent-space normal map of a height field that wraps: x along u (in red and, where the model
// program reads it, alpha), y along v (down the rows) in green.
image normals_of(const std::vector<float>& height, int size, float strength)
{
	const auto at = [&](int x, int y) {
		// Adding size before the modulo turns -1 into size - 1, so slopes at the border are
		// measured against the opposite side. It covers steps of up to one picture size below
		// zero.
		return height[static_cast<size_t>(((y + size) % size) * size + (x + size) % size)];
	};
	return draw(size, size, [&](image& img, int x, int y) {
		const float dx = (at(x + 1, y) - at(x - 1, y)) * strength;
		// Subtracts in the opposite order to dx because the minus sign is left out below; both
		// components end up pointing downhill. A flat spot gives the bytes 128, 128, 255.
		const float dy = (at(x, y - 1) - at(x, y + 1)) * strength;
		const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
		const float nx = (-dx / len) * 0.5f + 0.5f;
		put(img, x, y, {nx, (dy / len) * 0.5f + 0.5f, (1.0f / len) * 0.5f + 0.5f}, nx);
	});
}

// ---- Hull ------------------------------------------------------------------------------------

constexpr int Hull_size = 256;
// Hull_size has to stay a multiple of this, or a panel would be cut off where the texture repeats;
// 256 / 32 gives 8 panels each way.
constexpr int Panel = 32;

// What each texel of the hull is: which panel, how far from its seam, and what is painted there.
struct hull_texel {
	float seam = 1.0f;   // 0 on a panel line, 1 a few texels away
	float tint = 0.0f;   // the panel's own shade
	bool rivet = false;
	bool stripe = false; // the team's stripe band
	bool base = false;   // panels painted in the team's base colour
	bool hazard = false; // yellow and black warning marks
	bool light = false;  // a lit window
	bool vent = false;   // dark grille slots
};

// Depends on x and y alone, so the colour, shine, glow and team maps can each ask again and get
// the same layout. Separate hash seeds keep a panel's split, shade and kind independent of one
// another.
hull_texel hull_at(int x, int y)
{
	hull_texel t;
	const int px = x / Panel;
	const int py = y / Panel;
	// Some panels are split in two, across or along, so the lines do not form a plain grid.
	const std::uint32_t split = hash(px, py, 11) % 4;
	int lx = x % Panel;
	int ly = y % Panel;
	int sub = 0;
	// A split of 1 makes two columns and 2 makes two rows; 0 and 3 leave the panel whole. lx and
	// ly then restart inside the half, so seams and rivets follow the smaller piece.
	if (split == 1) {
		sub = lx >= Panel / 2 ? 1 : 0;
		lx %= Panel / 2;
	} else if (split == 2) {
		sub = ly >= Panel / 2 ? 1 : 0;
		ly %= Panel / 2;
	}
	const int w = split == 1 ? Panel / 2 : Panel;
	const int h = split == 2 ? Panel / 2 : Panel;
	// Distance in texels to the nearest border of this piece. The seam value is 0 at distance 0,
	// 0.5 at 1 and 1 from 2 on, and since both neighbours have a border texel the dark line is two
	// texels wide.
	const int edge = std::min({lx, ly, w - 1 - lx, h - 1 - ly});
	t.seam = std::clamp(static_cast<float>(edge) / 2.0f, 0.0f, 1.0f);
	// px * 2 + sub gives the two halves of a split panel separate shades, between -0.1 and 0.1.
	t.tint = hash01(px * 2 + sub, py, 17) * 0.2f - 0.1f;
	// Rivets sit on the ring three texels in, six apart: along lx = 3 in a whole panel they fall
	// at ly = 3, 9, 15, 21 and 27.
	t.rivet = edge == 3 && (lx + ly) % 6 == 0;
	// One kind per panel, shared by both halves. Base paint takes kinds 0 to 3 and hazard, light
	// and vent one kind each, so no two of these four meet on a texel.
	const std::uint32_t kind = hash(px, py, 23) % 16;
	t.stripe = y >= 96 && y < 120;
	t.base = kind < 4;
	// Adding lx and ly makes the marks diagonal, four texels wide, on rows 4 to 7 of the piece.
	t.hazard = kind == 5 && edge > 3 && ((lx + ly) / 4) % 2 == 0 && ly < 8;
	// In a piece 32 wide this lights columns 8-11, 16-19 and 24-27 on rows 11 to 15, which makes
	// three windows.
	t.light = kind == 7 && ly > 10 && ly < 16 && lx > 4 && lx < w - 4 && (lx / 4) % 2 == 0;
	t.vent = kind == 9 && edge > 4 && (ly / 3) % 2 == 0;
	return t;
}

std::vector<image_file> hull_maps()
{
	const int n = Hull_size;
	std::vector<float> height(static_cast<size_t>(n * n));
	image base = draw(n, n, [&](image& img, int x, int y) {
		const hull_texel t = hull_at(x, y);
		const float grain = fbm(static_cast<float>(x) / n, static_cast<float>(y) / n, 4, 8, 3) - 0.5f;
		const float grime = fbm(static_cast<float>(x) / n, static_cast<float>(y) / n, 3, 4, 5);
		// Grime is squared, so light dirt barely shows and only thick patches darken the paint.
		// The slight scaling of red and blue gives the grey a cold cast.
		float v = 0.4f + t.tint + grain * 0.08f - grime * grime * 0.12f;
		rgb c = {v * 0.97f, v, v * 1.04f};
		if (t.hazard) {
			c = {0.85f, 0.68f, 0.12f};
		}
		if (t.vent) {
			c = {0.18f, 0.19f, 0.2f};
		}
		if (t.light) {
			c = {0.9f, 0.95f, 1.0f};
		}
		const float line = 0.3f + 0.7f * t.seam;
		const float rivet = t.rivet ? 0.7f : 1.0f;
		put(img, x, y, {c[0] * line * rivet, c[1] * line * rivet, c[2] * line * rivet});
		// Relief for the normal map: a plain panel lies near 0.8, a seam near 0, a vent slot near
		// 0.4 and a rivet near 1.3.
		float hgt = t.seam * 0.8f + (t.rivet ? 0.5f : 0.0f) - (t.vent ? 0.4f : 0.0f) + grain * 0.05f;
		height[static_cast<size_t>(y * n + x)] = hgt;
	});
	// Numbers stand on the stripe band in two places: blocky digits, light on the band.
	static const char* const Digits[] = {"111", "1.1", "1.1", "1.1", "111", // 0
	                                     "111", "..1", "111", "1..", "111", // 2
	                                     "1.1", "1.1", "111", "..1", "..1"}; // 4
	// Must follow the draw above, which would otherwise paint over the digits. Each mark in the
	// table becomes a block of 3 by 3 texels, so a digit is 9 by 15 and fills rows 100 to 114,
	// inside the stripe's 96 to 119. Height is left alone, so the digits look painted on and not
	// raised.
	for (int d = 0; d < 3; ++d) {
		for (int row = 0; row < 5; ++row) {
			for (int col = 0; col < 3; ++col) {
				if (Digits[d * 5 + row][col] != '1') {
					continue;
				}
				for (int k = 0; k < 9; ++k) {
					const int x = 40 + d * 16 + col * 3 + k % 3;
					const int y = 100 + row * 3 + k / 3;
					put(base, x, y, {0.92f, 0.92f, 0.88f});
					put(base, x + 128, y, {0.92f, 0.92f, 0.88f});
				}
			}
		}
	}
	image shine = draw(n, n, [&](image& img, int x, int y) {
		const hull_texel t = hull_at(x, y);
		const float wear = fbm(static_cast<float>(x) / n, static_cast<float>(y) / n, 3, 8, 9);
		// The tint counts double here, so lighter panels are also shinier. Multiplying by the seam
		// leaves the panel lines dull.
		float s = (0.8f + t.tint * 2.0f - wear * 0.3f) * t.seam;
		if (t.vent || t.light) {
			s = 0.05f;
		}
		put(img, x, y, {s, s, s * 1.05f});
	});
	image glow = draw(n, n, [&](image& img, int x, int y) {
		const hull_texel t = hull_at(x, y);
		put(img, x, y, t.light ? rgb{0.75f, 0.9f, 1.0f} : rgb{0, 0, 0});
	});
	// Team colour: red marks the panels painted in the team's base colour, green its stripe.
	image misc = draw(n, n, [&](image& img, int x, int y) {
		const hull_texel t = hull_at(x, y);
		const bool painted = !t.hazard && !t.vent && !t.light;
		// Fading both masks by the seam keeps team paint out of the panel lines, and base paint
		// yields to the stripe, so red and green never overlap on a texel.
		const float stripe = t.stripe && painted ? t.seam : 0.0f;
		const float base_paint = t.base && painted && !t.stripe ? t.seam : 0.0f;
		put(img, x, y, {base_paint, stripe, 0.0f});
	});
	return {{"maps/demo_hull.png", imgtest::png(base, 3)},
	        {"maps/demo_hull-normal.png", imgtest::png(normals_of(height, n, 4.0f))},
	        {"maps/demo_hull-shine.png", imgtest::png(shine, 3)},
	        {"maps/demo_hull-glow.png", imgtest::png(glow, 3)},
	        {"maps/demo_hull-misc.png", imgtest::png(misc, 3)}};
}

// Brown stone pitted with craters.
std::vector<image_file> rock_maps()
{
	const int n = 128;
	std::vector<float> height(static_cast<size_t>(n * n));
	struct crater {
		float x, y, r;
	};
	std::vector<crater> craters;
	for (int i = 0; i < 14; ++i) {
		// The hash's second argument picks the property: 0 for x, 1 for y, 2 for the radius, which
		// runs from 3 to 13 texels.
		craters.push_back({hash01(i, 0, 41) * n, hash01(i, 1, 41) * n, 3.0f + hash01(i, 2, 41) * 10.0f});
	}
	image base = draw(n, n, [&](image& img, int x, int y) {
		const float u = static_cast<float>(x) / n;
		const float v = static_cast<float>(y) / n;
		float hgt = fbm(u, v, 5, 4, 31);
		for (const crater& c : craters) {
			float dx = std::fabs(static_cast<float>(x) - c.x);
			float dy = std::fabs(static_cast<float>(y) - c.y);
			// Takes the shorter way round the wrapping texture: a crater at 2 and a texel at 126
			// are 4 apart, not 124. Without it, craters near a border would be cut off there.
			dx = std::min(dx, n - dx);
			dy = std::min(dy, n - dy);
			const float d = std::sqrt(dx * dx + dy * dy) / c.r;
			if (d < 1.3f) {
				// The bowl rises from -0.35 at the centre to 0 at the radius. A raised lip of 0.12
				// begins just outside it and falls to nothing at 1.3 radii. Overlapping craters
				// add up.
				hgt += d < 1.0f ? (d * d - 1.0f) * 0.35f : (1.3f - d) * 0.4f;
			}
		}
		height[static_cast<size_t>(y * n + x)] = hgt;
		// Colour follows height, so crater floors come out darker than their lips.
		const float k = 0.28f + hgt * 0.35f;
		put(img, x, y, {k * 1.15f, k * 0.95f, k * 0.78f});
	});
	return {{"maps/demo_rock.png", imgtest::png(base, 3)},
	        {"maps/demo_rock-normal.png", imgtest::png(normals_of(height, n, 6.0f))}};
}

// Scorched scrap for the debris pieces and the motion debris.
image debris_map()
{
	const int n = 64;
	return draw(n, n, [&](image& img, int x, int y) {
		const float v = fbm(static_cast<float>(x) / n, static_cast<float>(y) / n, 4, 4, 51);
		const bool seam = x % 16 == 0 || y % 16 == 0;
		const float k = (0.12f + v * 0.3f) * (seam ? 0.5f : 1.0f);
		put(img, x, y, {k * 1.1f, k, k * 0.95f});
	});
}

// ---- Sky -------------------------------------------------------------------------------------

// Violet and blue gas with dark lanes and a few bright stars in it, fading out at the edges.
image nebula()
{
	const int w = 512;
	const int h = 256;
	return draw(w, h, [&](image& img, int x, int y) {
		const float u = static_cast<float>(x) / w;
		const float v = static_cast<float>(y) / h;
		const float gas = fbm(u, v, 6, 3, 61);
		const float lanes = fbm(u, v, 4, 5, 67);
		const float dx = (u - 0.5f) * 2.0f;
		const float dy = (v - 0.5f) * 2.0f;
		// Falls from 1 at the centre to 0 on the ellipse that touches the picture's sides. The
		// corners would go negative, and the clamp keeps them out of the square root below.
		const float edge = std::clamp(1.0f - (dx * dx + dy * dy), 0.0f, 1.0f);
		// Gas below 0.3 vanishes, and about 0.63 already gives full density, which leaves clear
		// gaps between the clouds.
		float d = std::clamp((gas - 0.3f) * 3.0f, 0.0f, 1.0f) * std::sqrt(edge);
		d *= 0.6f + 0.4f * std::clamp((lanes - 0.3f) * 3.0f, 0.0f, 1.0f);
		const float hot = std::clamp((gas - 0.6f) * 3.0f, 0.0f, 1.0f);
		rgb c = {0.6f + 0.4f * hot, 0.3f + 0.4f * hot, 0.9f + 0.1f * hot};
		// About one texel in 400 becomes a star, some 330 in the picture. It is added after the
		// edge fade, so stars are opaque white wherever they fall, in the corners too.
		const float star = hash01(x, y, 71) > 0.9975f ? 1.0f : 0.0f;
		const float a = std::clamp(d * 0.9f + star, 0.0f, 1.0f);
		put(img, x, y, {c[0] * d + star, c[1] * d + star, c[2] * d + star}, a);
	});
}

// A banded gas giant lit from the upper left, with a thin atmosphere at its rim.
image planet()
{
	const int n = 256;
	const float c = (n - 1) * 0.5f;
	const float r = n * 0.46f;
	return draw(n, n, [&](image& img, int x, int y) {
		const float dx = (static_cast<float>(x) - c) / r;
		const float dy = (static_cast<float>(y) - c) / r;
		const float d2 = dx * dx + dy * dy;
		if (d2 > 1.0f) {
			// The halo reaches zero at about 1.083 radii, roughly 127.6 texels from the centre, so
			// it dies out just as it meets the picture's side at 127.5.
			const float halo = std::clamp(1.0f - (std::sqrt(d2) - 1.0f) * 12.0f, 0.0f, 1.0f);
			put(img, x, y, {0.4f * halo, 0.6f * halo, 0.9f * halo}, halo * 0.6f);
			return;
		}
		// Height of a unit sphere above this texel; the early return above keeps the root's
		// argument from going negative.
		const float z = std::sqrt(1.0f - d2);
		const float lat = std::asin(std::clamp(dy, -1.0f, 1.0f));
		// The noise shifts the phase by up to 4 radians, which bends the bands instead of leaving
		// straight stripes.
		const float band = std::sin(lat * 9.0f + fbm(dx * 0.5f + 0.5f, dy * 0.5f + 0.5f, 4, 4, 81) * 4.0f);
		rgb col = {0.75f + 0.15f * band, 0.55f + 0.12f * band, 0.38f + 0.05f * band};
		// Dot product of the sphere's normal with a light direction of nearly unit length. Rows
		// grow downwards, so the negative x and y weights mean upper left.
		const float light = std::clamp(-0.55f * dx - 0.45f * dy + 0.7f * z, 0.0f, 1.0f);
		const float rim = std::pow(1.0f - z, 3.0f);
		put(img, x, y,
		    {col[0] * (0.05f + light) + rim * 0.3f, col[1] * (0.05f + light) + rim * 0.45f,
		     col[2] * (0.05f + light) + rim * 0.7f});
	});
}

// A round glow fading to the edge; core is the share of the radius that stays white-hot.
image glow(int size, const rgb& colour, float scale = 1.0f, float core = 0.0f)
{
	const float c = static_cast<float>(size - 1) * 0.5f;
	return draw(size, size, [&](image& img, int x, int y) {
		const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / (c * scale);
		const float k = std::clamp(1.0f - d, 0.0f, 1.0f);
		// The test avoids dividing by zero when no core is wanted. The size must be at least 2 as
		// well, since c is a divisor and would be 0 for a single texel.
		const float hot = core > 0.0f ? std::clamp(1.0f - d / core, 0.0f, 1.0f) : 0.0f;
		put(img, x, y,
		    {colour[0] * k + hot, colour[1] * k + hot, colour[2] * k + hot}, std::clamp(k + hot, 0.0f, 1.0f));
	});
}

// A sun's glare: a soft halo with long thin rays.
image sunglow(int size)
{
	const float c = static_cast<float>(size - 1) * 0.5f;
	return draw(size, size, [&](image& img, int x, int y) {
		const float dx = (static_cast<float>(x) - c) / c;
		const float dy = (static_cast<float>(y) - c) / c;
		const float d = std::sqrt(dx * dx + dy * dy);
		const float angle = std::atan2(dy, dx);
		// The first term gives six rays 60 degrees apart, the second four weaker ones 90 degrees
		// apart and turned off the axes. The high powers make them thin. The angle's multipliers
		// must be whole numbers, or a break would show on the left, where atan2 jumps by a full
		// turn.
		const float rays = std::pow(std::fabs(std::cos(angle * 3.0f)), 40.0f) + std::pow(std::fabs(std::cos(angle * 2.0f + 0.4f)), 60.0f) * 0.6f;
		const float halo = std::exp(-d * 5.0f);
		const float k = std::clamp(halo + rays * std::clamp(1.0f - d, 0.0f, 1.0f) * 0.5f, 0.0f, 1.0f);
		put(img, x, y, {k, k * 0.93f, k * 0.8f}, k);
	});
}

// ---- Weapons ---------------------------------------------------------------------------------

// A bolt: a white-hot core inside its coloured glow.
image bolt(const rgb& colour)
{
	return glow(32, colour, 1.0f, 0.3f);
}

// A beam's section: the core across the middle of the picture, its glow to both sides, the same
// all along its length.
image beam_section(const rgb& colour)
{
	const int n = 32;
	return draw(n, n, [&](image& img, int x, int) {
		// Only the column matters. The white core covers d below 0.25, which is less than 4 texels
		// from the middle at 15.5: columns 12 to 19.
		const float d = std::fabs(static_cast<float>(x) - (n - 1) * 0.5f) / (n * 0.5f);
		const float k = std::clamp(1.0f - d, 0.0f, 1.0f);
		const float g = k * k;
		const float hot = std::clamp(1.0f - d / 0.25f, 0.0f, 1.0f);
		put(img, x, 0, {colour[0] * g + hot, colour[1] * g + hot, colour[2] * g + hot}, std::clamp(g + hot, 0.0f, 1.0f));
		// One call paints its whole column by copying row 0 down. Calls for later rows write the
		// same values again, so the result does not depend on y.
		for (int y = 1; y < n; ++y) {
			std::copy_n(img.at(x, 0), 4, img.at(x, y));
		}
	});
}

// ---- Animations ------------------------------------------------------------------------------

// The energy gauge's bar: frame 0 the empty bar's outline, frames 1 and 2 the filled upper and
// lower pieces. Drawn as alpha bitmaps in the gauge's colour, so white stands for full cover.
std::vector<std::uint8_t> energy_bar()
{
	constexpr int w = 12, h = 41;
	std::vector<imgtest::apng_frame> frames(3);
	frames[0].img = imgtest::image::solid(w, h, 0x00000000u);
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
				std::uint8_t* p = frames[0].img.at(x, y);
				p[0] = p[1] = p[2] = p[3] = 0xff;
			}
		}
	}
	// Both filled pieces are whole opaque pictures of the same size as the outline; the frame
	// order is what tells the three apart.
	frames[1].img = imgtest::image::solid(w, h, 0xffffffffu);
	frames[2].img = imgtest::image::solid(w, h, 0xffffffffu);
	return imgtest::apng(w, h, frames);
}

// Joins pictures drawn at evenly spaced times into one animation. frame_at must return pictures of
// size by size, because the size is passed to the encoder separately.
std::vector<std::uint8_t> animation(int size, int frames, const std::function<image(float)>& frame_at)
{
	std::vector<imgtest::apng_frame> list;
	for (int f = 0; f < frames; ++f) {
		imgtest::apng_frame fr;
		// Dividing by frames - 1 puts the last frame exactly at t = 1: 12 frames step by 1/11. At
		// least two frames are needed, or this divides by zero.
		fr.img = frame_at(static_cast<float>(f) / static_cast<float>(frames - 1));
		list.push_back(std::move(fr));
	}
	return imgtest::apng(static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size), list);
}

// A fireball over its life (t from 0 to 1): a white-hot churning core swelling into orange flame
// that cools to red and leaves thin smoke.
image fireball(int size, float t, const rgb& flame, std::uint32_t seed)
{
	const float c = static_cast<float>(size - 1) * 0.5f;
	// The square root makes growth fast at first: the radius is 0.35 at the start, 0.65 by t =
	// 0.25 and 0.95 at the end.
	const float radius = 0.35f + 0.6f * std::sqrt(t);
	return draw(size, size, [&](image& img, int x, int y) {
		const float dx = (static_cast<float>(x) - c) / c;
		const float dy = (static_cast<float>(y) - c) / c;
		const float d = std::sqrt(dx * dx + dy * dy);
		// The lookup drifts with t, so the flames churn from frame to frame and do not merely
		// scale up.
		const float churn = fbm(dx * 0.5f + 0.5f + t * 0.3f, dy * 0.5f + 0.5f - t * 0.2f, 4, 3, seed);
		const float edge = radius * (0.75f + 0.45f * churn);
		if (d > edge) {
			put(img, x, y, {0, 0, 0}, 0.0f);
			return;
		}
		// The heat limit falls with t. On the last frame it is at most 0.3 * 1.6 = 0.48, below the
		// 0.6 where the white-hot colours begin.
		const float heat = std::clamp((1.0f - d / edge) * (1.3f - t) * (0.6f + churn), 0.0f, 1.0f);
		const float fade = std::clamp(1.2f - t, 0.0f, 1.0f);
		rgb col;
		// Two colour ramps, dark soot up to the flame colour and from there towards white. Green
		// and blue meet at heat 0.6; the upper ramp holds red at 1 whatever flame is given.
		if (heat > 0.6f) {
			const float k = (heat - 0.6f) / 0.4f;
			col = {1.0f, flame[1] + (1.0f - flame[1]) * k, flame[2] + (0.9f - flame[2]) * k};
		} else {
			const float k = heat / 0.6f;
			col = {0.25f + (flame[0] - 0.25f) * k, 0.08f + (flame[1] - 0.08f) * k, 0.05f + (flame[2] - 0.05f) * k};
		}
		// The 0.35 keeps cold smoke visible, and the last factor softens the outer sixth of a
		// unit. Colour is multiplied by this alpha before it is stored, so transparent texels are
		// black as well.
		const float a = std::clamp((0.35f + heat) * fade * std::clamp((edge - d) * 6.0f, 0.0f, 1.0f), 0.0f, 1.0f);
		put(img, x, y, {col[0] * a, col[1] * a, col[2] * a}, a);
	});
}

// A warp hole over its life: a bright rim around a swirl of blue arms turning inwards.
image warp(int size, float t)
{
	const float c = static_cast<float>(size - 1) * 0.5f;
	return draw(size, size, [&](image& img, int x, int y) {
		const float dx = (static_cast<float>(x) - c) / c;
		const float dy = (static_cast<float>(y) - c) / c;
		const float d = std::sqrt(dx * dx + dy * dy);
		if (d > 1.0f) {
			put(img, x, y, {0, 0, 0}, 0.0f);
			return;
		}
		const float angle = std::atan2(dy, dx);
		// Four arms, wound into a spiral by the distance term. Over the animation the phase moves
		// one full period, so the last frame matches the first.
		const float arms = 0.5f + 0.5f * std::sin(angle * 4.0f + d * 9.0f - t * 2.0f * Pi);
		const float rim = std::exp(-std::pow((d - 0.85f) * 9.0f, 2.0f));
		const float inner = std::clamp(1.0f - d, 0.0f, 1.0f);
		const float k = std::clamp(rim + arms * inner * 0.8f + std::pow(inner, 4.0f), 0.0f, 1.0f);
		put(img, x, y, {0.45f * k + 0.4f * rim, 0.6f * k + 0.3f * rim, 1.0f * k}, k);
	});
}

// Soft puffs that swell and thin out.
image puff(int size, float t, const rgb& colour, std::uint32_t seed)
{
	const float c = static_cast<float>(size - 1) * 0.5f;
	const float radius = 0.4f + 0.6f * t;
	return draw(size, size, [&](image& img, int x, int y) {
		const float dx = (static_cast<float>(x) - c) / c;
		const float dy = (static_cast<float>(y) - c) / c;
		const float d = std::sqrt(dx * dx + dy * dy) / radius;
		const float n = fbm(dx * 0.5f + 0.5f, dy * 0.5f + 0.5f, 3, 3, seed);
		// Thins out as it grows: the final frame keeps 30 percent of the strength.
		const float k = std::clamp((1.0f - d) * (0.5f + n), 0.0f, 1.0f) * (1.0f - 0.7f * t);
		put(img, x, y, {colour[0] * k, colour[1] * k, colour[2] * k}, k);
	});
}

// A ring that spreads and fades: shockwaves and shield hits.
image ring(int size, float t, const rgb& colour)
{
	const float c = static_cast<float>(size - 1) * 0.5f;
	// The ring travels from 0.3 to 0.95 of the half-width, so its crest stays inside the picture.
	const float at = 0.3f + 0.65f * t;
	return draw(size, size, [&](image& img, int x, int y) {
		const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / c;
		const float band = std::exp(-std::pow((d - at) * 8.0f, 2.0f));
		const float fill = std::clamp(at - d, 0.0f, 1.0f) * 0.5f;
		const float k = std::clamp((band + fill) * (1.0f - 0.8f * t), 0.0f, 1.0f);
		put(img, x, y, {colour[0] * k, colour[1] * k, colour[2] * k}, k);
	});
}

} // namespace

std::vector<image_file> all()
{
	std::vector<image_file> files = hull_maps();
	// The temporary list lives until the loop ends, so its entries can be moved out instead of
	// copied.
	for (auto& f : rock_maps()) {
		files.push_back(std::move(f));
	}
	const rgb orange = {1.0f, 0.55f, 0.18f};
	const auto add = [&files](const char* path, std::vector<std::uint8_t> bytes) {
		files.push_back({path, std::move(bytes)});
	};
	add("maps/demo_debris.png", imgtest::png(debris_map(), 3));
	add("maps/demo_nebula.png", imgtest::png(nebula()));
	add("maps/demo_planet.png", imgtest::png(planet()));
	add("effects/demo_sun.png", imgtest::png(glow(64, {1.0f, 0.95f, 0.8f}, 1.0f, 0.6f)));
	add("effects/demo_sunglow.png", imgtest::png(sunglow(128)));

	add("effects/demo_laser_red.png", imgtest::png(bolt({1.0f, 0.25f, 0.18f})));
	add("effects/demo_laser_green.png", imgtest::png(bolt({0.25f, 1.0f, 0.38f})));
	add("effects/demo_flak.png", imgtest::png(bolt({1.0f, 0.8f, 0.5f})));
	add("effects/demo_beam_core.png", imgtest::png(beam_section({0.55f, 0.75f, 1.0f})));

	// The size appears twice in each of these calls, once for the encoder and once for the
	// painter, and the two must agree.
	add("effects/demo_boom.png", animation(64, 12, [&](float t) { return fireball(64, t, orange, 101); }));
	add("effects/demo_bigboom.png",
	    animation(128, 12, [&](float t) { return fireball(128, t, {1.0f, 0.65f, 0.3f}, 103); }));
	add("effects/demo_rockboom.png",
	    animation(64, 8, [&](float t) { return fireball(64, t, {0.7f, 0.5f, 0.35f}, 107); }));
	add("effects/particleexp01.png", animation(32, 6, [&](float t) { return fireball(32, t, orange, 109); }));
	add("effects/particlesmoke01.png", animation(32, 4, [](float t) { return puff(32, t, {0.38f, 0.38f, 0.38f}, 113); }));
	add("effects/particlesmoke02.png", animation(32, 4, [](float t) { return puff(32, t, {0.56f, 0.56f, 0.58f}, 127); }));
	add("effects/demo_warp.png", animation(64, 12, [](float t) { return warp(64, t); }));
	add("effects/warpglow01.png", imgtest::png(glow(64, {0.5f, 0.63f, 1.0f})));
	add("effects/warpball01.png", imgtest::png(glow(64, {0.75f, 0.82f, 1.0f}, 1.0f, 0.35f)));
	add("effects/shockwave01.png", animation(64, 6, [](float t) { return ring(64, t, {0.63f, 0.75f, 1.0f}); }));
	add("hud/energy1.png", energy_bar());
	add("effects/demo_shieldhit.png", animation(32, 4, [](float t) { return ring(32, t, {0.4f, 0.55f, 1.0f}); }));
	// With two frames t is just 0 and 1, so the flame alternates between 80 percent and full size.
	add("effects/demo_thruster.png",
	    animation(16, 2, [](float t) { return glow(16, {0.5f, 0.63f, 1.0f}, 0.8f + 0.2f * t, 0.3f); }));
	add("effects/demo_thruster_ab.png",
	    animation(16, 2, [](float t) { return glow(16, {0.75f, 0.82f, 1.0f}, 0.8f + 0.2f * t, 0.45f); }));
	add("effects/demo_thrusterglow.png", imgtest::png(glow(16, {0.38f, 0.5f, 1.0f})));
	add("effects/demo_thrusterglow_ab.png", imgtest::png(glow(16, {0.63f, 0.75f, 1.0f})));
	return files;
}

} // namespace demo_art
