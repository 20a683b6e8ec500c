/*
 * Paints medals, rank insignia and the medal screen's masks pixel by pixel, then encodes them as
 * PNG bytes paired with file names. all() runs the painters once per layout, with "2_" in front of
 * the larger layout's names. The square size used for the pictures is also the one given to
 * mask(), so a hotspot covers exactly the area of its picture.
 */
#include "demo_medal_art.h"

#include "bmpman/image_writers.h"

#include <string>

namespace demo_medal_art {

namespace {

// A round medal on a ribbon; the version adds one bar per step so that versions tell apart.
imgtest::image medal(int size, std::uint32_t metal, std::uint32_t ribbon, int bars)
{
	imgtest::image img = imgtest::image::solid(size, size, 0x00000000);
	const float c = static_cast<float>(size) / 2.0f;
	const float r = static_cast<float>(size) * 0.3f;
	for (int y = 0; y < size; ++y) {
		for (int x = 0; x < size; ++x) {
			std::uint32_t colour = 0;
			const float dx = static_cast<float>(x) - c;
			// The disc hangs below the middle and is tested before the ribbon, so it covers the
			// ribbon's lower end. At size 48 its centre is y = 28.8 and its radius 14.4, reaching
			// up to 14.4, while the ribbon fills rows 0 to 15.
			const float dy = static_cast<float>(y) - c * 1.2f;
			if (dx * dx + dy * dy <= r * r) {
				colour = metal;
			} else if (y < size / 3 && x > size / 3 && x < 2 * size / 3) {
				colour = ribbon;
			}
			for (int b = 0; b < bars; ++b) {
				if (y >= 2 + b * 3 && y < 3 + b * 3 && x > size / 4 && x < 3 * size / 4) {
					colour = 0xffffffff;
				}
			}
			// Zero means that nothing covers this pixel, which leaves the transparent background
			// as it was.
			if (colour != 0) {
				std::uint8_t* p = img.at(x, y);
				p[0] = static_cast<std::uint8_t>(colour >> 24);
				p[1] = static_cast<std::uint8_t>(colour >> 16);
				p[2] = static_cast<std::uint8_t>(colour >> 8);
				p[3] = static_cast<std::uint8_t>(colour);
			}
		}
	}
	return img;
}

// Chevrons, one per rank step.
imgtest::image insignia(int size, int chevrons)
{
	imgtest::image img = imgtest::image::solid(size, size, 0x00000000);
	for (int k = 0; k < chevrons; ++k) {
		for (int x = 0; x < size; ++x) {
			// The dip is 0 at both edges and largest in the middle, which makes a V that points
			// down.
			const int dip = (x < size / 2 ? x : size - 1 - x) / 2;
			const int y = size / 4 + k * (size / 6) + dip;
			// The row check is needed at size 48: the fourth chevron's tip is at 12 + 24 + 11 =
			// 47, so its second row would fall outside the image.
			for (int t = 0; t < 2 && y + t < size; ++t) {
				std::uint8_t* p = img.at(x, y + t);
				p[0] = 0xe0;
				p[1] = 0xc0;
				p[2] = 0x40;
				p[3] = 0xff;
			}
		}
	}
	return img;
}

struct medal_kind {
	const char* base;
	std::uint32_t metal;
	std::uint32_t ribbon;
	int versions;
};

// The mask: each medal's square painted with its index, the rest 255.
std::vector<std::uint8_t> mask(int w, int h, int size, const int (*places)[2], int count)
{
	imgtest::image img = imgtest::image::solid(w, h, 0xffffffff);
	for (int i = 0; i < count; ++i) {
		// Only the right and bottom edges are clipped, so places must not be negative.
		for (int y = places[i][1]; y < places[i][1] + size && y < h; ++y) {
			for (int x = places[i][0]; x < places[i][0] + size && x < w; ++x) {
				std::uint8_t* p = img.at(x, y);
				p[0] = p[1] = p[2] = static_cast<std::uint8_t>(i);
			}
		}
	}
	return imgtest::png(img, 1);
}

} // namespace

std::vector<demo_ui_art::image_file> all()
{
	std::vector<demo_ui_art::image_file> out;
	// Order and places follow data/demo/tables/medals.tbl.
	const medal_kind kinds[] = {
	    {"medal_valor", 0xd0a040ff, 0x2040a0ff, 3},
	    {"medal_guard", 0xc0c0c8ff, 0xa02020ff, 2},
	    {"badge_ace", 0xe0e040ff, 0x204020ff, 1},
	};
	const int sizes[2] = {48, 76};
	for (int layout = 0; layout < 2; ++layout) {
		const std::string prefix = layout == 0 ? "" : "2_";
		for (const auto& k : kinds) {
			for (int v = 1; v <= k.versions; ++v) {
				// The first version has no letter; 2 + 95 is 'a' and 3 + 95 is 'b', giving
				// medal_valor, medal_valora and medal_valorb.
				const std::string suffix = v > 1 ? std::string(1, static_cast<char>(v + 95)) : "";
				out.push_back({prefix + k.base + suffix + ".png", imgtest::png(medal(sizes[layout], k.metal, k.ribbon, v - 1))});
			}
		}
		for (int r = 0; r < 4; ++r) {
			out.push_back({prefix + "rank_" + std::to_string(r) + ".png", imgtest::png(insignia(sizes[layout], r + 1))});
		}
	}
	const int places640[4][2] = {{89, 47}, {486, 47}, {372, 76}, {189, 80}};
	const int places1024[4][2] = {{143, 75}, {777, 75}, {595, 121}, {302, 128}};
	out.push_back({"MedalsDisplayEmpty.png", imgtest::png(imgtest::image::solid(640, 480, 0x182030ff))});
	out.push_back({"2_MedalsDisplayEmpty.png", imgtest::png(imgtest::image::solid(1024, 768, 0x182030ff))});
	out.push_back({"Medals-M.png", mask(640, 480, sizes[0], places640, 4)});
	out.push_back({"2_Medals-M.png", mask(1024, 768, sizes[1], places1024, 4)});
	return out;
}

} // namespace demo_medal_art
