// Mask-region menus and the training menu: "menu.tbl" sections, keys, clicks and Escape.

#include <random>

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "gamesequence/gamesequence.h"
#include "graphics/fixed_font.h"
#include "menuui/snazzyui.h"
#include "menuui/trainingmenu.h"
#include "osapi/dialogs.h"
#include "test_util.h"
#include "ui/ui_fixture.h"

namespace {

// The [Training Menu] section has one region more than the array of three in the first test, and
// the sections around it show where reading starts and stops. A region line gives text, mask value
// and key.
constexpr const char* Menu_table = R"([MAIN]
main.png mainmask.png
"First" 1 f
[Training Menu] ; names match without regard to case
TrainPic TrainMask
"Start" 1 s ; a comment after a region
"Stats" 2 S
"Back" 3 b
"Extra" 4 e
[Other]
"Later" 5 l
)";

class SnazzyTest : public ::testing::Test {
  protected:
	SnazzyTest()
	{
		images.write_text("data/tables/menu.tbl", Menu_table);
		images.rescan();
		snazzy_flush();
	}
	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
};

TEST_F(SnazzyTest, ASectionGivesPicturesAndRegionsUpToTheCallersArray)
{
	char bkg[32], mask[32];
	menu_region regions[3];
	int n = 0;
	read_menu_tbl("TRAINING MENU", bkg, mask, regions, &n, 1, 3);
	EXPECT_STREQ(bkg, "TrainPic");
	EXPECT_STREQ(mask, "TrainMask");
	ASSERT_EQ(n, 3) << "the fourth region is beyond the array";
	EXPECT_STREQ(regions[0].text, "Start");
	EXPECT_EQ(regions[1].mask, 2);
	// The key keeps the case it has in the table. The next test shows that a typed key matches a
	// region key of either case.
	EXPECT_EQ(regions[1].key, 'S');
	EXPECT_EQ(regions[0].click_sound.value, interface_snd_id(InterfaceSounds::IFACE_MOUSE_CLICK).value);

	// n still holds 3 and bkg the last picture name here, so a section that is not in the table
	// must overwrite both.
	read_menu_tbl("NOWHERE", bkg, mask, regions, &n, 0, 3);
	EXPECT_EQ(n, 0);
	EXPECT_STREQ(bkg, "");
}

TEST_F(SnazzyTest, KeysClicksAndEscapeChooseRegions)
{
	// One byte per pixel, row after row: the strip from x 100 to 199 reads 2 and the rest 0. No
	// pixel holds 1, so region "One" can be chosen only by its key.
	std::vector<ubyte> data(640 * 480, 0);
	for (int x = 100; x < 200; ++x) {
		for (int y = 0; y < 480; ++y) {
			data[y * 640 + x] = 2;
		}
	}
	menu_region regions[2];
	snazzy_menu_add_region(&regions[0], "One", 1, 'o', interface_snd_id());
	snazzy_menu_add_region(&regions[1], "Two", 2, 'S', InterfaceSounds::IFACE_MOUSE_CLICK);
	int action = 0;
	struct Case {
		int key;
		int expected;
		int action;
	};
	input.move(150, 10);
	// The pointer stays over region 2 throughout, so KEY_O returning 1 shows that a key goes
	// before the pointer. Key 0 types nothing and leaves just the hover: pixel 10 * 640 + 150
	// holds 2, and the action is SNAZZY_OVER.
	for (const Case c : {Case{KEY_S, 2, SNAZZY_CLICKED}, Case{KEY_O, 1, SNAZZY_CLICKED},
	                     Case{KEY_ESC, ESC_PRESSED, SNAZZY_CLICKED}, Case{0, 2, SNAZZY_OVER}}) {
		SCOPED_TRACE(c.key);
		if (c.key != 0) {
			input.type(c.key);
		}
		const int r = snazzy_menu_do(data.data(), 640, 480, 2, regions, &action);
		EXPECT_EQ(action, c.action);
		EXPECT_EQ(r, c.expected);
	}
	// A release over the region chooses it.
	input.press();
	// A frame has to run between press and release so that the menu meets the button down first;
	// the choice comes in the frame after the release.
	snazzy_menu_do(data.data(), 640, 480, 2, regions, &action);
	input.release();
	EXPECT_EQ(snazzy_menu_do(data.data(), 640, 480, 2, regions, &action), 2);
	EXPECT_EQ(action, SNAZZY_CLICKED);
	EXPECT_GE(input.count(InterfaceSounds::IFACE_MOUSE_CLICK), 2);
	// Outside the mask the pixel reads 255.
	input.move(700, 10);
	EXPECT_EQ(snazzy_menu_do(data.data(), 640, 480, 2, regions, &action), -1);
}

TEST_F(SnazzyTest, TheTrainingMenuReturnsOnBackAndRegionZeroIsFatal)
{
	imgtest::image mask = imgtest::image::solid(640, 480, 0x030303ff);
	for (int x = 0; x < 64; ++x) {
		for (int y = 0; y < 480; ++y) {
			uint8_t* p = mask.at(x, y);
			p[0] = p[1] = p[2] = 0;
		}
	}
	images.write("data/interface/TrainPic.png", imgtest::png(imgtest::image::solid(320, 240, 0x000000ff)));
	images.write("data/interface/TrainMask.png", imgtest::png(mask, 1));
	images.rescan();
	test::ScopedStateMachine machine;

	// The first frame sets the menu up and flushes the keys.
	training_menu_do_frame(0.0f);
	EXPECT_EQ(gameseq_get_event(), -1);
	input.type(KEY_ESC);
	training_menu_do_frame(0.0f);
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_MAIN_MENU);
	input.type(KEY_B);
	training_menu_do_frame(0.0f);
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_MAIN_MENU) << "region 3";
	input.type(KEY_S);
	training_menu_do_frame(0.0f);
	EXPECT_EQ(gameseq_get_event(), -1) << "region 1 does nothing";

	// A menu whose region 0 is chosen ends the program.
	training_menu_close();
	// The table is swapped while the menu is closed, so the next frame sets the menu up again from
	// this text. KEY_Z is typed only after that frame, because the setup would flush it.
	images.write_text("data/tables/menu.tbl", "[TRAINING MENU]\nTrainPic TrainMask\n\"Zero\" 0 z\n");
	images.rescan();
	training_menu_do_frame(0.0f);
	input.type(KEY_Z);
	try {
		training_menu_do_frame(0.0f);
		FAIL() << "no error";
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("Unknown option 0 in training menu screen"), std::string::npos);
	}
	training_menu_close();
}

TEST_F(SnazzyTest, FuzzedTablesNeverCrash)
{
	std::mt19937 rng(17);
	const std::string alphabet = "[]\";, \tabc019\n\n\n";
	char bkg[32], mask[32];
	menu_region regions[3];
	for (int round = 0; round < 200; ++round) {
		std::string text;
		const int len = static_cast<int>(rng() % 400);
		for (int i = 0; i < len; ++i) {
			// One character in eight may be any byte, zero included. The others come from the
			// alphabet, where newline fills three of sixteen places, so that the text breaks into
			// many short lines.
			text += (rng() % 8 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
		}
		images.write_text("data/tables/menu.tbl", "[abc]\n" + text);
		images.rescan();
		// Starting from -1 proves that the reader sets the count itself, even in a round where it
		// throws.
		int n = -1;
		try {
			read_menu_tbl("abc", bkg, mask, regions, &n, 0, 3);
		} catch (const os::dialogs::ErrorException& e) {
			EXPECT_NE(std::string(e.what()).find("menu.tbl("), std::string::npos) << e.what();
		}
		EXPECT_GE(n, 0);
		EXPECT_LE(n, 3);
		EXPECT_LT(strlen(bkg), 32u);
	}
}

} // namespace
