// The "wingformation" script type: 0 is the default formation, k the table's formation k - 1.

#include "osapi/dialogs.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "ship/ship.h"

namespace scripting {
namespace api {

namespace {

// Handles hold one more value than the table has entries, hence <= and not <. With 3 table
// formations, 0 to 3 are valid; with an empty table only 0 is.
bool wingformation_valid(const void* v)
{
	const int i = *static_cast<const int*>(v);
	return i >= 0 && static_cast<size_t>(i) <= Wing_formations.size();
}
const ade_validator l_WingFormation_validator(*get_l_WingFormation(), &wingformation_valid);

// Needs an index that passed wingformation_valid, since the table is read without a check of its
// own. Index 3 reads Wing_formations[2].
const char* formation_name(int i)
{
	return i == 0 ? "Default" : Wing_formations[static_cast<size_t>(i - 1)].name;
}

int wingformation_tostring(lua_State* L)
{
	int idx = -1;
	// The index starts at -1, which the validity test refuses, so a handle that left it untouched
	// would end here too.
	if (!ade_get_args(L, "o", get_l_WingFormation()->Get(&idx)) || !wingformation_valid(&idx)) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", formation_name(idx));
}
const ade_func l_WingFormation_tostring("__tostring", wingformation_tostring, *get_l_WingFormation(), nullptr,
                                        "Wing formation name", "string",
                                        "Wing formation name, or an empty string if handle is invalid");

// An invalid handle on either side gives false, so two invalid handles do not count as equal even
// when they hold the same index.
int wingformation_eq(lua_State* L)
{
	int a = -1;
	int b = -1;
	if (!ade_get_args(L, "oo", get_l_WingFormation()->Get(&a), get_l_WingFormation()->Get(&b)) ||
	    !wingformation_valid(&a) || !wingformation_valid(&b)) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", a == b);
}
const ade_func l_WingFormation_eq("__eq", wingformation_eq, *get_l_WingFormation(), "wingformation, wingformation",
                                  "Checks if the two formations are equal", "boolean",
                                  "true if equal, false otherwise");

int wingformation_Name(lua_State* L)
{
	int idx = -1;
	if (!ade_get_args(L, "o", get_l_WingFormation()->Get(&idx)) || !wingformation_valid(&idx)) {
		return ade_set_error(L, "s", "");
	}
	// An assignment never changes the table: after the error call the current name is still pushed
	// as the result.
	if (idx != 0 && class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read-only");
	}
	return ade_set_args(L, "s", formation_name(idx));
}
const ade_virtvar l_WingFormation_Name("Name", wingformation_Name, *get_l_WingFormation(), "string",
                                       "Wing formation name", "string",
                                       "Wing formation name, or empty string if handle is invalid");

} // namespace

} // namespace api
} // namespace scripting
