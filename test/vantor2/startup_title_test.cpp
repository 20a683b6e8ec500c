// The title screen: choice of the splash image by aspect ratio, placement of image and logo, and
// the fades, drawn through recording backend slots on a hand-driven clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/recording_backend.h"
#include "bmpman/bitmap_fixture.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"

namespace {

struct drawn {
	int bitmap;
	float alpha;
	int x, y, w, h;
};
std::vector<drawn> Drawn;
int Flips = 0;
std::unique_ptr<graphicstest::RecordingBackend> Backend;

// Every read moves the clock by 5 ms, so fades take a known number of frames.
uint64 Clock_us = 0;
uint64 stepping_clock()
{
	return Clock_us += 5000;
}

class TitleScreenTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_splashes = Splash_screens;
		timer_set_counter_source(stepping_clock, 1000000);
		timer_close();
		timer_init();
		Cmdline_NoFPSCap = 1;
		screen_of(1024, 768);
	}
	void TearDown() override
	{
		Backend.reset();
		Splash_screens = saved_splashes;
		Splash_fade_in_time = Splash_fade_out_time = 0;
		Splash_logo_center = false;
		Cmdline_NoFPSCap = 0;
		gr_screen = screen{};
		timer_close();
		timer_set_counter_source(nullptr, 0);
		timer_init();
	}

	static void screen_of(int w, int h)
	{
		gr_screen = screen{};
		gr_init_screen_geometry(w, h, 32, -1.0f);
		Backend = std::make_unique<graphicstest::RecordingBackend>();
		Backend->on_draw = [](const graphicstest::recorded_draw& d) {
			const int x = static_cast<int>(d.min_x()), y = static_cast<int>(d.min_y());
			Drawn.push_back({d.mat.get_texture_map(TM_BASE_TYPE), gr_screen.current_alpha, x, y,
			                 static_cast<int>(d.max_x()) - x, static_cast<int>(d.max_y()) - y});
		};
		gr_screen.gf_flip = [] { ++Flips; };
		Drawn.clear();
		Flips = 0;
	}

	static splash_screen splash(const char* name, float exact, float min, float max, bool is_default)
	{
		splash_screen s;
		s.filename = name;
		s.aspect_ratio_exact = exact;
		s.aspect_ratio_min = min;
		s.aspect_ratio_max = max;
		s.is_default = is_default;
		return s;
	}

	// Every splash and logo name the cases use exists as an image; the registered images tell which
	// were chosen: the logo is loaded first (the first slot), then the splash.
	static void write_all_splashes(bmtest::ImageFolder& folder)
	{
		const auto image = imgtest::png(imgtest::image::solid(64, 32, 0xFFFFFFFFu), 3);
		for (const char* name : {"Wide", "Plain", "Range", "2_PreLoad", "PreLoad", "A", "B", "C", "PreLoadLogo",
		                         "2_PreLoadLogo"}) {
			folder.write(std::string("data/maps/") + name + ".png", image);
		}
		folder.rescan();
	}
	static std::string loaded_name(int handle)
	{
		if (!bm_is_valid(handle)) {
			return "<none>";
		}
		const std::string name = bm_get_filename(handle);
		return name.substr(0, name.find('.'));
	}
	static std::string shown_logo() { return loaded_name(0); }
	static std::string shown_splash() { return loaded_name(1); }

	TQX_vector<splash_screen> saved_splashes;
};

TEST_F(TitleScreenTest, SplashImageFitsTheDisplayAspect)
{
	const float wide = 16.0f / 9.0f;
	struct Case {
		int w, h;
		TQX_vector<splash_screen> records;
		const char* expected;
	};
	const Case cases[] = {
		{1920, 1080, {splash("Wide", wide, 0, 0, false), splash("Plain", 0, 0, 0, true)}, "Wide"},
		{1024, 768, {splash("Wide", wide, 0, 0, false), splash("Plain", 0, 0, 0, true)}, "Plain"},
		{1280, 720, {splash("Range", 0, 1.5f, 2.0f, false), splash("Plain", 0, 0, 0, true)}, "Range"},
		{1280, 720, {splash("Range", 0, 1.5f, 0, false), splash("Wide", wide, 0, 0, false)}, "Wide"},
		// Nothing fits and nothing is a default: the built-in image of the resolution class.
		{1024, 768, {splash("Ultra", 0, 2.0f, 0, false), splash("Tall", 0, 0, 1.0f, false)}, "2_PreLoad"},
		{640, 480, {splash("Ultra", 0, 2.0f, 0, false)}, "PreLoad"},
		{640, 480, {}, "PreLoad"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " expects " << c.expected);
		bmtest::ImageFolder folder;
		write_all_splashes(folder);
		screen_of(c.w, c.h);
		Splash_screens = c.records;
		Drawn.clear();
		game_title_screen_display();
		EXPECT_EQ(shown_splash(), c.expected);
		EXPECT_EQ(shown_logo(), c.w >= 1024 ? "2_PreLoadLogo" : "PreLoadLogo");
		game_title_screen_close();
	}

	// Two records left: a random one, the same for the same seed.
	std::string first;
	for (int run = 0; run < 2; ++run) {
		bmtest::ImageFolder folder;
		write_all_splashes(folder);
		Splash_screens = {splash("A", 0, 0, 0, true), splash("B", 0, 0, 0, true), splash("C", wide, 0, 0, false)};
		util::Random::seed(1234);
		Drawn.clear();
		game_title_screen_display();
		EXPECT_EQ(Splash_screens.size(), 2u); // the list itself is filtered
		const std::string chosen = shown_splash();
		EXPECT_TRUE(chosen == "A" || chosen == "B") << chosen;
		if (run == 0) {
			first = chosen;
		}
		EXPECT_EQ(chosen, first);
		game_title_screen_close();
	}
}

TEST_F(TitleScreenTest, ImageFillsTheWindowAndTheLogoIsCentredOrTopLeft)
{
	bmtest::SolidBitmaps bitmaps({{"Splash", {{800, 600}, 0xFFFFFFFFu}}, {"2_PreLoadLogo", {{200, 100}, 0xFFu}}});
	Splash_screens = {splash("Splash", 0, 0, 0, true)};
	for (bool centre : {true, false}) {
		SCOPED_TRACE(centre ? "centred logo" : "logo top left");
		Splash_logo_center = centre;
		Drawn.clear();
		game_title_screen_display();
		ASSERT_EQ(Drawn.size(), 2u);
		EXPECT_STREQ(bm_get_filename(Drawn[0].bitmap), "Splash.png");
		EXPECT_EQ(Drawn[0].x, 0);
		EXPECT_EQ(Drawn[0].y, 0);
		EXPECT_EQ(Drawn[0].w, 1024);
		EXPECT_EQ(Drawn[0].h, 768);
		EXPECT_STREQ(bm_get_filename(Drawn[1].bitmap), "2_PreLoadLogo.png");
		EXPECT_EQ(Drawn[1].x, centre ? 412 : 0);
		EXPECT_EQ(Drawn[1].y, centre ? 334 : 0);
		EXPECT_EQ(Drawn[1].w, 200);
		EXPECT_EQ(Drawn[1].h, 100);
		// The design space is the start-up one again after each frame.
		EXPECT_EQ(gr_screen.max_w_unscaled, 1024);
		game_title_screen_close();
		EXPECT_EQ(bmpman_count_bitmaps(), 0) << "splash and logo are released";
		Splash_screens = {splash("Splash", 0, 0, 0, true)};
	}
}

TEST_F(TitleScreenTest, FadesFollowTheFrameTime)
{
	bmtest::SolidBitmaps bitmaps({{"2_PreLoad", {{1024, 768}, 0xFFFFFFFFu}}});
	Splash_screens.clear();

	Splash_fade_in_time = 500;
	const int start = timer_get_milliseconds();
	game_title_screen_display();
	EXPECT_GE(timer_get_milliseconds() - start, 500);
	ASSERT_GE(Drawn.size(), 10u);
	EXPECT_EQ(Drawn.front().alpha, 0.0f);
	for (size_t i = 1; i < Drawn.size(); ++i) {
		EXPECT_GT(Drawn[i].alpha, Drawn[i - 1].alpha);
	}
	// The opacity steps by the fraction of the fade each frame takes: it nears 1 as the fade ends.
	EXPECT_GT(Drawn.back().alpha, 0.8f);
	EXPECT_LE(Drawn.back().alpha, 1.0f);

	Drawn.clear();
	Splash_fade_out_time = 200;
	game_title_screen_close();
	ASSERT_GE(Drawn.size(), 3u);
	EXPECT_EQ(Drawn[0].alpha, 1.0f); // one frame at full opacity first
	EXPECT_EQ(Drawn[1].alpha, 1.0f);
	for (size_t i = 2; i < Drawn.size(); ++i) {
		EXPECT_LT(Drawn[i].alpha, Drawn[i - 1].alpha);
	}
	EXPECT_EQ(bmpman_count_bitmaps(), 0) << "the splash is released";
}

TEST_F(TitleScreenTest, HeadlessServerShowsNothing)
{
	bmtest::ImageFolder folder;
	write_all_splashes(folder);
	Is_standalone = 1;
	game_title_screen_display();
	EXPECT_EQ(bmpman_count_bitmaps(), 0) << "nothing was loaded";
	game_title_screen_close();
	Is_standalone = 0;
	EXPECT_EQ(Flips, 0);
}

} // namespace
