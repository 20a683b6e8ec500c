#include "graphics/fixed_font.h"
#include "shell_fixture.h"

#include <algorithm>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/recording_backend.h"
#include "globalincs/least_calls.h"
#include "globalincs/systemvars.h"

namespace {

using shelltest::ShellClockTest;

// A "Loading" frame list of a chosen frame count in a fresh game folder (-1: no file at all).
class LoadingFrames {
  public:
	explicit LoadingFrames(int frames)
	{
		if (frames < 0) {
			return;
		}
		folder.write_text("data/maps/Loading.eff", "$Type: png\n$Frames: " + std::to_string(frames) + "\n");
		const auto frame = imgtest::png(imgtest::image::solid(4, 4, 0xFFFFFFFFu), 3);
		for (int i = 0; i < frames; ++i) {
			char name[64];
			snprintf(name, sizeof(name), "data/maps/Loading_%04d.png", i);
			folder.write(name, frame);
		}
		folder.rescan();
	}
	// Every frame registered by the loading screen has been given back.
	static bool released() { return bmpman_count_bitmaps() == 0; }

	bmtest::ImageFolder folder;
};

// Bitmap draws as the backend receives them: handle and position in screen pixels.
std::vector<std::string> Drawn_bitmaps;
// Untextured fills as "x y w h" in render pixels.
std::vector<std::string> Drawn_fills;

std::unique_ptr<graphicstest::RecordingBackend> Backend;

void record_bitmap(int x, int y)
{
	Drawn_bitmaps.push_back(std::to_string(gr_screen.current_bitmap) + " at " + std::to_string(x) + " " +
	                        std::to_string(y));
}

class ShellLoadingTest : public ShellClockTest {
	graphicstest::ScopedFixedFont fixed_font; // text is laid out 16 pixels a byte
  protected:
	void SetUp() override
	{
		ShellClockTest::SetUp();
		saved_screen_ = gr_screen;
		gr_init_screen_geometry(640, 480, 32, -1.0f);
		Backend = std::make_unique<graphicstest::RecordingBackend>();
		Backend->on_draw = [](const graphicstest::recorded_draw& d) {
			if (d.mat.get_texture_map(TM_BASE_TYPE) >= 0) {
				record_bitmap(static_cast<int>(d.min_x()), static_cast<int>(d.min_y()));
			} else if (!graphicstest::is_vector_fringe(d)) {
				const graphicstest::shape_box b = graphicstest::shape_of(d);
				Drawn_fills.push_back(std::to_string(static_cast<int>(b.x0)) + " " + std::to_string(static_cast<int>(b.y0)) +
				                      " " + std::to_string(static_cast<int>(b.x1 - b.x0)) + " " +
				                      std::to_string(static_cast<int>(b.y1 - b.y0)));
			}
		};
		Drawn_bitmaps.clear();
	}
	void TearDown() override
	{
		Backend.reset();
		gr_screen = saved_screen_;
		ShellClockTest::TearDown();
	}

  private:
	screen saved_screen_;
};

TEST_F(ShellLoadingTest, AnimationFrameNeverStepsBackAndIsReleasedAtTheEnd)
{
	LoadingFrames frames(10);

	game_loading_callback_init();
	// The opening call with 0 shows one frame past the first.
	EXPECT_EQ(game_loading_callback_frame(), 1);
	game_loading_callback(400);
	const int reached = game_loading_callback_frame();
	EXPECT_EQ(reached, 6);
	game_loading_callback(100);
	EXPECT_EQ(game_loading_callback_frame(), reached) << "a lower count keeps the frame reached";
	game_loading_callback_close();
	EXPECT_EQ(game_loading_callback_frame(), 9) << "the close draws the last frame";
	EXPECT_TRUE(frames.released());
	EXPECT_EQ(Game_loading_callback_inited, 0);
}

TEST_F(ShellLoadingTest, MissingOrEmptyAnimationLoadsWithoutOne)
{
	for (const int count : {-1, 0}) {
		SCOPED_TRACE(count);
		LoadingFrames frames(count);
		game_loading_callback_init();
		game_loading_callback(300);
		EXPECT_EQ(game_loading_callback_frame(), -1);
		game_loading_callback_close();
		EXPECT_EQ(Game_loading_callback_inited, 0);
		EXPECT_TRUE(frames.released()) << "nothing was registered";
	}
}

TEST_F(ShellLoadingTest, WithoutBackgroundTheFrameIsDrawnAtTheTablePositionUnderTheFileLine)
{
	LoadingFrames frames(10);
	game_loading_callback_init();
	Drawn_bitmaps.clear();
	Drawn_fills.clear();
	game_busy("mission.vt2");
	game_loading_callback(400);
	const std::vector<std::string> drawn = Drawn_bitmaps;
	game_loading_callback_close();

	// The animation took the first slots: frame 6 is handle 6.
	EXPECT_EQ(drawn, std::vector<std::string>{"6 at 63 316"});
	EXPECT_EQ(Drawn_fills, std::vector<std::string>{"0 0 640 17"}) << "the file line's shade";
	EXPECT_EQ(Processing_filename[0], '\0') << "the shown name is cleared";
}

} // namespace
