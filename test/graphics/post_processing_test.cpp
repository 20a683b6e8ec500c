/*
 * Feeds table text to the post-processing manager and checks the effects, ship effects and light
 * shaft settings that result, then the global switches that depend on the renderer and the
 * manager. A test that needs a table writes it first, then calls start, then parse_table. Effects
 * and shaft settings live in the manager, while ship effects go into a global list that outlasts
 * it. Warnings are collected in the fixture so that tests can search their text.
 */
#include "graphics/post_processing.h"

#include "bmpman/bitmap_fixture.h"
#include "graphics/2d.h"
#include "iff_defs/shell_table_fixture.h"
#include "osapi/dialogs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Builds one complete effect entry. The index goes into the name and the define, so entries stay
// distinct and a test can tell which ones were kept.
std::string effect(int i, const std::string& uniform = "saturation")
{
	return "$Name: fx" + std::to_string(i) + "\n$Uniform: " + uniform + "\n$Define: FLAG_" + std::to_string(i) +
	       "\n$AlwaysOn: false\n$Default: 1.0\n$Div: 50\n$Add: 0\n";
}

class PostProcessingTest : public ShellTableTest {
  protected:
	void SetUp() override
	{
		ShellTableTest::SetUp();
		// The recorder holds a pointer to this fixture's vector, so it has to be detached in
		// TearDown before the fixture is destroyed.
		os::dialogs::set_warning_recorder(&warnings);
	}
	void TearDown() override
	{
		os::dialogs::set_warning_recorder(nullptr);
		// The ship effect list is global: cutting it to one entry drops what a table added and
		// keeps the built-in first one.
		Ship_effects.resize(1);
		ShellTableTest::TearDown();
	}
	std::vector<std::string> warnings;
	graphics::PostProcessingManager manager;
};

TEST_F(PostProcessingTest, WithoutATableTheBuiltInEffectsAndShaftsApply)
{
	start();
	ASSERT_TRUE(manager.parse_table());
	const auto& effects = manager.getPostEffects();
	ASSERT_EQ(effects.size(), 9u);
	EXPECT_EQ(effects[0].name, "distort noise");
	EXPECT_EQ(effects[0].uniform_type, PostEffectUniformType::NoiseAmount);
	EXPECT_FLOAT_EQ(effects[0].div, 20000.0f);
	EXPECT_EQ(effects[8].uniform_type, PostEffectUniformType::Tint);
	EXPECT_FLOAT_EQ(effects[8].default_rgb.xyz.y, 0.2f);
	EXPECT_FLOAT_EQ(effects[2].intensity, 1.11f);
	const auto& ls = manager.getLightshaftParams();
	EXPECT_TRUE(ls.on);
	EXPECT_FLOAT_EQ(ls.density, 0.5f);
	EXPECT_FLOAT_EQ(ls.weight, 0.02f);
	EXPECT_FLOAT_EQ(ls.cpweight, 1.0f);
	EXPECT_EQ(ls.samplenum, 50);
	ASSERT_EQ(Ship_effects.size(), 1u);
	EXPECT_STREQ(Ship_effects[0].name, "VT1 Ship select");
	EXPECT_TRUE(warnings.empty());
}

TEST_F(PostProcessingTest, TableEffectsShipEffectsAndShafts)
{
	struct Case {
		float falloff;
		float cpweight;
	};
	// The expected cpweight is the weight times the sum of the falloff's powers over 50 samples.
	// With falloff 1 that is 0.02 * 50 = 1. With 0.5 it is 0.02 * (2 - 2^-49), about 0.04. Falloff
	// 1 is a case of its own because the closed form of the sum divides by 1 - falloff.
	for (const Case c : {Case{1.0f, 1.0f}, Case{0.5f, 0.02f * (2.0f - std::pow(2.0f, -49.0f))}}) {
		SCOPED_TRACE(c.falloff);
		table("post_processing.tbl", "#Effects\n" + effect(0) + effect(1, "mystery") +
		                                 "#Ship Effects\n$Name: Fade Out\n$Shader Effect: 2\n"
		                                 "$Disables Rendering: true\n$Invert timer: YES\n"
		                                 "#Light Shafts\n$AlwaysOn: false\n$Density: 0.6\n$Falloff: " +
		                                 std::to_string(c.falloff) +
		                                 "\n$Weight: 0.02\n$Intensity: 0.4\n$Sample Number: 50\n#End\n");
		start();
		// A new manager for each case, so no effects or shaft settings carry over from the one
		// before.
		graphics::PostProcessingManager m;
		ASSERT_TRUE(m.parse_table());
		ASSERT_EQ(m.getPostEffects().size(), 2u);
		EXPECT_EQ(m.getPostEffects()[1].uniform_type, PostEffectUniformType::Invalid) << "kept with no uniform";
		// One built-in and one from the table. The second case expects 2 again although the global
		// list still holds the first case's entry, so parsing must not pile entries up.
		ASSERT_EQ(Ship_effects.size(), 2u);
		EXPECT_STREQ(Ship_effects[1].name, "Fade Out");
		EXPECT_TRUE(Ship_effects[1].disables_rendering);
		EXPECT_TRUE(Ship_effects[1].invert_timer);
		EXPECT_FALSE(m.getLightshaftParams().on);
		EXPECT_NEAR(m.getLightshaftParams().cpweight, c.cpweight, 1e-5f);

		m.getLightshaftParams().intensity = 0.9f;
		m.resetLightshaftParams();
		EXPECT_FLOAT_EQ(m.getLightshaftParams().intensity, 0.4f) << "the table's values come back";
		m.clear();
		EXPECT_TRUE(m.getPostEffects().empty());
		// The table had switched the shafts off, so this shows that clearing returns to the
		// built-in settings, unlike the reset above.
		EXPECT_TRUE(m.getLightshaftParams().on);
		EXPECT_EQ(Ship_effects.size(), 2u) << "clearing keeps the ship effects";
	}
	ASSERT_FALSE(warnings.empty());
	EXPECT_NE(warnings[0].find("Unknown uniform name 'mystery'!"), std::string::npos) << warnings[0];
	EXPECT_NE(warnings[0].find("post_processing.tbl"), std::string::npos) << "names the file";
}

TEST_F(PostProcessingTest, TheThirtyThirdEffectIsDroppedWithOneLogLine)
{
	std::string text = "#Effects\n";
	// Two entries over the limit of 32: fx0 to fx31 are kept, fx32 and fx33 are dropped, and the
	// log line must still appear just once.
	for (int i = 0; i < 34; ++i) {
		text += effect(i);
	}
	table("post_processing.tbl", text + "#End\n");
	start();
	bmtest::LogCapture log;
	ASSERT_TRUE(log.run([&] { return manager.parse_table(); }));
	EXPECT_EQ(manager.getPostEffects().size(), 32u);
	EXPECT_EQ(manager.getPostEffects().back().name, "fx31");
	EXPECT_EQ(log.count("WARNING: post_processing.tbl can only have a max of 32 effects! Ignoring extra..."), 1);
}

TEST_F(PostProcessingTest, SwitchesFollowTheRendererAndTheManager)
{
	const GraphicsAPI saved = gr_screen.mode;
	gr_screen.mode = GraphicsAPI::OpenGL;
	// With no manager, shafts and sun glare count as enabled under OpenGL, while bloom reads as 0.
	EXPECT_TRUE(gr_lightshafts_enabled());
	EXPECT_TRUE(gr_sunglare_enabled());
	EXPECT_EQ(gr_bloom_intensity(), 0) << "no manager, no bloom";
	graphics::Post_processing_manager = std::make_unique<graphics::PostProcessingManager>();
	EXPECT_EQ(gr_bloom_intensity(), 25);
	gr_set_bloom_intensity(80);
	EXPECT_EQ(gr_bloom_intensity(), 80);
	// The stored intensity stays at 80; failed bloom shaders merely make it read as 0.
	graphics::Post_processing_manager->setBloomShadersOk(false);
	EXPECT_EQ(gr_bloom_intensity(), 0);
	graphics::Post_processing_manager->getLightshaftParams().on = false;
	EXPECT_FALSE(gr_lightshafts_enabled()) << "the table forbids shafts";
	graphics::Post_processing_manager->getLightshaftParams().on = true;
	// The table's permission is restored first, so the override alone must be what turns the
	// shafts off.
	Lightshafts_override = true;
	EXPECT_FALSE(gr_lightshafts_enabled());
	Lightshafts_override = false;

	gr_screen.mode = GraphicsAPI::Stub;
	EXPECT_FALSE(gr_lightshafts_enabled());
	EXPECT_FALSE(gr_sunglare_enabled());
	// Under the stub renderer the setter is ignored. The variable is read directly, since it must
	// still hold the 80 set under OpenGL.
	gr_set_bloom_intensity(10);
	EXPECT_EQ(Post_processing_bloom_intensity, 80);

	// The manager, the intensity and the renderer mode are globals, so they are put back for later
	// tests; 25 is the value read before this test changed it.
	graphics::Post_processing_manager.reset();
	Post_processing_bloom_intensity = 25;
	gr_screen.mode = saved;
}

} // namespace
