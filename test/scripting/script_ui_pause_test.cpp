// The multiplayer pause screen library's calls into the multiplayer pause, which notes them until
// it lands: the end-mission flag is the second argument, so only the method form passes it.

#include "globalincs/least_calls.h"
#include "osapi/dialogs.h"
#include "scripting/scripting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ScriptUiPauseTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		ASSERT_NE(Script_system.GetLuaSession(), nullptr);
		least_calls::record(&calls);
	}
	void TearDown() override
	{
		least_calls::record(nullptr);
		os::dialogs::set_lua_error_recorder(nullptr);
		Script_system.Clear();
	}

	std::vector<std::string> calls;
	std::vector<std::string> errors;
};

TEST_F(ScriptUiPauseTest, MultiPauseEntriesReachThePauseRoutinesInTheirScriptedForm)
{
	ASSERT_TRUE(Script_system.EvalString("local mp = ui.MultiPauseScreen\n"
	                                     "mp.initPause()\n"
	                                     "mp.runNetwork()\n"
	                                     "mp.requestUnpause()\n"
	                                     "mp:closePause(true)\n"
	                                     "mp:closePause(false)\n"
	                                     "mp:closePause()\n"));
	const std::vector<std::string> want = {"multi_pause_init",     "multi_pause_do",        "multi_pause_request 0",
	                                       "multi_pause_close end", "multi_pause_close",    "multi_pause_close"};
	EXPECT_EQ(calls, want);
	// Without the flag the method form is short of the second argument as well.
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_NE(errors[0].find("Not enough arguments for 'closePause'"), std::string::npos) << errors[0];
}

} // namespace
