// Script-defined AI modes and player orders. A script that returns the wrong kind of result is
// a modder's mistake, not a reason to stop the game: it is reported once per operator and the
// documented fallback is taken, so one bad script cannot end a mission.

#include "ai/ailua.h"

#include "ai/ai.h"
#include "globalincs/systemvars.h"
#include "hud/hudsquadmsg.h"
#include "iff_defs/iff_defs.h"
#include "object/object.h"
#include "parse/sexp/LuaAISEXP.h"
#include "scripting/scripting.h"
#include "ship/ship.h"

#include <set>
#include <unordered_map>
#include <utility>

namespace {

// Keyed by operator number, as is the order map below. An operator can have an entry in both, and
// ai_lua_is_valid_target needs both when the mode takes a target: the mode for the script test,
// the order for the built-in restrictions.
std::unordered_map<int, ai_mode_lua> Lua_ai_modes;
std::unordered_map<int, player_order_lua> Lua_player_orders;

// Which fault of which operator was reported already.
enum class lua_fault { ACTION_ERROR, TARGET_RESULT, TARGET_ERROR, ACHIEVE_INVALID, ACHIEVE_NONE, ACHIEVE_ERROR, UNKNOWN };
// Keyed by the pair, so one operator can be reported once for each kind of fault. If operator 12
// fails in its action and later in its target test, two warnings appear; a second failed action
// adds none.
std::set<std::pair<int, lua_fault>> Reported_faults;

// Asking also records: emplace reports true only when the pair was newly inserted. Call it only
// once the fault has really happened, or the later genuine fault goes unreported.
bool first_report(int sexp_op, lua_fault fault)
{
	return Reported_faults.emplace(sexp_op, fault).second;
}

// Unregistered numbers can reach here from scripts and formulas; they are refused, not trusted.
const ai_mode_lua* registered_mode(int sexp_op, const char* caller)
{
	const ai_mode_lua* mode = ai_lua_find_mode(sexp_op);
	// The null test must stay on the left. With the operands swapped, looking up a registered
	// operator would record UNKNOWN for it.
	if (mode == nullptr && first_report(sexp_op, lua_fault::UNKNOWN)) {
		Warning(LOCATION, "%s: no script AI mode is registered for operator %d!", caller, sexp_op);
	}
	return mode;
}

const player_order_lua* registered_order(int sexp_op, const char* caller)
{
	const player_order_lua* order = ai_lua_find_player_order(sexp_op);
	if (order == nullptr && first_report(sexp_op, lua_fault::UNKNOWN)) {
		Warning(LOCATION, "%s: no script player order is registered for operator %d!", caller, sexp_op);
	}
	return order;
}

// Reverse lookup by linear search, needed because callers hold a mode without its number.
// Comparing the sexp pointer as well lets a copy of a registered mode be recognised. The result
// serves only as the key and text of fault reports, so modes that are not found share the key -1.
int operator_of(const ai_mode_lua& mode)
{
	for (const auto& [op, m] : Lua_ai_modes) {
		if (&m == &mode || m.sexp == mode.sexp) {
			return op;
		}
	}
	return -1;
}

object* ship_object(const ship* shipp)
{
	return (shipp != nullptr && shipp->objnum >= 0) ? &Objects[shipp->objnum] : nullptr;
}

// Turns an object number into a ship, or null for a number out of range, an object that is not a
// ship, or an instance outside Ships. The type is tested before the instance is used, since
// instance indexes Ships only for ship objects.
ship* target_ship(int target_objnum)
{
	if (target_objnum < 0 || target_objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	const object& objp = Objects[target_objnum];
	if (objp.type != OBJ_SHIP || objp.instance < 0 || objp.instance >= MAX_SHIPS) {
		return nullptr;
	}
	return &Ships[objp.instance];
}

bool is_big(const ship& shipp)
{
	return shipp.ship_info_index >= 0 && Ship_info[static_cast<size_t>(shipp.ship_info_index)].is_big_ship();
}

bool in_player_wing(const ship& shipp)
{
	// The test for a negative wingnum comes first; without it, a ship with wingnum -1 would match
	// a player ship that also has -1.
	return shipp.wingnum >= 0 && Player_ship != nullptr && Player_ship->wingnum == shipp.wingnum;
}

// The script's results, or none after a script error (reported once per operator and fault).
bool call_script(const luacpp::LuaFunction& f, const luacpp::LuaValueList& args, int sexp_op, lua_fault fault,
                 luacpp::LuaValueList& results)
{
	// A missing Lua state returns false without a report, just as a script error does after its
	// report. Callers then take their own fallback, and results is left as they passed it in.
	lua_State* L = Script_system.GetLuaSession();
	if (L == nullptr) {
		return false;
	}
	try {
		results = f.call(L, args);
		return true;
	} catch (const luacpp::LuaException& e) {
		if (first_report(sexp_op, fault)) {
			Warning(LOCATION, "LuaAI function of operator %d failed: %s", sexp_op, e.what());
		}
		return false;
	}
}

// Target (when the mode takes one) and further arguments, after the leading handle.
void append_target_and_arguments(lua_State* L, const ai_mode_lua& mode, const ai_lua_parameters& params,
                                 luacpp::LuaValueList& args)
{
	// The argument positions a script sees depend on needsTarget. With two further arguments, a
	// mode with a target gets handle, target, first, second; a mode without one gets handle,
	// first, second.
	if (mode.needsTarget) {
		args.push_back(scripting::oswpt_value(L, params.target));
	}
	args.insert(args.end(), params.arguments.begin(), params.arguments.end());
}

} // namespace

// ---- Registries ---------------------------------------------------------------------------------

void ai_lua_add_mode(int sexp_op, const ai_mode_lua& mode)
{
	Lua_ai_modes.emplace(sexp_op, mode);
}

void ai_lua_add_order(int sexp_op, player_order_lua order)
{
	// The menu entry is built from the order's texts before the order is moved into the map in the
	// last statement. Moving first would leave those strings unspecified.
	player_order entry(order.parseText, order.displayText, -1, sexp_op, PLAYER_ORDER_SCRIPT_LEGACY_ID);
	entry.localize();
	Player_orders.push_back(std::move(entry));
	Lua_player_orders.emplace(sexp_op, std::move(order));
}

bool ai_lua_has_mode(int sexp_op)
{
	return Lua_ai_modes.count(sexp_op) != 0;
}

const ai_mode_lua* ai_lua_find_mode(int sexp_op)
{
	const auto it = Lua_ai_modes.find(sexp_op);
	// Handing out the address is sound because rehashing an unordered_map does not move its
	// elements, so later registrations leave earlier pointers valid.
	return it != Lua_ai_modes.end() ? &it->second : nullptr;
}

const player_order_lua* ai_lua_find_player_order(int sexp_op)
{
	const auto it = Lua_player_orders.find(sexp_op);
	return it != Lua_player_orders.end() ? &it->second : nullptr;
}

// ---- General orders -----------------------------------------------------------------------------

int ai_lua_get_num_general_orders()
{
	int count = 0;
	for (const auto& [op, order] : Lua_player_orders) {
		count += order.generalOrder ? 1 : 0;
	}
	return count;
}

// Lists each category once, by searching the names gathered so far. The sequence follows the hash
// map's iteration, so callers must not rely on registration order.
TQX_vector<TQX_string> ai_lua_get_general_order_categories(bool enabled_only)
{
	TQX_vector<TQX_string> categories;
	for (const auto& [op, order] : Lua_player_orders) {
		if (!order.generalOrder || (enabled_only && !order.cur_enabled)) {
			continue;
		}
		const TQX_string& cat = order.category;
		Assertion(cat.length() > 0, "Lua general orders category name must be longer than 0 characters!");
		if (!cat.empty() && std::find(categories.begin(), categories.end(), cat) == categories.end()) {
			categories.push_back(cat);
		}
	}
	return categories;
}

TQX_vector<TQX_string> ai_lua_get_general_orders(bool onlyEnabled, bool onlyValid, const TQX_string& category)
{
	// With no filter set, every term of the condition in the loop would be false and the list
	// would come out empty, so this case is singled out. Example: onlyEnabled with a category
	// lists the enabled orders of other categories too, plus the disabled ones of that category.
	const bool unfiltered = !onlyEnabled && !onlyValid && category.empty();
	TQX_vector<TQX_string> names;
	for (const auto& [op, order] : Lua_player_orders) {
		if (!order.generalOrder) {
			continue;
		}
		if (unfiltered || (onlyEnabled && order.cur_enabled) || (onlyValid && order.cur_valid) ||
		    (!category.empty() && category == order.category)) {
			names.push_back(order.parseText);
		}
	}
	return names;
}

// Compares parseText exactly, the same text ai_lua_get_general_orders returns, so a listed name
// can be turned back into its operator. Gives -1 when nothing matches.
int ai_lua_find_general_order_id(const TQX_string& name)
{
	for (const auto& [op, order] : Lua_player_orders) {
		if (order.parseText == name) {
			return op;
		}
	}
	return -1;
}

void ai_lua_enable_general_order(int sexp_op, bool enable)
{
	// Uses find rather than the index operator, which would create an empty order for an unknown
	// number. Unknown numbers are ignored.
	const auto it = Lua_player_orders.find(sexp_op);
	if (it != Lua_player_orders.end()) {
		it->second.cur_enabled = enable;
	}
}

void ai_lua_validate_general_order(int sexp_op, bool validity)
{
	const auto it = Lua_player_orders.find(sexp_op);
	if (it != Lua_player_orders.end()) {
		it->second.cur_valid = validity;
	}
}

// Puts both flags back to their initial false. The orders stay registered and must be enabled and
// validated again.
void ai_lua_reset_general_orders()
{
	for (auto& [op, order] : Lua_player_orders) {
		order.cur_enabled = false;
		order.cur_valid = false;
	}
}

bool ai_lua_is_general_order(int sexp_op)
{
	// Uses the plain lookup rather than registered_order: asking about an unknown number is a
	// legitimate question here and must not raise a warning.
	const player_order_lua* order = ai_lua_find_player_order(sexp_op);
	return order != nullptr && order->generalOrder;
}

// ---- Running ------------------------------------------------------------------------------------

void run_ai_lua_action(const luacpp::LuaFunction& action, const ai_mode_lua& lua_ai, ai_info* aip)
{
	if (!action.isValid()) {
		Error(LOCATION, "Lua AI SEXP called without a valid action function! A script probably failed to set the "
		                "action for some reason.");
		return;
	}
	lua_State* L = Script_system.GetLuaSession();
	if (L == nullptr) {
		return;
	}
	// Guards the Ships index below. ai_lua_start_general passes a record with shipnum -1, for
	// which the script receives a handle made from a null object.
	const bool has_ship = aip->shipnum >= 0;
	luacpp::LuaValueList args;
	args.push_back(scripting::ai_helper_handle_value(L, has_ship ? ship_object(&Ships[aip->shipnum]) : nullptr));
	append_target_and_arguments(L, lua_ai, aip->lua_ai_target, args);

	luacpp::LuaValueList results;
	if (!call_script(action, args, operator_of(lua_ai), lua_fault::ACTION_ERROR, results)) {
		return;
	}
	// The type is checked before the value is read. An empty result or one that is not a boolean
	// simply means "not done yet", without a warning.
	const bool done = !results.empty() && results[0].getValueType() == luacpp::ValueType::BOOLEAN &&
	                  results[0].getBoolean();
	// Without a ship there is no goal to complete, so a true result from a general order has no
	// further effect.
	if (done && has_ship) {
		ai_mission_goal_complete(aip);
	}
}

void ai_lua_start(ai_goal* aigp, object* objp)
{
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	Assertion((objp->instance >= 0) && (objp->instance < MAX_SHIPS), "(objp->instance >= 0) && (objp->instance < MAX_SHIPS)");
	// Looked up before anything is written, so an unregistered operator leaves the ship in its
	// previous mode.
	const ai_mode_lua* mode = registered_mode(aigp->ai_submode, "ai_lua_start");
	if (mode == nullptr) {
		return;
	}
	ai_info* aip = &Ai_info[Ships[objp->instance].ai_index];
	// All of this is set before the enter action runs, because run_ai_lua_action reads the target
	// from aip, and later ai_lua calls rely on mode and submode to find the same script mode
	// again.
	aip->mode = AIM_LUA;
	aip->submode = aigp->ai_submode;
	aip->lua_ai_target = aigp->lua_ai_target;
	aip->submode_start_time = Missiontime;
	run_ai_lua_action(mode->sexp->getActionEnter(), *mode, aip);
}

// The continuing half of ai_lua_start: it runs the regular action instead of the enter action,
// with the target stored at the start. The mode must already be AIM_LUA.
void ai_lua(ai_info* aip)
{
	Assertion(aip->mode == AIM_LUA, "Tried to invoke LuaAI on a ship not in LuaAI-Mode");
	const ai_mode_lua* mode = registered_mode(aip->submode, "ai_lua");
	if (mode == nullptr) {
		return;
	}
	run_ai_lua_action(mode->sexp->getAction(), *mode, aip);
}

void ai_lua_start_general(int lua_sexp_id, int target_objnum)
{
	const ai_mode_lua* mode = registered_mode(lua_sexp_id, "ai_lua_start_general");
	if (mode == nullptr) {
		return;
	}
	// The order belongs to nobody: a record of no ship carries its target for the one call.
	auto aip = std::make_unique<ai_info>();
	aip->shipnum = -1;
	// If the number is not that of a ship, the target keeps its default value and the action still
	// runs. The record is freed on return, so only the enter action is ever run for such an order.
	if (ship* target = target_ship(target_objnum)) {
		aip->lua_ai_target.target = object_ship_wing_point_team(target);
	}
	run_ai_lua_action(mode->sexp->getActionEnter(), *mode, aip.get());
}

// ---- Order checks -------------------------------------------------------------------------------

bool ai_lua_is_valid_target_intrinsic(int sexp_op, int target_objnum, ship* self)
{
	const player_order_lua* order = registered_order(sexp_op, "ai_lua_is_valid_target_intrinsic");
	const ship* target = target_ship(target_objnum);
	if (order == nullptr || target == nullptr || self == nullptr) {
		return false;
	}
	using TR = player_order_lua::target_restrictions;
	// Asks whether self's team attacks the target's, not the reverse. The ally cases accept any
	// team self does not attack, while TARGET_OWN demands the same team.
	const bool attacks = iff_x_attacks_y(self->team, target->team);
	switch (order->targetRestrictions) {
	case TR::TARGET_ALLIES:
		return !attacks;
	case TR::TARGET_ALL:
		return true;
	case TR::TARGET_OWN:
		return target->team == self->team;
	case TR::TARGET_ENEMIES:
		return attacks;
	case TR::TARGET_SAME_WING:
		// The sign test keeps two ships without a wing, both at -1, from counting as wingmates.
		return target->wingnum >= 0 && target->wingnum == self->wingnum;
	case TR::TARGET_PLAYER_WING:
		return in_player_wing(*target);
	case TR::TARGET_ALL_CAPS:
		return is_big(*target);
	case TR::TARGET_ALLIED_CAPS:
		return !attacks && is_big(*target);
	case TR::TARGET_ENEMY_CAPS:
		return attacks && is_big(*target);
	case TR::TARGET_NOT_SELF:
		return target != self;
	}
	return false;
}

bool ai_lua_is_valid_target_lua(const ai_mode_lua& mode, int target_objnum, ship* self)
{
	// The script can only narrow the choice: a missing function, no Lua state, a script error or a
	// result that is not a boolean all allow the target.
	const luacpp::LuaFunction& restrict_fn = mode.sexp->getTargetRestrict();
	if (!restrict_fn.isValid()) {
		return true;
	}
	lua_State* L = Script_system.GetLuaSession();
	if (L == nullptr) {
		return true;
	}
	const int op = operator_of(mode);
	luacpp::LuaValueList args;
	args.push_back(scripting::ship_handle_value(L, ship_object(self)));
	if (mode.needsTarget) {
		ship* target = target_ship(target_objnum);
		// A missing target is passed as an empty value rather than left out, so the script always
		// finds the same number of arguments.
		args.push_back(scripting::oswpt_value(L, target != nullptr ? object_ship_wing_point_team(target)
		                                                             : object_ship_wing_point_team()));
	}
	luacpp::LuaValueList results;
	if (!call_script(restrict_fn, args, op, lua_fault::TARGET_ERROR, results)) {
		return true;
	}
	if (results.empty() || results[0].getValueType() != luacpp::ValueType::BOOLEAN) {
		if (first_report(op, lua_fault::TARGET_RESULT)) {
			Warning(LOCATION, "LuaAI target restriction function did not return a valid boolean!");
		}
		return true;
	}
	return results[0].getBoolean();
}

bool ai_lua_is_valid_target(int sexp_op, int target_objnum, ship* self, size_t order)
{
	const ai_mode_lua* mode = registered_mode(sexp_op, "ai_lua_is_valid_target");
	if (mode == nullptr) {
		return false;
	}
	// Modes without a target skip the built-in tests and are judged by the script alone. For the
	// others the built-in tests come first, so the script runs only for a target that passed the
	// order's restrictions and accepts this order.
	if (mode->needsTarget) {
		const ship* target = target_ship(target_objnum);
		if (target == nullptr || !ai_lua_is_valid_target_intrinsic(sexp_op, target_objnum, self) ||
		    target->orders_allowed_against.count(order) == 0) {
			return false;
		}
	}
	return ai_lua_is_valid_target_lua(*mode, target_objnum, self);
}

bool ai_lua_is_valid_ship(int sexp_op, bool isWing, ship* self)
{
	const player_order_lua* order = registered_order(sexp_op, "ai_lua_is_valid_ship");
	if (order == nullptr || self == nullptr) {
		return false;
	}
	using SR = player_order_lua::ship_restrictions;
	switch (order->shipRestrictions) {
	case SR::ANY:
		return true;
	case SR::WING:
		return isWing;
	case SR::IN_PLAYER_WING:
		// Accepts a single ship as well as a wing. For one ship of the player's wing with isWing
		// false, IN_PLAYER_WING gives true and PLAYER_WING gives false.
		return in_player_wing(*self);
	case SR::PLAYER_WING:
		return isWing && in_player_wing(*self);
	}
	return false;
}

ai_achievability ai_lua_is_achievable(const ai_goal* aigp, int objnum)
{
	const ai_mode_lua* mode = registered_mode(aigp->ai_submode, "ai_lua_is_achievable");
	if (mode == nullptr) {
		// Nothing could ever run it.
		return ai_achievability::NOT_ACHIEVABLE;
	}
	const luacpp::LuaFunction& achievable = mode->sexp->getAchievable();
	// No hook means no objection. Script errors and unusable results below end the same way, so a
	// faulty hook cannot make a goal count as impossible.
	if (!achievable.isValid()) {
		return ai_achievability::ACHIEVABLE;
	}
	lua_State* L = Script_system.GetLuaSession();
	if (L == nullptr) {
		return ai_achievability::ACHIEVABLE;
	}
	const int op = aigp->ai_submode;
	luacpp::LuaValueList args;
	// objnum indexes Objects unchecked, so the caller must pass a valid object number.
	args.push_back(scripting::ship_handle_value(L, &Objects[objnum]));
	append_target_and_arguments(L, *mode, aigp->lua_ai_target, args);

	luacpp::LuaValueList results;
	if (!call_script(achievable, args, op, lua_fault::ACHIEVE_ERROR, results)) {
		return ai_achievability::ACHIEVABLE;
	}
	int index = -1;
	bool valid = false;
	// Two faults are kept apart: no enum at all is reported here as ACHIEVE_NONE, while an enum
	// that is invalid or not one of the three below falls through to ACHIEVE_INVALID.
	if (results.empty() || !scripting::enum_handle_value(results[0], &index, &valid)) {
		if (first_report(op, lua_fault::ACHIEVE_NONE)) {
			Warning(LOCATION, "LuaAI SEXP achievability hook did not return any avilability enum!");
		}
		return ai_achievability::ACHIEVABLE;
	}
	if (valid) {
		switch (index) {
		case scripting::LE_LUAAI_ACHIEVABLE:
			return ai_achievability::ACHIEVABLE;
		case scripting::LE_LUAAI_NOT_YET_ACHIEVABLE:
			// "Not yet" becomes NOT_KNOWN, distinct from the NOT_ACHIEVABLE given for a goal the
			// script rules out.
			return ai_achievability::NOT_KNOWN;
		case scripting::LE_LUAAI_UNACHIEVABLE:
			return ai_achievability::NOT_ACHIEVABLE;
		default:
			break;
		}
	}
	if (first_report(op, lua_fault::ACHIEVE_INVALID)) {
		Warning(LOCATION, "LuaAI SEXP achievability hook returned an invalid avilability enum.");
	}
	return ai_achievability::ACHIEVABLE;
}
