#pragma once

// Writes bitmap font files in the engine's format, glyph by glyph (shared by tests and benchmarks).

#include <string>
#include <vector>

namespace graphicstest {

// A bitmap font file in the engine's format, built glyph by glyph.
struct qf_file {
	struct glyph {
		int spacing, width;
		std::vector<unsigned char> pixels; // h rows of width bytes
		short kerning_entry = -1;
	};
	int first_ascii = 'a';
	int nominal_w = 5;
	int h = 2;
	std::vector<glyph> glyphs;
	std::vector<signed char> kern; // triples c1, c2, offset
	int pixel_size_override = -1;

	std::string bytes() const
	{
		std::string pixels;
		std::string chars;
		for (const auto& g : glyphs) {
			const int offset = static_cast<int>(pixels.size());
			pixels.append(g.pixels.begin(), g.pixels.end());
			const int rec[3] = {g.spacing, g.width, offset};
			chars.append(reinterpret_cast<const char*>(rec), sizeof(rec));
			const short tail[2] = {g.kerning_entry, 0};
			chars.append(reinterpret_cast<const char*>(tail), sizeof(tail));
		}
		if (pixel_size_override >= 0) {
			pixels.resize(static_cast<size_t>(pixel_size_override));
		}
		const int header[10] = {0x544e4656,
		                        0,
		                        static_cast<int>(glyphs.size()),
		                        first_ascii,
		                        nominal_w,
		                        h,
		                        static_cast<int>(kern.size() / 3),
		                        static_cast<int>(kern.size()),
		                        static_cast<int>(chars.size()),
		                        static_cast<int>(pixels.size())};
		std::string out(reinterpret_cast<const char*>(header), sizeof(header));
		out.append(kern.begin(), kern.end());
		return out + chars + pixels;
	}
};

inline qf_file::glyph solid(int spacing, int width, int h, unsigned char v = 14)
{
	return {spacing, width, std::vector<unsigned char>(static_cast<size_t>(width * h), v)};
}

} // namespace graphicstest
