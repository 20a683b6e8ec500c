// Radar entries in whole gauge tables: a ship class's own layout brings its own radar under the
// orb switch, and tables full of radar keys survive mutation.

#include "ship/class_tables_fixture.h"

#include <memory>
#include <random>
#include <string>

#include "bmpman/bitmap_fixture.h"
#include "cmdline/cmdline.h"
#include "gamesnd/gamesnd.h"
#include "graphics/grstub.h"
#include "hud/hud.h"
#include "hud/hudgauges.h"
#include "hud/hudparse.h"
#include "localization/localize.h"
#include "options/OptionsManager.h"
#include "osapi/dialogs.h"
#include "radar/radardradis.h"
#include "radar/radarorb.h"
#include "ship/ship.h"
#include "text_mutation.h"

namespace {

using gauge_list = TQX_vector<TQX_polymorphic<HudGauge>>;

// Reads whole gauge tables against two ship classes, with stub graphics in place of a renderer.
// The screen, sounds and radar switches it changes are globals, so they are saved first and put
// back in TearDown().
class RadarTableTest : public ClassTablesTest {
  protected:
	void SetUp() override
	{
		ClassTablesTest::SetUp();
		saved_screen_ = gr_screen;
		gr_screen = ::screen{};
		gr_stub_init_function_pointers();
		gr_stub_init();
		gr_screen.res = GR_1024;
		gr_screen.max_w = gr_screen.center_w = 1024;
		gr_screen.max_h = gr_screen.center_h = 768;
		bitmaps_ = std::make_unique<bmtest::ScopedBmpman>();
		saved_orb_ = Cmdline_orb_radar;
		saved_retail_ = Hud_retail;
		saved_snds_ = Snds;
		Snds.clear();
		// The fuzz table names these two sounds in its loop and beep keys, so an unmutated entry
		// finds them.
		for (const char* name : {"Hum", "Ping"}) {
			game_snd gs;
			gs.name = name;
			Snds.push_back(gs);
		}
		// The weapon and ship tables must be in place before load_all(), because the gauge tables
		// look up "Bomber" among the loaded classes.
		table("weapons.tbl", Minimal_weapons);
		table("ships.tbl", "#Ship Classes\n$Name: Fighter\n$Name: Bomber\n#End\n");
		os::dialogs::set_warning_recorder(&warnings_);
		Cmdline_noparseerrors = 1;
		lcl_init(0);
		load_all();
	}
	void TearDown() override
	{
		lcl_close();
		// The gauges go while the bitmap fixture they were loaded under still exists; it is reset
		// two steps later.
		clear_lists();
		Player_ship = nullptr;
		bitmaps_.reset();
		os::dialogs::set_warning_recorder(nullptr);
		options::OptionsManager::instance()->clearOverrides();
		Cmdline_orb_radar = saved_orb_;
		Hud_retail = saved_retail_;
		Snds = saved_snds_;
		gr_screen = saved_screen_;
		ClassTablesTest::TearDown();
	}
	// Empties the default list and the list of each ship class. Clearing the default list alone
	// would leave a class's gauges from the previous read to be counted again.
	static void clear_lists()
	{
		default_hud_gauges.clear();
		for (int i = 0; i < ship_info_size(); ++i) {
			hud_class_gauges(i).clear();
		}
	}
	// Replaces the gauge table and reads it from a clean start. Lists and class flags are cleared
	// before hud_positions_init(), so a test can call this repeatedly and see just the gauges of
	// the latest text.
	void read(const std::string& text)
	{
		table("hud_gauges.tbl", text);
		stop();
		start();
		// These flags live in the ship classes and outlast a read. Without the reset, a class
		// given its own layout by one table would still carry that mark into the next.
		for (auto& sip : Ship_info) {
			sip.hud_enabled = false;
			sip.hud_retail = false;
		}
		clear_lists();
		hud_positions_init();
	}
	// Returns the gauge of type T when the list holds exactly one, and null for none or for
	// several, so a duplicate fails a test just as a missing gauge does. The cast also accepts
	// classes derived from T.
	template <typename T>
	static T* only(const gauge_list& list)
	{
		T* found = nullptr;
		int n = 0;
		for (const auto& g : list) {
			if (auto* t = dynamic_cast<T*>(g.get())) {
				found = t;
				++n;
			}
		}
		return n == 1 ? found : nullptr;
	}

	std::vector<std::string> warnings_;

  private:
	::screen saved_screen_;
	std::unique_ptr<bmtest::ScopedBmpman> bitmaps_;
	int saved_orb_ = 0;
	bool saved_retail_ = true;
	TQX_vector<game_snd> saved_snds_;
};

// The two layouts use different radar sizes, 50 and 77, so the radius alone tells which entry a
// gauge came from. The throttle follows the orb to show that reading continues past it.
const char* const Own_layout =
    "#HUD Global Settings\n$Load Retail Configuration: NO\n"
    "#Gauge Config\n$Base: (1024 768)\n$Gauges:\n+Radar:\nRadar Size: (50 50)\n$End Gauges\n#End\n"
    "#Gauge Config\n$Ships: ( \"Bomber\" )\n$Base: (1024 768)\n$Gauges:\n"
    "+Radar Orb:\nRadar Size: (77 66)\n+Throttle:\n$End Gauges\n#End\n";

TEST_F(RadarTableTest, AClassWithItsOwnLayoutFliesWithItsOwnOrb)
{
	Cmdline_orb_radar = 1;
	read(Own_layout);
	const int bomber = ship_info_lookup("Bomber");
	ASSERT_GE(bomber, 0);
	auto* orb = only<HudGaugeRadarOrb>(hud_class_gauges(bomber));
	ASSERT_NE(orb, nullptr);
	EXPECT_EQ(orb->Radar_radius[0], 77);
	EXPECT_EQ(only<HudGaugeRadarOrb>(default_hud_gauges)->Radar_radius[0], 50) << "\"+Radar:\" under the switch";
	// One radar from the default layout and one from the class's layout.
	EXPECT_EQ(Radar_tally.gauges, 2);

	// The player flying the class draws its orb, not the default list's.
	Ships[0] = ship();
	Ships[0].ship_info_index = bomber;
	Player_ship = &Ships[0];
	// The HUD is chosen from the class of Player_ship, so the ship slot and the pointer must be
	// set before this call.
	set_current_hud();
	auto* flown = only<HudGaugeRadarOrb>(hud_player_gauges());
	ASSERT_NE(flown, nullptr);
	EXPECT_EQ(flown->Radar_radius[0], 77);
	Ships[0] = ship();

	// With the switch off the class's orb entry is read but yields nothing.
	Cmdline_orb_radar = 0;
	read(Own_layout);
	EXPECT_EQ(only<HudGaugeRadarOrb>(hud_class_gauges(bomber)), nullptr);
	EXPECT_EQ(hud_class_gauges(bomber).size(), 1u) << "the throttle behind it is still read";
	EXPECT_EQ(only<HudGaugeRadarStd>(default_hud_gauges)->Radar_radius[0], 50);
}

// The unmutated text covers the keys of the three radar keywords, including both delay lines of
// the sweep radar, and a second layout for one class, so mutations can reach each of those
// readers.
const char* const Fuzz_base =
    "#Gauge Config\n$Base: (1024, 768)\n$Gauges:\n"
    "+Radar:\nNgon Sides: 5\nNgon Offset: 12\nPosition: (10 10)\nFont: 0\nFilename: radar1\n"
    "Radar Center Offsets: (64.0 53.0)\nRadar Size: (120 100)\nInfinity Distance Offsets: (111 92)\n"
    "Long Distance Offsets: (107 92)\nShort Distance Offsets: (110 92)\n"
    "+Radar Orb:\nOrigin: (0.5 1.0)\nOffset: (-63 -111)\nRadar Center Offsets: (65.0 53.0)\n"
    "+Radar BSG:\nScale Gauge: YES\nForce Scaling Above: (800 600)\nOrigin: (0.5 1.0)\nOffset: (-89 -148)\n"
    "Font: 0\nSize: (281 233)\nXY Disc Filename: a\nXZ YZ Disc Filename: b\nSweep Disc Filename: c\n"
    "Default Contact Filename: d\nUnknown Contact Filename: e\nCockpit Target: screen\nDisplay Size: (4 4)\n"
    "Loop Sound: Hum\nLoop Volume: 0.5\nArrival Beep Sound: Ping\nStealth arrival Beep Sound: -1\n"
    "Minimum Beep Delay: 1\nDeparture Beep Sound: Ping\nStealth departure Beep Sound: Hum\n"
    "Minimum Beep Delay: 2\n$End Gauges\n#End\n"
    "#Gauge Config\n$Ships: ( \"Bomber\" )\n$Gauges:\n+Radar BSG:\nPosition: (1 1)\n+Radar:\n$End Gauges\n#End\n";

// Fragments for the mutator to work with: keywords and section marks that move entry boundaries,
// lone brackets, and awkward values such as a number too large for a 32-bit integer, "nan" and a
// byte outside ASCII.
const char* const Fuzz_pieces[] = {"+Radar:\n", "+Radar Orb:\n", "+Radar BSG:\n", "Ngon Sides: ", "Ngon Offset: ",
                                   "Minimum Beep Delay: ", "Loop Volume: ", "Offset: ", "Origin: ", "Size: ",
                                   "Radar Center Offsets: ", "Cockpit Target: ", "(", ")", "-1", "0", "2",
                                   "99999999999", "nan", "\n", "$Gauges:\n", "$End Gauges\n", "#End\n", "\xff"};

TEST_F(RadarTableTest, FuzzMutatedRadarTablesNeverCrash)
{
	std::FILE* saved = stderr;
	stderr = std::fopen("/dev/null", "w");
	// The fixed seed gives the same sequence of tables on each run, so the round number in a
	// failure message is enough to find the table again.
	std::mt19937 rng(20261229);
	const int rounds = test::sanitizer_build ? 30 : 120;
	for (int round = 0; round < rounds; ++round) {
		// Even rounds run with the orb switch off and odd rounds with it on, so both choices of
		// radar meet mutated text.
		Cmdline_orb_radar = round % 2;
		try {
			read(test::mutate_text(Fuzz_base, rng, Fuzz_pieces));
		} catch (const os::dialogs::DialogException&) {
			// A fatal table error ends the read, as it ends the game for a player.
		}
		// The lists are checked after a fatal error too, since gauges loaded before the throw stay
		// in them.
		for (const gauge_list* list : {&default_hud_gauges, &hud_class_gauges(ship_info_lookup("Bomber"))}) {
			for (const auto& g : *list) {
				ASSERT_NE(g.get(), nullptr) << "round " << round;
				// Whatever the text said, a sweep radar must end up with a volume above zero and
				// delays that are not negative. A NaN volume would fail as well, because it
				// compares false with everything.
				if (auto* radar = dynamic_cast<HudGaugeRadarDradis*>(g.get())) {
					ASSERT_GT(radar->loop_sound_volume, 0.0f) << "round " << round;
					ASSERT_GE(radar->arrival_beep_delay, 0) << "round " << round;
					ASSERT_GE(radar->departure_beep_delay, 0) << "round " << round;
				}
			}
		}
	}
	std::fclose(stderr);
	stderr = saved;
}

} // namespace
