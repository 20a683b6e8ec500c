// HUD colour files: both formats written and read back, built-in colours passed on to custom
// gauges of their type, damaged files and unsafe names refused without touching the colours, the
// list of files and saving under a typed or a new name.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>

#include "bmpman/bitmap_fixture.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudgauge.h"

namespace {

color rgba(int r, int g, int b, int a)
{
	color c;
	gr_init_alphacolor(&c, r, g, b, a);
	return c;
}

// Gives a colour as the text of an +RGBA: value, red first and alpha last, so the expected strings
// in the tests read like the files themselves.
std::string str(const color& c)
{
	return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue) + " " +
	       std::to_string(c.alpha);
}

// The colour code works on globals: HUD_config, the four HUD_color values, the listed gauges and
// the list of files. The constructor saves the first two and sets known values, the destructor
// puts them back and empties the lists, so the tests do not depend on each other's order.
class HudColourFilesTest : public ::testing::Test {
  protected:
	HudColourFilesTest()
	{
		saved_ = HUD_config;
		HUD_config = HUD_CONFIG_TYPE();
		saved_rgba_ = {HUD_color_red, HUD_color_green, HUD_color_blue, HUD_color_alpha};
		// The main colour the load gives every listed gauge: green at level 8, alpha 144.
		HUD_color_red = 0;
		HUD_color_green = 255;
		HUD_color_blue = 0;
		HUD_color_alpha = 8;
	}
	~HudColourFilesTest() override
	{
		// The map holds plain pointers to radar and speedo. This body runs before the members are
		// destroyed, so the pointers are gone before the gauges are.
		HC_gauge_map.clear();
		HC_preset_filenames.clear();
		HC_current_file = -1;
		HUD_config = saved_;
		HUD_color_red = saved_rgba_[0];
		HUD_color_green = saved_rgba_[1];
		HUD_color_blue = saved_rgba_[2];
		HUD_color_alpha = saved_rgba_[3];
	}

	// Puts the file where the save writes its own, so hand-written and saved files are loaded the
	// same way.
	void write(const std::string& name, const std::string& text)
	{
		folder.write_text("data/players/" + name, text);
	}
	std::string read(const std::string& name) const
	{
		return test::TempConfigFolder::read(folder.path("data/players/" + name));
	}
	bool exists(const std::string& relative) const { return std::filesystem::exists(folder.path(relative)); }
	std::string colour_of(const TQX_string& id) const { return str(HUD_config.get_gauge_color(id)); }
	// Runs the load inside the log capture, so a test can ask afterwards which messages it left.
	// The name is passed on as given, with or without .hcf.
	void load(const std::string& name)
	{
		log.run([&] { hud_config_color_load(name.c_str()); });
	}

	// A radar and a custom gauge of the radar's type, listed as the configuration screen lists them.
	void list_radar_and_speedo()
	{
		HC_gauge_map = {{radar.getConfigId(), &radar}, {speedo.getConfigId(), &speedo}};
	}

	bmtest::ImageFolder folder;
	bmtest::LogCapture log;
	HudGauge radar{0, 7, false, false, 0, 255, 255, 255};
	// Shares the number 7 with the radar above, which is what lets the radar's colour pass to it.
	// It has no image, as these tests never draw it.
	HudGauge speedo{7, false, false, 255, 255, 255, "Speedo", "", nullptr, 0, 0};

  private:
	HUD_CONFIG_TYPE saved_;
	std::array<int, 4> saved_rgba_{};
};

TEST_F(HudColourFilesTest, VersionTwoRoundTripsTheColoursOfTheirOwn)
{
	HUD_config.set_gauge_color("Builtin::Radar", rgba(1, 2, 3, 4));
	HUD_config.set_gauge_color("Custom::Speedo", rgba(200, 100, 50, 255));
	hud_config_color_save("mine.hcf", 2);
	const std::string text = read("mine.hcf");
	// rfind with position 0 can match at the very start alone, so this is a test for a prefix.
	EXPECT_EQ(text.rfind("+VERSION 2\n\n", 0), 0u) << text;
	EXPECT_NE(text.find("+Gauge: Builtin::Radar\n+RGBA: 1 2 3 4\n\n"), std::string::npos) << text;
	EXPECT_NE(text.find("+Gauge: Custom::Speedo\n+RGBA: 200 100 50 255\n\n"), std::string::npos) << text;

	// The stored colours are replaced by one the file does not hold, so the load has to bring two
	// back and drop a third to pass.
	HUD_config.gauge_colors.clear();
	HUD_config.set_gauge_color("Builtin::Throttle", rgba(9, 9, 9, 9));
	load("mine");
	EXPECT_EQ(colour_of("Builtin::Radar"), "1 2 3 4") << "the extension is added";
	EXPECT_EQ(colour_of("Custom::Speedo"), "200 100 50 255") << "an id no gauge bears is kept";
	EXPECT_EQ(HUD_config.gauge_colors.count("Builtin::Throttle"), 0u) << "colours not in the file are dropped";

	// Nothing stored: only the version line, and loading it leaves the listed gauges in the main colour.
	HUD_config.gauge_colors.clear();
	hud_config_color_save("empty.hcf", 2);
	EXPECT_EQ(read("empty.hcf"), "+VERSION 2\n\n");
	// Listing starts here and not earlier: the first half of the test shows that stored ids are
	// saved and loaded without any gauge behind them, this half that listed gauges get a colour
	// even if the file has none.
	list_radar_and_speedo();
	load("empty.hcf");
	EXPECT_EQ(colour_of("Builtin::Radar"), "0 255 0 144");
	EXPECT_EQ(colour_of("Custom::Speedo"), "0 255 0 144");
	EXPECT_EQ(HUD_config.gauge_colors.size(), 2u);
}

// Version 1 writes a fixed set of entries under display names such as "radar", whether or not a
// colour is stored. Loading turns those names back into ids such as Builtin::Radar.
TEST_F(HudColourFilesTest, VersionOneHoldsTheThirtyNineBuiltinGaugesByTheirNames)
{
	HUD_config.set_gauge_color("Builtin::Radar", rgba(1, 2, 3, 4));
	HUD_config.set_gauge_color("Custom::Speedo", rgba(5, 5, 5, 5));
	hud_config_color_save("old.hcf", 1);
	const std::string text = read("old.hcf");
	EXPECT_EQ(text.rfind("+Gauge: lead indicator\n+RGBA: 255 255 255 255\n\n", 0), 0u) << "white when none is stored";
	// The text runs on into the next entry, so it pins the order of the two gauges as well as the
	// radar's colour.
	EXPECT_NE(text.find("+Gauge: radar\n+RGBA: 1 2 3 4\n\n+Gauge: target monitor\n"), std::string::npos);
	EXPECT_EQ(text.find("Speedo"), std::string::npos) << "custom gauges have no place in version 1";
	size_t entries = 0;
	// Searching on from one character past the last hit counts a token once and ends when find
	// returns npos.
	for (size_t at = text.find("+Gauge: "); at != std::string::npos; at = text.find("+Gauge: ", at + 1)) {
		++entries;
	}
	EXPECT_EQ(entries, 39u);
	EXPECT_NE(text.find("+Gauge: lag gauge\n+RGBA: 255 255 255 255\n\n"), std::string::npos) << "number 38 last";

	// No gauge is listed at this point, yet 39 colours come back: the built-in names are known
	// without HC_gauge_map.
	HUD_config.gauge_colors.clear();
	load("old.hcf");
	EXPECT_EQ(colour_of("Builtin::Radar"), "1 2 3 4");
	EXPECT_EQ(HUD_config.gauge_colors.size(), 39u);

	// Names of another language match no gauge: the entries are skipped.
	list_radar_and_speedo();
	// The second entry differs from the written name "radar" in its capital alone and is skipped
	// as well, so the lookup minds case. Both listed gauges then fall back to the main colour.
	write("other.hcf", "+Gauge: Radargeraet\n+RGBA: 9 9 9 9\n\n+Gauge: Radar\n+RGBA: 8 8 8 8\n");
	load("other.hcf");
	EXPECT_EQ(colour_of("Builtin::Radar"), "0 255 0 144");
	EXPECT_EQ(HUD_config.gauge_colors.size(), 2u);
}

TEST_F(HudColourFilesTest, ACustomGaugeTakesItsTypesColourUnlessTheFileNamesItWhereverItStands)
{
	list_radar_and_speedo();
	struct Case {
		const char* text;
		const char* speedo;
	};
	// The speedo is left out, named before the radar and named after it. The middle case is the
	// telling one: a radar colour read later must not replace what the file gave the speedo
	// itself.
	const Case cases[] = {
		{"+VERSION 2\n+Gauge: Builtin::Radar\n+RGBA: 10 20 30 40\n", "10 20 30 40"},
		{"+VERSION 2\n+Gauge: Custom::Speedo\n+RGBA: 1 1 1 1\n+Gauge: Builtin::Radar\n+RGBA: 10 20 30 40\n", "1 1 1 1"},
		{"+VERSION 2\n+Gauge: Builtin::Radar\n+RGBA: 10 20 30 40\n+Gauge: Custom::Speedo\n+RGBA: 1 1 1 1\n", "1 1 1 1"},
		// Only the low byte of a value is kept; case and blanks do not matter to the tokens.
		{"+version 2\n  +gauge:   Builtin::Radar  \n+rgba: 300 -1 256 511\n", "44 255 0 255"},
	};
	// Nothing is cleared between the cases, since a successful load drops the colours of the one
	// before.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		write("case.hcf", c.text);
		load("case.hcf");
		EXPECT_EQ(colour_of("Custom::Speedo"), c.speedo);
	}
	// Still the last case's file: 300 is 256 + 44 and keeps 44, -1 becomes 255, 256 becomes 0 and
	// 511 becomes 255.
	EXPECT_EQ(colour_of("Builtin::Radar"), "44 255 0 255");
}

TEST_F(HudColourFilesTest, AFileThatDoesNotReadToItsEndOrAnUnsafeNameChangesNothing)
{
	list_radar_and_speedo();
	struct Case {
		const char* name;
		const char* text; // null: no such file
		const char* logged;
	};
	const Case cases[] = {
		{"missing", nullptr, "Unable to parse 'missing.hcf'!  Error message = "},
		{"norgba.hcf",
		 "+VERSION 2\n\n+Gauge: Builtin::Radar\n+RGBA: 1 2 3 4\n\n+Gauge: Builtin::Throttle\n\n+Gauge: Builtin::Reticle\n"
		 "+RGBA: 5 5 5 5\n",
		 "Unable to parse 'norgba.hcf'!  Error message = norgba.hcf(line 8): Missing required token: [+RGBA:]."},
		{"word.hcf", "+Gauge: radar\n+RGBA: 1 two 3 4\n", "word.hcf(line 2): +RGBA: needs four numbers"},
		{"short.hcf", "+VERSION 2\n+Gauge: Builtin::Radar\n+RGBA: 1 2 3", "short.hcf(line 3): +RGBA: needs four numbers"},
		{"future.hcf", "+VERSION 3\n+Gauge: Builtin::Radar\n+RGBA: 1 2 3 4\n", "Unknown HUD config version"},
		{"../players/escape", nullptr, "Unable to parse '../players/escape.hcf'!  Error message = Invalid file name."},
		{"/tmp/x.hcf", nullptr, "Error message = Invalid file name."},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// One stored colour with two listed gauges makes a half-applied load visible: giving the
		// speedo a colour would raise the count to 2, and clearing first would lose the 7 7 7 7.
		HUD_config.gauge_colors.clear();
		HUD_config.set_gauge_color("Builtin::Radar", rgba(7, 7, 7, 7));
		if (c.text != nullptr) {
			write(c.name, c.text);
		}
		load(c.name);
		EXPECT_EQ(colour_of("Builtin::Radar"), "7 7 7 7");
		EXPECT_EQ(HUD_config.gauge_colors.size(), 1u);
		EXPECT_TRUE(log.logged(std::string("HUDCONFIG: ") + "Unable to parse") && log.logged(c.logged)) << log.all();
	}
	EXPECT_TRUE(log.warnings.empty()) << "only the log hears of it";
}

TEST_F(HudColourFilesTest, FileNamesAreCheckedBeforeSaveLoadAndDelete)
{
	struct Case {
		const char* name;
		bool valid;
	};
	const Case cases[] = {
		{"hud_3", true},        {"hud_3.hcf", true},       {"My Colours-2.hcf", true},
		{"", false},
		{".hcf", false},        {"../x", false},           {"a/b", false},
		{"a\\b", false},        {"c:x", false},            {".hidden", false},
		{"a..b", false},        {"tab\tname", false},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(hud_config_preset_name_valid(c.name), c.valid) << c.name;
	}
	// The limit counts the name without its extension: 31 letters pass and 32 do not, while 31
	// letters plus .hcf, 35 characters in all, pass again.
	EXPECT_TRUE(hud_config_preset_name_valid(std::string(31, 'a').c_str()));
	EXPECT_FALSE(hud_config_preset_name_valid(std::string(32, 'a').c_str())) << "31 characters at most";
	EXPECT_TRUE(hud_config_preset_name_valid((std::string(31, 'a') + ".hcf").c_str()));

	// Two steps up from data/players is the root of the test folder, so that is where the file
	// would turn up.
	log.run([] { hud_config_color_save("../../evil.hcf", 2); });
	EXPECT_FALSE(exists("evil.hcf"));
	EXPECT_TRUE(log.logged("HUDCONFIG: Unable to save '../../evil.hcf'!  Error message = Invalid file name"));
	// The plain save does not write a bare name as it stands. hud_config_save_preset_as is the one
	// that adds .hcf to what was typed.
	log.run([] { hud_config_color_save("noext", 2); });
	EXPECT_FALSE(exists("data/players/noext"));
	// The name is good here and the version is not, and no file may be left behind, not even an
	// empty one.
	log.run([] { hud_config_color_save("v3.hcf", 3); });
	EXPECT_FALSE(exists("data/players/v3.hcf"));
	EXPECT_TRUE(log.logged("HUDCONFIG: Unable to save 'v3.hcf'!  Error message = Unknown HUD config version: 3."));

	// The file really exists at the place the name leads to from data/players, so its survival
	// shows that the name was refused and not that nothing was found.
	folder.write_text("data/victim.hcf", "+VERSION 2\n");
	log.run([] { hud_config_delete_preset("../victim"); });
	EXPECT_TRUE(exists("data/victim.hcf"));
	EXPECT_TRUE(log.logged("Unable to delete '../victim.hcf'"));
}

TEST_F(HudColourFilesTest, TheListSortsWithoutCaseAndStepsRoundBothWays)
{
	// Each file holds a different radar colour, so the colour after a step tells which file was
	// loaded: 1 for A, 2 for b, 3 for c.
	write("b.hcf", "+VERSION 2\n+Gauge: Builtin::Radar\n+RGBA: 2 2 2 2\n");
	write("A.hcf", "+VERSION 2\n+Gauge: Builtin::Radar\n+RGBA: 1 1 1 1\n");
	write("c.hcf", "+VERSION 2\n+Gauge: Builtin::Radar\n+RGBA: 3 3 3 3\n");
	EXPECT_EQ(hud_config_step_preset(true), "") << "nothing happens on an empty list";
	hud_config_preset_init();
	EXPECT_EQ(HC_preset_filenames, (TQX_vector<TQX_string>{"A", "b", "c"}));
	EXPECT_EQ(HC_current_file, -1);

	// The current file is -1 after listing, so a step forward lands on index 0. The step back from
	// there wraps to index 2.
	EXPECT_EQ(hud_config_step_preset(true), "A");
	EXPECT_EQ(colour_of("Builtin::Radar"), "1 1 1 1");
	EXPECT_EQ(hud_config_step_preset(false), "c") << "from the first back to the last";
	EXPECT_EQ(colour_of("Builtin::Radar"), "3 3 3 3");
	hud_config_preset_init();
	EXPECT_EQ(hud_config_step_preset(false), "c") << "a fresh list steps back to its last file";

	// The name comes as the list shows it, without .hcf, and the extension is added for the file
	// on disk.
	hud_config_delete_preset("b");
	EXPECT_FALSE(exists("data/players/b.hcf"));
	EXPECT_EQ(HC_preset_filenames, (TQX_vector<TQX_string>{"A", "c"})) << "the list is read again";
}

TEST_F(HudColourFilesTest, SavingUnderANameOrANewNumberNeverOverwritesAnotherFile)
{
	HUD_config.set_gauge_color("Builtin::Radar", rgba(1, 2, 3, 4));
	// These names stand in the list without files behind them. An empty name asks for a numbered
	// one, and the length of the list gives the first number tried: three entries make hud_3.
	HC_preset_filenames = {"x", "y", "z"};
	EXPECT_EQ(hud_config_save_preset_as(""), "hud_3.hcf");
	EXPECT_NE(read("hud_3.hcf").find("+RGBA: 1 2 3 4"), std::string::npos);
	EXPECT_EQ(HC_preset_filenames.back(), "hud_3.hcf");
	// The comparison with the list ignores case, but the name is returned as typed. Its extension
	// is recognised in capitals too, so no second one is added.
	EXPECT_EQ(hud_config_save_preset_as("HUD_3.HCF"), "HUD_3.HCF") << "a listed name is saved again";
	EXPECT_EQ(HC_preset_filenames.size(), 4u) << "and not listed twice";

	// hud_1 to hud_3: the count names a file that exists, which is kept.
	write("hud_3.hcf", "keep");
	HC_preset_filenames = {"hud_1", "hud_2", "hud_3"};
	EXPECT_EQ(hud_config_save_preset_as(""), "hud_4.hcf");
	EXPECT_EQ(read("hud_3.hcf"), "keep");
	EXPECT_TRUE(exists("data/players/hud_4.hcf"));

	// Typed with its extension beside the same name listed without: the same file, a second entry.
	HC_preset_filenames = {"mine"};
	EXPECT_EQ(hud_config_save_preset_as("mine.hcf"), "mine.hcf");
	EXPECT_EQ(HC_preset_filenames, (TQX_vector<TQX_string>{"mine", "mine.hcf"}));
	EXPECT_EQ(hud_config_save_preset_as("plain"), "plain.hcf");
	EXPECT_TRUE(exists("data/players/plain.hcf"));

	// The capture hands on the return value of what it runs, so the empty result of a refusal can
	// be checked together with the unchanged list.
	const size_t listed = HC_preset_filenames.size();
	EXPECT_EQ(log.run([] { return hud_config_save_preset_as("../up"); }), "");
	EXPECT_EQ(HC_preset_filenames.size(), listed) << "a refused name is not listed";
	EXPECT_FALSE(exists("data/up.hcf"));
}

// Seeded mutations of a good file: the reader ends inside its text and either applies a whole
// file or leaves the colours as they were.
TEST_F(HudColourFilesTest, FuzzedFilesApplyWhollyOrNotAtAll)
{
	list_radar_and_speedo();
	const std::string good = "+VERSION 2\n\n+Gauge: Builtin::Radar\n+RGBA: 10 20 30 40\n\n+Gauge: Custom::Speedo\n"
	                         "+RGBA: 1 2 3 4\n\n; comment\n+Gauge: Builtin::Throttle\n+RGBA: 5 6 7 8\n";
	const char* const pieces[] = {"+Gauge:", "+RGBA:", "+VERSION", " 2", "\n", " ", "-", "300", "/*", "*/", ";",
	                              "\xff", "\xc3\xa9", "\"", "XSTR(", "Builtin::", "\r\n", "\t", "99999999999"};
	// Mixed line endings are warned about (and recorded); their stderr copy would drown the output.
	std::FILE* saved_stderr = stderr;
	// Assigning to stderr needs a C library where it is a variable, as on Linux. It has to be put
	// back before the test ends, or later messages would go to a closed stream.
	stderr = std::fopen("/dev/null", "w");
	// A fixed seed gives the same 300 files in every run, so a failure can be repeated.
	std::mt19937 rng(20261228);
	for (int round = 0; round < 300; ++round) {
		std::string text = good;
		const int edits = 1 + static_cast<int>(rng() % 6);
		// The check for an empty text also guards the modulo below, which must not divide by a
		// size of 0.
		for (int e = 0; e < edits && !text.empty(); ++e) {
			const size_t at = rng() % text.size();
			switch (rng() % 3) {
			case 0:
				// Up to eight characters go. Near the end erase simply stops at the last one.
				text.erase(at, 1 + rng() % 8);
				break;
			case 1:
				text.insert(at, pieces[rng() % (sizeof(pieces) / sizeof(pieces[0]))]);
				break;
			default:
				text[at] = static_cast<char>(rng() % 256);
				break;
			}
		}
		HUD_config.gauge_colors.clear();
		HUD_config.set_gauge_color("Builtin::Radar", rgba(7, 7, 7, 7));
		write("fuzz.hcf", text.empty() ? " " : text);
		// Messages add up over the rounds, so a refusal shows as a rise of this count and not by
		// the message being there.
		const int failures = log.count("Unable to parse 'fuzz.hcf'");
		load("fuzz.hcf");
		if (log.count("Unable to parse 'fuzz.hcf'") > failures) {
			EXPECT_EQ(colour_of("Builtin::Radar"), "7 7 7 7") << text;
			EXPECT_EQ(HUD_config.gauge_colors.size(), 1u) << text;
		} else {
			// A whole read: every listed gauge has a colour, the old one gone unless the file named it.
			EXPECT_EQ(HUD_config.gauge_colors.count("Custom::Speedo"), 1u) << text;
		}
	}
	std::fclose(stderr);
	stderr = saved_stderr;
}

} // namespace
