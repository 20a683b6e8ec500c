#pragma once

// Script-defined AI modes and player orders: the registries filled when the script operators are
// set up, the running of a script mode on a ship, and the script tests of targets, ships and goals.

#include "globalincs/pstypes.h"
#include "scripting/lua/LuaFunction.h"

namespace sexp {
class LuaAISEXP;
}
class object;
struct ai_info;
struct ai_goal;
struct ship;
enum class ai_achievability;

struct ai_mode_lua {
	const sexp::LuaAISEXP* sexp = nullptr; // not owned
	bool needsTarget = false;
	TQX_string hudText;
};

struct player_order_lua {
	enum class target_restrictions {
		TARGET_ALLIES = 0,
		TARGET_ALL,
		TARGET_OWN,
		TARGET_ENEMIES,
		TARGET_SAME_WING,
		TARGET_PLAYER_WING,
		TARGET_ALL_CAPS,
		TARGET_ALLIED_CAPS,
		TARGET_ENEMY_CAPS,
		TARGET_NOT_SELF
	};
	enum class ship_restrictions { ANY = 0, WING, IN_PLAYER_WING, PLAYER_WING };

	int ai_message = 11; // the built-in "Yes"
	TQX_string parseText;
	TQX_string displayText;
	bool generalOrder = false;
	TQX_string category;
	bool cur_enabled = false;
	bool cur_valid = false;
	target_restrictions targetRestrictions = target_restrictions::TARGET_ALL;
	ship_restrictions shipRestrictions = ship_restrictions::ANY;
};

// ---- Registries ---------------------------------------------------------------------------------

// A number already registered keeps its entry.
void ai_lua_add_mode(int sexp_op, const ai_mode_lua& mode);
// Also appends the order to the comm menu's orders.
void ai_lua_add_order(int sexp_op, player_order_lua order);
bool ai_lua_has_mode(int sexp_op);
// The registered mode or order, null for none; entries stay in place for the whole run.
const ai_mode_lua* ai_lua_find_mode(int sexp_op);
const player_order_lua* ai_lua_find_player_order(int sexp_op);

// ---- General orders -----------------------------------------------------------------------------
// (ai_lua_reset_general_orders, ai_lua_find_general_order_id, ai_lua_enable_general_order and
// ai_lua_validate_general_order are declared in ai.h for the mission reader.)

int ai_lua_get_num_general_orders();
TQX_vector<TQX_string> ai_lua_get_general_order_categories(bool enabled_only);
// The filters are joined by or; none asked lists every general order.
TQX_vector<TQX_string> ai_lua_get_general_orders(bool onlyEnabled = false, bool onlyValid = false,
                                                 const TQX_string& category = "");
bool ai_lua_is_general_order(int sexp_op);
// Carries out a general order from the comm menu; target_objnum -1 for none.
void ai_lua_start_general(int lua_sexp_id, int target_objnum);

// ---- Running ------------------------------------------------------------------------------------
// (ai_lua_start, ai_lua and ai_lua_is_achievable are declared in ai.h beside the other modes.)

// Calls one action with the AI's ship, target and arguments; a true result completes the active goal.
void run_ai_lua_action(const luacpp::LuaFunction& action, const ai_mode_lua& lua_ai, ai_info* aip);

// ---- Order checks of the comm menu -------------------------------------------------------------

bool ai_lua_is_valid_target(int sexp_op, int target_objnum, ship* self, size_t order);
bool ai_lua_is_valid_target_intrinsic(int sexp_op, int target_objnum, ship* self);
bool ai_lua_is_valid_target_lua(const ai_mode_lua& mode, int target_objnum, ship* self);
bool ai_lua_is_valid_ship(int sexp_op, bool isWing, ship* self);
