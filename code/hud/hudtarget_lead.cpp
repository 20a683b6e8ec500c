// Where to aim at a moving target, which primary bank reaches farthest, the beep of missiles
// homing on the player and the markers of the player's remotely detonated missiles.

#include <algorithm>

#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "math/vecmat.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_sounds.h"
#include "weapon/weapon.h"

// Solves aiming in two layers: hud_calculate_lead_pos finds a ballistic direction or a
// straight-line guess, and polish_predicted_target_pos refines that guess from the flight time to
// it. Both take their rules for inherited weapon velocity from the mission's AI profile. The
// missile functions walk Missile_obj_list independently of the aiming code and pass over objects
// already marked dead. Homing_beep carries the time and sound handle of the last warning from one
// call to the next, so the warning can be polled more often than it sounds.
homing_beep_info Homing_beep;

namespace {

const ai_profile_t* lead_profile()
{
	return The_mission.ai_profile();
}

bool mission_gravity_present()
{
	const vec3d& g = The_mission.gravity;
	return !fl_near_zero(g.xyz.x) || !fl_near_zero(g.xyz.y) || !fl_near_zero(g.xyz.z);
}

} // namespace

// Repeats a simple estimate: the distance to the last prediction gives a flight time, and the
// target is moved from enemy_pos for that time. On return last_delta_vec holds the change made by
// the final step, so a small one means the prediction has settled; with no steps it stays zero and
// the incoming prediction is kept.
void polish_predicted_target_pos(const weapon_info* wip, const object* targetp, const vec3d* enemy_pos,
                                 vec3d* predicted_enemy_pos, float, vec3d* last_delta_vec, int num_polish_steps,
                                 const object* reference_object)
{
	if (reference_object == nullptr) {
		Assertion(reference_object != nullptr,
		          "polish_predicted_target_pos received a nullptr for its reference ship, this is a coder mistake, "
		          "please report!");
		return;
	}
	*last_delta_vec = vmd_zero_vector;
	// A weapon without speed never arrives: aiming at the target itself beats an infinite lead.
	const float weapon_speed = wip->max_speed;
	if (weapon_speed <= 0.0f) {
		*predicted_enemy_pos = *enemy_pos;
		return;
	}

	const vec3d& shooter = reference_object->pos;
	const ai_profile_t* prof = lead_profile();
	const float second_order = prof->second_order_lead_predict_factor;

	vec3d enemy_vel = targetp->phys_info.vel;
	vec3d turn_accel = vmd_zero_vector;
	// For a turning target, the cross product of its world-space rotation and its velocity gives
	// the acceleration that bends its path. It must be taken before the shooter's velocity is
	// subtracted below, because only the target's own motion turns with it.
	if (second_order > 0.0f) {
		vec3d world_rotvel;
		vm_vec_unrotate(&world_rotvel, &targetp->phys_info.rotvel, &targetp->orient);
		vm_vec_cross(&turn_accel, &world_rotvel, &enemy_vel);
	}
	// A shot that inherits part of the shooter's velocity drifts with it, so that part is taken
	// off the target's velocity. With vel_inherit_amount 1 and both craft flying alike, the
	// remainder is zero and no lead is needed.
	if (prof->flags[AI::Profile_Flags::Use_additive_weapon_velocity]) {
		vm_vec_scale_add2(&enemy_vel, &reference_object->phys_info.vel, -wip->vel_inherit_amount);
	}

	vec3d last_predicted = *predicted_enemy_pos;
	for (int step = 0; step < num_polish_steps; ++step) {
		// The time is measured to the last prediction, not to the target's present position. For
		// example, a prediction 1000 away and a weapon speed of 500 give 2 seconds, so a target
		// moving at 50 is placed 100 ahead of enemy_pos.
		const float time_to_enemy = vm_vec_dist(&last_predicted, &shooter) / weapon_speed;
		vec3d predicted;
		vm_vec_scale_add(&predicted, enemy_pos, &enemy_vel, time_to_enemy);
		if (second_order > 0.0f) {
			// This is the usual half of acceleration times time squared, weighted by the profile's
			// factor.
			vm_vec_scale_add2(&predicted, &turn_accel, time_to_enemy * time_to_enemy / 2.0f * second_order);
		}
		vm_vec_sub(last_delta_vec, &predicted, &last_predicted);
		last_predicted = predicted;
	}
	*predicted_enemy_pos = last_predicted;
}

// Writes an aim point even when it returns false: false means that the ballistic solution failed
// and the straight-line lead was used in its place.
bool hud_calculate_lead_pos(const vec3d* shooter_pos, vec3d* lead_target_pos, const vec3d* target_pos,
                            const object* targetp, const weapon_info* wip, float dist_to_target, const vec3d* rel_pos)
{
	bool solved = true;
	// A weapon without speed gets a flight time of zero here, which avoids a division by zero.
	const float time_to_target = wip->max_speed != 0.0f ? dist_to_target / wip->max_speed : 0.0f;
	const float target_moved_dist = targetp->phys_info.speed * time_to_target;
	vec3d target_vel = targetp->phys_info.vel;

	if (mission_gravity_present() && wip->gravity_const != 0.0f) {
		// The shot falls with the mission's gravity scaled by its class, as it flies.
		vec3d gravity;
		vm_vec_copy_scale(&gravity, &The_mission.gravity, wip->gravity_const);
		vec3d direction;
		if (physics_lead_ballistic_trajectory(shooter_pos, target_pos, &target_vel, wip->max_speed, &gravity,
		                                      &direction)) {
			// The solver yields a direction, not a meeting point, so the aim point is set 1000
			// units along it from the shooter. Only the line from shooter to point matters here,
			// not its distance.
			vm_vec_scale_add(lead_target_pos, shooter_pos, &direction, 1000.0f);
			return true;
		}
		solved = false;
	}

	if (lead_profile()->flags[AI::Profile_Flags::Use_additive_weapon_velocity] && Player_obj != nullptr) {
		vm_vec_scale_add2(&target_vel, &Player_obj->phys_info.vel, -wip->vel_inherit_amount);
	}

	// A target at almost no relative speed has no dependable direction to normalize, so the aim
	// point is the target position itself.
	if (vm_vec_mag(&target_vel) < 0.1f) {
		*lead_target_pos = *target_pos;
		return solved;
	}

	vm_vec_normalize(&target_vel);
	vm_vec_scale(&target_vel, target_moved_dist);
	vm_vec_add(lead_target_pos, target_pos, &target_vel);
	if (Player_obj != nullptr) {
		vec3d scratch;
		// The guess only has to supply a flight time: the single polishing step measures from the
		// player to it and then rebuilds the prediction from target_pos. Without a player object
		// the guess stands.
		polish_predicted_target_pos(wip, targetp, target_pos, lead_target_pos, dist_to_target, &scratch, 1,
		                            Player_obj);
	}
	if (rel_pos != nullptr) {
		vm_vec_add2(lead_target_pos, rel_pos);
	}
	return solved;
}

// Returns -1 with a range of 0 when no bank qualifies. Linked primaries are all compared,
// otherwise only the current bank is looked at.
int hud_get_best_primary_bank(float* range)
{
	*range = 0.0f;
	if (Player_obj == nullptr || Player_obj->type != OBJ_SHIP) {
		return -1;
	}
	const ship& sp = Ships[Player_obj->instance];
	const ship_weapon& sw = sp.weapons;
	const int banks = sw.num_primary_banks;
	if (banks <= 0) {
		return -1;
	}
	const bool linked = sp.flags[Ship::Ship_Flags::Primary_linked];
	if (!linked && (sw.current_primary_bank < 0 || sw.current_primary_bank >= banks)) {
		return -1;
	}
	// The clamp matters for linked primaries, where the current bank has not been range-checked
	// above.
	const int first = std::clamp(sw.current_primary_bank, 0, banks - 1);
	const int tried = linked ? banks : 1;

	int best_bank = -1;
	float best_range = 0.0f;
	for (int i = 0; i < tried; ++i) {
		// Starts at the current bank and wraps round: with 3 banks and bank 2 current, the order
		// is 2, 0, 1.
		const int bank = (first + i) % banks;
		const int wi = sw.primary_bank_weapons[bank];
		if (wi < 0 || wi >= weapon_info_size()) {
			continue;
		}
		const weapon_info& wip = Weapon_info[static_cast<size_t>(wi)];
		if (wip.wi_flags[Weapon::Info_Flags::Ballistic] && sw.primary_bank_ammo[bank] <= 0) {
			continue;
		}
		// A shot ends at its lifetime or its range limit, whichever comes first: speed 400 for 3
		// seconds covers 1200, but a weapon_range of 1000 cuts that to 1000.
		const float bank_range = std::min(wip.max_speed * wip.lifetime, wip.weapon_range);
		// The strict comparison lets the current bank win a tie, as it is tried first, and never
		// picks a bank whose range is zero.
		if (bank_range > best_range) {
			best_range = bank_range;
			best_bank = bank;
		}
	}
	*range = best_range;
	return best_bank;
}

void hud_process_homing_missiles()
{
	if (Player_obj == nullptr) {
		return;
	}
	// Starting from max_cycle_dist leaves out missiles at or beyond that distance; from there on
	// each closer one replaces the last.
	float nearest = Homing_beep.max_cycle_dist;
	bool found = false;
	bool locked_homing = false;
	for (missile_obj* mo = GET_FIRST(&Missile_obj_list); mo != nullptr && mo != END_OF_LIST(&Missile_obj_list);
	     mo = GET_NEXT(mo)) {
		if (mo->objnum < 0 || mo->objnum >= MAX_OBJECTS) {
			Int3();
			continue;
		}
		const object* objp = &Objects[mo->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead] || objp->type != OBJ_WEAPON) {
			continue;
		}
		if (objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
			Int3();
			continue;
		}
		const weapon& wp = Weapons[objp->instance];
		if (wp.homing_object != Player_obj || wp.weapon_info_index < 0) {
			continue;
		}
		const float dist = vm_vec_dist(&objp->pos, &Player_obj->pos);
		if (dist < nearest) {
			nearest = dist;
			found = true;
			locked_homing = Weapon_info[static_cast<size_t>(wp.weapon_info_index)].is_locked_homing();
		}
	}
	if (!found) {
		return;
	}

	// Missiontime is fixed point with 65536 to the second, so a difference of 32768 becomes 500
	// ms.
	const float since_ms = static_cast<float>(Missiontime - Homing_beep.last_time_played) / 65536.0f * 1000.0f;
	// The interval is linear in distance: at min_cycle_dist the first term vanishes and
	// min_cycle_time is left.
	const float interval_ms = (nearest - Homing_beep.min_cycle_dist) * Homing_beep.precalced_interp +
	                          static_cast<float>(Homing_beep.min_cycle_time);
	if (since_ms <= interval_ms) {
		return;
	}
	Homing_beep.last_time_played = Missiontime;
	// The last warning may still be sounding, so it is stopped before its handle is overwritten;
	// otherwise the two would overlap and the older one could no longer be reached.
	if (snd_is_playing(Homing_beep.snd_handle)) {
		snd_stop(Homing_beep.snd_handle);
	}
	const GameSounds warning = locked_homing ? GameSounds::PROXIMITY_ASPECT_WARNING : GameSounds::PROXIMITY_WARNING;
	Homing_beep.snd_handle = snd_play(ship_sound_entry(ship_get_sound(Player_obj, warning)), 0.0f, 1.0f, 1);
}

void hud_process_remote_detonate_missile()
{
	for (missile_obj* mo = GET_FIRST(&Missile_obj_list); mo != nullptr && mo != END_OF_LIST(&Missile_obj_list);
	     mo = GET_NEXT(mo)) {
		if (Player_obj == nullptr) {
			return;
		}
		if (mo->objnum < 0 || mo->objnum >= MAX_OBJECTS) {
			Int3();
			continue;
		}
		object* objp = &Objects[mo->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		if (objp->type != OBJ_WEAPON) {
			Int3();
			return;
		}
		const weapon& wp = Weapons[objp->instance];
		if (wp.weapon_info_index < 0 || objp->parent_sig != Player_obj->parent_sig ||
		    !Weapon_info[static_cast<size_t>(wp.weapon_info_index)].wi_flags[Weapon::Info_Flags::Remote]) {
			continue;
		}
		vertex v;
		// Rotation into view space has to come first, since projection works on the rotated point.
		// A point that cannot be projected has no usable screen position and gets no marker.
		g3_rotate_vertex(&v, &objp->pos);
		g3_project_vertex(&v);
		if (!(v.flags & PF_PROJECT_INVALID)) {
			hud_target_add_display_list(objp, &v, &objp->pos, 0, iff_get_color(IFF_COLOR_MESSAGE, true), nullptr,
			                            TARGET_DISPLAY_DIST);
		}
	}
}
