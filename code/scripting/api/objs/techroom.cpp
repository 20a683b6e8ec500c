// The tech room's script types: "sim_mission", one mission of the simulator's lists, and
// "cutscene_info", one cutscene of the cutscene table.

#include "scripting/api/objs/techroom.h"

#include "cutscene/cutscenes.h"
#include "menuui/readyroom.h"
#include "osapi/dialogs.h"
#include "pilotfile/pilotfile.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"

#include <lua.hpp>

namespace scripting {
namespace api {

// Picks the list by isCMission, then checks the index against that list's current size. In a list
// of five missions, index 4 gives a record and index 5 gives null. The sim_mission_h::isValid in
// the header tests just the sign, so callers must check this result for null.
sim_mission* sim_mission_h::get() const
{
	// The reference matters: the address handed back must lie in the global list, not in a local
	// copy that dies on return. Don't keep the pointer across a change to the list.
	auto& list = isCMission ? Sim_CMissions : Sim_Missions;
	return missionIdx >= 0 && static_cast<size_t>(missionIdx) < list.size() ? &list[static_cast<size_t>(missionIdx)]
	                                                                       : nullptr;
}

// Accepts 0 to size - 1, so a default handle, whose index is -1, is invalid, as is any index in an
// empty table.
bool cutscene_info_h::isValid() const
{
	return cutscene >= 0 && static_cast<size_t>(cutscene) < Cutscenes.size();
}

// Returns the table's own entry, not a copy, which is what lets the isVisible setter change its
// flags. The pointer is null for an invalid handle.
cutscene_info* cutscene_info_h::get() const
{
	return isValid() ? &Cutscenes[static_cast<size_t>(cutscene)] : nullptr;
}

namespace {

constexpr const char* Read_only = "This property is read only.";

// ---- sim_mission ---------------------------------------------------------------------------------

// The handle of the first argument, after the read-only report of an assignment; false when it
// cannot be read.
bool mission_args(lua_State* L, sim_mission_h* h)
{
	if (!ade_get_args(L, "o", l_TechRoomMission.Get(h))) {
		return false;
	}
	// The report does not turn the result into false: the caller goes on and answers with the
	// current value, and nothing is written.
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, Read_only);
	}
	return true;
}

// A position past the current list reads as an empty mission.
template <TQX_string sim_mission::*Field>
int mission_text(lua_State* L)
{
	sim_mission_h h;
	if (!mission_args(L, &h)) {
		return 0;
	}
	// The record is looked up on each access because the handle stores a position and no pointer.
	const sim_mission* m = h.get();
	return ade_set_args(L, "s", m != nullptr ? (m->*Field).c_str() : "");
}

// The member pointer is a template argument, so each text property gets its own plain function
// while the code is written once. The nullptr after the class stands where isVisible of the
// cutscene names "boolean", the type it accepts in an assignment.
const ade_virtvar l_TechRoomMission_Name("Name", mission_text<&sim_mission::name>, l_TechRoomMission, nullptr,
                                         "The name of the mission", "string", "The name");
const ade_virtvar l_TechRoomMission_Filename("Filename", mission_text<&sim_mission::filename>, l_TechRoomMission,
                                             nullptr, "The filename of the mission", "string", "The filename");
const ade_virtvar l_TechRoomMission_Description("Description", mission_text<&sim_mission::mission_desc>,
                                                l_TechRoomMission, nullptr, "The mission description", "string",
                                                "The description");
const ade_virtvar l_TechRoomMission_Author("Author", mission_text<&sim_mission::author>, l_TechRoomMission, nullptr,
                                           "The mission author", "string", "The author");

int mission_isVisible(lua_State* L)
{
	sim_mission_h h;
	if (!mission_args(L, &h)) {
		return 0;
	}
	const sim_mission* m = h.get();
	// The stored value is turned into a real boolean, and a position outside the list counts as
	// not visible.
	return ade_set_args(L, "b", m != nullptr && m->visible != 0);
}
const ade_virtvar l_TechRoomMission_isVisible("isVisible", mission_isVisible, l_TechRoomMission, nullptr,
                                              "If the mission should be visible by default", "boolean",
                                              "true if visible, false if not visible");

int mission_isCampaignMission(lua_State* L)
{
	sim_mission_h h;
	if (!mission_args(L, &h)) {
		return 0;
	}
	// Answers from the handle alone, without a lookup, so it gives the list the handle refers to
	// even when the position lies outside it.
	return ade_set_args(L, "b", h.isCMission);
}
const ade_virtvar l_TechRoomMission_isCampaignMission("isCampaignMission", mission_isCampaignMission,
                                                      l_TechRoomMission, nullptr, "If the mission is campaign or single",
                                                      "boolean", "true if campaign, false if single");

// ---- cutscene_info -------------------------------------------------------------------------------

bool cutscene_args(lua_State* L, cutscene_info_h* h)
{
	if (!ade_get_args(L, "o", l_TechRoomCutscene.Get(h))) {
		return false;
	}
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, Read_only);
	}
	return true;
}

// The array size is part of the member pointer's type, so N must equal the declared length of the
// field. If name or filename stops being 32 characters long, the registrations below no longer
// compile until their number is changed too.
template <size_t N, char (cutscene_info::*Field)[N]>
int cutscene_text(lua_State* L)
{
	cutscene_info_h h;
	if (!cutscene_args(L, &h)) {
		return 0;
	}
	const cutscene_info* c = h.get();
	return ade_set_args(L, "s", c != nullptr ? c->*Field : "");
}

const ade_virtvar l_TechRoomCutscene_Name("Name", cutscene_text<32, &cutscene_info::name>, l_TechRoomCutscene,
                                          nullptr, "The name of the cutscene", "string", "The cutscene name");
const ade_virtvar l_TechRoomCutscene_Filename("Filename", cutscene_text<32, &cutscene_info::filename>,
                                              l_TechRoomCutscene, nullptr, "The filename of the cutscene", "string",
                                              "The cutscene filename");

int cutscene_Description(lua_State* L)
{
	cutscene_info_h h;
	if (!cutscene_args(L, &h)) {
		return 0;
	}
	const cutscene_info* c = h.get();
	// Returning no values gives the script nil. An invalid handle and a cutscene without a
	// description therefore look the same here, whereas Name and Filename answer an invalid handle
	// with an empty string.
	if (c == nullptr || c->description == nullptr) {
		return 0;
	}
	return ade_set_args(L, "s", c->description);
}
const ade_virtvar l_TechRoomCutscene_Description("Description", cutscene_Description, l_TechRoomCutscene, nullptr,
                                                 "The cutscene description", "string", "The cutscene description");

// Never_viewable outranks the other two flags: a cutscene with both Viewable and Never_viewable
// set is hidden, while Always_viewable alone is enough to show it.
bool cutscene_visible(const cutscene_info& c)
{
	return (c.flags[Cutscene::Cutscene_Flags::Viewable] || c.flags[Cutscene::Cutscene_Flags::Always_viewable]) &&
	       !c.flags[Cutscene::Cutscene_Flags::Never_viewable];
}

// An assignment changes the flag the player's progress keeps, and saves that progress at once. A
// handle outside the table, or a value that is no boolean, writes nothing.
int cutscene_isVisible(lua_State* L)
{
	cutscene_info_h h;
	bool visible = false;
	// The boolean is optional because this one function serves both reading, where no value is
	// passed, and assigning.
	if (!ade_get_args(L, "o|b", l_TechRoomCutscene.Get(&h), &visible)) {
		return 0;
	}
	cutscene_info* c = h.get();
	if (c == nullptr) {
		return ade_set_args(L, "b", false);
	}
	if (class_member_assigning(L)) {
		// Tests the type of the raw Lua value, since the local variable alone cannot tell a given
		// false from its initial false.
		if (!lua_isboolean(L, 2)) {
			// The framework has reported the value already.
			return ade_set_args(L, "b", cutscene_visible(*c));
		}
		// Set the flag before saving, or the save would miss the change. The other two flags are
		// untouched, so assigning false to an Always_viewable cutscene still returns true below.
		c->flags.set(Cutscene::Cutscene_Flags::Viewable, visible);
		Pilot.save_savefile();
	}
	return ade_set_args(L, "b", cutscene_visible(*c));
}
const ade_virtvar l_TechRoomCutscene_isVisible("isVisible", cutscene_isVisible, l_TechRoomCutscene, "boolean",
                                               "If the cutscene should be visible by default", "boolean",
                                               "true if visible, false if not visible");

int cutscene_CustomData(lua_State* L)
{
	cutscene_info_h h;
	if (!cutscene_args(L, &h)) {
		return 0;
	}
	const cutscene_info* c = h.get();
	// An invalid handle yields a new empty table rather than nil, so a script can index the result
	// without testing it first.
	if (c == nullptr) {
		lua_newtable(L);
		return 1;
	}
	return class_push_custom_data(L, c->custom_data);
}
const ade_virtvar l_TechRoomCutscene_CustomData("CustomData", cutscene_CustomData, l_TechRoomCutscene, nullptr,
                                                "Gets the custom data table for this cutscene", "table",
                                                "The cutscene's custom data table");

int cutscene_hasCustomData(lua_State* L)
{
	cutscene_info_h h;
	// This is a method and not a property, so there is no assignment to refuse and cutscene_args
	// is not needed.
	if (!ade_get_args(L, "o", l_TechRoomCutscene.Get(&h))) {
		return 0;
	}
	const cutscene_info* c = h.get();
	return ade_set_args(L, "b", c != nullptr && !c->custom_data.empty());
}
const ade_func l_TechRoomCutscene_hasCustomData("hasCustomData", cutscene_hasCustomData, l_TechRoomCutscene, nullptr,
                                                "Detects whether the cutscene has any custom data", "boolean",
                                                "true if the cutscene's custom_data is not empty, false otherwise");

} // namespace

} // namespace api
} // namespace scripting
