/*
 * Writes glow point preset tables into the test's config folder, has glowpoint_init parse them,
 * and checks the global list glowpoint_bank_overrides and the captured reports. A table must be
 * written before init() runs, and the results stay in the global list until the fixture clears it.
 * The pulse test calls the timing functions directly on hand-filled banks.
 */
#include "model_fixture.h"

#include <cmath>

namespace {

class GlowpointTableTest : public ModelFileTest {
  protected:
	// Restarts cfile after writing, so that it starts up with the new file already in the folder.
	void table(const std::string& name, const std::string& text)
	{
		std::filesystem::create_directories(folder.file("data/tables"));
		test::TempConfigFolder::write(folder.file("data/tables/" + name), text);
		cfile_close();
		ASSERT_EQ(cfile_init(nullptr), 0);
	}
	std::string init()
	{
		test::ReportCapture capture;
		glowpoint_init();
		return capture.reports();
	}
	void TearDown() override
	{
		// The list is global, so presets left here would reach the next test, which may expect an
		// empty list.
		glowpoint_bank_overrides.clear();
		ModelFileTest::TearDown();
	}
};

const glow_point_bank_override* find(const char* name)
{
	const auto it = get_glowpoint_bank_override_by_name(name);
	return it == glowpoint_bank_overrides.end() ? nullptr : &*it;
}

} // namespace

TEST_F(GlowpointTableTest, NoTablesNoPresets)
{
	EXPECT_EQ(init(), "");
	EXPECT_TRUE(glowpoint_bank_overrides.empty());
}

TEST_F(GlowpointTableTest, PresetsConesDuplicatesAndReplacements)
{
	table("glowpoints.tbl", "#Glowpoint overrides\n"
	                        "$Name: Blink\n$On time: 300\n$Off time: 700\n$Texture: none\n$Pulse type: Triangle\n"
	                        "$Name: Beacon\n+light\n$Light color: 255 0 51\n+lightcone\n$Cone angle: 30\n"
	                        "$Cone direction: (0 0 2)\n"
	                        "$Name: Narrow\n+light\n$Light color: 0 0 0\n+lightcone\n$Cone angle: 10\n"
	                        "$Cone direction: (1 0 0)\n"
	                        "$Name: Broken\n+light\n$Light color: 0 0 0\n+lightcone\n$Cone direction: (0 0 0)\n"
	                        "$Name: Beacon\n$On time: 5\n"
	                        "#End\n");
	table("test-gpo.tbm", "#Glowpoint overrides\n$Name: Blink\n+nocreate\n$On time: 50\n"
	                      "$Name: Ghost\n+nocreate\n$On time: 1\n#End\n");
	const std::string reports = init();

	// Of the five entries in the first table, Broken and the second Beacon are dropped, which
	// leaves three. The second table swaps Blink and adds nothing for Ghost.
	ASSERT_EQ(glowpoint_bank_overrides.size(), 3u) << reports;
	EXPECT_STREQ(glowpoint_bank_overrides.back().name, "Blink") << "a replaced preset moves to the end";
	const glow_point_bank_override* blink = find("Blink");
	EXPECT_EQ(blink->on_time, 50);
	EXPECT_FALSE(blink->off_time_override) << "the replacement starts from the defaults";
	EXPECT_FALSE(blink->glow_bitmap_override);
	EXPECT_EQ(find("Ghost"), nullptr) << "+nocreate of an unknown preset creates nothing";
	EXPECT_EQ(find("blink"), nullptr) << "names are looked up with case";

	const glow_point_bank_override* beacon = find("Beacon");
	ASSERT_NE(beacon, nullptr);
	// Degrees become cosines: 30 gives about 0.866. The table sets no inner angle; 10 degrees is
	// expected here, but 5 for Narrow's cone of 10, so the default is not one fixed fraction.
	EXPECT_NEAR(beacon->cone_angle, std::cos(30.0f * 3.14159265f / 180.0f), 1e-6f);
	EXPECT_NEAR(beacon->cone_inner_angle, std::cos(10.0f * 3.14159265f / 180.0f), 1e-6f);
	// The direction (0 0 2) is stored at length 1, and colour bytes are scaled by 255: 51 / 255 =
	// 0.2.
	EXPECT_FLOAT_EQ(beacon->cone_direction.xyz.z, 1.0f);
	EXPECT_FLOAT_EQ(beacon->light_color.xyz.z, 0.2f);
	EXPECT_EQ(beacon->on_time, 0) << "the duplicate was discarded";
	const glow_point_bank_override* narrow = find("Narrow");
	EXPECT_NEAR(narrow->cone_inner_angle, std::cos(5.0f * 3.14159265f / 180.0f), 1e-6f);

	EXPECT_EQ(find("Broken"), nullptr);
	EXPECT_NE(reports.find("Null vector specified in cone direction for glowpoint override Broken"),
	          std::string::npos);
	EXPECT_NE(reports.find("Discarding duplicate entry: Beacon"), std::string::npos);
}

TEST_F(GlowpointTableTest, NoneTextureClearsTheBanksTexture)
{
	table("glowpoints.tbl", "#Glowpoint overrides\n$Name: Dark\n$Texture: none\n#End\n");
	init();
	const glow_point_bank_override* dark = find("Dark");
	ASSERT_NE(dark, nullptr);
	// The flag tells a texture set to none, with handle -1, from a preset that names no texture,
	// like the replaced Blink above.
	EXPECT_TRUE(dark->glow_bitmap_override);
	EXPECT_EQ(dark->glow_bitmap, -1);
	EXPECT_EQ(dark->glow_neb_bitmap, -1);
}

TEST(GlowpointPulse, CurvesAndCyclesThatCannotDivide)
{
	// The wave climbs for 250 and falls for 250, so a period of 1000 holds two peaks: 125 / 250 =
	// 0.5, and 500 is back at 0.
	const struct {
		int x;
		float value;
	} triangle[] = {{125, 0.5f}, {250, 1.0f}, {375, 0.5f}, {500, 0.0f}, {625, 0.5f}, {750, 1.0f}};
	for (const auto& c : triangle) {
		EXPECT_NEAR(glowpoint_pulse_value(3, c.x, 1000, 0, 1.0f, 0.0f, 1.0f), c.value, 1e-5f) << c.x;
	}
	EXPECT_NEAR(glowpoint_pulse_value(1, 250, 1000, 0, 1.0f, 0.0f, 1.0f), 1.0f, 1e-5f);

	glow_point_bank bank;
	// One cycle is 1000 + 500 = 1500: 999 is lit, 1200 is dark, and 1500 wraps to 0, lit again.
	bank.on_time = 1000;
	bank.off_time = 500;
	EXPECT_TRUE(model_render_glow_bank_lit(&bank, nullptr, 999));
	EXPECT_FALSE(model_render_glow_bank_lit(&bank, nullptr, 1200));
	EXPECT_TRUE(model_render_glow_bank_lit(&bank, nullptr, 1500));

	// Times from a model file may cancel out; the bank then keeps its state instead of dividing by 0.
	bank.on_time = -500;
	bank.is_on = false;
	EXPECT_FALSE(model_render_glow_bank_lit(&bank, nullptr, 1234));
	glow_point_bank_override gpo;
	gpo.pulse_type = 3;
	EXPECT_FLOAT_EQ(model_render_get_point_activation(&bank, &gpo, 1234), 0.0f) << "a period of 0 gives 0";
	// The override's own period takes the place of the bank's sum of -500 + 500 = 0.
	gpo.pulse_period_override = true;
	gpo.pulse_period = 1000;
	EXPECT_TRUE(std::isfinite(model_render_get_point_activation(&bank, &gpo, 1234)));
}
