// How an AI ship picks its weapons against its target, where it aims with them, and the last
// checks before each shot: line of sight, homer limits, protected targets, aspect locks.

#include "ai/aicode_weapons.h"

#include <algorithm>

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/floating.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

// The aim point and gun position of the last prediction, for whichever ship or turret asked.
// ai_fire_primary_weapon turns the nose along the line between them, so they fit a shot only if
// that same ship's prediction ran last.
vec3d G_predicted_pos = vmd_zero_vector;
vec3d G_fire_pos = vmd_zero_vector;

namespace {

using WIF = Weapon::Info_Flags;

// Limits on Num_weapons: above the first, set_primary_weapon_linkage unlinks primaries; above the
// second, ai_fire_primary_weapon also drops about half of its shots.
constexpr int Many_weapons_unlink = 2250;
constexpr int Many_weapons_hold_fire = 2700;

// Gives null for an index outside the table, including the -1 of an empty bank, so callers use the
// result as their test for a usable bank.
const weapon_info* class_weapon(int weapon_class)
{
	if (weapon_class < 0 || weapon_class >= weapon_info_size()) {
		return nullptr;
	}
	return &Weapon_info[static_cast<size_t>(weapon_class)];
}

// Points at the shared table entry, so a write through it changes the class for every user of that
// weapon.
weapon_info* class_weapon_mut(int weapon_class)
{
	return const_cast<weapon_info*>(class_weapon(weapon_class));
}

// Null for a missing object, a non-ship or a bad class index, so a non-null answer also proves
// that the object is a ship.
const ship_info* ship_class_of(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0) {
		return nullptr;
	}
	const int cls = Ships[objp->instance].ship_info_index;
	if (cls < 0 || cls >= ship_info_size()) {
		return nullptr;
	}
	return &Ship_info[static_cast<size_t>(cls)];
}

// Expects a ship with a valid ai_index and does no checks of its own.
ai_info* ai_of(const object* objp)
{
	return &Ai_info[Ships[objp->instance].ai_index];
}

const ai_profile_t* profile()
{
	return The_mission.ai_profile();
}

bool is_homing(const weapon_info* wip)
{
	return wip->wi_flags[WIF::Homing_heat] || wip->wi_flags[WIF::Homing_aspect] || wip->wi_flags[WIF::Homing_javelin];
}

// Heat seekers are left out: they count as homing, but firing them needs no aspect lock.
bool is_lock_on(const weapon_info* wip)
{
	return wip->wi_flags[WIF::Homing_aspect] || wip->wi_flags[WIF::Homing_javelin];
}

flagset<WIF> homing_flags()
{
	return {WIF::Homing_heat, WIF::Homing_aspect, WIF::Homing_javelin};
}

// True if the sets share at least one flag. An empty any_of matches nothing, which lets an empty
// priority or ignore set switch its test off.
bool meets(const flagset<WIF>& have, const flagset<WIF>& any_of)
{
	return (have & any_of).any_set();
}

const char* target_name(const object* other)
{
	return other->type == OBJ_SHIP ? Ships[other->instance].ship_name : "non-ship";
}

// The bank with the best score, lower index on ties; Capital_plus weapons and scores of 0 do not
// count. -1 when none scored.
template <typename Score>
int best_scoring_bank(const ship_weapon* swp, Score score)
{
	int best = -1;
	float best_score = 0.0f;
	for (int i = 0; i < swp->num_primary_banks; ++i) {
		const weapon_info* wip = class_weapon(swp->primary_bank_weapons[i]);
		if (wip == nullptr || wip->wi_flags[WIF::Capital_plus] || wip->fire_wait <= 0.0f) {
			continue;
		}
		// Dividing by the wait turns the score per shot into one per second: 20 damage at factor 1
		// every 0.2 seconds scores 100. Banks without a positive wait were skipped above, so this
		// cannot divide by zero.
		const float s = score(wip) / wip->fire_wait;
		if (s > best_score) {
			best_score = s;
			best = i;
		}
	}
	return best;
}

// Looks at goal slot 0, whatever active_goal holds.
bool target_is_disable_goal(const ai_info* aip)
{
	return ai_goal_is_disable_or_disarm(aip->goals[0].ai_mode);
}

// False without a player ship, in which case set_secondary_fire_delay uses the hostile scale.
bool ship_is_player_team(const ship* shipp)
{
	return Player_ship != nullptr && shipp->team == Player_ship->team;
}

} // namespace

// ---- Queries of the current primary ---------------------------------------------------------------

weapon_info* ai_get_weapon(ship_weapon* swp)
{
	// Null means no bank is selected or the bank is empty. A negative class other than -1 trips
	// the assertion, and the bounds check in class_weapon would still turn it into null.
	const int bank = swp->current_primary_bank;
	if (bank < 0 || bank >= MAX_SHIP_PRIMARY_BANKS) {
		return nullptr;
	}
	const int cls = swp->primary_bank_weapons[bank];
	if (cls == -1) {
		return nullptr;
	}
	Assertion(cls >= 0, "A ship's weapon has a nonsense index of %d, but the ship's name is not accessible from this "
	                    "function.  Please report!",
	          cls);
	return class_weapon_mut(cls);
}

float ai_get_weapon_speed(const ship_weapon* swp)
{
	const weapon_info* wip = ai_get_weapon(const_cast<ship_weapon*>(swp));
	// The same fallback speed of 100 is used by set_predicted_enemy_pos when there is no weapon.
	return wip == nullptr ? 100.0f : wip->max_speed;
}

float ai_get_weapon_dist(ship_weapon* swp)
{
	const weapon_info* wip = ai_get_weapon(swp);
	if (wip == nullptr) {
		return 1000.0f;
	}
	// The shorter of flight distance and stated range: speed 500 for 3 seconds reaches 1500, but a
	// range of 1200 limits it to 1200.
	return std::min(wip->max_speed * wip->lifetime, wip->weapon_range);
}

// Loaded here means that a weapon class is mounted; ammunition is not looked at.
int ai_first_loaded_primary_bank(const ship_weapon* swp)
{
	for (int i = 0; i < swp->num_primary_banks; ++i) {
		if (swp->primary_bank_weapons[i] >= 0) {
			return i;
		}
	}
	return -1;
}

// ---- Primary choice -------------------------------------------------------------------------------

int ai_select_primary_weapon_OLD(const object* objp, Weapon::Info_Flags flags)
{
	// The simple choice for ships without smart selection. The flag matters only when it is
	// Puncture; any other value asks for a weapon that is not puncture. The current bank is kept
	// if it fits, which avoids needless switching, and otherwise the lowest fitting bank wins.
	ship* shipp = &Ships[objp->instance];
	ship_weapon* swp = &shipp->weapons;
	const auto bank_has = [&](int bank, bool puncture) {
		const weapon_info* wip = bank >= 0 ? class_weapon(swp->primary_bank_weapons[bank]) : nullptr;
		return wip != nullptr && wip->wi_flags[WIF::Puncture] == puncture;
	};
	if (flags == WIF::Puncture) {
		if (bank_has(swp->current_primary_bank, true)) {
			return swp->current_primary_bank;
		}
		for (int i = 0; i < swp->num_primary_banks; ++i) {
			if (bank_has(i, true)) {
				swp->current_primary_bank = i;
				return i;
			}
		}
		// No puncture weapon is mounted: stay with the current bank, or take the first mounted one
		// if none was selected.
		if (swp->current_primary_bank < 0) {
			swp->current_primary_bank = ai_first_loaded_primary_bank(swp);
		}
		return swp->current_primary_bank;
	}
	if (bank_has(swp->current_primary_bank, false)) {
		return swp->current_primary_bank;
	}
	for (int i = 0; i < swp->num_primary_banks; ++i) {
		if (bank_has(i, false)) {
			swp->current_primary_bank = i;
			nprintf(("AI", "%i: Ship %s selecting weapon %s\n", Framecount, shipp->ship_name,
			         Weapon_info[static_cast<size_t>(swp->primary_bank_weapons[i])].name));
			break;
		}
	}
	// If no bank fits, the current selection is returned unchanged, which may be a puncture weapon
	// or -1.
	return swp->current_primary_bank;
}

// Tries in order: preferred weapons, the simple choice if the profile lacks smart selection,
// puncture weapons for a disable or disarm goal, capital weapons against suitable targets, then a
// choice by the target's shields. The result is stored as the current bank as well as returned;
// without a target or banks it returns -1 and leaves the bank alone.
int ai_select_primary_weapon(object* objp, object* other_objp, Weapon::Info_Flags flags)
{
	if (other_objp == nullptr) {
		mprintf(("'other_objpp == NULL' in ai_select_primary_weapon()\n"));
		return -1;
	}
	ship* shipp = &Ships[objp->instance];
	ship_weapon* swp = &shipp->weapons;
	Assertion(shipp->ship_info_index >= 0 && shipp->ship_info_index < ship_info_size(),
	          "shipp->ship_info_index >= 0 && shipp->ship_info_index < ship_info_size()");
	if (swp->num_primary_banks <= 0) {
		return -1;
	}

	// Only banks the ship really has: a stale class in an unused slot must never be chosen.
	if (other_objp->type == OBJ_SHIP) {
		const ship* target_shipp = &Ships[other_objp->instance];
		// Entries are tried in list order, and the first whose subject and target match and whose
		// weapon is mounted wins. The unlinking flag makes set_primary_weapon_linkage leave the
		// other banks out of the shot.
		for (const primary_fire_info& pref : Preferred_primary_info) {
			if (!pref.subject.matches(shipp) || !pref.target.matches(target_shipp)) {
				continue;
			}
			for (int i = 0; i < swp->num_primary_banks; ++i) {
				if (swp->primary_bank_weapons[i] == pref.weapon_index) {
					shipp->flags.set(Ship::Ship_Flags::Force_primary_unlinking);
					swp->current_primary_bank = i;
					return i;
				}
			}
		}
	}
	// Reached when no preference applied, so the flag from an earlier target must not go on
	// blocking linked fire.
	shipp->flags.remove(Ship::Ship_Flags::Force_primary_unlinking);

	const ai_info* aip = ai_of(objp);
	if (!aip->ai_profile_flags[AI::Profile_Flags::Smart_primary_weapon_selection]) {
		return ai_select_primary_weapon_OLD(objp, flags);
	}

	const auto choose = [&](int bank, const char* why) {
		swp->current_primary_bank = bank;
		if (bank >= 0) {
			nprintf(("AI", why, Framecount, shipp->ship_name,
			         Weapon_info[static_cast<size_t>(swp->primary_bank_weapons[bank])].name, target_name(other_objp)));
		}
		return bank;
	};
	// Checks the range itself, so the current bank can be passed in even when it is -1.
	const auto bank_weapon = [&](int bank) {
		return bank >= 0 && bank < swp->num_primary_banks ? class_weapon(swp->primary_bank_weapons[bank]) : nullptr;
	};

	// A targeted subsystem alone is not enough here; goal slot 0 must also be to disable or
	// disarm. If no puncture bank is found, the choice goes on by shields.
	if (flags == WIF::Puncture && target_is_disable_goal(aip)) {
		const weapon_info* cur = bank_weapon(swp->current_primary_bank);
		if (cur != nullptr && cur->wi_flags[WIF::Puncture]) {
			return swp->current_primary_bank;
		}
		for (int i = 0; i < swp->num_primary_banks; ++i) {
			const weapon_info* wip = bank_weapon(i);
			if (wip != nullptr && wip->wi_flags[WIF::Puncture]) {
				swp->current_primary_bank = i;
				return i;
			}
		}
	}

	const float shields = get_shield_pct(other_objp);
	const ship_info* tsip = ship_class_of(other_objp);
	if (tsip != nullptr && tsip->class_type >= 0 && tsip->class_type < static_cast<int>(Ship_types.size()) &&
	    Ship_types[static_cast<size_t>(tsip->class_type)]
	        .flags[Ship::Type_Info_Flags::Targeted_by_huge_Ignored_by_small_only]) {
		for (int i = 0; i < swp->num_primary_banks; ++i) {
			const weapon_info* wip = bank_weapon(i);
			// With shields up, a capital weapon is passed over if it is much stronger on armor.
			// With a shield factor of 0.8 the limit is 1.064: an armor factor of 1.0 is accepted,
			// while 1.2 waits until shields are at 5% or less.
			if (wip != nullptr && wip->wi_flags[WIF::Capital_plus] &&
			    (shields <= 0.05f || wip->armor_factor < 1.33f * wip->shield_factor)) {
				return choose(i, "%i: Ship %s selecting weapon %s (capital+) vs target %s\n");
			}
		}
	}

	const auto scored = [&](auto score, const char* why) {
		int bank = best_scoring_bank(swp, score);
		// No bank scored, so the first mounted one is taken, even of a kind that scoring skips.
		// With nothing mounted, -1 goes back and the current bank stays.
		if (bank < 0) {
			bank = ai_first_loaded_primary_bank(swp);
			if (bank < 0) {
				return -1;
			}
		}
		return choose(bank, why);
	};

	// With shields at 5% or less only the effect on armor counts.
	if (shields <= 0.05f) {
		return scored([](const weapon_info* w) { return w->armor_factor * w->damage; },
		              "%i: Ship %s selecting weapon %s (no shields) vs target %s\n");
	}
	// From 10% shields up a piercing weapon goes first, with the current bank kept if it already
	// pierces. Between 5% and 10% this step is skipped and the mixed score decides.
	if (shields >= 0.1f) {
		const auto pierces = [&](int bank) {
			const weapon_info* wip = bank_weapon(bank);
			return wip != nullptr && wip->wi_flags[WIF::Pierce_shields] && !wip->wi_flags[WIF::Capital_plus];
		};
		int bank = pierces(swp->current_primary_bank) ? swp->current_primary_bank : -1;
		for (int i = 0; bank < 0 && i < swp->num_primary_banks; ++i) {
			if (pierces(i)) {
				bank = i;
			}
		}
		if (bank >= 0) {
			return choose(bank, "%i: Ship %s selecting weapon %s (>10%% shields)\n");
		}
	}
	// Take weapon A with damage 20, armor 1 and shield 0.5, and B with 15, 0.5 and 1.2, both
	// firing every 0.2 seconds. At 30% shields A wins by 150 to 127.5; at 80%, where the shield
	// factor alone counts, B wins by 90 to 50.
	if (shields <= 0.5f) {
		return scored([](const weapon_info* w) { return (w->armor_factor + w->shield_factor) * w->damage; },
		              "%i: Ship %s selecting weapon %s (<50%% shields)\n");
	}
	return scored([](const weapon_info* w) { return w->shield_factor * w->damage; },
	              "%i: Ship %s selecting weapon %s (>50%% shields)\n");
}

// Keeps at most one entry for each pair of subject and target that it adds: setting replaces the
// weapon, clearing removes the pair and ignores weapon_index. Ships already fighting a matching
// target are made to choose again.
void ai_set_or_clear_preferred_primary_weapon(bool set, const object_ship_wing_point_team* subject,
                                              const object_ship_wing_point_team* target, int weapon_index)
{
	// The ship list is circular with Ship_obj_list as its head, so coming back to the head ends
	// the walk.
	for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		const object& o = Objects[so->objnum];
		if (o.flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		ship* sp = &Ships[o.instance];
		if (sp->ai_index < 0 || !subject->matches(sp)) {
			continue;
		}
		ai_info* aip = &Ai_info[sp->ai_index];
		if (aip->target_objnum >= 0 && Objects[aip->target_objnum].type == OBJ_SHIP &&
		    target->matches(&Ships[Objects[aip->target_objnum].instance])) {
			// The stamp runs out after a millisecond, so ai_fire_primary_weapon selects anew at
			// its next call instead of waiting for the rest of its five seconds.
			aip->primary_select_timestamp = timestamp(1);
		}
	}
	if (set) {
		for (primary_fire_info& pref : Preferred_primary_info) {
			if (pref.subject == *subject && pref.target == *target) {
				// Changing the entry in place keeps its position, which matters because selection
				// takes the first match.
				pref.weapon_index = weapon_index;
				return;
			}
		}
		primary_fire_info pref;
		pref.subject = *subject;
		pref.target = *target;
		pref.weapon_index = weapon_index;
		Preferred_primary_info.push_back(pref);
		return;
	}
	Preferred_primary_info.erase(std::remove_if(Preferred_primary_info.begin(), Preferred_primary_info.end(),
	                                            [&](const primary_fire_info& p) {
		                                            return p.subject == *subject && p.target == *target;
	                                            }),
	                             Preferred_primary_info.end());
}

// Decides afresh before each shot whether the primaries fire together. The link is cleared first
// and set again only where a rule allows it, so an early return after that point means unlinked
// fire. It relies on the bank choice having set or cleared the forced unlinking flag.
void set_primary_weapon_linkage(object* objp)
{
	ship* shipp = &Ships[objp->instance];
	const ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	ai_info* aip = ai_of(objp);
	ship_weapon* swp = &shipp->weapons;

	if (Num_weapons > Many_weapons_unlink) {
		if (shipp->flags[Ship::Ship_Flags::Primary_linked]) {
			nprintf(("AI", "Frame %i, ship %s: Unlinking primaries.\n", Framecount, shipp->ship_name));
			shipp->flags.remove(Ship::Ship_Flags::Primary_linked);
		}
		return;
	}
	shipp->flags.remove(Ship::Ship_Flags::Primary_linked);
	if (shipp->flags[Ship::Ship_Flags::Force_primary_unlinking]) {
		return;
	}

	// Against a big ship as a whole, energy and ammunition are not weighed: the primaries link
	// unless the class forbids it, and secondaries fire in pairs. With a subsystem targeted, the
	// rules below apply.
	if (aip->target_objnum >= 0 && aip->targeted_subsys == nullptr) {
		const ship_info* tsip = ship_class_of(&Objects[aip->target_objnum]);
		if (tsip != nullptr && tsip->is_big_ship()) {
			if (!sip->flags[Ship::Info_Flags::No_primary_linking]) {
				shipp->flags.set(Ship::Ship_Flags::Primary_linked);
			}
			shipp->flags.set(Ship::Ship_Flags::Secondary_dual_fire);
			return;
		}
	}

	// On a disable or disarm goal with two banks, linking is considered only if both are puncture
	// weapons, since a linked shot would also fire the other one.
	if (aip->active_goal != AI_ACTIVE_GOAL_NONE && aip->active_goal != AI_ACTIVE_GOAL_DYNAMIC &&
	    aip->active_goal >= 0 && aip->active_goal < MAX_AI_GOALS &&
	    ai_goal_is_disable_or_disarm(aip->goals[aip->active_goal].ai_mode) && swp->num_primary_banks == 2) {
		int punctures = 0;
		for (int i = 0; i < 2; ++i) {
			const weapon_info* wip = class_weapon(swp->primary_bank_weapons[i]);
			punctures += wip != nullptr && wip->wi_flags[WIF::Puncture] ? 1 : 0;
		}
		if (punctures <= 1) {
			return;
		}
	}

	if (!profile()->flags[AI::Profile_Flags::Allow_primary_link_at_start]) {
		// No linking in the first 30 seconds of the mission unless the profile allows it from the
		// start.
		if (Missiontime < i2f(30)) {
			return;
		}
		// Until two minutes have passed, linking gets one chance in four. The seed changes every
		// two seconds, as 1 << 17 fixed-point units are two seconds, and mixing in the object
		// index makes ships differ.
		if (Missiontime < i2f(120) && (static_rand((Missiontime >> 17) ^ OBJ_INDEX(objp)) & 3) != 0) {
			return;
		}
	}

	const bool hurt = objp->hull_strength < shipp->ship_max_hull_strength / 3.0f;
	float energy = shipp->weapon_energy;
	if (profile()->flags[AI::Profile_Flags::Fix_linked_primary_bug] && sip->max_weapon_reserve > 0.0f) {
		// Turns energy into a percentage so that it compares with the link levels: 60 out of a
		// reserve of 80 gives 75. Without the profile flag the raw amount is compared.
		energy = shipp->weapon_energy / sip->max_weapon_reserve * 100.0f;
	}
	if (!sip->flags[Ship::Info_Flags::No_primary_linking] &&
	    (energy > aip->ai_link_energy_levels_always || (hurt && energy > aip->ai_link_energy_levels_maybe))) {
		shipp->flags.set(Ship::Ship_Flags::Primary_linked);
	}

	// The ammunition rule applies only if every bank is ballistic. Rounds are pooled over the
	// banks: 300 and 100 left from 400 each make 50%.
	bool all_ballistic = swp->num_primary_banks > 0;
	int ammo = 0;
	int start_ammo = 0;
	for (int i = 0; i < swp->num_primary_banks; ++i) {
		const weapon_info* wip = class_weapon(swp->primary_bank_weapons[i]);
		if (wip == nullptr || !wip->wi_flags[WIF::Ballistic]) {
			all_ballistic = false;
			break;
		}
		ammo += swp->primary_bank_ammo[i];
		start_ammo += swp->primary_bank_start_ammo[i];
	}
	if (all_ballistic && start_ammo > 0) {
		const float level = static_cast<float>(ammo) / static_cast<float>(start_ammo) * 100.0f;
		if (level > aip->ai_link_ammo_levels_always || (hurt && level > aip->ai_link_ammo_levels_maybe)) {
			shipp->flags.set(Ship::Ship_Flags::Primary_linked);
		}
	}
}

// ---- Secondary choice -----------------------------------------------------------------------------

int has_preferred_secondary(object* objp, object* en_objp, ship_weapon* swp)
{
	// The lowest bank that has capacity, ammunition and a preferred weapon for this pair of
	// objects wins; is_preferred_weapon gives -1 for no match.
	for (int i = 0; i < swp->num_secondary_banks; ++i) {
		if (swp->secondary_bank_capacity[i] > 0 && ship_secondary_has_ammo(swp, i) &&
		    is_preferred_weapon(swp->secondary_bank_weapons[i], objp, en_objp) != -1) {
			return i;
		}
	}
	return -1;
}

// Searches twice: first for a bank matching a priority set, then for one that is merely not
// ignored. A null or empty set matches nothing. On success the bank is stored and true returned;
// false leaves the former bank selected.
bool ai_select_secondary_weapon(object* objp, ship_weapon* swp, flagset<WIF>* priority1, flagset<WIF>* priority2)
{
	const flagset<WIF> p1 = priority1 != nullptr ? *priority1 : flagset<WIF>();
	const flagset<WIF> p2 = priority2 != nullptr ? *priority2 : flagset<WIF>();
	flagset<WIF> ignore;
	// These special kinds are held back unless one of the priority sets asks for them, so a
	// fighter target does not draw a huge weapon by accident.
	for (const WIF f : {WIF::Huge, WIF::Capital_plus, WIF::Bomber_plus, WIF::Mine}) {
		if (!p1[f] && !p2[f]) {
			ignore.set(f);
		}
	}

	const TQX_vector<int> banks = get_available_secondary_weapons(objp);
	if (banks.empty()) {
		return false;
	}
	const ai_info* aip = ai_of(objp);
	const bool smart = aip->ai_profile_flags[AI::Profile_Flags::Smart_secondary_weapon_selection];
	// With smart selection an empty first priority means that homing weapons are not wanted, so
	// even a second-priority match cannot pick one.
	if (smart && p1.none_set()) {
		ignore |= homing_flags();
	}
	// A bomber-plus weapon may also carry the huge or capital flag; this looser set keeps those
	// two flags from ruling it out. The bomber-plus flag itself still does unless it was asked
	// for.
	flagset<WIF> ignore_bomber_plus = ignore;
	ignore_bomber_plus.remove(WIF::Huge).remove(WIF::Capital_plus);

	const int entry_bank = swp->current_secondary_bank;
	int priority2_bank = -1;
	bool found = false;
	for (const int bank : banks) {
		const weapon_info* wip = class_weapon(swp->secondary_bank_weapons[bank]);
		if (wip == nullptr) {
			continue;
		}
		const flagset<WIF>& bank_ignore = smart && wip->wi_flags[WIF::Bomber_plus] ? ignore_bomber_plus : ignore;
		if (meets(wip->wi_flags, bank_ignore)) {
			continue;
		}
		if (meets(wip->wi_flags, p1)) {
			// A first-priority match ends the search at once, while a second-priority match is
			// just noted and the last one noted stands.
			swp->current_secondary_bank = bank;
			found = true;
			break;
		}
		if (meets(wip->wi_flags, p2)) {
			priority2_bank = bank;
		}
	}
	// This must come after the first search. An empty second priority then bars homing weapons
	// from the fallback, though they could still match the first priority above.
	if (smart && p2.none_set()) {
		ignore |= homing_flags();
	}
	if (!found) {
		if (priority2_bank >= 0) {
			swp->current_secondary_bank = priority2_bank;
			found = true;
		} else {
			flagset<WIF> ignore_less_huge = ignore;
			ignore_less_huge.remove(WIF::Huge);
			for (const int bank : banks) {
				const weapon_info* wip = class_weapon(swp->secondary_bank_weapons[bank]);
				if (wip == nullptr) {
					continue;
				}
				const flagset<WIF>& bank_ignore = smart && wip->wi_flags[WIF::Bomber_plus] ? ignore_less_huge : ignore;
				// The fallback checks ammunition itself, and the first bank that passes is taken.
				if (!meets(wip->wi_flags, bank_ignore) && ship_secondary_has_ammo(swp, bank)) {
					swp->current_secondary_bank = bank;
					found = true;
					break;
				}
			}
		}
	}

	ship* shipp = &Ships[objp->instance];
	if (swp->current_secondary_bank < 0) {
		Assertion(false, "ai_select_secondary_weapon assigned a -1 secondary bank to %s", shipp->ship_name);
		swp->current_secondary_bank = entry_bank;
		return false;
	}
	ai_info* maip = ai_of(objp);
	// Lock progress belongs to the old weapon, so a new bank has to start from zero; otherwise it
	// could fire on a lock it never earned.
	if (swp->current_secondary_bank != entry_bank) {
		maip->aspect_locked_time = 0.0f;
		maip->current_target_is_locked = 0;
	}
	const weapon_info* chosen = class_weapon(swp->secondary_bank_weapons[swp->current_secondary_bank]);
	// Fast unguided weapons, with under half a second between shots, are marked for rapid
	// unloading.
	if (chosen != nullptr && maip->ai_profile_flags[AI::Profile_Flags::Allow_rapid_secondary_dumbfire] &&
	    !is_homing(chosen) && chosen->fire_wait < 0.5f) {
		maip->ai_flags.set(AI::AI_Flags::Unload_secondaries);
	}
	ship_secondary_changed(shipp);
	return found;
}

// A preferred weapon for this target goes before everything else. Otherwise the kind of target
// sets two priority sets, and ai_select_secondary_weapon makes the choice from them.
bool ai_choose_secondary_weapon(object* objp, ai_info* aip, object* en_objp)
{
	ship* shipp = &Ships[objp->instance];
	ship_weapon* swp = &shipp->weapons;
	if (swp->num_secondary_banks <= 0) {
		swp->current_secondary_bank = -1;
		return false;
	}
	const int preferred = has_preferred_secondary(objp, en_objp, swp);
	if (preferred >= 0) {
		if (swp->current_secondary_bank != preferred) {
			aip->current_target_is_locked = 0;
			aip->aspect_locked_time = 0.0f;
			swp->current_secondary_bank = preferred;
		}
		aip->ai_flags.set(AI::AI_Flags::Unload_secondaries);
		return true;
	}
	// Cleared before the selection below, which may set it again for a fast unguided weapon.
	aip->ai_flags.remove(AI::AI_Flags::Unload_secondaries);

	flagset<WIF> p1;
	flagset<WIF> p2;
	const bool smart = aip->ai_profile_flags[AI::Profile_Flags::Smart_secondary_weapon_selection];
	const ship_info* esip = ship_class_of(en_objp);
	// No targeted subsystem counts as strength 0, so the puncture rule below needs a subsystem
	// with more than 100 hits left.
	const float subsys_strength = aip->targeted_subsys != nullptr ? aip->targeted_subsys->current_hits : 0.0f;
	if (esip != nullptr && esip->class_type >= 0 && esip->class_type < static_cast<int>(Ship_types.size()) &&
	    Ship_types[static_cast<size_t>(esip->class_type)]
	        .flags[Ship::Type_Info_Flags::Targeted_by_huge_Ignored_by_small_only]) {
		p1 = {WIF::Huge, WIF::Capital_plus};
		// Smart ships fall back on bomber-plus weapons against these targets, others on homing
		// ones.
		p2 = smart ? flagset<WIF>{WIF::Bomber_plus} : homing_flags();
	} else if (esip != nullptr && esip->flags[Ship::Info_Flags::Bomber]) {
		p1 = {WIF::Bomber_plus};
		p2 = homing_flags();
	} else if (subsys_strength > 100.0f) {
		p1 = {WIF::Puncture};
		p2 = homing_flags();
	} else if (en_objp != nullptr && en_objp->type == OBJ_ASTEROID && smart) {
		// Both stay empty.
	} else {
		// Other targets get homing weapons as first priority. With no second priority, a smart
		// ship without homing weapons goes on to an allowed unguided one.
		p1 = homing_flags();
	}
	return ai_select_secondary_weapon(objp, swp, &p1, &p2);
}

// ---- Multi-lock volleys ---------------------------------------------------------------------------

namespace {

// One possible lock of a volley. A null subsys means the object as a whole.
struct multilock_target {
	object* objp;
	ship_subsys* subsys;
	// Sort key, higher first: the cosine off the nose, or 1.0 for the ship's current target or
	// subsystem so that it leads the list.
	float dot;
};

void add_lockable_subsystems(TQX_vector<multilock_target>& out, object* shooter, object* target, weapon_info* wip,
                             const ai_info* aip)
{
	ship* tship = &Ships[target->instance];
	for (ship_subsys& ss : tship->subsys_list) {
		float dot = 0.0f;
		// Subsystems that cannot be locked are left out, so a big ship can add nothing at all.
		if (weapon_multilock_can_lock_on_subsys(shooter, target, &ss, wip, &dot)) {
			out.push_back({target, &ss, &ss == aip->targeted_subsys ? 1.0f : dot});
		}
	}
}

} // namespace

// Gathers candidates, checks that the lock has been held long enough for them, and fills
// ai_missile_locks_firing for the shot. True means that the list is ready. The shooter is Pl_objp,
// so aip must belong to that same ship.
bool ai_do_multilock(ai_info* aip, weapon_info* wip)
{
	if (!timestamp_elapsed(aip->multilock_check_timestamp)) {
		return false;
	}
	object* shooter = Pl_objp;
	object* primary = aip->target_objnum >= 0 ? &Objects[aip->target_objnum] : nullptr;
	TQX_vector<multilock_target> candidates;
	// Decides how wide the search goes: 0 takes the current target alone, 1 spreads over its
	// subsystems if it is big, and other values consider every ship that can be locked.
	switch (wip->target_restrict) {
	case 0:
		if (primary != nullptr) {
			candidates.push_back({primary, aip->targeted_subsys, 1.0f});
		}
		break;
	case 1: {
		const ship_info* tsip = ship_class_of(primary);
		if (tsip != nullptr && tsip->is_big_or_huge()) {
			add_lockable_subsystems(candidates, shooter, primary, wip, aip);
		} else if (primary != nullptr) {
			candidates.push_back({primary, nullptr, 1.0f});
		}
		break;
	}
	default:
		for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
			object* cand = &Objects[so->objnum];
			if (cand->flags[Object::Object_Flags::Should_be_dead] ||
			    !weapon_multilock_can_lock_on_target(shooter, cand, wip, nullptr)) {
				continue;
			}
			const ship_info* csip = ship_class_of(cand);
			if (csip != nullptr && csip->is_big_or_huge()) {
				add_lockable_subsystems(candidates, shooter, cand, wip, aip);
				continue;
			}
			if (!weapon_secondary_world_pos_in_range(shooter, wip, &cand->pos)) {
				continue;
			}
			vec3d to;
			vm_vec_normalized_dir(&to, &cand->pos, &shooter->pos);
			// The current target counts as dead ahead; other ships must lie within the lock cone
			// and are ranked by how near the nose they are.
			const float dot = cand == primary ? 1.0f : vm_vec_dot(&to, &shooter->orient.vec.fvec);
			if (dot >= wip->lock_fov) {
				candidates.push_back({cand, nullptr, dot});
			}
		}
		break;
	}

	const int max_seekers = weapon_get_max_missile_seekers(wip);
	// With 8 seekers, 2 per target and 3 candidates, 6 can be placed.
	const int allocatable =
	    std::min(max_seekers, wip->max_seekers_per_target * static_cast<int>(candidates.size()));
	// Seekers build up with lock time: 4 per lock period of 2 seconds give 6 after 3 seconds, just
	// enough for the 6 above. Without a lock time the full count is there at once.
	const float allocated =
	    wip->min_lock_time > 0.0f ? static_cast<float>(wip->max_seeking) * aip->aspect_locked_time / wip->min_lock_time
	                              : static_cast<float>(wip->max_seeking);
	// Nothing to lock or too little lock time: wait a quarter of a second before gathering
	// candidates again.
	if (allocatable == 0 || static_cast<float>(allocatable) > allocated) {
		aip->multilock_check_timestamp = timestamp(250);
		return false;
	}

	// A stable sort keeps equal candidates in the order in which they were found.
	std::stable_sort(candidates.begin(), candidates.end(),
	                 [](const multilock_target& a, const multilock_target& b) { return a.dot > b.dot; });
	aip->ai_missile_locks_firing.clear();
	// Seekers are dealt out in rounds so that each target gets one before any gets a second: A, B
	// and C with 2 each and a limit of 5 give A, B, C, A, B.
	for (int round = 0; round < wip->max_seekers_per_target; ++round) {
		for (const multilock_target& c : candidates) {
			if (static_cast<int>(aip->ai_missile_locks_firing.size()) >= max_seekers) {
				return true;
			}
			aip->ai_missile_locks_firing.push_back({OBJ_INDEX(c.objp), c.subsys});
		}
	}
	return true;
}

// ---- Lead prediction ------------------------------------------------------------------------------

namespace {

bool team_battles_player(int team)
{
	return Player_ship != nullptr && iff_x_attacks_y(team, Player_ship->team);
}

// The miss distance starts at five times its base and falls in a straight line until twice the
// settle time. At accuracy 0.75 the base is 1, so with a settle time of 2 it is 5 at first, 3
// after two seconds and 1 from four on. Perfect accuracy gives 0.
float settled_error(float accuracy, float time_in_range, float settle_time)
{
	const float base = 4.0f * (1.0f - accuracy);
	if (time_in_range > 2.0f * settle_time) {
		return base;
	}
	return base * (1.0f + 4.0f * (1.0f - time_in_range / (2.0f * settle_time)));
}

// The seed is the mission second mixed with the object index and cut to eight values, so the
// direction holds for a second at a time and the aim does not jitter every frame.
vec3d error_direction(int objnum)
{
	vec3d r;
	static_randvec((objnum ^ static_cast<int>(Missiontime >> 16)) & 7, &r);
	return r;
}

} // namespace

void set_predicted_enemy_pos(vec3d* predicted_enemy_pos, object* pobjp, vec3d* enemy_pos, vec3d* enemy_vel,
                             ai_info* aip)
{
	Assertion(enemy_pos != nullptr, "enemy_pos != NULL");
	Assertion(enemy_vel != nullptr, "enemy_vel != NULL");
	// Aims Pl-style shots for a ship in two stages: a rough lead from the distance while the enemy
	// is new in range, then an exact intercept from the gun. An error offset is added in both, and
	// the result is kept in G_predicted_pos.
	ship* shipp = &Ships[pobjp->instance];
	const ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	const weapon_info* wip = ai_get_weapon(&shipp->weapons);

	vec3d motion = *enemy_vel;
	if (wip != nullptr && profile()->flags[AI::Profile_Flags::Use_additive_weapon_velocity]) {
		// Shots inherit part of the shooter's velocity, so that part is taken off the enemy's:
		// with full inheritance, 80 against 50 in the same direction leaves 30 to lead.
		vm_vec_scale_add2(&motion, &pobjp->phys_info.vel, -wip->vel_inherit_amount);
	}
	// The floor of 1 keeps the divisions by speed below valid.
	const float speed = std::max(wip != nullptr ? wip->max_speed : 100.0f, 1.0f);

	float settle = 2.0f;
	const bool team_game = (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & (2 | 4));
	// Ships hostile to the player take longer to settle, except in the multiplayer game types
	// tested here.
	if (team_battles_player(shipp->team) && !team_game) {
		settle += aip->ai_in_range_time;
	}

	vec3d aim;
	if (aip->time_enemy_in_range < settle) {
		const float d = vm_vec_dist(&pobjp->pos, enemy_pos);
		// Time in range scales the flight time: at 600 units and speed 300 the flight takes 2
		// seconds, so after half a second in range the lead is 1 second of motion.
		vm_vec_scale_add(&aim, enemy_pos, &motion, aip->time_enemy_in_range * d / speed);
	} else {
		vec3d gun = sip->convergence_offset;
		const polymodel* pm = sip->model_num >= 0 ? model_get(sip->model_num) : nullptr;
		// The first gun point of the model is used if it has one and the profile does not ask for
		// aim from the center; otherwise the convergence offset stays.
		if (pm != nullptr && pm->n_guns > 0 && pm->gun_banks[0].num_slots > 0 &&
		    !profile()->flags[AI::Profile_Flags::Ai_aims_from_ship_center]) {
			gun = pm->gun_banks[0].pnt[0];
		}
		vec3d gun_world;
		// The gun point is in the ship's own frame, so it is turned into world axes before the
		// position is added.
		vm_vec_unrotate(&gun_world, &gun, &pobjp->orient);
		vm_vec_add2(&gun_world, &pobjp->pos);
		float t = compute_collision_time(enemy_pos, &motion, &gun_world, speed);
		// A time of 0 is treated as no intercept; a lead of 100 seconds then points the aim far
		// along the enemy's course.
		if (t == 0.0f) {
			t = 100.0f;
		}
		vm_vec_scale_add(&aim, enemy_pos, &motion, t);
		G_fire_pos = gun_world;
	}

	float error = settled_error(aip->ai_accuracy, aip->time_enemy_in_range, settle);
	if (shipp->emp_intensity > 0.0f) {
		// Any EMP effect costs at least 25 units of aim, because the intensity counts as 0.5 or
		// more.
		error += 50.0f * std::max(shipp->emp_intensity, 0.5f);
		nprintf(("AI", "AI miss scale factor (EMP) %f\n", error));
	}
	if (aip->ai_flags[AI::AI_Flags::Stealth_pursuit]) {
		vec3d to;
		const float dist = vm_vec_normalized_dir(&to, enemy_pos, &pobjp->pos);
		const float dot = vm_vec_dot(&to, &pobjp->orient.vec.fvec);
		// Stealth targets are harder to hit when far off or away from the nose: dead ahead at 400
		// units, with a scaler of 1 and accuracy 0.5, this adds 3 * 0.4 * 2 * 0.5 = 1.2.
		error += 3.0f * (1.4f - dot) * (1.0f + dist / (400.0f * get_skill_stealth_dist_scaler())) *
		         (1.0f - aip->ai_accuracy);
	}
	const vec3d r = error_direction(OBJ_INDEX(pobjp));
	vm_vec_scale_add2(&aim, &r, error);
	*predicted_enemy_pos = aim;
	G_predicted_pos = aim;
}

void set_predicted_enemy_pos_turret(vec3d* predicted_enemy_pos, const vec3d* gun_pos, const object* pobjp,
                                    const vec3d* enemy_pos, const vec3d* enemy_vel, float weapon_speed,
                                    float time_enemy_in_range)
{
	// The turret version takes the gun position and weapon speed from its caller and leaves out
	// the inherited velocity, EMP and stealth terms. pobjp is the ship that carries the turret,
	// and its AI supplies the accuracy and the extra settle time.
	const ship* shipp = &Ships[pobjp->instance];
	const ai_info* aip = &Ai_info[shipp->ai_index];
	const float speed = std::max(weapon_speed, 1.0f);
	float settle = 2.0f;
	if (team_battles_player(shipp->team)) {
		settle += aip->ai_in_range_time;
	}
	vec3d aim;
	if (time_enemy_in_range < settle) {
		const float d = vm_vec_dist(&pobjp->pos, enemy_pos);
		vm_vec_scale_add(&aim, enemy_pos, enemy_vel, time_enemy_in_range * d / speed);
	} else {
		float t = compute_collision_time(enemy_pos, enemy_vel, gun_pos, speed);
		if (t == 0.0f) {
			t = 100.0f;
		}
		vm_vec_scale_add(&aim, enemy_pos, enemy_vel, t);
		// Here the error applies only once the settle time is over; before that, the rough lead
		// alone makes the shot miss.
		const float error = settled_error(aip->ai_accuracy, time_enemy_in_range, settle);
		const vec3d r = error_direction(OBJ_INDEX(pobjp));
		vm_vec_scale_add2(&aim, &r, error);
		G_fire_pos = *gun_pos;
	}
	*predicted_enemy_pos = aim;
	G_predicted_pos = aim;
}

// ---- Line of sight --------------------------------------------------------------------------------

bool test_line_of_sight(const vec3d* from, const vec3d* to, TQX_set<int>&& excluded_objects, float threshold,
                        bool test_for_shields, bool test_for_hull, float* first_intersect_dist,
                        object** first_intersect_obj)
{
	// Walks the used objects and tests the segment against the models of ships, debris and
	// asteroids that are not excluded and not smaller than the threshold. Without
	// first_intersect_dist it stops at the first hit; with it, it goes on to find the nearest.
	// first_intersect_obj is written only when a distance is asked for and something was hit, so
	// callers must set it beforehand.
	bool clear = true;
	const float seg_len = vm_vec_dist(from, to);
	// The largest float lets the first real hit replace it, and it remains if the line is clear.
	if (first_intersect_dist != nullptr) {
		*first_intersect_dist = std::numeric_limits<float>::max();
	}
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		if (objp->flags[Object::Object_Flags::Should_be_dead] || excluded_objects.count(OBJ_INDEX(objp)) > 0) {
			continue;
		}
		int model_num = -1;
		int instance = -1;
		switch (objp->type) {
		case OBJ_SHIP: {
			const ship& s = Ships[objp->instance];
			model_num = Ship_info[static_cast<size_t>(s.ship_info_index)].model_num;
			instance = s.model_instance_num;
			break;
		}
		case OBJ_DEBRIS:
			model_num = Debris[objp->instance].model_num;
			break;
		case OBJ_ASTEROID: {
			const asteroid& a = Asteroids[objp->instance];
			if (a.asteroid_type >= 0 && a.asteroid_type < static_cast<int>(Asteroid_info.size())) {
				const asteroid_info& ai = Asteroid_info[static_cast<size_t>(a.asteroid_type)];
				if (a.asteroid_subtype >= 0 && a.asteroid_subtype < static_cast<int>(ai.subtypes.size())) {
					model_num = ai.subtypes[static_cast<size_t>(a.asteroid_subtype)].model_number;
				}
			}
			instance = a.model_instance_num;
			break;
		}
		default:
			continue;
		}
		if (model_num < 0 || objp->radius < threshold) {
			continue;
		}
		const float r = objp->radius;
		// Cheap tests before the costly model check. If both ends lie outside the bounding sphere,
		// an object behind the start or beyond the end cannot be hit; with length 100 and radius
		// 20, one more than 120 away is skipped. If an end lies inside the sphere, the model is
		// tested straight away.
		if (vm_vec_dist(from, &objp->pos) > r && vm_vec_dist(to, &objp->pos) > r) {
			vec3d se;
			vec3d so;
			vm_vec_sub(&se, to, from);
			vm_vec_sub(&so, &objp->pos, from);
			if (vm_vec_dot(&se, &so) < 0.0f) {
				continue;
			}
			vec3d es;
			vec3d eo;
			vm_vec_sub(&es, from, to);
			vm_vec_sub(&eo, &objp->pos, to);
			if (vm_vec_dot(&es, &eo) < 0.0f || vm_vec_dist(from, &objp->pos) > seg_len + r) {
				continue;
			}
		}
		bool hit = false;
		float hit_dist = 0.0f;
		// The hull is tested first and the shield only if the hull was missed; a value of 0 stands
		// for a test that was not asked for.
		for (const int flags : {test_for_hull ? MC_TEST_MODEL : 0, test_for_shields ? MC_TEST_SHIELD : 0}) {
			if (flags == 0 || hit) {
				continue;
			}
			mc_info mc;
			mc.model_instance_num = instance;
			mc.model_num = model_num;
			mc.orient = &objp->orient;
			mc.pos = &objp->pos;
			mc.p0 = from;
			mc.p1 = to;
			mc.flags = flags;
			if (model_collide(&mc) != 0) {
				hit = true;
				hit_dist = vm_vec_dist(from, &mc.hit_point_world);
			}
		}
		if (!hit) {
			continue;
		}
		clear = false;
		if (first_intersect_dist == nullptr) {
			return false;
		}
		if (hit_dist < *first_intersect_dist) {
			*first_intersect_dist = hit_dist;
			if (first_intersect_obj != nullptr) {
				*first_intersect_obj = objp;
			}
		}
	}
	return clear;
}

bool check_los(int objnum, int target_objnum, float threshold, int primary_bank, int secondary_bank,
               const vec3d* firing_pos)
{
	// Exactly one source must be given: a primary bank, a secondary bank or a firing position.
	const int sources = (primary_bank >= 0 ? 1 : 0) + (secondary_bank >= 0 ? 1 : 0) + (firing_pos != nullptr ? 1 : 0);
	Assertion(sources >= 1, "Cannot check line of sight from a model with neither a primar bank, nor secondary bank "
	                        "nor a turret set as a source.");
	Assertion(sources <= 1, "Cannot check line of sight from a model with more than one source set.");
	const object* objp = &Objects[objnum];
	// The object's center serves as the start if the model lacks the bank or the bank has no
	// slots.
	vec3d start = objp->pos;
	if (firing_pos != nullptr) {
		start = *firing_pos;
	} else if (objp->type == OBJ_SHIP) {
		const ship& s = Ships[objp->instance];
		const polymodel* pm = model_get(Ship_info[static_cast<size_t>(s.ship_info_index)].model_num);
		const bool primary = primary_bank >= 0;
		const int bank = primary ? primary_bank : secondary_bank;
		const int count = pm == nullptr ? 0 : (primary ? pm->n_guns : pm->n_missiles);
		if (bank < count) {
			const w_bank& wb = primary ? pm->gun_banks[static_cast<size_t>(bank)] : pm->missile_banks[static_cast<size_t>(bank)];
			if (wb.num_slots > 0) {
				// The line starts at the slot that fires next. The remainder wraps the counter
				// into the bank: 5 in a bank of four slots is slot 1.
				const int slot = (primary ? s.weapons.primary_next_slot[bank] : s.weapons.secondary_next_slot[bank]) %
				                 wb.num_slots;
				vec3d local = wb.pnt[std::max(slot, 0)];
				vm_vec_unrotate(&start, &local, &objp->orient);
				vm_vec_add2(&start, &objp->pos);
			}
		}
	}
	// Shooter and target are left out, since the line starts in one and ends in the other and
	// would always be blocked by them.
	TQX_set<int> excluded{objnum};
	if (target_objnum >= 0) {
		excluded.insert(target_objnum);
	}
	const vec3d end = target_objnum >= 0 ? Objects[target_objnum].pos : start;
	// Shields do not block the line here, and without a distance pointer the test ends at its
	// first hit.
	return test_line_of_sight(&start, &end, std::move(excluded), threshold, false, true);
}

// ---- Firing ---------------------------------------------------------------------------------------

int compute_num_homing_objects(const object* target_objp)
{
	int count = 0;
	for (missile_obj* mo = GET_FIRST(&Missile_obj_list); mo != nullptr && mo != END_OF_LIST(&Missile_obj_list); mo = GET_NEXT(mo)) {
		const object* objp = &Objects[mo->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead] || objp->type != OBJ_WEAPON) {
			continue;
		}
		const weapon& w = Weapons[objp->instance];
		const weapon_info* wip = class_weapon(w.weapon_info_index);
		// The comparison is by object address, so target_objp must point into the live object
		// table.
		if (wip != nullptr && is_homing(wip) && w.homing_object == target_objp) {
			++count;
		}
	}
	return count;
}

float compute_incoming_payload(object* target_objp)
{
	float payload = 0.0f;
	for (missile_obj* mo = GET_FIRST(&Missile_obj_list); mo != nullptr && mo != END_OF_LIST(&Missile_obj_list); mo = GET_NEXT(mo)) {
		const object* objp = &Objects[mo->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead] || objp->type != OBJ_WEAPON) {
			continue;
		}
		const weapon& w = Weapons[objp->instance];
		const weapon_info* wip = class_weapon(w.weapon_info_index);
		// Unlike the count above, this asks only what the missile is heading for, not its homing
		// flags. The sum is base damage, with no armor or shield factors.
		if (wip != nullptr && w.homing_object == target_objp) {
			payload += wip->damage;
		}
	}
	return payload;
}

bool check_ok_to_fire(int objnum, int target_objnum, const weapon_info* wip, int secondary_bank,
                      const vec3d* firing_pos)
{
	// Without a target there is nothing to protect or block, so the shot is allowed. With one, the
	// checks run from line of sight to the limits on homing missiles, and the first that fails
	// refuses the shot.
	if (target_objnum < 0) {
		return true;
	}
	object* tobjp = &Objects[target_objnum];
	const ship_info* tsip = ship_class_of(tobjp);
	const bool small_target = tsip != nullptr && tsip->is_small_ship();
	// Homers are counted for small ships alone; for other targets the count stays 0, which saves
	// the walk through the missiles.
	const int homers = small_target ? compute_num_homing_objects(tobjp) : 0;

	if (profile()->flags[AI::Profile_Flags::Require_exact_los] || wip->wi_flags[WIF::Require_exact_los]) {
		// A given firing position takes the place of the bank, since check_los accepts a single
		// source.
		const bool clear = firing_pos != nullptr
		                       ? check_los(objnum, target_objnum, profile()->los_min_detection_radius, -1, -1, firing_pos)
		                       : check_los(objnum, target_objnum, profile()->los_min_detection_radius, -1,
		                                   std::max(secondary_bank, 0), nullptr);
		if (!clear) {
			return false;
		}
	}
	if (!is_homing(wip)) {
		return true;
	}
	if (tobjp->flags[Object::Object_Flags::Player_ship] && tobjp->type == OBJ_SHIP) {
		const ai_info* paip = &Ai_info[Ships[tobjp->instance].ai_index];
		if (paip->target_objnum != objnum) {
			// A player who is not targeting the shooter is spared part of the time. The gate runs
			// from 0 to 6 and changes every ten seconds: at 25 seconds with target 5 it is 2 ^ 5 ^
			// 1 = 6, which a chance of 4 refuses.
			const int gate = static_cast<int>(((Missiontime / i2f(10)) ^ target_objnum ^ 1) % 7);
			if (gate > paip->ai_chance_to_use_missiles_on_plr) {
				return false;
			}
		}
		// A swarm counts as two more missiles: with a limit of 3 and 2 already on the way, a swarm
		// makes 4 and is held, while a single missile may go.
		const int extra = wip->wi_flags[WIF::Swarm] ? 2 : 0;
		if (homers + extra > profile()->max_allowed_player_homers[Game_skill_level]) {
			return false;
		}
		return true;
	}
	// Avoids overkill: if more than three homers are on the way and their damage already exceeds
	// the hull, another is not worth firing.
	if (small_target && homers > 3 && compute_incoming_payload(tobjp) > tobjp->hull_strength) {
		return false;
	}
	return true;
}

// Chooses the weapon when due, runs the checks that can hold the shot, then sets linkage and
// fires. A return of 1 means that the fire call was made, not that a shot left the gun, since its
// result is not looked at.
int ai_fire_primary_weapon(object* objp)
{
	ship* shipp = &Ships[objp->instance];
	ship_weapon* swp = &shipp->weapons;
	ai_info* aip = ai_of(objp);

	if (Num_weapons > Many_weapons_hold_fire && frand() > 0.5f) {
		nprintf(("AI", "Frame %i, %s not fire.\n", Framecount, shipp->ship_name));
		return 0;
	}
	if (!Ai_firing_enabled) {
		return 0;
	}
	object* enemy = aip->target_objnum >= 0 ? &Objects[aip->target_objnum] : nullptr;
	// A new choice is made if the bank is invalid or five seconds have passed;
	// ai_set_or_clear_preferred_primary_weapon can bring this forward.
	if (swp->current_primary_bank < 0 || swp->current_primary_bank >= swp->num_primary_banks ||
	    timestamp_elapsed(aip->primary_select_timestamp)) {
		// A targeted subsystem asks for a puncture weapon; NUM_VALUES matches no real flag and so
		// means no special wish.
		ai_select_primary_weapon(objp, enemy,
		                         aip->targeted_subsys != nullptr ? WIF::Puncture : WIF::NUM_VALUES);
		ship_primary_changed(shipp);
		aip->primary_select_timestamp = timestamp(5000);
	}
	const int bank = swp->current_primary_bank;
	if (bank < 0 || bank >= swp->num_primary_banks || swp->primary_bank_weapons[bank] < 0) {
		return 0;
	}
	const weapon_info* wip = class_weapon(swp->primary_bank_weapons[bank]);
	if (wip == nullptr) {
		return 0;
	}
	if (enemy != nullptr &&
	    (profile()->flags[AI::Profile_Flags::Require_exact_los] || wip->wi_flags[WIF::Require_exact_los]) &&
	    !check_los(OBJ_INDEX(objp), aip->target_objnum, profile()->los_min_detection_radius, bank, -1, nullptr)) {
		return 0;
	}

	// If the aim line is within about 3 degrees of the nose, the ship is turned exactly onto it so
	// that the shot goes where the prediction points. Equal points or an aim at the origin are
	// skipped, as they give no usable direction.
	if (vm_vec_mag(&G_predicted_pos) >= 0.001f &&
	    !(profile()->flags[AI::Profile_Flags::Fix_ramming_stationary_targets_bug] && aip->submode == SM_AVOID) &&
	    !vm_vec_same(&G_predicted_pos, &G_fire_pos)) {
		vec3d v;
		vm_vec_normalized_dir(&v, &G_predicted_pos, &G_fire_pos);
		if (vm_vec_dot(&v, &objp->orient.vec.fvec) > 0.9986295f) {
			vm_vector_2_matrix_norm(&objp->orient, &v, &objp->orient.vec.uvec, nullptr);
		}
	}

	// Limited ammunition is saved against moving small ships and transports by firing in bursts; a
	// nearly still target is shot at without this restraint.
	if (enemy != nullptr && profile()->primary_ammo_burst_mult[Game_skill_level] > 0.0f &&
	    swp->primary_bank_start_ammo[bank] > 0 && wip->wi_flags[WIF::Ballistic] && enemy->type == OBJ_SHIP &&
	    enemy->phys_info.speed >= 1.0f) {
		const ship_info* esip = ship_class_of(enemy);
		if (esip != nullptr && (esip->is_small_ship() || esip->flags[Ship::Info_Flags::Transport])) {
			const float ammo = static_cast<float>(swp->primary_bank_ammo[bank]) /
			                   static_cast<float>(swp->primary_bank_start_ammo[bank]);
			const float range = 1.0f - vm_vec_dist(&objp->pos, &enemy->pos) / wip->weapon_range;
			vec3d to;
			vm_vec_normalized_dir(&to, &enemy->pos, &objp->pos);
			float aim = vm_vec_dot(&to, &objp->orient.vec.fvec);
			aim = aim * aim * aim * aim;
			// Full ammunition at half the range gives 0.6 + 0.2 = 0.8. With perfect aim, a
			// multiplier of 1 and a cooldown of 0.25, the chance is 0.6. The fourth power punishes
			// poor aim: 0.9 becomes about 0.66.
			const float chance = (0.6f * ammo + 0.4f * range) * aim * aip->ai_primary_ammo_burst_mult *
			                     (1.0f - swp->primary_bank_fof_cooldown[bank]);
			// The draw changes every half second, at moments shifted per ship, so the ship fires
			// or pauses for whole stretches instead of deciding anew each frame.
			if (static_randf((Missiontime + static_rand(aip->shipnum)) >> 15) > chance) {
				return 0;
			}
		}
	}

	if (enemy != nullptr && enemy->flags[Object::Object_Flags::Protected]) {
		if (aip->targeted_subsys == nullptr ||
		    (enemy->type == OBJ_SHIP && aip->targeted_subsys->system_info != nullptr &&
		     ship_subsystems_blown(&Ships[enemy->instance], aip->targeted_subsys->system_info->type))) {
			// A protected ship may be shot at only for a subsystem; without one, or once the
			// subsystems of that type are gone, the target is given up.
			aip->target_objnum = -1;
			return 0;
		}
		// Holds fire for a second when the hull might give out before the subsystem: with 480 hits
		// on the subsystem, a hull of 500 is below 530. Puncture weapons may go on.
		if (enemy->hull_strength < 750.0f && enemy->hull_strength < aip->targeted_subsys->current_hits + 50.0f &&
		    !wip->wi_flags[WIF::Puncture]) {
			swp->next_primary_fire_stamp[bank] = timestamp(1000);
			return 0;
		}
	}

	// Linkage comes last, after the bank and target are settled, because it depends on both.
	set_primary_weapon_linkage(objp);
	ship_fire_primary(objp, 0, false);
	return 1;
}

// Runs the checks in order from cheap to costly and returns 1 only if a weapon really left. Some
// refusals also set a short delay, so the checks are not repeated every frame.
int ai_fire_secondary_weapon(object* objp)
{
	if (!Ai_firing_enabled) {
		return 0;
	}
	if (objp->type != OBJ_SHIP || ship_class_of(objp) == nullptr) {
		return 0;
	}
	ship* shipp = &Ships[objp->instance];
	ship_weapon* swp = &shipp->weapons;
	ai_info* aip = ai_of(objp);
	const int bank = swp->current_secondary_bank;
	if (bank < 0) {
		return 0;
	}
	if (bank >= swp->num_secondary_banks) {
		Assertion(false, "current_bank < shipp->weapons.num_secondary_banks");
		return 0;
	}
	weapon_info* wip = class_weapon_mut(swp->secondary_bank_weapons[bank]);
	if (wip == nullptr) {
		return 0;
	}
	// Without a finished lock from update_aspect_lock_information, the shot waits a quarter of a
	// second.
	if (is_lock_on(wip) && !aip->current_target_is_locked) {
		swp->next_secondary_fire_stamp[bank] = timestamp(250);
		return 0;
	}
	// At 50 units or less only bombs may be launched.
	if (!wip->wi_flags[WIF::Bomb] && En_objp != nullptr && vm_vec_dist(&objp->pos, &En_objp->pos) <= 50.0f) {
		return 0;
	}
	if (!check_ok_to_fire(OBJ_INDEX(objp), aip->target_objnum, wip, bank, nullptr)) {
		swp->next_secondary_fire_stamp[bank] = timestamp(500);
		return 0;
	}
	// This comes after the other checks because it fills the list of locks that the launch will
	// use.
	if (wip->multi_lock && !ai_do_multilock(aip, wip)) {
		return 0;
	}
	if (ship_fire_secondary(objp, 0, false) == 0) {
		return 0;
	}
	swp->next_secondary_fire_stamp[bank] = timestamp(500);
	// Weapons that reset on launch have to build up their lock again from zero.
	if (wip->multi_lock && wip->launch_reset_locks) {
		aip->aspect_locked_time = 0.0f;
		aip->current_target_is_locked = 0;
	}
	return 1;
}

// Gives the wait until the next secondary shot in seconds, made up of the weapon's own delay, a
// scale for friend or foe, an amount for the AI class and some chance.
float set_secondary_fire_delay(ai_info* aip, ship* shipp, weapon_info* swip, bool burst)
{
	float t = burst ? swip->burst_delay : swip->fire_wait;
	t *= ship_is_player_team(shipp) ? aip->ai_ship_fire_secondary_delay_scale_friendly
	                                : aip->ai_ship_fire_secondary_delay_scale_hostile;
	if (aip->ai_class_autoscale) {
		int n = Num_ai_classes;
		int c = aip->ai_class;
		if (profile()->flags[AI::Profile_Flags::Adjusted_AI_class_autoscale]) {
			n = ai_get_autoscale_index(Num_ai_classes);
			c = ai_get_autoscale_index(aip->ai_class);
		}
		// Higher classes wait less: with five classes, class 2 adds 0.5 * 4 = 2 seconds, so a
		// delay of 4 becomes 6, and the random factor below spreads it from 4.8 to 7.2.
		t += 0.5f * static_cast<float>(n - c + 1);
	}
	t *= frand_range(0.8f, 1.2f);
	// Half of the short delays are stretched, 4 seconds to 10 for example, so quick weapons do not
	// keep up a steady rhythm.
	if (t < 5.0f && frand() < 0.5f) {
		t = 2.0f * t + 2.0f;
	}
	return t;
}

// Builds up or drains the lock for one frame, so it has to run each frame for the times to hold.
// vec_to_enemy must be a unit vector, because its dot product is used as a cosine.
void update_aspect_lock_information(ai_info* aip, vec3d* vec_to_enemy, float dist_to_enemy, float enemy_radius)
{
	object* objp = &Objects[Ships[aip->shipnum].objnum];
	ship* shipp = &Ships[aip->shipnum];
	ship_weapon* swp = &shipp->weapons;
	const int bank = swp->current_secondary_bank;
	if (bank < 0 || bank >= swp->num_secondary_banks) {
		return;
	}
	const weapon_info* wip = class_weapon(swp->secondary_bank_weapons[bank]);
	// A weapon that needs no lock, or a ship barred from locking, loses any progress, so that none
	// carries over to a later weapon.
	if (get_available_secondary_weapons(objp).empty() || wip == nullptr || !is_lock_on(wip) ||
	    shipp->flags[Ship::Ship_Flags::No_secondary_lockon]) {
		aip->current_target_is_locked = 0;
		aip->aspect_locked_time = 0.0f;
		aip->ai_flags.remove(AI::AI_Flags::Seek_lock);
		return;
	}
	// Seeking a lock stops close to the target: with a radius of 20 it needs more than 280 units,
	// and from a radius of 100 up, more than 200.
	aip->ai_flags.set(AI::AI_Flags::Seek_lock, dist_to_enemy > 300.0f - std::min(enemy_radius, 100.0f));
	aip->current_target_is_locked = 0;

	// Large or near targets widen the cone: radius 50 at 450 units needs a dot above 0.85, while a
	// very small or distant target needs nearly 0.9.
	const float needed = 0.9f - 0.5f * enemy_radius / (dist_to_enemy + enemy_radius);
	const float dot = vm_vec_dot(&objp->orient.vec.fvec, vec_to_enemy);
	bool in_cone = false;
	if (dot > needed) {
		if (wip->wi_flags[WIF::Homing_aspect]) {
			in_cone = true;
		} else if (En_objp == nullptr || En_objp->type != OBJ_SHIP) {
			in_cone = true;
		} else {
			// The other lock type needs an engine of a target ship in sight; targets that are not
			// ships count as locked on by the cone alone.
			in_cone = ship_get_closest_subsys_in_sight(&Ships[En_objp->instance], SUBSYSTEM_ENGINE, &objp->pos) !=
			          nullptr;
		}
	}
	if (in_cone) {
		aip->aspect_locked_time += flFrametime;
		if (aip->aspect_locked_time >= wip->min_lock_time) {
			aip->current_target_is_locked = 1;
		}
		return;
	}
	// Capping comes before draining, so extra time on target buys nothing: with a lock time of 2,
	// a lock held for 6 seconds drops to 2 and is gone after one second off target.
	aip->aspect_locked_time = std::min(aip->aspect_locked_time, wip->min_lock_time);
	aip->aspect_locked_time = std::max(aip->aspect_locked_time - 2.0f * flFrametime, 0.0f);
}

int num_nearby_fighters(int enemy_team_mask, const vec3d* pos, float threshold)
{
	int count = 0;
	for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		const object& o = Objects[so->objnum];
		if (o.flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		const ship& s = Ships[o.instance];
		if (!iff_matches_mask(s.team, enemy_team_mask)) {
			continue;
		}
		const ship_info* sip = ship_class_of(&o);
		// Comparing squares avoids a square root per ship; a ship exactly at the threshold does
		// not count.
		if (sip != nullptr && sip->is_fighter_bomber() && vm_vec_dist_squared(pos, &o.pos) < threshold * threshold) {
			++count;
		}
	}
	return count;
}

// Warns the firing ship's own team, the shooter included, when the weapon makes a shockwave. Ships
// that are docked or taking part in a repair are left out and get no warning flag.
void ai_maybe_announce_shockwave_weapon(object* firing_objp, int weapon_index)
{
	const weapon_info* wip = class_weapon(weapon_index);
	if (firing_objp == nullptr || firing_objp->type != OBJ_SHIP || wip == nullptr || wip->shockwave.speed <= 0.0f) {
		return;
	}
	const int team = Ships[firing_objp->instance].team;
	for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		object* o = &Objects[so->objnum];
		ship& s = Ships[o->instance];
		if (o->flags[Object::Object_Flags::Should_be_dead] || s.team != team || s.ai_index < 0 ||
		    object_is_docked(o)) {
			continue;
		}
		ai_info& aip = Ai_info[s.ai_index];
		if (aip.ai_flags[AI::AI_Flags::Repairing] || aip.ai_flags[AI::AI_Flags::Being_repaired]) {
			continue;
		}
		aip.ai_flags.set(AI::AI_Flags::Avoid_shockwave_weapon);
	}
}
