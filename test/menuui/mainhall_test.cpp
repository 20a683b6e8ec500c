// Main halls: the table and its modular tables, the screen's hover, doors and actions, the
// animations' sound triggers, the new-user tips, the fish tank and the credits text.

#include <random>

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "cmdline/cmdline.h"
#include "gamehelp/contexthelp.h"
#include "gamesequence/gamesequence.h"
#include "localization/localize.h"
#include "graphics/fixed_font.h"
#include "menuui/credits.h"
#include "menuui/fishtank.h"
#include "menuui/mainhall.h"
#include "menuui/mainhallmenu.h"
#include "menuui/mainhall_fixture.h"
#include "menuui/playertips.h"
#include "mission/missionload.h"
#include "mod_table/mod_table.h"
#include "vantor2/vantor2.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "popup/popup_internal.h"
#include "test_util.h"
#include "text_mutation.h"
#include "ui/ui_fixture.h"

namespace {

// Each test writes tables and art into a temporary image folder, has the engine parse them, and
// then steps the screen by hand: set the input, advance the clock, run one frame, read the globals
// or the event queue. The engine keeps its state in globals such as Main_hall and
// Main_hall_defines, so the fixture resets those the hall tests share, and a test that changes
// others puts them back itself. Warnings go to a list instead of the user, while fatal table
// errors arrive as ErrorException.
class MainHallTest : public ::testing::Test {
  protected:
	MainHallTest() : saved_center_w_(gr_screen.center_w), saved_center_h_(gr_screen.center_h)
	{
		// The recorder holds a pointer to a member of this fixture, so the destructor has to
		// detach it before the list goes away.
		os::dialogs::set_warning_recorder(&warnings);
		// The hall scales its art to the centre area, here the whole 640x480 menu screen.
		gr_screen.center_w = 640;
		gr_screen.center_h = 480;
	}
	~MainHallTest() override
	{
		gr_screen.center_w = saved_center_w_;
		gr_screen.center_h = saved_center_h_;
		// The order matters: the hall is closed while its definition still exists, then the
		// pointer is dropped, and only then is the list it points into emptied.
		main_hall_close();
		Main_hall = nullptr;
		Main_hall_defines.clear();
		// Tables can change these two settings, and they outlast a parse, so a later test would
		// inherit them without this reset.
		Main_hall_use_defaults = true;
		Main_hallregion_linger_delay = 175;
		os::dialogs::set_warning_recorder(nullptr);
		Player = nullptr;
	}
	// Only writes the file and rescans so the engine can find it; the caller picks the parser to
	// run. A second call with the same path replaces the earlier text, while another path adds a
	// further table such as a .tbm.
	void table(const std::string& text, const std::string& file = "data/tables/mainhall.tbl")
	{
		images.write_text(file, text);
		images.rescan();
	}
	// Goes one step further than table(): it also writes the art and parses the result, so that
	// main_hall_init can follow directly.
	void halls(const std::string& text)
	{
		mainhalltest::write_hall_files(images.path(""), text);
		images.rescan();
		main_hall_table_init();
	}
	// Matches any part of any warning recorded so far in the test. Clear the list first when an
	// earlier step could have left the same text.
	bool warned(const std::string& part) const
	{
		for (const auto& w : warnings) {
			if (w.find(part) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
	std::vector<std::string> warnings;

  private:
	int saved_center_w_;
	int saved_center_h_;
};

// Three blocks make two halls: the first two, unnamed, are the low and high resolution of hall 0,
// and the third opens hall 1 with only its first entry given.
constexpr const char* Two_halls = R"($Main Hall
+Bitmap: first
+Mask: first-m
$Main Hall
+Bitmap: 2_first
+Mask: 2_first-m
$Main Hall
+Name: Second
+Bitmap: MHALL
+Num Misc Animations: 1
+Misc anim: crane
+Misc anim delay: -1 100 200
+Misc anim coords: 5 6
+Misc anim mode: 2
+Misc anim pan: 0.5
+Misc anim trigger: 1 3
+Door mask value: 10
+Door mask value: 0x10
+Door mask value: 010
+Door action: Barracks
+Door action: script ba.print("x")
+Door action: Start
+Door description: One
+Door description: default
+Door description: Ready
#End
)";

// Reads one table without opening a hall, so everything checked here is the result of parsing
// alone: pairing, defaults, then the explicit values of the second hall.
TEST_F(MainHallTest, BlocksPairIntoHallsWithTheirDefaultsAndRegions)
{
	table(Two_halls);
	main_hall_table_init();
	ASSERT_EQ(Main_hall_defines.size(), 2u);
	ASSERT_EQ(Main_hall_defines[0].size(), 2u) << "two resolutions unless the file says otherwise";
	const main_hall_defines& low = Main_hall_defines[0][0];
	const main_hall_defines& high = Main_hall_defines[0][1];
	EXPECT_EQ(low.name, "0") << "an unnamed hall is called by its index";
	EXPECT_EQ(high.name, "0");
	EXPECT_EQ(low.min_width, 0);
	EXPECT_EQ(high.min_width, 1024);
	EXPECT_EQ(high.min_height, 600);
	EXPECT_EQ(high.help_overlay_resolution_index, 1);
	ASSERT_EQ(low.regions.size(), 7u) << "the built-in regions";
	EXPECT_EQ(low.regions[2].action, START_REGION);
	EXPECT_EQ(low.regions[6].key, 'G');

	const main_hall_defines& second = Main_hall_defines[1][0];
	EXPECT_EQ(second.name, "Second");
	EXPECT_TRUE(second.allow_fish) << "a retail second-species bitmap in any case";
	EXPECT_EQ(second.l_fish_anim, "f_left");
	EXPECT_EQ(second.headz_index, 4);
	EXPECT_EQ(second.headz_anim, "mhallheads");
	EXPECT_EQ(second.ambient_sound.value, interface_snd_id(InterfaceSounds::MAIN_HALL_AMBIENT_M).value);
	// Decimal, hexadecimal and octal mask values.
	EXPECT_EQ(second.regions[0].mask, 255 - 10);
	EXPECT_EQ(second.regions[1].mask, 255 - 16);
	EXPECT_EQ(second.regions[2].mask, 255 - 8);
	// A script action is split in two: the region gets the SCRIPT_REGION code and the rest of the
	// line is kept as Lua source, quotes included.
	EXPECT_EQ(second.regions[1].action, SCRIPT_REGION);
	EXPECT_EQ(second.regions[1].lua_action, "ba.print(\"x\")");
	EXPECT_EQ(second.regions[0].description, "One");
	EXPECT_EQ(second.regions[1].description, XSTR("Barracks - Manage your Vantor 2 pilots", 354))
		<< "\"default\" keeps the text";
	EXPECT_FALSE(second.default_readyroom);
	// The first number of the trigger line is a count, so "1 3" means one frame, number 3.
	ASSERT_EQ(second.misc_anim_special_trigger[0], (TQX_vector<int>{3, 0})) << "the given frames and a trailing 0";
	EXPECT_EQ(second.misc_anim_delay[0], (TQX_vector<int>{-1, 100, 200}));
	EXPECT_EQ(second.misc_anim_group[0], -1);

	EXPECT_EQ(main_hall_get_index("second"), 1);
	EXPECT_EQ(main_hall_get_index("third"), -1);
	// The name starts out non-empty to show that an index past the last hall clears it rather than
	// leaving it untouched.
	TQX_string name = "x";
	main_hall_get_name(name, 5);
	EXPECT_EQ(name, "");
	EXPECT_EQ(main_hall_get_pointer("0"), &Main_hall_defines[0][0]) << "a 640x480 screen takes the first entry";
	EXPECT_EQ(main_hall_get_music_index(-1), -1);
}

// The .tbm refers to the unnamed hall of the main table by its index name "0". Its animations are
// appended to the ones already there, not put in their place.
TEST_F(MainHallTest, ModularTablesModifyOrSkipAndTheSettingsCarryOver)
{
	table("$Base mainhalls on retail defaults: no\n$Num Resolutions: 1\n$Door animation delay on hover: -5\n"
	      "$Main Hall\n+Bitmap: a\n+Num Misc Animations: 1\n+Misc anim: old\n+Misc anim delay: 0 0 0\n"
	      "+Misc anim coords: 1 1\n+Misc anim mode: 0\n+Misc anim pan: 0\n+Misc anim trigger: 0\n#End\n");
	table("$Num Resolutions: 1\n$Main Hall\n+Name: 0\n+Num Misc Animations: 2\n+Misc anim: new1\n+Misc anim: new2\n"
	      "+Misc anim delay: 1 2 3\n+Misc anim delay: 4 5 6\n+Misc anim coords: 2 2\n+Misc anim coords: 3 3\n"
	      "+Misc anim mode: 1\n+Misc anim mode: 2\n+Misc anim pan: 0\n+Misc anim pan: 0\n"
	      "+Misc anim trigger: 0\n+Misc anim trigger: 0\n"
	      "$Main Hall\n+Name: Ghost\n+nocreate\n+Bitmap: never\n"
	      "$Main Hall\n+Name: Fresh\n#End\n",
	      "data/tables/z-hall.tbm");
	main_hall_table_init();
	// A negative hover delay, here -5, is raised to 0.
	EXPECT_EQ(Main_hallregion_linger_delay, 0);
	ASSERT_EQ(Main_hall_defines.size(), 2u) << "the +nocreate block of an unknown hall is skipped";
	const main_hall_defines& m = Main_hall_defines[0][0];
	ASSERT_EQ(m.num_misc_animations, 3);
	EXPECT_EQ(m.misc_anim_name, (TQX_vector<TQX_string>{"old", "new1", "new2"}));
	// The first number of each delay triple is the initial delay: 0 from "0 0 0", 1 from "1 2 3"
	// and 4 from "4 5 6".
	EXPECT_EQ(m.misc_anim_initial_delay, (TQX_vector<int>{0, 1, 4}));
	EXPECT_EQ(m.misc_anim_modes, (TQX_vector<int>{0, 1, 2}));
	EXPECT_TRUE(m.regions.empty()) << "no built-in regions once the defaults are off";
	// Fresh takes index 1 directly, since the skipped Ghost block leaves no empty entry behind.
	EXPECT_EQ(Main_hall_defines[1][0].name, "Fresh");
	EXPECT_TRUE(Main_hall_defines[1][0].regions.empty()) << "the setting holds for later files";
}

TEST_F(MainHallTest, BrokenTablesWarnOrEndWithTheirFileAndLine)
{
	// Set only for the tables that should get by with warnings, and cleared again before the ones
	// that must throw.
	Cmdline_noparseerrors = 1;
	std::string many = "$Num Resolutions: 1\n$Main Hall\n";
	for (int i = 0; i < 23; ++i) {
		many += "+Door mask value: " + std::to_string(i) + "\n";
	}
	// The second block's explicit name "0" collides with the index name the first, unnamed block
	// was given, so it is reported and no second hall is added.
	table(many + "$Main Hall\n+Name: 0\n#End\n");
	main_hall_table_init();
	ASSERT_EQ(Main_hall_defines.size(), 1u);
	EXPECT_EQ(Main_hall_defines[0][0].regions.size(), static_cast<size_t>(MAIN_HALL_MAX_REGIONS))
		<< "the screen has 20 slots";
	EXPECT_TRUE(warned("only the first 20 are used"));
	EXPECT_TRUE(warned("Main hall name '0' already exists"));

	// Without a resolution count two blocks form one hall, so A and B are two names for the same
	// hall, and the first one wins.
	table("$Main Hall\n+Name: A\n$Main Hall\n+Name: B\n#End\n");
	main_hall_table_init();
	EXPECT_TRUE(warned("has different names for different resolutions"));
	EXPECT_EQ(Main_hall_defines[0][1].name, "A");
	Cmdline_noparseerrors = 0;

	struct Case {
		const char* text;
		const char* message;
	};
	const Case fatal[] = {
		{"$Num Resolutions: 0\n#End\n", "$Num Resolutions in mainhall.tbl is 0"},
		{"$Main Hall\n+Door action: Nowhere\n#End\n", "mainhall.tbl(line 2)"},
	};
	for (const Case& c : fatal) {
		table(c.text);
		try {
			main_hall_table_init();
			// Reached only if the parser returned without throwing. It records the failure and
			// lets the next case run.
			ADD_FAILURE() << c.text;
		} catch (const os::dialogs::ErrorException& e) {
			EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
		}
	}
}

TEST_F(MainHallTest, NoHallAtAllIsFatalAndAnUnknownNameOpensTheFirst)
{
	Main_hall_defines.clear();
	try {
		main_hall_init("");
		FAIL() << "no error";
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("No main halls were loaded to initialize."), std::string::npos);
	}
	halls(mainhalltest::hall_table({"One", "Two"}));
	main_hall_init("nowhere");
	ASSERT_NE(Main_hall, nullptr);
	EXPECT_EQ(Main_hall->name, "One");
	EXPECT_TRUE(warned("Tried to load a main hall called 'nowhere'"));
	main_hall_close();
	// Names are matched without regard to case, so "TWO" finds "Two" at index 1.
	main_hall_init("TWO");
	EXPECT_EQ(Main_hall->name, "Two");
	EXPECT_EQ(main_hall_id(), 1);
}

// Walks one region through hover, opening, click and leaving. Region 1 covers mask columns 0-99
// and region 2 columns 100-199, so moving x between 50 and 150 switches regions.
TEST_F(MainHallTest, ARegionOpensItsDoorAfterTheLingerDelayAndAClickPostsItsEvent)
{
	test::ScopedStateMachine machine;
	player pilot;
	pilot.tips = 0;
	Player = &pilot;
	halls(mainhalltest::hall_table({"One"}));
	main_hall_init("");
	ASSERT_EQ(Main_hall_door_anim.size(), 3u);
	// The door animation runs backwards while closed or closing, so a cleared backwards flag means
	// it is opening.
	const auto opening = [] { return !(Main_hall_door_anim[1].direction & GENERIC_ANIM_DIRECTION_BACKWARDS); };
	main_hall_do(0.0f); // the first frame only draws
	input.move(50, 50);
	input.advance(20);
	main_hall_do(0.02f);
	EXPECT_EQ(Main_hall_mouse_region, 1) << "the tooltip shows at once";
	EXPECT_FALSE(opening());
	input.advance(100);
	main_hall_do(0.02f);
	EXPECT_FALSE(opening()) << "not before 175 ms";
	// Straight on to region 2 before the delay: region 1 stays the hovered one.
	input.move(150, 50);
	input.advance(20);
	main_hall_do(0.02f);
	EXPECT_EQ(Main_hall_mouse_region, 1);
	input.move(50, 50);
	input.advance(100);
	// The delay counts from the first hover and the short trip to region 2 does not restart it:
	// 100 + 20 + 100 = 220 ms have passed, though only 100 since the mouse came back.
	main_hall_do(0.02f);
	EXPECT_TRUE(opening());
	EXPECT_EQ(gameseq_get_event(), -1);

	// Press and release each get a frame of their own, so that the screen sees the button go down
	// and then up. Only afterwards is the event read.
	input.press();
	input.advance(20);
	main_hall_do(0.02f);
	input.release();
	input.advance(20);
	main_hall_do(0.02f);
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_BARRACKS_MENU);

	// Leaving all regions closes the door.
	input.move(400, 50);
	input.advance(20);
	main_hall_do(0.02f);
	EXPECT_EQ(Main_hall_mouse_region, -1);
	EXPECT_FALSE(opening());

	input.type(KEY_ESC);
	input.advance(20);
	main_hall_do(0.02f);
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_QUIT_GAME);
}

// Quick start flies the last mission played; with none and no campaign to load nothing is started
// (the campaign's first mission would be stale). A hall without doors or regions stays usable.
TEST_F(MainHallTest, QuickStartNeedsAMissionAndSparseHallsStaySafe)
{
	test::ScopedStateMachine machine;
	player pilot;
	pilot.tips = 0;
	strcpy(pilot.callsign, "Quick");
	Player = &pilot;
	mainhalltest::write_hall_files(images.path(""), "$Num Resolutions: 1\n$Main Hall\n+Bitmap: hb\n+Mask: hm\n#End\n");
	images.rescan();
	main_hall_table_init();
	main_hall_init("");
	main_hall_do(0.0f);
	Num_recent_missions = 0;
	// The table lists no regions, yet G works, because the built-in region 6 with that key is
	// added while the defaults are on.
	input.type(KEY_G);
	input.advance(20);
	main_hall_do(0.02f);
	EXPECT_EQ(gameseq_get_event(), -1);

	Num_recent_missions = 1;
	strcpy(Recent_missions[0], "recent.vt2");
	input.type(KEY_G);
	input.advance(20);
	main_hall_do(0.02f);
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_START_GAME_QUICK);
	EXPECT_STREQ(Game_current_mission_filename, "recent.vt2");
	// Both are globals outside the fixture's care; left set, they would give a later quick start a
	// mission to fly.
	Num_recent_missions = 0;
	Game_current_mission_filename[0] = '\0';

	// No doors: a right click has nowhere to go.
	input.move(300, 200);
	mouse_mark_button(MOUSE_RIGHT_BUTTON, 1);
	input.advance(20);
	main_hall_do(0.02f);
	mouse_mark_button(MOUSE_RIGHT_BUTTON, 0);
	int x = 0, y = 0;
	mouse_get_pos(&x, &y);
	EXPECT_EQ(x, 300) << "the mouse stays where it is";
	EXPECT_EQ(y, 200);

	// A hall without regions still quits on Escape.
	main_hall_close();
	// The parse does not turn this back on by itself, so the same table text now yields a hall
	// with no regions at all.
	Main_hall_use_defaults = false;
	mainhalltest::write_hall_files(images.path(""), "$Num Resolutions: 1\n$Main Hall\n+Bitmap: hb\n+Mask: hm\n#End\n");
	images.rescan();
	main_hall_table_init();
	ASSERT_TRUE(Main_hall_defines[0][0].regions.empty());
	main_hall_init("");
	main_hall_do(0.0f);
	input.type(KEY_ESC);
	input.advance(20);
	main_hall_do(0.02f);
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_QUIT_GAME);
}

// Pairs lists and limits that disagree: four sounds with two trigger frames, an intercom maximum
// below its minimum, and a cheat whose replacement animation has no file.
TEST_F(MainHallTest, MiscAnimationSoundsBeyondTheTriggersAndTypedCheatsAreSafe)
{
	halls(mainhalltest::hall_table(
		{"One"}, "+Cheat String: fly\n+Anim To Change: hd\n+Anim To Change To: missing\n",
		"+Num Intercom Sounds: 1\n+Intercom delay: 50 10\n+Intercom pan: 0\n"
		"+Num Misc Animations: 1\n+Misc anim: hd\n+Misc anim delay: 0 0 0\n+Misc anim coords: 0 0\n"
		         "+Misc anim mode: 2\n+Misc anim pan: 0\n+Misc anim sounds: 4 0 0 0 0\n+Misc anim trigger: 1 0\n"));
	// This refers to the live definition, so the sound flags and the name changed by the cheat
	// further down show through it.
	const main_hall_defines& m = Main_hall_defines[0][0];
	ASSERT_EQ(m.misc_anim_special_sounds[0].size(), 4u);
	ASSERT_EQ(m.misc_anim_special_trigger[0].size(), 2u);
	main_hall_init("");
	// Twenty frames of 50 ms make one second, many times the number of frames in the three-frame
	// animation.
	for (int i = 0; i < 20; ++i) {
		input.advance(50);
		main_hall_render_misc_anims(0.05f, false);
	}
	// Two sounds have trigger frames and play, one a frame; the others never do.
	ASSERT_EQ(m.misc_anim_sound_flag[0].size(), 4u);
	EXPECT_EQ(m.misc_anim_sound_flag[0][2], 0);
	EXPECT_EQ(m.misc_anim_sound_flag[0][3], 0);
	// An intercom pause whose maximum is below its minimum is drawn between the two.
	for (int i = 0; i < 5; ++i) {
		// Each step is longer than any pause between 10 and 50 ms, so a pause drawn in that range
		// has run out by the next call.
		input.advance(60);
		main_hall_handle_random_intercom_sounds();
	}
	Main_hall_cheat = "xxflyxx";
	main_hall_process_cheats();
	EXPECT_TRUE(Main_hall_cheat.empty()) << "a cheat inside longer typing acts";
	EXPECT_EQ(m.misc_anim_name[0], "missing");
}

TEST_F(MainHallTest, TheTipPopupStartsAtTheTablesIndexOncePerRun)
{
	struct Case {
		const char* start;
		int first;
	};
	// With five tips the valid indexes are 0 to 4, so 3 is kept, while 9 is reported and leaves
	// -1, meaning no fixed start.
	for (const Case c : {Case{"$Start Tips at Index: 3\n", 3}, Case{"$Start Tips at Index: 9\n", -1}}) {
		std::string text = c.start;
		for (int i = 0; i < 5; ++i) {
			text += "+Tip: tip number " + std::to_string(i) + "  \n";
		}
		table(text + "#end\n", "data/tables/tips.tbl");
		Player_tips_start_index = -1;
		player_tips_init();
		ASSERT_EQ(Player_tips.size(), 5u);
		// The table text has two spaces after each tip; the parser strips them.
		EXPECT_EQ(Player_tips[0], "tip number 0");
		EXPECT_EQ(Player_tips_start_index, c.first);
	}
	EXPECT_TRUE(warned("Player Tips Start Index of 9 is larger than the maximum index of 5"));

	table("$Start Tips at Index: 3\n+Tip: a\n+Tip: b\n+Tip: c\n+Tip: d\n+Tip: e\n#end\n", "data/tables/tips.tbl");
	player_tips_init();
	player pilot;
	Player = &pilot;
	Player_tips_shown = false;
	// Nobody answers a headless popup: it ends with a warning naming its text.
	popup_set_headless_frame_budget(1);
	warnings.clear();
	// Both calls fall in the same run. The first shows the tip at index 3, which is "d", and sets
	// the shown flag that makes the second return without a popup.
	player_tips_popup();
	player_tips_popup();
	popup_set_headless_frame_budget(-1);
	int shown = 0;
	for (const auto& w : warnings) {
		if (w.find("NEW USER TIP") != std::string::npos) {
			++shown;
			EXPECT_NE(w.find("NEW USER TIP\n\nd"), std::string::npos) << w;
		}
	}
	EXPECT_EQ(shown, 1) << "once per run";

	// The converted-pilot notice clears its flag; unanswered, nothing is saved and it comes back
	// in a later run only through the pilot file that still has the flag.
	pilot.save_flags = PLAYER_FLAGS_PLR_VER_PRE_CONTROLS;
	popup_set_headless_frame_budget(1);
	EXPECT_TRUE(player_tips_controls());
	EXPECT_FALSE(player_tips_controls()) << "shown once";
	popup_set_headless_frame_budget(-1);
	EXPECT_EQ(pilot.save_flags, 0);

	table("$Start Tips at Index: 0\n#end\n", "data/tables/tips.tbl");
	Player_tips_start_index = -1;
	player_tips_init();
	EXPECT_TRUE(Player_tips.empty());
	// Reset so that a missing popup can only come from the empty list, not from the tip shown
	// earlier in this test.
	Player_tips_shown = false;
	warnings.clear();
	player_tips_popup();
	EXPECT_FALSE(warned("NEW USER TIP")) << "no tips, no popup";
}

// A failed load must leave the tank stopped, so that the next start can still succeed. The
// starting number of fish is not fixed, hence the range instead of an exact count.
TEST_F(MainHallTest, TheFishTankKeepsAtMost24FishAndStartsOnce)
{
	halls(mainhalltest::hall_table({"One"}));
	fishtank_start("nofish", "hd");
	EXPECT_EQ(Fish_inited, 0);
	EXPECT_TRUE(warned("Could not load fish tank animation nofish"));
	fishtank_start("hd", "hd");
	ASSERT_EQ(Fish_inited, 1);
	const size_t start = All_fish.size();
	EXPECT_GE(start, 1u);
	EXPECT_LE(start, static_cast<size_t>(MAX_FISH));
	// Neither name exists as a file, so a tank that tried to load again would fail; the count
	// staying the same shows the call had no effect.
	fishtank_start("other", "other");
	EXPECT_EQ(All_fish.size(), start) << "a running tank is left alone";
	// Fish come and go as the tank runs, so the limit is checked after every step and not just at
	// the end.
	for (int i = 0; i < 3000; ++i) {
		fishtank_process();
		ASSERT_LE(All_fish.size(), static_cast<size_t>(MAX_FISH));
	}
	float speed = 3.0f;
	fishtank_change_speed(speed, 2.0f, 2.0f, 1.0f);
	EXPECT_EQ(speed, 3.0f) << "a slow fish is never slowed further";
	fishtank_stop();
	EXPECT_EQ(Fish_inited, 0);
	EXPECT_TRUE(All_fish.empty());
}

TEST_F(MainHallTest, CreditsComeFromTheTablesWithTheEngineBlock)
{
	images.put("data/interface/Credits-M.png", imgtest::png(imgtest::image::solid(640, 480, 0xffffffff), 1));
	// Clearing both makes the next credits call read the tables again instead of keeping text from
	// an earlier test.
	Credits_parsed = false;
	Credit_text_parts.clear();
	credits_init();
	credits_do_frame(0.0f);
	ASSERT_EQ(Credit_text_parts.size(), 1u);
	EXPECT_EQ(Credit_text_parts[0], "No credits available.\n") << "no table at all";
	credits_close();

	table("$Text scroll rate: 0\nDesign:\nSomeone\n\n#end\n", "data/tables/credits.tbl");
	table("$TQX Credits position: End\nModder\n", "data/tables/a-crd.tbm");
	Credits_parsed = false;
	Credit_text_parts.clear();
	// Called directly rather than through credits_init, so the parts can be checked before the
	// engine block is placed by credits_tqx_position below.
	credits_parse(false);
	ASSERT_EQ(Credit_text_parts.size(), 2u);
	EXPECT_EQ(Credit_text_parts[0], "ORIGINAL QUORVEL STAFF:\n\n\nDesign:\nSomeone\n\n");
	EXPECT_EQ(Credit_text_parts[1], "Modder\n");
	// A rate of 0 would never move the text, so it is raised to 0.01.
	EXPECT_FLOAT_EQ(Credits_scroll_rate, 0.01f);
	credits_tqx_position();
	ASSERT_EQ(Credit_text_parts.size(), 3u);
	EXPECT_EQ(Credit_text_parts[0], "ORIGINAL QUORVEL STAFF:\n\n\nDesign:\nSomeone\n\n") << "the engine block is last";
	// Puts back the text, position and scroll rate this test changed, since the fixture does not
	// reset the credits.
	Credit_text_parts.clear();
	TQX_credits_position = CreditsPosition::START;
	Credits_scroll_rate = 15.0f;
}

TEST_F(MainHallTest, EscapeFirstClosesTheHelpOverlayThenQuits)
{
	test::ScopedStateMachine machine;
	player pilot;
	pilot.tips = 0;
	Player = &pilot;
	// Remembers the length of the global list, so that the overlay added here can be cut off again
	// once the hall is closed.
	const size_t overlays = help_overlaylist.size();
	help_overlay overlay;
	strcpy(overlay.name, "main");
	overlay.fontlist.assign(2, 0);
	overlay.plinelist.resize(2);
	overlay.textlist.resize(2);
	overlay.lbracketlist.resize(2);
	overlay.rbracketlist.resize(2);
	// Added before the hall is parsed and opened. The table names no overlay, yet the hall's
	// overlay id leads to this one, called "main".
	help_overlaylist.push_back(overlay);
	halls(mainhalltest::hall_table({"One"}));
	main_hall_init("");
	main_hall_do(0.0f);
	main_hall_toggle_help(true);
	ASSERT_TRUE(help_overlay_active(main_hall_get_overlay_id()));
	input.type(KEY_ESC);
	input.advance(20);
	main_hall_do(0.02f);
	EXPECT_FALSE(help_overlay_active(main_hall_get_overlay_id()));
	EXPECT_EQ(gameseq_get_event(), -1) << "the first Escape only closes the overlay";
	input.type(KEY_ESC);
	input.advance(20);
	main_hall_do(0.02f);
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_QUIT_GAME);
	main_hall_close();
	help_overlaylist.resize(overlays);
}

TEST_F(MainHallTest, CreditsImageIndexAndUtf8TextStayInRange)
{
	images.put("data/interface/Credits-M.png", imgtest::png(imgtest::image::solid(640, 480, 0xffffffff), 1));
	// The literal is split before B because B is also a hex digit and would otherwise be read as
	// part of the \x94 escape. The three bytes are one UTF-8 em dash.
	table("$Number of Images: 5\n$Start Image Index: 4\nA\xE2\x80\x94" "B\n#end\n", "data/tables/credits.tbl");
	table("$Number of Images: 2\n", "data/tables/a-crd.tbm");
	const bool saved_unicode = Unicode_text_mode;
	Unicode_text_mode = true;
	credits_init();
	// Start index 4 is valid for the 5 images of the first table, but the .tbm lowers the count to
	// 2, which leaves 1 as the highest index.
	EXPECT_EQ(Credits_artwork_index, 1) << "brought within the images a later table left";
	ASSERT_EQ(Credit_text_parts.size(), 3u);
	EXPECT_EQ(Credit_text_parts[1], "A\xE2\x80\x94" "B\n") << "UTF-8 text keeps its bytes";
	credits_close();
	Unicode_text_mode = saved_unicode;
	Credits_num_images = 46;
	Credits_artwork_index = -1;
}

// The hall has three doors and the table asks for door 9. The hall does allow the alternative art,
// so it is the index that keeps bitmap and door names unchanged.
TEST_F(MainHallTest, AlternativeDoorArtBeyondTheDoorsLeavesTheHallAlone)
{
	halls(mainhalltest::hall_table({"One"}, "", "+Headz Door Index: 9\n+Headz Animation: heads\n+Headz Background: hb2\n"));
	main_hall_init("");
	ASSERT_TRUE(main_hall_allows_headz());
	main_hall_set_door_headz(false);
	EXPECT_EQ(Main_hall->bitmap, "hb");
	EXPECT_EQ(Main_hall->door_anim_name, (TQX_vector<TQX_string>{"hd", "hd", "hd"}));
}

// ---- Outside data: seeded mutations never crash, and what ends a read names its file and line ----

const char* const Hall_pieces[] = {"$Main Hall\n", "#End\n", "+Name: x\n", "+nocreate\n", "+Num Misc Animations: 3\n",
                                   "+Misc anim sounds: 5 a b\n", "+Misc anim trigger: 9 1\n", "+Door mask value: 0x\n",
                                   "+Door action: Script\n", "+Num Door Animations: -4\n", "+Num Intercom Sounds: 2\n",
                                   "+Headz Door Index: 99\n", "$Num Resolutions: 3\n", "-1", "\n", "\xff"};
// Fragments for test::mutate_text to work into the tips table: bare keywords, a negative number,
// and the byte 0xff, which never occurs in valid UTF-8.
const char* const Tip_pieces[] = {"+Tip:", "#end", "$Start Tips at Index:", "-7", "\n", "\xff"};
// The same for the credits, with values outside their range: a negative image count, a start index
// of 99 and a position that is neither start nor end.
const char* const Credit_pieces[] = {"$Music:", "$Number of Images: -3\n", "$Start Image Index: 99\n",
                                     "$TQX Credits position: Middle\n", "#end", "Design:\n", "\n", "\xff"};

TEST_F(MainHallTest, FuzzMutatedTablesNeverCrash)
{
	std::FILE* saved = stderr;
	// Keeps the parsers' output for the broken tables out of the test log; the saved stream is put
	// back at the end.
	stderr = std::fopen("/dev/null", "w");
	Cmdline_noparseerrors = 1;
	// A fixed seed makes mt19937 give the same numbers on every run, so a failing round can be
	// repeated.
	std::mt19937 rng(20261229);
	// Sanitizer builds run much slower, so they get fewer rounds.
	const int rounds = test::sanitizer_build ? 40 : 150;
	const std::string hall_base =
		std::string(Two_halls) +
		mainhalltest::hall_table({"Z"}, "", "+Num Intercom Sounds: 1\n+Intercom delay: 5 1\n+Intercom pan: 0\n");
	const std::string tips_base = "$Start Tips at Index: 1\n+Tip: one\n+Tip: two\n#end\n";
	const std::string credits_base = "$Music: Cinema\n$Number of Images: 3\n$Start Image Index: 1\nDesign:\nA\n#end\n";
	for (int round = 0; round < rounds; ++round) {
		table(test::mutate_text(hall_base, rng, Hall_pieces));
		table(test::mutate_text(tips_base, rng, Tip_pieces), "data/tables/tips.tbl");
		table(test::mutate_text(credits_base, rng, Credit_pieces), "data/tables/credits.tbl");
		for (const auto& [file, read] : std::initializer_list<std::pair<const char*, void (*)()>>{
				 {"mainhall.tbl", main_hall_table_init}, {"tips.tbl", player_tips_init},
				 {"credits.tbl", [] { credits_parse(false); }}}) {
			// The try stands inside the loop, so a table that ends its read does not stop the
			// others. Any other exception type escapes and fails the test.
			try {
				read();
			} catch (const os::dialogs::ErrorException& e) {
				EXPECT_NE(std::string(e.what()).find(std::string(file) + "(line"), std::string::npos) << e.what();
			}
		}
		// Checked after failed reads too: a parse that stops halfway must still leave each list as
		// long as its count says.
		for (const auto& hall : Main_hall_defines) {
			for (const auto& m : hall) {
				ASSERT_LE(m.regions.size(), static_cast<size_t>(MAIN_HALL_MAX_REGIONS));
				ASSERT_EQ(m.misc_anim_name.size(), static_cast<size_t>(m.num_misc_animations));
				ASSERT_EQ(m.door_anim_coords.size(), static_cast<size_t>(m.num_door_animations));
			}
		}
		// Holds even when a mutated table asks for -3 images.
		ASSERT_GE(Credits_num_images, 1);
		// Parsing adds to this list, so without the clear the text would pile up from round to
		// round.
		Credit_text_parts.clear();
	}
	Cmdline_noparseerrors = 0;
	std::fclose(stderr);
	stderr = saved;
}

} // namespace
