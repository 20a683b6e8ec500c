// Goals of ships and wings: slots and order, mission formulas, execution and purges; targets,
// ignore lists and orders.

#include "ai/ai_fixture.h"

#include <string>

#include "parse/parse_fixture.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "ship/awacs.h"

namespace {

using GF = AI::Goal_Flags;

// Exercises the goal lists of ships and wings, from adding an order to carrying it out or purging
// it, along with ignore lists, target choice and dock names. Goals come from scripts through
// order_at(), from mission formulas through goal_formula(), and from player and internal calls;
// ai_process_mission_orders() then sorts them and acts on the result. While the fixture is up,
// nan_forever() stands in for the plus operator, so a formula with a sum has a NaN value. Sexp
// nodes, operator table and wings are global, so TearDown() resets them.
int nan_forever(int, int, int)
{
	return SEXP_NAN_FOREVER;
}

class AiGoalsTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		sexp_nodes_close();
		init_sexp();
		// The table is indexed from FIRST_OP. The old entry is saved, because a replacement left
		// in place would change sums in later tests too.
		saved_plus_ = Sexp_operator_functions[OP_PLUS - FIRST_OP];
		Sexp_operator_functions[OP_PLUS - FIRST_OP] = nan_forever;
		Missiontime = 0;
	}
	void TearDown() override
	{
		Sexp_operator_functions[OP_PLUS - FIRST_OP] = saved_plus_;
		init_sexp();
		sexp_nodes_close();
		stop_parse();
		Num_wings = 0;
		for (auto& w : Wings) {
			w.clear();
		}
		AiShipTest::TearDown();
	}

	// The formula cell of an "add-goal" argument: its first element is the goal operator.
	static int goal_formula(const std::string& goal)
	{
		// Each call loads new text, so the cell it returns should be used before the next call.
		// The tests do so by passing it straight on.
		load_table_text("(add-goal \"Alpha\" " + goal + ")", "test.vt2");
		const int root = get_sexp_main();
		// The root cell is the add-goal operator. One step on is "Alpha", and the second step
		// reaches the cell that holds the goal.
		return CDR_or_none(CDR_or_none(root));
	}

	// Adds a script order at the given mission time.
	static void order_at(ai_info* aip, fix time, ai_goal_mode mode, const char* target, int priority)
	{
		// A new goal takes its time from the mission clock, so setting the clock decides how old
		// the goal is.
		Missiontime = time;
		ai_add_ship_goal_scripting(mode, -1, priority, target, aip, 0, 0.0f);
	}

	sexp_operator_function saved_plus_ = nullptr;
};

TEST_F(AiGoalsTest, AFullListReplacesItsOldestInactiveGoal)
{
	object* objp = create(0, "Alpha");
	ai_info* aip = &ai_of(objp);
	// The orders fill the slots in turn, so each time ends up in the slot of the same index.
	const fix times[MAX_AI_GOALS] = {500, 100, 100, 300, 400};
	for (const fix t : times) {
		order_at(aip, t, AI_GOAL_CHASE_ANY, nullptr, 50);
	}
	aip->active_goal = 1;
	order_at(aip, 900, AI_GOAL_STAY_STILL, nullptr, 50);
	EXPECT_EQ(aip->goals[2].ai_mode, AI_GOAL_STAY_STILL) << "slot 1 is active; of the equal times the lower slot";
	EXPECT_EQ(aip->goals[1].ai_mode, AI_GOAL_CHASE_ANY);

	aip->goals[3].flags.set(GF::Purge_when_new_goal_added);
	// Frees slot 4, so the next order needs no replacement; slot 3 must be marked for purging all
	// the same.
	ai_remove_ship_goal(aip, 4);
	order_at(aip, 950, AI_GOAL_CHASE_ANY, nullptr, 50);
	EXPECT_EQ(aip->goals[4].time, 950);
	EXPECT_TRUE(aip->goals[3].flags[GF::Purge]) << "every allocation marks goals that purge on a new goal";
}

TEST_F(AiGoalsTest, GoalsSortByHoldOverridePriorityThenAge)
{
	struct G {
		ai_goal_mode mode;
		int priority;
		fix time;
		bool hold, override_;
	};
	struct Case {
		G a, b;
		int expected;
	};
	// Results read as for qsort: -1 puts a before b, 1 puts it after. In the first case a is the
	// older goal, so it goes second. In the fourth, hold outweighs both the override and a
	// priority of 200 against 1.
	const Case cases[] = {
	    {{AI_GOAL_CHASE, 50, 1, false, false}, {AI_GOAL_CHASE, 50, 2, false, false}, 1},     // newer first
	    {{AI_GOAL_PLAY_DEAD, 50, 1, false, false}, {AI_GOAL_CHASE, 40, 2, false, true}, -1}, // play dead beats override
	    {{AI_GOAL_CHASE, 10, 1, false, true}, {AI_GOAL_CHASE, 90, 2, false, false}, -1},     // override beats priority
	    {{AI_GOAL_CHASE, 200, 1, true, true}, {AI_GOAL_CHASE, 1, 2, false, false}, 1},       // hold sorts last
	    {{AI_GOAL_CHASE, 60, 1, false, false}, {AI_GOAL_CHASE, 60, 1, false, false}, 0},
	};
	for (const Case& c : cases) {
		ai_goal a;
		ai_goal b;
		for (auto [g, d] : {std::pair<ai_goal*, const G*>{&a, &c.a}, {&b, &c.b}}) {
			g->ai_mode = d->mode;
			g->priority = d->priority;
			g->time = d->time;
			g->flags.set(GF::Goal_on_hold, d->hold).set(GF::Goal_override, d->override_);
		}
		EXPECT_EQ(ai_goal_priority_compare(&a, &b), c.expected) << c.a.priority << " vs " << c.b.priority;
	}

	object* objp = create(0, "Alpha");
	ai_info* aip = &ai_of(objp);
	order_at(aip, 10, AI_GOAL_CHASE_ANY, nullptr, 30);
	aip->goals[0].flags.set(GF::Goal_on_hold);
	prioritize_goals(aip);
	EXPECT_EQ(aip->goals[0].signature, -1) << "with every live goal on hold the ship has no goal";
	// The held goal has sorted behind the four empty slots into the last one.
	EXPECT_EQ(aip->goals[4].ai_mode, AI_GOAL_CHASE_ANY);
}

TEST_F(AiGoalsTest, OrderPrioritiesAreClampedAndInternalGoalsCarryTheirOwn)
{
	object* alpha = create(0, "Alpha");
	create(0, "Beta", vm_vec_new(0.0f, 0.0f, 500.0f));
	ai_info* aip = &ai_of(alpha);
	order_at(aip, 1, AI_GOAL_CHASE, "Beta", 0);
	order_at(aip, 2, AI_GOAL_CHASE, "Beta", 500);
	EXPECT_EQ(aip->goals[0].priority, MIN_GOAL_PRIORITY);
	EXPECT_EQ(aip->goals[1].priority, MAX_GOAL_PRIORITY);

	// Takes no priority argument; it is worked out from the kind of order. The internal call below
	// takes none either and gets the maximum with override.
	ai_add_ship_goal_player(ai_goal_type::PLAYER_SHIP, AI_GOAL_STAY_NEAR_SHIP, -1, "Beta", aip);
	EXPECT_EQ(aip->goals[2].priority, PLAYER_PRIORITY_SUPPORT_LOW);
	char beta[] = "Beta";
	ai_add_goal_ship_internal(aip, AI_GOAL_UNDOCK, beta, -1, -1, 0);
	EXPECT_EQ(aip->goals[3].priority, MAX_GOAL_PRIORITY);
	EXPECT_TRUE(aip->goals[3].flags[GF::Goal_override]);

	// A script order to dock with a ship that is not there is refused instead of reaching Ships[-1].
	os::dialogs::set_warning_recorder(&warnings);
	// Slots 0 to 3 are taken by now, so an accepted order would have gone into slot 4.
	ai_add_ship_goal_scripting(AI_GOAL_DOCK, AIS_DOCK_0, 50, "Nobody", aip, 0, 0.0f, 0, -1);
	EXPECT_EQ(aip->goals[4].ai_mode, AI_GOAL_NONE);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Nobody"), std::string::npos);
}

TEST_F(AiGoalsTest, FormulaGoalsClampPrioritiesDropNanAndNeverTargetTheirActor)
{
	object* alpha = create(0, "Alpha");
	create(0, "Beta", vm_vec_new(0.0f, 0.0f, 500.0f));
	ai_info* aip = &ai_of(alpha);

	// The 500 is clamped on the way in, and the (true) after it sets Target_own_team.
	ai_add_ship_goal_sexp(goal_formula("(ai-chase \"Beta\" 500 (true))"), ai_goal_type::EVENT_SHIP, aip);
	EXPECT_EQ(aip->goals[0].ai_mode, AI_GOAL_CHASE);
	EXPECT_EQ(aip->goals[0].priority, MAX_GOAL_PRIORITY);
	EXPECT_TRUE(aip->goals[0].flags[GF::Target_own_team]);
	EXPECT_STREQ(aip->goals[0].target_name, "Beta");

	os::dialogs::set_warning_recorder(&warnings);
	// The sum does not come to 3 here: the fixture has replaced plus with nan_forever().
	ai_add_ship_goal_sexp(goal_formula("(ai-chase \"Beta\" (+ 1 2))"), ai_goal_type::EVENT_SHIP, aip);
	EXPECT_EQ(ai_goal_num(aip->goals), 1) << "a NaN priority adds nothing";
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("add-goal tried to add ai-chase with a NaN priority; aborting..."), std::string::npos);

	ai_add_ship_goal_sexp(goal_formula("(ai-chase \"Alpha\" 50)"), ai_goal_type::EVENT_SHIP, aip);
	EXPECT_EQ(ai_goal_num(aip->goals), 1) << "the actor is never its own target";
	ai_add_ship_goal_sexp(goal_formula("(ai-fly-to-ship \"Beta\" 20)"), ai_goal_type::EVENT_SHIP, aip);
	ai_add_ship_goal_sexp(goal_formula("(ai-waypoints \"Path\" 20 (false) 1)"), ai_goal_type::EVENT_SHIP, aip);
	// The formula gave no distance, so the default of 300 is used.
	EXPECT_FLOAT_EQ(aip->goals[1].float_data, 300.0f);
	// The formula counts waypoints from 1, the goal stores them from 0.
	EXPECT_EQ(aip->goals[2].int_data, 0);

	bool more = false;
	// The goal was added with 500, yet a formula with 200 finds it, because the stored priority is
	// the clamped one. The call returns the slot, here 0.
	EXPECT_EQ(ai_remove_goal_sexp_sub(goal_formula("(ai-chase \"Someone\" 200)"), aip->goals, more), 0)
	    << "removal matches mode and priority, not the target";
	EXPECT_EQ(aip->goals[0].ai_mode, AI_GOAL_NONE);
}

TEST_F(AiGoalsTest, AChaseWaitsOnHoldForItsTargetToArrive)
{
	object* alpha = create(0, "Alpha");
	ai_info* aip = &ai_of(alpha);
	// The name is registered without a ship behind it, so the order can tell a late arrival from
	// an unknown name.
	ship_registry_add("Late", ShipStatus::NOT_YET_PRESENT);
	ai_add_ship_goal_sexp(goal_formula("(ai-chase \"Late\" 80)"), ai_goal_type::EVENT_SHIP, aip);

	ai_process_mission_orders(OBJ_INDEX(alpha), aip);
	const int held = ai_find_goal_index(aip->goals, AI_GOAL_CHASE);
	ASSERT_GE(held, 0);
	EXPECT_TRUE(aip->goals[held].flags[GF::Goal_on_hold]);
	// Nothing else is in the list, so any index above 0 means that it was sorted behind empty
	// slots.
	EXPECT_GT(held, 0) << "a goal on hold sorts behind the empty slots";
	EXPECT_EQ(aip->active_goal, AI_ACTIVE_GOAL_NONE);

	object* late = create(0, "Late", vm_vec_new(0.0f, 0.0f, 800.0f));
	Ships[late->instance].team = 1;
	// The second run finds the ship, lifts the hold, sorts the goal back to slot 0 and starts the
	// chase.
	ai_process_mission_orders(OBJ_INDEX(alpha), aip);
	EXPECT_FALSE(aip->goals[0].flags[GF::Goal_on_hold]);
	EXPECT_EQ(aip->active_goal, 0);
	EXPECT_EQ(aip->mode, AIM_CHASE);
	EXPECT_EQ(aip->target_objnum, OBJ_INDEX(late));

	obj_delete(OBJ_INDEX(late));
	obj_merge_created_list();
	// The registry status tells a target still to come from one that has left: the first puts the
	// goal on hold, the second ends it. Here it is set by hand.
	Ship_registry[static_cast<size_t>(ship_registry_get_index("Late"))].status = ShipStatus::EXITED;
	ai_process_mission_orders(OBJ_INDEX(alpha), aip);
	EXPECT_EQ(aip->goals[0].ai_mode, AI_GOAL_NONE) << "a departed target ends the goal";
}

TEST_F(AiGoalsTest, AnIgnoreOrderPurgesGoalsAgainstItsTargetEverywhere)
{
	object* alpha = create(0, "Alpha");
	object* gamma = create(0, "Gamma", vm_vec_new(100.0f, 0.0f, 0.0f));
	object* beta = create(0, "Beta", vm_vec_new(0.0f, 0.0f, 500.0f));
	// The wing has to be counted, as a walk over the wings in use would not reach it otherwise.
	Num_wings = 1;
	strcpy_s(Wings[0].name, "Gold");
	ai_info* gaip = &ai_of(gamma);
	ai_add_ship_goal_sexp(goal_formula("(ai-chase \"Beta\" 50)"), ai_goal_type::EVENT_SHIP, gaip);
	ai_add_ship_goal_sexp(goal_formula("(ai-disarm-ship \"Beta\" 50)"), ai_goal_type::EVENT_SHIP, gaip);
	// Three goals name the same ship, but only chasing and disarming go against it, so this one
	// must survive.
	ai_add_ship_goal_sexp(goal_formula("(ai-guard \"Beta\" 50)"), ai_goal_type::EVENT_SHIP, gaip);
	Wings[0].num_waves = 2;
	ai_add_wing_goal_sexp(goal_formula("(ai-chase \"Beta\" 50)"), ai_goal_type::EVENT_WING, &Wings[0]);

	ai_info* aip = &ai_of(alpha);
	ai_add_ship_goal_sexp(goal_formula("(ai-ignore \"Beta\" 50)"), ai_goal_type::EVENT_SHIP, aip);
	ai_process_mission_orders(OBJ_INDEX(alpha), aip);

	EXPECT_TRUE(is_ignore_object(aip, OBJ_INDEX(beta)));
	EXPECT_TRUE(beta->flags[Object::Object_Flags::Protected]);
	EXPECT_EQ(aip->goals[0].ai_mode, AI_GOAL_NONE) << "the ignore goal is done once it took effect";
	// Only the mark is checked. Gamma's own orders are not processed here, so its marked goals are
	// still in their slots.
	EXPECT_TRUE(gaip->goals[0].flags[GF::Purge]);
	EXPECT_TRUE(gaip->goals[1].flags[GF::Purge]);
	EXPECT_FALSE(gaip->goals[2].flags[GF::Purge]) << "guarding the ignored ship stays";
	EXPECT_TRUE(Wings[0].ai_goals[0].flags[GF::Purge]);

	ai_attack_object(alpha, beta);
	EXPECT_FALSE(is_ignore_object(aip, OBJ_INDEX(beta))) << "an attack order lifts the ignore";
	EXPECT_FALSE(beta->flags[Object::Object_Flags::Protected]);
	EXPECT_EQ(aip->target_objnum, OBJ_INDEX(beta));
}

TEST_F(AiGoalsTest, NewerIgnoresHoldSevenAndDropTheOldest)
{
	object* me = create(0, "Me");
	ai_info* aip = &ai_of(me);
	std::vector<object*> others;
	for (int i = 0; i < 9; ++i) {
		others.push_back(create(0, nullptr, vm_vec_new(100.0f * static_cast<float>(i + 1), 0.0f, 0.0f)));
	}
	for (int i = 0; i < 8; ++i) {
		// Eight ships go into a list of seven, so adding the last one pushes out the first.
		ai_ignore_object(me, others[static_cast<size_t>(i)], 1);
	}
	// Ignoring the same ship again must not take a second entry; if it did, the ship at index 1
	// would drop out and the loop below would fail.
	ai_ignore_object(me, others[7], 1);
	EXPECT_FALSE(is_ignore_object(aip, OBJ_INDEX(others[0]))) << "the eighth drops the oldest";
	for (int i = 1; i < 8; ++i) {
		EXPECT_TRUE(is_ignore_object(aip, OBJ_INDEX(others[static_cast<size_t>(i)]))) << i;
	}
	// Returns the number of entries left after compacting.
	EXPECT_EQ(compact_ignore_new_objects(aip, 0), MAX_IGNORE_NEW_OBJECTS) << "the repeat kept one entry";

	obj_delete(OBJ_INDEX(others[3]));
	obj_merge_created_list();
	EXPECT_EQ(compact_ignore_new_objects(aip, 0), MAX_IGNORE_NEW_OBJECTS - 1) << "a gone object leaves the list";
	ai_ignore_object(me, others[8], 0);
	EXPECT_TRUE(is_ignore_object(aip, OBJ_INDEX(others[8]), 1));

	os::dialogs::set_warning_recorder(&warnings);
	const int before = aip->target_objnum;
	ai_attack_object(me, me);
	EXPECT_EQ(aip->target_objnum, before);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Me was told to attack itself!"), std::string::npos);
}

TEST_F(AiGoalsTest, TheNearestEnemyIsWeightedByTypeAndCrowding)
{
	object* me = create(0, "Me");
	object* near_one = create(0, "Near", vm_vec_new(0.0f, 0.0f, 300.0f));
	object* far_one = create(0, "Far", vm_vec_new(0.0f, 0.0f, 400.0f));
	Ships[near_one->instance].team = 1;
	Ships[far_one->instance].team = 1;
	// Ship visibility by team is worked out by the AWACS pass.
	awacs_process();
	const int mask = 1 << 1;
	EXPECT_EQ(get_nearest_objnum(OBJ_INDEX(me), mask, -1, 2500.0f, 3, false), OBJ_INDEX(near_one));

	// Two attackers raise Near's weight to 300 x 2: Far wins.
	object* helper1 = create(0, "H1", vm_vec_new(50.0f, 0.0f, 0.0f));
	object* helper2 = create(0, "H2", vm_vec_new(-50.0f, 0.0f, 0.0f));
	ai_of(helper1).target_objnum = OBJ_INDEX(near_one);
	ai_of(helper2).target_objnum = OBJ_INDEX(near_one);
	// Counts ships by their current target, so setting target_objnum on the two helpers is enough.
	EXPECT_EQ(num_enemies_attacking(OBJ_INDEX(near_one)), 2);
	// Near now weighs 300 * 2 = 600 against Far's 400. With a limit of 3 it could still be chosen,
	// so the weight alone decides.
	EXPECT_EQ(get_nearest_objnum(OBJ_INDEX(me), mask, -1, 2500.0f, 3, false), OBJ_INDEX(far_one));
	// With a limit of 2, Near is already full and drops out whatever its weight.
	EXPECT_EQ(get_nearest_objnum(OBJ_INDEX(me), mask, -1, 2500.0f, 2, false), OBJ_INDEX(far_one))
	    << "a target at its attacker limit is never chosen";

	ai_info* aip = &ai_of(me);
	aip->choose_enemy_timestamp = timestamp(0);
	EXPECT_GE(find_enemy(OBJ_INDEX(me), 2500.0f, 3), 0);
	EXPECT_EQ(find_enemy(OBJ_INDEX(me), 2500.0f, 3), -1) << "the second call in a frame is paced";
	// find_enemy() only returns its choice; making it the target is left to the caller.
	EXPECT_EQ(aip->target_objnum, -1);
}

TEST_F(AiGoalsTest, DockNamesAreBoundedAndStoredOnce)
{
	// The name table is shared by the whole program, so names from elsewhere must go before
	// anything is counted.
	ai_dock_names_reset();
	const char* first = ai_add_dock_name("Bay One");
	// Names match without regard to case. The same pointer comes back, and the first spelling is
	// kept.
	EXPECT_EQ(ai_add_dock_name("BAY ONE"), first);
	EXPECT_STREQ(first, "Bay One");
	os::dialogs::set_warning_recorder(&warnings);
	// Longer than a name may be, so it is cut to NAME_LENGTH - 1 characters, which leaves room for
	// the terminator.
	const std::string long_name(40, 'x');
	EXPECT_EQ(strlen(ai_add_dock_name(long_name.c_str())), static_cast<size_t>(NAME_LENGTH - 1));
	for (int i = Num_ai_dock_names; i < MAX_AI_DOCK_NAMES; ++i) {
		EXPECT_NE(ai_add_dock_name(("Point " + std::to_string(i)).c_str()), nullptr);
	}
	// A full table gives null, not an older entry, so a caller has to check the result.
	EXPECT_EQ(ai_add_dock_name("One Too Many"), nullptr);
	EXPECT_EQ(Num_ai_dock_names, MAX_AI_DOCK_NAMES);
	// One warning for the name that was cut and one for the name that found no room.
	EXPECT_EQ(warnings.size(), 2u);
}

} // namespace
