// Ships and wings arriving during the mission, and the ships present at its start.

#include "mission_fixture.h"

#include "ai/ai.h"
#include "ai/aigoals.h"

namespace missiontest {
namespace {

// Passed as an object's "keys" to make it the player's start. Each mission in these tests holds
// one such object.
const std::string Player = "+Flags: ( \"player-start\" )\n";

class MissionArrivalTest : public MissionTest {
  protected:
	// The player and a hostile wing "Beta" of two waves of two, the first arriving at load.
	bool load_beta_waves(const std::string& more_wing_keys = "")
	{
		std::string objects = object_text(with({{"keys", Player}}));
		for (const char* n : {"Beta 1", "Beta 2"}) {
			// The ships' own cues are false, yet both arrive at load: for a ship in a wing the
			// wing's cue decides, and that one is true.
			objects += object_text(
				with({{"name", n}, {"team", "Hostile"}, {"location", "0, 0, 800"}, {"arrival_cue", "( false )"}}));
		}
		// With threshold 0 the second wave waits until no ship of the first is left. Names go on
		// counting across waves, so the second wave is "Beta 3" and "Beta 4".
		const std::string wing = "$Name: Beta\n$Waves: 2\n$Wave Threshold: 0\n$Special Ship: 0\n"
		                         "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n"
		                         "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n"
		                         "$Ships: ( \"Beta 1\" \"Beta 2\" )\n" +
		                         more_wing_keys;
		return load("m.vt2", mission_text(objects, wing));
	}
	// Destroys the first wave's two ships and runs a frame, so the next wave comes in.
	void destroy_first_wave()
	{
		// Both ships must be alive when this is called, because the result of live() is used at
		// once without a null check.
		for (const char* n : {"Beta 1", "Beta 2"}) {
			ship* s = live(n);
			// The flag only marks the object. ship_cleanup() records the ship as destroyed, and
			// the object itself goes in the delete pass below.
			Objects[s->objnum].flags.set(Object::Object_Flags::Should_be_dead);
			ship_cleanup(static_cast<int>(s - Ships), SHIP_DESTROYED);
		}
		// A caller may come here straight from load without having run a frame, so new objects are
		// merged first and the delete pass can find them.
		obj_merge_created_list();
		obj_delete_all_that_should_be_dead();
		frame(100);
	}
};

TEST_F(MissionArrivalTest, DelayRunsFromTheFirstTrueCue)
{
	// The arrival value carries a line break and a second key, so the delay lands directly below
	// the arrival location in the mission text.
	object_entry late = with({{"name", "Late"}, {"location", "0, 0, 300"}, {"arrival", "Hyperspace\n+Arrival Delay: 5"}});
	ASSERT_TRUE(load("m.vt2", mission_text(object_text(with({{"keys", Player}})) + object_text(late))));
	EXPECT_EQ(live("Late"), nullptr) << "the delay starts at load";
	Game_mode |= GM_IN_MISSION;
	// The two frames add up to 5100 ms: 4900 is still short of the 5 second delay, and the next
	// 200 pass it.
	frame(4900);
	EXPECT_EQ(live("Late"), nullptr);
	frame(200);
	ASSERT_NE(live("Late"), nullptr);
	EXPECT_TRUE(mission_log_get_time(LOG_SHIP_ARRIVED, "Late", nullptr, nullptr));
	EXPECT_EQ(mission_parse_get_arrival_ship("Late"), nullptr) << "it left the arrival list";
}

// A ship whose departure cue is true warps out, unless its engines are disrupted: then it waits.
TEST_F(MissionArrivalTest, DisruptedEnginesHoldADepartureUntilTheyRecover)
{
	std::string objects = object_text(with({{"keys", Player}}));
	for (const char* n : {"Leaver", "Jammed"}) {
		objects += object_text(with({{"name", n}, {"location", "0, 0, 500"}, {"departure_cue", "( true )"}}));
	}
	ASSERT_TRUE(load("m.vt2", mission_text(objects)));
	ship* jammed = live("Jammed");
	ASSERT_NE(jammed, nullptr);
	// The bit is set before the first mission frame. The cue is true from the start, so without it
	// this ship would warp out in that frame as "Leaver" does.
	jammed->subsys_disrupted_flags |= 1 << SUBSYSTEM_ENGINE;
	Game_mode |= GM_IN_MISSION;
	frame(100);
	// "Leaver" is the control: same cue and same frame, but working engines.
	EXPECT_EQ(Ai_info[live("Leaver")->ai_index].mode, AIM_WARP_OUT);
	EXPECT_NE(Ai_info[jammed->ai_index].mode, AIM_WARP_OUT);
	// Clearing the bits is enough. The departure was put off and not dropped, so the next frame
	// orders the warp out.
	jammed->subsys_disrupted_flags = 0;
	frame(100);
	EXPECT_EQ(Ai_info[jammed->ai_index].mode, AIM_WARP_OUT);
}

TEST_F(MissionArrivalTest, AShipThatCannotArriveWarnsOnce)
{
	// The false cue keeps the ship on the arrival list through load, which lets the test set its
	// flag and then turn the cue true by hand.
	object_entry never = with({{"name", "Never"}, {"location", "0, 0, 300"}, {"arrival_cue", "( false )"}});
	ASSERT_TRUE(load("m.vt2", mission_text(object_text(with({{"keys", Player}})) + object_text(never))));
	p_object* p = mission_parse_get_arrival_ship("Never");
	ASSERT_NE(p, nullptr);
	p->flags.set(Mission::Parse_Object_Flags::SF_Cannot_arrive);
	p->arrival_cue = Locked_sexp_true;
	Game_mode |= GM_IN_MISSION;
	// Five frames with a true cue are five tries, so a warning given at each try would be counted
	// five times.
	for (int i = 0; i < 5; ++i) {
		frame(100);
	}
	EXPECT_EQ(warnings_containing("Warning: Ship Never cannot arrive. Ship not created."), 1);
	EXPECT_EQ(live("Never"), nullptr);
}

TEST_F(MissionArrivalTest, AFullShipTableLeavesTheParseObjectWaitingWithOneWarning)
{
	object_entry later = with({{"name", "Later"}, {"location", "0, 0, 300"}, {"arrival_cue", "( false )"}});
	ASSERT_TRUE(load("m.vt2", mission_text(object_text(with({{"keys", Player}})) + object_text(later))));
	// Counting starts at 1 because the player already holds one slot: MAX_SHIPS - 1 fillers take
	// the rest.
	for (int i = 1; i < MAX_SHIPS; ++i) {
		ASSERT_GE(ship_create(&vmd_identity_matrix, &vmd_zero_vector, 0, ("Filler " + std::to_string(i)).c_str()), 0);
	}
	p_object* p = mission_parse_get_arrival_ship("Later");
	ASSERT_NE(p, nullptr);
	// With this flag the ship would be refused as in AShipThatCannotArriveWarnsOnce, and the full
	// table would not be what holds it back.
	p->flags.remove(Mission::Parse_Object_Flags::SF_Cannot_arrive);
	p->arrival_cue = Locked_sexp_true;
	Game_mode |= GM_IN_MISSION;
	for (int i = 0; i < 3; ++i) {
		frame(100);
	}
	EXPECT_EQ(warnings_containing("Ship Later could not be created"), 1);
	EXPECT_EQ(mission_parse_get_arrival_ship("Later"), p) << "still waiting";

	// Room again: it arrives at the next try.
	obj_merge_created_list();
	// One free slot is enough. The cue is still true and the parse object still on the list, so
	// the next frame's try succeeds.
	Objects[Ships[1].objnum].flags.set(Object::Object_Flags::Should_be_dead);
	obj_delete_all_that_should_be_dead();
	frame(100);
	EXPECT_NE(live("Later"), nullptr);
}

TEST_F(MissionArrivalTest, WingWavesArriveAtTheThresholdWithNewNames)
{
	ASSERT_TRUE(load_beta_waves());
	::wing* beta = &Wings[find_wing_name("Beta")];
	EXPECT_EQ(beta->current_wave, 1);
	EXPECT_EQ(beta->current_count, 2);
	ASSERT_NE(live("Beta 1"), nullptr);
	ASSERT_NE(live("Beta 2"), nullptr);

	Game_mode |= GM_IN_MISSION;
	frame(100);
	EXPECT_EQ(beta->current_wave, 1) << "two ships are still above the threshold";
	destroy_first_wave();
	EXPECT_EQ(beta->current_wave, 2);
	EXPECT_NE(live("Beta 3"), nullptr);
	EXPECT_NE(live("Beta 4"), nullptr);
	EXPECT_EQ(mission_log_get_count(LOG_WING_ARRIVED, "Beta", nullptr), 1) << "the first wave came at load";
}

// The wing keeps its orders while waves remain; each ship of each wave takes a copy.
TEST_F(MissionArrivalTest, EveryWaveOfAWingTakesTheWingsOrders)
{
	ASSERT_TRUE(load_beta_waves("$AI Goals: ( goals ( ai-chase-any 80 ) )\n"));
	// Counts the orders that match in both mode and priority, so a lost copy shows as 0 and a
	// doubled one as 2.
	const auto orders_of = [this](const char* name) {
		const ship* s = live(name);
		EXPECT_NE(s, nullptr) << name;
		int chase = 0;
		// The loop needs some goal array even when the ship is missing. It then walks entry 0, and
		// the null test inside keeps the count at 0.
		for (const ai_goal& g : s != nullptr ? Ai_info[s->ai_index].goals : Ai_info[0].goals) {
			chase += s != nullptr && g.ai_mode == AI_GOAL_CHASE_ANY && g.priority == 80 ? 1 : 0;
		}
		return chase;
	};
	EXPECT_EQ(orders_of("Beta 1"), 1);
	EXPECT_EQ(orders_of("Beta 2"), 1);

	Game_mode |= GM_IN_MISSION;
	destroy_first_wave();
	EXPECT_EQ(orders_of("Beta 3"), 1);
	EXPECT_EQ(orders_of("Beta 4"), 1);
}

TEST_F(MissionArrivalTest, ShipsDestroyedBeforeTheMissionCountAsDestroyed)
{
	// No frame is run in this test: load alone must register the ship as exited and write its log
	// entry.
	object_entry wreck = with({{"name", "Wreck"}, {"location", "0, 0, 300"}, {"keys", "+Destroy At: 30\n"}});
	ASSERT_TRUE(load("m.vt2", mission_text(object_text(with({{"keys", Player}})) + object_text(wreck))));
	const ship_registry_entry* e = ship_registry_get("Wreck");
	ASSERT_NE(e, nullptr);
	EXPECT_EQ(e->status, ShipStatus::EXITED);
	EXPECT_GE(ship_find_exited_ship_by_name("Wreck"), 0);
	// Starts at -1 so that the 0 checked below can only have come from the log.
	fix when = -1;
	EXPECT_TRUE(mission_log_get_time(LOG_SHIP_DESTROYED, "Wreck", nullptr, &when));
	EXPECT_EQ(when, 0);
}

TEST_F(MissionArrivalTest, WingShipDockedToAShipOutsideAnyWingHeadsItsWingsList)
{
	// Both docker and dockee name the point "front", so the one bay added here serves both ships.
	add_front_dock_bay();
	std::string objects = object_text(with({{"keys", Player}}));
	objects += object_text(with({{"name", "Depot"}, {"location", "0, 0, 900"},
	                             {"keys", "+Docked With: Beta 2\n$Docker Point: front\n$Dockee Point: front\n"}}));
	for (const char* n : {"Beta 1", "Beta 2"}) {
		// Ship cues and wing cue are all false, so "Beta 2" can be present at load only through
		// its dock with "Depot".
		objects += object_text(with({{"name", n}, {"location", "0, 0, 800"}, {"arrival_cue", "( false )"}}));
	}
	const std::string wing = "$Name: Beta\n$Waves: 1\n$Wave Threshold: 0\n$Special Ship: 0\n"
	                         "$Arrival Location: Hyperspace\n$Arrival Cue: ( false )\n"
	                         "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n"
	                         "$Ships: ( \"Beta 1\" \"Beta 2\" )\n";
	// The result is kept and asserted only after the bay is removed. A failed ASSERT returns at
	// once and would leave the model changed for later tests.
	const bool loaded = load("m.vt2", mission_text(objects, wing));
	pm->n_docks = 0;
	pm->docking_bays.reset();
	ASSERT_TRUE(loaded);
	const auto& beta = Wings[wing_name_lookup("Beta")];
	ASSERT_EQ(beta.current_count, 1);
	ASSERT_NE(live("Beta 2"), nullptr);
	// "Beta 2" is second in the wing's $Ships list but holds index 0, as the list is filled from
	// the front by arrival. "Beta 1" is still waiting, so the next entry is -1.
	EXPECT_EQ(beta.ship_index[0], live("Beta 2") - Ships);
	EXPECT_EQ(beta.ship_index[1], -1);
}

TEST_F(MissionArrivalTest, WingGoalThatIsNotAnOrderIsLeftOutAtItsLine)
{
	// The string "Beta" stands where a bracketed order is expected, in front of a valid order.
	ASSERT_TRUE(load_beta_waves("$AI Goals: ( goals \"Beta\" ( ai-chase-any 89 ) )\n"));
	EXPECT_EQ(warnings_containing("An AI goal of wing Beta is not an order; it is left out."), 1);
	// Counting the file and line prefix as well shows that the one warning carries its place.
	EXPECT_EQ(warnings_containing("m.vt2(line "), 1);
	const ship* beta = live("Beta 1");
	ASSERT_NE(beta, nullptr);
	int chases = 0;
	for (const ai_goal& g : Ai_info[beta->ai_index].goals) {
		chases += g.ai_mode == AI_GOAL_CHASE_ANY ? 1 : 0;
	}
	EXPECT_EQ(chases, 1) << "the order after it is kept";
}

} // namespace
} // namespace missiontest
