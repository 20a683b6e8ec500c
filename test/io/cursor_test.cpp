/*
 * Runs the cursor manager on a clock moved by hand, with five recording functions in place of the
 * windowing library's cursor calls. Setup clears the log, starts the timer, writes the images and
 * installs the calls before the manager starts. The tests then load and show cursors, step doFrame
 * and read the log back. Log and Counter are file-wide because the calls are plain function
 * pointers that carry no context.
 */
#include "io/cursor.h"

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using io::mouse::Cursor;
using io::mouse::CursorManager;

namespace {

// In ticks of one microsecond, given the frequency of 1000000 passed with counter(); adding 150000
// moves time by 0.15 s.
uint64 Counter = 0;
uint64 counter()
{
	return Counter;
}

// Bitmaps: "arrow" is one 4x4 frame; "spin" three frames at 10 fps; "broken" three frames whose
// second frame's pixel data is corrupt, so it cannot be copied.
void write_cursor_images(bmtest::ImageFolder& folder)
{
	const auto frame = imgtest::png(imgtest::image::solid(4, 4, 0xFFFFFFFFu));
	folder.write("data/maps/arrow.png", frame);
	for (const char* name : {"spin", "broken"}) {
		folder.write_text(std::string("data/maps/") + name + ".eff", "$Type: png\n$Frames: 3\n$FPS: 10\n");
		for (int i = 0; i < 3; ++i) {
			char file[64];
			snprintf(file, sizeof(file), "data/maps/%s_%04d.png", name, i);
			folder.write(file, frame);
		}
	}
	// The image data starts after the signature (8), IHDR (25) and the IDAT length and type (8).
	auto corrupt = frame;
	// Bytes 41 and 42 are the zlib header of the pixel data. Signature and IHDR stay whole, so the
	// frame's size can still be read while its pixels cannot be decoded.
	corrupt[8 + 25 + 8] ^= 0xFF;
	corrupt[8 + 25 + 9] ^= 0xFF;
	folder.write("data/maps/broken_0001.png", corrupt);
	folder.rescan();
}

// What the windowing library was told.
struct CursorLog {
	int created = 0;
	int freed = 0;
	std::vector<SDL_Cursor*> set;
	// Starts true so that a log showing false proves the manager hid the cursor itself.
	bool shown = true;
	bool relative = false;
};
CursorLog Log;

SDL_Cursor* fake_create(SDL_Surface* surface, int hot_x, int hot_y)
{
	EXPECT_NE(surface, nullptr);
	EXPECT_EQ(hot_x, 0);
	EXPECT_EQ(hot_y, 0);
	++Log.created;
	// Each handle is its own heap byte, so frames made from identical images still compare as
	// different cursors. fake_free must get it back.
	return reinterpret_cast<SDL_Cursor*>(new char(0));
}
void fake_free(SDL_Cursor* cursor)
{
	++Log.freed;
	delete reinterpret_cast<char*>(cursor);
}
void fake_set(SDL_Cursor* cursor)
{
	Log.set.push_back(cursor);
}
int fake_show(int toggle)
{
	Log.shown = toggle == SDL_ENABLE;
	return toggle;
}
int fake_relative(SDL_bool enabled)
{
	Log.relative = enabled == SDL_TRUE;
	return 0;
}
// Positional: the order must match the members of CursorCalls.
const io::mouse::CursorCalls Fake_calls = {fake_create, fake_free, fake_set, fake_show, fake_relative};

class CursorTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Log = CursorLog();
		Counter = 1000000;
		timer_set_counter_source(counter, 1000000);
		timer_close();
		timer_init();
		Counter += 10000; // past the sentinel values of a stamp of now
		write_cursor_images(folder);
		io::mouse::setCursorCalls(&Fake_calls);
		saved_mode = gr_screen.mode;
		// Loading a cursor asserts in Stub mode, as FailedLoadsAddNothing checks.
		gr_screen.mode = GraphicsAPI::OpenGL;
		CursorManager::init();
	}
	void TearDown() override
	{
		// Must run while the fake calls are still installed, as the handles are heap bytes that
		// the real library could not free. One test has already shut the manager down by now, so a
		// second call has to be harmless.
		CursorManager::shutdown();
		io::mouse::setCursorCalls(nullptr);
		gr_screen.mode = saved_mode;
		Cmdline_nograb = false;
		timer_close();
		timer_set_counter_source(nullptr, 0);
	}

	bmtest::ImageFolder folder;
	GraphicsAPI saved_mode = GraphicsAPI::Stub;
};

} // namespace

TEST_F(CursorTest, StartsHiddenAndNotGrabbed)
{
	ASSERT_NE(CursorManager::get(), nullptr);
	EXPECT_FALSE(CursorManager::get()->isCursorShown());
	EXPECT_FALSE(Log.shown);
	EXPECT_FALSE(Log.relative);
	EXPECT_EQ(CursorManager::get()->getCurrentCursor(), nullptr);
}

TEST_F(CursorTest, GrabOnlyTakesEffectWhileHidden)
{
	auto* manager = CursorManager::get();
	manager->showCursor(true, true);
	EXPECT_TRUE(Log.shown);
	EXPECT_FALSE(Log.relative);
	manager->showCursor(false, true);
	EXPECT_FALSE(Log.shown);
	EXPECT_TRUE(Log.relative);

	manager->showCursor(true, false);
	Cmdline_nograb = true;
	manager->showCursor(false, true);
	EXPECT_FALSE(Log.shown);
	EXPECT_FALSE(Log.relative);
}

TEST_F(CursorTest, StatusStackRestoresThePreviousState)
{
	auto* manager = CursorManager::get();
	manager->showCursor(false, true);
	manager->pushStatus();
	manager->showCursor(true, false);
	EXPECT_TRUE(Log.shown);
	// popStatus returns the state being left, not the one it brings back.
	EXPECT_EQ(manager->popStatus(), CursorManager::Status(true, false));
	EXPECT_FALSE(manager->isCursorShown());
	EXPECT_FALSE(Log.shown);
	EXPECT_TRUE(Log.relative);
	EXPECT_THROW(manager->popStatus(), os::dialogs::AssertException);
}

TEST_F(CursorTest, SingleFrameCursorIsSetAtOnce)
{
	auto* manager = CursorManager::get();
	Cursor* cursor = manager->loadCursor("arrow");
	ASSERT_NE(cursor, nullptr);
	// Read now, since the cursor itself is not to be used after shutdown.
	const int handle = cursor->getBitmapHandle();
	EXPECT_TRUE(bm_is_valid(handle));
	EXPECT_EQ(Log.created, 1);
	manager->setCurrentCursor(cursor);
	EXPECT_EQ(manager->getCurrentCursor(), cursor);
	EXPECT_EQ(Log.set.size(), 1u);
	EXPECT_THROW(manager->setCurrentCursor(nullptr), os::dialogs::AssertException);

	CursorManager::shutdown();
	EXPECT_EQ(Log.freed, 1);
	EXPECT_FALSE(bm_is_valid(handle)) << "the cursor released its bitmap";
}

TEST_F(CursorTest, AnimatedCursorChangesFramesOnlyWhileShown)
{
	auto* manager = CursorManager::get();
	// One windowing cursor is made for each of the three frames, and none is set until doFrame
	// runs while shown.
	Cursor* cursor = manager->loadCursor("spin", true);
	ASSERT_NE(cursor, nullptr);
	EXPECT_EQ(Log.created, 3);
	manager->setCurrentCursor(cursor);
	EXPECT_TRUE(Log.set.empty());

	// Hidden: no frame changes.
	CursorManager::doFrame();
	EXPECT_TRUE(Log.set.empty());

	manager->showCursor(true);
	CursorManager::doFrame();
	ASSERT_EQ(Log.set.size(), 1u);
	CursorManager::doFrame();
	EXPECT_EQ(Log.set.size(), 1u);

	// At 10 fps a frame lasts 0.1 s, so 0.15 s falls in the second frame.
	Counter += 150000;
	CursorManager::doFrame();
	ASSERT_EQ(Log.set.size(), 2u);
	EXPECT_NE(Log.set[0], Log.set[1]);

	Counter += 200000; // 0.35 s: the animation loops back to its first frame
	CursorManager::doFrame();
	ASSERT_EQ(Log.set.size(), 3u);
	EXPECT_EQ(Log.set[2], Log.set[0]);
}

TEST_F(CursorTest, FailedLoadsAddNothing)
{
	auto* manager = CursorManager::get();
	EXPECT_EQ(manager->loadCursor("missing"), nullptr);

	// The first frame's cursor is created, the second frame fails, and the first is freed again:
	// one created, one freed.
	EXPECT_EQ(manager->loadCursor("broken", true), nullptr);
	EXPECT_EQ(Log.created, 1);
	EXPECT_EQ(Log.freed, 1);
	EXPECT_EQ(bmpman_count_bitmaps(), 0) << "the broken animation was released";

	EXPECT_THROW(manager->loadFromBitmap(99), os::dialogs::AssertException);
	gr_screen.mode = GraphicsAPI::Stub;
	EXPECT_THROW(manager->loadCursor("arrow"), os::dialogs::AssertException);
}

TEST_F(CursorTest, MovedCursorGivesUpItsBitmap)
{
	const int arrow = bm_load("arrow");
	Cursor source(arrow);
	// Were the handle left in source, both destructors would release the same bitmap.
	Cursor target(std::move(source));
	EXPECT_EQ(source.getBitmapHandle(), -1);
	EXPECT_EQ(target.getBitmapHandle(), arrow);
}
