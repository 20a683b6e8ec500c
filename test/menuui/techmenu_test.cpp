/*
 * Checks the tech room in two halves. The first writes intel tables as text, has
 * techroom_intel_init read them, and compares the entries in Intel_info, the recorded warnings and
 * the log with what the tables say. The second fills Ship_info with classes that have model files,
 * steps through the ship list while counting textured models, and checks how fast a model turns.
 * Both work on the engine's globals, so each fixture resets or sets aside that state before a test
 * and puts it right afterwards, and the files must be written before the engine reads them.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "iff_defs/shell_table_fixture.h"
#include "menuui/techmenu.h"
#include "model/model.h"
#include "model/qmf_writer.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "test_util.h"
#include "text_mutation.h"
#include "ui/ui_fixture.h"
#include "weapon/weapon.h"

namespace {

class IntelTableTest : public ShellTableTest {
  protected:
	void SetUp() override
	{
		ShellTableTest::SetUp();
		techroom_intel_reset();
		// With a recorder set, warnings are collected in warnings_ for the test to read. The
		// engine holds a pointer to this member, so TearDown takes it back before the fixture is
		// destroyed.
		os::dialogs::set_warning_recorder(&warnings_);
	}
	void TearDown() override
	{
		os::dialogs::set_warning_recorder(nullptr);
		techroom_intel_reset();
		ShellTableTest::TearDown();
	}
	void read_tables()
	{
		start();
		test::ScopedPlayerMode player;
		if (!outwnd_is_open()) {
			load_filter_info();
			outwnd_init();
		}
		// Cleared just before the read, so that logged() finds only lines from this read.
		outwnd_clear_log_history();
		techroom_intel_init();
	}
	static bool logged(const std::string& text)
	{
		for (const auto& entry : outwnd_get_log_history()) {
			if (entry.text.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}
	std::vector<std::string> warnings_;
};

const char* const Base_intel = "#Intel\n"
                               "$Entry:\n$Name: Concord\n$Anim: concord_anim\n$AlwaysInTechRoom: YES\n"
                               "$Description:\nThe fleet.\n$end_multi_text\n"
                               "$Custom data:\n+Val: colour blue\n$end_custom_data\n"
                               "$Entry:\n$Name: Drift\n$Anim: none\n$Description:\nIce.\n$end_multi_text\n"
                               "#end\n";

TEST_F(IntelTableTest, IntelTableIsReadOverSpeciesTableWithItsModules)
{
	table("species.tbl", "#Intel\n$Entry:\n$Name: Old\n#end\n");
	table("intel.tbl", Base_intel);
	// The module tries three cases. "concord" matches the base entry in another case and changes
	// only its listing, so its animation, description and custom data survive; "Nobody" has
	// +nocreate but no entry to change and is skipped; "Reach" is new and goes to the end. Two
	// base entries and one new one make three.
	table("late-intl.tbm", "$Entry:\n$Name: concord\n+nocreate\n$AlwaysInTechRoom: NO\n"
	                       "$Entry:\n$Name: Nobody\n+nocreate\n$Anim: x\n"
	                       "$Entry:\n$Name: Reach\n$AlwaysInTechRoom: YES\n#end\n");
	read_tables();
	EXPECT_TRUE(logged("Intel.tbl was found! Using that instead of Species.tbl...\n"));
	EXPECT_TRUE(logged("Partial entry for [Nobody] found, but it does not already exist. Skipping!"));
	ASSERT_EQ(intel_info_size(), 3);
	EXPECT_EQ(intel_info_lookup("Old"), -1) << "species.tbl is not read";
	EXPECT_EQ(intel_info_lookup("CONCORD"), 0);
	EXPECT_EQ(intel_info_lookup(nullptr), -1);
	const intel_data& concord = Intel_info[0];
	EXPECT_STREQ(concord.anim_filename, "concord_anim");
	EXPECT_EQ(concord.desc, "The fleet.");
	EXPECT_EQ(concord.custom_data.at("colour"), "blue");
	EXPECT_EQ(concord.flags, 0) << "the module hid what the base table always listed";
	EXPECT_EQ(Intel_info[1].flags, 0) << "no $AlwaysInTechRoom: not listed";
	EXPECT_EQ(Intel_info[2].flags, IIF_IN_TECH_DATABASE | IIF_DEFAULT_IN_TECH_DATABASE);

	// A mission lists the drift; the reset takes it away again and keeps the table's choices.
	Intel_info[1].flags |= IIF_IN_TECH_DATABASE;
	// The reset rebuilds the current listing from IIF_DEFAULT_IN_TECH_DATABASE: the drift lacks
	// that flag and loses its listing, while Reach has it and stays listed.
	tech_reset_to_default();
	EXPECT_EQ(Intel_info[1].flags, 0);
	EXPECT_EQ(Intel_info[0].flags, 0);
	EXPECT_EQ(Intel_info[2].flags & IIF_IN_TECH_DATABASE, IIF_IN_TECH_DATABASE);
}

TEST_F(IntelTableTest, SpeciesTableServesWithoutIntelTableAndBadEntriesAreReported)
{
	// The first Vex is created in spite of +nocreate, which draws a warning in a base table. The
	// second is reported as a duplicate but kept, and $Bogus then ends the reading before Lost,
	// which leaves two entries.
	table("species.tbl", "$Entry:\n$Name: Vex\n+nocreate\n$Entry:\n$Name: Vex\n$Anim: b\n$Bogus: 1\n"
	                     "$Entry:\n$Name: Lost\n#end\n");
	read_tables();
	ASSERT_EQ(intel_info_size(), 2) << "duplicates are kept; reading stops at the stray token";
	EXPECT_EQ(intel_info_lookup("vex"), 0) << "the first of two";
	EXPECT_STREQ(Intel_info[1].anim_filename, "b");
	std::string all;
	for (const auto& w : warnings_) {
		all += w + "\n";
	}
	EXPECT_NE(all.find("+nocreate flag used for intel entry in non-modular table"), std::string::npos) << all;
	EXPECT_NE(all.find("Duplicate entry Vex in species.tbl!"), std::string::npos) << all;
	EXPECT_NE(all.find("Missing required token: [$Entry]. Found [$Bogus: 1"), std::string::npos) << all;
}

const char* const Fuzz_pieces[] = {"$Entry:\n", "$Name: ", "+nocreate\n", "$Anim: ", "$AlwaysInTechRoom: ",
                                   "$Description:\n", "$end_multi_text\n", "$Custom data:\n", "+Val: ",
                                   "$end_custom_data\n", "#end\n", "#Intel\n", "YES", "\"", "\xff", "\n",
                                   "0123456789012345678901234567890123456789"};

TEST_F(IntelTableTest, FuzzMutatedIntelTablesNeverCrash)
{
	start();
	std::mt19937 rng(20261229);
	const int rounds = test::sanitizer_build ? 40 : 150;
	Cmdline_noparseerrors = 1;
	for (int round = 0; round < rounds; ++round) {
		table("intel.tbl", test::mutate_text(Base_intel, rng, Fuzz_pieces));
		// Without the reset, entries from earlier rounds would still be in Intel_info and the
		// checks below would not be about this round's text alone.
		techroom_intel_reset();
		try {
			techroom_intel_init();
		} catch (const os::dialogs::DialogException&) {
			// A fatal table error ends the read, as it ends the game for a player.
		}
		for (const auto& ii : Intel_info) {
			ASSERT_LT(strlen(ii.name), sizeof(ii.name)) << "round " << round;
			ASSERT_LT(strlen(ii.anim_filename), sizeof(ii.anim_filename)) << "round " << round;
		}
	}
	Cmdline_noparseerrors = 0;
}

// The tech room over twenty ship classes, each with a model of its own.
class TechRoomTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		// The real classes are set aside here and moved back in TearDown. The clear makes the list
		// empty whatever the move left in it.
		saved_ships_ = std::move(Ship_info);
		Ship_info.clear();
		saved_player_ = Player;
		pilot_ = player();
		Player = &pilot_;
		for (const char* frame : {"slider0000", "slider0001", "slider0002"}) {
			folder_.write(std::string("data/interface/") + frame + ".png", imgtest::png(imgtest::image::solid(20, 20, 0xffffffff)));
		}
		folder_.write("data/interface/TechShipData.png", imgtest::png(imgtest::image::solid(640, 480, 0x000000ff)));
		folder_.put("data/interface/TechShipData-M.png", imgtest::png(imgtest::image::solid(640, 480, 0xffffffff), 1));
		const qmf::bytes model = qmf::write(qmf::single(qmf::box(2.0f)));
		Ship_info.clear();
		Ship_info.resize(20);
		for (int i = 0; i < 20; ++i) {
			const std::string name = "ship" + std::to_string(i) + ".qmf";
			folder_.write_text("data/models/" + name, std::string(model.begin(), model.end()));
			ship_info& si = Ship_info[static_cast<size_t>(i)];
			snprintf(si.name, sizeof(si.name), "Ship %d", i);
			strcpy(si.qmf_file, name.c_str());
			si.flags.set(Ship::Info_Flags::In_tech_database);
		}
		folder_.rescan();
		model_free_all();
	}
	void TearDown() override
	{
		// The tech room is closed while its models and the test's classes still exist; only then
		// are the models freed and the saved classes moved back. Player must be restored too,
		// since it points into this fixture.
		techroom_close();
		model_free_all();
		Ship_info = std::move(saved_ships_);
		Player = saved_player_;
		Tab = TECH_TAB_SHIPS;
	}

	bmtest::ImageFolder folder_;
	uitest::ScopedUiInput input_;
	TQX_vector<ship_info> saved_ships_;
	player* saved_player_ = nullptr;
	player pilot_;
};

TEST_F(TechRoomTest, SteppingThroughTwentyShipsKeepsAtMostNineModelsTextured)
{
	techroom_init();
	ASSERT_EQ(Ship_list.size(), 20u);
	int most = 0;
	for (int step = 0; step < 20; ++step) {
		EXPECT_EQ(Cur_entry, step);
		EXPECT_GE(Techroom_modelnum, 0);
		EXPECT_EQ(Techroom_modelnum, Ship_list[static_cast<size_t>(step)].model_num);
		int textured = 0;
		for (const auto& e : Ship_list) {
			textured += e.textures_loaded;
		}
		most = std::max(most, textured);
		// The limit is checked at each step, not just at the end. Going forward only, the count
		// peaks at 5: at step 10, for example, entries 6 to 10 are textured.
		EXPECT_LE(textured, 9) << "step " << step;
		tech_next_entry();
	}
	EXPECT_EQ(most, 5) << "stepping forward keeps the selection and the four before it";
	EXPECT_EQ(Cur_entry, 0) << "past the end wraps to the first entry";
	tech_prev_entry();
	EXPECT_EQ(Cur_entry, 19) << "before the first wraps to the last";
}

TEST_F(TechRoomTest, ModelsTurnOnceInTheirClassRevolutionTime)
{
	Ship_info[1].flags.set(Ship::Info_Flags::Cruiser);
	Ship_info[2].flags.set(Ship::Info_Flags::Capital);
	Ship_info[3].flags.set(Ship::Info_Flags::Cruiser);
	Ship_info[3].flags.set(Ship::Info_Flags::Capital);
	struct turn_case {
		int ship;
		bool weapon;
		float seconds;
	};
	// The class factors multiply: from a base of 5.2 seconds a cruiser takes 1.7 times as long
	// (8.84), a capital ship 3 times (15.6), and a class with both flags 5.1 times (26.52). A
	// weapon takes 15.6 with no ship index.
	const turn_case cases[] = {{0, false, 5.2f}, {1, false, 8.84f}, {2, false, 15.6f}, {3, false, 26.52f}, {-1, true, 15.6f}};
	for (const auto& c : cases) {
		const float t = techroom_revolution_time(c.ship, c.weapon);
		EXPECT_NEAR(t, c.seconds, 1e-3f) << c.ship;
		// One turn in 100 frames lands back at the start.
		Techroom_ship_rot = 0.0f;
		for (int f = 0; f < 100; ++f) {
			techroom_advance_rotation(t / 100.0f, t);
		}
		// Rounding over 100 additions may end just above 0 or just below PI2, so the distance to
		// the nearer end is what counts.
		EXPECT_NEAR(std::min(Techroom_ship_rot, PI2 - Techroom_ship_rot), 0.0f, 1e-3f) << c.ship;
		EXPECT_LE(Techroom_ship_rot, PI2);
	}
	// A long frame is brought back below a full turn.
	Techroom_ship_rot = 0.0f;
	// Three and a half turns are 7 * PI; taking off three whole turns leaves PI. Taking off a
	// single turn would leave 5 * PI, so one call must cope with several.
	techroom_advance_rotation(5.2f * 3.5f, 5.2f);
	EXPECT_NEAR(Techroom_ship_rot, PI, 1e-2f);
}

} // namespace
