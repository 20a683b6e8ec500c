/*
 * Drives the multiplayer chat box by adding, sending and recalling lines, and checks what lands in
 * the shared Brief_chat list and in the input text. The fixture puts a host in player slot 0 and a
 * connected client in slot 3, then opens the box, so each test begins with an open, empty one.
 * Sender names come from the player table, which therefore has to be filled before lines are added
 * and is cleared only after the box is closed.
 */
#include <gtest/gtest.h>

#include <string>

#include "bmpman/bitmap_fixture.h"
#include "globalincs/systemvars.h"
#include "graphics/fixed_font.h"
#include "missionui/chatbox.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "ui/ui_fixture.h"

namespace {

// A pause-layout chat box (no background art) of a host with one other player connected, in a
// font of 16 pixels a character: the text area of 362 pixels holds 22 characters.
class ChatBoxTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		folder_.put("data/interface/MPPause-m.png", imgtest::png(imgtest::image::solid(640, 480, 0xffffffff), 1));
		saved_mode_ = Game_mode;
		Game_mode = GM_MULTIPLAYER;
		// Resetting the whole table leaves slots 0 and 3 as the connected ones, which is why a
		// line from slot 5 can serve as one from an absent player.
		for (auto& np : Net_players) {
			np.init();
		}
		strcpy(me_.callsign, "Host");
		strcpy(other_.callsign, "Wing");
		Net_players[0].m_player = &me_;
		Net_players[0].flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER | NETINFO_FLAG_GAME_HOST;
		Net_players[3].m_player = &other_;
		Net_players[3].flags = NETINFO_FLAG_CONNECTED;
		Net_player = &Net_players[0];
		ASSERT_EQ(chatbox_create(CHATBOX_FLAG_MULTI_PAUSED), 0);
	}
	void TearDown() override
	{
		// A second box is refused while one is open, so leaving this one open would make the next
		// test's SetUp fail.
		chatbox_close();
		for (auto& np : Net_players) {
			np.init();
		}
		Net_player = nullptr;
		Game_mode = saved_mode_;
	}

	// Members are destroyed after TearDown has run, so the images, input and font are still there
	// while the box closes.
	bmtest::ImageFolder folder_;
	uitest::ScopedUiInput input_;
	graphicstest::ScopedFixedFont font_;
	player me_, other_;
	int saved_mode_ = 0;
};

TEST_F(ChatBoxTest, LinesFromSendersOutsideThePlayerTableAreDropped)
{
	for (int sender : {-1, 12, 99, 5 /* not connected */}) {
		chatbox_add_line("spoofed", sender, 1);
	}
	EXPECT_TRUE(Brief_chat.empty());
	chatbox_add_line("hello", 3, 1);
	ASSERT_EQ(Brief_chat.size(), 1u);
	EXPECT_EQ(Brief_chat[0].player_id, 3);
	EXPECT_STREQ(Brief_chat[0].callsign, "Wing");
	EXPECT_STREQ(Brief_chat[0].text, "hello");
	EXPECT_EQ(chatbox_create(CHATBOX_FLAG_MULTI_PAUSED), -1) << "one box at a time";
}

TEST_F(ChatBoxTest, AMessageShowsAtMostFourLinesAndTheSixtyFirstLinePushesOutTheOldest)
{
	const std::string long_text(200, 'x');
	std::string words;
	// Thirty pieces of six characters make 180 characters, which need at least nine lines of 22,
	// so it is the limit of four that ends the message.
	for (int i = 0; i < 30; ++i) {
		words += "word" + std::to_string(i % 10) + " ";
	}
	chatbox_add_line(words.c_str(), 3, 1);
	ASSERT_EQ(Brief_chat.size(), 4u);
	EXPECT_FALSE(Brief_chat[0].indent);
	for (int i = 1; i < 4; ++i) {
		// Continuation lines are marked by the indent and carry no name; the sender stands on the
		// first line alone.
		EXPECT_TRUE(Brief_chat[static_cast<size_t>(i)].indent);
		EXPECT_STREQ(Brief_chat[static_cast<size_t>(i)].callsign, "");
	}
	chatbox_clear();
	for (int i = 0; i < 61; ++i) {
		chatbox_add_line(("line " + std::to_string(i)).c_str(), 3, 0);
	}
	ASSERT_EQ(Brief_chat.size(), 60u);
	EXPECT_STREQ(Brief_chat.front().text, "line 1");
	EXPECT_STREQ(Brief_chat.back().text, "line 60");
}

TEST_F(ChatBoxTest, SentLinesAreRecalledNewestFirst)
{
	chatbox_send_msg("first");
	chatbox_send_msg("second");
	chatbox_send_msg("second");
	ASSERT_EQ(chatbox_recall_count(), 2) << "a repeat of the newest line is stored once";
	EXPECT_STREQ(chatbox_recall_line(0), "second");
	chatbox_recall_up();
	EXPECT_EQ(chatbox_input_text(), "second");
	chatbox_recall_up();
	EXPECT_EQ(chatbox_input_text(), "first");
	// Going up at the oldest line does not move the position any further, so a single step down
	// reaches "second" again.
	chatbox_recall_up();
	EXPECT_EQ(chatbox_input_text(), "first") << "the oldest line again";
	chatbox_recall_down();
	EXPECT_EQ(chatbox_input_text(), "second");
	chatbox_recall_down();
	EXPECT_EQ(chatbox_input_text(), "") << "past the newest the box empties";
	// The repeat that recall leaves out is still shown in the chat: two lines to recall, three on
	// display.
	ASSERT_EQ(Brief_chat.size(), 3u) << "each sent line shows as the host's";
	EXPECT_STREQ(Brief_chat[0].callsign, "Host");
}

} // namespace
