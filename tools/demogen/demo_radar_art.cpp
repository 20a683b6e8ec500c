/*
 * Computes five radar textures from each pixel's distance and angle to the centre, or from its
 * place along a corner. Every picture starts fully transparent and is drawn through blend(), with
 * one colour throughout and the shape held in the alpha channel. all() encodes them as PNG bytes
 * under their file names.
 */
#include "demo_radar_art.h"

#include <algorithm>
#include <cmath>

#include "bmpman/image_writers.h"

namespace demo_radar_art {

namespace {

constexpr float Two_pi = 6.2831853f;

// Replaces the colour but keeps the larger alpha, so overlapping strokes never make a pixel
// fainter. Points outside the image are ignored.
void blend(imgtest::image& img, int x, int y, int r, int g, int b, int a)
{
	if (x < 0 || y < 0 || x >= img.w || y >= img.h) {
		return;
	}
	std::uint8_t* p = img.at(x, y);
	p[0] = static_cast<std::uint8_t>(r);
	p[1] = static_cast<std::uint8_t>(g);
	p[2] = static_cast<std::uint8_t>(b);
	p[3] = static_cast<std::uint8_t>(std::max<int>(p[3], a));
}

// A disc of rings and spokes: the sweep radar's reference planes.
imgtest::image disc(int size, int r, int g, int b)
{
	imgtest::image img = imgtest::image::solid(size, size, 0x00000000u);
	// The centre lies between pixels when the size is even: 63.5 for 128, so both border columns
	// are equally far away. Dividing by it makes the distance 1 at the rim.
	const float c = (static_cast<float>(size) - 1.0f) / 2.0f;
	for (int y = 0; y < size; ++y) {
		for (int x = 0; x < size; ++x) {
			const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / c;
			if (d > 1.0f) {
				continue;
			}
			// A faint fill, brighter rings at a third, two thirds and the rim.
			int a = 24;
			for (const float ring : {1.0f / 3.0f, 2.0f / 3.0f, 0.98f}) {
				// Each ring reaches 1.5 pixels to either side; the outer one sits at 0.98 so that
				// the cut at 1 leaves it nearly whole.
				if (std::fabs(d - ring) < 1.5f / c) {
					a = 200;
				}
			}
			if (std::abs(x - static_cast<int>(c)) < 1 || std::abs(y - static_cast<int>(c)) < 1) {
				// The larger value wins, so a spoke doesn't dim a ring where they cross.
				a = std::max(a, 120);
			}
			blend(img, x, y, r, g, b, a);
		}
	}
	return img;
}

// A wedge that fades behind its leading edge, pointing up from the centre.
imgtest::image sweep(int size)
{
	imgtest::image img = imgtest::image::solid(size, size, 0x00000000u);
	const float c = (static_cast<float>(size) - 1.0f) / 2.0f;
	for (int y = 0; y < size; ++y) {
		for (int x = 0; x < size; ++x) {
			const float dx = static_cast<float>(x) - c;
			const float dy = c - static_cast<float>(y);
			const float d = std::hypot(dx, dy) / c;
			if (d > 1.0f) {
				continue;
			}
			// With the arguments in this order the angle is 0 straight up and grows clockwise.
			float a = std::atan2(dx, dy);
			if (a < 0.0f) {
				a += Two_pi;
			}
			// Runs from 0 at the leading edge to 1 at 45 degrees, so alpha falls from 160 through
			// 80 at 22.5 degrees to 0.
			const float trail = a / (Two_pi / 8.0f);
			if (trail <= 1.0f) {
				blend(img, x, y, 90, 255, 140, static_cast<int>(160.0f * (1.0f - trail)));
			}
		}
	}
	return img;
}

// Corner brackets around the target.
imgtest::image brackets(int size)
{
	imgtest::image img = imgtest::image::solid(size, size, 0x00000000u);
	const int arm = size / 3;
	for (int i = 0; i < arm; ++i) {
		for (const int t : {0, 1}) {
			for (const int corner : {0, 1, 2, 3}) {
				// Bit 0 of the corner picks the right side and bit 1 the bottom; the arms then run
				// inwards from there, two pixels thick.
				const int x0 = corner & 1 ? size - 1 - t : t;
				const int y0 = corner & 2 ? size - 1 - t : t;
				const int sx = corner & 1 ? -1 : 1;
				const int sy = corner & 2 ? -1 : 1;
				blend(img, x0 + sx * i, y0, 255, 255, 255, 255);
				blend(img, x0, y0 + sy * i, 255, 255, 255, 255);
			}
		}
	}
	return img;
}

// A soft round mark for a contact.
imgtest::image contact(int size)
{
	imgtest::image img = imgtest::image::solid(size, size, 0x00000000u);
	const float c = (static_cast<float>(size) - 1.0f) / 2.0f;
	for (int y = 0; y < size; ++y) {
		for (int x = 0; x < size; ++x) {
			const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / c;
			if (d <= 1.0f) {
				// Solid out to half the radius, then fading to nothing at the rim.
				blend(img, x, y, 255, 255, 255, static_cast<int>(255.0f * std::min(1.0f, 2.0f * (1.0f - d))));
			}
		}
	}
	return img;
}

} // namespace

std::vector<hud_file> all()
{
	return {
	    {"dradis_xy.png", imgtest::png(disc(128, 80, 200, 255))},
	    {"dradis_xz_yz.png", imgtest::png(disc(128, 60, 140, 200))},
	    {"dradis_sweep.png", imgtest::png(sweep(128))},
	    {"dradis_target.png", imgtest::png(brackets(32))},
	    {"dradis_unknown.png", imgtest::png(contact(16))},
	};
}

} // namespace demo_radar_art
