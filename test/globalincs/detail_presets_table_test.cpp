// The six graphics detail options read their preset values from the default-settings table.

#include <gtest/gtest.h>

#include "cfile/cfile_fixture.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "mod_table/mod_table.h"
#include "options/default_settings_table.h"
#include "osapi/osregistry.h"
#include "parse/parselo.h"

namespace {

using P = DefaultDetailPreset;
constexpr P Presets[] = {P::Low, P::Medium, P::High, P::VeryHigh};

// Pairs the setting used to write a preset value with the detail_levels member used to read it
// back.
struct Field {
	DetailSetting setting;
	int detail_levels::*member;
};
// The order matters: the rows of the expected table in the first test follow it.
constexpr Field Table_fields[] = {
    {DetailSetting::DetailDistance, &detail_levels::detail_distance},
    {DetailSetting::HardwareTextures, &detail_levels::hardware_textures},
    {DetailSetting::NumParticles, &detail_levels::num_particles},
    {DetailSetting::NumSmallDebris, &detail_levels::num_small_debris},
    {DetailSetting::ShieldEffects, &detail_levels::shield_effects},
    {DetailSetting::NumStars, &detail_levels::num_stars},
};

// Loads a preset into the global Detail and returns a copy. The previous contents of Detail are
// lost, so a caller that needs them has to save them first.
detail_levels preset(P p)
{
	detail_level_set(p);
	return Detail;
}

class DetailPresetsTable : public CFileTest {
  protected:
	detail_levels saved_detail{};
	detail_levels saved_presets[4]{};

	void SetUp() override
	{
		CFileTest::SetUp();
		// Saved before the loop, because each preset() call overwrites Detail; it is put back once
		// the four copies are taken.
		saved_detail = Detail;
		for (int i = 0; i < 4; ++i) {
			saved_presets[i] = preset(Presets[i]);
		}
		Detail = saved_detail;
	}
	void TearDown() override
	{
		// The presets are process-wide: later tests expect the built-in ones.
		for (int i = 0; i < 4; ++i) {
			for (const auto& f : Table_fields) {
				// Writes back one field of one preset at a time. The six fields in Table_fields
				// are enough, since the tables in these tests name no other option.
				change_default_detail_level(Presets[i], f.setting, saved_presets[i].*f.member);
			}
		}
		Detail = saved_detail;
		// read_tables switches both flags to imitate a player's run; they have to return to the
		// test settings, or reports in later tests would be logged instead of thrown.
		running_unittests = true;
		Cmdline_noninteractive = false;
		stop_parse();
		os_deinit_registry_stuff();
		CFileTest::TearDown();
	}

	// Reads the tables as a player's run does, where reports are logged and reading goes on.
	std::string read_tables(const std::string& text)
	{
		game_file("data/tables/default_settings.tbl", text);
		start();
		os_init_registry_stuff(nullptr, nullptr);
		running_unittests = false;
		Cmdline_noninteractive = true;
		// Capturing starts right before the tables are read, so the returned text holds what
		// default_settings_init wrote to stderr and nothing from the setup.
		testing::internal::CaptureStderr();
		default_settings_init();
		return testing::internal::GetCapturedStderr();
	}
};

} // namespace

TEST_F(DetailPresetsTable, EachOptionSetsItsFieldOfEveryPreset)
{
	// The four values belong to Low, Medium, High and VeryHigh in that order. Spaces, commas and
	// line breaks are all used as separators, and none of them may cause a warning.
	const std::string reports = read_tables("#DEFAULT SETTINGS\n"
	                                        "$Option Key: Graphics.Detail\n+Value: (1 2 3 4)\n"
	                                        "$Option Key: Graphics.Texture\n+Value: (4, 3, 2, 1)\n"
	                                        "$Option Key: Graphics.Particles\n+Value: (1 1 1 1)\n"
	                                        "$Option Key: Graphics.SmallDebris\n+Value: (3 3 3 3)\n"
	                                        "$Option Key: Graphics.ShieldEffects\n+Value: (\n0\n1\n0\n1)\n"
	                                        "$Option Key: Graphics.Stars\n+Value: (2 2 2 2)\n"
	                                        "#END\n");
	EXPECT_EQ(reports.find("WARNING"), std::string::npos) << reports;

	// Rows are the fields in Table_fields order and columns are the presets: expected[1][0] is 4,
	// the hardware textures value of Low.
	const int expected[6][4] = {{1, 2, 3, 4}, {4, 3, 2, 1}, {1, 1, 1, 1}, {3, 3, 3, 3}, {0, 1, 0, 1}, {2, 2, 2, 2}};
	for (int i = 0; i < 4; ++i) {
		const detail_levels got = preset(Presets[i]);
		for (size_t f = 0; f < std::size(Table_fields); ++f) {
			EXPECT_EQ(got.*Table_fields[f].member, expected[f][i]) << "field " << f << " preset " << i;
		}
		// fields no option names stay as built in
		EXPECT_EQ(got.lighting, saved_presets[i].lighting);
		EXPECT_EQ(got.nebula_detail, saved_presets[i].nebula_detail);
		// Changing single fields must not alter which preset the entry says it is.
		EXPECT_EQ(got.setting, Presets[i]);
	}
}

TEST_F(DetailPresetsTable, BadValuesAndShortOrLongListsLeavePresetsAlone)
{
	// The four lists cover two values out of range, too few items, too many items and, last, a
	// good entry that shows reading continued.
	const std::string reports = read_tables("#DEFAULT SETTINGS\n"
	                                        "$Option Key: Graphics.Detail\n+Value: (1 7 -1 0)\n"
	                                        "$Option Key: Graphics.Stars\n+Value: (1 1)\n"
	                                        "$Option Key: Graphics.Particles\n+Value: (1 1 1 1 1)\n"
	                                        "$Option Key: Graphics.Texture\n+Value: (2 2 2 2)\n"
	                                        "#END\n");
	EXPECT_NE(reports.find("7 is an invalid detail level value!"), std::string::npos) << reports;
	EXPECT_NE(reports.find("-1 is an invalid detail level value!"), std::string::npos) << reports;
	EXPECT_NE(reports.find("Too many items in Untyped integer list list.  Found 5; max is 4."), std::string::npos)
	    << reports;

	// All four are copied up front, since every preset() call replaces Detail.
	const detail_levels low = preset(P::Low), medium = preset(P::Medium), high = preset(P::High),
	                    very_high = preset(P::VeryHigh);
	// Values are judged one by one: from (1 7 -1 0) the 1 and the 0 are taken for Low and
	// VeryHigh, while Medium and High keep what they had.
	EXPECT_EQ(low.detail_distance, 1);
	EXPECT_EQ(medium.detail_distance, saved_presets[1].detail_distance);
	EXPECT_EQ(high.detail_distance, saved_presets[2].detail_distance);
	EXPECT_EQ(very_high.detail_distance, 0);

	// A list of two fills the first two presets, and the other two stay as saved.
	EXPECT_EQ(low.num_stars, 1);
	EXPECT_EQ(medium.num_stars, 1);
	EXPECT_EQ(high.num_stars, saved_presets[2].num_stars);
	EXPECT_EQ(very_high.num_stars, saved_presets[3].num_stars);

	// The list of five is reported, but its first four values are still used, so VeryHigh gets 1.
	EXPECT_EQ(very_high.num_particles, 1);
	// reading went on behind the bad entries
	EXPECT_EQ(low.hardware_textures, 2);
	EXPECT_EQ(very_high.hardware_textures, 2);
}
