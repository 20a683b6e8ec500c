// Calling in a support ship: its parse object, the queue of ships waiting for it and its arrival.

#include "mission_fixture.h"
#include "object/object.h"
#include "ship/ship.h"

namespace missiontest {
namespace {

class MissionSupportTest : public MissionTest {
  protected:
	void SetUp() override
	{
		MissionTest::SetUp();
		std::string objects;
		for (int i = 1; i <= 6; ++i) {
			objects += object_text(with({{"name", "Alpha " + std::to_string(i)}, {"location", std::to_string(i * 100) + ", 0, 0"}}));
		}
		ASSERT_TRUE(load("m.vt2", mission_text(objects))) << (warnings.empty() ? "" : warnings[0]);
		The_mission.support_ships.ship_class = 0;
	}
	static object* obj(int i)
	{
		ship* s = live(("Alpha " + std::to_string(i)).c_str());
		return s != nullptr ? &Objects[s->objnum] : nullptr;
	}
};

TEST_F(MissionSupportTest, TheQueueHoldsFiveShipsOnceEach)
{
	ASSERT_NE(obj(6), nullptr);
	mission_bring_in_support_ship(obj(1));
	ASSERT_TRUE(mission_is_support_ship_arriving());
	EXPECT_STREQ(Support_ship_pobj.name, "Support 1");
	EXPECT_EQ(Support_ship_pobj.team, Ships[obj(1)->instance].team);
	EXPECT_EQ(Support_ship_pobj.initial_velocity, 100);
	EXPECT_EQ(The_mission.support_ships.tally, 1);
	EXPECT_TRUE(ship_registry_exists("Support 1"));
	// The warp-in point is 800, give or take a tenth, from the requester.
	const float d = vm_vec_dist(&Support_ship_pobj.pos, &obj(1)->pos);
	EXPECT_GE(d, 0.9f * 800.0f * std::sqrt(2.01f) - 1.0f);
	EXPECT_LE(d, 1.1f * 800.0f * std::sqrt(2.01f) + 1.0f);

	for (int i : {2, 2, 3, 4, 5}) {
		mission_bring_in_support_ship(obj(i));
	}
	EXPECT_EQ(Num_arriving_repair_targets, 5);
	{
		// The debug log records only in a player's run.
		test::ScopedPlayerMode player;
		mission_bring_in_support_ship(obj(6));
	}
	EXPECT_EQ(Num_arriving_repair_targets, 5);
	EXPECT_FALSE(mission_is_repair_scheduled(obj(6)));
	EXPECT_TRUE(log_contains("Reached MAX_AI_GOALS trying to add repair request!"));

	EXPECT_TRUE(mission_remove_scheduled_repair(obj(3)));
	EXPECT_FALSE(mission_remove_scheduled_repair(obj(3)));
	EXPECT_FALSE(mission_is_repair_scheduled(obj(3)));
	EXPECT_STREQ(Arriving_repair_targets[2], "Alpha 4");
	EXPECT_TRUE(mission_is_repair_scheduled(obj(5)));
}

// The test class has no dock points, so the queue is emptied before the arrival: the ship arrives
// without rearm goals.
TEST_F(MissionSupportTest, TheSupportShipArrivesThreeToSixSecondsLater)
{
	mission_bring_in_support_ship(obj(1));
	mission_bring_in_support_ship(obj(2));
	mission_remove_scheduled_repair(obj(1));
	mission_remove_scheduled_repair(obj(2));
	frame(2900);
	EXPECT_EQ(live("Support 1"), nullptr);
	for (int i = 0; i < 40 && live("Support 1") == nullptr; ++i) {
		frame(100);
	}
	ship* support = live("Support 1");
	ASSERT_NE(support, nullptr) << (warnings.empty() ? "" : warnings[0]);
	EXPECT_TRUE(support->flags[Ship::Ship_Flags::Warped_support]);
	EXPECT_FALSE(mission_is_support_ship_arriving());
	EXPECT_EQ(Num_arriving_repair_targets, 0);
	EXPECT_TRUE(warnings.empty()) << warnings[0];
	for (const auto& g : Ai_info[support->ai_index].goals) {
		EXPECT_NE(g.ai_mode, AI_GOAL_REARM_REPAIR);
	}

	// The next one called in takes the next free number.
	mission_bring_in_support_ship(obj(3));
	EXPECT_STREQ(Support_ship_pobj.name, "Support 2");
}

} // namespace
} // namespace missiontest
