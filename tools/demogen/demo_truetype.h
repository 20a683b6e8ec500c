#pragma once

// An outline font for the scripted front end (Unicode text mode reads only outline fonts): the
// demo's 5x8 alphabet with every inked pixel a square, as a TrueType file.

#include <string>

namespace demo_truetype {

// Family "Demo UI", style "Regular", printable ASCII.
std::string font_bytes();

} // namespace demo_truetype
