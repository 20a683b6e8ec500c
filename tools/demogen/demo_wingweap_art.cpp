/*
 * Draws the weapons panel, weapon lists and wingman gauge as white outlines on transparent images.
 * Each box is cut into pieces, and a piece draws only the edges it is given, so neighbours join
 * without a line between them. all picks the size and edges of each piece, and still or dots
 * encodes the result as an animated PNG.
 */
#include "demo_wingweap_art.h"

#include "bmpman/image_writers.h"

namespace demo_wingweap_art {

namespace {

struct edges {
	bool left, right, top, bottom;
};

imgtest::image outline(int w, int h, edges e)
{
	imgtest::image img = imgtest::image::solid(w, h, 0x00000000u);
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			// Lines are one pixel thick and lie inside the image, so the side lines run its full
			// height and meet those of a piece stacked flush against it.
			if ((e.left && x == 0) || (e.right && x == w - 1) || (e.top && y == 0) || (e.bottom && y == h - 1)) {
				std::uint8_t* p = img.at(x, y);
				p[0] = p[1] = p[2] = p[3] = 0xff;
			}
		}
	}
	return img;
}

std::vector<std::uint8_t> still(int w, int h, edges e)
{
	imgtest::apng_frame frame;
	frame.img = outline(w, h, e);
	return imgtest::apng(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), {frame});
}

// Frame 0 a filled dot for a ship in flight, frame 1 a hollow one for a ship lost or gone.
std::vector<std::uint8_t> dots(int size)
{
	imgtest::apng_frame alive;
	alive.img = imgtest::image::solid(size, size, 0xffffffffu);
	imgtest::apng_frame gone;
	gone.img = outline(size, size, {true, true, true, true});
	return imgtest::apng(static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size), {alive, gone});
}

// The edge order is left, right, top, bottom. An Opening piece starts a box, Sides pieces extend
// it and a Closing piece ends it.
constexpr edges Sides = {true, true, false, false};
constexpr edges Opening = {true, true, true, false};
constexpr edges Closing = {true, true, false, true};

} // namespace

std::vector<hud_file> all()
{
	// The ballistic layout reaches 12 pixels further left for the ammunition column.
	constexpr int W = 140;
	constexpr int Wb = 152;
	// Each _b piece keeps the height of its plain namesake and differs only in width. The wingman
	// pieces join sideways instead: the first is open on the right, the second on both sides and
	// the third on the left, all 52 high.
	return {
	    {"weapons1.png", still(W, 20, Opening)},
	    {"weapons2.png", still(W, 12, Sides)},
	    {"weapons6.png", still(W, 12, Sides)},
	    {"weapons3.png", still(W, 12, Opening)},
	    {"weapons4.png", still(W, 9, Sides)},
	    {"weapons5.png", still(W, 5, Closing)},
	    {"weapons1_b.png", still(Wb, 20, Opening)},
	    {"weapons2_b.png", still(Wb, 12, Sides)},
	    {"weapons3_b.png", still(Wb, 12, Opening)},
	    {"weapons4_b.png", still(Wb, 9, Sides)},
	    {"weapons5_b.png", still(Wb, 5, Closing)},
	    {"weapon_list1.png", still(W, 12, Opening)},
	    {"weapon_list2.png", still(W, 12, Sides)},
	    {"weapon_list3.png", still(W, 5, Closing)},
	    {"wingman1.png", still(71, 52, {true, false, true, true})},
	    {"wingman2.png", still(35, 52, {false, false, true, true})},
	    {"wingman3.png", still(8, 52, {false, true, true, true})},
	    {"wingman4.png", dots(6)},
	};
}

} // namespace demo_wingweap_art
