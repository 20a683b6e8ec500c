#pragma once

// The records of the online lobby (tracker login, lobby chat server, channels, chat, banner, help
// pages) and the lobby calls that scripted lobby documents drive.

#include "globalincs/pstypes.h"

#include <deque>

struct kvn_channel {
	char name[33] = {}; // "#" public, "+" private
	char desc[121] = {};
	short num_users = 0;
	short num_servers = 0;
};

#define KVN_CHAT_NORMAL 0
#define KVN_CHAT_SERVER 1
#define KVN_CHAT_CONTINUED 2
#define KVN_CHAT_PRIVATE 3
#define KVN_CHAT_CHANNEL_SWITCH 4
#define KVN_CHAT_MOTD 5
#define KVN_CHAT_MAX_LINES 500

struct kvn_chat_line {
	char text[257] = {};
	int mode = KVN_CHAT_NORMAL;
};

struct kvn_banner {
	TQX_string ban_file;
	TQX_string ban_file_url;
	TQX_string ban_url;
	int ban_bitmap = -1;
};

#define KVN_HELP_PAGES 5
#define KVN_HELP_LINES 57
struct kvn_help_page {
	char* lines[KVN_HELP_LINES] = {};
	int num_lines = 0;
};

extern int Multi_kvn_connected;
extern char Multi_kvn_status_text[255];
extern char Kvn_motd[1024];
extern kvn_banner Multi_kvn_banner;
extern std::deque<kvn_chat_line> Multi_kvn_chat;
extern TQX_vector<kvn_channel> Multi_kvn_channels;
// Its num_users is -1 while no channel is joined.
extern kvn_channel Multi_kvn_channel_current;
extern TQX_vector<TQX_string> Multi_kvn_players;
extern kvn_help_page Multi_kvn_help_pages[KVN_HELP_PAGES];
// The web addresses of the online-service settings: rank, account creation, verification, banners.
extern char Multi_kvn_rank_url[256];
extern char Multi_kvn_create_url[256];
extern char Multi_kvn_verify_url[256];
extern char Multi_kvn_banner_url[256];

void multi_kvn_do_normal(bool api_access);
void multi_kvn_api_process();
void multi_kvn_process_common(bool api_access);
// Adds a line to the chat, dropping the oldest past KVN_CHAT_MAX_LINES.
void multi_kvn_add_chat_line(const char* text, int mode);
void multi_kvn_chat_send(const char* text);
void multi_kvn_maybe_join_channel(kvn_channel* chan);

// The who-is query of the lobby chat client: with a name it starts a query and gives null; without
// one it polls: null while no answer has come, KVN_WHOIS_ERROR when the server knows no such user,
// else the channel text the server gave.
#define KVN_WHOIS_ERROR (reinterpret_cast<const char*>(-1))
const char* GetChannelByUser(const char* nickname);

// Looks a pilot up with the pilot tracker; true with the statistics copied into the look-up pilot.
bool multi_kvn_maybe_get_player(const char* name);

void multi_kvn_help_load();
void multi_kvn_help_free();

// Until the lobby chat client lands no chat server answers: the lines it would have sent, and the
// answer the next who-is poll gives (none: the server stays silent).
const TQX_vector<TQX_string>& multi_kvn_least_sent_lines();
void multi_kvn_least_clear();
void multi_kvn_least_set_whois_answer(const char* answer);
