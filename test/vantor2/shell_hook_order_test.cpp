// The order rules of the shell's and the keyboard's hook sites, one case each: what runs, what is
// asked, and what the engine does with the answer.

#include "shell_fixture.h"

#include "controlconfig/control_hooks.h"
#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "io/key.h"
#include "osapi/dialogs.h"
#include "scripting/global_hooks.h"
#include "scripting/hook_test_actions.h"
#include "scripting/scripting.h"
#include "test_util.h"
#include "vantor2/vantor2.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using shelltest::ShellClockTest;

class ShellHookOrderTest : public ShellClockTest {};

// Each case returns a trace of what happened, in order, and the whole trace is compared, so a
// missing, extra or swapped step fails. The bound actions hold references to the list local to
// run, so their hooks may fire only while run is active.
TEST_F(ShellHookOrderTest, EachSiteRunsAsksAndActsInItsOrder)
{
	struct Case {
		const char* name;
		// Binds the actions, drives the site, and gives what the actions and the engine left behind.
		std::function<std::vector<std::string>(hook_test::LuaActions&)> run;
		std::vector<std::string> expected;
	};
	const Case cases[] = {
	    {"the load screen ends at Progress 1",
	     [](hook_test::LuaActions& lua) {
		     std::vector<std::string> seen;
		     lua.action(*scripting::hooks::OnLoadScreen, [&seen] {
			     // Progress is a fraction of the full count of 719. Multiplying back and adding
			     // 0.5 rounds to the nearest whole step, so 360 / 719 comes out as 360 and not
			     // 359.
			     seen.push_back(std::to_string(static_cast<int>(hookvar::number_of("Progress") * 719.0 + 0.5)));
		     });
		     game_loading_callback_init();
		     game_loading_callback(360);
		     // A count past the end is held at 719, so the script sees a fraction of 1 and not
		     // more.
		     game_loading_callback(2000); // past the full count
		     // Bound after the other calls, so the close is the one call that can set the
		     // variable.
		     lua.lua(*scripting::hooks::OnLoadScreen, "last_progress = hv.Progress");
		     game_loading_callback_close();
		     // Starts at a value the hook would not give, so a failed evaluation cannot pass for a
		     // progress of 1.
		     float last = -1.0f;
		     Script_system.EvalStringWithReturn("last_progress", "f", &last);
		     seen.push_back("script saw " + std::to_string(static_cast<int>(last)));
		     // The opening call shows 0; the close always reports the full count.
		     return seen;
	     },
	     {"0", "360", "719", "719", "script saw 1"}},
	    {"overriding the mission end is fatal",
	     [](hook_test::LuaActions& lua) {
		     std::vector<std::string> seen;
		     lua.action(*scripting::hooks::OnMissionAboutToEnd, [&seen] { seen.emplace_back("about to end"); });
		     // The override answers true, which must raise the error before the action runs:
		     // neither "end ran" nor "closed" may appear in the trace.
		     lua.override_action(*scripting::hooks::OnMissionEnd, [] { return true; },
		                         [&seen] { seen.emplace_back("end ran"); });
		     try {
			     game_level_close();
			     seen.emplace_back("closed");
		     } catch (const os::dialogs::ErrorException& e) {
			     const std::string what = e.what();
			     // Any other error puts its own text in the trace, so the mismatch shows what was
			     // thrown.
			     seen.push_back(what.find("Scripting Mission End override is not fully supported yet.") !=
			                            std::string::npos
			                        ? "fatal"
			                        : what);
		     }
		     return seen;
	     },
	     {"about to end", "fatal"}},
	    {"a key press runs, then asks, and an override keeps the key",
	     [](hook_test::LuaActions& lua) {
		     std::vector<std::string> seen;
		     // The action is expected before the question, and it must see the key still up: the
		     // press is not recorded until the override has answered.
		     lua.override_action(
			     *scripting::hooks::OnKeyPressed,
			     [&seen] {
				     seen.emplace_back("ask");
				     return true;
			     },
			     [&seen] {
				     // Reading the keyboard from the action takes its lock again.
				     seen.push_back(std::string("run ") + (key_is_pressed(KEY_Q) ? "down" : "up"));
			     });
		     lua.action(*scripting::hooks::OnKeyReleased, [&seen] {
			     seen.push_back(hookvar::bool_of("WasOverridden") ? "released overridden" : "released");
		     });
		     key_init(); // once only; the keyboard marks nothing before it
		     key_mark(KEY_Q, 1, 0);
		     // An overridden press must reach neither the down count nor the key buffer.
		     seen.push_back(key_down_count(KEY_Q) == 0 && key_inkey() == 0 ? "not counted" : "counted");
		     // The release still runs its hook, which is told that the press was overridden.
		     key_mark(KEY_Q, 0, 0);
		     key_flush();
		     return seen;
	     },
	     {"run up", "ask", "not counted", "released overridden"}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		hook_test::LuaActions lua;
		EXPECT_EQ(c.run(lua), c.expected);
	}
}

TEST_F(ShellHookOrderTest, TheActionConditionNamesOneControlAction)
{
	// Two actions of our own in place of the table's.
	TQX_vector<CCI> saved;
	// The real table is put aside here and swapped back on the last line. The checks between are
	// non-fatal, so a failed one does not skip the restore.
	saved.swap(Control_config);
	Control_config.resize(2);
	Control_config[0].text = "Fire Primary";
	Control_config[1].text = "Match Speed";
	const auto& key = OnActionHook->_conditions.at("Action");
	const auto named = key->parse(Control_config[1].text);
	std::string lower = Control_config[1].text;
	for (char& c : lower) {
		// The cast to unsigned char is needed because tolower is undefined for negative values
		// other than EOF.
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	}
	const auto lowered = key->parse(lower);
	const auto misspelt = key->parse("No Such Action");
	// The numbers are indices into the two-entry table above; -1 stands for no action.
	const scripting::hooks::ControlActionConditions first{0}, second{1}, none{-1};
	EXPECT_FALSE(named->evaluate(&second)) << "nothing holds before the state machine runs";
	test::ScopedStateMachine machine;
	EXPECT_TRUE(named->evaluate(&second));
	EXPECT_TRUE(lowered->evaluate(&second));
	EXPECT_FALSE(named->evaluate(&first));
	// Tested against -1 on purpose: if an unknown name were stored as -1 and simply compared, it
	// would match here.
	EXPECT_FALSE(misspelt->evaluate(&none)) << "a name that resolves to nothing never holds";
	Control_config.swap(saved);
}

} // namespace
