// The line handles of the mission log screen on records made by hand: the mission log's display
// lines with their times and goal flags, and the message history's times and colours.

#include "globalincs/alphacolors.h"
#include "hud/hudmessage.h"
#include "math/fix.h"
#include "mission/missionlog.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "scripting/scripting.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds mission log entries and message scrollback lines by hand, then reads them back through
// Lua expressions as text. Set-up starts a fresh Lua session, sets aside the global log, message
// and colour records, and gives three colours distinct reds; tear-down puts them back. Each test
// fills the globals first and evaluates scripts afterwards, since the log's display lines exist
// only between initMissionLog and closeMissionLog. Reported Lua errors collect in errors_, so a
// test can tell a silent refusal from a reported one.
class ScriptScreenLinesTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Script_system.Clear();
		ASSERT_NE(Script_system.GetLuaSession(), nullptr);
		os::dialogs::set_lua_error_recorder(&errors_);
		saved_log_ = Log_entries;
		saved_messages_ = Msg_scrollback_vec;
		Log_entries.clear();
		Msg_scrollback_vec.clear();
		saved_colors_[0] = Color_bright_blue;
		saved_colors_[1] = Color_bright_white;
		saved_colors_[2] = Color_text_normal;
		// Told apart by their red alone.
		gr_init_alphacolor(&Color_bright_blue, 10, 0, 255, 255);
		gr_init_alphacolor(&Color_bright_white, 20, 255, 255, 255);
		gr_init_alphacolor(&Color_text_normal, 30, 100, 100, 255);
	}
	void TearDown() override
	{
		// Drops the display lines even when a failed assertion ended the test before its
		// closeMissionLog call.
		mission_log_shutdown_scrollback();
		Log_entries = saved_log_;
		Msg_scrollback_vec = saved_messages_;
		Color_bright_blue = saved_colors_[0];
		Color_bright_white = saved_colors_[1];
		Color_text_normal = saved_colors_[2];
		Lua_API_returns_nil_instead_of_invalid_object = false;
		os::dialogs::set_lua_error_recorder(nullptr);
		Script_system.Clear();
	}
	// The padding is in seconds and shows up only in the padded time: 3725 with 60 reads 1:02:05
	// plain and 1:03:05 padded.
	static void log_entry_at(LogType type, int seconds, int padding)
	{
		log_entry e;
		e.type = type;
		e.timestamp = i2f(seconds);
		e.timer_padding = padding;
		strcpy(e.pname, "Alpha 1");
		e.pname_display = "Alpha 1";
		Log_entries.push_back(e);
	}
	static void message_at(int seconds, int padding, int source)
	{
		line_node m;
		m.time = i2f(seconds);
		m.timer_padding = padding;
		m.source = source;
		m.text = "Hello";
		Msg_scrollback_vec.push_back(m);
	}
	void run(const std::string& code) { EXPECT_TRUE(Script_system.EvalString(code.c_str())) << code; }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	std::vector<std::string> errors_;
	TQX_vector<log_entry> saved_log_;
	TQX_vector<line_node> saved_messages_;
	color saved_colors_[3];
};

TEST_F(ScriptScreenLinesTest, LogLinesShowTheirTimesAndGoalFlags)
{
	log_entry_at(LOG_SHIP_DESTROYED, 3725, 60);
	// The latest mission time there is: a fixed-point time ends after 32767 s.
	log_entry_at(LOG_GOAL_SATISFIED, 32767, 0);
	log_entry_at(LOG_GOAL_FAILED, 0, 0);
	// The global log outlives this call, so the later expressions read the same list.
	run("ui.MissionLog.initMissionLog(); log = ui.MissionLog.Log_Entries");
	ASSERT_EQ(str("#log"), "3");
	EXPECT_EQ(str("log[1].Timestamp"), "1:02:05");
	EXPECT_EQ(str("log[1].paddedTimestamp"), "1:03:05");
	// 32767 s is 9 * 3600 + 6 * 60 + 7.
	EXPECT_EQ(str("log[2].Timestamp"), "9:06:07");
	EXPECT_EQ(str("log[3].Timestamp"), "0:00:00");
	EXPECT_EQ(str("log[1].Flags"), "0");
	EXPECT_EQ(str("log[2].Flags"), "1");
	EXPECT_EQ(str("log[3].Flags"), "2");
	EXPECT_EQ(str("log[1].ObjectiveText"), "Alpha 1");
	// One past the three entries gives an invalid handle without an error; the count of one error
	// below depends on that.
	EXPECT_EQ(str("log[4]:isValid()"), "false");

	// The handle is kept in a global so that it can be read again after the lines are gone.
	run("first = log[1]; first.Flags = 5");
	ASSERT_EQ(errors_.size(), 1u);
	EXPECT_NE(errors_[0].find("This property is read only."), std::string::npos);
	EXPECT_EQ(str("first.Flags"), "0");

	// Gone with the display lines: error values, or nil when asked for.
	run("ui.MissionLog.closeMissionLog()");
	EXPECT_EQ(str("first.Timestamp"), "");
	// An invalid handle's 0 equals that of a plain entry, so Flags alone does not show whether a
	// line still exists.
	EXPECT_EQ(str("first.Flags"), "0");
	EXPECT_EQ(str("#first.SegmentTexts"), "0");
	Lua_API_returns_nil_instead_of_invalid_object = true;
	EXPECT_EQ(str("first.Timestamp"), "nil");
	EXPECT_EQ(str("first.Flags"), "nil");
	EXPECT_EQ(str("log[1]"), "nil");
	EXPECT_EQ(errors_.size(), 1u) << "invalid handles report nothing";
}

TEST_F(ScriptScreenLinesTest, MessagesShowTheirTimesAndTheirSourcesColour)
{
	struct message_case {
		int source;
		int red; // of the colour set up for it
	} const cases[] = {
	    {HUD_SOURCE_TRAINING, 10},  {HUD_SOURCE_IMPORTANT, 20}, {HUD_SOURCE_FAILED, 20},
	    {HUD_SOURCE_SATISFIED, 20}, {HUD_SOURCE_TERRAN_CMD, 20}, {HUD_SOURCE_COMPUTER, 30},
	    {HUD_SOURCE_HIDDEN, 30},    {HUD_SOURCE_NETPLAYER, 30},
	};
	// 59 s plus 1 s of padding must carry into the minutes: 0:01:00, not 0:00:60.
	for (const auto& c : cases) {
		message_at(59, 1, c.source);
	}
	message_at(3725, 60, HUD_SOURCE_COMPUTER);
	const std::string list = "ui.MissionLog.Log_Messages";
	ASSERT_EQ(str("#" + list), std::to_string(std::size(cases) + 1));
	for (size_t i = 0; i < std::size(cases); ++i) {
		SCOPED_TRACE(cases[i].source);
		// Lua counts from 1, so cases[0] is message 1.
		const std::string m = list + "[" + std::to_string(i + 1) + "]";
		EXPECT_EQ(str(m + ".Color.Red"), std::to_string(cases[i].red));
		EXPECT_EQ(str(m + ".paddedTimestamp"), "0:01:00");
	}
	const std::string last = list + "[" + std::to_string(std::size(cases) + 1) + "]";
	EXPECT_EQ(str(last + ".Timestamp"), "1:02:05");
	EXPECT_EQ(str(last + ".paddedTimestamp"), "1:03:05");
	EXPECT_EQ(str(last + ".Text"), "Hello");
	EXPECT_EQ(str(list + "[0]:isValid()"), "false");
	EXPECT_TRUE(errors_.empty());
}

} // namespace
