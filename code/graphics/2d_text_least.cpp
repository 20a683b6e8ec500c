// Provisional text measuring until the font system lands: a fixed width per byte.
#include "graphics/2d.h"

#include <cmath>

void gr_get_string_size(int* w, int* h, const char* text, float scale, size_t len)
{
	const size_t n = (text == nullptr) ? 0 : (len == static_cast<size_t>(-1) ? strlen(text) : strnlen(text, len));
	if (w != nullptr) {
		*w = static_cast<int>(std::ceil(static_cast<float>(n) * 16.0f * scale));
	}
	if (h != nullptr) {
		*h = 16;
	}
}
