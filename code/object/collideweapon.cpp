/*
 * Resolves weapon hits on debris, on asteroids and on other weapons, as pair handlers whose result
 * tells the collision pass what to do next: true drops the pair for good, false leaves it to be
 * tested again. The debris and asteroid handlers share one routine that goes from a coarse path
 * test to an exact hit test and then to the scripting hooks, with the damage passed along as a
 * callback. The weapon-weapon handler filters the pair, tests both swept paths, asks the hooks for
 * an override, and then trades damage and scores bombs. Scoring relies on a flag set while damage
 * is traded, so that order must stay.
 */
#include <algorithm>

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "globalincs/systemvars.h"
#include "math/fvi.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "scripting/collision_hooks.h"
#include "ship/ship.h"
#include "stats/scoring.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

namespace {

const weapon_info& class_of(const object* weapon_objp)
{
	return Weapon_info[Weapons[weapon_objp->instance].weapon_info_index];
}

// An index outside its table yields 0 instead of reading past the end, so callers must accept a
// maximum hull of zero.
float max_hull_of(const object* target, bool asteroid)
{
	if (asteroid) {
		const int type = Asteroids[target->instance].asteroid_type;
		return (type >= 0 && type < static_cast<int>(Asteroid_info.size()))
		           ? Asteroid_info[type].initial_asteroid_strength
		           : 0.0f;
	}
	const int num = target->instance;
	return (num >= 0 && num < static_cast<int>(Debris.size())) ? Debris[num].max_hull : 0.0f;
}

// A weapon strikes debris or an asteroid.
bool weapon_hits_piece(obj_pair* pair, bool asteroid)
{
	using namespace scripting;
	object* target = pair->a;
	object* weapon_objp = pair->b;
	// Collision groups are consulted for debris only; an asteroid goes straight to the path test.
	if (!asteroid && reject_due_collision_groups(target, weapon_objp)) {
		return false;
	}
	vec3d coarse;
	// Tests the whole segment flown this frame, not just the end point, so a fast weapon cannot
	// step over a small target. On a miss the pair is given up only if the weapon can no longer
	// reach the target.
	if (!fvi_segment_sphere(&coarse, &weapon_objp->last_pos, &weapon_objp->pos, &target->pos, target->radius)) {
		return weapon_will_never_hit(weapon_objp, target, pair) != 0;
	}
	vec3d hitpos, hitnormal;
	const int hit = asteroid ? asteroid_check_collision(target, weapon_objp, &hitpos, nullptr, &hitnormal)
	                         : debris_check_collision(target, weapon_objp, &hitpos, nullptr, &hitnormal);
	if (!hit) {
		return false;
	}

	const char* target_name = asteroid ? "Asteroid" : "Debris";
	const hooks::CollisionConditions conditions{{weapon_objp, target}};
	const HookVariableList primary_params =
	    hook_param_list(hook_param("Self", 'o', weapon_objp), hook_param("Object", 'o', target),
	                    hook_param("Weapon", 'o', weapon_objp), hook_param(target_name, 'o', target),
	                    hook_param("Hitpos", 'v', hitpos));
	// Same event seen from the struck piece: Self and Object trade places, while Weapon, the
	// piece's own name and the hit position stay the same.
	const HookVariableList secondary_params =
	    hook_param_list(hook_param("Self", 'o', target), hook_param("Object", 'o', weapon_objp),
	                    hook_param("Weapon", 'o', weapon_objp), hook_param(target_name, 'o', target),
	                    hook_param("Hitpos", 'v', hitpos));
	const hooks::CollisionHook& primary = asteroid ? *hooks::OnAsteroidCollision : *hooks::OnDebrisCollision;
	collision_hooks_fire(primary, primary_params, *hooks::OnWeaponCollision, secondary_params, conditions, [&] {
		const weapon_info& wip = class_of(weapon_objp);
		vec3d force;
		// The push is the weapon's momentum: mass 2 at a speed of 300 gives a force of 600 along
		// its flight.
		vm_vec_copy_scale(&force, &weapon_objp->phys_info.vel, wip.mass);
		const bool armed = weapon_hit(weapon_objp, target, &hitpos, -1);
		// Debris and asteroid hits take the class damage as it stands: no curves, incidence or fading.
		const float damage = wip.damage;
		ImpactConditions impacts;
		// Records the hull before asteroid_hit or debris_hit is called below, so the impact
		// conditions are judged on the strength the piece had when struck.
		impacts[static_cast<int>(HitType::HULL)] =
		    ConditionData{asteroid ? SpecialImpactCondition::ASTEROID : SpecialImpactCondition::DEBRIS, HitType::HULL,
		                  damage, target->hull_strength, max_hull_of(target, asteroid)};
		maybe_play_conditional_impacts(impacts, weapon_objp, target, armed, -1, &hitpos, nullptr, &hitnormal);
		if (asteroid) {
			asteroid_hit(target, weapon_objp, &hitpos, damage, &force);
		} else {
			debris_hit(target, weapon_objp, &hitpos, damage, &force);
		}
	});
	// Even after a hit the pair is not retired.
	return false;
}

// Seconds since the weapon was launched; mission time is 16.16 fixed point.
float age_of(const object* weapon_objp)
{
	return static_cast<float>(Missiontime - Weapons[weapon_objp->instance].creation_time) / 65536.0f;
}

// A shootable weapon cannot be hit before its arming delay has run out.
bool still_arming(const object* weapon_objp)
{
	const weapon_info& wip = class_of(weapon_objp);
	const ai_profile_t* profile = The_mission.ai_profile();
	float age = age_of(weapon_objp);
	// Without the profile flag, a locked homing weapon counts as younger by a fifth of its
	// lifetime. With a lifetime of 10, a weapon aged 5 seconds counts as 3, so a delay of 4 still
	// protects it.
	if (!profile->flags[AI::Profile_Flags::Aspect_invulnerability_fix] && wip.is_locked_homing()) {
		age -= 1.2f * wip.lifetime - wip.lifetime;
	}
	// The skill level indexes the delay table, so it is forced into range first.
	const int skill = std::clamp(Game_skill_level, 0, NUM_SKILL_LEVELS - 1);
	return profile->delay_bomb_arm_timer[skill] > age;
}

// The damage x deals to y in a weapon-weapon hit.
float weapon_damage_to(const object* x, const object* y, float dot_curve)
{
	using HitOut = weapon_info::WeaponHitCurveOutputs;
	const weapon& wx = Weapons[x->instance];
	const weapon_info& cx = class_of(x);
	const weapon_info::weapon_hit_host host{wx, *y, dot_curve};
	// Both curve multipliers apply together: 50 damage with multipliers 2 and 0.5 stays 50. Armor
	// then works on that product, and a class without a valid armor index takes it unchanged.
	float damage = cx.damage * cx.weapon_hit_curves.get_output(HitOut::DAMAGE_MULT, host, &wx.modular_curves_instance) *
	               cx.weapon_hit_curves.get_output(HitOut::HULL_DAMAGE_MULT, host, &wx.modular_curves_instance);
	const int armor = class_of(y).armor_type_idx;
	if (armor >= 0 && armor < static_cast<int>(Armor_types.size())) {
		damage = Armor_types[armor].GetDamage(damage, cx.damage_type_idx, 1.0f, false);
	}
	return damage;
}

// x explodes against y; damage is what x dealt to y.
void destroy_by_weapon(object* x, object* y, float damage)
{
	// score_bomb_hits later reads this flag to tell a kill from a mere hit.
	Weapons[x->instance].weapon_flags.set(Weapon::Weapon_Flags::Destroyed_by_weapon);
	const bool armed = weapon_hit(x, y, &x->pos, -1);
	const weapon_info& cy = class_of(y);
	ImpactConditions impacts;
	impacts[static_cast<int>(HitType::HULL)] = ConditionData{cy.armor_type_idx, HitType::HULL, damage, y->hull_strength,
	                                                         static_cast<float>(cy.weapon_hitpoints)};
	maybe_play_conditional_impacts(impacts, x, y, armed, -1, &x->pos);
}

// Needs at least one weapon with hit points, because the last branch takes B to have them when A
// has none. The pair dispatch drops pairs where neither does.
void exchange_damage(object* A, object* B, float dot_curve)
{
	const weapon_info& ca = class_of(A);
	const weapon_info& cb = class_of(B);
	// Both amounts are computed before either hull changes, so neither weapon's damage depends on
	// which is handled first.
	const float a_to_b = weapon_damage_to(A, B, dot_curve);
	const float b_to_a = weapon_damage_to(B, A, dot_curve);
	const bool a_hp = ca.weapon_hitpoints > 0;
	const bool b_hp = cb.weapon_hitpoints > 0;
	if (a_hp && b_hp) {
		// Two bombs destroy each other outright, whatever their remaining hull.
		if (ca.wi_flags[Weapon::Info_Flags::Bomb] && cb.wi_flags[Weapon::Info_Flags::Bomb]) {
			destroy_by_weapon(A, B, a_to_b);
			destroy_by_weapon(B, A, b_to_a);
			return;
		}
		// Say A is rated 100 and B 40, both at full hull, with A dealing 10 and B 30. They are
		// left with 70 and 30, so B, rated lower, is set to -1 and explodes. Equal ratings would
		// pick A.
		A->hull_strength -= b_to_a;
		B->hull_strength -= a_to_b;
		// One of the two always dies: the one built to take less.
		if (A->hull_strength > 0.0f && B->hull_strength > 0.0f) {
			(cb.weapon_hitpoints < ca.weapon_hitpoints ? B : A)->hull_strength = -1.0f;
		}
		if (A->hull_strength < 0.0f) {
			destroy_by_weapon(A, B, a_to_b);
		}
		if (B->hull_strength < 0.0f) {
			destroy_by_weapon(B, A, b_to_a);
		}
	} else if (a_hp) {
		// B has no hit points, so it is spent on contact; A follows only if the damage takes its
		// hull below zero.
		A->hull_strength -= b_to_a;
		destroy_by_weapon(B, A, b_to_a);
		if (A->hull_strength < 0.0f) {
			destroy_by_weapon(A, B, a_to_b);
		}
	} else {
		B->hull_strength -= a_to_b;
		destroy_by_weapon(A, B, a_to_b);
		if (B->hull_strength < 0.0f) {
			destroy_by_weapon(B, A, b_to_a);
		}
	}
}

void score_bomb_hits(object* A, object* B)
{
	// Runs both ways round, so when two bombs meet each is scored as the victim of the other.
	for (const auto& [bomb, other] : {std::pair{A, B}, std::pair{B, A}}) {
		if (!class_of(bomb).wi_flags[Weapon::Info_Flags::Bomb]) {
			continue;
		}
		scoring_eval_hit(bomb, other, 0);
		if (Weapons[bomb->instance].weapon_flags[Weapon::Weapon_Flags::Destroyed_by_weapon]) {
			scoring_eval_kill_on_weapon(bomb, other);
		}
	}
}

scripting::HookVariableList weapon_weapon_params(object* self, object* other)
{
	using namespace scripting;
	// No contact point is computed for two weapons, so the other weapon's position stands in as
	// the hit position.
	return hook_param_list(hook_param("Self", 'o', self), hook_param("Object", 'o', other),
	                       hook_param("Weapon", 'o', self), hook_param("WeaponB", 'o', other),
	                       hook_param("Hitpos", 'v', other->pos));
}

} // namespace

bool collide_debris_weapon(obj_pair* pair)
{
	Assertion(pair->a->type == OBJ_DEBRIS, "pdebris->type == OBJ_DEBRIS");
	Assertion(pair->b->type == OBJ_WEAPON, "weapon_obj->type == OBJ_WEAPON");
	return weapon_hits_piece(pair, false);
}

bool collide_asteroid_weapon(obj_pair* pair)
{
	Assertion(pair->a->type == OBJ_ASTEROID, "pasteroid->type == OBJ_ASTEROID");
	Assertion(pair->b->type == OBJ_WEAPON, "weapon_obj->type == OBJ_WEAPON");
	if (!Asteroids_enabled) {
		return false;
	}
	return weapon_hits_piece(pair, true);
}

bool collide_weapon_weapon(obj_pair* pair)
{
	using namespace scripting;
	object* A = pair->a;
	object* B = pair->b;
	Assertion(A->type == OBJ_WEAPON, "A->type == OBJ_WEAPON");
	Assertion(B->type == OBJ_WEAPON, "B->type == OBJ_WEAPON");
	// Weapons from the same parent never collide, so the pair is retired at once.
	if (A->parent_sig == B->parent_sig) {
		return true;
	}
	const float dot = vm_vec_dot(&A->orient.vec.fvec, &B->orient.vec.fvec);
	// Forward vectors with a dot product above 0.7 are within about 45 degrees of each other;
	// teammates' weapons flying that closely aligned are dropped for good.
	if (Weapons[A->instance].team == Weapons[B->instance].team && dot > 0.7f) {
		return true;
	}
	float radius[2] = {A->radius, B->radius};
	const object* both[2] = {A, B};
	for (int i = 0; i < 2; ++i) {
		const weapon_info& wip = class_of(both[i]);
		if (wip.weapon_hitpoints <= 0) {
			continue;
		}
		// Doubling makes a shootable weapon easier to hit: radius 3 is tested as 6. It changes
		// only the local copy, not the object.
		if (!wip.wi_flags[Weapon::Info_Flags::No_radius_doubling]) {
			radius[i] *= 2.0f;
		}
		// Returns false, not true, because the pair must be tested again once the arming delay has
		// passed.
		if (still_arming(both[i])) {
			return false;
		}
	}
	if (!collide_subdivide(&A->last_pos, &A->pos, radius[0], &B->last_pos, &B->pos, radius[1])) {
		return false;
	}

	const hooks::CollisionHook& hook = *hooks::OnWeaponCollision;
	const hooks::CollisionConditions conditions{{A, B}};
	const HookVariableList a_params = weapon_weapon_params(A, B);
	const HookVariableList b_params = weapon_weapon_params(B, A);
	bool a_override = false;
	bool b_override = false;
	if (hook.isActive()) {
		// Both sides are asked before any damage, since an override from either one suppresses
		// damage and scoring alike.
		a_override = hook.isOverride(conditions, a_params);
		b_override = hook.isOverride(conditions, b_params);
	}
	// Clients take the outcome from the server.
	const bool decides = !(Game_mode & GM_MULTIPLAYER) || MULTIPLAYER_MASTER;
	if (!a_override && !b_override && decides) {
		// The sign is flipped so that the curves see 1 for a head-on meeting and -1 for weapons
		// flying the same way.
		exchange_damage(A, B, -dot);
		score_bomb_hits(A, B);
	}
	if (hook.isActive()) {
		// The hook runs once per collision, even when damage was overridden or is left to the
		// server. B's view is used only if B alone overrode.
		hook.run(conditions, (!b_override || a_override) ? a_params : b_params);
	}
	// A weapon that survives is not struck again by the same opponent, because the pair ends here.
	return true;
}
