// The title screen shown while the engine loads its tables: a splash image that fits the display's
// aspect ratio with the product logo over it.

#include <algorithm>

#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "math/floating.h"
#include "mod_table/mod_table.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"

namespace {

// For both handles -1 means nothing is loaded; drawing and closing skip such a bitmap.
int Game_title_bitmap = -1;
int Game_title_logo = -1;

// Indexed by the screen's resolution class.
const char* const Game_title_logo_fname[] = {"PreLoadLogo", "2_PreLoadLogo"};
const char* const Game_title_screen_fname[] = {"PreLoad", "2_PreLoad"};

// Marks each splash that suits the display, drops the rest from Splash_screens and picks one of
// those left. The global list itself is trimmed, so a later call chooses only among the survivors.
TQX_string choose_splash_screen()
{
	const float aspect = gr_screen.clip_aspect;
	bool any_exact = false;
	bool any_range = false;
	for (auto& splash : Splash_screens) {
		if (splash.aspect_ratio_exact != 0.0f) {
			splash.match_exact = fl_equal(aspect, splash.aspect_ratio_exact, 0.01f);
			any_exact = any_exact || splash.match_exact;
		}
		// A zero bound is open: a minimum of 1.5 with a maximum of 0 accepts every aspect from 1.5
		// up.
		if (splash.aspect_ratio_min != 0.0f || splash.aspect_ratio_max != 0.0f) {
			splash.match_range = !(splash.aspect_ratio_min != 0.0f && splash.aspect_ratio_min > aspect) &&
			                     !(splash.aspect_ratio_max != 0.0f && splash.aspect_ratio_max < aspect);
			any_range = any_range || splash.match_range;
		}
	}

	// One exact match anywhere rules out the range matches, and one range match rules out the
	// defaults; the defaults count only when nothing fits.
	std::erase_if(Splash_screens, [any_exact, any_range](const splash_screen& splash) {
		if (any_exact) {
			return !splash.match_exact;
		}
		if (any_range) {
			return !splash.match_range;
		}
		return !splash.is_default;
	});

	if (Splash_screens.empty()) {
		return Game_title_screen_fname[gr_screen.res];
	}
	if (Splash_screens.size() == 1) {
		return Splash_screens.front().filename;
	}
	return Splash_screens[util::Random::next(static_cast<int>(Splash_screens.size()))].filename;
}

void draw_centred(int bitmap, float alpha, bool centre, int scale_w, int scale_h)
{
	int w = 0;
	int h = 0;
	bm_get_info(bitmap, &w, &h);
	gr_set_bitmap(bitmap, GR_ALPHABLEND_FILTER, GR_BITBLT_MODE_NORMAL, alpha);
	// A negative scale size stands for the bitmap's own size. The splash is drawn that way, while
	// the logo is scaled against the screen size.
	gr_set_screen_scale(scale_w < 0 ? w : scale_w, scale_h < 0 ? h : scale_h, -1, -1, gr_screen.max_w, gr_screen.max_h,
	                    gr_screen.center_w, gr_screen.center_h, false);
	if (centre) {
		gr_bitmap((gr_screen.max_w_unscaled - w) / 2, (gr_screen.max_h_unscaled - h) / 2, GR_RESIZE_MENU);
	} else {
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
}

// Steps the opacity by the frame time so that a fade of duration_ms ends at the target.
void fade(float from, float direction, int duration_ms)
{
	const int start = timer_get_milliseconds();
	float alpha = from;
	while (timer_get_milliseconds() - start < duration_ms) {
		game_title_screen_draw(alpha);
		// flFrametime was refreshed by the draw just above. With a duration of 500 ms, a frame of
		// 0.05 s moves the opacity by 0.1.
		alpha += direction * flFrametime / (static_cast<float>(duration_ms) / 1000.0f);
	}
}

} // namespace

void game_title_screen_draw(float alpha)
{
	// The main loop is not running yet: keep the frame time following real time here.
	game_set_frametime(-1);
	// The last step of a fade can overshoot its target, so the opacity is limited here for every
	// caller.
	alpha = std::clamp(alpha, 0.0f, 1.0f);
	gr_clear();

	if (Game_title_bitmap != -1) {
		draw_centred(Game_title_bitmap, alpha, true, -1, -1);
	}
	if (Game_title_logo != -1) {
		draw_centred(Game_title_logo, alpha, Splash_logo_center, gr_screen.max_w, gr_screen.max_h);
	}

	gr_reset_screen_scale();
	gr_flip(true);
	os_poll();
}

void game_title_screen_display()
{
	if (Is_standalone) {
		return;
	}
	Game_title_logo = bm_load(Game_title_logo_fname[gr_screen.res]);

	const TQX_string filename = choose_splash_screen();
	mprintf(("Loading %s as splash screen\n", filename.c_str()));
	Game_title_bitmap = bm_load(filename.c_str());

	// Without a fade time a single opaque frame is shown and stays up while loading goes on.
	if (Splash_fade_in_time < 1) {
		game_title_screen_draw(1.0f);
	} else {
		fade(0.0f, 1.0f, Splash_fade_in_time);
	}
}

void game_title_screen_close()
{
	if (Is_standalone) {
		return;
	}
	if (Splash_fade_out_time > 0) {
		// This draw absorbs the time passed since the previous frame; otherwise the first step of
		// the fade would take it in and jump.
		game_title_screen_draw(1.0f);
		fade(1.0f, -1.0f, Splash_fade_out_time);
	}
	// Resetting each handle after its release keeps a second close from releasing it again.
	for (int* bitmap : {&Game_title_bitmap, &Game_title_logo}) {
		if (*bitmap != -1) {
			bm_release(*bitmap);
			*bitmap = -1;
		}
	}
}
