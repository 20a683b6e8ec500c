#pragma once

// A current font that gives every byte 16 pixels (or the advance asked for) and every line 16 pixels,
// for tests that lay out text by byte counts. It lives as long as the object; the font list is emptied afterwards.

#include <memory>

#include "graphics/software/font.h"

namespace graphicstest {

class FixedWidthFont : public font::VTFont {
  public:
	explicit FixedWidthFont(float advance = 16.0f) : advance_(advance) { _height = 16.0f; }
	font::FontType getType() const override { return font::QFNT_FONT; }
	float getTextHeight() const override { return 16.0f; }
	void getStringSize(const char* text, size_t textLen, int, float* width, float* height,
	                   float scaleMultiplier) const override
	{
		const size_t n = text == nullptr ? 0 : (textLen == size_t(-1) ? strlen(text) : strnlen(text, textLen));
		if (width != nullptr) {
			*width = static_cast<float>(n) * advance_ * scaleMultiplier;
		}
		if (height != nullptr) {
			*height = 16.0f * scaleMultiplier;
		}
	}

  private:
	float advance_;
};

class ScopedFixedFont {
  public:
	ScopedFixedFont()
	{
		font::FontManager::close();
		font::set_font(font::FontManager::addFont(std::make_unique<FixedWidthFont>()));
	}
	~ScopedFixedFont() { font::FontManager::close(); }
	ScopedFixedFont(const ScopedFixedFont&) = delete;
	ScopedFixedFont& operator=(const ScopedFixedFont&) = delete;
};

} // namespace graphicstest
