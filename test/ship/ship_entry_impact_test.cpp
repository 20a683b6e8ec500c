/*
 * Loads small ship tables and checks how the impact, collision, gravity and debris entries are
 * converted, clamped and passed on to related fields. Each case writes its tables as text, loads
 * them with reports captured, and then looks up the finished class by name. The capture lets a
 * case compare the stored value with the warning that explains it.
 */
#include "class_tables_fixture.h"

#include <cmath>
#include <string>

namespace {

class ShipEntryImpactTest : public ClassTablesTest {
  protected:
	void SetUp() override
	{
		ClassTablesTest::SetUp();
		// Written for each case so that the tests only have to supply the ship table.
		table("weapons.tbl", Minimal_weapons);
	}
	std::string load_reporting()
	{
		Cmdline_noparseerrors = 1;
		// The capture must exist before loading starts, since the reports it returns are those
		// raised during the load.
		test::ReportCapture capture;
		load_all();
		return capture.reports();
	}
	static bool has(const std::string& reports, const char* text)
	{
		return reports.find(text) != std::string::npos;
	}
};

} // namespace

TEST_F(ShipEntryImpactTest, CollisionPhysicsStoresCosinesRadiansAndNegatedDescents)
{
	// Angles are stored as the cosine of 90 degrees minus the value given: 90 becomes cos 0 = 1, 0
	// becomes cos 90 = 0, and 60 becomes cos 30. The rotation maximum of 180 degrees is simply
	// turned into radians.
	table("ships.tbl", "#Ship Classes\n$Name: Lander\n"
	                   "$Impact:\n+Damage Type: Crush\n"
	                   "$Collision Physics:\n+Bounce: 3\n+Rotation Magnitude Maximum: 180\n"
	                   "+Landing Max Descent Vel: 5\n+Landing Max Angle: 90\n+Landing Min Angle: 0\n"
	                   "+Reorient Max Descent Vel: 2\n+Landing Rest Angle: 60\n"
	                   "$Gravity Const: 2.5\n"
	                   "$Debris:\n+Lightning Arc Percent: 25\n+Debris Density 3\n"
	                   "#End\n");
	load_reporting();
	const ship_info& s = cls("Lander");
	const ship_collision_physics& cp = s.collision_physics;
	// Adding a damage type that is already known gives back its index, so the call serves as a
	// lookup here.
	EXPECT_EQ(s.collision_damage_type_idx, damage_type_add("Crush"));
	EXPECT_FLOAT_EQ(cp.bounce, 3.0f);
	EXPECT_NEAR(cp.rotation_mag_max, 3.14159265f, 1e-5f);
	// Descent speeds are written as positive numbers but kept as a lower limit on vertical
	// velocity, so 5 becomes -5.
	EXPECT_FLOAT_EQ(cp.landing_min_y, -5.0f);
	EXPECT_FLOAT_EQ(cp.reorient_min_y, -2.0f);
	EXPECT_FLOAT_EQ(cp.landing_max_angle, 1.0f);
	EXPECT_NEAR(cp.landing_min_angle, 0.0f, 1e-6f);
	EXPECT_NEAR(cp.landing_rest_angle, std::cos(30.0f * 3.14159265f / 180.0f), 1e-6f);
	EXPECT_FLOAT_EQ(s.dying_gravity_const, 2.5f) << "derived from the gravity";
	EXPECT_FLOAT_EQ(s.debris_gravity_const, 2.5f) << "derived from the dying gravity";
	EXPECT_FLOAT_EQ(s.debris_arc_percent, 0.25f);
	EXPECT_FLOAT_EQ(s.debris_density, 3.0f) << "the form without the colon";
}

TEST_F(ShipEntryImpactTest, DebrisValuesWarnAndMinimumsStayBelowSetMaximums)
{
	table("ships.tbl", "#Ship Classes\n"
	                   "$Name: Clamped\n$Debris:\n+Min Lifetime: -1\n+Min Speed: 30\n+Max Speed: 20\n"
	                   "+Min Hitpoints: 50\n+Lightning Arc Percent: 150\n+Generic Debris Spew Num: -3\n"
	                   "$Name: Open\n$Debris:\n+Min Speed: 30\n+Min Rotation speed: 9\n+Max Rotation speed: 4\n"
	                   "#End\n");
	const std::string reports = load_reporting();

	const ship_info& c = cls("Clamped");
	EXPECT_FLOAT_EQ(c.debris_min_lifetime, -1.0f) << "a negative value is kept";
	// The minimum gives way when the two limits cross: 30 against a maximum of 20 becomes 20, and
	// the maximum is left as written.
	EXPECT_FLOAT_EQ(c.debris_min_speed, 20.0f);
	EXPECT_FLOAT_EQ(c.debris_max_speed, 20.0f);
	EXPECT_FLOAT_EQ(c.debris_min_hitpoints, 50.0f) << "no maximum set, no limit";
	// A percentage outside 0 to 100 is not clamped to the nearer end; 150 is replaced by one half.
	EXPECT_FLOAT_EQ(c.debris_arc_percent, 0.5f);
	EXPECT_EQ(c.generic_debris_spew_num, 0);
	const ship_info& o = cls("Open");
	// The same minimum of 30 that was lowered above stays here, because this class sets no maximum
	// speed. Its rotation pair does cross, so 9 drops to 4.
	EXPECT_FLOAT_EQ(o.debris_min_speed, 30.0f);
	EXPECT_FLOAT_EQ(o.debris_min_rotspeed, 4.0f);

	for (const char* text : {
	         "Debris min lifetime on Ship Class 'Clamped' is below 0 and will be ignored",
	         "Debris min speed (30.000000) on Ship Class 'Clamped' is greater than debris max speed (20.000000)",
	         "Lightning Arc Percent on Ship Class 'Clamped' should be between 0 and 100.0 (read 150.000000)",
	         "Generic Debris Spew Num for Ship Class 'Clamped' cannot be below 0.",
	         "Debris min rotation speed (9.000000) on Ship Class 'Open' is greater than debris max rotation speed",
	         "ships.tbl(line",
	     }) {
		EXPECT_TRUE(has(reports, text)) << text << "\n" << reports;
	}
}

TEST_F(ShipEntryImpactTest, AModifyingEntryKeepsDerivedValuesAndUntouchedKeys)
{
	// The first table sets the gravity to 1.5, which also fills the dying and debris gravity. The
	// second reopens the same class with 4, which must reach the plain gravity alone.
	table("ships.tbl", "#Ship Classes\n$Name: Base\n$Impact:\n+Damage Type: Crush\n$Gravity Const: 1.5\n#End\n");
	table("base-shp.tbm", "#Ship Classes\n$Name: Base\n$Impact:\n$Gravity Const: 4\n#End\n");
	load_reporting();
	const ship_info& b = cls("Base");
	EXPECT_EQ(b.collision_damage_type_idx, damage_type_add("Crush")) << "$Impact: alone changes nothing";
	EXPECT_FLOAT_EQ(b.gravity_const, 4.0f);
	EXPECT_FLOAT_EQ(b.dying_gravity_const, 1.5f) << "derived only on the first entry";
	EXPECT_FLOAT_EQ(b.debris_gravity_const, 1.5f);
}
