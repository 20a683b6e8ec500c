// Guarding a ship or wing, the cap on attackers of a player, the behaviour of ships without
// orders, and aiming at one subsystem of the target.

#include "ai/ai.h"

#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"

#include "asteroid/asteroid.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/floating.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "ship/afterburner.h"
#include "ship/awacs.h"
#include "ship/ship.h"
#include "utils/Random.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>

namespace {

// One second in the 16.16 fixed-point time used by Missiontime.
constexpr fix Fix_one = 65536;

[[maybe_unused]] float fix_to_seconds(fix f)
{
	return static_cast<float>(f) / 65536.0f;
}

// Fractions survive down to 1/65536 of a second: 1.5 becomes 98304. Anything finer is cut off
// towards zero.
[[maybe_unused]] fix seconds_to_fix(float s)
{
	return static_cast<fix>(s * 65536.0f);
}

// Does no checking: the object must be a ship with a valid ai_index, which callers establish
// first.
ai_info* ai_of(const object* objp)
{
	return &Ai_info[Ships[objp->instance].ai_index];
}

// Null covers both an object that is not a ship and a class index out of range, so callers need
// one test for either.
const ship_info* class_of(const object* objp)
{
	if (objp->type != OBJ_SHIP || objp->instance < 0) {
		return nullptr;
	}
	const int si = Ships[objp->instance].ship_info_index;
	return si >= 0 && si < static_cast<int>(Ship_info.size()) ? &Ship_info[static_cast<size_t>(si)] : nullptr;
}

// Objects that are not ships have no class and give false, so asteroids and weapons never pass
// this test.
bool type_guards_attack(const object* objp)
{
	const ship_info* sip = class_of(objp);
	if (sip == nullptr || sip->class_type < 0 || sip->class_type >= static_cast<int>(Ship_types.size())) {
		return false;
	}
	return Ship_types[static_cast<size_t>(sip->class_type)].flags[Ship::Type_Info_Flags::AI_guards_attack];
}

bool valid_objnum(int objnum)
{
	return objnum >= 0 && objnum < MAX_OBJECTS;
}

bool live(const object* objp)
{
	return objp->type != OBJ_NONE && !objp->flags[Object::Object_Flags::Should_be_dead];
}

// Calls f for each ship object that is not marked dead. The next link is read after f returns, so
// f must not take the current entry off the list.
template <typename F>
void for_each_ship_object(F&& f)
{
	for (const ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		object* objp = &Objects[so->objnum];
		if (objp->instance >= 0 && live(objp)) {
			f(objp);
		}
	}
}

// Walks all objects in use rather than a list of weapons; as with the ship walk, f must not unlink
// the object it is given.
template <typename F>
void for_each_weapon_object(F&& f)
{
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		if (objp->type == OBJ_WEAPON && objp->instance >= 0 && live(objp)) {
			f(objp);
		}
	}
}

const weapon_info* weapon_class_of(const object* weapon_objp)
{
	const int wi = Weapons[weapon_objp->instance].weapon_info_index;
	return wi >= 0 && wi < static_cast<int>(Weapon_info.size()) ? &Weapon_info[static_cast<size_t>(wi)] : nullptr;
}

void turn_afterburner_off(object* objp)
{
	if (objp->phys_info.flags & PHYS_AFTERBURNER_ON) {
		afterburners_stop(objp);
	}
}

bool afterburner_free(const object* objp, const ai_info* aip)
{
	// The lock overrides every permission. Otherwise a flag on the ship, a flag in its profile or
	// the willingness of its current goal is enough.
	return !Ships[objp->instance].flags[Ship::Ship_Flags::Afterburner_locked] &&
	       (aip->ai_flags[AI::AI_Flags::Free_afterburner_use] ||
	        aip->ai_profile_flags[AI::Profile_Flags::Free_afterburner_use] || ai_willing_to_afterburn_hard(aip));
}

// Lights the afterburner for three seconds, hard when the goal allows it.
void guard_burn(object* objp, ai_info* aip)
{
	// A hard burn sets no stop time here; only the ordinary burn gets its three seconds from this
	// function.
	if (ai_willing_to_afterburn_hard(aip)) {
		ai_afterburn_hard(objp, aip);
	} else if (ai_maybe_fire_afterburner(objp, aip)) {
		afterburners_start(objp);
		aip->afterburner_stop_time = Missiontime + 3 * Fix_one;
	}
}

// Tells a guard still at its post from one already engaged. guard_object_was_hit relies on this to
// decide whether the present state should be saved for a later return.
bool submode_keeps_station(int submode)
{
	return submode == SM_GUARD_ORBIT || submode == SM_GUARD_START;
}

// Spreads the costly scans over eight frames: a ship scans when the low three bits of the frame
// count equal those of its object number. Object 13 scans on frames 5, 13, 21 and so on. The scan
// itself works on Pl_objp, so objp must be that ship.
void maybe_threat_scan(const object* objp)
{
	if (((AI_FrameCount ^ OBJ_INDEX(objp)) & 7) == 0) {
		ai_guard_find_nearby_object();
	}
}

} // namespace

// ---- Attacker limits ----------------------------------------------------------------------------

int num_ships_attacking(int target_objnum)
{
	// An invalid target has no attackers; testing this first keeps Objects from being indexed out
	// of range.
	if (!valid_objnum(target_objnum)) {
		return 0;
	}
	const int target_team = obj_team(&Objects[target_objnum]);
	const bool training = is_training_mission() != 0;
	int count = 0;
	for_each_ship_object([&](object* objp) {
		if (training && is_instructor(objp)) {
			return;
		}
		const ship* shipp = &Ships[objp->instance];
		if (shipp->ai_index < 0 || !iff_x_attacks_y(shipp->team, target_team)) {
			return;
		}
		const ai_info* aip = &Ai_info[shipp->ai_index];
		if (aip->target_objnum != target_objnum) {
			return;
		}
		// AI ships count only while chasing. In multiplayer a human's ship counts as soon as it
		// has the target selected, since its AI mode says nothing about what the player is doing.
		if (aip->mode == AIM_CHASE ||
		    ((Game_mode & GM_MULTIPLAYER) && objp->flags[Object::Object_Flags::Player_ship])) {
			++count;
		}
	});
	return count;
}

// Takes one AI chaser off the attacked ship, namely the one closest to it. That ship goes back to
// its previous mode if it can; otherwise it ignores the target for a while and falls back to
// default behaviour.
void remove_farthest_attacker(int objnum)
{
	object* attacked = &Objects[objnum];
	const int attacked_team = obj_team(attacked);
	object* nearest = nullptr;
	float nearest_dist = 10000000.0f;
	for_each_ship_object([&](object* objp) {
		// A human's ship cannot be ordered away, so it is never picked.
		if (objp->flags[Object::Object_Flags::Player_ship]) {
			return;
		}
		const ship* shipp = &Ships[objp->instance];
		if (shipp->ai_index < 0 || !iff_x_attacks_y(shipp->team, attacked_team)) {
			return;
		}
		const ai_info* aip = &Ai_info[shipp->ai_index];
		if (aip->mode != AIM_CHASE || aip->target_objnum != objnum) {
			return;
		}
		const float d = vm_vec_dist(&objp->pos, &attacked->pos);
		if (d < nearest_dist) {
			nearest_dist = d;
			nearest = objp;
		}
	});
	if (nearest == nullptr) {
		return;
	}
	Assertion(nearest->type == OBJ_SHIP, "farthest_objp->type == OBJ_SHIP");
	Assertion((nearest->instance > -1) && (nearest->instance < MAX_SHIPS),
	          "(farthest_objp->instance > -1) && (farthest_objp->instance < MAX_SHIPS)");
	Assertion(Ships[nearest->instance].ai_index > -1, "Ships[farthest_objp->instance].ai_index > -1");
	ai_info* aip = ai_of(nearest);
	if (maybe_resume_previous_mode(nearest, aip)) {
		return;
	}
	// A lasting ignore order must not be overwritten by this short one, so the entry is used only
	// when it is empty or already temporary.
	if (aip->ignore_objnum == UNUSED_OBJNUM || aip->ai_flags[AI::AI_Flags::Temporary_ignore]) {
		aip->ignore_objnum = objnum;
		aip->ignore_signature = attacked->signature;
		aip->ai_flags.set(AI::AI_Flags::Temporary_ignore);
		// The random length, 20 to 29 seconds, keeps ships sent away together from all returning
		// at once.
		aip->ignore_expire_timestamp = timestamp(util::Random::next(20, 29) * 1000);
	}
	// The old target is dropped and the ignore entry written before the default behaviour runs,
	// because that looks for a new enemy straight away in the case of a fighter.
	aip->target_objnum = -1;
	ai_do_default_behavior(nearest);
}

// Not a pure query: exactly at the limit it sends one attacker away to make room. With a limit of
// 4, three attackers give -1, four give 0 after the removal attempt, and five give 1, which
// callers take as a refusal. Targets that are not players have no limit and give -1.
int ai_maybe_limit_attackers(int attacked_objnum)
{
	if (!valid_objnum(attacked_objnum) || !Objects[attacked_objnum].flags[Object::Object_Flags::Player_ship]) {
		return -1;
	}
	const int n = num_ships_attacking(attacked_objnum);
	const int m = The_mission.ai_profile()->max_attackers[Game_skill_level];
	if (n == m) {
		remove_farthest_attacker(attacked_objnum);
		return 0;
	}
	return n > m ? 1 : -1;
}

// ---- Default behaviour and subsystem attacks ----------------------------------------------------

void ai_do_default_behavior(object* obj)
{
	Assertion(obj != nullptr,
	          "Ai_do_default_behavior() was given a bad information.  Specifically obj is a nullptr. This is a coder "
	          "error, please report!");
	if (obj == nullptr) {
		return;
	}
	Assertion(obj->type == OBJ_SHIP && obj->instance >= 0,
	          "This function that requires an object to be a ship was passed an invalid ship. Please report\n\nObject "
	          "type: %d\nInstance #: %d",
	          obj->type, obj->instance);
	if (obj->type != OBJ_SHIP || obj->instance < 0) {
		return;
	}
	const int ai_index = Ships[obj->instance].ai_index;
	Assertion(ai_index >= 0 && ai_index < MAX_AI_INFO,
	          "A ship has been found to have an invalid ai_index of %d. This should have been assigned and is coder "
	          "mistake, please report!",
	          ai_index);
	if (ai_index < 0 || ai_index >= MAX_AI_INFO) {
		return;
	}
	ai_info* aip = &Ai_info[ai_index];
	// Old orders are wiped before the class decides on new ones. A docked ship, or one that
	// matches no branch below, is therefore left in AIM_NONE.
	aip->mode = AIM_NONE;
	aip->submode_start_time = Missiontime;
	aip->active_goal = AI_ACTIVE_GOAL_NONE;
	ai_reset_order_state(aip);
	if (object_is_docked(obj)) {
		return;
	}
	const ship_info* sip = class_of(obj);
	if (sip == nullptr) {
		return;
	}
	// Fighters and bombers go hunting at once, but an instructor in a training mission must not
	// start attacking on its own.
	if (sip->is_fighter_bomber() && !(is_training_mission() && is_instructor(obj))) {
		const int enemy = find_enemy(OBJ_INDEX(obj), 1000.0f,
		                             The_mission.ai_profile()->max_attackers[Game_skill_level], true, -1, -1);
		set_target_objnum(aip, enemy);
		aip->mode = AIM_CHASE;
		aip->submode = SM_ATTACK;
	} else if (sip->flags[Ship::Info_Flags::Support]) {
		aip->mode = AIM_SAFETY;
		aip->submode = 41;
		aip->ai_flags.remove(AI::AI_Flags::Repairing);
	} else if (sip->flags[Ship::Info_Flags::Sentrygun]) {
		aip->mode = AIM_SENTRYGUN;
	}
}

// Directs the ship at one subsystem of its present target, so a target must already be set.
// Returns 1 on success and 0 when there is no ship target or no matching subsystem.
int ai_set_attack_subsystem(object* objp, int subnum)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || Ships[objp->instance].ai_index < 0) {
		return 0;
	}
	ai_info* aip = ai_of(objp);
	if (aip->target_objnum == -1) {
		return 0;
	}
	Assertion(aip->target_objnum >= 0, "The target_objnum for %s has become a nonsense value of %d. Please report!",
	          Ships[objp->instance].ship_name, aip->target_objnum);
	if (!valid_objnum(aip->target_objnum) || Objects[aip->target_objnum].type != OBJ_SHIP) {
		return 0;
	}
	object* target = &Objects[aip->target_objnum];
	ship* tshipp = &Ships[target->instance];
	// A subnum of zero or more is an index into the target's subsystems. A negative one carries a
	// subsystem type with its sign flipped, so -3 asks for type 3.
	ship_subsys* ss = subnum >= 0 ? ship_get_indexed_subsys(tshipp, subnum)
	                              : ship_find_first_subsys(tshipp, -subnum, &objp->pos);
	if (ss == nullptr) {
		return 0;
	}
	set_targeted_subsys(aip, ss, aip->target_objnum);
	// An explicit order outranks an earlier instruction to ignore this ship, so its entries are
	// cleared from both ignore stores.
	if (aip->ignore_objnum == aip->target_objnum) {
		aip->ignore_objnum = UNUSED_OBJNUM;
	}
	const int slot = find_ignore_new_object_index(aip, aip->target_objnum);
	if (slot >= 0) {
		aip->ignore_new_objnums[slot] = UNUSED_OBJNUM;
	} else if (is_ignore_object(aip, aip->target_objnum, 0)) {
		aip->ignore_objnum = UNUSED_OBJNUM;
	}
	ai_set_goal_abort_support_call(objp, aip);
	// Gives the order twelve seconds before the ship may choose another target for itself.
	aip->ok_to_target_timestamp = timestamp(12000);
	return 1;
}

// ---- Guard orders -------------------------------------------------------------------------------

void ai_set_guard_vec(object* objp, object* guard_objp)
{
	ai_info* aip = ai_of(objp);
	Assertion(objp != guard_objp, "objp != guard_objp");
	// There is no direction from a ship to itself, so a random offset of about 100 is stored as a
	// fallback.
	if (objp == guard_objp) {
		vm_vec_rand_vec(&aip->guard_vec);
		vm_vec_scale(&aip->guard_vec, 100.0f);
		return;
	}
	// The post lies farther out for larger ships: radii of 10 and 15 give 5 * 25 + 50 = 175. Past
	// 300 the formula is dropped for 1.25 times the guarded radius, so a guard of radius 10 beside
	// a ship of radius 60 gets 75 instead of 400.
	float radius = 5.0f * (objp->radius + guard_objp->radius) + 50.0f;
	if (radius > 300.0f) {
		radius = 1.25f * guard_objp->radius;
	}
	vec3d dir;
	const float dist = vm_vec_normalized_dir(&dir, &objp->pos, &guard_objp->pos);
	// Two ships at the same position give no usable direction, so the guarded ship's right side is
	// taken.
	if (dist < 1.0e-4f) {
		dir = guard_objp->orient.vec.rvec;
	}
	// A guard coming from far away gets a scattered direction, so several arriving along the same
	// line do not all claim the same post. One already close keeps the side it is on.
	if (dist > 3.0f * radius) {
		vec3d rand;
		vm_vec_rand_vec(&rand);
		vm_vec_scale_add2(&dir, &rand, 0.5f);
	}
	// Adding the random vector changed the length, and the scale below is a true distance only for
	// a unit vector.
	vm_vec_normalize_safe(&dir);
	// The offset is kept in world axes: ai_guard adds it to the guarded position without rotating
	// it, so the post does not swing round when the guarded ship turns.
	vm_vec_copy_scale(&aip->guard_vec, &dir, radius);
}

// Guards a wing by keeping station on its first listed ship while remembering the wing number, so
// that hits on any member bring the guard in. The player's own ship is never given such orders.
void ai_set_guard_wing(object* objp, int wingnum)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || objp == Player_obj || wingnum < 0 || wingnum >= MAX_WINGS) {
		return;
	}
	ai_info* aip = ai_of(objp);
	force_avoid_player_check(objp, aip);
	ai_set_goal_abort_support_call(objp, aip);
	aip->ok_to_target_timestamp = timestamp(12000);
	const wing* wingp = &Wings[wingnum];
	// With nobody left to guard, the guard fields are cleared together with the mode, so no stale
	// object number is followed.
	if (wingp->current_count <= 0 || wingp->ship_index[0] < 0) {
		aip->guard_objnum = -1;
		aip->guard_signature = -1;
		aip->guard_wingnum = -1;
		aip->mode = AIM_NONE;
		return;
	}
	const int leader_objnum = Ships[wingp->ship_index[0]].objnum;
	// A ship cannot keep station on itself, so the guard order it had before is left in place.
	if (leader_objnum == OBJ_INDEX(objp)) {
		return;
	}
	object* leader = &Objects[leader_objnum];
	aip->guard_wingnum = wingnum;
	aip->guard_objnum = leader_objnum;
	aip->guard_signature = leader->signature;
	aip->mode = AIM_GUARD;
	aip->submode = SM_GUARD_START;
	aip->submode_start_time = Missiontime;
	ai_set_guard_vec(objp, leader);
}

void ai_set_guard_object(object* objp, object* other_objp)
{
	Assertion(objp != other_objp, "objp != other_objp");
	if (objp == nullptr || other_objp == nullptr || objp == other_objp || objp->type != OBJ_SHIP) {
		return;
	}
	ai_info* aip = ai_of(objp);
	aip->avoid_check_timestamp = timestamp(1);
	if (other_objp->type == OBJ_SHIP) {
		const int other_wing = Ships[other_objp->instance].wingnum;
		// Guarding one ship of another wing normally means guarding that whole wing. A ship of the
		// guard's own wing is guarded singly, as is any ship when the profile flag asks for it.
		if (other_wing >= 0 && other_wing != Ships[objp->instance].wingnum &&
		    !The_mission.ai_profile()->flags[AI::Profile_Flags::Ai_guards_specific_ship_in_wing]) {
			ai_set_guard_wing(objp, other_wing);
			return;
		}
	}
	aip->guard_objnum = OBJ_INDEX(other_objp);
	aip->guard_signature = other_objp->signature;
	// Clears a wing left over from an earlier order; otherwise hits on that wing would still draw
	// this guard away.
	aip->guard_wingnum = -1;
	aip->mode = AIM_GUARD;
	aip->submode = SM_GUARD_START;
	aip->submode_start_time = Missiontime;
	ai_set_guard_vec(objp, other_objp);
	ai_set_goal_abort_support_call(objp, aip);
	aip->ok_to_target_timestamp = timestamp(12000);
}

// ---- Engaging -----------------------------------------------------------------------------------

void guard_object_was_hit(object* guard_objp, object* hitter_objp)
{
	// The first argument is the ship doing the guarding, not the one that was hit. The threat
	// scans call this as well, so the second argument may be something that is merely near and has
	// not fired.
	if (guard_objp == hitter_objp || guard_objp->type == OBJ_GHOST || hitter_objp->type == OBJ_GHOST) {
		return;
	}
	ai_info* aip = ai_of(guard_objp);
	if (aip->ai_flags[AI::AI_Flags::No_dynamic]) {
		return;
	}
	Assertion((hitter_objp->type == OBJ_SHIP) || (hitter_objp->type == OBJ_ASTEROID) ||
	              (hitter_objp->type == OBJ_WEAPON),
	          "(hitter_objp->type == OBJ_SHIP) || (hitter_objp->type == OBJ_ASTEROID) || (hitter_objp->type == "
	          "OBJ_WEAPON)");
	const int hitter_objnum = OBJ_INDEX(hitter_objp);
	const bool ship_hitter = hitter_objp->type == OBJ_SHIP;
	if (ship_hitter) {
		if (is_ignore_object(aip, hitter_objnum)) {
			return;
		}
		if (The_mission.ai_profile()->flags[AI::Profile_Flags::Guards_ignore_protected_attackers] &&
		    hitter_objp->flags[Object::Object_Flags::Protected]) {
			return;
		}
		if (Ships[hitter_objp->instance].team == Ships[guard_objp->instance].team) {
			return;
		}
		// Only a result of 1 refuses the attack. At exactly the limit another attacker has just
		// been asked to leave, so this guard may take the place.
		if (ai_declines_pursuit(guard_objp, hitter_objp) || ai_maybe_limit_attackers(hitter_objnum) == 1) {
			return;
		}
		// A stealth ship that is not fully on the guard's sensors draws no response unless the
		// guard can see it directly.
		if (awacs_get_level(hitter_objp, &Ships[guard_objp->instance]) < 1.0f && is_object_stealth_ship(hitter_objp) &&
		    ai_is_stealth_visible(guard_objp, hitter_objp) != 1) {
			return;
		}
	}
	// A guard with nothing to shoot at need not wait out the delay set when its orders were given.
	if (aip->target_objnum == -1) {
		aip->ok_to_target_timestamp = timestamp(0);
	}
	if (aip->mode == AIM_GUARD && submode_keeps_station(aip->submode)) {
		if (ship_hitter) {
			const ship_info* sip = class_of(guard_objp);
			// Large ships hold their post when another ship attacks; they do still take on weapons
			// and asteroids.
			if (sip == nullptr || !sip->is_small_ship() || ai_maybe_limit_attackers(hitter_objnum) == 1) {
				return;
			}
		}
		// Lock time gathered on one target must not carry over to another.
		if (aip->target_objnum != hitter_objnum) {
			aip->aspect_locked_time = 0.0f;
		}
		aip->ok_to_target_timestamp = timestamp(0);
		set_target_objnum(aip, hitter_objnum);
		// Remembers the post so that the guard can return to it. The other branch uses the same
		// field to recognise a ship that left guard duty to fight.
		aip->previous_mode = AIM_GUARD;
		aip->previous_submode = aip->submode;
	} else {
		if (aip->previous_mode != AIM_GUARD) {
			return;
		}
		if (aip->target_objnum != -1) {
			if (!valid_objnum(aip->target_objnum)) {
				return;
			}
			const int type = Objects[aip->target_objnum].type;
			if (type != OBJ_SHIP && type != OBJ_WEAPON && type != OBJ_ASTEROID && type != OBJ_DEBRIS) {
				Assertion(type == OBJ_WAYPOINT,
				          "This function just discovered that %s has an invalid target object type of %d. This is "
				          "bad. Please report!",
				          Ships[guard_objp->instance].ship_name, type);
				return;
			}
			const int on_current = num_ships_attacking(aip->target_objnum);
			// An engaged guard changes target only to even out the load. Three on the present
			// target against one on the newcomer allows a switch; two against two does not, and a
			// sole attacker never leaves its target.
			if (on_current < 2 || num_ships_attacking(hitter_objnum) >= on_current) {
				return;
			}
		}
		if (ship_hitter && ai_maybe_limit_attackers(hitter_objnum) == 1) {
			return;
		}
		set_target_objnum(aip, hitter_objnum);
	}
	aip->mode = AIM_CHASE;
	aip->submode = SM_ATTACK;
	aip->submode_start_time = Missiontime;
	// Marks the chase as the ship's own reaction rather than an order. maybe_update_guard_object
	// looks for this mark, so later hits can still reach the guard.
	aip->active_goal = AI_ACTIVE_GOAL_DYNAMIC;
}

// Passes a hit on to every ship guarding the victim or its wing. Hitters must be ships of a type
// that guards respond to, and the victim is skipped so that it does not answer for itself here.
void maybe_update_guard_object(object* hit_objp, object* hitter_objp)
{
	if (hit_objp == nullptr || hitter_objp == nullptr || hit_objp->type != OBJ_SHIP || !type_guards_attack(hitter_objp)) {
		return;
	}
	const int hit_objnum = OBJ_INDEX(hit_objp);
	const int hit_wing = Ships[hit_objp->instance].wingnum;
	for_each_ship_object([&](object* objp) {
		const int ai_index = Ships[objp->instance].ai_index;
		if (ai_index < 0 || objp == hit_objp) {
			return;
		}
		const ai_info* aip = &Ai_info[ai_index];
		if (aip->mode != AIM_GUARD && aip->active_goal != AI_ACTIVE_GOAL_DYNAMIC) {
			return;
		}
		// The test against -1 matters: a guard without a wing order and a victim without a wing
		// both hold -1 and would otherwise match.
		if (aip->guard_objnum == hit_objnum || (aip->guard_wingnum != -1 && aip->guard_wingnum == hit_wing)) {
			guard_object_was_hit(objp, hitter_objp);
		}
	});
}

// ---- Threat scan --------------------------------------------------------------------------------

object* ai_find_nearby_mine_threat(object* from_objp, object* against_objp, bool imminent)
{
	// Without against_objp the searching ship looks after itself.
	object* protected_objp = against_objp != nullptr ? against_objp : from_objp;
	const int protected_team = obj_team(protected_objp);
	object* best = nullptr;
	float best_dist = 0.0f;
	for_each_weapon_object([&](object* wobjp) {
		const weapon_info* wip = weapon_class_of(wobjp);
		if (wip == nullptr || !wip->wi_flags[Weapon::Info_Flags::Mine] ||
		    !wip->wi_flags[Weapon::Info_Flags::Fighter_Interceptable] ||
		    !iff_x_attacks_y(Weapons[wobjp->instance].team, protected_team)) {
			return;
		}
		const float to_protected = vm_vec_dist(&wobjp->pos, &protected_objp->pos);
		if (to_protected > wip->mine_targetable_range) {
			return;
		}
		// An imminent threat is a mine within one and a half times its trigger radius: with a
		// radius of 100, those out to 150.
		if (imminent && to_protected > 1.5f * wip->proximity_radius) {
			return;
		}
		// The range tests use the protected ship, but the choice is ranked by distance from the
		// searching ship, which has to fly there.
		const float d = from_objp == protected_objp ? to_protected : vm_vec_dist(&wobjp->pos, &from_objp->pos);
		if (best == nullptr || d < best_dist) {
			best = wobjp;
			best_dist = d;
		}
	});
	return best;
}

int ai_guard_find_nearby_bomb(object* guarding_objp, object* guarded_objp)
{
	// The base range grows with the guarded ship: a radius of 100 gives 3 * 350 = 1050, which
	// ai_guard_threshold then turns into the range used.
	const float range =
	    ai_guard_threshold(guarded_objp, 3.0f * (250.0f + guarded_objp->radius), &Ships[guarding_objp->instance]);
	object* best = nullptr;
	float best_dist = 999999.0f;
	for_each_weapon_object([&](object* wobjp) {
		const weapon* wp = &Weapons[wobjp->instance];
		const weapon_info* wip = weapon_class_of(wobjp);
		// Only missiles that are bombs or can be intercepted matter, and only while homing on the
		// guarded ship itself.
		if (wip == nullptr || wip->subtype != WP_MISSILE ||
		    !(wip->wi_flags[Weapon::Info_Flags::Bomb] || wip->wi_flags[Weapon::Info_Flags::Fighter_Interceptable]) ||
		    wp->homing_object != guarded_objp || wp->lssm_stage == 3) {
			return;
		}
		if (vm_vec_dist(&wobjp->pos, &guarded_objp->pos) >= range) {
			return;
		}
		const float d = vm_vec_dist(&wobjp->pos, &guarding_objp->pos);
		if (d < best_dist) {
			best_dist = d;
			best = wobjp;
		}
	});
	if (best == nullptr) {
		// Mines are considered only when no incoming missile was found.
		best = ai_find_nearby_mine_threat(guarding_objp, guarded_objp, false);
	}
	if (best == nullptr) {
		return 0;
	}
	guard_object_was_hit(guarding_objp, best);
	// Reports that a threat was found, even if guard_object_was_hit chose not to act on it; the
	// caller then skips the rest of its scan.
	return 1;
}

// Offers every hostile ship in range to guard_object_was_hit instead of choosing the nearest. The
// first one accepted turns the guard to the chase, and later ones must then pass the balancing
// rule there.
void ai_guard_find_nearby_ship(object* guarding_objp, object* guarded_objp)
{
	const ship* guard_ship = &Ships[guarding_objp->instance];
	const int guarded_objnum = OBJ_INDEX(guarded_objp);
	const float range = ai_guard_threshold(guarded_objp, 3.0f * (250.0f + guarded_objp->radius), guard_ship);
	const float targeting_range = ai_guard_threshold(guarded_objp, 3000.0f, guard_ship);
	for_each_ship_object([&](object* objp) {
		if (objp == guarding_objp || objp == guarded_objp) {
			return;
		}
		const ship* shipp = &Ships[objp->instance];
		if (!iff_x_attacks_y(guard_ship->team, shipp->team) || !type_guards_attack(objp)) {
			return;
		}
		const float d = vm_vec_dist(&objp->pos, &guarded_objp->pos);
		const bool targets_guarded =
		    shipp->ai_index >= 0 && Ai_info[shipp->ai_index].target_objnum == guarded_objnum;
		// An enemy that has the guarded ship as its target is met from farther out than one just
		// passing by; a radius of 100 gives base ranges of 3000 and 1050.
		if (d < range || (targets_guarded && d < targeting_range)) {
			guard_object_was_hit(guarding_objp, objp);
		}
	});
}

void ai_guard_find_nearby_asteroid(object* guarding_objp, object* guarded_objp)
{
	const float range =
	    ai_guard_threshold(guarded_objp, 2.0f * (250.0f + guarded_objp->radius), &Ships[guarding_objp->instance]);
	const ship_info* gsip = class_of(guarding_objp);
	const float max_speed = gsip != nullptr ? gsip->max_vel.xyz.z : 0.0f;
	const int guarded_objnum = OBJ_INDEX(guarded_objp);
	object* colliding = nullptr;
	float colliding_dist = 999999.0f;
	object* slow = nullptr;
	float slow_dist = 999999.0f;
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		if (objp->type != OBJ_ASTEROID || !live(objp) || vm_vec_dist(&objp->pos, &guarded_objp->pos) >= range) {
			continue;
		}
		const float d = vm_vec_dist(&objp->pos, &guarding_objp->pos);
		// An asteroid on course for the guarded ship is kept apart from the rest and preferred
		// even when a harmless one is closer. Others qualify only if slower than the guard's top
		// speed, so it does not chase what it cannot catch.
		if (asteroid_collide_objnum(objp) == guarded_objnum) {
			if (d < colliding_dist) {
				colliding_dist = d;
				colliding = objp;
			}
		} else if (objp->phys_info.speed < max_speed && d < slow_dist) {
			slow_dist = d;
			slow = objp;
		}
	}
	object* pick = colliding != nullptr ? colliding : slow;
	if (pick != nullptr) {
		guard_object_was_hit(guarding_objp, pick);
	}
}

void ai_guard_find_nearby_object()
{
	ai_info* aip = ai_of(Pl_objp);
	if (!valid_objnum(aip->guard_objnum)) {
		return;
	}
	object* guarded = &Objects[aip->guard_objnum];
	if (guarded->type != OBJ_SHIP || guarded->instance < 0) {
		return;
	}
	// Scans in order of urgency: bombs and mines near the guarded ship end the search, then come
	// enemy ships. Asteroids, and mines threatening the guard itself, are looked at only while
	// there is still no target.
	if (ai_guard_find_nearby_bomb(Pl_objp, guarded)) {
		return;
	}
	ai_guard_find_nearby_ship(Pl_objp, guarded);
	if (aip->target_objnum == -1 && asteroid_count() > 0) {
		ai_guard_find_nearby_asteroid(Pl_objp, guarded);
	}
	if (aip->target_objnum == -1 && The_mission.ai_profile()->flags[AI::Profile_Flags::Ships_intercept_mines]) {
		object* mine = ai_find_nearby_mine_threat(Pl_objp, nullptr, false);
		if (mine != nullptr) {
			guard_object_was_hit(Pl_objp, mine);
		}
	}
}

// ---- The guard frame ----------------------------------------------------------------------------

float get_cylinder_points(object* other_objp, object* cyl_objp, vec3d* axis_pt, vec3d* r_vec, float* radius)
{
	// Describes other_objp relative to a cylinder around the long axis of cyl_objp: the nearest
	// point on the axis, the outward direction from it and the cylinder's radius. The returned z
	// is the signed distance along the axis, negative behind the centre.
	Assertion(other_objp->type == OBJ_SHIP && cyl_objp->type == OBJ_SHIP,
	          "other_objp->type == OBJ_SHIP && cyl_objp->type == OBJ_SHIP");
	const ship_info* sip = class_of(cyl_objp);
	const polymodel* pm = sip != nullptr && sip->model_num >= 0 ? model_get(sip->model_num) : nullptr;
	// Uses the widest sideways reach of the model's box: x from -40 to 45 and y from -20 to 30
	// give 45. Without a model the bounding sphere has to serve, which is far too wide for a long
	// hull.
	if (pm != nullptr) {
		*radius = std::max(std::max(-pm->mins.xyz.x, pm->maxs.xyz.x), std::max(-pm->mins.xyz.y, pm->maxs.xyz.y));
	} else {
		*radius = cyl_objp->radius;
	}
	vec3d v;
	vm_vec_sub(&v, &other_objp->pos, &cyl_objp->pos);
	const float z = vm_vec_dot(&v, &cyl_objp->orient.vec.fvec);
	vm_vec_scale_add(axis_pt, &cyl_objp->pos, &cyl_objp->orient.vec.fvec, z);
	// A guard on the axis itself has no radial direction: any perpendicular serves.
	if (vm_vec_normalized_dir(r_vec, &other_objp->pos, axis_pt) < 1.0e-3f) {
		*r_vec = cyl_objp->orient.vec.rvec;
	}
	return z;
}

// Circles a guarded ship too large for a fixed post, treating it as a cylinder. The guard stays in
// a ring around the hull while a slowly changing goal moves it along the length. ai_guard hands
// over here once it has checked guard_objnum.
void ai_big_guard()
{
	object* objp = Pl_objp;
	ai_info* aip = ai_of(objp);
	object* guarded = &Objects[aip->guard_objnum];
	switch (aip->submode) {
	case SM_GUARD_ATTACK:
		ai_chase();
		return;
	case SM_GUARD_ORBIT:
	case SM_GUARD_START:
		break;
	default:
		Error(LOCATION, "Illegal submode of %d for guard mode in ai_big_guard. Please report to the TQX!", aip->submode);
		aip->submode = SM_GUARD_ORBIT;
		aip->submode_start_time = Missiontime;
		return;
	}
	const int objnum = OBJ_INDEX(objp);
	// This value depends only on the object number, so a ship keeps the same ring width and
	// direction from frame to frame while different guards vary.
	const float objval = static_randf(objnum);
	vec3d axis_pt;
	vec3d r_vec;
	float cyl_radius = 0.0f;
	const float extended_z = get_cylinder_points(objp, guarded, &axis_pt, &r_vec, &cyl_radius);
	const vec3d& gf = guarded->orient.vec.fvec;
	vec3d theta_vec;
	// Gives the direction around the hull; about half of the guards are then reversed so that they
	// circle both ways.
	vm_vec_cross(&theta_vec, &gf, &r_vec);
	if (objval > 0.5f) {
		vm_vec_scale(&theta_vec, -1.0f);
	}
	// For a hull radius of 100, a guard of radius 10 and objval 0.2, the ring runs from 160 to 460
	// with 310 as the wanted distance.
	const float min_guard_dist = cyl_radius + objp->radius + 50.0f;
	const float w = 250.0f * (1.0f + objval);
	const float desired_guard_dist = min_guard_dist + w / 2.0f;
	const float max_guard_dist = min_guard_dist + w;

	const ship_info* gsip = class_of(guarded);
	const polymodel* pm = gsip != nullptr && gsip->model_num >= 0 ? model_get(gsip->model_num) : nullptr;
	const float min_z = pm != nullptr ? pm->mins.xyz.z : -guarded->radius;
	const float max_z = pm != nullptr ? pm->maxs.xyz.z : guarded->radius;
	const float length = max_z - min_z;
	// Below a kilometre the station would move faster than every 64 s; a degenerate length must
	// never reach the shift as a negative or undefined count.
	int time_choose = 0;
	if (length > 0.0f) {
		time_choose = std::clamp(static_cast<int>(std::floor(std::log2(0.001f * length))), 0, 9);
	}
	// The number changes once per period, and with it the wanted place along the hull. A length of
	// 4000 gives time_choose 2, and a shift of 24 bits makes that 256 seconds.
	const int shifted = static_cast<int>(Missiontime >> (time_choose + 22));
	const float desired_z = min_z + length * static_randf(objnum ^ shifted);

	const float cur_guard_rad = vm_vec_dist(&objp->pos, &axis_pt);
	const bool inside = extended_z > min_z && extended_z < min_z + length;
	vec3d goal;
	if (cur_guard_rad < max_guard_dist) {
		vec3d end;
		vm_vec_scale_add(&end, &guarded->pos, &gf, extended_z < min_z + length / 2.0f ? min_z : max_z);
		// Within the ring the goal lies outward and around by the same distance, which bends the
		// path into an orbit. Closer in than the ring, the guard first heads outward.
		if (cur_guard_rad > min_guard_dist) {
			goal = inside ? axis_pt : end;
			vm_vec_scale_add2(&goal, &r_vec, desired_guard_dist);
			vm_vec_scale_add2(&goal, &theta_vec, desired_guard_dist);
		} else if (inside) {
			vm_vec_scale_add(&goal, &axis_pt, &r_vec, max_guard_dist);
		} else {
			vm_vec_scale_add(&goal, &end, &r_vec, max_guard_dist);
			vm_vec_scale_add2(&goal, &theta_vec, desired_guard_dist);
		}
		const float fspeed = objp->phys_info.fspeed;
		// The travel time divides by forward speed, so a stationary guard skips the lead
		// altogether.
		if (fspeed > 0.0001f) {
			const float time = vm_vec_dist(&objp->pos, &goal) / fspeed;
			vm_vec_scale_add2(&goal, &guarded->phys_info.vel, time);
			// Slides towards the wanted place at no more than 20 per second: 400 off would ask for
			// 80 and is held to 20, while 50 off gives 10.
			const float vz = std::clamp(0.2f * (desired_z - extended_z), -20.0f, 20.0f);
			vm_vec_scale_add2(&goal, &gf, vz * time);
		}
	} else {
		vm_vec_scale_add(&goal, &guarded->pos, &gf, desired_z - extended_z);
	}

	const bool outside_zone = cur_guard_rad > max_guard_dist || extended_z < min_z || extended_z > max_z;
	// Avoidance has taken over the steering for this frame, so the orbit controls and the threat
	// scan are skipped. The player is avoided only outside the ring or beyond the ends of the
	// hull.
	if (maybe_avoid_big_ship(objp, guarded, aip, &goal, 5.0f, 1.0f) || (outside_zone && avoid_player(objp, &goal))) {
		turn_afterburner_off(objp);
		return;
	}
	ai_turn_towards_vector(&goal, objp, nullptr, nullptr, 0.0f, 0);
	accelerate_ship(aip, The_mission.ai_profile()->guard_big_orbit_max_speed_percent);

	// The burner is for catching up only: the guard must be a tenth beyond the ring and pointing
	// roughly at its goal.
	if (afterburner_free(objp, aip) && cur_guard_rad > 1.1f * max_guard_dist) {
		vec3d to_goal;
		vm_vec_normalized_dir(&to_goal, &goal, &objp->pos);
		if (vm_vec_dot(&to_goal, &objp->orient.vec.fvec) > 0.75f) {
			guard_burn(objp, aip);
		}
	} else if (!afterburner_free(objp, aip)) {
		turn_afterburner_off(objp);
	}
	maybe_threat_scan(objp);
}

// Runs one frame of guard duty for Pl_objp. After the order is checked, very large ships go to
// ai_big_guard; otherwise the guard flies to its stored post, or keeps to it when near, and now
// and then scans for threats.
void ai_guard()
{
	object* objp = Pl_objp;
	ai_info* aip = ai_of(objp);
	if (aip->guard_objnum == -1) {
		aip->mode = AIM_NONE;
		return;
	}
	if (aip->guard_objnum == OBJ_INDEX(objp)) {
		Assertion(false, "The ship %s has been found to be guarding itself in ai_guard.  Please report to the TQX!",
		          Ships[objp->instance].ship_name);
		aip->guard_objnum = -1;
		return;
	}
	if (!valid_objnum(aip->guard_objnum)) {
		aip->guard_objnum = -1;
		return;
	}
	object* guarded = &Objects[aip->guard_objnum];
	// The guarded object has no instance at present, so nothing can be read from it; the order is
	// kept and this frame is skipped.
	if (guarded->instance == -1) {
		return;
	}
	if (guarded->type != OBJ_SHIP) {
		aip->guard_objnum = -1;
		return;
	}
	const ai_profile_t* profile = The_mission.ai_profile();
	if (better_collision_avoidance_triggered(profile->flags[AI::Profile_Flags::Better_guard_collision_avoidance],
	                                         profile->better_collision_avoid_aggression_guard, objp, En_objp)) {
		return;
	}
	if (guarded->radius > profile->guard_big_orbit_above_target_radius) {
		ai_big_guard();
		return;
	}
	const float objval = static_randf(OBJ_INDEX(objp));
	switch (aip->submode) {
	case SM_GUARD_ATTACK:
		ai_chase();
		return;
	case SM_GUARD_ORBIT:
	case SM_GUARD_START:
		break;
	default:
		Error(LOCATION, "Illegal ai submode of %d for guard mode in ai_guard for ship %s. Pleae report to the TQX!",
		      aip->submode, Ships[objp->instance].ship_name);
		aip->submode = SM_GUARD_ORBIT;
		aip->submode_start_time = Missiontime;
		return;
	}

	vec3d station;
	// The post moves with the guarded ship because guard_vec is an offset from its centre.
	vm_vec_add(&station, &guarded->pos, &aip->guard_vec);
	vec3d to_station;
	const float d = vm_vec_normalized_dir(&to_station, &station, &objp->pos);
	const float dot = vm_vec_dot(&to_station, &objp->orient.vec.fvec);
	// Runs from 1 when facing the post through 0.5 side-on to 0 when facing away, so the guard
	// turns before it speeds up.
	const float accel_scale = (1.0f + dot) / 2.0f;

	// Separates travelling from station keeping. With radii of 10 and 30 the switch comes at 1.5 *
	// 40 + 250 = 310.
	if (d > 1.5f * (objp->radius + guarded->radius) + 250.0f) {
		if (maybe_avoid_big_ship(objp, guarded, aip, &station, 5.0f, 1.0f) || avoid_player(objp, &station)) {
			turn_afterburner_off(objp);
			return;
		}
		vec3d rvec;
		compute_desired_rvec(&rvec, &station, &objp->pos);
		ai_turn_towards_vector(&station, objp, nullptr, nullptr, 0.0f, 0, &rvec);
		// Facing the post at 490 away gives 0.25 + 0.7 = 0.95, enough to light the burner; facing
		// side-on halves that to 0.475 and the burner stays off.
		const float throttle = accel_scale * (0.25f + d / 700.0f);
		if (afterburner_free(objp, aip) && throttle > 0.8f) {
			guard_burn(objp, aip);
			accelerate_ship(aip, 1.0f);
		} else {
			turn_afterburner_off(objp);
			accelerate_ship(aip, throttle);
		}
	} else {
		if (maybe_avoid_big_ship(objp, guarded, aip, &station, 2.0f, 1.0f)) {
			turn_afterburner_off(objp);
			return;
		}
		const float guarded_speed =
		    object_is_docked(guarded) ? dock_calc_docked_speed(guarded) : guarded->phys_info.speed;
		vec3d to_guarded;
		const float dist_guarded = vm_vec_normalized_dir(&to_guarded, &guarded->pos, &objp->pos);
		// The post lies behind the guarded ship as seen from here, so flying straight to it would
		// mean flying through that ship. A new post is chosen on the guard's present side instead.
		if (vm_vec_dot(&to_station, &to_guarded) > 0.8f && d > dist_guarded) {
			ai_set_guard_vec(objp, guarded);
			return;
		}
		if (guarded_speed > 10.0f) {
			if (d > 40.0f) {
				if (dot < 0.0f) {
					// The post is behind the guard, so it drops below the guarded ship's speed and
					// lets the post catch up rather than turning round.
					set_accel_for_target_speed(objp, guarded_speed - d / 10.0f);
				} else {
					if (d > 10.0f + objp->radius) {
						turn_towards_point(objp, &station, nullptr, 0.0f);
					}
					// Distance beyond 40 adds a gentle catch-up: at 100 away and a guarded speed
					// of 50 the guard asks for 53.
					set_accel_for_target_speed(objp, guarded_speed + (d - 40.0f) / 20.0f);
				}
			} else if (dot > 0.8f) {
				turn_towards_point(objp, &station, nullptr, 0.0f);
				set_accel_for_target_speed(objp, guarded_speed + 0.1f * d);
			} else {
				// Close to the post but pointing elsewhere, the guard falls back slightly: 20 away
				// at a guarded speed of 50 gives 47.
				set_accel_for_target_speed(objp, guarded_speed - 0.1f * d - 1.0f);
			}
		} else if (guarded->radius < 50.0f) {
			if (d > 15.0f) {
				turn_towards_point(objp, &station, nullptr, 0.0f);
				// Speed fades as the guard arrives: 30 away gives 10, and 15 away gives 2.5.
				set_accel_for_target_speed(objp, (d - 10.0f) / 2.0f);
			} else if (objp->phys_info.speed < 1.0f) {
				if (aip->ai_profile_flags[AI::Profile_Flags::Align_to_target_when_guarding_still]) {
					vec3d ahead;
					// A point ahead of the guard along the guarded ship's nose makes the two lie
					// parallel, with roll taken from its orientation.
					vm_vec_scale_add(&ahead, &objp->pos, &guarded->orient.vec.fvec, 1.0f);
					turn_towards_point(objp, &ahead, nullptr, 0.0f, &guarded->orient);
				} else {
					turn_away_from_point(objp, &guarded->pos, 0.0f);
				}
			}
		} else {
			// Around a slow or still ship of radius 50 or more the guard circles instead of
			// parking: it comes in on a tangent when far out, turns away when the two spheres
			// overlap, and follows a wider tangent in between.
			const float big_d = vm_vec_dist(&objp->pos, &guarded->pos);
			const float big_r = guarded->radius;
			if (big_d > 250.0f + objp->radius + big_r) {
				// objval spreads the tangent circles between 1 and 1.5 radii, so that guards do
				// not all share one path.
				const float t = turn_towards_tangent(objp, &guarded->pos, (1.0f + objval / 2.0f) * big_r);
				accelerate_ship(aip, (1.0f + t) / 2.0f);
			} else if (big_d < objp->radius + big_r) {
				turn_away_from_point(objp, &guarded->pos, 0.0f);
				accelerate_ship(aip, 0.5f + objval / 4.0f);
			} else {
				const float t = turn_towards_tangent(objp, &guarded->pos, (1.5f + objval / 2.0f) * big_r);
				if (big_d > big_r + objp->radius + 50.0f && guarded_speed > objp->phys_info.speed - 1.0f) {
					// With the guarded ship about as fast as the guard, speed is matched plus a
					// tenth of the gap. Centres 200 apart with radii of 80 and 10 add 11 when t is
					// 1.
					set_accel_for_target_speed(
					    objp, 0.5f * (1.0f + t) * (guarded_speed + (big_d - big_r - objp->radius) / 10.0f));
				} else {
					accelerate_ship(aip, 0.5f * (1.0f + t) * (0.3f + objval / 3.0f));
				}
			}
		}
		// Station keeping needs fine control of speed, so a burn left over from the approach is
		// ended here.
		turn_afterburner_off(objp);
	}
	maybe_threat_scan(objp);
}
