// The "medal" script type: one entry of the medal table.

#include "scripting/api/objs/medals.h"

#include "osapi/dialogs.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "stats/medals.h"

namespace scripting {
namespace api {

// The lower bound is tested before the cast to an unsigned type, and the table size is read at
// each call. A table of 18 medals accepts 0 to 17.
bool medal_h::isValid() const
{
	return medal >= 0 && static_cast<size_t>(medal) < Medals.size();
}

namespace {

// The medal of the first argument, after the read-only report of an assignment to a valid handle;
// null when the handle cannot be read (read is false then) or lies outside the table.
const medal_stuff* medal_args(lua_State* L, bool* read)
{
	// Two failures end in a null result, and the read flag tells them apart: callers push nothing
	// when it is false, and an error value when the handle was read but lies outside the table.
	medal_h h;
	*read = ade_get_args(L, "o", l_Medal.Get(&h)) > 0;
	if (!*read || !h.isValid()) {
		return nullptr;
	}
	// Only a handle inside the table gets this far, so an assignment through an invalid one
	// returns its error value without this report.
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	return &Medals[static_cast<size_t>(h.medal)];
}

// The accessor is a template argument, not a run-time one, because a Lua function takes nothing
// but the state. Each field thus gets a plain function of its own, while the handle checks stay in
// one place.
template <const char* (*Text)(const medal_stuff&)>
int medal_text(lua_State* L)
{
	bool read = false;
	const medal_stuff* m = medal_args(L, &read);
	if (!read) {
		// An unreadable handle pushes nothing, so the script gets nil and not an empty string.
		return 0;
	}
	return m == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "s", Text(*m));
}

// The same path as medal_text for whole numbers, with 0 as the error value.
template <int (*Number)(const medal_stuff&)>
int medal_number(lua_State* L)
{
	bool read = false;
	const medal_stuff* m = medal_args(L, &read);
	if (!read) {
		return 0;
	}
	return m == nullptr ? ade_set_error(L, "i", 0) : ade_set_args(L, "i", Number(*m));
}

// This accessor and those below share the signature the two templates expect. They receive a
// reference to an entry already checked by medal_args, so they need no test of their own.
const char* name_of(const medal_stuff& m)
{
	return m.name;
}
// Asks the entry's method and not a plain field, unlike name_of.
const char* display_name_of(const medal_stuff& m)
{
	return m.get_display_name();
}
const char* bitmap_of(const medal_stuff& m)
{
	return m.bitmap;
}
int num_mods_of(const medal_stuff& m)
{
	return m.num_versions;
}
// Turns the flag into the number of the first version: 1 when it is set, 0 when it is not.
int first_mod_of(const medal_stuff& m)
{
	return m.version_starts_at_1 ? 1 : 0;
}
int kills_needed_of(const medal_stuff& m)
{
	return m.kills_needed;
}

const ade_virtvar l_Medal_Name("Name", medal_text<&name_of>, l_Medal, nullptr, "The name of the medal", "string",
                               "The name");
const ade_virtvar l_Medal_DisplayName("DisplayName", medal_text<&display_name_of>, l_Medal, nullptr,
                                      "The display name of the medal", "string", "The display name");
const ade_virtvar l_Medal_Bitmap("Bitmap", medal_text<&bitmap_of>, l_Medal, nullptr, "The bitmap of the medal",
                                 "string", "The bitmap");
const ade_virtvar l_Medal_NumMods("NumMods", medal_number<&num_mods_of>, l_Medal, nullptr,
                                  "The number of mods of the medal", "number", "The number of mods");
const ade_virtvar l_Medal_FirstMod("FirstMod", medal_number<&first_mod_of>, l_Medal, nullptr,
                                   "The first mod of the medal. Some start at 1, some start at 0", "number",
                                   "The first mod");
const ade_virtvar l_Medal_KillsNeeded("KillsNeeded", medal_number<&kills_needed_of>, l_Medal, nullptr,
                                      "The number of kills needed to earn this badge. If not a badge, then returns 0",
                                      "number", "The number of kills needed");

// Compares the stored position alone, so an invalid handle is simply not the rank medal.
int medal_isRank(lua_State* L)
{
	medal_h h;
	// An unreadable argument gives nil, which a script can tell from the false of a medal that is
	// not the rank medal.
	if (!ade_get_args(L, "o", l_Medal.Get(&h))) {
		return 0;
	}
	return ade_set_args(L, "b", h.medal == Rank_medal_index);
}
const ade_func l_Medal_isRank("isRank", medal_isRank, l_Medal, nullptr, "Detects whether medal is the rank medal",
                              "boolean", "true if yes, false if not, nil if a syntax/type error occurs");

} // namespace

} // namespace api
} // namespace scripting
