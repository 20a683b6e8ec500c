// Design spaces of the 2D layer: interface layouts are written for 640x480 or 1024x768 and drawn on
// screens of any size, so every 2D call converts its coordinates through the factors kept here.

#include <algorithm>
#include <cmath>

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/2d_clip.h"

// Render pixels per design unit over the whole screen; the center pair below covers only the
// centre area, and Gr_resize_X and Gr_resize_Y are the menu factors.
float Gr_full_resize_X = 1.0f, Gr_full_resize_Y = 1.0f;
float Gr_full_center_resize_X = 1.0f, Gr_full_center_resize_Y = 1.0f;
float Gr_resize_X = 1.0f, Gr_resize_Y = 1.0f;
// Offsets are in render pixels and are added after scaling. The zoomed pair differs from this one
// only when gr_set_screen_scale is given a zoom.
float Gr_menu_offset_X = 0.0f, Gr_menu_offset_Y = 0.0f;
float Gr_menu_zoomed_offset_X = 0.0f, Gr_menu_zoomed_offset_Y = 0.0f;

namespace {

// The start-up scale, restored by gr_reset_screen_scale.
struct scale_state {
	float full_x = 1.0f, full_y = 1.0f;
	float full_center_x = 1.0f, full_center_y = 1.0f;
	float menu_x = 1.0f, menu_y = 1.0f;
	float menu_offset_x = 0.0f, menu_offset_y = 0.0f;
	float zoomed_offset_x = 0.0f, zoomed_offset_y = 0.0f;
};
scale_state Saved_scale;
bool Save_custom_screen_size = false;

scale_state current_scale()
{
	// The values are matched to scale_state by position alone, and all are floats, so a reordered
	// field would still compile and silently swap factors. Keep this list, the struct and
	// apply_scale in step.
	return {Gr_full_resize_X,  Gr_full_resize_Y, Gr_full_center_resize_X, Gr_full_center_resize_Y,
	        Gr_resize_X,       Gr_resize_Y,      Gr_menu_offset_X,        Gr_menu_offset_Y,
	        Gr_menu_zoomed_offset_X, Gr_menu_zoomed_offset_Y};
}

void apply_scale(const scale_state& s)
{
	Gr_full_resize_X = s.full_x;
	Gr_full_resize_Y = s.full_y;
	Gr_full_center_resize_X = s.full_center_x;
	Gr_full_center_resize_Y = s.full_center_y;
	Gr_resize_X = s.menu_x;
	Gr_resize_Y = s.menu_y;
	Gr_menu_offset_X = s.menu_offset_x;
	Gr_menu_offset_Y = s.menu_offset_y;
	Gr_menu_zoomed_offset_X = s.zoomed_offset_x;
	Gr_menu_zoomed_offset_Y = s.zoomed_offset_y;
}

int round_half_away(float v)
{
	// lround rounds halves away from zero whatever the rounding mode: 2.5 gives 3 and -2.5 gives
	// -3.
	return static_cast<int>(std::lround(v));
}

// One linear conversion per axis: render = design * factor + offset.
struct mapping {
	float factor_x, factor_y, offset_x, offset_y;
};

// False when the mode converts nothing.
bool mapping_for(int resize_mode, mapping& m)
{
	// Without a custom size the two spaces are the same on screen, so nothing is converted. A
	// texture target (rendering_to_texture other than -1) still converts, because its factors may
	// differ from 1.
	if (resize_mode == GR_RESIZE_NONE || (!gr_screen.custom_size && gr_screen.rendering_to_texture == -1)) {
		return false;
	}
	switch (resize_mode) {
	case GR_RESIZE_FULL:
		m = {Gr_full_resize_X, Gr_full_resize_Y, 0.0f, 0.0f};
		return true;
	case GR_RESIZE_FULL_CENTER:
		// The centre offset is read from gr_screen at each call, while the menu offsets below
		// already have it added in.
		m = {Gr_full_center_resize_X, Gr_full_center_resize_Y, static_cast<float>(gr_screen.center_offset_x),
		     static_cast<float>(gr_screen.center_offset_y)};
		return true;
	case GR_RESIZE_MENU:
		m = {Gr_resize_X, Gr_resize_Y, Gr_menu_offset_X, Gr_menu_offset_Y};
		return true;
	case GR_RESIZE_MENU_ZOOMED:
		m = {Gr_resize_X, Gr_resize_Y, Gr_menu_zoomed_offset_X, Gr_menu_zoomed_offset_Y};
		return true;
	case GR_RESIZE_MENU_NO_OFFSET:
		m = {Gr_resize_X, Gr_resize_Y, 0.0f, 0.0f};
		return true;
	default:
		return false;
	}
}

// Converts in place; inverse = true maps render pixels back to design space.
bool convert(int* x, int* y, int* w, int* h, int resize_mode, bool inverse)
{
	mapping m{};
	if (!mapping_for(resize_mode, m)) {
		return false;
	}
	// Null pointers are skipped, so callers pass only the values they have. With a factor of 1.875
	// and no offset, 100 becomes 187.5 and rounds to 188; the inverse gives 100.27, which rounds
	// back to 100.
	const auto pos = [inverse](int* v, float factor, float offset) {
		if (v != nullptr) {
			*v = round_half_away(inverse ? (static_cast<float>(*v) - offset) / factor
			                             : static_cast<float>(*v) * factor + offset);
		}
	};
	pos(x, m.factor_x, m.offset_x);
	pos(y, m.factor_y, m.offset_y);
	// Sizes are scaled but not shifted, hence the zero offset.
	pos(w, m.factor_x, 0.0f);
	pos(h, m.factor_y, 0.0f);
	return true;
}

// The whole screen as clip rectangle, in render pixels and in the current design space.
// The full-screen scale the clip's unscaled rectangle was worked out under.
float Clip_resize_X = 1.0f, Clip_resize_Y = 1.0f;
// Together with Clip_resize_X and Clip_resize_Y this lets gr_clip_in_design_space see whether the
// stored unscaled clip still fits the current scale.
bool Clip_custom_size = false;

// Has to run whenever the unscaled clip fields are written; otherwise gr_clip_in_design_space
// would trust a rectangle from another scale, or reject a good one.
void note_clip_scale()
{
	Clip_resize_X = Gr_full_resize_X;
	Clip_resize_Y = Gr_full_resize_Y;
	Clip_custom_size = gr_screen.custom_size;
}

void set_whole_screen_clip(int width, int height)
{
	auto& s = gr_screen;
	note_clip_scale();
	s.offset_x = s.offset_y = s.offset_x_unscaled = s.offset_y_unscaled = 0;
	s.clip_left = s.clip_top = s.clip_left_unscaled = s.clip_top_unscaled = 0;
	// Right and bottom are inclusive, so they are one less than the size.
	s.clip_right = s.clip_right_unscaled = width - 1;
	s.clip_bottom = s.clip_bottom_unscaled = height - 1;
	s.clip_width = s.clip_width_unscaled = width;
	s.clip_height = s.clip_height_unscaled = height;
	s.clip_aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f;
	// The middle of the pixel indices 0 to width - 1: a width of 1920 gives 959.5.
	s.clip_center_x = static_cast<float>(width - 1) * 0.5f;
	s.clip_center_y = static_cast<float>(height - 1) * 0.5f;
	if (s.custom_size) {
		// Edges and sizes are converted separately, each with its own rounding. At 1920x1080 in
		// the 1024x768 space, right 1919 / 1.875 gives 1023 and width 1920 / 1.875 gives 1024.
		// Both can go through the position arguments because GR_RESIZE_FULL has no offset.
		gr_unsize_screen_pos(&s.clip_right_unscaled, &s.clip_bottom_unscaled, nullptr, nullptr, GR_RESIZE_FULL);
		gr_unsize_screen_pos(&s.clip_width_unscaled, &s.clip_height_unscaled, nullptr, nullptr, GR_RESIZE_FULL);
	}
}

// The design size of the whole screen (the render size itself without a custom size), also kept as
// the saved start-up value.
void set_unscaled_maxima()
{
	auto& s = gr_screen;
	if (s.custom_size) {
		// Converts in place, so the unscaled maxima must hold the render size on entry, as both
		// callers arrange; a second run without that would scale them twice.
		gr_unsize_screen_pos(&s.max_w_unscaled, &s.max_h_unscaled, nullptr, nullptr, GR_RESIZE_FULL);
		gr_unsize_screen_pos(&s.max_w_unscaled_zoomed, &s.max_h_unscaled_zoomed, nullptr, nullptr, GR_RESIZE_FULL);
	}
	s.save_max_w_unscaled = s.max_w_unscaled;
	s.save_max_h_unscaled = s.max_h_unscaled;
	s.save_max_w_unscaled_zoomed = s.max_w_unscaled_zoomed;
	s.save_max_h_unscaled_zoomed = s.max_h_unscaled_zoomed;
}

void set_design_size(int w, int h)
{
	// While a texture is the target the design size is left as it is.
	if (gr_screen.rendering_to_texture == -1) {
		gr_screen.max_w_unscaled = gr_screen.max_w_unscaled_zoomed = w;
		gr_screen.max_h_unscaled = gr_screen.max_h_unscaled_zoomed = h;
	}
}

} // namespace

int gr_get_resolution_class(int width, int height)
{
	// Both limits must be met: 1280x600 is GR_1024, 1280x599 is GR_640.
	return (width >= 1024 && height >= 600) ? GR_1024 : GR_640;
}

// Works out the start-up geometry: the centre area first, then the resolution class, the factors
// and menu offsets, and last the clip and design size, which are converted with those factors. The
// height must not be zero, since the aspect divides by it.
void gr_init_screen_geometry(int width, int height, int depth, float center_aspect_ratio)
{
	auto& s = gr_screen;
	const float aspect = static_cast<float>(width) / static_cast<float>(height);
	// A ratio of zero or less means the centre area takes the aspect of the whole screen.
	const float r = center_aspect_ratio > 0.0f ? center_aspect_ratio : aspect;

	// Only the two design resolutions, with a centre area that fills the screen, go without
	// conversion. The exact float comparison holds when r was copied from aspect.
	s.custom_size = !(((width == 640 && height == 480) || (width == 1024 && height == 768)) && r == aspect);
	s.max_w = s.max_w_unscaled = s.max_w_unscaled_zoomed = s.save_max_w = width;
	s.max_h = s.max_h_unscaled = s.max_h_unscaled_zoomed = s.save_max_h = height;

	s.center_w = width;
	s.center_h = height;
	// The centre area keeps the full height on a wider screen and the full width on a narrower
	// one. For 5760x1080 with a ratio of 16:9 it is 1920x1080, with an offset of (5760 - 1920) / 2
	// = 1920.
	if (r < aspect) {
		s.center_w = round_half_away(static_cast<float>(height) * r);
	} else if (r > aspect) {
		s.center_h = round_half_away(static_cast<float>(width) / r);
	}
	s.center_offset_x = (width - s.center_w) / 2;
	s.center_offset_y = (height - s.center_h) / 2;
	// The class follows the centre area and not the whole screen: 1600x600 with a 4:3 centre has
	// center_w 800 and so is GR_640.
	s.res = gr_get_resolution_class(s.center_w, s.center_h);
	Save_custom_screen_size = s.custom_size;
	s.save_center_w = s.center_w;
	s.save_center_h = s.center_h;
	s.save_center_offset_x = s.center_offset_x;
	s.save_center_offset_y = s.center_offset_y;
	s.bits_per_pixel = depth;
	s.bytes_per_pixel = depth / 8;
	s.rendering_to_texture = -1;
	s.envmap_render_target = -1;
	s.irrmap_render_target = -1;
	s.line_width = 1.0f;
	s.aspect = 1.0f;

	const float base_w = s.res == GR_1024 ? 1024.0f : 640.0f;
	const float base_h = s.res == GR_1024 ? 768.0f : 480.0f;
	Gr_full_resize_X = static_cast<float>(width) / base_w;
	Gr_full_resize_Y = static_cast<float>(height) / base_h;
	Gr_full_center_resize_X = static_cast<float>(s.center_w) / base_w;
	Gr_full_center_resize_Y = static_cast<float>(s.center_h) / base_h;

	if (s.custom_size && !Cmdline_stretch_menu) {
		// q compares the centre's aspect with 4:3, and the axis with room to spare is scaled down
		// so menus keep their shape. At 1920x1080 q is 1.333, Gr_resize_X is 1.875 / 1.333 =
		// 1.406, equal to Gr_resize_Y, and the 1440 pixel wide menu starts at (1920 - 1440) / 2 =
		// 240.
		const float q = r / 1.3333334f;
		Gr_resize_X = Gr_full_center_resize_X / std::max(q, 1.0f);
		Gr_resize_Y = Gr_full_center_resize_Y * std::min(q, 1.0f);
		const float center_w = static_cast<float>(s.center_w);
		const float center_h = static_cast<float>(s.center_h);
		Gr_menu_offset_X = (q > 1.0f ? (center_w - center_w / q) / 2.0f : 0.0f) + static_cast<float>(s.center_offset_x);
		Gr_menu_offset_Y = (q < 1.0f ? (center_h - q * center_h) / 2.0f : 0.0f) + static_cast<float>(s.center_offset_y);
	} else {
		Gr_resize_X = Gr_full_center_resize_X;
		Gr_resize_Y = Gr_full_center_resize_Y;
		Gr_menu_offset_X = static_cast<float>(s.center_offset_x);
		Gr_menu_offset_Y = static_cast<float>(s.center_offset_y);
	}
	Gr_menu_zoomed_offset_X = Gr_menu_offset_X;
	Gr_menu_zoomed_offset_Y = Gr_menu_offset_Y;
	// Taken once all factors and offsets are final, since gr_reset_screen_scale brings back
	// exactly this copy.
	Saved_scale = current_scale();

	set_whole_screen_clip(width, height);
	set_unscaled_maxima();
}

// Switches to a w by h design space until the next change or gr_reset_screen_scale. Saved_scale
// and the clip stay untouched; gr_clip_in_design_space notices the new factors by itself. The
// design and centre sizes are divisors and must not be zero.
void gr_set_screen_scale(int w, int h, int zoom_w, int zoom_h, int max_w, int max_h, int center_w, int center_h,
                         bool force_stretch)
{
	const float fw = static_cast<float>(w), fh = static_cast<float>(h);
	const float cw = static_cast<float>(center_w), ch = static_cast<float>(center_h);
	const float cx = static_cast<float>(gr_screen.center_offset_x), cy = static_cast<float>(gr_screen.center_offset_y);
	Gr_full_resize_X = static_cast<float>(max_w) / fw;
	Gr_full_resize_Y = static_cast<float>(max_h) / fh;
	Gr_full_center_resize_X = cw / fw;
	Gr_full_center_resize_Y = ch / fh;

	const bool stretch = force_stretch || Cmdline_stretch_menu;
	// A zoom size equal to the design size, or with a side of zero or less, counts as no zoom.
	const bool zoom = zoom_w > 0 && zoom_h > 0 && (zoom_w != w || zoom_h != h);
	if (!zoom) {
		if (stretch) {
			Gr_resize_X = Gr_full_center_resize_X;
			Gr_resize_Y = Gr_full_center_resize_Y;
			Gr_menu_offset_X = cx;
			Gr_menu_offset_Y = cy;
		} else {
			// The same fit as at start-up, but against the aspect of the given design size instead
			// of 4:3.
			const float q = (cw / ch) / (fw / fh);
			Gr_resize_X = Gr_full_center_resize_X / std::max(q, 1.0f);
			Gr_resize_Y = Gr_full_center_resize_Y * std::min(q, 1.0f);
			Gr_menu_offset_X = (q > 1.0f ? (cw - fw * Gr_resize_X) / 2.0f : 0.0f) + cx;
			Gr_menu_offset_Y = (q < 1.0f ? (ch - fh * Gr_resize_Y) / 2.0f : 0.0f) + cy;
		}
		Gr_menu_zoomed_offset_X = Gr_menu_offset_X;
		Gr_menu_zoomed_offset_Y = Gr_menu_offset_Y;
	} else {
		const float zw = static_cast<float>(zoom_w), zh = static_cast<float>(zoom_h);
		// The zoom area, not the whole design, is fitted into the centre, and the design is then
		// centred around it. A 1024x768 design with an 800x600 zoom in a 1600x1200 centre at
		// offset 0 gets factor 2 and offsets (1600 - 2048) / 2 = -224 and (1200 - 1536) / 2 =
		// -168, so its borders fall off the screen.
		const float q = (cw / ch) / (zw / zh);
		Gr_resize_X = (cw / zw) / std::max(q, 1.0f);
		Gr_resize_Y = (ch / zh) * std::min(q, 1.0f);
		Gr_menu_offset_X = (cw - fw * Gr_resize_X) / 2.0f + cx;
		Gr_menu_offset_Y = (ch - fh * Gr_resize_Y) / 2.0f + cy;
		// A negative offset would put the zoomed origin off the screen, so this pair falls back to
		// the centre's offset.
		Gr_menu_zoomed_offset_X = Gr_menu_offset_X >= 0.0f ? Gr_menu_offset_X : cx;
		Gr_menu_zoomed_offset_Y = Gr_menu_offset_Y >= 0.0f ? Gr_menu_offset_Y : cy;
		if (stretch) {
			// Stretching only fills an axis where the design leaves a gap; an axis that already
			// overflows keeps its zoom factor.
			if (Gr_menu_offset_X > cx) {
				Gr_resize_X = Gr_full_center_resize_X;
				Gr_menu_offset_X = Gr_menu_zoomed_offset_X = cx;
			}
			if (Gr_menu_offset_Y > cy) {
				Gr_resize_Y = Gr_full_center_resize_Y;
				Gr_menu_offset_Y = Gr_menu_zoomed_offset_Y = cy;
			}
		}
	}

	gr_screen.custom_size = w != max_w || w != center_w || h != max_h || h != center_h;
	// Must come before the zoomed maxima below, because it overwrites them with the full design
	// size.
	set_design_size(w, h);
	if (zoom && gr_screen.rendering_to_texture == -1) {
		// The visible part of the design: with factor 2 and offset -224, 1024 + 2 * -224 / 2
		// leaves 800. The min keeps a positive offset from making it larger than the design.
		gr_screen.max_w_unscaled_zoomed = std::min(w + static_cast<int>(2.0f * Gr_menu_offset_X / Gr_resize_X), w);
		gr_screen.max_h_unscaled_zoomed = std::min(h + static_cast<int>(2.0f * Gr_menu_offset_Y / Gr_resize_Y), h);
	}
}

void gr_reset_screen_scale()
{
	// Undoes gr_set_screen_scale. The design size comes from the resolution class, which
	// gr_set_screen_scale never changes.
	apply_scale(Saved_scale);
	gr_screen.custom_size = Save_custom_screen_size;
	if (gr_screen.res == GR_1024) {
		set_design_size(1024, 768);
	} else {
		set_design_size(640, 480);
	}
}

// The float form does not round, so it suits values that are converted further. On false the
// values are untouched, which means they are already render pixels.
bool gr_resize_screen_posf(float* x, float* y, float* w, float* h, int resize_mode)
{
	mapping m{};
	if (!mapping_for(resize_mode, m)) {
		return false;
	}
	const auto pos = [](float* v, float factor, float offset) {
		if (v != nullptr) {
			*v = *v * factor + offset;
		}
	};
	pos(x, m.factor_x, m.offset_x);
	pos(y, m.factor_y, m.offset_y);
	pos(w, m.factor_x, 0.0f);
	pos(h, m.factor_y, 0.0f);
	return true;
}

bool gr_unsize_screen_posf(float* x, float* y, float* w, float* h, int resize_mode)
{
	mapping m{};
	if (!mapping_for(resize_mode, m)) {
		return false;
	}
	const auto pos = [](float* v, float factor, float offset) {
		if (v != nullptr) {
			*v = (*v - offset) / factor;
		}
	};
	pos(x, m.factor_x, m.offset_x);
	pos(y, m.factor_y, m.offset_y);
	pos(w, m.factor_x, 0.0f);
	pos(h, m.factor_y, 0.0f);
	return true;
}

// Mouse and cursor positions: only a separate window size makes the two spaces differ.
void gr_window_to_render_pos(float& x, float& y)
{
	// A zero window size is refused because it is the divisor here; gr_render_to_window_pos checks
	// the render size for the same reason.
	if (!Cmdline_window_res || Cmdline_window_res->first == 0 || Cmdline_window_res->second == 0) {
		return;
	}
	x *= static_cast<float>(gr_screen.max_w) / static_cast<float>(Cmdline_window_res->first);
	y *= static_cast<float>(gr_screen.max_h) / static_cast<float>(Cmdline_window_res->second);
}

void gr_render_to_window_pos(float& x, float& y)
{
	if (!Cmdline_window_res || gr_screen.max_w <= 0 || gr_screen.max_h <= 0) {
		return;
	}
	x *= static_cast<float>(Cmdline_window_res->first) / static_cast<float>(gr_screen.max_w);
	y *= static_cast<float>(Cmdline_window_res->second) / static_cast<float>(gr_screen.max_h);
}

bool gr_resize_screen_pos(int* x, int* y, int* w, int* h, int resize_mode)
{
	return convert(x, y, w, h, resize_mode, false);
}

bool gr_unsize_screen_pos(int* x, int* y, int* w, int* h, int resize_mode)
{
	return convert(x, y, w, h, resize_mode, true);
}

void gr_screen_resize(int width, int height)
{
	auto& s = gr_screen;
	// The unscaled sizes go back to render pixels first, as set_unscaled_maxima converts them in
	// place.
	s.max_w = s.max_w_unscaled = s.max_w_unscaled_zoomed = s.save_max_w = s.center_w = width;
	s.max_h = s.max_h_unscaled = s.max_h_unscaled_zoomed = s.save_max_h = s.center_h = height;
	set_whole_screen_clip(width, height);
	if (s.custom_size) {
		set_unscaled_maxima();
	}
}

void gr_reset_clip()
{
	set_whole_screen_clip(gr_screen.max_w, gr_screen.max_h);
	if (gr_screen.gf_reset_clip != nullptr) {
		gr_screen.gf_reset_clip();
	}
}

void gr_set_clip(int x, int y, int w, int h, int resize_mode)
{
	auto& s = gr_screen;
	// The requested rectangle is kept before the next call overwrites x, y, w and h with render
	// pixels.
	int ux = x, uy = y, uw = w, uh = h;
	gr_resize_screen_pos(&x, &y, &w, &h, resize_mode);
	// The part of the rectangle on the screen; one wholly outside keeps one pixel at the nearest edge.
	const auto intersect = [](int& pos, int& size, int screen_size) {
		// The end is taken before pos moves, so the cut-off part is lost from the size: pos -10
		// with size 50 becomes 0 with size 40. On a 640 wide screen, pos 700 with size 50 becomes
		// 639 with size 1.
		const int end = std::min(pos + size, screen_size);
		pos = std::clamp(pos, 0, std::max(screen_size - 1, 0));
		size = std::max(end - pos, 1);
	};
	intersect(x, w, s.max_w);
	intersect(y, h, s.max_h);
	if (resize_mode == GR_RESIZE_NONE) {
		// With no conversion the unscaled clip is the cropped one; in the other modes it stays as
		// requested, even where it reaches past the screen.
		ux = x, uy = y, uw = w, uh = h;
	}
	// The renderer only needs the rectangle on the screen for its scissor; it is given in screen
	// pixels, so it is not scaled a second time, and the clip state stays the one worked out here.
	if (s.gf_set_clip != nullptr) {
		s.gf_set_clip(x, y, w, h, GR_RESIZE_NONE);
	}
	note_clip_scale();
	s.offset_x = x;
	s.offset_y = y;
	s.offset_x_unscaled = ux;
	s.offset_y_unscaled = uy;
	// Clip edges count from the offset, so left and top are zero here.
	s.clip_left = s.clip_top = s.clip_left_unscaled = s.clip_top_unscaled = 0;
	s.clip_right = w - 1;
	s.clip_bottom = h - 1;
	s.clip_right_unscaled = uw - 1;
	s.clip_bottom_unscaled = uh - 1;
	s.clip_width = w;
	s.clip_height = h;
	s.clip_width_unscaled = uw;
	s.clip_height_unscaled = uh;
	// intersect keeps h at 1 or more, so this cannot divide by zero.
	s.clip_aspect = static_cast<float>(w) / static_cast<float>(h);
	s.clip_center_x = static_cast<float>(w - 1) * 0.5f;
	s.clip_center_y = static_cast<float>(h - 1) * 0.5f;
}

void gr_clip_in_design_space(int resize_mode, int* left, int* top, int* right, int* bottom, int* offset_x,
                             int* offset_y)
{
	const auto& s = gr_screen;
	// Exact comparison works because the noted factors are plain copies of the current ones.
	if (Clip_custom_size == s.custom_size && Clip_resize_X == Gr_full_resize_X && Clip_resize_Y == Gr_full_resize_Y) {
		*left = s.clip_left_unscaled;
		*top = s.clip_top_unscaled;
		*right = s.clip_right_unscaled;
		*bottom = s.clip_bottom_unscaled;
		*offset_x = s.offset_x_unscaled;
		*offset_y = s.offset_y_unscaled;
		return;
	}
	// The scale changed since the clip was set (a gauge laid out in its own base resolution): the
	// clip on the screen, seen in the space the coordinates now come in.
	float x = static_cast<float>(s.offset_x), y = static_cast<float>(s.offset_y);
	float w = static_cast<float>(s.clip_width), h = static_cast<float>(s.clip_height);
	// If the mode converts nothing the values stay in render pixels, which is then also the space
	// of the coordinates, so the result can be ignored.
	gr_unsize_screen_posf(&x, &y, &w, &h, resize_mode);
	*left = *top = 0;
	*offset_x = static_cast<int>(std::lround(x));
	*offset_y = static_cast<int>(std::lround(y));
	*right = static_cast<int>(std::lround(w)) - 1;
	*bottom = static_cast<int>(std::lround(h)) - 1;
}

// Headset output never starts in this build, so only a separate window can be the larger target.
float output_scale_factor()
{
	if (!Cmdline_window_res || gr_screen.max_w <= 0 || gr_screen.max_h <= 0) {
		return 1.0f;
	}
	// The larger of the two ratios counts: rendering 1280x720 for a 2560x1080 window gives
	// max(2.0, 1.5) = 2.0.
	const float factor = std::max(static_cast<float>(Cmdline_window_res->first) / static_cast<float>(gr_screen.max_w),
	                              static_cast<float>(Cmdline_window_res->second) / static_cast<float>(gr_screen.max_h));
	// A factor that would push the longer side past Gr_max_output_size is dropped altogether, not
	// reduced to fit.
	if (factor <= 1.0f ||
	    static_cast<float>(std::max(gr_screen.max_w, gr_screen.max_h)) * factor > static_cast<float>(Gr_max_output_size)) {
		return 1.0f;
	}
	return factor;
}

float gr_wanted_composition_scale(bool upscaling)
{
	// The scale stays at 1 unless upscaling or the native-resolution HUD setting asks for more.
	return upscaling || Gr_native_res_hud ? output_scale_factor() : 1.0f;
}
