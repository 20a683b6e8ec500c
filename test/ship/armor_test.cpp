/*
 * Feeds small armor tables written by the tests through the parser and checks the damage, piercing
 * values and warnings that come out. The fixture helper writes the table, loads it and hands back
 * the first entry of the global Armor_types, so its reference is good only until the tables are
 * loaded again. Damage types are looked up by name after loading, since their indices come from
 * the tables.
 */
#include "class_tables_fixture.h"

#include "vantor2/vantor2.h"

namespace {

class ArmorTest : public ClassTablesTest {
  protected:
	// One armor type "A" treating damage type "Laser" with the given steps.
	const ArmorType& armor(const std::string& steps, const std::string& extra = "")
	{
		// The extra text goes in before #End, so it can open further damage types within the same
		// armor type.
		table("armor.tbl", "#Armor Type\n$Name: A\n$Damage Type: Laser\n" + steps + extra + "#End\n");
		start();
		armor_init();
		EXPECT_EQ(Armor_types.size(), 1u);
		return Armor_types[0];
	}
	static int laser() { return damage_type_get_idx("laser"); }
};

// One damage calculation: the steps go into the table, damage and difficulty into GetDamage.
struct damage_case {
	const char* name;
	const char* steps;
	float damage;
	float difficulty;
	float expected;
};

} // namespace

TEST_F(ArmorTest, StepProgramsTurnDamageIntoAppliedDamage)
{
	// Scaling first gives 100 * 2 * 0.5 = 100 and scaling last 100 * 0.5 * 2 = 100, while manual
	// leaves the difficulty out and gives 50. Both instant cap rows end at 20 by different paths:
	// 30 is capped and the additive step is skipped, 15 is under the cap and gains 5. In the slot
	// row 42 is saved, the damage becomes 0, and the slot brings 42 back.
	const damage_case cases[] = {
	    {"cutoff drops smaller damage", "+Calculation: cutoff\n+Value: 10\n", 9.0f, 1.0f, 0.0f},
	    {"cutoff keeps equal damage", "+Calculation: cutoff\n+Value: 10\n", 10.0f, 1.0f, 10.0f},
	    {"reverse cutoff drops larger", "+Calculation: reverse cutoff\n+Value: 10\n", 11.0f, 1.0f, 0.0f},
	    {"reverse cutoff keeps equal", "+Calculation: reverse cutoff\n+Value: 10\n", 10.0f, 1.0f, 10.0f},
	    {"instant cap stops the program", "+Calculation: instant cap\n+Value: 20\n+Calculation: additive\n+Value: 5\n",
	     30.0f, 1.0f, 20.0f},
	    {"instant cap that does not fire runs on",
	     "+Calculation: instant cap\n+Value: 20\n+Calculation: additive\n+Value: 5\n", 15.0f, 1.0f, 20.0f},
	    {"load and store bring back a slot",
	     "+Calculation: load\n+Value: 3\n+Calculation: multiplicative\n+Value: 0\n+Calculation: store\n+Value: 3\n",
	     42.0f, 1.0f, 42.0f},
	    {"scaling first", "+Calculation: multiplicative\n+Value: 0.5\n", 100.0f, 2.0f, 100.0f},
	    {"scaling last", "+Calculation: multiplicative\n+Value: 0.5\n+Difficulty Scale Type: last\n", 100.0f, 2.0f,
	     100.0f},
	    {"scaling manual", "+Calculation: multiplicative\n+Value: 0.5\n+Difficulty Scale Type: manual\n", 100.0f, 2.0f,
	     50.0f},
	    {"constant argument",
	     "+Calculation: multiplicative\n+Constant: difficulty factor\n+Difficulty Scale Type: manual\n", 10.0f, 3.0f,
	     30.0f},
	    {"negative result is none", "+Calculation: additive\n+Value: -50\n", 20.0f, 1.0f, 0.0f},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// Each row loads its own table, so the previous one has to be cleared first; the helper
		// expects exactly one armor type.
		reset_tables();
		const ArmorType& a = armor(c.steps);
		EXPECT_FLOAT_EQ(a.GetDamage(c.damage, laser(), c.difficulty, false), c.expected);
		stop();
	}
}

TEST_F(ArmorTest, UnlistedDamageTypesPassScaledAndUnclamped)
{
	// The set step would turn laser damage into 1, so -8 and 10 below show that the program was
	// not run. Only the difficulty applies, and -4 * 2 is not raised to zero as a program's
	// negative result is.
	const ArmorType& a = armor("+Calculation: set\n+Value: 1\n");
	const int other = damage_type_add("Plasma");
	EXPECT_FLOAT_EQ(a.GetDamage(-4.0f, other, 2.0f, false), -8.0f);
	EXPECT_FLOAT_EQ(a.GetDamage(5.0f, -1, 2.0f, false), 10.0f);
	EXPECT_EQ(damage_type_add("LASER"), laser()) << "damage type names ignore case";
}

TEST_F(ArmorTest, BeamStepsScaleWithTheFrameButFactorsDoNot)
{
	const ArmorType& a = armor("+Calculation: additive\n+Value: 17\n+Calculation: multiplicative\n+Value: 2\n");
	// The frame time is a global, so it is put back at the end. The checks in between do not abort
	// the test, which means the restoring line is reached.
	const float saved = flFrametime;
	flFrametime = 0.01f;
	// At this frame time the added 17 counts as 1 for a beam, while the factor 2 applies in full:
	// (1 + 1) * 2 = 4. Without the beam flag the result is (1 + 17) * 2 = 36.
	EXPECT_FLOAT_EQ(a.GetDamage(1.0f, laser(), 1.0f, true), (1.0f + 1.0f) * 2.0f);
	EXPECT_FLOAT_EQ(a.GetDamage(1.0f, laser(), 1.0f, false), 36.0f);
	flFrametime = saved;
}

TEST_F(ArmorTest, PiercingKeysClampAndDefault)
{
	const ArmorType& a = armor("+Shield Piercing Percentage: -1\n+Weapon Piercing Effect Start Limit: 150\n"
	                           "+Weapon Piercing Type: sideways\n",
	                           "$Damage Type: Ion\n+Shield Piercing Percentage: 0.5\n$Damage Type: Empty\n");
	// Out-of-range input is pulled to the nearest end: -1 becomes 0 and 150 becomes 1.
	EXPECT_FLOAT_EQ(a.GetShieldPiercePCT(laser()), 0.0f);
	EXPECT_FLOAT_EQ(a.GetPiercingLimit(laser()), 1.0f);
	EXPECT_EQ(a.GetPiercingType(laser()), SADTF_PIERCING_RETAIL);
	EXPECT_EQ(a.GetPiercingType(damage_type_get_idx("Ion")), -1) << "listed without a piercing type";
	EXPECT_EQ(a.GetPiercingType(damage_type_add("Unlisted")), 0);
	EXPECT_EQ(a.damage_types().size(), 2u) << "an entry with no keys is not stored";
	// Since the entry is not stored, its damage passes through as for an unlisted type.
	EXPECT_FLOAT_EQ(a.GetDamage(7.0f, damage_type_get_idx("Empty"), 1.0f, false), 7.0f);
}

TEST_F(ArmorTest, BadStepsWarnAndTheRestLoads)
{
	table("armor.tbl", "#Armor Type\n$Name: A\n$Damage Type: Laser\n+Calculation: sideways\n+Value: 3\n"
	                   "+Calculation: load\n+Stored Value: 2\n$Flags: ( \"ignore subsystem armor\" )\n"
	                   "$Name: B\n$Damage Type: Laser\n#End\n");
	table("z-amr.tbm", "#Armor Type\n$Name: C\n$Damage Type: Ion\n+Calculation: set\n+Value: 2\n#End\n");
	// The capture has to exist before start(), because the warnings are raised while the tables
	// load.
	test::ReportCapture capture;
	start();
	armor_init();
	const std::string reports = capture.reports();
	EXPECT_NE(reports.find("Armor 'A': Armor calculation type 'sideways' is invalid, and has been skipped"),
	          std::string::npos);
	// The bad calculation stands on the fourth line of the table text above.
	EXPECT_NE(reports.find("armor.tbl(line 4)"), std::string::npos) << reports;
	ASSERT_EQ(Armor_types.size(), 3u);
	// The flags come after the skipped step in the same entry, so this shows that parsing picked
	// up again behind it.
	EXPECT_EQ(Armor_types[0].flags, SAF_IGNORE_SS_ARMOR);
	// The modular table adds to the main one: A and B keep 0 and 1, and C follows at 2.
	EXPECT_EQ(armor_type_get_idx("c"), 2);
	// The slot step reads its argument from a slot, which the store step refuses at damage time.
	test::ReportCapture at_damage;
	EXPECT_FLOAT_EQ(Armor_types[0].GetDamage(5.0f, laser(), 1.0f, false), 5.0f);
	EXPECT_NE(at_damage.reports().find("Cannot use +Stored Value: or +Constant: with +Store:"), std::string::npos);
}
