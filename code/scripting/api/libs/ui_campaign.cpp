// The campaign room library of "UserInterface": the list of campaigns, and choosing or restarting
// one, through the engine's campaign room.

#include "globalincs/systemvars.h"
#include "menuui/readyroom.h"
#include "mission/missioncampaign.h"
#include "osapi/dialogs.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "scripting/ade_args.h"
#include "scripting/api/libs/ui.h"
#include "scripting/lua/LuaTable.h"

#include <lua.hpp>

#include <algorithm>

namespace scripting {
namespace api {

namespace {

const ade_lib& get_l_UserInterface_Campaign()
{
	// Made on the first call and never deleted, so the entries registered below can rely on it
	// during static initialisation.
	static const ade_lib* lib =
	    new ade_lib("CampaignMenu", &l_UserInterface, nullptr, "API for accessing data related to the campaign menu.");
	return *lib;
}
const ade_lib& l_UserInterface_Campaign = get_l_UserInterface_Campaign();

// Loading a campaign replaces formulas that a running mission still evaluates.
bool outside_mission(lua_State* L, const char* entry)
{
	// The entry name goes into the message so that the script's author can tell which call was
	// refused. Callers must return without touching the campaign when this gives false.
	if (Game_mode & GM_IN_MISSION) {
		os::dialogs::LuaError(L, "%s cannot load a campaign while a mission is running!", entry);
		return false;
	}
	return true;
}

int l_UserInterface_Campaign_loadCampaignList_f(lua_State* L)
{
	if (!outside_mission(L, "loadCampaignList")) {
		return ade_set_args(L, "b", false);
	}
	// The engine function returns true when something went wrong, and the script expects true for
	// success, hence the negation. A refusal by outside_mission also gives false, so the script
	// cannot tell the two apart by the result alone.
	return ade_set_args(L, "b", !campaign_build_campaign_list());
}
const ade_func l_UserInterface_Campaign_loadCampaignList("loadCampaignList",
                                                         l_UserInterface_Campaign_loadCampaignList_f,
                                                         l_UserInterface_Campaign, nullptr,
                                                         "Loads the list of available campaigns", "boolean",
                                                         "false if the current campaign could not be loaded, true "
                                                         "otherwise");

int l_UserInterface_Campaign_getCampaignList_f(lua_State* L)
{
	// The three tables run in parallel: the same index in each one belongs to the same campaign.
	luacpp::LuaTable names = luacpp::LuaTable::create(L);
	luacpp::LuaTable files = luacpp::LuaTable::create(L);
	luacpp::LuaTable descs = luacpp::LuaTable::create(L);
	// The loop reads both vectors by position, so it stops at the shortest of the three counts.
	// With Num_campaigns at 5, five names and four file names, it lists four campaigns.
	const int n = std::min({Num_campaigns, static_cast<int>(Campaign_names.size()),
	                        static_cast<int>(Campaign_file_names.size())});
	for (int i = 0; i < n; ++i) {
		const auto at = static_cast<size_t>(i);
		// Lua arrays start at 1, so the campaign at position 0 is stored under 1.
		names.addValue(i + 1, Campaign_names[at]);
		files.addValue(i + 1, Campaign_file_names[at]);
		// Descriptions do not limit the count above. A campaign past the end of that vector still
		// gets an entry, an empty one, so the third table has no gaps.
		descs.addValue(i + 1, at < Campaign_descs.size() ? Campaign_descs[at] : TQX_string());
	}
	// This must follow the loop, which still reads the lists. Because they are given up here, a
	// script should call loadCampaignList again before it asks for the list another time.
	mission_campaign_free_list();
	return ade_set_args(L, "ttt", &names, &files, &descs);
}
const ade_func l_UserInterface_Campaign_getCampaignList("getCampaignList", l_UserInterface_Campaign_getCampaignList_f,
                                                        l_UserInterface_Campaign, nullptr,
                                                        "Get the campaign name and description lists",
                                                        "table, table, table",
                                                        "Three tables with the names, file names, and descriptions "
                                                        "of the campaigns");

int l_UserInterface_Campaign_selectCampaign_f(lua_State* L)
{
	const char* filename = nullptr;
	// The name is read first, so a call without one returns false with no mission error. The
	// mission check runs only when there is a name to load.
	if (!ade_get_args(L, "s", &filename) || !outside_mission(L, "selectCampaign")) {
		return ade_set_args(L, "b", false);
	}
	campaign_select_campaign(filename);
	// The pilot is saved after the selection so that the file holds the new choice. Without a
	// current player there is nothing to save, and the entry still returns true.
	if (Player != nullptr) {
		Pilot.save_player(Player);
	}
	return ade_set_args(L, "b", true);
}
const ade_func l_UserInterface_Campaign_selectCampaign("selectCampaign", l_UserInterface_Campaign_selectCampaign_f,
                                                       l_UserInterface_Campaign, "string campaign_file",
                                                       "Selects the specified campaign file name", "boolean",
                                                       "Returns true regardless of the result of loading the "
                                                       "campaign; false if no file name was given");

int l_UserInterface_Campaign_resetCampaign_f(lua_State* L)
{
	const char* filename = nullptr;
	if (!ade_get_args(L, "s", &filename) || !outside_mission(L, "resetCampaign")) {
		return ade_set_args(L, "b", false);
	}
	// As with selectCampaign, the true below only says that a name was given and no mission was
	// running. It does not report how the reset went.
	campaign_reset(filename);
	return ade_set_args(L, "b", true);
}
const ade_func l_UserInterface_Campaign_resetCampaign("resetCampaign", l_UserInterface_Campaign_resetCampaign_f,
                                                      l_UserInterface_Campaign, "string campaign_file",
                                                      "Resets the campaign's progress and starts it again", "boolean",
                                                      "true, or false if no file name was given");

} // namespace

} // namespace api
} // namespace scripting
