// Artillery strikes in flight: their targets held by handle, their lifetime within one mission,
// bounded names from the table, and the strike table reader under mutation.

#include "ship/class_tables_fixture.h"

#include "hud/hudartillery.h"
#include "hud/hudmessage.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "text_mutation.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// The smallest weapon tables that define the two names the strike tables refer to.
const char* const Weapon_tables = "#Primary Weapons\n$Name: Laser\n#End\n"
                            "#Secondary Weapons\n$Name: Missile\n#End\n"
                            "$Player Weapon Precedence: ( \"Laser\" )\n";

// One strike with nearly every field, then a +nocreate block for Light placed before the block
// that creates Light, so the reader also meets a change to an entry that does not exist yet.
const char* const Base_ssm = "$SSM: Heavy\n+Weapon: Missile\n+Min Count: 2\n+Max Count: 5\n+WarpEffect: 0\n"
                             "+WarpRadius: 30\n+WarpTime: 6\n+Min Radius: 100\n+Max Radius: 200\n"
                             "+Offset: 10\n+Shape: Sphere\n+HUD Message: YES\n+Custom Message: Incoming\n"
                             "$SSM: Light\n+nocreate\n+Count: 3\n"
                             "$SSM: Light\n+Weapon: Laser\n+Count: 1\n+Shape: Point\n#end\n";

// Fragments for the mutator: real keywords to land in wrong places, numbers that are negative,
// huge, not a number or too large for 32 bits, and a lone quote and a byte outside ASCII.
const char* const Pieces[] = {"$SSM:", "+Weapon:", "+nocreate", "+Min Count:", "+Max Count:", "+WarpEffect:",
                              "+WarpTime:", "+Shape:", "+Custom Message:", "#end", "-1", "1e9", "nan",
                              "999999999999", "\n", " ", "\"", "\xff", "Missile", "Circle"};

std::string mutate(const std::string& text, std::mt19937& rng)
{
	return test::mutate_text(text, rng, Pieces);
}

class ArtilleryTest : public ClassTablesTest {
  protected:
	void SetUp() override
	{
		ClassTablesTest::SetUp();
		obj_init();
	}
	void TearDown() override
	{
		// Strikes refer to both the strike table and their target objects, and all of these are
		// global, so each test leaves them empty.
		Ssm_info.clear();
		Ssm_strikes.clear();
		obj_delete_all();
		ClassTablesTest::TearDown();
	}

	// Writes both tables, loads them and returns the text reported on the way. Weapons must be
	// loaded before ssm_init, because strikes look their weapon up by name.
	std::string load(const std::string& ssm)
	{
		table("weapons.tbl", Weapon_tables);
		table("ssm.tbl", ssm);
		Cmdline_noparseerrors = 1;
		// Starts capturing before the load so that reports from either table are included.
		test::ReportCapture capture;
		load_all();
		ssm_init();
		return capture.reports();
	}

	// Creates a bare point object on the z axis and returns its index in Objects.
	static int target_at(float z)
	{
		const vec3d pos = vm_vec_new(0.0f, 0.0f, z);
		return obj_create(OBJ_POINT, -1, -1, nullptr, &pos, 1.0f, {}, false);
	}
};

} // namespace

TEST_F(ArtilleryTest, StrikeTableNamesAndMessagesKeepTheirTerminator)
{
	const std::string long_name(40, 'N');
	const std::string long_text(40, 'm');
	const std::string reports =
	    load("$SSM: " + long_name + "\n+Weapon: Missile\n+Custom Message: " + long_text + "\n#end\n");
	ASSERT_EQ(Ssm_info.size(), 1u);
	// The fields hold NAME_LENGTH bytes with the terminator, so one character less than that
	// survives.
	EXPECT_EQ(std::string(Ssm_info[0].name), long_name.substr(0, NAME_LENGTH - 1));
	EXPECT_EQ(std::string(Ssm_info[0].custom_message), long_text.substr(0, NAME_LENGTH - 1));
}

// A warp hole needs at least four seconds; a value that is no number gets them too.
TEST_F(ArtilleryTest, ShortOrNonNumericWarpTimesBecomeFourSeconds)
{
	// Comparing nan with a number is false, so a plain "less than four" test would let it through;
	// the second strike covers that.
	const std::string reports =
	    load("$SSM: Short\n+Weapon: Missile\n+WarpTime: 3\n$SSM: Odd\n+Weapon: Missile\n+WarpTime: nan\n#end\n");
	ASSERT_EQ(Ssm_info.size(), 2u);
	EXPECT_FLOAT_EQ(Ssm_info[0].warp_time, 4.0f);
	EXPECT_FLOAT_EQ(Ssm_info[1].warp_time, 4.0f);
	// The report quotes the value read from the table, 3, not the 4 that replaced it.
	EXPECT_NE(reports.find("found '3.000000' in SSM strike [Short]"), std::string::npos) << reports;
}

TEST_F(ArtilleryTest, UnknownWeaponIsReportedWithFileAndLine)
{
	const std::string reports = load("$SSM: A\n+Weapon: Missile\n$SSM: B\n+Weapon: Nothing\n#end\n");
	EXPECT_NE(reports.find("Unknown weapon [Nothing] for SSM strike [B]"), std::string::npos) << reports;
	EXPECT_NE(reports.find("ssm.tbl"), std::string::npos) << reports;
	// The unknown name stands on the fourth line of the table: two lines for strike A, then the
	// $SSM line of B, then its weapon.
	EXPECT_NE(reports.find("line 4"), std::string::npos) << reports;
	// Strike B is dropped and A stays, so one bad entry does not cost the others.
	ASSERT_EQ(Ssm_info.size(), 1u);
}

// A strike outlives neither its target nor its mission.
TEST_F(ArtilleryTest, StrikesDropWithTheirTargetAndAtLevelStart)
{
	load(Base_ssm);
	ASSERT_GE(ssm_info_lookup("Heavy"), 0);
	const vec3d start = vmd_zero_vector;

	const int doomed = target_at(2000.0f);
	ssm_create(&Objects[doomed], &start, 0, nullptr, 1);
	ASSERT_EQ(Ssm_strikes.size(), 1u);
	EXPECT_EQ(Ssm_strikes.back().sinfo.target.objp_or_null(), &Objects[doomed]);
	obj_delete(doomed);
	// The new object may get the slot just freed. A strike that kept a plain index would then
	// carry on against this one, while a handle notices the change.
	const int squatter = target_at(500.0f);
	ssm_process();
	EXPECT_TRUE(Ssm_strikes.empty()) << "a dead target takes its strike with it";

	// Warp holes that open much later keep the strikes waiting.
	ssm_firing_info plan;
	plan.count = 2;
	plan.ssm_index = 0;
	plan.target = object_h(squatter);
	// One start position and one delay stamp for each of the plan's two shots; the vectors have to
	// match count.
	plan.start_pos.assign(2, start);
	plan.delay_stamp.assign(2, _timestamp(100000));
	ssm_create(&Objects[squatter], &start, 0, &plan, 1);
	ssm_create(&Objects[squatter], &start, 0, &plan, 1);
	ASSERT_EQ(Ssm_strikes.size(), 2u);
	// The stamps lie 100 seconds ahead, so processing has nothing to fire and must keep both
	// strikes.
	ssm_process();
	EXPECT_EQ(Ssm_strikes.size(), 2u) << "waiting for their warp holes";
	ssm_level_init();
	EXPECT_TRUE(Ssm_strikes.empty()) << "a new mission starts without the last one's strikes";
}

TEST_F(ArtilleryTest, CustomMessageIsShownAsTextNotFormat)
{
	// Read as a format, %s and %n would use arguments that were never passed, so the message has
	// to come out unchanged.
	load("$SSM: Odd\n+Weapon: Missile\n+Custom Message: 100%s %n done\n#end\n");
	const int target = target_at(1000.0f);
	const vec3d start = vmd_zero_vector;
	ssm_create(&Objects[target], &start, 0, nullptr, 1);
	EXPECT_EQ(hud_last_message(), "100%s %n done");
}

TEST_F(ArtilleryTest, MutatedStrikeTablesNeverCrash)
{
	std::FILE* saved = stderr;
	stderr = std::fopen("/dev/null", "w");
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	// A fixed seed, so every run goes through the same 150 pairs of tables and a failing round can
	// be repeated.
	std::mt19937 rng(20261228);
	for (int round = 0; round < 150; ++round) {
		Ssm_info.clear();
		reset_tables();
		table("weapons.tbl", Weapon_tables);
		table("ssm.tbl", mutate(Base_ssm, rng));
		// A second, separately mutated table is read along with the first, which also exercises
		// changes to entries that already exist.
		table("z-ssm.tbm", mutate(Base_ssm, rng));
		Cmdline_noparseerrors = 1;
		try {
			load_all();
			ssm_init();
		} catch (const os::dialogs::DialogException&) {
			// A fatal table error ends the load, as it ends the game for a player.
		}
		// Checked after an aborted load too: whatever entries made it into the list must have a
		// valid weapon index, terminated names and a warp time of at least four, which nan would
		// also fail.
		for (const ssm_info& s : Ssm_info) {
			ASSERT_GE(s.weapon_info_index, 0);
			ASSERT_LT(static_cast<size_t>(s.weapon_info_index), Weapon_info.size());
			ASSERT_LT(strlen(s.name), static_cast<size_t>(NAME_LENGTH));
			ASSERT_LT(strlen(s.custom_message), static_cast<size_t>(NAME_LENGTH));
			ASSERT_GE(s.warp_time, 4.0f);
		}
		// An exception can leave the parser in the middle of a file, so it is stopped before the
		// next round.
		stop_parse();
		stop();
	}
	// The recorder points at a local vector and must be detached before the test returns.
	os::dialogs::set_warning_recorder(nullptr);
	std::fclose(stderr);
	stderr = saved;
}
