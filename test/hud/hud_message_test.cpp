// Messages from their printing to the HUD's message lines and the scrollback screen, on a clock the
// test moves by hand and a font of 16 pixels a byte.

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "graphics/fixed_font.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "io/key.h"
#include "io/timer.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "scripting/hook_test_actions.h"
#include "test_util.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// Follows HUD text from the print calls to the two places that show it. A print adds to the
// history and to the gauge's buffer; the gauge wraps the buffer into pending lines and lets them
// into its active lines one a frame, while the scrollback screen lays the history out as lines of
// its own. Time stands still unless a test calls advance() or frame(), which move this counter and
// then refresh the frame time and Missiontime. History, buffer and scroll state are globals, so
// the fixtures reset them around each test.
uint64& fake_now()
{
	static uint64 now = 0;
	return now;
}
uint64 counter()
{
	return fake_now();
}

// The font and Lua helpers are members, so they are in place before SetUp and outlive TearDown.
// player_ dies with the fixture, which is why TearDown has to put the saved Player back.
class HudMessageTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		fake_now() = 1000000;
		// At 1000000 ticks a second one tick is a microsecond. The source is set before timer_init
		// so that the timer starts on the hand-moved clock.
		timer_set_counter_source(counter, 1000000);
		timer_close();
		timer_init();
		timestamp_unpause(true);
		timer_start_frame();
		advance(1000); // game time 0 is the "never" stamp
		timestamp_start_mission();
		// Moves mission time off 0 as well: the scrollback tests read a line time of 0 as the mark
		// of a wrapped continuation.
		advance(10);
		Game_mode = GM_NORMAL;
		saved_player_ = Player;
		Player = &player_;
		hud_init_msg_window();
		hud_clear_msg_buffer();
		hud_clear_last_message();
		gauge.initialize();
	}
	void TearDown() override
	{
		hud_init_msg_window();
		hud_clear_msg_buffer();
		// These laid-out lines are held apart from the history and need their own clearing.
		Msg_scrollback_lines.clear();
		Player = saved_player_;
		Game_mode = 0;
		timer_close();
		timer_set_counter_source(nullptr, 0);
	}

	static void advance(int ms)
	{
		// Milliseconds become microsecond ticks. The frame has to start before Missiontime is
		// read, or it would still hold the previous frame's time.
		fake_now() += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
		Missiontime = timestamp_get_mission_time();
	}
	// One HUD frame: the gauge takes the frame's messages, the render pass empties the buffer.
	void frame(int ms)
	{
		// Time moves first, so a message printed just before frame(10) is taken up 10 ms after its
		// printing.
		advance(ms);
		gauge.preprocess();
		hud_clear_msg_buffer();
	}
	static std::string text_of(const Hud_display_info& line) { return line.msg.text; }

	graphicstest::ScopedFixedFont font;
	hook_test::LuaActions lua;
	HudGaugeMessages gauge;
	player player_;

  private:
	player* saved_player_ = nullptr;
};

TEST_F(HudMessageTest, ALongSenderMessageWrapsUnderTheFirstCharacterAfterTheName)
{
	std::vector<std::pair<std::string, int>> hooked;
	lua.action(*scripting::hooks::OnHUDMessageReceived, [&] {
		hooked.emplace_back(hookvar::text_of("Text"), static_cast<int>(hookvar::number_of("SourceType")));
	});
	const std::string body = "Bandits inbound from the north, break off your attack run and form on me now, "
	                         "repeat, form on me";
	const std::string text = "Alpha 1: " + body;
	HUD_sourced_printf(HUD_team_get_source(0), "%s", text.c_str());
	ASSERT_EQ(hooked.size(), 1u);
	EXPECT_EQ(hooked[0], (std::pair<std::string, int>{text, 8}));
	ASSERT_EQ(Msg_scrollback_vec.size(), 1u);
	EXPECT_EQ(Msg_scrollback_vec[0].underline_width, 7 * 16) << "the sender's name is underlined";
	EXPECT_EQ(Msg_scrollback_vec[0].source, 8);

	// Calling this step alone, without preprocess, leaves the wrapped lines in pending_messages,
	// where they can be inspected.
	gauge.processMessageBuffer();
	const auto& lines = gauge.pending_messages;
	ASSERT_GE(lines.size(), 3u);
	std::string joined;
	for (size_t i = 0; i < lines.size(); ++i) {
		SCOPED_TRACE(lines[i].text);
		const int x = i == 0 ? 0 : 9 * 16; // under the "B" after "Alpha 1: "
		EXPECT_EQ(lines[i].x, x);
		EXPECT_EQ(lines[i].source, 8);
		// The first line has 613 pixels, room for 38 characters; the indented ones have 620 - 144
		// - 7 = 469, room for 29.
		EXPECT_LE(static_cast<int>(lines[i].text.size()) * 16, 620 - x - 7);
		// A break replaces exactly one space, so joining with single spaces must give the original
		// text back.
		joined += (i == 0 ? "" : " ") + lines[i].text;
	}
	EXPECT_EQ(joined, text);
	EXPECT_EQ(lines[0].text.rfind("Alpha 1: Bandits", 0), 0u);

	// A word wider than the window is cut where it overflows rather than stalling the wrap.
	gauge.pending_messages.clear();
	// Writing the buffer directly bypasses the history and the hook, and replaces the first
	// message so that it is not wrapped again. The 100 characters are 1600 pixels wide without a
	// space to break at.
	HUD_msg_buffer.assign(1, {TQX_string(100, 'x'), 0, 0});
	gauge.processMessageBuffer();
	std::string all;
	for (const auto& l : gauge.pending_messages) {
		EXPECT_LE(static_cast<int>(l.text.size()) * 16, 620 - 7);
		all += l.text;
	}
	EXPECT_EQ(all, std::string(100, 'x'));
}

TEST_F(HudMessageTest, OneLineEntersPerFrameOnceTheScrollIsDoneAndEachLives14000ms)
{
	for (int i = 0; i < 5; ++i) {
		HUD_printf("Message %d", i);
	}
	std::map<std::string, int> entered;
	std::map<std::string, int> left;
	int t = 0;
	// The limit of 2000 frames, 20 s of game time, ends the loop if a line never leaves.
	for (int f = 0; f < 2000 && left.size() < 5; ++f) {
		bool settled = true;
		std::vector<std::string> was;
		// The state before the frame is kept for two checks: whether scrolling was over when a
		// line entered, and which lines have gone since. An empty window counts as settled.
		for (const auto& l : gauge.active_messages) {
			settled = settled && l.y == l.target_y;
			was.push_back(text_of(l));
		}
		frame(10);
		t += 10;
		int new_lines = 0;
		for (const auto& l : gauge.active_messages) {
			// Lines scroll towards smaller y and must not overshoot their target.
			EXPECT_GE(l.y, l.target_y);
			if (!entered.count(text_of(l))) {
				entered[text_of(l)] = t;
				++new_lines;
				EXPECT_TRUE(settled) << text_of(l) << " entered while the window still scrolled";
			}
		}
		EXPECT_LE(new_lines, 1) << "one line a frame";
		for (const auto& w : was) {
			bool still = false;
			for (const auto& l : gauge.active_messages) {
				still = still || text_of(l) == w;
			}
			if (!still) {
				left[w] = t;
			}
		}
	}
	ASSERT_EQ(entered.size(), 5u);
	ASSERT_EQ(left.size(), 5u);
	int previous = 0;
	for (int i = 0; i < 5; ++i) {
		const std::string name = "Message " + std::to_string(i);
		EXPECT_GT(entered[name], previous) << "in order";
		// Into an empty window a line comes without a scroll; after that a scroll of 9 pixels takes
		// three steps of 30 ms.
		EXPECT_GE(entered[name] - previous, i < 2 ? 10 : 60);
		previous = entered[name];
		// The lifetime can be compared exactly because 14000 is a multiple of the 10 ms frame.
		EXPECT_EQ(left[name] - entered[name], 14000) << name;
	}
}

TEST_F(HudMessageTest, ALineExpiresOnTimeEvenWhileItIsStillScrolling)
{
	gauge.initScrollTime(60000);
	HUD_printf("first");
	frame(10);
	HUD_printf("second");
	frame(10); // "first" takes one step and then waits a minute for the next
	ASSERT_EQ(gauge.active_messages.size(), 2u);
	// "first" entered one frame before "second", so the two are now 13990 and 13980 ms old. The
	// next 10 ms bring "first" to 14000 and the 10 ms after that do the same for "second".
	frame(13980);
	ASSERT_EQ(gauge.active_messages.size(), 2u);
	for (const auto& l : gauge.active_messages) {
		EXPECT_LT(l.target_y, l.y) << "still scrolling";
	}
	frame(10);
	ASSERT_EQ(gauge.active_messages.size(), 1u);
	EXPECT_EQ(text_of(gauge.active_messages[0]), "second");
	frame(10);
	EXPECT_TRUE(gauge.active_messages.empty());
}

TEST_F(HudMessageTest, WithTheCommMenuOpenNoLineShowsButTheLinesStillAge)
{
	// Drawing a line selects the gauge's white; the HUD's default colour is set before any line.
	const auto drew_a_line = [this] {
		// A colour that the gauge does not use is set first, so finding white afterwards proves
		// that a line was drawn.
		gr_init_color(&gr_screen.current_color, 1, 2, 3);
		gauge.render(0.01f);
		return gr_screen.current_color.red == 255 && gr_screen.current_color.blue == 255;
	};
	HUD_printf("Hostiles closing");
	frame(10);
	ASSERT_EQ(gauge.active_messages.size(), 1u);
	EXPECT_TRUE(drew_a_line());
	player_.flags |= PLAYER_FLAGS_MSG_MODE;
	EXPECT_FALSE(drew_a_line()) << "hidden by the comm menu";
	gauge.initHiddenByCommsMenu(false);
	EXPECT_TRUE(drew_a_line());
	gauge.initHiddenByCommsMenu(true);
	frame(14000);
	EXPECT_TRUE(gauge.active_messages.empty()) << "expired behind the menu";
	// The menu is closed again so that drawing nothing can be put down to the empty window alone.
	player_.flags = 0;
	EXPECT_FALSE(drew_a_line());
}

TEST_F(HudMessageTest, WhatReachesTheHistoryTheGaugeAndTheHook)
{
	int hooked = 0;
	lua.action(*scripting::hooks::OnHUDMessageReceived, [&] { ++hooked; });
	// Each case gives the number of history entries, buffered messages and hook calls that one
	// print should cause. The print functions are plain pointers, so their lambdas cannot capture
	// anything.
	struct Case {
		const char* name;
		void (*print)();
		size_t history, buffer;
		int hooks;
	};
	const Case cases[] = {
		{"formatted", [] { HUD_printf("%d%%", 50); }, 1, 1, 1},
		{"empty", [] { hud_sourced_print(0, ""); }, 0, 0, 0},
		{"empty format", [] { HUD_sourced_printf(HUD_SOURCE_IMPORTANT, "%s", ""); }, 0, 0, 0},
		{"history only", [] { HUD_add_to_scrollback("Objective complete", HUD_SOURCE_SATISFIED); }, 1, 0, 0},
		{"history only, empty", [] { HUD_add_to_scrollback("", 0); }, 0, 0, 0},
		{"outside text", [] { hud_sourced_print(HUD_SOURCE_NETPLAYER, "100%s %n %d"); }, 1, 1, 1},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// The expected counts are absolute, so history, buffer and hook count start from zero for
		// each case.
		hud_init_msg_window();
		hud_clear_msg_buffer();
		hooked = 0;
		c.print();
		EXPECT_EQ(Msg_scrollback_vec.size(), c.history);
		EXPECT_EQ(HUD_msg_buffer.size(), c.buffer);
		EXPECT_EQ(hooked, c.hooks);
	}
	// Reads what the last case left behind, so "outside text" has to stay at the end of the table.
	EXPECT_EQ(HUD_msg_buffer[0].text, "100%s %n %d") << "outside text is never a format";
	EXPECT_EQ(Msg_scrollback_vec[0].time, Missiontime);

	// A client drops what it prints before it is in the mission.
	net_player me;
	net_player* saved = Net_player;
	Net_player = &me;
	Game_mode = GM_MULTIPLAYER;
	hud_init_msg_window();
	me.state = NETPLAYER_STATE_POST_DATA_ACK;
	HUD_printf("early");
	HUD_sourced_printf(0, "early");
	EXPECT_TRUE(Msg_scrollback_vec.empty());
	me.state = NETPLAYER_STATE_IN_MISSION;
	HUD_printf("in time");
	EXPECT_EQ(Msg_scrollback_vec.size(), 1u);
	// me is a local, so the global pointer must be restored before the test returns. The checks
	// above are EXPECTs, which do not leave the test early.
	Net_player = saved;
	Game_mode = GM_NORMAL;
}

TEST_F(HudMessageTest, TheFixedMessageShowsForItsDurationOrUntilReset)
{
	color green;
	gr_init_color(&green, 0, 255, 0);
	HUD_fixed_printf(0.0f, green, "%s", "Viewing from self");
	EXPECT_STREQ(HUD_fixed_text.text, "Viewing from self");
	// The colour is stored packed, with red in the high byte, green in the middle and blue in the
	// low one.
	EXPECT_EQ(HUD_fixed_text.color, 0x00ff00);
	advance(100000);
	EXPECT_FALSE(timestamp_elapsed(HUD_fixed_text.end_time)) << "0 s: until reset";
	HUD_fixed_printf_reset();
	EXPECT_TRUE(timestamp_elapsed(HUD_fixed_text.end_time));

	// The text is cut to 255 characters rather than refused.
	HUD_fixed_printf(2.5f, green, "%s", std::string(400, 'y').c_str());
	EXPECT_EQ(strlen(HUD_fixed_text.text), 255u);
	// 2.5 s are 2500 ms: still shown at 2490, over at exactly 2500.
	advance(2490);
	EXPECT_FALSE(timestamp_elapsed(HUD_fixed_text.end_time));
	advance(10);
	EXPECT_TRUE(timestamp_elapsed(HUD_fixed_text.end_time));

	HUD_fixed_printf(0.0f, green, "%s", "kept");
	Netgame.game_state = 0;
	Game_mode = GM_MULTIPLAYER;
	// In multiplayer with this game state the print is ignored, so the earlier text survives.
	HUD_fixed_printf(0.0f, green, "%s", "outside the mission");
	Game_mode = GM_NORMAL;
	EXPECT_STREQ(HUD_fixed_text.text, "kept");
	hud_init_msg_window();
	EXPECT_TRUE(timestamp_elapsed(HUD_fixed_text.end_time)) << "a mission start hides it";
}

TEST_F(HudMessageTest, TheTalkingHeadFollowsThePlayingMessageUntilItsAnimationEnds)
{
	bmtest::ImageFolder bitmaps;
	HudGaugeTalkingHead head;
	{
		test::ReportCapture capture;
		// The load is meant to fail: it leaves the gauge without a frame, which the first render
		// below depends on.
		head.initBitmaps("no-such-head-frame");
		EXPECT_NE(capture.reports().find("Could not load in ani: no-such-head-frame"), std::string::npos);
	}
	generic_anim anim;
	anim.num_frames = 10;
	anim.total_time = 2.0f;
	const bool saved_loop = Always_loop_head_anis;
	const bool saved_suffix = Use_newer_head_ani_suffix;
	Always_loop_head_anis = false;
	Use_newer_head_ani_suffix = false;
	Playing_messages[0] = pmessage();
	Playing_messages[0].id = 7;
	Playing_messages[0].play_anim = true;
	Playing_messages[0].anim_data = &anim;
	Num_messages_playing = 1;

	head.initialize();
	head.render(0.016f);
	EXPECT_EQ(head.msg_id, -1) << "without its frame the gauge draws and follows nothing";

	// Setting the frame number by hand is enough for the gauge to count its frame as loaded.
	head.Head_frame.first_frame = 1;
	head.render(0.016f);
	EXPECT_EQ(head.msg_id, 7);
	EXPECT_EQ(head.head_anim, &anim);
	// The same message is not taken up again while it is current.
	anim.done_playing = 1;
	head.render(0.016f);
	EXPECT_EQ(head.msg_id, -1);
	EXPECT_EQ(head.head_anim, nullptr);
	EXPECT_FALSE(Playing_messages[0].play_anim) << "the finished head is no longer wanted";

	// Newer heads start at a random frame.
	Use_newer_head_ani_suffix = true;
	// A negative time cannot be a valid start, so the range check below shows that the gauge chose
	// a new one. play_anim has to be set again because the finished head cleared it.
	anim.anim_time = -1.0f;
	Playing_messages[0].play_anim = true;
	Playing_messages[0].id = 8;
	head.render(0.016f);
	EXPECT_EQ(head.msg_id, 8);
	EXPECT_GE(anim.anim_time, 0.0f);
	EXPECT_LT(anim.anim_time, 2.0f);
	// Ten frames in 2 s last 0.2 s each, so a start on a frame boundary divides to a whole number,
	// as 1.4 s gives 7.
	const float frame = anim.anim_time / 0.2f;
	EXPECT_FLOAT_EQ(frame, std::round(frame));

	// The gauge and Playing_messages both point at the local anim, so they are reset before it
	// goes out of scope.
	head.initialize();
	EXPECT_EQ(head.msg_id, -1);
	Num_messages_playing = 0;
	Playing_messages[0] = pmessage();
	Always_loop_head_anis = saved_loop;
	Use_newer_head_ani_suffix = saved_suffix;
}

// Adds the scrollback screen's globals to the message fixture. In Scrollback_mode, 0 is the
// messages page and 2 the objectives; the tests use the 640 layout, with a list 496 pixels wide
// and 269 high.
class ScrollbackTest : public HudMessageTest {
  protected:
	void SetUp() override
	{
		HudMessageTest::SetUp();
		gr_screen.res = GR_640;
		scrollback::Scrollback_mode = 0;
	}
	void TearDown() override
	{
		scrollback::Scrollback_mode = 2;
		scrollback::Scroll_offset = 0;
		HudMessageTest::TearDown();
	}
	static void open_messages()
	{
		// The order matters: the lines must exist before their total height can be queried, and
		// the reset needs that height to find the newest lines.
		hud_initialize_scrollback_lines();
		scrollback::Scrollback_mode = 0;
		scrollback::Scroll_max = hud_query_scrollback_size();
		hud_scroll_reset();
	}
};

TEST_F(ScrollbackTest, A4000CharacterMessageScrollsBack)
{
	std::string text = "Alpha 1:";
	while (text.size() < 4000) {
		// Numbers of one or two digits vary the word length, so breaks fall at different columns.
		text += " word" + std::to_string(text.size() % 97);
	}
	// Takes entry 0 of the list, so the long message starts at entry 1.
	HUD_printf("Before");
	HUD_sourced_printf(HUD_team_get_source(0), "%s", text.c_str());
	open_messages();
	// 496 pixels hold 31 bytes: well over a hundred lines, each within the list.
	ASSERT_GT(Msg_scrollback_lines.size(), 120u);
	std::string joined;
	for (size_t i = 1; i < Msg_scrollback_lines.size(); ++i) {
		const line_node& l = Msg_scrollback_lines[i];
		EXPECT_LE(static_cast<int>(l.text.size()) * 16, 496);
		EXPECT_EQ(l.time == 0, i > 1) << "the first line keeps the time";
		// y is the gap below a line: 1 pixel inside a message and a third of the font height, 5,
		// after its last line.
		EXPECT_EQ(l.y, i + 1 == Msg_scrollback_lines.size() ? 16 / 3 : 1);
		joined += (i == 1 ? "" : " ") + l.text;
	}
	EXPECT_EQ(joined, text);
	EXPECT_EQ(Msg_scrollback_lines[1].underline_width, 7 * 16);

	const int max = hud_get_scroll_max_pos();
	EXPECT_GT(max, 100);
	EXPECT_EQ(scrollback::Scroll_offset, max) << "opens on the newest lines";
	hud_page_scroll_list(0);
	EXPECT_EQ(scrollback::Scroll_offset, max) << "page down at the bottom keeps the offset";
	hud_page_scroll_list(1);
	// Lines of 16 + 1 pixels: the last line starting at least the list's 269 pixels higher up.
	EXPECT_EQ(scrollback::Scroll_offset, max - 16);
	hud_scroll_list(1);
	EXPECT_EQ(scrollback::Scroll_offset, max - 17);
	// Twenty pages of 16 lines exceed the whole list, so the offset must stop at 0.
	for (int i = 0; i < 20; ++i) {
		hud_page_scroll_list(1);
	}
	EXPECT_EQ(scrollback::Scroll_offset, 0);
	hud_scroll_list(1);
	EXPECT_EQ(scrollback::Scroll_offset, 0);
}

TEST_F(ScrollbackTest, HiddenLinesAreKeptButNeverShownOrCounted)
{
	// Empty history: nothing to scroll either way.
	open_messages();
	EXPECT_EQ(scrollback::Scroll_max, 0);
	EXPECT_EQ(hud_get_scroll_max_pos(), 0);
	hud_scroll_list(1);
	hud_scroll_list(0);
	EXPECT_EQ(scrollback::Scroll_offset, 0);

	HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", "for the record only");
	HUD_printf("shown");
	open_messages();
	ASSERT_EQ(Msg_scrollback_vec.size(), 2u);
	EXPECT_EQ(hud_query_scrollback_size(), 16) << "one visible line, less its spacing";
	// Forty more lines would overflow the 269 pixels if hidden ones were counted.
	for (int i = 0; i < 40; ++i) {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", "hidden");
	}
	// The laid-out lines do not follow the history by themselves; the page is opened again to
	// include the new messages.
	open_messages();
	EXPECT_EQ(hud_query_scrollback_size(), 16);
	EXPECT_EQ(hud_get_scroll_max_pos(), 0);
}

TEST_F(ScrollbackTest, TheScreenOpensPagesAndLeavesByItsKeys)
{
	bmtest::ImageFolder bitmaps;
	bitmaps.put("data/interface/MissionLog-m.png", imgtest::png(imgtest::image::solid(640, 480, 0xffffffff), 1));
	test::ScopedStateMachine machine;
	test::ScopedStateMachine::run([] { gameseq_set_state(GS_STATE_MISSION_LOG_SCROLLBACK); });
	// Sixty lines are far taller than the list, which gives the paging keys something to scroll.
	for (int i = 0; i < 60; ++i) {
		HUD_printf("Line %d", i);
	}
	HUD_sourced_printf(HUD_SOURCE_FAILED, "%s", "Objective failed");
	mission_log_init();
	key_init();
	// One press and release followed by one frame, so each call is handled as a single keystroke.
	const auto type = [](int key) {
		key_mark(static_cast<unsigned int>(key), 1, 0);
		key_mark(static_cast<unsigned int>(key), 0, 0);
		hud_scrollback_do_frame(0.016f);
	};
	scrollback::Scrollback_mode = 2;
	hud_scrollback_init();
	EXPECT_EQ(scrollback::Scroll_offset, 0);
	type(KEY_TAB);
	EXPECT_EQ(scrollback::Scrollback_mode, 0) << "objectives, then messages";
	const int newest = hud_get_scroll_max_pos();
	EXPECT_GT(newest, 0);
	EXPECT_EQ(scrollback::Scroll_offset, newest);
	type(KEY_PAGEUP);
	EXPECT_LT(scrollback::Scroll_offset, newest);
	type(KEY_TAB);
	EXPECT_EQ(scrollback::Scrollback_mode, 1);
	// Left steps back from 1 to 0 and then wraps round to 2, the reverse of Tab.
	type(KEY_LEFT);
	type(KEY_LEFT);
	EXPECT_EQ(scrollback::Scrollback_mode, 2);
	// Empties the event queue, so that the event read next can only come from Escape.
	while (gameseq_get_event() != -1) {
	}
	type(KEY_ESC);
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_PREVIOUS_STATE);
	hud_scrollback_close();
	key_close();

	// The mode survives until the next visit.
	hud_scrollback_init();
	EXPECT_EQ(scrollback::Scrollback_mode, 2);
	hud_scrollback_close();
}

} // namespace
