// The sections about the players: alternate class names, callsigns, the general orders of
// scripted AI, and per team the ship and weapon pools of the loadout with the support rearm pool.

#include "ai/ai.h"
#include "globalincs/systemvars.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "mission/missionparse_sections.h"
#include "network/multi.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "scripting/global_hooks.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

// Fills one Team_data slot per team with what the player may pick before the mission, after
// registering names and general orders that hold for the whole mission. parse_player_info reads
// the leading lists and then calls parse_player_info2 as long as team blocks follow. That function
// empties a slot and lets parse_ship_choices and then parse_weapon_pool refill it in file order.
// Both drop rows whose class is out of range or withheld by the campaign, and store the rest
// through entry_of. The weapon reader also writes the team's rearm pool in the mission's
// support_ships.
team_data Team_data[MAX_TVT_TEAMS];

namespace {

// The callback always gets true, and names without an id are skipped silently. No call with false
// is needed because parse_player_info resets the orders first, so an order that isn't listed keeps
// its reset state.
void stuff_general_orders(void (*apply)(int id, bool flag))
{
	TQX_vector<TQX_string> names;
	stuff_string_list(names);
	for (const auto& name : names) {
		const int id = ai_lua_find_general_order_id(name);
		if (id >= 0) {
			apply(id, true);
		}
	}
}

// Outside the master of a network game and in a campaign, the campaign says what may be chosen.
bool loadout_restricted()
{
	// Either condition is enough, so a network client is held to the campaign's sets even when
	// campaign mode is off.
	return (Game_mode & GM_CAMPAIGN_MODE) || MULTIPLAYER_CLIENT;
}

// Keeps the name of the variable beside the number read from it. A negative variable index leaves
// the name at its default.
loadout_entry entry_of(const loadout_row& row)
{
	loadout_entry entry;
	entry.class_index = row.index;
	entry.count = row.count;
	if (row.index_sexp_var >= 0) {
		entry.class_variable = Sexp_variables[row.index_sexp_var].variable_name;
	}
	if (row.count_sexp_var >= 0) {
		entry.count_variable = Sexp_variables[row.count_sexp_var].variable_name;
	}
	return entry;
}

bool valid_weapon(int index)
{
	return index >= 0 && index < static_cast<int>(Weapon_info.size());
}

void parse_ship_choices(team_data& team, bool restricted)
{
	TQX_vector<loadout_row> rows;
	required_string("$Ship Choices:");
	stuff_loadout_list(rows, MISSION_LOADOUT_SHIP_LIST);
	for (const auto& row : rows) {
		// Dropping bad classes here is what allows Ship_info to be indexed further down with the
		// first pool entry, without another check.
		if (row.index < 0 || row.index >= ship_info_size()) {
			continue;
		}
		if (restricted && !Campaign.ships_allowed.count(row.index)) {
			continue;
		}
		team.ship_choices.push_back(entry_of(row));
	}

	// The default is settled in steps: the named class, the first pool entry if that name is
	// unknown, the campaign's filter, and the first pool entry again if nothing was set. With a
	// pool of classes 4 and 7, both allowed, a known but withheld class 9 ends as 4. The value
	// stays -1 only when the pool is empty.
	team.default_ship = -1;
	if (optional_string("+Default_ship:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, sizeof(name));
		team.default_ship = ship_info_lookup(name);
		if (team.default_ship < 0 && !team.ship_choices.empty()) {
			const int first = team.ship_choices.front().class_index;
			Warning(LOCATION, "Mission: %s\nUnknown default ship %s!  Defaulting to %s.", Mission_filename, name,
			        Ship_info[static_cast<size_t>(first)].name);
			team.default_ship = first;
		}
		if (restricted && team.default_ship >= 0 && !Campaign.ships_allowed.count(team.default_ship)) {
			// The set is ordered, so its first member is the first allowed class in table order;
			// a campaign that allows nothing leaves the choice to the first pool entry below.
			team.default_ship = Campaign.ships_allowed.empty() ? -1 : *Campaign.ships_allowed.begin();
		}
	}
	if (team.default_ship < 0 && !team.ship_choices.empty()) {
		team.default_ship = team.ship_choices.front().class_index;
	}
}

void parse_weapon_pool(mission* pm, int team_num, bool restricted)
{
	team_data& team = Team_data[team_num];
	support_ship_info& support = pm->support_ships;
	TQX_vector<loadout_row> rows;
	required_string("+Weaponry Pool:");
	stuff_loadout_list(rows, MISSION_LOADOUT_WEAPON_LIST);
	for (const auto& row : rows) {
		if (!valid_weapon(row.index)) {
			continue;
		}
		// This silent filter comes before the player-allowed check, so a weapon the campaign
		// withholds raises no error message.
		if (restricted && !Campaign.weapons_allowed.count(row.index)) {
			continue;
		}
		const weapon_info& wip = Weapon_info[static_cast<size_t>(row.index)];
		if (!wip.wi_flags[Weapon::Info_Flags::Player_allowed]) {
			error_display(0, "Weapon '%s' in weapon pool isn't allowed on player loadout! Ignoring it ...\n", wip.name);
			continue;
		}
		team.weapon_choices.push_back(entry_of(row));
		// Rows with a count of zero or less add nothing to the rearm pool, and repeated rows add
		// up: 20 and then 30 leave 50.
		if (support.rearm_pool_from_loadout && !wip.disallow_rearm && row.count > 0) {
			auto& pool = support.rearm_weapon_pool[team_num];
			const auto it = pool.find(row.index);
			if (it == pool.end()) {
				pool[row.index] = row.count;
			} else if (it->second >= 0) {
				it->second += row.count;
			}
		}
	}

	if (optional_string("+Support Rearm Pool:")) {
		rows.clear();
		stuff_loadout_list(rows, MISSION_LOADOUT_WEAPON_LIST);
		// The list is read before this test because the parser has to move past it even when its
		// content is ignored.
		if (support.rearm_pool_from_loadout) {
			error_display(0, "+Support Rearm Pool is set but +Support Rearm Pool From Loadout is also enabled! The explicit pool will be ignored.\n");
		} else {
			auto& pool = support.rearm_weapon_pool[team_num];
			for (const auto& row : rows) {
				if (!valid_weapon(row.index)) {
					continue;
				}
				const weapon_info& wip = Weapon_info[static_cast<size_t>(row.index)];
				if (!wip.wi_flags[Weapon::Info_Flags::Player_allowed]) {
					error_display(0, "Weapon '%s' in support rearm pool isn't allowed on player loadout! Ignoring it ...\n",
					              wip.name);
					continue;
				}
				// Rows work in file order on what the pool already holds. A class barred from
				// rearming or a count of 0 stores 0, a negative count removes the entry, and a
				// positive count adds to it. Counts of 10, 0 and 5 for one class therefore end at
				// 5, while 10 and -1 leave no entry.
				if (wip.disallow_rearm) {
					pool[row.index] = 0;
				} else if (row.count < 0) {
					pool.erase(row.index);
				} else if (row.count == 0) {
					pool[row.index] = 0;
				} else {
					const auto it = pool.find(row.index);
					if (it == pool.end()) {
						pool[row.index] = row.count;
					} else {
						it->second += row.count;
					}
				}
			}
		}
	}

	if (optional_string("+Required for mission:")) {
		TQX_vector<TQX_string> names;
		stuff_string_list(names);
		for (const auto& name : names) {
			const int index = weapon_info_lookup(name.c_str());
			if (valid_weapon(index)) {
				team.required_weapons.insert(index);
			}
		}
	}
}

} // namespace

// The hook runs once per pass, before any slot is emptied. The second bound of the loop keeps a
// large Num_teams from running past the end of Team_data.
void parse_player_info2(mission* pm)
{
	if (scripting::hooks::OnLoadoutAboutToParse->isActive()) {
		scripting::hooks::OnLoadoutAboutToParse->run();
	}
	const bool restricted = loadout_restricted();
	for (int team_num = 0; team_num < Num_teams && team_num < MAX_TVT_TEAMS; ++team_num) {
		team_data& team = Team_data[team_num];
		// default_ship needs no clearing here because parse_ship_choices assigns it on every path.
		team.ship_choices.clear();
		team.weapon_choices.clear();
		team.required_weapons.clear();
		team.do_not_validate = false;

		// The start ship is one name shared by all teams, so the last block that gives one wins.
		if (optional_string("$Starting Shipname:")) {
			stuff_string(Player_start_shipname, STRING_TYPE_NAME, NAME_LENGTH);
		}
		if (optional_string("+Do Not Validate Loadout")) {
			team.do_not_validate = true;
		}
		parse_ship_choices(team, restricted);
		parse_weapon_pool(pm, team_num, restricted);
	}
}

void parse_player_info(mission* pm)
{
	char name[NAME_LENGTH];
	if (optional_string("#Alternate Types:")) {
		while (!optional_string("#end")) {
			required_string("$Alt:");
			stuff_string(name, STRING_TYPE_NAME, sizeof(name));
			mission_parse_add_alt(name);
		}
	}
	if (optional_string("#Callsigns:")) {
		while (!optional_string("#end")) {
			required_string("$Callsign:");
			stuff_string(name, STRING_TYPE_NAME, sizeof(name));
			mission_parse_add_callsign(name);
		}
	}

	required_string("#Players");
	// This has to precede both lists, or it would wipe out what they set.
	ai_lua_reset_general_orders();
	if (optional_string("+General Orders Enabled:")) {
		stuff_general_orders(ai_lua_enable_general_order);
	}
	if (optional_string("+General Orders Valid:")) {
		stuff_general_orders(ai_lua_validate_general_order);
	}
	while (check_for_string("$") && !check_for_string("#Objects")) {
		parse_player_info2(pm);
	}
}

// Also covers default_ship and the slots from Num_teams upward, which parse_player_info2 doesn't
// touch. A mission without team blocks leaves the slots as this function set them.
void mission_parse_reset_team_data()
{
	for (auto& team : Team_data) {
		team = team_data();
	}
}
