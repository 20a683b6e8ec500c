// The scripted lobby library over the lobby's records: the chat as documents see it, the channel
// handles, and the who-is wait, which a silent chat server must not make endless.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "network/multi_kvn_lobby.h"
#include "osapi/dialogs.h"
#include "scripting/scripting.h"
#include "sound/sound_fixture.h"

namespace {

// Runs Lua snippets against the lobby's global records, which the tests fill directly instead of
// talking to a chat server. Values come back as text through str(), and script errors collect in
// errors_. Records and script state are both reset around each test, since either would otherwise
// carry over.
class KvnLobbyScriptTest : public testing::Test {
  protected:
	void SetUp() override
	{
		clear();
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors_);
		ASSERT_NE(Script_system.GetLuaSession(), nullptr);
	}
	void TearDown() override
	{
		Script_system.Clear();
		// The recorder points at errors_, a member of this fixture, so it must be withdrawn before
		// the fixture is destroyed.
		os::dialogs::set_lua_error_recorder(nullptr);
		clear();
	}
	static void clear()
	{
		Multi_kvn_connected = 0;
		Multi_kvn_chat.clear();
		Multi_kvn_channels.clear();
		Multi_kvn_players.clear();
		Multi_kvn_channel_current = kvn_channel{};
		Multi_kvn_channel_current.num_users = -1;
		Multi_kvn_status_text[0] = '\0';
		multi_kvn_least_clear();
	}
	static kvn_channel channel(const char* name, const char* desc, short users)
	{
		kvn_channel c;
		// snprintf cuts a name too long for the record's fixed array and still terminates it.
		std::snprintf(c.name, sizeof c.name, "%s", name);
		std::snprintf(c.desc, sizeof c.desc, "%s", desc);
		c.num_users = users;
		c.num_servers = 2;
		return c;
	}

	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring(" + expr + ")").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}

	std::vector<std::string> errors_;
};

TEST_F(KvnLobbyScriptTest, ChatLinesSplitIntoCallsignAndMessageWithTheDocumentsModes)
{
	const struct {
		const char* text;
		int mode;
		const char* callsign;
		const char* message;
		// The split is at the first space, even inside brackets. Without a space, or with a first
		// word as long as the 32 letters in the last row, the whole line is the message and the
		// callsign is empty. The script's modes have their own numbering, in which a continued
		// line counts as a normal one.
		int script_mode;
	} lines[] = {
		{"Viper hello there", KVN_CHAT_NORMAL, "Viper", "hello there", 0},
		{"Viper more", KVN_CHAT_CONTINUED, "Viper", "more", 0},
		{"Host welcome", KVN_CHAT_SERVER, "Host", "welcome", 3},
		{"Friend psst", KVN_CHAT_PRIVATE, "Friend", "psst", 1},
		{"[Switching to channel lobby]", KVN_CHAT_CHANNEL_SWITCH, "[Switching", "to channel lobby]", 2},
		{"MOTD today", KVN_CHAT_MOTD, "MOTD", "today", 4},
		{"nospace", KVN_CHAT_NORMAL, "", "nospace", 0},
		{"averyveryverylongfirstwordindeed x", KVN_CHAT_NORMAL, "", "averyveryverylongfirstwordindeed x", 0},
	};
	for (const auto& l : lines) {
		multi_kvn_add_chat_line(l.text, l.mode);
	}
	ASSERT_TRUE(run("chat = ui.MultiKVN.getChat()"));
	ASSERT_EQ(str("#chat"), std::to_string(std::size(lines)));
	// Lua arrays start at 1.
	int i = 1;
	for (const auto& l : lines) {
		SCOPED_TRACE(l.text);
		const std::string at = "chat[" + std::to_string(i++) + "].";
		EXPECT_EQ(str(at + "Callsign"), l.callsign);
		EXPECT_EQ(str(at + "Message"), l.message);
		EXPECT_EQ(str(at + "Mode"), std::to_string(l.script_mode));
	}
	// The chat keeps its last 500 lines.
	for (int k = 0; k < 600; ++k) {
		multi_kvn_add_chat_line(("P line" + std::to_string(k)).c_str(), KVN_CHAT_NORMAL);
	}
	ASSERT_TRUE(run("chat = ui.MultiKVN.getChat()"));
	EXPECT_EQ(str("#chat"), "500");
	// 8 lines from the table and 600 more make 608. The oldest 108 go, which are the 8 and line0
	// to line99, so line100 comes first.
	EXPECT_EQ(str("chat[1].Message"), "line100");
}

TEST_F(KvnLobbyScriptTest, ChannelHandlesReadTheListAndJoinThroughTheLobby)
{
	Multi_kvn_channels = {channel("#lobby", "The main room", 12), channel("#Squads", "Find a wing", 3)};
	// Differs from the listed "#Squads" in case only, to show how the current channel is
	// recognised.
	Multi_kvn_channel_current = channel("#SQUADS", "", 3);
	ASSERT_TRUE(run("chans = ui.MultiKVN.Channels"));
	EXPECT_EQ(str("#chans"), "2");
	EXPECT_EQ(str("chans[1].Name"), "#lobby");
	EXPECT_EQ(str("chans[1].Description"), "The main room");
	EXPECT_EQ(str("chans[1].NumPlayers"), "12");
	EXPECT_EQ(str("chans[2].NumGames"), "2");
	EXPECT_EQ(str("chans[1]:isCurrent()"), "false");
	EXPECT_EQ(str("chans[2]:isCurrent()"), "true") << "names compare regardless of case";
	// An index past the end still yields something that can be called, and isCurrent answers nil
	// rather than false.
	EXPECT_EQ(str("chans[3]:isCurrent() == nil"), "true");

	// A handle kept past a shrinking list reads nothing outside it.
	ASSERT_TRUE(run("kept = chans[2]"));
	Multi_kvn_channels.pop_back();
	EXPECT_EQ(str("kept.Name"), "");
	// Joining through the stale handle raises no script error and does nothing; the chat stays
	// empty.
	ASSERT_TRUE(run("kept:joinChannel()"));
	EXPECT_TRUE(Multi_kvn_chat.empty());

	ASSERT_TRUE(run("chans[1]:joinChannel()"));
	EXPECT_STREQ(Multi_kvn_status_text, "Switching channels");
	ASSERT_EQ(Multi_kvn_chat.size(), 1u);
	// The leading # of the channel name is left out of the line shown in the chat.
	EXPECT_STREQ(Multi_kvn_chat.back().text, "[Switching to channel lobby]");
	EXPECT_EQ(Multi_kvn_chat.back().mode, KVN_CHAT_CHANNEL_SWITCH);

	// Properties refuse assignment and keep their value.
	ASSERT_TRUE(run("chans[1].Name = 'other'"));
	EXPECT_EQ(str("chans[1].Name"), "#lobby");
	int read_only = 0;
	for (const auto& e : errors_) {
		read_only += e.find("This property is read only.") != std::string::npos ? 1 : 0;
	}
	EXPECT_EQ(read_only, 1);
}

TEST_F(KvnLobbyScriptTest, WhereAPlayerIsComesFromTheWhoIsAnswerAndASilentServerEndsTheWait)
{
	Multi_kvn_connected = 1;
	const struct {
		const char* answer; // null: an unknown user
		const char* response;
		const char* channel;
	} answers[] = {
		{"#lobby", "Found Viper on :#lobby", "#lobby"},
		{"+secret", "Found Viper on a private channel", ""},
		{"*", "Player is logged in but is not on a channel", ""},
		{nullptr, "User not found", ""},
		{"odd", "", ""},
	};
	for (const auto& a : answers) {
		SCOPED_TRACE(a.response);
		multi_kvn_least_clear();
		// The answer is in place before the script asks, as getPlayerChannel blocks until it has
		// one or gives up.
		multi_kvn_least_set_whois_answer(a.answer != nullptr ? a.answer : "");
		ASSERT_TRUE(run("r, c = ui.MultiKVN.getPlayerChannel('Viper')"));
		EXPECT_EQ(str("r"), a.response);
		EXPECT_EQ(str("c"), a.channel);
		ASSERT_FALSE(multi_kvn_least_sent_lines().empty());
		EXPECT_EQ(multi_kvn_least_sent_lines().back(), "/WHOIS Viper");
	}

	// Clears the answer of the last row, so this time the server stays silent.
	multi_kvn_least_clear();
	const auto start = std::chrono::steady_clock::now();
	ASSERT_TRUE(run("r, c = ui.MultiKVN.getPlayerChannel('Ghost')"));
	// steady_clock does not jump when the system time is set, so the bounds of 4 and 8 s measure
	// the real wait. A server that stays silent reads the same as an unknown user.
	const auto waited = std::chrono::steady_clock::now() - start;
	EXPECT_LT(waited, std::chrono::seconds(8)) << "the wait is bounded";
	EXPECT_GE(waited, std::chrono::seconds(4)) << "and gives the server its time";
	EXPECT_EQ(str("r"), "User not found");
	EXPECT_EQ(str("c"), "");
}

TEST_F(KvnLobbyScriptTest, TheHelpTextRunsOverItsPagesInOrder)
{
	std::string text;
	for (int i = 1; i <= 70; ++i) {
		text += "help line " + std::to_string(i) + "\r\n";
	}
	// The object must live until the end of the test, because the second call reads the file
	// again.
	sound_test::ScopedSoundFiles files({{"./kvnhelp.txt", std::vector<uint8_t>(text.begin(), text.end())}}, false);
	ASSERT_TRUE(run("help = ui.MultiKVN.getHelpText()"));
	// 70 lines make one page of 57 and one of 13, so help[58] is the first line of the second
	// page. The comparisons also show that the line endings are removed.
	EXPECT_EQ(str("#help"), "70") << "a full page of 57 lines, then the rest";
	EXPECT_EQ(str("help[1]"), "help line 1");
	EXPECT_EQ(str("help[58]"), "help line 58");
	EXPECT_EQ(str("help[70]"), "help line 70");
	ASSERT_TRUE(run("again = ui.MultiKVN.getHelpText()"));
	EXPECT_EQ(str("#again"), "70") << "the pages are freed and read again";
}

} // namespace
