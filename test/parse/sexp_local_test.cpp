/*
 * Calls the helper functions behind several operators directly, without parsing a formula. The
 * first test compares how four colour converters treat the same input and checks subtitle
 * positions; the second changes hull and subsystem strengths by percentages. Warnings go to a
 * local vector, so the recorder has to be set back to nullptr before that vector goes out of
 * scope.
 */
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "ship/ship.h"

#include "sexp_fixture.h"

namespace {

TEST(SexpLocal, Converters)
{
	// Out-of-range input shows the difference between the converters: -5 gives 255 for IFF
	// colours, 0 when clamped and -1 for fades. Post effects scale to 0 through 1, so 51 / 255 =
	// 0.2.
	struct {
		int in, iff, clamp, fade;
		float post;
	} cases[] = {
	    {0, 0, 0, 0, 0.0f}, {255, 255, 255, 255, 1.0f}, {300, 255, 255, -1, 1.0f},
	    {-5, 255, 0, -1, 0.0f}, {510, 255, 255, -1, 1.0f}, {51, 51, 51, 51, 0.2f},
	};
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	for (const auto& c : cases) {
		EXPECT_EQ(sexp_change_iff_color_component(c.in), c.iff) << c.in;
		EXPECT_EQ(sexp_clamp_color_component(c.in), c.clamp) << c.in;
		EXPECT_EQ(sexp_fade_color_component(c.in), c.fade) << c.in;
		EXPECT_FLOAT_EQ(sexp_post_effect_color_component(c.in), c.post) << c.in;
	}
	os::dialogs::set_warning_recorder(nullptr);
	// Every bad value passes through four converters, yet just one warning per value is expected.
	EXPECT_EQ(warnings.size(), 3u); // 300, -5 and 510 are no colour components

	const bool saved = Show_subtitle_uses_pixels;
	Show_subtitle_uses_pixels = false;
	EXPECT_EQ(sexp_subtitle_position(150), 100);
	EXPECT_EQ(sexp_subtitle_position(-150), -100);
	Show_subtitle_uses_pixels = true;
	EXPECT_EQ(sexp_subtitle_position(150), 150);
	Show_subtitle_uses_pixels = saved;
}

TEST(SexpLocal, HullAndSubsystemStrengths)
{
	ship shipp;
	// The hull strength lives in the object, which the helpers reach through this index.
	shipp.objnum = 7;
	shipp.ship_max_hull_strength = 200.0f;
	object& obj = Objects[7];
	obj.flags.remove(Object::Object_Flags::Should_be_dead);

	obj.hull_strength = 160.0f; // 80 percent
	// 80 + 50 percent would be 130, so the result stops at the maximum of 200.
	sexp_repair_subsystem_part(&shipp, ProcessSubsystemType::HULL, nullptr, 50);
	EXPECT_FLOAT_EQ(obj.hull_strength, 200.0f);

	obj.sim_hull_strength = 200.0f;
	sexp_set_subsystem_strength_part(&shipp, ProcessSubsystemType::SIM_HULL, nullptr, 25);
	EXPECT_FLOAT_EQ(obj.sim_hull_strength, 50.0f);

	ship_subsys engine;
	engine.max_hits = 40.0f;
	engine.current_hits = 40.0f;
	// 25 percent of the maximum 40 is 10, leaving 30. The repair of 80 percent would then reach 62
	// and is capped at 40.
	sexp_sabotage_subsystem_part(&shipp, ProcessSubsystemType::SUBSYSTEM, &engine, 25);
	EXPECT_FLOAT_EQ(engine.current_hits, 30.0f);
	sexp_repair_subsystem_part(&shipp, ProcessSubsystemType::SUBSYSTEM, &engine, 80);
	EXPECT_FLOAT_EQ(engine.current_hits, 40.0f);

	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	sexp_sabotage_subsystem_part(&shipp, ProcessSubsystemType::SHIELDS, nullptr, 10);
	os::dialogs::set_warning_recorder(nullptr);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("sabotage-subsystem does not support Shields"), std::string::npos);

	// Sabotaging all of the hull self-destructs the ship; outside the ship table nothing dies.
	sexp_sabotage_subsystem_part(&shipp, ProcessSubsystemType::HULL, nullptr, 100);
	EXPECT_LE(obj.hull_strength, 0.0f);
	obj.hull_strength = obj.sim_hull_strength = 0.0f;
}

} // namespace
