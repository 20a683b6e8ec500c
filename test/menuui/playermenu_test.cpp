// Pilot selection headless: a temporary user folder, typed text through the window library's
// text events, keys through the toolkit's input, popups left unanswered (they warn with their
// text).

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "gamesequence/gamesequence.h"
#include "graphics/fixed_font.h"
#include "io/mouse.h"
#include "menuui/playermenu.h"
#include "osapi/dialogs.h"
#include "osapi/osregistry.h"
#include "pilotfile/pilotfile.h"
#include "playerman/managepilot.h"
#include "playerman/player.h"
#include "playerman/players.h"
#include "popup/popup_internal.h"
#include "cmdline/cmdline.h"
#include "test_util.h"
#include "ui/ui_fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs the pilot selection screen against a temporary players folder and checks which pilot ends
// up in Player, which name is stored as "LastPlayer" and which files and warnings result. Tests
// create pilots first, then call player_select_init, queue text or a key, and run frame, which
// hands back the event that the screen posted. Other tests call the callsign, validation and
// automatic selection functions without the screen. Player starts as null, so a value in it
// afterwards shows that a pilot was committed.
class PilotSelectTest : public ::testing::Test {
  protected:
	PilotSelectTest()
	{
		// The folders are made before the scan, so that the game's file search knows them when the
		// first pilot is written or listed.
		fs::create_directories(images.path("data/players"));
		fs::create_directories(images.path("data/missions"));
		images.rescan();
		SDL_InitSubSystem(SDL_INIT_EVENTS);
		popup_set_headless_frame_budget(3);
		os::dialogs::set_warning_recorder(&warnings);
		os_config_write_string(nullptr, "LastPlayer", "");
		Player = nullptr;
	}
	~PilotSelectTest() override
	{
		// The recorder holds a pointer to the warnings member, so it has to be taken away before
		// that vector is destroyed.
		os::dialogs::set_warning_recorder(nullptr);
		popup_set_headless_frame_budget(-1);
		Player = nullptr;
		Players[0].reset();
		Player_select_pilot_just_committed = false;
		// Tests point this at character arrays on their own stack, which no longer exist by now.
		Cmdline_pilot = nullptr;
	}

	static void text(const char* typed)
	{
		SDL_Event e{};
		e.type = SDL_TEXTINPUT;
		// The event starts out zeroed and at most size - 1 characters are copied, so the text
		// stays terminated; longer input is cut. SDL copies the event into its queue, so a local
		// one is enough.
		strncpy(e.text.text, typed, sizeof(e.text.text) - 1);
		SDL_PushEvent(&e);
	}
	// One frame of the screen, as the state machine runs it; returns the event it posted, or -1.
	int frame()
	{
		int posted = -1;
		bool done = false;
		test::ScopedStateMachine::run([&] {
			// The state machine may call this function more than once in a run. The flag limits it
			// to one screen frame, and a later call can't overwrite the event already taken.
			if (!done) {
				done = true;
				player_select_do();
				posted = gameseq_get_event();
			}
		});
		return posted;
	}
	bool pilot_file(const std::string& callsign) const
	{
		return fs::exists(images.path("data/players/" + callsign + ".json"));
	}
	std::string last_player() const { return os_config_read_string(nullptr, "LastPlayer", ""); }
	bool warned(const std::string& text) const
	{
		for (const auto& w : warnings) {
			if (w.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
	test::ScopedStateMachine machine;
	std::vector<std::string> warnings;
};

TEST_F(PilotSelectTest, WithNoPilotsTheTypedCallsignIsSavedCommittedAndRemembered)
{
	player_select_init();
	// Input mode from the start: typing needs no Create.
	frame();
	text("  Rookie  ");
	frame();
	uitest::ScopedUiInput::type(KEY_ENTER);
	int posted = frame();
	ASSERT_TRUE(pilot_file("Rookie")) << "spaces around the callsign are dropped";
	// The one new pilot is taken at once.
	for (int i = 0; i < 3 && posted != GS_EVENT_MAIN_MENU; ++i) {
		// The event may come a few frames after the Enter key, so up to three more are run,
		// stopping as soon as it is posted.
		posted = frame();
	}
	EXPECT_EQ(posted, GS_EVENT_MAIN_MENU);
	ASSERT_NE(Player, nullptr);
	EXPECT_STREQ(Player->callsign, "Rookie");
	EXPECT_TRUE(Player_select_pilot_just_committed);
	EXPECT_EQ(last_player(), "Rookie");
	player_select_close();
	EXPECT_STREQ(Player->callsign, "Rookie") << "leaving does not commit a second time";
	// The message is built only when the check fails, so front() is not reached on an empty list.
	EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(PilotSelectTest, CallsignsBreakingTheRuleAreRefusedWithTheFailSound)
{
	player_select_init();
	frame();
	// The box takes neither a digit first nor a plus sign, and the rule refuses what is left.
	for (const char* bad : {"1", "+", "   "}) {
		const int fails = input.count(InterfaceSounds::GENERAL_FAIL);
		text(bad);
		frame();
		uitest::ScopedUiInput::type(KEY_ENTER);
		frame();
		EXPECT_EQ(input.count(InterfaceSounds::GENERAL_FAIL), fails + 1) << bad;
		// The longest entry has three characters, so four backspaces empty the box before the next
		// one, whatever part of the entry it had accepted.
		for (int i = 0; i < 4; ++i) {
			uitest::ScopedUiInput::type(KEY_BACKSP);
			frame();
		}
	}
	EXPECT_TRUE(fs::is_empty(images.path("data/players")));
	EXPECT_EQ(Player, nullptr);
	player_select_close();
	EXPECT_EQ(last_player(), "");

	// The rule itself, without the box in front of it: a digit may not come first, and plus signs,
	// slashes, dots and an empty name are refused. The good names below show that spaces,
	// underscores, hyphens and later digits are allowed.
	for (const char* bad : {"1Ace", "Ace+1", "", "../Ace", "Ace/x", "A.json"}) {
		EXPECT_FALSE(player_callsign_is_valid(bad)) << bad;
	}
	for (const char* good : {"Ace", "Ace 2", "a_b-c"}) {
		EXPECT_TRUE(player_callsign_is_valid(good)) << good;
	}
}

TEST_F(PilotSelectTest, EscAtTheListQuitsWritingNeitherThePilotNorLastPlayer)
{
	ASSERT_TRUE(player_create_new_pilot("Ace", false));
	const auto file = images.path("data/players/Ace.json");
	// The whole text is kept, so that a rewrite of the pilot on the way out would show even if
	// only one field changed.
	const std::string before = test::TempConfigFolder::read(file);
	player_select_init();
	frame();
	uitest::ScopedUiInput::type(KEY_ESC);
	EXPECT_EQ(frame(), GS_EVENT_QUIT_GAME);
	player_select_close();
	EXPECT_EQ(Player, nullptr);
	EXPECT_EQ(last_player(), "");
	EXPECT_EQ(test::TempConfigFolder::read(file), before);
}

// A pilot file that cannot be read is reported and the player may choose again: nothing ends the
// program and nothing is written.
TEST_F(PilotSelectTest, APilotFileThatFailsToLoadShowsThePopupAndKeepsTheScreen)
{
	test::TempConfigFolder::write(images.path("data/players/Broken.json"), "{\"signature\": 1599229008,");
	images.rescan();
	// With false as second argument the failure is reported in a popup, which the recorder
	// collects; the language test passes true and expects no warning.
	EXPECT_FALSE(valid_pilot("Broken", false));
	EXPECT_TRUE(warned("Unable to open pilot file Broken.json!"));
	EXPECT_FALSE(player_select_commit_pilot("Broken", false));
	EXPECT_EQ(Player, nullptr);
	EXPECT_EQ(last_player(), "");
	EXPECT_EQ(test::TempConfigFolder::read(images.path("data/players/Broken.json")), "{\"signature\": 1599229008,");

	// A file that verifies but does not load: the screen stays, with the popup.
	ASSERT_TRUE(player_create_new_pilot("Ace", false));
	player_select_init();
	frame();
	std::string damaged = test::TempConfigFolder::read(images.path("data/players/Ace.json"));
	const size_t scoring = damaged.find("\"scoring\": {");
	ASSERT_NE(scoring, std::string::npos);
	// The 12 characters replaced are the key, the colon and the opening brace. Scoring becomes a
	// plain number while its old content moves to another key, so the braces still match and the
	// file remains readable as JSON.
	damaged.replace(scoring, 12, "\"scoring\": 7, \"was_scoring\": {");
	test::TempConfigFolder::write(images.path("data/players/Ace.json"), damaged);
	images.rescan();
	// These two checks hold up the rest of the test: the file must pass verification and still
	// fail to load, or the Enter key below would not reach the case meant here.
	ASSERT_TRUE(Pilot.verify("Ace.json"));
	{
		player scratch;
		ASSERT_FALSE(Pilot.load_player("Ace", &scratch)) << "the damage is past what the list checks";
	}
	warnings.clear();
	uitest::ScopedUiInput::type(KEY_ENTER);
	EXPECT_NE(frame(), GS_EVENT_MAIN_MENU);
	EXPECT_TRUE(warned("Unable to open pilot file Ace.json!"));
	EXPECT_EQ(Player, nullptr);
	EXPECT_EQ(last_player(), "");
	EXPECT_FALSE(Player_select_pilot_just_committed);
	player_select_close();
}

// Callsigns from scripts, the command line and the configuration store pass the callsign rule
// before any file name is made of them.
TEST_F(PilotSelectTest, OutsideCallsignsNeverFormAPathUnchecked)
{
	ASSERT_TRUE(player_create_new_pilot("Ace", false));
	EXPECT_FALSE(valid_pilot("../Ace", true));
	EXPECT_FALSE(player_create_new_pilot("../../evil", false));
	// The new callsign is valid here; it is the pilot named in the third argument that breaks the
	// rule.
	EXPECT_FALSE(player_create_new_pilot("Ace2", false, "../Ace"));
	EXPECT_FALSE(player_select_commit_pilot("../players/Ace", false));
	player_finish_select("Ace/..", false);
	EXPECT_EQ(Player, nullptr);

	// A final M or S after the callsign is dropped when the name is read, so "AceM" and "AceS"
	// both give "Ace". A stored name that breaks the rule reads as empty.
	const struct {
		const char* stored;
		const char* read;
	} last[] = {{"../../etc/passwd", ""}, {"AceM", "Ace"}, {"AceS", "Ace"}, {"Ace", "Ace"}, {"", ""}};
	for (const auto& c : last) {
		os_config_write_string(nullptr, "LastPlayer", c.stored);
		EXPECT_EQ(player_get_last_player(), c.read) << c.stored;
	}

	char bad[] = "../evil";
	Cmdline_pilot = bad;
	EXPECT_FALSE(player_select_try_auto_select());
	EXPECT_FALSE(fs::exists(images.path("data/evil.json")));
	// Only the pilot made at the start is listed, so none of the refused calls left a file behind.
	EXPECT_EQ(player_select_enumerate_pilots(), (std::vector<TQX_string>{"Ace"}));
}

TEST_F(PilotSelectTest, APilotOfAnotherLanguageIsRefusedEvenWithoutPopups)
{
	ASSERT_TRUE(player_create_new_pilot("Ace", false));
	const auto file = images.path("data/players/Ace.json");
	const std::string saved = test::TempConfigFolder::read(file);
	const size_t at = saved.find("\"language\": \"");
	ASSERT_NE(at, std::string::npos);
	// The key, colon, space and opening quote take 13 characters, so the search starts at the
	// value and finds its closing quote. The replacement covers at to end inclusive, hence end -
	// at + 1.
	const size_t end = saved.find('"', at + 13);
	const struct {
		const char* language;
		bool valid;
	} cases[] = {{"Klingon", false}, {"", true}};
	for (const auto& c : cases) {
		std::string text = saved;
		text.replace(at, end - at + 1, std::string("\"language\": \"") + c.language + "\"");
		test::TempConfigFolder::write(file, text);
		EXPECT_EQ(valid_pilot("Ace", true), c.valid) << c.language;
	}
	EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// "LastPlayer" in another letter case puts that pilot first, under the file's own spelling, which
// is the one that opens on this file system.
TEST_F(PilotSelectTest, TheLastPilotLeadsTheListUnderItsFilesSpelling)
{
	ASSERT_TRUE(player_create_new_pilot("Ace", false));
	ASSERT_TRUE(player_create_new_pilot("Bee", false));
	// The lower case name matches the pilot Ace, and committing it stores "Ace" again in the
	// spelling of the file.
	os_config_write_string(nullptr, "LastPlayer", "ace");
	player_select_init();
	frame();
	uitest::ScopedUiInput::type(KEY_ENTER);
	int posted = frame();
	if (posted == -1) {
		posted = frame();
	}
	EXPECT_EQ(posted, GS_EVENT_MAIN_MENU);
	ASSERT_NE(Player, nullptr);
	EXPECT_STREQ(Player->callsign, "Ace");
	EXPECT_EQ(last_player(), "Ace");
	player_select_close();
}

TEST_F(PilotSelectTest, TheLastPilotIsChosenAutomaticallyWhenAsked)
{
	ASSERT_TRUE(player_create_new_pilot("Ace", false));
	ASSERT_TRUE(player_create_new_pilot("Bee", false));
	os_config_write_string(nullptr, "LastPlayer", "AceM");
	char name[] = "Bee";
	// The pilot of the command line goes before the stored one: Bee is chosen although
	// "LastPlayer" leads to Ace, and Bee is then stored in its place.
	Cmdline_pilot = name;
	ASSERT_TRUE(player_select_try_auto_select());
	EXPECT_STREQ(Player->callsign, "Bee");
	EXPECT_EQ(last_player(), "Bee");
}

TEST_F(PilotSelectTest, AFreshPilotGetsTheDefaults)
{
	// The fields and globals start with values other than the defaults, so the checks show that
	// init_new_pilot set them. The 1 asks for the preferences to be reset; the later call with 0
	// leaves the mouse sensitivity at 7 but still resets the squad name.
	player p;
	strcpy(p.callsign, "Ace");
	p.tips = 0;
	p.flags |= PLAYER_FLAGS_IS_MULTI;
	strcpy(p.s_squad_name, "Old");
	Use_mouse_to_fly = false;
	Mouse_sensitivity = 9;
	init_new_pilot(&p, 1);
	EXPECT_STREQ(p.s_squad_name, "Unassigned");
	EXPECT_STREQ(p.m_squad_name, "Unassigned");
	EXPECT_EQ(p.flags & PLAYER_FLAGS_IS_MULTI, 0);
	EXPECT_EQ(p.tips, 1);
	EXPECT_EQ(p.stats.score, 0);
	EXPECT_TRUE(Use_mouse_to_fly);
	EXPECT_EQ(Mouse_sensitivity, 4);
	EXPECT_NE(p.current_campaign[0], '\0');

	// A clone keeps the source's preferences.
	Mouse_sensitivity = 7;
	init_new_pilot(&p, 0);
	EXPECT_EQ(Mouse_sensitivity, 7);
	EXPECT_STREQ(p.s_squad_name, "Unassigned");
	// The sensitivity is a global that the fixture does not restore, so it goes back to the
	// default here.
	Mouse_sensitivity = 4;
}

} // namespace
