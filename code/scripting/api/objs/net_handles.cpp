// The multiplayer record handles: "net_player", "net_mission", "net_campaign", "netgame",
// "active_game", "dogfight_scores" and "net_join_choice".

#include "scripting/api/objs/net_handles.h"

#include "missionui/missiondebrief_internal.h"
#include "missionui/loadout_exchange.h"
#include "network/multi.h"
#include "network/multi_options.h"
#include "network/multi_screen_records.h"
#include "network/multimsgs_game.h"
#include "network/multiui.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "osapi/dialogs.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/enums.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

#include <algorithm>

namespace scripting {
namespace api {

// Connects script values to the engine's multiplayer records. Apart from the netgame type, whose
// entries work on the global Netgame, a handle holds an index that get() looks up again in the
// engine's table on each access, giving null once the entry no longer fits, so the entries test
// for null before use. Reading and assigning a property run the same function: it applies an
// assigned value first, if class_member_assigning says so, and then returns the current state.
// Some Netgame changes are also sent on, depending on whether the local player is host or master.
net_player* net_player_h::get() const
{
	// The index is checked before it is used on Net_players, and outside multiplayer the table is
	// not consulted at all, whatever it still holds.
	if (!(Game_mode & GM_MULTIPLAYER) || index < 0 || index >= MAX_PLAYERS) {
		return nullptr;
	}
	net_player* np = &Net_players[index];
	// A player can leave between two script calls, so the connection is tested on every lookup.
	if (!MULTI_CONNECTED(*np)) {
		return nullptr;
	}
	// A standalone server's own slot is nobody's player.
	if ((np->flags & NETINFO_FLAG_AM_MASTER) && !(np->flags & NETINFO_FLAG_GAME_HOST)) {
		return nullptr;
	}
	return np;
}

namespace {
// Shared by the mission and campaign lists. The result points into the vector and can dangle once
// the list changes, so callers look it up on each access and must not keep it.
multi_create_info* list_entry(std::vector<multi_create_info>& list, int index)
{
	return index >= 0 && index < static_cast<int>(list.size()) ? &list[index] : nullptr;
}
} // namespace

multi_create_info* net_mission_h::get() const
{
	return list_entry(Multi_create_mission_list, index);
}

multi_create_info* net_campaign_h::get() const
{
	return list_entry(Multi_create_campaign_list, index);
}

// As with the mission and campaign lists, the pointer must not be kept: a change to Active_games
// can leave it dangling.
active_game_entry* active_game_h::get() const
{
	return index >= 0 && index < static_cast<int>(Active_games.size()) ? &Active_games[index] : nullptr;
}

// The count is capped, so an oversized Multi_df_score_count cannot widen the accepted range beyond
// 0 to MAX_PLAYERS - 1.
multi_df_score* dogfight_scores_h::get() const
{
	return index >= 0 && index < std::min(Multi_df_score_count, MAX_PLAYERS) ? &Multi_df_score[index] : nullptr;
}

// Works in two steps: the handle's index picks an object number from Ingame_ship_choices, and that
// number picks the object. The object may have gone since the list was built, so its type and
// instance are checked too. Callers index Ships with the instance and make no check of their own.
object* join_ship_choices_h::get() const
{
	if (index < 0 || index >= static_cast<int>(Ingame_ship_choices.size())) {
		return nullptr;
	}
	const int objnum = Ingame_ship_choices[index];
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP || Objects[objnum].instance < 0) {
		return nullptr;
	}
	return &Objects[objnum];
}

namespace {

// A read-only property was assigned: reported, and the entry goes on to give the value.
void read_only(lua_State* L)
{
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
}

// False outside multiplayer and while there is no local player. Host and master are separate
// flags, and a player may carry both, one or neither, so each setter asks for the role it needs.
bool local_is_host()
{
	return (Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST);
}

bool local_is_master()
{
	return (Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER);
}

// The options only go out from the game host; elsewhere a sending setter is refused.
bool may_send_options(lua_State* L, const char* what)
{
	if (local_is_host()) {
		return true;
	}
	os::dialogs::LuaError(L, "Only the game host can change %s.", what);
	// The caller skips the change and still returns the current value, so after the message a
	// refused assignment ends like a plain read.
	return false;
}

// ---- net_player ---------------------------------------------------------------------------------

net_player* read_net_player(lua_State* L, const char* fmt = "o")
{
	// Null covers both an argument that could not be read and a handle whose player is gone, so
	// callers need only one test.
	net_player_h* h = nullptr;
	if (!ade_get_args(L, fmt, l_NetPlayer.GetPtr(&h))) {
		return nullptr;
	}
	return h->get();
}

int netplayer_Name(lua_State* L)
{
	read_only(L);
	net_player* np = read_net_player(L);
	// A connected slot can lack its player record, and the callsign lives in that record, so both
	// pointers are tested.
	if (np == nullptr || np->m_player == nullptr) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", np->m_player->callsign);
}
const ade_virtvar l_NetPlayer_Name("Name", netplayer_Name, l_NetPlayer, nullptr, "The player's callsign", "string",
                                   "The player callsign, or empty string if handle is invalid");

int netplayer_Team(lua_State* L)
{
	net_player_h* h = nullptr;
	int team = -1;
	// The value is optional: a read gives n = 1 and an assignment n = 2. When n is 0 the handle
	// pointer may still be null and must not be followed.
	const int n = ade_get_args(L, "o|i", l_NetPlayer.GetPtr(&h), &team);
	net_player* np = n > 0 ? h->get() : nullptr;
	if (np == nullptr) {
		return ade_set_error(L, "i", -1);
	}
	if (class_member_assigning(L) && n > 1) {
		// Only 0 and 1 are passed on to the team code. Any other value is reported and leaves the
		// team as it was.
		if (team != 0 && team != 1) {
			os::dialogs::LuaError(L, "Team must be either 0 or 1!");
		} else {
			multi_team_set_team(np, team);
		}
	}
	// Read back from the player record and not echoed from the argument, so the script sees what
	// multi_team_set_team left there.
	return ade_set_args(L, "i", np->p_info.team);
}
const ade_virtvar l_NetPlayer_Team("Team", netplayer_Team, l_NetPlayer, "number Team", "The player's team as an integer",
                                   "number", "The team, or -1 if handle is invalid");

int netplayer_State(lua_State* L)
{
	read_only(L);
	net_player* np = read_net_player(L);
	if (np == nullptr) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", multi_sync_get_state_string(np));
}
const ade_virtvar l_NetPlayer_State("State", netplayer_State, l_NetPlayer, nullptr, "The player's current state string",
                                    "string", "The state, or empty string if handle is invalid");

// Compares player ids, not slot pointers. The answer is false when the handle is invalid or there
// is no local player.
int netplayer_isSelf(lua_State* L)
{
	net_player* np = read_net_player(L);
	return ade_set_args(L, "b", np != nullptr && Net_player != nullptr && np->player_id == Net_player->player_id);
}
const ade_func l_NetPlayer_isSelf("isSelf", netplayer_isSelf, l_NetPlayer, nullptr,
                                  "Whether or not the player is the current game instance's player", "boolean",
                                  "The self value");

// Shared by the four role properties. An invalid handle gives false, the same as a clear flag, so
// a script cannot tell the two apart from the result.
int netplayer_flag(lua_State* L, int flag)
{
	read_only(L);
	net_player* np = read_net_player(L);
	return ade_set_args(L, "b", np != nullptr && (np->flags & flag) != 0);
}
int netplayer_Master(lua_State* L)
{
	return netplayer_flag(L, NETINFO_FLAG_AM_MASTER);
}
const ade_virtvar l_NetPlayer_Master("Master", netplayer_Master, l_NetPlayer, nullptr,
                                     "Whether or not the player is the game master", "boolean", "The master value");
int netplayer_Host(lua_State* L)
{
	return netplayer_flag(L, NETINFO_FLAG_GAME_HOST);
}
const ade_virtvar l_NetPlayer_Host("Host", netplayer_Host, l_NetPlayer, nullptr,
                                   "Whether or not the player is the game host", "boolean", "The host value");
int netplayer_Observer(lua_State* L)
{
	return netplayer_flag(L, NETINFO_FLAG_OBSERVER);
}
const ade_virtvar l_NetPlayer_Observer("Observer", netplayer_Observer, l_NetPlayer, nullptr,
                                       "Whether or not the player is an observer", "boolean", "The observer value");
int netplayer_Captain(lua_State* L)
{
	return netplayer_flag(L, NETINFO_FLAG_TEAM_CAPTAIN);
}
const ade_virtvar l_NetPlayer_Captain("Captain", netplayer_Captain, l_NetPlayer, nullptr,
                                      "Whether or not the player is the team captain", "boolean", "The captain value");

int netplayer_getStats(lua_State* L)
{
	net_player* np = read_net_player(L);
	if (np == nullptr || np->m_player == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// The stats handle is made from the stats and the player they belong to, which is why a null
	// m_player has to be turned away first.
	return ade_set_args(L, "o", l_ScoringStats.Set(scoring_stats_h(np->m_player->stats, np->m_player)));
}
const ade_func l_NetPlayer_getStats("getStats", netplayer_getStats, l_NetPlayer, nullptr,
                                    "Gets a handle of the player stats by player name or invalid handle if the name is "
                                    "invalid",
                                    "scoring_stats", "Player stats handle");

int netplayer_kickPlayer(lua_State* L)
{
	net_player_h* h = nullptr;
	if (!ade_get_args(L, "o", l_NetPlayer.GetPtr(&h)) || h->get() == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// The kick routine takes the slot number, not the record. The get() test above has already
	// shown that the index is in range and that the slot is connected.
	multi_kick_player(h->index, 0, 0);
	return 0;
}
const ade_func l_NetPlayer_kickPlayer("kickPlayer", netplayer_kickPlayer, l_NetPlayer, nullptr, "Kicks the player from the game",
                                      nullptr, nullptr);

// ---- net_mission and net_campaign ---------------------------------------------------------------

const ade_obj<net_mission_h>& item_type(net_mission_h*)
{
	// The pointer argument only picks the overload by its type. Its value is not used, so
	// read_item can pass a null one.
	return l_NetMission;
}
const ade_obj<net_campaign_h>& item_type(net_campaign_h*)
{
	return l_NetCampaign;
}

// Turns the script argument into a list entry for either handle type. item_type supplies the type
// object that matches Handle, so the generic property functions below need no knowledge of which
// list they read.
template <typename Handle>
multi_create_info* read_item(lua_State* L)
{
	Handle* h = nullptr;
	if (!ade_get_args(L, "o", item_type(h).GetPtr(&h))) {
		return nullptr;
	}
	return h->get();
}

template <typename Handle>
int item_Name(lua_State* L)
{
	read_only(L);
	multi_create_info* item = read_item<Handle>(L);
	return item == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "s", item->name);
}
template <typename Handle>
int item_Filename(lua_State* L)
{
	read_only(L);
	multi_create_info* item = read_item<Handle>(L);
	return item == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "s", item->filename);
}
template <typename Handle>
int item_Players(lua_State* L)
{
	read_only(L);
	multi_create_info* item = read_item<Handle>(L);
	return item == nullptr ? ade_set_error(L, "i", 0) : ade_set_args(L, "i", static_cast<int>(item->max_players));
}
template <typename Handle>
int item_Respawn(lua_State* L)
{
	read_only(L);
	multi_create_info* item = read_item<Handle>(L);
	return item == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "i", static_cast<int>(item->respawn));
}
template <typename Handle>
int item_Tracker(lua_State* L)
{
	read_only(L);
	multi_create_info* item = read_item<Handle>(L);
	// Three answers come from valid_status: 0 gives true, 1 gives false, and any other value gives
	// nil, as a stale handle does. The null test must stay first because the others read the
	// entry.
	if (item == nullptr || (item->valid_status != 0 && item->valid_status != 1)) {
		lua_pushnil(L);
		return 1;
	}
	return ade_set_args(L, "b", item->valid_status == 0);
}
template <typename Handle>
int item_Type(lua_State* L)
{
	read_only(L);
	multi_create_info* item = read_item<Handle>(L);
	lua_enum type = ENUM_INVALID;
	// The tests run in order and a later match replaces an earlier one, so an item with both 0x08
	// and 0x10 set counts as a team item. With none of the three bits set the result is the
	// invalid enumeration, the same as for a stale handle.
	if (item != nullptr) {
		if (item->flags & 0x08) {
			type = LE_MULTI_TYPE_COOP;
		}
		if (item->flags & 0x10) {
			type = LE_MULTI_TYPE_TEAM;
		}
		if (item->flags & 0x20) {
			type = LE_MULTI_TYPE_DOGFIGHT;
		}
	}
	return ade_set_args(L, "o", l_Enum.Set(type == ENUM_INVALID ? enum_h() : enum_h(type)));
}
template <typename Handle>
int item_Builtin(lua_State* L)
{
	read_only(L);
	multi_create_info* item = read_item<Handle>(L);
	// A stale handle gives false without reaching the file name lookup.
	return ade_set_args(L, "b", item != nullptr && multi_is_item_builtin_quorvel(item->filename));
}

// Stamps out the same seven properties for both types, so that the two cannot drift apart. ident
// is pasted after l_ to name both the type object and the new constants, so l_ident must already
// exist. what must be a string literal, because it is joined to the literals beside it. The last
// entry has no semicolon: the line that uses the macro supplies it.
#define VT2_CREATE_ITEM_ENTRIES(ident, handle, what)                                                                   \
	const ade_virtvar l_##ident##_Name("Name", item_Name<handle>, l_##ident, nullptr, "The name of the " what, \
	                                   "string", "The name");                                                      \
	const ade_virtvar l_##ident##_Filename("Filename", item_Filename<handle>, l_##ident, nullptr,            \
	                                       "The filename of the " what, "string", "The filename");                 \
	const ade_virtvar l_##ident##_Players("Players", item_Players<handle>, l_##ident, nullptr,               \
	                                      "The max players for the " what, "number", "The max number of players");  \
	const ade_virtvar l_##ident##_Respawn("Respawn", item_Respawn<handle>, l_##ident, nullptr,               \
	                                      "The mission specified respawn count", "number", "The respawn count");   \
	const ade_virtvar l_##ident##_Tracker("Tracker", item_Tracker<handle>, l_##ident, nullptr,               \
	                                      "The validity status of the " what " with the tracker", "boolean",        \
	                                      "true if valid, false if invalid, nil if unknown or handle is invalid");  \
	const ade_virtvar l_##ident##_Type("Type", item_Type<handle>, l_##ident, nullptr,                        \
	                                   "The type of the " what, "enumeration",                                      \
	                                   "the type, or invalid enumeration if handle is invalid");                    \
	const ade_virtvar l_##ident##_Builtin("Builtin", item_Builtin<handle>, l_##ident, nullptr,               \
	                                      "Is true if the " what " is built-in, false otherwise", "boolean",        \
	                                      "the value")

// This use makes l_NetMission_Name, which runs item_Name<net_mission_h>, and the six others in the
// same way.
VT2_CREATE_ITEM_ENTRIES(NetMission, net_mission_h, "mission");
VT2_CREATE_ITEM_ENTRIES(NetCampaign, net_campaign_h, "campaign");
#undef VT2_CREATE_ITEM_ENTRIES

// ---- netgame -----------------------------------------------------------------------------------

int netgame_text(lua_State* L, const char* text)
{
	read_only(L);
	net_game_h* h = nullptr;
	// The handle only confirms that the call was made on a netgame value. The text itself comes
	// from the global Netgame, so callers can pass it in before this check has run.
	if (!ade_get_args(L, "o", l_NetGame.GetPtr(&h))) {
		lua_pushnil(L);
		return 1;
	}
	return ade_set_args(L, "s", text);
}
int netgame_Name(lua_State* L)
{
	return netgame_text(L, Netgame.name);
}
const ade_virtvar l_NetGame_Name("Name", netgame_Name, l_NetGame, nullptr, "The name of the game", "string", "the name");
int netgame_MissionFilename(lua_State* L)
{
	return netgame_text(L, Netgame.mission_name);
}
const ade_virtvar l_NetGame_MissionFilename("MissionFilename", netgame_MissionFilename, l_NetGame, nullptr,
                                            "The filename of the currently selected mission", "string", "the filename");
int netgame_MissionTitle(lua_State* L)
{
	return netgame_text(L, Netgame.title);
}
const ade_virtvar l_NetGame_MissionTitle("MissionTitle", netgame_MissionTitle, l_NetGame, nullptr,
                                         "The title of the currently selected mission", "string", "the title");
int netgame_CampaignName(lua_State* L)
{
	return netgame_text(L, Netgame.campaign_name);
}
const ade_virtvar l_NetGame_CampaignName("CampaignName", netgame_CampaignName, l_NetGame, nullptr,
                                         "The name of the currently selected campaign", "string", "the campaign name");

// The join password stays with the engine: scripts learn only whether one is set.
int netgame_Password(lua_State* L)
{
	if (class_member_assigning(L)) {
		// The error report lists the stack; an assigned text must not appear in it.
		lua_settop(L, 1);
		os::dialogs::LuaError(L, "This property is read only.");
	}
	// Only the first character is looked at: an empty passwd counts as no password.
	return ade_set_args(L, "b", Netgame.passwd[0] != '\0');
}
const ade_virtvar l_NetGame_Password("Password", netgame_Password, l_NetGame, nullptr,
                                     "Whether the game has a join password; the password itself is never given",
                                     "boolean", "true if a password is set, false otherwise");

// Target for the handle argument, which has to be read before the value that follows it. The
// setters act on the global Netgame and take nothing from the handle, so nothing here reads this
// pointer afterwards.
net_game_h* Unused_game = nullptr;

// An assignment has three cases: the master changes Netgame.flags directly, a host that is not the
// master asks through the options, and for anyone else it is ignored without a message. The result
// is always read from Netgame.flags, which the host branch does not change itself, so a host may
// still read the old state right after assigning.
int netgame_Closed(lua_State* L)
{
	bool closed = false;
	const int n = ade_get_args(L, "o|b", l_NetGame.GetPtr(&Unused_game), &closed);
	if (n > 1 && class_member_assigning(L)) {
		if (local_is_master()) {
			Netgame.flags = closed ? (Netgame.flags | NETGAME_FLAG_TEMP_CLOSED) : (Netgame.flags & ~NETGAME_FLAG_TEMP_CLOSED);
		} else if (local_is_host()) {
			// The server flips its closed state when the options arrive with this flag.
			Netgame.options.flags = closed ? (Netgame.options.flags | MSO_FLAG_TOGGLE_CLOSED)
			                               : (Netgame.options.flags & ~MSO_FLAG_TOGGLE_CLOSED);
			multi_options_update_netgame();
		}
	}
	return ade_set_args(L, "b", (Netgame.flags & NETGAME_FLAG_TEMP_CLOSED) != 0);
}
const ade_virtvar l_NetGame_Closed("Closed", netgame_Closed, l_NetGame, "boolean Closed",
                                   "Whether or not the game is closed", "boolean", "the closed state");

int netgame_HostModifiesShips(lua_State* L)
{
	bool modifies = false;
	const int n = ade_get_args(L, "o|b", l_NetGame.GetPtr(&Unused_game), &modifies);
	// The bit is changed in Netgame.options before the update call, which takes no arguments and
	// so has to find the new value there. Away from the host the bit stays as it was and the
	// current state is returned.
	if (n > 1 && class_member_assigning(L) && may_send_options(L, "who modifies ships")) {
		Netgame.options.flags = modifies ? (Netgame.options.flags | MSO_FLAG_HOST_MODIFIES_SHIPS)
		                                 : (Netgame.options.flags & ~MSO_FLAG_HOST_MODIFIES_SHIPS);
		multi_options_update_netgame();
	}
	return ade_set_args(L, "b", (Netgame.options.flags & MSO_FLAG_HOST_MODIFIES_SHIPS) != 0);
}
const ade_virtvar l_NetGame_HostModifiesShips("HostModifiesShips", netgame_HostModifiesShips, l_NetGame,
                                              "boolean HostModifies", "Whether or not the host can modify ships",
                                              "boolean", "the modify state");

// The position in this array is the number kept in the option byte: RANK is 0, LEAD is 1, ANY is 2
// and HOST is 3. Reordering it would change the meaning of stored and sent options.
const lua_enum Option_enums[] = {LE_MULTI_OPTION_RANK, LE_MULTI_OPTION_LEAD, LE_MULTI_OPTION_ANY, LE_MULTI_OPTION_HOST};

// Shared by Orders and EndMission; the member pointer says which byte of Netgame.options is meant.
// An assigned enumeration is looked up in Option_enums and its position is stored, so
// LE_MULTI_OPTION_ANY stores 2. One that is not in the table leaves the byte unchanged.
int option_setting(lua_State* L, ubyte multi_server_options::*field, const char* what)
{
	enum_h* e = nullptr;
	const int n = ade_get_args(L, "o|o", l_NetGame.GetPtr(&Unused_game), l_Enum.GetPtr(&e));
	if (class_member_assigning(L) && may_send_options(L, what)) {
		// n is tested here because e is filled only when a value came with the call; without one
		// it is still null.
		for (int i = 0; n > 1 && i < 4; ++i) {
			if (e->index == Option_enums[i]) {
				Netgame.options.*field = static_cast<ubyte>(i);
			}
		}
		send_netgame_update_packet(nullptr, false);
		multi_options_update_netgame();
	}
	const int value = Netgame.options.*field;
	// The byte can hold numbers that have no entry in the table, so it is checked before it is
	// used as an index. It is unsigned, so the upper bound is enough.
	if (value > 3) {
		lua_pushnil(L);
		return 1;
	}
	return ade_set_args(L, "o", l_Enum.Set(enum_h(Option_enums[value])));
}
int netgame_Orders(lua_State* L)
{
	return option_setting(L, &multi_server_options::squad_set, "who gives orders");
}
const ade_virtvar l_NetGame_Orders("Orders", netgame_Orders, l_NetGame, "enumeration",
                                   "Who can give orders during the game. Will be one of the MULTI_OPTION enums. Returns "
                                   "nil if there's an error",
                                   "enumeration", "the orders value");
int netgame_EndMission(lua_State* L)
{
	return option_setting(L, &multi_server_options::endgame_set, "who ends the mission");
}
const ade_virtvar l_NetGame_EndMission("EndMission", netgame_EndMission, l_NetGame, "enumeration",
                                       "Who can end the game. Will be one of the MULTI_OPTION enums. Returns nil if "
                                       "there's an error",
                                       "enumeration", "the end game value");

int netgame_SkillLevel(lua_State* L)
{
	int level = 0;
	const int n = ade_get_args(L, "o|i", l_NetGame.GetPtr(&Unused_game), &level);
	if (n > 1 && class_member_assigning(L)) {
		// Per-level tables are indexed with it.
		if (level < 0 || level >= NUM_SKILL_LEVELS) {
			os::dialogs::LuaError(L, "Skill level %d is out of range (0 to %d); limited to it.", level,
			                      NUM_SKILL_LEVELS - 1);
			// An out-of-range level is reported and then limited, not dropped: -1 sets level 0,
			// and a level that is too high sets the highest one.
			level = std::clamp(level, 0, NUM_SKILL_LEVELS - 1);
		}
		multi_ho_set_skill_level(level);
		// Takes Game_skill_level and not the requested level, so that the option matches what
		// multi_ho_set_skill_level settled on. This line must therefore come after that call.
		Netgame.options.skill_level = static_cast<ubyte>(Game_skill_level);
	}
	return ade_set_args(L, "i", Game_skill_level);
}
const ade_virtvar l_NetGame_SkillLevel("SkillLevel", netgame_SkillLevel, l_NetGame, "number",
                                       "The current skill level the game, 0-4", "number", "the skill level");

int netgame_RespawnLimit(lua_State* L)
{
	int limit = 0;
	const int n = ade_get_args(L, "o|i", l_NetGame.GetPtr(&Unused_game), &limit);
	if (n > 1 && class_member_assigning(L)) {
		// Negative limits become 0 before the cast, since -1 as an unsigned number would be an
		// enormous respawn count.
		Netgame.options.respawn = static_cast<uint>(std::max(limit, 0));
		// Netgame keeps the limit in two places, and both are set here so that they agree.
		Netgame.respawn = Netgame.options.respawn;
	}
	return ade_set_args(L, "i", static_cast<int>(Netgame.options.respawn));
}
const ade_virtvar l_NetGame_RespawnLimit("RespawnLimit", netgame_RespawnLimit, l_NetGame, "number",
                                         "The current respawn limit", "number", "the respawn limit");

int netgame_TimeLimit(lua_State* L)
{
	int minutes = 0;
	const int n = ade_get_args(L, "o|i", l_NetGame.GetPtr(&Unused_game), &minutes);
	if (n > 1 && class_member_assigning(L)) {
		if (minutes < 0) {
			// Any negative number of minutes is stored as -65536, which is -1 in 16.16 fixed
			// point, the mark for no limit. So -1 and -30 have the same effect.
			Netgame.options.mission_time_limit = static_cast<fix>(-1.0f * 65536.0f);
		} else {
			// Turns minutes into seconds in 16.16 fixed point: 10 minutes are 600 seconds, stored
			// as 39,321,600. The cap of 500 minutes gives 1,966,080,000, which fits a signed
			// 32-bit integer; 547 minutes would not.
			Netgame.options.mission_time_limit = static_cast<fix>(60.0f * static_cast<float>(std::min(minutes, 500)) * 65536.0f);
		}
	}
	return ade_set_args(L, "i", static_cast<int>(Netgame.options.mission_time_limit));
}
const ade_virtvar l_NetGame_TimeLimit("TimeLimit", netgame_TimeLimit, l_NetGame, "number",
                                      "The current time limit in minutes. -1 means no limit.", "number",
                                      "the time limit");

int netgame_KillLimit(lua_State* L)
{
	int limit = 0;
	const int n = ade_get_args(L, "o|i", l_NetGame.GetPtr(&Unused_game), &limit);
	if (n > 1 && class_member_assigning(L)) {
		// Limited without a message, unlike the skill level: 12000 is stored as 9999 and -5 as 0.
		Netgame.options.kill_limit = std::clamp(limit, 0, 9999);
	}
	return ade_set_args(L, "i", Netgame.options.kill_limit);
}
const ade_virtvar l_NetGame_KillLimit("KillLimit", netgame_KillLimit, l_NetGame, "number", "The current kill limit",
                                      "number", "the kill limit");

int netgame_ObserverLimit(lua_State* L)
{
	int limit = 0;
	const int n = ade_get_args(L, "o|i", l_NetGame.GetPtr(&Unused_game), &limit);
	if (n > 1 && class_member_assigning(L)) {
		// Limited while still an int, before it is narrowed to a byte. Cut down directly, 300
		// would become 44; here it becomes 4.
		Netgame.options.max_observers = static_cast<ubyte>(std::clamp(limit, 0, 4));
	}
	return ade_set_args(L, "i", static_cast<int>(Netgame.options.max_observers));
}
const ade_virtvar l_NetGame_ObserverLimit("ObserverLimit", netgame_ObserverLimit, l_NetGame, "number",
                                          "The current observer limit", "number", "the observer limit");

int netgame_Locked(lua_State* L)
{
	bool lock = false;
	const int n = ade_get_args(L, "o|b", l_NetGame.GetPtr(&Unused_game), &lock);
	// Works one way only: assigning true runs the lock action of the team selection, while
	// assigning false does nothing. The state is read afterwards, so the result shows whether the
	// lock took hold.
	if (n > 1 && class_member_assigning(L) && lock) {
		multi_ts_lock_pressed();
	}
	return ade_set_args(L, "b", multi_ts_is_locked() != 0);
}
const ade_virtvar l_NetGame_Locked("Locked", netgame_Locked, l_NetGame, "boolean",
                                   "The current locked state of the team selection", "boolean", "the locked state");

struct game_type_map {
	lua_enum e;
	int flags;
};
// One table serves both directions of the Type property, from enumeration to flags on assignment
// and from flags to enumeration on reading, so a new game type needs a single row here.
const game_type_map Game_types[] = {{LE_MULTI_TYPE_COOP, NETGAME_TYPE_COOP},
                                    {LE_MULTI_TYPE_TEAM, NETGAME_TYPE_TEAM},
                                    {LE_MULTI_TYPE_DOGFIGHT, NETGAME_TYPE_DOGFIGHT},
                                    {LE_MULTI_TYPE_WINGLADDER, NETGAME_TYPE_WINGLADDER}};

int netgame_Type(lua_State* L)
{
	enum_h* e = nullptr;
	const int n = ade_get_args(L, "o|o", l_NetGame.GetPtr(&Unused_game), l_Enum.GetPtr(&e));
	// Only the master may change the type. For anyone else the assignment is ignored without a
	// message and the current type is returned. An enumeration without a row in Game_types leaves
	// the type as it was.
	if (n > 1 && class_member_assigning(L) && local_is_master()) {
		for (const game_type_map& t : Game_types) {
			if (e->index == t.e) {
				Netgame.type_flags = t.flags;
			}
		}
		// Sent after the change so that the packet can carry the new type. A master that is also
		// the host sends the options as well.
		send_netgame_update_packet(nullptr, false);
		if (local_is_host()) {
			multi_options_update_netgame();
		}
	}
	// Compares the whole value and does not test single bits, so type_flags that hold anything
	// besides one of the listed values match no row and give nil.
	for (const game_type_map& t : Game_types) {
		if (Netgame.type_flags == t.flags) {
			return ade_set_args(L, "o", l_Enum.Set(enum_h(t.e)));
		}
	}
	lua_pushnil(L);
	return 1;
}
const ade_virtvar l_NetGame_Type("Type", netgame_Type, l_NetGame, "enumeration",
                                 "The current game type. Will be one of the MULTI_TYPE enums. Returns nil if there's an "
                                 "error",
                                 "enumeration", "the game type");

int netgame_acceptOptions(lua_State* L)
{
	if (!ade_get_args(L, "o", l_NetGame.GetPtr(&Unused_game))) {
		return ade_set_args(L, "b", false);
	}
	Netgame.options.flags = MSO_FLAG_INGAME_XFER | MSO_FLAG_ACCEPT_PIX;
	if (Player != nullptr) {
		// Both sets of options are copied into the pilot before save_player, so that the saved
		// pilot holds the choices just accepted. The local set can only be taken when there is a
		// local network player.
		if (Net_player != nullptr) {
			Player->m_local_options = Net_player->p_info.options;
		}
		Player->m_server_options = Netgame.options;
		Pilot.save_player(Player);
	}
	// Runs whether or not a pilot is loaded; without one only the copying and saving above are
	// left out.
	multi_ho_apply_options();
	return ade_set_args(L, "b", true);
}
const ade_func l_NetGame_acceptOptions("acceptOptions", netgame_acceptOptions, l_NetGame, nullptr,
                                       "Accepts the current game options and sends them to the server", "boolean",
                                       "True if successful, false otherwise");

int netgame_setMission(lua_State* L)
{
	int mode = 0;
	int index = -1;
	net_mission_h* mission = nullptr;
	net_campaign_h* campaign = nullptr;
	// The second argument may be of two types, so its type is tested before it is read: a mission
	// keeps mode 0, and anything else is tried as a campaign, which sets mode 1.
	if (luacpp::convert::ade_odata_is_userdata_type(L, 2, l_NetMission.GetIdx(), false)) {
		if (!ade_get_args(L, "oo", l_NetGame.GetPtr(&Unused_game), l_NetMission.GetPtr(&mission))) {
			return ade_set_args(L, "b", false);
		}
		// The index is passed on only while get() still finds the entry. A handle with index 12
		// into a list that now has 10 missions becomes -1 and is refused below, before Netgame has
		// been changed.
		index = mission->get() != nullptr ? mission->index : -1;
	} else if (ade_get_args(L, "oo", l_NetGame.GetPtr(&Unused_game), l_NetCampaign.GetPtr(&campaign))) {
		mode = 1;
		index = campaign->get() != nullptr ? campaign->index : -1;
	} else {
		return ade_set_args(L, "b", false);
	}
	// A stale entry must not reach the list routine.
	if (index < 0) {
		return ade_set_args(L, "b", false);
	}
	// The mode says which list the index belongs to, 0 for missions and 1 for campaigns. Netgame
	// and the list routine must be given the same one.
	Netgame.campaign_mode = mode;
	multi_create_list_set_item(index, mode);
	return ade_set_args(L, "b", true);
}
const ade_func l_NetGame_setMission("setMission", netgame_setMission, l_NetGame, "net_mission|net_campaign",
                                    "Sets the mission or campaign for the Netgame. Handles changing all netgame values "
                                    "and updating the server.",
                                    "boolean", "True if successful, false otherwise");

// ---- active_game -------------------------------------------------------------------------------

active_game_entry* read_game(lua_State* L)
{
	// The assignment check sits in this helper, so the properties that use it are read-only
	// without a line of their own. setSelected is a method and reads its handle itself.
	read_only(L);
	active_game_h* h = nullptr;
	return ade_get_args(L, "o", l_Active_Game.GetPtr(&h)) ? h->get() : nullptr;
}

int activegame_Status(lua_State* L)
{
	active_game_entry* ag = read_game(L);
	if (ag == nullptr) {
		return ade_set_error(L, "s", "");
	}
	TQX_string text;
	multi_join_game_set_status_text(ag, text);
	return ade_set_args(L, "s", text.c_str());
}
const ade_virtvar l_Active_Game_Status("Status", activegame_Status, l_Active_Game, nullptr, "The status of the game",
                                       "string", "the status");

int activegame_Type(lua_State* L)
{
	active_game_entry* ag = read_game(L);
	if (ag == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// Other status bits are masked off first, and what remains must equal exactly one type. A
	// standalone coop game still gives "coop", but two type bits together give an empty string.
	const int type = ag->flags & (GAME_STATUS_COOP | GAME_STATUS_TEAM | GAME_STATUS_DOGFIGHT);
	return ade_set_args(L, "s", type == GAME_STATUS_COOP       ? "coop"
	                            : type == GAME_STATUS_TEAM     ? "team"
	                            : type == GAME_STATUS_DOGFIGHT ? "dogfight"
	                                                           : "");
}
const ade_virtvar l_Active_Game_Type("Type", activegame_Type, l_Active_Game, nullptr, "The type of game", "string",
                                     "the type");

int activegame_Speed(lua_State* L)
{
	active_game_entry* ag = read_game(L);
	if (ag == nullptr) {
		return ade_set_error(L, "s", "");
	}
	int con_type = 0;
	TQX_string text;
	// The text is built in a local string, so it must be handed to Lua before this function
	// returns. con_type is needed for the call only and does not reach the script.
	multi_join_game_set_speed_text(ag, con_type, text);
	return ade_set_args(L, "s", text.c_str());
}
const ade_virtvar l_Active_Game_Speed("Speed", activegame_Speed, l_Active_Game, nullptr, "The speed of the game",
                                      "string", "the speed");

// Shared by Standalone and Campaign; the mask keeps the other status bits of the game out of the
// answer.
int activegame_flag(lua_State* L, int flag)
{
	active_game_entry* ag = read_game(L);
	return ag == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "b", (ag->flags & flag) != 0);
}
int activegame_Standalone(lua_State* L)
{
	return activegame_flag(L, GAME_STATUS_STANDALONE);
}
const ade_virtvar l_Active_Game_Standalone("Standalone", activegame_Standalone, l_Active_Game, nullptr,
                                           "Whether or not the game is standalone", "boolean", "true for standalone");
int activegame_Campaign(lua_State* L)
{
	return activegame_flag(L, GAME_STATUS_CAMPAIGN);
}
const ade_virtvar l_Active_Game_Campaign("Campaign", activegame_Campaign, l_Active_Game, nullptr,
                                         "Whether or not the game is campaign", "boolean", "true for campaign");

int activegame_Server(lua_State* L)
{
	active_game_entry* ag = read_game(L);
	return ag == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "s", ag->name);
}
const ade_virtvar l_Active_Game_Server("Server", activegame_Server, l_Active_Game, nullptr, "The server name of the game",
                                       "string", "the server");
int activegame_Mission(lua_State* L)
{
	active_game_entry* ag = read_game(L);
	return ag == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "s", ag->mission_name);
}
const ade_virtvar l_Active_Game_Mission("Mission", activegame_Mission, l_Active_Game, nullptr,
                                        "The mission name of the game", "string", "the mission");
int activegame_Ping(lua_State* L)
{
	active_game_entry* ag = read_game(L);
	return ag == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "i", ag->ping.ping_avg);
}
const ade_virtvar l_Active_Game_Ping("Ping", activegame_Ping, l_Active_Game, nullptr, "The ping average of the game",
                                     "number", "the ping");
int activegame_Players(lua_State* L)
{
	active_game_entry* ag = read_game(L);
	return ag == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "i", static_cast<int>(ag->num_players));
}
const ade_virtvar l_Active_Game_Players("Players", activegame_Players, l_Active_Game, nullptr,
                                        "The number of players in the game", "number", "the number of players");

int activegame_setSelected(lua_State* L)
{
	active_game_h* h = nullptr;
	const bool valid = ade_get_args(L, "o", l_Active_Game.GetPtr(&h)) && h->get() != nullptr;
	// A stale handle clears the selection with -1 and does not leave the earlier choice standing,
	// so after this call the selected item is either the given game or none.
	Multi_join_selected_item = valid ? h->index : -1;
	return 0;
}
const ade_func l_Active_Game_setSelected("setSelected", activegame_setSelected, l_Active_Game, nullptr,
                                         "Sets the specified game as the selected game to possibly join", nullptr,
                                         nullptr);

// ---- dogfight_scores ---------------------------------------------------------------------------

int dogfight_Callsign(lua_State* L)
{
	read_only(L);
	dogfight_scores_h* h = nullptr;
	// The handle is followed only if the argument was read. A row beyond the current score count
	// resolves to null and gives nil.
	multi_df_score* score = ade_get_args(L, "o", l_Dogfight_Scores.GetPtr(&h)) ? h->get() : nullptr;
	if (score == nullptr) {
		lua_pushnil(L);
		return 1;
	}
	return ade_set_args(L, "s", score->callsign);
}
const ade_virtvar l_Dogfight_Scores_Callsign("Callsign", dogfight_Callsign, l_Dogfight_Scores, nullptr,
                                             "Gets the callsign for the player who's scores these are", "string",
                                             "the callsign or nil if invalid");

int dogfight_getKillsOnPlayer(lua_State* L)
{
	dogfight_scores_h* h = nullptr;
	net_player_h* target = nullptr;
	if (!ade_get_args(L, "oo", l_Dogfight_Scores.GetPtr(&h), l_NetPlayer.GetPtr(&target))) {
		return ade_set_args(L, "i", 0);
	}
	multi_df_score* score = h->get();
	// The target is checked by its index range alone and not through get(), so the kills on a
	// player who has since disconnected can still be read. The range test must come before the
	// index is used on m_dogfight_kills.
	if (score == nullptr || target->index < 0 || target->index >= MAX_SCORING_PLAYERS) {
		return ade_set_args(L, "i", 0);
	}
	return ade_set_args(L, "i", score->stats.m_dogfight_kills[target->index]);
}
const ade_func l_Dogfight_Scores_getKillsOnPlayer("getKillsOnPlayer", dogfight_getKillsOnPlayer, l_Dogfight_Scores,
                                                  "net_player",
                                                  "Returns the number of kills this player has on the specified "
                                                  "player; 0 when either handle is invalid",
                                                  "boolean", "the number of kills");

// ---- net_join_choice ---------------------------------------------------------------------------

object* read_choice(lua_State* L, join_ship_choices_h** out = nullptr)
{
	join_ship_choices_h* h = nullptr;
	if (!ade_get_args(L, "o", l_Join_Ship_Choice.GetPtr(&h))) {
		return nullptr;
	}
	// The handle is given back even when its ship is gone, so a caller has to test the returned
	// object before using it, as choice_setChoice does.
	if (out != nullptr) {
		*out = h;
	}
	return h->get();
}

int choice_Name(lua_State* L)
{
	read_only(L);
	object* objp = read_choice(L);
	if (objp == nullptr) {
		lua_pushnil(L);
		return 1;
	}
	// The instance needs no check here: get() has already turned away objects that are not ships
	// and instances below 0. The other ship choice entries rely on the same rule.
	return ade_set_args(L, "s", Ships[objp->instance].ship_name);
}
const ade_virtvar l_Join_Ship_Choice_Name("Name", choice_Name, l_Join_Ship_Choice, nullptr, "Gets the name of the ship",
                                          "string", "The name of the ship or nil if invalid");

int choice_ShipIndex(lua_State* L)
{
	read_only(L);
	object* objp = read_choice(L);
	if (objp == nullptr) {
		lua_pushnil(L);
		return 1;
	}
	return ade_set_args(L, "i", Ships[objp->instance].ship_info_index);
}
const ade_virtvar l_Join_Ship_Choice_ShipIndex("ShipIndex", choice_ShipIndex, l_Join_Ship_Choice, nullptr,
                                               "Gets the index of the ship class", "string",
                                               "The index or nil if invalid");

int bank_list(lua_State* L, bool primary)
{
	object* objp = read_choice(L);
	if (objp == nullptr) {
		lua_pushnil(L);
		return 1;
	}
	const ship_weapon& sw = Ships[objp->instance].weapons;
	// The bank count bounds the reads from the weapon arrays below, so it is held between 0 and
	// the maximum for its kind. A negative count gives an empty table.
	const int banks = primary ? std::clamp(sw.num_primary_banks, 0, MAX_SHIP_PRIMARY_BANKS)
	                          : std::clamp(sw.num_secondary_banks, 0, MAX_SHIP_SECONDARY_BANKS);
	lua_newtable(L);
	for (int bank = 0; bank < banks; ++bank) {
		lua_pushinteger(L, primary ? sw.primary_bank_weapons[bank] : sw.secondary_bank_weapons[bank]);
		lua_rawseti(L, -2, bank);
	}
	return 1;
}
int choice_getPrimaryWeaponsList(lua_State* L)
{
	return bank_list(L, true);
}
const ade_func l_Join_Ship_Choice_getPrimaryWeaponsList("getPrimaryWeaponsList", choice_getPrimaryWeaponsList,
                                                        l_Join_Ship_Choice, nullptr,
                                                        "Gets the table of primary weapon indexes on the ship", "table",
                                                        "The table of weapon indexes or nil if invalid");
int choice_getSecondaryWeaponsList(lua_State* L)
{
	return bank_list(L, false);
}
const ade_func l_Join_Ship_Choice_getSecondaryWeaponsList("getSecondaryWeaponsList", choice_getSecondaryWeaponsList,
                                                          l_Join_Ship_Choice, nullptr,
                                                          "Gets the table of secondary weapon indexes on the ship",
                                                          "table", "The table of weapon indexes or nil if invalid");

// Success returns two values, the hull share and then the shield table, while a bad handle returns
// a single nil. A script should test the first value before it touches the second.
int choice_getStatus(lua_State* L)
{
	object* objp = read_choice(L);
	if (objp == nullptr) {
		lua_pushnil(L);
		return 1;
	}
	lua_pushnumber(L, get_hull_pct(objp, false));
	lua_newtable(L);
	const float full = shield_get_max_quad(objp);
	for (size_t q = 0; q < objp->shield_quadrant.size(); ++q) {
		// Each quadrant is given as a share of its maximum, so 50 of 200 gives 0.25. A ship
		// without shield strength has a maximum of 0, and the test then gives 0 and avoids the
		// division.
		lua_pushnumber(L, full > 0.0f ? objp->shield_quadrant[q] / full : 0.0f);
		// Keys start at 1, as Lua's length operator and ipairs expect, so quadrant 0 is found
		// under key 1.
		lua_rawseti(L, -2, static_cast<lua_Integer>(q + 1));
	}
	return 2;
}
const ade_func l_Join_Ship_Choice_getStatus("getStatus", choice_getStatus, l_Join_Ship_Choice, nullptr,
                                            "Gets the status of the ship's hull and shields", "number table",
                                            "The hull health and then a table of shield quadrant healths or nil if "
                                            "invalid");

int choice_setChoice(lua_State* L)
{
	join_ship_choices_h* h = nullptr;
	if (read_choice(L, &h) == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// Passes the position in Ingame_ship_choices, not the object number. The lookup above has just
	// shown that this position exists and still leads to a ship.
	multi_ingame_set_selected(h->index);
	return ade_set_args(L, "b", true);
}
const ade_func l_Join_Ship_Choice_setChoice("setChoice", choice_setChoice, l_Join_Ship_Choice, nullptr,
                                            "Sets the current ship as chosen when Accept is clicked", "boolean",
                                            "True if successful, false otherwise");

} // namespace
} // namespace api
} // namespace scripting
