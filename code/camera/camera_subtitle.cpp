/*
 * Lays out, times and draws the subtitles. The constructor does the layout once: it rescales the
 * coordinates, splits the text into lines, loads the image and places both. After that do_frame
 * works out the fade from the elapsed time, draws, and advances the clock. The two list functions
 * share out the subtitles by their post_shaded flag, so each is advanced by just one of them.
 * Every subtitle holds its own image handle and gives it up through release_image.
 */
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

#include "bmpman/bmpman.h"
#include "camera/camera.h"
#include "graphics/matrix.h"
#include "graphics/software/font.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "parse/sexp.h"

TQX_vector<subtitle> Subtitles;

namespace {

// Both sides must be positive, which also keeps the divisors passed to rescale from being zero.
bool base_res_set()
{
	return Show_subtitle_screen_base_res[0] > 0 && Show_subtitle_screen_base_res[1] > 0;
}

// value * to / from, multiplied first; a replayed value can be any int, so the product is kept
// from overflowing.
int rescale(int value, int to, int from)
{
	// For example, 100 on a base width of 1024 becomes 125 at 1280; fractions are cut toward zero.
	return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(value) * to / from, INT_MIN, INT_MAX));
}

// The step from one line to the next: the font height unless a modifier replaces it.
std::int64_t line_step(int font_height, int line_height_modifier)
{
	if (line_height_modifier == 0) {
		return font_height;
	}
	// The modifier is either the step in pixels or a percentage: font height 10 with modifier 150
	// gives 15.
	return Show_subtitle_uses_pixels ? line_height_modifier
	                                 : static_cast<std::int64_t>(font_height) * line_height_modifier / 100;
}

int clamp_to_int(std::int64_t value)
{
	return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Selects the font for the subtitle's drawing or measuring; the destructor puts the old one back.
class scoped_font {
  public:
	// A negative font number keeps the current font and leaves the destructor nothing to restore.
	// The old number is read before set_font changes it.
	explicit scoped_font(int fontnum) : m_saved(font::get_current_fontnum()), m_changed(fontnum >= 0)
	{
		if (m_changed) {
			font::set_font(fontnum);
		}
	}
	~scoped_font()
	{
		if (m_changed && m_saved >= 0) {
			font::set_font(m_saved);
		}
	}
	scoped_font(const scoped_font&) = delete;
	scoped_font& operator=(const scoped_font&) = delete;

  private:
	int m_saved;
	bool m_changed;
};

} // namespace

subtitle::subtitle(int in_x_pos, int in_y_pos, const char* in_text, const char* in_imageanim, float in_display_time,
                   float in_fade_time, const color* in_text_color, int in_text_fontnum, bool center_x, bool center_y,
                   int in_width, int in_height, bool in_post_shaded, int in_line_height_modifier, bool in_adjust_wh)
{
	const bool has_text = in_text != nullptr && in_text[0] != '\0';
	const bool has_image = in_imageanim != nullptr && in_imageanim[0] != '\0';
	if (!has_text && !has_image) {
		// The fields keep their defaults, with no lines and no image, so do_frame finds nothing to
		// draw.
		return;
	}

	int screen_w = gr_screen.center_w;
	int screen_h = gr_screen.center_h;
	if (base_res_set()) {
		do_screen_scaling = true;
		const int base_w = Show_subtitle_screen_base_res[0];
		const int base_h = Show_subtitle_screen_base_res[1];
		const int adjusted_w = Show_subtitle_screen_adjusted_res[0];
		const int adjusted_h = Show_subtitle_screen_adjusted_res[1];
		// Without this flag the caller's numbers are taken as already being in the adjusted
		// resolution.
		if (in_adjust_wh) {
			if (adjusted_w != base_w) {
				in_x_pos = rescale(in_x_pos, adjusted_w, base_w);
				in_width = rescale(in_width, adjusted_w, base_w);
			}
			if (adjusted_h != base_h) {
				in_y_pos = rescale(in_y_pos, adjusted_h, base_h);
				in_height = rescale(in_height, adjusted_h, base_h);
			}
		}
		screen_w = adjusted_w;
		screen_h = adjusted_h;
	}

	gr_init_alphacolor(&text_color, 0, 0, 0, 255);

	if (has_text) {
		TQX_string text = in_text;
		// Values are filled in before splitting so that the line breaks fit the final text. This
		// happens once, so later changes to a variable do not show.
		sexp_replace_variable_names_with_values(text);
		sexp_container_replace_refs_with_values(text);

		int n_chars[MAX_SUBTITLE_LINES];
		const char* p_str[MAX_SUBTITLE_LINES];
		const int num_lines = split_str(text.c_str(), in_width < 1 ? 200 : in_width, n_chars, p_str, MAX_SUBTITLE_LINES);
		for (int i = 0; i < num_lines; ++i) {
			// Each piece is a start and a length, and is copied because text ends with this block.
			text_lines.emplace_back(p_str[i], static_cast<size_t>(n_chars[i]));
		}
	}

	if (in_text_color != nullptr) {
		text_color = *in_text_color;
	} else {
		gr_init_alphacolor(&text_color, 255, 255, 255, 255);
	}

	text_fontnum = in_text_fontnum;
	line_height_modifier = in_line_height_modifier;
	display_time = std::abs(in_display_time);
	fade_time = std::abs(in_fade_time);

	if (has_image) {
		image_id = bm_load(in_imageanim);
		if (image_id >= 0) {
			// The name is kept, cut to the buffer, so that a copy can load the image again. After
			// a failed load it stays empty and copies do not try.
			const size_t len = std::min(strlen(in_imageanim), sizeof(imageanim) - 1);
			memcpy(imageanim, in_imageanim, len);
			imageanim[len] = '\0';
		} else {
			image_id = -1;
		}
	}

	// Measured only when an axis is centered; otherwise it stays 0 and the text starts at the
	// image's left edge.
	int image_w = 0;
	if (center_x || center_y) {
		std::int64_t block_w = 0;
		std::int64_t block_h = 0;
		{
			// Measuring needs the font the text will be drawn in; the inner block ends the
			// selection right after the loop.
			scoped_font font_for_measuring(text_fontnum);
			for (const auto& line : text_lines) {
				int w = 0, h = 0;
				gr_get_string_size(&w, &h, line.c_str());
				block_w = std::max<std::int64_t>(block_w, w);
				block_h += line_step(h, line_height_modifier);
			}
		}
		if (image_id >= 0) {
			int w = 0, h = 0;
			bm_get_original_size(image_id, &w, &h);
			if (in_width > 0) {
				w = in_width;
			}
			if (in_height > 0) {
				h = in_height;
			}
			image_w = w;
			// The image stands to the left of the text, so widths add up while the taller of the
			// two sets the height. On a screen 1000 wide, a 100 wide image and 200 wide text start
			// at 350, and the text itself at 450.
			block_w += w;
			block_h = std::max<std::int64_t>(block_h, h);
		}
		if (center_x) {
			image_pos.x = clamp_to_int((screen_w - block_w) / 2);
		}
		if (center_y) {
			image_pos.y = clamp_to_int((screen_h - block_h) / 2);
		}
	}
	if (!center_x) {
		// A negative position counts back from the far edge: -100 on a width of 1024 gives 924.
		image_pos.x = in_x_pos >= 0 ? in_x_pos : screen_w + in_x_pos;
	}
	if (!center_y) {
		image_pos.y = in_y_pos >= 0 ? in_y_pos : screen_h + in_y_pos;
	}
	image_pos.w = in_width;
	image_pos.h = in_height;

	text_pos.x = clamp_to_int(static_cast<std::int64_t>(image_pos.x) + (image_id >= 0 ? image_w : 0));
	text_pos.y = image_pos.y;

	time_displayed = 0.0f;
	// The fade time counts twice, once for fading in and once for fading out.
	time_displayed_end = display_time + 2.0f * fade_time;
	post_shaded = in_post_shaded;
}

subtitle::subtitle(const subtitle& sub)
    : text_lines(sub.text_lines), text_pos(sub.text_pos), display_time(sub.display_time), fade_time(sub.fade_time),
      text_color(sub.text_color), text_fontnum(sub.text_fontnum), line_height_modifier(sub.line_height_modifier),
      image_pos(sub.image_pos), time_displayed(sub.time_displayed), time_displayed_end(sub.time_displayed_end),
      post_shaded(sub.post_shaded), do_screen_scaling(sub.do_screen_scaling)
{
	load_image_copy(sub);
}

subtitle::subtitle(subtitle&& sub) noexcept
    : text_lines(std::move(sub.text_lines)), text_pos(sub.text_pos), display_time(sub.display_time),
      fade_time(sub.fade_time), text_color(sub.text_color), text_fontnum(sub.text_fontnum),
      line_height_modifier(sub.line_height_modifier), image_id(sub.image_id), image_pos(sub.image_pos),
      time_displayed(sub.time_displayed), time_displayed_end(sub.time_displayed_end), post_shaded(sub.post_shaded),
      do_screen_scaling(sub.do_screen_scaling)
{
	memcpy(imageanim, sub.imageanim, sizeof(imageanim));
	// The image now belongs to this subtitle; the source must forget it or its destructor would
	// release it too.
	sub.image_id = -1;
	sub.imageanim[0] = '\0';
}

subtitle& subtitle::operator=(const subtitle& sub)
{
	// Assigning to itself would otherwise release the image before it is loaded again.
	if (this == &sub) {
		return *this;
	}
	release_image();
	text_lines = sub.text_lines;
	text_pos = sub.text_pos;
	display_time = sub.display_time;
	fade_time = sub.fade_time;
	text_color = sub.text_color;
	text_fontnum = sub.text_fontnum;
	line_height_modifier = sub.line_height_modifier;
	image_pos = sub.image_pos;
	time_displayed = sub.time_displayed;
	time_displayed_end = sub.time_displayed_end;
	post_shaded = sub.post_shaded;
	do_screen_scaling = sub.do_screen_scaling;
	load_image_copy(sub);
	return *this;
}

subtitle& subtitle::operator=(subtitle&& sub) noexcept
{
	if (this == &sub) {
		return *this;
	}
	// The old image must go before its handle is overwritten below, or nothing could release it
	// any more.
	release_image();
	text_lines = std::move(sub.text_lines);
	text_pos = sub.text_pos;
	display_time = sub.display_time;
	fade_time = sub.fade_time;
	text_color = sub.text_color;
	text_fontnum = sub.text_fontnum;
	line_height_modifier = sub.line_height_modifier;
	image_pos = sub.image_pos;
	time_displayed = sub.time_displayed;
	time_displayed_end = sub.time_displayed_end;
	post_shaded = sub.post_shaded;
	do_screen_scaling = sub.do_screen_scaling;
	memcpy(imageanim, sub.imageanim, sizeof(imageanim));
	image_id = sub.image_id;
	sub.image_id = -1;
	sub.imageanim[0] = '\0';
	return *this;
}

subtitle::~subtitle()
{
	release_image();
}

void subtitle::release_image()
{
	// The handle is dropped only when bm_release reports success.
	if (image_id >= 0 && bm_release(image_id)) {
		image_id = -1;
	}
}

void subtitle::load_image_copy(const subtitle& sub)
{
	memcpy(imageanim, sub.imageanim, sizeof(imageanim));
	// An empty name means there was no image to load.
	image_id = imageanim[0] != '\0' ? bm_load(imageanim) : -1;
}

// Draws the state at the current time and then advances it. With a display time of 3 and a fade of
// 1 the end is 5: alpha is 127 at 0.5, 255 from 1 to 4, and 127 again at 4.5.
void subtitle::do_frame(float frametime)
{
	const float t = time_displayed;
	int alpha = 255;
	if (t < fade_time) {
		alpha = static_cast<int>(t / fade_time * 255.0f);
	} else if (t > time_displayed_end) {
		// Time stops here too, so an expired subtitle stays expired while it remains in the list.
		return;
	} else if (t - fade_time > display_time) {
		// With a fade time of 0 the end test above has already returned, so this does not divide
		// by zero.
		alpha = static_cast<int>(255.0f * (1.0f - (t - fade_time - display_time) / fade_time));
	}
	// The fade replaces whatever alpha the caller's color had.
	text_color.alpha = static_cast<ubyte>(std::clamp(alpha, 0, 255));

	gr_set_color_fast(&text_color);
	scoped_font font_for_drawing(text_fontnum);

	const int resize_mode = do_screen_scaling ? GR_RESIZE_FULL : GR_RESIZE_NONE;
	if (do_screen_scaling) {
		gr_set_screen_scale(Show_subtitle_screen_adjusted_res[0], Show_subtitle_screen_adjusted_res[1], -1, -1,
		                    gr_screen.max_w, gr_screen.max_h, gr_screen.center_w, gr_screen.center_h, false);
		gr_set_clip(0, 0, Show_subtitle_screen_adjusted_res[0], Show_subtitle_screen_adjusted_res[1], GR_RESIZE_FULL);
	}

	// The height is that of the font selected just above, so this has to follow scoped_font.
	const std::int64_t step = line_step(gr_get_font_height(), line_height_modifier);
	std::int64_t y = text_pos.y;
	for (const auto& line : text_lines) {
		gr_string(text_pos.x, clamp_to_int(y), line.c_str(), resize_mode);
		y += step;
	}

	if (image_id >= 0) {
		gr_set_bitmap(image_id, GR_ALPHABLEND_FILTER, GR_BITBLT_MODE_NORMAL, static_cast<float>(alpha) / 255.0f);
		if (image_pos.w > 0 || image_pos.h > 0) {
			int natural_w = 0, natural_h = 0;
			bm_get_original_size(image_id, &natural_w, &natural_h);
			// Each axis is scaled on its own; one without a requested size keeps its natural size.
			const float sx = image_pos.w > 0 && natural_w > 0 ? static_cast<float>(image_pos.w) / natural_w : 1.0f;
			const float sy = image_pos.h > 0 && natural_h > 0 ? static_cast<float>(image_pos.h) / natural_h : 1.0f;
			const vec3d scale = vm_vec_new(sx, sy, 1.0f);
			gr_push_scale_matrix(&scale);
			// The scale matrix also multiplies the position, so it is divided out first: x 300 at
			// scale 2 is passed as 150 and lands at 300.
			gr_bitmap(static_cast<int>(image_pos.x / sx), static_cast<int>(image_pos.y / sy), resize_mode);
			gr_pop_scale_matrix();
		} else {
			gr_bitmap(image_pos.x, image_pos.y, resize_mode);
		}
	}

	if (do_screen_scaling) {
		// The scale and clip were set for this subtitle only; left in place they would affect what
		// is drawn next.
		gr_reset_screen_scale();
		gr_reset_clip();
	}

	time_displayed += frametime;
}

void subtitles_do_frame(float frametime)
{
	for (auto& sub : Subtitles) {
		if (!sub.is_post_shaded()) {
			sub.do_frame(frametime);
		}
	}
}

void subtitles_do_frame_post_shaded(float frametime)
{
	for (auto& sub : Subtitles) {
		if (sub.is_post_shaded()) {
			sub.do_frame(frametime);
		}
	}
}

void subtitles_close()
{
	// Destroying the entries also releases their images.
	Subtitles.clear();
}
