// The Mission library's script-defined enumerations (mn.LuaEnums, mn.addLuaEnum, LuaEnum) and the
// handles through which scripts give script-defined operators and AI orders their functions
// (mn.LuaSEXPs, mn.LuaAISEXPs).

#include "osapi/dialogs.h"
#include "parse/sexp.h"
#include "parse/sexp/LuaAISEXP.h"
#include "parse/sexp/LuaSEXP.h"
#include "scripting/ade_api.h"
#include "scripting/api/libs/mission.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"

#include <cstdlib>
#include <cstring>
#include <typeinfo>

namespace scripting {
namespace api {

// A handle stores a position in Dynamic_enums and not a pointer, so growth of that vector, which
// can move its elements, leaves existing handles usable. The position is compared with the current
// size at each call: with three enumerations, 0 to 2 are valid, while -1 and 3 are not.
bool lua_enum_h::isValid() const
{
	return index >= 0 && index < static_cast<int>(Dynamic_enums.size());
}

namespace {

// Turns a handle into the list it refers to, or null when the handle is missing or out of range.
// The LuaEnum functions below go through it and test the result before use. The pointer aims into
// the vector's storage, so it must not be kept across a call that adds an enumeration.
dynamic_sexp_enum_list* enum_of(const lua_enum_h* h)
{
	return h != nullptr && h->isValid() ? &Dynamic_enums[h->index] : nullptr;
}

// ---- mn.LuaEnums and mn.addLuaEnum -------------------------------------------------------------

const ade_lib l_Mission_LuaEnums("LuaEnums", &l_Mission, nullptr, "Lua Enums");

// Answers with a handle in every case, even when the key cannot be read or matches nothing. A
// script therefore has to test the handle for validity; it does not get nil.
int luaenums_index(lua_State* L)
{
	const char* key = nullptr;
	if (!ade_get_args(L, "*s", &key)) {
		return ade_set_error(L, "o", l_LuaEnum.Set(lua_enum_h()));
	}
	// A name is tried before a position, so an enumeration named "2" wins over the second one.
	const int by_name = get_dynamic_enum_position(key);
	if (by_name >= 0) {
		return ade_set_args(L, "o", l_LuaEnum.Set(lua_enum_h(by_name)));
	}
	// Script positions start at 1 and stored ones at 0. With three enumerations, "3" gives
	// position 2, while "4" is out of range. Text that does not begin with a number makes atoi
	// return 0, which the lower bound rejects, so it ends at the invalid handle below.
	const int n = atoi(key);
	if (n >= 1 && n <= static_cast<int>(Dynamic_enums.size())) {
		return ade_set_args(L, "o", l_LuaEnum.Set(lua_enum_h(n - 1)));
	}
	return ade_set_args(L, "o", l_LuaEnum.Set(lua_enum_h()));
}
const ade_indexer l_Mission_LuaEnums_index(luaenums_index, l_Mission_LuaEnums, {"string/number NameOrIndex"},
                                           "Gets a handle of a Lua Enum", "LuaEnum",
                                           "Lua Enum handle or invalid handle on error");

int luaenums_len(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(Dynamic_enums.size()));
}
const ade_func l_Mission_LuaEnums_len("__len", luaenums_len, l_Mission_LuaEnums, nullptr, "The number of Lua enums",
                                      "number", "The number of Lua enums");

// Appends an empty enumeration; its items come later through addEnumItem. Appending keeps the
// positions of the existing enumerations, so handles given out earlier still refer to the same
// ones.
int mission_addLuaEnum(lua_State* L)
{
	const char* name = nullptr;
	// The order of the two tests matters: name is still null when the argument could not be read,
	// and || then skips the lookup.
	if (!ade_get_args(L, "s", &name) || get_dynamic_enum_position(name) >= 0) {
		return ade_set_error(L, "o", l_LuaEnum.Set(lua_enum_h()));
	}
	dynamic_sexp_enum_list list;
	list.name = name;
	Dynamic_enums.push_back(std::move(list));
	// The lookup above found no such name, so this second search can only match the entry just
	// added, and its position goes into the new handle.
	return ade_set_args(L, "o", l_LuaEnum.Set(lua_enum_h(get_dynamic_enum_position(name))));
}
const ade_func l_Mission_addLuaEnum("addLuaEnum", mission_addLuaEnum, l_Mission, "string name",
                                    "Adds an enum with the given name if it's unique.", "LuaEnum",
                                    "Returns the enum handle or an invalid handle if the name was not unique.");

// ---- LuaEnum --------------------------------------------------------------------------------------

int luaenum_Name(lua_State* L)
{
	lua_enum_h* h = nullptr;
	const char* unused = nullptr;
	if (!ade_get_args(L, "o|s", l_LuaEnum.GetPtr(&h), &unused)) {
		return 0;
	}
	const dynamic_sexp_enum_list* list = enum_of(h);
	if (list == nullptr) {
		return 0;
	}
	// An attempted assignment is reported but does not end the call. The value read into unused is
	// dropped, and the script gets the current name as it would for a plain read.
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	return ade_set_args(L, "s", list->name.c_str());
}
const ade_virtvar l_LuaEnum_Name("Name", luaenum_Name, l_LuaEnum, "string", "The enum name", "string",
                                 "The enum name or nil if handle is invalid");

int luaenum_index(lua_State* L)
{
	lua_enum_h* h = nullptr;
	int index = -1;
	if (!ade_get_args(L, "o|i", l_LuaEnum.GetPtr(&h), &index)) {
		return 0;
	}
	const dynamic_sexp_enum_list* list = enum_of(h);
	// The null test has to come first because the last test reads the list's size. An index that
	// was left out keeps its -1 and is refused here too. With three items, index 1 reads element 0
	// and index 3 reads element 2, while 0 and 4 give nil.
	if (list == nullptr || index < 1 || index > static_cast<int>(list->list.size())) {
		return 0;
	}
	return ade_set_args(L, "s", list->list[index - 1].c_str());
}
const ade_indexer l_LuaEnum_index(luaenum_index, l_LuaEnum, {"number Index"}, "Array of enum items", "string",
                                  "enum item string, or nil if index or enum is invalid");

int luaenum_len(lua_State* L)
{
	lua_enum_h* h = nullptr;
	if (!ade_get_args(L, "o", l_LuaEnum.GetPtr(&h))) {
		return ade_set_error(L, "i", 0);
	}
	const dynamic_sexp_enum_list* list = enum_of(h);
	// Pushing nothing makes the script see nil, which lets it tell an invalid handle from a valid
	// enumeration that has no items and gives 0.
	if (list == nullptr) {
		return 0;
	}
	return ade_set_args(L, "i", static_cast<int>(list->list.size()));
}
const ade_func l_LuaEnum_len("__len", luaenum_len, l_LuaEnum, nullptr, "The number of Lua enum items", "number",
                             "The number of items, or nil if the handle is invalid");

// Items stand as arguments in mission text and in fixed argument fields, so they follow the rules
// of the operator table's items.
bool enum_item_acceptable(lua_State* L, const char* item)
{
	// An item of exactly TOKEN_LENGTH characters is already refused, because the terminating zero
	// needs the last place of a fixed field.
	if (strlen(item) >= TOKEN_LENGTH) {
		os::dialogs::LuaError(L, "Enum item '%s' is too long; the maximum is %d characters.", item,
		                      TOKEN_LENGTH - 1);
		return false;
	}
	// One such character anywhere in the item is enough to refuse it. Parentheses and quotes are
	// part of the syntax of operator text, so an item holding them could not stand there as one
	// plain argument.
	if (strpbrk(item, "()\"\\/") != nullptr) {
		os::dialogs::LuaError(L, "Enum item '%s' may not contain parentheses, quotes, slashes or backslashes.", item);
		return false;
	}
	return true;
}

// Appends the item, which keeps the positions of those already present. Each failure returns
// false, but only an item of unacceptable form also brings up an error dialog from here.
int luaenum_addEnumItem(lua_State* L)
{
	lua_enum_h* h = nullptr;
	const char* item = nullptr;
	if (!ade_get_args(L, "os", l_LuaEnum.GetPtr(&h), &item)) {
		return ade_set_args(L, "b", false);
	}
	dynamic_sexp_enum_list* list = enum_of(h);
	if (list == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// Case is ignored: with "Alpha" in the list, "ALPHA" counts as a duplicate. The search runs
	// before the check of the item's form, so adding an item a second time simply returns false.
	for (const auto& existing : list->list) {
		if (stricmp(existing.c_str(), item) == 0) {
			return ade_set_args(L, "b", false);
		}
	}
	if (!enum_item_acceptable(L, item)) {
		return ade_set_args(L, "b", false);
	}
	list->list.emplace_back(item);
	return ade_set_args(L, "b", true);
}
const ade_func l_LuaEnum_addEnumItem("addEnumItem", luaenum_addEnumItem, l_LuaEnum, "string itemname",
                                     "Adds an enum item with the given string.", "boolean",
                                     "Returns true if successful, false otherwise");

// Finds the item by its text, again without regard to case. The items behind it move down by one,
// so positions a script has remembered may change: once the second of three is removed, the former
// third is read at index 2.
int luaenum_removeEnumItem(lua_State* L)
{
	lua_enum_h* h = nullptr;
	const char* item = nullptr;
	if (!ade_get_args(L, "os", l_LuaEnum.GetPtr(&h), &item)) {
		return ade_set_args(L, "b", false);
	}
	dynamic_sexp_enum_list* list = enum_of(h);
	if (list == nullptr) {
		return ade_set_args(L, "b", false);
	}
	for (auto it = list->list.begin(); it != list->list.end(); ++it) {
		if (stricmp(it->c_str(), item) == 0) {
			// Erasing invalidates the iterator, so the function must return before the loop
			// advances it. Stopping at the first match is enough, since addEnumItem admits no two
			// items that differ only in case.
			list->list.erase(it);
			return ade_set_args(L, "b", true);
		}
	}
	return ade_set_args(L, "b", false);
}
const ade_func l_LuaEnum_removeEnumItem("removeEnumItem", luaenum_removeEnumItem, l_LuaEnum, "string itemname",
                                        "Removes an enum item with the given string.", "boolean",
                                        "Returns true if successful, false otherwise");

// ---- mn.LuaSEXPs and mn.LuaAISEXPs ----------------------------------------------------------------

const ade_lib l_Mission_LuaSEXPs("LuaSEXPs", &l_Mission, nullptr, "Lua SEXPs");
const ade_lib l_Mission_LuaAISEXPs("LuaAISEXPs", &l_Mission, nullptr, "Lua AI SEXPs");

// The run-time operator of that name when its type is exactly T; reports what the script got wrong.
template <typename T>
T* find_operator(lua_State* L, const char* name, bool* error)
{
	*error = false;
	// The name is resolved in two steps, first to an operator code and then to the object behind
	// that code. A code of 0 means that the name is unknown, which is reported here and returned
	// as null with error still false.
	const int code = get_operator_const(name);
	if (code == 0) {
		os::dialogs::LuaError(L, "SEXP '%s' is not known to the SEXP system!", name);
		return nullptr;
	}
	sexp::DynamicSEXP* op = sexp::get_dynamic_sexp(code);
	// An operator can be known and yet have no dynamic object. That case returns null without a
	// dialog and leaves error false.
	if (op == nullptr) {
		return nullptr;
	}
	// The comparison is exact, so an object of a class derived from T is refused as well, which a
	// dynamic_cast would let through. Once the types are known to be equal, the static_cast below
	// is valid.
	if (typeid(*op) != typeid(T)) {
		os::dialogs::LuaError(L, "Specified dynamic SEXP name does not refer to a Lua SEXP!");
		*error = true;
		return nullptr;
	}
	return static_cast<T*>(op);
}

int luasexps_index(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "*s", &name)) {
		return ade_set_error(L, "o", l_LuaSEXP.Set(lua_sexp_h()));
	}
	// As with the enum name, an assignment is only reported, and the lookup then goes on as for a
	// read.
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "Setting of Lua SEXPs is not supported!");
	}
	bool error = false;
	sexp::LuaSEXP* op = find_operator<sexp::LuaSEXP>(L, name, &error);
	// Only an operator of the wrong type sets error. The other failures arrive as a null op and
	// are wrapped in a handle below, so the property functions have to check the handle before
	// they use its operator.
	if (error) {
		return ade_set_error(L, "o", l_LuaSEXP.Set(lua_sexp_h()));
	}
	return ade_set_args(L, "o", l_LuaSEXP.Set(lua_sexp_h(op)));
}
const ade_indexer l_Mission_LuaSEXPs_index(luasexps_index, l_Mission_LuaSEXPs, {"string Name"},
                                           "Gets a handle of a Lua SEXP", "LuaSEXP",
                                           "Lua SEXP handle or invalid handle on error");

// Works like luasexps_index but asks for the AI type. The exact comparison in find_operator keeps
// the two libraries apart: a plain LuaSEXP is refused here, and a LuaAISEXP is refused there.
int luaaisexps_index(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "*s", &name)) {
		return ade_set_error(L, "o", l_LuaAISEXP.Set(lua_ai_sexp_h()));
	}
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "Setting of Lua AI SEXPs is not supported!");
	}
	bool error = false;
	sexp::LuaAISEXP* op = find_operator<sexp::LuaAISEXP>(L, name, &error);
	if (error) {
		return ade_set_error(L, "o", l_LuaAISEXP.Set(lua_ai_sexp_h()));
	}
	return ade_set_args(L, "o", l_LuaAISEXP.Set(lua_ai_sexp_h(op)));
}
const ade_indexer l_Mission_LuaAISEXPs_index(luaaisexps_index, l_Mission_LuaAISEXPs, {"string Name"},
                                             "Gets a handle of a Lua SEXP", "LuaAISEXP",
                                             "Lua AI SEXP handle or invalid handle on error");

// ---- LuaSEXP and LuaAISEXP function properties ---------------------------------------------------

// A stored function is always a function: an assignment of anything else leaves the old one.
int push_function(lua_State* L, const luacpp::LuaFunction& f)
{
	// The return value is the number of results left on the Lua stack. With 0 the script sees nil
	// and can tell that no function has been set.
	if (!f.isValid()) {
		return 0;
	}
	f.pushValue(L);
	return 1;
}

// Serves reads and writes alike. The result is fetched from the operator after a possible
// assignment, so a write returns the function now in force, and a refused value returns the
// previous one.
int luasexp_Action(lua_State* L)
{
	lua_sexp_h* h = nullptr;
	luacpp::LuaFunction action;
	if (!ade_get_args(L, "o|u", l_LuaSEXP.GetPtr(&h), &action) || h == nullptr || !h->isValid()) {
		return 0;
	}
	if (class_member_assigning(L) && action.isValid()) {
		h->sexp->setAction(action);
	}
	return push_function(L, h->sexp->getAction());
}
const ade_virtvar l_LuaSEXP_Action("Action", luasexp_Action, l_LuaSEXP, "function(any... args) => void action",
                                   "The action of this SEXP", "function(any... args) => void action",
                                   "The action function or nil on error");

using ai_setter = void (sexp::LuaAISEXP::*)(const luacpp::LuaFunction&);
using ai_getter = const luacpp::LuaFunction& (sexp::LuaAISEXP::*)() const;

// The shared body of the four AI properties below. Each passes a setter and a getter as member
// pointers, which are applied to the operator in the handle. Both must belong to the same
// property, or a script would write one function and read back another.
int sexp_function_getset_helper(lua_State* L, ai_setter set, ai_getter get)
{
	lua_ai_sexp_h* h = nullptr;
	luacpp::LuaFunction f;
	if (!ade_get_args(L, "o|u", l_LuaAISEXP.GetPtr(&h), &f) || h == nullptr || !h->isValid()) {
		return 0;
	}
	if (class_member_assigning(L) && f.isValid()) {
		(h->sexp->*set)(f);
	}
	return push_function(L, (h->sexp->*get)());
}

// Expands to a string literal that the compiler joins to the literal in front of it, hence the
// leading space. It must follow that literal without a comma, or it would become an argument of
// its own.
#define VT2_AI_ORDER_COMMENT                                                                                          \
	" /* If a target parameter is specified, it will be the first object of args in form of an OSWPT type. The "    \
	"following arguments are the additional parameters. The additional parameters are nil if the order is given "   \
	"as a player order. */"

int luaaisexp_ActionEnter(lua_State* L)
{
	return sexp_function_getset_helper(L, &sexp::LuaAISEXP::setActionEnter, &sexp::LuaAISEXP::getActionEnter);
}
const ade_virtvar l_LuaAISEXP_ActionEnter(
    "ActionEnter", luaaisexp_ActionEnter, l_LuaAISEXP,
    "function(ai_helper helper, any... args) => boolean action" VT2_AI_ORDER_COMMENT,
    "The action of this AI SEXP to be executed once when the AI receives this order. Return true if the AI goal is "
    "complete.",
    "function(ai_helper helper, any... args) => boolean action", "The action function or nil on error");

// This property uses the operator's general setAction and getAction, while the other three have
// accessors named for their purpose. Code that changes the general action of a LuaAISEXP therefore
// changes what ActionFrame returns.
int luaaisexp_ActionFrame(lua_State* L)
{
	return sexp_function_getset_helper(L, &sexp::LuaAISEXP::setAction, &sexp::LuaAISEXP::getAction);
}
const ade_virtvar l_LuaAISEXP_ActionFrame(
    "ActionFrame", luaaisexp_ActionFrame, l_LuaAISEXP,
    "function(ai_helper helper, any... args) => boolean action" VT2_AI_ORDER_COMMENT,
    "The action of this AI SEXP to be executed each frame while active. Return true if the AI goal is complete.",
    "function(ai_helper helper, any... args) => boolean action", "The action function or nil on error");

int luaaisexp_Achievability(lua_State* L)
{
	return sexp_function_getset_helper(L, &sexp::LuaAISEXP::setAchievable, &sexp::LuaAISEXP::getAchievable);
}
const ade_virtvar l_LuaAISEXP_Achievability(
    "Achievability", luaaisexp_Achievability, l_LuaAISEXP,
    "function(ship ship, any... args) => enumeration achievable" VT2_AI_ORDER_COMMENT,
    "An optional function that specifies whether the AI mode is achievable. Return LUAAI_ACHIEVABLE if it can be "
    "achieved, LUAAI_NOT_YET_ACHIEVABLE if it can be achieved later and execution should be delayed, and "
    "LUAAI_UNACHIEVABLE if the AI mode will never be achievable and should be cancelled. Assumes LUAAI_ACHIEVABLE "
    "if not specified.",
    "function(ship ship, any... args) => enumeration achievable", "The achievability function or nil on error");

// When no function is stored, reading this gives nil and not a function that accepts everything,
// so a script can find out whether a restriction has been set.
int luaaisexp_TargetRestrict(lua_State* L)
{
	return sexp_function_getset_helper(L, &sexp::LuaAISEXP::setTargetRestrict, &sexp::LuaAISEXP::getTargetRestrict);
}
const ade_virtvar l_LuaAISEXP_TargetRestrict(
    "TargetRestrict", luaaisexp_TargetRestrict, l_LuaAISEXP, "function(ship ship, oswpt | nil arg) => boolean validTarget",
    "An optional function that specifies whether a target is a valid target for a player order. Result must be "
    "true and the player order +Target Restrict: must be fulfilled for the target to be valid. Assumes true if "
    "not specified.",
    "function(ship ship, oswpt | nil arg) => boolean validTarget", "The target restrict function or nil on error");

} // namespace

} // namespace api
} // namespace scripting
