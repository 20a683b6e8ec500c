// The step after all sections of a mission are read: what is present at the start is created,
// the player's ship is found and set up, every formula is checked once, and the counters and
// timers of the new mission are set. A false answer fails the load.

#include <algorithm>

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "globalincs/systemvars.h"
#include "hud/hudets.h"
#include "io/timer.h"
#include "mission/missiongoals.h"
#include "mission/missionhotkey.h"
#include "mission/missionparse.h"
#include "mission/missionparse_sections.h"
#include "missionui/missionbrief.h"
#include "mod_table/mod_table.h"
#include "nebula/volumetrics.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "ship/ship.h"
#include "starfield/starfield.h"
#include "vantor2/vantor2.h"

namespace {

// Turns the parsed lists into a mission that can run, in the order fixed by post_process_mission.
// Props come first, then ships and wings, because set_up_player_ship can only take over a ship
// that already exists. Waypoints and arrival data follow, and then check_formulas goes through the
// top-level formulas. The remaining steps work on the finished object list: count_ship_types fills
// the type counters and select_player_wing_banks picks starting weapons. Only a missing player
// ship or an unrecoverable formula error stops the sequence.
constexpr int Formula_report_lines = 30;

// Finds the ship by name in the registry and points the Player_ globals at it. Both failures
// return before the first assignment, so a false answer leaves those globals as they were.
bool set_up_player_ship()
{
	const ship_registry_entry* entry = ship_registry_get(Player_start_shipname);
	if (entry == nullptr) {
		Warning(LOCATION, "Player start ship '%s' does not exist!", Player_start_shipname);
		return false;
	}
	if (!entry->has_shipp()) {
		Warning(LOCATION,
		        "Player start ship '%s' was not created at mission start!  If the wing containing the player has a custom arrival cue, the cue must evaluate to true at the beginning of the mission.  Similarly, if the wing arrives from a hangar bay, the mothership must be present at the beginning of the mission.",
		        Player_start_shipname);
		return false;
	}
	Player_start_shipnum = entry->shipnum;
	// A ship that has no parse object leaves this null, so readers of Player_start_pobject have to
	// allow for that.
	Player_start_pobject = entry->has_p_objp() ? &Parse_objects[static_cast<size_t>(entry->pobj_num)] : nullptr;
	ship* shipp = entry->shipp();
	Player_obj = &Objects[shipp->objnum];
	Player_ship = shipp;
	Player_ai = &Ai_info[shipp->ai_index];
	Player_obj->flags.set(Object::Object_Flags::Player_ship);
	Player_ai->targeted_subsys = nullptr;
	Player_ai->targeted_subsys_parent = -1;
	if (Player != nullptr) {
		Player->objnum = shipp->objnum;
		const float forward = vm_vec_dot(&Player_obj->phys_info.vel, &Player_obj->orient.vec.fvec);
		const float max_forward = Ship_info[static_cast<size_t>(shipp->ship_info_index)].max_vel.xyz.z;
		// Sets the cruise throttle to the speed the ship already has: 40 forward with a maximum of
		// 80 gives 50 percent. The second test avoids a division by zero, and a ship at rest or
		// drifting backward keeps its cruise setting.
		if (forward > 0.0f && max_forward > 0.0f) {
			Player->ci.forward_cruise_percent = forward / max_forward * 100.0f;
		}
	}
	return true;
}

// The owner of a formula for the report: an event or a goal, else nothing.
TQX_string formula_owner(int node)
{
	// Matches on the root node, events before goals. A formula that belongs to neither yields an
	// empty string, so the report then begins with the error message itself.
	for (const auto& e : Mission_events) {
		if (e.formula == node) {
			return "Error in mission event: \"" + e.name + "\": ";
		}
	}
	for (const auto& g : Mission_goals) {
		if (g.formula == node) {
			return "Error in mission goal: \"" + g.name + "\": ";
		}
	}
	return {};
}

// Every formula once; false on the first error that the mission cannot run with.
bool check_formulas()
{
	// A player joining a network game in progress passes without any check.
	if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_INGAME_JOIN)) {
		return true;
	}
	for (const int node : sexp_top_level_nodes()) {
		// Starts at the root so that the two errors found without check_sexp_syntax also have a
		// node to report.
		int bad_node = node;
		int error = 0;
		const int op_index = get_operator_index(node);
		// This test comes first because the operator's constant and return type are only looked up
		// for a node known to be an operator.
		if (op_index < 0) {
			error = SEXP_CHECK_UNKNOWN_OP;
		} else if (query_operator_return_type(get_operator_const(node)) == OPR_FLEXIBLE_ARGUMENT) {
			// Argument offers such as any-of stand only inside a when-argument formula.
			error = SEXP_CHECK_TYPE_MISMATCH;
		} else {
			// A top-level formula has no parent that demands a type, so its own operator's return
			// type is passed as the expected one.
			error = check_sexp_syntax(node, query_operator_return_type(get_operator_const(node)), 1, &bad_node);
		}
		if (error == 0) {
			continue;
		}
		TQX_string formula;
		convert_sexp_to_string(formula, node);
		truncate_message_lines(formula, Formula_report_lines);
		TQX_string bad_text = bad_node >= 0 ? Sexp_nodes[bad_node].text : "";
		if (!bad_text.empty()) {
			bad_text.pop_back();
		}
		const TQX_string text = formula_owner(node) + sexp_error_message(error) + ".\n\nIn sexpression: " + formula +
		                        "\n\n(Bad node appears to be: " + bad_text + ")\n";
		Warning(LOCATION, "%s", text.c_str());
		// A recoverable error has been shown by now but doesn't end the loop, so one load can
		// bring up several warnings.
		if (!sexp_recoverable_error(error)) {
			return false;
		}
	}
	return true;
}

// Ships and wings still to come count for the goals that count ship types.
void count_ship_types()
{
	// Starting from zero makes the result independent of anything added to the counters while the
	// ships were created.
	for (auto& counts : Ship_type_counts) {
		counts = ship_counts();
	}
	for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
		// The player's own ship is left out of the counts.
		if (objp->type != OBJ_SHIP || objp == Player_obj) {
			continue;
		}
		const ship& s = Ships[objp->instance];
		if (s.flags[Ship::Ship_Flags::Ignore_count]) {
			continue;
		}
		if (s.wingnum < 0 || !Wings[s.wingnum].flags[Ship::Wing_Flags::Ignore_count]) {
			add_ship_type_count(s.ship_info_index, 1);
		}
	}
	for (p_object* p = GET_FIRST(&Ship_arrival_list); p != END_OF_LIST(&Ship_arrival_list); p = GET_NEXT(p)) {
		if (p->flags[Mission::Parse_Object_Flags::SF_Ignore_count]) {
			continue;
		}
		// A lone ship counts once. A ship listed for a wing counts num_waves - 1 times, so a wing
		// of 3 waves adds 2 for each listed ship and a wing of one wave adds 0.
		if (p->wingnum < 0) {
			add_ship_type_count(p->ship_class, 1);
		} else if (!Wings[p->wingnum].flags[Ship::Wing_Flags::Ignore_count]) {
			add_ship_type_count(p->ship_class, Wings[p->wingnum].num_waves - 1);
		}
	}
}

void select_player_wing_banks()
{
	for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
		// Objects marked as dead can still be in the list, so they are passed over.
		if (objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		ship& s = Ships[objp->instance];
		if (!s.flags[Ship::Ship_Flags::From_player_wing]) {
			continue;
		}
		// Bank 0 is chosen only when the ship has such a bank; otherwise the current bank keeps
		// its value.
		if (s.weapons.num_primary_banks > 0) {
			s.weapons.current_primary_bank = 0;
		}
		if (s.weapons.num_secondary_banks > 0) {
			s.weapons.current_secondary_bank = 0;
		}
	}
}

void preload_briefing_icon_models()
{
	const bool team_game = (Game_mode & GM_MULTIPLAYER) && (The_mission.game_type & MISSION_TYPE_MULTI_TEAMS);
	// Outside team games the first briefing is used. In a team game the clamp keeps the index
	// inside Briefings, so a team of -1 reads briefing 0.
	const int team = team_game && Net_player != nullptr ? std::clamp(Net_player->p_info.team, 0, MAX_TVT_TEAMS - 1) : 0;
	briefing& brief = Briefings[team];
	for (int s = 0; s < brief.num_stages; ++s) {
		for (auto& icon : brief.stages[s].icons) {
			if (icon.ship_class < 0 || icon.ship_class >= ship_info_size()) {
				continue;
			}
			ship_info& si = Ship_info[static_cast<size_t>(icon.ship_class)];
			// Whatever model_load answers is stored in both the icon and the ship class, so the
			// class's earlier model_num is replaced.
			icon.modelnum = model_load(si.qmf_file, &si, ErrorType::WARNING);
			si.model_num = icon.modelnum;
		}
	}
}

} // namespace

bool post_process_mission(mission* pm)
{
	post_process_mission_props();
	// Cleared before any ship is created, so that counts of the previous mission can't mix in;
	// count_ship_types later clears and counts again.
	for (auto& counts : Ship_type_counts) {
		counts = ship_counts();
	}
	post_process_ships_wings();

	// A mission with neither player starts nor a start name skips this step, which is why
	// Player_obj is tested for null further down.
	if (Player_starts > 0 || Player_start_shipname[0] != '\0') {
		if (!set_up_player_ship()) {
			return false;
		}
	}
	if (pm->flags[Mission::Mission_Flags::Player_start_ai]) {
		Player_use_ai = 1;
	}
	// Replaces the pilot's squadron only in a single-player campaign, and only when the mission
	// names one.
	if ((Game_mode & GM_CAMPAIGN_MODE) && !(Game_mode & GM_MULTIPLAYER) && pm->squad_name[0] != '\0' &&
	    Player != nullptr) {
		mprintf(("Reassigning player to squadron %s\n", pm->squad_name));
		player_set_squad(Player, pm->squad_name);
		player_set_squad_bitmap(Player, pm->squad_filename, false);
	}

	init_ai_system();
	waypoint_create_game_objects();
	mission_parse_mark_non_arrivals();
	mission_parse_set_arrival_locations();
	mission_parse_reset_support();

	if (!check_formulas()) {
		return false;
	}
	if (!(Game_mode & GM_MULTIPLAYER)) {
		ai_post_process_mission();
	}
	count_ship_types();
	select_player_wing_banks();
	if (Player_obj != nullptr) {
		set_default_recharge_rates(Player_obj);
	}
	stars_load_first_valid_background();

	Mission_end_time = -1;
	mission_parse_reset_arrival_timers();
	if (Game_mode & GM_MULTIPLAYER) {
		multi_respawn_build_points();
	}
	// Saved hotkeys are kept only when the same file is loaded again. The comparison has to come
	// before the assignment below, or the two checksums would always be equal.
	if (Current_file_checksum != Last_file_checksum) {
		mission_hotkey_reset_saved();
	}
	Last_file_checksum = Current_file_checksum;
	if (pm->volumetrics && !Quim_running) {
		pm->volumetrics->renderVolumeBitmap();
	}
	apply_default_custom_data(pm);

	if (Preload_briefing_icon_models) {
		preload_briefing_icon_models();
	}
	return true;
}
