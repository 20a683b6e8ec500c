// The screens after a mission and around it as "UserInterface" libraries: the debriefing in the
// engine's script mode, the campaign's loop offer, the red alert and the fiction viewer.

#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "hud/hudconfig.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "missionui/fictionviewer.h"
#include "missionui/missionbrief.h"
#include "missionui/missiondebrief.h"
#include "missionui/missionscreencommon.h"
#include "network/multi.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "scripting/api/libs/ui.h"
#include "scripting/api/libs/ui_speech.h"
#include "scripting/api/objs/declared_types.h"
#include "stats/medals.h"
#include "stats/scoring.h"
#include "vantor2/vantor2.h"

#include <lua.hpp>

namespace scripting {
namespace api {

namespace {

// ---- Debriefing -----------------------------------------------------------------------------------

const ade_lib& get_l_UserInterface_Debrief()
{
	// The library object is made on the first call and is not deleted, so pointers handed to other
	// objects stay valid until the program ends. A static inside a function is built when first
	// needed, which makes the getter usable during static initialisation.
	static const ade_lib* lib =
	    new ade_lib("Debriefing", &l_UserInterface, nullptr, "API for accessing data related to the debriefing UI.");
	return *lib;
}
// The objects in this file are constructed from top to bottom, so this reference has to stand
// above every function object that names it as its parent.
const ade_lib& l_UserInterface_Debrief = get_l_UserInterface_Debrief();

// Attaches the speech functions for SPEECH_BRIEFINGS to the same library. It is kept as a constant
// at namespace scope so that what make_family returns lives as long as the library does.
const ui_speech::family l_UserInterface_Debrief_speech =
    ui_speech::make_family<SPEECH_BRIEFINGS>(l_UserInterface_Debrief);

// The debriefing allows one initialisation and one close; a document that asks out of turn is told.
bool debriefing_open(lua_State* L, const char* entry)
{
	// A call out of turn raises a Lua error that names the entry, and the false return lets the
	// caller leave before it touches the debriefing. Both closing functions, replayMission and
	// acceptMission, pass through here.
	if (!Debrief_inited) {
		os::dialogs::LuaError(L, "%s: the debriefing is not initialized; call initDebriefing first!", entry);
		return false;
	}
	return true;
}

// May be called again while the debriefing is open: the whole setup is then skipped and the script
// still gets true, so goals are not failed twice and the debriefing is not built over a live one.
int l_UserInterface_Debrief_initDebriefing_f(lua_State* L)
{
	if (!Debrief_inited) {
		game_stop_looped_sounds();
		// Goals still open are settled as failed before debrief_init runs, so that a debriefing
		// built from the goals sees their final state. Moving this below debrief_init would let it
		// work from undecided goals.
		mission_goal_fail_incomplete();
		hud_config_as_player();
		// The true argument picks the script mode, in which the document draws the screen;
		// debrief_close and debrief_accept get the same flag further down and have to agree with
		// it.
		debrief_init(true);
	}
	return ade_set_args(L, "b", true);
}
// The quoted name is what a script calls, and the third argument places it in the Debriefing
// library. The C++ function returns the number of values it has pushed for Lua.
const ade_func l_UserInterface_Debrief_initDebriefing("initDebriefing", l_UserInterface_Debrief_initDebriefing_f,
                                                      l_UserInterface_Debrief, nullptr,
                                                      "Initializes the debriefing and builds the statistics, the "
                                                      "awards and the next campaign mission.",
                                                      "number", "Returns true when the debriefing is ready");

int l_UserInterface_Debrief_getDebriefingMusicName_f(lua_State* L)
{
	// Works in two steps: debrief_select_music picks the score from the outcome, and
	// common_music_get_filename turns that score into a file name. The choice is made anew on each
	// call.
	return ade_set_args(L, "s", common_music_get_filename(debrief_select_music()));
}
const ade_func l_UserInterface_Debrief_getDebriefingMusicName("getDebriefingMusicName",
                                                              l_UserInterface_Debrief_getDebriefingMusicName_f,
                                                              l_UserInterface_Debrief, nullptr,
                                                              "Gets the file name of the music file to play for the "
                                                              "debriefing.",
                                                              "string", "The file name or empty if no music");

int l_UserInterface_Debrief_getDebriefing_f(lua_State* L)
{
	// Team 0 serves single player and every multiplayer game without teams, so the handle has a
	// valid team even when no network data exists.
	int team = 0;
	// The null test on Net_player belongs in this condition because the next line reads through
	// the pointer.
	if ((Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & (NG_TYPE_TVT | NG_TYPE_TEAM)) && Net_player != nullptr) {
		// The clamp keeps the result within the two teams: a team of -1 becomes 0 and a team of 3
		// becomes 1.
		team = std::clamp(Net_player->p_info.team, 0, 1);
	}
	return ade_set_args(L, "o", l_Debrief.Set(team));
}
const ade_func l_UserInterface_Debrief_getDebriefing("getDebriefing", l_UserInterface_Debrief_getDebriefing_f,
                                                     l_UserInterface_Debrief, nullptr,
                                                     "Get the debriefing for the current team.", "debriefing",
                                                     "The debriefing data");

// Gives 0 for an index outside the player's counts instead of reading past them. Player must not
// be null here; the award functions test it before they call.
int medal_count(int medal)
{
	const auto& counts = Player->stats.medal_counts;
	// The sign is tested before the cast to size_t, since a negative index would turn into a huge
	// unsigned one.
	return medal >= 0 && medal < static_cast<int>(counts.size()) ? counts[static_cast<size_t>(medal)] : 0;
}

// The medal's bitmap for the variant of that many times earned (0 counts as once).
TQX_string medal_bitmap(int medal, int variant)
{
	// The buffer leaves 8 characters beyond NAME_LENGTH for what the variant adds to the bitmap
	// name, and it starts zeroed, so it reads as an empty string if nothing is written.
	char name[NAME_LENGTH + 8] = {};
	// Variants count from 0, so a medal earned once uses variant 0. The callers pass the count
	// less one, which is -1 for a count of 0, and the max brings that back to 0.
	debrief_choose_medal_variant(name, medal, std::max(variant, 0));
	return name;
}

bool is_medal(int medal)
{
	// Doubles as the test for whether an award exists at all: a negative index, or one past the
	// end of Medals, means there is nothing to show. It must pass before Medals is indexed.
	return medal >= 0 && medal < static_cast<int>(Medals.size());
}

// Reads the award out of the player's mission statistics and pushes two strings, or nothing, which
// a script sees as nil.
int l_UserInterface_Debrief_getEarnedMedal_f(lua_State* L)
{
	// The null test comes first because the second half reads through Player.
	if (Player == nullptr || !is_medal(Player->stats.m_medal_earned)) {
		return 0;
	}
	const int medal = Player->stats.m_medal_earned;
	// The count is taken as already including this award. With a count of 3 the variant is 2, the
	// third bitmap; with a count of 1 it is 0, the plain one. The string is held in a local so
	// that the pointer from c_str() is still valid when the values are pushed.
	const TQX_string bitmap = medal_bitmap(medal, medal_count(medal) - 1);
	return ade_set_args(L, "ss", Medals[static_cast<size_t>(medal)].get_display_name(), bitmap.c_str());
}
const ade_func l_UserInterface_Debrief_getEarnedMedal("getEarnedMedal", l_UserInterface_Debrief_getEarnedMedal_f,
                                                      l_UserInterface_Debrief, nullptr,
                                                      "Get the earned medal name and bitmap", "string, string",
                                                      "The medal name and bitmap, or nil if none was earned");

// Pushes the stage, the rank name and the bitmap together. Besides reading the promotion it also
// stores it in the global Promoted, so this call changes state, unlike the medal and badge
// functions.
int l_UserInterface_Debrief_getEarnedPromotion_f(lua_State* L)
{
	if (Player == nullptr) {
		return 0;
	}
	const int rank = Player->stats.m_promotion_earned;
	// An index outside Ranks stands for no promotion, and the function leaves before Promoted is
	// written or Ranks is read.
	if (rank < 0 || rank >= static_cast<int>(Ranks.size())) {
		return 0;
	}
	// Set after the range check, so Promoted receives nothing but valid rank indices from here.
	Promoted = rank;
	// Ranks share one medal entry, and the rank itself picks the variant: rank 3 gives variant 3,
	// with no subtraction because ranks already count from 0. Without a valid rank medal the
	// bitmap is an empty string, while the stage and the name are still returned.
	const TQX_string bitmap = is_medal(Rank_medal_index) ? medal_bitmap(Rank_medal_index, rank) : TQX_string();
	return ade_set_args(L, "oss", l_DebriefStage.Set(debrief_stage_h(&Promotion_stage)),
	                    get_rank_display_name(&Ranks[static_cast<size_t>(rank)]), bitmap.c_str());
}
const ade_func l_UserInterface_Debrief_getEarnedPromotion("getEarnedPromotion",
                                                          l_UserInterface_Debrief_getEarnedPromotion_f,
                                                          l_UserInterface_Debrief, nullptr,
                                                          "Get the earned promotion stage, name, and bitmap",
                                                          "debriefing_stage, string, string",
                                                          "The promotion stage, rank name and bitmap, or nil if no "
                                                          "promotion was earned");

// Several badges can be earned in one mission, but this reports a single one, the last in the
// list.
int l_UserInterface_Debrief_getEarnedBadge_f(lua_State* L)
{
	// The list must be known to hold something before back() is called, as back() on an empty
	// vector is undefined.
	if (Player == nullptr || Player->stats.m_badge_earned.empty()) {
		return 0;
	}
	const int badge = Player->stats.m_badge_earned.back();
	if (!is_medal(badge)) {
		return 0;
	}
	// The same rule as for medals: a badge held twice has a count of 2 and shows variant 1.
	const TQX_string bitmap = medal_bitmap(badge, medal_count(badge) - 1);
	return ade_set_args(L, "oss", l_DebriefStage.Set(debrief_stage_h(&Badge_stage)),
	                    Medals[static_cast<size_t>(badge)].get_display_name(), bitmap.c_str());
}
const ade_func l_UserInterface_Debrief_getEarnedBadge("getEarnedBadge", l_UserInterface_Debrief_getEarnedBadge_f,
                                                      l_UserInterface_Debrief, nullptr,
                                                      "Get the earned badge stage, name, and bitmap",
                                                      "debriefing_stage, string, string",
                                                      "The badge stage, badge name and bitmap, or nil if no badge "
                                                      "was earned");

// The award functions read the same Player->stats that is reset here, so a document should fetch
// the medal, promotion and badge it wants to show before calling this.
int l_UserInterface_Debrief_clearMissionStats_f(lua_State*)
{
	if (Player != nullptr) {
		// The promoted flag lives in the player's flags and not in the statistics, so it is
		// cleared separately from scoring_level_init. The mask leaves the other flags as they are.
		Player->flags &= ~PLAYER_FLAGS_PROMOTED;
		scoring_level_init(&Player->stats);
	}
	return 0;
}
const ade_func l_UserInterface_Debrief_clearMissionStats("clearMissionStats",
                                                         l_UserInterface_Debrief_clearMissionStats_f,
                                                         l_UserInterface_Debrief, nullptr,
                                                         "Clears out the player's mission stats.", nullptr, nullptr);

// Hands out the first stage of the traitor debriefing; later stages, if there are some, are not
// reached through this function.
int l_UserInterface_Debrief_getTraitor_f(lua_State* L)
{
	if (!Turned_traitor) {
		return 0;
	}
	return ade_set_args(L, "o", l_DebriefStage.Set(debrief_stage_h(&Traitor_debriefing.stages[0])));
}
const ade_func l_UserInterface_Debrief_getTraitor("getTraitor", l_UserInterface_Debrief_getTraitor_f,
                                                  l_UserInterface_Debrief, nullptr, "Get the traitor stage",
                                                  "debriefing_stage", "The traitor stage, or nil if the player is "
                                                                      "not a traitor");

int l_UserInterface_Debrief_mustReplay_f(lua_State* L)
{
	return ade_set_args(L, "b", Must_replay_mission != 0);
}
const ade_func l_UserInterface_Debrief_mustReplay("mustReplay", l_UserInterface_Debrief_mustReplay_f,
                                                  l_UserInterface_Debrief, nullptr,
                                                  "Gets whether or not the mission must be replayed.", "boolean",
                                                  "true if the mission must be replayed, false otherwise");

int l_UserInterface_Debrief_canSkip_f(lua_State* L)
{
	// The limit is inclusive: 4 failures in this session give false and 5 give true. Without a
	// player the answer is false, and the test order keeps the null pointer from being read.
	return ade_set_args(L, "b", Player != nullptr && Player->failures_this_session >= 5);
}
const ade_func l_UserInterface_Debrief_canSkip("canSkip", l_UserInterface_Debrief_canSkip_f, l_UserInterface_Debrief,
                                               nullptr,
                                               "Gets whether or not the player has failed the mission often enough "
                                               "to be offered a skip.",
                                               "boolean", "true if the mission may be skipped, false otherwise");

// Leaves the debriefing without debrief_accept, so this path does not accept the mission's
// outcome. That is what sets it apart from acceptMission.
int l_UserInterface_Debrief_replayMission_f(lua_State* L)
{
	// The "|" in the format makes the argument optional, and a script that passes none keeps this
	// default.
	bool restart = true;
	ade_get_args(L, "|b", &restart);
	if (!debriefing_open(L, "replayMission")) {
		return 0;
	}
	// The debriefing is closed before the event is posted, so the new game does not start with it
	// still open.
	debrief_close(true);
	// With restart false nothing is posted, and the script has to choose the next game state
	// itself.
	if (restart) {
		gameseq_post_event(GS_EVENT_START_GAME);
	}
	return 0;
}
const ade_func l_UserInterface_Debrief_replayMission("replayMission", l_UserInterface_Debrief_replayMission_f,
                                                     l_UserInterface_Debrief, "[boolean restart = true]",
                                                     "Resets the debriefing and replays the mission unless restart "
                                                     "is false.",
                                                     nullptr, nullptr);

// Accepts and then closes, with the same optional argument and the same guard as replayMission.
int l_UserInterface_Debrief_acceptMission_f(lua_State* L)
{
	bool start = true;
	ade_get_args(L, "|b", &start);
	if (!debriefing_open(L, "acceptMission")) {
		return 0;
	}
	// Accepting works on the open debriefing and therefore comes before the close. The start
	// choice is handed on as 1 or 0, and no event is posted from this function itself.
	debrief_accept(start ? 1 : 0, true);
	debrief_close(true);
	return 0;
}
const ade_func l_UserInterface_Debrief_acceptMission("acceptMission", l_UserInterface_Debrief_acceptMission_f,
                                                     l_UserInterface_Debrief, "[boolean start = true]",
                                                     "Accepts the mission outcome, saves the statistics and closes "
                                                     "the debriefing; starts the next mission unless start is false.",
                                                     nullptr, nullptr);

// ---- LoopBrief ----------------------------------------------------------------------------------

const ade_lib& get_l_UserInterface_LoopBrief()
{
	static const ade_lib* lib =
	    new ade_lib("LoopBrief", &l_UserInterface, nullptr, "API for accessing data related to the loop brief UI.");
	return *lib;
}
const ade_lib& l_UserInterface_LoopBrief = get_l_UserInterface_LoopBrief();

int l_UserInterface_LoopBrief_getLoopBrief_f(lua_State* L)
{
	// The handle is built on the current mission, not on the loop mission, because the loop offer
	// is made by the mission just flown.
	return ade_set_args(L, "o", l_LoopBriefStage.Set(cmission_h(Campaign.current_mission)));
}
const ade_func l_UserInterface_LoopBrief_getLoopBrief("getLoopBrief", l_UserInterface_LoopBrief_getLoopBrief_f,
                                                      l_UserInterface_LoopBrief, nullptr,
                                                      "Get the loop brief of the current campaign mission.",
                                                      "loop_brief_stage", "The loop brief data");

// Both answers end in the same call that finishes the mission; accepting merely redirects the
// campaign first.
int l_UserInterface_LoopBrief_setLoopChoice_f(lua_State* L)
{
	// A missing argument counts as declining the loop.
	bool enter = false;
	ade_get_args(L, "|b", &enter);
	if (enter) {
		Campaign.loop_enabled = 1;
		// The regular next mission has to be saved before the following line overwrites it. With
		// next mission 5 and loop mission 8, the campaign goes on to 8 and comes back at 5; in the
		// reverse order the reentry would be 8 as well and mission 5 would be lost.
		Campaign.loop_reentry = Campaign.next_mission;
		Campaign.next_mission = Campaign.loop_mission;
	}
	// Comes last because it moves the campaign on by the values set above.
	mission_campaign_mission_over(true);
	return 0;
}
const ade_func l_UserInterface_LoopBrief_setLoopChoice("setLoopChoice", l_UserInterface_LoopBrief_setLoopChoice_f,
                                                       l_UserInterface_LoopBrief, "boolean",
                                                       "Accepts the mission loop (true) or declines it (false), then "
                                                       "finishes the mission.",
                                                       nullptr, nullptr);

// ---- RedAlert -----------------------------------------------------------------------------------

const ade_lib& get_l_UserInterface_RedAlert()
{
	static const ade_lib* lib =
	    new ade_lib("RedAlert", &l_UserInterface, nullptr, "API for accessing data related to the red alert UI.");
	return *lib;
}
const ade_lib& l_UserInterface_RedAlert = get_l_UserInterface_RedAlert();

int l_UserInterface_RedAlert_getRedAlert_f(lua_State* L)
{
	// The red alert text is kept as an ordinary briefing, so a first briefing without stages means
	// there is none. The test also protects the handle below, which points at stage 0.
	if (Briefings[0].num_stages < 1) {
		return 0;
	}
	// Both indices are fixed: the first briefing and its first stage.
	return ade_set_args(L, "o", l_RedAlertStage.Set(redalert_stage_h(0, 0)));
}
const ade_func l_UserInterface_RedAlert_getRedAlert("getRedAlert", l_UserInterface_RedAlert_getRedAlert_f,
                                                    l_UserInterface_RedAlert, nullptr, "Get the red alert stage.",
                                                    "red_alert_stage", "The red alert stage, or nil if none");

int l_UserInterface_RedAlert_replayPreviousMission_f(lua_State* L)
{
	// Moves the campaign back and reports whether that worked. No event is posted here, so
	// starting the mission is left to the script.
	return ade_set_args(L, "b", mission_campaign_previous_mission());
}
const ade_func l_UserInterface_RedAlert_replayPreviousMission("replayPreviousMission",
                                                              l_UserInterface_RedAlert_replayPreviousMission_f,
                                                              l_UserInterface_RedAlert, nullptr,
                                                              "Steps the campaign back to the previous mission.",
                                                              "boolean", "true if successful, false otherwise");

// ---- FictionViewer ------------------------------------------------------------------------------

const ade_lib& get_l_UserInterface_FictionViewer()
{
	static const ade_lib* lib = new ade_lib("FictionViewer", &l_UserInterface, nullptr,
	                                        "API for accessing data related to the fiction viewer UI.");
	return *lib;
}
const ade_lib& l_UserInterface_FictionViewer = get_l_UserInterface_FictionViewer();

int l_UserInterface_FictionViewer_getFiction_f(lua_State* L)
{
	// A negative stage index is how the viewer says that no fiction is active; it must not reach
	// the handle.
	if (Fiction_viewer_active_stage < 0) {
		return 0;
	}
	return ade_set_args(L, "o", l_FictionViewerStage.Set(fiction_viewer_stage_h(Fiction_viewer_active_stage)));
}
const ade_func l_UserInterface_FictionViewer_getFiction("getFiction", l_UserInterface_FictionViewer_getFiction_f,
                                                        l_UserInterface_FictionViewer, nullptr,
                                                        "Get the fiction viewer stage.", "fiction_viewer_stage",
                                                        "The fiction viewer stage, or nil if none");

int l_UserInterface_FictionViewer_getFictionMusicName_f(lua_State* L)
{
	// The fiction viewer has its own fixed score slot, so no selection step is needed as there is
	// for the debriefing music.
	return ade_set_args(L, "s", common_music_get_filename(SCORE_FICTION_VIEWER));
}
const ade_func l_UserInterface_FictionViewer_getFictionMusicName("getFictionMusicName",
                                                                 l_UserInterface_FictionViewer_getFictionMusicName_f,
                                                                 l_UserInterface_FictionViewer, nullptr,
                                                                 "Gets the file name of the music file to play for "
                                                                 "the fiction viewer.",
                                                                 "string", "The file name or empty if no music");

} // namespace

} // namespace api
} // namespace scripting
