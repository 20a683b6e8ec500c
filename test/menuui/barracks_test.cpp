// The barracks' statistics lines from a pilot's record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menuui/barracks.h"
#include "ship/ship.h"
#include "stats/scoring.h"

namespace {

// Swaps the global ship table for an empty one during each test and puts the original back
// afterwards, so tests can add classes without disturbing others.
class BarracksStatsTest : public ::testing::Test {
  protected:
	// A moved-from container may hold anything valid, so it is cleared explicitly.
	BarracksStatsTest() : saved_(std::move(Ship_info)) { Ship_info.clear(); }
	~BarracksStatsTest() override { Ship_info = std::move(saved_); }

	static void add_class(const char* name, int score)
	{
		// The position in the table matters: entry i of a pilot's kills counts kills of class i.
		Ship_info.emplace_back();
		strcpy(Ship_info.back().name, name);
		Ship_info.back().score = score;
	}
	static std::string value_of(const std::string& label)
	{
		for (int i = 0; i < barracks_stat_line_count(); ++i) {
			if (label == barracks_stat_label(i)) {
				return barracks_stat_value(i);
			}
		}
		// A distinct marker lets a test assert that a line is absent, which an empty value could
		// not show.
		return "<none>";
	}

  private:
	decltype(Ship_info) saved_;
};

TEST_F(BarracksStatsTest, KillsOfClassesSharingANameInAnyCaseShareOneLine)
{
	add_class("Kestrel", 10);
	add_class("Moth", 3);
	add_class("KESTREL", 20);
	scoring_struct s;
	// The two spellings of Kestrel add up to 2 + 3 = 5 kills. The score still uses each class's
	// own worth: 2*10 + 0*3 + 3*20 = 80. Three hits in seven shots is 42.857, shown as 42.9%.
	s.kills = {2, 0, 3};
	s.p_shots_fired = 7;
	s.p_shots_hit = 3;
	barracks_init_stats(&s);
	EXPECT_EQ(value_of("Kestrel:"), "5") << "the first class in the table names the line";
	EXPECT_EQ(value_of("KESTREL:"), "<none>");
	EXPECT_EQ(value_of("Moth:"), "<none>") << "classes without kills have no line";
	EXPECT_EQ(value_of("Score from kills only:"), "80");
	EXPECT_EQ(value_of("Primary hit %:"), "42.9%");
	EXPECT_EQ(value_of("Secondary hit %:"), "0.0%") << "no shots, no division";
	EXPECT_EQ(barracks_stat_label(0), std::string("*All Time Stats"));
}

TEST_F(BarracksStatsTest, WithNoKillsTheSectionIsItsHeadingABlankLineAndAZeroScore)
{
	add_class("Kestrel", 10);
	scoring_struct s;
	s.kills = {0};
	barracks_init_stats(&s);
	const int n = barracks_stat_line_count();
	// Stops the test here if there are too few lines, since n - 3 would otherwise be a negative
	// index.
	ASSERT_GE(n, 3);
	EXPECT_EQ(barracks_stat_label(n - 3), std::string("*Kills by Ship Type"));
	EXPECT_EQ(barracks_stat_label(n - 2), std::string(""));
	EXPECT_EQ(barracks_stat_label(n - 1), std::string("Score from kills only:"));
	EXPECT_EQ(barracks_stat_value(n - 1), std::string("0"));
	EXPECT_EQ(value_of("Primary hit %:"), "0.0%");
}

} // namespace

#include <SDL.h>

#include <filesystem>

#include "bmpman/bitmap_fixture.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/fixed_font.h"
#include "menuui/playermenu.h"
#include "mission/campaign_fixture.h"
#include "osapi/dialogs.h"
#include "osapi/osregistry.h"
#include "playerman/player_services.h"
#include "playerman/players.h"
#include "popup/popup_internal.h"
#include "test_util.h"
#include "ui/ui_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the barracks screen without a player at the controls, on a temporary data folder with one
// campaign, injected input and recorded warnings.
class BarracksScreenTest : public ::testing::Test {
  protected:
	BarracksScreenTest()
	{
		fs::create_directories(images.path("data/players"));
		fs::create_directories(images.path("data/missions"));
		test::TempConfigFolder::write(images.path("data/missions/c.vc2"),
		                              campaigntest::campaign_text("C", {{"m1.vt2", ""}}));
		images.rescan();
		SDL_InitSubSystem(SDL_INIT_EVENTS);
		popup_set_headless_frame_budget(3);
		// The recorder keeps a pointer to this fixture's member, so the destructor detaches it
		// before warnings is destroyed.
		os::dialogs::set_warning_recorder(&warnings);
		// Clears the stored name so that a later value can be traced to the screen under test.
		os_config_write_string(nullptr, "LastPlayer", "");
		Game_mode = GM_NORMAL;
	}
	~BarracksScreenTest() override
	{
		// The screen is closed first, while the current player and campaign still exist.
		barracks_close();
		os::dialogs::set_warning_recorder(nullptr);
		popup_set_headless_frame_budget(-1);
		Player = nullptr;
		Players[0].reset();
		Campaign = {};
		Game_mode = 0;
	}
	// Runs one barracks frame and returns the event it posted, or -1 if the callback did not run.
	// The done flag keeps it to a single frame even if the state machine calls back repeatedly.
	int frame()
	{
		int posted = -1;
		bool done = false;
		test::ScopedStateMachine::run([&] {
			if (!done) {
				done = true;
				barracks_do_frame(0.0f);
				posted = gameseq_get_event();
			}
		});
		return posted;
	}

	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
	test::ScopedStateMachine machine;
	std::vector<std::string> warnings;
};

TEST_F(BarracksScreenTest, ANewPilotIsSavedAndBecomesCurrentAndAcceptWritesLastPlayer)
{
	ASSERT_TRUE(player_create_new_pilot("Ace", false));
	Player_num = 0;
	Player = &Players[0];
	barracks_init();
	frame();
	EXPECT_STREQ(Player->callsign, "Ace") << "the listed pilot is loaded at once";

	// The C key begins a new pilot, the text event supplies the name, and Enter confirms it, with
	// a frame after each so the screen can react.
	uitest::ScopedUiInput::type(KEY_C);
	frame();
	SDL_Event e{};
	e.type = SDL_TEXTINPUT;
	// The event was zero-initialised and the copy stops one byte short, so the text stays
	// terminated.
	strncpy(e.text.text, "Bee", sizeof(e.text.text) - 1);
	SDL_PushEvent(&e);
	frame();
	uitest::ScopedUiInput::type(KEY_ENTER);
	frame();
	EXPECT_TRUE(fs::exists(images.path("data/players/Bee.json")));
	EXPECT_STREQ(Player->callsign, "Bee");
	// Creating a pilot makes it current at once, but LastPlayer stays empty until the choice is
	// accepted with Ctrl+Enter.
	EXPECT_EQ(os_config_read_string(nullptr, "LastPlayer", ""), std::string(""));

	uitest::ScopedUiInput::type(KEY_CTRLED | KEY_ENTER);
	// A hot key presses its button on the next frame.
	int posted = frame();
	if (posted == -1) {
		posted = frame();
	}
	EXPECT_EQ(posted, GS_EVENT_MAIN_MENU);
	EXPECT_EQ(os_config_read_string(nullptr, "LastPlayer", ""), std::string("Bee"));
	// The message is evaluated only when the check fails, so front() is not called on an empty
	// list.
	EXPECT_TRUE(warnings.empty()) << warnings.front();
}

} // namespace
