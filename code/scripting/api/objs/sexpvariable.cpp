// The "sexpvariable" script type: a mission variable's name, value, value type and persistence.

#include "scripting/api/objs/sexpvariable.h"

#include "network/multi.h"
#include "osapi/dialogs.h"
#include "parse/sexp.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"

#include <cstdlib>
#include <cstring>

namespace scripting {
namespace api {

namespace {
// The two persistence kinds are named after whose data keeps the variable; each is a flag in the
// variable's type field, next to the value type.
constexpr int Player_persistent = SEXP_VARIABLE_SAVE_ON_MISSION_CLOSE;
constexpr int Campaign_persistent = SEXP_VARIABLE_SAVE_ON_MISSION_PROGRESS;

// The range test comes first so that no index outside the array is ever read.
bool slot_in_use(int index)
{
	return index >= 0 && index < MAX_SEXP_VARIABLES && (Sexp_variables[index].type & SEXP_VARIABLE_SET) != 0;
}
} // namespace

// Remembers the name along with the index, because slots can be reused. Without a variable in the
// slot, no name is copied.
sexpvar_h::sexpvar_h(int index) : idx(index)
{
	if (slot_in_use(index)) {
		class_copy_fixed(variable_name, sizeof(variable_name), Sexp_variables[index].variable_name);
	}
}

// The slot must be in use and still carry the remembered name. A handle made for "alpha" at slot 3
// turns invalid once slot 3 holds "beta", but matches again if a variable named "alpha" occupies
// it.
bool sexpvar_h::isValid() const
{
	return slot_in_use(idx) && strcmp(Sexp_variables[idx].variable_name, variable_name) == 0;
}

// The members below go through this on each call, so they work on the live slot and never on a
// variable that has taken its place.
sexp_variable* sexpvar_h::get() const
{
	return isValid() ? &Sexp_variables[idx] : nullptr;
}

namespace {

bool sexpvar_valid(const void* v)
{
	return static_cast<const sexpvar_h*>(v)->isValid();
}
const ade_validator l_SEXPVariable_validator(l_SEXPVariable, &sexpvar_valid);

int sexpvar_Name(lua_State* L)
{
	sexpvar_h* h = nullptr;
	const char* name = nullptr;
	const int n = ade_get_args(L, "o|s", l_SEXPVariable.GetPtr(&h), &name);
	// h is filled in only by a successful read, so the count is tested before h is used. The other
	// members follow the same pattern.
	sexp_variable* sv = n > 0 ? h->get() : nullptr;
	if (sv == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// The error text needs both names, hence the null test; the variable keeps its name in any
	// case.
	if (class_member_assigning(L) && name != nullptr) {
		os::dialogs::LuaError(L, "Reassigning SEXP variable names is not supported.  (Tried to rename %s to %s.)",
		                      sv->variable_name, name);
	}
	return ade_set_args(L, "s", sv->variable_name);
}
const ade_virtvar l_SEXPVariable_Name("Name", sexpvar_Name, l_SEXPVariable, "string", "SEXP Variable name.", "string",
                                      "SEXP Variable name, or empty string if handle is invalid");

int sexpvar_Persistence(lua_State* L)
{
	sexpvar_h* h = nullptr;
	enum_h* e = nullptr;
	const int n = ade_get_args(L, "o|o", l_SEXPVariable.GetPtr(&h), l_Enum.GetPtr(&e));
	sexp_variable* sv = n > 0 ? h->get() : nullptr;
	if (sv == nullptr) {
		return ade_set_error(L, "o", l_Enum.Set(enum_h()));
	}
	// e is set only when a second argument was read, so n > 1 guards the dereference below.
	if (class_member_assigning(L) && n > 1) {
		switch (e->index) {
		case LE_SEXPVAR_PLAYER_PERSISTENT:
			// Sets one flag and clears the other in one step, so the two are never left set
			// together; the remaining bits of type, such as the value type, are kept.
			sv->type = (sv->type | Player_persistent) & ~Campaign_persistent;
			break;
		case LE_SEXPVAR_CAMPAIGN_PERSISTENT:
			sv->type = (sv->type | Campaign_persistent) & ~Player_persistent;
			break;
		case LE_SEXPVAR_NOT_PERSISTENT:
			sv->type &= ~(Player_persistent | Campaign_persistent);
			break;
		// Any other enumeration leaves the variable as it is, and the current persistence is still
		// returned.
		default:
			break;
		}
	}
	lua_enum result = LE_SEXPVAR_NOT_PERSISTENT;
	// The player flag is tested first, so it decides the answer should both be set.
	if (sv->type & Player_persistent) {
		result = LE_SEXPVAR_PLAYER_PERSISTENT;
	} else if (sv->type & Campaign_persistent) {
		result = LE_SEXPVAR_CAMPAIGN_PERSISTENT;
	}
	return ade_set_args(L, "o", l_Enum.Set(enum_h(result)));
}
const ade_virtvar l_SEXPVariable_Persistence("Persistence", sexpvar_Persistence, l_SEXPVariable, "enumeration",
                                             "SEXP Variable persistence, uses SEXPVAR_*_PERSISTENT enumerations",
                                             "enumeration",
                                             "SEXPVAR_*_PERSISTENT enumeration, or invalid numeration if handle is "
                                             "invalid");

int sexpvar_Type(lua_State* L)
{
	sexpvar_h* h = nullptr;
	enum_h* e = nullptr;
	const int n = ade_get_args(L, "o|o", l_SEXPVariable.GetPtr(&h), l_Enum.GetPtr(&e));
	sexp_variable* sv = n > 0 ? h->get() : nullptr;
	if (sv == nullptr) {
		return ade_set_error(L, "o", l_Enum.Set(enum_h()));
	}
	// Changes only how the variable is classed; its text is not converted. A string variable
	// holding "abc" that becomes a number then reads as 0 through Value.
	if (class_member_assigning(L) && n > 1) {
		if (e->index == LE_SEXPVAR_TYPE_NUMBER) {
			sv->type = (sv->type | SEXP_VARIABLE_NUMBER) & ~SEXP_VARIABLE_STRING;
		} else if (e->index == LE_SEXPVAR_TYPE_STRING) {
			sv->type = (sv->type | SEXP_VARIABLE_STRING) & ~SEXP_VARIABLE_NUMBER;
		}
	}
	if (sv->type & SEXP_VARIABLE_NUMBER) {
		return ade_set_args(L, "o", l_Enum.Set(enum_h(LE_SEXPVAR_TYPE_NUMBER)));
	}
	if (sv->type & SEXP_VARIABLE_STRING) {
		return ade_set_args(L, "o", l_Enum.Set(enum_h(LE_SEXPVAR_TYPE_STRING)));
	}
	// With neither type flag set, the result is an invalid enumeration although the handle itself
	// is valid.
	return ade_set_args(L, "o", l_Enum.Set(enum_h()));
}
const ade_virtvar l_SEXPVariable_Type("Type", sexpvar_Type, l_SEXPVariable, "enumeration",
                                      "SEXP Variable type, uses SEXPVAR_TYPE_* enumerations", "enumeration",
                                      "SEXPVAR_TYPE_* enumeration, or invalid enumeration if handle is invalid");

int sexpvar_Value(lua_State* L)
{
	sexpvar_h* h = nullptr;
	TQX_string text;
	bool has_value = false;
	int n = 0;
	// Looks at the Lua type itself, since Lua converts freely between numbers and strings and a
	// plain string read would not show which was passed.
	if (lua_type(L, 2) == LUA_TNUMBER) {
		int number = 0;
		n = ade_get_args(L, "oi", l_SEXPVariable.GetPtr(&h), &number);
		// Variables store their value as text, so a number such as 42 is turned into "42" and both
		// kinds share one path from here.
		text = std::to_string(number);
		has_value = true;
	} else {
		const char* value = nullptr;
		n = ade_get_args(L, "o|s", l_SEXPVariable.GetPtr(&h), &value);
		if (value != nullptr) {
			text = value;
			// Kept apart from the text because an empty string is a legitimate value to assign,
			// while no value at all means there is nothing to write.
			has_value = true;
		}
	}
	sexp_variable* sv = n > 0 ? h->get() : nullptr;
	if (sv == nullptr) {
		return 0;
	}
	if (class_member_assigning(L) && has_value) {
		// Clients get their variables from the host; a change here would be a broken invariant.
		if (MULTIPLAYER_CLIENT) {
			os::dialogs::LuaError(L, "SEXP variables cannot be changed on a multiplayer client.");
		} else {
			// The slot index is usable here because get() has just confirmed that the slot still
			// holds this variable.
			sexp_modify_variable(text.c_str(), h->idx, false);
		}
	}
	// Read after any change, so an assignment returns what is now stored. The variable's own type
	// decides the result: the text "42" comes back as the number 42 or as a string.
	if (sv->type & SEXP_VARIABLE_NUMBER) {
		return ade_set_args(L, "i", atoi(sv->text));
	}
	if (sv->type & SEXP_VARIABLE_STRING) {
		return ade_set_args(L, "s", sv->text);
	}
	return 0;
}
const ade_virtvar l_SEXPVariable_Value("Value", sexpvar_Value, l_SEXPVariable, "number/string",
                                       "SEXP variable value", "string", "SEXP variable contents, or nil if the "
                                                                        "variable is of an invalid type or the "
                                                                        "handle is invalid");

int sexpvar_tostring(lua_State* L)
{
	sexpvar_h* h = nullptr;
	const int n = ade_get_args(L, "o", l_SEXPVariable.GetPtr(&h));
	sexp_variable* sv = n > 0 ? h->get() : nullptr;
	if (sv == nullptr) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", sv->variable_name);
}
const ade_func l_SEXPVariable_tostring("__tostring", sexpvar_tostring, l_SEXPVariable, nullptr,
                                       "Returns SEXP name", "string", "SEXP name, or empty string if handle is invalid");

int sexpvar_delete(lua_State* L)
{
	sexpvar_h* h = nullptr;
	const int n = ade_get_args(L, "o", l_SEXPVariable.GetPtr(&h));
	// The name check matters most here: a stale handle returns false instead of deleting whichever
	// variable now uses the slot.
	if (n == 0 || h->get() == nullptr) {
		return ade_set_error(L, "b", false);
	}
	sexp_variable_delete(h->idx);
	return ade_set_args(L, "b", true);
}
const ade_func l_SEXPVariable_delete("delete", sexpvar_delete, l_SEXPVariable, nullptr,
                                     "Deletes a SEXP Variable", "boolean",
                                     "True if successful, false if the handle is invalid");

} // namespace

} // namespace api
} // namespace scripting
