/*
 * Checks how lighting profiles are read from tables, updated by modular tables and switched at run
 * time. A test first writes its tables, then calls load() to parse them, and finally inspects the
 * current profile and the warnings recorded on the way. The profiles are global state, so the
 * fixture parses again without tables and returns to the default afterwards.
 */
#include "lighting/lighting_profiles.h"

#include "graphics/2d.h"
#include "iff_defs/shell_table_fixture.h"
#include "osapi/dialogs.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class LightingProfilesTest : public ShellTableTest {
  protected:
	void SetUp() override
	{
		ShellTableTest::SetUp();
		os::dialogs::set_warning_recorder(&warnings);
	}
	void TearDown() override
	{
		ShellTableTest::TearDown();
		// Later tests start from the built-in default again, with no tables to read.
		lighting_profiles::parse_all();
		lighting_profiles::switch_to(lighting_profiles::default_name());
		// Removed last, so that warnings from the parse above still have a place to go, but before
		// the vector is destroyed along with the fixture.
		os::dialogs::set_warning_recorder(nullptr);
	}
	// Tables have to be written before this call, since it starts the environment and parses
	// straight away.
	void load()
	{
		start();
		lighting_profiles::load_profiles();
	}
	// Looks for the text anywhere inside a recorded warning, so a fragment is enough.
	bool warned(const std::string& text) const
	{
		return std::any_of(warnings.begin(), warnings.end(),
		                   [&](const std::string& w) { return w.find(text) != std::string::npos; });
	}

	std::vector<std::string> warnings;
};

TEST_F(LightingProfilesTest, WithoutTablesTheDefaultProfileIsCurrentWithItsResetValues)
{
	load();
	EXPECT_EQ(lighting_profiles::list_profiles(), std::vector<TQX_string>{"Default Profile"});
	const auto& p = lighting_profiles::current();
	EXPECT_EQ(p.name, "Default Profile");
	EXPECT_EQ(p.tonemapper, TonemapperAlgorithm::Uncharted);
	EXPECT_FLOAT_EQ(p.exposure, 4.0f);
	// The default multiplier of 1.25 turns a radius of 10 into 12.5.
	EXPECT_FLOAT_EQ(p.point_light_radius.handle(10.0f), 12.5f);
	EXPECT_FLOAT_EQ(p.laser_light_radius.handle(-1.0f), 100.0f) << "a negative radius takes the base";
	EXPECT_FLOAT_EQ(p.overall_brightness.handle(1.0f), 3.5f);

	const auto i = lighting_profiles::calc_intermediates(p.ppc_values);
	EXPECT_FLOAT_EQ(i.x0, 0.25f);
	EXPECT_FLOAT_EQ(i.y0, 0.125f);
	EXPECT_FLOAT_EQ(i.x1, 0.6875f);
	EXPECT_FLOAT_EQ(i.toe_B, 2.0f);
}

TEST_F(LightingProfilesTest, ModularTablesUpdateProfilesKeyByKey)
{
	table("lighting_profiles.tbl", "#PROFILES\n"
	                               "$Profile: Nebula\n$Tonemapper: UNCHARTED 2\n$Exposure: 2.5\n$RTAO Radius: -5\n"
	                               "$Point light radius:\n+multiplier: 2\n"
	                               "#END PROFILES\n");
	// Names the same profile again, so its keys are laid over those of the first table instead of
	// starting a new profile.
	table("more-ltp.tbm", "#PROFILES\n$Profile: Nebula\n$Exposure: 3\n$Frobnicate: 7\n$Tonemapper: HDR (Display-referred)\n"
	                      "#END PROFILES\n");
	load();
	lighting_profiles::switch_to("Nebula");
	const auto& p = lighting_profiles::current();
	EXPECT_FLOAT_EQ(p.exposure, 3.0f) << "the modular table wins";
	// The multiplier of 2 from the first table still applies: 10 becomes 20, not the 12.5 of the
	// default.
	EXPECT_FLOAT_EQ(p.point_light_radius.handle(10.0f), 20.0f) << "keys it does not name stay";
	// An unrecognised name does not leave the earlier "UNCHARTED 2" in place but marks the
	// tonemapper as invalid.
	EXPECT_EQ(p.tonemapper, TonemapperAlgorithm::Invalid) << "a display name is no table name";
	// The -5 from the table is replaced by 0, along with the warning checked next.
	EXPECT_FLOAT_EQ(p.rtao_radius, 0.0f);
	EXPECT_TRUE(warned("$RTAO Radius: must be >= 0"));
	// The tonemapper line follows the unknown key, and its effect above shows that parsing went on
	// past it.
	EXPECT_TRUE(warned("Unhandled line in lighting profile"));
	EXPECT_EQ(lighting_profiles::name_to_tonemapper("Uncharted"), TonemapperAlgorithm::Uncharted);

	// With HDR output on, the answer no longer depends on the profile, whose own tonemapper is
	// invalid here. The flag is global and has to be reset.
	Gr_enable_hdr = true;
	EXPECT_EQ(lighting_profiles::current_tonemapper(), TonemapperAlgorithm::HdrScene);
	Gr_enable_hdr = false;
}

TEST_F(LightingProfilesTest, SwitchesKeepTheProfileOnUnknownNamesAndUndoLabEdits)
{
	table("a-ltp.tbm", "#DEFAULT PROFILE\n$Non-mission lighting profile: Nowhere\n#END DEFAULT PROFILE\n"
	                   "#PROFILES\n$Profile: Bright\n$Exposure: 8\n#END PROFILES\n");
	load();
	EXPECT_STREQ(lighting_profiles::non_mission_name(), "Default Profile") << "an unknown name falls back";

	lighting_profiles::switch_to("Bright");
	lighting_profiles::switch_to("Nowhere");
	EXPECT_EQ(lighting_profiles::current().name, "Bright");
	EXPECT_TRUE(warned("Attempted to switch to unknown lighting profile 'Nowhere';"));

	lighting_profiles::lab_set_exposure(1.0f);
	{
		// The guard switches to the non-mission profile when constructed and back to the earlier
		// one when the block ends.
		lighting_profiles::set_non_mission_profile guard;
		EXPECT_EQ(lighting_profiles::current().name, "Default Profile");
	}
	EXPECT_EQ(lighting_profiles::current().name, "Bright");
	// The value is the 8 from the table and not the 1 set before the guard, so switching back
	// loads the stored profile afresh.
	EXPECT_FLOAT_EQ(lighting_profiles::current_exposure(), 8.0f) << "the switch back drops the lab's edit";
}

} // namespace
