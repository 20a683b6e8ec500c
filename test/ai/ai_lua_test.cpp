// Script-defined AI modes and orders: a mode run as a goal, achievability and target answers of
// scripts (good and bad), order restrictions, and general orders.

#include "ai/ai_fixture.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <lua.hpp>

#include "ai/ailua.h"
#include "math/fix.h"
#include "hud/hudsquadmsg.h"
#include "parse/sexp/LuaAISEXP.h"
#include "scripting/scripting.h"

namespace {

using ACH = ai_achievability;
using TR = player_order_lua::target_restrictions;
using SR = player_order_lua::ship_restrictions;

// Registered modes keep a pointer to their operator for the rest of the run, as do the real ones.
sexp::LuaAISEXP& new_operator(const std::string& name)
{
	// The operators are held by pointer in a static container, so their addresses stay valid while
	// it grows and after the test that made them has ended.
	static std::deque<std::unique_ptr<sexp::LuaAISEXP>> operators;
	operators.push_back(std::make_unique<sexp::LuaAISEXP>(name));
	return *operators.back();
}

// Registries live for the whole run, so every case takes operator numbers of its own.
int fresh_op()
{
	// Numbers are never handed out twice. A repeated one would meet the mode or order that an
	// earlier test left in the registry.
	static int next = 40000;
	return next++;
}

// Runs tests against the scripting system's own Lua state. A test sets functions and an order on
// an operator, registers it with define, and uses the returned number as goal submode or order id.
// Scripts report back through Lua globals, which global_string reads.
class AiLuaTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		// The state belongs to Script_system, so the fixture borrows it and never closes it.
		// Globals set by one test are still there in the next.
		L = Script_system.GetLuaSession();
		ASSERT_NE(L, nullptr);
		// The length of the order menu before the test; TearDown cuts the list back to it, while
		// the registered modes and orders stay.
		saved_orders_ = Player_orders.size();
		Missiontime = 0;
	}
	void TearDown() override
	{
		Player_orders.erase(Player_orders.begin() + static_cast<std::ptrdiff_t>(saved_orders_), Player_orders.end());
		AiShipTest::TearDown();
	}

	// Runs the chunk and returns the global function it defines under name.
	luacpp::LuaFunction lua(const std::string& chunk, const char* name)
	{
		// A nonzero result means that the chunk failed to load or run, and the error message is
		// then on top of the stack.
		EXPECT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
		lua_getglobal(L, name);
		luacpp::LuaFunction f = luacpp::LuaFunction::fromValue(luacpp::LuaValue::fromStack(L, -1));
		// Balances lua_getglobal, so the shared stack is back at its earlier depth.
		lua_pop(L, 1);
		return f;
	}

	std::string global_string(const char* expr)
	{
		// Going through tostring turns numbers, booleans and nil into text, so a missing global
		// reads as "nil" instead of giving a null pointer.
		const std::string chunk = "return tostring(" + std::string(expr) + ")";
		EXPECT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
		// Copied before the pop, because Lua may free the string once it is off the stack.
		std::string s = lua_tostring(L, -1);
		lua_pop(L, 1);
		return s;
	}

	// Registers an operator with the given functions under a fresh number.
	int define(sexp::LuaAISEXP& op, bool target, const char* hud = "")
	{
		// Callers set functions and player order on the operator before coming here, so
		// registration sees it complete. Target 0 marks a mode that takes a target, -1 one that
		// does not.
		op.setTarget(target ? 0 : -1);
		op.setHudText(hud);
		const int code = fresh_op();
		op.registerAIMode(code);
		op.maybeRegisterPlayerOrder(code);
		return code;
	}

	ai_lua_parameters params(const char* target_ship, std::initializer_list<const char*> args)
	{
		ai_lua_parameters p;
		// A null name leaves the target as constructed, for modes that take none.
		if (target_ship != nullptr) {
			p.target = object_ship_wing_point_team(&Ships[ship_name_lookup(target_ship)]);
		}
		for (const char* a : args) {
			p.arguments.push_back(luacpp::LuaValue::createValue(L, std::string(a)));
		}
		return p;
	}

	lua_State* L = nullptr;

  private:
	size_t saved_orders_ = 0;
};

TEST_F(AiLuaTest, AScriptGoalRunsInItsModeUntilTheActionReturnsTrue)
{
	object* alpha = create(0, "Alpha");
	create(0, "Beta", vm_vec_new(0.0f, 0.0f, 300.0f));
	auto& op = new_operator("patrol-script");
	// Each call appends an entry, so a second enter would show up as another part after a
	// semicolon.
	op.setActionEnter(lua(R"(entered = {}
		function patrol_enter(helper, target, arg)
			entered[#entered + 1] = helper.Ship.Name .. "|" .. target:get().Name .. "|" .. arg
		end)",
	                      "patrol_enter"));
	// The action returns whatever the global result holds, which lets the test change the answer
	// between frames without registering anything new.
	op.setAction(lua(R"(frames = 0; result = nil
		function patrol_frame(helper, target, arg) frames = frames + 1; return result end)",
	                 "patrol_frame"));
	const int code = define(op, true, "patrol ");

	ai_info* aip = &ai_of(alpha);
	ai_add_ship_goal_player(ai_goal_type::PLAYER_SHIP, AI_GOAL_LUA, code, nullptr, aip, 0, 0.0f,
	                        params("Beta", {"slow"}));
	// The clock is moved after the goal is added and before it is processed, so the start time of
	// 7 seconds proves that it is taken when the mode begins.
	Missiontime = i2f(7);
	ai_process_mission_orders(OBJ_INDEX(alpha), aip);
	EXPECT_EQ(aip->mode, AIM_LUA);
	EXPECT_EQ(aip->submode, code);
	EXPECT_EQ(aip->submode_start_time, i2f(7));
	EXPECT_EQ(global_string("table.concat(entered, ';')"), "Alpha|Beta|slow") << "the enter action runs once";
	EXPECT_STREQ(Ai_goal_text(AI_GOAL_LUA, code), "patrol ");

	// The behaviour code works on the ship in Pl_objp, so it must be the owner of aip.
	Pl_objp = alpha;
	int frames = 0;
	// Each entry is Lua source, hence the inner quotes of 'done'. Both 5 and 'done' count as true
	// in a Lua condition, yet they must keep the goal: nothing but the boolean true ends it.
	for (const char* keep : {"nil", "5", "false", "'done'"}) {
		luaL_dostring(L, (std::string("result = ") + keep).c_str());
		ai_execute_behavior(aip);
		++frames;
		EXPECT_GE(ai_find_goal_index(aip->goals, AI_GOAL_LUA), 0) << keep << " keeps the goal";
	}
	luaL_dostring(L, "result = true");
	ai_execute_behavior(aip);
	// Four frames kept the goal and one ended it, so the script ran 5 times, once per call.
	EXPECT_EQ(global_string("frames"), std::to_string(frames + 1));
	EXPECT_LT(ai_find_goal_index(aip->goals, AI_GOAL_LUA), 0) << "true completes the goal";
	EXPECT_NE(aip->mode, AIM_LUA);
}

TEST_F(AiLuaTest, AchievabilityComesFromTheScriptAndBadAnswersWarnOnceAndCountAsAchievable)
{
	object* alpha = create(0, "Alpha");
	// From here on warnings are collected in the fixture's list, where their number and text can
	// be checked.
	os::dialogs::set_warning_recorder(&warnings);
	// The function runs the Lua source held in the global answer, so one function can return a
	// proper value, a wrong one or nothing, or raise an error.
	const auto fn = lua(R"(function achievable(ship, arg) last = ship.Name .. ":" .. arg; return loadstring(answer)() end)",
	                    "achievable");
	struct Case {
		const char* answer;
		ACH expected;
		// Null means that the answer is valid and no warning may appear.
		const char* warning;
	} cases[] = {
		{"return LUAAI_ACHIEVABLE", ACH::ACHIEVABLE, nullptr},
		{"return LUAAI_NOT_YET_ACHIEVABLE", ACH::NOT_KNOWN, nullptr},
		{"return LUAAI_UNACHIEVABLE", ACH::NOT_ACHIEVABLE, nullptr},
		{"return 108", ACH::ACHIEVABLE, "did not return any avilability enum"},
		{"return", ACH::ACHIEVABLE, "did not return any avilability enum"},
		{"error('broken')", ACH::ACHIEVABLE, "broken"},
	};
	for (const Case& c : cases) {
		// Each case needs its own operator: a bad answer is reported once per operator, so a
		// shared one would swallow the warnings of later cases.
		auto& op = new_operator("achieve");
		op.setAchievable(fn);
		const int code = define(op, false);
		ai_goal goal;
		goal.ai_mode = AI_GOAL_LUA;
		// For a Lua goal the submode carries the registered number, and this is how the operator
		// is found.
		goal.ai_submode = code;
		goal.lua_ai_target = params(nullptr, {"x"});
		// Set through the API and not as a chunk, so the quotes inside the answer need no
		// escaping.
		lua_pushstring(L, c.answer);
		lua_setglobal(L, "answer");
		warnings.clear();
		EXPECT_EQ(ai_lua_is_achievable(&goal, OBJ_INDEX(alpha)), c.expected) << c.answer;
		// The repeat must give the same result, and the count below shows that it adds no second
		// warning.
		EXPECT_EQ(ai_lua_is_achievable(&goal, OBJ_INDEX(alpha)), c.expected) << c.answer;
		// The script stores this before it evaluates the answer, so it holds even in the case that
		// raises an error.
		EXPECT_EQ(global_string("last"), "Alpha:x");
		if (c.warning == nullptr) {
			EXPECT_TRUE(warnings.empty()) << c.answer;
		} else {
			ASSERT_EQ(warnings.size(), 1u) << c.answer << ": reported once per operator";
			EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
		}
	}

	auto& plain = new_operator("no-test");
	ai_goal goal;
	goal.ai_mode = AI_GOAL_LUA;
	goal.ai_submode = define(plain, false);
	EXPECT_EQ(ai_lua_is_achievable(&goal, OBJ_INDEX(alpha)), ACH::ACHIEVABLE) << "no function: achievable";
	warnings.clear();
	// This number was never registered. Unlike a bad answer from a known script, it makes the goal
	// unachievable, with one warning.
	goal.ai_submode = fresh_op();
	EXPECT_EQ(ai_lua_is_achievable(&goal, OBJ_INDEX(alpha)), ACH::NOT_ACHIEVABLE) << "an unknown mode never runs";
	EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(AiLuaTest, OrderRestrictionsFollowTeamsWingsAndClasses)
{
	Ship_info.resize(2);
	fighter(Ship_info[1], "Cruiser");
	Ship_info[1].flags.set(Ship::Info_Flags::Cruiser);
	object* self = create(0, "Self");
	object* mate = create(0, "Mate", vm_vec_new(50.0f, 0.0f, 0.0f));
	object* foe = create(0, "Foe", vm_vec_new(0.0f, 0.0f, 500.0f));
	object* foe_cap = create(1, "FoeCap", vm_vec_new(0.0f, 500.0f, 0.0f));
	object* own_cap = create(1, "OwnCap", vm_vec_new(500.0f, 0.0f, 0.0f));
	object* loner = create(0, "Loner", vm_vec_new(-500.0f, 0.0f, 0.0f));
	ship& s = ship_of_obj(self);
	// Self and Mate share wing 0; no other ship is given a wing.
	s.wingnum = 0;
	ship_of_obj(mate).wingnum = 0;
	ship_of_obj(foe).team = 1;
	ship_of_obj(foe_cap).team = 1;
	ship& lone = ship_of_obj(loner);
	// The player is Mate and not Self, so the player-wing cases depend on the shared wing and not
	// on the receiver being the player.
	Player_ship = &ship_of_obj(mate);

	// Each target is judged from the side of Self. The last case uses a value outside the enum,
	// which must be refused.
	struct Case {
		TR restriction;
		object* target;
		bool accepted;
	} cases[] = {
		{TR::TARGET_ALLIES, mate, true},       {TR::TARGET_ALLIES, foe, false},
		{TR::TARGET_ALL, foe, true},           {TR::TARGET_OWN, own_cap, true},
		{TR::TARGET_OWN, foe, false},          {TR::TARGET_ENEMIES, foe, true},
		{TR::TARGET_ENEMIES, mate, false},     {TR::TARGET_SAME_WING, mate, true},
		{TR::TARGET_SAME_WING, loner, false},  {TR::TARGET_PLAYER_WING, self, true},
		{TR::TARGET_PLAYER_WING, foe, false},  {TR::TARGET_ALL_CAPS, foe_cap, true},
		{TR::TARGET_ALL_CAPS, foe, false},     {TR::TARGET_ALLIED_CAPS, own_cap, true},
		{TR::TARGET_ALLIED_CAPS, foe_cap, false}, {TR::TARGET_ENEMY_CAPS, foe_cap, true},
		{TR::TARGET_ENEMY_CAPS, own_cap, false},  {TR::TARGET_NOT_SELF, self, false},
		{TR::TARGET_NOT_SELF, mate, true},     {static_cast<TR>(42), mate, false},
	};
	for (const Case& c : cases) {
		player_order_lua order;
		order.targetRestrictions = c.restriction;
		// A fresh operator and number per case, since a second order under a used number would be
		// ignored.
		auto& op = new_operator("restricted");
		op.setPlayerOrder(order);
		const int code = define(op, true);
		EXPECT_EQ(ai_lua_is_valid_target_intrinsic(code, OBJ_INDEX(c.target), &s), c.accepted)
		    << static_cast<int>(c.restriction) << " " << Ships[c.target->instance].ship_name;
	}
	// A loner and its target both outside any wing are still not in the same wing.
	{
		player_order_lua order;
		order.targetRestrictions = TR::TARGET_SAME_WING;
		auto& op = new_operator("same-wing");
		op.setPlayerOrder(order);
		// Neither ship was given a wing, so having equal wing numbers is not enough to pass.
		EXPECT_FALSE(ai_lua_is_valid_target_intrinsic(define(op, true), OBJ_INDEX(foe), &lone));
	}

	// The wing flag says that the order goes to a whole wing. WING looks at this flag alone, so
	// Loner passes with it set, while Self, which is in a wing, fails without it. IN_PLAYER_WING
	// accepts Self without the flag; PLAYER_WING does not. The value 9 is outside the enum and is
	// refused.
	struct ShipCase {
		SR restriction;
		bool wing;
		ship* receiver;
		bool accepted;
	} ship_cases[] = {
		{SR::ANY, false, &lone, true},          {SR::WING, true, &lone, true},
		{SR::WING, false, &s, false},           {SR::IN_PLAYER_WING, false, &s, true},
		{SR::IN_PLAYER_WING, false, &lone, false}, {SR::PLAYER_WING, true, &s, true},
		{SR::PLAYER_WING, false, &s, false},    {static_cast<SR>(9), true, &s, false},
	};
	for (const ShipCase& c : ship_cases) {
		player_order_lua order;
		order.shipRestrictions = c.restriction;
		auto& op = new_operator("ship-restricted");
		op.setPlayerOrder(order);
		EXPECT_EQ(ai_lua_is_valid_ship(define(op, false), c.wing, c.receiver), c.accepted)
		    << static_cast<int>(c.restriction) << " wing " << c.wing << " " << c.receiver->ship_name;
	}
}

TEST_F(AiLuaTest, TargetChecksRefuseDisallowedOrdersBeforeAnyScriptAndBadScriptAnswersCountAsValid)
{
	object* self = create(0, "Self");
	object* foe = create(0, "Foe", vm_vec_new(0.0f, 0.0f, 500.0f));
	ship_of_obj(foe).team = 1;
	os::dialogs::set_warning_recorder(&warnings);
	// The value itself does not matter; it has to be the same in the target's allowed set and in
	// the calls.
	constexpr size_t Attack_order = 3;

	auto& op = new_operator("strike");
	// The script counts its calls and returns the global verdict, so the test can tell a refusal
	// made before the script from one made by it.
	op.setTargetRestrict(lua(R"(calls = 0; verdict = true
		function strike_ok(ship, target) calls = calls + 1; seen = ship.Name .. ">" .. target:get().Name; return verdict end)",
	                         "strike_ok"));
	player_order_lua order;
	// Foe is on team 1 and passes this restriction, which leaves the allowed set and the script to
	// decide.
	order.targetRestrictions = TR::TARGET_ENEMIES;
	op.setPlayerOrder(order);
	const int code = define(op, true);

	ship_of_obj(foe).orders_allowed_against.erase(Attack_order);
	EXPECT_FALSE(ai_lua_is_valid_target(code, OBJ_INDEX(foe), &ship_of_obj(self), Attack_order));
	EXPECT_EQ(global_string("calls"), "0") << "an order the target does not allow never reaches the script";
	ship_of_obj(foe).orders_allowed_against.insert(Attack_order);
	EXPECT_TRUE(ai_lua_is_valid_target(code, OBJ_INDEX(foe), &ship_of_obj(self), Attack_order));
	EXPECT_EQ(global_string("seen"), "Self>Foe");
	luaL_dostring(L, "verdict = false");
	// A plain false is a proper answer: it refuses the target and, as checked below, gives no
	// warning.
	EXPECT_FALSE(ai_lua_is_valid_target(code, OBJ_INDEX(foe), &ship_of_obj(self), Attack_order));
	EXPECT_FALSE(ai_lua_is_valid_target(code, -1, &ship_of_obj(self), Attack_order)) << "a target is needed";
	EXPECT_TRUE(warnings.empty());

	// A string is not a boolean, so the target counts as valid. Two calls follow, but one warning
	// is expected.
	luaL_dostring(L, "verdict = 'maybe'");
	EXPECT_TRUE(ai_lua_is_valid_target(code, OBJ_INDEX(foe), &ship_of_obj(self), Attack_order));
	EXPECT_TRUE(ai_lua_is_valid_target(code, OBJ_INDEX(foe), &ship_of_obj(self), Attack_order));
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("did not return a valid boolean"), std::string::npos);

	// Without a target only the script decides, and sees no target.
	auto& untargeted = new_operator("hold");
	// select('#', ...) counts nil arguments too, so the script would return false even if a nil
	// were passed in place of the target.
	untargeted.setTargetRestrict(lua("function hold_ok(ship, ...) return select('#', ...) == 0 end", "hold_ok"));
	untargeted.setPlayerOrder(player_order_lua());
	EXPECT_TRUE(ai_lua_is_valid_target(define(untargeted, false), -1, &ship_of_obj(self), Attack_order));
}

TEST_F(AiLuaTest, GeneralOrdersAreListedByEnabledOrValidOrCategoryAndResetTogether)
{
	struct Order {
		const char* name;
		bool general;
		const char* category;
	} orders[] = {
		{"gen-scan", true, "Sensors"}, {"gen-jam", true, "Sensors"}, {"gen-call", true, "Support"},
		{"gen-ship-only", false, "Sensors"},
	};
	const size_t menu_before = Player_orders.size();
	std::map<std::string, int> code;
	for (const Order& o : orders) {
		player_order_lua order;
		order.parseText = o.name;
		order.displayText = std::string("Do ") + o.name;
		order.generalOrder = o.general;
		order.category = o.category;
		auto& op = new_operator(o.name);
		op.setPlayerOrder(order);
		code[o.name] = define(op, false);
	}
	// All four reach the menu in the order of registration, including the one that is not a
	// general order.
	ASSERT_EQ(Player_orders.size(), menu_before + 4);
	EXPECT_EQ(Player_orders[menu_before].parse_name, "gen-scan");
	EXPECT_EQ(Player_orders[menu_before].hud_name, "Do gen-scan");
	EXPECT_EQ(Player_orders[menu_before].lua_id, code["gen-scan"]);

	// Earlier cases may have registered general orders too: look only at ours.
	auto ours = [](TQX_vector<TQX_string> names) {
		// The set drops duplicates, so a check for repeated names has to look at the raw list, as
		// the category count below does.
		std::set<std::string> kept;
		for (const auto& n : names) {
			if (n.rfind("gen-", 0) == 0 || n == "Sensors" || n == "Support") {
				kept.insert(n);
			}
		}
		return kept;
	};
	using Names = std::set<std::string>;
	EXPECT_EQ(ours(ai_lua_get_general_orders()), (Names{"gen-scan", "gen-jam", "gen-call"}));
	// Here the flags ask for enabled orders, and newly registered orders start out disabled.
	EXPECT_EQ(ours(ai_lua_get_general_orders(true, false, "")), Names{});
	EXPECT_EQ(ai_lua_find_general_order_id("gen-ship-only"), code["gen-ship-only"]) << "any order is found by name";
	EXPECT_EQ(ai_lua_find_general_order_id("GEN-SCAN"), -1) << "names compare exactly";
	EXPECT_TRUE(ai_lua_is_general_order(code["gen-jam"]));
	EXPECT_FALSE(ai_lua_is_general_order(code["gen-ship-only"]));

	ai_lua_enable_general_order(code["gen-scan"], true);
	ai_lua_enable_general_order(code["gen-jam"], true);
	ai_lua_validate_general_order(code["gen-call"], true);
	// A number without an order must be ignored; the lists below stay as they would be without
	// this call.
	ai_lua_enable_general_order(fresh_op(), true);
	EXPECT_EQ(ours(ai_lua_get_general_orders(false, true, "")), Names{"gen-call"})
	    << "enabled but not valid is not listed";
	EXPECT_EQ(ours(ai_lua_get_general_orders(true, true, "")), (Names{"gen-scan", "gen-jam", "gen-call"}))
	    << "filters join by or";
	// With both flags off the category decides alone: gen-call is listed although it was never
	// enabled.
	EXPECT_EQ(ours(ai_lua_get_general_orders(false, false, "Support")), Names{"gen-call"});
	const auto categories = ai_lua_get_general_order_categories(false);
	EXPECT_EQ(std::count(categories.begin(), categories.end(), "Sensors"), 1) << "each category once";
	// With true, a category needs an enabled order. Both enabled ones are in Sensors; gen-call is
	// valid but not enabled, so Support is left out.
	EXPECT_EQ(ours(ai_lua_get_general_order_categories(true)), Names{"Sensors"});

	ai_lua_reset_general_orders();
	// Asks for enabled or valid, so an empty result shows that the reset cleared both states.
	EXPECT_EQ(ours(ai_lua_get_general_orders(true, true, "")), Names{});

	// A second registration under a used number changes nothing.
	player_order_lua other;
	other.parseText = "gen-other";
	ai_lua_add_order(code["gen-scan"], other);
	EXPECT_EQ(ai_lua_find_player_order(code["gen-scan"])->parseText, "gen-scan");
}

TEST_F(AiLuaTest, AGeneralOrderRunsForNobodyWithItsTargetAsTheOnlyValue)
{
	object* beta = create(0, "Beta");
	auto& op = new_operator("flare");
	// The result joins the helper's validity, the number of further arguments and, if there is
	// one, the target's name. No ship carries out a general order, so the helper is expected to be
	// invalid.
	op.setActionEnter(lua(R"(function flare(helper, ...)
			got = tostring(helper:isValid()) .. "/" .. select('#', ...)
			if select('#', ...) > 0 then got = got .. "/" .. (...):get().Name end
			return true
		end)",
	                      "flare"));
	const int untargeted = define(op, false);
	ai_lua_start_general(untargeted, -1);
	EXPECT_EQ(global_string("got"), "false/0");

	auto& aimed = new_operator("flare-at");
	// The same function is used again, so the difference in the result comes from the target
	// alone: one more argument, Beta.
	aimed.setActionEnter(op.getActionEnter());
	ai_lua_start_general(define(aimed, true), OBJ_INDEX(beta));
	EXPECT_EQ(global_string("got"), "false/1/Beta");

	// No enter action is set on this operator, so starting it has nothing to call and must raise
	// an error.
	auto& empty = new_operator("empty");
	EXPECT_THROW(ai_lua_start_general(define(empty, false), -1), os::dialogs::ErrorException)
	    << "a mode without its action is a script setup fault";
}

} // namespace
