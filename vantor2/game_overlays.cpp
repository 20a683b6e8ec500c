// Frame-rate and developer statistics drawn over the mission frame.

#include <algorithm>

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "io/timer.h"
#include "vantor2/vantor2.h"

float Framerate = 0.0f;
float frametimes[FRAMERATE_RING_SIZE];
float frametotal = 0.0f;
int frame_int = -1;

namespace {

// Seconds between the periodic frame-count log lines after the first one.
constexpr float Frame_log_spacing = 1000.0f;
constexpr float Frame_log_first = 30.0f;

} // namespace

void game_get_framerate()
{
	if (frame_int == -1) {
		std::fill(std::begin(frametimes), std::end(frametimes), 0.0f);
		frametotal = 0.0f;
		frame_int = 0;
	}
	frametotal += flRealframetime - frametimes[frame_int];
	frametimes[frame_int] = flRealframetime;
	frame_int = (frame_int + 1) % FRAMERATE_RING_SIZE;

	// Early in a level the ring still holds older frame times; the count keeps the rate honest.
	if (frametotal != 0.0f) {
		Framerate = static_cast<float>(std::min(Framecount, FRAMERATE_RING_SIZE)) / frametotal;
	}
	Framecount++;
}

void game_show_framerate()
{
	// Whole seconds suffice: the log only marks long stretches of play.
	const float now = static_cast<float>(timer_get_approx_seconds()) / 65536.0f;
	if (now - Start_time > Frame_log_first) {
		const float seconds = now - Start_time;
		mprintf(("%i frames executed in %7.3f seconds, %7.3f frames per second.\n", Framecount, seconds,
		         seconds > 0.0f ? static_cast<float>(Framecount) / seconds : 0.0f));
		Start_time += Frame_log_spacing;
	}

	const int x0 = gr_screen.center_offset_x;
	const int y0 = gr_screen.center_offset_y;
	int font_h = 0;
	gr_get_string_size(nullptr, &font_h, "test");
	const int h = font_h + 1;

	if (Show_framerate || Cmdline_bmpman_usage) {
		gr_set_color_fast(&HUD_color_debug);
		if (Show_framerate) {
			char text[64];
			if (frametotal != 0.0f) {
				snprintf(text, sizeof(text), "FPS: %0.1f", Framerate);
			} else {
				strcpy_s(text, "FPS: ?");
			}
			gr_string(static_cast<float>(x0 + 20), static_cast<float>(y0 + 100), text, GR_RESIZE_NONE);
		}
	}

	if (Show_cpu == 1) {
		const int x = x0 + gr_screen.center_w - 154;
		int y = y0 + 15;
		char text[64];
		if (Timing_total > 0.01f) {
			const float game = Timing_total - Timing_clear - Timing_render2 - Timing_render3 - Timing_flip;
			const std::pair<const char*, float> shares[] = {{"CLEAR: %.0f%%", Timing_clear},
			                                                {"REND2D: %.0f%%", Timing_render2},
			                                                {"REND3D: %.0f%%", Timing_render3},
			                                                {"FLIP: %.0f%%", Timing_flip},
			                                                {"GAME: %.0f%%", game}};
			for (const auto& [format, part] : shares) {
				snprintf(text, sizeof(text), format, part * 100.0f / Timing_total);
				gr_string(static_cast<float>(x), static_cast<float>(y), text, GR_RESIZE_NONE);
				y += h;
			}
		}
	}
}
