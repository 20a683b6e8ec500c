// The key help screen: its pages follow the bindings in force, its keys and buttons turn them with
// their sounds, and it leaves to the state it came from.

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "controlconfig/controlsconfig.h"
#include "gamehelp/gameplayhelp.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/fixed_font.h"
#include "io/key.h"
#include "test_util.h"
#include "ui/ui_fixture.h"

namespace {

// Runs the key help screen one frame at a time. frame types a key and gathers the posted events,
// events hands the last one to the test and forgets it, and open_ remembers whether the screen
// still has to be left. Bindings and game mode are global, so they are set before each test and
// put back after it.
class GameplayHelpTest : public ::testing::Test {
  protected:
	GameplayHelpTest()
	{
		images.write("data/interface/F1.png", imgtest::png(imgtest::image::solid(640, 480, 0x102030ff)));
		images.write("data/interface/F1-m.png", imgtest::png(imgtest::image::solid(640, 480, 0xffffffff), 1));
		// Three buttons with three frames each; for example, button 1 has F1B_010000 to
		// F1B_010002.
		for (int b = 0; b < 3; ++b) {
			for (int f = 0; f < 3; ++f) {
				images.write("data/interface/F1B_0" + std::to_string(b) + "000" + std::to_string(f) + ".png",
				             imgtest::png(imgtest::image::solid(40, 30, 0x3060a0ff)));
			}
		}
		images.rescan();
		control_config_common_init_bindings();
		Game_mode = GM_NORMAL;
		test::ScopedStateMachine::run([] { gameseq_set_state(GS_STATE_GAMEPLAY_HELP); });
	}
	~GameplayHelpTest() override
	{
		// The screen lives until it is left.
		if (open_) {
			// Escape is typed here, in the destructor's body, because the images, font and input
			// that the screen uses are destroyed only after it.
			frame(KEY_ESC);
		}
		Game_mode = 0;
		control_config_common_init_bindings();
	}

	// The last event posted since the last look, or -1.
	int events()
	{
		drain();
		const int last = posted_;
		posted_ = -1;
		return last;
	}

	// One frame with the key typed before it, and one more for a button to let go, unless the
	// screen was left.
	void frame(int key)
	{
		uitest::ScopedUiInput::type(key);
		input.advance(20);
		gameplay_help_do_frame(0.02f);
		drain();
		// Once the screen has been left there must be no second frame. The event stays in posted_
		// for the test to read, so events has to be called before the screen is opened again;
		// otherwise the next frame would mistake the old event for a new one.
		if (posted_ == GS_EVENT_PREVIOUS_STATE) {
			open_ = false;
			return;
		}
		input.advance(200);
		gameplay_help_do_frame(0.02f);
		drain();
	}

	// Gives the line that shows exactly this description, or -1 when there is none.
	static int index_of(const gameplay_help_section& s, const TQX_string& description)
	{
		for (size_t i = 0; i < s.text.size(); ++i) {
			if (s.text[i] == description) {
				return static_cast<int>(i);
			}
		}
		return -1;
	}

	void drain()
	{
		for (int e = gameseq_get_event(); e != -1; e = gameseq_get_event()) {
			posted_ = e;
		}
	}

	// Tests open the screen through this and not through gameplay_help_init directly, so that the
	// destructor knows to close it.
	void open()
	{
		gameplay_help_init();
		open_ = true;
	}

	int posted_ = -1;
	bool open_ = false;
	test::ScopedStateMachine machine;
	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
};

TEST_F(GameplayHelpTest, LinesShowBothBindingsNoBindingOrNothingForADisabledAction)
{
	auto& fire = Control_config[FIRE_SECONDARY];
	fire.first = CC_bind(CID_KEYBOARD, KEY_SPACEBAR);
	fire.second = CC_bind(CID_MOUSE, 1);
	Control_config[CYCLE_SECONDARY].clear();
	// The three actions cover the three cases: two bindings, none, and disabled.
	Control_config[CYCLE_NEXT_PRIMARY].disabled = true;

	const auto sections = gameplay_help_init_text();
	ASSERT_EQ(sections.size(), 11u);
	const auto& weapons = sections[5];
	EXPECT_EQ(weapons.title, "Weapon Keys");
	const int fire_line = index_of(weapons, Control_config[FIRE_SECONDARY].text);
	ASSERT_GE(fire_line, 0);
	EXPECT_EQ(weapons.key[static_cast<size_t>(fire_line)],
	          fire.first.textify() + ", " + fire.second.textify());
	const int cycle_line = index_of(weapons, Control_config[CYCLE_SECONDARY].text);
	ASSERT_GE(cycle_line, 0);
	EXPECT_EQ(weapons.key[static_cast<size_t>(cycle_line)], "no binding");
	EXPECT_EQ(index_of(weapons, Control_config[CYCLE_NEXT_PRIMARY].text), -1) << "a disabled action is left out";
	EXPECT_EQ(weapons.key.size(), 6u) << "the lines below move up";
	// A disabled action loses its entry in both lists, so key and text still match index by index.
	EXPECT_EQ(weapons.key.size(), weapons.text.size());

	EXPECT_EQ(sections[0].title, "Basic Keys");
	EXPECT_EQ(sections[10].title, "Function Keys");
	EXPECT_EQ(sections[10].key.front(), "F1");
	EXPECT_EQ(sections[9].header, "Ingame messaging keys (tap for text, hold for voice)");
	EXPECT_EQ(sections[8].key.size(), 9u) << "end mission, Esc, five actions, Pause, Print Scrn";
}

TEST_F(GameplayHelpTest, NinePagesInSinglePlayerWrapBothWaysWithTheirSound)
{
	open();
	EXPECT_EQ(gameplay_help_page_count(), 9);
	// A later visit starts on the page shown last.
	while (gameplay_help_current_page() != 0) {
		// Tab wraps round, so with nine pages at most eight turns reach page 0.
		frame(KEY_TAB);
	}
	EXPECT_EQ(gameplay_help_page_text(), "Page 1 of 9");

	frame(KEY_SHIFTED | KEY_TAB);
	EXPECT_EQ(gameplay_help_page_text(), "Page 9 of 9") << "previous wraps from the first page to the last";
	frame(KEY_TAB);
	EXPECT_EQ(gameplay_help_page_text(), "Page 1 of 9") << "next wraps from the last page to the first";
	// Cleared so that only the four turns below are counted: three forward from page 0 to 3, and
	// one back to 2.
	input.sounds.clear();
	for (const int key : {KEY_ENTER, KEY_SPACEBAR, KEY_RIGHT}) {
		frame(key);
	}
	EXPECT_EQ(gameplay_help_current_page(), 3);
	frame(KEY_LEFT);
	EXPECT_EQ(gameplay_help_current_page(), 2);
	EXPECT_EQ(input.count(InterfaceSounds::SWITCH_SCREENS), 4);
	EXPECT_EQ(events(), -1) << "turning pages does not leave";
}

TEST_F(GameplayHelpTest, TenPagesInMultiplayerTheLastForItsKeys)
{
	// The mode is set before opening because the number of pages is settled when the screen opens.
	Game_mode = GM_MULTIPLAYER;
	open();
	EXPECT_EQ(gameplay_help_page_count(), 10);
	frame(KEY_SHIFTED | KEY_TAB);
	while (gameplay_help_current_page() != 9) {
		frame(KEY_TAB);
	}
	EXPECT_EQ(gameplay_help_page_text(), "Page 10 of 10");
	EXPECT_EQ(gameplay_help_init_text()[9].title, "Multiplayer Keys");

	// The next visit in single player has nine pages again, not the ten of the first.
	frame(KEY_ESC);
	// Reading the event also clears it, which the next visit needs.
	EXPECT_EQ(events(), GS_EVENT_PREVIOUS_STATE);
	Game_mode = GM_NORMAL;
	open();
	EXPECT_EQ(gameplay_help_page_count(), 9);
	// The screen was left on page index 9, which nine pages do not have, so the remembered page
	// must be brought back into range.
	EXPECT_LT(gameplay_help_current_page(), 9);
}

TEST_F(GameplayHelpTest, EscapeLeavesSilentlyContinueWithItsSound)
{
	open();
	// Sounds from opening the screen must not count towards the commit sound, which Escape leaves
	// out and Ctrl+Enter plays once.
	input.sounds.clear();
	frame(KEY_ESC);
	EXPECT_EQ(events(), GS_EVENT_PREVIOUS_STATE);
	EXPECT_EQ(input.count(InterfaceSounds::COMMIT_PRESSED), 0);

	open();
	frame(KEY_CTRLED | KEY_ENTER);
	EXPECT_EQ(events(), GS_EVENT_PREVIOUS_STATE);
	EXPECT_EQ(input.count(InterfaceSounds::COMMIT_PRESSED), 1);
}

} // namespace
