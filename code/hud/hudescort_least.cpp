// The escort list until the escort gauge lands: ships in the order they were added, without
// priorities; entries whose object has gone are dropped when the next ship is added.

#include <algorithm>
#include <utility>

#include "globalincs/least_calls.h"
#include "hud/hudescort.h"
#include "object/object.h"

namespace {

constexpr size_t Max_escort_ships = 20;

TQX_vector<std::pair<int, int>>& escort_ships()
{
	static TQX_vector<std::pair<int, int>> ships;
	return ships;
}

bool entry_live(const std::pair<int, int>& e)
{
	return e.first >= 0 && e.first < MAX_OBJECTS && Objects[e.first].signature == e.second &&
	       Objects[e.first].type != OBJ_NONE;
}

} // namespace

void hud_add_ship_to_escort(int objnum, int)
{
	least_calls::notef("hud_add_ship_to_escort %d", objnum);
	auto& ships = escort_ships();
	std::erase_if(ships, [](const auto& e) { return !entry_live(e); });
	if (objnum < 0 || objnum >= MAX_OBJECTS || ships.size() >= Max_escort_ships) {
		return;
	}
	const int sig = Objects[objnum].signature;
	if (std::none_of(ships.begin(), ships.end(), [objnum](const auto& e) { return e.first == objnum; })) {
		ships.emplace_back(objnum, sig);
	}
}

int hud_escort_num_ships_on_list()
{
	return static_cast<int>(escort_ships().size());
}

int hud_escort_return_objnum(int index)
{
	const auto& ships = escort_ships();
	if (index < 0 || index >= static_cast<int>(ships.size()) || !entry_live(ships[static_cast<size_t>(index)])) {
		return -1;
	}
	return ships[static_cast<size_t>(index)].first;
}

void hud_remove_ship_from_escort(int objnum)
{
	least_calls::notef("hud_remove_ship_from_escort %d", objnum);
	std::erase_if(escort_ships(), [objnum](const auto& e) { return e.first == objnum; });
}

// Least version: no gauge pop-up and no failure sound.
void hud_add_remove_ship_escort(int objnum, int supress_feedback)
{
	auto& ships = escort_ships();
	const auto listed = std::find_if(ships.begin(), ships.end(), [objnum](const auto& e) {
		return e.first == objnum && entry_live(e);
	});
	if (listed != ships.end()) {
		hud_remove_ship_from_escort(objnum);
	} else {
		hud_add_ship_to_escort(objnum, supress_feedback);
	}
}

void hud_resort_escort_list() { LEAST_CALL(); }
void hud_escort_target_next() { least_calls::note("hud_escort_target_next"); }
