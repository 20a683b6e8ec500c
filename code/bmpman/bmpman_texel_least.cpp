// Least form of the bitmap manager's texel lookup, until the manager keeps CPU copies of its own:
// the bitmap source's pixels are copied into a 32-bit surface once per lookup object.

#include <algorithm>
#include <cmath>

#include "bmpman/bmpman.h"

bitmap_lookup::bitmap_lookup(int bitmap_num)
{
	if (!bm_is_valid(bitmap_num)) {
		return;
	}
	SDL_Surface* surface = bm_to_sdl_surface(bitmap_num);
	if (surface == nullptr) {
		return;
	}
	if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
		SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
		SDL_FreeSurface(surface);
		surface = converted;
	}
	if (surface != nullptr && (surface->w <= 0 || surface->h <= 0)) {
		SDL_FreeSurface(surface);
		surface = nullptr;
	}
	m_pixels = surface;
}

bitmap_lookup::~bitmap_lookup()
{
	if (m_pixels != nullptr) {
		SDL_FreeSurface(m_pixels);
	}
}

float bitmap_lookup::get_channel_alpha(float u, float v) const
{
	if (m_pixels == nullptr || !std::isfinite(u) || !std::isfinite(v)) {
		return 1.0f;
	}
	const int w = m_pixels->w;
	const int h = m_pixels->h;
	const float fu = u - std::floor(u);
	const float fv = v - std::floor(v);
	const int x = std::min(static_cast<int>(fu * static_cast<float>(w)), w - 1);
	const int y = std::min(static_cast<int>(fv * static_cast<float>(h)), h - 1);
	const auto* row = static_cast<const Uint8*>(m_pixels->pixels) + static_cast<size_t>(y) * m_pixels->pitch;
	return static_cast<float>(row[x * 4 + 3]) / 255.0f;
}
