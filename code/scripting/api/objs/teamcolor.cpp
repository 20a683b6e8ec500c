// The "teamcolor" script type: an index into the team colour names, valid while the name has
// its colours.

#include "globalincs/alphacolors.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"

#include <cmath>

namespace scripting {
namespace api {

namespace {

// Gives scripts read-only access to team colours by name. A handle is an index into Team_Names,
// and that name is the key into Team_Colors, so there are two levels of validity: the index is in
// range, or the name also has colours. Printing and comparing need the first, while the properties
// need the second. Attempts to assign are reported and change nothing.
bool in_names(int i)
{
	return i >= 0 && static_cast<size_t>(i) < Team_Names.size();
}
bool teamcolor_valid(const void* v)
{
	const int i = *static_cast<const int*>(v);
	// The range test must stay first, as it guards the indexing of Team_Names on its right.
	return in_names(i) && Team_Colors.count(Team_Names[static_cast<size_t>(i)]) > 0;
}
const ade_validator l_TeamColor_validator(*get_l_TeamColor(), &teamcolor_valid);

int teamcolor_tostring(lua_State* L)
{
	int idx = -1;
	// Needs only a name, so a handle whose colours are missing still prints, whereas the Name
	// property returns an empty string for it.
	if (!ade_get_args(L, "o", get_l_TeamColor()->Get(&idx)) || !in_names(idx)) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", Team_Names[static_cast<size_t>(idx)].c_str());
}
const ade_func l_TeamColor_tostring("__tostring", teamcolor_tostring, *get_l_TeamColor(), nullptr, "Team color name",
                                    "string", "Team color name, or an empty string if handle is invalid");

int teamcolor_eq(lua_State* L)
{
	int a = -1;
	int b = -1;
	if (!ade_get_args(L, "oo", get_l_TeamColor()->Get(&a), get_l_TeamColor()->Get(&b)) || !in_names(a) ||
	    !in_names(b)) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", a == b);
}
const ade_func l_TeamColor_eq("__eq", teamcolor_eq, *get_l_TeamColor(), "teamcolor, teamcolor",
                              "Checks if the two team colors are equal", "boolean", "true if equal, false otherwise");

int teamcolor_Name(lua_State* L)
{
	int idx = -1;
	if (!ade_get_args(L, "o", get_l_TeamColor()->Get(&idx)) || !teamcolor_valid(&idx)) {
		return ade_set_error(L, "s", "");
	}
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "Setting Team Color Name is not supported");
	}
	return ade_set_args(L, "s", Team_Names[static_cast<size_t>(idx)].c_str());
}
const ade_virtvar l_TeamColor_Name("Name", teamcolor_Name, *get_l_TeamColor(), nullptr, "The team color name",
                                   "string", "Team color name, or empty string if handle is invalid");

// Maps 0.0 to 1.0 onto 0 to 255, rounding to nearest: 0.5 gives 127.5 and so 128, where a plain
// cast would give 127. Values outside that range are not clamped.
int to_byte(float f)
{
	return static_cast<int>(std::lround(f * 255.0f));
}

// Stripe picks both the error text and the colour part, so BaseColor and StripeColor share the
// checks and the conversion.
template <bool Stripe>
int teamcolor_colour(lua_State* L)
{
	int idx = -1;
	if (!ade_get_args(L, "o", get_l_TeamColor()->Get(&idx)) || !teamcolor_valid(&idx)) {
		return 0;
	}
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, Stripe ? "Setting Team Color Stripe is not supported"
		                                : "Setting Team Color Base is not supported");
	}
	// The subscript would insert an entry for an unknown name; teamcolor_valid above has already
	// made sure the name is present.
	const team_color& tc = Team_Colors[Team_Names[static_cast<size_t>(idx)]];
	const auto& part = Stripe ? tc.stripe : tc.base;
	color c;
	gr_init_alphacolor(&c, to_byte(part.r), to_byte(part.g), to_byte(part.b), 255, 1);
	return ade_set_args(L, "o", get_l_Color()->Set(c));
}
const ade_virtvar l_TeamColor_BaseColor("BaseColor", teamcolor_colour<false>, *get_l_TeamColor(), nullptr,
                                        "Team color base color", "color",
                                        "Team color base color, or nil if handle is invalid");
const ade_virtvar l_TeamColor_StripeColor("StripeColor", teamcolor_colour<true>, *get_l_TeamColor(), nullptr,
                                          "Team color stripe color", "color",
                                          "Team color stripe color, or nil if handle is invalid");

} // namespace

} // namespace api
} // namespace scripting
