// Operators on the local player: AI control of the player's ship, the player's target, and the
// sets of orders a ship accepts or may be the target of. None is replayed to clients.

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "hud/hudsquadmsg.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "playerman/playercontrol.h"
#include "ship/ship.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multiutil.h"
#include "playerman/player.h"
#include "vantor2/vantor2.h"

namespace {

// The slot of the local player in a ship's per-player records; a single-player game has one.
constexpr int Local_player_slot = 0;

// Gives null for a missing node, for a name the registry does not know and for a ship that is not
// in the mission at the moment.
ship* live_ship(int node)
{
	const ship_registry_entry* e = node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
	return e != nullptr && e->has_shipp() ? e->shipp() : nullptr;
}

// Serves both the operator that gives the player's ship to the AI and the one that takes it back,
// told apart by the operator node.
int op_player_use_ai(int, int op_node, int)
{
	const bool use_ai = get_operator_const(op_node) == OP_PLAYER_USE_AI;
	// The goals, mode and target are cleared only on the change from AI to player. Taking back
	// control that the player already has leaves the current target alone.
	if (Player_ai != nullptr && Player_use_ai && !use_ai) {
		ai_clear_ship_goals(Player_ai);
		Player_ai->mode = AIM_NONE;
		set_target_objnum(Player_ai, -1);
	}
	Player_use_ai = use_ai ? 1 : 0;
	if (!use_ai && Player_ai != nullptr) {
		// No thrust override of a scripted manoeuvre outlives the AI's control.
		Player_ai->ai_override_flags.reset();
	}
	return SEXP_TRUE;
}

int op_set_player_target(int node, int, int)
{
	ship* shipp = live_ship(node);
	if (shipp == nullptr || Player_ai == nullptr) {
		return SEXP_TRUE;
	}
	ship_subsys* ss = nullptr;
	const int subsys_node = CDR_or_none(node);
	if (subsys_node >= 0 && stricmp(CTEXT(subsys_node), "<none>") != 0) {
		ss = ship_get_subsys(shipp, CTEXT(subsys_node));
	}
	set_target_objnum(Player_ai, shipp->objnum);
	set_targeted_subsys(Player_ai, ss, ss != nullptr ? shipp->objnum : -1);
	shipp->last_targeted_subobject[Local_player_slot] = ss;
	return SEXP_TRUE;
}

int op_clear_player_target(int, int, int)
{
	if (Player_ai != nullptr) {
		set_target_objnum(Player_ai, -1);
		set_targeted_subsys(Player_ai, nullptr, -1);
	}
	return SEXP_TRUE;
}

// Serves two operators: one edits the orders the ship accepts, the other the orders that may be
// given against it. The arguments are the ship, then whether to allow or forbid, then the order
// names.
int op_set_orders(int node, int op_node, int)
{
	ship* shipp = live_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	const bool accepted = get_operator_const(op_node) == OP_SET_PLAYER_ORDERS;
	const TQX_set<uint64_t> candidates =
	    accepted ? ship_get_default_orders_accepted(&Ship_info[static_cast<size_t>(shipp->ship_info_index)])
	             : ship_get_default_orders_against();
	const int allow_node = CDR_or_none(node);
	const bool allow = is_sexp_true(allow_node);
	TQX_set<uint64_t> named;
	// Names are looked up only among the default orders for this ship or target, so an order
	// outside them cannot be added. A name that matches none of them is passed over without a
	// warning.
	for (int n = CDR_or_none(allow_node); n >= 0; n = CDR_or_none(n)) {
		for (const uint64_t id : candidates) {
			if (id >= Player_orders.size()) {
				Warning(LOCATION, "Invalid order name %s found in sexp!", CTEXT(n));
				break;
			}
			if (!stricmp(Player_orders[static_cast<size_t>(id)].hud_name.c_str(), CTEXT(n))) {
				named.insert(id);
				break;
			}
		}
	}
	TQX_set<uint64_t>& orders = accepted ? shipp->orders_accepted : shipp->orders_allowed_against;
	// Only the named orders change; the rest of the ship's set stays as it was.
	for (const uint64_t id : named) {
		if (allow) {
			orders.insert(id);
		} else {
			orders.erase(id);
		}
	}
	return SEXP_TRUE;
}

// With fewer than five wings the remaining slots stay at -1; arguments after the fifth are
// ignored.
int op_set_squadron_wings(int node, int, int)
{
	int wings[5] = {-1, -1, -1, -1, -1};
	for (int i = 0; i < 5 && node >= 0; ++i, node = CDR_or_none(node)) {
		wings[i] = eval_wing(node);
	}
	hud_set_new_squadron_wings(wings);
	return SEXP_TRUE;
}

// The arguments set, in this order, the caps for beams, for weapons and for damage to oneself,
// each for the current skill level only. Missing arguments leave their caps unchanged.
int op_set_friendly_damage_caps(int node, int, int)
{
	if (Game_skill_level < 0 || Game_skill_level >= NUM_SKILL_LEVELS) {
		return SEXP_TRUE;
	}
	float* caps[] = {The_mission.ai_profile()->beam_friendly_damage_cap,
	                 The_mission.ai_profile()->weapon_friendly_damage_cap,
	                 The_mission.ai_profile()->weapon_self_damage_cap};
	for (float* cap : caps) {
		if (node < 0) {
			break;
		}
		bool nan = false, forever = false;
		const int value = eval_num(node, nan, forever);
		// Moved on before the value is judged, so that an argument without a number still uses up
		// its place. If the first is not a number and the second is 30, the beam cap stays and the
		// weapon cap becomes 30.
		node = CDR_or_none(node);
		if (!nan && !forever) {
			cap[Game_skill_level] = static_cast<float>(value);
		}
	}
	return SEXP_TRUE;
}

int op_allow_treason(int node, int, int)
{
	if (node >= 0) {
		The_mission.flags.set(Mission::Mission_Flags::No_traitor, is_sexp_true(node));
	}
	return SEXP_TRUE;
}

// Enables or validates each named order with the same flag, depending on the operator. An unknown
// name is reported and skipped, and the names after it still take effect.
int op_general_orders(int node, int op_node, int)
{
	const bool enable = get_operator_const(op_node) == OP_ENABLE_GENERAL_ORDERS;
	const bool flag = is_sexp_true(node);
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		const int order = ai_lua_find_general_order_id(CTEXT(n));
		if (order < 0) {
			Warning(LOCATION, "Invalid order name %s found in sexp!", CTEXT(n));
			continue;
		}
		if (enable) {
			ai_lua_enable_general_order(order, flag);
		} else {
			ai_lua_validate_general_order(order, flag);
		}
	}
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_PLAYER_USE_AI, op_player_use_ai},
	{OP_PLAYER_NOT_USE_AI, op_player_use_ai},
	{OP_SET_PLAYER_TARGET, op_set_player_target},
	{OP_CLEAR_PLAYER_TARGET, op_clear_player_target},
	{OP_SET_PLAYER_ORDERS, op_set_orders},
	{OP_SET_ORDER_ALLOWED_FOR_TARGET, op_set_orders},
	{OP_SET_SQUADRON_WINGS, op_set_squadron_wings},
	{OP_SET_FRIENDLY_DAMAGE_CAPS, op_set_friendly_damage_caps},
	{OP_ALLOW_TREASON, op_allow_treason},
	{OP_ENABLE_GENERAL_ORDERS, op_general_orders},
	{OP_VALIDATE_GENERAL_ORDERS, op_general_orders},
};

// The constant exists for its initializer, which installs the rows during static initialization.
// Nothing reads its value, hence the attribute.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace

// Finds the player who flies the named ship, or null. In multiplayer network_index receives that
// player's slot; it stays at -1 when nobody is found and in a single-player game, even when the
// player is returned.
player* get_player_from_ship_node(int node, bool test_respawns, int* network_index)
{
	if (network_index != nullptr) {
		*network_index = -1;
	}
	const ship_registry_entry* e = node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
	if (e == nullptr) {
		return nullptr;
	}
	if (Game_mode & GM_MULTIPLAYER) {
		int index = e->has_objp() ? multi_find_player_by_object(e->objp()) : -1;
		// Without a match by live object, the connected players are searched for the one whose
		// parse object is this ship's. This happens only when the caller asks for respawns.
		if (index < 0 && test_respawns && e->has_p_objp()) {
			const p_object* pobj = &Parse_objects[static_cast<size_t>(e->pobj_num)];
			for (int i = 0; i < MAX_PLAYERS; ++i) {
				if (MULTI_CONNECTED(Net_players[i]) && Net_players[i].p_info.p_objp == pobj) {
					index = i;
					break;
				}
			}
		}
		if (index < 0 || index >= MAX_PLAYERS) {
			return nullptr;
		}
		if (network_index != nullptr) {
			*network_index = index;
		}
		return Net_players[index].m_player;
	}
	if (Player == nullptr) {
		return nullptr;
	}
	// Any ship flagged as a player ship counts as the local player's, not only the one being flown
	// now. The test below extends this to a parse object marked as a player start.
	if (e->has_objp() && (e->objp() == Player_obj || e->objp()->flags[Object::Object_Flags::Player_ship])) {
		return Player;
	}
	if (e->has_p_objp() && Parse_objects[static_cast<size_t>(e->pobj_num)].flags[Mission::Parse_Object_Flags::OF_Player_start]) {
		return Player;
	}
	return nullptr;
}
