/*
 * Measures text in bitmap fonts from the glyph records alone, without drawing. getStringSize()
 * walks the bytes, takes advance and kerning from get_char_width_old(), and sums in whole unscaled
 * pixels, applying the font scale once at the end. A QFNTFont borrows its record, which must
 * outlive it.
 */
#include "graphics/software/font.h"

#include <algorithm>

namespace font {

QFNTFont::QFNTFont(font* fnt) : fontPtr(fnt)
{
	Assertion(fnt != nullptr, "Invalid font passed to constructor of QFNTFont!");
	setName(fnt->filename);
}

std::string QFNTFont::getFamilyName() const
{
	static const std::string family = "Quorvel Font";
	return family;
}

float QFNTFont::getTextHeight() const
{
	return static_cast<float>(fontPtr->h);
}

void QFNTFont::getStringSize(const char* text, size_t textLen, int, float* width, float* height,
                             float scaleMultiplier) const
{
	const int line_height = static_cast<int>(getHeight());
	int w = 0, widest = 0;
	int h = text != nullptr ? line_height : 0;
	// All bits set reads as -1: no length limit.
	auto remaining = static_cast<int>(textLen);
	const bool limited = remaining >= 0;

	if (text != nullptr && remaining != 0) {
		const char* s = text;
		while (*s != '\0') {
			bool done = false;
			while (*s == '\n') {
				// A newline adds a line only if text follows within the limit: at line height 10,
				// "a\nb" is 20 high, "a\n" is 10.
				++s;
				if (limited && --remaining == 0) {
					done = true;
					break;
				}
				if (*s != '\0') {
					h += line_height;
				}
				w = 0;
			}
			if (done) {
				break;
			}
			if (*s == '\0') {
				break;
			}
			if (*s == '\t') {
				w += static_cast<int>(tabWidth);
			} else {
				int char_width = 0, spacing = 0;
				get_char_width_old(fontPtr, static_cast<ubyte>(s[0]), static_cast<ubyte>(s[1]), &char_width,
				                   &spacing);
				w += spacing;
			}
			widest = std::max(widest, w);
			++s;
			if (limited && --remaining == 0) {
				break;
			}
		}
	}

	const float scale = scale_for(scaleMultiplier);
	if (height != nullptr) {
		*height = static_cast<float>(h) * scale;
	}
	if (width != nullptr) {
		*width = static_cast<float>(widest) * scale;
	}
}

int get_char_width_old(const font* fnt, ubyte c1, ubyte c2, int* width, int* spacing)
{
	const int letter = c1 - fnt->first_ascii;
	// A character the font lacks still advances, by the font's default width.
	if (letter < 0 || letter >= fnt->num_chars) {
		*width = 0;
		*spacing = fnt->w;
		return -1;
	}
	const font_char& ch = fnt->char_data[letter];
	*width = ch.byte_width;
	*spacing = ch.spacing;

	const int letter2 = c2 - fnt->first_ascii;
	if (ch.kerning_entry >= 0 && c2 != 0 && c2 != '\n' && letter2 >= 0 && letter2 < fnt->num_chars &&
	    ch.kerning_entry < fnt->num_kern_pairs) {
		// Pairs of one first glyph are sorted by their second glyph as signed bytes.
		const auto l1 = static_cast<signed char>(letter);
		const auto l2 = static_cast<signed char>(letter2);
		int j = ch.kerning_entry;
		// The entry is the first pair of this glyph. With second glyphs 3, 7 and 9, a search for 8
		// stops at 9 and adds nothing.
		while (j < fnt->num_kern_pairs && fnt->kern_data[j].c1 == l1 && fnt->kern_data[j].c2 < l2) {
			++j;
		}
		if (j < fnt->num_kern_pairs && fnt->kern_data[j].c1 == l1 && fnt->kern_data[j].c2 == l2) {
			*spacing += fnt->kern_data[j].offset;
		}
	}
	return letter;
}

} // namespace font
