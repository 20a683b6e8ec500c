/*
 * Checks the bitmap manager from handle allocation through loading, locking and paging to release,
 * with a stub in place of a real renderer. The tests generate their images, load them by bare name
 * and then look at the returned handles, the slot entries and the global byte count
 * bm_texture_ram. Refusals are mostly told apart by their log line or warning, which is why such
 * calls go through LogCapture::run. The screen, the colour guns and the manager are global, so
 * SetUp saves state before the stub overwrites it and tests that need other settings change it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"

namespace {

using os::dialogs::AssertException;

// The bitmap manager over the stub backend, in a game folder of generated images.
class BmpmanTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_screen = gr_screen;
		// The order matters, as TearDown reads these back by index: the three screen guns, then
		// the three texture guns.
		saved_guns = {Gr_red, Gr_green, Gr_blue, Gr_t_red, Gr_t_green, Gr_t_blue};
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_stub_init();
		folder = std::make_unique<bmtest::ImageFolder>();
	}
	void TearDown() override
	{
		// Closes a manager the folder started while gr_screen still holds the stub's functions.
		folder.reset();
		gr_screen = saved_screen;
		Gr_red = saved_guns[0], Gr_green = saved_guns[1], Gr_blue = saved_guns[2];
		Gr_t_red = saved_guns[3], Gr_t_green = saved_guns[4], Gr_t_blue = saved_guns[5];
		bm_set_low_mem(0);
	}

	// Rescans on each call, so the image can be loaded straight away.
	void put_png(const std::string& name, int w = 4, int h = 4, uint32_t rgba = 0x204060FFu)
	{
		folder->put("data/maps/" + name + ".png", imgtest::png(imgtest::image::solid(w, h, rgba)));
	}
	// An EFF list of frames PNG frames, of which only the first `present` files exist.
	void put_eff(const std::string& name, int frames, int fps, int present = -1)
	{
		std::string text = "$Type: png\n$Frames: " + std::to_string(frames) + "\n";
		// With fps 0 the list has no $FPS line, which leaves the rate to the loader's default.
		if (fps > 0) {
			text += "$FPS: " + std::to_string(fps) + "\n";
		}
		folder->write_text("data/maps/" + name + ".eff", text);
		// The default of -1 writes a file for each listed frame, while 0 writes none and leaves a
		// list without images. Frame files count from zero: blink_0000.png, blink_0001.png and so
		// on.
		for (int i = 0; i < (present < 0 ? frames : present); ++i) {
			char file[64];
			snprintf(file, sizeof(file), "data/maps/%s_%04d.png", name.c_str(), i);
			folder->write(file, imgtest::png(imgtest::image::solid(4, 4, 0xFF0000FFu)));
		}
		// One rescan at the end covers the list and its frames, as write() alone does not show
		// them to the file system.
		folder->rescan();
	}

	std::unique_ptr<bmtest::ImageFolder> folder;
	screen saved_screen;
	std::vector<color_gun> saved_guns;
};

// A handle holds the block in its upper 16 bits and the index within the block below, so block 1
// starts at 1 << 16 = 65536. A block has 4096 slots, indexes 0 to 4095.
TEST_F(BmpmanTest, HandlesFillBlocksInOrderAndBlocksAreAddedOnDemand)
{
	put_png("tile");
	EXPECT_EQ(bmpman_count_available_slots(), 4096);
	// Leaves just the slots 4094 and 4095 free in block 0, one too few for the run of three asked
	// for next.
	for (int i = 0; i < 4094; ++i) {
		ASSERT_EQ(bm_load_duplicate("tile"), i);
	}
	// Runs never cross a block: three free slots need a new block.
	EXPECT_EQ(find_block_of(3), 65536);
	// The new block does not strand the two slots left in block 0: single loads use them up first.
	EXPECT_EQ(bm_load_duplicate("tile"), 4094);
	EXPECT_EQ(bm_load_duplicate("tile"), 4095);
	EXPECT_EQ(bm_load_duplicate("tile"), 65536) << "the 4097th load opens block 1";
	EXPECT_EQ(bmpman_count_available_slots(), 8192);
	EXPECT_EQ(bmpman_count_bitmaps(), 4097);
	EXPECT_TRUE(bm_is_valid(0));
	EXPECT_TRUE(bm_is_valid(4095));
	EXPECT_FALSE(bm_is_valid(4096)) << "index 4096 lies outside a block";
	EXPECT_FALSE(bm_is_valid(-1));
	EXPECT_THROW(bm_get_slot(4096), AssertException);
	// Block 3 was not added; blocks 0 and 1 are the ones that exist here.
	EXPECT_THROW(bm_get_slot(3 << 16), AssertException);

	// A released slot is the next one taken.
	ASSERT_EQ(bm_release(17), 1);
	EXPECT_EQ(bm_load_duplicate("tile"), 17);
}

TEST_F(BmpmanTest, LoadCountsPairWithReleasesAndLocksBlockThem)
{
	put_png("hull");
	bmtest::LogCapture log;
	const int a = bm_load("hull");
	EXPECT_EQ(bm_load("HULL"), a) << "names compare without case";
	EXPECT_EQ(bm_get_entry(a)->load_count, 2);
	// This refused release still takes the load count from 2 to 1, so the next refusal names the
	// lock instead of the load count.
	EXPECT_EQ(log.run([&] { return bm_release(a); }), 0);
	EXPECT_TRUE(log.logged("Tried to release hull.png that has a load count of 2.. not releasing")) << log.all();

	ASSERT_NE(bm_lock(a, 32, BMP_TEX_PLAIN), nullptr);
	EXPECT_EQ(log.run([&] { return bm_release(a); }), 0);
	EXPECT_TRUE(log.logged("Tried to release hull.png that has a lock count of 1.. not releasing"));
	bm_unlock(a);
	EXPECT_EQ(log.run([&] { return bm_release(a); }), 1);
	// A released slot is overwritten with marker values. The entry can still be read through the
	// old handle, but bm_is_valid() no longer accepts it.
	EXPECT_STREQ(bm_get_entry(a)->filename, "IVE_BEEN_RELEASED!");
	EXPECT_EQ(bm_get_entry(a)->signature, 0xDEADBEEFu);
	EXPECT_EQ(bm_get_entry(a)->handle, -1);
	EXPECT_FALSE(bm_is_valid(a));
	EXPECT_EQ(bm_texture_ram, 0u) << "the pixels went with the slot";
}

TEST_F(BmpmanTest, NamesAreCutAtTheirExtensionAndLimitedTo27Characters)
{
	put_png(std::string(27, 'a'));
	bmtest::LogCapture log;
	EXPECT_GE(log.run([] { return bm_load(std::string(27, 'a')); }), 0);
	// No file of this name exists, so -1 alone would prove little; the warning shows that the
	// length was the reason.
	EXPECT_EQ(log.run([] { return bm_load(std::string(28, 'a')); }), -1);
	ASSERT_EQ(log.warnings.size(), 1u);
	EXPECT_NE(log.warnings[0].find("Maximum length, minus the extension, is 27 characters."), std::string::npos);

	// A given extension is replaced by whichever one is found first.
	const int h = log.run([] { return bm_load("aaaaaaaaaaaaaaaaaaaaaaaaaaa.tga"); });
	EXPECT_TRUE(log.logged("Someone passed an extension to bm_load for file 'aaaaaaaaaaaaaaaaaaaaaaaaaaa.tga'"));
	// The name asked for a .tga, but the folder holds a .png, and the entry takes the name of the
	// file found.
	EXPECT_STREQ(bm_get_filename(h), (std::string(27, 'a') + ".png").c_str());
	EXPECT_EQ(bm_load("missing"), -1);
	// One sample each of a climb to the parent folder, a subfolder, a drive prefix and a
	// backslash, tried as a still and as an animation.
	for (const char* path : {"../data/maps/aaaaaaaaaaaaaaaaaaaaaaaaaaa", "maps/x", "c:x", "..\\x"}) {
		EXPECT_EQ(log.run([&] { return bm_load(path); }), -1) << path;
		EXPECT_EQ(log.run([&] { return bm_load_animation(path); }), -1) << path;
	}
	EXPECT_TRUE(log.logged("BMPMAN: refusing 'maps/x': bitmap names may not contain a path"));
	EXPECT_EQ(bm_load(""), -1);
	EXPECT_EQ(bm_load(nullptr), -1);
}

TEST_F(BmpmanTest, AnimationFramesAreConsecutiveAndPickedByTime)
{
	put_eff("blink", 10, 10);
	int frames = 0, fps = 0;
	float total = 0.0f;
	const int first = bm_load_animation("blink", &frames, &fps, nullptr, &total);
	ASSERT_GE(first, 0);
	EXPECT_EQ(frames, 10);
	EXPECT_EQ(fps, 10);
	// Ten frames at 10 frames per second last one second, the length the time cases below build
	// on.
	EXPECT_FLOAT_EQ(total, 1.0f);
	EXPECT_STREQ(bm_get_filename(first + 2), "blink.eff[2]");
	int nframes = 0, rate = 0;
	// Asked about any frame of the run, bm_get_info() answers with the first frame's handle and
	// the data of the whole animation.
	EXPECT_EQ(bm_get_info(first + 2, nullptr, nullptr, nullptr, &nframes, &rate), first);
	EXPECT_EQ(nframes, 10);
	EXPECT_EQ(rate, 10);
	EXPECT_EQ(bm_get_base_frame(first + 2), first) << "equal frames form one texture array";
	EXPECT_EQ(bm_load_animation("BLINK"), first) << "a repeat shares the frames";

	struct Case {
		float t, divisor;
		bool loop;
		int frame;
	};
	// With a divisor of 0 the time is measured against the animation's own second. 2.5 s then
	// stops at the last frame, 9, or when looping wraps to 0.5 s, frame 5. A divisor of 5 makes
	// 2.5 s half of the run, again frame 5. A negative time gives frame 0, and 0.35 s gives 3.5,
	// cut to 3.
	const Case cases[] = {{2.5f, 0.0f, false, 9}, {2.5f, 0.0f, true, 5}, {2.5f, 5.0f, false, 5},
	                      {-1.0f, 0.0f, false, 0}, {0.35f, 0.0f, false, 3}};
	for (const auto& c : cases) {
		EXPECT_EQ(bm_get_anim_frame(first, c.t, c.divisor, c.loop), c.frame) << c.t << " " << c.divisor;
	}
	EXPECT_EQ(bm_release(first), 0) << "loaded twice";
	// The two loads share one count, so this second release is the one that frees the slots, all
	// ten of them.
	EXPECT_EQ(bm_release(first + 3), 1) << "any frame releases the whole animation";
	for (int i = 0; i < 10; ++i) {
		EXPECT_FALSE(bm_is_valid(first + i));
	}
}

TEST_F(BmpmanTest, FrameListsAreShortenedToTheirFilesAndDefaultTo30Fps)
{
	// Lists three frames but writes only 0000 and 0001, and gives no rate: the load must report 2
	// frames at 30 fps.
	put_eff("short", 3, 0, 2);
	put_eff("none", 2, 0, 0);
	folder->write_text("data/maps/empty.eff", "$Type: png\n$Frames: 0\n");
	folder->write_text("data/maps/badtype.eff", "$Type: gif\n$Frames: 2\n");
	folder->rescan();
	bmtest::LogCapture log;
	int frames = 0, fps = 0;
	const int first = log.run([&] { return bm_load_animation("short", &frames, &fps); });
	ASSERT_GE(first, 0);
	EXPECT_EQ(frames, 2);
	EXPECT_EQ(fps, 30);
	ASSERT_EQ(log.warnings.size(), 1u);
	// The number is the index of the first missing frame, which equals the count of frames kept.
	EXPECT_EQ(log.warnings[0], "EFF: Unable to load all frames for 'short.eff', stopping at #2\n");
	EXPECT_FALSE(bm_is_valid(first + 2)) << "the third slot of the run stays free";
	EXPECT_EQ(bm_get_entry(first)->info.ani.num_frames, 2);

	// A list may lose frames at its end, but with none found at all the load fails.
	EXPECT_EQ(log.run([] { return bm_load_animation("none"); }), -1);
	EXPECT_EQ(log.warnings.back(), "EFF: No frame images were found.  EFF, none.eff, is invalid.\n");
	EXPECT_EQ(log.run([] { return bm_load_animation("empty"); }), -1);
	EXPECT_TRUE(log.logged("BMPMAN: EFF parse ERROR!"));
	EXPECT_EQ(log.run([] { return bm_load_animation("badtype"); }), -1);
	EXPECT_TRUE(log.logged("BMPMAN: Unknown file type in EFF parse!"));

	// A still image asked for as an animation fails; either-load takes it as one frame.
	put_png("still");
	// A .png asked for as an animation is tried as an animated PNG, and this one has a single
	// image.
	EXPECT_EQ(log.run([] { return bm_load_animation("still"); }), -1);
	EXPECT_TRUE(log.logged("Failed to load apng"));
	int n = 0;
	EXPECT_GE(log.run([&] { return bm_load_either("still", &n); }), 0);
	EXPECT_EQ(n, 1);
}

TEST_F(BmpmanTest, LockReadsPixelsOnceAndUnloadDropsThem)
{
	// Each channel has its own value, red 0x10, green 0x20, blue 0x30 and alpha 0x40, so a swapped
	// byte order shows in the checks below.
	put_png("panel", 4, 2, 0x10203040u);
	bmtest::LogCapture log;
	const int h = bm_load("panel");
	EXPECT_EQ(bm_get_entry(h)->bm.data, 0u) << "registering reads only the header";
	const bitmap* bmp = log.run([&] { return bm_lock(h, 32, BMP_TEX_PLAIN); });
	ASSERT_NE(bmp, nullptr);
	EXPECT_EQ(bmp->bpp, 32);
	const auto* px = reinterpret_cast<const ubyte*>(bmp->data);
	EXPECT_EQ(px[0], 0x30); // blue, green, red, alpha
	EXPECT_EQ(px[1], 0x20);
	EXPECT_EQ(px[2], 0x10);
	EXPECT_EQ(px[3], 0x40);
	EXPECT_EQ(bm_texture_ram, 4u * 2u * 4u);
	EXPECT_EQ(log.count("Loading panel.png for the first time."), 1);
	// The same pointer comes back and the log count stays at 1, so the second lock shares the
	// pixels of the first and merely raises ref_count.
	ASSERT_EQ(log.run([&] { return bm_lock(h, 32, BMP_TEX_PLAIN); }), bmp);
	EXPECT_EQ(log.count("Loading panel.png for the first time."), 1) << "the second lock reads nothing";
	EXPECT_EQ(bm_get_entry(h)->ref_count, 2);
	bm_unlock(h);
	bm_unlock(h);
	EXPECT_THROW(bm_unlock(h), AssertException);
	// Sets a known count after the unlock that asserted, so that the unload below finds no lock.
	bm_get_entry(h)->ref_count = 0;

	EXPECT_EQ(bm_unload(h), 1);
	EXPECT_EQ(bm_get_entry(h)->bm.data, 0u);
	EXPECT_EQ(bm_get_entry(h)->load_count, 1) << "freeing pixels resets the load count";
	EXPECT_EQ(bm_texture_ram, 0u);
	EXPECT_EQ(Gr_current_red, &Gr_red) << "the screen format is current again";
}

TEST_F(BmpmanTest, ReleasingAFrameWhileAnotherFrameIsLockedIsRefused)
{
	put_eff("spin", 3, 10);
	const int first = bm_load_animation("spin");
	// Locks the middle frame while the release names the first. An animation is freed as a whole,
	// so a lock on any of its frames has to hold back the release.
	ASSERT_NE(bm_lock(first + 1, 32, BMP_TEX_PLAIN), nullptr);
	bmtest::LogCapture log;
	EXPECT_EQ(log.run([&] { return bm_release(first); }), 0);
	EXPECT_TRUE(bm_is_valid(first + 1));
	EXPECT_NE(bm_get_entry(first + 1)->bm.data, 0u) << "the locked frame keeps its pixels";
	bm_unlock(first + 1);
	EXPECT_EQ(bm_release(first), 1);
}

TEST_F(BmpmanTest, CreatedBitmapsUseCallerMemory)
{
	// Must outlive the bitmap: the manager keeps the caller's pointer and hands out that same
	// memory on a lock. At 8 bits, 64 x 64 pixels make the 4096 bytes expected below.
	std::vector<ubyte> pixels(64 * 64, 7);
	const int h = bm_create(8, 64, 64, pixels.data(), BMP_AABITMAP);
	ASSERT_GE(h, 0);
	const bitmap_entry* be = bm_get_entry(h);
	EXPECT_STREQ(be->filename, "TMP64x64+8");
	EXPECT_EQ(be->type, BM_TYPE_USER);
	EXPECT_EQ(be->mem_taken, 4096u);
	EXPECT_EQ(bm_texture_ram, 4096u) << "counted until the first lock";
	const bitmap* bmp = bm_lock(h, 8, BMP_AABITMAP);
	ASSERT_NE(bmp, nullptr);
	EXPECT_EQ(reinterpret_cast<ubyte*>(bmp->data), pixels.data()) << "nothing is copied";
	// Locking takes the 4096 bytes back out of the total.
	EXPECT_EQ(bm_texture_ram, 0u);
	bm_unlock(h);
	EXPECT_EQ(bm_release(h), 1);

	// A 3D bitmap multiplies in its depth: 16 x 16 x 16 texels of 4 bytes are 16384 bytes.
	std::vector<ubyte> volume(16 * 16 * 16 * 4);
	const int v = bm_create_3d(32, 16, 16, 16, volume.data());
	EXPECT_STREQ(bm_get_filename(v), "TMP16x16x16+32");
	EXPECT_EQ(bm_get_entry(v)->mem_taken, 16u * 16u * 16u * 4u);
	int depth = 0;
	EXPECT_EQ(bm_get_depth(v, &depth), v);
	EXPECT_EQ(depth, 16);
	EXPECT_THROW(bm_create(8, 4, 4, pixels.data(), 0), AssertException) << "8 bits need the alpha flag";
}

TEST_F(BmpmanTest, RenderTargetsComeFromTheBackendAndSwapTheScreenSize)
{
	EXPECT_EQ(bm_make_render_target(64, 64, BMP_RT_DYNAMIC), -1) << "the stub makes none";
	// Stands in for a backend that can make targets. It reports 24 bits for a width of 32, so the
	// test can tell that the depth in the name comes from here, and 9 mip levels when asked for
	// mipmaps, the full chain from 256 down to 1.
	gr_screen.gf_bm_make_render_target = [](int, int* w, int* h, int* bpp, int* mm, int flags) {
		*bpp = *w == 32 ? 24 : 32;
		*mm = (flags & BMP_RT_MIPMAP) ? 9 : 1;
		(void)h;
		return 1;
	};
	gr_screen.gf_bm_set_render_target = [](int, int) { return 1; };
	const int cube = bm_make_render_target(256, 256, BMP_RT_STATIC | BMP_RT_CUBEMAP | BMP_RT_MIPMAP);
	// The top level is 256 x 256 x 4 = 262144 bytes. The eight smaller levels add 87380, a third
	// of that less the missing remainder, and the six cube faces bring the sum to 2097144.
	EXPECT_EQ(bm_get_entry(cube)->mem_taken, (262144u + 87381u - 1u) * 6u);
	EXPECT_EQ(bm_get_entry(cube)->type, BM_TYPE_RENDER_TARGET_STATIC);
	const int small = bm_make_render_target(32, 16, BMP_RT_DYNAMIC);
	EXPECT_STREQ(bm_get_filename(small), "RT_32x16+24");
	// Unlike the static target above, a dynamic one is counted as taking no memory.
	EXPECT_EQ(bm_get_entry(small)->mem_taken, 0u);

	// Known sizes for the manager to save when the first target is set; -1 says that no target is
	// active.
	gr_screen.max_w = 800;
	gr_screen.max_h = 600;
	gr_screen.rendering_to_texture = -1;
	ASSERT_TRUE(bm_set_render_target(cube));
	EXPECT_EQ(gr_screen.max_w, 256);
	// Goes from one target straight to another. The saved screen size must survive this, or -1
	// would bring back 256 x 256 instead of 800 x 600.
	ASSERT_TRUE(bm_set_render_target(small));
	EXPECT_EQ(gr_screen.max_h, 16);
	ASSERT_TRUE(bm_set_render_target(-1));
	EXPECT_EQ(gr_screen.max_w, 800) << "the sizes saved before the first target come back";
	EXPECT_EQ(gr_screen.max_h, 600);
	EXPECT_EQ(gr_screen.rendering_to_texture, -1);

	put_png("plain");
	bmtest::LogCapture log;
	const int png = bm_load("plain");
	EXPECT_FALSE(log.run([&] { return bm_set_render_target(png); }));
	EXPECT_TRUE(log.logged("Trying to set invalid bitmap (handle: " + std::to_string(png) + ") as render target!"));
	EXPECT_FALSE(log.run([&] { return bm_release_rendertarget(png); }));
	EXPECT_TRUE(log.logged("Tried to release a render target of a non-rendered bitmap!"));
	// A render target has no pixels to lock from a file, so the lock gives null and a warning.
	EXPECT_EQ(log.run([&] { return bm_lock(small, 32, 0); }), nullptr);
	EXPECT_EQ(log.warnings.back(), "Unsupported type in bm_lock -- 10\n");
	EXPECT_EQ(log.run([&] { return bm_release(small); }), 0) << "only with clear_render_targets";
	EXPECT_EQ(bm_release(small, 1), 1);
}

TEST_F(BmpmanTest, PageInOnTheStubLocksEveryMarkedBitmap)
{
	put_png("used1");
	put_png("used2");
	put_png("used3");
	put_png("unused");
	const int used[] = {bm_load("used1"), bm_load("used2"), bm_load("used3")};
	const int unused = bm_load("unused");
	// Gives the unmarked bitmap pixels in memory, so that paging has something to drop.
	ASSERT_NE(bm_lock(unused, 32, BMP_TEX_PLAIN), nullptr);
	bm_unlock(unused);
	const uint signature = bm_get_entry(unused)->signature;

	bmtest::LogCapture log;
	log.run([&] {
		bm_page_in_start();
		for (const int h : used) {
			bm_page_in_texture(h);
		}
		bm_page_in_stop();
		return 0;
	});
	// Logged once for three marked bitmaps: the preload ends at its first refusal, and the loading
	// pass after it still reaches all three.
	EXPECT_EQ(log.count("Out of VRAM.  Done preloading."), 1);
	EXPECT_TRUE(log.logged("BMPMAN: Loading all used bitmaps."));
	EXPECT_TRUE(log.logged("BMPMAN: Loaded 3 bitmaps that are marked as used for this level."));
	for (const int h : used) {
		EXPECT_NE(bm_get_entry(h)->bm.data, 0u) << "the refused one too: " << h;
		// Paging pairs its locks with unlocks and leaves the pixels in place, ready for the first
		// real use.
		EXPECT_EQ(bm_get_entry(h)->ref_count, 0);
		EXPECT_EQ(bm_get_entry(h)->used_flags, BMP_TEX_PLAIN);
	}
	EXPECT_EQ(bm_get_entry(unused)->bm.data, 0u) << "the system copy of an unused bitmap goes";
	EXPECT_EQ(bm_get_entry(unused)->signature, signature) << "its renderer texture stays current";
	EXPECT_EQ(Bm_paging, 0);
}

TEST_F(BmpmanTest, SurfacesAreConvertedFromTheLockedDepth)
{
	auto img = imgtest::image::solid(2, 2, 0x112233FFu);
	// One odd pixel in the second row and column: a flip or mirror in the conversion would move it
	// and fail the check on row1[1].
	img.at(1, 1)[0] = 0xAA;
	folder->put("data/maps/tga24.tga", imgtest::tga(img, 24));
	const int h = bm_load("tga24");
	SDL_Surface* surface = bm_to_sdl_surface(h);
	ASSERT_NE(surface, nullptr);
	EXPECT_EQ(surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
	const auto* row0 = static_cast<const Uint32*>(surface->pixels);
	// Rows are stepped by pitch, which is in bytes and may exceed the width in pixels, hence the
	// cast to ubyte before adding.
	const auto* row1 = reinterpret_cast<const Uint32*>(static_cast<const ubyte*>(surface->pixels) + surface->pitch);
	EXPECT_EQ(row0[0], 0xFF112233u);
	EXPECT_EQ(row1[1], 0xFFAA2233u);
	// The surface belongs to the caller, who has to free it.
	SDL_FreeSurface(surface);
	EXPECT_EQ(bm_get_entry(h)->bm.data, 0u) << "the conversion unloads again";
}

TEST_F(BmpmanTest, StubBackendAnswersNeutrallyAndFillsItsSlots)
{
	int alignment = 0;
	EXPECT_TRUE(gr_screen.gf_get_property(gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment));
	EXPECT_EQ(alignment, 4);
	// A marker value: an unsupported property must return false and leave the output alone.
	int untouched = 77;
	EXPECT_FALSE(gr_screen.gf_get_property(gr_property::MAX_ANISOTROPY, &untouched));
	EXPECT_EQ(untouched, 77);
	EXPECT_TRUE(gr_screen.gf_sync_wait(nullptr, 0));
	EXPECT_EQ(gr_screen.gf_map_buffer(gr_screen.gf_create_buffer(BufferType::Vertex, BufferUsageHint::Static, false)),
	          nullptr);
	// The slots without stub behaviour of their own are callable all the same.
	EXPECT_NO_THROW(gr_screen.gf_dump_envmap("env"));
	EXPECT_NO_THROW(gr_screen.gf_calculate_irrmap());
	EXPECT_NO_THROW(gr_screen.gf_bm_page_in_prepare());
	EXPECT_NO_THROW(gr_screen.gf_recompile_all_shaders([](size_t, size_t) {}));
	EXPECT_FALSE(gr_screen.gf_imgui_new_frame) << "the debug interface tests its slot";
	EXPECT_EQ(Gr_red.mask, 0xff0000);
	EXPECT_EQ(Gr_t_blue.mask, 0xff);

	// Puts in a wrong value first, so the checks show that gr_stub_init() writes the resolution
	// itself.
	gr_screen.res = 1;
	gr_stub_init();
	EXPECT_EQ(gr_screen.res, 0);
	EXPECT_EQ(gr_screen.max_w, 640);
	EXPECT_EQ(gr_screen.max_h, 480);

	// Bitmaps load and lock with pixels on the stub.
	put_png("icon");
	const int h = bm_load("icon");
	const bitmap* bmp = bm_lock(h, 32, BMP_TEX_PLAIN);
	ASSERT_NE(bmp, nullptr);
	EXPECT_NE(bmp->data, 0u);
	bm_unlock(h);
}

TEST_F(BmpmanTest, PackersFollowTheSelectedFormat)
{
	// A 16-bit format with one alpha bit on top and five bits per colour. The fields are bits,
	// shift, scale and mask: a colour is divided by 8 to fit five bits, then shifted to its place.
	Gr_t_red = {5, 10, 8, 0x7C00};
	Gr_t_green = {5, 5, 8, 0x03E0};
	Gr_t_blue = {5, 0, 8, 0x001F};
	Gr_t_alpha = {1, 15, 255, 0x8000};
	BM_SELECT_TEX_FORMAT();
	ubyte px[2];
	// 248 / 8 = 31 fills all five bits of a colour. Alpha goes in as 0 or 1, not as 0 to 255.
	const ubyte r = 248, g = 248, b = 248, opaque = 1, clear = 0;
	bm_set_components(px, &r, &g, &b, &opaque);
	// The two bytes are joined low byte first: 0x7C00, 0x03E0 and 0x001F with the alpha bit 0x8000
	// make 0xFFFF.
	EXPECT_EQ(px[0] | px[1] << 8, 0xFFFF);
	bm_set_components(px, &r, &g, &b, &clear);
	EXPECT_EQ(px[0] | px[1] << 8, 0) << "the texture packer gives 0 for alpha 0";
	ubyte rr = 0, aa = 0;
	// Reads as 0xFC00, the alpha bit plus a full red. Red comes back as 31 x 8 = 248, and null
	// skips the components that are not wanted.
	const ubyte pixel[2] = {0x00, 0xFC};
	bm_get_components(pixel, &rr, nullptr, nullptr, &aa);
	EXPECT_EQ(rr, 248);
	EXPECT_EQ(aa, 1);
	BM_SELECT_SCREEN_FORMAT();
	// Takes effect although the format is already selected, since selecting points at the guns
	// rather than copying them. Its mask, 0x03E0, is the value expected for a transparent pixel.
	Gr_green = {5, 5, 8, 0x03E0};
	bm_set_components(px, &r, &g, &b, &clear);
	EXPECT_EQ(px[0] | px[1] << 8, 0x03E0) << "the screen packer gives the green key";
}

} // namespace
