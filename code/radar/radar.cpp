/*
 * Draws the radar gauge: its background, the range label and the blips of nearby contacts. Each
 * frame the base class turns sensor strength into a state: clear, broken by static, or dead after
 * a short delay. The standard gauge then walks the dim and bright blip lists, turns each contact's
 * direction into a point on the dial, and draws it as a circle or an icon. Static, flicker and
 * target marking change how a blip is drawn. The timers, static flag and sound handle carry over
 * between frames, so the sensor state must be updated before static and blips are handled.
 */
#include "radar/radar.h"

#include <algorithm>
#include <cmath>

#include "bmpman/bmpman.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "graphics/matrix.h"
#include "graphics/software/font.h"
#include "hud/hud_status.h"
#include "hud/hud.h"
#include "hud/hudgauges.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "math/floating.h"
#include "math/vecmat.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"
#include "weapon/emp.h"

namespace {

constexpr int Radar_gauge_object = 25;
constexpr int Radar_gauge_config = 7;
constexpr int Radar_disabled_views = VM_EXTERNAL | VM_DEAD_VIEW | VM_OTHER_SHIP | VM_WARP_CHASE | VM_PADLOCK_UP |
                                     VM_PADLOCK_REAR | VM_PADLOCK_LEFT | VM_PADLOCK_RIGHT;

// Bit 0x2000 of the 16.16 mission time: off an eighth of a second every quarter second.
bool blink_phase_off()
{
	return (Missiontime & 0x2000) != 0;
}

} // namespace

// ---- Base --------------------------------------------------------------------------------------

HudGaugeRadar::HudGaugeRadar()
    : HudGaugeRadar(Radar_gauge_object, 255, 255, 255)
{
}

HudGaugeRadar::HudGaugeRadar(int gauge_object, int r, int g, int b)
    : HudGauge(gauge_object, Radar_gauge_config, false, false, Radar_disabled_views, r, g, b)
{
}

// Returns the gauge itself, as the other init calls do, so that they can be chained.
HudGaugeRadar* HudGaugeRadar::initRadius(int w, int h)
{
	Radar_radius[0] = w;
	Radar_radius[1] = h;
	return this;
}

HudGaugeRadar* HudGaugeRadar::initBlipRadius(int normal, int target)
{
	Radar_blip_radius_normal = normal;
	Radar_blip_radius_target = target;
	return this;
}

HudGaugeRadar* HudGaugeRadar::initDistanceShortOffsets(int x, int y)
{
	// The row number is the range index that drawRange uses: 0 for the short range, 1 for the long
	// one and 2 for infinity.
	Radar_dist_offsets[0][0] = x;
	Radar_dist_offsets[0][1] = y;
	return this;
}

HudGaugeRadar* HudGaugeRadar::initDistanceLongOffsets(int x, int y)
{
	Radar_dist_offsets[1][0] = x;
	Radar_dist_offsets[1][1] = y;
	return this;
}

HudGaugeRadar* HudGaugeRadar::initDistanceInfinityOffsets(int x, int y)
{
	Radar_dist_offsets[2][0] = x;
	Radar_dist_offsets[2][1] = y;
	return this;
}

HudGaugeRadar* HudGaugeRadar::initInfinityIcon()
{
	// Index 0 is taken to mean that the font has no special characters, and an asterisk stands in.
	// In Unicode mode the icon is not used, since drawRange prints a string instead.
	const ubyte index = Unicode_text_mode ? 0 : lcl_get_font_index(font_num);
	Radar_infinity_icon = index == 0 ? static_cast<ubyte>('*') : index;
	return this;
}

void HudGaugeRadar::initialize()
{
	// A timer at "never" means that nothing is pending: the gauge starts with working sensors and
	// no static.
	Radar_death_timer = TIMESTAMP::never();
	Radar_static_playing = false;
	Radar_static_next = TIMESTAMP::never();
	Radar_avail_prev_frame = true;
	Radar_calc_bright_dist_timer = TIMESTAMP::immediate();
	for (int i = 0; i < 2; ++i) {
		Radar_flicker_timer[i] = TIMESTAMP::immediate();
		Radar_flicker_on[i] = false;
	}
	HudGauge::initialize();
}

void HudGaugeRadar::drawRange(bool config)
{
	setGaugeColor(HUD_C_BRIGHT, config);
	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
	}
	// The configuration screen has no live range to show, so it uses the infinity label as a
	// sample.
	const int range = config ? 2 : radar_range_index();
	if (range < 0 || range >= RR_MAX_RANGES) {
		Error(LOCATION, "Unknown radar range: %d!\n", range);
		return;
	}
	const int tx = x + static_cast<int>(static_cast<float>(Radar_dist_offsets[range][0]) * scale);
	const int ty = y + static_cast<int>(static_cast<float>(Radar_dist_offsets[range][1]) * scale);
	switch (range) {
	case 0:
		renderPrintf(tx, ty, scale, config, "%s", XSTR("2k", 467));
		break;
	case 1:
		renderPrintf(tx, ty, scale, config, "%s", XSTR("10k", 468));
		break;
	default:
		if (Unicode_text_mode) {
			renderPrintf(tx, ty, scale, config, "%s", "\xE2\x88\x9E");
		} else {
			renderPrintf(tx, ty, scale, config, "%c", Radar_infinity_icon);
		}
		break;
	}
}

// Sorts sensor strength into three bands. Above 0.4 the picture is clear, from 0.1 to 0.4 static
// comes and goes, and below 0.1 the radar goes dead after two seconds. The lowest skill level is
// always clear unless static is forced. With forced static, a full strength of 1.0 falls into the
// middle band.
bool HudGaugeRadar::updateSensorState()
{
	float sensors = 1.0f;
	if (Player_ship != nullptr) {
		sensors = ship_get_subsystem_strength(Player_ship, SUBSYSTEM_SENSORS);
		if (ship_subsys_disrupted(Player_ship, SUBSYSTEM_SENSORS)) {
			// Any value under 0.1 would do: disrupted sensors count as destroyed, whatever their
			// strength.
			sensors = -0.9f;
		}
	}
	if ((Game_skill_level == 0 || sensors > 0.4f) && !Sensor_static_forced) {
		Radar_static_playing = false;
		Radar_static_next = TIMESTAMP::never();
		Radar_death_timer = TIMESTAMP::never();
		Radar_avail_prev_frame = true;
	} else if (sensors < 0.1f) {
		// The two seconds start only in the first frame of the failure. Setting the timer in every
		// frame would push it ahead for good, and the radar would never go dead.
		if (Radar_avail_prev_frame) {
			Radar_death_timer = _timestamp(2000);
			Radar_static_next = TIMESTAMP::immediate();
		}
		Radar_avail_prev_frame = false;
	} else {
		Radar_death_timer = TIMESTAMP::never();
		// Started only if it is not running yet, so that the random on and off times are not cut
		// short in every frame.
		if (Radar_static_next.isNever()) {
			Radar_static_next = TIMESTAMP::immediate();
		}
	}
	// True while blips may still be drawn, which includes the two seconds before the radar goes
	// dead.
	return !timestamp_elapsed(Radar_death_timer);
}

void HudGaugeRadar::updateStatic(bool config)
{
	// Static flips on or off, and the new state lasts a random 50 to 750 milliseconds. With the
	// timer at "never" it does not flip.
	if (timestamp_elapsed(Radar_static_next)) {
		Radar_static_playing = !Radar_static_playing;
		Radar_static_next = _timestamp_rand(50, 750);
	}
	// An EMP forces static on in each frame it lasts, whatever the sensors say.
	if (!config && emp_active_local()) {
		Radar_static_playing = true;
	}
}

void HudGaugeRadar::playStaticSound()
{
	// Called in every frame with static; the handle check keeps it to a single loop.
	if (!Radar_static_looping.isValid()) {
		Radar_static_looping =
		    snd_play_looping(gamesnd_get_game_sound(gamesnd_of(GameSounds::STATIC)), 0.0f, -1, -1, 1.0f, 1);
	}
}

void HudGaugeRadar::stopStaticSound()
{
	if (Radar_static_looping.isValid()) {
		snd_stop(Radar_static_looping);
		// Marked invalid so that the next static can start the loop again.
		Radar_static_looping = sound_handle::invalid();
	}
}

// ---- Standard radar ----------------------------------------------------------------------------

HudGaugeRadarStd::HudGaugeRadarStd()
    : HudGaugeRadar(Radar_gauge_object, 255, 255, 255)
{
	gr_init_alphacolor(&radar_crosshairs, 255, 255, 255, 196);
}

HudGaugeRadarStd* HudGaugeRadarStd::initCenterOffsets(float x, float y)
{
	Radar_center_offsets[0] = x;
	Radar_center_offsets[1] = y;
	return this;
}

HudGaugeRadarStd* HudGaugeRadarStd::initBitmaps(const char* fname)
{
	hud_frames_load(&Radar_gauge, fname);
	return this;
}

void HudGaugeRadarStd::pageIn()
{
	hud_frames_page_in(Radar_gauge);
}

void HudGaugeRadarStd::render(float, bool config)
{
	// A frame is opened only if the caller has none, and only that one is closed at the end.
	const bool own_frame = !g3_in_frame();
	if (own_frame) {
		g3_start_frame(1);
	}

	// Must come before updateStatic: with good sensors it clears the static flag, which would wipe
	// out the static of an EMP set in the same frame.
	const bool ok_to_blit = config || updateSensorState();

	setGaugeColor(HUD_C_NONE, config);
	blitGauge(config);
	drawRange(config);
	updateStatic(config);

	if (!config) {
		if (ok_to_blit) {
			if (Radar_static_playing) {
				drawBlipsSorted(1);
				playStaticSound();
			} else {
				drawBlipsSorted(0);
				stopStaticSound();
			}
		} else {
			// A dead radar shows no blips, so the static sound has to stop as well.
			stopStaticSound();
		}
	}

	if (own_frame) {
		g3_end_frame();
	}
}

void HudGaugeRadarStd::blitGauge(bool config)
{
	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
		int w = 0, h = 0;
		// A first frame below 0 means that no art is loaded. The mouse area then has no size and
		// nothing is drawn.
		if (Radar_gauge.first_frame >= 0) {
			bm_get_info(Radar_gauge.first_frame, &w, &h);
		}
		hud_config_set_mouse_coords(gauge_config_id, x, x + static_cast<int>(static_cast<float>(w) * scale), y,
		                            y + static_cast<int>(static_cast<float>(h) * scale));
	}
	if (Radar_gauge.first_frame >= 0) {
		// The dial is the second frame of the loaded art.
		renderBitmap(Radar_gauge.first_frame + 1, x, y, scale, config);
	}
}

void HudGaugeRadarStd::drawBlipsSorted(int distort)
{
	// Later kinds are drawn over earlier ones. All dim blips come before any bright one, so even a
	// bright jump node covers a dim tagged ship.
	static const int Kind_order[MAX_BLIP_TYPES] = {BLIP_JUMP_NODE, BLIP_ARRIVING, BLIP_NAV_OR_CARGO,
	                                                BLIP_SHIP,      BLIP_WEAPON,   BLIP_TAGGED};
	current_target_x = 0;
	current_target_y = 0;
	for (int bright = 0; bright < 2; ++bright) {
		for (const int kind : Kind_order) {
			drawBlips(kind, bright, distort);
		}
	}
	// Comes after all the blips, because drawBlips stores the target's place only when it reaches
	// the target.
	if (radar_target_id_flags & RTIF_CROSSHAIRS) {
		drawCrosshairs(current_target_x, current_target_y);
	}
}

void HudGaugeRadarStd::drawBlips(int blip_type, int bright, int distort)
{
	Assertion((blip_type >= 0) && (blip_type < MAX_BLIP_TYPES), "(blip_type >= 0) && (blip_type < MAX_BLIP_TYPES)");
	if (blip_type < 0 || blip_type >= MAX_BLIP_TYPES) {
		return;
	}
	font::set_font(0);
	blip* head = bright ? &Blip_bright_list[blip_type] : &Blip_dim_list[blip_type];
	// A list never set up this mission is all zero; treat it as empty.
	if (head->next == nullptr) {
		return;
	}
	// The list is a ring whose head carries no contact, so the walk ends when it is back at the
	// head.
	for (blip* b = head->next; b != head; b = b->next) {
		if (b->blip_color != nullptr) {
			gr_set_color_fast(b->blip_color);
		}
		int x = 0, y = 0;
		plotBlip(b, &x, &y);
		const bool is_target = (b->flags & BLIP_FLAG_TARGET) != 0;
		if (is_target) {
			// The radius also marks the target: the drawing functions below compare it with the
			// target radius. The two radii must differ for the target to stand out.
			b->rad = Radar_blip_radius_target;
			current_target_x = x;
			current_target_y = y;
		} else {
			b->rad = Radar_blip_radius_normal;
		}

		const bool has_icon = b->radar_image_2d >= 0 || b->radar_color_image_2d >= 0;
		const bool icon_mode = Radar_2d_icon_mode == RadarIconMode::On ||
		                       (Radar_2d_icon_mode == RadarIconMode::TargetOnly && is_target);
		// Static wins over flicker, and flicker over icons, so a distorted or flickering contact
		// is drawn as a circle even in icon mode.
		if (distort) {
			blipDrawDistorted(b, x, y);
		} else if (b->flags & BLIP_FLAG_FLICKER) {
			blipDrawFlicker(b, x, y);
		} else if (icon_mode && has_icon) {
			drawContactImage(x, y, b->rad, b->radar_image_2d, b->radar_color_image_2d, b->radar_image_size);
		} else {
			drawContactCircle(x, y, b->rad);
		}
	}
}

// The angle from straight ahead sets the distance from the centre: 0 in front, 0.5 at right angles
// and close to 1 behind. A contact at (100, 0, 0) with distance 100 gives acos(0) / PI = 0.5, so
// its offset is (0.5, 0). On a dial 100 wide that becomes 25 pixels to the right.
void HudGaugeRadarStd::plotBlip(blip* b, int* x, int* y)
{
	float rscale = 0.0f;
	if (b->position.xyz.z <= b->dist && b->dist > 0.0f) {
		// Keeps the value inside the domain of acos, which would otherwise return NaN.
		const float c = std::clamp(b->position.xyz.z / b->dist, -1.0f, 1.0f);
		rscale = std::acos(c) / PI;
	}
	const float zdist = std::hypot(b->position.xyz.x, b->position.xyz.y);
	vec3d offset = vmd_zero_vector;
	// A contact almost on the forward axis has no usable sideways direction; it stays at the
	// centre, and a division by nearly 0 is avoided.
	if (zdist >= 0.01f) {
		offset.xyz.x = b->position.xyz.x * rscale / zdist;
		offset.xyz.y = b->position.xyz.y * rscale / zdist;
		clampBlip(&offset);
	}
	*x = static_cast<int>(static_cast<float>(position[0]) + Radar_center_offsets[0] + offset.xyz.x);
	*y = static_cast<int>(static_cast<float>(position[1]) + Radar_center_offsets[1] - offset.xyz.y);
}

// Takes an offset in fractions of half the dial's width and gives pixels. On a dial 120 wide and
// 90 high, (0, 1) becomes 60, stays under the limit of 115, and is then flattened by 90 / 120 to
// 45.
void HudGaugeRadarStd::clampBlip(vec3d* b)
{
	const float half_w = static_cast<float>(Radar_radius[0]) / 2.0f;
	b->xyz.x *= half_w;
	b->xyz.y *= half_w;
	const float max_radius = static_cast<float>(Radar_radius[0] - 5);
	const float len = std::hypot(b->xyz.x, b->xyz.y);
	if (len > max_radius && len > 0.0f) {
		const float s = std::max(max_radius, 0.0f) / len;
		b->xyz.x *= s;
		b->xyz.y *= s;
	}
	// Done last, so that the limit above works on a round dial before it is flattened into an
	// ellipse.
	if (Radar_radius[0] != 0) {
		b->xyz.y *= static_cast<float>(Radar_radius[1]) / static_cast<float>(Radar_radius[0]);
	}
}

void HudGaugeRadarStd::drawContactCircle(int x, int y, int rad)
{
	// The radius only tells target from non-target; the drawn sizes are fixed at 6 and 4.
	if (rad == Radar_blip_radius_target) {
		if ((radar_target_id_flags & RTIF_BLINK) && blink_phase_off()) {
			return;
		}
		renderCircle(x, y, 6);
	} else {
		renderCircle(x, y, 4);
	}
}

void HudGaugeRadarStd::drawContactImage(int x, int y, int rad, int idx, int clr_idx, int size)
{
	int w = 0, h = 0;
	// Without a usable image the contact is drawn as a circle, which also keeps width and height
	// above 0 for the divisions below.
	if (idx < 0 || bm_get_original_size(idx, &w, &h) < 0 || w <= 0 || h <= 0) {
		drawContactCircle(x, y, rad);
		return;
	}

	float scale = 1.0f;
	// The longer side is brought to the wanted size: a 64 by 32 image with size 16 gets scale 0.25
	// and is drawn 16 by 8. A size of -1 keeps the image as it is.
	if (size != -1 && !(w == h && size == h)) {
		scale = static_cast<float>(size) / static_cast<float>(std::max(w, h));
	}
	// The ship table turns sizes of 0 or less into -1; a bad value set later must not divide by 0.
	if (scale <= 0.0f) {
		scale = 1.0f;
	}

	if (rad == Radar_blip_radius_target) {
		if (radar_target_id_flags & RTIF_PULSATE) {
			// Missiontime / 65536 is in seconds, so the factor swings between 1.0 and 1.6 about
			// every 0.63 seconds.
			scale *= 1.3f + std::sin(10.0f * static_cast<float>(Missiontime) / 65536.0f) * 0.3f;
		}
		if ((radar_target_id_flags & RTIF_BLINK) && blink_phase_off()) {
			return;
		}
		if (radar_target_id_flags & RTIF_ENLARGE) {
			scale *= 1.3f;
		}
	}

	// The clip limits are saved only after the last early return, so every path that changes them
	// also puts them back.
	const int clip_r = gr_screen.clip_right, clip_b = gr_screen.clip_bottom;
	const int clip_ru = gr_screen.clip_right_unscaled, clip_bu = gr_screen.clip_bottom_unscaled;
	// Coordinates below are multiplied by the scale, so the limits are divided by it: at scale 0.5
	// a right edge of 1000 becomes 2000 and still means the same place on screen.
	gr_screen.clip_right = static_cast<int>(static_cast<float>(clip_r) / scale);
	gr_screen.clip_bottom = static_cast<int>(static_cast<float>(clip_b) / scale);
	gr_screen.clip_right_unscaled = static_cast<int>(static_cast<float>(clip_ru) / scale);
	gr_screen.clip_bottom_unscaled = static_cast<int>(static_cast<float>(clip_bu) / scale);

	const vec3d scale_vec{{{scale, scale, 1.0f}}};
	gr_push_scale_matrix(&scale_vec);
	// Centres the image on the contact. With x 100, scale 0.5 and width 32 this gives 200 - 16 =
	// 184, so the image covers 92 to 108 on screen.
	const int cx = static_cast<int>(static_cast<float>(x) / scale - static_cast<float>(w) / 2.0f);
	const int cy = static_cast<int>(static_cast<float>(y) / scale - static_cast<float>(h) / 2.0f);
	gr_set_bitmap(idx);
	renderBitmap(cx, cy, 1.0f, false, true);
	// The coloured image is optional and goes on top of the plain one at the same place.
	if (clr_idx >= 0) {
		gr_set_screen_scale(base_w, base_h);
		renderBitmapColor(clr_idx, cx, cy);
		gr_reset_screen_scale();
	}
	gr_pop_scale_matrix();

	gr_screen.clip_right = clip_r;
	gr_screen.clip_bottom = clip_b;
	gr_screen.clip_right_unscaled = clip_ru;
	gr_screen.clip_bottom_unscaled = clip_bu;
}

void HudGaugeRadarStd::blipDrawDistorted(blip* b, int x, int y)
{
	int dx = util::Random::next(-10, 9);
	int dy = util::Random::next(-10, 9);
	// During an EMP the shift of up to about 10 pixels is multiplied by its strength: at 0.5 a
	// shift of -10 becomes -5.
	if (emp_active_local()) {
		const float intensity = emp_current_intensity();
		dx = static_cast<int>(static_cast<float>(dx) * intensity);
		dy = static_cast<int>(static_cast<float>(dy) * intensity);
	}
	drawContactCircle(x + dx, y + dy, b->rad);
}

void HudGaugeRadarStd::blipDrawFlicker(blip* b, int x, int y)
{
	// Blips at even and odd places in the Blips array use separate timers, so the flickering
	// contacts go on and off in two groups rather than all at once.
	const int channel = ((b - Blips) & 1) ? 0 : 1;
	if (timestamp_elapsed(Radar_flicker_timer[channel])) {
		Radar_flicker_timer[channel] = _timestamp_rand(50, 1000);
		Radar_flicker_on[channel] = !Radar_flicker_on[channel];
	}
	if (!Radar_flicker_on[channel]) {
		return;
	}
	// About half of the draws are also shifted by a pixel or two.
	if (util::Random::flip_coin()) {
		x += util::Random::next(-2, 1);
		y += util::Random::next(-2, 1);
	}
	drawContactCircle(x, y, b->rad);
}

void HudGaugeRadarStd::drawCrosshairs(int x, int y)
{
	gr_set_color_fast(&radar_crosshairs);
	// Each arm runs from 4 to 8 pixels out, which leaves the contact itself uncovered.
	renderGradientLine(x - 4, y, x - 8, y);
	renderGradientLine(x + 4, y, x + 8, y);
	renderGradientLine(x, y - 4, x, y - 8);
	renderGradientLine(x, y + 4, x, y + 8);
}
