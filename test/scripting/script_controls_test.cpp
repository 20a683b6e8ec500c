// The controls script library and its key-binding, control, preset and control-info handles over
// the default bindings, with the preset folder in a temp user folder.

#include "cfile/cfile_fixture.h"
#include "controlconfig/controlsconfig.h"
#include "controlconfig/presets.h"
#include "io/key.h"
#include "io/keycontrol.h"
#include "io/mouse.h"
#include "io/timer.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "playerman/players.h"
#include "physics/physics.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace scripting;
using namespace scripting::api;
namespace fs = std::filesystem;

namespace {

// Drives the controls script library through Lua text and compares the answers with the engine's
// own tables and globals. Each test starts with default bindings, a restarted timer, an open
// keyboard layer and an empty script session; TearDown undoes these, since bindings, hooks,
// presets and the player pointer are process-wide. run() executes statements, str() and count()
// read expressions back as text, and reported() searches the script errors gathered by the
// recorder. Handles a script could hold after its target has gone are made straight from an index
// with preset_global() and control_global().
class ScriptControlsTest : public CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		start();
		control_config_common_init_bindings();
		// Closing before the init gives each test a new timer even if one was already running.
		timer_close();
		timer_init();
		key_init();
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		L = Script_system.GetLuaSession();
		ASSERT_NE(L, nullptr);
	}
	void TearDown() override
	{
		key_flush();
		key_close();
		timer_close();
		control_clear_hooks();
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		control_config_common_init_bindings();
		// Tests point Player at a local of their body, which has ended by now, so the pointer must
		// not outlive it.
		Player = nullptr;
		lua_game_control_buttons = 0;
		CFileTest::TearDown();
	}

	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	// An expression that gives no value at all leaves tostring without its argument, which is an
	// error; use count() for calls that may return nothing.
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring(" + expr + ")").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	// The number of values the expression gives.
	std::string count(const std::string& expr) { return str("select('#', " + expr + ")"); }
	// Counts reports, not occurrences: a report that has the text twice adds one.
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	// The index goes into the handle unchecked, so a test can name a preset that isn't there.
	// ade_set_args pushes the handle and lua_setglobal pops it, which leaves the stack level.
	void preset_global(const char* name, int index)
	{
		preset_h h;
		h.index = index;
		ade_set_args(L, "o", get_l_Preset()->Set(h));
		lua_setglobal(L, name);
	}
	void control_global(const char* name, int index)
	{
		control_h h;
		h.index = index;
		ade_set_args(L, "o", get_l_Control()->Set(h));
		lua_setglobal(L, name);
	}
	fs::path presets() const { return user() / "data/players/presets"; }
	// Counts folders as well as files, so a stray directory also changes the result. A root that
	// doesn't exist counts as 0, because the iterator's constructor would throw on it.
	size_t files_under(const fs::path& root) const
	{
		if (!fs::exists(root)) {
			return 0;
		}
		return static_cast<size_t>(std::distance(fs::recursive_directory_iterator(root), {}));
	}

	std::vector<std::string> errors;
	lua_State* L = nullptr;
};

TEST_F(ScriptControlsTest, KeybindingsAreLookedUpByExactActionName)
{
	EXPECT_EQ(str("#io.Keybinding"), "141");
	EXPECT_EQ(str("io.Keybinding['FIRE_PRIMARY'].Name"), "FIRE_PRIMARY");
	EXPECT_EQ(str("io.Keybinding['FIRE_PRIMARY']"), "FIRE_PRIMARY");
	// The lookup respects case, so a lower-case name is as unknown as an invented or empty one.
	// Such a handle still answers: its name is empty and isLocked() returns no value.
	for (const char* name : {"fire_primary", "NO_SUCH_ACTION", ""}) {
		SCOPED_TRACE(name);
		EXPECT_EQ(str(std::string("io.Keybinding['") + name + "'].Name"), "");
		EXPECT_EQ(count(std::string("io.Keybinding['") + name + "']:isLocked()"), "0");
	}
	EXPECT_EQ(str("io.Keybinding['FIRE_PRIMARY']:getInputName()"), Control_config[FIRE_PRIMARY].first.textify().c_str());

	// With the second binding emptied, getInputName(false) must match the text of a default-made
	// CC_bind, which shows that false selects the second binding.
	Control_config[FIRE_SECONDARY].second.clear();
	EXPECT_EQ(str("io.Keybinding['FIRE_SECONDARY']:getInputName(false)"), CC_bind().textify().c_str());
	EXPECT_EQ(str("io.Keybinding['nope']:getInputName()"), "");

	ASSERT_TRUE(run("io.Keybinding['FIRE_PRIMARY']:lock(true)"));
	EXPECT_TRUE(Control_config[FIRE_PRIMARY].locked);
	EXPECT_EQ(str("io.Keybinding['FIRE_PRIMARY']:isLocked()"), "true");
	// The result of run() is ignored here; the one recorded report is what counts.
	run("io.Keybinding['nope']:lock(true)");
	EXPECT_EQ(reported("Cannot lock hooks for an invalid binding."), 1);
	run("io.Keybinding['nope']:enableScripting(true)");
	EXPECT_EQ(reported("Cannot enable or disable scripting hooks for an invalid binding."), 1);
}

TEST_F(ScriptControlsTest, OverrideHookReturningTrueStopsPrimaryFire)
{
	const int key = Control_config[FIRE_PRIMARY].get_btn(CID_KEYBOARD);
	ASSERT_GE(key, 0) << "the default bindings fire primaries from the keyboard";
	// Marks the key as held down, so that without a hook the action reads as active. KEY_MASK
	// keeps just the key's own part of the binding's code.
	key_mark(static_cast<unsigned>(key & KEY_MASK), 1, 0);
	EXPECT_EQ(check_control(FIRE_PRIMARY), 1);

	// The frame's control reading asks for no shot while the override answers true.
	player me;
	Player = &me;
	// Each call starts from a new control_info, so the count returned is that of a single reading
	// and does not add up over calls.
	const auto shots = [] {
		control_info ci;
		physics_info pi;
		read_keyboard_controls(&ci, 0.02f, &pi);
		return ci.fire_primary_count;
	};
	EXPECT_EQ(shots(), 1);
	ASSERT_TRUE(run("io.Keybinding['FIRE_PRIMARY']:registerHook(function() return true end, true, true)"));
	EXPECT_EQ(shots(), 0);
	// Registering again replaces the earlier override: had the one answering true stayed, the
	// count would still be 0.
	ASSERT_TRUE(run("io.Keybinding['FIRE_PRIMARY']:registerHook(function() return false end, true, true)"));
	EXPECT_EQ(shots(), 1);
	// The override's answer is kept for the frame. Without this reset the check below would reuse
	// the answer from the last shots() call, and the new function would not be called.
	control_reset_lua_cache();

	ASSERT_TRUE(run("calls = 0\n"
	                "io.Keybinding['FIRE_PRIMARY']:registerHook(function() calls = calls + 1 return true end, true, "
	                "true)"));
	EXPECT_EQ(check_control(FIRE_PRIMARY), 0);
	EXPECT_EQ(str("calls"), "1");

	// Switching scripting off bypasses the override without removing it, so switching it on again
	// brings the block back with no new registration.
	ASSERT_TRUE(run("io.Keybinding['FIRE_PRIMARY']:enableScripting(false)"));
	EXPECT_EQ(check_control(FIRE_PRIMARY), 1);
	ASSERT_TRUE(run("io.Keybinding['FIRE_PRIMARY']:enableScripting(true)"));
	EXPECT_EQ(check_control(FIRE_PRIMARY), 0);

	// nil clears the override and leaves the action's hooks off.
	ASSERT_TRUE(run("io.Keybinding['FIRE_PRIMARY']:registerHook(nil, true, true)"));
	EXPECT_EQ(check_control(FIRE_PRIMARY), 1);
	EXPECT_EQ(str("calls"), "1") << "a continuous action's override answers once a frame";
}

TEST_F(ScriptControlsTest, ClonePresetWritesTheNamedFileAndMakesItActive)
{
	preset_global("def", 0);
	EXPECT_EQ(str("def.Name"), "default");
	EXPECT_EQ(str("def:clonePreset('mine')"), "true");
	const fs::path file = presets() / "mine.json";
	ASSERT_TRUE(fs::exists(file));
	std::ifstream in(file);
	const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// JSON has no hexadecimal numbers, so the signature is looked for in decimal, as 1599361872.
	EXPECT_NE(text.find("\"signature\": " + std::to_string(0x5F545350)), std::string::npos) << text;

	EXPECT_EQ(str("def:clonePreset('mine')"), "false") << "the file exists and no overwrite was asked";
	EXPECT_EQ(str("def:clonePreset('mine', true)"), "true");

	// The clone's position depends on the list, so it is found by name. The check for > 0 rules
	// out both "not found" (-1) and the default preset at 0.
	int mine = -1;
	for (size_t i = 0; i < Control_config_presets.size(); ++i) {
		if (Control_config_presets[i].name == "mine") {
			mine = static_cast<int>(i);
		}
	}
	ASSERT_GT(mine, 0);
	preset_global("mine", mine);
	// The default preset refuses deletion, while the clone below can be deleted and takes its file
	// with it.
	EXPECT_EQ(str("def:deletePreset()"), "false");
	EXPECT_EQ(str("mine.Name"), "mine");
	EXPECT_EQ(str("mine:deletePreset()"), "true");
	EXPECT_FALSE(fs::exists(file));

	// A position past the list after a reload names nothing.
	preset_global("gone", 99);
	EXPECT_EQ(str("gone.Name"), "");
	EXPECT_EQ(str("gone:clonePreset('other')"), "false");
	EXPECT_EQ(str("gone:deletePreset()"), "false");
}

TEST_F(ScriptControlsTest, PresetNamesThatWouldLeaveThePresetFolderTouchNoFile)
{
	preset_global("def", 0);
	// Both roots are counted before and after, so a file written to an unexpected place in either
	// is noticed without knowing its name.
	const size_t before = files_under(user()) + files_under(game());
	const char* names[] = {"../evil", "a/b", "a\\b", "..", "C:evil", "c:/x", "bad\nname", "tab\there", ""};
	for (const char* name : names) {
		SCOPED_TRACE(name);
		// Called through the C API because a name with a line break or backslash would need
		// escaping in Lua source. The stack goes from `def` to `def, function`, and lua_insert
		// turns it into `function, def`; with the name pushed, that is a method call with two
		// arguments.
		lua_getglobal(L, "def");
		lua_getfield(L, -1, "clonePreset");
		lua_insert(L, -2);
		lua_pushstring(L, name);
		ASSERT_EQ(lua_pcall(L, 2, 1, 0), 0);
		EXPECT_FALSE(lua_toboolean(L, -1));
		// Drops the result so that the stack does not grow from one name to the next.
		lua_pop(L, 1);
	}
	EXPECT_EQ(files_under(user()) + files_under(game()), before);
	// This is where "../evil" would land when joined to the presets folder.
	EXPECT_FALSE(fs::exists(user() / "data/players/evil.json"));
}

TEST_F(ScriptControlsTest, ControlHandlesReadTheActionAndRefuseBadItems)
{
	control_global("fire", FIRE_PRIMARY);
	const std::string name = str("fire.Name");
	EXPECT_NE(name, "");
	EXPECT_NE(name, "<none>");
	EXPECT_EQ(str("fire.Bindings[1]"), Control_config[FIRE_PRIMARY].first.textify().c_str());
	EXPECT_EQ(str("fire.IsAxis"), "false");
	EXPECT_EQ(str("fire:isBindInverted(1)"), "false");
	run("fire.Tab = 3");
	EXPECT_EQ(reported("This property is read only."), 1);

	// Items outside 1 to 3 are a script error, not the end of the program.
	for (const char* call : {"fire:clearBind(0)", "fire:clearBind(4)", "fire:toggleInverted(7)",
	                         "fire:detectKeypress(-1)"}) {
		SCOPED_TRACE(call);
		// "fire:" has five characters, so call[5] is the method's first letter: 'd' is
		// detectKeypress, which answers with the number 0, while the others answer false.
		EXPECT_EQ(str(call), call[5] == 'd' ? "0" : "false");
	}
	EXPECT_EQ(reported("Invalid binding item"), 4);

	control_global("heading", JOY_HEADING_AXIS);
	EXPECT_EQ(str("heading.IsAxis"), "true");
	EXPECT_EQ(str("heading:toggleShifted()"), "false");
	EXPECT_EQ(str("heading:isBindInverted(3)"), "false");

	// Just below the range, the first index past it, and one far beyond. Reads give an empty name
	// or nil and actions give false.
	for (int index : {-1, static_cast<int>(CCFG_MAX), 1000}) {
		SCOPED_TRACE(index);
		control_global("none", index);
		EXPECT_EQ(str("none.Name"), "");
		EXPECT_EQ(str("none.Bindings"), "nil");
		EXPECT_EQ(str("none:clearBind(1)"), "false");
		EXPECT_EQ(str("none:clearConflicts()"), "false");
	}
}

TEST_F(ScriptControlsTest, AxisInversionAndFlightSettings)
{
	ASSERT_TRUE(run("io.HeadingAxisSecondaryInverted = true"));
	EXPECT_TRUE(Control_config[JOY_HEADING_AXIS].second.is_inverted());
	EXPECT_EQ(str("io.HeadingAxisSecondaryInverted"), "true");
	ASSERT_TRUE(run("io.HeadingAxisSecondaryInverted = false"));
	EXPECT_FALSE(Control_config[JOY_HEADING_AXIS].second.is_inverted());

	EXPECT_EQ(str("io.AxisInverted(4, 0)"), "false");
	EXPECT_EQ(str("io.AxisInverted(-2, 0)"), "false");
	EXPECT_EQ(str("io.AxisInverted(0, 9)"), "false");

	ASSERT_TRUE(run("io.FlightCursorExtent = 2.0"));
	EXPECT_FLOAT_EQ(Flight_cursor_extent, 2.0f) << "stored without the option's clamp";
	ASSERT_TRUE(run("io.FlightCursorMode = FLIGHTMODE_FLIGHTCURSOR"));
	EXPECT_EQ(Player_flight_mode, FlightMode::FlightCursor);
	ASSERT_TRUE(run("io.FlightCursorMode = FLIGHTMODE_SHIPLOCKED"));
	EXPECT_EQ(Player_flight_mode, FlightMode::ShipLocked);
	std::vector<std::string> warnings;
	// The recorder points at a local vector, so it is set just around the one call that warns and
	// taken off before the vector goes.
	os::dialogs::set_warning_recorder(&warnings);
	ASSERT_TRUE(run("io.FlightCursorMode = MOUSE_LEFT_BUTTON"));
	os::dialogs::set_warning_recorder(nullptr);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Invalid flight mode index"), std::string::npos) << warnings[0];
	// A constant of another kind is refused and the last valid mode stays.
	EXPECT_EQ(Player_flight_mode, FlightMode::ShipLocked);
	Player_flight_cursor.p = 0.3f;
	ASSERT_TRUE(run("io.resetFlightCursor()"));
	EXPECT_EQ(Player_flight_cursor.p, 0.0f);

	const int old_dead_zone = Joy_dead_zone_size;
	// The script sees the stored size divided by 5 with the rest dropped: 10 and 14 both give 2,
	// and 45 gives 9.
	for (const auto& [stored, seen] : {std::pair{10, "2"}, {14, "2"}, {45, "9"}}) {
		Joy_dead_zone_size = stored;
		EXPECT_EQ(str("io.getJoyDeadzone()"), seen);
	}
	// TearDown doesn't restore this global, so the test does.
	Joy_dead_zone_size = old_dead_zone;
}

TEST_F(ScriptControlsTest, MouseEntriesGiveTheirFailureValuesWithoutTheMouseLayer)
{
	// The expected values below hold only while the mouse layer is down, so the test stops here if
	// it is up.
	ASSERT_FALSE(mouse_is_inited());
	const struct {
		const char* expr;
		const char* want;
	} cases[] = {
	    {"io.getMouseX()", "0"},
	    {"io.getMouseY()", "0"},
	    {"io.isMouseButtonDown(MOUSE_LEFT_BUTTON)", "false"},
	    {"io.mouseButtonDownCount(MOUSE_LEFT_BUTTON)", "-1"},
	    {"io.forceMousePosition(0, 0)", "false"},
	    {"io.setCursorImage('cursor')", "false"},
	    {"io.MouseControlStatus", "nil"},
	    {"io.updateTrackIR()", "false"},
	    {"io.getTrackIRZ()", "0"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.expr);
		EXPECT_EQ(str(c.expr), c.want);
	}
	// The failure values come back quietly, without a script error.
	EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptControlsTest, ControlInfoScalesCruiseAndSetsButtonWords)
{
	player p;
	Player = &p;
	ade_set_args(L, "o", get_l_Control_Info()->Set(1));
	lua_setglobal(L, "ci");

	ASSERT_TRUE(run("ci.ForwardCruise = 0.5"));
	// Scripts use a fraction and the engine a percentage: 0.5 is stored as 50 and divided again on
	// reading. Pitch below is stored as given, and 2.5 is not cut to 1.
	EXPECT_FLOAT_EQ(p.lua_ci.forward_cruise_percent, 50.0f);
	EXPECT_EQ(str("ci.ForwardCruise"), "0.5");
	ASSERT_TRUE(run("ci.Pitch = 2.5"));
	EXPECT_FLOAT_EQ(p.lua_ci.pitch, 2.5f);

	// A button number n sets bit n % 32 of word n / 32. TOGGLE_HUD_SHADOWS is number 132, so word
	// 4, bit 4; 128 is word 4, bit 0. With -1 the name decides. A name in the wrong case, 129 and
	// -5 set nothing.
	const struct {
		const char* call;
		int word;
		uint bits;
	} cases[] = {
	    {"ci:useButtonControl(-1, 'FIRE_PRIMARY')", 0, 1u << 17},
	    {"ci:useButtonControl(-1, 'TOGGLE_HUD_SHADOWS')", 4, 1u << 4},
	    {"ci:useButtonControl(128)", 4, 1u},
	    {"ci:useButtonControl(-1, 'fire_primary')", 0, 0},
	    {"ci:useButtonControl(129)", 0, 0},
	    {"ci:useButtonControl(-5)", 0, 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.call);
		p.lua_bi = button_info();
		ASSERT_TRUE(run(c.call));
		// Every word is compared, so a bit set in the wrong word fails too. Rows that expect no
		// bits require all words to be zero.
		for (int w = 0; w < NUM_BUTTON_FIELDS; ++w) {
			EXPECT_EQ(p.lua_bi.status[w], w == c.word ? c.bits : 0u) << "word " << w;
		}
	}

	// The two calls use different numberings. Name 105 is TOGGLE_HUD_SHADOWS, whose button number
	// is 132, while button number 105 belongs to MULTI_TOGGLE_NETINFO, which is name 106. A result
	// of one can't be passed to the other.
	EXPECT_EQ(str("ci:getButtonControlName(105)"), "TOGGLE_HUD_SHADOWS");
	EXPECT_EQ(str("ci:getButtonControlName(106)"), "MULTI_TOGGLE_NETINFO");
	EXPECT_EQ(str("ci:getButtonControlName(119)"), "");
	EXPECT_EQ(str("ci:getButtonControlNumber('TOGGLE_HUD_SHADOWS')"), "132");
	EXPECT_EQ(str("ci:getButtonControlNumber('MULTI_TOGGLE_NETINFO')"), "105");

	// Until polling is switched on the call returns no value at all; afterwards it returns a
	// number, 0 with nothing pressed.
	EXPECT_EQ(count("ci:pollAllButtons()"), "0");
	ASSERT_TRUE(run("ci.AllButtonPolling = true"));
	EXPECT_NE(lua_game_control_buttons & LUA_BUTTON_POLL_ALL, 0);
	EXPECT_EQ(str("ci:pollAllButtons()"), "0");
}

} // namespace
