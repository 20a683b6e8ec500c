/*
 * Draws contacts as points on a unit sphere seen from a fixed eye and runs the sounds that go with
 * them. render opens the 3D view, turns the sweep, draws contacts around the reference planes and
 * then restores the view. The sweep has to come before the contacts, because plotBlip compares
 * their directions with the normal drawSweeps has just stored. sub_y_clip carries the current half
 * of the sphere from drawBlipsSorted down to drawContact. Sound runs apart from drawing, through
 * onFrame, and depends on the view mode and on radar times stamped with the current Missiontime.
 */
#include "radar/radardradis.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/floating.h"
#include "math/vecmat.h"
#include "object/object.h"
#include "render/3d.h"
#include "render/3ddraw.h"
#include "ship/ship.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"
#include "weapon/emp.h"

namespace {

constexpr int Dradis_gauge_object = 27;
constexpr float Dradis_fov = 0.9817477f;
// The eye sits 2.5 from the centre of a unit sphere, so contacts lie between 1.5 and 3.5 away,
// well inside this near and far range.
constexpr float Dradis_near = 0.001f;
constexpr float Dradis_far = 5.0f;
// Views without the radar's sounds: external, dead, chase and the other ship's.
constexpr int Silent_views = VM_EXTERNAL | VM_DEAD_VIEW | VM_CHASE | VM_OTHER_SHIP;

bool blink_phase_off()
{
	// Missiontime is 16.16 fixed point, so this bit flips every 0x2000 / 65536 = 0.125 seconds: an
	// eighth of a second shown, then an eighth hidden.
	return (Missiontime & 0x2000) != 0;
}

float unit_direction(const vec3d* v, vec3d* dir)
{
	const float len = vm_vec_mag(v);
	// A contact at the player's own position has no direction. The x axis stands in for it and the
	// returned length of 0 tells the caller so, which also avoids dividing by zero.
	if (len <= FLT_EPSILON) {
		*dir = vm_vec_new(1.0f, 0.0f, 0.0f);
		return 0.0f;
	}
	vm_vec_copy_scale(dir, v, 1.0f / len);
	return len;
}

// Height over width of the image; a square or unreadable one is 1.
float image_aspect(int handle)
{
	int w = 0, h = 0;
	if (bm_get_info(handle, &w, &h) < 0 || w <= 0 || h <= 0 || w == h) {
		return 1.0f;
	}
	return static_cast<float>(h) / static_cast<float>(w);
}

void draw_plane(int bitmap, const vec3d* normal, float size)
{
	material mat;
	material_set_unlit(&mat, bitmap, 1.0f, true, false);
	vec3d at = vmd_zero_vector;
	vec3d n = *normal;
	g3_render_rect_oriented(&mat, &at, &n, size, size);
}

int load_bitmap(const char* name)
{
	const int handle = bm_load(name);
	if (handle < 0) {
		// A failed load only warns. The negative handle is kept, and the drawing and paging code
		// tests for it before use.
		Warning(LOCATION, "Cannot load hud bitmap: %s\n", name);
	}
	return handle;
}

} // namespace

dradis_beeps radar_dradis_scan_beeps(fix now)
{
	dradis_beeps found;
	for (int i = 0; i < MAX_SHIPS; ++i) {
		const ship& s = Ships[i];
		if (s.objnum < 0) {
			continue;
		}
		// The match is exact, so a change is reported only in the frame whose mission time was
		// stamped on the ship. Call this with that same time, once per frame; a later call finds
		// nothing.
		if (s.radar_visible_since == now) {
			if (s.radar_current_status == RadarVisibility::DISTORTED) {
				found.stealth_arrival = true;
			} else {
				found.arrival = true;
			}
		} else if (s.radar_current_status == RadarVisibility::NOT_VISIBLE && s.radar_last_contact == now) {
			// The current status is already NOT_VISIBLE here, so the previous one decides which
			// kind of departure this was.
			if (s.radar_last_status == RadarVisibility::DISTORTED) {
				found.stealth_departure = true;
			} else {
				found.departure = true;
			}
		}
	}
	return found;
}

HudGaugeRadarDradis::HudGaugeRadarDradis()
    : HudGaugeRadar(Dradis_gauge_object, 255, 255, 255)
{
	view_perturb = vmd_identity_matrix;
	view_perturb.vec.uvec.xyz.y = -1.0f;
	Orb_eye_position = vm_vec_new(0.0f, 0.0f, -2.5f);
	fx_guides0_0 = vm_vec_new(-1.0f, 0.0f, 0.0f);
	fx_guides0_1 = vm_vec_new(1.0f, 0.0f, 0.0f);
	fx_guides1_0 = vm_vec_new(0.0f, -1.0f, 0.0f);
	fx_guides1_1 = vm_vec_new(0.0f, 1.0f, 0.0f);
	fx_guides2_0 = vm_vec_new(0.0f, 0.0f, -1.0f);
	fx_guides2_1 = vm_vec_new(0.0f, 0.0f, 1.0f);
}

HudGaugeRadarDradis* HudGaugeRadarDradis::initBitmaps(const char* xy, const char* xz_yz, const char* sweep,
                                                      const char* brackets, const char* contact)
{
	xy_plane = load_bitmap(xy);
	xz_yz_plane = load_bitmap(xz_yz);
	sweep_plane = load_bitmap(sweep);
	target_brackets = load_bitmap(brackets);
	unknown_contact_icon = load_bitmap(contact);
	return this;
}

HudGaugeRadarDradis* HudGaugeRadarDradis::initSound(gamesnd_id loop_snd, float loop_volume, gamesnd_id arrival_snd,
                                                    gamesnd_id departure_snd, gamesnd_id stealth_arrival,
                                                    gamesnd_id stealth_departure, float arrival_delay,
                                                    float departure_delay)
{
	m_loop_snd = loop_snd;
	loop_sound_volume = loop_volume;
	loop_sound_handle = sound_handle::invalid();
	arrival_beep_snd = arrival_snd;
	departure_beep_snd = departure_snd;
	stealth_arrival_snd = stealth_arrival;
	stealth_departure_snd = stealth_departure;
	// Seconds to whole milliseconds; a delay past what a timestamp holds waits as long as it can.
	auto to_ms = [](float seconds) {
		const float ms = seconds * 1000.0f;
		// Written as a negated test so that NaN, like zero and negative delays, gives 0. A delay
		// of 0.25 seconds becomes 250.
		if (!(ms > 0.0f)) {
			return 0;
		}
		return ms >= static_cast<float>(INT_MAX / 2) ? INT_MAX / 2 : static_cast<int>(ms);
	};
	arrival_beep_delay = to_ms(arrival_delay);
	departure_beep_delay = to_ms(departure_delay);
	return this;
}

void HudGaugeRadarDradis::pageIn()
{
	for (const int handle : {xy_plane, xz_yz_plane, sweep_plane, target_brackets, unknown_contact_icon}) {
		if (handle >= 0) {
			bm_page_in_texture(handle);
		}
	}
}

void HudGaugeRadarDradis::initialize()
{
	HudGaugeRadar::initialize();
	// Both timers start at the current time, so the first arrival or departure can beep without
	// waiting.
	arrival_beep_next_check = _timestamp();
	departure_beep_next_check = _timestamp();
}

void HudGaugeRadarDradis::onFrame(float)
{
	doLoopSnd();
	doBeeps();
}

void HudGaugeRadarDradis::render(float, bool config)
{
	if (config) {
		return;
	}
	// Runs even when the result blanks the contacts, since the sweep is still drawn with dead
	// sensors.
	const bool ok_to_blit = updateSensorState();

	// The gauge may be drawn inside a 3D frame that is already open. It then borrows that frame,
	// and only a frame started here is ended here.
	const bool own_frame = !g3_in_frame();
	if (own_frame) {
		g3_start_frame(1);
	}
	setupViewHtl();
	drawSweeps();
	updateStatic(false);
	if (ok_to_blit) {
		if (Radar_static_playing) {
			drawBlipsSorted(1);
			playStaticSound();
		} else {
			drawBlipsSorted(0);
			stopStaticSound();
		}
	} else {
		stopStaticSound();
	}
	doneDrawingHtl();
	if (own_frame) {
		g3_end_frame();
	}
}

void HudGaugeRadarDradis::setupViewHtl()
{
	setClip(position[0], position[1], Radar_radius[0], Radar_radius[1]);
	const float aspect =
	    Radar_radius[1] > 0 ? static_cast<float>(Radar_radius[0]) / static_cast<float>(Radar_radius[1]) : 1.0f;
	// The camera has to be saved before g3_set_view_matrix replaces it; doneDrawingHtl restores
	// it. The two methods must stay paired, or later drawing would use the radar's eye.
	hud_save_restore_camera_data(1);
	g3_set_view_matrix(&Orb_eye_position, &vmd_identity_matrix, Dradis_fov);
	gr_set_proj_matrix(Dradis_fov, aspect, Dradis_near, Dradis_far);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
	// Without depth testing, draw order alone decides what covers what, which is why
	// drawBlipsSorted works in layers.
	gr_zbuffer_set(GR_ZBUFF_NONE);
}

void HudGaugeRadarDradis::doneDrawingHtl()
{
	// Matrices are popped in the reverse of the order in which setupViewHtl pushed them.
	gr_end_view_matrix();
	gr_end_proj_matrix();
	hud_save_restore_camera_data(0);
	// The gauges drawn after this one must not stay clipped to the radar.
	resetClip();
	gr_zbuffer_set(GR_ZBUFF_FULL);
}

void HudGaugeRadarDradis::drawSweeps()
{
	// Leaving early also leaves sweep_normal_x unset. While it is still the zero vector,
	// plotBlip's dot product is 0, so untagged contacts count as swept in each frame and do not
	// fade.
	if (sweep_plane < 0) {
		return;
	}
	// Taken in double because the running time in milliseconds grows large, and a float would lose
	// the fine steps the sweep needs.
	const double game_ms = static_cast<double>(game_get_overall_frametime()) / 65536.0 * 1000.0;
	const float fraction = sweep_duration > 0
	                           ? static_cast<float>(std::fmod(game_ms, static_cast<double>(sweep_duration)) /
	                                                static_cast<double>(sweep_duration))
	                           : 0.0f;
	// With a 6000 ms turn, 7500 ms leaves 1500 ms, a fraction of 0.25, so the sweep stands at a
	// quarter turn and the third plane at an eighth turn backwards.
	sweep_angle = PI2 * fraction;
	const float half_back = -0.5f * sweep_angle;

	const vec3d up = vm_vec_new(0.0f, 1.0f, 0.0f);
	const vec3d right = vm_vec_new(1.0f, 0.0f, 0.0f);
	const vec3d z_axis = vm_vec_new(0.0f, 0.0f, 1.0f);
	const vec3d y_axis = up;
	const vec3d x_axis = right;
	vec3d third;
	g3_start_instance_matrix(&vmd_zero_vector, &vmd_identity_matrix, true);
	for (int pass = 0; pass < 2; ++pass) {
		vm_rot_point_around_line(&sweep_normal_x, &up, sweep_angle, &vmd_zero_vector, &z_axis);
		vm_rot_point_around_line(&sweep_normal_y, &up, sweep_angle, &vmd_zero_vector, &x_axis);
		vm_rot_point_around_line(&third, &right, half_back, &vmd_zero_vector, &y_axis);
		draw_plane(sweep_plane, &sweep_normal_x, scale);
		draw_plane(sweep_plane, &sweep_normal_y, scale);
		draw_plane(sweep_plane, &third, scale);
	}
	g3_done_instance(true);
}

void HudGaugeRadarDradis::plotBlip(blip* b, vec3d* point, float* alpha)
{
	// Only the direction is kept: near and far contacts alike land on the unit sphere, and range
	// is not shown.
	unit_direction(&b->position, point);
	const object* objp = b->objnum >= 0 && b->objnum < MAX_OBJECTS ? &Objects[b->objnum] : nullptr;
	if (objp != nullptr && objp->type == OBJ_SHIP && ship_is_tagged(objp)) {
		*alpha = 1.0f;
		return;
	}
	float fade = 1.5f;
	if (objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 &&
	    Ships[objp->instance].flags[Ship::Ship_Flags::Stealth]) {
		fade = 3.0f;
	}
	// Times are kept by object number. A new entry starts at never, so an untagged contact stays
	// invisible until the sweep first crosses it.
	auto entry = Blip_last_update.try_emplace(b->objnum, TIMESTAMP::never()).first;
	// The contact lies in the sweep plane when its direction is at right angles to the plane's
	// normal; 0.01 allows about 0.6 degrees either side. The plane extends both ways from the
	// centre, so it can meet a contact twice per turn.
	if (std::fabs(vm_vec_dot(&sweep_normal_x, point)) < 0.01f) {
		entry->second = _timestamp();
	}
	if (!entry->second.isValid() || entry->second.isNever()) {
		*alpha = 0.0f;
		return;
	}
	const float since = static_cast<float>(timestamp_since(entry->second));
	// With a 6000 ms turn, an ordinary contact starts at 1.5 / 2 = 0.75 and is down to 0.375 after
	// 3000 ms. A stealth ship starts at 1.5, clamped to 1, and begins to dim only after 2000 ms.
	// The floor of 1 prevents division by zero.
	const float duration = static_cast<float>(std::max(sweep_duration, 1));
	*alpha = std::clamp((duration - since) / duration * fade / 2.0f, 0.0f, 1.0f);
}

void HudGaugeRadarDradis::drawBlipsSorted(int distort)
{
	static const int Kind_order[MAX_BLIP_TYPES] = {BLIP_WEAPON, BLIP_JUMP_NODE, BLIP_SHIP,
	                                                BLIP_TAGGED, BLIP_ARRIVING,  BLIP_NAV_OR_CARGO};
	matrix tilt;
	vm_angle_2_matrix(&tilt, -PI / 6.0f, 0);
	// Dim contacts go first so that bright ones cover them. Within a round, the later kinds in
	// Kind_order cover the earlier ones.
	for (int bright = 0; bright < 2; ++bright) {
		// Below the plane, the planes, then above it.
		sub_y_clip = true;
		g3_start_instance_matrix(&vmd_zero_vector, &tilt, true);
		for (const int kind : Kind_order) {
			drawBlips(kind, bright, distort);
		}
		g3_done_instance(true);
		drawOutlinesHtl();
		sub_y_clip = false;
		g3_start_instance_matrix(&vmd_zero_vector, &tilt, true);
		for (const int kind : Kind_order) {
			drawBlips(kind, bright, distort);
		}
		g3_done_instance(true);
	}
}

void HudGaugeRadarDradis::drawOutlinesHtl()
{
	if (xy_plane < 0 || xz_yz_plane < 0) {
		return;
	}
	g3_start_instance_matrix(&vmd_zero_vector, &vmd_identity_matrix, true);
	matrix pitch;
	// This 30 degree tilt has to match the one drawBlipsSorted gives the contacts, because
	// drawContact splits them by their untilted y. If the two differ, contacts show on the wrong
	// side of the plane.
	vm_angle_2_matrix(&pitch, PI / 6.0f, 0);
	const vec3d y_axis = vm_vec_new(0.0f, 1.0f, 0.0f);
	vec3d normal;
	vm_vec_rotate(&normal, &y_axis, &pitch);
	draw_plane(xy_plane, &normal, scale);
	const vec3d x_axis = vm_vec_new(1.0f, 0.0f, 0.0f);
	const vec3d z_axis = vm_vec_new(0.0f, 0.0f, 1.0f);
	draw_plane(xz_yz_plane, &x_axis, scale);
	draw_plane(xz_yz_plane, &z_axis, scale);
	g3_done_instance(true);
}

void HudGaugeRadarDradis::drawBlips(int blip_type, int bright, int distort)
{
	Assertion((blip_type >= 0) && (blip_type < MAX_BLIP_TYPES), "(blip_type >= 0) && (blip_type < MAX_BLIP_TYPES)");
	if (blip_type < 0 || blip_type >= MAX_BLIP_TYPES) {
		return;
	}
	font::set_font(0);
	blip* head = bright ? &Blip_bright_list[blip_type] : &Blip_dim_list[blip_type];
	// A null link means the list was never set up. An empty list is a ring whose head points to
	// itself, and the loop below ends at once.
	if (head->next == nullptr) {
		return;
	}
	for (blip* b = head->next; b != head; b = b->next) {
		vec3d point;
		float alpha = 0.0f;
		plotBlip(b, &point, &alpha);
		if (b->blip_color != nullptr) {
			gr_set_color_fast(b->blip_color);
		}
		float scale_factor = 1.0f;
		const bool is_target = (b->flags & BLIP_FLAG_TARGET) != 0;
		if (is_target) {
			if (radar_target_id_flags & RTIF_PULSATE) {
				// The sine swings the size between 1.0 and 1.6; with RTIF_ENLARGE as well, between
				// 1.3 and 2.08.
				scale_factor = 1.3f + std::sin(10.0f * (static_cast<float>(Missiontime) / 65536.0f)) * 0.3f;
			}
			if ((radar_target_id_flags & RTIF_BLINK) && blink_phase_off()) {
				// Skips the whole contact, brackets and icon together, for the dark part of the
				// blink.
				continue;
			}
			if (radar_target_id_flags & RTIF_ENLARGE) {
				scale_factor *= 1.3f;
			}
			// The target ignores the sweep's fade and stays fully lit. Its brackets go at the true
			// point, even when the icon below is jittered by distortion or flicker.
			alpha = 1.0f;
			b->rad = Radar_blip_radius_target;
			drawContact(&point, -1, target_brackets, alpha, scale_factor);
		} else {
			b->rad = Radar_blip_radius_normal;
		}

		const bool has_icon = b->radar_image_2d >= 0 || b->radar_color_image_2d >= 0;
		const bool icon_mode = Radar_2d_icon_mode == RadarIconMode::On ||
		                       (Radar_2d_icon_mode == RadarIconMode::TargetOnly && is_target);
		// Distortion outranks flicker, and both outrank the icon setting, so a disturbed contact
		// shows the unknown icon and does not reveal its class.
		if (distort) {
			blipDrawDistorted(b, &point, alpha);
		} else if (b->flags & BLIP_FLAG_FLICKER) {
			blipDrawFlicker(b, &point, alpha);
		} else if (icon_mode && has_icon) {
			drawContact(&point, b->radar_image_2d, b->radar_color_image_2d, alpha, scale_factor);
		} else {
			drawContact(&point, -1, unknown_contact_icon, alpha, scale_factor);
		}
	}
}

void HudGaugeRadarDradis::drawContact(const vec3d* point, int idx, int clr_idx, float alpha, float scale_factor)
{
	// The two passes share no contact: y of exactly 0 belongs to the lower one. Using <= or > in
	// both tests would draw such a contact twice or not at all.
	if (sub_y_clip ? point->xyz.y > 0.0f : point->xyz.y <= 0.0f) {
		return;
	}
	// Growing with the root of the distance softens the perspective without cancelling it. At 2.5
	// the root of 20 is 4.47, which gives a size of 0.128 after the division by 35.
	const float size = std::sqrt(8.0f * vm_vec_dist(&Orb_eye_position, point)) * scale_factor;
	vec3d at = *point;
	matrix orient = vmd_identity_matrix;
	if (clr_idx >= 0) {
		material mat;
		color white;
		gr_init_alphacolor(&white, 255, 255, 255, 255);
		material_set_unlit_color(&mat, clr_idx, &white, alpha, true, false);
		g3_render_rect_oriented(&mat, &at, &orient, size / 35.0f, image_aspect(clr_idx) * size / 35.0f);
	}
	if (idx >= 0) {
		material mat;
		// This image takes the current colour, set from the blip in drawBlips, while the one above
		// is drawn in plain white. Either handle may be negative to leave that layer out.
		material_set_unlit_color(&mat, idx, &gr_screen.current_color, alpha, true, false);
		g3_render_rect_oriented(&mat, &at, &orient, size / 35.0f, image_aspect(idx) * size / 35.0f);
	}
}

void HudGaugeRadarDradis::blipDrawDistorted(blip*, const vec3d* point, float alpha)
{
	vec3d dir;
	float len = unit_direction(point, &dir);
	float angle = 20.0f;
	if (emp_active_local()) {
		const float intensity = emp_current_intensity();
		len *= frand_range(std::max(0.75f, 0.75f * intensity), std::min(1.25f, 1.25f * intensity));
		angle = frand_range(-3.0f, 3.0f) * frand_range(0.0f, intensity) * 20.0f;
		// Keeps the shaken contact inside the unit sphere and off its centre.
		len = std::clamp(len, 0.1f, 1.0f);
	}
	vec3d out;
	vm_vec_random_cone(&out, &dir, angle);
	vm_vec_scale(&out, len);
	drawContact(&out, -1, unknown_contact_icon, alpha, 1.0f);
}

void HudGaugeRadarDradis::blipDrawFlicker(blip* b, const vec3d* point, float alpha)
{
	// The slot's index in Blips picks one of two shared timers: even slots use 1, odd slots use 0.
	// Contacts on a channel blink together, and b must point into Blips for the subtraction to
	// hold.
	const int channel = ((b - Blips) & 1) ? 0 : 1;
	if (timestamp_elapsed(Radar_flicker_timer[channel])) {
		Radar_flicker_timer[channel] = _timestamp_rand(50, 1000);
		Radar_flicker_on[channel] = !Radar_flicker_on[channel];
	}
	if (!Radar_flicker_on[channel]) {
		return;
	}
	vec3d dir;
	float len = unit_direction(point, &dir);
	float angle = 10.0f;
	// About half the draws keep the length and a 10 degree cone; the others use 1 to 20 degrees
	// and vary the length by up to a quarter.
	if (util::Random::flip_coin()) {
		angle = 10.0f * frand_range(0.1f, 2.0f);
		len = std::clamp(len * frand_range(0.75f, 1.25f), 0.1f, 1.0f);
	}
	vec3d out;
	vm_vec_random_cone(&out, &dir, angle);
	vm_vec_scale(&out, len);
	drawContact(&out, -1, unknown_contact_icon, alpha, 1.0f);
}

bool HudGaugeRadarDradis::shouldDoSounds() const
{
	return !hud_disabled() && (Viewer_mode & Silent_views) == 0;
}

void HudGaugeRadarDradis::doLoopSnd()
{
	if (!m_loop_snd.isValid()) {
		return;
	}
	if (shouldDoSounds()) {
		// Checked each frame, so the sound starts again once it has ended, and a running one is
		// never doubled.
		if (!loop_sound_handle.isValid() || !snd_is_playing(loop_sound_handle)) {
			loop_sound_handle = snd_play(gamesnd_get_game_sound(m_loop_snd), 0.0f, loop_sound_volume, 1, false);
		}
	} else {
		if (loop_sound_handle.isValid() && snd_is_playing(loop_sound_handle)) {
			snd_stop(loop_sound_handle);
		}
		// Dropping the handle makes the loop start afresh when a view with sound returns.
		loop_sound_handle = sound_handle::invalid();
	}
}

void HudGaugeRadarDradis::doBeeps()
{
	// Skips the mission's first frame, when the time is 0 or just one frame long, so contacts
	// stamped then do not beep.
	if (!shouldDoSounds() || Missiontime == 0 || Missiontime == Frametime) {
		return;
	}
	if (!arrival_beep_snd.isValid() && !departure_beep_snd.isValid() && !stealth_arrival_snd.isValid() &&
	    !stealth_departure_snd.isValid()) {
		return;
	}
	const dradis_beeps found = radar_dradis_scan_beeps(Missiontime);
	auto beep = [](gamesnd_id id) { snd_play(gamesnd_get_game_sound(id), 0.0f, 1.0f, 1, false); };
	if (timestamp_elapsed(arrival_beep_next_check)) {
		bool played = true;
		// An ordinary arrival takes precedence over a stealth one, and at most one arrival beep
		// plays per frame however many ships appear.
		if (arrival_beep_snd.isValid() && found.arrival) {
			beep(arrival_beep_snd);
		} else if (stealth_arrival_snd.isValid() && found.stealth_arrival) {
			beep(stealth_arrival_snd);
		} else {
			played = false;
		}
		// The wait starts only after a beep that played. Contacts appearing during it are not
		// saved up, because the scan matches the current frame alone.
		if (played) {
			arrival_beep_next_check = _timestamp(arrival_beep_delay);
		}
	}
	// Departures have their own timer, so one can sound in the same frame as an arrival.
	if (timestamp_elapsed(departure_beep_next_check)) {
		bool played = true;
		if (departure_beep_snd.isValid() && found.departure) {
			beep(departure_beep_snd);
		} else if (stealth_departure_snd.isValid() && found.stealth_departure) {
			beep(stealth_departure_snd);
		} else {
			played = false;
		}
		if (played) {
			departure_beep_next_check = _timestamp(departure_beep_delay);
		}
	}
}
