#pragma once

// Main hall fixtures: a one-resolution hall table of given names over 640x480 art, a mask whose
// columns 0-99 are region 1 and 100-199 region 2, and a three-frame door for each region.

#include <filesystem>
#include <string>
#include <vector>

#include "bmpman/image_writers.h"
#include "test_util.h"

namespace mainhalltest {

// cheats go right after the name, middle (sounds, misc animations) between the art and the doors.
inline std::string hall_table(const std::vector<std::string>& names, const std::string& cheats = "",
                              const std::string& middle = "")
{
	std::string text = "$Num Resolutions: 1\n";
	for (const std::string& name : names) {
		text += "$Main Hall\n+Name: " + name + "\n" + cheats + "+Bitmap: hb\n+Mask: hm\n" + middle +
		        "+Num Door Animations: 3\n"
		        "+Door anim: hd\n+Door anim: hd\n+Door anim: hd\n"
		        "+Door coords: 0 0 10 10\n+Door coords: 0 0 50 100\n+Door coords: 100 0 150 100\n"
		        "+Door pan: 0\n+Door pan: 0\n+Door pan: 0\n";
	}
	return text + "#End\n";
}

// The art below root/data/interface and the table below root/data/tables.
inline void write_hall_files(const std::filesystem::path& root, const std::string& table)
{
	imgtest::image mask = imgtest::image::solid(640, 480, 0xffffffff);
	for (int y = 0; y < 480; ++y) {
		for (int x = 0; x < 200; ++x) {
			uint8_t* p = mask.at(x, y);
			p[0] = p[1] = p[2] = static_cast<uint8_t>(x < 100 ? 1 : 2);
		}
	}
	std::vector<imgtest::apng_frame> frames;
	for (uint32_t c : {0x101010ffu, 0x404040ffu, 0x808080ffu}) {
		frames.push_back(imgtest::apng_frame{imgtest::image::solid(8, 8, c)});
	}
	const auto put = [&root](const std::string& rel, const imgtest::bytes& data) {
		std::filesystem::create_directories((root / rel).parent_path());
		test::TempConfigFolder::write((root / rel).string(), std::string(data.begin(), data.end()));
	};
	put("data/interface/hb.png", imgtest::png(imgtest::image::solid(640, 480, 0x000000ff)));
	put("data/interface/hm.png", imgtest::png(mask, 1));
	put("data/interface/hd.png", imgtest::apng(8, 8, frames));
	put("data/tables/mainhall.tbl", imgtest::bytes(table.begin(), table.end()));
}

} // namespace mainhalltest
