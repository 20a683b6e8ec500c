// Small services other subsystems ask of the live ships: random picks of a ship that fits a
// purpose, guard ranges and the rank of ship classes.

#include <algorithm>

#include "iff_defs/iff_defs.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"
#include "utils/Random.h"

namespace {

constexpr int Max_wing_candidates = 30;

bool is_player_ship(const ship& s)
{
	return s.objnum >= 0 && Objects[s.objnum].flags[Object::Object_Flags::Player_ship];
}

// Modes 1 and 3 leave the players out, mode 3 also ships that may not send built-in messages.
bool skipped_by_mode(const ship& s, int flags)
{
	if ((flags == SHIP_GET_NO_PLAYERS || flags == SHIP_GET_UNSILENCED) && is_player_ship(s)) {
		return true;
	}
	return flags == SHIP_GET_UNSILENCED && s.flags[Ship::Ship_Flags::No_builtin_messages];
}

float distance_to_player(const ship& s)
{
	if (Player_obj == nullptr || s.objnum < 0) {
		return 0.0f;
	}
	return vm_vec_dist(&Objects[s.objnum].pos, &Player_obj->pos);
}

bool counts_as_player_wing(int wingnum, int multi_team)
{
	if (multi_team >= 0) {
		return multi_team < 2 && TVT_wings[multi_team] == wingnum;
	}
	return std::find(std::begin(Starting_wings), std::end(Starting_wings), wingnum) != std::end(Starting_wings) ||
	       std::find(std::begin(Squadron_wings), std::end(Squadron_wings), wingnum) != std::end(Squadron_wings);
}

int random_of(const TQX_vector<int>& candidates)
{
	if (candidates.empty()) {
		return -1;
	}
	const int pick = candidates[static_cast<size_t>(util::Random::next(static_cast<int>(candidates.size())))];
	Assertion(Ships[pick].objnum != -1, "Ships[ship_index].objnum != -1");
	return pick;
}

} // namespace

int ship_get_random_player_wing_ship(int flags, float max_dist, int persona_index, int get_first, int multi_team)
{
	TQX_vector<int> candidates;
	const int player_team = Player_ship != nullptr ? Player_ship->team : -1;
	for (int w = 0; w < Num_wings && static_cast<int>(candidates.size()) < Max_wing_candidates; ++w) {
		if (!counts_as_player_wing(w, multi_team)) {
			continue;
		}
		const wing& wg = Wings[w];
		for (int j = 0; j < wg.current_count && static_cast<int>(candidates.size()) < Max_wing_candidates; ++j) {
			const int ship_index = wg.ship_index[j];
			Assertion(ship_index != -1, "ship_index != -1");
			if (ship_index < 0) {
				continue;
			}
			const ship& s = Ships[ship_index];
			if (s.flags[Ship::Ship_Flags::Dying] || skipped_by_mode(s, flags)) {
				continue;
			}
			if (multi_team < 0 && s.team != player_team) {
				continue;
			}
			if (max_dist > 1.0f && multi_team < 0 && distance_to_player(s) > max_dist) {
				continue;
			}
			if (persona_index != -1 && persona_index != s.persona_index) {
				continue;
			}
			if (get_first) {
				return ship_index;
			}
			candidates.push_back(ship_index);
		}
	}
	return random_of(candidates);
}

int ship_get_random_ship_in_wing(int wingnum, int flags, float max_dist, int get_first, int /*order_id*/)
{
	if (wingnum < 0 || wingnum >= MAX_WINGS) {
		return -1;
	}
	TQX_vector<int> candidates;
	const wing& wg = Wings[wingnum];
	for (int j = 0; j < wg.current_count; ++j) {
		const int ship_index = wg.ship_index[j];
		Assertion(ship_index != -1, "ship_index != -1");
		if (ship_index < 0) {
			continue;
		}
		const ship& s = Ships[ship_index];
		if (s.flags[Ship::Ship_Flags::Dying] || skipped_by_mode(s, flags)) {
			continue;
		}
		if (max_dist > 0.0f && distance_to_player(s) > max_dist) {
			continue;
		}
		if (get_first) {
			return ship_index;
		}
		candidates.push_back(ship_index);
	}
	return random_of(candidates);
}

int ship_get_random_team_ship(int team_mask, int flags, float max_dist)
{
	TQX_vector<int> candidates;
	for (const ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		const object& obj = Objects[so->objnum];
		if (obj.flags[Object::Object_Flags::Should_be_dead] || obj.instance < 0) {
			continue;
		}
		const ship& s = Ships[obj.instance];
		if (!iff_matches_mask(s.team, team_mask) || s.ship_info_index < 0 ||
		    !Ship_info[static_cast<size_t>(s.ship_info_index)].is_flyable()) {
			continue;
		}
		const bool player = obj.flags[Object::Object_Flags::Player_ship];
		if ((flags == SHIP_GET_NO_PLAYERS && player) || (flags == SHIP_GET_ONLY_PLAYERS && !player)) {
			continue;
		}
		if (s.flags[Ship::Ship_Flags::Dying] || (max_dist > 0.0f && distance_to_player(s) > max_dist)) {
			continue;
		}
		candidates.push_back(obj.instance);
		if (static_cast<int>(candidates.size()) >= MAX_SHIPS) {
			break;
		}
	}
	return random_of(candidates);
}

void set_guard_range_ship(float range, int guarded, ship* guarder)
{
	auto& ranges = guarder->max_guard_ranges;
	auto it = std::find_if(ranges.begin(), ranges.end(),
	                       [&](const guard_range_entry& e) { return e.shipnum == guarded; });
	if (range > 0.0f) {
		if (it != ranges.end()) {
			it->range = range;
		} else {
			ranges.emplace_back(range, guarded);
		}
	} else if (it != ranges.end()) {
		ranges.erase(it);
	}
}

float get_guard_range_ship(int guarded, const ship* guarder)
{
	for (const guard_range_entry& e : guarder->max_guard_ranges) {
		if (e.shipnum == guarded) {
			return e.range;
		}
	}
	return -1.0f;
}

void clear_guard_ranges_for_ship(int guarded)
{
	for (const ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		const object& obj = Objects[so->objnum];
		if (obj.flags[Object::Object_Flags::Should_be_dead] || obj.instance < 0) {
			continue;
		}
		auto& ranges = Ships[obj.instance].max_guard_ranges;
		ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
		                            [&](const guard_range_entry& e) { return e.shipnum == guarded; }),
		             ranges.end());
	}
}

int ship_class_get_priority(int ship_class)
{
	using F = Ship::Info_Flags;
	static const std::pair<F, int> ranks[] = {
	    {F::Orvath_device, 1}, {F::Supercap, 2},  {F::Drydock, 3},   {F::Capital, 4},    {F::Corvette, 5},
	    {F::Cruiser, 6},       {F::Gas_miner, 7}, {F::Awacs, 8},     {F::Freighter, 9},  {F::Transport, 10},
	    {F::Bomber, 11},       {F::Fighter, 12},  {F::Stealth, 12},  {F::Escapepod, 13}, {F::Sentrygun, 14},
	    {F::Cargo, 15},        {F::Navbuoy, 16},
	};
	const ship_info& si = Ship_info[static_cast<size_t>(ship_class)];
	for (const auto& [flag, rank] : ranks) {
		if (si.flags[flag]) {
			return rank;
		}
	}
	os::dialogs::Warning(LOCATION, "Unknown priority for ship class '%s'!", si.name);
	return ship_class + 17;
}

int ship_class_compare(int ship_class_1, int ship_class_2)
{
	const int a = ship_class_get_priority(ship_class_1);
	const int b = ship_class_get_priority(ship_class_2);
	return a < b ? -1 : (a > b ? 1 : 0);
}
