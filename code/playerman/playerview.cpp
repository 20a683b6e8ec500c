/*
 * Turns view keys and stick readings into camera angles and distances. The slew, chase and
 * external functions each serve one kind of view and share state through the Viewer_mode bits. In
 * do_view_slew those bits change after view_modify has used them, so a lock, padlock or centring
 * request shapes the angles on the next call. Target tracking writes the same chase_slew_angles as
 * free look.
 */
#include "playerman/playerview.h"

#include "ai/ai.h"
#include "controlconfig/controlsconfig.h"
#include "debugconsole/console.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "hud/hudtarget.h"
#include "localization/localize.h"
#include "object/object.h"
#include "playerman/playercontrol.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

#include <cmath>

angles chase_slew_angles = {0.0f, 0.0f, 0.0f};
angles Viewer_slew_angles_delta = {0.0f, 0.0f, 0.0f};
angles Viewer_external_angles_delta = {0.0f, 0.0f, 0.0f};
float camera_zoom_scale = 1.0f;

namespace {

constexpr float Max_view_distance = 30000.0f;

float clampf(float v, float lo, float hi)
{
	return v < lo ? lo : (v > hi ? hi : v);
}

// Corrects by one full turn at most, so the input must lie within three PI of zero to end up
// within PI of it.
float wrap_pi(float a)
{
	if (a > PI) {
		a -= PI2;
	} else if (a < -PI) {
		a += PI2;
	}
	return a;
}

object* viewed_object()
{
	if ((Viewer_mode & VM_OTHER_SHIP) && Player_ai != nullptr && Player_ai->target_objnum >= 0) {
		return &Objects[Player_ai->target_objnum];
	}
	return Player_obj;
}

float hold(int action)
{
	return check_control_timef(action);
}

} // namespace

void reset_angles(angles* ap)
{
	ap->p = ap->b = ap->h = 0.0f;
}

void view_modify(angles* ma, angles* da, float max_p, float max_h)
{
	float t = 0.0f, u = 0.0f, h = 0.0f, v = 0.0f;
	if (Viewer_mode & VM_CENTERING) {
		reset_angles(ma);
		return;
	}
	if (Viewer_mode & VM_CAMERA_LOCKED) {
		if (Viewer_mode & VM_EXTERNAL) {
			return;
		}
		// Padlock angles are set outright and return before the clamp. The rear view needs this:
		// its half turn lies beyond the third of a turn that do_view_slew passes as max_h.
		if (Viewer_mode & VM_PADLOCK_ANY) {
			if (Viewer_mode & VM_PADLOCK_UP) {
				ma->h = 0.0f;
				ma->p = -max_p;
			} else if (Viewer_mode & VM_PADLOCK_REAR) {
				ma->h = -PI;
				ma->p = 0.0f;
			} else if (Viewer_mode & VM_PADLOCK_RIGHT) {
				ma->h = max_h;
				ma->p = 0.0f;
			} else {
				ma->h = -max_h;
				ma->p = 0.0f;
			}
			return;
		}
		// No head tracker on this build: the locked view does not move.
	} else {
		t = hold(YAW_RIGHT) - hold(YAW_LEFT);
		u = hold(PITCH_FORWARD) - hold(PITCH_BACK);
		int axis[5];
		control_get_axes_readings(axis, flRealframetime);
		h = static_cast<float>(axis[0]) / 65536.0f;
		v = -(static_cast<float>(axis[1]) / 65536.0f);
	}
	// With the camera locked the inputs are all zero, so the angles keep their values and only
	// pass through the final clamp.
	reset_angles(da);
	if (t != 0.0f) {
		da->h += t;
	}
	if (h != 0.0f) {
		da->h += h;
	}
	if (u != 0.0f) {
		da->p += u;
	}
	if (v != 0.0f) {
		da->p += v;
	}
	// Keys and stick add up, so the sum is capped: both pushed fully turn the view no faster than
	// one.
	da->h = clampf(da->h, -1.0f, 1.0f);
	da->p = clampf(da->p, -1.0f, 1.0f);
	// The inside view turns at up to two radians per second of flFrametime. The external camera,
	// or any view at a compression below 65536, turns at up to one per second of real time. Full
	// input over 0.02 seconds thus adds 0.04 or 0.02.
	if (Game_time_compression >= 65536 && !(Viewer_mode & VM_EXTERNAL)) {
		ma->p += 2.0f * da->p * flFrametime;
		ma->b += 2.0f * da->b * flFrametime;
		ma->h += 2.0f * da->h * flFrametime;
	} else {
		ma->p += da->p * flRealframetime;
		ma->b += da->b * flRealframetime;
		ma->h += da->h * flRealframetime;
	}
	ma->p = clampf(ma->p, -max_p, max_p);
	ma->h = clampf(ma->h, -max_h, max_h);
}

void chase_angles_to_value(angles* ap, angles* bp, int scale)
{
	if (ap->p == bp->p && ap->h == bp->h) {
		return;
	}
	// The share of the gap closed is scale times the frame time, capped at one so that a long
	// frame cannot overshoot. Scale 5 over 0.02 seconds closes a tenth, taking 1.0 to 0.9 when the
	// goal is 0.
	const float k = clampf(1.0f - static_cast<float>(scale) * flRealframetime, 0.0f, 1.0f);
	if (std::fabs(ap->p - bp->p) < 0.005f && std::fabs(ap->h - bp->h) < 0.005f) {
		ap->p = bp->p;
		ap->h = bp->h;
		return;
	}
	ap->p -= (ap->p - bp->p) * (1.0f - k);
	ap->h -= (ap->h - bp->h) * (1.0f - k);
}

void do_view_track_target()
{
	object* target = (Player_ai != nullptr && Player_ai->target_objnum >= 0) ? &Objects[Player_ai->target_objnum] : nullptr;
	if (target == nullptr || Player_obj == nullptr || (Viewer_mode & VM_OTHER_SHIP)) {
		// The XOR clears the tracking bit only if it is already set, as it is when do_view_slew
		// calls.
		Viewer_mode ^= VM_TRACK;
		chase_slew_angles.p = 0.0f;
		chase_slew_angles.h = 0.0f;
		return;
	}
	vec3d aim = target->pos;
	if (Player_ai->targeted_subsys != nullptr) {
		get_subsystem_world_pos(target, Player_ai->targeted_subsys, &aim);
	}
	vec3d aim_local, player_local, forward_local, to_aim;
	// Aim point and player position are both turned into the ship's axes, so their difference is
	// the target's direction as seen from the ship, whatever its attitude.
	vm_vec_rotate(&aim_local, &aim, &Player_obj->orient);
	vm_vec_rotate(&player_local, &Player_obj->pos, &Player_obj->orient);
	vm_vec_rotate(&forward_local, &Player_obj->orient.vec.fvec, &Player_obj->orient);
	vm_vec_sub(&to_aim, &aim_local, &player_local);
	vm_vec_normalize_safe(&to_aim);
	angles a, f;
	vm_extract_angles_vector(&a, &to_aim);
	vm_extract_angles_vector(&f, &forward_local);
	// Wrapping must come before the clamp: a difference of 3.5 wraps to about -2.78 and stops at
	// -2.09, while unwrapped it would stop at +2.09, on the wrong side.
	chase_slew_angles.h = wrap_pi(f.h - a.h);
	chase_slew_angles.p = -(f.p - a.p);
	chase_slew_angles.p = clampf(chase_slew_angles.p, -PI_2, PI_2);
	chase_slew_angles.h = clampf(chase_slew_angles.h, -PI2 / 3.0f, PI2 / 3.0f);
}

void do_view_slew()
{
	view_modify(&chase_slew_angles, &Viewer_slew_angles_delta, PI_2, PI2 / 3.0f);
	if ((Viewer_mode & VM_TRACK) && !Slew_locked) {
		do_view_track_target();
		Viewer_mode |= VM_CAMERA_LOCKED;
		return;
	}
	if (!Slew_locked) {
		static const struct {
			int action;
			int bit;
		} padlocks[] = {
			{PADLOCK_UP, VM_PADLOCK_UP},
			{PADLOCK_DOWN, VM_PADLOCK_REAR},
			{PADLOCK_RIGHT, VM_PADLOCK_RIGHT},
			{PADLOCK_LEFT, VM_PADLOCK_LEFT},
		};
		// The first pressed key in table order wins. Returning here keeps the padlock bits, which
		// the code below drops on the first call without a padlock key.
		for (const auto& padlock : padlocks) {
			if (check_control(padlock.action)) {
				Viewer_mode |= padlock.bit | VM_CAMERA_LOCKED;
				Viewer_mode &= ~VM_CENTERING;
				return;
			}
		}
	}
	if (Viewer_mode & VM_PADLOCK_ANY) {
		Viewer_mode &= ~VM_PADLOCK_ANY;
		Viewer_mode |= VM_CENTERING | VM_CAMERA_LOCKED;
	}
	if (Viewer_mode & VM_CENTERING) {
		if (Viewer_slew_angles.h == 0.0f && Viewer_slew_angles.p == 0.0f) {
			Viewer_mode &= ~VM_CENTERING;
		}
		Viewer_mode |= VM_CAMERA_LOCKED;
	}
	// Releasing the slew key leaves the camera unlocked, which the second branch takes as its
	// signal to recentre and lock.
	if (hold(VIEW_SLEW) != 0.0f && !Slew_locked) {
		Viewer_mode &= ~VM_CAMERA_LOCKED;
	} else if (hold(VIEW_CENTER) != 0.0f || !(Viewer_mode & VM_CAMERA_LOCKED)) {
		Viewer_mode |= VM_CENTERING | VM_CAMERA_LOCKED;
	}
}

void do_view_chase()
{
	if (Viewer_mode & VM_TRACK) {
		reset_angles(&Viewer_slew_angles);
		reset_angles(&chase_slew_angles);
		Viewer_mode &= ~VM_TRACK;
	}
	if (hold(VIEW_CENTER) != 0.0f) {
		Viewer_chase_info.distance = 0.0f;
	}
	const object* viewed = viewed_object();
	const float radius = viewed != nullptr ? viewed->radius : 0.0f;
	const float delta = hold(VIEW_DIST_INCREASE) - hold(VIEW_DIST_DECREASE);
	// The radius term keeps the step above zero even at distance 0. With radius 50 and distance
	// 250, full input changes the distance by 350 / 35 = 10 at zoom scale 1.
	Viewer_chase_info.distance += -delta * (2.0f * radius + Viewer_chase_info.distance) / 35.0f * camera_zoom_scale;
	Viewer_chase_info.distance = clampf(Viewer_chase_info.distance, 0.0f, Max_view_distance);
	Viewer_mode |= VM_CAMERA_LOCKED;
}

void do_view_external()
{
	const object* viewed = viewed_object();
	if (Viewer_mode & VM_TRACK) {
		reset_angles(&Viewer_slew_angles);
		reset_angles(&chase_slew_angles);
		Viewer_mode &= ~VM_TRACK;
	}
	// Limits of a full turn each way let the camera circle without a stop, because the wraps at
	// the end bring both angles back within half a turn.
	view_modify(&Viewer_external_info.angles, &Viewer_external_angles_delta, PI2, PI2);
	if (hold(VIEW_CENTER) != 0.0f) {
		Viewer_external_info.angles.p = 0.0f;
		Viewer_external_info.angles.h = 0.0f;
		if (viewed != nullptr) {
			Viewer_external_info.preferred_distance = 2.0f * viewed->radius;
		}
	}
	const float delta = hold(VIEW_DIST_INCREASE) - hold(VIEW_DIST_DECREASE);
	if (delta != 0.0f) {
		const float current = Viewer_external_info.current_distance;
		Viewer_external_info.preferred_distance =
			clampf(current + delta * (current / 25.0f) * camera_zoom_scale, 0.0f, Max_view_distance);
	}
	Viewer_external_info.angles.p = wrap_pi(Viewer_external_info.angles.p);
	Viewer_external_info.angles.h = wrap_pi(Viewer_external_info.angles.h);
}

DCF(camera_speed, "Sets the camera zoom scale")
{
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("Camera zoom scale is %f\n", camera_zoom_scale);
		return;
	}
	dc_stuff_float(&camera_zoom_scale);
	dc_printf("Camera zoom scale set to %f\n", camera_zoom_scale);
}

void player_display_padlock_view()
{
	if (Viewer_mode & (VM_EXTERNAL | VM_CHASE)) {
		return;
	}
	const char* text = nullptr;
	if (Viewer_mode & VM_PADLOCK_UP) {
		text = XSTR("top view", 101);
	} else if (Viewer_mode & VM_PADLOCK_REAR) {
		text = XSTR("rear view", 102);
	} else if (Viewer_mode & VM_PADLOCK_LEFT) {
		text = XSTR("left view", 103);
	} else if (Viewer_mode & VM_PADLOCK_RIGHT) {
		text = XSTR("right view", 104);
	}
	if (text == nullptr) {
		return;
	}
	color green;
	gr_init_color(&green, 0, 255, 0);
	// Shown for this frame only: the label follows the view while it is held.
	HUD_fixed_printf(0.01f, green, "%s", text);
}
