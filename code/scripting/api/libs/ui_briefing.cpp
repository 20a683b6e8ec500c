// The briefing and command briefing screen libraries of "UserInterface": the engine's briefing in
// its script mode, with the map drawn into the document's rectangle.

#include "gamesequence/gamesequence.h"
#include "mission/missionbriefcommon.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "missionui/loadout_exchange.h"
#include "missionui/missionbrief.h"
#include "missionui/missionbrief_internal.h"
#include "missionui/missioncmdbrief.h"
#include "missionui/missionscreencommon.h"
#include "missionui/missionshipchoice.h"
#include "model/model.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "scripting/api/libs/ui.h"
#include "scripting/api/libs/ui_speech.h"
#include "scripting/api/objs/class_draw.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/enums.h"
#include "vantor2/vantor2.h"

#include <lua.hpp>

namespace scripting {
namespace api {

namespace {

// ---- Briefing -----------------------------------------------------------------------------------

const ade_lib& get_l_UserInterface_Brief()
{
	// Built on the first call and never deleted, so the object exists whenever another static
	// initialiser asks for it, whatever order those run in. Later calls return the same library.
	static const ade_lib* lib =
	    new ade_lib("Briefing", &l_UserInterface, nullptr, "API for accessing data related to the briefing UI.");
	return *lib;
}
const ade_lib& l_UserInterface_Brief = get_l_UserInterface_Brief();

// Statics in one file are initialised from top to bottom, so this must stay below
// l_UserInterface_Brief, the reference it is built on.
const ui_speech::family l_UserInterface_Brief_speech =
    ui_speech::make_family<SPEECH_BRIEFINGS>(l_UserInterface_Brief);

// The team whose briefing the player sees: the own team in a team network game, else the first.
int briefing_team()
{
	// The null test on Net_player has to stay ahead of the read on the next line. In a team game
	// without a net player the function falls through to team 0.
	if ((Game_mode & GM_MULTIPLAYER) && (The_mission.game_type & MISSION_TYPE_MULTI_TEAMS) && Net_player != nullptr) {
		// The clamp keeps the result at 0 or 1, so a team of -1 gives 0 and a team of 3 gives 1.
		// getBriefing puts this number straight into the handle it returns.
		return std::clamp(Net_player->p_info.team, 0, 1);
	}
	return 0;
}

// The map and stage entries work on the briefing that the initialisation selects.
bool briefing_ready(lua_State* L)
{
	// Both conditions are checked because either one alone leaves the map code without something
	// to work on. The callers skip their engine call when this returns false, so a script that
	// forgot initBriefing gets an error message and no map work is done.
	if (!Brief_inited || Briefing == nullptr) {
		os::dialogs::LuaError(L, "The briefing is not initialized; call initBriefing first!");
		return false;
	}
	return true;
}

int l_UserInterface_Brief_getBriefingMusicName_f(lua_State* L)
{
	return ade_set_args(L, "s", common_music_get_filename(0));
}
const ade_func l_UserInterface_Brief_getBriefingMusicName("getBriefingMusicName",
                                                          l_UserInterface_Brief_getBriefingMusicName_f,
                                                          l_UserInterface_Brief, nullptr,
                                                          "Gets the file name of the music file to play for the "
                                                          "briefing.",
                                                          "string", "The file name or empty if no music");

int l_UserInterface_Brief_runBriefingStageHook_f(lua_State* L)
{
	int old_stage = 0;
	int new_stage = 0;
	// The return value is the number of arguments read, so anything but 2 means that a stage
	// number is missing or has the wrong type, and no hook runs.
	if (ade_get_args(L, "ii", &old_stage, &new_stage) != 2) {
		os::dialogs::LuaError(L, "Bad arguments given to ui.runBriefingStageHook!");
		return 0;
	}
	// Scripts count stages from 1 and the hook counts from 0, so runBriefingStageHook(1, 2) fires
	// it with 0 and 1. Neither number is checked against the stage count here; an old stage of 0
	// goes on as -1.
	common_fire_stage_script_hook(old_stage - 1, new_stage - 1);
	return 0;
}
const ade_func l_UserInterface_Brief_runBriefingStageHook("runBriefingStageHook",
                                                          l_UserInterface_Brief_runBriefingStageHook_f,
                                                          l_UserInterface_Brief, "number oldStage, number newStage",
                                                          "Run $On Briefing Stage: hooks.", nullptr, nullptr);

int l_UserInterface_Brief_initBriefing_f(lua_State*)
{
	// A script has to call this before drawBriefingMap, checkStageIcons and the four stage
	// entries, since each of them goes through briefing_ready. The other entries of this library
	// do not make that check.
	brief_init(true);
	return 0;
}
const ade_func l_UserInterface_Brief_initBriefing("initBriefing", l_UserInterface_Brief_initBriefing_f,
                                                  l_UserInterface_Brief, nullptr,
                                                  "Initializes the briefing and prepares the map for drawing. Also "
                                                  "handles various non-UI housekeeping tasks and compacts the stages "
                                                  "to remove those that should not be shown.",
                                                  nullptr, nullptr);

int l_UserInterface_Brief_closeBriefing_f(lua_State*)
{
	// Passes the same true that initBriefing gives to brief_init, so the briefing is closed in the
	// mode it was opened in. Change the two together.
	brief_close(true);
	brief_unpause();
	return 0;
}
const ade_func l_UserInterface_Brief_closeBriefing("closeBriefing", l_UserInterface_Brief_closeBriefing_f,
                                                   l_UserInterface_Brief, nullptr,
                                                   "Closes the briefing and pauses the briefing map. Required after "
                                                   "using the briefing API!",
                                                   nullptr, nullptr);

int l_UserInterface_Brief_getBriefing_f(lua_State* L)
{
	// The handle carries the team number from briefing_team, which is 0 or 1. There is no
	// briefing_ready check, so the call raises no error before initBriefing.
	return ade_set_args(L, "o", l_Brief.Set(briefing_team()));
}
const ade_func l_UserInterface_Brief_getBriefing("getBriefing", l_UserInterface_Brief_getBriefing_f,
                                                 l_UserInterface_Brief, nullptr,
                                                 "Get the briefing for the current team.", "briefing",
                                                 "The briefing data");

// A campaign is moved on only while one is being played.
bool in_campaign()
{
	// This is more than a test. Outside campaign mode it also posts the main menu event, so
	// exitLoop and skipMission then send the player to the main menu and leave the campaign as it
	// is. Do not call it just to ask whether a campaign is being played.
	if (!(Game_mode & GM_CAMPAIGN_MODE)) {
		gameseq_post_event(GS_EVENT_MAIN_MENU);
		return false;
	}
	return true;
}

int l_UserInterface_Brief_exitLoop_f(lua_State*)
{
	if (in_campaign()) {
		mission_campaign_exit_loop();
	}
	return 0;
}
const ade_func l_UserInterface_Brief_exitLoop("exitLoop", l_UserInterface_Brief_exitLoop_f, l_UserInterface_Brief,
                                              nullptr, "Skips the current mission, exits the campaign loop, and "
                                                       "starts the next mission.",
                                              nullptr, nullptr);

int l_UserInterface_Brief_skipMission_f(lua_State*)
{
	if (in_campaign()) {
		mission_campaign_skip_to_next();
	}
	return 0;
}
const ade_func l_UserInterface_Brief_skipMission("skipMission", l_UserInterface_Brief_skipMission_f,
                                                 l_UserInterface_Brief, nullptr,
                                                 "Skips the current mission and starts the next mission.", nullptr,
                                                 nullptr);

int l_UserInterface_Brief_skipTraining_f(lua_State*)
{
	// Unlike exitLoop and skipMission, this does not go through in_campaign, so no main menu event
	// is posted from here; the engine call alone decides what follows.
	brief_skip_training_confirmed();
	return 0;
}
const ade_func l_UserInterface_Brief_skipTraining("skipTraining", l_UserInterface_Brief_skipTraining_f,
                                                  l_UserInterface_Brief, nullptr,
                                                  "Skips the current training mission and starts the next one.",
                                                  nullptr, nullptr);

// commitToMission uses the engine's commit code as an index into this table, so the entries must
// stay in the numeric order of those codes. Code 2, for example, gives
// LE_COMMIT_PLAYER_NO_WEAPONS. A new code needs its entry at the matching position, or every later
// one shifts.
const lua_enum Commit_results[] = {
    LE_COMMIT_SUCCESS,
    LE_COMMIT_FAIL,
    LE_COMMIT_PLAYER_NO_WEAPONS,
    LE_COMMIT_NO_REQUIRED_WEAPON,
    LE_COMMIT_NO_REQUIRED_WEAPON_MULTIPLE,
    LE_COMMIT_BANK_GAP_ERROR,
    LE_COMMIT_PLAYER_NO_SLOT,
    LE_COMMIT_MULTI_PLAYERS_NO_SHIPS,
    LE_COMMIT_MULTI_NOT_ALL_ASSIGNED,
    LE_COMMIT_MULTI_NO_PRIMARY,
    LE_COMMIT_MULTI_NO_SECONDARY,
};

int l_UserInterface_Brief_commitToMission_f(lua_State* L)
{
	// The multiplayer branch stores no result, so this starting value is what the script gets
	// there. Only the single player branch replaces it with the code from commit_pressed.
	int result = COMMIT_SUCCESS;
	if (Game_mode & GM_MULTIPLAYER) {
		multi_ts_commit_pressed();
	} else {
		result = static_cast<int>(commit_pressed(false));
	}
	// The count comes from the table itself and follows it when entries are added. With eleven
	// entries the codes 0 to 10 are looked up, while -1 or 11 would read outside the array and is
	// reported as LE_COMMIT_FAIL instead.
	constexpr int count = static_cast<int>(sizeof(Commit_results) / sizeof(Commit_results[0]));
	const lua_enum e = result >= 0 && result < count ? Commit_results[result] : LE_COMMIT_FAIL;
	return ade_set_args(L, "o", l_Enum.Set(enum_h(e)));
}
const ade_func l_UserInterface_Brief_commitToMission("commitToMission", l_UserInterface_Brief_commitToMission_f,
                                                     l_UserInterface_Brief, nullptr,
                                                     "Commits to the current mission with current loadout data, and "
                                                     "starts the mission. Returns one of the COMMIT_ enums to "
                                                     "indicate any errors.",
                                                     "enumeration", "the error value");

int l_UserInterface_Brief_renderBriefingModel_f(lua_State* L)
{
	const char* qmf = nullptr;
	float closeup_zoom = 0.0f;
	vec3d* closeup_pos = nullptr;
	int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
	float rot = 40.0f, pitch = 0.0f, bank = 0.0f;
	float zoom = 1.3f;
	bool lighting = true;
	bool jumpnode = false;
	// The seven arguments before the bar are required, and without them the call ends with false.
	// The six after it are optional and keep the values set above when the script leaves them out.
	if (!ade_get_args(L, "sfoiiii|ffffbb", &qmf, &closeup_zoom, l_Vector.GetPtr(&closeup_pos), &x1, &y1, &x2, &y2,
	                  &rot, &pitch, &bank, &zoom, &lighting, &jumpnode)) {
		return ade_set_error(L, "b", false);
	}
	// Only reversed corners are refused. A rectangle with x1 equal to x2, or y1 equal to y2,
	// passes this test and goes on to the renderer.
	if (x2 < x1 || y2 < y1) {
		return ade_set_args(L, "b", false);
	}
	const matrix orient = tech_orientation(rot, pitch, bank);
	// The jump node flag only switches the model kind; the name, closeup zoom and position are
	// passed on either way. The result goes back to the script, so false can mean bad arguments, a
	// reversed rectangle or a model that was not drawn.
	const bool drawn = render_tech_model(jumpnode ? TECH_JUMP_NODE : TECH_QMF, x1, y1, x2, y2, zoom, lighting, -1,
	                                     &orient, qmf, closeup_zoom, closeup_pos, "", {});
	return ade_set_args(L, "b", drawn);
}
const ade_func l_UserInterface_Brief_renderBriefingModel(
    "renderBriefingModel", l_UserInterface_Brief_renderBriefingModel_f, l_UserInterface_Brief,
    "string QmfName, number CloseupZoom, vector CloseupPos, number X1, number Y1, number X2, number Y2, [number "
    "RotationPercent =0, number PitchPercent =0, number BankPercent=40, number Zoom=1.3, boolean Lighting=true, "
    "boolean Jumpnode=false]",
    "Draws a model in the briefing closeup rectangle", "boolean", "true if successful, false otherwise");

int l_UserInterface_Brief_drawBriefingMap_f(lua_State* L)
{
	int x = 0, y = 0;
	int width = 888, height = 371;
	// The return value counts the arguments read, so less than 2 means that x or y is missing.
	// Width and height may be left out and then stay at 888 and 371.
	if (ade_get_args(L, "ii|ii", &x, &y, &width, &height) < 2) {
		os::dialogs::LuaError(L, "X and Y coordinates not provided!");
		return 0;
	}
	// The script gives a corner and a size, while the shared bscreen keeps two corners. With x =
	// 100, y = 50 and the default size the map spans 100 to 988 across and 50 to 421 down. This is
	// stored on each call, even if the readiness check below then fails.
	bscreen.map_x1 = x;
	bscreen.map_x2 = x + width;
	bscreen.map_y1 = y;
	bscreen.map_y2 = y + height;
	// Script coordinates are taken as actual screen pixels, so the map must not be scaled again.
	bscreen.resize = GR_RESIZE_NONE;
	if (briefing_ready(L)) {
		// The rectangle has to be in bscreen before this call, which draws with it. The frame time
		// is passed along, so the map's movement keeps pace with real time only if the script
		// calls this once per frame.
		brief_do_frame(flFrametime, true);
	}
	return 0;
}
const ade_func l_UserInterface_Brief_drawBriefingMap("drawBriefingMap", l_UserInterface_Brief_drawBriefingMap_f,
                                                     l_UserInterface_Brief,
                                                     "number x, number y, [number width = 888, number height = 371]",
                                                     "Draws the briefing map for the current mission at the "
                                                     "specified coordinates. Note that the briefing map must be "
                                                     "drawn every frame.",
                                                     nullptr, nullptr);

int l_UserInterface_Brief_checkStageIcons_f(lua_State* L)
{
	int x = 0, y = 0;
	if (ade_get_args(L, "ii", &x, &y) < 2) {
		os::dialogs::LuaError(L, "X and Y coordinates not provided!");
		return 0;
	}
	if (!briefing_ready(L)) {
		return 0;
	}
	// This must run before the icon is fetched, because it takes the mouse position that decides
	// which icon is selected. Asking for the icon first would answer for an earlier position.
	brief_check_for_anim(true, x, y);
	const brief_icon* icon = brief_get_closeup_icon();
	// Returning 0 hands no values to Lua, so a script that assigns the result sees nil in all five
	// variables. The test also guards the reads of the icon's label and id below.
	if (icon == nullptr) {
		return 0;
	}
	// The type name, zoom and camera position come from engine globals that belong to the current
	// closeup, while the label and id come from the icon itself. All five are read right after the
	// check, so that they describe the same icon.
	return ade_set_args(L, "sfosi", Closeup_type_name, Closeup_zoom, l_Vector.Set(Closeup_cam_pos),
	                    icon->closeup_label, icon->id);
}
const ade_func l_UserInterface_Brief_checkStageIcons("checkStageIcons", l_UserInterface_Brief_checkStageIcons_f,
                                                     l_UserInterface_Brief, "number xPos, number yPos",
                                                     "Sends the mouse position to the brief map rendering functions "
                                                     "to properly highlight icons.",
                                                     "string, number, vector, string, number",
                                                     "If an icon is selected, returns the type name, closeup zoom, "
                                                     "closeup position, closeup label and icon id; otherwise nil");

// The four stage entries work alike: after briefing_ready they hand over to the engine's own
// button handler, so a script moves through the stages as the engine's screen does. They return
// nothing to Lua, even when the briefing is not ready.
int l_UserInterface_Brief_callNextMapStage_f(lua_State* L)
{
	if (briefing_ready(L)) {
		brief_do_next_pressed(0);
	}
	return 0;
}
const ade_func l_UserInterface_Brief_callNextMapStage("callNextMapStage", l_UserInterface_Brief_callNextMapStage_f,
                                                      l_UserInterface_Brief, nullptr,
                                                      "Sends the briefing map to the next stage.", nullptr, nullptr);

int l_UserInterface_Brief_callPrevMapStage_f(lua_State* L)
{
	if (briefing_ready(L)) {
		brief_do_prev_pressed();
	}
	return 0;
}
const ade_func l_UserInterface_Brief_callPrevMapStage("callPrevMapStage", l_UserInterface_Brief_callPrevMapStage_f,
                                                      l_UserInterface_Brief, nullptr,
                                                      "Sends the briefing map to the previous stage.", nullptr,
                                                      nullptr);

int l_UserInterface_Brief_callFirstMapStage_f(lua_State* L)
{
	if (briefing_ready(L)) {
		brief_do_start_pressed();
	}
	return 0;
}
const ade_func l_UserInterface_Brief_callFirstMapStage("callFirstMapStage",
                                                       l_UserInterface_Brief_callFirstMapStage_f,
                                                       l_UserInterface_Brief, nullptr,
                                                       "Sends the briefing map to the first stage.", nullptr,
                                                       nullptr);

int l_UserInterface_Brief_callLastMapStage_f(lua_State* L)
{
	if (briefing_ready(L)) {
		brief_do_end_pressed();
	}
	return 0;
}
const ade_func l_UserInterface_Brief_callLastMapStage("callLastMapStage", l_UserInterface_Brief_callLastMapStage_f,
                                                      l_UserInterface_Brief, nullptr,
                                                      "Sends the briefing map to the last stage.", nullptr, nullptr);

// ---- Objectives -----------------------------------------------------------------------------------

const ade_lib& get_l_Briefing_Goals()
{
	// The parent is the briefing library, not "UserInterface" itself, so l_UserInterface_Brief
	// must be bound further up in this file before this runs.
	static const ade_lib* lib = new ade_lib("Objectives", &l_UserInterface_Brief, nullptr, nullptr);
	return *lib;
}
const ade_lib& l_Briefing_Goals = get_l_Briefing_Goals();

int l_Briefing_Goals___indexer_f(lua_State* L)
{
	int n = 0;
	// The star skips the first argument, which is the library object being indexed, and the number
	// after it is the index.
	if (!ade_get_args(L, "*i", &n)) {
		return ade_set_error(L, "s", "");
	}
	// Lua indexes start at 1 and Mission_goals at 0. With three goals, index 3 becomes 2 and is
	// valid, while 0 becomes -1 and 4 becomes 3, and both of these give the invalid handle -1.
	const int goal = n - 1;
	if (goal < 0 || goal >= static_cast<int>(Mission_goals.size())) {
		return ade_set_args(L, "o", l_Goal.Set(-1));
	}
	return ade_set_args(L, "o", l_Goal.Set(goal));
}
const ade_indexer l_Briefing_Goals___indexer(l_Briefing_Goals___indexer_f, l_Briefing_Goals, {"number Index"},
                                             "Array of goals", "mission_goal",
                                             "goal handle, or invalid handle if index is invalid");

int l_Briefing_Goals___len_f(lua_State* L)
{
	// The size is read anew on each call, so it matches the range the indexer accepts: 1 up to
	// this number.
	return ade_set_args(L, "i", static_cast<int>(Mission_goals.size()));
}
const ade_func l_Briefing_Goals___len("__len", l_Briefing_Goals___len_f, l_Briefing_Goals, nullptr,
                                      "The number of goals in the mission", "number", "The number of goals.");

// ---- CommandBriefing ------------------------------------------------------------------------------

const ade_lib& get_l_UserInterface_CmdBrief()
{
	// As with the briefing library, the object is made on first use and kept, so static
	// initialisation order does not matter.
	static const ade_lib* lib = new ade_lib("CommandBriefing", &l_UserInterface, nullptr,
	                                        "API for accessing data related to the command briefing UI.");
	return *lib;
}
const ade_lib& l_UserInterface_CmdBrief = get_l_UserInterface_CmdBrief();

const ui_speech::family l_UserInterface_CmdBrief_speech =
    ui_speech::make_family<SPEECH_BRIEFINGS>(l_UserInterface_CmdBrief);

int l_UserInterface_CmdBrief_getCmdBriefing_f(lua_State* L)
{
	// The index is fixed at 0, so the team plays no part here, unlike in getBriefing, which asks
	// briefing_team.
	return ade_set_args(L, "o", l_CmdBrief.Set(0));
}
const ade_func l_UserInterface_CmdBrief_getCmdBriefing("getCmdBriefing", l_UserInterface_CmdBrief_getCmdBriefing_f,
                                                       l_UserInterface_CmdBrief, nullptr,
                                                       "Get the command briefing.", "cmd_briefing",
                                                       "The briefing data");

} // namespace

} // namespace api
} // namespace scripting
