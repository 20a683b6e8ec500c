// The scripting table and its conditions, the running of hook actions with overrides, actions
// added by scripts, and hook variables.

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "hook_var_reader.h"

#include "gamesequence/gamesequence.h"
#include "io/key.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "scripting/global_hooks.h"
#include "scripting/hook_conditions.h"
#include "scripting/scripting.h"
#include "cmdline/cmdline.h"
#include "test_util.h"
#include "vantor2/vantor2.h"

#include <lua.hpp>

#include <algorithm>
#include <random>

namespace {

// A record with one key, "Value", that holds when the record's value equals the number written.
struct value_record {
	int value;
	static const scripting::ConditionMap conditions;
};
// atoi stops at the first character that is not a digit and gives 0 when there is no number, so
// "Value: x" would match a record whose value is 0.
int read_number(const TQX_string& text)
{
	return atoi(text.c_str());
}
bool same_number(int value, const int& wanted)
{
	return value == wanted;
}
// add_condition fills a map passed by reference, so the map is built here and returned whole to
// initialise the const member below.
scripting::ConditionMap value_conditions()
{
	scripting::ConditionMap map;
	scripting::hooks::add_condition(map, "Value", "The value.", &value_record::value, read_number, same_number);
	return map;
}
const scripting::ConditionMap value_record::conditions = value_conditions();

// Gives every test an empty script system with a fresh Lua state. Lua errors go into lua_errors
// instead of a dialog, and the helpers write a table, read it, and look at the globals and stored
// actions that result.
class ScriptTableTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		// Tests count stored actions and read Lua globals, so leftovers from an earlier test would
		// change the results. The old state goes before the new one is made.
		Script_system.Clear();
		Script_system.CreateLuaState();
		// The recorder keeps a pointer to this fixture's vector, so TearDown has to unset it
		// before the fixture is destroyed.
		os::dialogs::set_lua_error_recorder(&lua_errors);
		saved_init_run = Scripting_game_init_run;
	}
	void TearDown() override
	{
		Scripting_game_init_run = saved_init_run;
		os::dialogs::set_lua_error_recorder(nullptr);
		Script_system.Clear();
	}

	// Writes the table, reads it alone, and gives what the reports said.
	std::string parse(const std::string& name, const std::string& text)
	{
		// The rescan comes between writing and parsing so that the file just written can be found
		// by name. Nothing clears Script_system here: a second parse in the same test adds to what
		// the first one stored.
		folder.write_text("data/tables/" + name, text);
		folder.rescan();
		// Parse errors as warnings, as for a player who asked to go on past them.
		const int saved = Cmdline_noparseerrors;
		Cmdline_noparseerrors = 1;
		std::vector<std::string> warnings;
		// The vector is local, so the recorder must be unset again before this function returns.
		os::dialogs::set_warning_recorder(&warnings);
		script_parse_table(name.c_str());
		os::dialogs::set_warning_recorder(nullptr);
		Cmdline_noparseerrors = saved;
		std::string all;
		for (const auto& w : warnings) {
			all += w + "\n";
		}
		return all;
	}

	// The global's name is evaluated as a Lua expression. The "|" makes the result optional: a
	// global that was never set leaves the pointer null and gives "", the same as an empty string
	// would.
	std::string global_string(const char* name)
	{
		const char* s = nullptr;
		Script_system.EvalStringWithReturn(name, "|s", &s);
		return s != nullptr ? s : "";
	}
	// -999 means the global was never set, which is how tests show that a chunk did not run. A
	// script under test must not store that number itself.
	int global_int(const char* name)
	{
		int v = -999;
		Script_system.EvalStringWithReturn(name, "|i", &v);
		return v;
	}

	// Counts stored actions, including those whose conditions can never hold. No list for the hook
	// counts as 0.
	size_t actions(int hook_id)
	{
		const auto* list = Script_system.GetConditionalHooks(hook_id);
		return list != nullptr ? list->size() : 0;
	}

	bmtest::ImageFolder folder;
	std::vector<std::string> lua_errors;
	bool saved_init_run = false;
};

// "$Global:" is stored as an On Frame action without conditions, so On Frame gets four actions: g,
// a, b and x. The two conditions at the top of the group go to a, to b and to the simulation
// action between them.
TEST_F(ScriptTableTest, GroupsGiveEachActionTheirConditionsAndActionsRunInFileOrder)
{
	// Only the first chunk guards against a nil "order". The later ones append to it directly, so
	// running them before 'g' would raise a Lua error.
	const std::string reports = parse("scripting.tbl", "#Global Hooks\n"
	                                                   "$Global: [ order = (order or '') .. 'g' ]\n"
	                                                   "$HUD: [ hud = 1 ]\n"
	                                                   "#End\n"
	                                                   "#Conditional Hooks\n"
	                                                   "$Application: Vantor\n"
	                                                   "$Multi type: Client\n"
	                                                   "$On Frame: [ order = order .. 'a' ]\n"
	                                                   "$On Simulation: [ sim = 1 ]\n"
	                                                   "$On Frame: [ order = order .. 'b' ]\n"
	                                                   "$Application: Other\n"
	                                                   "$On Frame: [ order = order .. 'x' ]\n"
	                                                   "#End\n");
	EXPECT_EQ(reports.find("Unable to parse"), std::string::npos) << reports;
	// Stops the test here on a wrong count, since the lines below dereference the list and index
	// it up to 3.
	ASSERT_EQ(actions(scripting::HOOK_ID_ON_FRAME), 4u);
	const auto& list = *Script_system.GetConditionalHooks(scripting::HOOK_ID_ON_FRAME);
	EXPECT_TRUE(list[0].global_conditions.empty());
	EXPECT_EQ(list[1].global_conditions.size(), 2u);
	EXPECT_EQ(list[2].global_conditions.size(), 2u);
	ASSERT_EQ(list[3].global_conditions.size(), 1u) << "a condition after an action begins a new group";
	EXPECT_EQ(list[3].global_conditions[0].condition_string, "Other");
	EXPECT_EQ(actions(scripting::HOOK_ID_HUD_DRAW), 1u);
	EXPECT_EQ(actions(scripting::hooks::OnSimulation->getHookId()), 1u);

	// The return value counts the actions that ran: g, a and b. The fourth is held back by its
	// application "Other", so "x" is missing from the string.
	EXPECT_EQ(Script_system.RunCondition(scripting::HOOK_ID_ON_FRAME), 3);
	EXPECT_EQ(global_string("order"), "gab");
	EXPECT_EQ(Script_system.RunCondition(scripting::hooks::OnMouseMoved->getHookId()), 0) << "no actions";
}

// The three tables go into the same script system. The first leaves no On Frame action and the
// second has no action at all, so the one counted at the end comes from the third.
TEST_F(ScriptTableTest, ReadingErrorsAreReportedAndKeepWhatWasRead)
{
	// Keys out of the section's order: "#End" is missing where "$Global:" stands.
	std::string reports = parse("a-sct.tbm", "#Global Hooks\n$HUD: [ hud = 1 ]\n$Global: [ g = 1 ]\n#End\n");
	EXPECT_NE(reports.find("Missing required token: [#End]"), std::string::npos) << reports;
	EXPECT_EQ(actions(scripting::HOOK_ID_HUD_DRAW), 1u) << "what was read before stays";
	EXPECT_EQ(actions(scripting::HOOK_ID_ON_FRAME), 0u) << "the key out of order is not read";

	reports = parse("b-sct.tbm", "#Conditional Hooks\n$Application: Vantor\n$State: GS_STATE_MAIN_MENU\n#End\n");
	EXPECT_NE(reports.find("No actions specified for conditional hook in file 'b-sct.tbm'"), std::string::npos)
		<< reports;

	reports = parse("c-sct.tbm", "#Conditional Hooks\n$Wobble: 3\n$On Frame: [ ran = 1 ]\n#End\n");
	EXPECT_NE(reports.find("Condition '$Wobble: 3' is not valid for hook 'On Frame'. The hook will not evaluate!"),
	          std::string::npos)
		<< reports;
	ASSERT_EQ(actions(scripting::HOOK_ID_ON_FRAME), 1u) << "stored, but never runs";
	EXPECT_EQ(Script_system.RunCondition(scripting::HOOK_ID_ON_FRAME), 0);
}

TEST_F(ScriptTableTest, HookConditionsParseThroughTheHookAndSeeItsData)
{
	// The hook has to exist before the table is read, because the parser finds both "$On Test
	// Value:" and the "$Value:" condition through it.
	auto hook = scripting::Hook<value_record>::Factory("On Test Value", "A test hook.");
	parse("d-sct.tbm", "#Conditional Hooks\n$Value: 7\n$On Test Value: [ hits = (hits or 0) + 1 ]\n#End\n");
	// Hook objects depend on this flag, as the override test shows for isOverride.
	// Script_system.RunCondition works without it.
	Scripting_game_init_run = true;
	hook->run(value_record{3});
	// The table asks for 7: the run with 3 is filtered out and this one passes, leaving hits at 1.
	hook->run(value_record{7});
	EXPECT_EQ(global_int("hits"), 1);
}

TEST_F(ScriptTableTest, DeprecatedHooksWarnWhenTheModTargetsAnOlderVersion)
{
	auto hook = scripting::Hook<>::Factory("On Old Thing", "Deprecated.");
	// Set before parsing, since the warning is raised while the table is read. Version 99 lies far
	// above what the mod targets, and both levels warn, so the action and its override could each
	// report; only the action may.
	hook->setDeprecation({gameversion::version(99, 0, 0, 0), scripting::DeprecationLevel::LEVEL_WARN,
	                      scripting::DeprecationLevel::LEVEL_WARN});
	const std::string reports =
		parse("e-sct.tbm", "#Conditional Hooks\n$Application: Vantor\n$On Old Thing: [ a = 1 ]\n+Override: [ return true ]\n#End\n");
	EXPECT_NE(reports.find("Hook 'On Old Thing' is deprecated from version 99.0.0 and should be replaced!"),
	          std::string::npos)
		<< reports;
	EXPECT_EQ(reports.find("Overriding Hook"), std::string::npos) << "one warning per action";
	EXPECT_EQ(actions(hook->getHookId()), 1u) << "the action is stored anyway";
}

// A condition's text is turned into a number once, when it is read. For keys that is the key code
// with modifier bits, for states the state's number, for fixed facts such as the application 1 or
// 0. A result of -1 means either that nothing matched or, as for a mission, that the answer has to
// wait until the condition is checked.
TEST_F(ScriptTableTest, ConditionsCacheWhatTheirTextAlreadyDecides)
{
	struct row {
		ConditionalType type;
		const char* value;
		int cached;
	};
	// Kept in a named string because the rows hold only a char pointer, which would dangle if it
	// came from a temporary.
	const std::string own_version = gameversion::format_version(gameversion::get_executable_version());
	const row rows[] = {
		{CHC_KEYPRESS, "Alt-Shift-A", 0x3000 | 30},
		{CHC_KEYPRESS, "Cheat-F1", 0x800 | 59},
		{CHC_KEYPRESS, "Shift", 0x1000 | 42},
		{CHC_KEYPRESS, "Shift-Alt-A", -1},
		{CHC_STATE, "gs_state_main_menu", GS_STATE_MAIN_MENU},
		{CHC_STATE, "GS_STATE_NOWHERE", -1},
		{CHC_APPLICATION, "vantor", 1},
		{CHC_APPLICATION, "VT2_Open", 1},
		{CHC_APPLICATION, "Other", 0},
		{CHC_MULTI_SERVER, "master", 1},
		{CHC_MULTI_SERVER, "Client", 0},
		{CHC_VR_MODE, "HMD", 1},
		{CHC_VERSION, own_version.c_str(), 1},
		{CHC_VERSION, "0.0.1", 0},
		{CHC_MISSION, "m1", -1},
	};
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	for (const auto& r : rows) {
		EXPECT_EQ(cache_condition(r.type, r.value), r.cached) << r.value;
	}
	os::dialogs::set_warning_recorder(nullptr);
	// An unknown state gives -1 without a word, so the only warning is for "Shift-Alt-A".
	// Modifiers are read in a fixed order with Alt before Shift: once "Shift-" is taken off, the
	// rest, "Alt-A", is looked up as a key name and not found.
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("No key Alt-A found for Shift-Alt-A in conditional hook! The hook will not trigger!"),
	          std::string::npos)
		<< warnings[0];
	// Condition names match in any letter case, unlike the hook names checked below.
	EXPECT_EQ(scripting_string_to_condition("multi TYPE"), CHC_MULTI_SERVER);
	EXPECT_EQ(scripting_string_to_condition("Nope"), CHC_NONE);
	EXPECT_NE(scripting_string_to_action("On Frame"), nullptr);
	EXPECT_EQ(scripting_string_to_action("on frame"), nullptr) << "letter case counts";
}

TEST_F(ScriptTableTest, MissionCampaignAndKeyConditionsHoldForWhatRunsNow)
{
	test::ScopedStateMachine machine;
	test::ScopedStateMachine::run([] { gameseq_push_state(GS_STATE_GAME_PLAY); });
	// Copies, because the strcpy calls overwrite the buffers. The checks in this test are all
	// EXPECT, so a failing one still reaches the lines at the end that put the globals back.
	const std::string saved_mission = Mission_filename;
	const std::string saved_campaign = Campaign.filename;
	const int saved_key = Current_key_down;
	strcpy(Mission_filename, "m1.vt2");
	strcpy(Campaign.filename, "tour.vc2");
	// Fills a condition from its type, text and cached value, then evaluates it against the
	// globals as they are at the moment of the call.
	const auto holds = [](ConditionalType type, const char* value) {
		script_condition c;
		c.condition_type = type;
		c.condition_string = value;
		c.condition_cached_value = cache_condition(type, value);
		return global_condition_valid(c);
	};
	// The file is "m1.vt2": the name matches with or without its extension and in any letter case,
	// but has to match whole, so neither "m10" nor "m" holds.
	EXPECT_TRUE(holds(CHC_MISSION, "m1"));
	EXPECT_TRUE(holds(CHC_MISSION, "M1.VT2"));
	EXPECT_FALSE(holds(CHC_MISSION, "m10")) << "a longer name is another mission";
	EXPECT_FALSE(holds(CHC_MISSION, "m"));
	EXPECT_FALSE(holds(CHC_MISSION, "tour")) << "missions compare with the mission";
	EXPECT_TRUE(holds(CHC_CAMPAIGN, "Tour"));
	EXPECT_TRUE(holds(CHC_STATE, "GS_STATE_GAME_PLAY"));
	EXPECT_FALSE(holds(CHC_STATE, "GS_STATE_MAIN_MENU"));
	EXPECT_TRUE(holds(CHC_MULTI_SERVER, "Client")) << "anything but the server holds in single player";
	EXPECT_FALSE(holds(CHC_MULTI_SERVER, "Server"));
	EXPECT_FALSE(holds(CHC_VR_MODE, "VR"));

	Current_key_down = KEY_A | KEY_ALTED;
	EXPECT_TRUE(holds(CHC_KEYPRESS, "Alt-A"));
	Current_key_down = KEY_A | KEY_ALTED | KEY_CTRLED;
	EXPECT_TRUE(holds(CHC_KEYPRESS, "Alt-A")) << "Ctrl is ignored";
	Current_key_down = KEY_F1 | KEY_DEBUGGED;
	EXPECT_TRUE(holds(CHC_KEYPRESS, "Cheat-F1"));
	// "Shift" caches the left key's code, 42, while the right key reports a different one, so this
	// holds only because the two are treated alike.
	Current_key_down = KEY_RSHIFT | KEY_SHIFTED;
	EXPECT_TRUE(holds(CHC_KEYPRESS, "Shift")) << "right Shift counts as Shift";
	Current_key_down = 0;
	EXPECT_FALSE(holds(CHC_KEYPRESS, "A"));

	Current_key_down = saved_key;
	strcpy(Mission_filename, saved_mission.c_str());
	strcpy(Campaign.filename, saved_campaign.c_str());
}

TEST_F(ScriptTableTest, OnlyTheFirstOverrideThatHoldsRuns)
{
	// Each override chunk counts its own runs, and the first returns a global the test can flip
	// between the two calls.
	parse("f-sct.tbm", "#Conditional Hooks\n$Application: Vantor\n"
	                   "$On Frame: [ x = 1 ]\n+Override: [ first = (first or 0) + 1 return first_answer ]\n"
	                   "$On Frame: [ x = 2 ]\n+Override: [ second = (second or 0) + 1 return true ]\n#End\n");
	Script_system.EvalString("first_answer = true");
	EXPECT_TRUE(Script_system.IsConditionOverride(scripting::HOOK_ID_ON_FRAME));
	EXPECT_EQ(global_int("first"), 1);
	EXPECT_EQ(global_int("second"), -999) << "later override chunks do not run";

	// Now the first chunk runs again and returns false, so the walk goes on to the second, whose
	// counter moves from unset to 1.
	Script_system.EvalString("first_answer = false");
	EXPECT_TRUE(Script_system.IsConditionOverride(scripting::HOOK_ID_ON_FRAME));
	EXPECT_EQ(global_int("second"), 1);

	// Through the hook, once the game-init scripts have run.
	Scripting_game_init_run = true;
	EXPECT_TRUE(scripting::hooks::OnFrame->isOverride(scripting::NoConditions{}));
	Scripting_game_init_run = false;
	EXPECT_FALSE(scripting::hooks::OnFrame->isOverride(scripting::NoConditions{})) << "not before game init";
}

TEST_F(ScriptTableTest, StartUpReadsTheMainTableBeforeItsModularParts)
{
	// Written in the order z, t, a, so that neither creation order nor alphabetical order would
	// put the main table first. How the two modular parts are ordered between themselves is not
	// checked.
	for (const auto& [name, letter] : {std::pair<const char*, const char*>{"zzz-sct.tbm", "z"}, {"scripting.tbl", "t"},
	                                   {"aaa-sct.tbm", "a"}}) {
		folder.write_text(std::string("data/tables/") + name,
		                  std::string("#Global Hooks\n$Global: [ order = (order or '') .. '") + letter + "' ]\n#End\n");
	}
	folder.rescan();
	// Drops the state SetUp made, so that script_init starts from nothing and builds its own.
	Script_system.Clear();
	script_init();
	EXPECT_EQ(Script_system.RunCondition(scripting::HOOK_ID_ON_FRAME), 3);
	const std::string order = global_string("order");
	ASSERT_EQ(order.size(), 3u);
	EXPECT_EQ(order[0], 't') << order;
}

// A fault once: actions an init script added were never merged when no table action existed.
TEST_F(ScriptTableTest, ActionsAddedByInitScriptsRunWithoutAnyTableAction)
{
	folder.write_text("data/tables/hooks-sct.lua",
	                  "engine.addHook('On Frame', function() frames = (frames or 0) + 1 end)\n"
	                  "engine.addHook('On Frame', function() never = 1 end, { Application = 'Other' })\n");
	folder.rescan();
	Script_system.Clear();
	script_init();
	// script_init only compiles the file. The addHook calls happen when the init functions run, so
	// the hook has no action before this line.
	Script_system.RunInitFunctions();
	EXPECT_TRUE(Script_system.IsActiveAction(scripting::HOOK_ID_ON_FRAME));
	Scripting_game_init_run = true;
	scripting::hooks::OnFrame->run();
	// The second run shows that an added action stays registered: frames reaches 2. The other
	// action asks for application "Other" and is skipped both times.
	scripting::hooks::OnFrame->run();
	EXPECT_EQ(global_int("frames"), 2);
	EXPECT_EQ(global_int("never"), -999);
}

// Lets a Lua chunk fire On Frame from inside an On Frame action. Returning 0 tells Lua that no
// results were pushed.
int fire_on_frame(lua_State*)
{
	Script_system.RunCondition(scripting::HOOK_ID_ON_FRAME);
	return 0;
}

// Actions added during a firing, also from a nested firing of the same hook, join only the next
// firing; the walks in progress cover exactly the actions they began with.
TEST_F(ScriptTableTest, ActionsAddedWhileFiringJoinTheNextFiring)
{
	lua_State* L = Script_system.GetLuaSession();
	lua_pushcfunction(L, fire_on_frame);
	lua_setglobal(L, "fire_on_frame");
	// "depth" stops the recursion: the outer firing sees 1 and fires again, the nested one sees 2
	// and does not. Each firing of this chunk adds 20 actions, and the outer one adds its 20
	// before the nested one starts.
	parse("g-sct.tbm", "#Conditional Hooks\n$Application: Vantor\n$On Frame: [\n"
	                   "  depth = (depth or 0) + 1\n"
	                   "  runs = (runs or 0) + 1\n"
	                   "  for i = 1, 20 do engine.addHook('On Frame', function() added = (added or 0) + 1 end) end\n"
	                   "  if depth == 1 then fire_on_frame() end\n"
	                   "  depth = depth - 1\n"
	                   "]\n#End\n");
	EXPECT_EQ(Script_system.RunCondition(scripting::HOOK_ID_ON_FRAME), 1);
	EXPECT_EQ(global_int("runs"), 2) << "the outer and the nested firing";
	EXPECT_EQ(global_int("added"), -999) << "added actions wait for the next firing";
	// One table action, 20 from the outer firing and 20 from the nested one. They were merged only
	// after the outermost firing ended, since the nested one did not run the 20 already waiting.
	EXPECT_EQ(actions(scripting::HOOK_ID_ON_FRAME), 41u);
	// The count covers this walk alone and leaves out the 41 actions of the nested firing inside
	// it. The 40 new actions added meanwhile wait again.
	EXPECT_EQ(Script_system.RunCondition(scripting::HOOK_ID_ON_FRAME), 41);
	EXPECT_EQ(global_int("added"), 40 + 40) << "the nested firing inside ran the 40 as well";
}

TEST_F(ScriptTableTest, PureLuaFilesThatDoNotCompileAreReported)
{
	folder.write_text("data/tables/bad-sct.lua", "this is not lua\n");
	folder.rescan();
	script_parse_lua_script("bad-sct.lua");
	ASSERT_EQ(lua_errors.size(), 1u);
	// rfind with position 0 tests for a prefix; what follows it is the compiler message and is
	// left open.
	EXPECT_EQ(lua_errors[0].rfind("Failed to parse bad-sct.lua: ", 0), 0u) << lua_errors[0];
}

TEST_F(ScriptTableTest, HookVariablesStackByNameAndHooksSetThemWhileTheirActionsRun)
{
	Script_system.SetHookVar("Value", 'i', 1);
	Script_system.SetHookVar("Value", 'i', 2);
	EXPECT_EQ(hookvar::number_of("Value"), 2);
	Script_system.RemHookVar("Value");
	EXPECT_EQ(hookvar::number_of("Value"), 1) << "the outer value is current again";
	Script_system.RemHookVar("Value");
	// One removal more than there were values: taking from an empty stack does nothing.
	Script_system.RemHookVar("Value");
	EXPECT_FALSE(hookvar::has_value("Value"));
	EXPECT_EQ(Script_system.GetHookVariableReferences().count("Value"), 1u) << "the name stays with an empty stack";
	Script_system.RemHookVar("Never");
	EXPECT_EQ(hookvar::depth_of("Never"), 0u);
	// The type '\0' carries no value, so nothing is stored under the name.
	Script_system.SetHookVar("Nothing", '\0', 5);
	EXPECT_FALSE(hookvar::has_value("Nothing"));

	const int objnum = obj_create(OBJ_GHOST, -1, 0, nullptr, nullptr, 1.0f, {}, false);
	// The leading 2 counts the pairs of name and object that follow. The cast gives the null
	// argument the object pointer type that the other pair has.
	Script_system.SetHookObjects(2, "First", &Objects[objnum], "Second", static_cast<object*>(nullptr));
	EXPECT_EQ(hookvar::object_of("First"), &Objects[objnum]);
	EXPECT_TRUE(hookvar::has_value("Second")) << "an empty handle, not nil";
	EXPECT_EQ(hookvar::object_of("Second"), nullptr);
	// The variables go before the object does, so none is left referring to a deleted object.
	Script_system.RemHookVars({"First", "Second"});
	obj_delete(objnum);

	// A firing sets the hook's variables for its actions and removes them after.
	auto clicks = scripting::Hook<>::Factory("On Test Click", "A test hook.", {{"Button", "number", "The button."}});
	parse("h-sct.tbm", "#Conditional Hooks\n$Application: Vantor\n$On Test Click: [ pressed = hv.Button  names = #hv.Globals ]\n#End\n");
	Scripting_game_init_run = true;
	EXPECT_EQ(clicks->run(scripting::hook_param_list(scripting::hook_param("Button", 'i', 3))), 1);
	EXPECT_EQ(global_int("pressed"), 3) << "the action reads the hook's variable";
	// Only "Button" is listed, although "Value" from above still has its name with an empty stack:
	// hv.Globals leaves out names without a value.
	EXPECT_EQ(global_int("names"), 1);
	EXPECT_FALSE(hookvar::has_value("Button"));

	// Without a Lua state nothing is kept.
	Script_system.Clear();
	Script_system.SetHookVar("Late", 'i', 1);
	Script_system.RemHookVar("Late");
	EXPECT_TRUE(Script_system.GetHookVariableReferences().empty());
}

// Makes one to four random edits: cut a piece, repeat a piece, overwrite one byte, or insert a
// piece of table syntax. The generator is passed by reference, so each call continues the same
// sequence.
std::string mutate(const std::string& text, std::mt19937& rng)
{
	std::string out = text;
	const int edits = 1 + static_cast<int>(rng() % 4);
	// A cut can leave the text empty, and taking a remainder by its size would then divide by
	// zero.
	for (int e = 0; e < edits && !out.empty(); ++e) {
		const size_t at = rng() % out.size();
		switch (rng() % 4) {
		case 0:
			out.erase(at, 1 + rng() % 30);
			break;
		case 1:
			out.insert(at, out.substr(at, 1 + rng() % 40));
			break;
		case 2:
			out[at] = static_cast<char>(rng() % 256);
			break;
		default:
			// The 10 has to equal the number of fragments in the list; a new fragment would never
			// be picked, and a removed one would allow an index past the end.
			out.insert(at, std::vector<const char*>{"#End\n", "$On Frame: ", "[[", "]]", "[", "]", "+Override: ",
			                                        "$KeyPress: Alt-\n", "$State: \n", "#Conditional Hooks\n"}[rng() % 10]);
			break;
		}
	}
	return out;
}

TEST_F(ScriptTableTest, FuzzMutatedTablesReadOrFailCleanly)
{
	// Covers a chunk in brackets, a bare one after "$HUD:", an override, and a double-bracketed
	// file name for which no file is written.
	const std::string valid = "#Global Hooks\n$Global: [ a = 1 ]\n+Override: [ return false ]\n$HUD: b = 2\n#End\n"
	                          "#Conditional Hooks\n$State: GS_STATE_GAME_PLAY\n$KeyPress: Shift-F2\n"
	                          "$On Frame: [ c = 3 ]\n$On Simulation: [[missing.lua]]\n"
	                          "$Mission: m1\n$On Key Pressed: [ d = 4 ]\n#End\n";
	// A fixed seed makes the 150 tables the same on each run, so a failure can be repeated.
	std::mt19937 rng(41);
	const int saved = Cmdline_noparseerrors;
	Cmdline_noparseerrors = 1;
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	for (int i = 0; i < 150; ++i) {
		// The first round reads the table unchanged; later ones each mutate the valid text afresh,
		// so edits do not pile up from round to round.
		folder.write_text("data/tables/fuzz-sct.tbm", i == 0 ? valid : mutate(valid, rng));
		folder.rescan();
		try {
			script_parse_table("fuzz-sct.tbm");
		} catch (const os::dialogs::DialogException&) {
			// A fatal report ends the file, as for a player.
		}
		// Tables collect in one script system for 30 rounds before it is rebuilt. That happens at
		// i = 29, 59, 89, 119 and 149, so the loop also ends with a fresh state.
		if (i % 30 == 29) {
			Script_system.Clear();
			Script_system.CreateLuaState();
		}
	}
	os::dialogs::set_warning_recorder(nullptr);
	Cmdline_noparseerrors = saved;
	// At least one report has to carry the position; not every warning has one to give.
	const bool located = std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
		return w.find("fuzz-sct.tbm(line ") != std::string::npos;
	});
	EXPECT_TRUE(located) << "parse reports name the file and line";
}

} // namespace
