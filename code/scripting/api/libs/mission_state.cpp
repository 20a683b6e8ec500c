// The "Mission" library's queries on the game mode and the loaded mission, its custom data, and
// the music scores of the briefing, debriefing and fiction screens.

#include "scripting/api/libs/mission.h"

#include "scripting/api/objs/member_args.h"
#include "ship/ship.h"

#include "gamesnd/eventmusic.h"
#include "globalincs/systemvars.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "missionui/missionbrief.h"
#include "missionui/missioncmdbrief.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/enums.h"
#include "vantor2/vantor2.h"

namespace scripting {
namespace api {

namespace {

// Lets scripts ask about the game mode and the loaded mission, read its custom data and strings,
// and read or change its music scores. Most queries take no arguments and read globals at the
// moment of the call, chiefly The_mission and the bits of Game_mode, so nothing is cached here and
// answers follow the game's state. Small helpers hold the shared tests: mission_flag and
// is_training for the mission, score_slot for both music functions. Only
// mission_addDefaultCustomData and mission_setMusicScore are there to change something.
bool mission_flag(Mission::Mission_Flags flag)
{
	return The_mission.flags[flag];
}

// game_type is a set of bits, so the training bit is masked out; comparing the whole value would
// fail as soon as another bit was set too.
bool is_training()
{
	return (The_mission.game_type & MISSION_TYPE_TRAINING) != 0;
}

// Serves both reading and assigning the property. An assignment raises the error and stores
// nothing; if control comes back from the error, the table is pushed as for a read.
int mission_CustomData(lua_State* L)
{
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "Setting Custom Data is not supported");
	}
	return class_push_custom_data(L, The_mission.custom_data);
}
// Registered as a variable and not as a function, so scripts use it without parentheses and can
// try to assign to it. That is why the handler has to ask about assignment.
const ade_virtvar l_Mission_CustomData("CustomData", mission_CustomData, l_Mission, nullptr,
                                       "Gets the custom data table for this mission", "table",
                                       "The mission's custom data table");

// Looks at the same data as CustomData but builds no Lua table, which makes it the cheaper test
// before a read.
int mission_hasCustomData(lua_State* L)
{
	return ade_set_args(L, "b", !The_mission.custom_data.empty());
}
const ade_func l_Mission_hasCustomData("hasCustomData", mission_hasCustomData, l_Mission, nullptr,
                                       "Detects whether the mission has any custom data", "boolean",
                                       "true if the mission's custom_data is not empty, false otherwise");

// Adds a default entry for the mission editor. The order of the checks decides the answer: bad
// arguments give false everywhere, and only after that does a call outside Quim give nil.
int mission_addDefaultCustomData(lua_State* L)
{
	const char* key = nullptr;
	const char* value = nullptr;
	const char* description = nullptr;
	if (!ade_get_args(L, "sss", &key, &value, &description)) {
		return ade_set_args(L, "b", false);
	}
	// No return value reads as nil in a script, which keeps "not in Quim" apart from the false of
	// a refused entry.
	if (!Quim_running) {
		return 0;
	}
	// The whole list is searched before an entry is added, so this function adds no key twice. Two
	// calls with the same key give true and then false, and the first value and description stay.
	for (const auto& entry : Default_custom_data) {
		if (entry.key == key) {
			return ade_set_args(L, "b", false);
		}
	}
	mission_default_custom_data entry;
	entry.key = key;
	entry.value = value;
	entry.description = description;
	// The entry is moved into the list, so it must not be read after this line.
	Default_custom_data.push_back(std::move(entry));
	return ade_set_args(L, "b", true);
}
const ade_func l_Mission_addDefaultCustomData("addDefaultCustomData", mission_addDefaultCustomData, l_Mission,
                                              "string key, string value, string description",
                                              "Adds a custom data pair with a description for use in the mission "
                                              "editor",
                                              "boolean",
                                              "returns true if sucessful, false otherwise. Returns nil if not running "
                                              "in Quim.");

// Works as the CustomData handler does, on the separate list of custom strings. An assignment
// stores nothing here either.
int mission_CustomStrings(lua_State* L)
{
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "Setting Custom Data is not supported");
	}
	return class_push_custom_strings(L, The_mission.custom_strings);
}
const ade_virtvar l_Mission_CustomStrings("CustomStrings", mission_CustomStrings, l_Mission, nullptr,
                                          "Gets the indexed custom data table for this mission. Each item in the "
                                          "table is a table with the following values: Name - the name of the custom "
                                          "string, Value - the value associated with the custom string, String - the "
                                          "custom string itself.",
                                          "table", "The mission's custom strings table");

int mission_hasCustomStrings(lua_State* L)
{
	return ade_set_args(L, "b", !The_mission.custom_strings.empty());
}
const ade_func l_Mission_hasCustomStrings("hasCustomStrings", mission_hasCustomStrings, l_Mission, nullptr,
                                          "Detects whether the mission has any custom strings", "boolean",
                                          "true if the mission's custom_strings is not empty, false otherwise");

int mission_isInMission(lua_State* L)
{
	// Game_mode holds several modes as bits, so this and isInCampaign can be true at the same
	// time. The comparison with zero turns the masked bit into a bool for the "b" format.
	return ade_set_args(L, "b", (Game_mode & GM_IN_MISSION) != 0);
}
const ade_func l_Mission_isInMission("isInMission", mission_isInMission, l_Mission, nullptr,
                                     "Get whether or not a mission is currently being played", "boolean",
                                     "true if in mission, false otherwise");

// Hands out the global as it stands. It does not ask whether a mission is running; isInMission
// answers that.
int mission_isPrePlayerEntry(lua_State* L)
{
	return ade_set_args(L, "b", Pre_player_entry);
}
const ade_func l_Mission_isPrePlayerEntry("isPrePlayerEntry", mission_isPrePlayerEntry, l_Mission, nullptr,
                                          "Get whether or not the mission is before the player's entry", "boolean",
                                          "true if before the player's entry, false otherwise");

int mission_isInCampaign(lua_State* L)
{
	return ade_set_args(L, "b", (Game_mode & GM_CAMPAIGN_MODE) != 0);
}
const ade_func l_Mission_isInCampaign("isInCampaign", mission_isInCampaign, l_Mission, nullptr,
                                      "Get whether or not the current mission being played in a campaign (as opposed "
                                      "to the tech room's simulator)",
                                      "boolean", "true if in campaign, false if not");

// Both conditions have to hold: outside campaign mode the answer is false whatever loop_enabled
// contains.
int mission_isInCampaignLoop(lua_State* L)
{
	return ade_set_args(L, "b", Campaign.loop_enabled != 0 && (Game_mode & GM_CAMPAIGN_MODE) != 0);
}
const ade_func l_Mission_isInCampaignLoop("isInCampaignLoop", mission_isInCampaignLoop, l_Mission, nullptr,
                                          "Get whether or not the current mission being played is in a campaign loop",
                                          "boolean", "true if in campaign loop, false if not");

int mission_isTraining(lua_State* L)
{
	return ade_set_args(L, "b", is_training());
}
const ade_func l_Mission_isTraining("isTraining", mission_isTraining, l_Mission, nullptr,
                                    "Get whether or not the current mission being played is a training mission",
                                    "boolean", "true if in training, false if not");

// The rule lives in brief_only_allow_briefing and not here, so a change to what counts as a
// scramble mission belongs there.
int mission_isScramble(lua_State* L)
{
	return ade_set_args(L, "b", brief_only_allow_briefing());
}
const ade_func l_Mission_isScramble("isScramble", mission_isScramble, l_Mission, nullptr,
                                    "Get whether or not the current mission being played is a scramble mission",
                                    "boolean", "true if scramble, false if not");

// Without a player the answer is false, and the null test has to come first for that. Four
// failures in the session give false, five or more give true.
int mission_isMissionSkipAllowed(lua_State* L)
{
	return ade_set_args(L, "b", Player != nullptr && Player->failures_this_session >= 5);
}
const ade_func l_Mission_isMissionSkipAllowed("isMissionSkipAllowed", mission_isMissionSkipAllowed, l_Mission,
                                              nullptr, "Get whether or not the player has reached the failure limit",
                                              "boolean", "true if limit reached, false if not");

// True means that there is no briefing, so a script that wants to know whether to show one has to
// negate the result.
int mission_hasNoBriefing(lua_State* L)
{
	return ade_set_args(L, "b", mission_flag(Mission::Mission_Flags::No_briefing));
}
const ade_func l_Mission_hasNoBriefing("hasNoBriefing", mission_hasNoBriefing, l_Mission, nullptr,
                                       "Get whether or not the current mission being played has a briefing",
                                       "boolean", "true if the mission has no briefing, false if it does");

// Takes the name straight from The_mission without looking at Game_mode, so outside a mission the
// result is whatever that structure holds at the time.
int mission_getMissionTitle(lua_State* L)
{
	return ade_set_args(L, "s", The_mission.name);
}
const ade_func l_Mission_getMissionTitle("getMissionTitle", mission_getMissionTitle, l_Mission, nullptr,
                                         "Get the title of the current mission", "string",
                                         "The mission title or an empty string if currently not in mission");

// The date is handed over as the stored text, without parsing or reformatting, and, like the
// title, without a test of the game mode.
int mission_getMissionModifiedDate(lua_State* L)
{
	return ade_set_args(L, "s", The_mission.modified);
}
const ade_func l_Mission_getMissionModifiedDate("getMissionModifiedDate", mission_getMissionModifiedDate, l_Mission,
                                                nullptr, "Get the modified date of the current mission", "string",
                                                "The mission modified date or an empty string if currently not in "
                                                "mission");

int mission_isRedAlertMission(lua_State* L)
{
	return ade_set_args(L, "b", mission_flag(Mission::Mission_Flags::Red_alert));
}
const ade_func l_Mission_isRedAlertMission("isRedAlertMission", mission_isRedAlertMission, l_Mission, nullptr,
                                           "Get whether or not the current mission is a red alert mission", "boolean",
                                           "true if red alert mission, false otherwise.");

// The answer comes from mission_has_cmd_brief and not from one of the mission's flags, unlike the
// red alert query above.
int mission_hasCommandBriefing(lua_State* L)
{
	return ade_set_args(L, "b", mission_has_cmd_brief());
}
const ade_func l_Mission_hasCommandBriefing("hasCommandBriefing", mission_hasCommandBriefing, l_Mission, nullptr,
                                            "Get whether or not the current mission has a command briefing",
                                            "boolean", "true if command briefing, false otherwise.");

// The flag reverses the default of the mission type: ordinary missions show goals, training
// missions do not. With the flag unset, an ordinary mission compares false with false and gives
// true, and a training mission gives false. With it set, a training mission compares true with
// true and gives true, and an ordinary one gives false.
int mission_hasGoalsStage(lua_State* L)
{
	return ade_set_args(L, "b", is_training() == mission_flag(Mission::Mission_Flags::Toggle_showing_goals));
}
const ade_func l_Mission_hasGoalsStage("hasGoalsStage", mission_hasGoalsStage, l_Mission, nullptr,
                                       "Get whether or not the current mission should show a goals stage during the "
                                       "briefing",
                                       "boolean", "true if goals stage should be shown, false otherwise.");

// A debriefing is the default and the flag turns it off, so an unset flag gives true. Unlike the
// goals stage, the mission type plays no part.
int mission_hasDebriefing(lua_State* L)
{
	return ade_set_args(L, "b", !mission_flag(Mission::Mission_Flags::Toggle_debriefing));
}
const ade_func l_Mission_hasDebriefing("hasDebriefing", mission_hasDebriefing, l_Mission, nullptr,
                                       "Get whether or not the current mission should show a debriefing", "boolean",
                                       "true if debriefing should be shown, false otherwise.");

// The score slot of an enumeration, or -1 after the warning.
int score_slot(const enum_h& e)
{
	// An enumeration can carry a value of its own, which then counts before its index. It is read
	// ahead of the validity test so that the warning has a number to show.
	const int value = e.value ? *e.value : static_cast<int>(e.index);
	// An invalid enumeration and a number outside the SCORE_* run fail alike, so callers need only
	// test for a negative slot.
	if (!e.isValid() || value < LE_SCORE_BRIEFING || value > LE_SCORE_FICTION_VIEWER) {
		Warning(LOCATION, "Invalid music score index %d", value);
		return -1;
	}
	// SCORE_BRIEFING gives slot 0 and the number after it slot 1. The result indexes Mission_music
	// directly, so a new score needs both a place within this range and room in that array.
	return value - LE_SCORE_BRIEFING;
}

// Follows two steps: the score's slot in Mission_music holds a music index, and Spooled_music
// holds the name for it. A failure at either step returns no value, which a script sees as nil.
int mission_getMusicScore(lua_State* L)
{
	enum_h* e = nullptr;
	if (!ade_get_args(L, "o", l_Enum.GetPtr(&e))) {
		return 0;
	}
	const int slot = score_slot(*e);
	if (slot < 0) {
		return 0;
	}
	const int music = Mission_music[slot];
	// A slot can hold an index that names no music, such as -1, and the test keeps it from reading
	// outside the table. With 12 entries, 11 gives a name and 12 gives nil.
	if (music < 0 || music >= static_cast<int>(Spooled_music.size())) {
		return 0;
	}
	return ade_set_args(L, "s", Spooled_music[music].name);
}
const ade_func l_Mission_getMusicScore("getMusicScore", mission_getMusicScore, l_Mission,
                                       "enumeration score /* SCORE_* */", "Gets the music-table name set for a score",
                                       "string", "The name, or nil if the score is invalid");

// The counterpart of getMusicScore, with the same slot test, so a name read there can be handed
// back here to restore a score.
int mission_setMusicScore(lua_State* L)
{
	enum_h* e = nullptr;
	const char* name = nullptr;
	if (!ade_get_args(L, "os", l_Enum.GetPtr(&e), &name)) {
		return 0;
	}
	const int slot = score_slot(*e);
	if (slot < 0) {
		return 0;
	}
	// What becomes of the name is up to event_music_set_score. The true that follows says that the
	// score was valid and the call was made.
	event_music_set_score(slot, name);
	return ade_set_args(L, "b", true);
}
const ade_func l_Mission_setMusicScore("setMusicScore", mission_setMusicScore, l_Mission,
                                       "enumeration score /* SCORE_* */, string name",
                                       "Sets the music-table entry of a score", nullptr, nullptr);

} // namespace

} // namespace api
} // namespace scripting
