// The red-alert records in the campaign save: written with the campaign and read back by class
// and weapon name, so a reordered table still finds them.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "bmpman/bitmap_fixture.h"
#include "mission/missioncampaign.h"
#include "missionui/redalert.h"
#include "pilotfile/pilotfile.h"
#include "playerman/players.h"
#include "scripting/hook_test_actions.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

class RedAlertSaveTest : public ::testing::Test {
  protected:
	hook_test::LuaActions lua;
	RedAlertSaveTest()
	{
		std::filesystem::create_directories(folder.path("data/players"));
		folder.write_text("data/missions/trial.vc2", "$Name: Trial\n");
		folder.rescan();
		std::swap(saved_ships_, Ship_info);
		std::swap(saved_weapons_, Weapon_info);
		saved_campaign_ = Campaign;
		saved_player_ = Player;
		Players[0] = player();
		Player = &Players[0];
		strcpy(Player->callsign, "Alpha");
		Pilot.csg_reset_data(false);
		Campaign = campaign();
		strcpy(Campaign.filename, "trial");
		Campaign.num_missions = 2;
		Campaign.missions.resize(2);
	}
	~RedAlertSaveTest() override
	{
		red_alert_clear();
		std::swap(saved_ships_, Ship_info);
		std::swap(saved_weapons_, Weapon_info);
		Campaign = saved_campaign_;
		Player = saved_player_;
		Players[0] = player();
	}

	static void set_tables(std::initializer_list<const char*> ships, std::initializer_list<const char*> weapons)
	{
		Ship_info.clear();
		for (const char* n : ships) {
			Ship_info.emplace_back();
			strcpy(Ship_info.back().name, n);
		}
		Weapon_info.clear();
		for (const char* n : weapons) {
			Weapon_info.emplace_back();
			strcpy(Weapon_info.back().name, n);
		}
	}

	bmtest::ImageFolder folder;
	bmtest::LogCapture log;

  private:
	TQX_vector<ship_info> saved_ships_;
	TQX_vector<weapon_info> saved_weapons_;
	campaign saved_campaign_;
	player* saved_player_ = nullptr;
};

TEST_F(RedAlertSaveTest, RecordsComeBackByNameAfterTheTablesAreReordered)
{
	set_tables({"Dart", "Lance"}, {"Pulse Laser", "Slug Gun", "Seeker"});
	Red_alert_precursor_mission = "demo-02.vt2";
	Red_alert_ship_status.push_back({"Alpha 1", 42.5f, 1, {10.0f, 0.0f}, {5.0f}, {{1, 122}, {0, 1}}, {{2, 17}}});
	Red_alert_ship_status.push_back({"Alpha 2", 0.0f, RED_ALERT_DESTROYED_SHIP_CLASS, {}, {}, {}, {}});
	Red_alert_wing_status.push_back({"Alpha", 3, 4, 9, 1, 2, 0});
	ASSERT_TRUE(log.run([] { return Pilot.save_savefile(); }));

	red_alert_clear();
	Red_alert_precursor_mission.clear();
	set_tables({"Lance", "Dart"}, {"Seeker", "Pulse Laser", "Slug Gun"});
	ASSERT_TRUE(log.run([] { return Pilot.load_savefile(&Players[0], "trial"); }));
	EXPECT_EQ(Red_alert_precursor_mission, "demo-02.vt2");
	ASSERT_EQ(Red_alert_ship_status.size(), 2u);
	const red_alert_ship_status& a1 = Red_alert_ship_status[0];
	EXPECT_EQ(a1.name, "Alpha 1");
	EXPECT_FLOAT_EQ(a1.hull, 42.5f);
	EXPECT_EQ(a1.ship_class, 0) << "Lance, now first";
	EXPECT_EQ(a1.subsys_current_hits, (TQX_vector<float>{10.0f, 0.0f}));
	EXPECT_EQ(a1.subsys_aggregate_current_hits, (TQX_vector<float>{5.0f}));
	ASSERT_EQ(a1.primary_weapons.size(), 2u);
	EXPECT_EQ(a1.primary_weapons[0].index, 2) << "Slug Gun";
	EXPECT_EQ(a1.primary_weapons[0].count, 122);
	EXPECT_EQ(a1.primary_weapons[1].index, 1) << "Pulse Laser";
	ASSERT_EQ(a1.secondary_weapons.size(), 1u);
	EXPECT_EQ(a1.secondary_weapons[0].index, 0) << "Seeker";
	EXPECT_EQ(a1.secondary_weapons[0].count, 17);
	EXPECT_EQ(Red_alert_ship_status[1].ship_class, RED_ALERT_DESTROYED_SHIP_CLASS);
	ASSERT_EQ(Red_alert_wing_status.size(), 1u);
	EXPECT_EQ(Red_alert_wing_status[0].name, "Alpha");
	EXPECT_EQ(Red_alert_wing_status[0].latest_wave, 3);
	EXPECT_EQ(Red_alert_wing_status[0].wave_count, 4);
	EXPECT_EQ(Red_alert_wing_status[0].total_destroyed, 2);
}

} // namespace
