// Full-screen flashes, the timed view shudder and the fade shading of mission operators.

#include <algorithm>
#include <cmath>

#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "io/joy_ff.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"

float Game_flash_red = 0.0f;
float Game_flash_green = 0.0f;
float Game_flash_blue = 0.0f;
big_expl_flash_info Big_expl_flash;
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

int to_channel(float value)
{
	return static_cast<int>(128.0f * value);
}

} // namespace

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
	if (Sun_spot > 0.0f) {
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
	r = std::clamp(r, 0, 255);
	g = std::clamp(g, 0, 255);
	b = std::clamp(b, 0, 255);
	if (r == 0 && g == 0 && b == 0) {
		return;
	}
	gr_flash(r, g, b);
}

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

bool is_screenshake_enabled()
{
	if (Game_mode & GM_MULTIPLAYER) {
		return true;
	}
	return ScreenShakeOption->getValue();
}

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
				alpha = static_cast<int>(static_cast<float>(end_alpha - start_alpha) / duration *
				                             static_cast<float>(timestamp_since(Fade_start_timestamp)) +
				                         static_cast<float>(start_alpha));
			}
			Viewer_shader.c = static_cast<ubyte>(std::clamp(alpha, 0, 255));
		}
	}
	gr_flash_alpha(Viewer_shader.r, Viewer_shader.g, Viewer_shader.b, Viewer_shader.c);
}

void game_reset_shade_frame()
{
	Fade_type = 0;
	Viewer_shader = shader{};
}
