// Ships flagged to take their class from the loadout: each gets its own class or an alternate
// from its team's pool before the loadout screens see the pool, and the leftovers go to the rest.

#include "mission/missionparse.h"
#include "mission/missionparse_sections.h"
#include "ship/ship.h"

namespace {

// Gives null for a team outside 0 to MAX_TVT_TEAMS - 1, so the result has to be tested before the
// pool is touched.
TQX_vector<loadout_entry>* team_choices(int team)
{
	return team >= 0 && team < MAX_TVT_TEAMS ? &Team_data[team].ship_choices : nullptr;
}

bool valid_class(int ship_class)
{
	return ship_class >= 0 && ship_class < ship_info_size();
}

} // namespace

// Answers with a position in the team's pool, not a class number, and with -1 both when the class
// is absent and when its count has run out. With class 4 listed at count 0 and again at count 3,
// the result is -1.
int get_reassigned_index(int current_team, int ship_class)
{
	const auto* choices = team_choices(current_team);
	if (choices == nullptr) {
		return -1;
	}
	// Only the first entry of a class counts, as the loadout screens see it.
	for (size_t i = 0; i < choices->size(); ++i) {
		if ((*choices)[i].class_index == ship_class) {
			return (*choices)[i].count > 0 ? static_cast<int>(i) : -1;
		}
	}
	return -1;
}

// Lowers the count but leaves the entry in place at zero, so indices found earlier still fit.
void take_ship_from_loadout(int current_team, int loadout_index)
{
	auto* choices = team_choices(current_team);
	if (choices == nullptr || loadout_index < 0 || loadout_index >= static_cast<int>(choices->size())) {
		return;
	}
	auto& entry = (*choices)[static_cast<size_t>(loadout_index)];
	if (entry.count > 0) {
		--entry.count;
	}
}

// Changes the class while keeping the mission's own strengths in proportion. Nothing happens if
// either class is out of range, since both index Ship_info.
void swap_parse_object(p_object* p_obj, int new_ship_class)
{
	if (!valid_class(p_obj->ship_class) || !valid_class(new_ship_class)) {
		return;
	}
	const ship_info& old_sip = Ship_info[static_cast<size_t>(p_obj->ship_class)];
	const ship_info& new_sip = Ship_info[static_cast<size_t>(new_ship_class)];
	p_obj->ship_class = new_ship_class;
	if (p_obj->wingnum >= 0 && p_obj->pos_in_wing == 0) {
		Wings[p_obj->wingnum].special_ship_ship_info_index = new_ship_class;
	}

	// The ship keeps its share of the class hull: 200 on a class of 400 becomes 500 on a class of
	// 1000. The test also prevents a division by zero.
	if (old_sip.max_hull_strength > 0.0f) {
		p_obj->ship_max_hull_strength =
		    new_sip.max_hull_strength * (p_obj->ship_max_hull_strength / old_sip.max_hull_strength);
	}
	// Shields scale the same way if the ship's value differs from the old class's; a value equal
	// to it becomes the new class's value.
	if (p_obj->ship_max_shield_strength != old_sip.max_shield_strength && p_obj->ship_max_shield_strength > 0.0f &&
	    new_sip.max_shield_strength > 0.0f && old_sip.max_shield_strength > 0.0f) {
		p_obj->ship_max_shield_strength =
		    new_sip.max_shield_strength * (p_obj->ship_max_shield_strength / old_sip.max_shield_strength);
	} else {
		p_obj->ship_max_shield_strength = new_sip.max_shield_strength;
	}

	if (p_obj->subsys_count <= 0 || p_obj->subsys_index < 0 ||
	    p_obj->subsys_index >= static_cast<int>(Subsys_status.size())) {
		return;
	}
	// The banks are kept in the ship's first subsystem record. Slots past the new class's bank
	// count go to -1, open slots get the class weapon, and weapons already named stay.
	subsys_status& pilot = Subsys_status[static_cast<size_t>(p_obj->subsys_index)];
	for (int j = 0; j < MAX_SHIP_PRIMARY_BANKS; ++j) {
		if (j >= new_sip.num_primary_banks) {
			pilot.primary_banks[j] = -1;
		} else if (pilot.primary_banks[j] == -1) {
			pilot.primary_banks[j] = new_sip.primary_bank_weapons[j];
		}
	}
	for (int j = 0; j < MAX_SHIP_SECONDARY_BANKS; ++j) {
		if (j >= new_sip.num_secondary_banks) {
			pilot.secondary_banks[j] = -1;
		} else if (pilot.secondary_banks[j] == -1) {
			pilot.secondary_banks[j] = new_sip.secondary_bank_weapons[j];
		}
	}
}

// Tries the ship's own class, then the alternates in file order, and stops at the first that fits.
// A class found in the pool is paid for there before true is returned.
bool is_ship_assignable(p_object* p_objp)
{
	const int own = get_reassigned_index(p_objp->team, p_objp->ship_class);
	if (own >= 0) {
		take_ship_from_loadout(p_objp->team, own);
		return true;
	}
	for (const auto& alt : p_objp->alt_classes) {
		if (!alt.default_to_this_class) {
			// A plain alternate is the ship's fallback whatever the pool holds.
			if (alt.ship_class != p_objp->ship_class) {
				swap_parse_object(p_objp, alt.ship_class);
			}
			return true;
		}
		const int index = get_reassigned_index(p_objp->team, alt.ship_class);
		if (index >= 0) {
			take_ship_from_loadout(p_objp->team, index);
			if (alt.ship_class != p_objp->ship_class) {
				swap_parse_object(p_objp, alt.ship_class);
			}
			return true;
		}
	}
	return false;
}

// Two passes let ships claim a class they asked for before the leftovers take the first entry that
// still has ships. The stored pointers hold because Parse_objects does not grow in between.
void process_loadout_objects()
{
	TQX_vector<p_object*> unassigned;
	for (auto& p : Parse_objects) {
		if (p.flags[Mission::Parse_Object_Flags::SF_Set_class_dynamically] && !is_ship_assignable(&p)) {
			unassigned.push_back(&p);
		}
	}
	for (p_object* p : unassigned) {
		auto* choices = team_choices(p->team);
		if (choices == nullptr) {
			continue;
		}
		// With nothing left in the pool, the ship keeps the class it has.
		for (auto& entry : *choices) {
			if (entry.count > 0) {
				--entry.count;
				swap_parse_object(p, entry.class_index);
				break;
			}
		}
	}
}
