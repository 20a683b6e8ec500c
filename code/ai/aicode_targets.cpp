// Targets and threats: setting targets and targeted subsystems, ignore lists, the pursuit rule,
// the weighted nearest-enemy search, stealth perception, the danger weapon, and the attack,
// evade and ignore orders.

#include "ai/ai.h"

#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"

#include "hud/hudlock.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "ship/awacs.h"
#include "ship/ship.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

#include <algorithm>

// While zero, the nearest-enemy search passes over the player's object. Targets given directly to
// ai_attack_object are not affected.
int Player_attacking_enabled = 1;
int Ai_firing_enabled = 1;

// Filled by ai_good_secondary_time, read by is_preferred_weapon and emptied by
// ai_init_secondary_info.
TQX_vector<huge_fire_info> Ai_huge_fire_info;
TQX_vector<primary_fire_info> Preferred_primary_info;

namespace {

// Working state of one nearest-enemy search: the filters go in, and nearest_objnum and
// nearest_dist carry the best candidate from one evaluation to the next. A negative wing, ship
// class or class type means that filter is off.
struct eval_nearest_objnum {
	int objnum = -1;
	object* trial_objp = nullptr;
	int enemy_team_mask = 0;
	int enemy_ship_info_index = -1;
	int enemy_class_type = -1;
	int enemy_wing = -1;
	float range = 0.0f;
	int max_attackers = 0;
	bool for_pursuit = false;
	int nearest_objnum = -1;
	float nearest_dist = 0.0f;
	// Nonzero waives the targetable and stealth tests, so that an unseen shooter can be judged by
	// the remaining rules.
	int check_danger_weapon_objnum = 0;
	// Attackers of every object, counted once per search rather than once per candidate.
	const int* attackers = nullptr;
};

// The counts num_enemies_attacking would give, for every object at once.
void count_all_attackers(int* counts)
{
	std::fill(counts, counts + MAX_OBJECTS, 0);
	for (int i = 0; i < MAX_SHIPS; ++i) {
		ship& s = Ships[i];
		// These tests must stay in step with num_enemies_attacking, since the search uses either
		// count for the same limit.
		if (s.objnum < 0 || s.ai_index < 0 || Objects[s.objnum].type != OBJ_SHIP ||
		    Objects[s.objnum].flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		const int target = Ai_info[s.ai_index].target_objnum;
		if (target >= 0 && target < MAX_OBJECTS) {
			++counts[target];
		}
		const int si = s.ship_info_index;
		// Only big ships have their turrets counted. One whose own target is X, with three live
		// turrets also on X, adds four to X's count.
		if (si >= 0 && si < static_cast<int>(Ship_info.size()) && Ship_info[static_cast<size_t>(si)].is_big_ship()) {
			for (const ship_subsys& ss : s.subsys_list) {
				if (ss.system_info != nullptr && ss.system_info->type == SUBSYSTEM_TURRET && ss.current_hits > 0.0f &&
				    ss.turret_enemy_objnum >= 0 && ss.turret_enemy_objnum < MAX_OBJECTS) {
					++counts[ss.turret_enemy_objnum];
				}
			}
		}
	}
}

// Returns null for a class index out of range, so callers must test the result before reading it.
const ship_info* class_of(const ship* shipp)
{
	const int si = shipp->ship_info_index;
	return si >= 0 && si < static_cast<int>(Ship_info.size()) ? &Ship_info[static_cast<size_t>(si)] : nullptr;
}

// Object slots can be reused, so an index alone may point at a newcomer. Matching the stored
// signature proves it is still the same object.
bool live_object(int objnum, int signature)
{
	return objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].type != OBJ_NONE &&
	       Objects[objnum].signature == signature;
}

// One ignore entry: true when it ignores objnum; a stale entry is emptied on the way.
bool ignore_entry_matches(int& entry, int signature, int objnum)
{
	// A negative value above UNUSED_OBJNUM is neither an object nor the empty mark. It is
	// reported, left as it is and counted as no match.
	if (entry > UNUSED_OBJNUM && entry < 0) {
		Warning(LOCATION, "Unexpected value for ignore_objnum %d. This is a coder error, please report.", entry);
		return false;
	}
	if (entry <= UNUSED_OBJNUM) {
		return false;
	}
	if (!live_object(entry, signature)) {
		entry = UNUSED_OBJNUM;
		return false;
	}
	return entry == objnum;
}

// Applies the filters in turn, then weighs the distance and keeps the candidate if it beats the
// best so far. trial_objp must be a ship, because its instance is used as an index into Ships
// before any type test.
void evaluate_object_as_nearest_objnum(eval_nearest_objnum* eno)
{
	object* cand = eno->trial_objp;
	if (cand->flags[Object::Object_Flags::Protected] || OBJ_INDEX(cand) == eno->objnum) {
		return;
	}
	if (!Player_attacking_enabled && cand == Player_obj) {
		return;
	}
	const ship* cship = &Ships[cand->instance];
	const ship_info* csip = class_of(cship);
	if (csip == nullptr) {
		return;
	}
	if (eno->enemy_wing >= 0 && cship->wingnum != eno->enemy_wing) {
		return;
	}
	if (eno->enemy_ship_info_index >= 0 && cship->ship_info_index != eno->enemy_ship_info_index) {
		return;
	}
	if (eno->enemy_class_type >= 0 && csip->class_type != eno->enemy_class_type) {
		return;
	}
	if (cship->flags[Ship::Ship_Flags::Dying]) {
		return;
	}
	object* searcher = &Objects[eno->objnum];
	const ship* sship = &Ships[searcher->instance];
	ai_info* aip = &Ai_info[sship->ai_index];
	if (is_ignore_object(aip, OBJ_INDEX(cand))) {
		return;
	}
	if (cship->is_arriving()) {
		return;
	}
	if (csip->flags[Ship::Info_Flags::No_ship_type] || csip->flags[Ship::Info_Flags::Navbuoy]) {
		return;
	}
	if (!iff_matches_mask(cship->team, eno->enemy_team_mask)) {
		return;
	}
	// The pursuit rule is dropped when the caller asks for a particular ship class or class type,
	// so an explicit request overrides the ship type's usual prey.
	if (eno->for_pursuit && eno->enemy_ship_info_index < 0 && eno->enemy_class_type < 0 &&
	    ai_declines_pursuit(searcher, cand)) {
		return;
	}
	if (!eno->check_danger_weapon_objnum && !object_is_targetable(cand, sship) &&
	    !(is_object_stealth_ship(cand) && ai_is_stealth_visible(searcher, cand) >= 1)) {
		return;
	}

	float dist;
	// Large ships are measured to their bounding box, not their centre, which may be far from the
	// nearest hull. When get_nearest_bbox_point returns true, a flat 10 units is used instead.
	if (csip->is_big_or_huge()) {
		vec3d box_pt;
		dist = get_nearest_bbox_point(cand, &searcher->pos, &box_pt) ? 10.0f : vm_vec_dist(&searcher->pos, &box_pt);
	} else {
		dist = vm_vec_dist(&searcher->pos, &cand->pos);
	}
	// Fighters and bombers count as half as far away, so they are preferred over other ships at
	// the same distance.
	if (csip->is_fighter_bomber()) {
		dist *= 0.5f;
	}
	if (!csip->is_big_or_huge()) {
		// Each attacker makes a target look farther off, and max_attackers rules it out. A fighter
		// at 800 units weighs 400 with no attackers and 400 * (2 + 2) / 2 = 800 with two. A
		// searcher's own current target is part of the count. Large ships have neither the limit
		// nor the penalty.
		const int n = eno->attackers != nullptr ? eno->attackers[OBJ_INDEX(cand)] : num_enemies_attacking(OBJ_INDEX(cand));
		if (n >= eno->max_attackers) {
			return;
		}
		dist *= static_cast<float>(n + 2) / 2.0f;
	}
	// The comparison is strict, so on a tie the candidate examined first is kept.
	if (dist < eno->nearest_dist) {
		eno->nearest_dist = dist;
		eno->nearest_objnum = OBJ_INDEX(cand);
	}
}

// The message is used as a format string with the skill level as its one argument, so it needs a
// single integer placeholder. A level out of range gives the neutral scale 1.0.
float skill_scaler(const float (&table)[NUM_SKILL_LEVELS], const char* message)
{
	if (Game_skill_level < 0 || Game_skill_level >= NUM_SKILL_LEVELS) {
		Warning(LOCATION, message, Game_skill_level);
		return 1.0f;
	}
	return table[Game_skill_level];
}

} // namespace

// ---- Targets ------------------------------------------------------------------------------------

int set_target_objnum(ai_info* aip, int objnum)
{
	// An AI ship keeps its target until this stamp runs out, and the return value is then the old
	// target, not the one asked for. Orders that must take effect at once set the stamp to
	// timestamp(0) first.
	if (aip != Player_ai && !timestamp_elapsed(aip->ok_to_target_timestamp)) {
		return aip->target_objnum;
	}
	// Choosing the same target again leaves its timers, targeted subsystem and stealth record
	// untouched.
	if (objnum == aip->target_objnum) {
		aip->previous_target_objnum = objnum;
		return objnum;
	}
	aip->previous_target_objnum = aip->target_objnum;
	if (aip->shipnum >= 0 && !(aip == Player_ai && (Game_mode & GM_MULTIPLAYER))) {
		Assertion(objnum != Ships[aip->shipnum].objnum, "objnum != Ships[aip->shipnum].objnum");
	}
	if (objnum >= 0 && objnum < MAX_OBJECTS && is_object_stealth_ship(&Objects[objnum])) {
		// Starts the last-known position and velocity from where the stealth ship is now, so later
		// updates have a base to replace.
		init_ai_stealth_info(aip, &Objects[objnum]);
	}
	aip->target_objnum = objnum;
	aip->target_time = 0.0f;
	aip->time_enemy_near = 0.0f;
	aip->last_hit_target_time = Missiontime;
	// Stored with the index so that live_object can later tell whether the slot still holds this
	// target.
	aip->target_signature = objnum >= 0 && objnum < MAX_OBJECTS ? Objects[objnum].signature : -1;
	// The old subsystem belongs to the previous target, so it must not survive the change.
	set_targeted_subsys(aip, nullptr, -1);
	return objnum;
}

// Swaps the targeted subsystem and remembers the old one in last_subsys_target, even when the two
// are the same. Passing null clears the target and also cleans up the path used for attacking
// subsystems of big ships.
ship_subsys* set_targeted_subsys(ai_info* aip, ship_subsys* new_subsys, int parent_objnum)
{
	Assertion(aip != nullptr, "aip != NULL");
	ship_subsys* const old = aip->targeted_subsys;
	aip->last_subsys_target = old;
	aip->targeted_subsys = new_subsys;
	aip->targeted_subsys_parent = parent_objnum;
	if (new_subsys != nullptr) {
		if (aip != Player_ai) {
			// An AI ship sent against an engine looks for a primary weapon with the Puncture flag.
			// The player's choice of weapon is left alone.
			if (new_subsys->system_info != nullptr && new_subsys->system_info->type == SUBSYSTEM_ENGINE &&
			    aip->shipnum >= 0) {
				object* objp = &Objects[Ships[aip->shipnum].objnum];
				object* target = parent_objnum >= 0 && parent_objnum < MAX_OBJECTS ? &Objects[parent_objnum] : nullptr;
				ai_select_primary_weapon(objp, target, Weapon::Info_Flags::Puncture);
				ship_primary_changed(&Ships[aip->shipnum]);
			}
		} else if (new_subsys != old) {
			hud_lock_reset(0.5f);
		}
	} else {
		ai_big_subsys_path_cleanup(aip);
	}
	return new_subsys;
}

bool object_is_targetable(const object* target, const ship* viewer)
{
	if (target->type == OBJ_SHIP) {
		if (ship_is_visible_by_team(target, viewer)) {
			return true;
		}
		if (Ships[target->instance].flags[Ship::Ship_Flags::Stealth]) {
			// Team visibility has already been ruled out, so the result here can only be 0 or 1,
			// and 1 means this viewer sees the ship for itself.
			return ai_is_stealth_visible(&Objects[viewer->objnum], target) == 1;
		}
	}
	return awacs_get_level(target, viewer) > 0.4f;
}

// Unlike num_enemies_attacking, this leaves out turrets with Turret_Lock set, so the two counts
// can differ for the same ship.
int num_turrets_attacking(const object* turret_parent, int target_objnum)
{
	Assertion(turret_parent->type == OBJ_SHIP, "turret_parent->type == OBJ_SHIP");
	int count = 0;
	for (const ship_subsys& ss : Ships[turret_parent->instance].subsys_list) {
		if (ss.system_info != nullptr && ss.system_info->type == SUBSYSTEM_TURRET && ss.current_hits > 0.0f &&
		    !ss.weapons.flags[Ship::Weapon_Flags::Turret_Lock] && ss.turret_enemy_objnum == target_objnum) {
			++count;
		}
	}
	return count;
}

// Counts ships targeting the object plus the live turrets of big ships aimed at it. Each call
// walks all ships, so a search over many candidates uses the table from count_all_attackers
// instead.
int num_enemies_attacking(int objnum)
{
	int count = 0;
	for (int i = 0; i < MAX_SHIPS; ++i) {
		ship& s = Ships[i];
		if (s.objnum < 0 || s.ai_index < 0 || Objects[s.objnum].type != OBJ_SHIP ||
		    Objects[s.objnum].flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		if (Ai_info[s.ai_index].target_objnum == objnum) {
			++count;
		}
		const ship_info* sip = class_of(&s);
		if (sip != nullptr && sip->is_big_ship()) {
			for (const ship_subsys& ss : s.subsys_list) {
				if (ss.system_info != nullptr && ss.system_info->type == SUBSYSTEM_TURRET && ss.current_hits > 0.0f &&
				    ss.turret_enemy_objnum == objnum) {
					++count;
				}
			}
		}
	}
	return count;
}

// Looking up an entry also empties stale ones met on the way, so the list may change even when -1
// is returned. The scan stops at the first match.
int find_ignore_new_object_index(ai_info* aip, int objnum)
{
	for (int i = 0; i < MAX_IGNORE_NEW_OBJECTS; ++i) {
		if (ignore_entry_matches(aip->ignore_new_objnums[i], aip->ignore_new_signatures[i], objnum)) {
			return i;
		}
	}
	return -1;
}

// Checks the single ignore slot first, then the list of newer ones unless just_the_original is
// set. Both lookups can clear stale entries.
int is_ignore_object(ai_info* aip, int objnum, int just_the_original)
{
	if (ignore_entry_matches(aip->ignore_objnum, aip->ignore_signature, objnum)) {
		return 1;
	}
	if (just_the_original) {
		return 0;
	}
	return find_ignore_new_object_index(aip, objnum) >= 0 ? 1 : 0;
}

bool ai_targets_for_pursuit(const ai_info* aip)
{
	return aip->mode == AIM_CHASE || aip->mode == AIM_STRAFE;
}

// True only when the profile flag is on and the attacker's ship type does not list the target's
// type among those it pursues. An empty list therefore declines every typed ship, while a missing
// class or type declines nothing.
bool ai_declines_pursuit(const object* attacker_objp, const object* target_objp)
{
	if (attacker_objp->type != OBJ_SHIP) {
		Warning(LOCATION, "ai_declines_pursuit() was called with an attacker of object type %d; it must be a ship!",
		        attacker_objp->type);
		return false;
	}
	if (!The_mission.ai_profile()->flags[AI::Profile_Flags::Fix_ai_target_recovery] || target_objp->type != OBJ_SHIP) {
		return false;
	}
	const ship_info* asip = class_of(&Ships[attacker_objp->instance]);
	const ship_info* tsip = class_of(&Ships[target_objp->instance]);
	if (asip == nullptr || tsip == nullptr || asip->class_type < 0 || tsip->class_type < 0 ||
	    asip->class_type >= static_cast<int>(Ship_types.size())) {
		return false;
	}
	const auto& pursued = Ship_types[static_cast<size_t>(asip->class_type)].ai_actively_pursues;
	return std::find(pursued.begin(), pursued.end(), tsip->class_type) == pursued.end();
}

// Makes one pass over all ships, then considers a stealth shooter, then retries with looser
// filters if a wing was asked for and nothing was found. Returns -1 when all of that fails.
int get_nearest_objnum(int objnum, int enemy_team_mask, int enemy_wing, float range, int max_attackers,
                       bool for_pursuit, int ship_info_index, int class_type)
{
	eval_nearest_objnum eno;
	eno.objnum = objnum;
	eno.enemy_team_mask = enemy_team_mask;
	eno.enemy_ship_info_index = ship_info_index;
	eno.enemy_class_type = class_type;
	eno.enemy_wing = enemy_wing;
	eno.range = range;
	eno.max_attackers = max_attackers;
	eno.for_pursuit = for_pursuit;
	// The range limits the weighted distance, not the true one. With a range of 1000, an
	// unattacked fighter 1500 units away weighs 750 and is still accepted.
	eno.nearest_dist = range;
	// The table is shared by all calls, including the recursive ones below. They overwrite it,
	// which does no harm because this call has finished reading it by then.
	static int attackers[MAX_OBJECTS];
	count_all_attackers(attackers);
	eno.attackers = attackers;

	for (int i = 0; i < MAX_SHIPS; ++i) {
		const ship& s = Ships[i];
		if (s.objnum < 0 || Objects[s.objnum].type != OBJ_SHIP ||
		    Objects[s.objnum].flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		eno.trial_objp = &Objects[s.objnum];
		evaluate_object_as_nearest_objnum(&eno);
	}

	// A ship shot by an unseen stealth fighter's guns may turn on the shooter.
	const object* searcher = &Objects[objnum];
	const ai_info* aip = &Ai_info[Ships[searcher->instance].ai_index];
	if (live_object(aip->danger_weapon_objnum, aip->danger_weapon_signature)) {
		const object* weapon_objp = &Objects[aip->danger_weapon_objnum];
		Assertion(weapon_objp->type == OBJ_WEAPON, "danger_weapon_objp->type == OBJ_WEAPON");
		if (weapon_objp->type == OBJ_WEAPON && weapon_objp->parent >= 0 && weapon_objp->parent < MAX_OBJECTS) {
			object* shooter = &Objects[weapon_objp->parent];
			const weapon& w = Weapons[weapon_objp->instance];
			// Only a shooter that the whole team cannot see needs this extra chance. It must still
			// pass the other filters and beat the best distance found above.
			if (is_object_stealth_ship(shooter) && ai_is_stealth_visible(searcher, shooter) != 2 &&
			    w.weapon_info_index >= 0 &&
			    Weapon_info[static_cast<size_t>(w.weapon_info_index)].subtype == WP_LASER) {
				eno.trial_objp = shooter;
				eno.check_danger_weapon_objnum = 1;
				evaluate_object_as_nearest_objnum(&eno);
			}
		}
	}

	if (eno.nearest_objnum < 0 && enemy_wing >= 0 && for_pursuit &&
	    The_mission.ai_profile()->flags[AI::Profile_Flags::Fix_ai_target_recovery]) {
		// First retry: the same wing without the pursuit rule. With for_pursuit false the inner
		// call cannot enter this branch again, but it can fall back to any wing, so its result is
		// accepted only if the ship belongs to the wanted wing.
		const int found = get_nearest_objnum(objnum, enemy_team_mask, enemy_wing, range, max_attackers, false,
		                                     ship_info_index, class_type);
		if (found >= 0 && Objects[found].type == OBJ_SHIP && Ships[Objects[found].instance].wingnum == enemy_wing) {
			return found;
		}
	}
	if (eno.nearest_objnum < 0 && enemy_wing >= 0) {
		// Last retry: any wing. Passing -1 switches off both retries, which ends the recursion.
		return get_nearest_objnum(objnum, enemy_team_mask, -1, range, max_attackers, for_pursuit, ship_info_index,
		                          class_type);
	}
	return eno.nearest_objnum;
}

// Adds to *count without resetting it, so the caller must set a starting value. The count covers
// every threat in range, while the return value is the nearest one or -1.
int find_nearby_threat(int objnum, int enemy_team_mask, float range, int* count)
{
	int nearest = -1;
	float nearest_dist = range;
	const object* objp = &Objects[objnum];
	for (int i = 0; i < MAX_SHIPS; ++i) {
		const ship& s = Ships[i];
		if (s.objnum < 0 || s.objnum == objnum || Objects[s.objnum].type != OBJ_SHIP ||
		    Objects[s.objnum].flags[Object::Object_Flags::Should_be_dead] || s.flags[Ship::Ship_Flags::Dying]) {
			continue;
		}
		const ship_info* sip = class_of(&s);
		if (sip == nullptr || sip->flags[Ship::Info_Flags::No_ship_type] || sip->flags[Ship::Info_Flags::Navbuoy] ||
		    !iff_matches_mask(s.team, enemy_team_mask)) {
			continue;
		}
		const object* cand = &Objects[s.objnum];
		// Taking off three quarters of the radius brings large ships nearer: 1000 units to the
		// centre with a radius of 400 counts as 700. The result can be negative for a very close
		// ship.
		const float dist = vm_vec_dist(&objp->pos, &cand->pos) - 0.75f * cand->radius;
		if (dist < range) {
			++*count;
			if (dist < nearest_dist) {
				nearest_dist = dist;
				nearest = s.objnum;
			}
		}
	}
	return nearest;
}

// The delay in milliseconds before the next choice of enemy. At one level below NUM_SKILL_LEVELS
// it is 500 to 999; two levels below, twice that. The random part keeps ships from all searching
// in the same frame.
int get_enemy_timestamp()
{
	return (NUM_SKILL_LEVELS - Game_skill_level) * (500 + util::Random::next(500));
}

int find_enemy(int objnum, float range, int max_attackers, bool for_pursuit, int ship_info_index, int class_type)
{
	if (objnum < 0) {
		return -1;
	}
	object* objp = &Objects[objnum];
	ai_info* aip = &Ai_info[Ships[objp->instance].ai_index];
	const int team = obj_team(objp);
	const int enemy_mask = team >= 0 && team < static_cast<int>(Iff_info.size()) ? iff_get_attackee_mask(team) : 0;

	// Before the stamp runs out this both returns -1 and forgets the current target. A caller that
	// needs an answer now must reset the stamp first, as ai_attack_object does.
	if (!timestamp_elapsed(aip->choose_enemy_timestamp)) {
		aip->target_objnum = -1;
		aip->target_signature = -1;
		return -1;
	}
	aip->choose_enemy_timestamp = timestamp(get_enemy_timestamp());

	if (aip->target_objnum >= 0) {
		if (live_object(aip->target_objnum, aip->target_signature)) {
			object* target = &Objects[aip->target_objnum];
			if (target->type == OBJ_SHIP) {
				const ship* tship = &Ships[target->instance];
				const ship_info* tsip = class_of(tship);
				// A live target that still fits the filters is kept without a search. Range and
				// attacker count are not looked at again, so a nearer enemy does not draw the ship
				// away.
				const bool keep = iff_matches_mask(tship->team, enemy_mask) &&
				                  (ship_info_index < 0 || tship->ship_info_index == ship_info_index) &&
				                  (class_type < 0 || (tsip != nullptr && tsip->class_type == class_type)) &&
				                  !target->flags[Object::Object_Flags::Protected] &&
				                  !(for_pursuit && ship_info_index < 0 && class_type < 0 &&
				                    ai_declines_pursuit(objp, target));
				if (keep) {
					return aip->target_objnum;
				}
			}
		} else {
			aip->target_objnum = -1;
			aip->target_signature = -1;
		}
	}
	// Uses the wing remembered by ai_attack_wing, so a ship ordered against a wing tries its other
	// members before anyone else.
	return get_nearest_objnum(objnum, enemy_mask, aip->enemy_wing, range, max_attackers, for_pursuit,
	                          ship_info_index, class_type);
}

void ai_good_secondary_time(int team, int weapon_index, int max_fire_count, const char* shipname)
{
	Assertion(shipname != nullptr, "shipname != nullptr");
	if (shipname == nullptr) {
		return;
	}
	Ai_huge_fire_info.push_back({team, weapon_index, max_fire_count, ship_registry_get_index(shipname)});
}

// Returns the fire count of the first entry matching weapon, team and target, or -1 if none does.
// Entries whose ship has no object at present are passed over, not removed.
int is_preferred_weapon(int weapon_num, const object* firer_objp, const object* target_objp)
{
	Assertion(firer_objp->type == OBJ_SHIP, "firer_objp->type == OBJ_SHIP");
	const int firer_team = Ships[firer_objp->instance].team;
	for (const huge_fire_info& h : Ai_huge_fire_info) {
		if (h.weapon_index < 0 || h.ship_registry_index < 0) {
			continue;
		}
		const ship_registry_entry* entry = ship_registry_get(h.ship_registry_index);
		if (entry == nullptr || !entry->has_objp() || entry->objp()->signature != target_objp->signature) {
			continue;
		}
		if (h.weapon_index == weapon_num && h.team == firer_team) {
			return h.max_fire_count;
		}
	}
	return -1;
}

void ai_init_secondary_info()
{
	Ai_huge_fire_info.clear();
	Preferred_primary_info.clear();
}

// ---- Stealth and danger -------------------------------------------------------------------------

bool is_object_stealth_ship(const object* objp)
{
	return objp != nullptr && objp->type == OBJ_SHIP && Ships[objp->instance].flags[Ship::Ship_Flags::Stealth];
}

void init_ai_stealth_info(ai_info* aip, const object* stealth_objp)
{
	Assertion(is_object_stealth_ship(stealth_objp), "is_object_stealth_ship(stealth_objp)");
	aip->stealth_last_pos = stealth_objp->pos;
	aip->stealth_velocity = stealth_objp->phys_info.vel;
	aip->stealth_last_visible_stamp = timestamp();
}

// Refreshes the record from the target's true position. The current target must be a stealth ship,
// which ai_update_danger_weapon checks before calling.
void update_ai_stealth_info_with_error(ai_info* aip)
{
	if (aip->target_objnum < 0 || aip->target_objnum >= MAX_OBJECTS) {
		return;
	}
	const object* target = &Objects[aip->target_objnum];
	Assertion(is_object_stealth_ship(target), "is_object_stealth_ship(&Objects[aip->target_objnum])");
	aip->stealth_last_pos = target->pos;
	aip->stealth_velocity = target->phys_info.vel;
	aip->stealth_last_visible_stamp = timestamp();
}

// Higher skill sees farther: the 400-unit base becomes 260 at the lowest level and 520 at the
// highest.
float get_skill_stealth_dist_scaler()
{
	static const float scalers[NUM_SKILL_LEVELS] = {0.65f, 0.9f, 1.0f, 1.1f, 1.3f};
	return skill_scaler(scalers, "An invalid difficulty level of %d was passed to get_skill_stealth_dist_scaler().");
}

// Higher skill lowers the needed dot product, which widens the cone in which a stealth ship is
// noticed.
float get_skill_stealth_dot_scaler()
{
	static const float scalers[NUM_SKILL_LEVELS] = {1.3f, 1.1f, 1.0f, 0.9f, 0.7f};
	return skill_scaler(scalers, "An invalid difficulty level of %d was passed to get_skill_stealth_dot_scaler().");
}

// Returns 2 when the viewer's team sees the ship, 1 when only the viewer's own detection finds it,
// and 0 otherwise. Callers compare against these exact values.
int ai_is_stealth_visible(const object* viewer_objp, const object* stealth_objp)
{
	Assertion(stealth_objp->type == OBJ_SHIP, "stealth_objp->type == OBJ_SHIP");
	Assertion(viewer_objp->type == OBJ_SHIP, "viewer_objp->type == OBJ_SHIP");
	if (stealth_objp->type != OBJ_SHIP || viewer_objp->type != OBJ_SHIP) {
		return 0;
	}
	Assertion(Ships[stealth_objp->instance].flags[Ship::Ship_Flags::Stealth], "shipp->flags[Ship::Ship_Flags::Stealth]");
	if (ship_is_visible_by_team(stealth_objp, &Ships[viewer_objp->instance])) {
		return 2;
	}
	const vec3d d = stealth_objp->pos - viewer_objp->pos;
	const float dist = vm_vec_mag(&d);
	// At zero distance there is no direction to divide out, so the ship is treated as dead ahead.
	const float dot = dist > 0.0f ? vm_vec_dot(&viewer_objp->orient.vec.fvec, &d) / dist : 1.0f;
	const float detection = 400.0f * get_skill_stealth_dist_scaler();
	// The cone narrows with distance. With both scalers at 1.0, a ship 200 units away needs a dot
	// above 0.707 * 200 / 400, about 0.35. Under 100 units anything in the front half is enough.
	const float needed = dist < 100.0f ? 0.0f : get_skill_stealth_dot_scaler() * 0.707f * dist / detection;
	return (dot > needed && dist < detection) ? 1 : 0;
}

// to_dot tells how directly objp faces the other object, and from_dot how directly the other faces
// back; both are 1 when they meet head-on. from_dot may be null, to_dot may not.
float compute_dots(const object* objp, const object* other_objp, float* to_dot, float* from_dot)
{
	vec3d v;
	const float dist = vm_vec_normalized_dir(&v, &other_objp->pos, &objp->pos);
	*to_dot = vm_vec_dot(&objp->orient.vec.fvec, &v);
	if (from_dot != nullptr) {
		*from_dot = -vm_vec_dot(&other_objp->orient.vec.fvec, &v);
	}
	return dist;
}

void ai_update_danger_weapon(int attacked_objnum, int weapon_objnum)
{
	if (attacked_objnum < 0 || weapon_objnum < 0 || attacked_objnum >= MAX_OBJECTS || weapon_objnum >= MAX_OBJECTS) {
		return;
	}
	object* attacked = &Objects[attacked_objnum];
	if (attacked->type != OBJ_SHIP) {
		return;
	}
	ai_info* aip = &Ai_info[Ships[attacked->instance].ai_index];
	const object* weapon_objp = &Objects[weapon_objnum];

	if (aip->target_objnum >= 0 && aip->target_objnum < MAX_OBJECTS) {
		const object* target = &Objects[aip->target_objnum];
		// A hidden stealth target gives itself away by hitting or threatening the ship with its
		// own weapon. This comes before the weapon filters, so even a shot marked No_evasion
		// refreshes the record.
		if (is_object_stealth_ship(target) && ai_is_stealth_visible(attacked, target) == 0 &&
		    weapon_objp->parent == aip->target_objnum) {
			update_ai_stealth_info_with_error(aip);
		}
	}
	if (weapon_objp->type != OBJ_WEAPON) {
		return;
	}
	const int wi = Weapons[weapon_objp->instance].weapon_info_index;
	if (wi < 0 || Weapon_info[static_cast<size_t>(wi)].wi_flags[Weapon::Info_Flags::No_evasion]) {
		return;
	}
	// Drops a remembered weapon whose slot now holds something else; otherwise the comparison
	// below would measure an unrelated object.
	if (aip->danger_weapon_objnum >= 0 &&
	    (Objects[aip->danger_weapon_objnum].type != OBJ_WEAPON ||
	     Objects[aip->danger_weapon_objnum].signature != aip->danger_weapon_signature)) {
		aip->danger_weapon_objnum = -1;
	}

	float new_dot = 0.0f;
	const float new_dist = compute_dots(weapon_objp, attacked, &new_dot, nullptr);
	bool take = false;
	if (aip->danger_weapon_objnum < 0) {
		// With nothing to compare against, the weapon must be within 1500 units and heading within
		// 60 degrees of the ship, which is what a dot of 0.5 means.
		take = new_dist < 1500.0f && new_dot > 0.5f;
	} else {
		const object* old_weapon = &Objects[aip->danger_weapon_objnum];
		float old_dot = 0.0f;
		float old_dist = compute_dots(old_weapon, attacked, &old_dot, nullptr);
		// The old weapon no longer points at the ship, so its distance is made huge and nearly any
		// incoming one can replace it.
		if (old_dot < 0.5f) {
			aip->danger_weapon_objnum = -1;
			old_dist = 9999.9f;
		}
		// The newcomer must be closer and aimed about as well. Against an old weapon with dot 0.90
		// at 600 units, one with dot 0.895 at 400 wins, since 0.895 is above 0.89.
		take = new_dot > 0.5f && new_dot > old_dot - 0.01f && new_dist < old_dist;
	}
	if (take) {
		aip->danger_weapon_objnum = weapon_objnum;
		aip->danger_weapon_signature = weapon_objp->signature;
	}
}

// ---- Orders -------------------------------------------------------------------------------------

void force_avoid_player_check(object* objp, ai_info* aip)
{
	// Ships on the player's team get their avoidance check made due at once, since a new order may
	// send them across the player's path.
	if (Player_ship != nullptr && Ships[objp->instance].team == Player_ship->team) {
		aip->avoid_check_timestamp = timestamp(0);
	}
}

// Gives the ship a target and puts it in chase mode. With attacked null it finds an enemy itself,
// limited by the class and type filters, and enters chase mode even if none is found.
void ai_attack_object(object* attacker, object* attacked, int ship_info_index, int class_type)
{
	Assertion(attacker != nullptr, "attacker != nullptr");
	if (attacker == nullptr || attacker->type != OBJ_SHIP || attacker->instance < 0) {
		return;
	}
	ship* shipp = &Ships[attacker->instance];
	Assertion(shipp->ai_index != -1, "Ships[attacker->instance].ai_index != -1");
	if (shipp->ai_index < 0) {
		return;
	}
	ai_info* aip = &Ai_info[shipp->ai_index];
	if (attacked == attacker) {
		Warning(LOCATION,
		        "%s was told to attack itself! This may be an error in the mission file.  If that checks out, please "
		        "report to a coder!",
		        shipp->ship_name);
		return;
	}

	force_avoid_player_check(attacker, aip);
	// Must come before set_target_objnum, which would otherwise keep the old target while an
	// earlier order's hold is running.
	aip->ok_to_target_timestamp = timestamp(0);
	const ship_info* sip = class_of(shipp);
	if (attacked != nullptr && attacked->type == OBJ_SHIP && sip != nullptr && !sip->is_small_ship()) {
		nprintf(("AI", "AI ship %s is large ship ordered to attack %s\n", shipp->ship_name,
		         Ships[attacked->instance].ship_name));
	}

	if (attacked != nullptr) {
		// Aspect lock progress belongs to the old target and would otherwise carry over to the new
		// one.
		if (OBJ_INDEX(attacked) != aip->target_objnum) {
			aip->aspect_locked_time = 0.0f;
		}
		set_target_objnum(aip, OBJ_INDEX(attacked));
	} else {
		// Without this, find_enemy could return -1 merely because its own waiting time had not
		// passed.
		aip->choose_enemy_timestamp = timestamp(0);
		set_target_objnum(aip, find_enemy(OBJ_INDEX(attacker), 99999.9f, 4, true, ship_info_index, class_type));
	}

	// A ship with no engines keeps its call for support. ai_process_subobjects comes here on each
	// pass for such fighters, so the call would otherwise be cancelled over and over.
	if (!ship_subsystems_blown(shipp, SUBSYSTEM_ENGINE)) {
		ai_set_goal_abort_support_call(attacker, aip);
	}
	// Holds an AI ship on this target for 12 seconds against later calls to set_target_objnum.
	aip->ok_to_target_timestamp = timestamp(12000);

	const int target = aip->target_objnum;
	// An attack order overrides an earlier order to ignore the same object. The single slot is
	// tried only when the list has no match.
	if (target >= 0) {
		const int index = find_ignore_new_object_index(aip, target);
		if (index >= 0) {
			aip->ignore_new_objnums[index] = UNUSED_OBJNUM;
		} else if (is_ignore_object(aip, target, 1)) {
			aip->ignore_objnum = UNUSED_OBJNUM;
		}
	}

	aip->mode = AIM_CHASE;
	aip->submode = SM_ATTACK;
	aip->submode_start_time = Missiontime;
	// set_target_objnum clears the subsystem only when the target changes, so this covers an order
	// to attack the current one.
	set_targeted_subsys(aip, nullptr, -1);
	if (target >= 0) {
		// ai_ignore_object may have set this flag, and find_enemy would refuse to keep a target
		// that carries it.
		Objects[target].flags.remove(Object::Object_Flags::Protected);
	}
}

void ai_attack_wing(object* attacker, int wingnum)
{
	Assertion(attacker != nullptr, "attacker != NULL");
	if (attacker == nullptr || attacker->instance < 0 || wingnum < 0 || wingnum >= MAX_WINGS) {
		return;
	}
	ai_info* aip = &Ai_info[Ships[attacker->instance].ai_index];
	// The wing and chase mode are set before the member count is checked, so an order against an
	// empty wing is still remembered for find_enemy.
	aip->enemy_wing = wingnum;
	aip->mode = AIM_CHASE;
	aip->submode = SM_ATTACK;
	aip->submode_start_time = Missiontime;
	aip->ok_to_target_timestamp = timestamp(0);

	const wing* wingp = &Wings[wingnum];
	const int count = wingp->current_count;
	if (count <= 0) {
		return;
	}
	int shipnum = -1;
	// With the flag on, the pick is random among members that are not dying and that this ship
	// would pursue. If there are none, the plain random pick below is used.
	if (The_mission.ai_profile()->flags[AI::Profile_Flags::Fix_ai_target_recovery]) {
		TQX_vector<int> candidates;
		for (int i = 0; i < count && i < MAX_SHIPS_PER_WING; ++i) {
			const int s = wingp->ship_index[i];
			if (s >= 0 && !Ships[s].flags[Ship::Ship_Flags::Dying] &&
			    !ai_declines_pursuit(attacker, &Objects[Ships[s].objnum])) {
				candidates.push_back(s);
			}
		}
		if (!candidates.empty()) {
			shipnum = candidates[static_cast<size_t>(util::Random::next(static_cast<int>(candidates.size())))];
		}
	}
	if (shipnum < 0) {
		// A wing of 4 and a roll of 0.6 give position 2. A result equal to count would be one past
		// the last member, so it wraps to 0.
		int pos = static_cast<int>(frand() * static_cast<float>(count));
		if (pos >= count) {
			pos = 0;
		}
		shipnum = pos < MAX_SHIPS_PER_WING ? wingp->ship_index[pos] : -1;
	}
	if (shipnum >= 0) {
		set_target_objnum(aip, Ships[shipnum].objnum);
	}
	ai_set_goal_abort_support_call(attacker, aip);
	aip->ok_to_target_timestamp = timestamp(12000);
}

void ai_evade_object(object* evader, object* evaded)
{
	Assertion(evader != nullptr, "evader != NULL");
	Assertion(evaded != nullptr, "evaded != NULL");
	if (evader == nullptr || evaded == nullptr || evader->instance < 0) {
		return;
	}
	if (evader == evaded) {
		Warning(LOCATION, "Ship %s is trying to evade itself. Please report to the TQX!",
		        Ships[evader->instance].ship_name);
		return;
	}
	ai_info* aip = &Ai_info[Ships[evader->instance].ai_index];
	// A running target hold can keep the old target here, because this order does not reset the
	// stamp. The mode changes either way.
	set_target_objnum(aip, OBJ_INDEX(evaded));
	aip->mode = AIM_EVADE;
}

// Moves live entries to the front in their existing order and returns how many there are, which is
// also the first free index. With four slots, dead, A, empty, B becomes A, B, empty, empty and the
// result is 2. A nonzero force drops the first entry beforehand.
int compact_ignore_new_objects(ai_info* aip, int force)
{
	if (force) {
		aip->ignore_new_objnums[0] = UNUSED_OBJNUM;
		aip->ignore_new_signatures[0] = -1;
	}
	for (int i = 0; i < MAX_IGNORE_NEW_OBJECTS; ++i) {
		int& entry = aip->ignore_new_objnums[i];
		if (entry > UNUSED_OBJNUM) {
			if (entry >= 0 && live_object(entry, aip->ignore_new_signatures[i])) {
				continue;
			}
			entry = UNUSED_OBJNUM;
			aip->ignore_new_signatures[i] = -1;
		}
		int next = i + 1;
		while (next < MAX_IGNORE_NEW_OBJECTS &&
		       !(aip->ignore_new_objnums[next] >= 0 &&
		         live_object(aip->ignore_new_objnums[next], aip->ignore_new_signatures[next]))) {
			aip->ignore_new_objnums[next] = UNUSED_OBJNUM;
			aip->ignore_new_signatures[next] = -1;
			++next;
		}
		if (next >= MAX_IGNORE_NEW_OBJECTS) {
			return i;
		}
		entry = aip->ignore_new_objnums[next];
		aip->ignore_new_signatures[i] = aip->ignore_new_signatures[next];
		aip->ignore_new_objnums[next] = UNUSED_OBJNUM;
		aip->ignore_new_signatures[next] = -1;
	}
	return MAX_IGNORE_NEW_OBJECTS;
}

void ai_ignore_object(object* ignorer, object* ignored, int ignore_new)
{
	Assertion(ignorer != nullptr, "ignorer != NULL");
	Assertion(ignored != nullptr, "ignored != NULL");
	Assertion(ignorer != ignored, "ignorer != ignored");
	if (ignorer == nullptr || ignored == nullptr || ignorer == ignored || ignorer->instance < 0 ||
	    Ships[ignorer->instance].ai_index < 0) {
		return;
	}
	ai_info* aip = &Ai_info[Ships[ignorer->instance].ai_index];
	const int objnum = OBJ_INDEX(ignored);
	if (ignore_new) {
		// Compacting first makes the returned index a valid place to append, and removes stale
		// entries that would make the list look full.
		int used = compact_ignore_new_objects(aip, 0);
		if (find_ignore_new_object_index(aip, objnum) >= 0) {
			return;
		}
		if (used >= MAX_IGNORE_NEW_OBJECTS) {
			// A full list gives up its first entry, the one added longest ago, which leaves the
			// last slot free.
			used = compact_ignore_new_objects(aip, 1);
		}
		aip->ignore_new_objnums[used] = objnum;
		aip->ignore_new_signatures[used] = ignored->signature;
	} else {
		aip->ignore_objnum = objnum;
		aip->ignore_signature = ignored->signature;
		aip->ai_flags.remove(AI::AI_Flags::Temporary_ignore);
		// The flag sits on the ignored object itself, so every ship's nearest-enemy search skips
		// it, not just this ship's. Entries in the newer list affect only their owner.
		ignored->flags.set(Object::Object_Flags::Protected);
	}
}

// Steers Pl_objp towards a point 100 units behind En_objp and sets speed by where it now is
// relative to the enemy's nose. Does nothing unless both pointers are set.
void get_behind_ship(ai_info* aip)
{
	if (Pl_objp == nullptr || En_objp == nullptr) {
		return;
	}
	vec3d behind;
	vm_vec_scale_add(&behind, &En_objp->pos, &En_objp->orient.vec.fvec, -100.0f);
	ai_turn_towards_vector(&behind, Pl_objp, nullptr, nullptr, 0.0f, 0);
	vec3d to_ship;
	vm_vec_normalized_dir(&to_ship, &Pl_objp->pos, &En_objp->pos);
	const float dot = vm_vec_dot(&En_objp->orient.vec.fvec, &to_ship);
	// A dot above 0.9 means the ship is almost straight ahead of the enemy. The squared limit
	// equals 1000 units, so the hard afterburn is kept for long distances.
	if (ai_willing_to_afterburn_hard(aip) && dot > 0.9f &&
	    vm_vec_dist_squared(&Pl_objp->pos, &En_objp->pos) > 1000000.0f) {
		ai_afterburn_hard(Pl_objp, aip);
	} else if (dot > 0.25f) {
		accelerate_ship(aip, 1.0f);
	} else {
		// Slows down as the ship comes round behind: a dot of 0.25 gives 0.625 throttle, -0.5
		// gives 0.25, and directly behind gives zero.
		accelerate_ship(aip, (1.0f + dot) / 2.0f);
	}
}

// Picks the guard distance in order: a positive range from get_guard_range_ship, then the guarded
// ship's own positive max_guard_radius, then the caller's threshold. Objects that are not ships
// always get the threshold.
float ai_guard_threshold(const object* guarded_objp, float threshold, const ship* guarder_ship)
{
	if (guarded_objp->type != OBJ_SHIP) {
		return threshold;
	}
	const float range = get_guard_range_ship(guarded_objp->instance, guarder_ship);
	if (range > 0.0f) {
		return range;
	}
	const float radius = Ships[guarded_objp->instance].max_guard_radius;
	return radius > 0.0f ? radius : threshold;
}
