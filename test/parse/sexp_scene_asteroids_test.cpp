// The mission's asteroid or debris field as formulas switch, replace and aim it.

#include "ship_ops_fixture.h"

#include "asteroid/asteroid.h"

namespace shipops {
namespace {

// Formulas run through the base's run() act on the global Asteroid_field, and each test reads that
// global back. The field also carries over from one run to the next within a test, so the order of
// the runs matters.
class SexpSceneAsteroidsTest : public ShipOpsTest {
  protected:
	void TearDown() override
	{
		// The asteroids go first, while their field still exists. The switch returns to 1 because
		// FieldTargets leaves it at 0, which would otherwise reach the next test.
		remove_all_asteroids();
		Asteroid_field = asteroid_field();
		Asteroids_enabled = 1;
		ShipOpsTest::TearDown();
	}
	// An active field that has asteroids, as the targets operator needs.
	static void active_field()
	{
		Asteroid_field.num_initial_asteroids = 10;
		Asteroid_field.field_type = FT_ACTIVE;
	}
};

TEST_F(SexpSceneAsteroidsTest, OldAndNewFieldForms)
{
	run("( set-asteroid-field 10 1 5 )");
	EXPECT_EQ(Asteroid_field.field_type, FT_ACTIVE);
	EXPECT_TRUE(Asteroid_field.field_asteroid_type.empty()) << "no colour was switched on";
	EXPECT_FLOAT_EQ(Asteroid_field.max_bound.xyz.z, 1000.0f) << "the default box";
	EXPECT_FALSE(Asteroid_field.has_inner_bound);

	// The three flags pick colours by position: true, false, true gives the first and third, Brown
	// and Orange. Of the names at the end, the unknown one is dropped and the two ships stay as
	// targets.
	run("( set-asteroid-field 0 2 0 ( true ) ( false ) ( true ) -100 100 -100 100 -100 100 ( true ) -5 5 -5 5 -5 5 "
	    "\"Alpha 2\" \"Nobody\" \"Beta 1\" )");
	EXPECT_EQ(Asteroid_field.field_type, FT_PASSIVE);
	EXPECT_TRUE(Asteroid_field.enhanced_visibility_checks);
	EXPECT_EQ(Asteroid_field.field_asteroid_type, (TQX_vector<TQX_string>{"Brown", "Orange"}));
	EXPECT_FLOAT_EQ(Asteroid_field.bound_rad, 3000.0f) << "a small box still has the least radius";
	EXPECT_TRUE(Asteroid_field.has_inner_bound);
	EXPECT_FLOAT_EQ(Asteroid_field.inner_max_bound.xyz.y, 5.0f);
	EXPECT_EQ(Asteroid_field.target_names, (TQX_vector<TQX_string>{"Alpha 2", "Beta 1"}));

	run("( config-asteroid-field 0 3 0 -1000 1000 -1000 1000 -1000 1000 ( false ) 0 0 0 0 0 0 \"Blue\" \"Purple\" )");
	EXPECT_EQ(Asteroid_field.field_type, FT_ACTIVE);
	EXPECT_EQ(Asteroid_field.field_asteroid_type, (TQX_vector<TQX_string>{"Blue", "Purple"})) << "names unchecked";
	EXPECT_EQ(Asteroid_field.target_names.size(), 2u) << "the new form leaves the targets";

	run("( set-asteroid-field 5000 )");
	// The count is capped, so 5000 becomes 2000.
	EXPECT_EQ(Asteroid_field.num_initial_asteroids, 2000);

	// A value that is not a number leaves the field alone.
	run("( config-asteroid-field 0 3 ( hits-left \"Later\" ) )");
	// The passive type dates from the 5000 run, since the config run before that had set an active
	// field. A formula stopped by a bad value must not reach the type.
	EXPECT_EQ(Asteroid_field.field_type, FT_PASSIVE);
}

TEST_F(SexpSceneAsteroidsTest, DebrisFieldsSkipUnknownTypes)
{
	// None of the three names gives a debris type, so the list ends empty, yet genre, box and
	// visibility checks are still set.
	run("( set-debris-field 0 5 \"No Such Debris\" \"<none>\" \"Another\" -10 10 -10 10 -10 10 ( true ) )");
	EXPECT_EQ(Asteroid_field.debris_genre, DG_DEBRIS);
	EXPECT_EQ(Asteroid_field.field_type, FT_PASSIVE);
	EXPECT_TRUE(Asteroid_field.enhanced_visibility_checks);
	EXPECT_TRUE(Asteroid_field.field_debris_type.empty());
	EXPECT_FLOAT_EQ(Asteroid_field.min_bound.xyz.x, -10.0f);
	run("( config-debris-field 0 0 -1 1 -1 1 -1 1 ( false ) \"Nope\" )");
	// The first run had switched this on, so false here proves that the second run wrote it.
	EXPECT_FALSE(Asteroid_field.enhanced_visibility_checks);
	EXPECT_FALSE(Asteroid_field.has_inner_bound);
}

TEST_F(SexpSceneAsteroidsTest, FieldTargets)
{
	run("( config-field-targets ( true ) \"Alpha 2\" )");
	EXPECT_TRUE(Asteroid_field.target_names.empty()) << "an empty field takes no targets";
	active_field();
	// The helper has just set ten asteroids, so only the passive type can refuse the target now.
	Asteroid_field.field_type = FT_PASSIVE;
	run("( config-field-targets ( true ) \"Alpha 2\" )");
	EXPECT_TRUE(Asteroid_field.target_names.empty()) << "a passive field takes no targets";

	active_field();
	// Four names leave two: the unknown one and the repeated Alpha 2 are dropped.
	run("( config-field-targets ( true ) \"Alpha 2\" \"Nobody\" \"Alpha 2\" \"Beta 1\" )");
	EXPECT_EQ(Asteroid_field.target_names, (TQX_vector<TQX_string>{"Alpha 2", "Beta 1"}));
	// Adding with no names changes nothing, while removing with no names, further down, clears the
	// whole list.
	run("( config-field-targets ( true ) )");
	EXPECT_EQ(Asteroid_field.target_names.size(), 2u);
	run("( config-field-targets ( false ) \"Alpha 2\" )");
	EXPECT_EQ(Asteroid_field.target_names, (TQX_vector<TQX_string>{"Beta 1"}));
	run("( config-field-targets ( false ) )");
	EXPECT_TRUE(Asteroid_field.target_names.empty());

	run("( toggle-asteroid-field ( false ) )");
	EXPECT_EQ(Asteroids_enabled, 0);
	EXPECT_EQ(Asteroid_field.num_initial_asteroids, 10) << "the definition stays";
}

} // namespace
} // namespace shipops
