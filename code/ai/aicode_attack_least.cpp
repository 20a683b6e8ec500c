// Least versions of the aim, firing and manoeuvre helpers that the evasion, guard and large-ship
// behaviours share with chase mode: aim at the target itself, fire the current primary, fly the
// plain throttle, and leave the rest undone.

#include "ai/ai.h"

#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <algorithm>

// Answers with copied positions, fixed numbers or one table lookup, so callers get a usable result
// without lead or lock work. The range and speed queries both go through ai_get_weapon and fall
// back to 1000 and 100 when it returns null, so a ship with no usable primary still gets a finite
// figure.
void set_predicted_enemy_pos(vec3d* predicted_enemy_pos, object*, const vec3d* enemy_pos, const vec3d*, ai_info*)
{
	*predicted_enemy_pos = *enemy_pos;
}

void set_predicted_enemy_pos_turret(vec3d* predicted_enemy_pos, const vec3d*, const object*, const vec3d* enemy_pos,
                                    const vec3d*, float, float)
{
	*predicted_enemy_pos = *enemy_pos;
}

void update_aspect_lock_information(ai_info*, vec3d*, float, float) {}

int ai_fire_primary_weapon(object* objp)
{
	LEAST_CALL();
	// With Ai_firing_enabled off the result is 0, which chase mode counts as no shot because it
	// compares with 1.
	return Ai_firing_enabled ? ship_fire_primary(objp) : 0;
}

int ai_fire_secondary_weapon(object*)
{
	LEAST_CALL();
	return 0;
}

float set_secondary_fire_delay(ai_info*, ship*, weapon_info* swip, bool)
{
	// The delay is in seconds; chase mode multiplies it by 1000 for its timestamp.
	return swip != nullptr ? swip->fire_wait : 1.0f;
}

weapon_info* ai_get_weapon(ship_weapon* swp)
{
	// The bank index is checked at both ends before it indexes primary_bank_weapons.
	if (swp->num_primary_banks <= 0 || swp->current_primary_bank < 0 ||
	    swp->current_primary_bank >= swp->num_primary_banks) {
		return nullptr;
	}
	const int wi = swp->primary_bank_weapons[swp->current_primary_bank];
	return wi >= 0 && wi < static_cast<int>(Weapon_info.size()) ? &Weapon_info[static_cast<size_t>(wi)] : nullptr;
}

float ai_get_weapon_dist(ship_weapon* swp)
{
	const weapon_info* wip = ai_get_weapon(swp);
	// Reach is the lesser of flight distance and stated range: speed 400 for 3 seconds gives 1200,
	// which a weapon_range of 1000 cuts to 1000.
	return wip != nullptr ? std::min(wip->max_speed * wip->lifetime, wip->weapon_range) : 1000.0f;
}

float ai_get_weapon_speed(const ship_weapon* swp)
{
	const weapon_info* wip = ai_get_weapon(const_cast<ship_weapon*>(swp));
	return wip != nullptr ? wip->max_speed : 100.0f;
}

bool ai_choose_secondary_weapon(object*, ai_info*, object*)
{
	return false;
}

void ai_chase_ct()
{
	LEAST_CALL();
	ai_info* aip = &Ai_info[Ships[Pl_objp->instance].ai_index];
	vec3d point;
	// The point is rebuilt from the current right vector on every call, so the ship never finishes
	// the turn.
	vm_vec_scale_add(&point, &Pl_objp->pos, &Pl_objp->orient.vec.rvec, 100.0f);
	turn_towards_point(Pl_objp, &point, nullptr, 0.0f);
	accelerate_ship(aip, 1.0f);
}

void do_random_sidethrust(ai_info*, const ship_info*) {}

void attack_set_accel(ai_info* aip, const ship_info*, float, float, float)
{
	accelerate_ship(aip, 1.0f);
}

int avoid_player(object*, vec3d*)
{
	return 0;
}

void ai_big_pick_attack_point(object* objp, object*, vec3d* attack_point, float)
{
	*attack_point = objp->pos;
}

