/*
 * Draws the radar contacts as spheres or icons in a small 3D scene clipped to the gauge. render is
 * the way in: it draws the background and range, then, outside the config screen, opens the camera
 * with setupViewHtl, draws the rings, has drawBlipsSorted walk the blip lists, and closes with
 * doneDrawingHtl, which must follow each successful setup. drawBlips gets a blip's place from
 * plotBlip and picks one of four ways to draw it. The lists and Radar_bright_range are filled by
 * the plotting code before this runs, and target_position carries the target's place from
 * drawBlips to the crosshairs.
 */
#include "radar/radarorb.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/software/font.h"
#include "hud/hud_status.h"
#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "math/floating.h"
#include "math/vecmat.h"
#include "object/object.h"
#include "render/3d.h"
#include "render/3ddraw.h"
#include "utils/Random.h"
#include "weapon/emp.h"

namespace {

constexpr int Orb_gauge_object = 26;
constexpr float Orb_fov = 0.9817477f;
constexpr float Orb_near = 0.001f;
// Contacts lie at most 1.25 from the centre and the eye is 3 away, so the farthest is 4.25 from
// the eye and stays inside this far plane.
constexpr float Orb_far = 5.0f;

const vec3d Orb_eye_position{{{0.0f, 0.0f, -3.0f}}};
// A half turn about x.
const matrix view_perturb{{{{{{1.0f, 0.0f, 0.0f}}}, {{{0.0f, -1.0f, 0.0f}}}, {{{0.0f, 0.0f, -1.0f}}}}}};

// Missiontime counts 1/65536 seconds, so bit 0x2000 flips every 1/8 second: a blinking target is
// shown for 0.125 s and hidden for 0.125 s.
bool blink_phase_off()
{
	return (Missiontime & 0x2000) != 0;
}

// A size factor that swings between 1.0 and 1.6, one swing taking about 0.63 s of mission time; it
// stands still whenever Missiontime does.
float pulse()
{
	return 1.3f + std::sin(10.0f * (static_cast<float>(Missiontime) / 65536.0f)) * 0.3f;
}

// Grows with the square root of the distance from the eye. For points on the shells from 0.75 to
// 1.25 that distance is 1.75 to 4.25, which gives about 3.7 to 5.8. Callers raise it to a blip
// radius and divide it down to scene units.
float contact_size(const vec3d* point)
{
	return std::sqrt(8.0f * vm_vec_dist(&Orb_eye_position, point));
}

// The direction and length of a point, with a zero point taken as +x.
float split_point(const vec3d* point, vec3d* dir)
{
	const float len = vm_vec_mag(point);
	// Keeps 1 / len finite for a contact that sits on the player's own position.
	if (len <= FLT_EPSILON) {
		*dir = vm_vec_new(1.0f, 0.0f, 0.0f);
		return 0.0f;
	}
	vm_vec_copy_scale(dir, point, 1.0f / len);
	return len;
}

} // namespace

HudGaugeRadarOrb::HudGaugeRadarOrb()
    : HudGaugeRadar(Orb_gauge_object, 255, 255, 255)
{
	for (int i = 0; i < Ring_points; ++i) {
		// The points are 22.5 degrees apart and the first is not repeated at the end;
		// drawOutlinesHtl closes the ring itself.
		const float a = static_cast<float>(i) * PI2 / static_cast<float>(Ring_points);
		orb_ring_yz[i] = vm_vec_new(0.0f, std::cos(a), std::sin(a));
		orb_ring_xy[i] = vm_vec_new(std::cos(a), std::sin(a), 0.0f);
		orb_ring_xz[i] = vm_vec_new(std::cos(a), 0.0f, std::sin(a));
	}
	gr_init_alphacolor(&Orb_color_orange, 192, 96, 32, 192);
	gr_init_alphacolor(&Orb_color_teal, 48, 160, 96, 192);
	gr_init_alphacolor(&Orb_color_purple, 112, 16, 192, 192);
	gr_init_alphacolor(&Orb_crosshairs, 255, 255, 255, 192);
}

// Returns the gauge, as initBitmaps does, so that the calls can be chained.
HudGaugeRadarOrb* HudGaugeRadarOrb::initCenterOffsets(float x, float y)
{
	Radar_center_offsets[0] = x;
	Radar_center_offsets[1] = y;
	return this;
}

HudGaugeRadarOrb* HudGaugeRadarOrb::initBitmaps(const char* fname)
{
	hud_frames_load(&Radar_gauge, fname);
	return this;
}

void HudGaugeRadarOrb::pageIn()
{
	hud_frames_page_in(Radar_gauge);
}

void HudGaugeRadarOrb::render(float, bool config)
{
	// A frame is started here only when none is open, and the same flag decides on ending it, so a
	// caller's frame is left open.
	const bool own_frame = !g3_in_frame();
	if (own_frame) {
		g3_start_frame(1);
	}
	// In the config screen the sensor state is not even asked for, and the picture and range text
	// are drawn without it.
	const bool ok_to_blit = config || updateSensorState();

	setGaugeColor(HUD_C_NONE, config);
	blitGauge(config);
	drawRange(config);

	if (!config) {
		// Without a background there is no viewport: the 3D part is left out, the static goes on.
		const bool view = setupViewHtl();
		if (view) {
			drawOutlinesHtl();
		}
		updateStatic(config);
		if (ok_to_blit) {
			if (view) {
				// While static plays, each blip takes the distorted path, before flicker and icons
				// are considered.
				drawBlipsSorted(Radar_static_playing ? 1 : 0);
			}
			if (Radar_static_playing) {
				playStaticSound();
			} else {
				stopStaticSound();
			}
		} else {
			stopStaticSound();
		}
		if (view) {
			doneDrawingHtl();
		}
	}

	if (own_frame) {
		g3_end_frame();
	}
}

void HudGaugeRadarOrb::blitGauge(bool config)
{
	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	// The config screen has its own coordinates and scale, and needs the gauge's screen rectangle
	// for the mouse. Without a loaded bitmap w and h stay 0 and the rectangle is empty.
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
		int w = 0, h = 0;
		if (Radar_gauge.first_frame >= 0) {
			bm_get_info(Radar_gauge.first_frame, &w, &h);
		}
		hud_config_set_mouse_coords(gauge_config_id, x, x + static_cast<int>(static_cast<float>(w) * scale), y,
		                            y + static_cast<int>(static_cast<float>(h) * scale));
	}
	// Frame 1 is the picture; a single frame would name whatever bitmap follows it.
	if (Radar_gauge.first_frame >= 0 && Radar_gauge.num_frames > 1) {
		renderBitmap(Radar_gauge.first_frame + 1, x, y, scale, config);
	}
}

bool HudGaugeRadarOrb::setupViewHtl()
{
	if (Radar_gauge.first_frame < 0 || Radar_gauge.num_frames <= 0) {
		return false;
	}
	int w = 0, h = 0;
	bm_get_info(Radar_gauge.first_frame, &w, &h);
	if (w <= 0 || h <= 0) {
		return false;
	}
	setClip(position[0], position[1], w, h);
	// The camera is saved before g3_set_view_matrix replaces it, so that doneDrawingHtl can put it
	// back for whatever is drawn after the gauge.
	hud_save_restore_camera_data(1);
	g3_set_view_matrix(&Orb_eye_position, &vmd_identity_matrix, Orb_fov);
	gr_set_proj_matrix(Orb_fov, static_cast<float>(w) / static_cast<float>(h), Orb_near, Orb_far);
	// Eye_position and Eye_matrix now hold the orb's camera, so this call has to come after
	// g3_set_view_matrix.
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
	// Without depth testing, later drawing covers earlier drawing, which is why the order in
	// drawBlipsSorted matters.
	gr_zbuffer_set(GR_ZBUFF_NONE);
	return true;
}

// Undoes setupViewHtl, the view matrix before the projection as they were set the other way round.
// Call it only after a setup that returned true.
void HudGaugeRadarOrb::doneDrawingHtl()
{
	gr_end_view_matrix();
	gr_end_proj_matrix();
	hud_save_restore_camera_data(0);
	resetClip();
	gr_zbuffer_set(GR_ZBUFF_FULL);
}

// Turns a ring point from the ship's axes into world axes and maps its angle from world +z
// linearly to alpha: a point at right angles to that axis gets 96. Without a player the result is
// 0 and the rings are invisible.
int HudGaugeRadarOrb::calcAlpha(const vec3d* pt) const
{
	if (pt == nullptr || Player_obj == nullptr) {
		return 0;
	}
	vec3d world;
	vm_vec_unrotate(&world, pt, &Player_obj->orient);
	vec3d dir;
	split_point(&world, &dir);
	// Rounding can push a unit vector's z just past 1, where acos gives NaN and the cast to int
	// would be undefined.
	const float d = std::clamp(dir.xyz.z, -1.0f, 1.0f);
	return static_cast<int>(192.0f * std::fabs(std::acos(d)) / PI);
}

void HudGaugeRadarOrb::drawOutlinesHtl()
{
	const matrix* player_orient = Player_obj != nullptr ? &Player_obj->orient : &vmd_identity_matrix;
	// Two nested instances: the ship's orientation inside, the half turn outside. Both must be
	// ended below with the same flag they were started with.
	g3_start_instance_matrix(&vmd_zero_vector, &view_perturb, true);
	g3_start_instance_matrix(&vmd_zero_vector, player_orient, true);

	gr_set_color(255, 255, 255);
	vec3d centre = vmd_zero_vector;
	g3_render_sphere(&centre, 0.05f);

	gr_set_line_width(2.0f);
	struct ring {
		const vec3d* points;
		const color* clr;
	};
	const ring rings[] = {
	    {orb_ring_xy, &Orb_color_orange}, {orb_ring_xz, &Orb_color_teal}, {orb_ring_yz, &Orb_color_purple}};
	for (int i = 0; i < Ring_points; ++i) {
		// The first segment joins the last point to point 0 and so closes the ring.
		const int prev = i == 0 ? Ring_points - 1 : i - 1;
		for (const ring& rg : rings) {
			color c;
			// A segment has a single alpha, taken at its starting point, so the fade goes round
			// the ring in 16 steps.
			gr_init_alphacolor(&c, rg.clr->red, rg.clr->green, rg.clr->blue, calcAlpha(&rg.points[prev]));
			g3_render_line_3d(&c, false, &rg.points[prev], &rg.points[i]);
		}
	}
	gr_set_line_width(1.0f);

	g3_done_instance(true);
	g3_done_instance(true);
}

// Draws the dim lists of all kinds first and the bright ones after them, so bright contacts cover
// dim ones. Within one brightness tagged ships come last and end up on top.
void HudGaugeRadarOrb::drawBlipsSorted(int distort)
{
	static const int Kind_order[MAX_BLIP_TYPES] = {BLIP_JUMP_NODE, BLIP_ARRIVING, BLIP_NAV_OR_CARGO,
	                                                BLIP_SHIP,      BLIP_WEAPON,   BLIP_TAGGED};
	g3_start_instance_matrix(&vmd_zero_vector, &view_perturb, false);
	// Cleared for each pass; drawBlips overwrites it when it meets the targeted blip.
	target_position = vmd_zero_vector;
	for (int bright = 0; bright < 2; ++bright) {
		for (const int kind : Kind_order) {
			drawBlips(kind, bright, distort);
		}
	}
	if (radar_target_id_flags & RTIF_CROSSHAIRS) {
		drawCrosshairs(&target_position);
	}
	g3_done_instance(false);
}

void HudGaugeRadarOrb::drawBlips(int blip_type, int bright, int distort)
{
	Assertion((blip_type >= 0) && (blip_type < MAX_BLIP_TYPES), "(blip_type >= 0) && (blip_type < MAX_BLIP_TYPES)");
	if (blip_type < 0 || blip_type >= MAX_BLIP_TYPES) {
		return;
	}
	font::set_font(0);
	blip* head = bright ? &Blip_bright_list[blip_type] : &Blip_dim_list[blip_type];
	// The heads are null until radar_null_nblips first runs, and the loop below would then follow
	// a null pointer. An initialised empty list points to itself and ends the loop at once.
	if (head->next == nullptr) {
		return;
	}
	for (blip* b = head->next; b != head; b = b->next) {
		if (b->blip_color != nullptr) {
			gr_set_color_fast(b->blip_color);
		}
		vec3d point;
		plotBlip(b, &point);
		const bool is_target = (b->flags & BLIP_FLAG_TARGET) != 0;
		if (is_target) {
			// The radius doubles as the target mark: the contact drawing functions compare rad
			// with Radar_blip_radius_target to decide on pulse, blink and size.
			b->rad = Radar_blip_radius_target;
			target_position = point;
		} else {
			b->rad = Radar_blip_radius_normal;
		}
		const bool has_icon = b->radar_image_2d >= 0 || b->radar_color_image_2d >= 0;
		const bool icon_mode = Radar_2d_icon_mode == RadarIconMode::On ||
		                       (Radar_2d_icon_mode == RadarIconMode::TargetOnly && is_target);
		// The first match wins: static beats flicker and flicker beats the icon, so a distorted or
		// flickering ship is drawn as a sphere even if it has an icon.
		if (distort) {
			blipDrawDistorted(b, &point);
		} else if (b->flags & BLIP_FLAG_FLICKER) {
			blipDrawFlicker(b, &point);
		} else if (icon_mode && has_icon) {
			drawContactImage(&point, b->rad, b->radar_image_2d, b->radar_color_image_2d, b->radar_projection_size);
		} else {
			drawContactHtl(&point, b->rad);
		}
	}
}

// Keeps the direction and replaces the distance by its ratio to the bright range. With a bright
// range of 1500, a contact at 1500 lands at 1.0, one at 600 on the inner shell at 0.75 and one at
// 3000 on the outer at 1.25.
void HudGaugeRadarOrb::plotBlip(const blip* b, vec3d* point) const
{
	split_point(&b->position, point);
	// The bright range is never 0 once a contact was plotted; a gauge drawn before that keeps the
	// inner shell.
	const float ratio = Radar_bright_range > 0.0f ? b->dist / Radar_bright_range : 0.0f;
	vm_vec_scale(point, std::clamp(ratio, 0.75f, 1.25f));
}

void HudGaugeRadarOrb::drawContactHtl(const vec3d* point, int rad)
{
	float size = std::max(contact_size(point), static_cast<float>(rad));
	float divisor = 300.0f;
	if (rad == Radar_blip_radius_target) {
		if (radar_target_id_flags & RTIF_PULSATE) {
			size *= pulse();
		}
		if ((radar_target_id_flags & RTIF_BLINK) && blink_phase_off()) {
			return;
		}
		// The smaller divisor makes a target three times as large: size 6 gives a sphere of 0.02
		// normally and 0.06 here.
		divisor = 100.0f;
	}
	vec3d at = *point;
	g3_render_sphere(&at, size / divisor);
	vec3d base;
	// The stalk starts where the contact's direction meets the unit sphere, so it points outward
	// beyond the bright range and inward within it.
	split_point(point, &base);
	g3_render_line_3d(false, &base, point);
}

void HudGaugeRadarOrb::drawContactImage(const vec3d* point, int rad, int idx, int clr_idx, float mult)
{
	// A coloured icon without a plain one is measured itself.
	int w = 0, h = 0;
	const int measured = idx >= 0 ? idx : clr_idx;
	if (measured < 0 || bm_get_info(measured, &w, &h) < 0 || w <= 0 || h <= 0) {
		drawContactHtl(point, rad);
		return;
	}
	// Height follows width: a 64 by 32 image has aspect 0.5 and is drawn half as high as it is
	// wide.
	const float aspect = w == h ? 1.0f : static_cast<float>(h) / static_cast<float>(w);

	// Starts from the normal radius even for a target, unlike the sphere; a target's icon grows
	// through the pulse and RTIF_ENLARGE alone.
	float size = std::max(contact_size(point), static_cast<float>(Radar_blip_radius_normal));
	// The ship table's multiplier; none that would hide or mirror the icon.
	if (mult <= 0.0f) {
		mult = 1.0f;
	}
	size *= mult;
	if (rad == Radar_blip_radius_target) {
		if (radar_target_id_flags & RTIF_PULSATE) {
			size *= pulse();
		}
		if ((radar_target_id_flags & RTIF_BLINK) && blink_phase_off()) {
			return;
		}
		if (radar_target_id_flags & RTIF_ENLARGE) {
			size *= 1.3f;
		}
	}

	vec3d at = *point;
	matrix orient = vmd_identity_matrix;
	// The plain icon is tinted with the current colour, which drawBlips set from the blip. The
	// coloured one goes over it in its own colours.
	if (idx >= 0) {
		material mat;
		material_set_unlit_color(&mat, idx, &gr_screen.current_color, true, false);
		g3_render_rect_oriented(&mat, &at, &orient, size / 35.0f, aspect * size / 35.0f);
	}
	if (clr_idx >= 0) {
		material mat;
		material_set_unlit(&mat, clr_idx, 1.0f, true, false);
		g3_render_rect_oriented(&mat, &at, &orient, size / 35.0f, aspect * size / 35.0f);
	}
}

// Picks a new random direction around the true one on each call, so the contact jumps from frame
// to frame. Without an EMP effect its distance is left as it was.
void HudGaugeRadarOrb::blipDrawDistorted(blip* b, const vec3d* point)
{
	vec3d dir;
	float len = split_point(point, &dir);
	float angle = 20.0f;
	if (emp_active_local()) {
		const float intensity = emp_current_intensity();
		angle = frand_range(-3.0f, 3.0f) * frand_range(0.0f, intensity) * 20.0f;
		len *= frand_range(std::max(0.75f, 0.75f * intensity), std::min(1.25f, 1.25f * intensity));
		// Whatever the random factor gave, the contact stays between the inner and outer shell.
		len = std::clamp(len, 0.75f, 1.25f);
	}
	vec3d out;
	vm_vec_random_cone(&out, &dir, angle);
	vm_vec_scale(&out, len);
	drawContactHtl(&out, b->rad);
}

void HudGaugeRadarOrb::blipDrawFlicker(blip* b, const vec3d* point)
{
	// b must point into Blips, since its index picks the channel: odd entries use 0, even ones 1.
	// The blips of a channel go on and off together, switched by the first one drawn after its
	// timer ran out.
	const int channel = ((b - Blips) & 1) ? 0 : 1;
	if (timestamp_elapsed(Radar_flicker_timer[channel])) {
		Radar_flicker_timer[channel] = _timestamp_rand(50, 1000);
		Radar_flicker_on[channel] = !Radar_flicker_on[channel];
	}
	if (!Radar_flicker_on[channel]) {
		return;
	}
	vec3d dir;
	float len = split_point(point, &dir);
	float angle = 10.0f;
	// About half of the visible draws also change the cone, to between 1 and 20, and shift the
	// distance within the shells.
	if (util::Random::flip_coin()) {
		angle *= frand_range(0.1f, 2.0f);
		len = std::clamp(len * frand_range(0.75f, 1.25f), 0.75f, 1.25f);
	}
	vec3d out;
	vm_vec_random_cone(&out, &dir, angle);
	vm_vec_scale(&out, len);
	drawContactHtl(&out, b->rad);
}

void HudGaugeRadarOrb::drawCrosshairs(const vec3d* point)
{
	struct arm {
		float x0, y0, x1, y1;
	};
	// Each arm leaves a gap of 0.05 round the contact and ends 0.15 from it. The offsets are in
	// the axes of the instance drawBlipsSorted has open, so the call must come before that
	// instance ends.
	const arm arms[] = {{-0.05f, 0.0f, -0.15f, 0.0f}, {0.05f, 0.0f, 0.15f, 0.0f},
	                    {0.0f, -0.05f, 0.0f, -0.15f}, {0.0f, 0.05f, 0.0f, 0.15f}};
	for (const arm& a : arms) {
		vec3d from = *point;
		vec3d to = *point;
		from.xyz.x += a.x0;
		from.xyz.y += a.y0;
		to.xyz.x += a.x1;
		to.xyz.y += a.y1;
		g3_render_line_3d(&Orb_crosshairs, false, &from, &to);
	}
}
