// Staying alive: dodging weapons and ships, afterburner permission, shield management,
// countermeasures, the hunt for a lost stealth target and the avoidance of large hulls.

#include "ai/ai.h"

#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"

#include "debugconsole/console.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/floating.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "ship/afterburner.h"
#include "ship/ship.h"
#include "utils/Random.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// One second in fix time: Missiontime counts 65536 units to the second, so Fix_one / 2 is half a
// second.
constexpr fix Fix_one = 65536;

[[maybe_unused]] float fix_to_seconds(fix f)
{
	return static_cast<float>(f) / 65536.0f;
}

[[maybe_unused]] fix seconds_to_fix(float s)
{
	return static_cast<fix>(s * 65536.0f);
}

constexpr float Pi2 = 6.28318530717958647692f;

// The object must be a ship with an AI slot; neither its instance nor its ai_index is checked
// before use.
ai_info* ai_of(const object* objp)
{
	return &Ai_info[Ships[objp->instance].ai_index];
}

// Null means the class index is out of range, so callers have to test the result. The instance
// itself is not checked, so pass only ship objects.
const ship_info* class_of(const object* objp)
{
	const int si = Ships[objp->instance].ship_info_index;
	return si >= 0 && si < static_cast<int>(Ship_info.size()) ? &Ship_info[static_cast<size_t>(si)] : nullptr;
}

// A ship whose class cannot be found counts as not small, so a true result also guarantees that
// class_of is not null.
bool is_small(const object* objp)
{
	const ship_info* sip = class_of(objp);
	return sip != nullptr && sip->is_small_ship();
}

bool valid_objnum(int objnum)
{
	return objnum >= 0 && objnum < MAX_OBJECTS;
}

// A weapon object that still stands where the record put it.
object* live_weapon(int objnum, int signature)
{
	if (!valid_objnum(objnum)) {
		return nullptr;
	}
	object* objp = &Objects[objnum];
	// Object slots get reused, so the number alone proves nothing; the signature tells whether
	// this is still the weapon that was recorded.
	if (objp->type != OBJ_WEAPON || objp->signature != signature) {
		return nullptr;
	}
	return objp;
}

bool guard_still_near(const ai_info* aip, const object* objp)
{
	if (!valid_objnum(aip->guard_objnum)) {
		return false;
	}
	const object* guarded = &Objects[aip->guard_objnum];
	return guarded->signature == aip->guard_signature && vm_vec_dist(&guarded->pos, &objp->pos) > 500.0f;
}

// Puts the ship into AIM_EVADE_WEAPON for 15 seconds of mode time. Both callers leave a ship that
// is already in that mode alone; starting twice would save the evasion itself as the mode to go
// back to.
void start_weapon_evasion(ai_info* aip)
{
	aip->active_goal = AI_ACTIVE_GOAL_DYNAMIC;
	// The old mode and submode must be saved before they are overwritten, since evade_weapon calls
	// maybe_resume_previous_mode once no weapon is left.
	aip->previous_mode = aip->mode;
	aip->previous_submode = aip->submode;
	aip->mode = AIM_EVADE_WEAPON;
	aip->submode = -1;
	aip->submode_start_time = Missiontime;
	aip->mode_time = timestamp(15000);
}

} // namespace

// ---- Afterburner --------------------------------------------------------------------------------

int static_rand_timed(int num, int modulus)
{
	if (modulus <= 1) {
		return 1;
	}
	// Four-second windows: Missiontime >> 18 counts them.
	const int window = num + static_cast<int>(Missiontime >> 18);
	return (window % modulus + modulus) % modulus == 0 ? 1 : 0;
}

// Gives permission and nothing more: on a 1 the caller starts the burner and sets
// afterburner_stop_time itself.
int ai_maybe_fire_afterburner(object* objp, ai_info* aip)
{
	const ship_info* sip = class_of(objp);
	if (sip == nullptr || !sip->flags[Ship::Info_Flags::Afterburner]) {
		return 0;
	}
	// Without a burn factor of its own the ship falls back on its AI class, and if autoscaling is
	// off for that class it may not burn at all.
	const bool unset = aip->ai_aburn_use_factor == AI_CLASS_UNSET_INT;
	if (unset && ai_maybe_autoscale(aip->ai_class) == 0) {
		return 0;
	}
	// Outside multiplayer, ships on the player's team hold back when the player is close in front
	// of them. The gap runs from hull to hull, as both radii are taken off.
	if (!(Game_mode & GM_MULTIPLAYER) && Player_obj != nullptr && Player_obj != objp && Player_ship != nullptr &&
	    Ships[objp->instance].team == Player_ship->team) {
		const float gap = vm_vec_dist(&objp->pos, &Player_obj->pos) - objp->radius - Player_obj->radius;
		if (gap < 150.0f) {
			vec3d to_player;
			vm_vec_normalized_dir(&to_player, &Player_obj->pos, &objp->pos);
			const float c = vm_vec_dot(&objp->orient.vec.fvec, &to_player);
			// c * gap is the part of the gap that lies along the nose. A gap of 100 with c at 0.6
			// gives 60, which is over 50, so the burn is refused.
			if (c > 0.0f && c * gap > 50.0f) {
				return 0;
			}
		}
	}
	const int objnum = OBJ_INDEX(objp);
	if (!unset) {
		return static_rand_timed(objnum, aip->ai_aburn_use_factor);
	}
	if (The_mission.ai_profile()->flags[AI::Profile_Flags::Adjusted_AI_class_autoscale]) {
		const int i = ai_get_autoscale_index(aip->ai_class);
		const int n = ai_get_autoscale_index(Num_ai_classes);
		// The two top classes may burn at any time, and lower ones in fewer windows. With n = 5,
		// index 3 gets a plain yes, while index 1 gets one window in 4.
		return i >= n - 2 ? 1 : static_rand_timed(objnum, n - i);
	}
	return aip->ai_class >= Num_ai_classes - 2 ? 1 : static_rand_timed(objnum, Num_ai_classes - aip->ai_class);
}

void maybe_afterburner_after_ship_hit(object* objp, ai_info* aip, object* en_objp)
{
	if (en_objp != nullptr) {
		vec3d to_attacker;
		vm_vec_normalized_dir(&to_attacker, &en_objp->pos, &objp->pos);
		// The ship runs only from an attacker in its rear, more than 120 degrees off the nose.
		// With no known attacker this test is skipped.
		if (vm_vec_dot(&objp->orient.vec.fvec, &to_attacker) > -0.5f) {
			return;
		}
	}
	if (!(objp->phys_info.flags & PHYS_AFTERBURNER_ON) && ai_maybe_fire_afterburner(objp, aip)) {
		afterburners_start(objp);
		aip->afterburner_stop_time = Missiontime + Fix_one / 2;
	}
}

// ---- Queries ------------------------------------------------------------------------------------

bool is_instructor(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0) {
		return false;
	}
	return strnicmp(Ships[objp->instance].ship_name, "instructor", 10) == 0;
}

// One good value is enough: a ship with 95% hull and no shields still counts. The dumbfire trigger
// uses this to choose between pressing the attack and dodging.
int ai_near_full_strength(object* objp)
{
	return get_hull_pct(objp, false) > 0.9f || get_shield_pct(objp) > 0.8f ? 1 : 0;
}

// Estimated seconds until the weapon arrives, or -1 when it is no threat.
float ai_endangered_time(const object* ship_objp, const object* weapon_objp)
{
	float to_dot = 0.0f;
	float from_dot = 0.0f;
	const float dist = compute_dots(ship_objp, weapon_objp, &to_dot, &from_dot);
	const float speed = weapon_objp->phys_info.speed;
	// A weapon that hardly moves would make the division useless. Distance plus one is at least 1,
	// which the dumbfire trigger's limit of one second turns away.
	if (speed < 1.0f) {
		return dist + 1.0f;
	}
	// The worse the weapon's aim, the nearer it must be to count. For a ship of radius 10 the
	// limit is 480 units at a from_dot of 1, but 120 at 0.5.
	if (from_dot > 0.1f && dist / (from_dot * from_dot) < 48.0f * ship_objp->radius) {
		return dist / speed;
	}
	return -1.0f;
}

// Passes on the arrival time of the recorded danger weapon. A stale record is cleared on the way,
// so calling this can change aip.
float ai_endangered_by_weapon(ai_info* aip)
{
	if (aip->danger_weapon_objnum == -1) {
		return -1.0f;
	}
	Assertion(aip->danger_weapon_objnum >= 0, "%s has a nonsense danger_weapon_objnum of %d",
	          Ships[aip->shipnum].ship_name, aip->danger_weapon_objnum);
	if (!valid_objnum(aip->danger_weapon_objnum)) {
		aip->danger_weapon_objnum = -1;
		return -1.0f;
	}
	const object* weapon_objp = &Objects[aip->danger_weapon_objnum];
	// Another object now holds that slot, so the recorded weapon is gone.
	if (weapon_objp->signature != aip->danger_weapon_signature) {
		aip->danger_weapon_objnum = -1;
		return -1.0f;
	}
	return ai_endangered_time(&Objects[Ships[aip->shipnum].objnum], weapon_objp);
}

// ---- Triggers -----------------------------------------------------------------------------------

void ai_maybe_evade_locked_missile(object* objp, ai_info* aip)
{
	if (!is_small(objp) || object_is_docked(objp) || aip->ai_flags[AI::AI_Flags::No_dynamic] ||
	    aip->ai_flags[AI::AI_Flags::Kamikaze] || aip->nearest_locked_object == -1) {
		return;
	}
	if (!valid_objnum(aip->nearest_locked_object)) {
		aip->nearest_locked_object = -1;
		return;
	}
	object* missile = &Objects[aip->nearest_locked_object];
	// The record stays only while it names a homing weapon that still has this very ship as its
	// target. Otherwise it is dropped, which also keeps evade_weapon and the countermeasure code
	// from acting on it.
	if (missile->type != OBJ_WEAPON || missile->instance < 0 || Weapons[missile->instance].homing_object != objp ||
	    Weapons[missile->instance].weapon_info_index < 0 ||
	    !Weapon_info[Weapons[missile->instance].weapon_info_index].is_homing()) {
		aip->nearest_locked_object = -1;
		return;
	}
	const bool improved = The_mission.ai_profile()->flags[AI::Profile_Flags::Improved_missile_avoidance];
	vec3d to_ship;
	const float d = vm_vec_normalized_dir(&to_ship, &objp->pos, &missile->pos);
	// A missile heading more than 60 degrees away from the ship has missed or turned off, so it is
	// forgotten.
	if (improved && vm_vec_dot(&missile->orient.vec.fvec, &to_ship) < 0.5f) {
		aip->nearest_locked_object = -1;
		return;
	}
	// Seconds of missile flight at which the ship reacts. At 150 units a second that is 300 units
	// with the improved rule and 600 without it.
	const float k = improved ? 2.0f : 4.0f;
	if (d >= k * vm_vec_mag(&missile->phys_info.vel)) {
		return;
	}
	switch (aip->mode) {
	case AIM_CHASE: {
		const int objnum = OBJ_INDEX(objp);
		const int count = Ships[objp->instance].cmeasure_count;
		// A chasing ship does not break off for every missile. It does so in one four-second
		// window out of four, shifted by object number so that ships differ, or when slower than
		// 40, or at random as countermeasures run low: 2 left give a 75% chance, 8 or more give
		// none. The improved rule makes it certain.
		if ((((Missiontime >> 18) ^ objnum) & 3) == 0 || objp->phys_info.speed < 40.0f ||
		    frand() < 1.0f - static_cast<float>(count) / 8.0f || improved) {
			if (aip->submode != SM_ATTACK_FOREVER) {
				aip->submode = SM_EVADE_WEAPON;
				aip->submode_start_time = Missiontime;
			}
		}
		break;
	}
	case AIM_DOCK:
		if (object_is_docked(objp) || aip->ai_flags[AI::AI_Flags::Being_repaired] ||
		    aip->ai_flags[AI::AI_Flags::Repairing]) {
			break;
		}
		if (guard_still_near(aip, objp)) {
			break;
		}
		start_weapon_evasion(aip);
		break;
	case AIM_GUARD:
		if (!guard_still_near(aip, objp)) {
			start_weapon_evasion(aip);
		}
		break;
	// These modes either dodge already or must not be interrupted by a missile.
	case AIM_EVADE_WEAPON:
	case AIM_STRAFE:
	case AIM_PLAY_DEAD:
	case AIM_BAY_DEPART:
	case AIM_SENTRYGUN:
	case AIM_WARP_OUT:
	case AIM_LUA:
		break;
	default:
		if (aip->mode < 0 || aip->mode > AIM_LUA) {
			Error(LOCATION, "Unknown AI Mode %d! Get a coder!", aip->mode);
			return;
		}
		start_weapon_evasion(aip);
		break;
	}
}

// The counterpart of ai_maybe_evade_locked_missile for the weapon in danger_weapon_objnum. The
// mode is checked first, then the arrival time, and only then is a reaction chosen.
void maybe_evade_dumbfire_weapon(ai_info* aip)
{
	object* objp = &Objects[Ships[aip->shipnum].objnum];
	if (!is_small(objp) || object_is_docked(objp)) {
		return;
	}
	switch (aip->mode) {
	case AIM_CHASE:
		if (aip->submode == SM_ATTACK_FOREVER) {
			return;
		}
		break;
	case AIM_GUARD:
		if (guard_still_near(aip, objp)) {
			return;
		}
		break;
	case AIM_DOCK:
	case AIM_BIGSHIP:
	case AIM_BE_REARMED:
	case AIM_EVADE_WEAPON:
	case AIM_STRAFE:
	case AIM_PLAY_DEAD:
	case AIM_BAY_EMERGE:
	case AIM_BAY_DEPART:
	case AIM_SENTRYGUN:
	case AIM_WARP_OUT:
	case AIM_FLY_TO_SHIP:
	case AIM_LUA:
		// A ship waiting for its support ship is a real state: it lets the shot be.
		return;
	default:
		if (aip->mode < 0 || aip->mode > AIM_LUA) {
			Error(LOCATION, "Unknown AI Mode %d! Get a coder!", aip->mode);
			return;
		}
		break;
	}
	if (is_instructor(objp)) {
		return;
	}
	const float t = ai_endangered_by_weapon(aip);
	// This drops the -1 of a harmless weapon as well as any shot still a second or more away.
	if (!(t > 0.0f && t < 1.0f)) {
		return;
	}
	// Strafe mode gets the first chance; if the ship enters it, nothing below may change the mode
	// again.
	if (!aip->ai_flags[AI::AI_Flags::No_dynamic] && ai_big_maybe_enter_strafe_mode(objp, aip->danger_weapon_objnum)) {
		return;
	}
	// A chase keeps its mode and changes only its submode, so it needs no saved mode to return to,
	// and No_dynamic does not stop it.
	if (aip->mode == AIM_CHASE) {
		switch (aip->submode) {
		// The ship is already getting out of the way, and a new submode would restart that
		// manoeuvre's clock.
		case SM_EVADE:
		case SM_AVOID:
		case SM_GET_AWAY:
		case SM_EVADE_WEAPON:
		case SM_ATTACK_FOREVER:
			return;
		default:
			break;
		}
		// A healthy ship presses the attack through the fire instead of dodging. Hull at 50% with
		// shields at 50% fails both limits and evades.
		if (ai_near_full_strength(objp)) {
			aip->submode = SM_SUPER_ATTACK;
			aip->submode_start_time = Missiontime;
			aip->last_attack_time = Missiontime;
		} else {
			aip->submode = SM_EVADE_WEAPON;
			aip->submode_start_time = Missiontime;
		}
		return;
	}
	if (!aip->ai_flags[AI::AI_Flags::No_dynamic] && !aip->ai_flags[AI::AI_Flags::Kamikaze]) {
		start_weapon_evasion(aip);
	}
}

// ---- Manoeuvres ---------------------------------------------------------------------------------

void evade_weapon()
{
	object* objp = Pl_objp;
	ai_info* aip = ai_of(objp);
	if (is_instructor(objp)) {
		return;
	}
	object* locked = nullptr;
	if (valid_objnum(aip->nearest_locked_object) && Objects[aip->nearest_locked_object].type == OBJ_WEAPON) {
		locked = &Objects[aip->nearest_locked_object];
	}
	object* danger = nullptr;
	if (aip->danger_weapon_objnum != -1) {
		danger = live_weapon(aip->danger_weapon_objnum, aip->danger_weapon_signature);
		if (danger == nullptr) {
			aip->danger_weapon_objnum = -1;
		}
	}
	object* weapon_objp = locked != nullptr ? locked : danger;
	// The locked missile takes precedence unless it is at least 1.5 times as far off as the other
	// weapon: with danger at 200 units, a missile at 300 loses and one at 290 wins.
	if (locked != nullptr && danger != nullptr &&
	    vm_vec_dist(&locked->pos, &objp->pos) >= 1.5f * vm_vec_dist(&danger->pos, &objp->pos)) {
		weapon_objp = danger;
	}
	if (weapon_objp == nullptr || weapon_objp->type != OBJ_WEAPON) {
		// Only a ship whose whole mode is evasion has a saved mode to resume; in a chase submode
		// the function just returns.
		if (aip->mode == AIM_EVADE_WEAPON) {
			maybe_resume_previous_mode(objp, aip);
		}
		return;
	}
	accelerate_ship(aip, 1.0f);
	vec3d v;
	// v points from the weapon to the ship. Hence the minus below: dot_to_enemy is 1 when the nose
	// points at the weapon, and dot_from_enemy is 1 when the weapon flies straight at the ship.
	const float d = vm_vec_normalized_dir(&v, &objp->pos, &weapon_objp->pos);
	const float dot_to_enemy = -vm_vec_dot(&objp->orient.vec.fvec, &v);
	const float dot_from_enemy = vm_vec_dot(&weapon_objp->orient.vec.fvec, &v);
	// The weapon has passed or is heading elsewhere. Only the danger record is dropped here; a
	// locked missile is left for ai_maybe_evade_locked_missile to judge.
	if (dot_from_enemy < 0.3f) {
		if (weapon_objp == danger) {
			aip->danger_weapon_objnum = -1;
		}
		return;
	}
	// Between 0.3 and 0.7 the weapon is neither dismissed nor dodged: the ship keeps the full
	// throttle set above but gets no turn.
	if (dot_from_enemy <= 0.7f) {
		return;
	}
	const ai_profile_t* profile = The_mission.ai_profile();
	const bool improved = profile->flags[AI::Profile_Flags::Improved_missile_avoidance];
	// The improved rule measures by time, 1.5 seconds of weapon flight, so a fast missile triggers
	// the burn from further out. Otherwise a fixed 200 units applies.
	const bool burn = improved ? d < 1.5f * weapon_objp->phys_info.speed : d < 200.0f;
	if (burn && !(objp->phys_info.flags & PHYS_AFTERBURNER_ON) && ai_maybe_fire_afterburner(objp, aip)) {
		afterburners_start(objp);
		aip->afterburner_stop_time = Missiontime + (improved ? Fix_one * 3 / 2 : Fix_one / 2);
	}
	vec3d goal;
	if (improved) {
		vec3d dodge = v;
		// Taking out the part of v along the nose leaves a pure sideways direction, pointing away
		// from the side the weapon is on.
		vm_vec_scale_add2(&dodge, &objp->orient.vec.fvec, -vm_vec_dot(&v, &objp->orient.vec.fvec));
		if (vm_vec_mag(&dodge) < 1.0e-4f) {
			// Straight along the nose: any side will do.
			dodge = objp->orient.vec.rvec;
		}
		vm_vec_normalize(&dodge);
		// A positive dot means the weapon comes from behind. The direction is then reversed, so
		// the ship breaks towards the weapon's side instead of away from it.
		if (vm_vec_dot(&objp->orient.vec.fvec, &v) > 0.0f) {
			vm_vec_scale(&dodge, -1.0f);
		}
		vm_vec_scale_add(&goal, &objp->pos, &dodge, 200.0f);
	} else {
		// The weapon is already more or less abeam, between 60 and 120 degrees off the nose, so
		// the ship holds its heading across the weapon's path.
		if (std::fabs(dot_to_enemy) <= 0.5f) {
			return;
		}
		const float r = vm_vec_dot(&objp->orient.vec.rvec, &v);
		const float u = vm_vec_dot(&objp->orient.vec.uvec, &v);
		// The dodge goes up or down only if the ship's profile allows it and the weapon's line is
		// offset more vertically than sideways.
		if (aip->ai_profile_flags[AI::Profile_Flags::Allow_vertical_dodge] && std::fabs(u) > std::fabs(r)) {
			vm_vec_scale_add(&goal, &objp->pos, &objp->orient.vec.uvec, std::fabs(u) > 0.5f ? -200.0f : 200.0f);
		} else {
			vm_vec_scale_add(&goal, &objp->pos, &objp->orient.vec.rvec, std::fabs(r) > 0.5f ? -200.0f : 200.0f);
		}
	}
	turn_towards_point(objp, &goal, nullptr, 0.0f, nullptr, 0);
}

// One step of evading En_objp, which must be set because its orientation is read without a check.
// Throttle and burner come first, then a goal point chosen from the distance and from who is
// facing whom.
void evade_ship()
{
	object* objp = Pl_objp;
	ai_info* aip = ai_of(objp);
	const ship_info* sip = class_of(objp);
	const int objnum = OBJ_INDEX(objp);
	vec3d player_pos;
	vec3d enemy_pos;
	ai_set_positions(objp, En_objp, aip, &player_pos, &enemy_pos);

	float throttle = 0.0f;
	if (Game_skill_level == NUM_SKILL_LEVELS - 1) {
		// At top skill the throttle jumps every quarter second between 0.5 and about 0.97, and
		// mixing in a number made from objnum keeps ships from doing so in step.
		throttle = static_cast<float>(((Missiontime ^ static_rand(objnum)) >> 14) & 15) / 32.0f + 0.5f;
	} else {
		// Below top skill the throttle is steady and rises with the level: level 0 gives 2/6 and
		// level 1 gives 3/6.
		throttle = static_cast<float>(Game_skill_level + 2) / 6.0f;
	}
	accelerate_ship(aip, throttle);

	const ship* shipp = &Ships[objp->instance];
	// The burner waits until the submode is half a second old and spares a reserve of 30 to 45% of
	// the fuel. Object number 20 gives 20 % 16 = 4, so it burns only above 34%.
	if (Missiontime - aip->submode_start_time > Fix_one / 2 && sip != nullptr && sip->afterburner_fuel_capacity > 0.0f &&
	    shipp->afterburner_fuel > sip->afterburner_fuel_capacity * static_cast<float>(30 + objnum % 16) / 100.0f) {
		afterburners_start(objp);
		if (aip->ai_profile_flags[AI::Profile_Flags::Smart_afterburner_management]) {
			aip->afterburner_stop_time =
			    Missiontime + Fix_one + static_cast<fix>(static_randf(objnum) * static_cast<float>(Fix_one) / 4.0f);
		} else {
			aip->afterburner_stop_time = Missiontime + Fix_one + static_rand(objnum) / 4;
		}
	}

	const matrix& eo = En_objp->orient;
	vec3d v;
	const float d = vm_vec_normalized_dir(&v, &player_pos, &enemy_pos);
	// Close to 1 when the enemy has this ship straight ahead of it, negative when the ship is
	// behind it.
	const float f = vm_vec_dot(&eo.vec.fvec, &v);
	vec3d goal;
	float bank_override = 0.0f;
	bool jink_rule = false;
	// Far out, the ship makes for whichever is nearer of two points 250 units to the enemy's
	// sides, which takes it out of the line of fire.
	if (d > 250.0f) {
		vec3d left;
		vec3d right;
		vm_vec_scale_add(&right, &enemy_pos, &eo.vec.rvec, 250.0f);
		vm_vec_scale_add(&left, &enemy_pos, &eo.vec.rvec, -250.0f);
		goal = vm_vec_dist(&left, &player_pos) < vm_vec_dist(&right, &player_pos) ? left : right;
	} else if (f < 0.1f) {
		vm_vec_scale_add(&goal, &enemy_pos, &eo.vec.fvec, -1000.0f);
	} else {
		vec3d to_enemy;
		vm_vec_normalized_dir(&to_enemy, &enemy_pos, &player_pos);
		const bool facing = vm_vec_dot(&objp->orient.vec.fvec, &to_enemy) > 0.75f;
		// Both ships are nose to nose. The goal lies to this ship's own right, so it slides past
		// instead of ramming.
		if (f > 0.9f && facing) {
			vm_vec_scale_add(&goal, &enemy_pos, &objp->orient.vec.rvec, 1000.0f);
			if (d < 100.0f) {
				bank_override = 1.0f;
			}
		} else {
			if (f > 0.9f) {
				bank_override = 1.0f;
			}
			jink_rule = true;
		}
	}
	if (jink_rule) {
		// ai_evasion acts as a percentage rolled on each call: at 60, about 60 calls in 100 pick a
		// fresh jink and the others carry on with the last goal.
		if (static_cast<float>(util::Random::next(100)) < aip->ai_evasion) {
			// p moves in sixteenths from -0.5 to 0.4375 every quarter second and shifts the line
			// that decides which side the ship breaks to.
			const float p = static_cast<float>(((Missiontime >> 14) & 15) - 8) / 16.0f;
			const int h = static_cast<int>((Missiontime >> 16) & 7);
			// Changes once a second over an eight-second cycle. For h = 0 to 7 it gives -4, -3,
			// -1, 2, -2, 3, 1, 0, so the goal moves between 800 units below and 600 above.
			float q = static_cast<float>((h * (h + 1)) % 16) / 2.0f - 4.0f;
			if (p == 0.0f && q == 0.0f) {
				q = 3.0f;
			}
			vm_vec_scale_add(&goal, &enemy_pos, &eo.vec.rvec, vm_vec_dot(&v, &eo.vec.rvec) > p ? 1000.0f : -1000.0f);
			vm_vec_scale_add2(&goal, &eo.vec.uvec, 200.0f * q);
		} else if (vm_vec_mag_squared(&aip->prev_goal_point) > 0.0f) {
			goal = aip->prev_goal_point;
		} else {
			vm_vec_scale_add(&goal, &enemy_pos, &eo.vec.rvec, 100.0f);
		}
	}
	turn_towards_point(objp, &goal, nullptr, bank_override, nullptr, 0);
	// Stored for every branch, so a later call that fails the evasion roll can hold this course
	// instead of twitching.
	aip->prev_goal_point = goal;
}

void ai_evade()
{
	evade_ship();
}

// ---- Shields ------------------------------------------------------------------------------------

void ai_transfer_shield(object* objp, int quadrant_num)
{
	shield_transfer(objp, quadrant_num, 0.1f);
}

void ai_balance_shield(object* objp)
{
	shield_balance(objp, 0.2f, 0.0f);
}

// Runs on its own timer. Each pass sets the next delay, then either evens out the shield or feeds
// the threatened quadrant.
void ai_manage_shield(object* objp, ai_info* aip)
{
	static bool autoscale_checked = false;
	if (!timestamp_elapsed(aip->shield_manage_timestamp)) {
		return;
	}
	const ai_profile_t* profile = The_mission.ai_profile();
	const int team = Ships[objp->instance].team;
	float delay = 0.0f;
	// Ships the player's side attacks follow their own delay, as do all ships when the profile
	// unifies the rule.
	if (profile->flags[AI::Profile_Flags::Unify_usage_ai_shield_manage_delay] ||
	    (Player_ship != nullptr && iff_x_attacks_y(Player_ship->team, team))) {
		delay = aip->ai_shield_manage_delay;
	} else {
		// The player's side keeps a fixed middle pace whatever the skill.
		delay = profile->shield_manage_delay[2];
	}
	if (aip->ai_class_autoscale) {
		const int n = ai_get_autoscale_index(Num_ai_classes);
		if (profile->flags[AI::Profile_Flags::Adjusted_AI_class_autoscale] && n > 1) {
			const int i = ai_get_autoscale_index(aip->ai_class);
			// Lower classes react more slowly. The division is whole-number: with n = 5, index 0
			// adds 4 * 3 / 4 = 3 delays, index 2 adds 6 / 4 = 1, and index 3 adds none. The n > 1
			// test above keeps the divisor from being zero.
			delay += delay * static_cast<float>((n - i - 1) * 3 / (n - 1));
		} else {
			if (n == 1 && !autoscale_checked) {
				autoscale_checked = true;
				mprintf(("Warning! Having only 1 autoscale ai class will disable autoscale features that rely on "
				         "division.\n"));
			}
			if (Num_ai_classes > 1) {
				delay += delay * static_cast<float>((Num_ai_classes - aip->ai_class - 1) * 3 / (Num_ai_classes - 1));
			}
		}
	}
	// Set before the size test, so ships that may not manage shields also wait out the delay
	// instead of coming through here every call.
	aip->shield_manage_timestamp = timestamp(static_cast<int>(1000.0f * delay));
	if (!is_small(objp) && !aip->ai_profile_flags[AI::Profile_Flags::All_ships_manage_shields]) {
		return;
	}
	// After ten seconds without a hit there is no side worth favouring, so the shield is balanced.
	// Under fire, strength goes to the quadrant in danger unless the profile asks for balancing
	// then too.
	if (Missiontime - aip->last_hit_time >= 10 * Fix_one ||
	    aip->ai_profile_flags[AI::Profile_Flags::AI_balances_shields_when_attacked]) {
		ai_balance_shield(objp);
	} else {
		ai_transfer_shield(objp, aip->danger_shield_quadrant);
	}
}

// ---- Countermeasures ----------------------------------------------------------------------------

void ai_maybe_launch_cmeasure(object* objp, ai_info* aip)
{
	const ship_info* sip = class_of(objp);
	if (sip == nullptr || !(sip->is_small_ship() || sip->flags[Ship::Info_Flags::Transport]) ||
	    object_is_docked(objp)) {
		return;
	}
	ship* shipp = &Ships[objp->instance];
	if (shipp->cmeasure_count <= 0 || !timestamp_elapsed(shipp->cmeasure_fire_stamp)) {
		return;
	}
	const ai_profile_t* profile = The_mission.ai_profile();
	const bool adjusted = profile->flags[AI::Profile_Flags::Adjusted_AI_class_autoscale];
	const bool players_enemy = Player_ship != nullptr && iff_x_attacks_y(Player_ship->team, shipp->team);
	if (players_enemy && aip->ai_class_autoscale) {
		const int rank = adjusted ? ai_get_autoscale_index(aip->ai_class) : aip->ai_class;
		// On low skill settings the player's weaker enemies launch nothing at all: level 1 with
		// rank 2 makes 3 and is refused, level 2 with rank 2 is not.
		if (Game_skill_level + rank < 4) {
			return;
		}
	}
	if (!valid_objnum(aip->nearest_locked_object) || Objects[aip->nearest_locked_object].type != OBJ_WEAPON) {
		return;
	}
	const object* missile = &Objects[aip->nearest_locked_object];
	const float d = vm_vec_dist(&objp->pos, &missile->pos);
	const int cm_class = shipp->current_cmeasure;
	const weapon_info* cmwip =
	    cm_class >= 0 && cm_class < static_cast<int>(Weapon_info.size()) ? &Weapon_info[static_cast<size_t>(cm_class)]
	                                                                      : nullptr;
	// With the improved rule the missile must be inside the countermeasure's effective radius,
	// otherwise a launch would be wasted. The older rule asks for less than two seconds of missile
	// flight.
	if (profile->flags[AI::Profile_Flags::Improved_missile_avoidance]) {
		if (cmwip == nullptr || d >= cmwip->cm_effective_rad) {
			return;
		}
	} else if (d >= 2.0f * missile->phys_info.speed) {
		return;
	}
	aip->nearest_locked_distance = d;

	const bool own_team = Player_ship != nullptr && shipp->team == Player_ship->team;
	float chance = aip->ai_cmeasure_fire_chance;
	// Ships on the player's team use the fixed middle entry, so the skill level does not change
	// how well they defend themselves.
	if (own_team && !aip->ai_profile_flags[AI::Profile_Flags::Unify_usage_countermeasure_firechance]) {
		chance = profile->cmeasure_fire_chance[2];
	}
	if (aip->ai_class_autoscale) {
		if (adjusted) {
			const int n = ai_get_autoscale_index(Num_ai_classes);
			chance *= n > 0 ? static_cast<float>(ai_get_autoscale_index(aip->ai_class)) / static_cast<float>(n) : 1.0f;
		} else if (Num_ai_classes > 0) {
			// Scales the chance by class: class 3 of 5 keeps 60% of it, and class 0 is left with
			// none.
			chance *= static_cast<float>(aip->ai_class) / static_cast<float>(Num_ai_classes);
		}
	}
	const int firewait = cmwip != nullptr ? cmwip->cmeasure_firewait : 0;
	if (frand() > chance) {
		const float mult = cmwip != nullptr ? cmwip->cmeasure_failure_delay_multiplier_ai : -1.0f;
		// A negative multiplier selects the default wait. With a firewait of 300 and a chance of
		// 0.5 that is 300 + 1000 = 1300 milliseconds before the next roll.
		const int wait = mult >= 0.0f ? static_cast<int>(static_cast<float>(firewait) * mult)
		                              : firewait + static_cast<int>(2000.0f * chance);
		shipp->cmeasure_fire_stamp = timestamp(wait);
		return;
	}
	if (missile->instance < 0) {
		return;
	}
	ship_launch_countermeasure(objp, -1);
	const float mult = cmwip != nullptr ? cmwip->cmeasure_success_delay_multiplier_ai : 2.0f;
	shipp->cmeasure_fire_stamp = timestamp(static_cast<int>(static_cast<float>(firewait) * mult));
}

// ---- Stealth hunting ----------------------------------------------------------------------------

void ai_stealth_find()
{
	Assertion(Ships[Pl_objp->instance].ship_info_index >= 0, "Ships[Pl_objp->instance].ship_info_index >= 0");
	Assertion(Ships[Pl_objp->instance].ai_index >= 0, "Ships[Pl_objp->instance].ai_index >= 0");
	ai_info* aip = ai_of(Pl_objp);
	const ship_info* sip = class_of(Pl_objp);
	const float lost_ms = static_cast<float>(timestamp() - aip->stealth_last_visible_stamp);
	const float seen_within = 400.0f * get_skill_stealth_dist_scaler();
	if (lost_ms > 10000.0f) {
		aip->submode_parm0 = 2;
	}
	vec3d p;
	// Assumes the target kept its last known velocity: at 60 units a second and 5000 ms out of
	// sight, the search point lies 300 units beyond the last position.
	vm_vec_scale_add(&p, &aip->stealth_last_pos, &aip->stealth_velocity, lost_ms / 1000.0f);
	if (aip->submode_parm0 == 1) {
		p = aip->goal_point;
	}
	// A large hull in the way takes over the steering, so no other course may be set on this call.
	if (maybe_avoid_big_ship(Pl_objp, En_objp, aip, &p, 10.0f, 1.0f)) {
		return;
	}
	vec3d v;
	float d = vm_vec_normalized_dir(&v, &p, &Pl_objp->pos);
	float a = vm_vec_dot(&Pl_objp->orient.vec.fvec, &v);
	// The ship is nearly at the predicted point, looks straight at it and still sees nothing. It
	// then picks a point 300 units behind itself to come round and search again.
	if (lost_ms > 800.0f && aip->submode_parm0 == 0 && a > 0.94f && d < seen_within + 50.0f) {
		vm_vec_scale_add(&aip->goal_point, &Pl_objp->pos, &Pl_objp->orient.vec.fvec, -300.0f);
		aip->submode_parm0 = 1;
		d = vm_vec_normalized_dir(&v, &p, &Pl_objp->pos);
		a = vm_vec_dot(&Pl_objp->orient.vec.fvec, &v);
	}
	// Far away but lined up within about 20 degrees, so there is nothing to gain from careful
	// speed control.
	if (d > seen_within && a > 0.94f) {
		accelerate_ship(aip, 1.0f);
		if (!(Pl_objp->phys_info.flags & PHYS_AFTERBURNER_ON) && ai_maybe_fire_afterburner(Pl_objp, aip)) {
			afterburners_start(Pl_objp);
			aip->afterburner_stop_time = Missiontime + Fix_one * 3 / 2;
		}
		ai_turn_towards_vector(&p, Pl_objp, nullptr, nullptr, 0.0f, 0);
		return;
	}
	if (d > 500.0f) {
		vec3d rvec;
		compute_desired_rvec(&rvec, &p, &Pl_objp->pos);
		ai_turn_towards_vector(&p, Pl_objp, nullptr, nullptr, 0.0f, 0, &rvec);
	} else {
		ai_turn_towards_vector(&p, Pl_objp, nullptr, nullptr, 0.0f, 0);
	}
	const float dot_from = En_objp != nullptr ? -vm_vec_dot(&En_objp->orient.vec.fvec, &v) : 0.0f;
	attack_set_accel(aip, sip, d, a, dot_from);
}

// Searches a box around the predicted position leg by leg, with submode_parm0 as the leg number. A
// value of -1 asks for a new box.
void ai_stealth_sweep()
{
	Assertion(Ships[Pl_objp->instance].ai_index >= 0, "Ships[Pl_objp->instance].ai_index >= 0");
	ai_info* aip = ai_of(Pl_objp);
	const float lost_s = static_cast<float>(timestamp() - aip->stealth_last_visible_stamp) / 1000.0f;
	if (aip->submode_parm0 == -1) {
		vm_vec_scale_add(&aip->goal_point, &aip->stealth_last_pos, &aip->stealth_velocity, lost_s);
		// The box grows with the distance the target may have covered: 60 units a second for 5
		// seconds gives 300. The limits keep it between 200 and 500.
		aip->stealth_sweep_box_size = std::clamp(vm_vec_mag(&aip->stealth_velocity) * lost_s, 200.0f, 500.0f);
		aip->submode_parm0 = 0;
	}
	// The velocity sets the axes of the box, so it cannot be near zero. The random replacement is
	// stored in aip, which keeps the axes the same on the following calls.
	if (vm_vec_mag(&aip->stealth_velocity) < 1.0f) {
		vm_vec_rand_vec(&aip->stealth_velocity);
	}
	vec3d r;
	vm_vec_cross(&r, &aip->stealth_velocity, &vmd_y_vector);
	// A target flying straight up or down is parallel to the y axis and gives no usable cross
	// product, so the z axis steps in.
	if (vm_vec_mag(&r) < 0.01f) {
		vm_vec_cross(&r, &aip->stealth_velocity, &vmd_z_vector);
	}
	vm_vec_normalize_safe(&r);
	vec3d f;
	vm_vec_copy_normalize(&f, &aip->stealth_velocity);
	vec3d u;
	vm_vec_cross(&u, &f, &r);

	const vec3d& c = aip->goal_point;
	const float b = aip->stealth_sweep_box_size;
	// Leg corners as (up, right) signs; legs 0, 3 and 6 return to the centre.
	static const int Legs[7][3] = {{0, 0, 0}, {-1, 1, 1}, {1, -1, 1}, {0, 0, 0}, {1, 1, 1}, {-1, -1, 1}, {0, 0, 0}};
	if (aip->submode_parm0 < 0 || aip->submode_parm0 > 6) {
		Error(LOCATION, "Bad submode in ai_steath_sweep of %d. Please report to the TQX!", aip->submode_parm0);
		return;
	}
	const int* leg = Legs[aip->submode_parm0];
	vec3d goal = c;
	vm_vec_scale_add2(&goal, &u, b * static_cast<float>(leg[0]));
	vm_vec_scale_add2(&goal, &r, b * static_cast<float>(leg[1]));
	// The third column pushes the outer corners half a box ahead along the target's course. With a
	// box of 300, leg 1 lies 300 down, 300 right and 150 forward of the centre.
	vm_vec_scale_add2(&goal, &f, 0.5f * b * static_cast<float>(leg[2]));

	const float dist = vm_vec_dist(&Pl_objp->pos, &goal);
	// Within 15 units the corner counts as reached, and the next call flies the next leg.
	if (dist < 15.0f) {
		++aip->submode_parm0;
	}
	if (maybe_avoid_big_ship(Pl_objp, En_objp, aip, &goal, 10.0f, 1.0f)) {
		++aip->submode_parm0;
		return;
	}
	ai_turn_towards_vector(&goal, Pl_objp, nullptr, nullptr, 0.0f, 0);
	float k = 1.0f;
	// Close to the corner the throttle falls as the nose points away from it, so the ship turns in
	// rather than circling the point. At 60 degrees off, the throttle is 0.4.
	if (dist < 100.0f) {
		vec3d to_goal;
		vm_vec_normalized_dir(&to_goal, &goal, &Pl_objp->pos);
		k = vm_vec_dot(&Pl_objp->orient.vec.fvec, &to_goal);
	}
	accelerate_ship(aip, 0.8f * k);
}

// ---- Avoiding large ships -----------------------------------------------------------------------

int might_collide_with_ship(object* obj1, object* obj2, float dot_to_enemy, float dist_to_enemy, float duration)
{
	const float r = 2.0f * (obj1->radius + obj2->radius);
	// The angle allowed widens as the ships close in. Radii of 10 and 40 give r = 100, so at 200
	// units the dot must exceed 0.8 - 0.5 = 0.3. The lower bound on the distance prevents division
	// by zero.
	if (dist_to_enemy < obj1->phys_info.speed * duration + r &&
	    dot_to_enemy > 0.8f - r / std::max(dist_to_enemy, 1.0e-3f)) {
		return objects_will_collide(obj1, obj2, duration, 2.0f);
	}
	return 0;
}

// Sweeps a sphere of the given radius from p0 to p1 against the large ship's model, or a plain ray
// when the radius is zero. collision_point is written only on a hit, and a ship without a usable
// model counts as no hit.
int will_collide_pp(const vec3d* p0, const vec3d* p1, float radius, object* big_objp, vec3d* collision_point)
{
	const ship_info* sip = class_of(big_objp);
	const polymodel* pm = sip != nullptr && sip->model_num >= 0 ? model_get(sip->model_num) : nullptr;
	if (pm == nullptr || pm->detail[0] < 0) {
		return 0;
	}
	mc_info mc;
	mc.model_instance_num = -1;
	mc.model_num = sip->model_num;
	mc.submodel_num = pm->detail[0];
	mc.orient = &big_objp->orient;
	mc.pos = &big_objp->pos;
	mc.p0 = p0;
	mc.p1 = p1;
	mc.radius = radius;
	mc.flags = MC_TEST_MODEL | MC_SUBMODEL_TREE | (radius > 0.0f ? MC_MOVING_SPHERE : MC_RAY);
	const int hits = model_collide(&mc);
	if (hits > 0 && collision_point != nullptr) {
		*collision_point = mc.hit_point_world;
	}
	return hits;
}

int will_collide_with_big_ship(object* objp, const vec3d* goal_point, object* big_objp, vec3d* collision_point,
                               float delta_time)
{
	// Skips the costly model test when the hull is out of reach: at speed 50 with 10 seconds and a
	// radius of 300, anything beyond 800 units is passed over.
	if (vm_vec_dist(&objp->pos, &big_objp->pos) > delta_time * objp->phys_info.speed + big_objp->radius) {
		return 0;
	}
	vec3d end;
	// A given goal is tested along the whole way to it, whatever delta_time says. Without one, the
	// path follows the present velocity for delta_time seconds.
	if (goal_point != nullptr) {
		end = *goal_point;
	} else {
		vm_vec_scale_add(&end, &objp->pos, &objp->phys_info.vel, delta_time);
	}
	return will_collide_pp(&objp->pos, &end, objp->radius, big_objp, collision_point);
}

// Finds the large ship that would be struck first and returns its object number. With no hit it
// returns -1, leaves collision_point untouched and sets distance to a huge value.
int will_collide_with_big_ship_all(object* objp, const object* ignore_objp, const vec3d* goal_point,
                                   vec3d* collision_point, float* distance, float delta_time)
{
	float best = 999999.9f;
	int best_objnum = -1;
	for (const ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		object* big = &Objects[so->objnum];
		if (big == objp || big == ignore_objp || big->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		const ship_info* sip = class_of(big);
		if (sip == nullptr || !sip->is_big_or_huge()) {
			continue;
		}
		vec3d hit;
		if (will_collide_with_big_ship(objp, goal_point, big, &hit, delta_time)) {
			const float d = vm_vec_dist(&hit, &objp->pos);
			// Compares the points of impact, not the ships' centres, since a long hull may be hit
			// far from its middle.
			if (d < best) {
				best = d;
				best_objnum = so->objnum;
				*collision_point = hit;
			}
		}
	}
	*distance = best;
	return best_objnum;
}

// Finds a way round the hull by trying four corners around its centre on growing rings, and takes
// the nearest clear corner of the smallest ring that has one. collision_point doubles as scratch
// space: each blocked trial overwrites it, so the caller's value may be lost.
void mabs_pick_goal_point(object* objp, object* big_objp, vec3d* collision_point, vec3d* avoid_pos)
{
	vec3d to_hit;
	if (vm_vec_normalized_dir(&to_hit, collision_point, &objp->pos) < 1.0e-4f) {
		to_hit = objp->orient.vec.fvec;
	}
	matrix frame;
	// The frame looks along the line to the impact, so its up and right axes span the plane across
	// the ship's path.
	vm_vector_2_matrix_norm(&frame, &to_hit, nullptr, nullptr);
	const int k = OBJ_INDEX(objp) % 4;
	const float big_r = big_objp->radius;
	const float own_r = objp->radius;
	for (const float s : {0.5f, 0.75f, 1.0f, 1.25f}) {
		int min_index = -1;
		float min_dist = 0.0f;
		vec3d candidates[4];
		for (int i = 0; i < 4; ++i) {
			// The object number shifts the corners a little, so ships avoiding the same hull do
			// not all aim at one spot. With hull radius 400, s = 0.5, own radius 20 and k = 1, up
			// is 200 + 5 and right is 200 + 15.
			float up = big_r * s + own_r * static_cast<float>(k) / 4.0f;
			float right = big_r * s + own_r * static_cast<float>(k ^ 2) / 4.0f;
			// The two low bits of i choose the signs, which yields all four corners.
			if (i & 1) {
				up = -up;
			}
			if (i & 2) {
				right = -right;
			}
			vec3d& c = candidates[i];
			vm_vec_scale_add(&c, &big_objp->pos, &frame.vec.uvec, up);
			vm_vec_scale_add2(&c, &frame.vec.rvec, right);
			const float d = vm_vec_dist(&c, &objp->pos);
			if (!will_collide_pp(&objp->pos, &c, own_r, big_objp, collision_point) &&
			    (min_index == -1 || d < min_dist)) {
				min_index = i;
				min_dist = d;
			}
		}
		if (min_index != -1) {
			*avoid_pos = candidates[min_index];
			return;
		}
	}
	// Every corner on every ring is blocked, so the ship backs off from the last impact point by
	// 1.5 hull radii.
	vec3d away;
	if (vm_vec_normalized_dir(&away, &objp->pos, collision_point) < 1.0e-4f) {
		vm_vec_copy_scale(&away, &objp->orient.vec.fvec, -1.0f);
	}
	vm_vec_scale_add(avoid_pos, &objp->pos, &away, 1.5f * big_r);
}

// Returns true when it has steered the ship itself; the caller must then leave heading and
// throttle alone. The full scan runs only when its timer has elapsed, and in between the flag and
// the stored avoid_goal_point carry the manoeuvre on.
bool maybe_avoid_big_ship(object* objp, object* ignore_objp, ai_info* aip, const vec3d* goal_point, float delta_time,
                          float time_scale)
{
	if (timestamp_elapsed(aip->avoid_check_timestamp)) {
		vec3d collision_point;
		float distance = 0.0f;
		const int n = will_collide_with_big_ship_all(objp, ignore_objp, goal_point, &collision_point, &distance,
		                                             delta_time);
		if (n == -1) {
			aip->ai_flags.remove(AI::AI_Flags::Avoiding_big_ship).remove(AI::AI_Flags::Avoiding_small_ship);
			aip->avoid_ship_num = -1;
			// With a clear path the next look comes after 1.5 seconds, scaled by the caller.
			aip->avoid_check_timestamp = timestamp(static_cast<int>(1500.0f * time_scale));
		} else {
			aip->ai_flags.set(AI::AI_Flags::Avoiding_big_ship);
			mabs_pick_goal_point(objp, &Objects[n], &collision_point, &aip->avoid_goal_point);
			const float d = vm_vec_dist(&objp->pos, &aip->avoid_goal_point);
			// A detour lasts longer when its goal is further off, up to a cap. At 300 units and a
			// scale of 1 that is 600 + 2000 = 2600 ms. The 2000 is not scaled, so a small
			// time_scale shortens the clear-path check far more than the detour.
			aip->avoid_check_timestamp = timestamp(static_cast<int>(std::min(1000.0f, 2.0f * d) * time_scale + 2000.0f));
			aip->avoid_ship_num = n;
		}
	}
	if (!aip->ai_flags[AI::AI_Flags::Avoiding_big_ship]) {
		return false;
	}
	ai_turn_towards_vector(&aip->avoid_goal_point, objp, nullptr, nullptr, 0.0f, 0, nullptr, nullptr);
	vec3d to_goal;
	vm_vec_normalized_dir(&to_goal, &aip->avoid_goal_point, &objp->pos);
	const float c = vm_vec_dot(&objp->orient.vec.fvec, &to_goal);
	// Full throttle with the goal dead ahead, a quarter with it abeam and none with it behind, so
	// the ship turns before it gathers way.
	accelerate_ship(aip, (1.0f + c) * (1.0f + c) / 4.0f);
	if (ai_willing_to_afterburn_hard(aip) && c > 0.99f) {
		ai_afterburn_hard(objp, aip);
	}
	return true;
}

// Looks ahead by the time the ship needs to turn, so sluggish ships check further out, and hands
// that point to maybe_avoid_big_ship.
bool better_collision_avoidance_triggered(bool flag_to_check, float avoidance_aggression, object* pl_objp,
                                          object* ignore_objp)
{
	// A speed of zero has to be refused here because it is divided by below. The is_small test
	// also ensures that class_of returns a class.
	if (!flag_to_check || !is_small(pl_objp) || pl_objp->phys_info.speed <= 0.0f) {
		return false;
	}
	const ship_info* sip = class_of(pl_objp);
	// Radians per second, from the time for a full turn. A turn of 4 seconds gives about 1.57, and
	// an aggressiveness of 3 then looks about 1.9 seconds ahead.
	const float turn_rate = sip->srotation_time > 0.0f ? Pi2 / sip->srotation_time : Pi2;
	const float t = avoidance_aggression / turn_rate;
	const float speed = pl_objp->phys_info.speed;
	vec3d goal;
	// Dividing by the speed makes the velocity a pure direction, so the point lies t * (speed +
	// radius) away: 2 seconds at speed 50 with radius 10 reach 120 units.
	vm_vec_scale_add(&goal, &pl_objp->pos, &pl_objp->phys_info.vel, t * (speed + pl_objp->radius) / speed);
	return maybe_avoid_big_ship(pl_objp, ignore_objp, ai_of(pl_objp), &goal, avoidance_aggression, 0.1f);
}

// Gives a level right-hand vector for flying towards the goal, so the ship does not roll on a long
// run. A goal straight along z yields (1, 0, 0).
void compute_desired_rvec(vec3d* rvec, const vec3d* goal_pos, const vec3d* cur_pos)
{
	vec3d g;
	vm_vec_normalized_dir(&g, goal_pos, cur_pos);
	*rvec = vm_vec_new(g.xyz.z, 0.0f, -g.xyz.x);
	if (vm_vec_mag_squared(rvec) < 0.001f) {
		rvec->xyz.y = 1.0f;
	}
	vm_vec_normalize_safe(rvec);
}
