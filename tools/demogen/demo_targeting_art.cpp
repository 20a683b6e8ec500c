// The targeting gauges' art: the radar's disc, the lock boxes and the attackers' dots, at both
// layouts' sizes.

#include <algorithm>
#include <array>
#include <cmath>

#include "demo_hud_art.h"

#include "bmpman/image_writers.h"

namespace demo_hud_art {

namespace {

void plot(imgtest::image& img, int x, int y)
{
	if (x >= 0 && y >= 0 && x < img.w && y < img.h) {
		std::uint8_t* p = img.at(x, y);
		p[0] = p[1] = p[2] = p[3] = 0xff;
	}
}

// An ellipse outline about (cx, cy), one dot per degree step fine enough to close the curve.
void ellipse(imgtest::image& img, float cx, float cy, float rx, float ry)
{
	const int steps = static_cast<int>(8.0f * (rx + ry));
	for (int i = 0; i < steps; ++i) {
		const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(steps);
		plot(img, static_cast<int>(std::lround(cx + rx * std::cos(a))), static_cast<int>(std::lround(cy + ry * std::sin(a))));
	}
}

void line(imgtest::image& img, float x0, float y0, float x1, float y1)
{
	const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
	for (int i = 0; i <= steps; ++i) {
		const float t = static_cast<float>(i) / static_cast<float>(steps);
		plot(img, static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)));
	}
}

// The radar draws its second frame: the first stays empty. The disc's rim and a cross through the
// centre, which is where the radar puts a contact straight ahead.
std::vector<std::uint8_t> radar(int w, int h, float cx, float cy, float rx, float ry)
{
	imgtest::apng_frame blank;
	blank.img = imgtest::image::solid(w, h, 0x00000000u);
	imgtest::apng_frame disc;
	disc.img = imgtest::image::solid(w, h, 0x00000000u);
	ellipse(disc.img, cx, cy, rx, ry);
	ellipse(disc.img, cx, cy, rx * 0.5f, ry * 0.5f);
	line(disc.img, cx - 3, cy, cx + 3, cy);
	line(disc.img, cx, cy - 3, cx, cy + 3);
	return imgtest::apng(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), {blank, disc});
}

// The travelling lock box: corner brackets that close in over four frames.
std::vector<std::uint8_t> lock_box(int w, int h)
{
	std::vector<imgtest::apng_frame> frames;
	for (int f = 0; f < 4; ++f) {
		imgtest::apng_frame frame;
		frame.img = imgtest::image::solid(w, h, 0x00000000u);
		const float in = static_cast<float>(f) * 2.0f;
		const float x0 = in, y0 = in, x1 = static_cast<float>(w - 1) - in, y1 = static_cast<float>(h - 1) - in;
		const float arm = static_cast<float>(std::min(w, h)) / 4.0f;
		for (const auto& [cx, cy, dx, dy] : {std::array<float, 4>{x0, y0, 1, 1}, {x1, y0, -1, 1}, {x0, y1, 1, -1},
		                                     {x1, y1, -1, -1}}) {
			line(frame.img, cx, cy, cx + dx * arm, cy);
			line(frame.img, cx, cy, cx, cy + dy * arm);
		}
		frames.push_back(std::move(frame));
	}
	return imgtest::apng(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), frames);
}

// The locked mark: a diamond turning a quarter turn over six frames.
std::vector<std::uint8_t> lock_spin(int w, int h)
{
	std::vector<imgtest::apng_frame> frames;
	const float cx = static_cast<float>(w) / 2.0f, cy = static_cast<float>(h) / 2.0f;
	const float r = static_cast<float>(std::min(w, h)) / 2.0f - 2.0f;
	for (int f = 0; f < 6; ++f) {
		imgtest::apng_frame frame;
		frame.img = imgtest::image::solid(w, h, 0x00000000u);
		frame.delay_num = 1;
		frame.delay_den = 20;
		const float a0 = 1.5707963f * static_cast<float>(f) / 6.0f;
		for (int k = 0; k < 4; ++k) {
			const float a = a0 + 1.5707963f * static_cast<float>(k);
			const float b = a + 1.5707963f;
			line(frame.img, cx + r * std::cos(a), cy + r * std::sin(a), cx + r * std::cos(b), cy + r * std::sin(b));
		}
		frames.push_back(std::move(frame));
	}
	return imgtest::apng(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), frames);
}

// One attacker's dot beside a bracket.
std::vector<std::uint8_t> dot(int size)
{
	imgtest::apng_frame frame;
	frame.img = imgtest::image::solid(size, size, 0x00000000u);
	for (int y = 1; y < size - 1; ++y) {
		for (int x = 1; x < size - 1; ++x) {
			plot(frame.img, x, y);
		}
	}
	return imgtest::apng(static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size), {frame});
}

// The target's mini shield: one side of a diamond per quadrant, then the same sides doubled for a
// hit.
std::vector<std::uint8_t> mini_shield(int size)
{
	std::vector<imgtest::apng_frame> frames;
	const float c = static_cast<float>(size - 1) / 2.0f, r = c - 1.0f;
	const float ends[4][4] = {{c, c - r, c + r, c}, {c + r, c, c, c + r}, {c, c + r, c - r, c}, {c - r, c, c, c - r}};
	for (int hit = 0; hit < 2; ++hit) {
		for (const auto& e : ends) {
			imgtest::apng_frame frame;
			frame.img = imgtest::image::solid(size, size, 0x00000000u);
			line(frame.img, e[0], e[1], e[2], e[3]);
			if (hit != 0) {
				line(frame.img, e[0] + (e[0] < c ? 1 : -1), e[1], e[2], e[3] + (e[3] < c ? 1 : -1));
			}
			frames.push_back(std::move(frame));
		}
	}
	return imgtest::apng(static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size), frames);
}

// A gauge animation of n frames: an outline, and in frame k a mark k steps along its top so the
// frames differ.
std::vector<std::uint8_t> outline_frames(int w, int h, int n)
{
	std::vector<imgtest::apng_frame> frames;
	for (int k = 0; k < n; ++k) {
		imgtest::apng_frame frame;
		frame.img = imgtest::image::solid(w, h, 0x00000000u);
		const float r = static_cast<float>(w - 1), b = static_cast<float>(h - 1);
		line(frame.img, 0, 0, r, 0);
		line(frame.img, r, 0, r, b);
		line(frame.img, r, b, 0, b);
		line(frame.img, 0, b, 0, 0);
		plot(frame.img, 2 + 2 * k, 2);
		frames.push_back(std::move(frame));
	}
	return imgtest::apng(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), frames);
}

} // namespace

std::vector<hud_file> targeting()
{
	return {
	    // The throttle's bar: empty, full, afterburner and its marker.
	    {"leftarc.png", outline_frames(55, 145, 4)},
	    {"2_leftarc.png", outline_frames(88, 232, 4)},
	    // The lead marks of the primaries, the secondaries and both in range; the lead sight.
	    {"lead1.png", outline_frames(16, 16, 3)},
	    {"2_lead1.png", outline_frames(26, 26, 3)},
	    {"leadsight.png", outline_frames(16, 16, 2)},
	    // The centre reticle with its auto-aim and flight-cursor frames.
	    {"reticle1.png", outline_frames(24, 10, 3)},
	    {"2_reticle1.png", outline_frames(38, 28, 3)},
	    // The threat arc and its laser and lock warnings.
	    {"rightarc1.png", outline_frames(55, 145, 2)},
	    {"2_rightarc1.png", outline_frames(88, 232, 2)},
	    {"toparc2.png", outline_frames(14, 14, 4)},
	    {"2_toparc2.png", outline_frames(22, 22, 4)},
	    {"toparc3.png", outline_frames(14, 14, 4)},
	    {"2_toparc3.png", outline_frames(22, 22, 4)},
	    {"targhit1.png", mini_shield(31)},
	    {"attacker.png", dot(5)},
	    {"radar1.png", radar(128, 106, 64.0f, 53.0f, 60.0f, 50.0f)},
	    {"2_radar1.png", radar(209, 171, 104.0f, 85.0f, 96.0f, 80.0f)},
	    {"lock1.png", lock_box(34, 30)},
	    {"2_lock1.png", lock_box(56, 50)},
	    {"lockspin.png", lock_spin(62, 64)},
	    {"2_lockspin.png", lock_spin(100, 104)},
	};
}

} // namespace demo_hud_art
