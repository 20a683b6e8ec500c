// Help overlays: "help.tbl" and its modular tables, each overlay's own on/off state, F1 by game
// state, the console's nudges, and mutated tables that must be reported, never crash.

#include <algorithm>
#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "gamehelp/contexthelp.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "graphics/fixed_font.h"
#include "osapi/dialogs.h"
#include "test_util.h"

namespace {

// Each line lists its places layout by layout. The text stands at (10, 20) in layout 0 and (30,
// 40) in layout 1; the pline names two vertices and gives (1, 2) (3, 4) to the first layout and
// (5, 6) (7, 8) to the second. The ship section declares one layout and so gives one pair only.
// Many numbers expected below come from this table, so a change here moves them.
constexpr const char* Help_table = R"($briefing
+text 10 20 30 40 The map
+pline 2 1 2 3 4 5 6 7 8
+right_bracket 100 110 200 210
+left_bracket 5 6 7 8
$end
$SHIP
+resolutions 1
+font 2
+text 50 60 Pick a ship
$end
)";

// Gives each test a folder with bracket art and the table above. The constructor writes the files
// but does not read the tables, so a test can replace or remove files before it calls load. The
// destructor closes the help while the image folder and the font still exist, since members are
// destroyed after its body.
class ContextHelpTest : public ::testing::Test {
  protected:
	ContextHelpTest()
	{
		const auto bracket = imgtest::png(imgtest::image::solid(8, 40, 0xffff00ff));
		images.write("data/interface/right_bracket.png", bracket);
		images.write("data/interface/left_bracket.png", bracket);
		images.write_text("data/tables/help.tbl", Help_table);
		// Files written after the last scan are not found until the folder is scanned again, so
		// each change to it in these tests is followed by a rescan.
		images.rescan();
	}
	~ContextHelpTest() override { close_help(); }

	// A modular table, when given, is written beside help.tbl and read in the same pass.
	void load(const std::string& modular = "")
	{
		if (!modular.empty()) {
			images.write_text("data/tables/z-hlp.tbm", modular);
			images.rescan();
		}
		context_help_init();
	}

	// EXPECT_GE records a failure but lets the test go on, so an unknown name falls back to
	// overlay 0 and -1 is not turned into a huge index. With an empty list, at() throws.
	static const help_overlay& overlay(const char* name)
	{
		const int id = help_overlay_get_index(name);
		EXPECT_GE(id, 0) << name;
		return help_overlaylist.at(static_cast<size_t>(id < 0 ? 0 : id));
	}

	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
};

TEST_F(ContextHelpTest, SectionsGiveEachLayoutItsOwnPlaces)
{
	load();
	ASSERT_EQ(help_overlaylist.size(), 2u);
	// Names are matched without regard to case: the table writes "$briefing" here and "$SHIP" for
	// the overlay looked up as "ship" below.
	const help_overlay& brief = overlay("BRIEFING");
	EXPECT_EQ(brief.num_resolutions, 2) << "two layouts without +resolutions";
	// A section without +font gets font 0 for each of its layouts.
	EXPECT_EQ(brief.fontlist, (TQX_vector<int>{0, 0}));
	ASSERT_EQ(brief.textcount, 1);
	EXPECT_EQ(brief.textlist[0][0].x_coord, 10);
	EXPECT_EQ(brief.textlist[0][0].y_coord, 20);
	EXPECT_EQ(brief.textlist[1][0].x_coord, 30);
	EXPECT_EQ(brief.textlist[1][0].y_coord, 40);
	EXPECT_EQ(brief.textlist[0][0].string, "The map");
	EXPECT_TRUE(brief.textlist[1][0].string.empty()) << "layout 1 draws layout 0's text";
	ASSERT_EQ(brief.plinecount, 1);
	ASSERT_EQ(brief.plinelist[0][0].vtxcount, 2);
	EXPECT_EQ(brief.plinelist[0][0].vtx[1].xyz.x, 3.0f);
	EXPECT_EQ(brief.plinelist[0][0].vtx[1].xyz.y, 4.0f);
	EXPECT_EQ(brief.plinelist[1][0].vtx[0].xyz.x, 5.0f);
	EXPECT_EQ(brief.plinelist[1][0].vtx[1].xyz.y, 8.0f);
	EXPECT_EQ(brief.rbracketlist[1][0].x_coord, 200);
	EXPECT_EQ(brief.lbracketlist[0][0].y_coord, 6);

	const help_overlay& ship = overlay("ship");
	EXPECT_EQ(ship.num_resolutions, 1);
	EXPECT_EQ(ship.fontlist, (TQX_vector<int>{2}));
	EXPECT_EQ(ship.textlist[0][0].string, "Pick a ship");
}

TEST_F(ContextHelpTest, AModularTableReplacesAWholeOverlayInPlace)
{
	load("$Briefing\n+text 1 2 3 4 Only this\n$end\n$extra\n$end\n");
	ASSERT_EQ(help_overlaylist.size(), 3u);
	EXPECT_EQ(help_overlay_get_index("briefing"), 0) << "keeps its id";
	const help_overlay& brief = overlay("briefing");
	EXPECT_EQ(brief.textcount, 1);
	EXPECT_EQ(brief.textlist[0][0].string, "Only this");
	// The lines and brackets of the base table are gone: the new section replaces the old one and
	// is not merged with it.
	EXPECT_EQ(brief.plinecount, 0);
	EXPECT_TRUE(brief.plinelist[0].empty());
	EXPECT_EQ(brief.rbracketcount, 0);
	// A name not seen before is added at the end, after briefing (0) and ship (1), and an empty
	// section is enough to create it.
	EXPECT_EQ(help_overlay_get_index("extra"), 2);
	EXPECT_EQ(help_overlay_get_index("nowhere"), -1);
}

TEST_F(ContextHelpTest, EveryOverlayKeepsItsOwnStatePastThirtyTwo)
{
	// The 33 new overlays follow the two of the base table, so o0 has id 2 and o32 has id 34. Ids
	// 32 apart share a bit position when state is kept in one 32-bit word, which makes them the
	// pair worth comparing.
	std::string many;
	for (int i = 0; i < 33; ++i) {
		many += "$o" + std::to_string(i) + "\n$end\n";
	}
	load(many);
	ASSERT_EQ(help_overlaylist.size(), 35u);
	const int first = help_overlay_get_index("o0");
	const int last = help_overlay_get_index("o32");
	ASSERT_EQ(last - first, 32);
	help_overlay_set_state(first, 0, 1);
	EXPECT_TRUE(help_overlay_active(first));
	EXPECT_FALSE(help_overlay_active(last)) << "overlay n + 32 is not overlay n";
	help_overlay_set_state(last, 1, 1);
	// Switching the first overlay off must leave the last one on and still the current one, with
	// the layout it was given.
	help_overlay_set_state(first, 0, 0);
	EXPECT_TRUE(help_overlay_active(last));
	EXPECT_FALSE(help_overlay_active(first));
	EXPECT_EQ(help_overlay_current_id(), last);
	EXPECT_EQ(help_overlay_current_resolution(), 1);

	// Ids and layouts nothing describes change nothing.
	help_overlay_set_state(-1, 0, 1);
	// The 35 overlays have ids 0 to 34, so 35 is the first id past the end.
	help_overlay_set_state(35, 0, 1);
	help_overlay_set_state(help_overlay_get_index("ship"), 1, 1);
	EXPECT_FALSE(help_overlay_active(help_overlay_get_index("ship"))) << "ship has one layout";
	EXPECT_FALSE(help_overlay_active(-1));
	help_overlay_reset_all();
	EXPECT_FALSE(help_overlay_active(last));
	// Drawing an overlay that is off, or an id nothing names, draws nothing and breaks nothing.
	help_overlay_maybe_blit(-1, 0);
	help_overlay_maybe_blit(last, 5);
}

TEST_F(ContextHelpTest, FOneTogglesTheScreensOverlayOrOpensTheKeyHelpInFlight)
{
	load();
	test::ScopedStateMachine machine;
	const int saved_res = gr_screen.res;
	// The resolution is global and is put back on the last line. Only EXPECT checks stand between,
	// because a failing ASSERT would return before that line.
	gr_screen.res = GR_640;
	const int brief = help_overlay_get_index("briefing");

	test::ScopedStateMachine::run([] { gameseq_set_state(GS_STATE_BRIEFING); });
	launch_context_help();
	EXPECT_TRUE(help_overlay_active(brief));
	EXPECT_EQ(help_overlay_source_state(), GS_STATE_BRIEFING);
	// The second press turns the same overlay off again. Neither press posts an event, since the
	// help is drawn over the screen that is already there.
	launch_context_help();
	EXPECT_FALSE(help_overlay_active(brief));
	EXPECT_EQ(gameseq_get_event(), -1);

	// In flight and in both paused states F1 opens no overlay; it posts the event that leads to
	// the key help screen.
	for (const int state : {GS_STATE_GAME_PLAY, GS_STATE_GAME_PAUSED, GS_STATE_TRAINING_PAUSED}) {
		test::ScopedStateMachine::run([state] { gameseq_set_state(state); });
		launch_context_help();
		EXPECT_EQ(gameseq_get_event(), GS_EVENT_GAMEPLAY_HELP) << GS_state_text[state];
		// Empties the queue, so that the next state is judged by its own event alone.
		while (gameseq_get_event() != -1) {
		}
	}

	// A screen without help, and one whose overlay is missing from the tables, change nothing.
	for (const int state : {GS_STATE_OPTIONS_MENU, GS_STATE_DEBRIEF}) {
		test::ScopedStateMachine::run([state] { gameseq_set_state(state); });
		launch_context_help();
		EXPECT_EQ(gameseq_get_event(), -1);
		EXPECT_FALSE(help_overlay_active(brief));
		// The source state follows the screen where F1 was pressed, even when no overlay was found
		// for it.
		EXPECT_EQ(help_overlay_source_state(), state);
	}
	gr_screen.res = saved_res;
}

// Whether the console's answer to the command holds the text; the console wraps long lines, so
// blanks and line breaks are not compared.
bool said(const std::string& command, const std::string& text)
{
	// Both the answer and the expected text go through this, so "( 17   8)" is compared as "(178)"
	// and the padding of the columns does not matter.
	const auto squeezed = [](std::string t) {
		t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == ' ' || c == '\n'; }), t.end());
		return t;
	};
	return squeezed(test::run_console_command(command)).find(squeezed(text)) != std::string::npos;
}

TEST_F(ContextHelpTest, NudgesMoveTheShownOverlayAndRefuseWhatItDoesNotHave)
{
	load();
	const int brief = help_overlay_get_index("briefing");
	// The nudges act on the overlay and layout shown now, so the starting places below are those
	// of layout 1.
	help_overlay_set_state(brief, 1, 1);
	// The text starts at (30, 40). Nudges add up: this one gives (35, 40), and the next one, -4 in
	// y, gives (35, 36).
	EXPECT_TRUE(said("help_nudgetext_x 0 5", "text 0 is now located at (35, 40)"));
	EXPECT_TRUE(said("help_nudgetext_y 0 -4", "(35, 36)"));
	EXPECT_TRUE(said("help_nudgepline_x 0 1 10", "(  5   6) ( 17   8)"));
	EXPECT_TRUE(said("help_nudgelbracket_y 0 2", "lbracket 0 on overlay 0 is now located at (7, 10)"));
	// With "status" the command reports the place and moves nothing.
	EXPECT_TRUE(said("help_nudgerbracket_x status", "rbracket 0 is now located at (200, 210)"));

	// Numbers that name no element reach no list.
	struct Case {
		const char* command;
		const char* usage;
	};
	// The overlay has one element of each kind and its line has two vertices, so 0 is the only
	// element number and 0 and 1 are the only vertex numbers that exist.
	const Case refused[] = {
		{"help_nudgetext_x 1 5", "Usage: help_nudgetext_x"},
		{"help_nudgetext_y -1 5", "Usage: help_nudgetext_y"},
		{"help_nudgepline_y 3 0 1", "Usage: help_nudgepline"},
		{"help_nudgepline_x 0 2 1", "Usage: help_nudgepline"},
		{"help_nudgepline_x 0 -1 1", "Usage: help_nudgepline"},
		{"help_nudgerbracket_y 9 1", "Usage: help_nudgerbracket_y [num] [amount]"},
		{"help_nudgelbracket_x 1 1", "Usage: help_nudgelbracket_x [num] [amount]"},
	};
	for (const Case& c : refused) {
		EXPECT_TRUE(said(c.command, c.usage)) << c.command;
	}
	// Only the accepted nudges show: 30 + 5 for the text and 7 + 10 for the second vertex. The
	// refused ones left the places as they were.
	const help_overlay& ho = overlay("briefing");
	EXPECT_EQ(ho.textlist[1][0].x_coord, 35);
	EXPECT_EQ(ho.plinelist[1][0].vtx[0].xyz.x, 5.0f);
	EXPECT_EQ(ho.plinelist[1][0].vtx[1].xyz.x, 17.0f);

	// The reload reads the same tables again; the nudges are gone.
	test::run_console_command("help_reload");
	// The overlay is looked up again because the reload rebuilds the list that ho refers into.
	EXPECT_EQ(overlay("briefing").textlist[1][0].x_coord, 30);
}

TEST_F(ContextHelpTest, ALayoutCountBelowOneIsAnErrorNamingFileAndLine)
{
	// The bad count stands on the fourth line, after a complete section that must survive the
	// error.
	images.write_text("data/tables/help.tbl", "$ok\n$end\n$bad\n+resolutions 0\n$end\n");
	images.rescan();
	try {
		load();
		FAIL() << "no error";
	} catch (const os::dialogs::DialogException& e) {
		EXPECT_NE(std::string(e.what()).find("help.tbl(line 4)"), std::string::npos) << e.what();
		EXPECT_NE(std::string(e.what()).find("+resolutions in help.tbl is 0. (Must be 1 or greater)"), std::string::npos)
		    << e.what();
	}
	EXPECT_EQ(help_overlay_get_index("ok"), 0) << "what was read before stays";
}

TEST_F(ContextHelpTest, AFileCutShortKeepsTheOverlaysReadBeforeIt)
{
	// This switch and the warning recorder are both global. They are reset right after the load,
	// ahead of the checks, one of which can end the test early.
	Cmdline_noparseerrors = 1;
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	// The last line promises three vertices for each of two layouts, which is twelve numbers, and
	// the file ends after three. Overlay "two" still has to exist, and the modular table must
	// still be read.
	images.write_text("data/tables/help.tbl", "$one\n+text 1 2 3 4 A\n$end\n$two\n+pline 3 1 2 3\n");
	images.rescan();
	load("$three\n+bogus\n+text 1 2 3 4 B\n$end\n");
	os::dialogs::set_warning_recorder(nullptr);
	Cmdline_noparseerrors = 0;
	EXPECT_EQ(overlay("one").textcount, 1);
	EXPECT_GE(help_overlay_get_index("two"), 0);
	EXPECT_EQ(overlay("three").textcount, 1) << "the unknown line is skipped";
	ASSERT_FALSE(warnings.empty());
	EXPECT_NE(warnings.front().find("z-hlp.tbm(line 2)"), std::string::npos) << warnings.front();
}

TEST_F(ContextHelpTest, MissingBracketArtIsReportedAndTheOverlaysStillDraw)
{
	// Only the right bracket goes; the left one still loads, which is why exactly one warning is
	// expected.
	images.remove("data/interface/right_bracket.png");
	images.rescan();
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	load();
	os::dialogs::set_warning_recorder(nullptr);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Failed to load bitmap right_bracket for help overlay"), std::string::npos);
	const int brief = help_overlay_get_index("briefing");
	help_overlay_set_state(brief, 0, 1);
	// The briefing has a right bracket in layout 0, so this draw reaches the element whose bitmap
	// is missing.
	help_overlay_maybe_blit(brief, 0);
	EXPECT_TRUE(help_overlay_active(brief));
}

// Fragments chosen to upset the parser when they land in odd places: section marks, keys without
// their values, numbers at the edge of what an int holds, and a byte outside ASCII.
const char* const Pieces[] = {"$",     "$end\n", "+pline", "+text",  "+right_bracket", "+left_bracket",
                              "+font", "+resolutions", "-1", "999999999", "0", "\n", " ", "\xff", "2147483647"};

// Works on its own copy and makes one to six edits, each at a random place: delete a span, double
// it, overwrite one byte, or insert a piece. Later edits see the result of earlier ones, so damage
// can pile up. The loop stops once the text is empty, because size() - 1 would then wrap to a huge
// number.
std::string mutate(std::string text, std::mt19937& rng)
{
	const int n = std::uniform_int_distribution<int>(1, 6)(rng);
	for (int i = 0; i < n && !text.empty(); ++i) {
		const size_t pos = std::uniform_int_distribution<size_t>(0, text.size() - 1)(rng);
		// The span is cut to what is left of the text: three characters before the end, a drawn
		// length of 10 becomes 3.
		const size_t span = std::min(std::uniform_int_distribution<size_t>(1, 16)(rng), text.size() - pos);
		switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
		case 0: text.erase(pos, span); break;
		case 1: text.insert(pos, text.substr(pos, span)); break;
		// Starts at 1 because a zero byte would end the table early for code that reads it as a C
		// string.
		case 2: text[pos] = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng)); break;
		default: text.insert(pos, Pieces[std::uniform_int_distribution<size_t>(0, std::size(Pieces) - 1)(rng)]); break;
		}
	}
	return text;
}

TEST_F(ContextHelpTest, MutatedTablesAreReportedNeverCrash)
{
	std::FILE* saved = stderr;
	// Output to stderr during the 150 broken rounds is sent to /dev/null; the old stream is put
	// back after the loop.
	stderr = std::fopen("/dev/null", "w");
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	Cmdline_noparseerrors = 1;
	// A fixed seed lets a failing round be reached again on the same standard library.
	std::mt19937 rng(20261228);
	int fatal = 0;
	for (int round = 0; round < 150; ++round) {
		images.write_text("data/tables/help.tbl", mutate(Help_table, rng));
		images.write_text("data/tables/z-hlp.tbm", mutate(Help_table, rng));
		images.rescan();
		try {
			context_help_init();
		} catch (const os::dialogs::DialogException& e) {
			// A fatal table error ends the read, as it ends the game for a player; it names its file.
			++fatal;
			const std::string what = e.what();
			EXPECT_TRUE(what.find("help.tbl") != std::string::npos || what.find("z-hlp.tbm") != std::string::npos) << what;
		}
		// Checked after a fatal error too: whatever overlays remain must be whole. Each has at
		// least one layout, one font per layout, and in every layout as many elements as its
		// counts say.
		for (const auto& ho : help_overlaylist) {
			const auto layouts = static_cast<size_t>(ho.num_resolutions);
			ASSERT_GE(ho.num_resolutions, 1);
			ASSERT_EQ(ho.fontlist.size(), layouts);
			for (size_t r = 0; r < layouts; ++r) {
				ASSERT_EQ(ho.textlist[r].size(), static_cast<size_t>(ho.textcount));
				ASSERT_EQ(ho.plinelist[r].size(), static_cast<size_t>(ho.plinecount));
				ASSERT_EQ(ho.rbracketlist[r].size(), static_cast<size_t>(ho.rbracketcount));
				ASSERT_EQ(ho.lbracketlist[r].size(), static_cast<size_t>(ho.lbracketcount));
			}
			const int id = help_overlay_get_index(ho.name);
			for (int r = 0; r < ho.num_resolutions; ++r) {
				// The overlay is switched on first, since drawing one that is off does nothing and
				// would test nothing.
				help_overlay_set_state(id, r, 1);
				help_overlay_maybe_blit(id, r);
			}
		}
	}
	Cmdline_noparseerrors = 0;
	os::dialogs::set_warning_recorder(nullptr);
	std::fclose(stderr);
	stderr = saved;
	// A warning that gives a line must also name the table it belongs to; warnings without a line
	// are not held to this.
	for (const auto& w : warnings) {
		if (w.find("(line ") != std::string::npos) {
			EXPECT_TRUE(w.find("help.tbl(line ") != std::string::npos || w.find("z-hlp.tbm(line ") != std::string::npos)
			    << w;
		}
	}
	// These two show that the damage was of a useful degree: something was reported, and at least
	// one round got through without a fatal error.
	EXPECT_FALSE(warnings.empty());
	EXPECT_LT(fatal, 150);
}

} // namespace
