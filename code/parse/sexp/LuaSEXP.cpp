// Calling a script-defined operator: each argument node becomes a fresh script value of its
// declared type, the action runs in the game's script state, and its results become one formula
// value. Nothing is cached between evaluations: the referents of names come and go.

#include "parse/sexp/LuaSEXP.h"

#include <cmath>
#include <limits>

#include "gamesnd/gamesnd.h"
#include "hud/hudgauges.h"
#include "iff_defs/iff_defs.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "prop/prop.h"
#include "scripting/api/objs/prop.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/modelparts.h"
#include "scripting/lua/LuaTable.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace sexp {

namespace {
// A fresh script value of a mission-data handle.
template <typename T>
luacpp::LuaValue mission_handle_value(lua_State* L, const scripting::ade_obj<T>& type, const T& value)
{
	// The type's setter pushes the wrapped value onto the script stack. The pop must follow the
	// read, since index -1 means the pushed value only until then, and it leaves the stack at the
	// height it had before the call.
	scripting::ade_set_args(L, "o", type.Set(value));
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}
} // namespace

// Parameter types that can name an object, ship, wing or point. In sexpToLua the six combined ones
// share one case that builds a single handle, while OPF_SHIP, OPF_WING and OPF_POINT each have
// their own case and their own kind of handle.
const int allowed_oswpt_parameters[] = {
	OPF_SHIP, OPF_WING, OPF_SHIP_POINT, OPF_SHIP_WING, OPF_SHIP_WING_WHOLETEAM, OPF_SHIP_WING_SHIPONTEAM_POINT,
	OPF_SHIP_WING_POINT, OPF_SHIP_WING_POINT_OR_NONE, OPF_POINT,
};
const size_t num_allowed_oswpt_parameters = sizeof(allowed_oswpt_parameters) / sizeof(allowed_oswpt_parameters[0]);

namespace {

// The script values below are created in the state the action runs in.
lua_State* state()
{
	// Fetched anew on each use, so no pointer to the script state is held between evaluations.
	// getSEXPArgumentList tests it for null before building values.
	return Script_system.GetLuaSession();
}

// A double to a 32-bit value without the undefined behaviour of an out-of-range cast.
int to_int32(double d)
{
	// NaN compares false with both limits, so it has to be caught before the range tests or it
	// would reach the cast.
	if (std::isnan(d)) {
		return 0;
	}
	// Out-of-range values, infinities included, are clamped to the nearest limit: 3e9 becomes
	// INT_MAX. Whatever passes both tests fits in an int, and the cast drops its fraction, so 2.9
	// gives 2 and -2.9 gives -2.
	if (d >= static_cast<double>(INT_MAX)) {
		return INT_MAX;
	}
	if (d <= static_cast<double>(INT_MIN)) {
		return INT_MIN;
	}
	return static_cast<int>(d);
}

// Turns a ship index into its object, or null when the index is negative, the ship has no object,
// or that object is not a ship. Callers pass the result of a lookup straight in, so -1 is an
// ordinary input here. A non-null result lets them use the object's instance as an index into
// Ships.
const object* ship_object(int shipnum)
{
	if (shipnum < 0 || Ships[shipnum].objnum < 0) {
		return nullptr;
	}
	const object* objp = &Objects[Ships[shipnum].objnum];
	if (objp->type != OBJ_SHIP) {
		Assertion(false, "Ship '%s' was found in the Ships array but has a different object type in the Objects array. Get a coder!",
		          Ships[shipnum].ship_name);
		return nullptr;
	}
	return objp;
}

gamesnd_id sound_of(int node)
{
	if (Sexp_nodes[node].subtype == SEXP_ATOM_STRING && !sexp_can_construe_as_integer(node)) {
		return stricmp(CTEXT(node), "<none>") != 0 ? gamesnd_get_by_name(CTEXT(node)) : gamesnd_id();
	}
	bool nan = false, forever = false;
	const int index = eval_num(node, nan, forever);
	return nan || forever ? gamesnd_id() : gamesnd_get_by_tbl_index(index);
}

int message_by_name(const char* name)
{
	// The search starts after the built-in messages, so a name that only a built-in message
	// carries gives -1. The comparison ignores case and the first match wins. std::max keeps a
	// negative count from turning into a huge unsigned start index.
	for (size_t i = static_cast<size_t>(std::max(Num_builtin_messages, 0)); i < Messages.size(); ++i) {
		if (!stricmp(Messages[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

} // namespace

LuaSEXP::LuaSEXP(const TQX_string& name) : DynamicSEXP(name) {}

void LuaSEXP::initialize() {}

int LuaSEXP::getMinimumArguments() const
{
	return _min_args;
}

int LuaSEXP::getMaximumArguments() const
{
	return _max_args;
}

int LuaSEXP::getArgumentType(int argnum) const
{
	return getArgumentInternalType(argnum).second;
}

int LuaSEXP::getReturnType()
{
	return _return_type;
}

int LuaSEXP::getSubcategory() const
{
	return _subcategory;
}

int LuaSEXP::getCategory() const
{
	return _category;
}

void LuaSEXP::setAction(const luacpp::LuaFunction& action)
{
	// execute tests the action again before each call, because an operator may be run without this
	// setter ever having been called.
	Assertion(action.isValid(), "Invalid function handle supplied!");
	_action = action;
}

// Answers the type name and OPF_ code of an argument counted from 0. Both halves matter to
// sexpToLua: the code picks the case, and the name separates variants that share a code, such as
// "shipname" and a ship handle.
LuaSEXP::parameter_type LuaSEXP::getArgumentInternalType(int argnum) const
{
	if (argnum < 0) {
		return {"<none>", OPF_NONE};
	}
	const size_t n = static_cast<size_t>(argnum);
	if (n < _argument_types.size()) {
		return _argument_types[n];
	}
	if (!_varargs_type_pattern.empty()) {
		// Past the fixed arguments the pattern repeats without end. With 2 fixed arguments and a
		// pattern of 3, argnum 7 gives (7 - 2) % 3 = 2, the third entry of the pattern.
		return _varargs_type_pattern[(n - _argument_types.size()) % _varargs_type_pattern.size()];
	}
	Warning(LOCATION, "Not enough parameters specified for Lua SEXP %s!", _name.c_str());
	return {"<none>", OPF_NONE};
}

// Converts one argument node according to its declared type. Names that are not found mostly still
// yield a handle or an empty string rather than an error, so the action receives a value in every
// position. parent_node is needed only by types that depend on a ship named in another argument.
luacpp::LuaValue LuaSEXP::sexpToLua(int node, int argnum, int parent_node) const
{
	lua_State* L = state();
	const parameter_type type = getArgumentInternalType(argnum);
	const TQX_string& kind = type.first;
	const char* text = CTEXT(node);

	// The argument naming the ship of a subsystem or docking point.
	auto parent_ship = [&]() -> int {
		// The index tells which argument of the same operator names the ship, counted from 0.
		const int parent_index = get_dynamic_parameter_index(_name, argnum);
		if (parent_index < 0) {
			error_display(1, "Expected to find a dynamic lua parent parameter for node %i in operator %s but found nothing!",
			              argnum, _name.c_str());
			return -1;
		}
		if (parent_node < 0) {
			return -1;
		}
		// The walk starts at the operator's own node, so it takes parent_index + 1 steps: index 0
		// needs one step to reach the first argument. A list that ends too early leaves n negative
		// and the answer is -1, which ship_object turns into null.
		int n = parent_node;
		for (int i = 0; i <= parent_index && n >= 0; ++i) {
			n = CDR_or_none(n);
		}
		return n >= 0 ? eval_ship(n) : -1;
	};

	switch (type.second) {
	case OPF_BOOL:
		return luacpp::LuaValue::createValue(L, is_sexp_true(node));
	case OPF_NUMBER: {
		bool nan = false, forever = false;
		const int value = eval_num(node, nan, forever);
		// Both NaN kinds reach the script as a floating-point NaN, so the action cannot tell a
		// passing one from a permanent one.
		if (nan || forever) {
			return luacpp::LuaValue::createValue(L, std::numeric_limits<double>::quiet_NaN());
		}
		// Going through float rounds integers too large for its 24-bit precision: 16777217 arrives
		// as 16777216.
		return luacpp::LuaValue::createValue(L, static_cast<double>(static_cast<float>(value)));
	}
	case OPF_SHIP: {
		// The name variant asks the ship registry and never needs an object, whereas the handle
		// variant below evaluates the node and needs the ship to have one. An unregistered name
		// becomes an empty string.
		if (kind == "shipname") {
			const ship_registry_entry* e = ship_registry_get(text);
			return luacpp::LuaValue::createValue(L, TQX_string(e != nullptr ? e->name : ""));
		}
		return scripting::ship_handle_value(L, ship_object(eval_ship(node)));
	}
	case OPF_PROP: {
		const prop* p = eval_prop(node);
		if (kind == "propname") {
			return luacpp::LuaValue::createValue(L, TQX_string(p != nullptr ? p->prop_name : ""));
		}
		// A prop without an object, or one whose object has another type, is passed on as a null
		// object.
		const object* objp = p != nullptr && p->objnum >= 0 ? &Objects[p->objnum] : nullptr;
		if (objp != nullptr && objp->type != OBJ_PROP) {
			Assertion(false, "Prop '%s' was found in the Props array but has a different object type in the Objects array. Get a coder!",
			          p->prop_name);
			objp = nullptr;
		}
		return scripting::prop_handle_value(L, objp);
	}
	case OPF_WING: {
		const int wingnum = eval_wing(node);
		return mission_handle_value(L, scripting::api::l_Wing, wingnum);
	}
	case OPF_SUBSYSTEM: {
		if (kind == "subsystemname") {
			return luacpp::LuaValue::createValue(L, TQX_string(text));
		}
		// A subsystem name means something only on a particular ship, so the ship argument is
		// resolved first. If that fails, both the object and the subsystem passed on are null.
		const object* objp = ship_object(parent_ship());
		ship_subsys* ss = objp != nullptr ? ship_get_subsys(&Ships[objp->instance], text) : nullptr;
		return scripting::subsystem_handle_value(L, objp, ss);
	}
	case OPF_POINT: {
		const waypoint* wp = find_matching_waypoint(text);
		const object* objp = wp != nullptr && wp->get_objnum() >= 0 ? &Objects[wp->get_objnum()] : nullptr;
		return scripting::object_handle_value(L, "waypoint", objp);
	}
	case OPF_IFF:
		return scripting::team_handle_value(L, iff_lookup(text));
	case OPF_DOCKER_POINT: {
		const object* objp = ship_object(parent_ship());
		// Both indices stay -1 when the ship cannot be resolved. The dock name is looked up in the
		// model of the ship's class, so the ship has to be known before the name can be.
		int model_num = -1;
		int index = -1;
		if (objp != nullptr) {
			const ship& shipp = Ships[objp->instance];
			model_num = Ship_info[static_cast<size_t>(shipp.ship_info_index)].model_num;
			index = model_find_dock_name_index(model_num, text);
		}
		return scripting::api::dockingbay_value(L, model_num, index);
	}
	case OPF_MESSAGE:
		return mission_handle_value(L, scripting::api::l_Message, message_by_name(text));
	case OPF_WAYPOINT_PATH:
		return mission_handle_value(L, scripting::api::l_WaypointList,
		                            scripting::api::waypointlist_h(find_matching_waypoint_list(text)));
	case OPF_SHIP_POINT:
	case OPF_SHIP_WING:
	case OPF_SHIP_WING_WHOLETEAM:
	case OPF_SHIP_WING_SHIPONTEAM_POINT:
	case OPF_SHIP_WING_POINT:
	case OPF_SHIP_WING_POINT_OR_NONE: {
		object_ship_wing_point_team oswpt;
		eval_object_ship_wing_point_team(&oswpt, node);
		return scripting::oswpt_value(L, oswpt);
	}
	case OPF_GOAL_NAME:
		return mission_handle_value(L, scripting::api::l_Goal, mission_goal_lookup(text));
	case OPF_EVENT_NAME:
		return mission_handle_value(L, scripting::api::l_Event, mission_event_lookup(text));
	case OPF_WEAPON_NAME:
		return scripting::weaponclass_handle_value(L, weapon_info_lookup(text));
	case OPF_SHIP_CLASS_NAME:
		return scripting::shipclass_handle_value(L, ship_info_lookup(text));
	case OPF_PROP_CLASS_NAME:
		return scripting::propclass_handle_value(L, prop_info_lookup(text));
	case OPF_VARIABLE_NAME: {
		const int index = sexp_get_variable_index(node);
		return mission_handle_value(L, scripting::api::l_SEXPVariable, scripting::api::sexpvar_h(index));
	}
	case OPF_STRING:
	case OPF_CHILD_LUA_ENUM:
		return luacpp::LuaValue::createValue(L, TQX_string(text));
	case OPF_GAME_SND:
		return mission_handle_value(L, scripting::api::l_SoundEntry, scripting::api::sound_entry_h(sound_of(node)));
	case OPF_ANY_HUD_GAUGE:
		// A name that names no gauge gives a handle that scripts see invalid.
		return mission_handle_value(L, scripting::api::l_HudGauge, hud_get_gauge(text, true));
	case OPF_MISSION_CUSTOM_STRING: {
		const custom_string* cs = get_custom_string_by_name(text);
		// An unknown custom string is passed as nil, so a script can test for it before reading
		// the fields of the table built below.
		if (cs == nullptr) {
			return luacpp::LuaValue::createNil(L);
		}
		luacpp::LuaTable table = luacpp::LuaTable::create(L);
		table.addValue("Name", luacpp::LuaValue::createValue(L, cs->name));
		table.addValue("Value", luacpp::LuaValue::createValue(L, cs->value));
		table.addValue("String", luacpp::LuaValue::createValue(L, cs->text));
		return table;
	}
	default:
		// Codes from First_available_opf_id upward belong to enumerations that scripts define, and
		// their values travel as plain text.
		if (type.second >= First_available_opf_id) {
			return luacpp::LuaValue::createValue(L, TQX_string(text));
		}
		Assertion(false, "Unhandled argument type '%s'! Someone added an argument type but didn't add handling code to execute().",
		          kind.c_str());
		return luacpp::LuaValue::createNil(L);
	}
}

// Builds the action's parameter list. Fixed arguments become separate values, and the rest are
// packed into one table per repetition of the pattern. With 1 fixed argument and a pattern of 2,
// six arguments give one value and three tables, the last holding a single entry.
luacpp::LuaValueList LuaSEXP::getSEXPArgumentList(int node, int parent_node) const
{
	luacpp::LuaValueList values;
	lua_State* L = state();
	if (L == nullptr) {
		return values;
	}
	int argnum = 0;
	for (; node >= 0 && static_cast<size_t>(argnum) < _argument_types.size(); node = CDR_or_none(node), ++argnum) {
		values.push_back(sexpToLua(node, argnum, parent_node));
	}
	// Without a pattern, nodes beyond the declared arguments are left out of the call.
	if (_varargs_type_pattern.empty()) {
		return values;
	}
	while (node >= 0) {
		luacpp::LuaTable group = luacpp::LuaTable::create(L);
		// argnum keeps counting across groups because getArgumentInternalType and the parent
		// lookup both work on the position in the whole list. Each pass consumes at least one
		// node, as the pattern is not empty, so the outer loop ends.
		for (size_t i = 0; i < _varargs_type_pattern.size() && node >= 0; ++i, node = CDR_or_none(node), ++argnum) {
			// Table keys start at 1, following the Lua convention.
			group.addValue(static_cast<int>(i) + 1, sexpToLua(node, argnum, parent_node));
		}
		values.push_back(group);
	}
	return values;
}

// Recognises the script enumeration values that stand for special formula results, which a plain
// number or boolean cannot express. result is written only when the answer is true.
bool LuaSEXP::maybeExtractSexpSpecialRetVal(const luacpp::LuaValue& value, int& result)
{
	int index = -1;
	bool valid = false;
	if (!scripting::enum_handle_value(value, &index, &valid) || !valid) {
		return false;
	}
	switch (index) {
	case scripting::LE_SEXP_TRUE:
		result = SEXP_TRUE;
		return true;
	case scripting::LE_SEXP_FALSE:
		result = SEXP_FALSE;
		return true;
	case scripting::LE_SEXP_KNOWN_FALSE:
		result = SEXP_KNOWN_FALSE;
		return true;
	case scripting::LE_SEXP_KNOWN_TRUE:
		result = SEXP_KNOWN_TRUE;
		return true;
	case scripting::LE_SEXP_UNKNOWN:
		result = SEXP_UNKNOWN;
		return true;
	case scripting::LE_SEXP_NAN:
		result = SEXP_NAN;
		return true;
	case scripting::LE_SEXP_NAN_FOREVER:
		result = SEXP_NAN_FOREVER;
		return true;
	case scripting::LE_SEXP_CANT_EVAL:
		result = SEXP_CANT_EVAL;
		return true;
	default:
		return false;
	}
}

// Turns what the action returned into a formula value according to the declared return type. A
// wrong count or type only raises a warning, and evaluation carries on with a fallback: 0 for
// numbers and booleans, SEXP_TRUE for the remaining types.
int LuaSEXP::getSexpReturnValue(const luacpp::LuaValueList& values) const
{
	switch (_return_type) {
	case OPR_NUMBER: {
		if (values.size() != 1) {
			Warning(LOCATION, "Wrong number of return values for Lua SEXP '%s'! Expected 1, got %zu.", _name.c_str(),
			        values.size());
			return 0;
		}
		int special = 0;
		// Plain numbers are tried first and truncated, so 3.7 becomes 3. Only other values are
		// examined as special results.
		if (values[0].getValueType() == luacpp::ValueType::NUMBER) {
			return to_int32(values[0].getNumber());
		}
		if (maybeExtractSexpSpecialRetVal(values[0], special)) {
			return special;
		}
		Warning(LOCATION, "Wrong return type detected for Lua SEXP '%s', expected a number.", _name.c_str());
		return 0;
	}
	case OPR_BOOL: {
		if (values.size() != 1) {
			Warning(LOCATION, "Wrong number of return values for Lua SEXP '%s'! Expected 1, got %zu.", _name.c_str(),
			        values.size());
			return 0;
		}
		int special = 0;
		if (values[0].getValueType() == luacpp::ValueType::BOOLEAN) {
			return values[0].getBoolean() ? SEXP_TRUE : SEXP_FALSE;
		}
		if (maybeExtractSexpSpecialRetVal(values[0], special)) {
			return special;
		}
		Warning(LOCATION, "Wrong return type detected for Lua SEXP '%s', expected a boolean.", _name.c_str());
		return 0;
	}
	default:
		if (!values.empty()) {
			Warning(LOCATION, "Wrong number of return values for Lua SEXP '%s'! Expected 0, got %zu.", _name.c_str(),
			        values.size());
		}
		// Operators that return neither a number nor a boolean count as having succeeded, even if
		// the script handed back surplus values.
		return SEXP_TRUE;
	}
}

int LuaSEXP::execute(int node, int parent_node)
{
	if (!_action.isValid()) {
		Error(LOCATION,
		      "Lua SEXP %s called without a valid action function! A script probably failed to set the action for "
		      "some reason.",
		      _name.c_str());
		return SEXP_CANT_EVAL;
	}
	// The arguments are built outside the try block, so the handler below covers only the call
	// itself.
	const luacpp::LuaValueList args = getSEXPArgumentList(node, parent_node);
	luacpp::LuaValueList results;
	try {
		results = _action.call(state(), args);
	} catch (const luacpp::LuaException& e) {
		mprintf(("Lua Error: Lua SEXP '%s': %s\n", _name.c_str(), e.what()));
		// A script error is logged and does not leave this method. An operator without a return
		// value still reports SEXP_TRUE, while the others give SEXP_NAN, so a failed call is not
		// mistaken for a real 0 or false.
		return _return_type == OPR_NULL ? SEXP_TRUE : SEXP_NAN;
	}
	return getSexpReturnValue(results);
}

} // namespace sexp
