/*
 * Reads strike tables together with the weapon classes that refer to them, then fires strikes and
 * checks their plans. Weapon classes are loaded first and their strike names or numbers are kept
 * on delayed lists; ssm_init then reads the strikes, drops unusable ones and resolves the lists.
 * Both steps add to shared global tables, so the fixture clears the strikes after each test.
 */
#include "ship/class_tables_fixture.h"

#include "hud/hudartillery.h"
#include "hud/hudmessage.h"

#include <cmath>

namespace {

class SsmTableTest : public ClassTablesTest {
  protected:
	void TearDown() override
	{
		Ssm_info.clear();
		Ssm_strikes.clear();
		ClassTablesTest::TearDown();
	}

	// Reads the class tables and then the strike tables, as start-up does; returns the reports.
	std::string load(const std::string& weapons, const std::string& ssm, const std::string& modular = "")
	{
		table("weapons.tbl", weapons);
		if (!ssm.empty()) {
			table("ssm.tbl", ssm);
		}
		if (!modular.empty()) {
			table("x-ssm.tbm", modular);
		}
		Cmdline_noparseerrors = 1;
		// Capturing starts before both loads, because the reports about weapon references and
		// about strikes are checked in the same text.
		test::ReportCapture capture;
		load_all();
		ssm_init();
		return capture.reports();
	}
};

const char* const Weapon_tables = "#Primary Weapons\n$Name: Laser\n#End\n"
                            "#Secondary Weapons\n$Name: Missile\n"
                            "$Name: Named\n$SSM: Heavy\n"
                            "$Name: Numbered\n$SSM: 5\n"
                            "$Name: Minus one\n$SSM: -1\n"
                            "$Name: Misnamed\n$SSM: Nope\n#End\n"
                            "$Player Weapon Precedence: ( \"Laser\" )\n";

} // namespace

TEST_F(SsmTableTest, StrikeTablesReadModifyDropAndResolveWeaponReferences)
{
	// Of the three base strikes Orphan names an unknown weapon and is dropped. In the modular
	// table "heavy" matches despite its case and changes just the warp radius, while Ghost matches
	// nothing and +nocreate keeps it from being added.
	const std::string reports = load(Weapon_tables,
	                                 "$SSM: Heavy\n+Weapon: Missile\n+Min Count: 2\n+Max Count: 5\n+WarpTime: 3\n"
	                                 "+Shape: Point\n+HUD Message: NO\n"
	                                 "$SSM: Orphan\n+Weapon: Nothing\n"
	                                 "$SSM:\n+Weapon: Missile\n+Custom Message: Incoming\n#end\n",
	                                 "$SSM: heavy\n+nocreate\n+WarpRadius: 80\n"
	                                 "$SSM: Ghost\n+nocreate\n+Count: 9\n#end\n");
	ASSERT_EQ(Ssm_info.size(), 2u) << "the strike without a weapon is dropped, +nocreate adds nothing";
	const ssm_info& heavy = Ssm_info[0];
	EXPECT_STREQ(heavy.name, "Heavy");
	EXPECT_EQ(heavy.count, 2);
	EXPECT_EQ(heavy.max_count, 5);
	// The table asks for 3, which is under the minimum, so the value is raised to 4 and reported.
	EXPECT_FLOAT_EQ(heavy.warp_time, 4.0f);
	EXPECT_FLOAT_EQ(heavy.warp_radius, 80.0f);
	EXPECT_EQ(heavy.shape, SSM_SHAPE_POINT);
	EXPECT_FALSE(heavy.send_message);
	// The nameless strike was third in the table and is named after that position counted from 0.
	// It keeps the name although dropping Orphan moves it to index 1.
	EXPECT_STREQ(Ssm_info[1].name, "SSM 2");
	EXPECT_TRUE(Ssm_info[1].use_custom_message);
	EXPECT_STREQ(Ssm_info[1].custom_message, "Incoming");
	EXPECT_EQ(ssm_info_lookup("HEAVY"), 0);
	EXPECT_EQ(ssm_info_lookup(nullptr), -1);

	EXPECT_EQ(wep("Named").SSM_index, 0);
	// With two strikes left the valid numbers are 0 and 1, so 5 is reported and the class ends up
	// with no strike.
	EXPECT_EQ(wep("Numbered").SSM_index, -1);
	EXPECT_EQ(wep("Minus one").SSM_index, -1);
	EXPECT_EQ(wep("Misnamed").SSM_index, -1);
	EXPECT_NE(reports.find("'+WarpTime:' value equal or greater than 4.0"), std::string::npos) << reports;
	EXPECT_NE(reports.find("Unknown weapon [Nothing] for SSM strike [Orphan]"), std::string::npos) << reports;
	EXPECT_NE(reports.find("Invalid SSM index '5' (should be 0-1) in specification for Numbered (weapons.tbl:line 9)"),
	          std::string::npos)
	    << reports;
	EXPECT_NE(reports.find("Unknown SSM entry 'Nope' in specification for Misnamed (weapons.tbl:line 13)"),
	          std::string::npos)
	    << reports;
	EXPECT_EQ(reports.find("Minus one"), std::string::npos) << "-1 means no strike";
	// The lists must be empty once resolved, or a second load would work through stale references.
	EXPECT_TRUE(Delayed_SSM_names.empty());
	EXPECT_TRUE(Delayed_SSM_indices.empty());
}

TEST_F(SsmTableTest, WithoutStrikeTablesEveryReferenceIsReported)
{
	const std::string reports = load(Weapon_tables, "");
	// Without strikes the references cannot be resolved, and the message says so instead of giving
	// a valid range.
	EXPECT_TRUE(Ssm_info.empty());
	EXPECT_NE(reports.find("SSM entry 'Heavy' in specification for Named (weapons.tbl:line 7), despite no SSM strikes"),
	          std::string::npos)
	    << reports;
	EXPECT_NE(reports.find("SSM index '5' in specification for Numbered (weapons.tbl:line 9), despite no SSM strikes"),
	          std::string::npos)
	    << reports;
}

TEST_F(SsmTableTest, FiringPlansFollowTheStrikeType)
{
	load(Weapon_tables, "$SSM: Point\n+Weapon: Missile\n+Min Count: 2\n+Max Count: 5\n+Radius: 500\n+Offset: 100\n"
	              "+Shape: Point\n#end\n");
	obj_init();
	const vec3d far = vm_vec_new(0.0f, 0.0f, 2000.0f);
	// A plain ghost object is enough as a target, since the plan needs just its position and a
	// handle.
	object& target = Objects[obj_create(OBJ_GHOST, -1, -1, nullptr, &far, 1.0f, {}, false)];
	const vec3d start = vmd_zero_vector;
	// Count and delays are drawn at random, so twenty strikes are made and each is held to its
	// range: 2 to 5 projectiles with delays of 1 to 1200 ms.
	for (int i = 0; i < 20; ++i) {
		ssm_create(&target, &start, 0, nullptr, 1);
	}
	ASSERT_EQ(Ssm_strikes.size(), 20u);
	EXPECT_EQ(hud_last_message(), "Firing artillery");
	for (const ssm_strike& s : Ssm_strikes) {
		EXPECT_GE(s.sinfo.count, 2);
		EXPECT_LE(s.sinfo.count, 5);
		EXPECT_EQ(s.done_flags.size(), static_cast<size_t>(s.sinfo.count));
		EXPECT_FLOAT_EQ(s.sinfo.duration, 0.5f);
		for (const vec3d& p : s.sinfo.start_pos) {
			// From the start at the origin towards the target at z 2000, the radius of 500 and the
			// offset of 100 add up to z 600.
			EXPECT_NEAR(p.xyz.z, 600.0f, 0.01f) << "radius then offset along the line to the target";
		}
		for (const TIMESTAMP& t : s.sinfo.delay_stamp) {
			EXPECT_GE(timestamp_until(t), 1);
			EXPECT_LE(timestamp_until(t), 1200);
		}
	}

	// A plan handed in that promises more projectiles than it holds fires only what it holds.
	ssm_firing_info plan;
	// The plan claims 9 but has one position and one delay. Trusting the count would read past the
	// end of both lists, so it is cut to 1 and the fireball list is sized to match.
	plan.count = 9;
	plan.ssm_index = 0;
	plan.target = object_h(&target);
	plan.start_pos.push_back(start);
	plan.delay_stamp.push_back(_timestamp(10));
	ssm_create(&target, &start, 0, &plan, 1);
	EXPECT_EQ(Ssm_strikes.back().sinfo.count, 1);
	EXPECT_EQ(Ssm_strikes.back().fireballs.size(), 1u);

	const size_t before = Ssm_strikes.size();
	// The table holds one strike, index 0, so 7 is out of range.
	ssm_create(&target, &start, 7, nullptr, 1);
	EXPECT_EQ(Ssm_strikes.size(), before) << "an unknown type starts nothing";
	obj_delete_all();
}
