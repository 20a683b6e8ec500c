/*
 * Draws the throttle gauge: a bar filled to the current speed, a line at the desired speed, and
 * the speed as text. render reads one set of speeds, turns them into fractions of the maximum and
 * then into a scaled screen row and an unscaled bitmap row, which the partial bitmap draws need
 * side by side. The small hud_throttle functions hold the arithmetic and deal with zero ranges.
 * Offsets set by the init methods are unscaled and are multiplied by the scale when drawn.
 */
#include "hud/hudthrottle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bmpman/bmpman.h"
#include "globalincs/alphacolors.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudparse.h"
#include "localization/localize.h"
#include "object/object.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/ship.h"

namespace {

// Truncates toward zero, unlike lround_i, which rounds to the nearest integer with halves away
// from zero.
int scaled(int v, float scale)
{
	return static_cast<int>(static_cast<float>(v) * scale);
}

// A frame past the end of a short animation would be some other bitmap's handle: -1 instead.
int anim_frame(const hud_frames& frames, int offset)
{
	return offset < frames.num_frames ? frames.first_frame + offset : -1;
}

int lround_i(float v)
{
	return static_cast<int>(std::lround(v));
}

// Speeds in game units, before Hud_speed_multiplier. current fills the bar and absolute is the
// number shown beside it.
struct throttle_speeds {
	float current = 0.0f;
	float max = 0.0f;
	float absolute = 0.0f;
	float desired = 0.0f;
	float aburn_max = 0.0f;
	bool aburn_on = false;
};

throttle_speeds read_speeds(bool config)
{
	throttle_speeds s;
	// Sample values for the configuration screen, also used when there is no player object: the
	// bar is half full and the line sits at full throttle.
	if (config || Player_obj == nullptr) {
		s.current = 50.0f;
		s.max = 100.0f;
		s.absolute = 50.0f;
		s.desired = 100.0f;
		s.aburn_max = 100.0f;
		return s;
	}
	const physics_info& pi = Player_obj->phys_info;
	// Flying backward counts as zero, so the bar never drops below its bottom.
	s.current = std::max(pi.fspeed, 0.0f);
	s.max = pi.max_vel.xyz.z;
	// If the physics maximum is zero, the ship class supplies one, so the fractions still have a
	// divisor.
	if (s.max <= 0.0f && Player_obj->type == OBJ_SHIP) {
		const int cls = Ships[Player_obj->instance].ship_info_index;
		if (cls >= 0 && cls < static_cast<int>(Ship_info.size())) {
			s.max = Ship_info[static_cast<size_t>(cls)].max_vel.xyz.z;
		}
	}
	s.absolute = pi.speed;
	// A reverse throttle setting gives a desired speed of zero.
	s.desired = Player != nullptr ? std::max(Player->ci.forward * s.max, 0.0f) : 0.0f;
	s.aburn_max = pi.afterburner_max_vel.xyz.z;
	s.aburn_on = (pi.flags & PHYS_AFTERBURNER_ON) != 0;
	return s;
}

} // namespace

float hud_throttle_fraction(float value, float max)
{
	// Written as a negated comparison so that a NaN maximum also returns 0. The result has no
	// upper limit: 120 of 100 gives 1.2, and render relies on a value above 1 to detect
	// afterburner speed.
	if (!(max > 0.0f)) {
		return 0.0f;
	}
	return value / max;
}

// Gives the share of the range between normal and afterburner maximum. Speed 125 with limits 100
// and 150 gives 0.5; an afterburner maximum no higher than the normal one gives 0.
float hud_throttle_aburn_fraction(float speed, float max, float aburn_max)
{
	const float span = aburn_max - max;
	if (!(span > 0.0f)) {
		return 0.0f;
	}
	return std::clamp((speed - max) / span, 0.0f, 1.0f);
}

// Horizontal distance from a circle's center to its edge at vertical distance d. With r = 50 and d
// = 30 it is 40; where the row misses the circle it is 0. Squaring in double avoids integer
// overflow.
int hud_throttle_orbit_chord(int r, int d)
{
	const double sq = static_cast<double>(r) * r - static_cast<double>(d) * d;
	return sq > 0.0 ? static_cast<int>(std::sqrt(sq)) : 0;
}

// Plain mode prints the scaled desired speed even while the afterburner burns. Percent mode prints
// the A/B label then, and otherwise the share of the maximum, so 75 of 100 reads 75%.
void hud_throttle_target_text(char* buf, size_t len, bool percent, bool aburn_on, float desired, float max)
{
	if (!percent) {
		snprintf(buf, len, "%d", lround_i(desired * Hud_speed_multiplier));
	} else if (aburn_on) {
		snprintf(buf, len, "%s", XSTR("A/B", 1669));
	} else {
		snprintf(buf, len, XSTR("%d%%", 326), lround_i(hud_throttle_fraction(desired, max) * 100.0f));
	}
}

HudGaugeThrottle::HudGaugeThrottle() : HudGauge(32, 6, true, false, 2005, 255, 255, 255) {}

void HudGaugeThrottle::initBitmaps(const char* fname)
{
	throttle_frames.first_frame = bm_load_animation(fname, &throttle_frames.num_frames);
	if (throttle_frames.first_frame < 0) {
		Warning(LOCATION, "Cannot load hud ani: %s\n", fname);
	}
}

HudGaugeThrottle* HudGaugeThrottle::initThrottleStartY(int y)
{
	Bottom_offset_y = y;
	return this;
}

HudGaugeThrottle* HudGaugeThrottle::initThrottleSizes(int w, int h)
{
	throttle_w = w;
	throttle_h = h;
	return this;
}

HudGaugeThrottle* HudGaugeThrottle::initAburnHeight(int h)
{
	throttle_aburn_h = h;
	return this;
}

HudGaugeThrottle* HudGaugeThrottle::initMaxSpeedOffsets(int x, int y, bool show)
{
	Max_speed_offsets[0] = x;
	Max_speed_offsets[1] = y;
	Show_max_speed = show;
	return this;
}

HudGaugeThrottle* HudGaugeThrottle::initZeroSpeedOffsets(int x, int y, bool show)
{
	Zero_speed_offsets[0] = x;
	Zero_speed_offsets[1] = y;
	Show_min_speed = show;
	return this;
}

HudGaugeThrottle* HudGaugeThrottle::initOrbitCenterOffsets(int x, int y, bool orbiting)
{
	Orbit_center_offsets[0] = x;
	Orbit_center_offsets[1] = y;
	orbit = orbiting;
	return this;
}

HudGaugeThrottle* HudGaugeThrottle::initOrbitRadius(int radius)
{
	orbit_radius = radius;
	return this;
}

HudGaugeThrottle* HudGaugeThrottle::initTargetSpeedOffsets(int x, int y, bool show, bool percent)
{
	Target_speed_offsets[0] = x;
	Target_speed_offsets[1] = y;
	Show_target_speed = show;
	Show_percent = percent;
	return this;
}

HudGaugeThrottle* HudGaugeThrottle::initGlideOffsets(int x, int y, bool custom)
{
	Glide_offsets[0] = x;
	Glide_offsets[1] = y;
	Use_custom_glide = custom;
	return this;
}

HudGaugeThrottle* HudGaugeThrottle::showBackground(bool show)
{
	Show_background = show;
	return this;
}

// Stores the offsets and also chooses and measures the match-speed icon. It reads font_num, so the
// gauge's font must be set before this call.
HudGaugeThrottle* HudGaugeThrottle::initMatchSpeedOffsets(int x, int y, bool custom)
{
	Match_speed_offsets[0] = x;
	Match_speed_offsets[1] = y;
	Use_custom_match_speed = custom;

	const char* text = XSTR("m", 1667);
	const font::VTFont* f = font::FontManager::getFont(font_num);
	if (f != nullptr && f->getType() == font::NVG_FONT) {
		Match_speed_icon = static_cast<unsigned char>(text[0]);
		Match_speed_draw_background = true;
	} else {
		const int special = f != nullptr ? lcl_get_font_index(font_num) : 0;
		// Fonts with special characters use the glyph 3 past their special index, unless Lcl_gr is
		// set. Otherwise the first letter of the localized text serves.
		if (special != 0 && !Lcl_gr) {
			Match_speed_icon = static_cast<unsigned int>(special + 3);
		} else {
			Match_speed_icon = static_cast<unsigned char>(text[0]);
		}
		Match_speed_draw_background = false;
	}

	char icon[2] = {static_cast<char>(Match_speed_icon), '\0'};
	int w = 0;
	int h = 0;
	// Measured at scale 1, because renderMatchSpeedIcon scales the width itself. Without a font
	// the width stays 0.
	if (f != nullptr) {
		setFont();
		gr_get_string_size(&w, &h, icon, 1.0f);
	}
	Match_speed_icon_width = w;
	return this;
}

void HudGaugeThrottle::pageIn()
{
	if (throttle_frames.first_frame >= 0) {
		bm_page_in_aabitmap(throttle_frames.first_frame, throttle_frames.num_frames);
	}
}

void HudGaugeThrottle::drawOrigin(bool config, int* x, int* y, float* scale) const
{
	*x = position[0];
	*y = position[1];
	*scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(x, y, base_w, base_h, scale);
	}
}

// Works out the fill and line rows first, then draws from back to front: background, speed text,
// target text, line, foreground and the end labels.
void HudGaugeThrottle::render(float, bool config)
{
	if (throttle_frames.first_frame < 0) {
		return;
	}
	const throttle_speeds s = read_speeds(config);
	const float shown_absolute = s.absolute * Hud_speed_multiplier;
	const float shown_max = s.max * Hud_speed_multiplier;

	int x, y;
	float scale;
	drawOrigin(config, &x, &y, &scale);
	if (config) {
		int w = 0;
		int h = 0;
		// An animation with a single frame gives -1 here, so the maximum falls back to the first
		// frame.
		bm_get_info(std::max(anim_frame(throttle_frames, 1), throttle_frames.first_frame), &w, &h);
		hud_config_set_mouse_coords(gauge_config_id, x, x + scaled(w, scale), y, y + scaled(h, scale));
	}

	// Two sets of rows are kept from here on: the scaled ones say where to draw on screen, the
	// unscaled ones which row of the bitmap to draw from. A change to one formula needs the same
	// change in the other.
	const int bar_h = scaled(throttle_h, scale);
	const int bottom = y + scaled(Bottom_offset_y, scale);
	const int bottom_unscaled = position[1] + Bottom_offset_y;

	// The marker at max speed with a zero maximum would divide by zero: it sits at the bottom.
	const float desired_share = hud_throttle_fraction(s.desired, s.max);
	// With the bottom at 300, a bar of 100 and a desired share of 0.75, the line lands at 300 - 75
	// - 1 = 224.
	int desired_y = bottom - lround_i(static_cast<float>(bar_h) * desired_share) - 1;
	int desired_y_unscaled = bottom_unscaled - lround_i(static_cast<float>(throttle_h) * desired_share) - 1;

	float fill = hud_throttle_fraction(s.current, s.max);
	float aburn = 0.0f;
	// Above the maximum the main bar is full and the excess goes to the afterburner part. With the
	// bottom at 300, a bar of 100, an afterburner height of 30 and half the excess range used, the
	// fill row is 300 - 100 - 15 = 185.
	if (fill > 1.0f) {
		fill = 1.0f;
		aburn = hud_throttle_aburn_fraction(s.current, s.max, s.aburn_max);
	}
	int fill_y = bottom - lround_i(static_cast<float>(bar_h) * fill);
	int fill_y_unscaled = bottom_unscaled - lround_i(static_cast<float>(throttle_h) * fill);
	if (aburn > 0.0f) {
		fill_y -= lround_i(aburn * static_cast<float>(scaled(throttle_aburn_h, scale)));
		fill_y_unscaled -= lround_i(aburn * static_cast<float>(throttle_aburn_h));
	}

	const bool aburn_on = !config && s.aburn_on;
	// While the afterburner burns, the line goes to the top of the afterburner part, whatever the
	// throttle setting.
	if (aburn_on) {
		desired_y = bottom - scaled(throttle_aburn_h, scale) - bar_h;
		desired_y_unscaled = bottom_unscaled - throttle_aburn_h - throttle_h;
	}

	setGaugeColor(HUD_C_NONE, config);

	// The background draw covers only the part above the fill; without it the whole first frame is
	// drawn, whatever the fill.
	if (Show_background) {
		renderThrottleBackground(fill_y_unscaled, config);
	} else {
		renderBitmap(throttle_frames.first_frame, x, y, scale, config);
	}

	renderThrottleSpeed(shown_absolute, fill_y, config);

	if (!config && Show_target_speed) {
		char buf[32];
		hud_throttle_target_text(buf, sizeof(buf), Show_percent, aburn_on, s.desired, s.max);
		hud_num_make_mono(buf, font_num);
		int w = 0;
		int h = 0;
		// The text size depends on the current font, so the font is set before measuring. The
		// width is then subtracted to right-align the text at its offset.
		setFont();
		gr_get_string_size(&w, &h, buf, scale);
		renderString(x + scaled(Target_speed_offsets[0], scale) - w, y + scaled(Target_speed_offsets[1], scale), buf,
		             scale, config);
	}

	renderThrottleLine(desired_y_unscaled, desired_y, config);
	renderThrottleForeground(fill_y_unscaled, fill_y, config);

	if (Show_max_speed) {
		renderPrintf(x + scaled(Max_speed_offsets[0], scale), y + scaled(Max_speed_offsets[1], scale), scale, config,
		             "%d", lround_i(shown_max));
	}
	if (Show_min_speed) {
		renderPrintf(x + scaled(Zero_speed_offsets[0], scale), y + scaled(Zero_speed_offsets[1], scale), scale,
		             config, "%s", XSTR("0", 292));
	}
}

void HudGaugeThrottle::renderThrottleBackground(int y_unscaled, bool config)
{
	int x, y;
	float scale;
	drawOrigin(config, &x, &y, &scale);
	const int frame = anim_frame(throttle_frames, 1);
	// Once the fill reaches the top of the gauge there is no empty part left to draw.
	if (y_unscaled <= position[1] || frame < 0) {
		return;
	}
	int w = 0;
	int h = 0;
	bm_get_info(frame, &w, &h);
	// Draws from the top of the bitmap down to and including the fill row.
	renderBitmapEx(frame, x, y, w, y_unscaled - position[1] + 1, 0, 0, scale, config);
}

void HudGaugeThrottle::renderThrottleForeground(int y_unscaled, int y_scaled, bool config)
{
	int x, y;
	float scale;
	drawOrigin(config, &x, &y, &scale);
	const int back = anim_frame(throttle_frames, 1);
	const int frame = anim_frame(throttle_frames, 2);
	if (back < 0 || frame < 0) {
		return;
	}
	int w = 0;
	int h = 0;
	bm_get_info(back, &w, &h);
	if (y_unscaled >= position[1] + scaled(h, scale) - 1) {
		return;
	}
	// The bitmap row where the fill starts. With the gauge at 200, the fill row at 260 and a
	// height of 150, it is 60, and the lower 90 rows are drawn.
	const int row = y_unscaled - position[1];
	renderBitmapEx(frame, x, y_scaled, w, h - row, 0, row, scale, config);
}

void HudGaugeThrottle::renderThrottleLine(int y_unscaled, int y_scaled, bool config)
{
	int x, y;
	float scale;
	drawOrigin(config, &x, &y, &scale);
	int line_h = 1;
	if (scale < 1.0f) {
		// A shrunken gauge takes more bitmap rows, so the thin line is not lost in scaling. At
		// scale 0.5 it takes 4 rows.
		line_h = static_cast<int>((1.0f / scale) / scale);
	}
	const int frame = anim_frame(throttle_frames, 3);
	if (frame < 0) {
		return;
	}
	renderBitmapEx(frame, x, y_scaled, throttle_w, line_h, 0, y_unscaled - position[1], scale,
	               config);
}

// Prints the speed, then at most one label: GLIDE while gliding, otherwise the match-speed icon if
// speed matching is on. The configuration screen always shows the icon.
void HudGaugeThrottle::renderThrottleSpeed(float speed, int y_scaled, bool config)
{
	int x, y;
	float scale;
	drawOrigin(config, &x, &y, &scale);

	char buf[32];
	snprintf(buf, sizeof(buf), "%d", lround_i(speed));
	hud_num_make_mono(buf, font_num);
	int w = 0;
	int h = 0;
	setFont();
	gr_get_string_size(&w, &h, buf, scale);

	int text_x, text_y;
	// In orbit mode the number follows the fill row along a circle's left edge, with its right end
	// 2 pixels outside it. At radius 50 and 30 rows off center, the edge is 40 left of the center.
	if (orbit) {
		const int r = scaled(orbit_radius, scale);
		const int d = y + scaled(Orbit_center_offsets[1], scale) - y_scaled;
		text_x = x + scaled(Orbit_center_offsets[0], scale) - hud_throttle_orbit_chord(r, d) - w - 2;
		// Half the text height is taken off so the number is centered on the fill row.
		text_y = static_cast<int>(static_cast<float>(y_scaled) - static_cast<float>(h) / 2.0f + 1.5f);
	} else {
		text_x = x + scaled(Orbit_center_offsets[0], scale) - w;
		text_y = y + scaled(Orbit_center_offsets[1], scale);
	}
	renderPrintf(text_x, text_y, scale, config, "%s", buf);

	if (!config && Player_obj != nullptr && object_get_gliding(Player_obj)) {
		int gx, gy;
		if (Use_custom_glide) {
			gx = x + scaled(Glide_offsets[0], scale);
			gy = y + scaled(Glide_offsets[1], scale);
		} else {
			// The number is right-aligned, so its left edge moves left as digits are added. The
			// label's offset shrinks by 9 pixels per digit to make up for that.
			const int k = speed <= 9.5f ? -31 : (speed <= 99.5f ? -22 : -13);
			gx = text_x + k;
			gy = text_y + h;
		}
		renderString(gx, gy, XSTR("GLIDE", 1668), scale, config);
	} else if (config || (Player != nullptr && (Player->flags & PLAYER_FLAGS_MATCHING_SPEED))) {
		if (Use_custom_match_speed) {
			renderMatchSpeedIcon(x + scaled(Match_speed_offsets[0], scale), y + scaled(Match_speed_offsets[1], scale),
			                     scale, config);
		} else {
			renderMatchSpeedIcon(speed <= 9.5f ? text_x : text_x + 3, text_y + h, scale, config);
		}
	}
}

void HudGaugeThrottle::renderMatchSpeedIcon(int x, int y, float scale, bool config)
{
	if (!Match_speed_draw_background) {
		renderPrintf(x, y, scale, config, "%c", static_cast<char>(Match_speed_icon));
		return;
	}
	setFont();
	// The box is drawn in the gauge color and the letter in black on top, inset by one pixel. The
	// gauge color is set again at the end because later draws still expect it.
	renderRect(x, y, scaled(Match_speed_icon_width, scale) + 2, scaled(gr_get_font_height(), scale) + 2, config);
	gr_set_color_fast(&Color_black);
	renderPrintf(x + 1, y + 1, scale, config, "%c", static_cast<char>(Match_speed_icon));
	setGaugeColor(HUD_C_NONE, config);
}
