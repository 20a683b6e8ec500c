// The gauge factory: one gauge table entry read into one gauge of the right list, placed for the
// screen, coloured and handed to the default list or to ship classes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "cmdline/cmdline.h"
#include "bmpman/bitmap_fixture.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "localization/localize.h"
#include "hud/hud_status.h"
#include "hud/hudmessage.h"
#include "hud/hudgauges.h"
#include "hud/hudlead.h"
#include "hud/hudlock.h"
#include "hud/hudtargetbox.h"
#include "hud/hudthrottle.h"
#include "hud/hudparse.h"
#include "hud/hudparse_factory.h"
#include "osapi/dialogs.h"
#include "parse/parse_fixture.h"

namespace {

// The screen fields that gauge placement reads: the full size, the size of the middle screen and
// where that screen begins within the whole.
struct screen_shape {
	int res, max_w, max_h, center_w, center_h, center_offset_x, center_offset_y;
};

// Runs gauge table entries through the parser and the factory on a stub graphics layer. Results
// land in the default list or in a ship class's list, both global, so they are emptied around each
// test.
class HudGaugeFactoryTest : public ParseTest {
  protected:
	void SetUp() override
	{
		saved_screen = gr_screen;
		// Starts from an all-zero screen, so nothing a previous test left in it can affect
		// placement.
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_stub_init();
		folder = std::make_unique<bmtest::ImageFolder>();
		saved_orb = Cmdline_orb_radar;
		// Set after the stub has been initialised, so that this shape is the one in force.
		shape({GR_1024, 1920, 1080, 1920, 1080, 0, 0});
		default_hud_gauges.clear();
		// Warnings go to a member vector. TearDown has to take the recorder away again before that
		// vector is destroyed.
		os::dialogs::set_warning_recorder(&warnings);
		// The radar's range sign is a character of the language's font.
		lcl_init(0);
	}

	void TearDown() override
	{
		lcl_close();
		Cmdline_orb_radar = saved_orb;
		hud_gauges_force_stereo(false);
		default_hud_gauges.clear();
		// Clears classes 0 to 9, which covers the ones the tests fill: 2, 3, 7 and 9.
		for (int i = 0; i < 10; ++i) {
			hud_class_gauges(i).clear();
		}
		os::dialogs::set_warning_recorder(nullptr);
		folder.reset();
		gr_screen = saved_screen;
		ParseTest::TearDown();
	}

	static void shape(const screen_shape& s)
	{
		gr_screen.res = s.res;
		gr_screen.max_w = s.max_w;
		gr_screen.max_h = s.max_h;
		gr_screen.center_w = s.center_w;
		gr_screen.center_h = s.center_h;
		gr_screen.center_offset_x = s.center_offset_x;
		gr_screen.center_offset_y = s.center_offset_y;
	}

	// Reads one entry as the table reader hands it over: keyword, then the loader of its type.
	int load_entry(const std::string& text, int base_w = 1024, int base_h = 768,
	               const TQX_vector<int>* ships = nullptr, const color* use_clr = nullptr)
	{
		// The type must be read first, because that takes the keyword and leaves the parser at the
		// entry's own keys. A null ship list sends the gauge to the default list, and a base size
		// of -1 stands for the loader's retail layout. The returned id lets callers check the type
		// even if no gauge was made.
		load(text);
		const int type = parse_gauge_type();
		gauge_settings settings;
		settings.base_res[0] = base_w;
		settings.base_res[1] = base_h;
		settings.ship_idx = ships;
		settings.use_clr = use_clr;
		load_gauge(type, &settings);
		return type;
	}

	// What the entry left for the reader, from its first token on.
	static std::string left()
	{
		// Skips white space so that callers can compare the next key directly; an entry read to
		// its end gives an empty string.
		const std::string r = rest();
		const size_t start = r.find_first_not_of(" \t\r\n");
		return start == std::string::npos ? std::string() : r.substr(start);
	}

	// The most recently added gauge. It is null if none was made, and the pointer ends with the
	// list entry.
	HudGauge* last() const { return default_hud_gauges.empty() ? nullptr : default_hud_gauges.back().get(); }

	screen saved_screen;
	std::unique_ptr<bmtest::ImageFolder> folder;
	int saved_orb = 0;
	std::vector<std::string> warnings;
};

// Moving a wrapper of a derived gauge into a wrapper of its base hands over the same object. The
// source is left empty, and the gauge keeps its real class when it reaches the list.
TEST_F(HudGaugeFactoryTest, AWrapperPassesItsGaugeOnAsABaseClass)
{
	new_gauge<HudGaugeFlightPath> path = gauge_create<HudGaugeFlightPath>();
	path->initHalfSize(7, 9);
	HudGauge* held = path.gauge.get();
	new_gauge<HudGauge3DAnchor> anchor(std::move(path));
	EXPECT_EQ(path.gauge.get(), nullptr);
	EXPECT_EQ(anchor.operator->(), held);
	gauge_settings settings;
	gauge_assign_common(&settings, std::move(anchor));
	ASSERT_EQ(default_hud_gauges.size(), 1u);
	// Applied to the object and not to the pointer, typeid gives the class it was created as.
	EXPECT_EQ(typeid(*last()), typeid(HudGaugeFlightPath));
}

// Scaling keeps one side of the base and fits the other to the screen's shape. On 1920x1080 the
// height of 768 stays and the width becomes 768 * 16 / 9 = 1365; on the narrower 1280x1024 the
// width stays and the height becomes 1024 / 1.25 = 819. The quotient is the screen's aspect
// divided by the base's, such as 1.778 / 1.333 = 1.333.
TEST_F(HudGaugeFactoryTest, EffectiveBaseResolutionFollowsTheScreenShape)
{
	struct row {
		int base_w, base_h;
		bool scale;
		int force_w, force_h, screen_w, screen_h;
		int want_w, want_h;
		float want_aspect;
	};
	const row rows[] = {
		{1024, 768, true, -1, -1, 1920, 1080, 1365, 768, 1.3333334f},
		{1024, 768, false, -1, -1, 1920, 1080, 1920, 1080, 1.0f},
		{640, 480, false, 1024, 768, 1920, 1080, 1365, 768, 1.3333334f},
		{1024, 768, true, -1, -1, 1280, 1024, 1024, 819, 0.9375f},
		{1024, 768, true, -1, -1, 1024, 768, 1024, 768, 1.0f},
		{1024, 768, false, -1, -1, 800, 600, 1024, 768, 1.0f}, // smaller screen: scaled down
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(testing::Message() << r.base_w << "x" << r.base_h << " on " << r.screen_w << "x" << r.screen_h);
		shape({GR_1024, r.screen_w, r.screen_h, r.screen_w, r.screen_h, 0, 0});
		int base[2] = {r.base_w, r.base_h};
		// A pair of -1 means that no base is forced.
		const int force[2] = {r.force_w, r.force_h};
		float aspect = 0.0f;
		adjust_base_res(base, force, &aspect, r.scale);
		EXPECT_EQ(base[0], r.want_w);
		EXPECT_EQ(base[1], r.want_h);
		EXPECT_FLOAT_EQ(aspect, r.want_aspect);
	}
}

// Origin is a fraction of the effective base and offset is added to it. Scaled, this gives 0.5 *
// 1365 - 63 = 619 after truncation and 768 - 111 = 657; unscaled it gives 960 - 63 = 897 and 1080
// - 111 = 969. Across three screens the base is 3 * 1365 = 4095 wide, and the middle screen adds
// 1365 to x.
TEST_F(HudGaugeFactoryTest, PlacementKeysAndRetailDefaultsPlaceTheGauge)
{
	struct row {
		const char* name;
		screen_shape screen;
		const char* text;
		int base_w, base_h; // -1: "default", the loader's retail layout
		int want_w, want_h;
		float want_aspect;
		int want_x, want_y;
	};
	const screen_shape hd = {GR_1024, 1920, 1080, 1920, 1080, 0, 0};
	const row rows[] = {
		{"scaled", hd, "+Ping:\nScale Gauge: yes\nOrigin: (0.5, 1.0)\nOffset: (-63, -111)\n", 1024, 768, 1365, 768,
		 1.3333334f, 619, 657},
		{"unscaled", hd, "+Ping:\nScale Gauge: no\nOrigin: (0.5, 1.0)\nOffset: (-63, -111)\n", 1024, 768, 1920, 1080,
		 1.0f, 897, 969},
		// A written position keeps the base exactly as given; the scale key behind it is not read.
		{"position", hd, "+Ping:\nPosition: (10, 20)\n", 1024, 768, 1024, 768, 1.0f, 10, 20},
		{"retail high", hd, "+Ping:\n", -1, -1, 1365, 768, 1.3333334f, 1365 - 128, 5},
		{"retail low", {GR_640, 640, 480, 640, 480, 0, 0}, "+Ping:\n", -1, -1, 640, 480, 1.0f, 560, 3},
		// Three screens side by side: the coordinate space spans them, the gauge stays on the middle one.
		{"three screens", {GR_1024, 5760, 1080, 1920, 1080, 1920, 0},
		 "+Ping:\nScale Gauge: yes\nOrigin: (0.5, 1.0)\nOffset: (-63, -111)\n", 1024, 768, 4095, 768, 1.3333334f,
		 619 + 1365, 657},
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.name);
		shape(r.screen);
		default_hud_gauges.clear();
		// The Ping gauge's type id.
		EXPECT_EQ(load_entry(r.text, r.base_w, r.base_h), 40);
		ASSERT_EQ(default_hud_gauges.size(), 1u);
		const HudGauge* g = last();
		EXPECT_EQ(g->getBaseWidth(), r.want_w);
		EXPECT_EQ(g->getBaseHeight(), r.want_h);
		EXPECT_FLOAT_EQ(g->getAspectQuotient(), r.want_aspect);
		EXPECT_EQ(g->getPosition()[0], r.want_x);
		EXPECT_EQ(g->getPosition()[1], r.want_y);
	}
}

// The loader reads its keys in a fixed order and stops at the first one it does not expect there.
// The gauge is made all the same, and the unread text stays for the table reader to deal with.
TEST_F(HudGaugeFactoryTest, KeysOutOfOrderAreLeftForTheReader)
{
	struct row {
		const char* text;
		const char* left;
	};
	const row rows[] = {
		{"+Ping:\nPosition: (10, 20)\nScale Gauge: yes\n", "Scale Gauge:"},
		// Anchored gauges read no placement or colour; what follows those keys stays unread.
		{"+Lead Indicator:\nPosition: (5, 5)\nFont: 0\n", "Position:"},
		{"+Target Brackets:\nColor: (1, 2, 3)\n", "Color:"},
		// The type's own keys pass quietly; a common key behind them is out of order.
		{"+Target Monitor:\nMonitor Filename: box\nViewport Size: (1, 2)\nFont: 0\n", "Font:"},
		{"+Mission Time:\nFilename: time2\nText Offsets: (1, 2)\n+Kills:\n", "+Kills:"},
		// A cockpit display outside a ship class's section: its name stands in the way.
		{"+Ping:\nCockpit Target: screen\nFont: 0\n", "screen"},
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.text);
		default_hud_gauges.clear();
		load_entry(r.text);
		EXPECT_EQ(default_hud_gauges.size(), 1u);
		// Searching backwards from position 0 can match only at the start, so this tests for a
		// prefix.
		EXPECT_EQ(left().rfind(r.left, 0), 0u) << left();
	}
}

TEST_F(HudGaugeFactoryTest, OffsetWithoutOriginIsFatal)
{
	EXPECT_THROW(load_entry("+Ping:\nOffset: (1, 2)\n"), os::dialogs::ErrorException);
	// One origin serves one offset, so the second offset counts as having none.
	EXPECT_THROW(load_entry("+Ping:\nOrigin: (0.5, 0.5)\nOffset: (1, 2)\nOffset: (3, 4)\n"),
	             os::dialogs::ErrorException);
}

// A colour written in the entry is limited to 0 to 255 per channel, so 300 becomes 255 and -5
// becomes 0, and it locks the gauge against later recolouring. Without one the gauge stays
// unlocked.
TEST_F(HudGaugeFactoryTest, ColourIsClampedAndLockedAndASectionColourWins)
{
	load_entry("+Ping:\nColor: (300, -5, 128)\n");
	ASSERT_NE(last(), nullptr);
	EXPECT_EQ(last()->getColor().red, 255);
	EXPECT_EQ(last()->getColor().green, 0);
	EXPECT_EQ(last()->getColor().blue, 128);
	EXPECT_TRUE(last()->lock_color);

	load_entry("+Ping:\n");
	EXPECT_EQ(last()->getColor().green, 255);
	EXPECT_FALSE(last()->lock_color);

	color section{};
	gr_init_color(&section, 10, 20, 30);
	// With a section colour given, the entry's own colour key is not read at all and stays in the
	// text.
	load_entry("+Ping:\nColour: (1, 2, 3)\n", 1024, 768, nullptr, &section);
	EXPECT_EQ(last()->getColor().red, 10);
	EXPECT_EQ(last()->getColor().blue, 30);
	EXPECT_TRUE(last()->lock_color);
	EXPECT_EQ(left().rfind("Colour:", 0), 0u);
}

// The words are compared without regard to case. An unknown word gives a warning and falls back to
// 0, the same as BOTH.
TEST_F(HudGaugeFactoryTest, CockpitViewChoiceWords)
{
	struct row {
		const char* word;
		int want;
		bool warns;
	};
	const row rows[] = {
		{"BOTH", 0, false},       {"CockpitActive", 1, false}, {"cockpitinactive", 2, false},
		{"cockpit", 0, true},
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.word);
		// The vector gathers warnings over the whole test, so it is emptied to count those of a
		// single row.
		warnings.clear();
		load_entry(std::string("+Ping:\nCockpit View Choice: ") + r.word + "\n");
		EXPECT_EQ(last()->render_for_cockpit_toggle, r.want);
		ASSERT_EQ(warnings.size(), r.warns ? 1u : 0u);
		if (r.warns) {
			EXPECT_NE(warnings[0].find(std::string("Unrecognized cockpit view choice: ") + r.word), std::string::npos);
		}
	}
}

TEST_F(HudGaugeFactoryTest, CommonFlagsReachTheGauge)
{
	load_entry("+Ping:\nFont: 0\nChase View Only: yes\nSlew: yes\nConfig: no\n");
	const HudGauge* g = last();
	EXPECT_TRUE(g->only_render_in_chase_view);
	EXPECT_TRUE(g->reticle_follow);
	EXPECT_FALSE(g->getVisibleInConfig());

	// Without "Font:" a negative font becomes the first font.
	load_entry("+Ping:\n");
	EXPECT_EQ(last()->getFont(), 0);
	EXPECT_TRUE(last()->getVisibleInConfig());
	EXPECT_FALSE(last()->reticle_follow);
}

TEST_F(HudGaugeFactoryTest, StereoOutputMakesPlacedGaugesFollowTheReticle)
{
	// A global switch that overrides even the "Slew: no" below; TearDown turns it off again.
	hud_gauges_force_stereo(true);
	load_entry("+Ping:\nSlew: no\n");
	EXPECT_TRUE(last()->reticle_follow);
	// Gauges drawn at a point in space never follow it.
	load_entry("+Lock Indicator:\n");
	// The lock indicator's type id, which confirms that this gauge and not the earlier Ping is
	// being checked.
	EXPECT_EQ(last()->getObjectType(), 36);
	EXPECT_FALSE(last()->reticle_follow);
}

TEST_F(HudGaugeFactoryTest, ShipClassesGetIndependentCopies)
{
	const TQX_vector<int> ships = {3, 7, 9};
	// Read once and then copied for each class in the list, with nothing added to the default
	// list.
	load_entry("+Ping:\nColor: (10, 20, 30)\n", 1024, 768, &ships);
	EXPECT_TRUE(default_hud_gauges.empty());
	for (const int i : ships) {
		ASSERT_EQ(hud_class_gauges(i).size(), 1u) << i;
		EXPECT_NE(dynamic_cast<HudGaugePing*>(hud_class_gauges(i)[0].get()), nullptr);
	}
	HudGauge* first = hud_class_gauges(3)[0].get();
	// The written colour locked the gauge, so the lock is lifted before the colour is changed.
	// Classes 7 and 9 must keep their red of 10, which shows that no copy shares state with
	// another.
	first->lockConfigColor(false);
	first->updateColor(200, 200, 200);
	EXPECT_EQ(first->getColor().red, 200);
	EXPECT_EQ(hud_class_gauges(7)[0]->getColor().red, 10);
	EXPECT_EQ(hud_class_gauges(9)[0]->getColor().red, 10);

	// An index of -1 in the ship list stands for the default list.
	const TQX_vector<int> default_list = {-1};
	load_entry("+Ping:\n", 1024, 768, &default_list);
	EXPECT_EQ(default_hud_gauges.size(), 1u);
}

TEST_F(HudGaugeFactoryTest, ACockpitDisplayOfAShipSectionKeepsTheGaugeOffTheMonitors)
{
	// Three screens wide on purpose: the gauge must still keep its base of 1024 and its x of 10,
	// without being moved to the middle screen.
	shape({GR_1024, 5760, 1080, 1920, 1080, 1920, 0});
	const TQX_vector<int> ships = {2};
	load_entry("+Ping:\nPosition: (10, 20)\nCockpit Target: panel\nCanvas Size: (256, 128)\n"
	           "Display Offset: (4, 5)\nDisplay Size: (100, 50)\nFont: 0\n",
	           1024, 768, &ships);
	ASSERT_EQ(hud_class_gauges(2).size(), 1u);
	const HudGauge* g = hud_class_gauges(2)[0].get();
	EXPECT_STREQ(g->texture_target_fname, "panel");
	EXPECT_EQ(g->target_x, 4);
	EXPECT_EQ(g->target_y, 5);
	EXPECT_EQ(g->target_w, 100);
	EXPECT_EQ(g->canvas_w, 256);
	EXPECT_EQ(g->getBaseWidth(), 1024);
	EXPECT_EQ(g->getPosition()[0], 10);
	// The font key behind the cockpit block was read too, so the block does not upset the order of
	// the keys that follow.
	EXPECT_TRUE(left().empty()) << left();
}

TEST_F(HudGaugeFactoryTest, CustomGauges)
{
	// A nameless custom gauge could not be addressed or configured: it is reported and not made.
	load_entry("+Custom: default\n", -1, -1);
	EXPECT_TRUE(default_hud_gauges.empty());
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("without a name"), std::string::npos);

	struct row {
		const char* type_name;
		int want;
	};
	// The type name must match exactly, including its case: the lower-case spelling ends up with
	// the same value, 9, as a name that does not exist.
	const row rows[] = {{"THROTTLE_GAUGE", 6}, {"throttle_gauge", 9}, {"NO SUCH GAUGE", 9}};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.type_name);
		warnings.clear();
		load_entry(std::string("+Custom:\nPosition: (30, 40)\nColor: (1, 2, 3)\nName: Speedo\nText: SPD\n"
		                       "X Offset: 4\nY Offset: 5\nGauge Type: ") +
		           r.type_name + "\nActive by default: no\nFilename: speedo\n");
		// The list is not emptied between rows, so the newest entry is the one from this row.
		const HudGauge* g = last();
		EXPECT_EQ(g->getConfigType(), r.want);
		EXPECT_STREQ(g->getCustomGaugeName(), "Speedo");
		EXPECT_EQ(g->getCustomGaugeText(), "SPD");
		EXPECT_EQ(g->textoffset_x, 4);
		EXPECT_EQ(g->textoffset_y, 5);
		EXPECT_EQ(g->getPosition()[0], 30);
		EXPECT_EQ(g->getBaseWidth(), 1024);
		EXPECT_EQ(g->gauge_color.green, 2);
		EXPECT_TRUE(g->isOffbyDefault());
		// The test data has no such animation.
		EXPECT_EQ(warnings.size(), 1u);
	}
}

// Without placement keys the text is centred on half the effective width, 1365 / 2 = 682, three
// font heights and 5 units down. Placing the gauge turns centring off, unless the entry asks for
// it by its own key.
TEST_F(HudGaugeFactoryTest, FixedMessagesCentreUnlessTheEntryPlacesThem)
{
	load_entry("+Fixed Messages:\n");
	auto* fixed = dynamic_cast<HudGaugeFixedMessages*>(last());
	ASSERT_NE(fixed, nullptr);
	EXPECT_EQ(fixed->getPosition()[0], 1365 / 2);
	EXPECT_EQ(fixed->getPosition()[1], 3 * gr_get_font_height() + 5);
	EXPECT_TRUE(fixed->center_text);

	load_entry("+Fixed Messages:\nOrigin: (0.0, 0.0)\nOffset: (10, 20)\n");
	fixed = dynamic_cast<HudGaugeFixedMessages*>(last());
	EXPECT_EQ(fixed->getPosition()[0], 10);
	EXPECT_FALSE(fixed->center_text);

	load_entry("+Fixed Messages:\nOrigin: (0.0, 0.0)\nOffset: (10, 20)\nCenter Text On Gauge X-Position: yes\n");
	EXPECT_TRUE(dynamic_cast<HudGaugeFixedMessages*>(last())->center_text);
}

// The command line switch, not the keyword alone, decides which radar is built. With the switch
// on, a plain radar entry yields type 26, the orb.
TEST_F(HudGaugeFactoryTest, TheOrbSwitchDecidesTheRadar)
{
	Cmdline_orb_radar = 1;
	EXPECT_EQ(load_entry("+Radar:\n"), 26);
	ASSERT_EQ(default_hud_gauges.size(), 1u);
	EXPECT_EQ(last()->getObjectType(), 26);

	// An explicit orb entry while the switch is off, and a standard one while it is on, give nothing.
	Cmdline_orb_radar = 0;
	default_hud_gauges.clear();
	EXPECT_EQ(load_entry("+Radar Orb:\n"), 26);
	// The type is still returned as 26, so the caller can tell an entry that was left out from one
	// it did not know.
	EXPECT_TRUE(default_hud_gauges.empty());
	EXPECT_EQ(load_entry("+Radar:\nNgon Sides: 6\nNgon Offset: 30\nFont: 0\n"), 25);
	ASSERT_EQ(default_hud_gauges.size(), 1u);
	EXPECT_EQ(last()->getObjectType(), 25);
	EXPECT_TRUE(left().empty()) << left();
}

TEST_F(HudGaugeFactoryTest, EveryKeywordMakesAGaugeOfItsType)
{
	// Each type's object type is its id (the custom gauge's is 0); the orb entry needs its switch.
	Cmdline_orb_radar = 0;
	const char* const keywords[] = {
		"+Messages:", "+Support:", "+Wingman Status:", "+Auto Speed:", "+Auto Target:", "+Countermeasures:",
		"+Weapons:", "+Squad Message:", "+Mini Target Shields:", "+Player Shields:", "+Target Shields:",
		"+ETS Weapons:", "+ETS Shields:", "+ETS Engines:", "+ETS Retail:", "+Target Monitor:",
		"+Extra Target Data:", "+Radar:", "+Radar BSG:", "+Afterburner Energy:", "+Weapon Energy:",
		"+Text Warnings:", "+Center Reticle:", "+Throttle:", "+Threat Indicator:", "+Lead Indicator:",
		"+Lead Sight:", "+Lock Indicator:", "+Weapon Linking:", "+Multiplayer Messages:", "+Voice Status:",
		"+Ping:", "+Supernova:", "+Orientation Tee:", "+Offscreen Indicator:", "+Target Brackets:",
		"+Hostile Triangle:", "+Target Triangle:", "+Missile Triangles:", "+Flight Path Marker:",
		"+Warhead Count:", "+Hardpoints:", "+Primary Weapons:", "+Secondary Weapons:", "+Scripted Gauge:\nName: Scope",
		"+Training Messages:", "+Damage:", "+Talking Head:", "+Directives:", "+Objective Notify:", "+Lag:",
		"+Escort View:", "+Mission Time:", "+Kills:", "+Fixed Messages:",
	};
	for (const char* k : keywords) {
		SCOPED_TRACE(k);
		default_hud_gauges.clear();
		const int type = load_entry(std::string(k) + "\n");
		// Anything below 1 would mean that the keyword was not recognised, since the parser gives
		// -1 when it finds no gauge type.
		ASSERT_GE(type, 1);
		ASSERT_EQ(default_hud_gauges.size(), 1u);
		// The object has to report the same id as the keyword, which catches a keyword tied to the
		// wrong gauge class.
		EXPECT_EQ(last()->getObjectType(), type);
		EXPECT_TRUE(left().empty()) << left();
		// A copy keeps the gauge's class and settings.
		TQX_polymorphic<HudGauge> copy = default_hud_gauges.back();
		EXPECT_EQ(typeid(*copy.get()), typeid(*last()));
		EXPECT_EQ(copy->getPosition()[0], last()->getPosition()[0]);
	}
	// The last entry has been read to its end, so there is no keyword left to find.
	EXPECT_EQ(parse_gauge_type(), -1);
}

// Lock animation and throttle background follow the reticle style alone, while the lead
// indicator's half size depends on style and resolution class together.
TEST_F(HudGaugeFactoryTest, EntriesWithoutOwnKeysTakeTheDefaultsOfTheResolutionAndReticleStyle)
{
	struct row {
		int res;
		int style;
		bool loop, blink, background;
		float lead_half;
	};
	const row rows[] = {
	    {GR_640, HUD_RETICLE_STYLE_VT1, true, false, true, 12.5f},
	    {GR_1024, HUD_RETICLE_STYLE_VT1, true, false, true, 20.0f},
	    {GR_640, HUD_RETICLE_STYLE_VT2, false, true, false, 8.0f},
	    {GR_1024, HUD_RETICLE_STYLE_VT2, false, true, false, 13.0f},
	};
	const int saved_style = Hud_reticle_style;
	for (const row& r : rows) {
		SCOPED_TRACE(testing::Message() << "res " << r.res << " style " << r.style);
		// Only the resolution class changes; the screen keeps its size of 1920x1080.
		gr_screen.res = r.res;
		Hud_reticle_style = r.style;
		default_hud_gauges.clear();
		load_entry("+Lock Indicator:\n");
		// The cast gives null for any other class, so it checks the gauge's type as well.
		auto* lock = dynamic_cast<HudGaugeLock*>(last());
		ASSERT_NE(lock, nullptr);
		EXPECT_EQ(lock->loop_locked_anim, r.loop);
		EXPECT_EQ(lock->blink_locked_anim, r.blink);
		load_entry("+Throttle:\n");
		EXPECT_EQ(dynamic_cast<HudGaugeThrottle*>(last())->Show_background, r.background);
		load_entry("+Lead Indicator:\n");
		EXPECT_EQ(dynamic_cast<HudGaugeLeadIndicator*>(last())->Lead_indicator_half[1], r.lead_half);
		// Without subsystem offsets the monitor keeps its own placement of the subsystem name.
		load_entry("+Target Monitor:\n");
		auto* monitor = dynamic_cast<HudGaugeTargetBox*>(last());
		ASSERT_NE(monitor, nullptr);
		EXPECT_FALSE(monitor->Use_subsys_name_offsets);
		EXPECT_TRUE(left().empty()) << left();
	}
	// The style is a global that TearDown does not restore.
	Hud_reticle_style = saved_style;

	// A main image whose name begins with "2_" is a high-resolution gauge at any resolution class.
	gr_screen.res = GR_640;
	load_entry("+Lag:\nFilename: 2_netlag1\n");
	// The file name decides here, since the resolution class is still the low one; the same gauge
	// without a file name is not high resolution.
	EXPECT_TRUE(last()->isHiRes());
	load_entry("+Lag:\n");
	EXPECT_FALSE(last()->isHiRes());
}

} // namespace
