// Player orders: the order table, which ships, wings and targets can be ordered, the goals and
// history orders leave, reinforcement calls, and the server's check of a client's order.

#include "ai/ai_fixture.h"

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "ai/aigoals.h"
#include "globalincs/systemvars.h"
#include "hud/hudsquadmsg.h"
#include "scripting/global_hooks.h"
#include "scripting/hook_test_actions.h"
#include "globalincs/linklist.h"
#include "mission/missionlog.h"
#include "parse/sexp.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "playerman/players.h"

namespace {

// Runs the player order functions against a small mission kept in the game's global tables. SetUp
// builds the order table, one ship type and the player's ship; a test then adds ships with
// wingman(), may group them with make_wing(), picks a target through Player_ai, and calls the
// function under test. Results are read back from the ships' goals, Squadmsg_history, the wings,
// the mission log or a return value. Because that state is global, TearDown empties or restores
// what the tests share before the base fixture ends.
class SquadOrdersTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		hud_init_comm_orders();
		// Taken after the base SetUp and put back before the base TearDown, so the base fixture
		// finds its own values again.
		saved_types_ = Ship_types;
		saved_player_ai_ = Player_ai;
		// Both ship classes below point at this one type, so clearing its flag in a test affects
		// every ship the fixture creates.
		Ship_types.assign(1, ship_type_info());
		Ship_types[0].flags.set(Ship::Type_Info_Flags::AI_accept_player_orders);
		Ship_info[0].class_type = 0;
		Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
		Ship_info.resize(2);
		fighter(Ship_info[1], "Cruiser");
		Ship_info[1].class_type = 0;
		Player_obj = create(0, "Player");
		Player_ship = &ship_of_obj(Player_obj);
		Player_ai = &ai_of(Player_obj);
		Squadmsg_history.clear();
		Log_entries.clear();
		Missiontime = 0;
		// The validity checks read this menu state as well as the ship or target, so a value left
		// by an earlier test would change their answers. A shortcut command of -1 means that no
		// order has been chosen yet.
		Msg_enemies = false;
		Msg_shortcut_command = -1;
		Squad_msg_mode = 0;
		Msg_instance = -1;
	}
	void TearDown() override
	{
		Squadmsg_history.clear();
		Log_entries.clear();
		Reinforcements.clear();
		Num_wings = 0;
		// All slots are cleared, not just those in use, so that a Departing or Reset_reinforcement
		// flag cannot reach a later test whose make_wing() starts again at slot 0.
		for (auto& w : Wings) {
			w.clear();
		}
		Game_mode = GM_NORMAL;
		Player_ai = saved_player_ai_;
		Ship_types = saved_types_;
		AiShipTest::TearDown();
	}

	// A ship that takes every order.
	object* wingman(const char* name, int team = 0, int cls = 0)
	{
		object* o = create(cls, name, vm_vec_new(0.0f, 0.0f, 100.0f));
		ship& s = ship_of_obj(o);
		s.team = team;
		// orders_accepted holds indices into Player_orders. Index 0 is left out because it stands
		// for no order.
		for (uint64_t i = 1; i < Player_orders.size(); ++i) {
			s.orders_accepted.insert(i);
		}
		return o;
	}

	// Takes the next free wing slot and returns its index. The ships must already exist, and their
	// order in the list becomes their order in the wing, so the first one is special_ship. Both
	// counts equal the number of ships given, for example 2 for Alpha 1 and Alpha 2.
	int make_wing(const char* name, std::initializer_list<object*> ships)
	{
		const int w = Num_wings++;
		strcpy_s(Wings[w].name, name);
		int i = 0;
		for (object* o : ships) {
			// Membership is recorded on both sides, the wing's ship_index and the ship's wingnum.
			// Setting just one would leave the two disagreeing about who belongs to the wing.
			Wings[w].ship_index[i++] = o->instance;
			ship_of_obj(o).wingnum = w;
		}
		Wings[w].current_count = i;
		Wings[w].wave_count = i;
		Wings[w].special_ship = 0;
		return w;
	}

	static void target(const object* o) { Player_ai->target_objnum = o != nullptr ? OBJ_INDEX(o) : -1; }

	// The first active goal of the ship, or null.
	static const ai_goal* goal_of(const object* o)
	{
		// The search goes by slot, not by priority. The pointer leads into the live ai_info, so a
		// later order can change what it shows.
		for (const ai_goal& g : ai_of(o).goals) {
			if (g.ai_mode != AI_GOAL_NONE) {
				return &g;
			}
		}
		return nullptr;
	}

  private:
	TQX_vector<ship_type_info> saved_types_;
	ai_info* saved_player_ai_ = nullptr;
};

TEST_F(SquadOrdersTest, AfterStartAnIndexIsItsLegacyIdWhileMenusKeepTheConstructionOrder)
{
	// A fatal check, because the loop and the lookups below index entries 0 to 16 directly.
	ASSERT_EQ(Player_orders.size() >= 17, true);
	for (int i = 0; i < 17; ++i) {
		EXPECT_EQ(Player_orders[static_cast<size_t>(i)].legacy_id, i);
	}
	EXPECT_EQ(Player_orders[16].parse_name, "disable subsys");
	EXPECT_EQ(Player_orders[9].parse_name, "dock");
	EXPECT_EQ(player_order_lookup("stay near ship"), STAY_NEAR_TARGET_ITEM);

	std::vector<size_t> menu(default_messages.begin(), default_messages.end());
	std::sort(menu.begin(), menu.end(), hud_order_comparator);
	// Entry 16 has the highest index here but belongs between 3 and 4. A comparator that went by
	// index would put it last.
	EXPECT_EQ(menu, (std::vector<size_t>{1, 2, 3, 16, 4, 5, 6, 7, 8, 15}));
	std::vector<size_t> all;
	for (size_t i = 0; i < 17; ++i) {
		all.push_back(i);
	}
	std::sort(all.begin(), all.end(), hud_order_comparator);
	EXPECT_EQ(std::find(all.begin(), all.end(), 15) - std::find(all.begin(), all.end(), 11), 1)
	    << "Depart follows Abort rearm";

	// The scripting values are not table indices: the first and last of these orders are 193 and
	// 208, and the value for no order comes behind them at 209 instead of in front.
	EXPECT_EQ(hud_squadmsg_get_order_scripting_enum(ATTACK_TARGET_ITEM), 193);
	EXPECT_EQ(hud_squadmsg_get_order_scripting_enum(DISABLE_SUBSYSTEM_ITEM), 208);
	EXPECT_EQ(hud_squadmsg_get_order_scripting_enum(NO_ORDER_ITEM), 209);
	EXPECT_EQ(hud_squadmsg_get_order_name(CAPTURE_TARGET_ITEM), "Capture my target");
	EXPECT_STREQ(comm_order_get_text(DEPART_ITEM), "Depart");
	EXPECT_EQ(Comm_order_types[2], "All Fighters");
}

TEST_F(SquadOrdersTest, TargetOrdersDependOnTheTargetsSide)
{
	object* friend_ship = wingman("Friend", 0);
	object* foe = wingman("Foe", 1);
	struct Case {
		int order;
		bool friendly_ok;
		bool hostile_ok;
	};
	// Each row is tried on a team 0 ship and on a team 1 ship. Staying near and forming up are
	// accepted for both, protecting for the friend alone, and the remaining three for the foe
	// alone.
	const Case cases[] = {
	    {ATTACK_TARGET_ITEM, false, true},    {PROTECT_TARGET_ITEM, true, false},
	    {CAPTURE_TARGET_ITEM, false, true},   {STAY_NEAR_TARGET_ITEM, true, true},
	    {IGNORE_TARGET_ITEM, false, true},    {FORMATION_ITEM, true, true},
	};
	for (const Case& c : cases) {
		target(friend_ship);
		EXPECT_EQ(hud_squadmsg_is_target_order_valid(static_cast<size_t>(c.order)), c.friendly_ok) << c.order;
		target(foe);
		EXPECT_EQ(hud_squadmsg_is_target_order_valid(static_cast<size_t>(c.order)), c.hostile_ok) << c.order;
	}
	target(nullptr);
	EXPECT_FALSE(hud_squadmsg_is_target_order_valid(ATTACK_TARGET_ITEM));
	EXPECT_TRUE(hud_squadmsg_is_target_order_valid(COVER_ME_ITEM)) << "an order without a target needs none";
}

TEST_F(SquadOrdersTest, OnlyDestroyAppliesToAWeaponAndOnlyToAHostileBomb)
{
	object* foe = wingman("Foe", 1);
	object* friend_ship = wingman("Friend", 0);
	Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Bomb);
	struct Case {
		int weapon_class;
		object* shooter;
		bool destroy_ok;
	};
	// The second and third rows each change one condition of the accepted first row: a hostile
	// weapon that is no bomb, then a bomb fired by a friend.
	const Case cases[] = {{1, foe, true}, {0, foe, false}, {1, friend_ship, false}};
	for (const Case& c : cases) {
		// All weapons start at the foe's position with the same orientation, so the side can come
		// only from the shooter passed as parent.
		const int w = weapon_create(&foe->pos, &vmd_identity_matrix, c.weapon_class, OBJ_INDEX(c.shooter));
		ASSERT_GE(w, 0);
		target(&Objects[w]);
		EXPECT_EQ(hud_squadmsg_is_target_order_valid(ATTACK_TARGET_ITEM), c.destroy_ok)
		    << c.weapon_class << " " << ship_of_obj(c.shooter).ship_name;
		for (const int order : {DISABLE_TARGET_ITEM, PROTECT_TARGET_ITEM, STAY_NEAR_TARGET_ITEM}) {
			EXPECT_FALSE(hud_squadmsg_is_target_order_valid(static_cast<size_t>(order))) << order;
		}
		if (c.destroy_ok) {
			// The target is stored as an object index, while the weapon's own record is found
			// through that object's instance. Changing the record therefore affects the weapon
			// already targeted.
			Weapons[Objects[w].instance].lssm_stage = 3;
			EXPECT_FALSE(hud_squadmsg_is_target_order_valid(ATTACK_TARGET_ITEM)) << "in subspace";
		}
	}
}

TEST_F(SquadOrdersTest, ShipTargetsTheOrderCannotApplyToAreRefused)
{
	object* foe = wingman("Foe", 1);
	ship& s = ship_of_obj(foe);
	target(foe);
	EXPECT_TRUE(hud_squadmsg_is_target_order_valid(DISABLE_TARGET_ITEM));
	// This flag stays set for the rest of the test. The later checks use other orders, which it
	// does not block: attack and disarm are still accepted below.
	s.flags.set(Ship::Ship_Flags::Disabled);
	EXPECT_FALSE(hud_squadmsg_is_target_order_valid(DISABLE_TARGET_ITEM)) << "already disabled";

	// Three states are walked through: no turrets, two turrets with no hits left between them, and
	// two turrets with 10 hits left. Only the last gives the order something to disarm.
	s.subsys_info[SUBSYSTEM_TURRET] = ship_subsys_info();
	EXPECT_FALSE(hud_squadmsg_is_target_order_valid(DISARM_TARGET_ITEM)) << "no turrets";
	s.subsys_info[SUBSYSTEM_TURRET].type_count = 2;
	EXPECT_FALSE(hud_squadmsg_is_target_order_valid(DISARM_TARGET_ITEM)) << "turrets all destroyed";
	s.subsys_info[SUBSYSTEM_TURRET].aggregate_current_hits = 10.0f;
	EXPECT_TRUE(hud_squadmsg_is_target_order_valid(DISARM_TARGET_ITEM));

	Squad_msg_mode = SM_MODE_SHIP_COMMAND;
	Msg_instance = foe->instance;
	EXPECT_FALSE(hud_squadmsg_is_target_order_valid(ATTACK_TARGET_ITEM)) << "the ship being commanded";
	// Msg_instance still names the foe here, so the acceptance that follows shows that a ship is
	// excluded as its own target only while the menu is in ship command mode.
	Squad_msg_mode = 0;
	EXPECT_TRUE(hud_squadmsg_is_target_order_valid(ATTACK_TARGET_ITEM));

	s.orders_allowed_against.erase(ATTACK_TARGET_ITEM);
	EXPECT_FALSE(hud_squadmsg_is_target_order_valid(ATTACK_TARGET_ITEM));
	// Put back so that the last refusal in this test comes from the buoy flag and not from the
	// missing permission.
	s.orders_allowed_against.insert(ATTACK_TARGET_ITEM);

	EXPECT_FALSE(hud_squadmsg_is_target_order_valid(DISABLE_SUBSYSTEM_ITEM)) << "no subsystem targeted";
	Ship_info[0].flags.set(Ship::Info_Flags::Navbuoy);
	EXPECT_FALSE(hud_squadmsg_is_target_order_valid(ATTACK_TARGET_ITEM)) << "a buoy";
}

TEST_F(SquadOrdersTest, OnlyShipsThatTakeOrdersAreOrderable)
{
	object* a = wingman("Alpha 1");
	ship& s = ship_of_obj(a);
	// This is the baseline. Each block below breaks one condition and restores it before the next,
	// so a refusal has a single cause.
	EXPECT_TRUE(hud_squadmsg_ship_valid(&s));
	EXPECT_FALSE(hud_squadmsg_ship_valid(Player_ship)) << "not the player";

	s.team = 1;
	EXPECT_FALSE(hud_squadmsg_ship_valid(&s));
	Msg_enemies = true;
	EXPECT_TRUE(hud_squadmsg_ship_valid(&s)) << "the menu for enemies";
	Msg_enemies = false;
	s.team = 0;

	auto accepted = s.orders_accepted;
	s.orders_accepted.clear();
	EXPECT_FALSE(hud_squadmsg_ship_valid(&s)) << "an empty order set";
	s.orders_accepted = accepted;

	a->flags.set(Object::Object_Flags::Player_ship);
	EXPECT_FALSE(hud_squadmsg_ship_valid(&s)) << "another player in single player";
	Game_mode = GM_MULTIPLAYER;
	EXPECT_TRUE(hud_squadmsg_ship_valid(&s));
	Game_mode = GM_NORMAL;
	a->flags.remove(Object::Object_Flags::Player_ship);

	Msg_shortcut_command = DEPART_ITEM;
	s.flags.set(Ship::Ship_Flags::Disabled);
	EXPECT_FALSE(hud_squadmsg_ship_valid(&s)) << "a disabled ship cannot depart";
	// Removed before the next check, since a disabled ship would be refused for Depart anyway and
	// would hide the effect of the erased order.
	s.flags.remove(Ship::Ship_Flags::Disabled);
	s.orders_accepted.erase(DEPART_ITEM);
	EXPECT_FALSE(hud_squadmsg_ship_valid(&s)) << "the shortcut order is not accepted";
	Msg_shortcut_command = -1;

	// This comes last and is not undone here, because TearDown puts the saved Ship_types back.
	Ship_types[0].flags.remove(Ship::Type_Info_Flags::AI_accept_player_orders);
	EXPECT_FALSE(hud_squadmsg_ship_valid(&s));
}

TEST_F(SquadOrdersTest, ADepartingWingIsNotOfferedEvenWithValidShips)
{
	const int w = make_wing("Alpha", {wingman("Alpha 1"), wingman("Alpha 2")});
	EXPECT_TRUE(hud_squadmsg_wing_valid(&Wings[w]));
	EXPECT_EQ(hud_squadmsg_count_wings(false), 1);
	Wings[w].flags.set(Ship::Wing_Flags::Departing);
	EXPECT_FALSE(hud_squadmsg_wing_valid(&Wings[w]));
	EXPECT_EQ(hud_squadmsg_count_wings(false), 0);
	// The wing's flag does not carry over to its members: both ships can still be ordered one by
	// one. The player's ship is not counted, or the result would be 3.
	EXPECT_EQ(hud_squadmsg_count_ships(false), 2);
}

// Scripts see each order carried out, with its recipient and order value, and an override drops it
// before any goal or history entry.
TEST_F(SquadOrdersTest, AnIssuedOrderReachesScriptsWhichMayTakeItOver)
{
	object* a = wingman("Alpha 1");
	hook_test::LuaActions lua;
	std::vector<std::string> seen;
	bool take_over = false;
	// The callbacks capture by reference, so setting take_over later changes the answer for the
	// second order without registering again. Both orders are recorded in seen, although only the
	// second is overridden.
	lua.override_action(*scripting::hooks::OnHudCommOrderIssued, [&] { return take_over; }, [&] {
		seen.push_back(std::string(hookvar::text_of("Name").c_str()) + "|" +
		               (hookvar::has_value("Target") ? "target" : "no target") + "|" +
		               (hookvar::has_value("Recipient") && hookvar::has_value("Order") ? "to and what" : "?"));
	});
	EXPECT_EQ(hud_squadmsg_send_ship_command(a->instance, STAY_NEAR_ME_ITEM, true, 2), 1);
	ASSERT_NE(goal_of(a), nullptr);
	const size_t entries = Squadmsg_history.size();
	take_over = true;
	object* foe = wingman("Bandit", 1, 0);
	// A hostile target makes the attack order valid, so the 0 returned below is due to the script
	// and not to a refused target.
	target(foe);
	EXPECT_EQ(hud_squadmsg_send_ship_command(a->instance, ATTACK_TARGET_ITEM, true, 2), 0);
	EXPECT_EQ(Squadmsg_history.size(), entries) << "a script's order leaves no history";
	ASSERT_EQ(seen.size(), 2u) << "asked once for each order";
	EXPECT_EQ(seen[0], std::string(hud_squadmsg_get_order_name(STAY_NEAR_ME_ITEM).c_str()) + "|no target|to and what");
	EXPECT_EQ(seen[1], std::string(hud_squadmsg_get_order_name(ATTACK_TARGET_ITEM).c_str()) + "|target|to and what");
}

TEST_F(SquadOrdersTest, ShipOrdersLeaveTheirGoalsHistoryAndProtection)
{
	object* a = wingman("Alpha 1");
	Missiontime = i2f(7);
	EXPECT_EQ(hud_squadmsg_send_ship_command(a->instance, STAY_NEAR_ME_ITEM, true, 2), 1);
	const ai_goal* g = goal_of(a);
	ASSERT_NE(g, nullptr);
	// Staying near the player becomes a goal to stay near a named ship, with the player's ship as
	// the target and the distance of 300 in float_data.
	EXPECT_EQ(g->ai_mode, AI_GOAL_STAY_NEAR_SHIP);
	EXPECT_FLOAT_EQ(g->float_data, 300.0f);
	EXPECT_STREQ(g->target_name, "Player");
	ASSERT_EQ(Squadmsg_history.size(), 1u);
	EXPECT_EQ(Squadmsg_history[0].order, STAY_NEAR_ME_ITEM);
	// The two ends of an order are stored differently: the recipient as an index into the parse
	// names, the sender as a ship instance.
	EXPECT_EQ(Squadmsg_history[0].order_to, get_parse_name_index("Alpha 1"));
	EXPECT_EQ(Squadmsg_history[0].order_from, Player_obj->instance);
	EXPECT_EQ(Squadmsg_history[0].order_time, i2f(7));

	object* fighter_foe = wingman("Bandit", 1, 0);
	object* cruiser_foe = wingman("Cruiser", 1, 1);
	// Both ships start protected and get the same order, so the different outcome comes from their
	// classes, 0 for the fighter and 1 for the cruiser.
	for (object* foe : {fighter_foe, cruiser_foe}) {
		foe->flags.set(Object::Object_Flags::Protected);
		target(foe);
		hud_squadmsg_send_ship_command(a->instance, ATTACK_TARGET_ITEM, true, 2);
	}
	EXPECT_FALSE(fighter_foe->flags[Object::Object_Flags::Protected]) << "a fighter loses its protection";
	EXPECT_TRUE(cruiser_foe->flags[Object::Object_Flags::Protected]) << "a cruiser keeps it";

	// Nothing protects the prize beforehand. The capture order must set the flag itself, the
	// reverse of what an attack order does to a fighter.
	object* prize = wingman("Prize", 1, 1);
	target(prize);
	hud_squadmsg_send_ship_command(a->instance, CAPTURE_TARGET_ITEM, true, 2);
	EXPECT_TRUE(prize->flags[Object::Object_Flags::Protected]);

	// Both orders below must be dropped before they are recorded, so the size taken here has to
	// hold to the end of the test.
	const size_t entries = Squadmsg_history.size();
	target(a);
	EXPECT_EQ(hud_squadmsg_send_ship_command(a->instance, PROTECT_TARGET_ITEM, true, 2), 0) << "protect itself";
	EXPECT_EQ(Squadmsg_history.size(), entries);

	object* friend_ship = wingman("Friend");
	target(friend_ship);
	hud_squadmsg_send_ship_command(a->instance, ATTACK_TARGET_ITEM, true, 2);
	EXPECT_EQ(Squadmsg_history.size(), entries) << "an invalid target gives no history";
}

TEST_F(SquadOrdersTest, AnAllFightersOrderWritesOneEntryAndLetsOneWingAnswer)
{
	std::vector<object*> leaders;
	for (const char* name : {"Alpha", "Beta", "Gamma"}) {
		const std::string one = std::string(name) + " 1";
		object* o = wingman(one.c_str());
		make_wing(name, {o});
		leaders.push_back(o);
	}
	hud_squadmsg_send_to_all_fighters(COVER_ME_ITEM);
	ASSERT_EQ(Squadmsg_history.size(), 1u);
	// An order to all fighters names no recipient, so -1 takes the place of a name index. Three
	// wings receive it, yet the history grows by one entry and not by three.
	EXPECT_EQ(Squadmsg_history[0].order_to, -1);
	EXPECT_EQ(Squadmsg_history[0].order, COVER_ME_ITEM);
	for (object* o : leaders) {
		const ai_goal* g = goal_of(o);
		ASSERT_NE(g, nullptr) << ship_of_obj(o).ship_name;
		EXPECT_EQ(g->ai_mode, AI_GOAL_GUARD);
	}
}

TEST_F(SquadOrdersTest, AWingNeverAttacksItsOwnShip)
{
	object* a1 = wingman("Alpha 1");
	object* a2 = wingman("Alpha 2");
	const int w = make_wing("Alpha", {a1, a2});
	a2->flags.set(Object::Object_Flags::Protected);
	// Being on team 1 makes a2 a valid target by side, which leaves its membership in the wing as
	// the reason for refusal. Its protection must also survive, so the order has to stop before
	// the step that strips it from fighters.
	ship_of_obj(a2).team = 1; // a turncoat in the wing
	target(a2);
	hud_squadmsg_send_wing_command(w, ATTACK_TARGET_ITEM, true, 2);
	EXPECT_EQ(goal_of(a1), nullptr);
	EXPECT_TRUE(Squadmsg_history.empty());
	EXPECT_TRUE(a2->flags[Object::Object_Flags::Protected]);
}

TEST_F(SquadOrdersTest, OrderQueriesHonourTheTimeWindowSubsystemAndName)
{
	wingman("Alpha 1");
	Missiontime = i2f(100);
	// Each order is added first and its target filled in by the next call. The pairs must stay
	// together, because the update goes to the order added last.
	hud_add_issued_order("Alpha 1", COVER_ME_ITEM);
	hud_update_last_order(nullptr, -1, -1);
	hud_add_issued_order("Alpha 1", DISABLE_SUBSYSTEM_ITEM);
	hud_update_last_order("Bandit", -1, 2);

	// The orders are now 11 seconds old. A window of 10 misses them, a window of 11 still includes
	// them, and 0 sets no limit. Order names are matched here without regard to case, unlike in
	// player_order_lookup().
	Missiontime = i2f(111);
	EXPECT_FALSE(hud_query_order_issued("Alpha 1", "Cover me", nullptr, 10, nullptr, nullptr));
	EXPECT_TRUE(hud_query_order_issued("Alpha 1", "cover ME", nullptr, 11, nullptr, nullptr));
	EXPECT_TRUE(hud_query_order_issued("Alpha 1", "Cover me", nullptr, 0, nullptr, nullptr));
	EXPECT_FALSE(hud_query_order_issued("Beta 1", "Cover me", nullptr, 0, nullptr, nullptr));
	EXPECT_FALSE(hud_query_order_issued("Alpha 1", "Destroy subsystem", "Bandit", 0, nullptr, nullptr))
	    << "a subsystem order needs its subsystem";

	warnings.clear();
	os::dialogs::set_warning_recorder(&warnings);
	EXPECT_FALSE(hud_query_order_issued("Alpha 1", "Dance", nullptr, 0, nullptr, nullptr));
	// The repeated query must fail again but add no second warning.
	EXPECT_FALSE(hud_query_order_issued("Alpha 1", "Dance", nullptr, 0, nullptr, nullptr));
	EXPECT_EQ(warnings.size(), 1u) << "an unknown order name is reported once";
}

TEST_F(SquadOrdersTest, AWingReinforcementArrivesThreeToFiveSecondsAfterTheCall)
{
	const int w = make_wing("Relief", {wingman("Relief 1")});
	Reinforcements.emplace_back("Relief");
	reinforcements& r = Reinforcements.back();
	// Leaves room for the 200 calls of the loop and the one at the end, so that running out of
	// uses cannot be the cause of a refusal.
	r.uses = 1000;
	std::set<int> delays;
	// The delay varies from call to call. Many calls let each of the three values turn up, and the
	// set drops the duplicates.
	for (int i = 0; i < 200; ++i) {
		// make_wing() left one ship present, and a wing with ships present cannot be called, so
		// the count is reset before each call.
		Wings[w].current_count = 0;
		const int before = r.num_uses;
		hud_squadmsg_call_reinforcement(r);
		EXPECT_EQ(r.num_uses, before + 1);
		// arrival_delay holds a time stamp in milliseconds, not a duration. Subtracting the
		// current stamp and dividing by 1000 gives whole seconds, so 4000 ms ahead counts as 4.
		delays.insert((Wings[w].arrival_delay - timestamp()) / 1000);
	}
	EXPECT_EQ(delays, (std::set<int>{3, 4, 5}));
	EXPECT_FALSE(Wings[w].flags[Ship::Wing_Flags::Reinforcement]);
	EXPECT_TRUE(Wings[w].flags[Ship::Wing_Flags::Reset_reinforcement]);
	ASSERT_FALSE(Log_entries.empty());
	EXPECT_EQ(Log_entries.back().type, LOG_PLAYER_CALLED_FOR_REINFORCEMENT);

	Wings[w].current_count = 1;
	const int uses = r.num_uses;
	hud_squadmsg_call_reinforcement(r);
	EXPECT_EQ(r.num_uses, uses) << "a wing still present cannot be called again";

	// A delay set on the reinforcement itself replaces the varying one, so the result is exactly
	// 7.
	r.arrival_delay = 7;
	Wings[w].current_count = 0;
	hud_squadmsg_call_reinforcement(r);
	EXPECT_EQ((Wings[w].arrival_delay - timestamp()) / 1000, 7);
}

TEST_F(SquadOrdersTest, ReinforcementsCountOnlyWhenTheirArrivalCanStillComeTrue)
{
	const auto saved_nodes = Sexp_nodes;
	// The table is cut down to a single node, which the arrival cue below refers to as node 0.
	// Writing that node's value decides the cue without evaluating a real expression.
	Sexp_nodes.assign(1, sexp_node());
	const bool list_was_set = Ship_arrival_list.next != nullptr;
	if (!list_was_set) {
		list_init(&Ship_arrival_list);
	}
	// This object lives on the stack but is linked into a global list, so it must be unlinked
	// before the test returns. The checks that follow are all EXPECTs, which do not leave early
	// and skip that cleanup.
	p_object lone;
	strcpy_s(lone.name, "Lone");
	lone.team = 0;
	lone.arrival_cue = 0;
	lone.flags.set(Mission::Parse_Object_Flags::SF_Reinforcement);
	list_append(&Ship_arrival_list, &lone);
	Reinforcements.emplace_back("Lone");
	Reinforcements.emplace_back("Nobody");

	warnings.clear();
	os::dialogs::set_warning_recorder(&warnings);
	struct Case {
		int value;
		int team;
		int used;
		int expected;
	};
	// The first row has a true cue, the right team and no use spent. Each other row changes one of
	// these and must give 0. Nobody matches no arriving ship or wing and adds nothing to any
	// count.
	const Case cases[] = {{SEXP_TRUE, 0, 0, 1},       {SEXP_FALSE, 0, 0, 0}, {SEXP_KNOWN_FALSE, 0, 0, 0},
	                      {SEXP_TRUE, 1, 0, 0},       {SEXP_TRUE, 0, 1, 0}};
	for (const Case& c : cases) {
		Sexp_nodes[0].value = c.value;
		Reinforcements[0].num_uses = c.used;
		EXPECT_EQ(hud_squadmsg_reinforcements_available(c.team), c.expected) << c.value << " " << c.team;
	}
	// The last row left the use spent, which would block the call below.
	Reinforcements[0].num_uses = 0;
	hud_squadmsg_call_reinforcement(Reinforcements[0]);
	EXPECT_FALSE(lone.flags[Mission::Parse_Object_Flags::SF_Reinforcement]);
	EXPECT_EQ(Reinforcements[0].num_uses, 1);
	EXPECT_GE((lone.arrival_delay - timestamp()) / 1000, 3);

	hud_squadmsg_call_reinforcement(Reinforcements[1]);
	EXPECT_EQ(Reinforcements[1].num_uses, 0) << "a name that is nothing calls nothing";
	os::dialogs::set_warning_recorder(nullptr);

	list_remove(&lone);
	if (!list_was_set) {
		// The list was unlinked before the test, so it goes back to null pointers and a later test
		// sees the same starting state.
		Ship_arrival_list.next = Ship_arrival_list.prev = nullptr;
	}
	Sexp_nodes = saved_nodes;
}

TEST_F(SquadOrdersTest, TheServerRefusesClientOrdersOutsideThatPlayersRights)
{
	object* sender = wingman("Client", 0);
	object* own = wingman("Own 1", 0);
	object* enemy = wingman("Enemy 1", 1);
	object* stubborn = wingman("Stubborn", 0);
	ship_of_obj(stubborn).orders_accepted.clear();
	const int own_wing = make_wing("Own", {own});
	const int enemy_wing = make_wing("Enemy", {enemy});
	Reinforcements.emplace_back("Nobody");

	constexpr int Client = 2;
	const player saved_player = Players[Client];
	player* const saved_m_player = Net_players[Client].m_player;
	// The sender is found through the player slot and its objnum, which leads to the ship whose
	// rights are checked. Both links have to be in place, or even the valid orders would be
	// refused.
	Players[Client].objnum = OBJ_INDEX(sender);
	Net_players[Client].m_player = &Players[Client];

	struct Case {
		int player;
		int kind;
		int index;
		int command;
		bool allowed;
		const char* what;
	};
	// The meaning of index depends on kind: a ship instance, a wing slot or a reinforcement slot,
	// while an order to all passes -1. The first three rows are the accepted ones. The others go
	// wrong in one place, often just past a table's end, as with MAX_SHIPS or Num_wings.
	const Case cases[] = {
	    {Client, SQUADMSG_KIND_SHIP, own->instance, COVER_ME_ITEM, true, "own ship"},
	    {Client, SQUADMSG_KIND_WING, own_wing, COVER_ME_ITEM, true, "own wing"},
	    {Client, SQUADMSG_KIND_ALL, -1, ENGAGE_ENEMY_ITEM, true, "all fighters"},
	    {Client, SQUADMSG_KIND_SHIP, own->instance, NO_ORDER_ITEM, false, "order 0"},
	    {Client, SQUADMSG_KIND_SHIP, own->instance, -1, false, "negative order"},
	    {Client, SQUADMSG_KIND_SHIP, own->instance, 100000, false, "order past the table"},
	    {Client, SQUADMSG_KIND_ALL, -1, 0, false, "order 0 to all"},
	    {Client, SQUADMSG_KIND_SHIP, -1, COVER_ME_ITEM, false, "negative ship"},
	    {Client, SQUADMSG_KIND_SHIP, MAX_SHIPS, COVER_ME_ITEM, false, "ship past the table"},
	    {Client, SQUADMSG_KIND_SHIP, MAX_SHIPS - 1, COVER_ME_ITEM, false, "unused ship slot"},
	    {Client, SQUADMSG_KIND_SHIP, enemy->instance, DEPART_ITEM, false, "enemy ship"},
	    {Client, SQUADMSG_KIND_SHIP, stubborn->instance, COVER_ME_ITEM, false, "ship refusing orders"},
	    {Client, SQUADMSG_KIND_SHIP, sender->instance, COVER_ME_ITEM, false, "the sender itself"},
	    {Client, SQUADMSG_KIND_WING, enemy_wing, DEPART_ITEM, false, "enemy wing"},
	    {Client, SQUADMSG_KIND_WING, Num_wings, COVER_ME_ITEM, false, "wing past the table"},
	    {Client, SQUADMSG_KIND_WING, -3, COVER_ME_ITEM, false, "negative wing"},
	    {Client, SQUADMSG_KIND_REINFORCEMENT, 0, 0, false, "another team's reinforcement"},
	    {Client, SQUADMSG_KIND_REINFORCEMENT, 1, 0, false, "reinforcement past the table"},
	    {Client, SQUADMSG_KIND_REINFORCEMENT, -1, 0, false, "negative reinforcement"},
	    {Client, 9, 0, COVER_ME_ITEM, false, "unknown kind"},
	    {-1, SQUADMSG_KIND_SHIP, own->instance, COVER_ME_ITEM, false, "no player"},
	    {MAX_PLAYERS, SQUADMSG_KIND_SHIP, own->instance, COVER_ME_ITEM, false, "player past the table"},
	    {Client + 1, SQUADMSG_KIND_SHIP, own->instance, COVER_ME_ITEM, false, "a slot without a player"},
	};
	// Empties the neighbouring slot for the last row, where the number is in range but no player
	// is attached.
	player* const saved_next = Net_players[Client + 1].m_player;
	Net_players[Client + 1].m_player = nullptr;
	for (const Case& c : cases) {
		EXPECT_EQ(hud_squadmsg_server_order_allowed(c.player, c.kind, c.index, c.command), c.allowed) << c.what;
	}
	// Turns the accepted wing row into a refusal by changing nothing but this flag.
	Wings[own_wing].flags.set(Ship::Wing_Flags::Departing);
	EXPECT_FALSE(hud_squadmsg_server_order_allowed(Client, SQUADMSG_KIND_WING, own_wing, COVER_ME_ITEM));

	// Whatever a packet holds, the check answers without reading outside its tables.
	uint32_t seed = 20261229u;
	// Returns a value from lo to hi with both ends included; hi must not be below lo. The unsigned
	// arithmetic wraps by design, and the shift drops the low bits, which repeat quickly in this
	// kind of generator. For next(0, 3) the remainder is taken by 4, giving 0 to 3.
	auto next = [&seed](int lo, int hi) {
		seed = seed * 1664525u + 1013904223u;
		return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
	};
	const int edges[] = {INT_MIN, -1, 0, 1, MAX_SHIPS - 1, MAX_SHIPS, MAX_WINGS, 1 << 20, INT_MAX};
	for (int i = 0; i < 4000; ++i) {
		// About one draw in four takes an edge value; the rest run from -2 to hi. The 8 is the
		// last index of edges, so it must change along with that list.
		auto pick = [&](int hi) { return next(0, 3) == 0 ? edges[next(0, 8)] : next(-2, hi); };
		const int kind = next(-1, 6);
		const int index = pick(MAX_SHIPS + 2);
		const int command = pick(static_cast<int>(Player_orders.size()) + 1);
		// About seven draws in eight use the valid client, since a bad player number would be
		// refused before the other fields matter.
		const int player_num = next(0, 7) == 0 ? pick(MAX_PLAYERS) : Client;
		const bool allowed = hud_squadmsg_server_order_allowed(player_num, kind, index, command);
		// Reinforcement calls are left out because their command is not used as an order index;
		// the table above passes 0 for it.
		if (allowed && kind != SQUADMSG_KIND_REINFORCEMENT) {
			EXPECT_GT(command, 0);
			EXPECT_LT(command, static_cast<int>(Player_orders.size()));
		}
	}

	// TearDown does not cover the player tables, so they are restored here.
	Net_players[Client + 1].m_player = saved_next;
	Net_players[Client].m_player = saved_m_player;
	Players[Client] = saved_player;
}

} // namespace
