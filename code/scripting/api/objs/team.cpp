// The "team" script type: an index into the IFF table.

#include "iff_defs/iff_defs.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"

namespace scripting {
namespace api {

namespace {

// Lets scripts read and rename IFF teams, fetch their colours and ask who attacks whom. The handle
// is a bare index into Iff_info, so nothing about a team is stored in it and a rename is seen
// through every handle with that index. The members that use the table call team_valid before
// indexing, and the same function is registered as the type's validator.
bool team_valid(const void* v)
{
	const int i = *static_cast<const int*>(v);
	return i >= 0 && static_cast<size_t>(i) < Iff_info.size();
}
const ade_validator l_Team_validator(*get_l_Team(), &team_valid);

// Compares the bare indices without a range test, so two invalid handles with the same index count
// as equal. Arguments that are not both teams give false.
int team_eq(lua_State* L)
{
	int a = -1;
	int b = -1;
	if (!ade_get_args(L, "oo", get_l_Team()->Get(&a), get_l_Team()->Get(&b))) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", a == b);
}
const ade_func l_Team_eq("__eq", team_eq, *get_l_Team(), "team, team", "Checks whether two teams are the same team",
                         "boolean", "true if equal");

int team_Name(lua_State* L)
{
	int idx = -1;
	const char* name = nullptr;
	if (!ade_get_args(L, "o|s", get_l_Team()->Get(&idx), &name) || !team_valid(&idx)) {
		return ade_set_error(L, "s", "");
	}
	iff_info& t = Iff_info[static_cast<size_t>(idx)];
	// An assignment without a string leaves the name as it was. The buffer's size goes along
	// because iff_name is a fixed array.
	if (class_member_assigning(L) && name != nullptr) {
		class_copy_fixed(t.iff_name, sizeof(t.iff_name), name);
	}
	return ade_set_args(L, "s", t.iff_name);
}
const ade_virtvar l_Team_Name("Name", team_Name, *get_l_Team(), "string", "Team name", "string",
                              "Team name, or empty string if handle is invalid");

int team_getColor(lua_State* L)
{
	int idx = -1;
	bool as_color = false;
	if (!ade_get_args(L, "o|b", get_l_Team()->Get(&idx), &as_color) || !team_valid(&idx)) {
		return 0;
	}
	const color* c = iff_get_color_by_team(idx, 0, 0);
	if (c == nullptr) {
		return 0;
	}
	// The script chooses the form: one color object, or by default four separate integers
	// including alpha.
	if (as_color) {
		return ade_set_args(L, "o", get_l_Color()->Set(*c));
	}
	return ade_set_args(L, "iiii", static_cast<int>(c->red), static_cast<int>(c->green), static_cast<int>(c->blue),
	                    static_cast<int>(c->alpha));
}
const ade_func l_Team_getColor("getColor", team_getColor, *get_l_Team(), "boolean ReturnType",
                               "Gets the IFF color of the specified Team. False to return raw rgb, true to return "
                               "color object. Defaults to false.",
                               "number, number, number, number | color",
                               "rgb color for the specified team or nil if invalid");

int team_getBreedName(lua_State* L)
{
	int idx = -1;
	if (!ade_get_args(L, "o", get_l_Team()->Get(&idx)) || !team_valid(&idx)) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", "Team");
}
const ade_func l_Team_getBreedName("getBreedName", team_getBreedName, *get_l_Team(), nullptr,
                                   "Gets the engine type name of the handle", "string",
                                   "'Team', or empty string if handle is invalid");

int team_attacks(lua_State* L)
{
	int a = -1;
	int b = -1;
	if (!ade_get_args(L, "oo", get_l_Team()->Get(&a), get_l_Team()->Get(&b)) || !team_valid(&a) || !team_valid(&b)) {
		return ade_set_args(L, "b", false);
	}
	// The order matters: this asks whether the first team attacks the second, which need not hold
	// the other way round.
	return ade_set_args(L, "b", iff_x_attacks_y(a, b));
}
const ade_func l_Team_attacks("attacks", team_attacks, *get_l_Team(), "team", "Checks the IFF status of another team",
                              "boolean", "True if this team attacks the specified team");

} // namespace

} // namespace api
} // namespace scripting
