#include "graphics/software/font.h"

// TrueType fonts are not read yet: their table entries are reported and skipped.

namespace font {

std::pair<NVGFont*, int> FontManager::loadNVGFont(const std::string&, float)
{
	return {nullptr, -1};
}

void NVGFont::setLetterSpacing(float spacing)
{
	m_letterSpacing = spacing;
}

void NVGFont::setSpecialCharacterFont(font* fontData)
{
	m_specialCharacters = fontData;
}

} // namespace font
