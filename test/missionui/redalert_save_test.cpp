// The red-alert records in the campaign save: written with the campaign and read back by class
// and weapon name, so a reordered table still finds them.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "bmpman/bitmap_fixture.h"
#include "mission/missioncampaign.h"
#include "missionui/redalert.h"
#include "pilotfile/pilotfile.h"
#include "playerman/players.h"
#include "scripting/hook_test_actions.h"
#include "ship/ship.h"
#include "test_util.h"
#include "text_mutation.h"
#include "weapon/weapon.h"

namespace {

// Every test runs on globals that the fixture takes over: the ship and weapon tables, the
// campaign, the player slot and the pilot file in a temporary folder. A test fills the red-alert
// lists, saves them through Pilot, clears them and loads the campaign save again. The constructor
// sets up a blank pilot and campaign, and the destructor hands the tables, the campaign and the
// player pointer back for later suites.
class RedAlertSaveTest : public ::testing::Test {
  protected:
	hook_test::LuaActions lua;
	RedAlertSaveTest()
	{
		// The player folder and the mission file are made before the rescan, so that the file
		// system knows them when the save is written.
		std::filesystem::create_directories(folder.path("data/players"));
		folder.write_text("data/missions/trial.vc2", "$Name: Trial\n");
		folder.rescan();
		// Swapping with the empty members parks the real tables in the fixture without copying
		// them; the same two swaps in the destructor bring them back.
		std::swap(saved_ships_, Ship_info);
		std::swap(saved_weapons_, Weapon_info);
		saved_campaign_ = Campaign;
		saved_player_ = Player;
		Players[0] = player();
		Player = &Players[0];
		// The callsign and the campaign file name below together give the save its name,
		// Alpha.trial.csg, which the mutation test opens by path.
		strcpy(Player->callsign, "Alpha");
		Pilot.csg_reset_data(false);
		Campaign = campaign();
		strcpy(Campaign.filename, "trial");
		// The count and the size of the mission list must agree, here two of each.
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

	// Only the names are filled in, as the save finds classes and weapons by name. The position in
	// each list becomes the index that the records hold, so a second call with another order
	// stands for an edited table.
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
	// By the tables above, class 1 is Lance, primary 1 is Slug Gun with count 122, primary 0 is
	// Pulse Laser with count 1, and secondary 2 is Seeker with 17.
	Red_alert_ship_status.push_back({"Alpha 1", 42.5f, 1, {10.0f, 0.0f}, {5.0f}, {{1, 122}, {0, 1}}, {{2, 17}}});
	// This class value is a marker and no index into the ship table, so it has to come back
	// unchanged while real classes are translated by name.
	Red_alert_ship_status.push_back({"Alpha 2", 0.0f, RED_ALERT_DESTROYED_SHIP_CLASS, {}, {}, {}, {}});
	Red_alert_wing_status.push_back({"Alpha", 3, 4, 9, 1, 2, 0});
	ASSERT_TRUE(log.run([] { return Pilot.save_savefile(); }));

	// With the lists and the mission name emptied, whatever the checks find below can only have
	// come from the file.
	red_alert_clear();
	Red_alert_precursor_mission.clear();
	// Each entry moves: Lance goes from 1 to 0, Slug Gun from 1 to 2, Pulse Laser from 0 to 1 and
	// Seeker from 2 to 0. A reader that kept the raw numbers would fail on the class and on the
	// weapons.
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

TEST_F(RedAlertSaveTest, MutatedRedAlertRecordsNeverCrashTheReader)
{
	set_tables({"Dart", "Lance"}, {"Pulse Laser", "Seeker"});
	Red_alert_precursor_mission = "demo-02.vt2";
	// The class alternates 0, 1, 0, so the save refers to both ships of the table.
	for (int i = 0; i < 3; ++i) {
		Red_alert_ship_status.push_back(
		    {"Alpha " + std::to_string(i + 1), 30.0f, i % 2, {1.0f, 2.0f}, {3.0f}, {{0, 1}}, {{1, 9}}});
	}
	Red_alert_wing_status.push_back({"Alpha", 2, 3, 6, 0, 1, 0});
	ASSERT_TRUE(log.run([] { return Pilot.save_savefile(); }));
	const std::string path = folder.path("data/players/Alpha.trial.csg");
	const std::string csg = test::TempConfigFolder::read(path);
	static const char* const pieces[] = {"\xff\xff\xff\x7f", "\x11\x00", "\x00\x00\x00\x00", "\x80", "\x05\x00\x00\x00"};
	// The fixed seed gives the same 150 mutations on each run, so a failing round can be repeated.
	std::mt19937 rng(144);
	for (int i = 0; i < 150; ++i) {
		// Every round starts from the intact save in csg, so damage does not pile up and each file
		// stays close to a valid one.
		test::TempConfigFolder::write(path, test::mutate_text(csg, rng, pieces));
		red_alert_clear();
		// The result is ignored on purpose, since a damaged file may be refused or still load.
		// What counts is that the lists left behind keep to their limits.
		log.run([] { return Pilot.load_savefile(&Players[0], "trial"); });
		ASSERT_LE(Red_alert_ship_status.size(), static_cast<size_t>(MAX_SHIPS));
		ASSERT_LE(Red_alert_wing_status.size(), static_cast<size_t>(MAX_WINGS));
		for (const auto& ras : Red_alert_ship_status) {
			for (const auto* list : {&ras.primary_weapons, &ras.secondary_weapons}) {
				for (const wep_t& w : *list) {
					ASSERT_TRUE(w.index >= 0 && w.index < 2) << "only weapons the table has";
				}
			}
		}
	}
}

} // namespace
