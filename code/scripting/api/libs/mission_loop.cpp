// The Mission library's mission loop: starting missions, loading and flying one frame by frame
// from a script, the mission clock, camera shudder and the mission's gravity.

#include "cfile/cfile.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "mission/missionload.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "scripting/ade_api.h"
#include "scripting/api/libs/mission.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/enums.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace scripting {
namespace api {

namespace {

int mission_getSupportAllowed(lua_State* L)
{
	bool simple = true;
	// The result of the read is ignored on purpose of the default: without an argument, simple
	// stays true and the cheap check is used.
	ade_get_args(L, "|b", &simple);
	// Outside a mission, or without a player object, the answer is false at once, so
	// is_support_allowed is not called with a null player.
	if (!(Game_mode & GM_IN_MISSION) || Player_obj == nullptr) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", is_support_allowed(Player_obj, simple));
}
const ade_func l_Mission_getSupportAllowed("getSupportAllowed", mission_getSupportAllowed, l_Mission,
                                           "[boolean SimpleCheck = true]",
                                           "Get whether or not the player's call for support will be successful. If "
                                           "simple check is false, the code will do a much more expensive, but "
                                           "accurate check.",
                                           "boolean", "true if support can be called, false otherwise");

// Works on a local copy because the extension is removed by writing a zero into the text, which
// would otherwise alter the game's own mission name.
int mission_getMissionFilename(lua_State* L)
{
	char name[sizeof(Game_current_mission_filename)];
	strncpy(name, Game_current_mission_filename, sizeof(name) - 1);
	// strncpy writes no terminator when the source fills the space it is given, so the last byte
	// is set by hand.
	name[sizeof(name) - 1] = '\0';
	// Only the part from the last dot on is removed: "raid.part2.vt2" becomes "raid.part2". A name
	// without a dot, the empty one included, stays as it is.
	if (char* dot = strrchr(name, '.')) {
		*dot = '\0';
	}
	return ade_set_args(L, "s", name);
}
const ade_func l_Mission_getMissionFilename("getMissionFilename", mission_getMissionFilename, l_Mission, nullptr,
                                            "Gets mission filename", "string",
                                            "Mission filename, or empty string if game is not in a mission");

// Every condition is checked before the first change to the game's state, so a call that returns
// false leaves the current mission name alone and posts no event. New conditions belong ahead of
// the strcpy into Game_current_mission_filename.
int mission_startMission(lua_State* L)
{
	const char* name = nullptr;
	bool briefing = true;
	// lua_isstring is also true for numbers, since Lua converts them to text, so a number is taken
	// as a mission name. Other values go to the enumeration branch.
	if (lua_isstring(L, 1)) {
		if (!ade_get_args(L, "s|b", &name, &briefing)) {
			return ade_set_args(L, "b", false);
		}
	} else {
		enum_h* e = nullptr;
		// The repeat constant is the only enumeration accepted. The count is tested with it
		// because the first recent mission is read right after, and that entry has a meaning only
		// if the list is not empty.
		if (!ade_get_args(L, "o|b", l_Enum.GetPtr(&e), &briefing) || e == nullptr ||
		    e->index != LE_MISSION_REPEAT || Num_recent_missions <= 0) {
			return ade_set_args(L, "b", false);
		}
		name = Recent_missions[0];
	}
	if (name == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// The game's current mission name has a fixed field; a cut name would start another mission.
	char bare[sizeof(Game_current_mission_filename)];
	// The length is measured with the extension still attached, so a name that would fit only
	// without it is refused too. This test is what lets both strcpy calls below run without a
	// bound: bare and the game's field have the same size.
	if (strlen(name) >= sizeof(bare)) {
		os::dialogs::LuaError(L, "Mission name '%s' is too long; the maximum is %zu characters.", name,
		                      sizeof(bare) - 1);
		return ade_set_args(L, "b", false);
	}
	strcpy(bare, name);
	if (char* dot = strrchr(bare, '.')) {
		*dot = '\0';
	}
	if (Game_mode & GM_MULTIPLAYER) {
		return ade_set_args(L, "b", false);
	}
	// Only a mission that exists can be started.
	const TQX_string file = TQX_string(bare) + ".vt2";
	// The extension was cut off and is now put back for the search. Both "raid" and "raid.vt2"
	// thus give the bare name "raid" and look for "raid.vt2".
	if (!cf_exists_full(file.c_str(), CF_TYPE_MISSIONS)) {
		return ade_set_args(L, "b", false);
	}
	if (Game_mode & GM_IN_MISSION) {
		return ade_set_args(L, "b", false);
	}
	// A mission is started only from the main menu or the simulator room. In any other state the
	// call returns false and posts nothing.
	const int state = gameseq_get_state();
	if (state != GS_STATE_MAIN_MENU && state != GS_STATE_SIMULATOR_ROOM) {
		return ade_set_args(L, "b", false);
	}
	// The name has to be in place before the event is posted, because the event itself carries no
	// mission name.
	strcpy(Game_current_mission_filename, bare);
	gameseq_post_event(briefing ? GS_EVENT_START_GAME : GS_EVENT_START_GAME_QUICK);
	return ade_set_args(L, "b", true);
}
const ade_func l_Mission_startMission("startMission", mission_startMission, l_Mission,
                                      "string|enumeration mission /* MISSION_* */, [boolean Briefing = true]",
                                      "Starts the defined mission", "boolean", "True, or false if the function fails");

int mission_getMissionTime(lua_State* L)
{
	return ade_set_args(L, "x", Missiontime);
}
const ade_func l_Mission_getMissionTime("getMissionTime", mission_getMissionTime, l_Mission, nullptr,
                                        "Game time in seconds since the mission was started; is affected by time "
                                        "compression",
                                        "number", "Mission time (seconds) of the current or most recently played mission.");

int mission_MissionHUDTimerPadding(lua_State* L)
{
	int padding = 0;
	// Without an assignment, or with a value that cannot be read, the padding stays unchanged and
	// is just returned. No range is imposed, so a negative number is stored as given.
	if (class_member_assigning(L) && ade_get_args(L, "*i", &padding)) {
		The_mission.HUD_timer_padding = padding;
	}
	return ade_set_args(L, "i", The_mission.HUD_timer_padding);
}
const ade_virtvar l_Mission_MissionHUDTimerPadding("MissionHUDTimerPadding", mission_MissionHUDTimerPadding,
                                                   l_Mission, "number",
                                                   "Gets or sets padding currently applied to the HUD mission time.",
                                                   "number", "Time padding in seconds");

// Loads in a fixed order: mission information, level setup, the mission itself, then the work
// after loading. GM_IN_MISSION is set only at the end, so code that tests the flag does not take a
// partly loaded level for a running mission.
int mission_loadMission(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "s", &name)) {
		return ade_set_error(L, "b", false);
	}
	// The pointer is tested because this graphics function may be unset, in which case the step is
	// skipped.
	if (gr_screen.gf_post_process_set_defaults) {
		gr_screen.gf_post_process_set_defaults();
	}
	// A failure here comes before game_level_init, so there is no level to close and the function
	// can simply return. After that call, a failure has to go through game_level_close.
	if (get_mission_info(name, &The_mission, false, false) != 0) {
		return ade_set_args(L, "b", false);
	}
	game_level_init();
	if (!mission_load(name)) {
		// A half-loaded level is closed again, so nothing of it lingers for the next one.
		game_level_close();
		Game_mode &= ~GM_IN_MISSION;
		Game_current_mission_filename[0] = '\0';
		return ade_set_args(L, "b", false);
	}
	game_post_level_init();
	Game_mode |= GM_IN_MISSION;
	return ade_set_args(L, "b", true);
}
const ade_func l_Mission_loadMission("loadMission", mission_loadMission, l_Mission, "string missionName",
                                     "Loads a mission", "boolean", "True if mission was loaded, otherwise false");

// Takes the same three steps as a failed load: close the level, clear the mission flag, empty the
// mission name. Without force, a call outside a mission does nothing, so a second unload in a row
// has no effect.
int mission_unloadMission(lua_State* L)
{
	bool force = false;
	ade_get_args(L, "|b", &force);
	if (force || (Game_mode & GM_IN_MISSION)) {
		game_level_close();
		Game_mode &= ~GM_IN_MISSION;
		Game_current_mission_filename[0] = '\0';
	}
	return 0;
}
const ade_func l_Mission_unloadMission("unloadMission", mission_unloadMission, l_Mission, "[boolean forceUnload]",
                                       "Stops the current mission and unloads it. If forceUnload is true then the "
                                       "mission unload logic will run regardless of if a mission is loaded or not. "
                                       "Use with caution.",
                                       nullptr, nullptr);

int mission_simulateFrame(lua_State* L)
{
	// The clock is advanced first, so the simulation step that follows works with the time of the
	// new frame. Nothing is drawn here; a script that wants a picture calls renderFrame as well.
	game_update_missiontime();
	game_simulation_frame();
	return ade_set_args(L, "b", true);
}
const ade_func l_Mission_simulateFrame("simulateFrame", mission_simulateFrame, l_Mission, nullptr,
                                       "Simulates mission frame", nullptr, nullptr);

// The setup step yields the camera that the drawing step needs, so the order is fixed. Mission
// time is not advanced here, which lets a script draw again without calling simulateFrame in
// between.
int mission_renderFrame(lua_State* L)
{
	const camid cid = game_render_frame_setup();
	game_render_frame(cid);
	game_render_post_frame();
	return ade_set_args(L, "b", true);
}
const ade_func l_Mission_renderFrame("renderFrame", mission_renderFrame, l_Mission, nullptr,
                                     "Renders mission frame, but does not move anything", nullptr, nullptr);

// ---- Shudder ----------------------------------------------------------------------------------------

int mission_applyShudder(lua_State* L)
{
	float time = -1.0f;
	float intensity = -1.0f;
	bool perpetual = false;
	bool everywhere = false;
	if (!ade_get_args(L, "ff|bb", &time, &intensity, &perpetual, &everywhere)) {
		return ade_set_args(L, "b", false);
	}
	// Only negative values are refused; zero passes for both time and intensity. The check stands
	// before game_shudder_apply, so a refused call leaves a running shudder as it was.
	if (time < 0.0f || intensity < 0.0f) {
		os::dialogs::LuaError(L,
		                      "Illegal shudder values given. Must be bigger than zero; got time of %f and intensity "
		                      "of %f.",
		                      time, intensity);
		return ade_set_args(L, "b", false);
	}
	// Converts script units to the game's: seconds to whole milliseconds and intensity to a
	// hundredth. A time of 1.5 and an intensity of 50 are passed on as 1500 and 0.5.
	game_shudder_apply(static_cast<int>(time * 1000.0f), intensity * 0.01f, perpetual, everywhere);
	return ade_set_args(L, "b", true);
}
const ade_func l_Mission_applyShudder("applyShudder", mission_applyShudder, l_Mission,
                                      "number time, number intensity, [boolean perpetual, boolean everywhere]",
                                      "Applies a shudder effect to the camera. Time is in seconds. Intensity "
                                      "specifies the shudder effect intensity; the value is on the same scale as "
                                      "the set-camera-shudder operator. Perpetual makes the shudder last until "
                                      "ShudderPerpetual is cleared; everywhere applies it to every view.",
                                      "boolean", "true if successful, false otherwise");

// Takes the flag by reference so that one body can read and write either global. A value that
// cannot be read leaves the flag alone, and the result is the flag as it stands after a possible
// write.
int shudder_flag(lua_State* L, bool& flag)
{
	bool value = false;
	if (class_member_assigning(L) && ade_get_args(L, "*b", &value)) {
		flag = value;
	}
	return ade_set_args(L, "b", flag);
}

int mission_ShudderPerpetual(lua_State* L)
{
	return shudder_flag(L, Game_shudder_perpetual);
}
const ade_virtvar l_Mission_ShudderPerpetual("ShudderPerpetual", mission_ShudderPerpetual, l_Mission, "boolean",
                                             "Gets or sets whether the shudder is perpetual, i.e. does not decay",
                                             "boolean", "true if perpetual");

int mission_ShudderEverywhere(lua_State* L)
{
	return shudder_flag(L, Game_shudder_everywhere);
}
const ade_virtvar l_Mission_ShudderEverywhere("ShudderEverywhere", mission_ShudderEverywhere, l_Mission, "boolean",
                                              "Gets or sets whether the shudder applies to every view, not only the "
                                              "player's own",
                                              "boolean", "true if everywhere");

// Reads the assigned seconds; a negative value is the script's error and counts as 0.
bool assigned_seconds(lua_State* L, const char* error, float* out)
{
	// False means that there is nothing to store: the script is only reading, or its value could
	// not be read. The callers then skip the write and return the current value. The intensity
	// property uses this check too, although its value is not a time.
	if (!class_member_assigning(L) || !ade_get_args(L, "*f", out)) {
		return false;
	}
	if (*out < 0.0f) {
		os::dialogs::LuaError(L, error, *out);
		*out = 0.0f;
	}
	return true;
}

int mission_ShudderTimeLeft(lua_State* L)
{
	float value = 0.0f;
	if (assigned_seconds(L, "Illegal shudder time left.  Must be bigger than zero; got %f.", &value)) {
		// What is stored is a moment in the future and not a duration: 2.5 sets the stamp 2500
		// milliseconds ahead. The remaining time is therefore worked out anew at each read and
		// shrinks without further writes.
		Game_shudder_time = _timestamp(static_cast<int>(value * 1000.0f));
	}
	// A stamp that is not valid has no distance to measure, so it is tested first and read as 0
	// seconds.
	const float left = Game_shudder_time.isValid() ? timestamp_until(Game_shudder_time) / 1000.0f : 0.0f;
	return ade_set_args(L, "f", left);
}
const ade_virtvar l_Mission_ShudderTimeLeft("ShudderTimeLeft", mission_ShudderTimeLeft, l_Mission, "number",
                                            "Gets or sets the seconds until the shudder stops; independent of the "
                                            "decay time",
                                            "number", "the time left in seconds");

int mission_ShudderDecayTime(lua_State* L)
{
	float value = 0.0f;
	if (assigned_seconds(L, "Illegal shudder decay time.  Must be bigger than zero; got %f.", &value)) {
		// The decay time is kept as whole milliseconds and the cast drops the rest, so an assigned
		// 1.2345 is stored as 1234 and read back as about 1.234. The end of the shudder, held in
		// Game_shudder_time, is not moved by this.
		Game_shudder_total = static_cast<int>(value * 1000.0f);
	}
	return ade_set_args(L, "f", Game_shudder_total / 1000.0f);
}
const ade_virtvar l_Mission_ShudderDecayTime("ShudderDecayTime", mission_ShudderDecayTime, l_Mission, "number",
                                             "Gets or sets the shudder decay time in seconds; 0 means no decay",
                                             "number", "the decay time in seconds");

int mission_ShudderIntensity(lua_State* L)
{
	float value = 0.0f;
	if (assigned_seconds(L, "Illegal shudder intensity.  Must be bigger than zero; got %f.", &value)) {
		// Stored at a hundredth of the script's value, as in applyShudder, and multiplied by 100
		// again for the result. Both factors have to change together, or a script that writes back
		// what it has read would alter the shudder.
		Game_shudder_intensity = value * 0.01f;
	}
	return ade_set_args(L, "f", Game_shudder_intensity * 100.0f);
}
const ade_virtvar l_Mission_ShudderIntensity("ShudderIntensity", mission_ShudderIntensity, l_Mission, "number",
                                             "Gets or sets the shudder intensity, on the scale of applyShudder",
                                             "number", "the intensity");

// ---- Gravity ----------------------------------------------------------------------------------------

bool is_zero(const vec3d& v)
{
	// Each component is compared with a tiny tolerance, so a remainder from a script's arithmetic
	// still counts as no gravity. One component beyond it, as in (0, -9.8, 0), makes the vector
	// count as gravity.
	return std::fabs(v.xyz.x) < FLT_EPSILON && std::fabs(v.xyz.y) < FLT_EPSILON && std::fabs(v.xyz.z) < FLT_EPSILON;
}

int mission_Gravity(lua_State* L)
{
	vec3d* value = nullptr;
	if (class_member_assigning(L) && ade_get_args(L, "*o", l_Vector.GetPtr(&value)) && value != nullptr) {
		// The old state has to be read before the vector is overwritten, as the comparison below
		// needs both.
		const bool was_zero = is_zero(The_mission.gravity);
		The_mission.gravity = *value;
		// Unguided weapons in flight fly without gravity while there is none.
		if (was_zero != is_zero(The_mission.gravity)) {
			// Runs only when gravity appears or vanishes, and after the new vector is in place.
			// Going from (0, 0, 0) to (0, -9.8, 0) triggers it; going on to (0, -5, 0) does not,
			// because gravity is present both before and after.
			collide_apply_gravity_flags_weapons();
		}
	}
	return ade_set_args(L, "o", l_Vector.Set(The_mission.gravity));
}
const ade_virtvar l_Mission_Gravity("Gravity", mission_Gravity, l_Mission, "vector",
                                    "Gravity acceleration vector in meters / second^2", "vector",
                                    "gravity vector");

} // namespace

} // namespace api
} // namespace scripting
