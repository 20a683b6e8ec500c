// Least script state until the script framework lands: one Lua state with the standard libraries,
// value references, tables and function calls, running script text, the few handles script AI and
// script-defined operators pass to their functions, and the operator handles of the mission
// library that take those functions.

#include "scripting/lua/LuaFunction.h"
#include "scripting/lua/LuaTable.h"
#include "scripting/scripting.h"

#include "object/object.h"
#include "parse/sexp.h"
#include "parse/sexp/LuaAISEXP.h"
#include "ship/ship.h"

#include <lua.hpp>

namespace luacpp {

// Holds one registry slot, which keeps a Lua value from being collected while C++ code refers to
// it. The raw L cannot show whether lua_close has run, so the weak owner is what every use has to
// test first.
struct LuaValue::Reference {
	lua_State* L = nullptr;
	std::weak_ptr<lua_State> owner;
	// LUA_NOREF means that no slot was taken, so a Reference destroyed before luaL_ref ran
	// releases nothing.
	int ref = LUA_NOREF;

	~Reference()
	{
		// A value outliving its state has nothing left to release.
		if (!owner.expired() && ref != LUA_NOREF) {
			luaL_unref(L, LUA_REGISTRYINDEX, ref);
		}
	}
};

namespace {

ValueType value_type_of(int lua_type_code)
{
	switch (lua_type_code) {
	case LUA_TNIL:
		return ValueType::NIL;
	case LUA_TBOOLEAN:
		return ValueType::BOOLEAN;
	case LUA_TLIGHTUSERDATA:
		return ValueType::LIGHTUSERDATA;
	case LUA_TSTRING:
		return ValueType::STRING;
	case LUA_TNUMBER:
		return ValueType::NUMBER;
	case LUA_TTABLE:
		return ValueType::TABLE;
	case LUA_TFUNCTION:
		return ValueType::FUNCTION;
	case LUA_TUSERDATA:
		return ValueType::USERDATA;
	case LUA_TTHREAD:
		return ValueType::THREAD;
	default:
		return ValueType::NONE;
	}
}

// Pops the top value into a new reference.
LuaValue pop_value(lua_State* L)
{
	// fromStack references a copy and leaves the original in place, so the pop is still needed to
	// take the value off the stack.
	LuaValue v = LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

} // namespace

// Leaves the stack as it found it. An index with nothing in it gives an empty, invalid value,
// while a real nil gives a valid value of type NIL.
LuaValue LuaValue::fromStack(lua_State* L, int index)
{
	LuaValue v;
	if (L == nullptr || lua_type(L, index) == LUA_TNONE) {
		return v;
	}
	// The type is read before the push: with a negative index such as -2, one more value on the
	// stack would make the same index name another slot.
	v._type = value_type_of(lua_type(L, index));
	v._ref = std::make_shared<Reference>();
	v._ref->L = L;
	// For an L other than the open session this is an empty pointer, which counts as expired, so
	// the value is invalid from the start.
	v._ref->owner = Script_system.LuaSessionOwner(L);
	lua_pushvalue(L, index);
	// luaL_ref pops the copy. For nil it takes no slot and gives LUA_REFNIL, and luaL_unref
	// ignores negative references, so the destructor needs no case for it.
	v._ref->ref = luaL_ref(L, LUA_REGISTRYINDEX);
	return v;
}

LuaValue LuaValue::createNil(lua_State* L)
{
	lua_pushnil(L);
	return pop_value(L);
}

LuaValue LuaValue::createValue(lua_State* L, bool value)
{
	lua_pushboolean(L, value ? 1 : 0);
	return pop_value(L);
}

LuaValue LuaValue::createValue(lua_State* L, double value)
{
	lua_pushnumber(L, value);
	return pop_value(L);
}

LuaValue LuaValue::createValue(lua_State* L, const TQX_string& value)
{
	// The length is passed along so that text with zero bytes inside is kept whole.
	lua_pushlstring(L, value.data(), value.size());
	return pop_value(L);
}

// Tells whether the state behind the value still exists, not whether the value is useful: a stored
// nil is valid.
bool LuaValue::isValid() const
{
	return _ref != nullptr && !_ref->owner.expired();
}

// Null once the state is closed, so a caller that tests the result does not touch freed memory.
lua_State* LuaValue::getLuaState() const
{
	return isValid() ? _ref->L : nullptr;
}

// Pushes exactly one value in either case, nil for an invalid one. Callers such as
// LuaFunction::call rely on that when they count arguments.
void LuaValue::pushValue(lua_State* L) const
{
	if (!isValid()) {
		lua_pushnil(L);
		return;
	}
	// LUA_REFNIL stands for nil without a registry slot.
	lua_rawgeti(L, LUA_REGISTRYINDEX, _ref->ref);
}

// Follows Lua's idea of truth: nil and false give false, while the number 0 and an empty string
// give true.
bool LuaValue::getBoolean() const
{
	if (!isValid()) {
		return false;
	}
	pushValue(_ref->L);
	const bool b = lua_toboolean(_ref->L, -1) != 0;
	lua_pop(_ref->L, 1);
	return b;
}

// The type test comes first because lua_tonumber would also convert text: the string "12" gives
// 0.0 here, not 12.
double LuaValue::getNumber() const
{
	if (getValueType() != ValueType::NUMBER) {
		return 0.0;
	}
	pushValue(_ref->L);
	const double d = lua_tonumber(_ref->L, -1);
	lua_pop(_ref->L, 1);
	return d;
}

// Numbers are accepted as well. lua_tolstring turns a number into text in place, but it works on
// the pushed copy, so the referenced value stays a number.
TQX_string LuaValue::getString() const
{
	const ValueType t = getValueType();
	if (t != ValueType::STRING && t != ValueType::NUMBER) {
		return {};
	}
	pushValue(_ref->L);
	size_t len = 0;
	const char* s = lua_tolstring(_ref->L, -1, &len);
	// The text is copied before the pop, since Lua may free the string once nothing on the stack
	// holds it.
	TQX_string out(s, len);
	lua_pop(_ref->L, 1);
	return out;
}

LuaTable LuaTable::create(lua_State* L)
{
	lua_newtable(L);
	return LuaTable(pop_value(L));
}

// lua_settable takes the key and the value, and the last pop takes the table. An invalid or nil
// value is pushed as nil, which removes the key. Does nothing once the state is closed.
void LuaTable::addValue(int key, const LuaValue& value)
{
	lua_State* L = getLuaState();
	if (L == nullptr) {
		return;
	}
	pushValue(L);
	lua_pushinteger(L, key);
	value.pushValue(L);
	lua_settable(L, -3);
	lua_pop(L, 1);
}

void LuaTable::addValue(const TQX_string& key, const LuaValue& value)
{
	lua_State* L = getLuaState();
	if (L == nullptr) {
		return;
	}
	pushValue(L);
	lua_pushlstring(L, key.data(), key.size());
	value.pushValue(L);
	lua_settable(L, -3);
	lua_pop(L, 1);
}

// A value that is not a function gives an unset LuaFunction instead of an error. The failure then
// shows in isValid, or as an exception from call.
LuaFunction LuaFunction::fromValue(const LuaValue& value)
{
	LuaFunction f;
	if (value.getValueType() == ValueType::FUNCTION) {
		f._value = value;
	}
	return f;
}

// Runs the function in protected mode, so a Lua error becomes a LuaException instead of a jump
// across C++ frames. The stack is back at its old height on return and on throw, and the results
// live on as references.
LuaValueList LuaFunction::call(lua_State* L, const LuaValueList& args) const
{
	if (!isValid() || L == nullptr) {
		throw LuaException("Tried to call an unset Lua function");
	}
	// Whatever lies above this height after the call is a result: with base 3 and two results, top
	// is 5 and slots 4 and 5 are read.
	const int base = lua_gettop(L);
	_value.pushValue(L);
	for (const auto& arg : args) {
		arg.pushValue(L);
	}
	if (lua_pcall(L, static_cast<int>(args.size()), LUA_MULTRET, 0) != 0) {
		// The message is copied before lua_settop drops the error object that owns the text.
		TQX_string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error object is not a string)";
		lua_settop(L, base);
		throw LuaException(message);
	}
	LuaValueList results;
	const int top = lua_gettop(L);
	results.reserve(static_cast<size_t>(top - base));
	for (int i = base + 1; i <= top; ++i) {
		results.push_back(LuaValue::fromStack(L, i));
	}
	lua_settop(L, base);
	return results;
}

} // namespace luacpp

// ---- Handles ------------------------------------------------------------------------------------

namespace {

constexpr const char* Ship_meta = "ship";
constexpr const char* Ai_helper_meta = "ai_helper";
constexpr const char* Oswpt_meta = "oswpt";
constexpr const char* Enum_meta = "enumeration";
constexpr const char* Handle_meta = "handle";
constexpr const char* Lua_sexp_meta = "lua_sexp";

// A handle of one of the library kinds that have no handle type of their own yet: an index into
// its table, or a world object (objnum >= 0) checked by signature.
struct generic_ref {
	char kind[16];
	// A negative index marks the handle as invalid, whatever the other fields hold.
	int index;
	// Stays -1 for a handle that is a plain table index; generic_valid then skips the object
	// check.
	int objnum;
	// Compared with the signature in the object slot, so a slot taken over by another object no
	// longer matches.
	int signature;
	char name[NAME_LENGTH];
};

// Keeps the operator's code and no pointer. Each access looks the operator up again, so the handle
// cannot dangle.
struct lua_sexp_ref {
	int code;
};

// Shared by ship and ai_helper handles, which differ in their metatable alone; that is why
// handle_is_valid serves both.
struct object_ref {
	int objnum;
	int signature;
};

struct enum_ref {
	int index;
};

// The range is tested before Objects is indexed. The signature tells the original ship from a
// later object in the same slot, and the instance must be usable as an index into Ships.
const object* live_ship(const object_ref* r)
{
	if (r == nullptr || r->objnum < 0 || r->objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	const object* objp = &Objects[r->objnum];
	if (objp->signature != r->signature || objp->type != OBJ_SHIP || objp->instance < 0) {
		return nullptr;
	}
	return objp;
}

// A null object still gives a handle, with -1 in both fields. live_ship rejects it, so a script
// can call isValid on it instead of meeting nil.
void push_object_ref(lua_State* L, const object* objp, const char* meta)
{
	auto* r = static_cast<object_ref*>(lua_newuserdata(L, sizeof(object_ref)));
	r->objnum = objp != nullptr ? OBJ_INDEX(objp) : -1;
	r->signature = objp != nullptr ? objp->signature : -1;
	luaL_getmetatable(L, meta);
	lua_setmetatable(L, -2);
}

int handle_is_valid(lua_State* L)
{
	lua_pushboolean(L, live_ship(static_cast<object_ref*>(lua_touserdata(L, 1))) != nullptr);
	return 1;
}

// Lua calls this for each field read. isValid comes back as a function to be called on the handle;
// Name is nil once the ship is gone, the same as an unknown key.
int ship_index(lua_State* L)
{
	const object* objp = live_ship(static_cast<object_ref*>(luaL_checkudata(L, 1, Ship_meta)));
	const char* key = luaL_checkstring(L, 2);
	if (!strcmp(key, "isValid")) {
		lua_pushcfunction(L, handle_is_valid);
	} else if (!strcmp(key, "Name") && objp != nullptr) {
		lua_pushstring(L, Ships[objp->instance].ship_name);
	} else {
		lua_pushnil(L);
	}
	return 1;
}

int ai_helper_index(lua_State* L)
{
	const object* objp = live_ship(static_cast<object_ref*>(luaL_checkudata(L, 1, Ai_helper_meta)));
	const char* key = luaL_checkstring(L, 2);
	if (!strcmp(key, "isValid")) {
		lua_pushcfunction(L, handle_is_valid);
	} else if (!strcmp(key, "Ship")) {
		// With the ship gone objp is null, so the script gets an invalid ship handle here and not
		// nil.
		push_object_ref(L, objp, Ship_meta);
	} else {
		lua_pushnil(L);
	}
	return 1;
}

int oswpt_is_valid(lua_State* L)
{
	const auto* v = static_cast<object_ship_wing_point_team*>(luaL_checkudata(L, 1, Oswpt_meta));
	lua_pushboolean(L, v->type != oswpt_type::NONE);
	return 1;
}

// Reads the copy that oswpt_value placed in the userdata. Type goes out as the plain integer of
// the enum.
int oswpt_index(lua_State* L)
{
	const auto* v = static_cast<object_ship_wing_point_team*>(luaL_checkudata(L, 1, Oswpt_meta));
	const char* key = luaL_checkstring(L, 2);
	if (!strcmp(key, "isValid")) {
		lua_pushcfunction(L, oswpt_is_valid);
	} else if (!strcmp(key, "Name")) {
		lua_pushstring(L, v->object_name);
	} else if (!strcmp(key, "Type")) {
		lua_pushinteger(L, static_cast<int>(v->type));
	} else {
		lua_pushnil(L);
	}
	return 1;
}

// The order of the tests matters. Index 4 with objnum -1 is valid by its index alone; index 4 with
// objnum 20 is valid while Objects[20] is in use and carries the stored signature.
bool generic_valid(const generic_ref* r)
{
	if (r == nullptr || r->index < 0) {
		return false;
	}
	if (r->objnum < 0) {
		return true;
	}
	if (r->objnum >= MAX_OBJECTS) {
		return false;
	}
	const object& objp = Objects[r->objnum];
	return objp.signature == r->signature && objp.type != OBJ_NONE;
}

int generic_is_valid(lua_State* L)
{
	lua_pushboolean(L, generic_valid(static_cast<generic_ref*>(luaL_checkudata(L, 1, Handle_meta))));
	return 1;
}

// Kind, Index and Name were stored in the handle when it was made, so they can be read even after
// isValid has turned false.
int generic_index(lua_State* L)
{
	const auto* r = static_cast<generic_ref*>(luaL_checkudata(L, 1, Handle_meta));
	const char* key = luaL_checkstring(L, 2);
	if (!strcmp(key, "isValid")) {
		lua_pushcfunction(L, generic_is_valid);
	} else if (!strcmp(key, "Kind")) {
		lua_pushstring(L, r->kind);
	} else if (!strcmp(key, "Index")) {
		lua_pushinteger(L, r->index);
	} else if (!strcmp(key, "Name")) {
		lua_pushstring(L, r->name);
	} else {
		lua_pushnil(L);
	}
	return 1;
}

// Leaves the new userdata on the stack and returns a pointer into it. The handle starts out
// invalid; the caller fills in the index and object fields before taking it off the stack.
generic_ref* push_generic(lua_State* L, const char* kind, const char* name)
{
	auto* r = static_cast<generic_ref*>(lua_newuserdata(L, sizeof(generic_ref)));
	// Names come from missions and tables: cut, never overflow.
	snprintf(r->kind, sizeof(r->kind), "%s", kind);
	snprintf(r->name, sizeof(r->name), "%s", name != nullptr ? name : "");
	r->index = -1;
	r->objnum = -1;
	r->signature = 0;
	luaL_getmetatable(L, Handle_meta);
	lua_setmetatable(L, -2);
	return r;
}

luacpp::LuaValue take_top(lua_State* L)
{
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

// ---- Operator handles of the mission library: mn.LuaSEXPs and mn.LuaAISEXPs --------------------

sexp::LuaSEXP* lua_sexp_of(lua_State* L, int index)
{
	// A value of another kind raises a Lua error and does not come back here. An operator that is
	// not a Lua one gives null, which the callers have to test.
	const auto* r = static_cast<lua_sexp_ref*>(luaL_checkudata(L, index, Lua_sexp_meta));
	return dynamic_cast<sexp::LuaSEXP*>(sexp::get_dynamic_sexp(r->code));
}

int lua_sexp_is_valid(lua_State* L)
{
	lua_pushboolean(L, lua_sexp_of(L, 1) != nullptr);
	return 1;
}

int lua_sexp_index(lua_State* L)
{
	const sexp::LuaSEXP* op = lua_sexp_of(L, 1);
	const char* key = luaL_checkstring(L, 2);
	if (!strcmp(key, "isValid")) {
		lua_pushcfunction(L, lua_sexp_is_valid);
	} else if (!strcmp(key, "Name") && op != nullptr) {
		lua_pushstring(L, op->getName().c_str());
	} else if (!strcmp(key, "Action") && op != nullptr && op->getAction().isValid()) {
		// Gives back the function itself, so a script can call or wrap the action that is set.
		// Before one is set, Action reads as nil.
		op->getAction().pushValue(L);
	} else {
		lua_pushnil(L);
	}
	return 1;
}

// Handles assignment to a handle's fields. The value must be a function, so nil cannot be used to
// clear one. ActionFrame is another name for Action on AI operators, and the other three names
// exist for AI operators alone; on a plain operator they raise the unknown property error.
int lua_sexp_newindex(lua_State* L)
{
	sexp::LuaSEXP* op = lua_sexp_of(L, 1);
	const char* key = luaL_checkstring(L, 2);
	if (op == nullptr) {
		return luaL_error(L, "The operator of this handle does not exist any more");
	}
	luaL_checktype(L, 3, LUA_TFUNCTION);
	const luacpp::LuaFunction fn = luacpp::LuaFunction::fromValue(luacpp::LuaValue::fromStack(L, 3));
	auto* ai = dynamic_cast<sexp::LuaAISEXP*>(op);
	if (!strcmp(key, "Action") || (ai != nullptr && !strcmp(key, "ActionFrame"))) {
		op->setAction(fn);
	} else if (ai != nullptr && !strcmp(key, "ActionEnter")) {
		ai->setActionEnter(fn);
	} else if (ai != nullptr && !strcmp(key, "Achievability")) {
		ai->setAchievable(fn);
	} else if (ai != nullptr && !strcmp(key, "TargetRestrict")) {
		ai->setTargetRestrict(fn);
	} else {
		return luaL_error(L, "Unknown operator property '%s'", key);
	}
	return 0;
}

// mn.LuaSEXPs[name] (upvalue false) or mn.LuaAISEXPs[name] (upvalue true): a handle, or nil when
// no such operator of that kind is registered.
int lua_sexp_lookup(lua_State* L)
{
	const bool want_ai = lua_toboolean(L, lua_upvalueindex(1)) != 0;
	const char* name = luaL_checkstring(L, 2);
	const int code = get_operator_const(name);
	auto* op = dynamic_cast<sexp::LuaSEXP*>(sexp::get_dynamic_sexp(code));
	// The cast to LuaSEXP succeeds for AI operators too, so the second test sorts the two kinds:
	// an AI operator looked up through mn.LuaSEXPs gives nil.
	if (op == nullptr || (dynamic_cast<sexp::LuaAISEXP*>(op) != nullptr) != want_ai) {
		lua_pushnil(L);
		return 1;
	}
	auto* r = static_cast<lua_sexp_ref*>(lua_newuserdata(L, sizeof(lua_sexp_ref)));
	r->code = code;
	luaL_getmetatable(L, Lua_sexp_meta);
	lua_setmetatable(L, -2);
	return 1;
}

// The two lists stay empty and answer through __index, so every lookup asks for the operator anew.
// Operators registered after this point are found without refilling anything.
void open_mission_library(lua_State* L)
{
	luaL_newmetatable(L, Lua_sexp_meta);
	lua_pushcfunction(L, lua_sexp_index);
	lua_setfield(L, -2, "__index");
	lua_pushcfunction(L, lua_sexp_newindex);
	lua_setfield(L, -2, "__newindex");
	lua_pop(L, 1);

	lua_newtable(L); // mn
	for (const bool ai : {false, true}) {
		lua_newtable(L);
		lua_newtable(L); // its metatable
		// The flag becomes the closure's upvalue, which lets one C function serve both lists.
		lua_pushboolean(L, ai ? 1 : 0);
		lua_pushcclosure(L, lua_sexp_lookup, 1);
		lua_setfield(L, -2, "__index");
		lua_setmetatable(L, -2);
		lua_setfield(L, -2, ai ? "LuaAISEXPs" : "LuaSEXPs");
	}
	lua_setglobal(L, "mn");
}

// Accepts two closed ranges given by their first and last members, so it depends on the order in
// which the LE_ constants are declared.
bool known_enum(int index)
{
	return (index >= scripting::LE_LUAAI_ACHIEVABLE && index <= scripting::LE_LUAAI_UNACHIEVABLE) ||
	       (index >= scripting::LE_SEXP_TRUE && index <= scripting::LE_SEXP_CANT_EVAL);
}

// Without an index function the metatable is bare. Enumerations use it that way, purely as a mark
// that enum_handle_value can recognise.
void register_meta(lua_State* L, const char* name, lua_CFunction index)
{
	luaL_newmetatable(L, name);
	if (index != nullptr) {
		lua_pushcfunction(L, index);
		lua_setfield(L, -2, "__index");
	}
	lua_pop(L, 1);
}

void push_enum(lua_State* L, int index)
{
	auto* e = static_cast<enum_ref*>(lua_newuserdata(L, sizeof(enum_ref)));
	e->index = index;
	luaL_getmetatable(L, Enum_meta);
	lua_setmetatable(L, -2);
}

// The metatables must be registered before the constants are made: push_enum finds its metatable
// by name, and a constant without it would not pass as an enumeration.
void open_handles(lua_State* L)
{
	register_meta(L, Ship_meta, ship_index);
	register_meta(L, Ai_helper_meta, ai_helper_index);
	register_meta(L, Oswpt_meta, oswpt_index);
	register_meta(L, Enum_meta, nullptr);
	register_meta(L, Handle_meta, generic_index);
	const std::pair<const char*, int> constants[] = {
		{"LUAAI_ACHIEVABLE", scripting::LE_LUAAI_ACHIEVABLE},
		{"LUAAI_NOT_YET_ACHIEVABLE", scripting::LE_LUAAI_NOT_YET_ACHIEVABLE},
		{"LUAAI_UNACHIEVABLE", scripting::LE_LUAAI_UNACHIEVABLE},
		{"SEXP_TRUE", scripting::LE_SEXP_TRUE},
		{"SEXP_FALSE", scripting::LE_SEXP_FALSE},
		{"SEXP_KNOWN_FALSE", scripting::LE_SEXP_KNOWN_FALSE},
		{"SEXP_KNOWN_TRUE", scripting::LE_SEXP_KNOWN_TRUE},
		{"SEXP_UNKNOWN", scripting::LE_SEXP_UNKNOWN},
		{"SEXP_NAN", scripting::LE_SEXP_NAN},
		{"SEXP_NAN_FOREVER", scripting::LE_SEXP_NAN_FOREVER},
		{"SEXP_CANT_EVAL", scripting::LE_SEXP_CANT_EVAL},
	};
	for (const auto& [name, index] : constants) {
		push_enum(L, index);
		lua_setglobal(L, name);
	}
}

} // namespace

// Creates the state on first use and returns the same one until Clear. The next call after Clear
// builds a new state with its libraries and handles. Null if Lua cannot allocate one.
lua_State* script_state::GetLuaSession()
{
	if (m_lua == nullptr) {
		lua_State* L = luaL_newstate();
		if (L == nullptr) {
			return nullptr;
		}
		luaL_openlibs(L);
		open_handles(L);
		open_mission_library(L);
		// Until this line LuaSessionOwner does not know L, so a LuaValue made while the libraries
		// open would be invalid; the open functions work on the raw stack instead.
		m_lua.reset(L, lua_close);
	}
	return m_lua.get();
}

std::weak_ptr<lua_State> script_state::LuaSessionOwner(const lua_State* L) const
{
	if (m_lua != nullptr && m_lua.get() == L) {
		return m_lua;
	}
	return {};
}

void script_state::Clear()
{
	m_hookVariables.clear();
	if (m_lua != nullptr) {
		// Listeners run while the state is still open. The reset after them closes it and expires
		// the weak owners held by references.
		OnStateDestroy.fire(m_lua.get());
		m_lua.reset();
	}
}

namespace {

// Compiles and runs a chunk, leaving its results on the stack above base; logs a failure.
bool run_chunk(lua_State* L, const char* text, const char* debug_str, int results, bool restricted)
{
	const char* name = debug_str != nullptr ? debug_str : text;
	if (luaL_loadbuffer(L, text, strlen(text), name) != 0) {
		mprintf(("Lua Error: %s\n", lua_isstring(L, -1) ? lua_tostring(L, -1) : "(compile error)"));
		lua_pop(L, 1);
		return false;
	}
	if (restricted) {
		// A fresh environment: the globals minus everything that reaches files, processes, native
		// code, other environments or the shared metatables; library tables are copied, so the
		// script cannot change what other scripts call. Writes stay in the environment.
		static const char* const denied[] = {"os", "io", "require", "package", "module", "dofile", "loadfile",
		                                     "load", "loadstring", "debug", "getfenv", "setfenv", "newproxy",
		                                     "getmetatable", "_G"};
		// From here the chunk lies under its new environment, with the walk's key and value above
		// both.
		lua_newtable(L);
		lua_pushnil(L);
		while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
			// The type is tested first because lua_tostring would change a number key in place and
			// upset lua_next. Once allowed is false, the test below no longer calls it.
			bool allowed = lua_type(L, -2) == LUA_TSTRING;
			for (const char* d : denied) {
				allowed = allowed && strcmp(lua_tostring(L, -2), d) != 0;
			}
			if (!allowed) {
				// Only the value is popped; lua_next needs the key to find the following entry.
				lua_pop(L, 1);
				continue;
			}
			if (lua_type(L, -1) == LUA_TTABLE) {
				lua_newtable(L);
				lua_pushnil(L);
				while (lua_next(L, -3) != 0) {
					// The key is doubled because lua_settable uses one up and lua_next needs the
					// other. Key, value becomes key, key, value, and the top two go into the copy
					// at -4.
					lua_pushvalue(L, -2);
					lua_insert(L, -2);
					lua_settable(L, -4);
				}
				// Removes the original table from under its copy, so the copy is stored under the
				// same key.
				lua_remove(L, -2);
			}
			lua_pushvalue(L, -2);
			lua_insert(L, -2);
			lua_settable(L, -4);
		}
		// The real _G was left out above, since it leads back to the shared globals. Here the name
		// is bound to the environment itself.
		lua_pushvalue(L, -1);
		lua_setfield(L, -2, "_G");
		lua_setfenv(L, -2);
	}
	if (lua_pcall(L, 0, results, 0) != 0) {
		mprintf(("Lua Error: %s\n", lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error object is not a string)"));
		lua_pop(L, 1);
		return false;
	}
	return true;
}

} // namespace

// Returns false for null text, a missing state, a compile error or a runtime error. Results of the
// chunk are dropped.
bool script_state::EvalString(const char* string, const char* debug_str)
{
	lua_State* L = string != nullptr ? GetLuaSession() : nullptr;
	if (L == nullptr) {
		return false;
	}
	const int top = lua_gettop(L);
	const bool ok = run_chunk(L, string, debug_str, 0, false);
	lua_settop(L, top);
	return ok;
}

// The environment is built anew for each call, so a global set by one restricted script is not
// visible to the next.
bool script_state::EvalStringRestricted(const char* string, const char* debug_str)
{
	lua_State* L = string != nullptr ? GetLuaSession() : nullptr;
	if (L == nullptr) {
		return false;
	}
	const int top = lua_gettop(L);
	const bool ok = run_chunk(L, string, debug_str, 0, true);
	lua_settop(L, top);
	return ok;
}

// The text must be an expression: "1 + 2" runs as "return 1 + 2". One result is kept, and a type
// that does not fit the format gives false and leaves rtn untouched.
bool script_state::EvalStringWithReturn(const char* string, const char* format, void* rtn)
{
	lua_State* L = string != nullptr && format != nullptr ? GetLuaSession() : nullptr;
	if (L == nullptr) {
		return false;
	}
	const TQX_string chunk = TQX_string("return ") + string;
	const int top = lua_gettop(L);
	// The text without the added "return " serves as the chunk name, so messages show what the
	// caller passed.
	bool ok = run_chunk(L, chunk.c_str(), string, 1, false);
	if (ok && rtn != nullptr) {
		// A leading bar is skipped, so "|i" and "i" mean the same. An empty format ends in the
		// default case and fails.
		const char kind = format[0] == '|' ? format[1] : format[0];
		switch (kind) {
		case 'b':
			// Strict, unlike the number cases below, where lua_isnumber also takes text such as
			// "12".
			ok = lua_isboolean(L, -1);
			if (ok) {
				*static_cast<bool*>(rtn) = lua_toboolean(L, -1) != 0;
			}
			break;
		case 'i':
			ok = lua_isnumber(L, -1) != 0;
			if (ok) {
				*static_cast<int*>(rtn) = static_cast<int>(lua_tointeger(L, -1));
			}
			break;
		case 'f':
			ok = lua_isnumber(L, -1) != 0;
			if (ok) {
				*static_cast<float*>(rtn) = static_cast<float>(lua_tonumber(L, -1));
			}
			break;
		case 's':
			ok = lua_isstring(L, -1) != 0;
			if (ok) {
				// The Lua string may be collected after the stack is reset, so the caller gets a
				// pointer into this member. It holds until the next call that returns a string.
				m_lastStringResult = lua_tostring(L, -1);
				*static_cast<const char**>(rtn) = m_lastStringResult.c_str();
			}
			break;
		default:
			ok = false;
			break;
		}
	}
	lua_settop(L, top);
	return ok;
}

namespace scripting {

luacpp::LuaValue index_handle_value(lua_State* L, const char* kind, int index, const TQX_string& name)
{
	generic_ref* r = push_generic(L, kind, name.c_str());
	// Every negative index is stored as -1, which generic_valid reports as invalid.
	r->index = index < 0 ? -1 : index;
	return take_top(L);
}

luacpp::LuaValue object_handle_value(lua_State* L, const char* kind, const object* objp)
{
	generic_ref* r = push_generic(L, kind, "");
	if (objp != nullptr) {
		r->objnum = OBJ_INDEX(objp);
		r->signature = objp->signature;
		// An object whose instance is negative gives an invalid handle, since the index decides
		// first.
		r->index = objp->instance;
	}
	return take_top(L);
}

// The index is the position in the ship's subsystem list, counted from 0. If ss is not in that
// ship's list, the handle keeps its name but stays invalid.
luacpp::LuaValue subsystem_handle_value(lua_State* L, const object* objp, const ship_subsys* ss)
{
	generic_ref* r = push_generic(L, "subsystem", ss != nullptr && ss->system_info != nullptr ? ss->system_info->subobj_name : "");
	if (objp != nullptr && ss != nullptr && objp->type == OBJ_SHIP) {
		int i = 0;
		for (const ship_subsys* s = GET_FIRST(&Ships[objp->instance].subsys_list);
		     s != END_OF_LIST(&Ships[objp->instance].subsys_list); s = GET_NEXT(s), ++i) {
			if (s == ss) {
				r->objnum = OBJ_INDEX(objp);
				r->signature = objp->signature;
				r->index = i;
				break;
			}
		}
	}
	return take_top(L);
}

luacpp::LuaValue ship_handle_value(lua_State* L, const object* objp)
{
	push_object_ref(L, objp, Ship_meta);
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

luacpp::LuaValue ai_helper_handle_value(lua_State* L, const object* objp)
{
	push_object_ref(L, objp, Ai_helper_meta);
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

luacpp::LuaValue oswpt_value(lua_State* L, const object_ship_wing_point_team& oswpt)
{
	void* mem = lua_newuserdata(L, sizeof(object_ship_wing_point_team));
	// The userdata holds its own copy, so the handle does not refer to the caller's object.
	new (mem) object_ship_wing_point_team(oswpt);
	luaL_getmetatable(L, Oswpt_meta);
	lua_setmetatable(L, -2);
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

// Returns false, with both outputs untouched, for a value that is not an enumeration handle. A
// real handle with an index outside the known ranges gives true with valid set to false.
bool enum_handle_value(const luacpp::LuaValue& value, int* index, bool* valid)
{
	lua_State* L = value.getLuaState();
	if (L == nullptr || value.getValueType() != luacpp::ValueType::USERDATA) {
		return false;
	}
	value.pushValue(L);
	const auto* e = static_cast<const enum_ref*>(lua_touserdata(L, -1));
	bool is_enum = false;
	// Compares metatables by hand because luaL_checkudata would raise a Lua error, and this may
	// run outside a protected call.
	if (lua_getmetatable(L, -1) != 0) {
		luaL_getmetatable(L, Enum_meta);
		is_enum = lua_rawequal(L, -1, -2) != 0;
		lua_pop(L, 2);
	}
	lua_pop(L, 1);
	if (!is_enum) {
		return false;
	}
	*index = e->index;
	*valid = known_enum(e->index);
	return true;
}

} // namespace scripting
