// Hook registration and ids, firing with variables and conditions, and the condition kinds.

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"

#include "cmdline/cmdline.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "scripting/collision_hooks.h"
#include "scripting/global_hooks.h"
#include "scripting/hook_conditions.h"
#include "scripting/render_hooks.h"
#include "scripting/scripting.h"
#include "scripting/weapon_hooks.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

#include <lua.hpp>

#include <memory>

namespace {

// Runs f and returns the text of the assertion it raises, or an empty string when f returns
// normally. A missing assertion therefore fails the later search for its message. Exceptions of
// other types pass through to the test framework.
template <typename F>
std::string assert_text(F&& f)
{
	try {
		f();
	} catch (const os::dialogs::AssertException& e) {
		return e.what();
	}
	return {};
}

// Looks the fixed hooks up by table name, then registers two more and expects their ids to follow
// the highest one in use.
TEST(HookRegistry, FixedHooksKeepTheirIdsAndOthersCountOnWithoutGaps)
{
	const std::pair<const char*, int> fixed[] = {{"On Frame", 0},     {"On Splash Screen", 1}, {"On HUD Draw", 2},
	                                             {"On Game Init", 3}, {"On Simulation", 4}};
	for (const auto& [name, id] : fixed) {
		const scripting::HookBase* hook = scripting_string_to_action(name);
		ASSERT_NE(hook, nullptr) << name;
		EXPECT_EQ(hook->getHookId(), id) << name;
	}
	// Computed from the registry, so the test holds however many hooks are built in: with 94 as
	// the highest id, the two new hooks must get 95 and 96.
	int highest = 0;
	for (const auto* hook : scripting::getHooks()) {
		highest = std::max(highest, hook->getHookId());
	}
	auto a = scripting::Hook<>::Factory("On Test A", "First.", {{"Player", "object", "The player."}});
	auto b = scripting::OverridableHook<>::Factory("On Test B", "Second.");
	EXPECT_EQ(a->getHookId(), highest + 1);
	EXPECT_EQ(b->getHookId(), highest + 2);
	EXPECT_EQ(scripting::getHooks().back(), b.get()) << "listed in registration order";
	EXPECT_FALSE(a->isOverridable());
	EXPECT_TRUE(b->isOverridable());
	EXPECT_TRUE(a->hasParameter("Player"));
	EXPECT_FALSE(a->hasParameter("player")) << "names are case-sensitive";
	EXPECT_FALSE(b->hasParameter("Player"));
	// No action has been bound to the new hook yet, and only bound actions make a hook active.
	EXPECT_FALSE(a->isActive());

	// The name is still held by the hook in a, so registering it again must assert. The check
	// compares exact spelling, which is why the lower-case variant below is accepted as a separate
	// hook.
	EXPECT_NE(assert_text([] { auto again = scripting::Hook<>::Factory("On Test A", "Again."); })
	              .find("Hook 'On Test A' already exists!"),
	          std::string::npos);
	auto other_case = scripting::Hook<>::Factory("on test a", "Differs in case only.");
	EXPECT_EQ(other_case->getHookName(), "on test a");
}

// Gives each test a fresh Lua state with the start-up gate open, and puts the changed globals back
// afterwards. Tests write a table through parse, fire hooks from C++, and read the results back
// from Lua globals.
class HookFiringTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Script_system.Clear();
		Script_system.CreateLuaState();
		os::dialogs::set_lua_error_recorder(&lua_errors);
		saved_init_run = Scripting_game_init_run;
		// While this is false, firing a hook runs nothing and returns 0, so it has to be set
		// before a test expects an action to run.
		Scripting_game_init_run = true;
		saved_ships = Ship_info.size();
	}
	void TearDown() override
	{
		// Test classes are appended at the end, so popping down to the saved size removes exactly
		// those and keeps the indices of the earlier ones.
		while (Ship_info.size() > saved_ships) {
			Ship_info.pop_back();
		}
		Scripting_game_init_run = saved_init_run;
		// The recorder points at a member of this fixture and must be detached before the fixture
		// is destroyed.
		os::dialogs::set_lua_error_recorder(nullptr);
		Script_system.Clear();
	}

	// Writes text as a table file, rescans so that the new file can be found, parses it, and
	// returns the warnings raised, one per line. An empty result means that no warning was
	// recorded.
	std::string parse(const std::string& name, const std::string& text)
	{
		folder.write_text("data/tables/" + name, text);
		folder.rescan();
		const int saved = Cmdline_noparseerrors;
		Cmdline_noparseerrors = 1;
		std::vector<std::string> warnings;
		os::dialogs::set_warning_recorder(&warnings);
		script_parse_table(name.c_str());
		// The recorder points at a local vector, so it is detached before this method returns.
		os::dialogs::set_warning_recorder(nullptr);
		Cmdline_noparseerrors = saved;
		std::string all;
		for (const auto& w : warnings) {
			all += w + "\n";
		}
		return all;
	}
	int global_int(const char* name)
	{
		// The marker for "not set": the optional format leaves v untouched when the global is nil.
		// Tests compare with -999 to show that an action did not run.
		int v = -999;
		Script_system.EvalStringWithReturn(name, "|i", &v);
		return v;
	}
	// Returns the index of the new class, which is the last one. A class_type of -1 makes a class
	// without a type.
	int add_ship_class(const char* name, int class_type)
	{
		Ship_info.emplace_back();
		strcpy(Ship_info.back().name, name);
		Ship_info.back().class_type = class_type;
		return static_cast<int>(Ship_info.size()) - 1;
	}

	bmtest::ImageFolder folder;
	std::vector<std::string> lua_errors;
	bool saved_init_run = false;
	size_t saved_ships = 0;
};

// Lives at namespace scope because fire_inner is a plain C function for Lua and cannot capture
// anything.
std::shared_ptr<scripting::OverridableHook<>> Inner_hook;

int fire_inner(lua_State*)
{
	// Fires with 2 where the outer hook has 1, so the test can tell which value a script saw. The
	// 0 below tells Lua that nothing is returned.
	Inner_hook->run(scripting::hook_param_list(scripting::hook_param("Value", 'i', 2)));
	return 0;
}

TEST_F(HookFiringTest, NestedFiringShadowsVariablesAndNothingRunsBeforeStartUp)
{
	auto outer = scripting::OverridableHook<>::Factory("On Test Outer", "Outer.", {{"Value", "number", "A value."}});
	Inner_hook = scripting::OverridableHook<>::Factory("On Test Inner", "Inner.", {{"Value", "number", "A value."}});
	lua_State* L = Script_system.GetLuaSession();
	// Registered in the same state the actions run in, and before the outer hook fires, as its
	// chunk calls this global by name.
	lua_pushcfunction(L, fire_inner);
	lua_setglobal(L, "fire_inner");
	parse("a-sct.tbm", "#Conditional Hooks\n$Application: Vantor\n"
	                   "$On Test Outer: [ before = hv.Value  fire_inner()  after = hv.Value ]\n"
	                   "+Override: [ return hv.Value == 1 ]\n"
	                   "$On Test Inner: [ inner = hv.Value ]\n#End\n");
	ASSERT_TRUE(outer->isActive());

	const auto params = scripting::hook_param_list(scripting::hook_param("Value", 'i', 1));
	// One action is bound, so run returns 1. The chunk stores 1 in before, the nested firing
	// stores 2 in inner, and the chunk then reads 1 again into after.
	EXPECT_EQ(outer->run(params), 1);
	EXPECT_EQ(global_int("before"), 1);
	EXPECT_EQ(global_int("inner"), 2);
	EXPECT_EQ(global_int("after"), 1) << "the outer value is back once the inner firing returns";
	EXPECT_FALSE(Script_system.GetHookVar("Value").getValueType() != luacpp::ValueType::NONE) << "nothing is left";
	// The override function tests hv.Value, so isOverride has to set the variables for its own
	// call just as run does.
	EXPECT_TRUE(outer->isOverride(params));
	EXPECT_FALSE(Inner_hook->isOverride(params)) << "an action without override function does not override";

	Scripting_game_init_run = false;
	// Clears the result of the first firing, so the -999 read below can only mean that the chunk
	// did not run again.
	Script_system.EvalString("before = nil");
	EXPECT_EQ(outer->run(params), 0);
	EXPECT_FALSE(outer->isOverride(params));
	EXPECT_EQ(global_int("before"), -999);
	// The pointer is static, so without this reset the test hook would outlive its test.
	Inner_hook.reset();
}

TEST_F(HookFiringTest, UndocumentedVariablesAreRefusedAndDisabledOnesNeverSet)
{
	auto hook = scripting::Hook<>::Factory("On Test Strict", "Strict.",
	                                       {{"Value", "number", "A value."}, {"Player", "object", "The player."}});
	parse("b-sct.tbm", "#Conditional Hooks\n$Application: Vantor\n"
	                   "$On Test Strict: [ x = 1  player_nil = hv.Player == nil  ghost_nil = hv.Ghost == nil ]\n#End\n");
	Script_system.EvalString("player_nil = 0");
	// The trailing false disables both parameters. Ghost is not documented for this hook, yet no
	// assertion is raised, because disabled parameters are skipped before the check.
	EXPECT_EQ(hook->run(scripting::hook_param_list(scripting::hook_param("Player", 'o', static_cast<object*>(nullptr), false),
	                                              scripting::hook_param("Ghost", 'o', static_cast<object*>(nullptr), false))),
	          1);
	EXPECT_EQ(global_int("x"), 1);
	bool player_nil = false, ghost_nil = false;
	Script_system.EvalStringWithReturn("player_nil", "|b", &player_nil);
	Script_system.EvalStringWithReturn("ghost_nil", "|b", &ghost_nil);
	EXPECT_TRUE(player_nil) << "a disabled variable is not set";
	EXPECT_TRUE(ghost_nil) << "nor tested against the documentation";
	// The same hook with an enabled, undocumented parameter: here the check applies and asserts.
	const std::string text = assert_text(
		[&] { hook->run(scripting::hook_param_list(scripting::hook_param("Other", 'i', 1))); });
	EXPECT_NE(text.find("Hook 'On Test Strict' does not accept parameter 'Other'."), std::string::npos) << text;
}

TEST_F(HookFiringTest, ShipClassLinesBindOnlyToHooksThatKnowTheKey)
{
	const int fighter = add_ship_class("Test Fighter", -1);
	// Takes the index after the fighter, which is how fighter + 1 below names a different class.
	add_ship_class("Test Bomber", -1);
	// One condition line stands above two hooks. The lower-case class name must still match, and
	// only On Frame, which lacks the key, is reported.
	const std::string reports =
		parse("c-sct.tbm", "#Conditional Hooks\n$Application: Vantor\n$Ship class: test fighter\n"
		                   "$On Ship Death: [ deaths = (deaths or 0) + 1 ]\n"
		                   "$On Frame: [ frames = (frames or 0) + 1 ]\n#End\n");
	EXPECT_NE(reports.find("c-sct.tbm(line "), std::string::npos) << reports;
	EXPECT_NE(reports.find("Condition '$Ship class: test fighter' is not valid for hook 'On Frame'. The hook will "
	                       "not evaluate!"),
	          std::string::npos)
		<< reports;
	auto dying = std::make_unique<ship>();
	dying->ship_info_index = fighter + 1;
	// The order matters for the count: the other class must leave deaths unset, the fighter raises
	// it to 1, and the null ship must not raise it to 2.
	scripting::hooks::OnShipDeath->run(scripting::hooks::ShipDeathConditions{dying.get()});
	EXPECT_EQ(global_int("deaths"), -999) << "another class";
	dying->ship_info_index = fighter;
	scripting::hooks::OnShipDeath->run(scripting::hooks::ShipDeathConditions{dying.get()});
	scripting::hooks::OnShipDeath->run(scripting::hooks::ShipDeathConditions{nullptr});
	EXPECT_EQ(global_int("deaths"), 1);
	scripting::hooks::OnFrame->run();
	EXPECT_EQ(global_int("frames"), -999) << "the key means nothing to this hook";
}

TEST_F(HookFiringTest, ConditionKindsMatchOnlyWhatTheyName)
{
	const int untyped = add_ship_class("Test Untyped", -1);
	auto s = std::make_unique<ship>();
	s->ship_info_index = untyped;
	strcpy(s->ship_name, "Alpha 1");
	// The ship name is compared without regard to case but as a whole: "alpha 1" matches "Alpha
	// 1", the mere prefix "Alpha" does not.
	struct ship_case {
		const char* key;
		const char* value;
		bool passes;
	} ship_cases[] = {
		{"Ship", "alpha 1", true},         {"Ship", "Alpha", false},
		{"Ship class", "TEST UNTYPED", true}, {"Ship class", "No Such Class", false},
		{"Ship type", "No Such Type", false}, // a class without type never matches an unknown type
	};
	// Conditions are parsed and evaluated directly here, without a table or a firing, so a failure
	// points at the condition itself.
	const auto& map = scripting::hooks::ShipDeathConditions::conditions;
	const scripting::hooks::ShipDeathConditions record{s.get()};
	for (const auto& c : ship_cases) {
		const auto entry = map.find(c.key);
		ASSERT_NE(entry, map.end()) << c.key;
		EXPECT_EQ(entry->second->parse(c.value)->evaluate(&record), c.passes) << c.key << ": " << c.value;
	}

	// A plain modifier name accepts two key codes, such as 42 and 54 for Shift, while "Right Ctrl"
	// accepts 157 but not 29. The "A" case adds 0x100 to 0x1E, giving 286, and must still match.
	struct key_case {
		const char* value;
		int keycode;
		bool passes;
	} key_cases[] = {
		{"Shift", 42, true},       {"Shift", 54, true},      {"Alt", 56, true},         {"Alt", 184, true},
		{"Right Ctrl", 157, true}, {"Right Ctrl", 29, false}, {"A", 0x1E | 0x100, true}, {"", 0x1E, false},
		{"No Such Key", 0x1E, false},
	};
	const auto& raw = *scripting::hooks::KeyPressConditions::conditions.at("Raw KeyPress");
	for (const auto& c : key_cases) {
		const scripting::hooks::KeyPressConditions record{c.keycode};
		EXPECT_EQ(raw.parse(c.value)->evaluate(&record), c.passes) << c.value << " on " << c.keycode;
	}
	EXPECT_FALSE(raw.parse("Shift")->evaluate(nullptr)) << "no record, no match";
	EXPECT_EQ(scripting::ParseableCondition().documentation, "Invalid Condition. Will never evaluate.");
}

} // namespace

namespace {

// A ship (the last pool slot) and an asteroid as collision parties, and the ship's weapon banks.
TEST_F(HookFiringTest, CollisionKeysTakeEitherPartyAndBankKeysEveryBank)
{
	const int fighter = add_ship_class("Test Fighter", -1);
	// The collision objects refer to their ship by slot number, so the test borrows a real slot
	// and restores its class and weapons at the end.
	ship& s = Ships[MAX_SHIPS - 1];
	const int saved_class = s.ship_info_index;
	const ship_weapon saved_weapons = s.weapons;
	s.ship_info_index = fighter;
	object ship_obj;
	ship_obj.type = OBJ_SHIP;
	ship_obj.instance = MAX_SHIPS - 1;
	object rock;
	rock.type = OBJ_ASTEROID;
	rock.instance = 0;

	struct collision_case {
		const char* key;
		const char* value;
		bool passes;
	} cases[] = {
		{"Ship class", "Test Fighter", true}, {"Weapon class", "Test Fighter", false},
		{"Object type", "asteroid", true},    {"Object type", "Weapon", false},
		{"Ship type", "No Such Type", false},
	};
	const auto& map = scripting::hooks::CollisionConditions::conditions;
	for (const auto& c : cases) {
		// Each condition is evaluated with the parties in both orders, so one that looked only at
		// the first object would fail.
		const auto condition = map.at(c.key)->parse(c.value);
		const scripting::hooks::CollisionConditions ab{{&ship_obj, &rock}};
		const scripting::hooks::CollisionConditions ba{{&rock, &ship_obj}};
		EXPECT_EQ(condition->evaluate(&ab), c.passes) << c.key << ": " << c.value;
		EXPECT_EQ(condition->evaluate(&ba), c.passes) << c.key << ": " << c.value << " (parties swapped)";
	}
	// The asteroid's instance is 0, which is also a valid ship slot. The condition has to check
	// the object type before using that number.
	const scripting::hooks::ObjectDrawConditions rock_drawn{&rock};
	EXPECT_FALSE(scripting::hooks::ObjectDrawConditions::conditions.at("Ship class")
	                 ->parse("Test Fighter")
	                 ->evaluate(&rock_drawn))
		<< "only a ship passes a ship key";

	const size_t saved_weapon_classes = Weapon_info.size();
	Weapon_info.emplace_back();
	strcpy(Weapon_info.back().name, "Test Torpedo");
	const int torpedo = static_cast<int>(Weapon_info.size()) - 1;
	// All banks start at -1, so the first evaluation must fail and the single secondary bank
	// filled afterwards is the only reason for the second to pass.
	for (auto& bank : s.weapons.primary_bank_weapons) {
		bank = -1;
	}
	for (auto& bank : s.weapons.secondary_bank_weapons) {
		bank = -1;
	}
	const auto equipped =
		scripting::hooks::WeaponEquippedConditions::conditions.at("Weapon class")->parse("test torpedo");
	const scripting::hooks::WeaponEquippedConditions record{&s, nullptr};
	EXPECT_FALSE(equipped->evaluate(&record));
	s.weapons.secondary_bank_weapons[3] = torpedo;
	EXPECT_TRUE(equipped->evaluate(&record)) << "any bank, selected or not";
	const auto& used_map = scripting::hooks::WeaponUsedConditions::conditions;
	// The torpedo is second in the list, so a condition that read only the first entry would fail.
	const scripting::hooks::WeaponUsedConditions used{&s, nullptr, {0, torpedo}, true};
	EXPECT_TRUE(used_map.at("Weapon class")->parse("Test Torpedo")->evaluate(&used)) << "any class of the list";
	EXPECT_FALSE(used_map.at("Weapon class")->parse("No Such Weapon")->evaluate(&used));
	const auto& damage = *scripting::hooks::ShipDamageConditions::conditions.at("Weapon class");
	const scripting::hooks::ShipDamageConditions by_torpedo{&s, torpedo};
	// Damage without a weapon carries -1. An unknown weapon name must not end up equal to it,
	// which the last of these checks covers.
	const scripting::hooks::ShipDamageConditions by_nothing{&s, -1};
	EXPECT_TRUE(damage.parse("Test Torpedo")->evaluate(&by_torpedo));
	EXPECT_FALSE(damage.parse("Test Torpedo")->evaluate(&by_nothing));
	EXPECT_FALSE(damage.parse("No Such Weapon")->evaluate(&by_nothing)) << "no weapon matches no name";
	while (Weapon_info.size() > saved_weapon_classes) {
		Weapon_info.pop_back();
	}
	s.weapons = saved_weapons;
	s.ship_info_index = saved_class;
}

} // namespace
