// The scripting game states: an empty black screen for the scripts, Escape back to the main menu.

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"

#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "osapi/dialogs.h"
#include "scripting/scripting_state.h"
#include "scripting/scripting.h"
#include "test_util.h"
#include "ui/ui_fixture.h"
#include "vantor2/vantor2.h"

namespace {

class ScriptingStateTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		while (gameseq_get_event() != -1) {
		}
		gr_init_color(&gr_screen.current_clear_color, 40, 50, 60);
	}
	void TearDown() override
	{
		scripting_state_close();
		while (gameseq_get_event() != -1) {
		}
	}
	test::ScopedStateMachine machine;
	uitest::ScopedUiInput input;
};

TEST_F(ScriptingStateTest, EscapeLeavesOnlyTheStateThatReadsKeys)
{
	// Frames before the state is entered do nothing, not even read the key.
	input.type(KEY_ESC);
	scripting_state_do_frame(0.016f, true);
	EXPECT_EQ(gameseq_get_event(), -1);
	game_flush();

	game_enter_state(GS_STATE_MAIN_MENU, GS_STATE_SCRIPTING);
	EXPECT_EQ(scripting_state_inited, 1);
	EXPECT_EQ(gr_screen.current_clear_color.red, 0);
	EXPECT_EQ(gr_screen.current_clear_color.blue, 0);

	input.type(KEY_A);
	game_do_state(GS_STATE_SCRIPTING);
	EXPECT_EQ(gameseq_get_event(), -1) << "only Escape leaves";
	input.type(KEY_ESC);
	game_do_state(GS_STATE_SCRIPTING);
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_MAIN_MENU);

	// Over a mission the scripts own the keys: Escape stays queued for them.
	input.type(KEY_ESC);
	game_do_state(GS_STATE_SCRIPTING_MISSION);
	EXPECT_EQ(gameseq_get_event(), -1);

	// Leaving flushes what is left, once.
	scripting_state_close();
	EXPECT_EQ(scripting_state_inited, 0);
	EXPECT_EQ(game_check_key(), 0);
}

// Start-up logs its steps in order, compiles every "*-sct.lua" of the tables into a game-init
// function, and each of those runs once, a failing one not stopping the next.
TEST(ScriptStartupTest, LogsItsStepsInOrderAndRunsEachInitFunctionOnce)
{
	bmtest::ImageFolder folder;
	folder.write_text("data/tables/a-sct.lua", "startup_count = (startup_count or 0) + 1\n");
	folder.write_text("data/tables/b-sct.lua", "error('b fails')\n");
	folder.write_text("data/tables/c-sct.lua", "startup_count = (startup_count or 0) + 10\n");
	folder.rescan();
	std::vector<std::string> errors;
	os::dialogs::set_lua_error_recorder(&errors);
	Script_system.Clear();
	{
		bmtest::LogCapture log;
		log.run([] { script_init(); });
		const std::string text = log.all();
		const char* steps[] = {"SCRIPTING: Beginning initialization sequence...",
		                       "SCRIPTING: Beginning Lua initialization...",
		                       "SCRIPTING: Beginning main hook parse sequence....",
		                       "SCRIPTING: Parsing pure Lua scripts", "SCRIPTING: Initialization complete."};
		size_t from = 0;
		for (const char* step : steps) {
			const size_t at = text.find(step, from);
			ASSERT_NE(at, std::string::npos) << "missing or out of order: " << step;
			from = at + 1;
		}
	}
	Script_system.RunInitFunctions();
	Script_system.RunInitFunctions();
	int count = 0;
	EXPECT_TRUE(Script_system.EvalStringWithReturn("startup_count", "|i", &count));
	EXPECT_EQ(count, 11);
	EXPECT_EQ(errors.size(), 1u);
	Script_system.Clear();
	os::dialogs::set_lua_error_recorder(nullptr);
}

} // namespace
