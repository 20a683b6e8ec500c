// The briefing's story text, map grid, camera and icon moves, icon table, voices and stage timing,
// the briefing screen's stage rules, the close-up and the command briefing, all without a GPU.

#include <cmath>
#include <random>
#include <string>

#include "gamesequence/gamesequence.h"
#include "globalincs/alphacolors.h"
#include "graphics/fixed_font.h"
#include "graphics/grstub.h"
#include "mission/missionbriefcommon.h"
#include "mission/missioncampaign.h"
#include "mission_fixture.h"
#include "missionui/missionbrief.h"
#include "missionui/missionbrief_internal.h"
#include "missionui/missioncmdbrief.h"
#include "scripting/global_hooks.h"
#include "scripting/hook_test_actions.h"
#include "missionui/missionscreencommon.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "species_defs/species_defs.h"
#include "text_mutation.h"
#include "bmpman/image_writers.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace missiontest {
namespace {

// Base for the briefing tests. SetUp replaces global state (screen, Player, voice setting, warning
// recorder) with test values on a stub renderer, and TearDown puts it back. Tests fill the global
// records directly or through briefing_of(), then call the briefing functions and read the globals
// they leave behind.
class BriefTest : public MissionTest {
  protected:
	void SetUp() override
	{
		MissionTest::SetUp();
		// Copied before the stub set-up and the size changes below overwrite it; TearDown restores
		// the whole struct.
		saved_screen_ = gr_screen;
		gr_stub_init_function_pointers();
		gr_stub_init();
		gr_screen.res = GR_1024;
		// Scaled and unscaled sizes are equal, so the coordinates used in the tests need no
		// conversion.
		gr_screen.max_w = gr_screen.max_w_unscaled = gr_screen.center_w = 1024;
		gr_screen.max_h = gr_screen.max_h_unscaled = gr_screen.center_h = 768;
		font_ = std::make_unique<graphicstest::ScopedFixedFont>();
		alpha_colors_init();
		mission_brief_common_init();
		brief_reset();
		// The briefing opens the loadout frame, which needs its wing slot icons.
		const imgtest::image slot = imgtest::image::solid(8, 8, 0x808080ff);
		const imgtest::bytes icons = imgtest::apng(8, 8, {imgtest::apng_frame{slot}, imgtest::apng_frame{slot}});
		test::TempConfigFolder::write(folder.file("data/interface/iconwing01.png"), std::string(icons.begin(), icons.end()));
		// Opening cfile anew makes it take in the file just written. Every test that writes a data
		// file repeats this pair of calls.
		cfile_close();
		ASSERT_EQ(cfile_init(nullptr), 0);
		saved_player_ = Player;
		Player = &pilot_;
		// Without auto-advance brief_time_to_advance() computes nothing and returns 0, so the
		// timing tests need it on.
		pilot_.auto_advance = 1;
		Briefing_voice_enabled = false;
		machine_ = std::make_unique<test::ScopedStateMachine>();
		advance(1000); // real time 0 is "not yet known" for the voice clock
		os::dialogs::set_warning_recorder(&warnings);
	}
	void TearDown() override
	{
		// The recorder points at this fixture's list, so it is detached before any closing step
		// below could still write to it.
		os::dialogs::set_warning_recorder(nullptr);
		// Some tests close the briefing themselves and some leave it open, so it is closed here
		// only if it is still open.
		if (Brief_inited) {
			brief_close(true);
		}
		common_select_close();
		brief_turn_off_closeup_icon(true);
		machine_.reset();
		Briefing_voice_enabled = true;
		Player = saved_player_;
		brief_reset();
		font_.reset();
		// Put back after the closing calls, which still work with the stub screen's sizes.
		gr_screen = saved_screen_;
		MissionTest::TearDown();
	}

	// A briefing of n stages straight into the records; each stage's camera 100 units further.
	briefing& briefing_of(int n)
	{
		// Writes the global record without going through the mission parser. Fields not set here
		// keep what brief_reset() left in them.
		briefing& b = Briefings[0];
		b.num_stages = n;
		for (int i = 0; i < n; ++i) {
			b.stages[i].text = "Stage " + std::to_string(i);
			// A true formula keeps the stage: brief_init() removes stages whose formula is false.
			b.stages[i].formula = Locked_sexp_true;
			b.stages[i].camera_pos = vm_vec_new(0.0f, 50.0f, static_cast<float>(i) * 100.0f);
			// One second of flight is far longer than one 16 ms frame, so a test can tell a camera
			// move from a cut after a single frame.
			b.stages[i].camera_time = 1000;
		}
		Briefing = &b;
		return b;
	}

	std::unique_ptr<graphicstest::ScopedFixedFont> font_;
	std::unique_ptr<test::ScopedStateMachine> machine_;
	screen saved_screen_;
	player pilot_;
	player* saved_player_ = nullptr;
};

std::string bytes_string(const std::vector<std::uint8_t>& b)
{
	return std::string(b.begin(), b.end());
}

// ---- Text ----------------------------------------------------------------------------------

std::string letters(const briefing_line& line)
{
	std::string s;
	for (const auto& c : line) {
		s += static_cast<char>(c.letter);
	}
	return s;
}
std::string tags(const briefing_line& line)
{
	// Gives one colour character for each letter, blanks included, so the result lines up position
	// by position with letters().
	std::string s;
	for (const auto& c : line) {
		s += static_cast<char>(c.color);
	}
	return s;
}

TEST_F(BriefTest, ColourTagsColourWordsRunsAndStopAtTheirEnd)
{
	struct Case {
		const char* text;
		const char* shown;
		const char* colours;
	};
	// A bare tag lasts to the next blank, so "$fAlpha 1" gives five f and two w. A blank right
	// after a tag is swallowed: "$} arrives" joins to "wingarrives", while "wing $}" keeps its
	// blank inside the run, making 13 h instead of 12. "$|" ends a word colour without a blank,
	// and a lone "$" at the end is an ordinary letter.
	const Case cases[] = {
	    {"$fAlpha 1", "Alpha 1", "fffffww"},
	    {"$h{Hostile wing $}arrives", "Hostile wing arrives", "hhhhhhhhhhhhhwwwwwww"},
	    {"$h{Hostile wing$} arrives", "Hostile wingarrives", "hhhhhhhhhhhhwwwwwww"},
	    {"$r Alpha", "Alpha", "rrrrr"},
	    {"$rab$|cd", "abcd", "rrww"},
	    {"Cost 5$", "Cost 5$", "wwwwwww"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.text);
		ASSERT_EQ(brief_color_text_init(c.text, 1000, 'w'), 1);
		EXPECT_EQ(letters(Colored_stream[0][0]), c.shown);
		EXPECT_EQ(tags(Colored_stream[0][0]), c.colours);
	}
	EXPECT_TRUE(warnings.empty());

	// A tag pushed beyond the ten entries changes the colour without pushing.
	brief_color_text_init("$r{$g{$b{$y{$o{$r{$g{$b{$y{a $g{b $}c", 1000, 'w');
	EXPECT_EQ(letters(Colored_stream[0][0]), "a b c");
	// The default and nine braces fill the ten entries. "$g{" then colours only the b, the blank
	// after it is y again, and "$}" removes that y, which leaves the b of "$b{" for the last
	// letter.
	EXPECT_EQ(tags(Colored_stream[0][0]), "yygyb");
}

TEST_F(BriefTest, UnknownTagWarnsNamingTheMissionAndShowsNothing)
{
	// Set by hand because no mission is loaded here and the warning quotes this name.
	strcpy_s(Mission_filename, "story.vt2");
	brief_color_text_init("$xBad $xtag", 1000, 'w');
	EXPECT_EQ(letters(Colored_stream[0][0]), "Bad tag");
	// Each use of the tag warns, so the two "$x" in the text give two entries.
	ASSERT_EQ(warnings.size(), 2u);
	EXPECT_NE(warnings[0].find("Invalid text color tag '$x' used in mission: 'story.vt2'."), std::string::npos);
}

TEST_F(BriefTest, WipeTypesEveryLineTogetherAndReportsItsEndOnce)
{
	const std::string text = std::string(30, 'a') + "\n" + "bbb";
	ASSERT_EQ(brief_color_text_init(text.c_str(), 1000, 'w'), 2);
	EXPECT_EQ(brief_render_text(0, 0, 0, 200, 0.75f), 0);
	int normal = 0, bright = 0;
	brief_text_wipe_split(30, &normal, &bright);
	// After 0.75 s the wipe has reached 15 letters in every line. The line of 30 shows 13 normal
	// and 2 bright, while the line of 3 is already complete and has no bright letters left.
	EXPECT_EQ(normal, 13);
	EXPECT_EQ(bright, 2);
	brief_text_wipe_split(3, &normal, &bright);
	EXPECT_EQ(normal, 3);
	EXPECT_EQ(bright, 0);
	// 0.75 and 1.25 are exact in binary, so their sum hits the limit itself without rounding.
	EXPECT_EQ(brief_render_text(0, 0, 0, 200, 1.25f), 0); // exactly 2.0 s is not past the end
	EXPECT_EQ(brief_render_text(0, 0, 0, 200, 0.01f), 1);
	// The end was reported by the call before, so a further call returns 0 although the wipe is
	// still past its end.
	EXPECT_EQ(brief_render_text(0, 0, 0, 200, 0.01f), 0);

	// An empty text prepares nothing and still ends its wipe once.
	EXPECT_EQ(brief_color_text_init("", 1000, 'w'), 0);
	EXPECT_EQ(brief_render_text(0, 0, 0, 200, 2.5f), 1);
}

TEST_F(BriefTest, MutatedStoryTextsPrepareWithinTheirBounds)
{
	// The pieces include half-open tags and a two-byte UTF-8 letter, alone and behind a "$", so
	// that mutation often breaks tags and splits characters.
	const char* const pieces[] = {"$", "${", "$}", "$|", "$h{", "\n", " ", "\xc3\xa9", "$\xc3\xa9"};
	const std::string seed_text = "$f{Alpha wing$} meets $hHostile forces near $r{the $gnode$}.\n"
	                              "Second line with $y{nested $b{colours$}$} and a trailing $";
	// The fixed seed gives the same 300 texts in each run, so a failing one can be reproduced.
	std::mt19937 rng(1749);
	for (int i = 0; i < 300; ++i) {
		const std::string text = test::mutate_text(seed_text, rng, pieces);
		const int lines = brief_color_text_init(text.c_str(), 200, 'w', 0, 70);
		ASSERT_LE(lines, 70);
		for (const auto& line : Colored_stream[0]) {
			ASSERT_LT(line.size(), static_cast<size_t>(MAX_BRIEF_LINE_LEN));
		}
		// The result is not checked. The call is here to walk the prepared lines, however odd the
		// text was.
		brief_render_text(0, 0, 0, 400, 0.5f);
	}
}

// ---- Grid, camera and moves ------------------------------------------------------------------

TEST_F(BriefTest, GridSquaresGrowInPowersOfTenWithHeight)
{
	grid* g = brief_create_default_grid();
	// 24 and 25 sit on both sides of the first step, and 249 is just short of the next.
	const struct {
		float height;
		float square;
	} cases[] = {{24.0f, 1.0f}, {25.0f, 10.0f}, {249.0f, 10.0f}, {2500.0f, 1000.0f}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.height);
		// The plane lies at y = -10, so adding the height to -10 puts the camera exactly that far
		// above it.
		const vec3d pos = vm_vec_new(3.0f, -10.0f + c.height, 7.0f);
		brief_maybe_create_new_grid(g, &pos, &vmd_identity_matrix, 1);
		EXPECT_EQ(g->square_size, c.square);
	}

	// Looking straight down, the centre is snapped in x and z; y stays on the plane.
	matrix down = vmd_identity_matrix;
	// The up vector has to turn along with the view direction, or the axes would no longer be at
	// right angles.
	down.vec.fvec = vm_vec_new(0.0f, -1.0f, 0.0f);
	down.vec.uvec = vm_vec_new(0.0f, 0.0f, 1.0f);
	const vec3d high = vm_vec_new(37.0f, 90.0f, -64.0f);
	brief_maybe_create_new_grid(g, &high, &down, 1);
	// The camera is 100 above the plane, where squares are 10 wide. The centre snaps to the
	// nearest multiple of ten squares, so 37 becomes 0 and -64 becomes -100.
	EXPECT_EQ(g->center.xyz.x, 0.0f);
	EXPECT_EQ(g->center.xyz.z, -100.0f);
	EXPECT_EQ(g->center.xyz.y, -10.0f);
	// The same camera again rebuilds nothing; force always rebuilds.
	EXPECT_FALSE(brief_maybe_create_new_grid(g, &high, &down, 0));
	EXPECT_TRUE(brief_maybe_create_new_grid(g, &high, &down, 1));

	// A camera looking away from the plane centres on the point 100 units ahead.
	const vec3d above = vm_vec_new(0.0f, 0.0f, 0.0f);
	matrix up = vmd_identity_matrix;
	up.vec.fvec = vm_vec_new(0.0f, 1.0f, 0.0f);
	brief_maybe_create_new_grid(g, &above, &up, 1);
	// The point 100 units ahead is at y = 100, but the centre is still put onto the plane.
	EXPECT_EQ(g->center.xyz.y, -10.0f);
	EXPECT_EQ(g->center.xyz.x, 0.0f);
}

TEST_F(BriefTest, IconsOfAMoveWithoutTimeLandAtOnceAndTooManyMoversWarn)
{
	briefing& b = briefing_of(2);
	for (int s = 0; s < 2; ++s) {
		for (int i = 0; i < 3; ++i) {
			brief_icon icon;
			// The id is what pairs an icon with itself in the other stage. Icon 1 stands at z = 0
			// in stage 0 and at z = 50 in stage 1.
			icon.id = i + 1;
			icon.ship_class = 0;
			icon.pos = vm_vec_new(static_cast<float>(i), 0.0f, s * 50.0f);
			b.stages[s].icons.push_back(icon);
		}
		b.stages[s].num_icons = 3;
	}
	brief_move_icon_reset();
	// The return value is the number of movers. With a move time of 0 the share of the way done
	// would be 0 / 0, which is why the loop below looks for NaN as well as for the final place.
	ASSERT_EQ(brief_set_move_list(1, 0, 0.0f), 3);
	for (const auto& icon : b.stages[1].icons) {
		const vec3d at = brief_icon_draw_pos(&icon);
		EXPECT_FALSE(std::isnan(at.xyz.z));
		EXPECT_EQ(at.xyz.z, 50.0f);
	}

	// A gliding icon is half way at half time.
	brief_move_icon_reset();
	ASSERT_EQ(brief_set_move_list(1, 0, 2.0f), 3);
	// No frame runs here, so the clock is set by hand: 1 of 2 seconds is half of the way from 0 to
	// 50. It goes back to 0 for the next move list.
	Elapsed_time = 1.0f;
	EXPECT_NEAR(brief_icon_draw_pos(&b.stages[1].icons[0]).xyz.z, 25.0f, 1e-3f);
	Elapsed_time = 0.0f;

	// 21 icons that all move need a 21st mover.
	for (int s = 0; s < 2; ++s) {
		b.stages[s].icons.resize(21);
		for (int i = 0; i < 21; ++i) {
			b.stages[s].icons[i].id = i + 1;
			b.stages[s].icons[i].pos = vm_vec_new(static_cast<float>(i), 0.0f, s * 50.0f);
		}
		b.stages[s].num_icons = 21;
	}
	brief_move_icon_reset();
	// Cleared so that the count below covers this call alone.
	warnings.clear();
	// Too many movers give up the whole list: the result is 0 and not the 20 that would fit.
	EXPECT_EQ(brief_set_move_list(1, 0, 1.0f), 0);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Too many briefing icons are moving simultaneously!"), std::string::npos);
}

TEST_F(BriefTest, CameraFliesHalfAcceleratingHalfBrakingAndArrivesAtTheEnd)
{
	const vec3d start = vm_vec_new(0.0f, 0.0f, 0.0f);
	const vec3d target = vm_vec_new(0.0f, 0.0f, 100.0f);
	// A time of 0 places the camera at the start, which gives the second call a known point to fly
	// from.
	brief_set_camera_target(&start, &vmd_identity_matrix, 0);
	brief_set_camera_target(&target, &vmd_identity_matrix, 2000);
	// Half of the distance takes half of the time: 50 units in the first second need an
	// acceleration of 100, so after 0.5 s the camera has moved 0.5 * 100 * 0.25 = 12.5. The second
	// half brakes in the same way.
	EXPECT_NEAR(brief_camera_get_dist_moved(0.5f), 12.5f, 1e-3f);
	EXPECT_NEAR(brief_camera_get_dist_moved(1.0f), 50.0f, 1e-3f);
	EXPECT_NEAR(brief_camera_get_dist_moved(2.0f), 100.0f, 1e-3f);
	// 30 steps are 3 s, more than the 2 s flight needs, and the bound ends the loop should the
	// target never be reached.
	for (int i = 0; i < 30 && !Cam_target_reached; ++i) {
		brief_camera_move(0.1f, 0);
	}
	EXPECT_TRUE(Cam_target_reached);
	EXPECT_NEAR(Current_cam_pos.xyz.z, 100.0f, 0.005f);

	// No time: in place at once.
	brief_set_camera_target(&start, &vmd_identity_matrix, 0);
	brief_camera_move(0.016f, 0);
	EXPECT_TRUE(Cam_target_reached);
	EXPECT_EQ(Current_cam_pos.xyz.z, 0.0f);
}

// ---- Icon table ----------------------------------------------------------------------------

class BriefIconTableTest : public BriefTest {
  protected:
	void SetUp() override
	{
		BriefTest::SetUp();
		// Species_info is global. The whole list is saved and replaced by two species without
		// icons, and TearDown puts it back.
		saved_species_ = Species_info;
		Species_info.clear();
		for (const char* name : {"Terran", "Merenti"}) {
			species_info s;
			strcpy_s(s.species_name, name);
			Species_info.push_back(s);
		}
	}
	void TearDown() override
	{
		Species_info = saved_species_;
		Briefing_icon_info.clear();
		BriefTest::TearDown();
	}
	// Writes a table into the test's data folder and opens cfile anew so that the next
	// brief_icons_init() reads it.
	void table(const std::string& name, const std::string& text)
	{
		test::TempConfigFolder::write(folder.file("data/tables/" + name), text);
		cfile_close();
		ASSERT_EQ(cfile_init(nullptr), 0);
	}
	static std::string entry(const std::string& base)
	{
		// An icon takes three names: regular, faded and highlighted. The 35 kinds of one species
		// therefore make 105 names.
		return "$Name: " + base + "\n$Name: " + base + "_fade\n$Name: " + base + "_hl\n";
	}
	static std::string species_block(const char* species)
	{
		std::string text = "$Species: " + std::string(species) + "\n";
		// File names end in the number of the kind, as in "Terran0", so each entry can be told
		// apart.
		for (int k = 0; k < MAX_BRIEF_ICON_KINDS; ++k) {
			text += "$Icon Type: " + std::string(Icon_names[k]) + "\n" + entry(std::string(species) + std::to_string(k));
		}
		return text;
	}
	TQX_vector<species_info> saved_species_;
};

TEST_F(BriefIconTableTest, PerSpeciesTablesFillEveryKindAndModularTablesReplaceInPlace)
{
	// Merenti borrows from species 0, so the table needs no block for it and no missing species is
	// reported.
	Species_info[1].borrows_bii_index_species = 0;
	table("icons.tbl", "#Start\n" + species_block("Terran") + "#End\n");
	// Only the first entry takes effect. "fighter" in lower case is no known kind, and "Orvath" is
	// no species in the list, so each is dropped with its names and one warning.
	table("extra-ico.tbm", "#Start\n$Species: Terran\n$Icon Type: Fighter\n" + entry("newfighter") +
	                           "$Icon Type: fighter\n" + entry("dropped") + "$Species: Orvath\n$Icon Type: Fighter\n" +
	                           entry("dropped2") + "#End\n");
	brief_icons_init();
	// Still 35, because the modular entry took the place of the old Fighter set and was not added
	// behind it.
	EXPECT_EQ(Briefing_icon_info.size(), 35u);
	const int fighter = Species_info[0].bii_indices[ICON_FIGHTER];
	EXPECT_STREQ(Briefing_icon_info[static_cast<size_t>(fighter)].regular.filename, "newfighter");
	EXPECT_STREQ(Briefing_icon_info[static_cast<size_t>(fighter)].fade.filename, "newfighter_fade");
	// The borrower shares the lender's sets, the replaced one included.
	EXPECT_EQ(Species_info[1].bii_indices[ICON_FIGHTER], fighter);
	ASSERT_EQ(warnings.size(), 2u);
	EXPECT_NE(warnings[0].find("Icon Type fighter is invalid, in extra-ico.tbm."), std::string::npos);
	EXPECT_NE(warnings[1].find("Unable to find species Orvath, in extra-ico.tbm."), std::string::npos);
}

TEST_F(BriefIconTableTest, LegacyTablesCountTheirEntries)
{
	std::string legacy = "#Start\n";
	for (int i = 0; i < 35; ++i) {
		legacy += entry("icon" + std::to_string(i));
	}
	table("icons.tbl", legacy + "#End\n");
	brief_icons_init();
	EXPECT_EQ(Num_icons_in_table, 105u);
	// 105 entries are 35 kinds of one species; the other is reported missing.
	EXPECT_GE(Species_info[0].bii_indices[34], 0);
	EXPECT_EQ(Species_info[1].bii_indices[0], -1);
	ASSERT_FALSE(warnings.empty());
	EXPECT_NE(warnings.back().find("The following species are missing briefing icons:\nMerenti\n"), std::string::npos);

	std::string short_legacy = "#Start\n";
	// One name per icon makes 35 in all, a third of what a single species takes. This ends in an
	// error and not just a warning.
	for (int i = 0; i < 35; ++i) {
		short_legacy += "$Name: icon" + std::to_string(i) + "\n";
	}
	table("icons.tbl", short_legacy + "#End\n");
	EXPECT_THROW(brief_icons_init(), os::dialogs::ErrorException);
}

TEST_F(BriefIconTableTest, MutatedIconTablesKeepWhatTheyRead)
{
	const std::string seed_text = "#Start\n" + species_block("Terran") + species_block("Merenti") + "#End\n";
	const char* const pieces[] = {"$Species:", "$Icon Type:", "$Name:", "#Start", "#End", "\n", "Fighter", "Terran"};
	std::mt19937 rng(35102);
	for (int i = 0; i < 60; ++i) {
		table("icons.tbl", test::mutate_text(seed_text, rng, pieces));
		try {
			// An error is an accepted outcome for a broken table. The checks below run in either
			// case, so the indices must hold even when reading stopped half way.
			brief_icons_init();
		} catch (const os::dialogs::ErrorException&) {
		}
		for (const auto& species : Species_info) {
			for (const int index : species.bii_indices) {
				// Only the upper bound is checked, since -1 is the normal value for a kind without
				// icons.
				ASSERT_LT(index, static_cast<int>(Briefing_icon_info.size()));
			}
		}
	}
}

TEST_F(BriefIconTableTest, TheDemoTableGivesBothSpeciesEveryKind)
{
	// The two species take the names that the demo table uses.
	strcpy_s(Species_info[0].species_name, "Concord");
	strcpy_s(Species_info[1].species_name, "Vex");
	std::ifstream in(std::string(VT2_TEST_DATA_DIR) + "/../../data/demo/tables/icons.tbl");
	std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// A file that cannot be opened gives an empty string, and the test stops here instead of
	// testing an empty table.
	ASSERT_FALSE(text.empty());
	table("icons.tbl", text);
	brief_icons_init();
	// The message is evaluated only when the check fails, and then the list has a first element.
	EXPECT_TRUE(warnings.empty()) << warnings.front();
	for (const auto& species : Species_info) {
		for (const int index : species.bii_indices) {
			EXPECT_GE(index, 0);
		}
	}
	EXPECT_STREQ(Briefing_icon_info[static_cast<size_t>(Species_info[1].bii_indices[ICON_JUMP_NODE])].regular.filename,
	             "iconnode");
}

// ---- Voices and timing ---------------------------------------------------------------------

TEST_F(BriefTest, UnvoicedStagesAdvanceAfterTheirReadingTime)
{
	briefing_of(2);
	brief_voice_init();
	const std::string four_lines = "one\ntwo\nthree\nfour";
	brief_color_text_init(four_lines.c_str(), 1000, 'w');
	ASSERT_EQ(Num_brief_text_lines[0], 4);
	brief_render_text(0, 0, 0, 400, 2.1f);
	brief_voice_play(0);
	const int started = Voice_started_time;
	// SetUp moved the clock off 0, so a start time of 0 would mean that the voice clock was not
	// started.
	ASSERT_NE(started, 0);
	EXPECT_EQ(brief_time_to_advance(0), 0);
	// Four lines get 15000 ms: one millisecond less must not advance, and the next one must.
	advance(14999);
	EXPECT_EQ(brief_time_to_advance(0), 0);
	advance(1);
	EXPECT_EQ(brief_time_to_advance(0), 1);

	// With auto-advance off nothing is computed.
	pilot_.auto_advance = 0;
	brief_restart_text_wipe();
	EXPECT_EQ(brief_time_to_advance(0), 0);
	EXPECT_EQ(Voice_ended_time, 0);
}

TEST_F(BriefTest, MissionFileNamesMustBeBare)
{
	// Each name holds a slash, a backslash or a colon, except the last, which is empty.
	for (const char* bad : {"../x.wav", "sub/x.wav", "a\\b.wav", "C:x.wav", "/abs.wav", ""}) {
		EXPECT_FALSE(brief_bare_file_name(bad)) << bad;
	}
	EXPECT_TRUE(brief_bare_file_name("stage1.wav"));
	briefing& b = briefing_of(1);
	strcpy_s(b.stages[0].voice, "../../secret.wav");
	brief_voice_init();
	brief_voice_load_all();
	// The refused name leaves -1, the value for no voice, and loading goes on with a single
	// warning.
	EXPECT_EQ(Brief_voices[0], -1);
	EXPECT_EQ(warnings.size(), 1u);
}

// ---- Briefing screen -----------------------------------------------------------------------

TEST_F(BriefTest, FalseStagesGoBeforeTheFirstFrameAndOrdinaryMissionsGainObjectives)
{
	briefing& b = briefing_of(3);
	b.stages[1].formula = Locked_sexp_false;
	b.stages[2].text = "Last";
	brief_init(true);
	// The false middle stage is removed: "Last" moves from index 2 to 1, and the slot it left is
	// emptied.
	ASSERT_EQ(b.num_stages, 2);
	EXPECT_EQ(b.stages[1].text, "Last");
	EXPECT_TRUE(b.stages[2].text.empty());
	// Num_brief_stages counts the screen's stages, so it is one more than the two stages in the
	// record.
	EXPECT_EQ(Num_brief_stages, 3); // the objectives stage
	brief_close(true);

	// The record keeps its two stages from the first opening, so the difference below comes from
	// the mission type alone. The flag then reverses the rule for training.
	The_mission.game_type = MISSION_TYPE_TRAINING;
	brief_init(true);
	EXPECT_EQ(Num_brief_stages, 2);
	brief_close(true);
	The_mission.flags.set(Mission::Mission_Flags::Toggle_showing_goals);
	brief_init(true);
	EXPECT_EQ(Num_brief_stages, 3);
	brief_close(true);
	// The_mission is global, so type and flag are put back for the tests that follow.
	The_mission.game_type = MISSION_TYPE_SINGLE;
	The_mission.flags.set(Mission::Mission_Flags::Toggle_showing_goals, false);
}

TEST_F(BriefTest, ObjectivesStageOfAFullBriefingReadsNoStagePastTheArray)
{
	// With every slot in use the objectives stage gets index MAX_BRIEF_STAGES, which is one past
	// the last element of the stages array.
	briefing_of(MAX_BRIEF_STAGES);
	brief_init(true);
	ASSERT_EQ(Num_brief_stages, MAX_BRIEF_STAGES + 1);
	for (int i = 0; i < MAX_BRIEF_STAGES; ++i) {
		// Time passes before each press, and three frames follow it so that the stage change is
		// complete before the next.
		advance(600);
		brief_do_next_pressed(0);
		brief_do_frame(0.016f, true);
		brief_do_frame(0.016f, true);
		brief_do_frame(0.016f, true);
	}
	EXPECT_EQ(Current_brief_stage, MAX_BRIEF_STAGES);
	EXPECT_EQ(Last_brief_stage, MAX_BRIEF_STAGES);
	// rfind with position 0 can match only at the very start, so this asks whether the line begins
	// with these words.
	EXPECT_EQ(letters(Colored_stream[0][0]).rfind("Please review your objectives", 0), 0u);
}

TEST_F(BriefTest, JumpsOfMoreThanOneStageCutInsteadOfFlying)
{
	briefing& b = briefing_of(4);
	b.stages[1].flags = BS_FORWARD_CUT;
	// The type matters while brief_init() counts the stages, so it is set back right after.
	The_mission.game_type = MISSION_TYPE_TRAINING; // no objectives stage after the last
	brief_init(true);
	The_mission.game_type = MISSION_TYPE_SINGLE;
	ASSERT_EQ(Num_brief_stages, 4);
	// This hides the fixture's own frame(): here a frame is one 16 ms step of the briefing screen.
	auto frame = [] { brief_do_frame(0.016f, true); };
	brief_do_end_pressed();
	frame();
	EXPECT_EQ(Last_brief_stage, 0); // the cut runs first
	EXPECT_TRUE(Start_fade_up_anim);
	// The first frame only starts the cut. Two more are needed before the new stage counts as
	// shown.
	frame();
	frame();
	EXPECT_EQ(Last_brief_stage, 3);
	EXPECT_EQ(Current_brief_stage, 3);
	EXPECT_TRUE(Cam_target_reached) << "a cut shows the stage without a camera move";

	// One stage back flies over the left stage's camera time.
	brief_do_prev_pressed();
	// A move to the next lower stage needs no cut, so the stage changes in this one frame while
	// the camera has flown only 16 of its 1000 ms.
	frame();
	EXPECT_EQ(Last_brief_stage, 2);
	EXPECT_FALSE(Cam_target_reached);

	// Leaving a cut-forward stage forward cuts even for one stage.
	Current_brief_stage = 1;
	// The stage was set directly, so three frames let that change finish before the next press is
	// tested.
	frame();
	frame();
	frame();
	EXPECT_EQ(Last_brief_stage, 1);
	brief_do_next_pressed(0);
	frame();
	// Still 1 after the first frame: the cut is running. A flight would have changed the stage at
	// once, as the step back did.
	EXPECT_EQ(Last_brief_stage, 1);
	frame();
	frame();
	EXPECT_EQ(Last_brief_stage, 2);
	EXPECT_TRUE(Cam_target_reached);
}

TEST_F(BriefTest, NextRightAfterAnAutomaticAdvanceDoesNothing)
{
	briefing_of(3);
	brief_init(true);
	// Stamped by hand as if an automatic advance had just happened. Presses are ignored for 499 ms
	// and accepted from 500 on.
	Brief_last_auto_advance = timer_get_milliseconds();
	brief_do_next_pressed(1);
	EXPECT_EQ(Current_brief_stage, 0);
	advance(499);
	brief_do_next_pressed(1);
	EXPECT_EQ(Current_brief_stage, 0);
	advance(1);
	brief_do_next_pressed(1);
	EXPECT_EQ(Current_brief_stage, 1);
	// Next at the last stage stays.
	Current_brief_stage = Num_brief_stages - 1;
	brief_do_next_pressed(0);
	EXPECT_EQ(Current_brief_stage, Num_brief_stages - 1);
}

// Scripts hear the first stage when the screen opens and each change after, counted from 1.
TEST_F(BriefTest, StageChangesReachScriptsCountedFromOne)
{
	hook_test::LuaActions lua;
	std::vector<std::pair<int, int>> stages;
	lua.action(*scripting::hooks::OnBriefStage, [&] {
		stages.emplace_back(static_cast<int>(hookvar::number_of("OldStage")), static_cast<int>(hookvar::number_of("NewStage")));
	});
	briefing_of(3);
	brief_init(false);
	Current_brief_stage = 1;
	brief_do_frame(0.016f, false);
	// Opening reports stage 1 as both old and new, as there was none before it. The change from
	// index 0 to 1 then arrives as 1 to 2.
	EXPECT_EQ(stages, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}}));
}

TEST_F(BriefTest, NoBriefingMissionsCommitOnTheFirstFrame)
{
	briefing_of(2);
	std::filesystem::create_directories(folder.file("data/interface"));
	test::TempConfigFolder::write(folder.file("data/interface/2_Brief-m.png"),
	                              bytes_string(imgtest::png(imgtest::image::solid(1024, 768, 0xffffffff), 1)));
	cfile_close();
	ASSERT_EQ(cfile_init(nullptr), 0);
	The_mission.flags.set(Mission::Mission_Flags::No_briefing);
	// There is no brief_init() call before this, so the first frame has to get to the commit by
	// itself.
	brief_do_frame(0.016f, false);
	// The flag is cleared before the checks, so a failure does not carry it into later tests.
	The_mission.flags.set(Mission::Mission_Flags::No_briefing, false);
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_ENTER_GAME);
	brief_close(false);
}

TEST_F(BriefTest, SkippingTrainingOutsideACampaignLeavesTheCampaignAlone)
{
	// The mode has no campaign bit, so the two campaign numbers set below must come through
	// unchanged.
	Game_mode = GM_NORMAL;
	Campaign.next_mission = 4;
	Campaign.current_mission = 2;
	brief_skip_training_confirmed();
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_MAIN_MENU);
	// -1 means that the queue is empty: the main menu is the only event posted.
	EXPECT_EQ(gameseq_get_event(), -1);
	EXPECT_EQ(Campaign.next_mission, 4);
	EXPECT_EQ(Campaign.current_mission, 2);
}

// ---- Close-up ------------------------------------------------------------------------------

TEST_F(BriefTest, CloseUpsTurnOnceInTheirTimeAndNeverFasterThanTheCap)
{
	const struct {
		int type;
		int seconds;
	} cases[] = {{ICON_JUMP_NODE, 18}, {ICON_FIGHTER, 6}};
	for (const auto& c : cases) {
		brief_icon icon;
		icon.type = c.type;
		icon.ship_class = 0;
		ASSERT_EQ(brief_setup_closeup(&icon, true), 0);
		EXPECT_EQ(Closeup_one_revolution_time, c.seconds);
		Closeup_angles.h = 0.0f;
		float turned = 0.0f;
		// Steps of 10 ms over the whole period: 600 for the fighter, each about 0.0105 radians,
		// which is well below the cap.
		for (int i = 0; i < c.seconds * 100; ++i) {
			turned += brief_closeup_turn(0.01f);
		}
		EXPECT_NEAR(turned, 2.0f * PI, 1e-2f);
		// A one second step would turn the fighter 2 * PI / 6, about 1.05 radians, and the jump
		// node about 0.35. Both are cut to 0.15.
		EXPECT_FLOAT_EQ(brief_closeup_turn(1.0f), 0.15f);
		brief_turn_off_closeup_icon(true);
	}
	brief_icon planet;
	planet.type = ICON_PLANET;
	// A planet has no close-up: set-up returns -1 and leaves no icon selected.
	EXPECT_EQ(brief_setup_closeup(&planet, true), -1);
	EXPECT_EQ(brief_get_closeup_icon(), nullptr);
}

TEST_F(BriefTest, ScriptedIconCheckOpensTheCloseUpWithoutLoadingAModel)
{
	briefing& b = briefing_of(1);
	brief_icon icon;
	icon.type = ICON_FIGHTER;
	icon.ship_class = 0;
	// The screen position is written directly, and the check below is given the same point.
	icon.x = 100;
	icon.y = 300;
	b.stages[0].icons.push_back(icon);
	b.stages[0].num_icons = 1;
	brief_init(true);
	brief_init_screen(0);
	brief_check_for_anim(true, 100, 300);
	ASSERT_EQ(brief_get_closeup_icon(), &b.stages[0].icons[0]);
	EXPECT_STREQ(Closeup_type_name, Ship_info[0].name);
	// The model number stays -1, so opening the close-up this way has loaded no model.
	EXPECT_EQ(b.stages[0].icons[0].modelnum, -1);
	EXPECT_NE(std::string(b.stages[0].icons[0].closeup_label).find(Ship_info[0].get_display_name()), std::string::npos);
	// Empty map space closes it; outside the map nothing changes.
	brief_check_for_anim(true, 5, 5);
	// (5, 5) is outside the map and leaves the close-up open. (400, 400) is on the map but clear
	// of the icon, so it closes.
	EXPECT_NE(brief_get_closeup_icon(), nullptr);
	brief_check_for_anim(true, 400, 400);
	EXPECT_EQ(brief_get_closeup_icon(), nullptr);
	EXPECT_EQ(Closeup_type_name[0], '\0');
}

// ---- Command briefing ----------------------------------------------------------------------

TEST_F(BriefTest, CommandBriefingStageIsDoneAfterItsReadingTime)
{
	cmd_brief& cb = Cmd_briefs[0];
	cb.num_stages = 2;
	cb.stage[0].text = "one\ntwo\nthree";
	// The command briefing screen is not opened, so its current record, stage and voice state are
	// set by hand.
	Cur_cmd_brief = &cb;
	Cur_stage = 0;
	brief_color_text_init(cb.stage[0].text.c_str(), 1000, 'w');
	ASSERT_EQ(Num_brief_text_lines[0], 3);
	Voice_good_to_go = 1;
	cmd_brief_voice_play(0);
	EXPECT_FALSE(cmd_brief_check_stage_done());
	// Three lines get 11500 ms, and the stage is done at exactly that time and not one millisecond
	// before.
	advance(11499);
	EXPECT_FALSE(cmd_brief_check_stage_done());
	advance(1);
	EXPECT_TRUE(cmd_brief_check_stage_done());
	// BriefTest::TearDown() does not reset these globals, so the test does it itself.
	Voice_good_to_go = 0;
	Cur_cmd_brief = nullptr;
	Cur_stage = -1;
	cb.num_stages = 0;
	cmd_brief_unhold(); // nothing to show again without a command briefing
}

} // namespace
} // namespace missiontest
