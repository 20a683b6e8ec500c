// The "Campaign" script library ("ca"): the loaded campaign's next and previous missions, where
// its branches can lead, its custom data, and jumps to any of its missions.

#include "mission/missioncampaign.h"
#include "osapi/dialogs.h"
#include "scripting/ade_api.h"
#include "scripting/api/libs/mission.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/lua/LuaTable.h"

#include <cstring>

namespace scripting {
namespace api {

namespace {

// Gives scripts a view of the global Campaign structure and a way to jump between its missions.
// The library object is made on the first call of the accessor, which first makes sure that the
// Mission library exists; l_Campaign then binds to it before the entries below are constructed
// with it. Reads copy names and custom data out of Campaign onto the Lua stack at the time of the
// call, and nothing is cached here. Only the jump passes a request on to the campaign code.
const ade_lib* get_l_Campaign()
{
	// Made after the Mission library, so the two stand in that order.
	get_l_Mission();
	// A local static is initialised once, on the first call. The object is never deleted, so
	// references to it stay good while other static objects are being destroyed.
	static const ade_lib* lib = new ade_lib("Campaign", nullptr, "ca", "Campaign Library");
	return lib;
}
const ade_lib& l_Campaign = *get_l_Campaign();

// Positions past the campaign's own missions hold nothing of it.
int push_mission_name(lua_State* L, int position)
{
	// Both limits are tested because the mission count and the vector's size are separate values:
	// with a count of 5 but 3 stored entries, position 4 must still be refused. Testing for a
	// negative position first also keeps the later cast to size_t from producing a huge index.
	if (position < 0 || position >= Campaign.num_missions ||
	    position >= static_cast<int>(Campaign.missions.size())) {
		return 0;
	}
	const TQX_string& name = Campaign.missions[static_cast<size_t>(position)].name;
	if (name.empty()) {
		// Returning 0 pushes no result, which a script sees as nil when it assigns the call.
		return 0;
	}
	return ade_set_args(L, "s", name.c_str());
}

int campaign_getNextMissionFilename(lua_State* L)
{
	return push_mission_name(L, Campaign.next_mission);
}
const ade_func l_Campaign_getNextMissionFilename("getNextMissionFilename", campaign_getNextMissionFilename,
                                                 l_Campaign, nullptr, "Gets next mission filename", "string",
                                                 "Next mission filename, or nil if the next mission is invalid");

int campaign_getPrevMissionFilename(lua_State* L)
{
	return push_mission_name(L, Campaign.prev_mission);
}
const ade_func l_Campaign_getPrevMissionFilename("getPrevMissionFilename", campaign_getPrevMissionFilename,
                                                 l_Campaign, nullptr, "Gets previous mission filename", "string",
                                                 "Previous mission filename, or nil if the previous mission is "
                                                 "invalid");

// The jump routine's buffer holds 63 characters.
constexpr size_t Jump_name_room = 63;

// Omitted hub and preserve arguments keep their false defaults. A call without a filename returns
// no value, which scripts can tell apart from the false of a failed jump.
int campaign_jumpToMission(lua_State* L)
{
	const char* filename = nullptr;
	bool hub = false;
	bool preserve = false;
	if (!ade_get_args(L, "s|bb", &filename, &hub, &preserve)) {
		return 0;
	}
	// A cut name could name another mission of the campaign.
	if (strlen(filename) > Jump_name_room) {
		os::dialogs::LuaError(L, "Mission filename '%s' is too long; the maximum is %zu characters.", filename,
		                      Jump_name_room);
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", mission_campaign_jump_to_mission(filename, hub, preserve));
}
const ade_func l_Campaign_jumpToMission(
    "jumpToMission", campaign_jumpToMission, l_Campaign, "string filename, [boolean hub, boolean preserve]",
    "Jumps to a mission based on the filename. Optionally, the player can be sent to a hub mission without setting "
    "missions to skipped or preserve loadout.",
    "boolean",
    "Jumps to a mission, returning true if successful, false if unsuccessful (e.g. the mission could not be found "
    "in the campaign), or nil if no mission was specified.");

// Keys count up from 1 without gaps, so the result works with ipairs and the length operator. When
// there are no valid missions the loop adds nothing and the script gets an empty table rather than
// nil.
int campaign_getValidNextMissions(lua_State* L)
{
	luacpp::LuaTable table = luacpp::LuaTable::create(L);
	int key = 1;
	for (const auto& name : mission_campaign_get_valid_next_missions()) {
		table.addValue(key++, name);
	}
	return ade_set_args(L, "t", &table);
}
const ade_func l_Campaign_getValidNextMissions("getValidNextMissions", campaign_getValidNextMissions, l_Campaign,
                                               nullptr,
                                               "Gets all valid next mission filenames for the current campaign.",
                                               "table", "A list of mission filenames, or an empty table if none are "
                                                        "valid.");

// A virtual variable uses one function for reading and for assigning, hence the check. No path
// here stores anything into Campaign.
int campaign_CustomData(lua_State* L)
{
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "Setting Custom Data is not supported");
	}
	// A new table is filled on every read, so a script that alters it changes only its own copy.
	// Scripts that read many entries should keep the table in a local instead of reading the
	// variable each time.
	luacpp::LuaTable table = luacpp::LuaTable::create(L);
	for (const auto& pair : Campaign.custom_data) {
		table.addValue(pair.first, pair.second);
	}
	return ade_set_args(L, "t", &table);
}
const ade_virtvar l_Campaign_CustomData("CustomData", campaign_CustomData, l_Campaign, nullptr,
                                        "Gets the custom data table for this campaign", "table",
                                        "The campaign's custom data table");

// Answers without building the table that reading CustomData would create.
int campaign_hasCustomData(lua_State* L)
{
	return ade_set_args(L, "b", !Campaign.custom_data.empty());
}
const ade_func l_Campaign_hasCustomData("hasCustomData", campaign_hasCustomData, l_Campaign, nullptr,
                                        "Detects whether the campaign has any custom data", "boolean",
                                        "true if the campaign's custom_data is not empty, false otherwise");

} // namespace

} // namespace api
} // namespace scripting
