// The HUD configuration record: built-in gauge ids, custom gauge ids, colour lookup with
// inheritance, the default configuration and the switch to and from the observer HUD.

#include <gtest/gtest.h>

#include "ai/ai.h"
#include "cmdline/cmdline.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "mod_table/mod_table.h"
#include "ship/ship.h"

namespace {

// Every test starts from a blank HUD_config and works on the real globals. SetUp copies the live
// record and its backup aside and TearDown puts both back, so a test may change either one freely.
class HudConfigTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_ = HUD_config;
		saved_backup_ = HUD_config_backup;
		// The lookup test relies on this blank record: no colour, type or visibility flag may be
		// left over from an earlier configuration.
		HUD_config = HUD_CONFIG_TYPE();
	}
	void TearDown() override
	{
		HUD_config = saved_;
		HUD_config_backup = saved_backup_;
		// The custom id test leaves Cmdline_mod pointing to an array on its own stack, so the
		// pointer has to be dropped here before anything reads it again.
		Mod_title.clear();
		Cmdline_mod = nullptr;
	}
	static color rgba(int r, int g, int b, int a)
	{
		color c;
		gr_init_alphacolor(&c, r, g, b, a);
		return c;
	}
	HUD_CONFIG_TYPE saved_;
	HUD_CONFIG_TYPE saved_backup_;
};

TEST_F(HudConfigTest, BuiltinIdsAndNames)
{
	const auto& map = HC_gauge_mappings::get_instance();
	EXPECT_EQ(map.get_numeric_id_from_string_id("Builtin::Radar"), 7);
	EXPECT_EQ(map.get_numeric_id_from_string_id("Builtin::LagGauge"), 38);
	EXPECT_EQ(map.get_numeric_id_from_string_id("Builtin::radar"), -1) << "ids compare exactly";
	EXPECT_EQ(map.get_string_id_from_numeric_id(13), "Builtin::PowerManagement");
	// Ids run from 0 to 38, so 39 is the first one past the end. Both sides of the range give an
	// empty string.
	EXPECT_EQ(map.get_string_id_from_numeric_id(39), "");
	EXPECT_EQ(map.get_string_id_from_numeric_id(-1), "");
	EXPECT_EQ(map.get_hcf_name_from_string_id("Builtin::ThreatGauge"), "threat gauge");
	EXPECT_EQ(map.get_string_id_from_hcf_id("support gauge"), "Builtin::SupportGauge");
	EXPECT_EQ(map.get_string_id_from_hcf_id("Support Gauge"), "") << "display names compare with case";

	// A position in this list is not a numeric id: entry 38 is the comm menu, while id 38 belongs
	// to the lag gauge.
	ASSERT_EQ(default_visible_gauges.size(), 39u);
	EXPECT_EQ(default_visible_gauges[35], "Builtin::SupportGauge");
	EXPECT_EQ(default_visible_gauges[38], "Builtin::CommMenu");
	ASSERT_EQ(observer_visible_gauges.size(), 8u);
	EXPECT_EQ(observer_visible_gauges.front(), "Builtin::CenterOfReticle");

	EXPECT_STREQ(Radar_range_text(0), "2000 M");
	EXPECT_STREQ(Radar_range_text(2), "infinity");
	// Only 0 to 2 have a text. A caller with an unchecked range must be ready for a null pointer.
	EXPECT_EQ(Radar_range_text(3), nullptr);
	EXPECT_EQ(Radar_range_text(-1), nullptr);
}

TEST_F(HudConfigTest, CustomGaugeIdsTakeTheModPrefix)
{
	struct row {
		const char* title;
		const char* cmdline;
		const char* want;
	};
	char mod_arg[] = "mymod/extra,other";
	// The mod title comes first, with its spaces turned into underscores. Without a title the
	// first command line entry counts, cut at the slash: "mymod/extra,other" gives "mymod". With
	// neither, the prefix is "Custom".
	const row rows[] = {
		{"", nullptr, "Custom::Speedo"},
		{"My Mod", nullptr, "My_Mod::Speedo"},
		{"A B C", nullptr, "A_B_C::Speedo"},
		{"", mod_arg, "mymod::Speedo"},
		{"Title", mod_arg, "Title::Speedo"},
	};
	for (const row& r : rows) {
		Mod_title = r.title;
		Cmdline_mod = const_cast<char*>(r.cmdline);
		EXPECT_EQ(create_custom_gauge_id("Speedo"), r.want) << r.title;
	}
	Mod_title = "Some Mod";
	EXPECT_EQ(create_custom_gauge_id("Two Words"), "Some_Mod::Two Words") << "only the prefix changes";
}

TEST_F(HudConfigTest, ColourLookupFollowsTheGaugeType)
{
	EXPECT_EQ(HUD_config.get_gauge_color("Custom::Speedo").red, 255);
	EXPECT_EQ(HUD_config.get_gauge_color("Custom::Speedo").alpha, 255);
	// Type 7 is the numeric id of Builtin::Radar, which makes the radar the gauge to inherit from.
	HUD_config.set_gauge_type("Custom::Speedo", 7);
	EXPECT_EQ(HUD_config.get_gauge_color("Custom::Speedo").green, 255) << "no colour for the radar either: white";

	HUD_config.set_gauge_color("Builtin::Radar", rgba(10, 20, 30, 40));
	const color inherited = HUD_config.get_gauge_color("Custom::Speedo");
	EXPECT_EQ(inherited.red, 10);
	EXPECT_EQ(inherited.alpha, 40);
	HUD_config.set_gauge_color("Custom::Speedo", rgba(1, 2, 3, 4));
	EXPECT_EQ(HUD_config.get_gauge_color("Custom::Speedo").red, 1) << "its own colour wins";

	EXPECT_FALSE(HUD_config.is_gauge_visible("Builtin::Radar"));
	EXPECT_FALSE(HUD_config.is_gauge_popup("Builtin::Radar"));
	EXPECT_TRUE(HUD_config.show_flags_map.empty()) << "lookups create nothing";
}

TEST_F(HudConfigTest, DefaultConfigurationAndObserverSwitch)
{
	// Any value other than 8 will do here; it shows that the call below really sets the alpha.
	HUD_color_alpha = 3;
	hud_set_default_hud_config(nullptr, HC_default_preset_file.c_str());
	EXPECT_EQ(HUD_color_alpha, 8);
	EXPECT_EQ(HUD_config.rp_dist, 2);
	EXPECT_FALSE(HUD_config.is_observer);
	EXPECT_EQ(HUD_color_green, 255);
	for (const auto& id : default_visible_gauges) {
		EXPECT_TRUE(HUD_config.is_gauge_visible(id)) << id;
	}
	// This flag marks the player's configuration. It has to be gone while observing and back after
	// the return.
	HUD_config.set_gauge_popup("Builtin::WeaponsDisplay", true);

	ship last_ship;
	ai_info last_ai;
	hud_config_as_observer(&last_ship, &last_ai);
	EXPECT_TRUE(HUD_config.is_observer);
	EXPECT_FALSE(HUD_config.is_gauge_visible("Builtin::Radar"));
	EXPECT_TRUE(HUD_config.is_gauge_visible("Builtin::TargetMonitor"));
	EXPECT_FALSE(HUD_config.is_gauge_popup("Builtin::WeaponsDisplay"));
	EXPECT_EQ(HUD_config.rp_dist, 2) << "the observer keeps the radar range";

	hud_config_as_player();
	EXPECT_FALSE(HUD_config.is_observer);
	EXPECT_TRUE(HUD_config.is_gauge_visible("Builtin::Radar"));
	EXPECT_TRUE(HUD_config.is_gauge_popup("Builtin::WeaponsDisplay"));

	// The backup now differs from the live record, so a restore that should not happen would show
	// up as a range of 0.
	HUD_config_backup.rp_dist = 0;
	hud_config_as_player();
	EXPECT_EQ(HUD_config.rp_dist, 2) << "not an observer: nothing is restored";
}

} // namespace
