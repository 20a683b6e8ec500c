// Script orders, weapon banks, energy and messages of ships over the ship test's fighters: the
// goals scripts make, what order handles show of them, and the writes scripts may not make.

#include "ai/ai.h"
#include "ai/aigoals.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionmessage.h"
#include "mod_table/mod_table.h"
#include "object/waypoint.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"
#include "ship/ship_instance_fixture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

using namespace scripting;

namespace {

// Gives scripts two ships of one class, "Hero" as the global s and "Big" as big, then runs Lua
// calls on them. Most tests check twice: what Lua reads back, and what the call left in the AI
// goals, weapon banks or message queue on the C++ side. Goals made by giveOrder land in the ship's
// AI slots, and order handles look into those slots. The base fixture comes up first and goes down
// last, since the ships depend on it.
class ScriptOrdersTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		// Added to the class before the ships are created, so both ships have them. The order
		// gives the indexes that goals store: Engines is 0 and radar is 1.
		add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "Engines", 50.0f);
		add_subsystem(Ship_info[0], SUBSYSTEM_UNKNOWN, "radar", 20.0f);
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		L = Script_system.GetLuaSession();
		ASSERT_NE(L, nullptr);
		me = create(0, "Hero");
		big = create(0, "Big", vm_vec_new(0.0f, 0.0f, 500.0f));
		ship_global("s", me);
		ship_global("big", big);
	}
	void TearDown() override
	{
		Lua_API_returns_nil_instead_of_invalid_object = false;
		// Lua is cleared while the ships and waypoints that its handles name still exist.
		Script_system.Clear();
		waypoint_level_close();
		iff_close();
		os::dialogs::set_lua_error_recorder(nullptr);
		ShipInstanceTest::TearDown();
	}

	void ship_global(const char* name, const object* objp)
	{
		ship_handle_value(L, objp).pushValue(L);
		lua_setglobal(L, name);
	}
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring(" + expr + ")").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	// Looked up through the ship on each call, so tests read the current state rather than a saved
	// copy.
	ai_info& ai() const { return Ai_info[Ships[me->instance].ai_index]; }

	std::vector<std::string> errors;
	lua_State* L = nullptr;
	object* me = nullptr;
	object* big = nullptr;
};

// ---- giveOrder ----------------------------------------------------------------------------------

TEST_F(ScriptOrdersTest, GiveOrderMapsEachOrderOntoItsGoal)
{
	// For the subsystem rows the submode is the subsystem's index. The target comes from the
	// subsystem's ship: it is "Big" even where the target argument is nil or s itself.
	const struct {
		const char* call;
		ai_goal_mode mode;
		const char* target;
		int submode;
	} cases[] = {
	    {"ORDER_ATTACK, big", AI_GOAL_CHASE, "Big", SM_ATTACK},
	    {"ORDER_ATTACK, nil, big['radar']", AI_GOAL_DESTROY_SUBSYSTEM, "Big", 1},
	    {"ORDER_ATTACK, s, big['Engines']", AI_GOAL_DESTROY_SUBSYSTEM, "Big", 0},
	    {"ORDER_ATTACK_ANY", AI_GOAL_CHASE_ANY, nullptr, SM_ATTACK},
	    {"ORDER_DEPART", AI_GOAL_WARP, nullptr, -1},
	    {"ORDER_DISARM, big", AI_GOAL_DISARM_SHIP, "Big", -2},
	    {"ORDER_GUARD, big", AI_GOAL_GUARD, "Big", 101},
	    {"ORDER_EVADE, big", AI_GOAL_EVADE_SHIP, "Big", -1234567},
	    {"ORDER_STAY_STILL", AI_GOAL_STAY_STILL, nullptr, -1234567},
	    {"ORDER_UNDOCK, big", AI_GOAL_UNDOCK, "Big", 30},
	    {"ORDER_ATTACK_SHIP_CLASS, nil, nil, 1, big.Class", AI_GOAL_CHASE_SHIP_CLASS, "Fighter", SM_ATTACK},
	};
	// Clearing the orders first puts each new goal into slot 0, where the checks look for it.
	for (const auto& c : cases) {
		ASSERT_TRUE(run("s:clearOrders()"));
		EXPECT_EQ(str(std::string("s:giveOrder(") + c.call + ")"), "true") << c.call;
		const ai_goal& g = ai().goals[0];
		EXPECT_EQ(g.ai_mode, c.mode) << c.call;
		EXPECT_EQ(g.ai_submode, c.submode) << c.call;
		// Goals without a target have a null name, which is compared here as the empty string.
		EXPECT_STREQ(g.target_name != nullptr ? g.target_name : "", c.target != nullptr ? c.target : "") << c.call;
		// Cuts the order's name off the front of the call text at the first comma or blank:
		// "ORDER_ATTACK, big" gives ORDER_ATTACK, and a call without arguments is used whole.
		EXPECT_EQ(str("s.Orders[1]:getType() == " + std::string(c.call, std::string(c.call).find_first_of(", ") == std::string::npos ? strlen(c.call) : std::string(c.call).find_first_of(", "))), "true")
		    << c.call;
	}
}

TEST_F(ScriptOrdersTest, GiveOrderRefusesWhatHasNoGoal)
{
	// The rows cover wing orders given a ship, orders that lack their target, a negative priority
	// and a waypoint order aimed at a ship. None may leave a goal behind, so nothing has to be
	// cleared between them.
	for (const char* call : {"ORDER_ATTACK_WING, big", "ORDER_GUARD_WING, big", "ORDER_LUA, big", "ORDER_GUARD",
	                         "ORDER_ATTACK, big, nil, -0.5", "ORDER_DOCK", "ORDER_WAYPOINTS, big"}) {
		EXPECT_EQ(str(std::string("s:giveOrder(") + call + ")"), "false") << call;
		EXPECT_EQ(ai_goal_num(ai().goals), 0) << call;
	}
}

TEST_F(ScriptOrdersTest, PrioritiesAreScaledAndClamped)
{
	// A priority is multiplied by 100 and kept within 1 to 200: 0 becomes 1, 5.0 would be 500 and
	// becomes 200, and 1.5 becomes 150. Left out, it gives 100, or 99 for forming on a wing.
	const struct {
		const char* args;
		int sent;
	} cases[] = {
	    {"ORDER_ATTACK, big, nil, 0", 1},       {"ORDER_ATTACK, big, nil, 5.0", 200},
	    {"ORDER_ATTACK, big", 100},             {"ORDER_FORM_ON_WING, big", 99},
	    {"ORDER_FORM_ON_WING, big, nil, 1.5", 150},
	};
	for (const auto& c : cases) {
		ASSERT_TRUE(run("s:clearOrders()"));
		ASSERT_EQ(str(std::string("s:giveOrder(") + c.args + ")"), "true") << c.args;
		EXPECT_EQ(ai().goals[0].priority, c.sent) << c.args;
		// Scripts read back the scaled whole number, not the fraction they passed.
		EXPECT_EQ(str("s.Orders[1].Priority"), std::to_string(c.sent)) << c.args;
	}
}

TEST_F(ScriptOrdersTest, DockPointsAreCheckedAgainstTheModels)
{
	// The seventh argument picks the docker's point on the ordered ship and the eighth the
	// dockee's on the target, so the two errors name different ships.
	EXPECT_EQ(str("s:giveOrder(ORDER_DOCK, big, nil, 1, nil, nil, 'nosuch')"), "false");
	EXPECT_EQ(reported("Invalid docker point specified for ship 'Hero'"), 1);
	EXPECT_EQ(str("s:giveOrder(ORDER_DOCK, big, nil, 1, nil, nil, nil, 3)"), "false");
	EXPECT_EQ(reported("Invalid dockee point specified for ship 'Big'"), 1);
	EXPECT_EQ(ai_goal_num(ai().goals), 0);
}

// ---- Order handles ------------------------------------------------------------------------------

TEST_F(ScriptOrdersTest, OrderHandlesFollowTheirGoalSlot)
{
	ASSERT_TRUE(run("s:giveOrder(ORDER_ATTACK, big) o = s.Orders[1]"));
	EXPECT_EQ(str("o:isValid()"), "true");
	EXPECT_EQ(str("o.Target == big"), "true");
	EXPECT_EQ(str("s.Orders[2]:isValid()"), "false") << "an empty slot gives an invalid handle";
	EXPECT_EQ(str("s.Orders[6]:isValid()"), "false");
	// Removing empties the slot, so the handle turns invalid at once and a second remove reports
	// false.
	EXPECT_EQ(str("o:remove()"), "true");
	EXPECT_EQ(str("o:isValid()"), "false");
	EXPECT_EQ(str("#s.Orders"), "0");
	EXPECT_EQ(str("o:remove()"), "false");

	ASSERT_TRUE(run("s:giveOrder(ORDER_ATTACK, big) o = s.Orders[1]"));
	// The goal is taken away behind the script's back and the slot is filled again, so the old
	// handle finds a goal there, but not its own.
	ai_remove_ship_goal(&ai(), 0);
	ASSERT_TRUE(run("s:giveOrder(ORDER_GUARD, big)"));
	EXPECT_EQ(str("o:isValid()"), "false") << "a goal replaced in the slot is not the handle's";
	EXPECT_EQ(str("s.Orders[1]:isValid()"), "true");

	// A priority written through the handle is stored as it is, 7 as 7, without the factor of 100
	// that giveOrder applies.
	ASSERT_TRUE(run("s.Orders[1].Priority = 7"));
	EXPECT_EQ(ai().goals[0].priority, 7);
	ASSERT_TRUE(run("s.Orders[1].OverridesWhenAchievable = true"));
	EXPECT_TRUE(ai().goals[0].flags[AI::Goal_Flags::Want_override]);
	// The refusal is only reported: the script still runs to its end, so run returns true.
	ASSERT_TRUE(run("s.Orders = big.Orders"));
	EXPECT_EQ(reported("Attempted to use incomplete feature: Ai orders copy. Use giveOrder instead"), 1);
}

TEST_F(ScriptOrdersTest, RetargetingASubsystemOrderNamesItsShip)
{
	object* other = create(0, "Other", vm_vec_new(100.0f, 0.0f, 0.0f));
	ship_global("other", other);
	ASSERT_TRUE(run("s:giveOrder(ORDER_ATTACK, big, big['Engines'])"));
	EXPECT_EQ(str("s.Orders[1].TargetSubsystem == big['Engines']"), "true");
	// Assigning a subsystem of another ship changes the goal's target name and its subsystem index
	// together, here to "Other" and 1.
	ASSERT_TRUE(run("s.Orders[1].TargetSubsystem = other['radar']"));
	EXPECT_STREQ(ai().goals[0].target_name, "Other");
	EXPECT_EQ(ai().goals[0].ai_submode, 1);
	EXPECT_EQ(str("s.Orders[1].TargetSubsystem == other['radar']"), "true");
	EXPECT_EQ(ai().target_objnum, OBJ_INDEX(other)) << "the first slot retargets the AI at once";
	ASSERT_TRUE(run("s.Orders[1].Target = big"));
	EXPECT_STREQ(ai().goals[0].target_name, "Big");
}

TEST_F(ScriptOrdersTest, WaypointOrdersRestartThePathAtTheirIndex)
{
	// Four points make 1 to 4 the valid indexes for scripts.
	waypoint_add_list("Route", {vm_vec_new(0, 0, 100), vm_vec_new(0, 0, 200), vm_vec_new(0, 0, 300),
	                            vm_vec_new(0, 0, 400)});
	// The order's target is an object handle, so the waypoints need their game objects before one
	// can be passed.
	waypoint_create_game_objects();
	const waypoint* first = find_waypoint_at_indexes(0, 0);
	ASSERT_NE(first, nullptr);
	object_handle_value(L, "waypoint", &Objects[first->get_objnum()]).pushValue(L);
	lua_setglobal(L, "wp");

	ASSERT_EQ(str("s:giveOrder(ORDER_WAYPOINTS, wp)"), "true");
	ASSERT_TRUE(run("o = s.Orders[1]"));
	EXPECT_EQ(str("o.WaypointIndex"), "1");
	ASSERT_TRUE(run("o.WaypointIndex = 3"));
	// Scripts count waypoints from 1 and the goal from 0, so 3 is stored as 2. The order's target
	// moves along to the third waypoint.
	EXPECT_EQ(ai().goals[0].int_data, 2);
	EXPECT_EQ(ai().mode, AIM_WAYPOINTS) << "slot 0 flies the path at once";
	EXPECT_EQ(ai().wp_index, 2);
	EXPECT_EQ(str("s:getWaypointIndex()"), "3");
	EXPECT_EQ(str("o.Target:getSignature()"), std::to_string(Objects[find_waypoint_at_indexes(0, 2)->get_objnum()].signature));
	// Just below and just above the four points. Both are ignored without a script error, and the
	// index stays at 3.
	for (const char* bad : {"0", "5"}) {
		ASSERT_TRUE(run(std::string("o.WaypointIndex = ") + bad));
		EXPECT_EQ(str("o.WaypointIndex"), "3") << bad;
	}
	ASSERT_TRUE(run("o.WaypointsInReverse = true"));
	EXPECT_EQ(ai().wp_flags & WAYPOINTS_REVERSE, WAYPOINTS_REVERSE);
	EXPECT_EQ(str("s:getWaypointsInReverse()"), "true");
}

TEST_F(ScriptOrdersTest, InvalidHandlesComeBackAsNilWhenTheSettingAsks)
{
	Lua_API_returns_nil_instead_of_invalid_object = true;
	// Each of these would otherwise be an invalid handle: an order slot out of range, an empty
	// one, bank 0, no countermeasure and no wing.
	for (const char* expr : {"s.Orders[6]", "s.Orders[1]", "s.PrimaryBanks[0]", "s.CountermeasureClass",
	                         "s:getWing()"}) {
		EXPECT_EQ(str(expr), "nil") << expr;
	}
	EXPECT_EQ(str("s.Orders ~= nil"), "true");
	EXPECT_EQ(str("s.PrimaryBanks[1] ~= nil"), "true");
	Lua_API_returns_nil_instead_of_invalid_object = false;
}

// ---- Manoeuvres ---------------------------------------------------------------------------------

TEST_F(ScriptOrdersTest, ManeuversSetOnlyTheOverridesTheyApply)
{
	using MOF = AI::Maneuver_Override_Flags;
	// A marker value: if it survives the call, the lateral timestamp was not written.
	ai().ai_override_lat_timestamp = 77;
	// The first argument is the duration. With 0 the rotation is marked as never expiring, yet its
	// timestamp is still set, to 10. Only components other than zero set their flag, so heading
	// does and pitch does not.
	ASSERT_EQ(str("s:doManeuver(0, 0.5, 0, 0, false, 0, 0, 0, false)"), "true");
	EXPECT_TRUE(ai().ai_override_flags[MOF::Heading]);
	EXPECT_TRUE(ai().ai_override_flags[MOF::Rotational_never_expire]);
	EXPECT_FALSE(ai().ai_override_flags[MOF::Pitch]);
	EXPECT_FALSE(ai().ai_override_flags[MOF::Lateral_never_expire]);
	EXPECT_EQ(ai().ai_override_rot_timestamp, timestamp(10));
	EXPECT_EQ(ai().ai_override_lat_timestamp, 77) << "no movement, no lateral timestamp";
	EXPECT_FLOAT_EQ(ai().ai_override_ci.heading, 0.5f);

	ASSERT_EQ(str("s:doManeuver(500, 0, 0, 0, false, 0, 0, 1, false, 8)"), "true");
	EXPECT_TRUE(ai().ai_override_flags[MOF::Heading]) << "bit 8 keeps the earlier flags";
	EXPECT_TRUE(ai().ai_override_flags[MOF::Forward]);
	EXPECT_EQ(ai().ai_override_lat_timestamp, timestamp(500));

	// The mask 5 does not contain the 8, so the heading flag kept by the previous call is dropped
	// now.
	ASSERT_EQ(str("s:doManeuver(500, 0, 0, 0, true, 0, 0, 0, false, 5)"), "true");
	EXPECT_FALSE(ai().ai_override_flags[MOF::Heading]);
	EXPECT_TRUE(ai().ai_override_flags[MOF::Full_rot]);
	EXPECT_TRUE(ai().ai_override_flags[MOF::Dont_bank_when_turning]);
	EXPECT_TRUE(ai().ai_override_flags[MOF::Instantaneous_acceleration]);
}

// ---- Weapon banks -------------------------------------------------------------------------------

TEST_F(ScriptOrdersTest, BankWritesFollowTheirKind)
{
	Weapon_info.resize(3);
	set_weapon(2, "Slug", WP_LASER);
	Weapon_info[2].wi_flags.set(Weapon::Info_Flags::Ballistic);
	// A round takes up 2 units, so the capacity of 25 below holds 12.5 rounds, which is rounded to
	// 13.
	Weapon_info[2].cargo_size = 2.0f;
	ship_weapon& sw = Ships[me->instance].weapons;
	sw.primary_bank_capacity[0] = 25;
	// Both ships get a tertiary bank, so the handles used below are in range and what is tested is
	// the refusal of the tertiary kind itself.
	sw.num_tertiary_banks = 1;
	Ships[big->instance].weapons.num_tertiary_banks = 1;
	ade_set_args(L, "o", api::l_Weaponclass.Set(2));
	lua_setglobal(L, "slug");

	ASSERT_TRUE(run("p = s.PrimaryBanks[1] p.WeaponClass = slug"));
	EXPECT_EQ(sw.primary_bank_weapons[0], 2);
	EXPECT_EQ(sw.primary_bank_start_ammo[0], 13) << "round(25 / 2), halves away from zero";

	// The value is cut to 1, the upper end of its range.
	ASSERT_TRUE(run("p.FOFCooldown = 2"));
	EXPECT_EQ(str("p.FOFCooldown"), "1");
	EXPECT_EQ(str("s.SecondaryBanks[1].FOFCooldown"), "-1");
	EXPECT_EQ(reported("FOF cooldown is not valid for secondary or tertiary banks!"), 1);

	ASSERT_TRUE(run("s.TertiaryBanks[1] = big.TertiaryBanks[1]"));
	EXPECT_EQ(reported("Tertiary bank support is still in progress"), 1) << "a script error, not the end of the game";
	EXPECT_EQ(str("s.TertiaryBanks[1].WeaponClass"), "false");
	EXPECT_EQ(str("s.TertiaryBanks[1].BurstCounter"), "-1");
	EXPECT_EQ(reported("Burst counter is not valid for tertiary banks!"), 1);

	// The counter is 1 higher for scripts than in storage: a stored 0 reads as 1, and writing 3
	// stores 2.
	EXPECT_EQ(str("s.SecondaryBanks[1].BurstCounter"), "1");
	ASSERT_TRUE(run("s.SecondaryBanks[1].BurstCounter = 3"));
	EXPECT_EQ(sw.burst_counter[MAX_SHIP_PRIMARY_BANKS], 2) << "secondary entries follow the primary ones";

	ASSERT_TRUE(run("s.SecondaryBanks[1].AmmoMax = 50"));
	EXPECT_EQ(sw.secondary_bank_capacity[0], 50);
	EXPECT_EQ(str("s.SecondaryBanks[1].AmmoMax"), "20") << "the read is the class's tabled capacity over cargo size";
}

TEST_F(ScriptOrdersTest, BankCopiesTakeTheSourceShipAtTheSameIndex)
{
	ship_weapon& mine = Ships[me->instance].weapons;
	ship_weapon& theirs = Ships[big->instance].weapons;
	theirs.primary_bank_ammo[0] = 11;
	theirs.primary_bank_ammo[1] = 22;
	// The index comes from the bank being written, not from the one on the right: bank 1 receives
	// 11 from Big's first bank, although the script named the second, which holds 22.
	ASSERT_TRUE(run("s.PrimaryBanks[1] = big.PrimaryBanks[2]"));
	EXPECT_EQ(mine.primary_bank_ammo[0], 11);
	theirs.secondary_bank_ammo[0] = 9;
	theirs.primary_bank_capacity[1] = 333;
	// The left side decides which kind of bank is copied. Big's primary banks arrive although the
	// tertiary collection was assigned, and the secondary ones stay as they were.
	ASSERT_TRUE(run("s.PrimaryBanks = big.TertiaryBanks"));
	EXPECT_EQ(mine.primary_bank_capacity[1], 333) << "only the source's ship counts";
	EXPECT_NE(mine.secondary_bank_ammo[0], 9);
	EXPECT_EQ(str("s.PrimaryBanks[0]:isValid()"), "false");
	EXPECT_EQ(str("s.PrimaryBanks[#s.PrimaryBanks + 1]:isValid()"), "false");
}

// ---- Energy and messages ------------------------------------------------------------------------

TEST_F(ScriptOrdersTest, EnergyLevelsOutsideTheRangeAreRefused)
{
	EXPECT_EQ(str("s:getMaximumSpeed(1.5)"), "-1");
	EXPECT_EQ(reported("Invalid energy level 1.500000! Needs to be in [0, 1]."), 1);
	Ship_info[0].max_speed = 60.0f;
	Ship_info[0].max_overclocked_speed = 90.0f;
	EXPECT_EQ(str("s:getMaximumSpeed(0)"), "30") << "half the top speed with no engine energy";
	EXPECT_EQ(str("s:getMaximumSpeed(1)"), "90") << "the overclocked speed with all of it";
	ASSERT_EQ(str("s:EtsSetIndexes(0, 0, 0)"), "true");
	const ship& sp = Ships[me->instance];
	EXPECT_EQ(sp.engine_recharge_index + sp.shield_recharge_index + sp.weapon_recharge_index, 12)
	    << "the indexes are made to sum to the twelve energy levels";
}

TEST_F(ScriptOrdersTest, MessagesAreQueuedFromTheShip)
{
	Messages.clear();
	Messages.resize(2);
	strcpy_s(Messages[0].name, "Builtin");
	strcpy_s(Messages[1].name, "Hello");
	// The message tables and counts are global, so the built-in count is saved here and put back
	// at the end for later tests.
	const int saved_builtin = Num_builtin_messages;
	// With one built-in message, index 0 counts as built in and index 1 as a message that a ship
	// may send.
	Num_builtin_messages = 1;
	Num_messages = 2;
	message_queue_reset();
	ade_set_args(L, "o", api::l_Message.Set(0));
	lua_setglobal(L, "builtin");
	ade_set_args(L, "o", api::l_Message.Set(1));
	lua_setglobal(L, "hello");

	EXPECT_EQ(str("s:sendMessage(builtin)"), "false");
	EXPECT_EQ(reported("Cannot send built-in messages!"), 1);
	EXPECT_EQ(str("s:sendMessage(hello, -1)"), "false");
	EXPECT_EQ(reported("Invalid negative delay of -1.000000!"), 1);
	// An enumeration of the wrong kind is refused even though it is a valid enumeration elsewhere.
	// None of the three refusals may put anything into the queue.
	EXPECT_EQ(str("s:sendMessage(hello, 0, ORDER_ATTACK)"), "false");
	EXPECT_EQ(reported("Invalid enumeration used! Must be one of MESSAGE_PRIORITY_*."), 1);
	EXPECT_EQ(MessageQ_num, 0);

	EXPECT_EQ(str("s:sendMessage(hello, 2.5, MESSAGE_PRIORITY_HIGH)"), "true");
	ASSERT_EQ(MessageQ_num, 1);
	EXPECT_EQ(MessageQ[0].priority, MESSAGE_PRIORITY_HIGH);
	EXPECT_STREQ(MessageQ[0].who_from, "Hero");
	// The delay is given in seconds and kept in milliseconds, so 2.5 becomes 2500.
	EXPECT_EQ(timestamp_until(MessageQ[0].min_delay_stamp), 2500);

	// The queue is emptied before the message table, so no queued entry is left without its
	// message.
	message_queue_reset();
	Messages.clear();
	Num_messages = 0;
	Num_builtin_messages = saved_builtin;
}

} // namespace
