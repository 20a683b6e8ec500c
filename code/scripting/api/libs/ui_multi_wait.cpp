// The multiplayer screens after the setup, in the "ui" library: the client's wait room
// (MultiClientSetup), the mission sync with its launch countdown (MultiSync), the ship choice of
// a player joining a mission in progress (MultiPreJoin) and the dogfight debriefing
// (MultiDogfightDebrief).

#include "scripting/api/libs/ui.h"

#include "missionui/missiondebrief_internal.h"
#include "network/multi.h"
#include "network/multi_screen_records.h"
#include "network/multiui.h"
#include "scripting/api/objs/declared_types.h"

#include "osapi/dialogs.h"

#include <lua.hpp>

#include <algorithm>

namespace scripting {
namespace api {

namespace {

// The static inside the function is built once, on the first call, and the reference below makes
// that call during start-up. Later calls return the same library.
const ade_lib* get_l_UserInterface_MultiClientSetup()
{
	static const ade_lib* lib = new ade_lib("MultiClientSetup", get_l_UserInterface(), nullptr,
	                                        "API for accessing data related to the Multi Client Setup UI.");
	return lib;
}
const ade_lib& l_UserInterface_MultiClientSetup = *get_l_UserInterface_MultiClientSetup();

const ade_lib* get_l_UserInterface_MultiSync()
{
	static const ade_lib* lib =
	    new ade_lib("MultiSync", get_l_UserInterface(), nullptr, "API for accessing data related to the Multi Sync UI.");
	return lib;
}
const ade_lib& l_UserInterface_MultiSync = *get_l_UserInterface_MultiSync();

const ade_lib* get_l_UserInterface_MultiPreJoin()
{
	static const ade_lib* lib = new ade_lib("MultiPreJoin", get_l_UserInterface(), nullptr,
	                                        "API for accessing data related to the Multi Pre Join UI.");
	return lib;
}
const ade_lib& l_UserInterface_MultiPreJoin = *get_l_UserInterface_MultiPreJoin();
// The list has no accessor function like the libraries above, so it is reachable in this source
// file alone. It must stay above the indexer and the length function that are attached to it.
const ade_lib& l_Join_Ship_Choices = *new ade_lib("JoinShipChoices", &l_UserInterface_MultiPreJoin);

const ade_lib* get_l_UserInterface_MultiDogfightDebrief()
{
	static const ade_lib* lib = new ade_lib("MultiDogfightDebrief", get_l_UserInterface(), nullptr,
	                                        "API for accessing data related to the Multi Dogfight Debrief UI.");
	return lib;
}
const ade_lib& l_UserInterface_MultiDogfightDebrief = *get_l_UserInterface_MultiDogfightDebrief();

// The flag of closePreJoin and closeDebrief comes from the second argument, as a method call
// passes it; a plain call leaves it false after the argument error.
bool method_flag(lua_State* L)
{
	bool flag = false;
	// The "*" skips the first argument, which is the library itself when the script writes a
	// colon. In closePreJoin(true) with a dot, the true sits in that skipped place.
	if (!ade_get_args(L, "*b", &flag)) {
		return false;
	}
	return flag;
}

// ---- MultiClientSetup --------------------------------------------------------------------------

int client_init(lua_State*)
{
	// The script calls this first, then runNetwork repeatedly, and closeMultiClientSetup if the
	// player backs out.
	multi_game_client_setup_init(true);
	return 0;
}
const ade_func l_UserInterface_MultiClientSetup_initMultiClientSetup("initMultiClientSetup", client_init,
                                                                     l_UserInterface_MultiClientSetup, nullptr,
                                                                     "Makes sure everything is done correctly to begin "
                                                                     "the client setup ui.",
                                                                     nullptr, nullptr);
int client_close(lua_State*)
{
	// There is no flag to choose with: closing this screen from a script means leaving the game.
	multi_quit_game(true);
	return 0;
}
const ade_func l_UserInterface_MultiClientSetup_closeMultiClientSetup("closeMultiClientSetup", client_close,
                                                                      l_UserInterface_MultiClientSetup, nullptr,
                                                                      "Cancels Multi Client Setup and leaves the game.",
                                                                      nullptr, nullptr);
int client_runNetwork(lua_State*)
{
	// Does one round of the wait room's work. Nothing here calls it again, so the script must do
	// so while the player waits.
	multi_game_client_setup_do_frame();
	return 0;
}
const ade_func l_UserInterface_MultiClientSetup_runNetwork("runNetwork", client_runNetwork,
                                                           l_UserInterface_MultiClientSetup, nullptr,
                                                           "Runs the network required commands.", nullptr, nullptr);

// ---- MultiSync ---------------------------------------------------------------------------------

int sync_init(lua_State*)
{
	multi_sync_init(true);
	return 0;
}
const ade_func l_UserInterface_MultiSync_initMultiSync("initMultiSync", sync_init, l_UserInterface_MultiSync, nullptr,
                                                       "Makes sure everything is done correctly to begin the multi "
                                                       "sync ui.",
                                                       nullptr, nullptr);
// The flag has the opposite sense to those of closeMultiStart and closeMultiHostSetup: true quits
// here, while there true goes on. If it cannot be read, nothing is closed and the game is not
// left.
int sync_close(lua_State* L)
{
	bool quit = false;
	if (!ade_get_args(L, "b", &quit)) {
		return 0;
	}
	if (quit) {
		multi_quit_game(true);
	} else {
		multi_sync_close(true);
	}
	return 0;
}
const ade_func l_UserInterface_MultiSync_closeMultiSync("closeMultiSync", sync_close, l_UserInterface_MultiSync,
                                                        "boolean QuitGame",
                                                        "Makes sure everything is done correctly to end the multi sync "
                                                        "ui. True to quit the game, false to go on.",
                                                        nullptr, nullptr);
int sync_runNetwork(lua_State*)
{
	// The script has to go on calling this while the sync screen is open, since no loop here does
	// it.
	multi_sync_do();
	return 0;
}
const ade_func l_UserInterface_MultiSync_runNetwork("runNetwork", sync_runNetwork, l_UserInterface_MultiSync, nullptr,
                                                    "Runs the network required commands.", nullptr, nullptr);

// Refuses with a Lua error unless this is a multiplayer game and the local player has the master
// or the host flag; either flag is enough. Net_player is compared with null before its flags are
// read, so the order of the tests matters.
int sync_startCountdown(lua_State* L)
{
	// Only the master or the host has a countdown to start.
	if (!(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr ||
	    !(Net_player->flags & (NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST))) {
		os::dialogs::LuaError(L, "Only the game host can start the countdown.");
		return 0;
	}
	// Reached when the tests above have passed. The script follows the progress through
	// getCountdownTime, as this call returns nothing.
	multi_sync_start_countdown();
	return 0;
}
const ade_func l_UserInterface_MultiSync_startCountdown("startCountdown", sync_startCountdown, l_UserInterface_MultiSync,
                                                        nullptr, "Starts the Launch Mission Countdown that, when "
                                                                 "finished, will move all players into the mission.",
                                                        nullptr, nullptr);
int sync_getCountdownTime(lua_State* L)
{
	// The variable is passed on unchanged, so before the start the script sees the number -1 and
	// not nil. It should compare with -1 before showing the time.
	return ade_set_args(L, "i", Multi_sync_countdown);
}
const ade_func l_UserInterface_MultiSync_getCountdownTime("getCountdownTime", sync_getCountdownTime,
                                                          l_UserInterface_MultiSync, nullptr,
                                                          "Gets the current countdown time. Will be -1 before the "
                                                          "countdown starts otherwise will be the num seconds until "
                                                          "missions starts.",
                                                          "number", "The countdown time");

// ---- MultiPreJoin ------------------------------------------------------------------------------

int prejoin_init(lua_State*)
{
	// This belongs before the other MultiPreJoin calls; closePreJoin is its counterpart and
	// empties the list of ship choices.
	multi_ingame_select_init(true);
	return 0;
}
const ade_func l_UserInterface_MultiPreJoin_initPreJoin("initPreJoin", prejoin_init, l_UserInterface_MultiPreJoin,
                                                        nullptr,
                                                        "Makes sure everything is done correctly to begin the pre join "
                                                        "ui.",
                                                        nullptr, nullptr);

// Turns the script's index, counted from 1, into a position in Ingame_ship_choices. An argument
// that cannot be read takes the error return, while a number out of range still gives a handle,
// the invalid one.
int choices_index(lua_State* L)
{
	int n = 0;
	if (!ade_get_args(L, "*i", &n)) {
		return ade_set_error(L, "s", "");
	}
	const int index = n - 1;
	// With 4 choices the script indexes 1 to 4 become 0 to 3 and pass; 0 becomes -1 and 5 becomes
	// 4, and both fail. After closePreJoin the list is empty and no index passes.
	const bool in_range = index >= 0 && index < static_cast<int>(Ingame_ship_choices.size());
	return ade_set_args(L, "o", l_Join_Ship_Choice.Set(join_ship_choices_h(in_range ? index : -1)));
}
const ade_indexer l_Join_Ship_Choices_indexer(choices_index, l_Join_Ship_Choices, {"number Index"},
                                              "Array of ship choices. Ships that a player may join as.",
                                              "net_join_choice",
                                              "The ship choice handle, or invalid handle if index is invalid");
int choices_len(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(Ingame_ship_choices.size()));
}
const ade_func l_Join_Ship_Choices_len("__len", choices_len, l_Join_Ship_Choices, nullptr, "The number of ship choices",
                                       "number", "The number of ship choices");

// Either accepts the chosen ship or leaves the game, and then drops the choices. The two paths
// differ in what they return: accepting passes on the engine's answer, while leaving reports true.
int prejoin_close(lua_State* L)
{
	// A missing flag counts as false and therefore quits the game, unlike in closeMultiSync, where
	// an unreadable flag does nothing.
	const bool accept = method_flag(L);
	bool result = true;
	if (accept) {
		// This has to run before the list is cleared below, while the choices still exist.
		result = multi_ingame_join_accept(true);
	} else {
		multi_quit_game(true);
	}
	// The list is emptied on both paths, even when the join was not accepted. From then on its
	// length is 0.
	Ingame_ship_choices.clear();
	// clear() leaves the capacity allocated, so this asks for the memory to be given back. The
	// standard treats it as a request that need not be met.
	Ingame_ship_choices.shrink_to_fit();
	return ade_set_args(L, "b", result);
}
const ade_func l_UserInterface_MultiPreJoin_closePreJoin("closePreJoin", prejoin_close, l_UserInterface_MultiPreJoin,
                                                         "[boolean Accept]",
                                                         "Makes sure everything is done correctly to end the pre join "
                                                         "ui. Call it as a method (with a colon) for the flag to "
                                                         "count.",
                                                         "boolean", "Returns true if successful, false otherwise");

int prejoin_runNetwork(lua_State* L)
{
	// The available ships are worked out before the timeout is handled, so both happen in this
	// order on each call. The script has to call repeatedly for the list and the time to stay
	// current.
	multi_ingame_join_calc_avail(true);
	// The engine's value goes to the script as it is, without a range check or a change of unit.
	return ade_set_args(L, "i", multi_ingame_handle_timeout(true));
}
const ade_func l_UserInterface_MultiPreJoin_runNetwork("runNetwork", prejoin_runNetwork, l_UserInterface_MultiPreJoin,
                                                       nullptr, "Runs the network required commands.", "number",
                                                       "The time left in seconds to choose a ship");

// ---- MultiDogfightDebrief ----------------------------------------------------------------------

int debrief_getDogfightScores(lua_State* L)
{
	net_player_h* player = nullptr;
	// Without a readable player handle the script gets no result at all, rather than an invalid
	// scores handle.
	if (!ade_get_args(L, "o", l_NetPlayer.GetPtr(&player))) {
		return 0;
	}
	// The score table is packed; its entry for the player is the one naming the player's slot.
	int entry = -1;
	// The slot test in the loop condition keeps an invalid player handle, with its index of -1,
	// from matching an entry. The upper bound is the smaller of the two numbers, so a score count
	// above MAX_PLAYERS does not lead to reads past that many entries.
	for (int i = 0; player->index >= 0 && i < std::min(Multi_df_score_count, MAX_PLAYERS); ++i) {
		// The two numberings are independent: if the player in slot 5 is named by entry 2, the
		// handle is made with 2 and not with 5.
		if (Multi_df_score[i].np_index == player->index) {
			entry = i;
			break;
		}
	}
	// If no entry names the player, entry is still -1, the same value the indexers use for their
	// invalid handles.
	return ade_set_args(L, "o", l_Dogfight_Scores.Set(dogfight_scores_h(entry)));
}
const ade_func l_UserInterface_MultiDogfightDebrief_getDogfightScores("getDogfightScores", debrief_getDogfightScores,
                                                                      l_UserInterface_MultiDogfightDebrief,
                                                                      "net_player",
                                                                      "Gets a handle of the dogfight scores for the "
                                                                      "specified player",
                                                                      "dogfight_scores", "The dogfight scores handle");

int debrief_init(lua_State*)
{
	// Opens the sequence of this screen: after it the script calls runNetwork repeatedly and
	// finishes with closeDebrief.
	multi_df_debrief_init(true);
	return 0;
}
const ade_func l_UserInterface_MultiDogfightDebrief_initDebrief("initDebrief", debrief_init,
                                                                l_UserInterface_MultiDogfightDebrief, nullptr,
                                                                "Makes sure everything is done correctly to begin the "
                                                                "dogfight debrief ui.",
                                                                nullptr, nullptr);
// Runs the accept or the escape routine first and then the close routine, which follows in both
// cases. A missing flag counts as false and takes the escape path.
int debrief_close(lua_State* L)
{
	if (method_flag(L)) {
		multi_debrief_accept_hit();
	} else {
		multi_debrief_esc_hit();
	}
	multi_df_debrief_close(true);
	return 0;
}
const ade_func l_UserInterface_MultiDogfightDebrief_closeDebrief("closeDebrief", debrief_close,
                                                                 l_UserInterface_MultiDogfightDebrief,
                                                                 "[boolean Accept]",
                                                                 "Makes sure everything is done correctly to end the "
                                                                 "dogfight debrief ui. Call it as a method (with a "
                                                                 "colon) for the flag to count.",
                                                                 nullptr, nullptr);
int debrief_runNetwork(lua_State*)
{
	// One call handles the debriefing once, and the script repeats it until it calls closeDebrief.
	multi_df_debrief_do();
	return 0;
}
const ade_func l_UserInterface_MultiDogfightDebrief_runNetwork("runNetwork", debrief_runNetwork,
                                                               l_UserInterface_MultiDogfightDebrief, nullptr,
                                                               "Runs the network required commands.", nullptr, nullptr);

} // namespace

} // namespace api
} // namespace scripting
