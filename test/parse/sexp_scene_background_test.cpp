// The sky of a running mission as formulas change it: subspace, stored backgrounds, placed
// bitmaps and suns with their slots, the nebula's fog and range, and the render overrides.

#include "ship_ops_fixture.h"

#include "graphics/post_processing.h"
#include "nebula/neb.h"
#include "nebula/volumetrics.h"
#include "starfield/starfield.h"
#include "vantor2/vantor2.h"

namespace shipops {
namespace {

// Swaps the global bitmap and sun tables for one entry each, planet and sun1, and puts the real
// tables back afterwards. The tests place instances from these entries by name and read them back
// by slot. Other globals, such as Backgrounds and the nebula settings, are not covered here, so
// the tests that change them restore them themselves.
class SexpSceneBackgroundTest : public ShipOpsTest {
  protected:
	void SetUp() override
	{
		ShipOpsTest::SetUp();
		// Placed instances are cleared before the tables are swapped, here and in TearDown, so
		// that none outlives the table it was placed from.
		stars_clear_instances();
		saved_bitmaps_ = Starfield_bitmaps;
		saved_suns_ = Sun_bitmaps;
		// Table entries already loaded, so placing them needs no image files.
		Starfield_bitmaps.assign(1, starfield_bitmap());
		strcpy_s(Starfield_bitmaps[0].filename, "planet");
		Starfield_bitmaps[0].bitmap_id = 0;
		Sun_bitmaps.assign(1, starfield_bitmap());
		strcpy_s(Sun_bitmaps[0].filename, "sun1");
		Sun_bitmaps[0].bitmap_id = 0;
		Sun_bitmaps[0].glow_bitmap = 0;
		// Slot takes index 0, where a test later reads the stored sun slot from Sexp_variables[0].
		// Word is a string variable, there to trigger the wrong-type warning.
		sexp_add_variable("0", "Slot", SEXP_VARIABLE_NUMBER, 0);
		sexp_add_variable("x", "Word", SEXP_VARIABLE_STRING, 1);
	}
	void TearDown() override
	{
		stars_clear_instances();
		Starfield_bitmaps = saved_bitmaps_;
		Sun_bitmaps = saved_suns_;
		Game_subspace_effect = 0;
		Lightshafts_override = false;
		Motion_debris_override = false;
		ShipOpsTest::TearDown();
	}

  private:
	TQX_vector<starfield_bitmap> saved_bitmaps_;
	TQX_vector<starfield_bitmap> saved_suns_;
};

TEST_F(SexpSceneBackgroundTest, BitmapsAreClampedAndSunsKeepTheirSlots)
{
	run("( add-background-bitmap-new \"planet\" 0 0 0 5000 1 0 9 )");
	ASSERT_EQ(stars_get_num_entries(false, false), 1);
	starfield_list_entry placed;
	stars_get_data(false, 0, placed);
	// Scale arguments are percentages: 5000 would be 50.0 and is cut to 18.0, while 1 would be
	// 0.01 and is raised to 0.1. Divisions stay within 1 to 5, so 0 becomes 1 and 9 becomes 5.
	EXPECT_FLOAT_EQ(placed.scale_x, 18.0f);
	EXPECT_FLOAT_EQ(placed.scale_y, 0.1f);
	EXPECT_EQ(placed.div_x, 1);
	EXPECT_EQ(placed.div_y, 5);

	run_warned("( add-sun-bitmap-new \"sun1\" 0 0 0 100 \"Nowhere\" )");
	EXPECT_EQ(warnings_containing("sexp-add-sun-bitmap: Variable Nowhere does not exist!"), 1);
	EXPECT_EQ(stars_get_num_entries(true, false), 0) << "no sun without its variable";
	run_warned("( add-sun-bitmap-new \"sun1\" 0 0 0 100 @Word )");
	EXPECT_EQ(warnings_containing("sexp-add-sun-bitmap: Variable Word must be a number variable!"), 1);
	run_warned("( add-sun-bitmap \"moon\" 0 0 0 100 )");
	EXPECT_EQ(warnings_containing("sexp-add-sun-bitmap: 'moon' not found!"), 1);

	run("( add-sun-bitmap-new \"sun1\" 0 0 0 100 )");
	run("( add-sun-bitmap-new \"sun1\" 0 0 0 7000 @Slot )");
	// The sun placed just before took slot 0, so this one stores 1. It also shows that none of the
	// three refused runs left a sun behind.
	EXPECT_STREQ(Sexp_variables[0].text, "1");
	stars_get_data(true, 1, placed);
	// Suns have a higher ceiling than bitmaps: 7000 percent would be 70.0 and is cut to 50.0.
	EXPECT_FLOAT_EQ(placed.scale_x, 50.0f);
	run("( remove-sun-bitmap @Slot )");
	EXPECT_STREQ(stars_get_name_from_instance(1, true), "<none>");
	EXPECT_STRNE(stars_get_name_from_instance(0, true), "<none>") << "only the stored slot";
	// One bitmap was placed, so 0 is the only slot there is.
	run_warned("( remove-background-bitmap 1 )");
	EXPECT_EQ(warnings_containing("remove-background-bitmap: slot 1 does not exist. Slot must be less than 1."), 1);
}

TEST_F(SexpSceneBackgroundTest, SubspaceAndStoredBackgrounds)
{
	run("( mission-set-subspace 1 )");
	EXPECT_EQ(Game_subspace_effect, 1);
	EXPECT_TRUE(The_mission.flags[Mission::Mission_Flags::Subspace]);
	// Setting the same state twice must leave it as it is, not flip it.
	run("( mission-set-subspace 1 )");
	EXPECT_EQ(Game_subspace_effect, 1);
	run("( mission-set-subspace 0 )");
	EXPECT_EQ(Game_subspace_effect, 0);
	EXPECT_FALSE(The_mission.flags[Mission::Mission_Flags::Subspace]);

	// The fixture does not restore Backgrounds, so this copy does. Only EXPECT checks stand before
	// the restore; a failing ASSERT would return early and skip it.
	const auto saved = Backgrounds;
	Backgrounds.clear();
	stars_add_blank_background(false);
	Backgrounds[0].suns.push_back(starfield_list_entry());
	strcpy_s(Backgrounds[0].suns[0].filename, "sun1");
	// Numbers count from 1, so 1 means Backgrounds[0] and 2 is out of range here. The stored sun
	// makes a successful change visible as one entry.
	run("( change-background 2 )");
	EXPECT_EQ(stars_get_num_entries(true, false), 0) << "there is no second background";
	run("( change-background 1 )");
	EXPECT_EQ(stars_get_num_entries(true, false), 1);
	Backgrounds = saved;
}

TEST_F(SexpSceneBackgroundTest, NebulaSettingsNeedTheFullNebula)
{
	const int fog[3] = {Neb2_fog_color[0], Neb2_fog_color[1], Neb2_fog_color[2]};
	run_warned("( nebula-change-fog-color 300 -5 128 )");
	EXPECT_EQ(Neb2_fog_color[0], fog[0]) << "no full nebula, no change";
	The_mission.flags.set(Mission::Mission_Flags::Fullneb);
	run_warned("( nebula-change-fog-color 300 -5 128 )");
	// Each channel is clamped to 0 to 255, so 300 becomes 255 and -5 becomes 0.
	EXPECT_EQ(Neb2_fog_color[0], 255);
	EXPECT_EQ(Neb2_fog_color[1], 0);
	EXPECT_EQ(Neb2_fog_color[2], 128);
	EXPECT_TRUE(The_mission.flags[Mission::Mission_Flags::Neb2_fog_color_override]);
	run("( nebula-change-pattern \"Swirls\" )");
	EXPECT_STREQ(Neb2_texture_name, "Swirls");
	// Choosing a pattern drops the override that the colour change had set.
	EXPECT_FALSE(The_mission.flags[Mission::Mission_Flags::Neb2_fog_color_override]);

	const float awacs = Neb2_awacs;
	// A range of 0 is refused and the old one stays.
	run("( nebula-set-range 0 )");
	EXPECT_FLOAT_EQ(Neb2_awacs, awacs);
	run("( nebula-set-range 4500 )");
	EXPECT_FLOAT_EQ(Neb2_awacs, 4500.0f);
	Neb2_awacs = awacs;
	The_mission.flags.remove(Mission::Mission_Flags::Fullneb);
}

TEST_F(SexpSceneBackgroundTest, RenderOverrides)
{
	// Without a loaded entry the override cannot be switched on. Choosing none by name in the next
	// formula does set it.
	Motion_debris_ptr = nullptr;
	run("( set-motion-debris-override ( true ) )");
	EXPECT_FALSE(Motion_debris_override) << "no motion debris is loaded";
	run("( set-motion-debris \"<NONE>\" )");
	EXPECT_TRUE(Motion_debris_override);
	run("( set-lightshafts-override ( true ) )");
	EXPECT_TRUE(Lightshafts_override);
	run("( set-lightshafts-override ( false ) )");
	EXPECT_FALSE(Lightshafts_override);

	// The next mission starts with both shown again.
	run("( set-lightshafts-override ( true ) )");
	// Both overrides are on at this point, motion debris since the formula that chose none, so the
	// checks below prove that the reset happened.
	mission_init(&The_mission);
	EXPECT_FALSE(Lightshafts_override);
	EXPECT_FALSE(Motion_debris_override);
}

// Poof types switched and faded by name, old and new forms; names that are no poof type are
// skipped, and no names means every type.
TEST_F(SexpSceneBackgroundTest, PoofsSwitchAndFadeByNameOrAll)
{
	const TQX_vector<poof_info> saved_info = Poof_info;
	const TQX_vector<ubyte> saved_flags = Neb2_poof_flags;
	Poof_info.assign(2, poof_info());
	strcpy_s(Poof_info[0].name, "Mist");
	strcpy_s(Poof_info[1].name, "Dust");
	// Each poof type has one bit, at its index in Poof_info, so 0x03 means that Mist (bit 0) and
	// Dust (bit 1) are both on.
	Neb2_poof_flags.assign(1, ubyte{0x03});
	const auto on = [](size_t i) { return (Neb2_poof_flags[0] >> i) & 1; };

	run("( nebula-set-poofs ( false ) )");
	EXPECT_EQ(Neb2_poof_flags[0], 0) << "no names: every type";
	// With everything off, switching on Dust gives 0x02. Adding Mist then gives 0x03, and the
	// unknown name changes nothing.
	run("( nebula-toggle-poof \"Dust\" ( true ) )");
	EXPECT_FALSE(on(0));
	EXPECT_TRUE(on(1));
	run("( nebula-set-poofs ( true ) \"Mist\" \"Nowhere\" )");
	EXPECT_TRUE(on(0));
	EXPECT_TRUE(on(1));

	run("( nebula-fade-poofs ( false ) 500 )");
	for (const poof_info& p : Poof_info) {
		EXPECT_EQ(p.fade_duration, 500);
		EXPECT_FALSE(p.fade_in);
	}
	// The old form takes name, time, direction; the new one takes direction, time, names. Dust
	// keeps its 500, so only the named type is touched.
	run("( nebula-fade-poof \"Mist\" 200 ( true ) )");
	EXPECT_EQ(Poof_info[0].fade_duration, 200);
	EXPECT_TRUE(Poof_info[0].fade_in);
	EXPECT_EQ(Poof_info[1].fade_duration, 500);

	Poof_info = saved_info;
	Neb2_poof_flags = saved_flags;
}

TEST_F(SexpSceneBackgroundTest, VolumetricsToggleActsOnlyWhenTheMissionHasAVolume)
{
	The_mission.volumetrics.reset();
	run("( volumetrics-toggle ( false ) )");
	// With no volume the formula does nothing, and in particular it does not create one.
	EXPECT_FALSE(The_mission.volumetrics);
	The_mission.volumetrics = std::make_shared<volumetric_nebula>();
	run("( volumetrics-toggle ( false ) )");
	EXPECT_FALSE(The_mission.volumetrics->get_enabled());
	run("( volumetrics-toggle ( true ) )");
	EXPECT_TRUE(The_mission.volumetrics->get_enabled());
	The_mission.volumetrics.reset();
}

} // namespace
} // namespace shipops
