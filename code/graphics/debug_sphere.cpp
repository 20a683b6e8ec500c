/*
 * Keeps the queued spheres in one file-wide list that add fills, render draws and empties, and
 * spheres exposes by reference, so what a caller sees through that reference lasts only until the
 * next add, clear or render.
 */
#include "graphics/debug_sphere.h"

#include "graphics/2d.h"
#include "render/3ddraw.h"

namespace debug_sphere {

namespace {
TQX_vector<sphere> Spheres;
} // namespace

void add(const vec3d& pos, float radius)
{
	Spheres.push_back({pos, radius});
}

void clear()
{
	Spheres.clear();
}

void render()
{
	if (Spheres.empty()) {
		return;
	}
	const color saved = gr_screen.current_color;
	color faint = {};
	faint.red = 255;
	faint.green = 255;
	faint.blue = 255;
	faint.alpha = 64;
	faint.is_alphacolor = 1;
	gr_set_color_fast(&faint);
	for (const sphere& s : Spheres) {
		g3_draw_sphere_ez(&s.pos, s.radius);
	}
	gr_set_color_fast(&saved);
	clear();
}

const TQX_vector<sphere>& spheres()
{
	return Spheres;
}

} // namespace debug_sphere
