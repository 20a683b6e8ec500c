// The "PauseScreen" and "MultiPauseScreen" screen libraries of "ui": a document shows the pause
// of a mission. The single-player pause is done here, without the engine's pause screen; the
// multiplayer one runs the engine's pause routines with their scripted flag.

#include "graphics/2d.h"
#include "mission/missionmessage.h"
#include "missionui/missionpause.h"
#include "network/multi.h"
#include "network/multi_pause.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "scripting/api/libs/ui.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "sound/audiostr.h"
#include "weapon/weapon_frame.h"

namespace scripting {
namespace api {

namespace {

// Gives Lua documents two small libraries for showing a paused mission. The single-player entries
// pause and resume weapon sounds, audio streams and messages by themselves, while the multiplayer
// entries hand over to the engine's multi_pause routines and read the state these keep in globals.
// In both, a document calls initPause when it opens and closePause when it leaves; a multiplayer
// document also calls runNetwork in between. Nothing is stored here, so each property reads the
// engine's state at the moment of access.
constexpr const char* Read_only = "This property is read only.";

// ---- PauseScreen ---------------------------------------------------------------------------------

const ade_lib l_UserInterface_PauseScreen("PauseScreen", &l_UserInterface, nullptr,
                                          "API for accessing values specific to the Pause Screen UI.");

int l_UserInterface_PauseScreen_isPaused_f(lua_State* L)
{
	// The same function serves reads and writes of the property. A write raises the Lua error and
	// stores nothing; if the error call returns, the current state is still handed back as the
	// result.
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "%s", Read_only);
	}
	return ade_set_args(L, "b", pause_is_paused());
}
const ade_virtvar l_UserInterface_PauseScreen_isPaused("isPaused", l_UserInterface_PauseScreen_isPaused_f,
                                                       l_UserInterface_PauseScreen, nullptr,
                                                       "Returns true if the game is paused, false otherwise", "boolean",
                                                       "true if paused, false if unpaused");

// Silences the three sources one after the other and marks the game as paused last. It does not
// ask whether the game is already paused, so the document should pair each call with one
// closePause.
int l_UserInterface_PauseScreen_initPause_f(lua_State*)
{
	weapon_pause_sounds();
	audiostream_pause_all(false);
	message_pause_all();
	pause_set_paused();
	return 0;
}
const ade_func l_UserInterface_PauseScreen_initPause("initPause", l_UserInterface_PauseScreen_initPause_f,
                                                     l_UserInterface_PauseScreen, nullptr,
                                                     "Makes sure everything is done correctly to pause the game.",
                                                     nullptr, nullptr);

int l_UserInterface_PauseScreen_closePause_f(lua_State*)
{
	// Mirrors initPause in the same order: weapon sounds, streams, messages. Anything added to the
	// pausing side needs its counterpart here, or it stays silent after the mission resumes.
	weapon_unpause_sounds();
	// The argument has to match the one given to audiostream_pause_all, so that both calls cover
	// the same streams.
	audiostream_unpause_all(false);
	message_resume_all();
	pause_release_saved_screen();
	return 0;
}
const ade_func l_UserInterface_PauseScreen_closePause("closePause", l_UserInterface_PauseScreen_closePause_f,
                                                      l_UserInterface_PauseScreen, nullptr,
                                                      "Makes sure everything is done correctly to unpause the game.",
                                                      nullptr, nullptr);

// ---- MultiPauseScreen ----------------------------------------------------------------------------

const ade_lib l_UserInterface_MultiPauseScreen("MultiPauseScreen", &l_UserInterface, nullptr,
                                               "API for accessing values specific to the Pause Screen UI.");

int l_UserInterface_MultiPauseScreen_isPaused_f(lua_State* L)
{
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "%s", Read_only);
	}
	// The engine's status is a number, and every value other than zero reads as paused to the
	// script.
	return ade_set_args(L, "b", Multi_pause_status != 0);
}
const ade_virtvar l_UserInterface_MultiPauseScreen_isPaused("isPaused", l_UserInterface_MultiPauseScreen_isPaused_f,
                                                            l_UserInterface_MultiPauseScreen, nullptr,
                                                            "Returns true if the game is paused, false otherwise",
                                                            "boolean", "true if paused, false if unpaused");

int l_UserInterface_MultiPauseScreen_Pauser_f(lua_State* L)
{
	// Both pointers are tested before the callsign is read: there may be no pauser at all, or a
	// pauser without a player record. Either case yields an empty string, so scripts can use the
	// result without a nil test.
	if (Multi_pause_pauser != nullptr && Multi_pause_pauser->m_player != nullptr) {
		return ade_set_args(L, "s", Multi_pause_pauser->m_player->callsign);
	}
	return ade_set_args(L, "s", "");
}
const ade_virtvar l_UserInterface_MultiPauseScreen_Pauser("Pauser", l_UserInterface_MultiPauseScreen_Pauser_f,
                                                          l_UserInterface_MultiPauseScreen, nullptr,
                                                          "The callsign of who paused the game. Empty if invalid.",
                                                          "string", "The callsign");

int l_UserInterface_MultiPauseScreen_requestUnpause_f(lua_State*)
{
	// Zero asks for unpausing. This only sends the request; the document should watch isPaused to
	// learn when the pause has ended.
	multi_pause_request(0);
	return 0;
}
const ade_func l_UserInterface_MultiPauseScreen_requestUnpause("requestUnpause",
                                                               l_UserInterface_MultiPauseScreen_requestUnpause_f,
                                                               l_UserInterface_MultiPauseScreen, nullptr,
                                                               "Sends a request to unpause the game.", nullptr, nullptr);

int l_UserInterface_MultiPauseScreen_initPause_f(lua_State*)
{
	// True selects the scripted variant; closePause passes the same flag, and the two must stay in
	// step.
	multi_pause_init(true);
	return 0;
}
const ade_func l_UserInterface_MultiPauseScreen_initPause("initPause", l_UserInterface_MultiPauseScreen_initPause_f,
                                                          l_UserInterface_MultiPauseScreen, nullptr,
                                                          "Makes sure everything is done correctly to pause the game.",
                                                          nullptr, nullptr);

int l_UserInterface_MultiPauseScreen_closePause_f(lua_State* L)
{
	// Stays false when no flag is read, since the result of ade_get_args is ignored, so a plain
	// closePause() never asks to end the mission. With lib:closePause(true) the library is
	// argument one and is skipped by the star, and true lands here; with lib.closePause(true) the
	// true itself is skipped.
	bool end_mission = false;
	// The flag is the second argument: documents call this in method form.
	ade_get_args(L, "*b", &end_mission);
	multi_pause_close(end_mission, true);
	return 0;
}
const ade_func l_UserInterface_MultiPauseScreen_closePause("closePause", l_UserInterface_MultiPauseScreen_closePause_f,
                                                           l_UserInterface_MultiPauseScreen, "[boolean EndMission]",
                                                           "Makes sure everything is done correctly to unpause the "
                                                           "game. If end mission is true then it tries to end the "
                                                           "mission.",
                                                           nullptr, nullptr);

int l_UserInterface_MultiPauseScreen_runNetwork_f(lua_State*)
{
	// One call runs the engine's routine once and nothing here repeats it, so the document has to
	// keep calling while its screen is open.
	multi_pause_do();
	return 0;
}
const ade_func l_UserInterface_MultiPauseScreen_runNetwork("runNetwork", l_UserInterface_MultiPauseScreen_runNetwork_f,
                                                           l_UserInterface_MultiPauseScreen, nullptr,
                                                           "Runs the network required commands.", nullptr, nullptr);

} // namespace

} // namespace api
} // namespace scripting
