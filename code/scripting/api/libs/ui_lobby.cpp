// The "MultiKVN" sub-library of "ui": the online lobby run from a scripted document. The lobby's
// own code keeps its logic and records; this library opens and closes it, runs its network work
// and hands its data to the document.

#include "localization/localize.h"
#include "network/multi_kvn.h"
#include "network/multi_kvn_lobby.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "scripting/api/libs/ui.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace scripting {
namespace api {

namespace {

// Runs the online lobby for a Lua document by wrapping the lobby module's functions and globals as
// functions, read-only properties and a list of channels. A script opens the lobby with initKVN,
// calls runNetwork every frame to move the connection and the chat along, reads chat, players and
// channels as fresh Lua tables or handles, and ends with closeKVN. Most calls only copy what the
// lobby holds at that moment. The exception is getPlayerChannel, which blocks and runs the chat
// network work itself until an answer or a time limit comes.
const ade_lib* get_l_UserInterface_MultiKVN()
{
	static const ade_lib* lib =
		new ade_lib("MultiKVN", get_l_UserInterface(), nullptr, "API for accessing data related to the KVN UI.");
	return lib;
}
// Bound here so that the library exists before the registrations at the end of the file, and the
// channel list, name it as their parent.
const ade_lib& l_UserInterface_MultiKVN = *get_l_UserInterface_MultiKVN();

// A silent or dropped chat server must not hold the game thread: the who-is wait gives up here.
constexpr int WHOIS_WAIT_MS = 5000;

// The lobby's records name pilots in 32 characters and private channels in 31 behind the "+".
constexpr size_t MAX_PILOT_NAME = 32;
constexpr size_t MAX_PRIVATE_CHANNEL = 31;

// Chat modes as documents see them.
int script_chat_mode(int mode)
{
	// Documents see these fixed numbers and not the engine's constants, so the constants can be
	// renumbered without breaking a script. A mode not listed reads as 0, like an ordinary line.
	switch (mode) {
	case KVN_CHAT_SERVER:
		return 3;
	case KVN_CHAT_PRIVATE:
		return 1;
	case KVN_CHAT_CHANNEL_SWITCH:
		return 2;
	case KVN_CHAT_MOTD:
		return 4;
	default:
		return 0;
	}
}

int read_only_text(lua_State* L, const char* text)
{
	// An assignment reports an error and changes nothing; the current text is returned in either
	// case.
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	return ade_set_args(L, "s", text);
}

int kvn_initKVN(lua_State*)
{
	multi_kvn_init(false, true);
	return 0;
}

int kvn_closeKVN(lua_State*)
{
	multi_kvn_close(true);
	return 0;
}

int kvn_runNetwork(lua_State*)
{
	multi_kvn_do_normal(true);
	// The flag is read after multi_kvn_do_normal, so if that call changes the connection, the
	// change already counts in this frame. Chat is processed only while connected, whereas the
	// common work below runs regardless.
	if (Multi_kvn_connected) {
		multi_kvn_api_process();
	}
	multi_kvn_process_common(true);
	return 0;
}

int kvn_getKVNLinks(lua_State* L)
{
	// The order is part of what scripts rely on: 1 is the rank page, 2 creation, 3 verification
	// and 4 the banner list.
	const char* links[] = {Multi_kvn_rank_url, Multi_kvn_create_url, Multi_kvn_verify_url, Multi_kvn_banner_url};
	lua_createtable(L, 4, 0);
	for (int i = 0; i < 4; ++i) {
		lua_pushstring(L, links[i]);
		// lua_rawseti pops the string it stores, so the table is back on top for the next turn and
		// -2 stays right.
		lua_rawseti(L, -2, i + 1);
	}
	return 1;
}

int kvn_getChat(lua_State* L)
{
	lua_createtable(L, static_cast<int>(Multi_kvn_chat.size()), 0);
	int n = 1;
	for (const kvn_chat_line& line : Multi_kvn_chat) {
		// A line without a space, or whose first word does not fit a callsign, is all message.
		const char* space = std::strchr(line.text, ' ');
		TQX_string callsign;
		const char* message = line.text;
		// "alpha hello" has its space at 5 and splits into the callsign "alpha" and the message
		// "hello". A first word of 27 characters fails the test, so the callsign stays empty and
		// the whole line is the message.
		if (space != nullptr && space - line.text <= 26) {
			callsign.assign(line.text, static_cast<size_t>(space - line.text));
			message = space + 1;
		}
		lua_createtable(L, 0, 3);
		lua_pushstring(L, callsign.c_str());
		lua_setfield(L, -2, "Callsign");
		lua_pushstring(L, message);
		lua_setfield(L, -2, "Message");
		lua_pushinteger(L, script_chat_mode(line.mode));
		lua_setfield(L, -2, "Mode");
		// At this point the line's own table is on top and the outer sequence lies below it at -2;
		// storing pops the former.
		lua_rawseti(L, -2, n++);
	}
	return 1;
}

int kvn_sendChat(lua_State* L)
{
	const char* text = nullptr;
	if (ade_get_args(L, "s", &text)) {
		multi_kvn_chat_send(text);
	}
	return 0;
}

int kvn_getPlayers(lua_State* L)
{
	lua_createtable(L, static_cast<int>(Multi_kvn_players.size()), 0);
	int n = 1;
	for (const TQX_string& p : Multi_kvn_players) {
		lua_pushstring(L, p.c_str());
		lua_rawseti(L, -2, n++);
	}
	return 1;
}

int kvn_getPlayerChannel(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "s", &name)) {
		return 0;
	}
	// Offline no answer could arrive, so the call returns two empty texts at once instead of using
	// up the whole wait.
	if (!Multi_kvn_connected) {
		return ade_set_args(L, "ss", "", "");
	}
	// With a name this call starts the look-up; with null, as in the loop below, it asks whether
	// the answer has come.
	GetChannelByUser(name);
	const char* answer = nullptr;
	// The steady clock does not jump when the system time is changed, so the limit holds.
	const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(WHOIS_WAIT_MS);
	for (;;) {
		os_sleep(10);
		// The loop has to process the chat traffic itself: the script is held inside this call and
		// cannot reach runNetwork, so without this the reply would not be read. The short sleep
		// keeps the wait from taking a full processor core.
		multi_kvn_api_process();
		answer = GetChannelByUser(nullptr);
		if (answer != nullptr) {
			break;
		}
		// Tested after the poll, so an answer that arrives in the last round is still used.
		if (std::chrono::steady_clock::now() >= until) {
			mprintf(("KVN: the chat server gave no answer about a player within %d ms\n", WHOIS_WAIT_MS));
			return ade_set_args(L, "ss", XSTR("User not found", 964), "");
		}
	}
	char response[512] = "";
	TQX_string channel;
	// This compares pointers, not text, and comes first so that the marker value is never read as
	// a string by the tests below.
	if (answer == KVN_WHOIS_ERROR) {
		std::snprintf(response, sizeof response, "%s", XSTR("User not found", 964));
	} else if (answer[0] == '*') {
		std::snprintf(response, sizeof response, "%s", XSTR("Player is logged in but is not on a channel", 965));
	} else if (answer[0] == '#') {
		// The translated text takes the name first and the channel is appended in a second step,
		// so the translation needs only one placeholder.
		char found[256];
		std::snprintf(found, sizeof found, XSTR("Found %s on :", 966), name);
		std::snprintf(response, sizeof response, "%s%s", found, answer);
		// Only a public channel sets the second result. For "#lobby" the script gets the found
		// text ending in "#lobby" and then "#lobby" alone.
		channel = answer;
	} else if (answer[0] == '+') {
		// The script learns that the player is on a private channel but not which one, as the
		// second result stays empty.
		std::snprintf(response, sizeof response, XSTR("Found %s on a private channel", 967), name);
	}
	return ade_set_args(L, "ss", response, channel.c_str());
}

int kvn_getPlayerStats(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "s", &name)) {
		return ade_set_error(L, "o", l_ScoringStats.Set(scoring_stats_h()));
	}
	// A name longer than the lobby's pilot record is nobody the tracker could know. Until the
	// tracker client lands no look-up succeeds, so the handle stays invalid either way.
	if (std::strlen(name) <= MAX_PILOT_NAME) {
		multi_kvn_maybe_get_player(name);
	}
	return ade_set_args(L, "o", l_ScoringStats.Set(scoring_stats_h()));
}

int kvn_StatusText(lua_State* L)
{
	return read_only_text(L, Multi_kvn_status_text);
}

int kvn_MotdText(lua_State* L)
{
	return read_only_text(L, Kvn_motd);
}

int kvn_bannerFilename(lua_State* L)
{
	return read_only_text(L, Multi_kvn_banner.ban_file.c_str());
}

int kvn_bannerURL(lua_State* L)
{
	return read_only_text(L, Multi_kvn_banner.ban_url.c_str());
}

const ade_lib* get_l_KVN_Channels()
{
	static const ade_lib* lib = new ade_lib("Channels", &l_UserInterface_MultiKVN, nullptr, nullptr);
	return lib;
}

int kvn_joinPrivateChannel(lua_State* L)
{
	const char* name = nullptr;
	if (!ade_get_args(L, "s", &name)) {
		return 0;
	}
	// A name of 31 characters passes and one of 32 is refused. Cutting it instead would join a
	// channel other than the one asked for.
	if (std::strlen(name) > MAX_PRIVATE_CHANNEL) {
		os::dialogs::LuaError(L, "A private channel name has at most %d characters.",
		                      static_cast<int>(MAX_PRIVATE_CHANNEL));
		return 0;
	}
	kvn_channel chan;
	// The "+" marks the channel as private, the same mark that getPlayerChannel looks for in an
	// answer.
	std::snprintf(chan.name, sizeof chan.name, "+%s", name);
	chan.num_users = 0;
	multi_kvn_maybe_join_channel(&chan);
	return 0;
}

int kvn_getHelpText(lua_State* L)
{
	multi_kvn_help_load();
	lua_newtable(L);
	int n = 1;
	for (const kvn_help_page& page : Multi_kvn_help_pages) {
		// Both bounds are needed: num_lines is the page's own count and KVN_HELP_LINES limits it.
		// The pages run on in one sequence, so after a page of 10 lines the next page starts at
		// 11.
		for (int i = 0; i < page.num_lines && i < KVN_HELP_LINES; ++i) {
			// A null line is stored as an empty text, because pushing null would give nil and
			// leave a hole in the sequence.
			lua_pushstring(L, page.lines[i] != nullptr ? page.lines[i] : "");
			lua_rawseti(L, -2, n++);
		}
	}
	// The pages can be freed before the table is returned, since lua_pushstring makes its own copy
	// of each line.
	multi_kvn_help_free();
	return 1;
}

int kvn_channels_indexer(lua_State* L)
{
	int index = -1;
	if (!ade_get_args(L, "*i", &index)) {
		return ade_set_error(L, "s", "");
	}
	--index;
	// With 5 channels, script index 5 becomes 4 and passes, while 6 becomes 5 and 0 becomes -1;
	// both of these give a default-built handle.
	if (index < 0 || static_cast<size_t>(index) >= Multi_kvn_channels.size()) {
		return ade_set_args(L, "o", l_Channel.Set(channel_h()));
	}
	return ade_set_args(L, "o", l_Channel.Set(channel_h(index)));
}

int kvn_channels_len(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(Multi_kvn_channels.size()));
}

} // namespace

// Building each of these objects is what registers the function with its library, so nothing has
// to call them, and a function without such an object stays out of a script's reach.
const ade_func l_UserInterface_MultiKVN_initKVN("initKVN", kvn_initKVN, l_UserInterface_MultiKVN, nullptr,
                                                "Initializes the KVN lobby", nullptr, nullptr);
const ade_func l_UserInterface_MultiKVN_closeKVN("closeKVN", kvn_closeKVN, l_UserInterface_MultiKVN, nullptr,
                                                 "Closes the KVN lobby", nullptr, nullptr);
const ade_func l_UserInterface_MultiKVN_runNetwork("runNetwork", kvn_runNetwork, l_UserInterface_MultiKVN, nullptr,
                                                   "Runs the network work of the lobby once; call it every frame",
                                                   nullptr, nullptr);
const ade_func l_UserInterface_MultiKVN_getKVNLinks("getKVNLinks", kvn_getKVNLinks, l_UserInterface_MultiKVN,
                                                    nullptr,
                                                    "The rank page, account creation, account verification and "
                                                    "banner list addresses",
                                                    "table", "A table of four texts, empty where an address is unset");
const ade_func l_UserInterface_MultiKVN_getChat("getChat", kvn_getChat, l_UserInterface_MultiKVN, nullptr,
                                                "The lobby chat, oldest line first", "table",
                                                "A sequence of tables with the keys Callsign, Message and Mode");
const ade_func l_UserInterface_MultiKVN_sendChat("sendChat", kvn_sendChat, l_UserInterface_MultiKVN, "string",
                                                 "Sends a chat line to the current channel", nullptr, nullptr);
const ade_func l_UserInterface_MultiKVN_getPlayers("getPlayers", kvn_getPlayers, l_UserInterface_MultiKVN, nullptr,
                                                   "The callsigns in the current channel", "string[]",
                                                   "The callsigns");
const ade_func l_UserInterface_MultiKVN_getPlayerChannel(
	"getPlayerChannel", kvn_getPlayerChannel, l_UserInterface_MultiKVN, "string",
	"Asks the chat server where a player is; waits at most five seconds for the answer", "string, string",
	"The response text and the channel (empty when not on a public channel)");
const ade_func l_UserInterface_MultiKVN_getPlayerStats("getPlayerStats", kvn_getPlayerStats,
                                                       l_UserInterface_MultiKVN, "string",
                                                       "The tracker statistics of a player", "scoring_stats",
                                                       "The statistics, invalid when the look-up failed");
// The four properties use one function each for reading and assigning, which is why each goes
// through read_only_text to turn assignments down.
const ade_virtvar l_UserInterface_MultiKVN_StatusText("StatusText", kvn_StatusText, l_UserInterface_MultiKVN,
                                                      nullptr, "The status text", "string", "The status text");
const ade_virtvar l_UserInterface_MultiKVN_MotdText("MotdText", kvn_MotdText, l_UserInterface_MultiKVN, nullptr,
                                                    "The message of the day", "string", "The message of the day");
const ade_virtvar l_UserInterface_MultiKVN_bannerFilename("bannerFilename", kvn_bannerFilename,
                                                          l_UserInterface_MultiKVN, nullptr,
                                                          "The banner's image file name", "string", "The file name");
const ade_virtvar l_UserInterface_MultiKVN_bannerURL("bannerURL", kvn_bannerURL, l_UserInterface_MultiKVN, nullptr,
                                                     "The banner's link address", "string", "The address");
// Must stand above the indexer and the length function, which take this reference when they are
// built.
const ade_lib& l_KVN_Channels = *get_l_KVN_Channels();
const ade_indexer l_KVN_Channels___indexer(kvn_channels_indexer, l_KVN_Channels, "number Index",
                                           "Gets a channel", "kvn_channel", "The channel, invalid when out of range");
const ade_func l_KVN_Channels___len("__len", kvn_channels_len, l_KVN_Channels, nullptr, "The number of channels",
                                    "number", "The number of channels");
const ade_func l_UserInterface_MultiKVN_joinPrivateChannel("joinPrivateChannel", kvn_joinPrivateChannel,
                                                           l_UserInterface_MultiKVN, "string channel",
                                                           "Joins a private channel of that name", nullptr, nullptr);
const ade_func l_UserInterface_MultiKVN_getHelpText("getHelpText", kvn_getHelpText, l_UserInterface_MultiKVN,
                                                    nullptr, "All lines of the lobby help", "string[]",
                                                    "The lines");

} // namespace api
} // namespace scripting
