// The control configuration screen library's search for an action by the input pressed, over the
// default bindings, with the key of the frame set as the game's key poll leaves it.

#include "cfile/cfile_fixture.h"
#include "controlconfig/controlsconfig.h"
#include "controlconfig/controlsconfig_screen.h"
#include "io/key.h"
#include "io/timer.h"
#include "osapi/dialogs.h"
#include "scripting/scripting.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ScriptUiControlConfigTest : public CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		start();
		control_config_common_init_bindings();
		timer_close();
		timer_init();
		key_init();
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		ASSERT_NE(Script_system.GetLuaSession(), nullptr);
		ASSERT_TRUE(Script_system.EvalString("ui.ControlConfig.initControlConfig()"));
	}
	void TearDown() override
	{
		Current_key_down = 0;
		Search_mode = 0;
		Control_config_backup.clear();
		Conflicts.clear();
		key_flush();
		key_close();
		timer_close();
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		control_config_common_init_bindings();
		CFileTest::TearDown();
	}

	int search(int key)
	{
		Current_key_down = key;
		int found = -99;
		Script_system.EvalStringWithReturn("ui.ControlConfig.searchBinds()", "|i", &found);
		return found;
	}

	std::vector<std::string> errors;
};

TEST_F(ScriptUiControlConfigTest, SearchFindsTheActionByItsBindingAndEndsOnEscape)
{
	// A letter of its own as the third action's second binding.
	int key = 0;
	for (const int k : {KEY_P, KEY_O, KEY_U, KEY_L, KEY_K, KEY_J, KEY_H, KEY_G}) {
		const CC_bind b(CID_KEYBOARD, static_cast<short>(k));
		if (std::none_of(Control_config.begin(), Control_config.end(),
		                 [&](const CCI& ci) { return ci.first == b || ci.second == b; })) {
			key = k;
			break;
		}
	}
	ASSERT_NE(key, 0);
	Control_config[2].second = CC_bind(CID_KEYBOARD, static_cast<short>(key));

	EXPECT_EQ(search(0), 0) << "nothing pressed: the search goes on";
	EXPECT_EQ(Search_mode, 1);
	EXPECT_EQ(search(key), 3);
	EXPECT_EQ(Search_mode, 0) << "found: the search ends";
	EXPECT_EQ(search(KEY_ESC), -1);
	EXPECT_EQ(Search_mode, 0);
	EXPECT_TRUE(errors.empty());
}

} // namespace
