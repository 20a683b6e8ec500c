/*
 * Builds the player's control_info once per frame from keys, buttons, axes and scripts, then
 * passes it to the flight physics. read_player_controls drives this: in normal flight it runs
 * read_keyboard_controls, then the flight cursor, then the script exchange, while in the warpout
 * stages warpout_drive steers the throttle instead. Pitch, heading and cruise throttle survive
 * from frame to frame inside Player->ci, and the rest is rebuilt. Several sources write the cruise
 * throttle, so override_analog_throttle decides whether the absolute throttle axis may take it
 * back.
 */
#include "playerman/playercontrol.h"

#include "ai/ai.h"
#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudgauges.h"
#include "hud/hudmessage.h"
#include "io/joy_ff.h"
#include "io/key.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "object/objectdock.h"
#include "options/Option.h"
#include "options/OptionBuilder.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "playerman/playerview.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "sound/sound.h"
#include "vantor2/vantor2.h"

#include <algorithm>
#include <cmath>

FlightMode Player_flight_mode = FlightMode::ShipLocked;
angles Player_flight_cursor = {0.0f, 0.0f, 0.0f};
float Player_flight_cursor_sensitivity = 1.0f;
float Flight_cursor_extent = 0.348f;
float Flight_cursor_deadzone = 0.02f;
// Tested as bit flags: the steering and full control bits make read_player_controls exchange
// Player->ci with Player->lua_ci.
int lua_game_control = NORMAL_CONTROLS;
// toggle_glide and press_glide are two separate glide requests that cancel each other: exactly one
// set means glide, both or neither means normal flight.
int toggle_glide = 0;
int press_glide = 0;
// Non-zero stops countermeasures and afterburner starts from the keys and keeps the player's ship
// controls from reaching the physics; the primary and secondary fire counts are still raised.
int Player_use_ai = 0;

namespace {

const auto Flight_cursor_extent_option =
	options::OptionBuilder<float>("Game.FlightCursorExtent", options::LocalizedText{"Flight Cursor Extent", 1846},
	                              options::LocalizedText{"How far from the center the cursor can go.", 1847})
		.category({"Game", 1824})
		.level(options::ExpertLevel::Beginner)
		.range(0.0f, 0.698f)
		.default_val(0.348f)
		.importance(44)
		.bind_to(&Flight_cursor_extent)
		.finish();

// This range reaches above the lowest extents a player can pick, so the deadzone may be wider than
// the whole cursor range. apply_flight_cursor checks for that before dividing by the difference.
const auto Flight_cursor_deadzone_option =
	options::OptionBuilder<float>("Game.FlightCursorDeadzone", options::LocalizedText{"Flight Cursor Deadzone", 1848},
	                              options::LocalizedText{"How far from the center the cursor needs to go before registering.", 1849})
		.category({"Game", 1824})
		.level(options::ExpertLevel::Beginner)
		.range(0.0f, 0.349f)
		.default_val(0.02f)
		.importance(43)
		.bind_to(&Flight_cursor_deadzone)
		.finish();

// Whether the afterburner was on in the previous frame, so that start and stop are signalled on
// the change and not for as long as the key is held.
int afterburner_last = 0;
// The last throttle axis value that was accepted. The huge start value makes the first reading
// count as a movement.
float analog_throttle_last = 9e9f;
// Set when something other than the absolute axis has chosen the throttle. A resting lever would
// otherwise undo that choice in the next frame; moving it by more than 1.5 points hands control
// back to it.
int override_analog_throttle = 0;
// Cruise percent to restore when a glide ends, seeded on the first control read so that it holds a
// real value before any glide.
float savedspeed = 0.0f;
bool savedspeed_taken = false;

void play_ship_sound(GameSounds id)
{
	snd_play(gamesnd_get_game_sound(ship_get_sound(Player_obj, id)));
}

// Null when the player's object is absent or not a ship, for instance an observer, so callers must
// check the result.
ship* player_ship()
{
	return (Player_obj != nullptr && Player_obj->type == OBJ_SHIP) ? &Ships[Player_obj->instance] : nullptr;
}

// Speed matching is dropped first, or match_speed would overwrite the chosen throttle. The sound
// depends on the old percent, so the new one is stored after the comparison; choosing the current
// setting is silent.
void set_cruise_from_key(control_info* ci, float percent)
{
	player_clear_speed_matching();
	if (ci->forward_cruise_percent < percent) {
		play_ship_sound(GameSounds::THROTTLE_UP);
	} else if (ci->forward_cruise_percent > percent) {
		play_ship_sound(GameSounds::THROTTLE_DOWN);
	}
	ci->forward_cruise_percent = percent;
	override_analog_throttle = 1;
}

void read_throttle_keys(control_info* ci)
{
	button_info* bi = &Player->bi;
	if (button_info_query(bi, ONE_THIRD_THROTTLE)) {
		control_used(ONE_THIRD_THROTTLE);
		set_cruise_from_key(ci, 33.3f);
	}
	if (button_info_query(bi, TWO_THIRDS_THROTTLE)) {
		control_used(TWO_THIRDS_THROTTLE);
		set_cruise_from_key(ci, 66.6f);
	}
	// The 5 percent steps leave the matching flag alone. match_speed sees that the cruise percent
	// moved and ends matching itself, while a step already at its limit changes nothing and
	// matching goes on.
	if (button_info_query(bi, PLUS_5_PERCENT_THROTTLE)) {
		control_used(PLUS_5_PERCENT_THROTTLE);
		ci->forward_cruise_percent = std::min(ci->forward_cruise_percent + 5.0f, 100.0f);
	}
	if (button_info_query(bi, MINUS_5_PERCENT_THROTTLE)) {
		control_used(MINUS_5_PERCENT_THROTTLE);
		ci->forward_cruise_percent = std::max(ci->forward_cruise_percent - 5.0f, 0.0f);
	}
	if (button_info_query(bi, ZERO_THROTTLE)) {
		control_used(ZERO_THROTTLE);
		player_clear_speed_matching();
		// Silent if the throttle is already at zero or the ship is barely moving.
		if (ci->forward_cruise_percent > 0.0f && Player_obj->phys_info.fspeed > 0.5f) {
			play_ship_sound(GameSounds::ZERO_THROTTLE);
		}
		ci->forward_cruise_percent = 0.0f;
		override_analog_throttle = 1;
	}
	if (button_info_query(bi, MAX_THROTTLE)) {
		control_used(MAX_THROTTLE);
		player_clear_speed_matching();
		if (ci->forward_cruise_percent < 100.0f) {
			play_ship_sound(GameSounds::FULL_THROTTLE);
		}
		ci->forward_cruise_percent = 100.0f;
		override_analog_throttle = 1;
	}
}

// Sets the cruise throttle to follow the target's speed while matching is on. oldspeed is the
// cruise percent from before this frame's throttle keys, so a difference means that the player or
// the minimum speed rule changed it.
void match_speed(control_info* ci, float oldspeed)
{
	static int last_target = -1;
	const int target = Player_ai != nullptr ? Player_ai->target_objnum : -1;
	const bool changed = target != last_target;
	// Recorded even while matching is off; otherwise a target picked earlier would look new in the
	// first matching frame and cancel it at once.
	last_target = target;
	if (!(Player->flags & PLAYER_FLAGS_MATCHING_SPEED)) {
		return;
	}
	if (changed || target < 0 || ci->forward_cruise_percent != oldspeed) {
		Player->flags &= ~PLAYER_FLAGS_MATCHING_SPEED;
		return;
	}
	object* targeted = &Objects[target];
	float tspeed = targeted->phys_info.speed;
	// A docked ship may report no speed of its own while the group it belongs to moves, so the
	// speed of the docked group is used.
	if (tspeed < 0.1f) {
		Assertion(targeted->type == OBJ_SHIP, "targeted_objp->type == OBJ_SHIP");
		if (targeted->type == OBJ_SHIP && object_is_docked(targeted)) {
			tspeed = dock_calc_docked_speed(targeted);
		}
	}
	const float dist = vm_vec_dist(&Player_obj->pos, &targeted->pos);
	// Slows the approach near the target: at distance 40 the factor is 0.5 + 0.2 = 0.7. It reaches
	// 1 at distance 100, so the speed doesn't jump at the boundary.
	if (dist < 100.0f) {
		tspeed *= 0.5f + dist / 200.0f;
	}
	// A gliding ship keeps its cruise setting, which read_glide manages. Otherwise the speed
	// becomes a percent of top speed, 30 of 60 giving 50. A faster target gives more than 100,
	// which read_axes clamps afterwards.
	if (!(Player_obj->phys_info.flags & (PHYS_GLIDING | PHYS_FORCE_GLIDE))) {
		const float max_speed = Player_obj->phys_info.max_vel.xyz.z;
		ci->forward_cruise_percent = max_speed > 0.0f ? tspeed / max_speed * 100.0f : 0.0f;
		override_analog_throttle = 1;
	}
}

void read_axes(control_info* ci, float frame_time)
{
	int axis[5];
	control_get_axes_readings(axis, frame_time);
	// Axis readings are fixed point, with 65536 standing for 1.0.
	const auto a = [&axis](int i) { return static_cast<float>(axis[i]) / 65536.0f; };
	if (Viewer_mode & VM_CAMERA_LOCKED) {
		if (check_control(BANK_WHEN_PRESSED)) {
			// Small stick noise is ignored here so that the ship doesn't slowly roll while the
			// bank modifier is held.
			if (std::fabs(a(0)) > 0.05f) {
				ci->bank -= a(0);
			}
		} else {
			ci->heading += a(0);
		}
		ci->pitch -= a(1);
	} else {
		// With the camera unlocked, the stick must not turn the ship, and the values kept from the
		// previous frame have to go too.
		ci->pitch = 0.0f;
		ci->heading = 0.0f;
	}
	ci->bank -= 1.5f * a(2);

	if (!Control_config[JOY_ABS_THROTTLE_AXIS].empty()) {
		// Stretches the axis by a tenth beyond both ends so that full and zero throttle can be
		// reached on a lever that stops short. A reading of 0 gives 110 and 65536 gives -10,
		// clamped below to 100 and 0; the middle, 32768, gives 50.
		const float scaled = static_cast<float>(axis[3]) * 1.2f / 65536.0f - 0.1f;
		const float newspeed = (1.0f - scaled) * 100.0f;
		if (!override_analog_throttle || std::fabs(newspeed - analog_throttle_last) > 1.5f) {
			ci->forward_cruise_percent = newspeed;
			analog_throttle_last = newspeed;
			override_analog_throttle = 0;
		}
	}
	if (!Control_config[JOY_REL_THROTTLE_AXIS].empty()) {
		// Full deflection moves the throttle by 100 points per second, independent of the frame
		// rate.
		ci->forward_cruise_percent += a(4) * 100.0f * frame_time;
	}
	ci->forward_cruise_percent = std::clamp(ci->forward_cruise_percent, 0.0f, 100.0f);
}

// Merges the two glide requests and switches PHYS_GLIDING when the result differs from the current
// state. Entering a glide stores the cruise percent and zeroes it; leaving restores it. A glide
// forced by PHYS_FORCE_GLIDE isn't ended here.
void read_glide(control_info* ci, ship* shipp, const ship_info* sip)
{
	physics_info* pi = &Player_obj->phys_info;
	if (button_info_query(&Player->bi, TOGGLE_GLIDING)) {
		control_used(TOGGLE_GLIDING);
		if (sip->can_glide) {
			toggle_glide = !toggle_glide;
		}
	}
	const int pressed = check_control(GLIDE_WHEN_PRESSED) ? 1 : 0;
	if (pressed != press_glide && sip->can_glide) {
		press_glide = !press_glide;
	}
	// Dropping both requests makes the code below end an unforced glide before the ship warps out.
	if (shipp->flags[Ship::Ship_Flags::Depart_warp]) {
		toggle_glide = press_glide = 0;
	}
	if (!sip->can_glide) {
		return;
	}
	const bool gliding = (pi->flags & PHYS_GLIDING) != 0;
	const bool forced = (pi->flags & PHYS_FORCE_GLIDE) != 0;
	if (toggle_glide || press_glide) {
		if (toggle_glide && press_glide) {
			if (gliding && !forced) {
				pi->flags &= ~PHYS_GLIDING;
				ci->forward_cruise_percent = savedspeed;
				// With the key still held, the check above sets this again in the next frame;
				// since the ship no longer glides then, nothing more happens until release, when
				// the toggle alone resumes the glide.
				press_glide = !press_glide;
				play_ship_sound(GameSounds::THROTTLE_UP);
			}
		} else if (!gliding) {
			pi->flags |= PHYS_GLIDING;
			// Must come before the throttle is zeroed, or the glide would end with the ship at a
			// standstill setting.
			savedspeed = ci->forward_cruise_percent;
			ci->forward_cruise_percent = 0.0f;
			override_analog_throttle = 1;
			if (sip->glide_start_snd.isValid()) {
				snd_play(gamesnd_get_game_sound(sip->glide_start_snd));
			} else {
				play_ship_sound(GameSounds::THROTTLE_DOWN);
			}
		}
	} else if (gliding && !forced) {
		pi->flags &= ~PHYS_GLIDING;
		ci->forward_cruise_percent = savedspeed;
		if (sip->glide_end_snd.isValid()) {
			snd_play(gamesnd_get_game_sound(sip->glide_end_snd));
		} else {
			play_ship_sound(GameSounds::THROTTLE_UP);
		}
	}
}

// Treats pitch and heading as movement of a cursor, then replaces them with a deflection based on
// how far the cursor lies from the center. The cursor keeps its position between frames, so the
// ship goes on turning after the stick is released.
void apply_flight_cursor(control_info* ci, const ship_info* sip)
{
	if (Player_flight_mode != FlightMode::FlightCursor && !sip->aims_at_flight_cursor) {
		return;
	}
	if (!(Viewer_mode & VM_CAMERA_LOCKED)) {
		Player_flight_cursor = {0.0f, 0.0f, 0.0f};
		ci->pitch = 0.0f;
		ci->heading = 0.0f;
		return;
	}
	const float max_aim = sip->aims_at_flight_cursor ? sip->flight_cursor_aim_extent : Flight_cursor_extent;
	Player_flight_cursor.p += 0.015f * ci->pitch * Player_flight_cursor_sensitivity;
	Player_flight_cursor.h += 0.015f * ci->heading * Player_flight_cursor_sensitivity;
	float mag = std::sqrt(Player_flight_cursor.p * Player_flight_cursor.p + Player_flight_cursor.h * Player_flight_cursor.h);
	// Scaling both parts by the same factor limits the cursor to a circle and keeps its direction.
	if (mag > max_aim) {
		Player_flight_cursor.p *= max_aim / mag;
		Player_flight_cursor.h *= max_aim / mag;
		mag = max_aim;
	}
	const float dz = Flight_cursor_deadzone;
	// Rescales so that the turn starts at zero on the deadzone's edge and reaches 1 at the rim.
	// With deadzone 0.02, extent 0.348 and a cursor at pitch 0.184, the result is 0.164 / 0.328 =
	// 0.5. The second test avoids dividing by zero or a negative range.
	if (mag > dz && max_aim > dz) {
		ci->pitch = Player_flight_cursor.p * (mag - dz) / mag / (max_aim - dz);
		ci->heading = Player_flight_cursor.h * (mag - dz) / mag / (max_aim - dz);
	} else {
		ci->pitch = 0.0f;
		ci->heading = 0.0f;
	}
}

// Flies the ship toward its warpout speed and, in stage 1, posts the event that ends the stage. In
// stage 1 an unforced warp that is no longer possible is called off with a message and a stop
// event.
void warpout_drive(object* objp)
{
	ship* shipp = &Ships[objp->instance];
	Warpout_time += flFrametime;
	const float target_speed = ship_get_warpout_speed(objp);
	physics_info* pi = &objp->phys_info;
	if (Player->control_mode == PCM_WARPOUT_STAGE1 && !Warpout_forced && !ship_can_warp_full_check(shipp)) {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Cannot warp out at this time.", 81));
		snd_play(gamesnd_get_game_sound(gamesnd_of(GameSounds::PLAYER_WARP_FAIL)));
		gameseq_post_event(GS_EVENT_PLAYER_WARPOUT_STOP);
	} else {
		if (Warpout_forced) {
			// The top speed is raised where needed because the throttle is a fraction of it, and
			// the warp speed may lie above what the ship normally reaches.
			pi->max_vel.xyz.z = 2.0f * target_speed;
		} else if (pi->max_vel.xyz.z < target_speed) {
			pi->max_vel.xyz.z = target_speed + 5.0f;
		}
		// Pushes harder the further the ship is below the target speed. With target 40, speed 10
		// and top speed 100, the throttle is (40 + 30) / 100 = 0.7, easing to 0.4 at the target.
		// An overshoot counts as no difference.
		const float diff = std::max(target_speed - pi->fspeed, 0.0f);
		// A forced warp at speed 0 leaves no top speed to divide by.
		Player->ci.forward = pi->max_vel.xyz.z > 0.0f ? (target_speed + diff) / pi->max_vel.xyz.z : 0.0f;
	}
	if (Player->control_mode == PCM_WARPOUT_STAGE1) {
		const int params = shipp->warpout_params_index;
		const int engage = (params >= 0 && static_cast<size_t>(params) < Warp_params.size())
		                       ? Warp_params[static_cast<size_t>(params)].warpout_engage_time
		                       : -1;
		// The engage time is in milliseconds; a negative one, or an invalid parameter index, falls
		// back to the general minimum.
		const float delay = engage >= 0 ? static_cast<float>(engage) / 1000.0f : Minimum_player_warpout_time;
		if (Warpout_time > delay) {
			// Relative error, so 38 against a target of 40 is 0.05. With a target of zero the
			// plain speed is compared instead, which avoids the division.
			const float mismatch =
				target_speed != 0.0f ? std::fabs(pi->fspeed - target_speed) / target_speed : pi->fspeed;
			if (mismatch < Target_warpout_match_percent) {
				gameseq_post_event(GS_EVENT_PLAYER_WARPOUT_DONE_STAGE1);
			}
		}
	}
}

} // namespace

// The physics the debug toggle swaps in for the player ship's own.
physics_info Alternate_physics;

// Clears a frame's input except for three values: pitch and heading, which the keys build up over
// several frames, and the cruise throttle, which stays where it was set.
void player_control_reset_ci(control_info* ci)
{
	const float pitch = ci->pitch;
	const float heading = ci->heading;
	const float cruise = ci->forward_cruise_percent;
	*ci = control_info();
	ci->pitch = pitch;
	ci->heading = heading;
	ci->forward_cruise_percent = cruise;
}

// Copies the axes that the method bits select; full control wins if both bits are set, and with
// neither bit nothing changes. A null source zeroes the selected axes. Fire counts are never
// copied, but full control with a null source clears them.
void copy_control_info(control_info* dest_ci, control_info* src_ci, int control_copy_method)
{
	if (dest_ci == nullptr) {
		return;
	}
	if (control_copy_method & LUA_FULL_CONTROLS) {
		if (src_ci == nullptr) {
			dest_ci->pitch = dest_ci->vertical = dest_ci->heading = dest_ci->sideways = dest_ci->bank = 0.0f;
			dest_ci->forward = dest_ci->forward_cruise_percent = 0.0f;
			dest_ci->fire_primary_count = dest_ci->fire_secondary_count = dest_ci->fire_countermeasure_count = 0;
			return;
		}
		dest_ci->pitch = src_ci->pitch;
		dest_ci->vertical = src_ci->vertical;
		dest_ci->heading = src_ci->heading;
		dest_ci->sideways = src_ci->sideways;
		dest_ci->bank = src_ci->bank;
		dest_ci->forward = src_ci->forward;
		dest_ci->forward_cruise_percent = src_ci->forward_cruise_percent;
	} else if (control_copy_method & LUA_STEERING_CONTROLS) {
		if (src_ci == nullptr) {
			dest_ci->pitch = dest_ci->heading = dest_ci->bank = 0.0f;
			return;
		}
		dest_ci->pitch = src_ci->pitch;
		dest_ci->heading = src_ci->heading;
		dest_ci->bank = src_ci->bank;
	}
}

void player_clear_speed_matching()
{
	if (Player != nullptr) {
		Player->flags &= ~(PLAYER_FLAGS_MATCHING_SPEED | PLAYER_FLAGS_AUTO_MATCH);
	}
}

// Toggles speed matching with the current target ship. Each text may be null or empty, in which
// case nothing is printed. Multiplayer observers are ignored.
void player_match_target_speed(char* no_target_text, char* match_off_text, char* match_on_text)
{
	if (Player == nullptr || Player_obj == nullptr) {
		return;
	}
	if ((Game_mode & GM_MULTIPLAYER) &&
	    ((Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER)) || Player_obj->type == OBJ_OBSERVER)) {
		return;
	}
	const auto show = [](const char* text) {
		if (text != nullptr && text[0] != '\0') {
			HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", text);
		}
	};
	const int target = Player_ai != nullptr ? Player_ai->target_objnum : -1;
	if (target < 0) {
		show(no_target_text);
		return;
	}
	object* targeted = &Objects[target];
	if (targeted->type != OBJ_SHIP) {
		return;
	}
	// Tested before the target's speed, so matching can be switched off even after the target has
	// stopped.
	if (Player->flags & PLAYER_FLAGS_MATCHING_SPEED) {
		Player->flags &= ~PLAYER_FLAGS_MATCHING_SPEED;
		show(match_off_text);
		return;
	}
	// A target that stands still can't be matched, unless it is docked to a group that is moving.
	if (targeted->phys_info.fspeed > 0.1f || (object_is_docked(targeted) && dock_calc_docked_fspeed(targeted) > 0.1f)) {
		Player->flags |= PLAYER_FLAGS_MATCHING_SPEED;
		show(match_on_text);
	}
}

// Fills ci for normal flight. The order matters: the throttle keys come first, then the minimum
// speed, speed matching, the axes and finally gliding, each able to override the cruise percent
// left by the one before.
void read_keyboard_controls(control_info* ci, float frame_time, physics_info* pi)
{
	if (!savedspeed_taken) {
		savedspeed = ci->forward_cruise_percent;
		savedspeed_taken = true;
	}
	// Taken before any throttle key is read, so that match_speed can detect a change.
	const float oldspeed = ci->forward_cruise_percent;
	player_control_reset_ci(ci);
	control_reset_lua_cache();

	if (Viewer_mode & VM_EXTERNAL) {
		control_used(VIEW_EXTERNAL);
		do_view_external();
	} else if (Viewer_mode & VM_CHASE) {
		do_view_chase();
	} else {
		do_view_slew();
	}
	chase_angles_to_value(&Viewer_slew_angles, &chase_slew_angles, 7);

	if (Viewer_mode & VM_CAMERA_LOCKED) {
		if (check_control(BANK_WHEN_PRESSED)) {
			// While the modifier is held, the yaw keys roll the ship instead of turning it.
			ci->bank = check_control_timef(BANK_LEFT) + check_control_timef(YAW_LEFT) -
			           check_control_timef(YAW_RIGHT) - check_control_timef(BANK_RIGHT);
			ci->heading = 0.0f;
		} else {
			const float kh = (check_control_timef(YAW_RIGHT) - check_control_timef(YAW_LEFT)) / 8.0f;
			// The turn builds up while a key is held: a key reading of 1 adds 0.125 to the heading
			// kept from the last frame. Releasing the key or reversing direction drops the old
			// value at once, so the ship doesn't first have to unwind it.
			if (kh == 0.0f || (kh > 0.0f && ci->heading < 0.0f) || (kh < 0.0f && ci->heading > 0.0f)) {
				ci->heading = 0.0f;
			}
			ci->bank = check_control_timef(BANK_LEFT) - check_control_timef(BANK_RIGHT);
			ci->heading += kh;
		}
		const float kp = (check_control_timef(PITCH_FORWARD) - check_control_timef(PITCH_BACK)) / 8.0f;
		if (kp == 0.0f || (kp > 0.0f && ci->pitch < 0.0f) || (kp < 0.0f && ci->pitch > 0.0f)) {
			ci->pitch = 0.0f;
		}
		ci->pitch += kp;
	}

	if (!(Game_mode & GM_DEAD) && Player != nullptr) {
		ci->forward = check_control_timef(FORWARD_THRUST) - check_control_timef(REVERSE_THRUST);
		ci->sideways = check_control_timef(RIGHT_SLIDE_THRUST) - check_control_timef(LEFT_SLIDE_THRUST);
		ci->vertical = check_control_timef(UP_SLIDE_THRUST) - check_control_timef(DOWN_SLIDE_THRUST);

		read_throttle_keys(ci);

		ship* shipp = player_ship();
		const ship_info* sip = shipp != nullptr ? &Ship_info[shipp->ship_info_index] : nullptr;
		// A ship with a minimum forward speed may not be throttled below it. Once it is no faster
		// than the minimum, reverse thrust is blocked and the cruise percent gets a floor: minimum
		// 20 and top speed 80 give 25.
		if (sip != nullptr && sip->min_vel.xyz.z > 0.0f && sip->min_vel.xyz.z >= pi->fspeed) {
			ci->forward = std::max(ci->forward, 0.0f);
			if (sip->max_vel.xyz.z > 0.0f) {
				ci->forward_cruise_percent =
					std::max(ci->forward_cruise_percent, sip->min_vel.xyz.z / sip->max_vel.xyz.z * 100.0f);
			}
			override_analog_throttle = 1;
		}

		const bool afterburner = check_control(AFTERBURNER) != 0;
		if (afterburner) {
			ci->forward = 1.0f;
			if (check_control(REVERSE_THRUST)) {
				ci->forward = -pi->max_rear_vel;
			}
		}

		match_speed(ci, oldspeed);
		read_axes(ci, frame_time);

		if (check_control(FIRE_PRIMARY)) {
			++ci->fire_primary_count;
			// Holding this key turns the shot into a debug shot, so the normal primary count goes
			// back to zero.
			if (key_is_pressed(KEY_LAPOSTRO)) {
				ci->fire_debug_count = ci->fire_primary_count;
				ci->fire_primary_count = 0;
			}
		}
		if (check_control(FIRE_SECONDARY)) {
			++ci->fire_secondary_count;
			// The next control update asks the server to fire; the ship status set carries actions only.
			if ((Game_mode & GM_MULTIPLAYER) && !MULTIPLAYER_MASTER && Net_player != nullptr) {
				Net_player->s_info.accum_buttons |= 1;
			}
		}
		if (button_info_query(&Player->bi, LAUNCH_COUNTERMEASURE) && !Player_use_ai) {
			control_used(LAUNCH_COUNTERMEASURE);
			++ci->fire_countermeasure_count;
			hud_gauge_popup_start(HUD_CMEASURE_GAUGE);
		}

		// Handing the ship to the AI counts as releasing the key, so a running afterburner gets
		// its stop signal.
		if (afterburner && !Player_use_ai) {
			if (!afterburner_last) {
				Assertion(Player_ship != nullptr, "Player_ship");
				if (sip != nullptr && sip->flags[Ship::Info_Flags::Afterburner]) {
					ci->afterburner_start = 1;
				} else {
					gamesnd_play_error_beep();
				}
			}
			afterburner_last = 1;
		} else {
			if (afterburner_last) {
				ci->afterburner_stop = 1;
			}
			afterburner_last = 0;
		}

		// Runs after every other throttle source, so the percent it saves is the final one and its
		// zero isn't overwritten in the same frame.
		if (shipp != nullptr) {
			read_glide(ci, shipp, sip);
		}
	}

	// An unlocked external camera takes over the steering input, including the bank that read_axes
	// still adds.
	if ((Viewer_mode & VM_EXTERNAL) && !(Viewer_mode & VM_CAMERA_LOCKED)) {
		ci->heading = ci->pitch = ci->bank = 0.0f;
	}
}

// Per-frame entry point: fills Player->ci according to the control mode, then lets the physics
// turn it into motion. Does nothing in photo mode or without an object or player.
void read_player_controls(object* objp, float frametime)
{
	if (game_is_photo_mode_active() || objp == nullptr || Player == nullptr) {
		return;
	}
	joy_ff_adjust_handling(static_cast<int>(objp->phys_info.speed));
	switch (Player->control_mode) {
	case PCM_NORMAL:
		read_keyboard_controls(&Player->ci, frametime, &objp->phys_info);
		if (objp->type == OBJ_SHIP) {
			const ship_info* sip = &Ship_info[Ships[objp->instance].ship_info_index];
			apply_flight_cursor(&Player->ci, sip);
			// These flags were wiped with the rest of the input this frame, so they have to be set
			// again from the ship class.
			if (sip->flags[Ship::Info_Flags::Dont_bank_when_turning]) {
				Player->ci.control_flags |= CIF_DONT_BANK_WHEN_TURNING;
			}
			if (sip->flags[Ship::Info_Flags::Dont_clamp_max_velocity]) {
				Player->ci.control_flags |= CIF_DONT_CLAMP_MAX_VELOCITY;
			}
			if (sip->flags[Ship::Info_Flags::Instantaneous_acceleration]) {
				Player->ci.control_flags |= CIF_INSTANTANEOUS_ACCELERATION;
			}
		}
		if (lua_game_control & (LUA_STEERING_CONTROLS | LUA_FULL_CONTROLS)) {
			// The player's own input is saved before the script's values replace it, then left in
			// lua_ci for scripts to read. A script therefore has to write its values again every
			// frame, or the player's previous input comes back.
			const control_info own = Player->ci;
			copy_control_info(&Player->ci, &Player->lua_ci, lua_game_control);
			Player->lua_ci = own;
		} else {
			Player->lua_ci = Player->ci;
		}
		break;
	case PCM_WARPOUT_STAGE1:
	case PCM_WARPOUT_STAGE2:
	case PCM_WARPOUT_STAGE3:
		player_control_reset_ci(&Player->ci);
		// The reset keeps exactly these three, so they are cleared by hand to stop old steering
		// from bending the warpout course.
		Player->ci.pitch = Player->ci.heading = Player->ci.forward_cruise_percent = 0.0f;
		if (objp->type == OBJ_SHIP && !(Game_mode & GM_DEAD)) {
			warpout_drive(objp);
		}
		break;
	default:
		break;
	}

	if (objp->type == OBJ_SHIP && !Player_use_ai) {
		ship* shipp = &Ships[objp->instance];
		if (shipp->flags[Ship::Ship_Flags::Dying]) {
			return;
		}
		const bool warping = Player->control_mode >= PCM_WARPOUT_STAGE1 && Player->control_mode <= PCM_WARPOUT_STAGE3;
		if (shipp->wash_intensity > 0.0f && !warping) {
			// Works on a copy, so the ship's stored wash axis stays unscaled. Intensity 0.5 gives
			// a factor of 0.15, and anything from 1 up gives 0.3. The wash is left out during
			// warpout.
			vec3d wash_rot = shipp->wash_rot_axis;
			vm_vec_scale(&wash_rot, 0.3f * std::min(shipp->wash_intensity, 1.0f));
			physics_read_flying_controls(&objp->orient, &objp->phys_info, &Player->ci, flFrametime, &wash_rot);
		} else {
			physics_read_flying_controls(&objp->orient, &objp->phys_info, &Player->ci, flFrametime);
		}
	} else if (objp->type == OBJ_OBSERVER) {
		physics_read_flying_controls(&objp->orient, &objp->phys_info, &Player->ci, flFrametime);
	}
}

// Runs its setup once; later calls return early and leave the alternate physics and the view
// angles as they are.
void player_controls_init()
{
	static bool initted = false;
	if (initted) {
		return;
	}
	initted = true;
	physics_init(&Alternate_physics);
	Alternate_physics.flags |= 1 | 8;
	reset_angles(&Viewer_slew_angles_delta);
}
