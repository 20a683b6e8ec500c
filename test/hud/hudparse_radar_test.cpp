// The radar entries of the gauge table: which radar a keyword yields under the orb switch, the
// keys of the flat, polygon and orb radars with their defaults, and the sweep radar's own
// placement, images, sounds and checked values.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "cmdline/cmdline.h"
#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "hud/hudgauges.h"
#include "hud/hudparse.h"
#include "hud/hudparse_factory.h"
#include "localization/localize.h"
#include "osapi/dialogs.h"
#include "parse/parse_fixture.h"
#include "radar/radardradis.h"
#include "radar/radarngon.h"
#include "radar/radarorb.h"

namespace {

// Loads single radar entries without the surrounding table sections, so a test can inspect the
// gauge produced, the warnings given and the text the loader left unread. The switch, sounds,
// screen and tally are global and are reset around each test.
class RadarEntryTest : public ParseTest {
  protected:
	void SetUp() override
	{
		saved_screen_ = gr_screen;
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_stub_init();
		// The tests put no images in this folder. A load therefore fails with a warning naming the
		// file, and the tests use that warning to see which image an entry asked for.
		folder_ = std::make_unique<bmtest::ImageFolder>();
		saved_orb_ = Cmdline_orb_radar;
		saved_snds_ = Snds;
		Snds.clear();
		// The order matters: sounds are checked by index, with Hum 0, Ping 1, Pong 2 and Hiss 3.
		for (const char* name : {"Hum", "Ping", "Pong", "Hiss", "Fade"}) {
			game_snd gs;
			gs.name = name;
			Snds.push_back(gs);
		}
		screen_res(GR_1024);
		default_hud_gauges.clear();
		Radar_tally = {};
		os::dialogs::set_warning_recorder(&warnings);
		// The radar's range sign is a character of the language's font.
		lcl_init(0);
	}
	void TearDown() override
	{
		lcl_close();
		Cmdline_orb_radar = saved_orb_;
		Snds = saved_snds_;
		Radar_tally = {};
		// Gauges are destroyed before the image folder and the saved screen are dealt with, as
		// they were built on the test's versions of both.
		default_hud_gauges.clear();
		os::dialogs::set_warning_recorder(nullptr);
		folder_.reset();
		gr_screen = saved_screen_;
		ParseTest::TearDown();
	}

	// Sets the resolution and the matching sizes together, since default radar values depend on
	// them. Anything but GR_640 is taken as 1024 by 768.
	static void screen_res(int res)
	{
		gr_screen.res = res;
		gr_screen.max_w = gr_screen.center_w = res == GR_640 ? 640 : 1024;
		gr_screen.max_h = gr_screen.center_h = res == GR_640 ? 480 : 768;
	}

	// One entry as the table reader hands it over; 0 by 0 is a section without a base resolution.
	int load_entry(const std::string& text, int base_w = 1024, int base_h = 768)
	{
		load(text);
		// Reading the type consumes the keyword line, so load_gauge() starts at the entry's first
		// key. The type is returned for tests that check which radar the keyword chose.
		const int type = parse_gauge_type();
		gauge_settings settings;
		settings.base_res[0] = base_w;
		settings.base_res[1] = base_h;
		load_gauge(type, &settings);
		return type;
	}
	// Gives the most recently loaded gauge as a T, or null when the list is empty or the gauge is
	// of another class. A dropped entry leaves the previous gauge in last place, so tests clear
	// the list before loading.
	template <typename T>
	T* last() const
	{
		return default_hud_gauges.empty() ? nullptr : dynamic_cast<T*>(default_hud_gauges.back().get());
	}
	// Returns what the loader did not consume, without leading blanks and line ends. An empty
	// result means the whole entry was read; otherwise the text begins with the key at which
	// reading stopped.
	static std::string left()
	{
		const std::string r = rest();
		const size_t start = r.find_first_not_of(" \t\r\n");
		return start == std::string::npos ? std::string() : r.substr(start);
	}
	// Counts warnings containing the text, so a test can give just the telling part of a message.
	// Comparing the count with 1 also catches a warning given twice.
	int warnings_with(const std::string& text) const
	{
		int n = 0;
		for (const auto& w : warnings) {
			n += w.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}

	std::vector<std::string> warnings;

  private:
	screen saved_screen_;
	std::unique_ptr<bmtest::ImageFolder> folder_;
	int saved_orb_ = 0;
	TQX_vector<game_snd> saved_snds_;
};

TEST_F(RadarEntryTest, FlatAndOrbRadarsTakeTheirKeysAndTheirDefaults)
{
	// One row of expected defaults for a resolution and switch setting. The last field is the
	// horizontal infinity offset, which stands for the distance table as a whole.
	struct default_case {
		int res;
		int orb;
		float centre_x, centre_y;
		int w, h, normal, target, infinity_x;
	};
	// The flat and orb radars share their defaults except for the horizontal centre at the small
	// resolution, 64 against 65.
	for (const default_case& c : {default_case{GR_640, 0, 64.0f, 53.0f, 120, 100, 2, 5, 111},
	                              default_case{GR_640, 1, 65.0f, 53.0f, 120, 100, 2, 5, 111},
	                              default_case{GR_1024, 0, 104.0f, 85.0f, 192, 160, 4, 8, 185},
	                              default_case{GR_1024, 1, 104.0f, 85.0f, 192, 160, 4, 8, 185}}) {
		SCOPED_TRACE(testing::Message() << "res " << c.res << " orb " << c.orb);
		screen_res(c.res);
		Cmdline_orb_radar = c.orb;
		default_hud_gauges.clear();
		// The same keyword gives type 26 with the orb switch on and 25 with it off, so the choice
		// is already made when the type is parsed.
		EXPECT_EQ(load_entry("+Radar:\n"), c.orb ? 26 : 25);
		HudGaugeRadar* radar = last<HudGaugeRadar>();
		ASSERT_NE(radar, nullptr);
		// The centre is reached through the concrete class, while the radius, blip sizes and
		// distance offsets are read through the shared base.
		const float* centre = c.orb ? last<HudGaugeRadarOrb>()->Radar_center_offsets
		                            : last<HudGaugeRadarStd>()->Radar_center_offsets;
		EXPECT_FLOAT_EQ(centre[0], c.centre_x);
		EXPECT_FLOAT_EQ(centre[1], c.centre_y);
		EXPECT_EQ(radar->Radar_radius[0], c.w);
		EXPECT_EQ(radar->Radar_radius[1], c.h);
		EXPECT_EQ(radar->Radar_blip_radius_normal, c.normal);
		EXPECT_EQ(radar->Radar_blip_radius_target, c.target);
		EXPECT_EQ(radar->Radar_dist_offsets[2][0], c.infinity_x);
	}

	// No two numbers here are alike, so a value stored under the wrong key or with its axes
	// swapped shows up.
	const char* const keys = "Filename: myradar\nRadar Center Offsets: (10.5 20.25)\nRadar Size: (50 40)\n"
	                         "Infinity Distance Offsets: (1 2)\nLong Distance Offsets: (3 4)\n"
	                         "Short Distance Offsets: (5 6)\n";
	for (const int orb : {0, 1}) {
		SCOPED_TRACE(orb);
		Cmdline_orb_radar = orb;
		default_hud_gauges.clear();
		warnings.clear();
		load_entry(std::string(orb ? "+Radar Orb:\n" : "+Radar:\n") + "Font: 0\n" + keys);
		EXPECT_TRUE(left().empty()) << left();
		HudGaugeRadar* radar = last<HudGaugeRadar>();
		ASSERT_NE(radar, nullptr);
		const float* centre = orb ? last<HudGaugeRadarOrb>()->Radar_center_offsets
		                          : last<HudGaugeRadarStd>()->Radar_center_offsets;
		EXPECT_FLOAT_EQ(centre[0], 10.5f);
		EXPECT_FLOAT_EQ(centre[1], 20.25f);
		EXPECT_EQ(radar->Radar_radius[0], 50);
		EXPECT_EQ(radar->Radar_radius[1], 40);
		// The stored order is the reverse of the table's. Infinity comes first in the text with (1
		// 2) but lands in row 2, and the short distance (5 6) comes last and lands in row 0.
		const int want[3][2] = {{5, 6}, {3, 4}, {1, 2}};
		for (int r = 0; r < 3; ++r) {
			EXPECT_EQ(radar->Radar_dist_offsets[r][0], want[r][0]) << r;
			EXPECT_EQ(radar->Radar_dist_offsets[r][1], want[r][1]) << r;
		}
		EXPECT_EQ(warnings_with("Cannot load hud ani: myradar"), 1) << "the frame named by the entry";
	}
}

TEST_F(RadarEntryTest, PolygonSidesComeFirstAndAreChecked)
{
	Cmdline_orb_radar = 0;
	load_entry("+Radar:\nNgon Sides: 6\nNgon Offset: 30\nFont: 0\n");
	auto* hexagon = last<HudGaugeRadarNgon>();
	ASSERT_NE(hexagon, nullptr);
	// Six sides split the full turn into arcs of 2 * PI / 6, which is PI / 3. The offset is given
	// in degrees, so 30 becomes PI / 6.
	EXPECT_NEAR(hexagon->arclen, PI / 3.0f, 1e-6f);
	EXPECT_NEAR(hexagon->offset, PI / 6.0f, 1e-6f);
	EXPECT_TRUE(left().empty());

	// Two sides warn and give the flat radar; the rotation behind them is still read.
	default_hud_gauges.clear();
	load_entry("+Radar:\nNgon Sides: 2\nNgon Offset: 15\nRadar Size: (60 50)\n");
	EXPECT_EQ(warnings_with("Invalid value for 'Ngon Sides'! Value must be greater than 3.\n Using standard radar "
	                        "instead.\n"),
	          1);
	ASSERT_EQ(default_hud_gauges.size(), 1u);
	// typeid compares the exact class. A dynamic_cast would also accept a class derived from the
	// flat radar, and so could not prove that the polygon was refused.
	EXPECT_EQ(typeid(*default_hud_gauges.back().get()), typeid(HudGaugeRadarStd));
	EXPECT_EQ(last<HudGaugeRadarStd>()->Radar_radius[0], 60);
	EXPECT_TRUE(left().empty()) << left();

	// Behind the common keys the sides are not the loader's.
	default_hud_gauges.clear();
	load_entry("+Radar:\nFont: 0\nNgon Sides: 6\n");
	EXPECT_EQ(typeid(*default_hud_gauges.back().get()), typeid(HudGaugeRadarStd));
	// rfind() with position 0 matches at the very start or not at all, so this checks that the
	// sides are the first thing left unread.
	EXPECT_EQ(left().rfind("Ngon Sides:", 0), 0u) << left();

	// With the orb switch on, "+Radar:" is the orb, which has no sides either.
	Cmdline_orb_radar = 1;
	default_hud_gauges.clear();
	load_entry("+Radar:\nNgon Sides: 6\n");
	EXPECT_NE(last<HudGaugeRadarOrb>(), nullptr);
	EXPECT_EQ(left().rfind("Ngon Sides:", 0), 0u) << left();
}

TEST_F(RadarEntryTest, AnEntryOfTheOtherSwitchIsReadCountedAndDropped)
{
	// Pairs an entry and a switch value with whether the gauge is kept. The orb entry survives at
	// exactly 1; the value 2 drops it just as 0 does.
	struct switch_case {
		const char* entry;
		int orb;
		bool kept;
	};
	for (const switch_case& c : {switch_case{"+Radar Orb:\n", 0, false}, switch_case{"+Radar Orb:\n", 1, true},
	                             switch_case{"+Radar Orb:\n", 2, false}, switch_case{"+Radar:\n", 0, true}}) {
		SCOPED_TRACE(testing::Message() << c.entry << c.orb);
		Cmdline_orb_radar = c.orb;
		Radar_tally = {};
		default_hud_gauges.clear();
		load_entry(std::string(c.entry) + "Filename: orb\nRadar Size: (9 9)\nShort Distance Offsets: (1 1)\n");
		EXPECT_EQ(default_hud_gauges.size(), c.kept ? 1u : 0u);
		// A dropped entry must still consume its keys, or the reader would meet them where it
		// expects the next gauge.
		EXPECT_TRUE(left().empty()) << left();
		// The tally counts entries read, not gauges kept, so it is 1 for the dropped ones too.
		EXPECT_EQ(Radar_tally.gauges, 1);
		EXPECT_EQ(Radar_tally.set_by_mod, 0);
	}
}

TEST_F(RadarEntryTest, TheSweepRadarReadsItsKeysInOrder)
{
	Cmdline_orb_radar = 0;
	warnings.clear();
	load_entry("+Radar BSG:\nOrigin: (0.5 0.5)\nOffset: (-10 -20)\nFont: 0\nSize: (300 200)\n"
	           "XY Disc Filename: my_xy\nSweep Disc Filename: my_sweep\n"
	           "Loop Sound: Hum\nLoop Volume: 0.4\nArrival Beep Sound: Ping\nStealth arrival Beep Sound: Hiss\n"
	           "Minimum Beep Delay: 1.5\nDeparture Beep Sound: Pong\nStealth departure Beep Sound: -1\n"
	           "Minimum Beep Delay: 0.25\n");
	EXPECT_TRUE(left().empty()) << left();
	auto* radar = last<HudGaugeRadarDradis>();
	ASSERT_NE(radar, nullptr);
	EXPECT_EQ(radar->getObjectType(), 27);
	// The origin is a fraction of the base resolution and the offset is added in pixels: 0.5 *
	// 1024 - 10 gives 502, and 0.5 * 768 - 20 gives 364.
	EXPECT_EQ(radar->getPosition()[0], 512 - 10);
	EXPECT_EQ(radar->getPosition()[1], 384 - 20);
	EXPECT_EQ(radar->Radar_radius[0], 300);
	EXPECT_EQ(radar->Radar_radius[1], 200);
	// Sounds are resolved from name to index in the list filled by SetUp(), so Hum becomes 0. The
	// "-1" given for the stealth departure becomes an invalid handle instead.
	EXPECT_EQ(radar->m_loop_snd.value, 0);
	EXPECT_FLOAT_EQ(radar->loop_sound_volume, 0.4f);
	EXPECT_EQ(radar->arrival_beep_snd.value, 1);
	EXPECT_EQ(radar->stealth_arrival_snd.value, 3);
	EXPECT_EQ(radar->departure_beep_snd.value, 2);
	EXPECT_FALSE(radar->stealth_departure_snd.isValid());
	// The table gives delays in seconds and the gauge keeps milliseconds, so 1.5 becomes 1500 and
	// 0.25 becomes 250.
	EXPECT_EQ(radar->arrival_beep_delay, 1500);
	EXPECT_EQ(radar->departure_beep_delay, 250);
	// The entry names two of the five images, and the other three fall back to default names. One
	// warning for each shows that both kinds are looked up, and once only.
	for (const char* image : {"my_xy", "dradis_xz_yz", "my_sweep", "dradis_target", "dradis_unknown"}) {
		EXPECT_EQ(warnings_with(std::string("Cannot load hud bitmap: ") + image), 1) << image;
	}
	EXPECT_EQ(Radar_tally.gauges, 1);
	EXPECT_EQ(Radar_tally.set_by_mod, 1);
	// The tally's value follows the orb switch. It is false here with the switch at 0, and true at
	// the end of this test after a load with the switch at 1.
	EXPECT_FALSE(Radar_tally.value);

	// One delay line behind the arrival sounds is the arrival delay only.
	default_hud_gauges.clear();
	// Both delays use the same key, so position alone tells them apart. Here the single line
	// stands before the departure sound, and the departure delay stays at its default of 0.
	load_entry("+Radar BSG:\nArrival Beep Sound: Ping\nMinimum Beep Delay: 2\nDeparture Beep Sound: Pong\n");
	EXPECT_TRUE(left().empty()) << left();
	EXPECT_EQ(last<HudGaugeRadarDradis>()->arrival_beep_delay, 2000);
	EXPECT_EQ(last<HudGaugeRadarDradis>()->departure_beep_delay, 0);

	// A delay longer than a timestamp can hold waits as long as one can.
	default_hud_gauges.clear();
	load_entry("+Radar BSG:\nMinimum Beep Delay: 99999999999\n");
	// The value in milliseconds would overflow an int, so it is capped at INT_MAX / 2, or
	// 1073741823, which is a little over twelve days.
	EXPECT_EQ(last<HudGaugeRadarDradis>()->arrival_beep_delay, INT_MAX / 2);

	// Whatever the orb switch, the sweep radar stays.
	Cmdline_orb_radar = 1;
	default_hud_gauges.clear();
	load_entry("+Radar BSG:\n");
	EXPECT_NE(last<HudGaugeRadarDradis>(), nullptr);
	EXPECT_TRUE(Radar_tally.value);
}

TEST_F(RadarEntryTest, BadSweepRadarValuesWarnAndTakeTheirDefaults)
{
	// Holds the keys, part of the expected warning, and the values the gauge must end with. The
	// delays are in milliseconds, although the keys give seconds.
	struct bad_case {
		const char* keys;
		const char* warning;
		float volume;
		int arrival_ms, departure_ms;
	};
	for (const bad_case& c : {
	         // Zero is refused as a volume, which falls back to 1.0, but it is a valid delay, as
	         // the first delay of the last case shows.
	         bad_case{"Loop Volume: 0\n", "\"Loop Volume:\" value of \"0.000000\" is invalid! Must be more than zero!",
	                  1.0f, 0, 0},
	         bad_case{"Loop Volume: -2\n", "\"Loop Volume:\" value of \"-2.000000\" is invalid!", 1.0f, 0, 0},
	         bad_case{"Minimum Beep Delay: -1\nDeparture Beep Sound: Pong\nMinimum Beep Delay: 3\n",
	                  "\"Minimum Beep Delay:\" value of \"-1.000000\" is invalid! Must be more than or equal to zero! "
	                  "Resetting to default.",
	                  1.0f, 0, 3000},
	         bad_case{"Minimum Beep Delay: 0\nDeparture Beep Sound: Pong\nMinimum Beep Delay: -0.5\n",
	                  "\"Minimum Beep Delay:\" value of \"-0.500000\" is invalid!", 1.0f, 0, 0},
	     }) {
		SCOPED_TRACE(c.keys);
		warnings.clear();
		default_hud_gauges.clear();
		load_entry(std::string("+Radar BSG:\n") + c.keys);
		EXPECT_EQ(warnings_with(c.warning), 1);
		auto* radar = last<HudGaugeRadarDradis>();
		ASSERT_NE(radar, nullptr) << "loading goes on";
		EXPECT_FLOAT_EQ(radar->loop_sound_volume, c.volume);
		EXPECT_EQ(radar->arrival_beep_delay, c.arrival_ms);
		EXPECT_EQ(radar->departure_beep_delay, c.departure_ms);
	}

	// A lone offset is a fatal table error.
	EXPECT_THROW(load_entry("+Radar BSG:\nOffset: (1 2)\n"), os::dialogs::ErrorException);
}

TEST_F(RadarEntryTest, WithoutABaseResolutionTheSweepRadarKeepsItsDefaultPlace)
{
	// The expected places are written as sums: half the screen width and the full height, each
	// less a fixed offset. For GR_1024 that is 369 and 531, and for GR_640 it is 231 and 332.
	struct place_case {
		int res;
		int x, y, base_w;
	};
	for (const place_case& c : {place_case{GR_1024, 512 - 143, 768 - 237, 1024},
	                            place_case{GR_640, 320 - 89, 480 - 148, 640}}) {
		SCOPED_TRACE(c.res);
		screen_res(c.res);
		default_hud_gauges.clear();
		// Passing 0 by 0 makes the loader skip the placement keys, so the position (5 5) has no
		// effect and stays in the text.
		load_entry("+Radar BSG:\nPosition: (5 5)\n", 0, 0);
		auto* radar = last<HudGaugeRadarDradis>();
		ASSERT_NE(radar, nullptr);
		EXPECT_EQ(radar->getPosition()[0], c.x);
		EXPECT_EQ(radar->getPosition()[1], c.y);
		// With no base resolution given, the gauge takes the one that goes with the current
		// screen.
		EXPECT_EQ(radar->getBaseWidth(), c.base_w);
		EXPECT_EQ(left().rfind("Position:", 0), 0u) << "not the loader's to read here";
	}
}

} // namespace
