/*
 * Drives the bitmap manager's console commands and checks the text they print, and for the flush
 * also the memory it frees. The tests run over the stub renderer, with images generated into a
 * temporary folder. SetUp puts a blank gr_screen in place of the global one before the stub fills
 * it, and TearDown puts the old one back.
 */
#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class BmConsoleTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_screen = gr_screen;
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_stub_init();
		folder = std::make_unique<bmtest::ImageFolder>();
	}
	void TearDown() override
	{
		// The folder goes first, so a manager it started closes while the stub's functions are
		// still in gr_screen.
		folder.reset();
		gr_screen = saved_screen;
	}
	static bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }
	screen saved_screen;
	std::unique_ptr<bmtest::ImageFolder> folder;
};

TEST_F(BmConsoleTest, UsedSlotsCountAFreshStore)
{
	const std::string out = test::run_console_command("bm_used");
	EXPECT_TRUE(has(out, "BmpMan Used Slots")) << out;
	EXPECT_TRUE(has(out, "  4096, NONE")) << out;
	EXPECT_TRUE(has(out, "  0000/4096, Total")) << out;
	EXPECT_TRUE(has(test::run_console_command("bm_used help"), "breakdown per filetype"));
}

TEST_F(BmConsoleTest, RamLimitIsSetAndShown)
{
	EXPECT_TRUE(has(test::run_console_command("bmpman ram 64"), "BmpMan limited to 64, MB's"));
	EXPECT_TRUE(has(test::run_console_command("bmpman ?"), "Max RAM allowed: 64.0 MB"));
	// Zero lifts the limit instead of allowing no memory, and status then reports it that way.
	EXPECT_TRUE(has(test::run_console_command("bmpman ram 0"), "!!BmpMan memory is unlimited!!"));
	EXPECT_TRUE(has(test::run_console_command("bmpman status"), "No RAM limit"));
	EXPECT_TRUE(has(test::run_console_command("bmpman"), "<BmpMan> No argument given"));
}

TEST_F(BmConsoleTest, FlushFreesAllButLockedPixels)
{
	folder->put("data/maps/held.png", imgtest::png(imgtest::image::solid(4, 4, 0x102030FFu)));
	folder->put("data/maps/idle.png", imgtest::png(imgtest::image::solid(8, 8, 0x102030FFu)));
	const int held = bm_load("held");
	const int idle = bm_load("idle");
	ASSERT_NE(bm_lock(held, 32, BMP_TEX_PLAIN), nullptr);
	ASSERT_NE(bm_lock(idle, 32, BMP_TEX_PLAIN), nullptr);
	bm_unlock(idle);
	const size_t held_bytes = bm_get_entry(held)->data_size;
	// At 32 bits the 4x4 image takes 64 bytes and the 8x8 one 256. Both are in memory here, since
	// unlocking keeps the pixels, and the flush takes the total from 320 to 64.
	ASSERT_GT(bm_texture_ram, held_bytes);

	const std::string out = test::run_console_command("bmpman flush");
	EXPECT_TRUE(has(out, "1 locked bitmaps kept their data")) << out;
	EXPECT_EQ(bm_texture_ram, held_bytes) << "only the locked bitmap keeps its pixels";
	EXPECT_TRUE(bm_is_valid(idle)) << "slots stay registered";
	bm_unlock(held);
	bm_release(held);
	bm_release(idle);
}

} // namespace
