#pragma once

// Fonts of the graphics core. Until fonts load there is no current font.

namespace font {

class FSFont {
  public:
	virtual ~FSFont() = default;
	virtual float getHeight() const = 0;
};

void set_font(int index);
FSFont* get_current_font();

} // namespace font
