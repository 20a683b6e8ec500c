// The HUD gauge table read from hand-written files: table-wide keys and their bounds, the
// configuration screen's settings, sections skipped for the screen, ship sections and their colour
// inheritance, the retail fill-in, parse failures and leftovers, the options the table settles,
// the player's list for a mission, and the reader under mutation.

#include "ship/class_tables_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "graphics/grstub.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudescort.h"
#include "hud/hudets.h"
#include "hud/hudlead.h"
#include "hud/hudlock.h"
#include "hud/hudsquadmsg_gauge.h"
#include "hud/hudtargetbox.h"
#include "hud/hudthrottle.h"
#include "hud/hudgauges.h"
#include "hud/hudmessage.h"
#include "hud/hudparse.h"
#include "hud/hudtarget.h"
#include "localization/localize.h"
#include "mission/missiontraining_directives.h"
#include "options/OptionsManager.h"
#include "options/options_fixture.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "playerman/player.h"
#include "vantor2/vantor2.h"
#include "text_mutation.h"

namespace {

using gauge_list = TQX_vector<TQX_polymorphic<HudGauge>>;

// Every table-wide value a file may change, so each case starts from the defaults and leaves them.
struct table_globals {
	// The member initialisers read the globals at the moment an object is built, so each object is
	// a snapshot of that moment. The fixture's member holds the values from before SetUp(); a
	// local one in a test holds those at its own line.
	bool retail = Hud_retail;
	int font = Hud_font;
	bool chase = Chase_view_only_ex;
	int directives = Max_directives;
	int escorts = Max_escort_ships;
	float unit = Hud_unit_multiplier;
	float speed = Hud_speed_multiplier;
	int wire = Targetbox_wire;
	color wire_color = Targetbox_color;
	bool wire_override = Targetbox_color_override;
	int shader = Targetbox_shader_effect;
	bool lock_mode = Lock_targetbox_mode;
	bool scale = Scale_retail_gauges;
	int force[2] = {Force_scaling_above_res_global[0], Force_scaling_above_res_global[1]};
	int reticle = Hud_reticle_style;
	bool show_default = HC_show_default_hud;
	TQX_string head = HC_head_anim_filename;
	hc_col colors[HC_NUM_COLORS] = {HC_colors[0], HC_colors[1], HC_colors[2]};
	int default_color = HC_default_color;
	TQX_string preset_file = HC_default_preset_file;
	int orb = Cmdline_orb_radar;
	// The names are copied into strings because the global is an array of character buffers; a
	// copy of the pointers would change along with the buffers. restore() writes them back by
	// index, so the order here must stay that of the array.
	std::vector<std::string> wing_names = {std::begin(HC_wingam_gauge_status_names),
	                                       std::end(HC_wingam_gauge_status_names)};

	// Const, so that one snapshot can be put back many times, as the tests with rows or rounds do
	// before each of them. A new table-wide global needs both a member above and a line here, or
	// its value leaks from one case into the next.
	void restore() const
	{
		for (size_t i = 0; i < wing_names.size(); ++i) {
			strcpy_s(HC_wingam_gauge_status_names[i], wing_names[i].c_str());
		}
		Hud_retail = retail;
		Hud_font = font;
		Chase_view_only_ex = chase;
		Max_directives = directives;
		Max_escort_ships = escorts;
		Hud_unit_multiplier = unit;
		Hud_speed_multiplier = speed;
		Targetbox_wire = wire;
		Targetbox_color = wire_color;
		Targetbox_color_override = wire_override;
		Targetbox_shader_effect = shader;
		Lock_targetbox_mode = lock_mode;
		Scale_retail_gauges = scale;
		Force_scaling_above_res_global[0] = force[0];
		Force_scaling_above_res_global[1] = force[1];
		Hud_reticle_style = reticle;
		HC_show_default_hud = show_default;
		HC_head_anim_filename = head;
		std::copy(std::begin(colors), std::end(colors), HC_colors);
		HC_default_color = default_color;
		HC_default_preset_file = preset_file;
		Cmdline_orb_radar = orb;
		// These four containers have no saved copy. They are emptied, not put back, so whatever
		// they held when the snapshot was taken is gone after the first restore.
		HC_hud_shield_ships.clear();
		HC_hud_primary_weapons.clear();
		HC_hud_secondary_weapons.clear();
		HC_ignored_huds.clear();
	}
};

// The max values span the whole display and the center values only its middle screen. Three
// 1920x1080 screens side by side are {5760, 1080, 1920, 1080, 1920}: the middle one starts 1920
// pixels from the left.
struct screen_size {
	int max_w, max_h, center_w, center_h, offset_x;
};

// A case writes its files with table(), reads them with read() or read_logging(), then looks at
// the gauge lists, the globals, the recorded warnings or the log. SetUp() gives it a stub
// renderer, a bitmap manager, a 1024x768 screen and three ship classes.
class HudTableTest : public ClassTablesTest {
  protected:
	void SetUp() override
	{
		ClassTablesTest::SetUp();
		// The screen and the player's HUD configuration are saved before the stub renderer is set
		// up, since the lines below overwrite the first and the player's list test changes the
		// second. TearDown() puts both back.
		saved_screen_ = gr_screen;
		saved_config_ = HUD_config;
		gr_screen = ::screen{};
		gr_stub_init_function_pointers();
		gr_stub_init();
		// The bitmap manager starts after the graphics stub and before any table is read, so it is
		// there for the art the gauges ask for. TearDown() ends it only after the gauges are gone.
		bitmaps_ = std::make_unique<bmtest::ScopedBmpman>();
		set_screen({1024, 768, 1024, 768, 0});
		table("weapons.tbl", Minimal_weapons);
		// Only Fighter lists "Heavy" among its gauge configurations, which is how a section with
		// "$Name: Heavy" finds its way to that class. Bomber and Scout list nothing, so they get
		// gauges only from sections that name them.
		table("ships.tbl", "#Ship Classes\n$Name: Fighter\n$HUD Gauge Configs: ( \"Heavy\" )\n"
		                   "$Name: Bomber\n$Name: Scout\n#End\n");
		// The recorder keeps the address of the fixture's own vector, so TearDown() must detach it
		// before the fixture is destroyed.
		os::dialogs::set_warning_recorder(&warnings);
		Cmdline_noparseerrors = 1;
		// The radar's range sign is a character of the language's font.
		lcl_init(0);
	}
	void TearDown() override
	{
		lcl_close();
		// The gauges go while the bitmap manager still runs, so a gauge that lets go of its
		// bitmaps when it is destroyed still finds it. Swapping this line with the next would
		// break that order.
		clear_lists();
		bitmaps_.reset();
		os::dialogs::set_warning_recorder(nullptr);
		options::OptionsManager::instance()->clearOverrides();
		saved_globals_.restore();
		gr_screen = saved_screen_;
		HUD_config = saved_config_;
		Player_ship = nullptr;
		ClassTablesTest::TearDown();
	}

	// Empties the default list and the list of each loaded ship class. Without classes the loop
	// does nothing, so it can also run for a case that never loaded them. Pointers taken from the
	// lists earlier are dangling afterwards.
	static void clear_lists()
	{
		default_hud_gauges.clear();
		for (int i = 0; i < ship_info_size(); ++i) {
			hud_class_gauges(i).clear();
		}
	}

	static void set_screen(const screen_size& s)
	{
		// The resolution class follows the full width alone: 1280x600 and 5760x1080 are both
		// GR_1024, and a width of 1023 would be GR_640. The vertical offset is always 0, so the
		// centre screen is as a rule placed sideways only.
		gr_screen.res = s.max_w >= 1024 ? GR_1024 : GR_640;
		gr_screen.max_w = s.max_w;
		gr_screen.max_h = s.max_h;
		gr_screen.center_w = s.center_w;
		gr_screen.center_h = s.center_h;
		gr_screen.center_offset_x = s.offset_x;
		gr_screen.center_offset_y = 0;
	}

	// Reads the ship classes once, then the gauge table as start-up does.
	void read()
	{
		// Only the first call in a test loads the ship classes. A case that needs its own
		// ships.tbl has to write it before that call, because later calls restart the file system
		// but do not load the classes again.
		if (!Ships_inited) {
			load_all();
		} else {
			// The file system lists the folder when it starts: files written since need a restart.
			stop();
			start();
		}
		// The classes outlive a read, so the flags an earlier gauge table set on them would still
		// stand. Clearing them makes hud_enabled tell about the table read below and no other.
		for (auto& sip : Ship_info) {
			sip.hud_enabled = false;
			sip.hud_retail = false;
		}
		clear_lists();
		// Emptied after the ship classes are loaded and right before the table is read, so the
		// counts in the tests cover the gauge table's reports alone.
		warnings.clear();
		hud_positions_init();
	}

	// As read(), with the debug log a player's run writes; returns that log.
	std::string read_logging()
	{
		// The classes are loaded before the log is opened. read() then takes its restart branch,
		// and the returned log holds the gauge table's lines without those of a full load.
		if (!Ships_inited) {
			load_all();
		}
		test::ScopedPlayerMode player;
		const bool noninteractive = Cmdline_noninteractive;
		Cmdline_noninteractive = true;
		load_filter_info();
		outwnd_init();
		// The history is cleared on both sides of the read: here so that no older line can satisfy
		// a search, and at the end so that this log does not show up in the next case's.
		outwnd_clear_log_history();
		read();
		// The text is copied out before the log is closed and its history cleared; after that
		// there would be nothing left to return.
		std::string log = log_history_text();
		outwnd_close();
		outwnd_clear_log_history();
		Cmdline_noninteractive = noninteractive;
		return log;
	}

	// Removing a file that is not there is no error for std::filesystem::remove, so this can be
	// called before the first row has written anything.
	void drop(const char* name) const { std::filesystem::remove(game() / "data/tables" / name); }
	static int class_index(const char* name) { return ship_info_lookup(name); }

	// Gives the types in list order, with -1 for an empty slot. A null gauge thus shows up as a
	// wrong number in the comparison instead of crashing the test.
	static std::vector<int> types(const gauge_list& list)
	{
		std::vector<int> out;
		for (const auto& g : list) {
			out.push_back(g ? g->getObjectType() : -1);
		}
		return out;
	}
	// Takes its argument by value, so the caller's vector keeps its order. Comparing sorted lists
	// leaves open the order in which gauges were added, while duplicates still count.
	static std::vector<int> sorted(std::vector<int> v)
	{
		std::sort(v.begin(), v.end());
		return v;
	}
	static int count(const gauge_list& list, int type)
	{
		const auto t = types(list);
		return static_cast<int>(std::count(t.begin(), t.end(), type));
	}
	// The pointer still belongs to the list and is good only until the list is cleared, which the
	// next read() does. Null means the list has no gauge of that type.
	static HudGauge* first_of(const gauge_list& list, int type)
	{
		for (const auto& g : list) {
			if (g && g->getObjectType() == type) {
				return g.get();
			}
		}
		return nullptr;
	}
	// Counts the reports that contain the text, not how often the text occurs. A report that holds
	// it twice counts once.
	int warnings_with(const std::string& text) const
	{
		return static_cast<int>(std::count_if(warnings.begin(), warnings.end(), [&](const std::string& w) {
			return w.find(text) != std::string::npos;
		}));
	}
	// Reports of the table reader and the parser, which name the file; the gauges' missing art aside.
	std::vector<std::string> table_warnings() const
	{
		std::vector<std::string> out;
		for (const auto& w : warnings) {
			if (w.find(".tbl(line") != std::string::npos || w.find(".tbm(line") != std::string::npos) {
				out.push_back(w);
			}
		}
		return out;
	}
	std::string all_warnings() const
	{
		std::string out;
		for (const auto& w : warnings) {
			out += w + "\n";
		}
		return out;
	}

	// The retail HUD's types: the 42 built-in ones and the flat radar.
	static std::vector<int> retail_types()
	{
		// The last number, 25, is the flat radar; the fill-in test replaces it with 26 or 27 for
		// the other radars. Type 37 is missing on purpose, because it is filled in only with the
		// VT1 reticle.
		std::vector<int> t = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 23, 24, 28,
		                      29, 30, 31, 32, 33, 34, 36, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 25};
		return sorted(t);
	}

	// Filled by the warning recorder as reports come in and emptied by read(), so it must be
	// looked at before the next read.
	std::vector<std::string> warnings;

  private:
	::screen saved_screen_;
	// Held by pointer so that its life runs from SetUp() to a chosen point in TearDown() and not
	// for as long as the fixture itself.
	std::unique_ptr<bmtest::ScopedBmpman> bitmaps_;
	HUD_CONFIG_TYPE saved_config_;
	// Built along with the fixture, before SetUp() runs, so it holds the values as they were
	// before this case touched anything.
	table_globals saved_globals_;
};

// Put in front of a table, this stops the reader from completing the default list with retail
// gauges. A test can then compare the list with exactly the entries it wrote.
const char* const No_retail = "$Load Retail Configuration: NO\n";

std::string default_section(const std::string& gauges, const std::string& extra = "")
{
	return "#Gauge Config\n$Base: (1024, 768)\n" + extra + "$Gauges:\n" + gauges + "$End Gauges\n#End\n";
}

} // namespace

TEST_F(HudTableTest, TableWideKeysTakeTheirValuesAndBounds)
{
	// A null base or part means that the file does not exist for that row, which is not the same
	// as an empty file. The check runs right after the read, while the globals still hold that
	// table's values.
	struct row {
		const char* base;
		const char* part; // a "-hdg.tbm", or null
		std::function<void()> check;
	};
	const row rows[] = {
	    {nullptr, nullptr,
	     [] {
		     EXPECT_TRUE(Hud_retail);
		     EXPECT_EQ(Max_escort_ships, 3);
		     EXPECT_EQ(Max_directives, 5);
		     EXPECT_EQ(Hud_unit_multiplier, 1.0f);
		     EXPECT_EQ(Hud_reticle_style, HUD_RETICLE_STYLE_VT2);
		     EXPECT_EQ(Targetbox_shader_effect, -1);
	     }},
	    // A part without the speed key copies the distance multiplier again.
	    {"$Distance Unit Multiplier: 2.5\n$Speed Unit Multiplier: 4\n", "$Max Escort Ships: 5\n",
	     [] {
		     EXPECT_EQ(Max_escort_ships, 5);
		     EXPECT_EQ(Hud_unit_multiplier, 2.5f);
		     EXPECT_EQ(Hud_speed_multiplier, 2.5f);
	     }},
	    {"$Length Unit Multiplier: 0\n$Speed Unit Multiplier: -2\n", nullptr,
	     [this] {
		     // Neither zero nor a negative multiplier is accepted: both go back to 1 and each
		     // gives a report of its own. The first report names both spellings of the key,
		     // although the file used only the "Length" one.
		     EXPECT_EQ(Hud_unit_multiplier, 1.0f);
		     EXPECT_EQ(Hud_speed_multiplier, 1.0f);
		     EXPECT_EQ(warnings_with("\"$Distance Unit Multiplier:\" (aka \"$Length Unit Multiplier:\") value of "
		                             "\"0.000000\" is invalid!  Resetting to default."),
		               1)
		         << all_warnings();
		     EXPECT_EQ(warnings_with("\"$Speed Unit Multiplier:\" value of \"-2.000000\" is invalid!"), 1);
	     }},
	    {"#HUD Global Settings\n$Max Directives: 8\n$Wireframe Targetbox: 4\n$Wireframe Colour Override: (300 -2 "
	     "40)\n$Targetbox Shader Effect: -3\n$Lock Wireframe Mode: YES\n$Scale Gauges: NO\n$Force Scaling Above: "
	     "(1280 720)\n$Reticle Style: vt1\n",
	     nullptr,
	     [] {
		     EXPECT_EQ(Max_directives, 8);
		     // A wireframe mode of 4 is past the highest mode, 3, and becomes 0. The colour parts
		     // are clamped one by one: 300 to 255, -2 to 0, and 40 stays. A shader effect of -3
		     // becomes 0, not the -1 that stands when the key is left out.
		     EXPECT_EQ(Targetbox_wire, 0);
		     EXPECT_TRUE(Targetbox_color_override);
		     EXPECT_EQ(Targetbox_color.red, 255);
		     EXPECT_EQ(Targetbox_color.green, 0);
		     EXPECT_EQ(Targetbox_color.blue, 40);
		     EXPECT_EQ(Targetbox_shader_effect, 0);
		     EXPECT_TRUE(Lock_targetbox_mode);
		     EXPECT_FALSE(Scale_retail_gauges);
		     EXPECT_EQ(Force_scaling_above_res_global[0], 1280);
		     EXPECT_EQ(Force_scaling_above_res_global[1], 720);
		     EXPECT_EQ(Hud_reticle_style, HUD_RETICLE_STYLE_VT1);
	     }},
	    // A global key out of its place ends the file there, silently.
	    {"$Reticle Style: VT2\n$Max Escort Ships: 9\n#Gauge Config\n$Ships: ( \"Bomber\" )\n$Base: (1024 768)\n"
	     "$Gauges:\n+Lag:\n$End Gauges\n#End\n",
	     nullptr,
	     [this] {
		     // The reticle key comes before the escort key here, so the 9 is never taken and the
		     // default of 3 remains. The section that follows is not reached either, which is why
		     // Bomber stays without a HUD of its own.
		     EXPECT_EQ(Max_escort_ships, 3);
		     EXPECT_FALSE(Ship_info[class_index("Bomber")].hud_enabled);
		     EXPECT_TRUE(table_warnings().empty()) << all_warnings();
	     }},
	};
	// Taken before the first row, so it holds the defaults. Each row starts from them, and what
	// one table sets cannot pass for the result of the next.
	const table_globals defaults;
	for (const row& r : rows) {
		SCOPED_TRACE(r.base != nullptr ? r.base : "(no files)");
		defaults.restore();
		// Both files are removed first because a row may write only one of them or neither. One
		// left from the row before would be read again.
		drop("hud_gauges.tbl");
		drop("mine-hdg.tbm");
		if (r.base != nullptr) {
			table("hud_gauges.tbl", r.base);
		}
		if (r.part != nullptr) {
			table("mine-hdg.tbm", r.part);
		}
		read();
		r.check();
	}
}

TEST_F(HudTableTest, ModularPartsFollowTheBaseFileInReverseNameOrder)
{
	// The three files set the same key, so the last one read wins: 4 from the base file, then 7
	// from part b, then 6 from part a.
	table("hud_gauges.tbl", "$Max Escort Ships: 4\n");
	table("a-hdg.tbm", "$Max Escort Ships: 6\n");
	table("b-hdg.tbm", "$Max Escort Ships: 7\n");
	const std::string log = read_logging();
	EXPECT_EQ(Max_escort_ships, 6);
	// The value 6 proves only that part a came last. The places of the two lines in the log show
	// that part b was read as well, and before it.
	const size_t b = log.find("Starting parse of 'b-hdg.tbm'");
	const size_t a = log.find("Starting parse of 'a-hdg.tbm'");
	ASSERT_NE(b, std::string::npos) << log;
	ASSERT_NE(a, std::string::npos) << log;
	EXPECT_LT(b, a);
}

TEST_F(HudTableTest, ConfigurationScreenSettings)
{
	table("hud_gauges.tbl",
	      "#HUD Config Settings\n$Show Default HUD: NO\n$Head Animation: head1\n$Shield Gauge Ship: Nobody\n"
	      "$Shield Gauge Target Ship: Bomber\n$Primary Weapons: ( \"Laser\" )\n"
	      "$Example Wing Names: ( \"Alpha\" \"AVeryLongWingNameOfMoreThanThirtyOneLetters\" )\n"
	      "$Colour Preset 2:\n+Name: Teal\n+XSTR ID: -1\n+Colour: ( 0 500 )\n+Default\n"
	      "$Default Preset File: mine.hcf\n"
	      "#Gauge Config\n$Name: Heavy\n$Show in HUD Config: NO\n$Shield Gauge Ship: Scout\n$Base: (1024 768)\n"
	      "$Gauges:\n$End Gauges\n#End\n");
	// A copy, taken before the read, because the check further down needs the first preset as it
	// was before the file could change it.
	const hc_col first = HC_colors[0];
	read();

	EXPECT_FALSE(HC_show_default_hud);
	EXPECT_EQ(HC_head_anim_filename, "head1");
	EXPECT_EQ(warnings_with("Shield gauge ship \"Nobody\" not found in ships.tbl!"), 1) << all_warnings();
	// Settings above the sections are kept under "default", those in a named section under its
	// name. In each pair the first class is for the player's shield gauge and the second for the
	// target's. The unknown "Nobody" is reported, and the target ship that follows it is still
	// taken.
	EXPECT_EQ(HC_hud_shield_ships["default"].second, class_index("Bomber"));
	EXPECT_EQ(HC_hud_shield_ships["Heavy"].first, class_index("Scout"));
	EXPECT_EQ(HC_hud_primary_weapons["default"], (TQX_vector<TQX_string>{"Laser"}));
	EXPECT_STREQ(HC_wingam_gauge_status_names[0], "Alpha");
	// A wing name keeps its first 31 characters. The string constructor used here takes just that
	// many from the long name, so the expected value is the cut one.
	EXPECT_EQ(std::string(HC_wingam_gauge_status_names[1]), std::string("AVeryLongWingNameOfMoreThanThirtyOneLetters", 31));
	EXPECT_EQ(HC_colors[0].name, first.name) << "a preset the file leaves out stays";
	EXPECT_EQ(HC_colors[1].name, "Teal");
	// The file gives only two of the three parts, "( 0 500 )". The 500 is clamped to 255, and the
	// part left out comes out as 255 too.
	EXPECT_EQ((std::vector<int>{HC_colors[1].r, HC_colors[1].g, HC_colors[1].b}), (std::vector<int>{0, 255, 255}));
	EXPECT_EQ(HC_colors[1].xstr, -1);
	// Presets are numbered from 1 in the file and from 0 in the array, so "+Default" under preset
	// 2 gives index 1.
	EXPECT_EQ(HC_default_color, 1);
	EXPECT_EQ(HC_default_preset_file, "mine.hcf");
	EXPECT_EQ(HC_ignored_huds.count("Heavy"), 1u);
}

TEST_F(HudTableTest, SectionsLeftOutForTheScreen)
{
	struct row {
		screen_size screen;
		const char* conditions;
		bool skipped;
	};
	// 1024x768 is 4:3 and counts as full screen, 1920x1080 is 16:9 and counts as wide. The "$Min"
	// rows show that height alone does not decide: 1024x600 fails a minimum of 1024x768, while
	// 1280x600, just as low but wider, passes it.
	const row rows[] = {
	    {{1024, 768, 1024, 768, 0}, "$Required Aspect: Wide Screen\n", true},
	    {{1024, 768, 1024, 768, 0}, "$Required Aspect: Full Screen\n", false},
	    {{1920, 1080, 1920, 1080, 0}, "$Required Aspect: Full Screen\n", true},
	    {{1920, 1080, 1920, 1080, 0}, "$Required Aspect: Wide Screen\n", false},
	    {{1024, 600, 1024, 600, 0}, "$Min: (1024 768)\n", true},
	    {{1280, 600, 1280, 600, 0}, "$Min: (1024 768)\n", false},
	    {{1280, 1024, 1280, 1024, 0}, "$Max: (1024 768)\n", true},
	    {{1024, 768, 1024, 768, 0}, "$Max: (1024 768)\n", false},
	    // Three screens side by side: the full width counts for the width, the centre for the height.
	    {{5760, 1080, 1920, 1080, 1920}, "$Min: (1920 1080)\n", false},
	    {{5760, 1080, 1920, 1080, 1920}, "$Max: (1920 1080)\n", true},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.conditions);
		SCOPED_TRACE(r.screen.max_w);
		set_screen(r.screen);
		// The first section carries the condition and a throttle, the second has no condition and
		// a lag gauge. Type 14 must therefore be there in each row, which shows that a skipped
		// section does not stop the reading of the next.
		table("hud_gauges.tbl", std::string(No_retail) + default_section("+Throttle:\n", r.conditions) +
		                            default_section("+Lag:\n"));
		read();
		EXPECT_EQ(sorted(types(default_hud_gauges)), (r.skipped ? std::vector<int>{14} : std::vector<int>{14, 32}))
		    << all_warnings();
	}

	// The mission editor shows every section.
	set_screen({1024, 768, 1024, 768, 0});
	table("hud_gauges.tbl", std::string(No_retail) + default_section("+Throttle:\n", "$Required Aspect: Wide Screen\n"));
	// Set only around the read. The section asks for a wide screen and the screen is 1024x768, so
	// without this flag it would be skipped as in the first row above.
	Quim_running = 1;
	read();
	Quim_running = 0;
	EXPECT_EQ(types(default_hud_gauges), std::vector<int>{32});
}

TEST_F(HudTableTest, ShipSectionsInheritTheLastShipSectionsColourUntilADefaultSection)
{
	const std::string green_fighters = "#Gauge Config\n$Ships: ( \"Fighter\" )\n$Color: (0 255 0)\n$Base: (1024 768)\n"
	                                   "$Gauges:\n+Throttle:\n$End Gauges\n#End\n";
	// This section gives no colour of its own, so what its lag gauge ends up with is either
	// inherited or the plain white that the second row expects.
	const std::string bombers =
	    "#Gauge Config\n$Ships: ( \"Bomber\" )\n$Base: (1024 768)\n$Gauges:\n+Lag:\n$End Gauges\n#End\n";
	struct row {
		std::string between;
		bool green;
	};
	const row rows[] = {{"", true}, {default_section("+Ping:\n"), false}};
	for (const row& r : rows) {
		SCOPED_TRACE(r.between.empty() ? "ship sections in a row" : "a default section between");
		table("hud_gauges.tbl", No_retail + green_fighters + r.between + bombers);
		read();
		HudGauge* lag = first_of(hud_class_gauges(class_index("Bomber")), 14);
		ASSERT_NE(lag, nullptr) << all_warnings();
		const color c = lag->getColor();
		if (r.green) {
			EXPECT_EQ((std::vector<int>{c.red, c.green, c.blue}), (std::vector<int>{0, 255, 0}));
		} else {
			EXPECT_EQ((std::vector<int>{c.red, c.green, c.blue}), (std::vector<int>{255, 255, 255}));
		}
		EXPECT_TRUE(Ship_info[class_index("Bomber")].hud_enabled);
		// With the retail gauges off, the default list holds only what a default section put
		// there: nothing in the first row, the ping gauge in the second.
		EXPECT_TRUE(default_hud_gauges.empty() == r.between.empty());
	}
}

TEST_F(HudTableTest, ShipSelectionsPickTheListTheGaugesGoTo)
{
	struct row {
		const char* selection;
		const char* owner; // the class whose list gets the gauge; null: the default list
	};
	const row rows[] = {
	    {"$Name: Heavy\n", "Fighter"},   // listed by the class's "$HUD Gauge Configs:"
	    {"$Name: Nobody\n", nullptr},    // listed by no class
	    {"$Ship: Scout\n", "Scout"},     // the older form
	    {"$Ships: ( \"Bomber\" \"Nobody\" )\n", "Bomber"},
	    {"$Ships: ( 99 )\n", nullptr}, // a bare number names no class, whatever it is
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.selection);
		table("hud_gauges.tbl", std::string(No_retail) + "#Gauge Config\n" + r.selection +
		                            "$Base: (1024 768)\n$Gauges:\n+Lag:\n$End Gauges\n#End\n");
		read();
		for (const char* name : {"Fighter", "Bomber", "Scout"}) {
			// A null owner is tested first, because strcmp must not be given a null pointer.
			const bool owner = r.owner != nullptr && !strcmp(name, r.owner);
			EXPECT_EQ(types(hud_class_gauges(class_index(name))), owner ? std::vector<int>{14} : std::vector<int>{})
			    << name;
			EXPECT_EQ(Ship_info[class_index(name)].hud_enabled, owner) << name;
		}
		// The gauge goes to the default list exactly when no class took it. One known name is
		// enough to keep it out: "Nobody" beside "Bomber" is dropped and the section still belongs
		// to Bomber.
		EXPECT_EQ(types(default_hud_gauges), r.owner == nullptr ? std::vector<int>{14} : std::vector<int>{});
	}

	// An unknown older-form class skips its section; the next one is read.
	table("hud_gauges.tbl", std::string(No_retail) +
	                            "#Gauge Config\n$Ship: Nothing\n$Base: (1024 768)\n$Gauges:\n+Lag:\n$End Gauges\n#End\n" +
	                            default_section("+Ping:\n"));
	read();
	// Only the ping gauge is there. The lag gauge of the unknown "$Ship:" is dropped altogether,
	// unlike that of an unknown "$Name:", which went to the default list above. No report is given
	// for it.
	EXPECT_EQ(types(default_hud_gauges), std::vector<int>{40});
	EXPECT_TRUE(table_warnings().empty()) << all_warnings();
}

TEST_F(HudTableTest, RetailFillInCompletesTheLists)
{
	struct row {
		const char* what;
		std::string text;
		int reticle;
		int orb;
		std::vector<int> expected;
	};
	// The expected lists start from the retail one. Replacing 25 keeps the length the same, since
	// a HUD has one radar: the orb or the table's own takes the flat one's place and is not added
	// to it. They are sorted again where the rows use them.
	std::vector<int> with_linking = retail_types();
	with_linking.push_back(37);
	std::vector<int> with_orb = retail_types();
	std::replace(with_orb.begin(), with_orb.end(), 25, 26);
	std::vector<int> with_dradis = retail_types();
	std::replace(with_dradis.begin(), with_dradis.end(), 25, 27);
	const row rows[] = {
	    {"no table", "", HUD_RETICLE_STYLE_VT2, 0, retail_types()},
	    {"throttle only", default_section("+Throttle:\n"), HUD_RETICLE_STYLE_VT2, 0, retail_types()},
	    {"first look", default_section("+Throttle:\n"), HUD_RETICLE_STYLE_VT1, 0, sorted(with_linking)},
	    {"orb switch", default_section("+Throttle:\n"), HUD_RETICLE_STYLE_VT2, 1, sorted(with_orb)},
	    {"a radar of its own", default_section("+Radar BSG:\n"), HUD_RETICLE_STYLE_VT2, 0, sorted(with_dradis)},
	    {"no retail", No_retail + default_section("+Throttle:\n"), HUD_RETICLE_STYLE_VT2, 0, {32}},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.what);
		// These two are set from outside and no table in the rows has a key for them, so the
		// reader must take them as it finds them. TearDown() puts both back.
		Hud_reticle_style = r.reticle;
		Cmdline_orb_radar = r.orb;
		table("hud_gauges.tbl", r.text);
		read();
		// The lists are compared with their duplicates, so a throttle from the table that was
		// filled in a second time would fail here, as would a flat radar beside the table's own.
		EXPECT_EQ(sorted(types(default_hud_gauges)), r.expected) << all_warnings();
	}
}

TEST_F(HudTableTest, ShipClassesAskingForTheRetailHudGetTheirMissingGauges)
{
	table("hud_gauges.tbl",
	      std::string(No_retail) +
	          "#Gauge Config\n$Ships: ( \"Bomber\" )\n$Load Retail Configuration: YES\n$Base: (1024 768)\n"
	          "$Gauges:\n+Radar:\n$End Gauges\n#End\n"
	          "#Gauge Config\n$Ships: ( \"Scout\" )\n$Load Retail Configuration: NO\n$Base: (1024 768)\n"
	          "$Gauges:\n+Lag:\n$End Gauges\n#End\n");
	read();
	// The file as a whole turns the retail gauges off, so the default list stays empty. Bomber's
	// section turns them on for its class alone and gets the full set with its own radar counted
	// once; Scout keeps just its one entry.
	EXPECT_TRUE(default_hud_gauges.empty());
	EXPECT_EQ(sorted(types(hud_class_gauges(class_index("Bomber")))), retail_types());
	EXPECT_EQ(types(hud_class_gauges(class_index("Scout"))), std::vector<int>{14});
}

TEST_F(HudTableTest, AnAbandonedFileKeepsItsGaugesAndTheNextFileIsRead)
{
	// The second section ends without "$End Gauges", which is the required string the reader
	// misses. Its ping gauge has been read by then.
	table("hud_gauges.tbl", std::string(No_retail) + default_section("+Lag:\n") +
	                            "#Gauge Config\n$Base: (1024 768)\n$Gauges:\n+Ping:\n");
	table("later-hdg.tbm", default_section("+Kills:\n"));
	const std::string log = read_logging();
	EXPECT_NE(log.find("TABLES: Unable to parse 'hud_gauges.tbl'!  Error message = Required string not found."),
	          std::string::npos)
	    << log;
	// Type 14 comes from the complete section, 40 from the broken one up to the point of the
	// error, and 48 from the modular file read after it.
	EXPECT_EQ(sorted(types(default_hud_gauges)), (std::vector<int>{14, 40, 48}));
}

TEST_F(HudTableTest, LeftoverTokensAfterAnEntryGiveOneWarning)
{
	table("hud_gauges.tbl",
	      std::string(No_retail) + default_section("+Lag:\nPosition: (10 20)\nScale Gauge: yes\nAnother: 3\n+Ping:\n"));
	read();
	EXPECT_EQ(table_warnings().size(), 1u) << all_warnings();
	// The lag gauge takes "Position:" as its own key, so the first leftover is the "Scale Gauge"
	// line. Only that one is quoted; "Another: 3" is passed over with it, and reading goes on at
	// "+Ping:".
	EXPECT_EQ(warnings_with("Detected invalid tokens while parsing HUD gauges: [Scale Gauge: yes]"), 1)
	    << all_warnings();
	EXPECT_NE(warnings_with("hud_gauges.tbl(line 7)"), 0) << all_warnings();
	EXPECT_EQ(types(default_hud_gauges), (std::vector<int>{14, 40}));
}

TEST_F(HudTableTest, AnEntryOfDefaultTakesTheRetailLayoutInAnySection)
{
	table("hud_gauges.tbl", std::string(No_retail) +
	                            "#Gauge Config\n$Base: (1920, 1080)\n$Gauges:\n+Lag: default\n+Ping:\n$End Gauges\n#End\n");
	read();
	ASSERT_EQ(types(default_hud_gauges), (std::vector<int>{14, 40}));
	// The section's base is 1920x1080, but an entry given as "default" does not use it. The plain
	// entry after it does, so the choice holds for one entry and not for the rest of the section.
	EXPECT_EQ(default_hud_gauges[0]->getBaseWidth(), 1024) << "the retail layout of a 1024x768 screen";
	EXPECT_EQ(default_hud_gauges[1]->getBaseWidth(), 1920);
}

TEST_F(HudTableTest, OptionsEveryEntrySetAreEnforcedAtTheTablesValue)
{
	struct row {
		GaugeSettingTally tally;
		const char* enforced; // null: left to the player
	};
	// A tally holds the number of gauges, how many of them the table set, and the value. Three
	// gauges with two set leave the choice to the player; two of two enforce it. Zero of zero are
	// equal as well, but there is no gauge to settle anything, so nothing is enforced.
	const row rows[] = {
	    {{0, 0, false}, nullptr},
	    {{3, 2, true}, nullptr},
	    {{2, 2, false}, "false"},
	    {{1, 1, true}, "true"},
	};
	auto* manager = options::OptionsManager::instance();
	load_all();
	for (const row& r : rows) {
		// An override stays with the manager until it is cleared, so without this a row that
		// expects none could see that of an earlier row.
		manager->clearOverrides();
		test::ScopedPlayerMode player;
		load_filter_info();
		outwnd_init();
		outwnd_clear_log_history();
		lock_option_if_mod_set_everywhere("HUD.RearmTimer", r.tally);
		const std::string log = log_history_text();
		outwnd_close();
		outwnd_clear_log_history();
		EXPECT_EQ(manager->isOverridden("HUD.RearmTimer"), r.enforced != nullptr);
		if (r.enforced != nullptr) {
			EXPECT_EQ(manager->getOverrideReason("HUD.RearmTimer").value_or(""), "an active mod");
			EXPECT_EQ(manager->getOverrideSource("HUD.RearmTimer"), options::OverrideSource::Mod);
			EXPECT_NE(log.find(std::string("HUD tables set option HUD.RearmTimer to ") + r.enforced), std::string::npos)
			    << log;
		}
	}

	GaugeSettingTally tally;
	tally_gauge_setting(tally, false, true);
	tally_gauge_setting(tally, true, true);
	tally_gauge_setting(tally, true, false);
	// Each call counts one gauge, and two of the three count as set by the table. By the rows
	// above, such a tally leaves the option to the player.
	EXPECT_EQ(tally.gauges, 3);
	EXPECT_EQ(tally.set_by_mod, 2);
	EXPECT_FALSE(tally.value);
}

TEST_F(HudTableTest, TheTableNeedsTheShipClassesFirst)
{
	Ships_inited = false;
	EXPECT_THROW(
	    {
		    try {
			    // The inner handler checks the message and throws the same exception on, so that
			    // EXPECT_THROW still sees its type. A wrong text and a missing exception thus fail
			    // separately.
			    hud_positions_init();
		    } catch (const os::dialogs::ErrorException& e) {
			    EXPECT_NE(std::string(e.what()).find("Could not initialize hudparse as ships were not inited first."),
			              std::string::npos);
			    throw;
		    }
	    },
	    os::dialogs::ErrorException);
}

namespace {
// Adds one to a counter outside itself for each frame. The counter belongs to the test because the
// gauge is moved into a list, and it must be set before the first frame, as onFrame() does not
// check it.
struct FrameCountingGauge : HudGauge {
	int* frames = nullptr;
	void onFrame(float) override { ++*frames; }
};
} // namespace

// The mission's own choices of gauges last through a class change, not into the next mission.
TEST_F(HudTableTest, PlayersListForAMissionAndAfterAClassChange)
{
	load_all();
	// Whatever the load put into the lists is dropped, so from here on they hold just the gauges
	// this test adds.
	clear_lists();
	// Moves the new gauge into the list and returns a plain pointer to it, taken before the move.
	// The list owns the gauge; the pointer is used after the list has grown, but not after it has
	// been cleared.
	auto add = [](gauge_list& list, bool on_by_default) {
		auto g = TQX_polymorphic<HudGauge>::make<HudGaugeMessages>();
		g->initRenderStatus(on_by_default);
		HudGauge* raw = g.get();
		list.push_back(std::move(g));
		return raw;
	};
	HudGauge* off_by_default = add(default_hud_gauges, false);
	HudGauge* on_by_default = add(default_hud_gauges, true);
	// Both gauges are message gauges, so the setting stored under this id reaches the two of them.
	// That is why hiding it further down switches both off.
	const TQX_string id = on_by_default->getConfigId();
	ASSERT_FALSE(id.empty());
	color teal;
	gr_init_alphacolor(&teal, 0, 128, 128, 200);
	HUD_config.set_gauge_visibility(id, true);
	HUD_config.set_gauge_popup(id, true);
	HUD_config.set_gauge_color(id, teal);

	// init_hud() starts a mission and sets each gauge from its default, while set_current_hud()
	// keeps what the mission switched on. The steps below call the two in turn to tell them apart.
	init_hud();
	EXPECT_FALSE(off_by_default->isActive());
	EXPECT_TRUE(on_by_default->isActive());
	EXPECT_EQ(on_by_default->getColor().green, 128);

	off_by_default->updateActive(true); // the mission shows it
	set_current_hud();
	EXPECT_TRUE(off_by_default->isActive()) << "switched on by the mission: stays on";
	init_hud();
	EXPECT_FALSE(off_by_default->isActive()) << "the next mission starts from the defaults";

	HUD_config.set_gauge_visibility(id, false);
	off_by_default->updateActive(true);
	set_current_hud();
	EXPECT_FALSE(off_by_default->isActive()) << "the configuration hides it";
	EXPECT_FALSE(on_by_default->isActive());

	// A class with a list of its own flies with it; one whose list is empty, with the default list.
	const int saved_class = Ships[0].ship_info_index;
	Ships[0].ship_info_index = class_index("Bomber");
	Player_ship = &Ships[0];
	// The id was hidden a few lines above, and Bomber's gauge is of the same type. Left hidden, it
	// could not become active below.
	HUD_config.set_gauge_visibility(id, true);
	HudGauge* own = add(hud_class_gauges(class_index("Bomber")), true);
	// Switched off first, so that set_current_hud() must be what makes it active.
	own->updateActive(false);
	set_current_hud();
	EXPECT_TRUE(own->isActive());
	EXPECT_FALSE(on_by_default->isActive()) << "the default list is not the player's";
	// This destroys the gauge that "own" points to, so the pointer must not be used from here on.
	hud_class_gauges(class_index("Bomber")).clear();
	set_current_hud();
	EXPECT_TRUE(on_by_default->isActive());

	// The drawing pass walks the same list, also for a class whose own sections were all skipped.
	Ship_info[class_index("Bomber")].hud_enabled = true;
	int frames = 0;
	auto counting = TQX_polymorphic<HudGauge>::make<FrameCountingGauge>();
	static_cast<FrameCountingGauge*>(counting.get())->frames = &frames;
	default_hud_gauges.push_back(std::move(counting));
	hud_render_gauges(-1, 0.0f);
	// The class is marked as having a HUD of its own, but its list is empty. One frame shows that
	// drawing goes by the list and not by the flag, and that it visits the default list once.
	EXPECT_EQ(frames, 1);
	Ships[0].ship_info_index = saved_class;
}

namespace {

// A valid table with a section of each kind: default, list of ships, named, and the older single
// ship. Small changes to a valid text get further into the reader than random bytes, which would
// fail at the first key.
const char* const Fuzz_base =
    "#HUD Config Settings\n$Show Default HUD: YES\n$Shield Gauge Ship: Fighter\n"
    "$Example Wing Names: ( \"Alpha\" \"Beta\" )\n$Color Preset 1:\n+Name: Lime\n+XSTR ID: -1\n+Color: (10 250 10)\n"
    "+Default\n$Default Preset File: hud_3.hcf\n"
    "#HUD Global Settings\n$Load Retail Configuration: YES\n$Color: (0 200 0)\n$Chase View Only: NO\n"
    "$Max Directives: 6\n$Max Escort Ships: 4\n$Distance Unit Multiplier: 1.5\n$Wireframe Targetbox: 2\n"
    "$Wireframe Color Override: (1 2 3)\n$Scale Gauges: YES\n$Force Scaling Above: (1280 960)\n$Reticle Style: VT1\n"
    "#Gauge Config\n$Base: (1024, 768)\n$Required Aspect: Full Screen\n$Gauges:\n+Throttle:\n+Lag: default\n"
    "+Custom:\nPosition: (10 10)\nName: Mine\nText: Hello\nGauge Type: RADAR\nFilename: none\n$End Gauges\n#End\n"
    "#Gauge Config\n$Ships: ( \"Bomber\" \"Scout\" )\n$Load Retail Configuration: YES\n$Colour: (255 0 0)\n"
    "$Font: 0\n$Base: (640 480)\n$Min: (640 480)\n$Gauges:\n+Radar:\n+Ping:\n$End Gauges\n#End\n"
    "#Gauge Config\n$Name: Heavy\n$Show in HUD Config: NO\n$Base: (1920 1080)\n$Max: (3840 2160)\n$Gauges:\n"
    "+Kills:\n$End Gauges\n#End\n"
    "#Gauge Config\n$Ship: Fighter\n$Load Retail Configuration: NO\n$Base: (1024 768)\n$Gauges:\n+Supernova:\n"
    "$End Gauges\n#End\n";

// Keywords that open or close a section out of place, lone brackets and quotes, a number too large
// for an int, "nan", and a byte outside ASCII.
const char* const Fuzz_pieces[] = {"#Gauge Config\n", "$Gauges:\n", "$End Gauges\n", "#End\n", "$Base: ",
                                   "$Ships: ", "$Name: ", "$Ship: ", "+Throttle:\n", "+Radar:\n", "+Custom:\n",
                                   "default", "(", ")", "\"", "-1", "99999999999", "nan", "\n", "$Color: ",
                                   "$Min: ", "$Max: ", "$Reticle Style: ", "\xff", "+Color:", "$Color Preset 3:\n"};

// The generator is passed by reference, so each call goes on where the last one stopped and every
// round gets a different text.
std::string mutate(const std::string& text, std::mt19937& rng)
{
	return test::mutate_text(text, rng, Fuzz_pieces);
}

} // namespace

TEST_F(HudTableTest, FuzzMutatedTablesNeverCrash)
{
	load_all();
	std::FILE* saved = stderr;
	// Swaps only the C stream, so the many reports about broken tables do not fill the test's
	// output. What is written straight to descriptor 2 still appears.
	stderr = std::fopen("/dev/null", "w");
	// The fixed seed gives the same numbers in each run, so the round number in a failure message
	// is enough to find the table again.
	std::mt19937 rng(20261229);
	const int rounds = test::sanitizer_build ? 30 : 120;
	const table_globals defaults;
	for (int round = 0; round < rounds; ++round) {
		// Without this a value from an earlier round would still stand when the new table leaves
		// its key out, and a failed check would point to the wrong table.
		defaults.restore();
		table("hud_gauges.tbl", mutate(Fuzz_base, rng));
		try {
			read();
		} catch (const os::dialogs::DialogException&) {
			// A fatal table error ends the read, as it ends the game for a player.
		}
		for (const gauge_list* list : {&default_hud_gauges, &hud_class_gauges(class_index("Bomber")),
		                               &hud_class_gauges(class_index("Scout")), &hud_class_gauges(class_index("Fighter"))}) {
			for (const auto& g : *list) {
				// Checked with the plain pointer before the gauge is used, since a null entry must
				// end the test and not crash it.
				ASSERT_NE(g.get(), nullptr) << "round " << round;
				ASSERT_GE(g->getObjectType(), 0);
				ASSERT_LE(g->getObjectType(), 56);
			}
		}
		// These ranges must hold whatever the file said, also when the read ended early. A
		// multiplier that is not a number fails too, because any comparison with it is false, and
		// "nan" is among the pieces the mutation puts in.
		ASSERT_GE(Targetbox_wire, 0);
		ASSERT_LE(Targetbox_wire, 3);
		ASSERT_GT(Hud_unit_multiplier, 0.0f);
		ASSERT_GE(HC_default_color, 0);
		ASSERT_LT(HC_default_color, HC_NUM_COLORS);
	}
	std::fclose(stderr);
	stderr = saved;
}

// The demo's own table and its bomber's part, read from copies.
TEST_F(HudTableTest, TheDemosTableGivesTheRetailHudAndTheBomberItsOwnLayout)
{
	for (const char* name : {"hud_gauges.tbl", "demo-hdg.tbm"}) {
		// The demo's files are copied into the test's own folder under the same names, so the
		// reader finds them as usual and the originals are only read.
		table(name, test::TempConfigFolder::read(std::string(VT2_DEMO_DIR "/data/tables/") + name));
	}
	// Replaces the table from SetUp() with the demo's class names. It has to come before read(),
	// which loads the classes on its first call only.
	table("ships.tbl", "#Ship Classes\n$Name: Dart\n$Name: Maul\n#End\n");
	read();
	EXPECT_TRUE(table_warnings().empty()) << all_warnings();
	// The retail HUD and the scripted gauge that shows the wing's kills.
	auto with_scripted = retail_types();
	with_scripted.push_back(56);
	EXPECT_EQ(sorted(types(default_hud_gauges)), sorted(with_scripted));
	const gauge_list& bomber = hud_class_gauges(class_index("Maul"));
	EXPECT_EQ(sorted(types(bomber)), retail_types());
	// Type 18, the escort list, stands for the whole layout here: it is a retail gauge, and it
	// must carry the bomber's colour and not the default one.
	const color amber = first_of(bomber, 18)->getColor();
	EXPECT_EQ((std::vector<int>{amber.red, amber.green, amber.blue}), (std::vector<int>{255, 170, 40}));
	EXPECT_TRUE(hud_class_gauges(class_index("Dart")).empty());
}

// ---- The entries' own keys ----------------------------------------------------------------------

namespace {

// Every keyword of the targeting, status and squad entries with each of its own keys, in reading order.
const char* const Entry_gauges =
    "+Target Monitor:\nMonitor Filename: targetview1\nMonitor Alpha Mask Filename: mask\n"
    "Integrity Bar Filename: targetview2\nViewport Offsets: (3 39)\nViewport Size: (131 112)\n"
    "Integrity Bar Offsets: (133 52)\nIntegrity Bar Foreground Clip Height: 88\nStatus Offsets: (107 53)\n"
    "Name Offsets: (8 -3)\nClass Offsets: (8 7)\nDistance Offsets: (8 18)\nSpeed Offsets: (85 18)\n"
    "Hull Offsets: (134 42)\nCargo Contents Offsets: (8 30)\nCargo Scan Type: DualScanLines\n"
    "Cargo Scan Start Offsets: (2 45)\nCargo Scan Size: (130 109)\nSubsystem Name Offsets: (1 2)\n"
    "Subsystem Integrity Offsets: (3 4)\nDisabled Status Offsets: (5 6)\nDesaturate: YES\nWireframe: 7\n"
    "Wireframe Colour: (300 20 30)\n"
    "+Extra Target Data:\nFilename: targetview3\nBracket Offsets: (0 3)\nDock Offsets: (8 18)\n"
    "Dock Max Width: 173\nOrder Offsets: (8 0)\nOrder Max Width: 162\nTime Offsets: (8 9)\n"
    "+Target Brackets:\nDot Filename: attacker\nEnable Target Info: YES\n"
    "+Lead Indicator:\nFilename: lead1\nCenter Offsets: (9)\n"
    "+Lead Sight:\nFilename: leadsight\n"
    "+Orientation Tee:\nRadius: 99\n"
    "+Hostile Triangle:\nRadius: 98\nTriangle Base: 5.5\nTriangle Height: 6.5\n"
    "+Target Triangle:\nRadius: 98\nTriangle Base: 5.5\nTriangle Height: 6.5\n"
    "+Missile Triangles:\nRadius: 98\nTriangle Base: 5.5\nTriangle Height: 6.5\n"
    "+Offscreen Indicator:\n"
    "+Lock Indicator:\nLock Filename: lock1\nLocked Filename: lockspin\nLock Center Offsets: (17 15)\n"
    "Locked Center Offsets: (31 32)\nLoop Locked Animation: YES\nBlink Locked Animation: YES\n"
    "+Auto Target:\nFilename: toggle1\nAuto Offsets: (13 2)\nTarget Offsets: (7 10)\n"
    "On Text Color: (0 0 0 255)\nOff Text Colour: (-1 -1 -1 -1)\n"
    "+Auto Speed:\nFilename: toggle1\nAuto Offsets: (13 2)\nSpeed Offsets: (10 10)\n"
    "On Text Colour: (0 0 0 255)\nOff Text Color: (-1 -1 -1 -1)\n"
    "+Center Reticle:\nFilename: reticle1\nFirepoint display: YES\nFirepoint size: 4\n"
    "Firepoint X coordinate multiplier: 12.0\nFirepoint Y coordinate multiplier: 8.0\nAutoaim Frame: 2\n"
    "Flight Cursor Frame: 3\n"
    "+Throttle:\nFilename: leftarc\nForeground Clip Bottom Y-offset: 139\nForeground Clip Width: 49\n"
    "Foreground Clip Height: 50\nAfterburner Clip Height: 17\nShow Background: NO\n"
    "Max Speed Label Offsets: (20 86)\nShow Max Speed Label: YES\nMin Speed Label Offsets: (36 135)\n"
    "Show Min Speed Label: NO\nOrbit Center Offsets: (104 75)\nOrbit Radius: 104\nCurrent Speed Offsets: (40 41)\n"
    "Target Speed Offsets: (1 2)\nShow Percentage: YES\nGlide Status Offsets: (3 4)\n"
    "Match Speed Status Offsets: (5 6)\n"
    "+Threat Indicator:\nArc Filename: rightarc1\nDumbfire Filename: toparc2\nLock Filename: toparc3\n"
    "Dumbfire Offsets: (41 77)\nLock Offsets: (35 93)\n"
    "+Mini Target Shields:\nFilename: targhit1\n3 Digit Hull Offsets: (5 7)\n2 Digit Hull Offsets: (8 7)\n"
    "1 Digit Hull Offsets: (11 7)\n"
    "+Player Shields:\n+Target Shields:\n"
    "+ETS Weapons:\nFilename: energy1\nForeground Clip Height: 41\nLetter Offsets: (2 42)\nTop Offsets: (0 0)\n"
    "Bottom Offsets: (0 50)\n"
    "+ETS Shields:\nFilename: energy1\n+ETS Engines:\nBottom Offsets: (0 50)\n"
    "+ETS Retail:\nPosition: (900 600)\nFilename: energy1\nForeground Clip Height: 41\nLetter Offsets: (2 42)\n"
    "Top Offsets: (0 0)\nBottom Offsets: (0 50)\nGauge Offset: 0\n"
    "+Messages:\nMax Lines: 4\nMax Width: 600\nLine Height: 10\nTotal Lifetime: 9000\nScroll Time: 20\n"
    "Step Size: 2\nHidden By Comms Menu: NO\n"
    "+Training Messages:\n"
    "+Support:\nFilename: support1\nHeader Offsets: (3 2)\nText Y-offset: 12\nDock Status X-offset: 6\n"
    "Dock Time X-offset: 65\nEnable Rearm Timer: YES\n"
    "+Damage:\nTop Background Filename: damage1\nEntry Background Filename: damage2\n"
    "Bottom Background Filename: damage3\nHeader Offsets: (3 2)\nHull Integrity Offsets: (4 15)\n"
    "Hull Integrity Value X-offset: 142\nTop Background Height: 25\nSubsystem Entry Height: 9\n"
    "Subsystem List Start Offsets: (4 27)\nSubsystem Entry Value X-offset: 142\nBottom Background Offset: 0\n"
    "Always Display: YES\n"
    "+Wingman Status:\nLeft Background Filename: wingman1\nFirst Background Filename: wingman1\n"
    "Entry Background Filename: wingman2\nRight Background Filename: wingman3\nDot Filename: wingman4\n"
    "Header Offsets: (2 2)\nFixed Header Position: YES\nLeft Background Width: 71\nFirst Background Size: 71\n"
    "Entry Width: 35\nEntry Size: 35\nLast Background Offset: 0\nSingle Wing Offsets: (28 15)\n"
    "Multiple Wing Start Offsets: (46 15)\nWing Name Offsets: (15 26)\n"
    "Dot Offsets: (11 0) (4 8) (18 8) (11 16) (0 16) (22 16)\nExpansion Mode: Down\nWingname Align Mode: Right\n"
    "Use Full Wing Names: YES\nUse Expanded Colours: YES\n"
    "+Talking Head:\nFilename: head1\nHeader Offsets: (2 2)\nAnimation Offsets: (2 10)\n"
    "Animation Background Size: (160 120)\nAnimation Size: (150 110)\n"
    "+Directives:\nTop Background Filename: directives1\nEntry Background Filename: directives2\n"
    "Bottom Background Filename: directives3\nHeader Offsets: (2 2)\nTop Background Height: 12\n"
    "List Start Offsets: (3 14)\nEntry Height: 9\nBottom Background Offset: 0\nMax Line Width: 167\n"
    "Key Line X Offset: 0\n"
    "+Objective Notify:\nFilename: objective1\nObjective Text Y-offset: 2\nObjective Value Y-offset: 11\n"
    "Subspace Text Y-offset: 2\nSubspace Value Y-offset: 10\nRed Alert Text Y-offset: 2\n"
    "Red Alert Value Y-offset: 10\n"
    "+Squad Message:\nTop Background Filename: message1\nEntry Background Filename: message2\n"
    "Bottom Background Filename: message3\nHeader Offsets: (2 1)\nList Start Offsets: (4 13)\n"
    "Top Background Height: 12\nEntry Height: 10\nBottom Background Offset: 0\nCommand X-offset: 17\n"
    "Page Up Offsets: (110 5)\nPage Down Offsets: (110 115)\nShip Name Max Width: 200\n"
    "+Lag:\nFilename: netlag1\n"
    "+Escort View:\nTop Background Filename: escort1\nEntry Background Filename: escort2\n"
    "Bottom Background Filename: escort3\nEntry Height: 11\nEntry Stagger Width: 0\nBottom Background Offset: 0\n"
    "Header Text:\nHeader Offsets: (3 2)\nList Start Offsets: (0 13)\nHull X-offset: 116\nName X-offset: 4\n"
    "Status X-offset: -11\nShip Name Max Width: 100\nRight-Align Ship Names: YES\n"
    "+Mission Time:\nFilename: time1\nText Offsets: (4 4)\nValue Offsets: (26 12)\n"
    "+Text Warnings:\n+Multiplayer Messages:\n+Voice Status:\n+Ping:\n+Supernova:\n"
    "+Kills:\nFilename: kills1\nText Offsets: (6 4)\nValue Offsets: (74 4)\n"
    "+Fixed Messages:\nCenter Text On Gauge X-Position: NO\n"
    "+Flight Path Marker:\nFilename: flight_path\nCenter Offsets: (21 21)\n"
    "+Scripted Gauge:\nName: Scope\nActive by default: NO\n";

// One type for each entry in the text above, in the same order, so a new entry needs its number
// here as well. The test sorts both sides, so the order only helps the reader.
const int Entry_gauge_types[] = {23, 24, 43, 34, 35, 44, 45, 46, 47, 42, 36, 7,  6,  31, 32, 33, 15, 16, 17, 20,
                                 21, 22, 50, 1,  2,  3,  4,  5,  9,  10, 12, 13, 14, 18, 19, 30, 38, 39, 40, 41,
                                 48, 49, 51, 56};

// Finds the first gauge of the type and casts it to its class. Null means either that there is
// none or that the gauge with this number is of another class; later gauges of the same type are
// not tried.
template <typename T>
T* gauge_of(const gauge_list& list, int type)
{
	for (const auto& g : list) {
		if (g && g->getObjectType() == type) {
			return dynamic_cast<T*>(g.get());
		}
	}
	return nullptr;
}

} // namespace

TEST_F(HudTableTest, EntriesReadEachOfTheirOwnKeys)
{
	table("hud_gauges.tbl", std::string(No_retail) + default_section(Entry_gauges));
	// Cleared first, so that the check for true further down can only be met by the "Enable Target
	// Info: YES" of the brackets entry.
	Extra_target_info = false;
	read();
	// A key a loader failed to read would be left over for the reader's report.
	EXPECT_TRUE(table_warnings().empty()) << all_warnings();
	std::vector<int> expected(std::begin(Entry_gauge_types), std::end(Entry_gauge_types));
	EXPECT_EQ(sorted(types(default_hud_gauges)), sorted(expected));

	auto* monitor = gauge_of<HudGaugeTargetBox>(default_hud_gauges, 23);
	ASSERT_NE(monitor, nullptr);
	EXPECT_EQ(monitor->Cargo_scan_type, CargoScanType::DUAL_SCAN_LINES);
	// The text has one target monitor, and it gives a scan type, so one gauge counts as set by the
	// table.
	EXPECT_EQ(Scan_lines_tally.set_by_mod, 1);
	EXPECT_TRUE(Extra_target_info);
	EXPECT_EQ(Target_info_from_table, std::optional<bool>(true));
	ASSERT_NE(gauge_of<HudGaugeExtraTargetData>(default_hud_gauges, 24), nullptr);
	ASSERT_NE(gauge_of<HudGaugeSquadMessage>(default_hud_gauges, 13), nullptr);

	// A short list keeps the default for the value it leaves out (VT2, high resolution: 13).
	auto* lead = gauge_of<HudGaugeLeadIndicator>(default_hud_gauges, 34);
	EXPECT_EQ(lead->Lead_indicator_half[0], 9.0f);
	EXPECT_EQ(lead->Lead_indicator_half[1], 13.0f);

	auto* lock = gauge_of<HudGaugeLock>(default_hud_gauges, 36);
	EXPECT_TRUE(lock->loop_locked_anim);
	EXPECT_TRUE(lock->blink_locked_anim);

	// "Current Speed Offsets:" replaces the orbit centre and stops the orbit.
	auto* throttle = gauge_of<HudGaugeThrottle>(default_hud_gauges, 32);
	EXPECT_FALSE(throttle->orbit);
	// The entry also gives "Orbit Center Offsets: (104 75)", so 40 and 41 show that the current
	// speed key wins over it.
	EXPECT_EQ(throttle->Orbit_center_offsets[0], 40);
	EXPECT_EQ(throttle->Orbit_center_offsets[1], 41);
	EXPECT_TRUE(throttle->Show_percent);

	auto* ets = gauge_of<HudGaugeEtsRetail>(default_hud_gauges, 50);
	EXPECT_EQ(ets->Gauge_positions[0], ets->Gauge_positions[2]) << "a gauge offset of 0 stacks the bars";

	auto* escort = gauge_of<HudGaugeEscort>(default_hud_gauges, 18);
	EXPECT_STREQ(escort->header_text, "monitoring");

	HudGauge* scripted = first_of(default_hud_gauges, 56);
	EXPECT_STREQ(scripted->getCustomGaugeName(), "Scope");
	// The file says "Active by default: NO", and the getter asks the opposite question, so the
	// answer here is true.
	EXPECT_TRUE(scripted->isOffbyDefault());
	EXPECT_EQ(Rearm_timer_tally.set_by_mod, 1);
	EXPECT_TRUE(Rearm_timer_tally.value);
}

TEST_F(HudTableTest, CargoScanTypesAndTheRearmTimerSettleTheirOptions)
{
	// The text is used for both monitors, so a row with a key has it set everywhere and a row
	// without one nowhere. The disco type takes the option away entirely, the others keep it and
	// at most enforce a value.
	struct row {
		const char* monitors; // the scan type key of two monitors
		bool option_kept;
		const char* enforced; // "HUD.DualScanLines" enforced at this, or null
		int unrecognised;
	};
	// The words are matched without regard to case, as the two disco rows and the capitals of the
	// dual one show. An unknown word counts as a set value of false and is reported once for each
	// monitor, hence the 2.
	const row rows[] = {
	    {"Cargo Scan Type: discoscanlines\n", false, nullptr, 0},
	    {"Cargo Scan Type: DiscoScanLines\n", false, nullptr, 0},
	    {"Cargo Scan Type: default\n", true, "false", 0},
	    {"Cargo Scan Type: DUALSCANLINES\n", true, "true", 0},
	    {"Cargo Scan Type: wavy\n", true, "false", 2},
	    {"", true, nullptr, 0},
	};
	auto* manager = options::OptionsManager::instance();
	// Shared ownership keeps the option alive while the manager has let go of it, so the same
	// object can be added again.
	std::shared_ptr<const options::OptionBase> scan_lines;
	for (const auto& o : manager->getOptions()) {
		if (o->getConfigKey() == "HUD.DualScanLines") {
			scan_lines = o;
		}
	}
	ASSERT_NE(scan_lines, nullptr);
	for (const row& r : rows) {
		SCOPED_TRACE(r.monitors);
		// The option a table took away is back for the next table, and for the tests that follow.
		if (manager->getOptionByKey("HUD.DualScanLines") == nullptr) {
			manager->addOption(scan_lines);
		}
		manager->clearOverrides();
		const std::string monitor = std::string("+Target Monitor:\n") + r.monitors;
		table("hud_gauges.tbl",
		      default_section(monitor + monitor + "+Support:\nEnable Rearm Timer: YES\n"));
		const std::string log = read_logging();
		EXPECT_EQ(manager->getOptionByKey("HUD.DualScanLines") != nullptr, r.option_kept);
		EXPECT_EQ(manager->isOverridden("HUD.DualScanLines"), r.enforced != nullptr);
		if (r.enforced != nullptr) {
			EXPECT_NE(log.find(std::string("HUD tables set option HUD.DualScanLines to ") + r.enforced),
			          std::string::npos);
		}
		EXPECT_EQ(warnings_with("Unrecognized cargo scan type: wavy"), r.unrecognised) << all_warnings();
		// The support gauge is the same in each row, so its option must be settled whatever the
		// monitors say: the two tallies do not affect each other.
		EXPECT_NE(log.find("HUD tables set option HUD.RearmTimer to true"), std::string::npos) << log;
	}
	if (manager->getOptionByKey("HUD.DualScanLines") == nullptr) {
		manager->addOption(scan_lines);
	}
}

TEST_F(HudTableTest, ScriptedGaugeNamesAndWingmanModeWords)
{
	// 31 characters is the longest name that fits and 32 the shortest that does not. The longer
	// one differs only in its last character, so once cut it equals the first, and one report is
	// expected, not two.
	const std::string name31(31, 'n');
	const std::string name32 = name31 + "x";
	table("hud_gauges.tbl",
	      default_section("+Scripted Gauge:\nName: " + name31 + "\n+Scripted Gauge:\nName: " + name32 +
	                      "\n+Wingman Status:\nExpansion Mode: Sideways\n"));
	read();
	std::vector<std::string> names;
	for (const auto& g : default_hud_gauges) {
		if (g->getObjectType() == 56) {
			names.emplace_back(g->getCustomGaugeName());
		}
	}
	EXPECT_EQ(names, (std::vector<std::string>{name31, name31}));
	EXPECT_EQ(warnings_with("is too long. May not be longer than 31! Name will be truncated"), 1) << all_warnings();
	EXPECT_EQ(warnings_with("\"Expansion Mode:\" is invalid, must be either Left, Right, or Down!"), 1);

	// Without its name a scripted gauge is a required-key error of the table.
	table("hud_gauges.tbl", default_section("+Scripted Gauge:\nActive by default: NO\n"));
	// The missing name may end the read with an exception, which is accepted here. What counts is
	// the report, recorded in either case.
	try {
		read();
	} catch (const os::dialogs::DialogException&) {
	}
	EXPECT_GE(warnings_with("hud_gauges.tbl(line 5):\nError: Missing required token: [Name:]"), 1) << all_warnings();
}

namespace {

// Aimed at the inside of entries: lists that are opened and not closed, keys that expect one of a
// few words, and keys without a value. The headers among them cut an entry short in the middle.
const char* const Entry_fuzz_pieces[] = {"(", ")", "\n", "-1", "99999999999", "nan", "YES", "NO", "2_", "\xff",
                                         "\"", ",", "Name:", "Cargo Scan Type: ", "Dot Offsets:", "Expansion Mode: ",
                                         "Wingname Align Mode: ", "+Scripted Gauge:\n", "+Target Monitor:\n",
                                         "Center Offsets: (", "Wireframe Color: (", "Header Text: ",
                                         "$End Gauges\n", "default"};

} // namespace

TEST_F(HudTableTest, FuzzMutatedEntriesNeverCrashAndReportWhereTheyAre)
{
	load_all();
	std::FILE* saved = stderr;
	stderr = std::fopen("/dev/null", "w");
	std::mt19937 rng(20261230);
	const int rounds = test::sanitizer_build ? 25 : 100;
	const table_globals defaults;
	// The retail key is left out, so the fill-in can also run on what is left of a damaged list.
	const std::string base = default_section(Entry_gauges);
	for (int round = 0; round < rounds; ++round) {
		defaults.restore();
		table("hud_gauges.tbl", test::mutate_text(base, rng, Entry_fuzz_pieces));
		try {
			read();
		} catch (const os::dialogs::DialogException&) {
		}
		for (const auto& g : default_hud_gauges) {
			ASSERT_NE(g.get(), nullptr) << "round " << round;
			ASSERT_GE(g->getObjectType(), 0);
			ASSERT_LE(g->getObjectType(), 56);
			// Stays below 32 so that 31 characters and the closing zero fit. A mutation may
			// lengthen the scripted gauge's name, and the cut must hold then too.
			ASSERT_LT(strlen(g->getCustomGaugeName()), 32u);
		}
		// The entries' own reports name the file and line of the bad value.
		for (const auto& w : warnings) {
			// Only these three reports are written by the entries themselves. They are looked for
			// by a part of their text, since the mutated value in them can be anything, and each
			// must say where in the file it arose.
			if (w.find("Unrecognized cargo scan type") != std::string::npos ||
			    w.find("is invalid, must be either") != std::string::npos ||
			    w.find("Name will be truncated") != std::string::npos) {
				EXPECT_NE(w.find("hud_gauges.tbl(line "), std::string::npos) << w;
			}
		}
	}
	std::fclose(stderr);
	stderr = saved;
}
