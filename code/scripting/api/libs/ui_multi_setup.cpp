// The multiplayer setup screens of the "ui" library: what all multiplayer screens share
// (MultiGeneral), finding and joining games (MultiJoinGame), naming a new game (MultiStartGame)
// and choosing its mission (MultiHostSetup). The engine's screen routines run with their
// scripted flag set, so they keep their logic and draw nothing.

#include "scripting/api/libs/ui.h"

#include "gamesequence/gamesequence.h"
#include "localization/localize.h"
#include "missionui/chatbox.h"
#include "network/multi.h"
#include "network/multi_screen_records.h"
#include "network/multimsgs_game.h"
#include "network/multiui.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/enums.h"
#include "stats/scoring.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace scripting {
namespace api {

namespace {

// Creates the library on the first call and hands out the same pointer afterwards. The parent
// comes through get_l_UserInterface() rather than from a variable, so this does not read a static
// of another source file that may not be initialised yet.
const ade_lib* get_l_UserInterface_MultiGeneral()
{
	static const ade_lib* lib = new ade_lib("MultiGeneral", get_l_UserInterface(), nullptr,
	                                        "API for accessing general data related to all Multiplayer UIs except the "
	                                        "online lobby");
	return lib;
}
// The library references come before the ade_func, ade_indexer and ade_virtvar objects that name
// them, because statics in one file are set up from top to bottom. Moving one below its users
// would hand them an unbound reference.
const ade_lib& l_UserInterface_MultiGeneral = *get_l_UserInterface_MultiGeneral();
// The list is a sub-library of its own so that it can carry an indexer and a "__len" beside the
// functions of MultiGeneral.
const ade_lib& l_Net_Players = *new ade_lib("NetPlayers", &l_UserInterface_MultiGeneral);

const ade_lib* get_l_UserInterface_MultiJoinGame()
{
	static const ade_lib* lib =
	    new ade_lib("MultiJoinGame", get_l_UserInterface(), nullptr, "API for accessing data related to the Multi Join UI.");
	return lib;
}
const ade_lib& l_UserInterface_MultiJoinGame = *get_l_UserInterface_MultiJoinGame();
const ade_lib& l_Active_Games = *new ade_lib("ActiveGames", &l_UserInterface_MultiJoinGame);

const ade_lib* get_l_UserInterface_MultiStartGame()
{
	static const ade_lib* lib = new ade_lib("MultiStartGame", get_l_UserInterface(), nullptr,
	                                        "API for accessing data related to the Multi Start Game UI.");
	return lib;
}
const ade_lib& l_UserInterface_MultiStartGame = *get_l_UserInterface_MultiStartGame();

const ade_lib* get_l_UserInterface_MultiHostSetup()
{
	static const ade_lib* lib = new ade_lib("MultiHostSetup", get_l_UserInterface(), nullptr,
	                                        "API for accessing data related to the Multi Host Setup UI.");
	return lib;
}
const ade_lib& l_UserInterface_MultiHostSetup = *get_l_UserInterface_MultiHostSetup();
const ade_lib& l_Net_Missions = *new ade_lib("NetMissions", &l_UserInterface_MultiHostSetup);
const ade_lib& l_Net_Campaigns = *new ade_lib("NetCampaigns", &l_UserInterface_MultiHostSetup);

// Reports an assignment as a Lua error but gives its caller no result to act on, so the getters
// have no separate path for an assignment. The value the script tried to assign is not read.
void read_only(lua_State* L)
{
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
}

// The 1-based script index of a list indexer as the 0-based list index; false when unreadable.
bool list_index(lua_State* L, int& index)
{
	int n = 0;
	if (!ade_get_args(L, "*i", &n)) {
		return false;
	}
	// This is a shift without a range check: 1 becomes 0, and 0 becomes -1. Callers must compare
	// the result with the size of their own list before using it. When the argument cannot be
	// read, index keeps the value the caller gave it.
	index = n - 1;
	return true;
}

// ---- MultiGeneral ------------------------------------------------------------------------------

int general_StatusText(lua_State* L)
{
	read_only(L);
	return ade_set_args(L, "s", Multi_common_notify_text);
}
const ade_virtvar l_UserInterface_MultiGeneral_StatusText("StatusText", general_StatusText, l_UserInterface_MultiGeneral,
                                                          nullptr, "The current status text", "string",
                                                          "The status text");

int general_InfoText(lua_State* L)
{
	read_only(L);
	return ade_set_args(L, "s", Multi_common_all_text);
}
const ade_virtvar l_UserInterface_MultiGeneral_InfoText("InfoText", general_InfoText, l_UserInterface_MultiGeneral, nullptr,
                                                        "The current info text", "string", "The info text");

int general_getNetGame(lua_State* L)
{
	// The handle is built without an index, and no check is made here that a game is running.
	return ade_set_args(L, "o", l_NetGame.Set(net_game_h()));
}
const ade_func l_UserInterface_MultiGeneral_getNetGame("getNetGame", general_getNetGame, l_UserInterface_MultiGeneral,
                                                       nullptr, "The current netgame", "netgame", "The netgame");

int netplayers_index(lua_State* L)
{
	int index = -1;
	if (!list_index(L, index)) {
		return ade_set_error(L, "s", "");
	}
	// A number outside 1 to MAX_PLAYERS becomes -1, which makes the invalid handle; an argument
	// that cannot be read takes the error return above instead. The test covers the slot number
	// and does not tell whether the slot is in use.
	return ade_set_args(L, "o", l_NetPlayer.Set(net_player_h(index >= 0 && index < MAX_PLAYERS ? index : -1)));
}
const ade_indexer l_Net_Players_indexer(netplayers_index, l_Net_Players, {"number Index"}, "Array of net players",
                                        "net_player", "net player handle, or invalid handle if index is invalid");
int netplayers_len(lua_State* L)
{
	// The length is the fixed number of slots, not a count of connected players, so it matches the
	// range the indexer accepts.
	return ade_set_args(L, "i", MAX_PLAYERS);
}
const ade_func l_Net_Players_len("__len", netplayers_len, l_Net_Players, nullptr, "The number of net players",
                                 "number", "The number of net players");

// Expects the list table on top of the Lua stack and leaves it there. Each pushed value is
// consumed by the lua_setfield after it, and lua_rawseti stores the finished message table and
// pops it. next is advanced by reference, so the messages are numbered 1, 2, 3 without gaps.
void emit_message(lua_State* L, int& next, const TQX_string& text, const TQX_string& callsign, const color& clr)
{
	lua_newtable(L);
	lua_pushstring(L, callsign.c_str());
	lua_setfield(L, -2, "Callsign");
	lua_pushstring(L, text.c_str());
	lua_setfield(L, -2, "Message");
	// Called to push the colour object onto the stack for the lua_setfield below; the returned
	// count is of no use here.
	ade_set_args(L, "o", l_Color.Set(clr));
	lua_setfield(L, -2, "Color");
	lua_rawseti(L, -2, next++);
}

// Rebuilds whole messages from chat lines. A line that is not indented opens a message, and the
// indented lines after it are appended to its text. The end of a message shows only when the next
// one begins, so it is held in text, callsign and clr until then. "A", then an indented "B", then
// "C" give two entries, "AB" and "C".
int general_getChat(lua_State* L)
{
	lua_newtable(L);
	int next = 1;
	bool pending = false;
	TQX_string text;
	TQX_string callsign;
	color clr{};
	for (const brief_chat& line : Brief_chat) {
		// A continuation is added as it stands, with no space or line break in between. Indented
		// lines ahead of the first opening line are dropped, because pending is still false and
		// the next opening line overwrites text.
		if (line.indent) {
			text += line.text;
			continue;
		}
		// A new message starts here, so the one collected so far is complete. It has to be written
		// out before the assignments below replace its fields.
		if (pending) {
			emit_message(L, next, text, callsign, clr);
		}
		text = line.text;
		callsign = line.callsign;
		// The lookup may give null, in which case a zero-initialised color is used. Setting clr in
		// both cases stops a message from inheriting the colour of the one before it.
		const color* slot_color = multi_common_chat_color(line.player_id);
		clr = slot_color != nullptr ? *slot_color : color{};
		pending = true;
	}
	// No later line pushes out the last message, so it is written here. With an empty chat pending
	// is still false, and the script gets an empty table.
	if (pending) {
		emit_message(L, next, text, callsign, clr);
	}
	// The 1 tells Lua that one result is returned, namely the list table left on top of the stack.
	return 1;
}
const ade_func l_UserInterface_MultiGeneral_getChat("getChat", general_getChat, l_UserInterface_MultiGeneral, nullptr,
                                                    "Gets the entire chat as a table of tables each with the keys "
                                                    "Callsign, Message and Color",
                                                    "table", "A table of chat messages");

int general_sendChat(lua_State* L)
{
	const char* text = nullptr;
	if (!ade_get_args(L, "s", &text)) {
		return 0;
	}
	char line[CHATBOX_MAX_LEN];
	// The copy is made because the string belongs to Lua and must not be changed. strncpy adds no
	// terminator when the text fills the limit, so the next line sets one. Longer text is cut to
	// CHATBOX_MAX_LEN - 1 bytes.
	strncpy(line, text, CHATBOX_MAX_LEN - 1);
	line[CHATBOX_MAX_LEN - 1] = '\0';
	chatbox_send_msg(line);
	return 0;
}
const ade_func l_UserInterface_MultiGeneral_sendChat("sendChat", general_sendChat, l_UserInterface_MultiGeneral,
                                                     "string", "Sends a string to the current game's chat", nullptr,
                                                     nullptr);

int general_quitGame(lua_State*)
{
	// Outside multiplayer the call does nothing, so a script need not check the mode first.
	if (Game_mode & GM_MULTIPLAYER) {
		multi_quit_game(true);
	}
	return 0;
}
const ade_func l_UserInterface_MultiGeneral_quitGame("quitGame", general_quitGame, l_UserInterface_MultiGeneral, nullptr,
                                                     "Quits the current multiplayer game", nullptr, nullptr);

// Looks up the current game state in a table and copies the matching player state into Net_player.
// A game state without a row leaves the player state as it was, so another screen is supported by
// adding a row.
int general_setPlayerState(lua_State*)
{
	// Ship select and team select share NP_STATE_SHIP_SELECT, so the player state alone does not
	// tell those two screens apart.
	static const struct {
		int game_state;
		int player_state;
	} states[] = {
	    {GS_STATE_BRIEFING, NP_STATE_BRIEFING},
	    {GS_STATE_SHIP_SELECT, NP_STATE_SHIP_SELECT},
	    {GS_STATE_TEAM_SELECT, NP_STATE_SHIP_SELECT},
	    {GS_STATE_WEAPON_SELECT, NP_STATE_WEAPON_SELECT},
	    {GS_STATE_MULTI_HOST_SETUP, NP_STATE_HOST_SETUP},
	    {GS_STATE_MULTI_CLIENT_SETUP, NP_STATE_JOINED},
	    {GS_STATE_DEBRIEF, NP_STATE_DEBRIEF},
	    {GS_STATE_MULTI_MISSION_SYNC, NP_STATE_MISSION_SYNC},
	    {GS_STATE_CMD_BRIEF, NP_STATE_CMD_BRIEF},
	    {GS_STATE_RED_ALERT, NP_STATE_RED_ALERT},
	    {GS_STATE_FICTION_VIEWER, NP_STATE_FICTION_VIEWER},
	};
	const int current = gameseq_get_state(0);
	for (const auto& s : states) {
		// Net_player is tested before the write below because it can be null. The loop runs on
		// after a match, but each game state has a single row, so at most one assignment happens.
		if (s.game_state == current && Net_player != nullptr) {
			Net_player->state = s.player_state;
		}
	}
	return 0;
}
const ade_func l_UserInterface_MultiGeneral_setPlayerState("setPlayerState", general_setPlayerState,
                                                           l_UserInterface_MultiGeneral, nullptr,
                                                           "Sets the current player's network state based on the "
                                                           "current game state.",
                                                           nullptr, nullptr);

// ---- MultiJoinGame -----------------------------------------------------------------------------

int join_initMultiJoin(lua_State*)
{
	// The script drives the screen itself: initMultiJoin first, runNetwork while the screen is
	// open, closeMultiJoin at the end. These wrappers do not check that order.
	multi_join_game_init(true);
	return 0;
}
const ade_func l_UserInterface_MultiJoinGame_initMultiJoin("initMultiJoin", join_initMultiJoin,
                                                           l_UserInterface_MultiJoinGame, nullptr,
                                                           "Makes sure everything is done correctly to begin a multi "
                                                           "lobby session.",
                                                           nullptr, nullptr);
int join_closeMultiJoin(lua_State*)
{
	// Takes no flag and does not quit a game, unlike the close functions of the start and host
	// setup screens below.
	multi_join_game_close(true);
	return 0;
}
const ade_func l_UserInterface_MultiJoinGame_closeMultiJoin("closeMultiJoin", join_closeMultiJoin,
                                                            l_UserInterface_MultiJoinGame, nullptr,
                                                            "Makes sure everything is done correctly to end a multi "
                                                            "lobby session.",
                                                            nullptr, nullptr);
int join_runNetwork(lua_State*)
{
	// One call runs the frame routine once. Nothing here repeats it, so the script has to keep
	// calling while the screen is open.
	multi_join_game_do_frame();
	return 0;
}
const ade_func l_UserInterface_MultiJoinGame_runNetwork("runNetwork", join_runNetwork, l_UserInterface_MultiJoinGame,
                                                        nullptr, "Runs the network required commands.", nullptr,
                                                        nullptr);
int join_refresh(lua_State*)
{
	// The call itself returns nothing to the script, which finds the games through ActiveGames.
	broadcast_game_query();
	return 0;
}
const ade_func l_UserInterface_MultiJoinGame_refresh("refresh", join_refresh, l_UserInterface_MultiJoinGame, nullptr,
                                                     "Force refreshing the games list.", nullptr, nullptr);
int join_createGame(lua_State*)
{
	multi_join_create_game();
	return 0;
}
const ade_func l_UserInterface_MultiJoinGame_createGame("createGame", join_createGame, l_UserInterface_MultiJoinGame,
                                                        nullptr, "Starts creating a new game.", nullptr, nullptr);

// Goes through three refusals in order: no games, no usable selection, and an earlier request
// still pending. Each posts its own notice and returns false. The request goes out when none of
// them applies, so true means that it was handed over, not that the player has been let into the
// game.
int join_sendJoinRequest(lua_State* L)
{
	bool as_observer = false;
	// The result is ignored because the argument is optional: when it is left out, as_observer
	// stays false and the player asks to join normally.
	ade_get_args(L, "|b", &as_observer);
	// The range test below would also refuse an empty list, but with the notice about the
	// selection. Testing for emptiness first gives the player the notice that fits.
	if (Active_games.empty()) {
		multi_common_add_notify(XSTR("No games found!", 757));
		return ade_set_args(L, "b", false);
	}
	// The selection is a bare index kept apart from the list, so it is compared with the current
	// size before use. With 3 games, 0 to 2 pass, while -1 and 3 are refused.
	if (Multi_join_selected_item < 0 || Multi_join_selected_item >= static_cast<int>(Active_games.size())) {
		multi_common_add_notify(XSTR("No game selected!", 758));
		return ade_set_args(L, "b", false);
	}
	// An invalid stamp means there is no earlier request to wait for, so validity is tested before
	// the elapsed time. Once the stamp has run out, a new request is allowed.
	if (Multi_join_sent_stamp.isValid() && !ui_timestamp_elapsed(Multi_join_sent_stamp)) {
		multi_common_add_notify(XSTR("Still waiting on previous join request!", 759));
		return ade_set_args(L, "b", false);
	}
	multi_join_send_join_request(as_observer);
	return ade_set_args(L, "b", true);
}
const ade_func l_UserInterface_MultiJoinGame_sendJoinRequest("sendJoinRequest", join_sendJoinRequest,
                                                             l_UserInterface_MultiJoinGame, "[boolean AsObserver]",
                                                             "Sends a join game request", "boolean",
                                                             "True if successful, false otherwise");

int activegames_index(lua_State* L)
{
	int index = -1;
	if (!list_index(L, index)) {
		return ade_set_error(L, "s", "");
	}
	// With 2 games the script indexes 1 and 2 arrive here as 0 and 1 and pass; 0 and 3 arrive as
	// -1 and 2 and yield the invalid handle. The cast keeps the comparison signed.
	const bool in_range = index >= 0 && index < static_cast<int>(Active_games.size());
	return ade_set_args(L, "o", l_Active_Game.Set(active_game_h(in_range ? index : -1)));
}
const ade_indexer l_Active_Games_indexer(activegames_index, l_Active_Games, {"number Index"}, "Array of active games",
                                         "active_game", "active game handle, or invalid handle if index is invalid");
int activegames_len(lua_State* L)
{
	// The size is read from the live list on each call, so it agrees with what the indexer accepts
	// at that moment.
	return ade_set_args(L, "i", static_cast<int>(Active_games.size()));
}
const ade_func l_Active_Games_len("__len", activegames_len, l_Active_Games, nullptr, "The number of active games",
                                  "number", "The number of games");

// ---- MultiStartGame ----------------------------------------------------------------------------

int start_initMultiStart(lua_State*)
{
	multi_start_game_init(true);
	return 0;
}
const ade_func l_UserInterface_MultiStartGame_initMultiStart("initMultiStart", start_initMultiStart,
                                                             l_UserInterface_MultiStartGame, nullptr,
                                                             "Makes sure everything is done correctly to begin a multi "
                                                             "start session.",
                                                             nullptr, nullptr);
// True closes the screen and goes on, false leaves the game. The flag is required: if it cannot be
// read, neither path runs and the screen stays open.
int start_closeMultiStart(lua_State* L)
{
	bool start = false;
	if (!ade_get_args(L, "b", &start)) {
		return 0;
	}
	if (start) {
		multi_start_game_close(true);
	} else {
		// This passes false to multi_quit_game, while quitGame and the quit path of
		// closeMultiHostSetup pass true.
		multi_quit_game(false);
	}
	return 0;
}
const ade_func l_UserInterface_MultiStartGame_closeMultiStart("closeMultiStart", start_closeMultiStart,
                                                              l_UserInterface_MultiStartGame, "boolean Start_or_Quit",
                                                              "Makes sure everything is done correctly to end a multi "
                                                              "start session. True to start the game, false to quit.",
                                                              nullptr, nullptr);
int start_runNetwork(lua_State*)
{
	multi_start_game_do();
	return 0;
}
const ade_func l_UserInterface_MultiStartGame_runNetwork("runNetwork", start_runNetwork, l_UserInterface_MultiStartGame,
                                                         nullptr, "Runs the network required commands.", nullptr,
                                                         nullptr);

// Writes directly into the game being set up, so Multi_sg_netgame must point at one when this is
// called. A name that is too long is refused with false and the old name kept, whereas sendChat
// cuts its text.
int start_setName(lua_State* L)
{
	const char* name = nullptr;
	// strlen does not count the terminator, so a name of exactly MAX_GAMENAME_LEN characters
	// passes and needs one byte more in the target. The strcpy below relies on this limit.
	if (!ade_get_args(L, "s", &name) || strlen(name) > MAX_GAMENAME_LEN) {
		return ade_set_args(L, "b", false);
	}
	strcpy(Multi_sg_netgame->name, name);
	return ade_set_args(L, "b", true);
}
const ade_func l_UserInterface_MultiStartGame_setName("setName", start_setName, l_UserInterface_MultiStartGame,
                                                      "string Name", "Sets the game's name", "boolean",
                                                      "True if successful, false otherwise");

// The first argument picks the game type and so decides how the second one is read: not at all for
// an open game, as a string for a password game, and as a number for the two rank types. An
// enumeration not handled here changes nothing and returns false.
int start_setGameType(lua_State* L)
{
	enum_h* type = nullptr;
	if (!ade_get_args(L, "o", l_Enum.GetPtr(&type))) {
		return ade_set_args(L, "b", false);
	}
	netgame_info* ng = Multi_sg_netgame;
	switch (type->index) {
	case LE_MULTI_GAME_TYPE_OPEN:
		ng->mode = NETGAME_MODE_OPEN;
		return ade_set_args(L, "b", true);
	case LE_MULTI_GAME_TYPE_PASSWORD: {
		ng->mode = NETGAME_MODE_PASSWORD;
		const char* passwd = nullptr;
		// lua_type is strict where Lua would otherwise convert numbers to strings, so the password
		// "1234" is accepted and the number 1234 is refused. The "*" skips the enumeration in the
		// first place, and the length limit has to hold before the strcpy below.
		if (lua_type(L, 2) != LUA_TSTRING || !ade_get_args(L, "*s", &passwd) || strlen(passwd) > MAX_PASSWD_LEN) {
			return ade_set_args(L, "b", false);
		}
		strcpy(ng->passwd, passwd);
		return ade_set_args(L, "b", true);
	}
	case LE_MULTI_GAME_TYPE_RANK_ABOVE:
	case LE_MULTI_GAME_TYPE_RANK_BELOW: {
		// The two rank types differ in the mode alone, so they share the reading and limiting of
		// the rank.
		ng->mode = type->index == LE_MULTI_GAME_TYPE_RANK_ABOVE ? NETGAME_MODE_RANK_ABOVE : NETGAME_MODE_RANK_BELOW;
		int rank = 0;
		if (!ade_get_args(L, "*i", &rank)) {
			return ade_set_args(L, "b", false);
		}
		// The rank counts from 0 here, unlike the script lists, which count from 1. Out-of-range
		// numbers are moved to the nearest end: with 10 ranks, 12 becomes 9 and -3 becomes 0. The
		// inner std::max keeps the upper bound at 0 for an empty table, since std::clamp requires
		// that the upper bound is not below the lower one.
		ng->rank_base = std::clamp(rank, 0, std::max(static_cast<int>(Ranks.size()) - 1, 0));
		return ade_set_args(L, "b", true);
	}
	default:
		return ade_set_args(L, "b", false);
	}
}
const ade_func l_UserInterface_MultiStartGame_setGameType(
    "setGameType", start_setGameType, l_UserInterface_MultiStartGame,
    "enumeration type = MULTI_GAME_TYPE_OPEN /* MULTI_GAME_TYPE_* */, [string | number password_or_rank_index]",
    "Sets the game's type and, optionally, the password or rank index.", "boolean",
    "True if successful, false otherwise");

// ---- MultiHostSetup ----------------------------------------------------------------------------

int host_initMultiHostSetup(lua_State*)
{
	// This comes before runNetwork and closeMultiHostSetup in the life of the screen; the script
	// keeps to that order itself.
	multi_create_game_init(true);
	return 0;
}
const ade_func l_UserInterface_MultiHostSetup_initMultiHostSetup("initMultiHostSetup", host_initMultiHostSetup,
                                                                 l_UserInterface_MultiHostSetup, nullptr,
                                                                 "Makes sure everything is done correctly to begin the "
                                                                 "host setup ui.",
                                                                 nullptr, nullptr);

// Returns the position of the first entry whose file name matches exactly, upper and lower case
// included, or -1 if there is none. It scans from the front, so the first of two equal names wins.
int find_item(const std::vector<multi_create_info>& list, const char* filename)
{
	for (size_t i = 0; i < list.size(); ++i) {
		if (strcmp(list[i].filename, filename) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Commits the mission or campaign named in Netgame, or leaves the game. The script passes no
// index, so the choice has to be in Netgame before the call. An unreadable flag does neither.
int host_closeMultiHostSetup(lua_State* L)
{
	bool commit = false;
	if (!ade_get_args(L, "b", &commit)) {
		return 0;
	}
	if (!commit) {
		multi_quit_game(true);
		return 0;
	}
	const int mode = Netgame.campaign_mode;
	// The mode decides both the list and the name to look up, so the index has a meaning only
	// together with mode; that is why the two are passed on as a pair. A name that is not in the
	// list gives -1.
	const int index = mode ? find_item(Multi_create_campaign_list, Netgame.campaign_name)
	                       : find_item(Multi_create_mission_list, Netgame.mission_name);
	// An index of -1 also goes into this check. When the check refuses, the function returns with
	// neither a commit nor a quit, and the script gets no result that says so.
	if (multi_create_ok_to_commit(index)) {
		multi_create_accept_hit(mode, index);
	}
	return 0;
}
const ade_func l_UserInterface_MultiHostSetup_closeMultiHostSetup("closeMultiHostSetup", host_closeMultiHostSetup,
                                                                  l_UserInterface_MultiHostSetup,
                                                                  "boolean Commit_or_Quit",
                                                                  "Makes sure everything is done correctly to end the "
                                                                  "host setup ui. True to commit, false to quit.",
                                                                  nullptr, nullptr);
int host_runNetwork(lua_State*)
{
	// Runs the host setup's work once per call, so the script repeats it for as long as the screen
	// is open.
	multi_create_game_do();
	return 0;
}
const ade_func l_UserInterface_MultiHostSetup_runNetwork("runNetwork", host_runNetwork, l_UserInterface_MultiHostSetup,
                                                         nullptr, "Runs the network required commands.", nullptr,
                                                         nullptr);

int netmissions_index(lua_State* L)
{
	int index = -1;
	if (!list_index(L, index)) {
		return ade_set_error(L, "s", "");
	}
	// The limit is the size of the mission list at the time of the call. With an empty list every
	// index ends up as -1 and so as the invalid handle.
	const bool in_range = index >= 0 && index < static_cast<int>(Multi_create_mission_list.size());
	return ade_set_args(L, "o", l_NetMission.Set(net_mission_h(in_range ? index : -1)));
}
const ade_indexer l_Net_Missions_indexer(netmissions_index, l_Net_Missions, {"number Index"}, "Array of net missions",
                                         "net_mission", "net mission handle, or invalid handle if index is invalid");
int netmissions_len(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(Multi_create_mission_list.size()));
}
const ade_func l_Net_Missions_len("__len", netmissions_len, l_Net_Missions, nullptr, "The number of net missions",
                                  "number", "The number of missions");

int netcampaigns_index(lua_State* L)
{
	int index = -1;
	if (!list_index(L, index)) {
		return ade_set_error(L, "s", "");
	}
	// Tested against the campaign list, whose size is separate from that of the mission list; an
	// index that fits one need not fit the other.
	const bool in_range = index >= 0 && index < static_cast<int>(Multi_create_campaign_list.size());
	return ade_set_args(L, "o", l_NetCampaign.Set(net_campaign_h(in_range ? index : -1)));
}
const ade_indexer l_Net_Campaigns_indexer(netcampaigns_index, l_Net_Campaigns, {"number Index"},
                                          "Array of net campaigns", "net_campaign",
                                          "net campaign handle, or invalid handle if index is invalid");
int netcampaigns_len(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(Multi_create_campaign_list.size()));
}
const ade_func l_Net_Campaigns_len("__len", netcampaigns_len, l_Net_Campaigns, nullptr, "The number of net campaigns",
                                   "number", "The number of campaigns");

} // namespace

} // namespace api
} // namespace scripting
