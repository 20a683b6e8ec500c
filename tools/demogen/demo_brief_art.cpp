#include "demo_brief_art.h"

#include "bmpman/image_writers.h"
#include "qmf_mass.h"
#include "qmf_writer.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace demo_brief_art {

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;

// Returns the stream's state, so a file that could not be opened gives false. Failing to create
// the folder throws instead, because this form of create_directories reports errors by exception.
bool write(const fs::path& path, const bytes& data)
{
	fs::create_directories(path.parent_path());
	// Binary mode keeps line-ending translation, as on Windows, from altering the encoded bytes.
	std::ofstream out(path, std::ios::binary);
	out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
	return static_cast<bool>(out);
}

void put(imgtest::image& img, int x, int y, std::uint32_t rgba)
{
	// Clips silently, and callers depend on it: the command button at x = 607 is 60 wide and would
	// run past a 640 pixel screen.
	if (x < 0 || y < 0 || x >= img.w || y >= img.h) {
		return;
	}
	std::uint8_t* p = img.at(x, y);
	// Colours are packed with red in the top byte and alpha in the lowest, so 0x4060a0ff is red
	// 0x40, green 0x60, blue 0xa0, opaque. Each cast keeps the low 8 bits.
	p[0] = static_cast<std::uint8_t>(rgba >> 24);
	p[1] = static_cast<std::uint8_t>(rgba >> 16);
	p[2] = static_cast<std::uint8_t>(rgba >> 8);
	p[3] = static_cast<std::uint8_t>(rgba);
}

void fill(imgtest::image& img, int x0, int y0, int w, int h, std::uint32_t rgba)
{
	for (int y = y0; y < y0 + h; ++y) {
		for (int x = x0; x < x0 + w; ++x) {
			put(img, x, y, rgba);
		}
	}
}

// The top left corner of a button in screen pixels and the number painted there. The number must
// fit a byte and not be 255, which marks the background.
struct hotspot {
	int x, y, value;
};

// The mask of a screen: each 60 by 30 button painted with its hotspot number, the rest 255.
bytes mask(int w, int h, const std::vector<hotspot>& spots)
{
	imgtest::image img = imgtest::image::solid(w, h, 0xffffffff);
	for (const auto& s : spots) {
		const auto v = static_cast<std::uint32_t>(s.value);
		// Repeats the number in red, green and blue: 8 becomes 0x080808ff. Where buttons overlap
		// the later one in the list wins, so the order of the list matters; on the small briefing
		// screen, 9 covers part of 8.
		fill(img, s.x, s.y, 60, 30, (v << 24) | (v << 16) | (v << 8) | 0xff);
	}
	return imgtest::png(img, 1);
}

// Icon shapes in white on transparent: the briefing tints them with the team colour.
imgtest::image icon_shape(const std::string& kind, int w, int h, bool lit)
{
	imgtest::image img = imgtest::image::solid(w, h, 0x00000000);
	const std::uint32_t c = lit ? 0xffffffff : 0xd0d0d0ff;
	const float cx = w / 2.0f, cy = h / 2.0f;
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			const float dx = std::fabs(x - cx), dy = std::fabs(y - cy);
			bool on = false;
			if (kind == "iconship") {
				// The allowed width shrinks linearly with distance from the middle row, which
				// gives a narrow diamond. At height 28 it reaches 11.2 pixels up and down and 6.72
				// to the sides.
				on = dy < h * 0.4f && dx < (h * 0.4f - dy) * 0.6f;
			} else if (kind == "iconwing") {
				const float dx1 = std::fabs(x - cx + w * 0.22f), dx2 = std::fabs(x - cx - w * 0.22f);
				on = dy < h * 0.35f && (dx1 < (h * 0.35f - dy) * 0.4f || dx2 < (h * 0.35f - dy) * 0.4f);
			} else if (kind == "iconcapital") {
				on = dx < w * 0.42f && dy < h * 0.18f;
			} else if (kind == "iconnode") {
				const float r = std::sqrt(dx * dx + dy * dy);
				on = r > h * 0.25f && r < h * 0.4f;
			} else {
				// Any other name, iconpoint among them, gets a small diamond.
				on = dx + dy < h * 0.3f;
			}
			if (on || (lit && (x == 0 || y == 0 || x == w - 1 || y == h - 1))) {
				put(img, x, y, c);
			}
		}
	}
	return img;
}

// A fade: the shape dissolving row by row over four frames.
bytes fade_anim(const std::string& kind, int w, int h)
{
	std::vector<imgtest::apng_frame> frames;
	for (int f = 0; f < 4; ++f) {
		imgtest::image img = icon_shape(kind, w, h, false);
		for (int y = 0; y < h; ++y) {
			// Clears no rows in frame 0, then row 3 of each four, then 2 and 3, then 1 to 3. A
			// cleared row stays cleared, and the last frame still shows every fourth row.
			if ((y + f) % 4 < f) {
				fill(img, 0, y, w, 1, 0x00000000);
			}
		}
		frames.push_back({img, 0, 0, 1, 10});
	}
	return imgtest::apng(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), frames);
}

// A highlight: a bracket that closes in over four frames.
bytes highlight_anim(int w, int h)
{
	std::vector<imgtest::apng_frame> frames;
	for (int f = 0; f < 4; ++f) {
		imgtest::image img = imgtest::image::solid(w, h, 0x00000000);
		// The inset runs 6, 4, 2, 0, so the box starts inside the picture and lies on its outer
		// border in the last frame.
		const int inset = 6 - f * 2;
		for (int x = inset; x < w - inset; ++x) {
			put(img, x, inset, 0xffffffff);
			put(img, x, h - 1 - inset, 0xffffffff);
		}
		for (int y = inset; y < h - inset; ++y) {
			put(img, inset, y, 0xffffffff);
			put(img, w - 1 - inset, y, 0xffffffff);
		}
		frames.push_back({img, 0, 0, 1, 8});
	}
	return imgtest::apng(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), frames);
}

// Static noise for the scene cut between distant stages.
bytes static_anim(int w, int h)
{
	std::vector<imgtest::apng_frame> frames;
	// A fixed start makes the noise identical on each run. The value carries on from frame to
	// frame, so the frames do not repeat the same picture.
	std::uint32_t seed = 74;
	for (int f = 0; f < 6; ++f) {
		imgtest::image img = imgtest::image::solid(w, h, 0x000000ff);
		for (int y = 0; y < h; ++y) {
			for (int x = 0; x < w; ++x) {
				seed = seed * 1664525u + 1013904223u;
				// Takes the top byte because the low bits of such a generator repeat after short
				// cycles.
				const std::uint32_t g = (seed >> 24) & 0xff;
				put(img, x, y, (g << 24) | (g << 16) | (g << 8) | 0xff);
			}
		}
		frames.push_back({img, 0, 0, 1, 20});
	}
	return imgtest::apng(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), frames);
}

imgtest::image panel(int w, int h, std::uint32_t fill_rgba, std::uint32_t edge)
{
	imgtest::image img = imgtest::image::solid(w, h, fill_rgba);
	for (int x = 0; x < w; ++x) {
		put(img, x, 0, edge);
		put(img, x, h - 1, edge);
	}
	for (int y = 0; y < h; ++y) {
		put(img, 0, y, edge);
		put(img, w - 1, y, edge);
	}
	return img;
}

// A murmur of a voice: syllables of a few formant-like tones with pauses between words.
bytes voice_wav(int seed, float seconds)
{
	constexpr int rate = 22050;
	const int n = static_cast<int>(seconds * rate);
	std::vector<std::int16_t> pcm(static_cast<size_t>(n));
	for (int i = 0; i < n; ++i) {
		const float t = static_cast<float>(i) / rate;
		// Five syllables a second, with every fourth one silent; the seed shifts which. With seed
		// 1 the first pause is syllable 2, counting from 0.
		const int syllable = static_cast<int>(t * 5.0f);
		const float phase = t * 5.0f - syllable;
		const bool pause = (syllable + seed) % 4 == 3;
		const float pitch = 120.0f + 25.0f * static_cast<float>((syllable * 7 + seed) % 5);
		// The half sine is zero at both ends of a syllable, so the pitch can jump between
		// syllables without a click.
		const float env = pause ? 0.0f : std::sin(phase * 3.14159265f);
		const float s = env * (0.5f * std::sin(2.0f * 3.14159265f * pitch * t) +
		                       0.3f * std::sin(2.0f * 3.14159265f * pitch * 3.1f * t));
		// The two tones add up to at most 0.8, so a sample stays within 7200 and fits 16 bits.
		pcm[static_cast<size_t>(i)] = static_cast<std::int16_t>(s * 9000.0f);
	}
	bytes out;
	// Writes low byte first by shifting, as the WAV format wants, whatever the byte order of the
	// machine.
	auto u32 = [&](std::uint32_t v) {
		for (int i = 0; i < 4; ++i) {
			out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
		}
	};
	auto u16 = [&](std::uint16_t v) {
		out.push_back(static_cast<std::uint8_t>(v));
		out.push_back(static_cast<std::uint8_t>(v >> 8));
	};
	auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
	const auto data_bytes = static_cast<std::uint32_t>(pcm.size() * 2);
	tag("RIFF");
	// Counts what follows this field: 36 more header bytes and the samples. Three seconds make
	// 66150 samples, 132300 data bytes and a value of 132336.
	u32(36 + data_bytes);
	tag("WAVE");
	tag("fmt ");
	u32(16);
	u16(1);
	u16(1);
	// These fields depend on one another: for one channel of 16 bits, a frame is 2 bytes and the
	// byte rate is twice the sample rate. A change of format must touch them all.
	u32(rate);
	u32(rate * 2);
	u16(2);
	u16(16);
	tag("data");
	u32(data_bytes);
	for (const auto s : pcm) {
		u16(static_cast<std::uint16_t>(s));
	}
	return out;
}

} // namespace

bool write_all(const fs::path& game)
{
	const fs::path ui = game / "data/interface";
	bool ok = true;
	const char* const prefixes[2] = {"", "2_"};
	const int widths[2] = {640, 1024}, heights[2] = {480, 768};
	// Stage buttons (last, next, previous, first), scroll, skip, pause, and the close-up's close button.
	const std::vector<hotspot> brief_spots[2] = {
	    {{110, 116, 8}, {84, 116, 9}, {29, 116, 10}, {4, 116, 11}, {0, 405, 12}, {0, 447, 13}, {562, 0, 15},
	     {56, 116, 16}, {374, 316, 14}},
	    {{175, 187, 8}, {135, 187, 9}, {47, 187, 10}, {8, 187, 11}, {0, 649, 12}, {0, 716, 13}, {900, 0, 15},
	     {91, 187, 16}, {599, 506, 14}},
	};
	const std::vector<hotspot> cmd_spots[2] = {
	    {{504, 221, 0}, {527, 221, 1}, {555, 221, 2}, {583, 221, 3}, {607, 221, 4}, {539, 431, 5}, {538, 455, 6},
	     {575, 432, 7}},
	    {{806, 354, 0}, {844, 354, 1}, {888, 354, 2}, {933, 354, 3}, {971, 354, 4}, {863, 690, 5}, {861, 728, 6},
	     {920, 692, 7}},
	};
	const int map_w[2] = {640, 1024}, map_h[2] = {270, 430};
	// Pass 0 makes the 640 by 480 set and pass 1 the 1024 by 768 set with the 2_ prefix. The
	// arrays above are indexed by pass, so their entries must stay in the same order.
	for (int r = 0; r < 2; ++r) {
		const std::string p = prefixes[r];
		const int w = widths[r], h = heights[r];
		// The write stands left of && ok on purpose: the other way round, one failure would skip
		// all later files.
		ok = write(ui / (p + "Brief.png"), imgtest::png(panel(w, h, 0x101820ff, 0x4060a0ff))) && ok;
		ok = write(ui / (p + "BriefMulti.png"), imgtest::png(panel(w, h, 0x101820ff, 0x4060a0ff))) && ok;
		ok = write(ui / (p + "Brief-m.png"), mask(w, h, brief_spots[r])) && ok;
		ok = write(ui / (p + "BriefMulti-m.png"), mask(w, h, brief_spots[r])) && ok;
		// The two sizes spell this name with different capitals, which matters on a case-sensitive
		// file system.
		ok = write(ui / (p + (r == 0 ? "InfoBox.png" : "Infobox.png")),
		           imgtest::png(panel(w * 2 / 3, h / 6, 0x08101880, 0x4060a0ff))) && ok;
		ok = write(ui / (p + "Briefwin.png"), imgtest::png(panel(map_w[r], map_h[r], 0x04080c60, 0x4060a0ff))) && ok;
		ok = write(ui / (p + "BriefPop.png"), imgtest::png(panel(200, 213, 0x000000c0, 0x80a0e0ff))) && ok;
		ok = write(ui / (p + "BriefMap.png"), static_anim(r == 0 ? 555 : 888, r == 0 ? 232 : 371)) && ok;
		ok = write(ui / (p + "CommandBrief.png"), imgtest::png(panel(w, h, 0x141010ff, 0xa06040ff))) && ok;
		ok = write(ui / (p + "CommandBrief-m.png"), mask(w, h, cmd_spots[r])) && ok;
	}
	imgtest::image picture = panel(320, 200, 0x203040ff, 0xc0c0c0ff);
	for (int i = 0; i < 60; ++i) {
		// A rising dashed line: 3 pixel squares set 4 apart, from (40, 100) to (276, 41).
		fill(picture, 40 + i * 4, 100 - i, 3, 3, 0xe0e080ff);
	}
	ok = write(ui / "CB_default.png", imgtest::png(picture)) && ok;

	for (const char* kind : {"iconship", "iconwing", "iconcapital", "iconnode", "iconpoint"}) {
		// Frame 0 is the plain icon; frame 1 is brighter and framed by a border.
		const std::vector<imgtest::apng_frame> frames = {{icon_shape(kind, 32, 28, false)},
		                                                 {icon_shape(kind, 32, 28, true)}};
		ok = write(ui / (std::string(kind) + ".png"), imgtest::apng(32, 28, frames)) && ok;
		ok = write(ui / (std::string(kind) + "_fade.png"), fade_anim(kind, 32, 28)) && ok;
	}
	ok = write(ui / "icon_highlight.png", highlight_anim(40, 36)) && ok;

	// The close-up of an unknown ship: a plain wedge.
	qmf::mesh wedge;
	wedge.verts = {{0, 0, 6}, {-4, -1, -4}, {4, -1, -4}, {0, 2, -3}};
	// Four triangles close the solid. Each shared edge runs in opposite directions in its two
	// triangles, so all of them face outwards; reversing one would turn it inside out.
	wedge.polys = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
	const qmf::model unknown = qmf::single(wedge);
	// The mass data is worked out from the model's two bounding corners alone, not from the slopes
	// of the wedge.
	ok = write(game / "data/models/unknownship.qmf", qmf::write(unknown, qmf::solid_box_mass(unknown.mins, unknown.maxs))) &&
	     ok;

	// The seed sets both melody and pauses. Seeds 1 and 5 pause at the same syllables but differ
	// in pitch.
	const struct {
		const char* name;
		int seed;
		float seconds;
	} voices[] = {{"demo_brief1.wav", 1, 3.0f}, {"demo_brief2.wav", 2, 2.6f}, {"demo_brief3.wav", 3, 2.8f},
	              {"demo_cmdbrief1.wav", 4, 3.2f}, {"demo_cmdbrief2.wav", 5, 2.8f}};
	for (const auto& v : voices) {
		ok = write(game / "data/voice/briefing" / v.name, voice_wav(v.seed, v.seconds)) && ok;
	}
	return ok;
}

} // namespace demo_brief_art
