// Full-screen flashes, sun glare, the view shake, the fade shading of mission operators and the
// cutscene bars.

#include <algorithm>
#include <cmath>

#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "io/joy_ff.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "starfield/starfield.h"
#include "starfield/supernova.h"
#include "tracing/tracing.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"

float Game_flash_red = 0.0f;
float Game_flash_green = 0.0f;
float Game_flash_blue = 0.0f;
big_expl_flash_info Big_expl_flash;
// Current glare strength. It can pass 1, since the terms of several lights add up and the last
// supernova stages climb to 2.
float Sun_spot = 0.0f;
TIMESTAMP Game_shudder_time;
int Game_shudder_total = 0;
float Game_shudder_intensity = 0.0f;
bool Game_shudder_perpetual = false;
bool Game_shudder_everywhere = false;
shader Viewer_shader;
int Fade_type = 0;
TIMESTAMP Fade_start_timestamp;
TIMESTAMP Fade_end_timestamp;
int Sun_drew = 0;
// The glare goal of the latest supernova frame, kept so that the dead stages go on from it without
// a jump.
float Supernova_last_glare = 0.0f;

namespace {

// A flash fades from full strength in 4/3 s.
constexpr float Flash_fade_per_second = 0.75f;
constexpr int Big_flash_rise_ms = 1500;
constexpr int Big_flash_fall_ms = 2500;

float towards_zero(float value, float step)
{
	if (value > 0.0f) {
		return std::max(0.0f, value - step);
	}
	return std::min(0.0f, value + step);
}

// A strength of 1 gives 128, about half a channel, so it takes two full sources together to reach
// the limit. Negative strengths give negative amounts, which game_flash_draw takes off the other
// sources.
int to_channel(float value)
{
	return static_cast<int>(128.0f * value);
}

// Glare follows its goal at most this fast per second.
constexpr float Sun_spot_rate = 6.0f;
// Only a look almost straight into a light glares: at a cosine of 0.9 the term is about 0.013.
constexpr float Glare_exponent = 85.0f;

bool letterbox_applies()
{
	return (Game_mode & GM_DEAD) || supernova_stage() >= static_cast<int>(SUPERNOVA_STAGE::HIT);
}

float supernova_glare_goal(int sun_light)
{
	const float pct = supernova_sunspot_pct();
	float goal = 0.0f;
	switch (static_cast<SUPERNOVA_STAGE>(supernova_stage())) {
	case SUPERNOVA_STAGE::STARTED:
	case SUPERNOVA_STAGE::CLOSE: {
		vec3d light_dir;
		light_get_global_dir(&light_dir, sun_light);
		const float d = vm_vec_dot(&light_dir, &Eye_matrix.vec.fvec);
		if (d >= 0.0f) {
			// When the viewer faces the sun (d = 1), the value before scaling grows from 0.55 at
			// pct 0 to 1.05 at pct 1. A sun behind the viewer leaves the goal at zero.
			goal = (d * (0.5f * pct + 0.5f) + 0.05f) * sn_glare_scale;
		}
		if (!shipfx_eye_in_shadow(&Eye_position, Viewer_obj, 0)) {
			stars_draw_sun_glow(0);
		}
		Supernova_last_glare = goal;
		break;
	}
	case SUPERNOVA_STAGE::HIT:
	case SUPERNOVA_STAGE::TOOLTIME:
		goal = std::min(0.9f + 0.1f * pct, 1.0f) * sn_glare_scale;
		Supernova_last_glare = goal;
		break;
	case SUPERNOVA_STAGE::DEAD1:
	case SUPERNOVA_STAGE::DEAD2:
		// Climbs by 2 per second, so from 1.0 it takes half a second to reach the cap. At 2
		// to_channel gives 256, enough to fill each channel by itself.
		Supernova_last_glare = std::min(Supernova_last_glare + 2.0f * flFrametime, 2.0f);
		goal = Supernova_last_glare;
		break;
	case SUPERNOVA_STAGE::NONE:
		Error(LOCATION, "The SUPERNOVA_STAGE::NONE case should have already been handled");
		break;
	}
	return goal;
}

float sun_glare_goal()
{
	float goal = 0.0f;
	for (int i = 0; i < light_get_global_count(); ++i) {
		// A light hidden from the eye adds neither glare nor glow.
		if (shipfx_eye_in_shadow(&Eye_position, Viewer_obj, i)) {
			continue;
		}
		if (light_has_glare(i)) {
			vec3d light_dir;
			light_get_global_dir(&light_dir, i);
			const float d = vm_vec_dot(&light_dir, &Eye_matrix.vec.fvec);
			// Looking straight into a light adds 1, looking sideways or away practically nothing.
			// The sum over several lights is not capped here.
			goal += std::pow(d * 0.5f + 0.5f, Glare_exponent);
		}
		// The glow is asked for outside the glare test, so a sun without glare still gets one.
		const int sun = light_get_sun_index(i);
		if (sun >= 0) {
			stars_draw_sun_glow(sun);
		}
	}
	return goal;
}

// The shake of the player's own view: afterburner and engine wash.
void add_cockpit_shake(angles* tangles)
{
	const physics_info& pi = Player_obj->phys_info;
	if (timestamp_valid(pi.afterburner_decay) && !timestamp_elapsed(pi.afterburner_decay)) {
		const int left = timestamp_until(pi.afterburner_decay);
		// With 750 of the 1500 ms left, the tent in get_shake is at its peak.
		tangles->p += get_shake(0.07f, left, 1500);
		tangles->h += get_shake(0.07f, left, 1500);
	}
	if (Player_obj->type != OBJ_SHIP || Player_obj->instance < 0 || !Wash_on) {
		return;
	}
	const ship& shipp = Ships[Player_obj->instance];
	if (shipp.wash_intensity <= 0.0f) {
		return;
	}
	// A ship whose class index is out of range shakes unscaled.
	float modifier = 1.0f;
	if (shipp.ship_info_index >= 0 && shipp.ship_info_index < static_cast<int>(Ship_info.size())) {
		modifier = Ship_info[shipp.ship_info_index].ship_shudder_modifier;
	}
	const float w = shipp.wash_intensity * modifier;
	tangles->p += get_shake(0.07f * w, -1, 0);
	tangles->h += get_shake(0.07f * w, -1, 0);
	// The stick is pushed in a new random direction on each call, with a force that grows with the
	// wash.
	vec3d rand_vec;
	vm_vec_rand_vec(&rand_vec);
	joy_ff_play_dir_effect(10000.0f * w * rand_vec.xyz.x, 10000.0f * w * rand_vec.xyz.y);
}

// A perpetual shudder ignores the clock and keeps its strength. A timed one clears its timestamp
// once it has elapsed, so later frames leave at the validity test.
void add_global_shudder(angles* tangles)
{
	if (Game_shudder_perpetual) {
		tangles->p += get_shake(0.005f * Game_shudder_intensity, -1, 0);
		tangles->h += get_shake(0.005f * Game_shudder_intensity, -1, 0);
		return;
	}
	if (!Game_shudder_time.isValid()) {
		return;
	}
	if (timestamp_elapsed(Game_shudder_time)) {
		Game_shudder_time = TIMESTAMP::invalid();
		return;
	}
	const int left = timestamp_until(Game_shudder_time);
	tangles->p += get_shake(0.005f * Game_shudder_intensity, left, Game_shudder_total);
	tangles->h += get_shake(0.005f * Game_shudder_intensity, left, Game_shudder_total);
}

} // namespace

// Adds to whatever flash is still fading, within limits: two flashes of 0.7 make 1.0, not 1.4.
void game_flash(float r, float g, float b)
{
	Game_flash_red = std::clamp(Game_flash_red + r, -1.0f, 1.0f);
	Game_flash_green = std::clamp(Game_flash_green + g, -1.0f, 1.0f);
	Game_flash_blue = std::clamp(Game_flash_blue + b, -1.0f, 1.0f);
}

void game_flash_reset()
{
	Game_flash_red = Game_flash_green = Game_flash_blue = 0.0f;
	Sun_spot = 0.0f;
	Big_expl_flash.max_flash_intensity = 0.0f;
	Big_expl_flash.cur_flash_intensity = 0.0f;
	Big_expl_flash.flash_start = TIMESTAMP::invalid();
}

// A new explosion replaces a running one and starts again from dark, so its peak comes 1500 ms
// after this call.
void big_explosion_flash(float flash)
{
	Big_expl_flash.max_flash_intensity = std::clamp(flash, 0.0f, 1.0f);
	Big_expl_flash.cur_flash_intensity = 0.0f;
	Big_expl_flash.flash_start = _timestamp();
}

void game_flash_diminish(float frametime)
{
	const float step = Flash_fade_per_second * frametime;
	Game_flash_red = towards_zero(Game_flash_red, step);
	Game_flash_green = towards_zero(Game_flash_green, step);
	Game_flash_blue = towards_zero(Game_flash_blue, step);

	if (!Big_expl_flash.flash_start.isValid()) {
		Big_expl_flash.cur_flash_intensity = 0.0f;
		return;
	}
	// The strength comes from the elapsed time and is not stepped, so the frame rate does not
	// change its course. With a maximum of 0.8, 750 ms gives 0.4, 1500 ms gives 0.8 and 2750 ms
	// gives 0.4 again.
	const int t = timestamp_since(Big_expl_flash.flash_start);
	if (t < Big_flash_rise_ms + Big_flash_fall_ms) {
		const float max = Big_expl_flash.max_flash_intensity;
		if (t < Big_flash_rise_ms) {
			Big_expl_flash.cur_flash_intensity = max * static_cast<float>(t) / Big_flash_rise_ms;
		} else {
			Big_expl_flash.cur_flash_intensity =
			    max * static_cast<float>(Big_flash_fall_ms - (t - Big_flash_rise_ms)) / Big_flash_fall_ms;
		}
	} else {
		// A long frame can step past the end of the fall; the flash must not stay lit at its last value.
		Big_expl_flash.cur_flash_intensity = 0.0f;
	}
}

void game_flash_draw()
{
	if (!Use_palette_flash) {
		return;
	}
	int r = to_channel(Game_flash_red);
	int g = to_channel(Game_flash_green);
	int b = to_channel(Game_flash_blue);
	// With light shafts the renderer shows the sun itself; the flash would count it twice.
	if (Sun_spot > 0.0f && gr_sunglare_enabled() && !gr_lightshafts_enabled()) {
		const int glare = to_channel(Sun_spot);
		r += glare;
		g += glare;
		b += glare;
	}
	if (Big_expl_flash.cur_flash_intensity > 0.0f) {
		const int flash = to_channel(Big_expl_flash.cur_flash_intensity);
		r += flash;
		g += flash;
		b += flash;
	}
	// Clamping waits until all parts are added, so that a negative flash can first lower the glare
	// and the explosion. A negative flash alone ends at 0 and draws nothing.
	r = std::clamp(r, 0, 255);
	g = std::clamp(g, 0, 255);
	b = std::clamp(b, 0, 255);
	if (r == 0 && g == 0 && b == 0) {
		return;
	}
	// The letterbox clip limits the flash to the letterbox area and has to be taken off again
	// after drawing.
	const bool letterbox = letterbox_applies();
	if (letterbox) {
		set_dead_view_letterbox_clip();
	}
	gr_flash(r, g, b);
	if (letterbox) {
		gr_reset_clip();
	}
}

// Picks a goal and moves Sun_spot towards it. A goal of zero, as when no sun was drawn, makes the
// glare fade rather than vanish. Sun_drew is cleared once used, so it must be set again before the
// next normal glare.
void game_sunspot_process(float frametime)
{
	tracing::complete::ScopedCompleteEvent trace_scope(tracing::SunspotProcess);
	float goal = 0.0f;
	const int sun_light = light_find_for_sun(0);
	if (supernova_stage() != static_cast<int>(SUPERNOVA_STAGE::NONE)) {
		if (sun_light >= 0) {
			goal = supernova_glare_goal(sun_light);
			Sun_drew = 0;
		}
	} else if (Sun_drew) {
		goal = sun_glare_goal();
		Sun_drew = 0;
	}
	// At 6 per second a frame of 0.05 s moves the glare by at most 0.3, and min and max keep it
	// from overshooting the goal.
	const float step = Sun_spot_rate * frametime;
	if (Sun_spot < goal) {
		Sun_spot = std::min(Sun_spot + step, goal);
	} else if (Sun_spot > goal) {
		Sun_spot = std::max(Sun_spot - step, goal);
	}
}

// All shakes are first summed as angles, and the eye is then turned once. When the sum is
// practically zero the matrix is left exactly as it was.
void apply_view_shake(matrix* eye_orient)
{
	angles tangles = {0.0f, 0.0f, 0.0f};
	const bool cockpit = Player_obj != nullptr &&
	                     (Viewer_obj == Player_obj || ((Viewer_mode & VM_CHASE) && Apply_shudder_to_chase_view));
	if (cockpit && is_screenshake_enabled()) {
		add_cockpit_shake(&tangles);
		add_global_shudder(&tangles);
	} else {
		if (supernova_camera_cut()) {
			const float shake = 0.07f * supernova_sunspot_pct() * sn_shudder;
			tangles.p += get_shake(shake, -1, 0);
			tangles.h += get_shake(shake, -1, 0);
		}
		if (Game_shudder_everywhere) {
			add_global_shudder(&tangles);
		}
	}
	if (std::fabs(tangles.p) < FLT_EPSILON && std::fabs(tangles.h) < FLT_EPSILON &&
	    std::fabs(tangles.b) < FLT_EPSILON) {
		return;
	}
	matrix shake;
	vm_angles_2_matrix(&shake, &tangles);
	matrix shaken;
	vm_matrix_x_matrix(&shaken, eye_orient, &shake);
	*eye_orient = shaken;
}

// Replaces a running shudder completely, so a call with perpetual false also ends a perpetual one.
// The full length is kept because get_shake compares the remaining time with it.
void game_shudder_apply(int time, float intensity, bool perpetual, bool everywhere)
{
	Game_shudder_perpetual = perpetual;
	Game_shudder_everywhere = everywhere;
	Game_shudder_time = _timestamp(time);
	Game_shudder_total = time;
	Game_shudder_intensity = intensity;
}

void game_whack_apply(float x, float y)
{
	joy_ff_play_dir_effect(80.0f * x, 80.0f * y);
}

// In multiplayer the player's own option is not asked.
bool is_screenshake_enabled()
{
	if (Game_mode & GM_MULTIPLAYER) {
		return true;
	}
	return ScreenShakeOption->getValue();
}

// A draw of 0 gives about -0.5 times the intensity and a draw of 2147483647 gives 0.5 times. A
// negative decay_time means constant strength. Otherwise the tent adds a factor of at most 0.5, so
// a timed shake reaches no more than a quarter of the intensity.
float get_shake(float intensity, int decay_time, int max_decay_time)
{
	const int r = util::Random::next() - 1073741823;
	float shake = intensity * static_cast<float>(r) * std::ldexp(1.0f, -31);
	if (decay_time >= 0 && max_decay_time > 0) {
		// A tent: still at the start and end of the shudder, strongest in its middle.
		shake *= 0.5f - std::fabs(0.5f - static_cast<float>(decay_time) / static_cast<float>(max_decay_time));
	}
	return shake;
}

// Type 1 goes from opaque to clear, type 2 from clear to opaque. The result stays in
// Viewer_shader, so after type 2 the screen remains covered until something changes the shader,
// such as game_reset_shade_frame.
void game_shade_frame(float /*frametime*/)
{
	if (!(Game_mode & GM_IN_MISSION)) {
		return;
	}
	graphics::DebugScope scope("Shade frame");
	if (Fade_type != 0) {
		Assertion(Fade_start_timestamp.isValid(), "When Fade_type is set, Fade_start_timestamp must be valid!");
		Assertion(Fade_end_timestamp.isValid(), "When Fade_type is set, Fade_end_timestamp must be valid!");
		Assertion(timestamp_compare(Fade_end_timestamp, Fade_start_timestamp) > 0,
		          "Fade_end_timestamp must be after Fade_start_timestamp!");
		if (timestamp_elapsed(Fade_start_timestamp)) {
			const int start_alpha = Fade_type == 1 ? 255 : 0;
			const int end_alpha = Fade_type == 2 ? 255 : 0;
			int alpha;
			if (timestamp_elapsed(Fade_end_timestamp)) {
				Fade_type = 0;
				Fade_start_timestamp = TIMESTAMP::invalid();
				Fade_end_timestamp = TIMESTAMP::invalid();
				alpha = end_alpha;
			} else {
				const float duration =
				    static_cast<float>(timestamp_get_delta(Fade_start_timestamp, Fade_end_timestamp));
				// For type 1 over 2000 ms, 500 ms after the start: -255 / 2000 * 500 + 255 =
				// 191.25, so alpha is 191. The duration is the divisor, which is why the end must
				// lie after the start.
				alpha = static_cast<int>(static_cast<float>(end_alpha - start_alpha) / duration *
				                             static_cast<float>(timestamp_since(Fade_start_timestamp)) +
				                         static_cast<float>(start_alpha));
			}
			Viewer_shader.c = static_cast<ubyte>(std::clamp(alpha, 0, 255));
		}
	}
	gr_flash_alpha(Viewer_shader.r, Viewer_shader.g, Viewer_shader.b, Viewer_shader.c);
}

// The timestamps can stay as they are, since game_shade_frame reads them only while Fade_type is
// set.
void game_reset_shade_frame()
{
	Fade_type = 0;
	Viewer_shader = shader{};
}

// Returns the height of one bar in pixels and moves a gradual change on. On a screen 768 high the
// full bar is 96; at progress 0.25 opening bars are 24 high and closing ones 72.
int bars_advance(float frametime)
{
	const int full = gr_screen.max_h / 8;
	if ((Cutscene_bar_flags & CUB_GRADUAL) && Cutscene_bars_progress < 1.0f) {
		Assertion(Cutscene_delta_time > 0.0f, "Cutscene_delta_time > 0.0f");
		Cutscene_bars_progress += frametime / Cutscene_delta_time;
		if (Cutscene_bars_progress >= 1.0f) {
			Cutscene_bars_progress = 1.0f;
			Cutscene_delta_time = 1.0f;
		}
		const int grown = static_cast<int>(Cutscene_bars_progress * static_cast<float>(full));
		return (Cutscene_bar_flags & CUB_CUTSCENE) ? grown : full - grown;
	}
	return (Cutscene_bar_flags & CUB_CUTSCENE) ? full : 0;
}

// Inside a 3D frame the bars come from narrowing the clip, outside it from painting black. At 1024
// by 768 with a border of 96 the picture is 576 high. The call that finishes a closing movement
// still runs, with a border of 0.
void bars_do_frame(float frametime)
{
	const bool gradual = (Cutscene_bar_flags & CUB_GRADUAL) && Cutscene_bars_progress < 1.0f;
	if (!gradual && !(Cutscene_bar_flags & CUB_CUTSCENE)) {
		return;
	}
	const int border = bars_advance(frametime);
	if (g3_in_frame()) {
		gr_reset_clip();
		gr_set_clip(0, border, gr_screen.max_w, gr_screen.max_h - 2 * border, GR_RESIZE_NONE);
	} else {
		gr_set_color(0, 0, 0);
		gr_rect(0, 0, gr_screen.max_w, border, GR_RESIZE_NONE);
		gr_rect(0, gr_screen.max_h - border, gr_screen.max_w, border, GR_RESIZE_NONE);
	}
}

// Drops the bars at once, without a closing movement. A progress of 1 means that no gradual change
// is pending.
void game_reset_view_clip()
{
	Cutscene_bar_flags = CUB_NONE;
	Cutscene_delta_time = 1.0f;
	Cutscene_bars_progress = 1.0f;
}
