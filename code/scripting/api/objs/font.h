#pragma once

// The "font" script value: a font's index in the font manager's list, checked on every use.

namespace font {
class VTFont;
}

namespace scripting {
namespace api {

struct font_h {
	int index = -1;
	font_h() = default;
	explicit font_h(int i) : index(i) {}
	bool isValid() const;
	// The font, or null for an index that names no loaded font.
	font::VTFont* Get() const;
	// The index, or -1 for an index that names no loaded font.
	int GetIndex() const;
};

} // namespace api
} // namespace scripting
