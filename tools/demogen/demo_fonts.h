#pragma once

// The demo's bitmap fonts, drawn from one hand-made 5×8 pixel alphabet (printable ASCII) at one,
// two and three times its size: the three font files the built-in font table names.

#include <string>
#include <vector>

namespace demo_fonts {

struct font_file {
	std::string name; // below data/fonts
	std::string bytes;
};

std::vector<font_file> all();

// One character of the alphabet as 8 rows of 5 columns ('#' inked) joined by '|'; null outside
// ' ' to '~'.
const char* glyph_rows(char c);

} // namespace demo_fonts
