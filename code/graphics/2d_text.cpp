// Text measuring and printf-style text in the current font; before fonts load, sizes are 16 pixels
// and printing draws nothing.

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "graphics/2d.h"
#include "graphics/software/font.h"

namespace {

constexpr int Fallback_size = 16;
// Shared by all the printf forms: each call overwrites it, and text beyond 2047 characters is cut.
char Format_buffer[2048];

} // namespace

void gr_get_string_size(int* w, int* h, const char* text, float scale, size_t len)
{
	// Before fonts load the text, len and scale are ignored, so even an empty string measures 16
	// by 16.
	if (!font::FontManager::isReady()) {
		if (w != nullptr) {
			*w = Fallback_size;
		}
		if (h != nullptr) {
			*h = Fallback_size;
		}
		return;
	}
	// Sizes are rounded up, so a box of the returned size is not narrower than the text: 10.2
	// gives 11.
	float fw = 0.0f, fh = 0.0f;
	font::FontManager::getCurrentFont()->getStringSize(text, len, -1, &fw, &fh, scale);
	if (w != nullptr) {
		*w = static_cast<int>(std::ceil(fw));
	}
	if (h != nullptr) {
		*h = static_cast<int>(std::ceil(fh));
	}
}

int gr_get_font_height()
{
	if (!font::FontManager::isReady()) {
		return Fallback_size;
	}
	return static_cast<int>(font::FontManager::getCurrentFont()->getHeight());
}

int gr_get_dynamic_font_lines(int number_default_lines)
{
	// Keeps the space taken by a list about the same as the font grows. A height of 9 leaves the
	// count alone; a height of 16 turns 20 lines into 200 / 17 = 11.
	return (10 * number_default_lines) / (gr_get_font_height() + 1);
}

void gr_printf_args(int resize_mode, int x, int y, size_t len, const char* format, va_list args)
{
	if (!font::FontManager::isReady()) {
		return;
	}
	// One byte is held back for the terminator, and a len of size_t(-1), meaning no limit, also
	// ends up at 2047.
	const size_t n = len < sizeof(Format_buffer) - 1 ? len : sizeof(Format_buffer) - 1;
	vsnprintf(Format_buffer, n + 1, format, args);
	Format_buffer[n] = '\0';
	gr_string(x, y, Format_buffer, resize_mode, 1.0f, n);
}

// Defines two overloads per name, one without a limit and one with a len before the format; both
// leave the capping to gr_printf_args.
#define VT2_PRINTF_FORMS(name, mode)                                                                   \
	void name(int x, int y, const char* format, ...)                                                   \
	{                                                                                                  \
		va_list args;                                                                                  \
		va_start(args, format);                                                                        \
		gr_printf_args(mode, x, y, size_t(-1), format, args);                                          \
		va_end(args);                                                                                  \
	}                                                                                                  \
	void name(int x, int y, size_t len, const char* format, ...)                                       \
	{                                                                                                  \
		va_list args;                                                                                  \
		va_start(args, format);                                                                        \
		gr_printf_args(mode, x, y, len, format, args);                                                 \
		va_end(args);                                                                                  \
	}

VT2_PRINTF_FORMS(gr_printf, GR_RESIZE_FULL)
VT2_PRINTF_FORMS(gr_printf_menu, GR_RESIZE_MENU)
VT2_PRINTF_FORMS(gr_printf_menu_zoomed, GR_RESIZE_MENU_ZOOMED)
VT2_PRINTF_FORMS(gr_printf_no_resize, GR_RESIZE_NONE)

#undef VT2_PRINTF_FORMS

namespace font {

// Shortens str in place until it fits max_width and returns its width. It never writes past the
// original terminator, as the dots replace characters and add none.
int force_fit_string(char* str, size_t max_str_len, int max_width, float scale)
{
	if (max_width <= 0 || max_str_len == 0) {
		*str = '\0';
		return 0;
	}
	size_t len = strlen(str);
	if (len > max_str_len) {
		str[max_str_len] = '\0';
		len = max_str_len;
	}
	int w = 0;
	gr_get_string_size(&w, nullptr, str, scale);
	if (w <= max_width) {
		return w;
	}
	// Fewer than three characters leave no room for the dots, so the string is emptied.
	if (len < 3) {
		*str = '\0';
		return 0;
	}
	len -= 3;
	memset(str + len, '.', 3);
	gr_get_string_size(&w, nullptr, str, scale, len + 3);
	// Each pass moves the dots one place left: "Hello wo..." becomes "Hello w...". The old last
	// dot remains until the terminator is written after the loop, so the length is passed
	// explicitly. At len 0 only "..." is left, and its width may still exceed max_width.
	while (len > 0 && w > max_width) {
		--len;
		str[len] = '.';
		gr_get_string_size(&w, nullptr, str, scale, len + 3);
	}
	str[len + 3] = '\0';
	return w;
}

} // namespace font
