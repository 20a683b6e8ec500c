// The online lobby until its tracker and chat clients land: the records exist and the calls that
// would reach a server are noted; nothing answers but what a test sets.

#include "network/multi_kvn_lobby.h"

#include <cstdio>
#include <cstring>

#include "cfile/cfile.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/least_calls.h"

int Multi_kvn_connected = 0;
char Multi_kvn_status_text[255] = "";
char Kvn_motd[1024] = "";
kvn_banner Multi_kvn_banner;
std::deque<kvn_chat_line> Multi_kvn_chat;
TQX_vector<kvn_channel> Multi_kvn_channels;
kvn_channel Multi_kvn_channel_current = {{}, {}, -1, 0};
TQX_vector<TQX_string> Multi_kvn_players;
kvn_help_page Multi_kvn_help_pages[KVN_HELP_PAGES];
char Multi_kvn_rank_url[256] = "";
char Multi_kvn_create_url[256] = "";
char Multi_kvn_verify_url[256] = "";
char Multi_kvn_banner_url[256] = "";

namespace {
TQX_vector<TQX_string> Sent_lines;
// A poll gives an answer only when both Whois_pending and Whois_answered are set, so the query and
// the test's answer may come in either order.
bool Whois_pending = false;
TQX_string Whois_answer;
bool Whois_answered = false;
bool Joining = false;
} // namespace

const TQX_vector<TQX_string>& multi_kvn_least_sent_lines()
{
	return Sent_lines;
}

void multi_kvn_least_clear()
{
	Sent_lines.clear();
	Whois_pending = false;
	Whois_answered = false;
	Whois_answer.clear();
	Joining = false;
}

// Null keeps the server silent, so polls go on giving null, while an empty string makes the next
// answered poll report KVN_WHOIS_ERROR.
void multi_kvn_least_set_whois_answer(const char* answer)
{
	Whois_answered = answer != nullptr;
	Whois_answer = answer != nullptr ? answer : "";
}

void multi_kvn_do_normal(bool)
{
	least_calls::note("multi_kvn_do_normal");
}

void multi_kvn_api_process()
{
	least_calls::note("multi_kvn_api_process");
}

void multi_kvn_process_common(bool)
{
	least_calls::note("multi_kvn_process_common");
}

void multi_kvn_add_chat_line(const char* text, int mode)
{
	kvn_chat_line line;
	std::snprintf(line.text, sizeof line.text, "%s", text != nullptr ? text : "");
	line.mode = mode;
	Multi_kvn_chat.push_back(line);
	while (Multi_kvn_chat.size() > KVN_CHAT_MAX_LINES) {
		Multi_kvn_chat.pop_front();
	}
}

void multi_kvn_chat_send(const char* text)
{
	// While no channel is joined num_users is -1 and the text is dropped; a joined channel with 0
	// users still takes it.
	if (text == nullptr || Multi_kvn_channel_current.num_users < 0) {
		return;
	}
	Sent_lines.emplace_back(text);
}

void multi_kvn_maybe_join_channel(kvn_channel* chan)
{
	if (chan == nullptr) {
		return;
	}
	if (Multi_kvn_channels.empty()) {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		least_calls::note("multi_kvn notice: No channels!");
		return;
	}
	// Only multi_kvn_least_clear ends a switch, so until then later attempts fail here, even one
	// for the channel being joined.
	if (Joining) {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		least_calls::note("multi_kvn notice: Already trying to join a channel!");
		return;
	}
	gamesnd_play_iface(InterfaceSounds::USER_SELECT);
	if (Multi_kvn_channel_current.num_users >= 0 && stricmp(Multi_kvn_channel_current.name, chan->name) == 0) {
		return;
	}
	std::snprintf(Multi_kvn_status_text, sizeof Multi_kvn_status_text, "%s", "Switching channels");
	// A default record has num_users 0, which would read as a joined channel, so -1 is set right
	// after. chan must not point to this record, as its name is still read below.
	Multi_kvn_channel_current = kvn_channel{};
	Multi_kvn_channel_current.num_users = -1;
	Multi_kvn_players.clear();
	char line[257];
	// The first character marks the channel's kind, so "#Lobby" is shown as "Lobby"; an empty name
	// is caught because name + 1 would step past its terminator.
	std::snprintf(line, sizeof line, "[Switching to channel %s]", chan->name[0] != '\0' ? chan->name + 1 : "");
	multi_kvn_add_chat_line(line, KVN_CHAT_CHANNEL_SWITCH);
	Sent_lines.push_back(TQX_string("/JOIN ") + chan->name);
	// No server confirms the join: the switch stays under way.
	Joining = true;
}

const char* GetChannelByUser(const char* nickname)
{
	if (nickname != nullptr) {
		Sent_lines.push_back(TQX_string("/WHOIS ") + nickname);
		Whois_pending = true;
		return nullptr;
	}
	if (!Whois_pending || !Whois_answered) {
		return nullptr;
	}
	Whois_pending = false;
	Whois_answered = false;
	// The text stays owned by Whois_answer, so the pointer holds only until the answer is next set
	// or cleared.
	return Whois_answer.empty() ? KVN_WHOIS_ERROR : Whois_answer.c_str();
}

bool multi_kvn_maybe_get_player(const char* name)
{
	least_calls::note("multi_kvn_maybe_get_player");
	(void)name;
	return false;
}

void multi_kvn_help_load()
{
	// Freeing first starts each page at num_lines 0 and keeps a reload from leaking the old
	// strings.
	multi_kvn_help_free();
	CFILE* f = cfopen("kvnhelp.txt", "rt", CF_TYPE_DATA);
	if (f == nullptr) {
		return;
	}
	char buf[256];
	int page = 0;
	// The page test comes before the read, so after 5 pages of 57 lines, 285 in all, loading ends
	// without touching a sixth page.
	while (page < KVN_HELP_PAGES && cfgets(buf, sizeof buf, f) != nullptr) {
		buf[strcspn(buf, "\r\n")] = '\0';
		kvn_help_page& p = Multi_kvn_help_pages[page];
		p.lines[p.num_lines++] = vm_strdup(buf);
		if (p.num_lines == KVN_HELP_LINES) {
			++page;
		}
	}
	cfclose(f);
}

void multi_kvn_help_free()
{
	for (kvn_help_page& p : Multi_kvn_help_pages) {
		for (int i = 0; i < p.num_lines; ++i) {
			vm_free(p.lines[i]);
			p.lines[i] = nullptr;
		}
		p.num_lines = 0;
	}
}
