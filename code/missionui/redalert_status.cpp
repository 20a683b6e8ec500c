// The red-alert carry-over: the player's ships and wings as the previous mission left them, kept
// with the campaign and applied to the ships of the same names when the next mission loads.

#include <algorithm>
#include <cmath>
#include <map>

#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "missionui/redalert.h"
#include "mod_table/mod_table.h"
#include "vantor2/vantor2.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "weapon/weapon.h"

TQX_vector<red_alert_ship_status> Red_alert_ship_status;
TQX_vector<red_alert_wing_status> Red_alert_wing_status;
TQX_string Red_alert_precursor_mission;

namespace {

constexpr int RED_ALERT_MAX_SHIPS = MAX_SHIPS;
constexpr int RED_ALERT_MAX_WINGS = MAX_WINGS;

using name_index = std::map<TQX_string, size_t, std::less<>>;

// An index outside the weapon table counts as not ballistic, so recorded indices can be passed in
// without a check.
bool ballistic(int weapon)
{
	return weapon >= 0 && weapon < weapon_info_size() &&
	       Weapon_info[static_cast<size_t>(weapon)].wi_flags[Weapon::Info_Flags::Ballistic];
}

// Both markers are negative, so a gone record also fails valid_class; callers test for gone first
// to tell a removed ship from a bad class.
bool gone_class(int ship_class)
{
	return ship_class == RED_ALERT_DESTROYED_SHIP_CLASS || ship_class == RED_ALERT_PLAYER_DEL_SHIP_CLASS;
}

bool valid_class(int ship_class)
{
	return ship_class >= 0 && ship_class < ship_info_size();
}

// Past MAX_SHIPS the record is dropped after the assertion, so the list never grows beyond that
// limit.
void append_ship(red_alert_ship_status&& ras)
{
	Assertion(Red_alert_ship_status.size() < static_cast<size_t>(RED_ALERT_MAX_SHIPS),
	          "(Red_alert_ship_status.size() <= MAX_SHIPS)");
	if (Red_alert_ship_status.size() < static_cast<size_t>(RED_ALERT_MAX_SHIPS)) {
		Red_alert_ship_status.push_back(std::move(ras));
	}
}

// The result points into Red_alert_ship_status and holds only while that vector is unchanged. The
// index maps positions, not copies, so it too must be rebuilt after a new store.
const red_alert_ship_status* find_ship(const name_index& ships, const TQX_string& name)
{
	const auto it = ships.find(name);
	return it == ships.end() ? nullptr : &Red_alert_ship_status[it->second];
}

// The member name of a wing ship in a later wave.
TQX_string wave_member_name(const wing& w, int pos_in_wing, int latest_wave, int wave_count)
{
	TQX_string name;
	// Members are numbered through all waves, starting at 1. Position 1 in wave 3 of a wing with 4
	// ships per wave gives 1 + 2 * 4 + 1 = 10.
	wing_bash_ship_name(name, w.name, pos_in_wing + (latest_wave - 1) * wave_count + 1);
	return name;
}

float max_hull_of(const ship& s)
{
	return s.special_hitpoints ? s.ship_max_hull_strength
	                           : Ship_info[static_cast<size_t>(s.ship_info_index)].max_hull_strength;
}

// Applies the records to one ship already in the mission: first its wing's wave and its own name,
// then the lookup by that name, then removal or class, hull, weapons and subsystems in that order.
void bash_live_ship(int shipnum, const name_index& ships, const name_index& wings)
{
	ship& s = Ships[shipnum];
	TQX_string name = s.ship_name;
	if (s.wingnum >= 0) {
		wing& w = Wings[s.wingnum];
		const auto wi = wings.find(TQX_string(w.name));
		if (wi != wings.end()) {
			const red_alert_wing_status& rws = Red_alert_wing_status[wi->second];
			// Every ship of the wing repeats this with the same value, so the order in which the
			// ships are treated does not matter.
			w.current_wave = rws.latest_wave;
			if (w.num_waves < w.current_wave) {
				mprintf(("Red alert warning: wing %s in the current mission has fewer waves than in the last mission.  "
				         "Bashing the number of waves from %i to %i.\n",
				         w.name, w.num_waves, w.current_wave));
				w.num_waves = w.current_wave;
			}
			// In the first wave the mission's own names already fit. Later waves need the member's
			// number, and the position in the wing is only known from the parse object.
			if (rws.latest_wave > 1) {
				const int entry = ship_registry_get_index(s.ship_name);
				const bool has_pobj = entry >= 0 && Ship_registry[static_cast<size_t>(entry)].has_p_objp();
				Assertion(has_pobj, "Ship_registry[ship_entry_index].has_p_objp(): Ship %s must have a parse object!",
				          s.ship_name);
				if (has_pobj) {
					const p_object& p = Parse_objects[static_cast<size_t>(Ship_registry[static_cast<size_t>(entry)].pobj_num)];
					name = wave_member_name(w, p.pos_in_wing, rws.latest_wave, w.wave_count);
					// The ship and its registry entry are renamed together, otherwise a lookup by
					// the new name would miss the ship.
					strcpy_s(s.ship_name, name.c_str());
					ship_registry_rename(entry, s.ship_name, false);
				}
			}
		}
	}

	const red_alert_ship_status* ras = find_ship(ships, name);
	// A ship with no record is treated like a destroyed one, so a ship must have been stored to
	// survive into this mission.
	int state = RED_ALERT_DESTROYED_SHIP_CLASS;
	if (ras != nullptr) {
		state = ras->ship_class;
	}
	if (ras == nullptr || gone_class(state)) {
		red_alert_delete_ship(shipnum, state);
		return;
	}
	// The class changes before the hull is checked, because max_hull_of reads the class the ship
	// has by then. An unknown class keeps the mission's class but still takes the other values.
	if (ras->ship_class != s.ship_info_index) {
		if (valid_class(ras->ship_class)) {
			change_ship_type(shipnum, ras->ship_class);
		} else {
			mprintf(("Invalid ship class specified in red alert data for ship %s. Using mission default class.\n",
			         s.ship_name));
		}
	}
	object& obj = Objects[s.objnum];
	// Accepts 0 up to the full hull. With a maximum of 600, a record of 450 is applied while 700
	// or a negative value leaves the mission's hull.
	if (ras->hull >= 0.0f && ras->hull <= max_hull_of(s)) {
		obj.hull_strength = ras->hull;
	} else {
		mprintf(("Invalid hull strength in red alert data for ship %s. Using mission default hull.\n", s.ship_name));
	}
	red_alert_bash_weapons(ras, &s.weapons);
	red_alert_bash_subsys_status(ras, &s);
}

// Does for ships that have yet to arrive what bash_live_ship does for present ones, writing to
// their parse objects. Afterwards it looks for wings whose whole current wave was deleted and
// moves them on to the next wave.
void bash_delayed_ships(const name_index& ships, const name_index& wings)
{
	std::map<int, int> deleted_per_wing;
	for (p_object& p : Parse_objects) {
		// Ships that already have an object were handled through the ship list.
		if (p.created_object != nullptr ||
		    !(p.flags[Mission::Parse_Object_Flags::SF_From_player_wing] ||
		      p.flags[Mission::Parse_Object_Flags::SF_Red_alert_store_status])) {
			continue;
		}
		TQX_string name = p.name;
		if (p.wingnum >= 0) {
			wing& w = Wings[p.wingnum];
			const auto wi = wings.find(TQX_string(w.name));
			if (wi != wings.end()) {
				const red_alert_wing_status& rws = Red_alert_wing_status[wi->second];
				// One below the value bash_live_ship sets, since this wave has not arrived yet. A
				// record of wave 1 gives 0.
				w.current_wave = rws.latest_wave - 1;
				if (rws.latest_wave > 1) {
					name = wave_member_name(w, p.pos_in_wing, rws.latest_wave, w.wave_count);
				}
			}
		}
		const red_alert_ship_status* ras = find_ship(ships, name);
		const int state = ras != nullptr ? ras->ship_class : RED_ALERT_DESTROYED_SHIP_CLASS;
		if (ras == nullptr || gone_class(state)) {
			red_alert_delete_ship(&p, state);
			if (p.wingnum >= 0) {
				// Counted per wing because only the total, compared with the wave size below,
				// tells whether a whole wave is gone.
				++deleted_per_wing[p.wingnum];
			}
			continue;
		}
		if (ras->ship_class != p.ship_class) {
			if (valid_class(ras->ship_class)) {
				swap_parse_object(&p, ras->ship_class);
			} else {
				mprintf(("Invalid ship class specified in red alert data for ship %s. Using mission default class.\n",
				         p.name));
			}
		}
		// Taken after the class swap so that the limit belongs to the class the ship will arrive
		// with.
		const float max_hull = p.special_hitpoints ? p.ship_max_hull_strength
		                                           : Ship_info[static_cast<size_t>(p.ship_class)].max_hull_strength;
		if (ras->hull >= 0.0f && ras->hull <= max_hull && max_hull > 0.0f) {
			// Parse objects hold the hull as a whole percentage, cut off rather than rounded: 450
			// of 600 gives 75, and 100 of 300 gives 33. The test for a maximum above 0 prevents a
			// division by zero.
			p.initial_hull = static_cast<int>(100.0f * ras->hull / max_hull);
		} else {
			mprintf(("Invalid hull strength in red alert data for ship %s. Using mission default hull.\n", p.name));
		}
		red_alert_bash_weapons(ras, &p);
		red_alert_bash_subsys_status(ras, &p);
	}
	for (const auto& [wingnum, deleted] : deleted_per_wing) {
		wing& w = Wings[wingnum];
		// A wing that lost only part of its wave keeps it; its missing members stay marked as
		// deleted.
		if (w.num_waves <= 0 || deleted != w.wave_count) {
			continue;
		}
		// Adds the lost wave to the earlier ones counted by red_alert_bash_ship_status. With 4
		// ships per wave and a record of wave 2, the 4 from there become 8.
		w.red_alert_skipped_ships += w.wave_count;
		++w.current_wave;
		// With 3 waves, a lost wave 2 raises current_wave from 1 to 2 and one wave is left. A lost
		// wave 3 raises it from 2 to 3, and the wing is gone.
		const bool none_left = w.current_wave >= w.num_waves;
		if (none_left) {
			w.flags.set(Ship::Wing_Flags::Gone);
		}
		for (p_object* p = GET_FIRST(&Ship_arrival_list); p != END_OF_LIST(&Ship_arrival_list); p = GET_NEXT(p)) {
			if (p->wingnum != wingnum) {
				continue;
			}
			if (none_left) {
				p->flags.set(Mission::Parse_Object_Flags::SF_Cannot_arrive);
			} else {
				// The deletion marks applied to the wave just skipped. Left in place, they would
				// also hit the next wave, which uses the same parse objects.
				p->flags.remove(Mission::Parse_Object_Flags::Red_alert_deleted);
			}
		}
	}
}

} // namespace

// Red_alert_precursor_mission is kept; only the next store replaces it.
void red_alert_clear()
{
	Red_alert_ship_status.clear();
	Red_alert_wing_status.clear();
}

void red_alert_store_weapons(red_alert_ship_status* ras, const ship_weapon* swp)
{
	if (ras == nullptr) {
		return;
	}
	ras->primary_weapons.clear();
	ras->secondary_weapons.clear();
	if (swp == nullptr) {
		return;
	}
	// Empty banks are left out, so the record holds the filled banks in order rather than by bank
	// number. With bank 0 empty, the weapon of bank 1 becomes the first entry.
	for (int i = 0; i < std::min(swp->num_primary_banks, MAX_SHIP_PRIMARY_BANKS); ++i) {
		const int w = swp->primary_bank_weapons[i];
		if (w >= 0) {
			// The offset of 2 keeps a ballistic count apart from the 1 of an energy weapon: an
			// empty bank is stored as 2 and 50 rounds as 52.
			ras->primary_weapons.push_back({w, ballistic(w) ? swp->primary_bank_ammo[i] + 2 : 1});
		}
	}
	for (int i = 0; i < std::min(swp->num_secondary_banks, MAX_SHIP_SECONDARY_BANKS); ++i) {
		const int w = swp->secondary_bank_weapons[i];
		if (w >= 0) {
			ras->secondary_weapons.push_back({w, swp->secondary_bank_ammo[i]});
		}
	}
}

// Hits are stored in list order without names, so they only fit a ship whose subsystems come in
// the same order.
void red_alert_store_subsys_status(red_alert_ship_status* ras, ship* shipp)
{
	if (ras == nullptr) {
		return;
	}
	ras->subsys_current_hits.clear();
	ras->subsys_aggregate_current_hits.clear();
	if (shipp == nullptr) {
		return;
	}
	for (ship_subsys* ss = GET_FIRST(&shipp->subsys_list); ss != END_OF_LIST(&shipp->subsys_list); ss = GET_NEXT(ss)) {
		ras->subsys_current_hits.push_back(ss->current_hits);
	}
	for (const auto& info : shipp->subsys_info) {
		ras->subsys_aggregate_current_hits.push_back(info.aggregate_current_hits);
	}
}

// Collects records from two sources, first the ships still present and then those that have left.
// It also gathers the wings of both, whose counters are stored last.
void red_alert_store_ship_status()
{
	Red_alert_precursor_mission = Game_current_mission_filename;
	// Old records must go first, or ships of an earlier mission would be found by name again.
	red_alert_clear();
	TQX_vector<int> wings;
	// Keeps each wing once and ignores ships without a wing, whose number is negative.
	const auto remember_wing = [&](int wingnum) {
		if (wingnum >= 0 && std::find(wings.begin(), wings.end(), wingnum) == wings.end()) {
			wings.push_back(wingnum);
		}
	};

	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* objp = &Objects[so->objnum];
		Assertion(objp->type == OBJ_SHIP, "ship_objp->type == OBJ_SHIP");
		if (objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		ship* shipp = &Ships[objp->instance];
		// A dying ship gets no record here. If Ships_exited does not list it either, the next
		// mission finds no record and removes it as destroyed.
		if (shipp->flags[Ship::Ship_Flags::Dying] ||
		    !(shipp->flags[Ship::Ship_Flags::From_player_wing] || shipp->flags[Ship::Ship_Flags::Red_alert_store_status])) {
			continue;
		}
		red_alert_ship_status ras;
		ras.name = shipp->ship_name;
		ras.hull = objp->hull_strength;
		ras.ship_class = shipp->ship_info_index;
		red_alert_store_weapons(&ras, &shipp->weapons);
		red_alert_store_subsys_status(&ras, shipp);
		append_ship(std::move(ras));
		remember_wing(shipp->wingnum);
	}
	for (const exited_ship& e : Ships_exited) {
		if (!(e.flags[Ship::Exit_Flags::Red_alert_carry] || e.flags[Ship::Exit_Flags::From_player_wing])) {
			continue;
		}
		red_alert_ship_status ras;
		ras.name = e.ship_name;
		ras.hull = static_cast<float>(e.hull_strength);
		// Destroyed is tested first and wins when both flags are set.
		if (e.flags[Ship::Exit_Flags::Destroyed]) {
			ras.ship_class = RED_ALERT_DESTROYED_SHIP_CLASS;
		} else if (e.flags[Ship::Exit_Flags::Player_deleted]) {
			ras.ship_class = RED_ALERT_PLAYER_DEL_SHIP_CLASS;
		} else {
			Assertion(e.ship_class >= 0, "exited.ship_class >= 0");
			// A ship that left intact keeps its class and hull, but its weapon and subsystem lists
			// stay empty. The functions applying them then leave the mission's own values.
			ras.ship_class = e.ship_class;
		}
		append_ship(std::move(ras));
		remember_wing(e.wingnum);
	}
	Assertion(!Red_alert_ship_status.empty(), "!Red_alert_ship_status.empty()");

	// Sorting puts the wing records in the order of Wings, whatever order the ships were met in.
	std::sort(wings.begin(), wings.end());
	for (int wingnum : wings) {
		if (wingnum >= MAX_WINGS || Red_alert_wing_status.size() >= static_cast<size_t>(RED_ALERT_MAX_WINGS)) {
			continue;
		}
		const wing& w = Wings[wingnum];
		red_alert_wing_status rws;
		rws.name = w.name;
		rws.latest_wave = w.current_wave;
		rws.wave_count = w.wave_count;
		rws.total_arrived_count = w.total_arrived_count;
		rws.total_departed = w.total_departed;
		rws.total_destroyed = w.total_destroyed;
		rws.total_vanished = w.total_vanished;
		Red_alert_wing_status.push_back(std::move(rws));
	}
}

// Refills the banks from the front and sets their number to the number of entries applied. An
// empty list changes nothing, so a ship stored without weapons keeps the mission's loadout.
void red_alert_bash_weapons(const red_alert_ship_status* ras, ship_weapon* swp)
{
	if (ras == nullptr || swp == nullptr || gone_class(ras->ship_class)) {
		return;
	}
	if (!ras->primary_weapons.empty()) {
		int used = 0;
		for (const wep_t& w : ras->primary_weapons) {
			if (used == MAX_SHIP_PRIMARY_BANKS) {
				break;
			}
			Assertion(w.index >= 0, "ras->primary_weapons[i].index >= 0");
			swp->primary_bank_weapons[used] = w.index;
			// Undoes the offset of red_alert_store_weapons: 52 becomes 50 rounds, while an energy
			// weapon's 1 is copied as it is.
			swp->primary_bank_ammo[used] = ballistic(w.index) ? w.count - 2 : w.count;
			++used;
		}
		swp->num_primary_banks = used;
	}
	if (!ras->secondary_weapons.empty()) {
		int used = 0;
		for (const wep_t& w : ras->secondary_weapons) {
			if (used == MAX_SHIP_SECONDARY_BANKS) {
				break;
			}
			Assertion(w.index >= 0, "ras->secondary_weapons[i].index >= 0");
			swp->secondary_bank_weapons[used] = w.index;
			swp->secondary_bank_ammo[used] = w.count;
			++used;
		}
		swp->num_secondary_banks = used;
	}
}

// Writes the loadout to the ship's "pilot" entry in Subsys_status, where ammunition is a
// percentage of what the bank holds instead of a count. Without that entry the ship keeps the
// mission's weapons.
void red_alert_bash_weapons(const red_alert_ship_status* ras, p_object* pobjp)
{
	if (ras == nullptr || pobjp == nullptr || gone_class(ras->ship_class) || !valid_class(pobjp->ship_class)) {
		return;
	}
	subsys_status* pilot = nullptr;
	for (int i = 0; i < pobjp->subsys_count; ++i) {
		const int idx = pobjp->subsys_index + i;
		if (idx >= 0 && idx < static_cast<int>(Subsys_status.size()) &&
		    stricmp(Subsys_status[static_cast<size_t>(idx)].name, "pilot") == 0) {
			pilot = &Subsys_status[static_cast<size_t>(idx)];
			break;
		}
	}
	if (pilot == nullptr) {
		Warning(LOCATION, "Parse object data for ship '%s' doesn't contain the 'Pilot' subsystem!", pobjp->name);
		return;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(pobjp->ship_class)];
	// A fit of 0 (no capacity, or no cargo size) leaves a full bank rather than dividing by it.
	const auto percent = [](int count, int capacity, float cargo) {
		// The fit is capacity divided by cargo size. A capacity of 100 and a size of 2.5 hold 40,
		// so 30 missiles left give 75 percent. Results are rounded to the nearest whole number.
		const float fit = cargo > 0.0f ? static_cast<float>(capacity) / cargo : 0.0f;
		return fit > 0.0f ? static_cast<int>(std::lround(100.0f * static_cast<float>(count) / fit)) : 100;
	};
	for (size_t i = 0; i < ras->primary_weapons.size() && i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		const wep_t& w = ras->primary_weapons[i];
		// Only recorded banks are overwritten; those past the end of the record keep what the
		// mission gave them.
		pilot->primary_banks[i] = w.index;
		if (ballistic(w.index)) {
			pilot->primary_ammo[i] = percent(w.count - 2, sip.primary_bank_ammo_capacity[i],
			                                 Weapon_info[static_cast<size_t>(w.index)].cargo_size);
		} else {
			pilot->primary_ammo[i] = 100;
		}
	}
	for (size_t i = 0; i < ras->secondary_weapons.size() && i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		const wep_t& w = ras->secondary_weapons[i];
		pilot->secondary_banks[i] = w.index;
		// An index outside the weapon table gets a cargo size of 0, which makes percent return 100
		// without reading Weapon_info.
		const float cargo = w.index >= 0 && w.index < weapon_info_size() ? Weapon_info[static_cast<size_t>(w.index)].cargo_size : 0.0f;
		pilot->secondary_ammo[i] = percent(w.count, sip.secondary_bank_ammo_capacity[i], cargo);
	}
}

void red_alert_bash_subsys_status(const red_alert_ship_status* ras, ship* shipp)
{
	if (ras == nullptr || shipp == nullptr || gone_class(ras->ship_class)) {
		return;
	}
	if (!ras->subsys_current_hits.empty()) {
		size_t i = 0;
		for (ship_subsys* ss = GET_FIRST(&shipp->subsys_list);
		     ss != END_OF_LIST(&shipp->subsys_list) && i < ras->subsys_current_hits.size(); ss = GET_NEXT(ss), ++i) {
			// Must be read before the hits are overwritten, as it decides whether submodels have
			// to be put back.
			const bool was_destroyed = ss->current_hits <= 0.0f;
			ss->current_hits = ras->subsys_current_hits[i];
			// A subsystem with no maximum hits is at 0 without being destroyed, so its submodels
			// stay on.
			if (ss->current_hits <= 0.0f && ss->max_hits > 0.0f) {
				blow_off_subsystem_submodels(shipp, ss);
			} else if (ss->current_hits > 0.0f && was_destroyed) {
				restore_subsystem_submodels(shipp, ss);
			}
		}
	}
	// The totals are matched by their index in subsys_info, separately from the walk above.
	for (size_t i = 0; i < ras->subsys_aggregate_current_hits.size() && i < SUBSYSTEM_MAX; ++i) {
		shipp->subsys_info[i].aggregate_current_hits = ras->subsys_aggregate_current_hits[i];
	}
}

// Turns the stored hits into damage percentages for a ship that has yet to arrive. The class comes
// from the record, and a record with an unknown class is skipped.
void red_alert_bash_subsys_status(const red_alert_ship_status* ras, p_object* pobjp)
{
	if (ras == nullptr || pobjp == nullptr || gone_class(ras->ship_class) || !valid_class(ras->ship_class)) {
		return;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(ras->ship_class)];
	// Entries past the class's own subsystems have nothing to apply to.
	const size_t n = std::min(ras->subsys_current_hits.size(), sip.subsystems.size());
	const float class_hull = sip.max_hull_strength;
	// Special hitpoints scale the subsystems with the hull. A ship given 2000 in a class of 1000
	// has a scale of 2, so a subsystem of 100 counts as 200.
	const float hull_scale = pobjp->special_hitpoints && class_hull > 0.0f ? pobjp->ship_max_hull_strength / class_hull : 1.0f;
	for (size_t j = 0; j < n; ++j) {
		const model_subsystem& ms = sip.subsystems[j];
		int idx = -1;
		// Subsystem j belongs to the ship's entry j + 1, leaving the first entry alone. With a
		// subsys_count of 3, subsystems 0 and 1 use existing entries, and subsystem 2 needs a new
		// one that is then named after the model's subsystem.
		if (static_cast<int>(j) + 1 < pobjp->subsys_count) {
			idx = pobjp->subsys_index + static_cast<int>(j) + 1;
		} else {
			idx = insert_subsys_status(pobjp);
			Assertion(idx == pobjp->subsys_index + static_cast<int>(j) + 1, "new_idx == pobjp->subsys_index + j");
			if (idx >= 0 && idx < static_cast<int>(Subsys_status.size())) {
				strcpy_s(Subsys_status[static_cast<size_t>(idx)].name, ms.subobj_name);
			}
		}
		if (idx < 0 || idx >= static_cast<int>(Subsys_status.size())) {
			continue;
		}
		// The percentage below is damage, not health: a strength of 200 with 50 hits left gives
		// 75.
		const float strength = ms.max_subsys_strength * hull_scale;
		// A subsystem without strength has no damage to carry.
		Subsys_status[static_cast<size_t>(idx)].percent =
		    strength > 0.0f ? 100.0f * (strength - ras->subsys_current_hits[j]) / strength : 0.0f;
	}
}

void red_alert_delete_ship(int shipnum, int ship_state)
{
	// The mode tells ship_cleanup how the ship left. A state that is neither marker is reported as
	// an error and would count as vanished.
	int mode = SHIP_VANISHED;
	if (ship_state == RED_ALERT_DESTROYED_SHIP_CLASS) {
		mode = SHIP_DESTROYED_REDALERT;
	} else if (ship_state == RED_ALERT_PLAYER_DEL_SHIP_CLASS) {
		mode = SHIP_DEPARTED_REDALERT;
	} else {
		Error(LOCATION, "Red-alert: Unknown delete state '%i'\n", ship_state);
	}
	if (shipnum < 0 || shipnum >= MAX_SHIPS || Ships[shipnum].objnum < 0) {
		return;
	}
	object* objp = &Objects[Ships[shipnum].objnum];
	// Marks the object before the cleanup, so walks that test this flag pass over it, as the ones
	// in this file do.
	objp->flags.set(Object::Object_Flags::Should_be_dead);
	// Docked partners are released first, so that none stays attached to a ship being removed.
	dock_undock_all(objp);
	ship_cleanup(shipnum, mode);
}

void red_alert_delete_ship(p_object* pobjp, int ship_state)
{
	if (pobjp == nullptr) {
		return;
	}
	if (!gone_class(ship_state)) {
		Error(LOCATION, "Red Alert: asked to delete ship (%s) with invalid ship state (%d)", pobjp->name, ship_state);
		return;
	}
	pobjp->flags.set(Mission::Parse_Object_Flags::Red_alert_deleted);
	// A ship without a wing is barred from arriving at once. A wing member is only marked, because
	// bash_delayed_ships can judge the wave once all its members have been looked up.
	if (pobjp->wingnum < 0) {
		pobjp->flags.set(Mission::Parse_Object_Flags::SF_Cannot_arrive);
	}
}

// Builds name lookups for the records, counts the waves already flown, then treats present ships
// and, if the setting allows, delayed ones. Outside a campaign or without ship records the mission
// stays as loaded.
void red_alert_bash_ship_status()
{
	if (!(Game_mode & GM_CAMPAIGN_MODE) || Red_alert_ship_status.empty()) {
		return;
	}
	name_index ships;
	for (size_t i = 0; i < Red_alert_ship_status.size(); ++i) {
		// A repeated name keeps its first entry. Present ships are stored before exited ones, so
		// the record of a ship still flying wins.
		ships.emplace(Red_alert_ship_status[i].name, i);
	}
	name_index wings;
	for (size_t i = 0; i < Red_alert_wing_status.size(); ++i) {
		wings.emplace(Red_alert_wing_status[i].name, i);
	}
	for (int i = 0; i < Num_wings; ++i) {
		const auto wi = wings.find(TQX_string(Wings[i].name));
		if (wi != wings.end() && Red_alert_wing_status[wi->second].latest_wave > 1) {
			// Done here once per wing, because bash_live_ship runs per ship and would add it
			// repeatedly. A record of wave 3 with 4 ships per wave adds 2 * 4 = 8.
			Wings[i].red_alert_skipped_ships += (Red_alert_wing_status[wi->second].latest_wave - 1) * Wings[i].wave_count;
		}
	}
	TQX_vector<int> treated;
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const object* objp = &Objects[so->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		Assertion(objp->type == OBJ_SHIP, "ship_objp->type == OBJ_SHIP");
		if (objp->type != OBJ_SHIP) {
			continue;
		}
		const ship& s = Ships[objp->instance];
		// The same two flags select ships in red_alert_store_ship_status. A flagged ship without a
		// record is removed, so both tests have to stay in step.
		if (s.flags[Ship::Ship_Flags::From_player_wing] || s.flags[Ship::Ship_Flags::Red_alert_store_status]) {
			treated.push_back(objp->instance);
		}
	}
	// Deleting ships unlinks them from the list being walked, so the walk takes a copy first.
	for (int shipnum : treated) {
		bash_live_ship(shipnum, ships, wings);
	}
	// With the setting off, ships that have yet to arrive come as the mission defines them,
	// whatever happened to their namesakes.
	if (Red_alert_applies_to_delayed_ships) {
		bash_delayed_ships(ships, wings);
	}
}
