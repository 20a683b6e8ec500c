// Smaller ship operators: the built-in message switches, props and weapons made and removed by
// formulas, rearm windows, and the player and team scores.

#include "ai/ai.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "playerman/player.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

// ---- Built-in messages --------------------------------------------------------------------------

int op_toggle_builtin_messages(int node, int op_node, int)
{
	// Both operators share this handler, so the operator node decides whether the flags below are
	// set or cleared.
	const bool disable = get_operator_const(op_node) == OP_DISABLE_BUILTIN_MESSAGES;
	// With no arguments the switch covers the whole mission. With arguments only the named senders
	// change and the mission-wide flag keeps its value.
	if (node < 0) {
		The_mission.flags.set(Mission::Mission_Flags::No_builtin_msgs, disable);
		return SEXP_TRUE;
	}
	const bool override_command = The_mission.flags[Mission::Mission_Flags::Override_hashcommand];
	for (; node >= 0; node = CDR_or_none(node)) {
		// A leading # marks the command sender, compared without that character: if command_sender
		// is "Alpha Control", the argument "#Alpha Control" matches. The literal "#Command" counts
		// only when the mission overrides its command name.
		const char* name = CTEXT(node);
		if ((name[0] == '#' && !stricmp(name + 1, The_mission.command_sender)) ||
		    (override_command && !stricmp(name, "#Command"))) {
			The_mission.flags.set(Mission::Mission_Flags::No_builtin_command, disable);
		} else if (!stricmp(name, "<Any Wingman>")) {
			// Only ships now present: later waves keep their own setting.
			for (int w = 0; w < Num_wings; ++w) {
				for (int i = 0; i < Wings[w].current_count && i < MAX_SHIPS_PER_WING; ++i) {
					const int shipnum = Wings[w].ship_index[i];
					Assertion(shipnum != -1, "ship_index != -1");
					if (shipnum >= 0) {
						Ships[shipnum].flags.set(Ship::Ship_Flags::No_builtin_messages, disable);
					}
				}
			}
		} else {
			// Anything else is taken as a ship name. The ship flag is passed with its parse object
			// counterpart, so the helper has a flag for either form of the ship.
			sexp_deal_with_ship_flag(node, false, Object::Object_Flags::NUM_VALUES, Ship::Ship_Flags::No_builtin_messages,
			                         Mission::Parse_Object_Flags::SF_No_builtin_messages, disable, false);
		}
	}
	return SEXP_TRUE;
}

// ---- Props and weapons --------------------------------------------------------------------------

// Position and optional angles from node on, as "ship-create" reads them; false when a number is
// missing now or for good.
bool read_placement(int& node, vec3d& pos, matrix& orient)
{
	// node is a reference and moves past the numbers read, so the caller finds its next argument
	// there. op_weapon_create relies on this to reach the target name.
	bool nan = false, forever = false;
	eval_vec3d(&pos, node, nan, forever);
	if (nan || forever) {
		return false;
	}
	// Identity is the orientation when no angles are given; the matrix is replaced only if at
	// least one angle was read.
	orient = vmd_identity_matrix;
	angles a{};
	if (eval_angles(&a, node, nan, forever) > 0) {
		if (nan || forever) {
			return false;
		}
		vm_angles_2_matrix(&orient, &a);
	}
	return true;
}

int op_prop_create(int node, int, int)
{
	const char* name = CTEXT(node);
	const bool choose_name = !stricmp(name, "<none>");
	node = CDR_or_none(node);
	const int cls = node >= 0 ? prop_info_lookup(CTEXT(node)) : -1;
	if (cls < 0) {
		Warning(LOCATION, "Invalid prop class passed to prop-create; prop type '%s' does not exist",
		        node >= 0 ? CTEXT(node) : "");
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	vec3d pos;
	matrix orient;
	if (!read_placement(node, pos, orient)) {
		return SEXP_TRUE;
	}
	prop_create(&orient, &pos, cls, choose_name ? nullptr : name);
	return SEXP_TRUE;
}

int op_prop_vanish(int node, int, int)
{
	for (; node >= 0; node = CDR_or_none(node)) {
		// eval_prop yields a prop, but the flag to set belongs to its object. The object is found
		// by walking the used list and comparing the address of each occupied Props slot with p.
		const prop* p = eval_prop(node);
		if (p == nullptr) {
			continue;
		}
		for (object* o = GET_FIRST(&obj_used_list); o != END_OF_LIST(&obj_used_list); o = GET_NEXT(o)) {
			if (o->type == OBJ_PROP && o->instance >= 0 && o->instance < static_cast<int>(Props.size()) &&
			    Props[static_cast<size_t>(o->instance)].has_value() && &*Props[static_cast<size_t>(o->instance)] == p) {
				// The object is only marked here and stays linked, so the walk can safely go on to
				// the next one.
				o->flags.set(Object::Object_Flags::Should_be_dead);
			}
		}
	}
	return SEXP_TRUE;
}

int op_weapon_create(int node, int, int)
{
	int parent = -1;
	const char* parent_name = CTEXT(node);
	if (const ship_registry_entry* e = ship_registry_get(parent_name)) {
		if (!e->has_objp()) {
			return SEXP_TRUE;
		}
		parent = e->objnum;
	} else if (stricmp(parent_name, "<none>") != 0) {
		Warning(LOCATION, "A nonexistent ship %s was specified as a parent for weapon-create!", parent_name);
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	const int cls = node >= 0 ? weapon_info_lookup(CTEXT(node)) : -1;
	if (cls < 0) {
		Warning(LOCATION, "Invalid weapon class passed to weapon-create; weapon type '%s' does not exist",
		        node >= 0 ? CTEXT(node) : "");
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	vec3d pos;
	matrix orient;
	if (!read_placement(node, pos, orient)) {
		return SEXP_TRUE;
	}
	// The target is optional. If it is absent or has no object, target stays -1 and the weapon is
	// still created, but gets no tracking info.
	int target = -1;
	ship_subsys* target_subsys = nullptr;
	if (node >= 0) {
		const ship_registry_entry* t = ship_registry_get(CTEXT(node));
		if (t != nullptr && t->has_objp()) {
			target = t->objnum;
		}
		node = CDR_or_none(node);
		// target >= 0 implies that t is not null, so the test order protects the call to
		// has_shipp. A subsystem is looked up only on a target that is a ship.
		if (target >= 0 && node >= 0 && t->has_shipp()) {
			target_subsys = ship_get_subsys(t->shipp(), CTEXT(node));
		}
	}
	const int weapon = weapon_create(&pos, &orient, cls, parent, -1, target >= 0, false);
	// Creation can fail with a negative index, which must not reach the tracking call.
	if (weapon >= 0 && target >= 0) {
		weapon_set_tracking_info(weapon, parent, target, 1, target_subsys);
	}
	return SEXP_TRUE;
}

// ---- Rearm windows --------------------------------------------------------------------------------

int op_good_bad_rearm_time(int node, int op_node, int)
{
	const int team = iff_lookup(CTEXT(node));
	bool nan = false, forever = false;
	int n = CDR_or_none(node);
	int seconds = 0;
	// An unknown team or a number that is not available leaves the current rearm time untouched.
	eval_nums(n, nan, forever, seconds);
	if (team < 0 || nan || forever) {
		return SEXP_TRUE;
	}
	if (get_operator_const(op_node) == OP_GOOD_REARM_TIME) {
		ai_set_good_rearm_time(team, seconds);
	} else {
		ai_set_bad_rearm_time(team, seconds);
	}
	return SEXP_TRUE;
}

// ---- Scores -----------------------------------------------------------------------------------------

bool team_game()
{
	return (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_TEAM);
}

int op_change_player_score(int node, int, int)
{
	bool nan = false, forever = false;
	int amount = 0;
	// The amount is read once and node moves on, so the loop below starts at the first ship name.
	eval_nums(node, nan, forever, amount);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	for (; node >= 0; node = CDR_or_none(node)) {
		player* p = get_player_from_ship_node(node, true);
		if (p == nullptr) {
			// In multiplayer a listed ship without a player is skipped silently; only single
			// player warns.
			if (!(Game_mode & GM_MULTIPLAYER)) {
				Warning(LOCATION, "Can not award points to '%s'. Ship is not a player!", CTEXT(node));
			}
			continue;
		}
		// A player's score never drops below zero here: 50 points with an amount of -80 gives 0,
		// not -30.
		p->stats.m_score = std::max(p->stats.m_score + amount, 0);
	}
	return SEXP_TRUE;
}

int op_change_team_score(int node, int, int)
{
	if (!team_game()) {
		return SEXP_TRUE;
	}
	bool nan = false, forever = false;
	int amount = 0, team = 0;
	eval_nums(node, nan, forever, amount, team);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// Team 0 means both teams. Teams are numbered from 1 but stored from 0, so team 2 changes
	// entry 1. Unlike player scores, these totals have no floor and can go negative.
	if (team == 0) {
		Multi_team_score[0] += amount;
		Multi_team_score[1] += amount;
	} else if (team == 1 || team == 2) {
		Multi_team_score[team - 1] += amount;
	} else {
		Warning(LOCATION, "Invalid team number. Team %d does not exist", team);
	}
	return SEXP_TRUE;
}

int op_team_score(int node, int, int)
{
	if (!team_game()) {
		return 0;
	}
	bool nan = false, forever = false;
	const int team = eval_num(node, nan, forever);
	// The permanent case is tested first, so it is reported as such even if both flags are set.
	if (forever) {
		return SEXP_NAN_FOREVER;
	}
	if (nan) {
		return SEXP_NAN;
	}
	// The number must fit both the teams in play and the array size before team - 1 is used as an
	// index.
	if (team < 1 || team > Num_teams || team > MAX_TVT_TEAMS) {
		Warning(LOCATION, "sexp-team-score: team %d is not a valid team #", team);
		return 0;
	}
	return Multi_team_score[team - 1];
}

using row = sexp_operator_row;
// Operators that share a handler need a row each; the handler tells them apart by its operator
// node.
constexpr row Rows[] = {
	{OP_DISABLE_BUILTIN_MESSAGES, op_toggle_builtin_messages},
	{OP_ENABLE_BUILTIN_MESSAGES, op_toggle_builtin_messages},
	{OP_PROP_CREATE, op_prop_create},
	{OP_PROP_VANISH, op_prop_vanish},
	{OP_WEAPON_CREATE, op_weapon_create},
	{OP_GOOD_REARM_TIME, op_good_bad_rearm_time},
	{OP_BAD_REARM_TIME, op_good_bad_rearm_time},
	{OP_CHANGE_PLAYER_SCORE, op_change_player_score},
	{OP_CHANGE_TEAM_SCORE, op_change_team_score},
	{OP_TEAM_SCORE, op_team_score},
};

// Initializing this constant is what registers the table, during static initialization. Nothing
// reads the value, hence maybe_unused.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace
