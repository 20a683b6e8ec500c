#include "graphics/fixed_font.h"
#include "shell_fixture.h"

#include <algorithm>

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/recording_backend.h"
#include "globalincs/least_calls.h"
#include "globalincs/systemvars.h"

namespace {

using shelltest::ShellClockTest;

// A "Loading" animation of a chosen frame count; the frame for an elapsed value follows the
// scripted table so a count that goes back can be shown.
class LoadingFrames : public bm_source {
  public:
	explicit LoadingFrames(int frames) : frames_(frames) {}
	int load(const char*, bool animation, int* nframes, int*) override
	{
		if (!animation || frames_ < 0) {
			return -1;
		}
		if (nframes) {
			*nframes = frames_;
		}
		return 100;
	}
	bool is_valid(int handle) override { return handle >= 100 && handle < 100 + std::max(frames_, 1); }
	void get_info(int, int*, int*, int* nframes, int*) override
	{
		if (nframes) {
			*nframes = frames_;
		}
	}
	void release(int) override { ++released; }
	int anim_frame(int, float elapsed, bool) override
	{
		// Ten frames over the 719 estimated steps.
		return std::clamp(static_cast<int>(elapsed / 719.0f * static_cast<float>(frames_)), 0, frames_ - 1);
	}
	SDL_Surface* to_sdl_surface(int) override { return nullptr; }

	int released = 0;

  private:
	int frames_;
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
			} else {
				Drawn_fills.push_back(std::to_string(static_cast<int>(d.min_x())) + " " +
				                      std::to_string(static_cast<int>(d.min_y())) + " " +
				                      std::to_string(static_cast<int>(d.max_x() - d.min_x())) + " " +
				                      std::to_string(static_cast<int>(d.max_y() - d.min_y())));
			}
		};
		Drawn_bitmaps.clear();
	}
	void TearDown() override
	{
		bm_set_source(nullptr);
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
	bm_set_source(&frames);

	game_loading_callback_init();
	// The opening call with 0 shows one frame past the first.
	EXPECT_EQ(game_loading_callback_frame(), 1);
	game_loading_callback(400);
	const int reached = game_loading_callback_frame();
	EXPECT_EQ(reached, 6);
	game_loading_callback(100);
	EXPECT_EQ(game_loading_callback_frame(), reached) << "a lower count keeps the frame reached";
	std::vector<std::string> calls;
	least_calls::record(&calls);
	game_loading_callback_close();
	least_calls::record(nullptr);
	EXPECT_EQ(std::count(calls.begin(), calls.end(), "common_free_interface_palette"), 1);
	EXPECT_EQ(game_loading_callback_frame(), 9) << "the close draws the last frame";
	EXPECT_EQ(frames.released, 1);
	EXPECT_EQ(Game_loading_callback_inited, 0);
}

TEST_F(ShellLoadingTest, MissingOrEmptyAnimationLoadsWithoutOne)
{
	for (const int count : {-1, 0}) {
		SCOPED_TRACE(count);
		LoadingFrames frames(count);
		bm_set_source(&frames);
		game_loading_callback_init();
		game_loading_callback(300);
		EXPECT_EQ(game_loading_callback_frame(), -1);
		game_loading_callback_close();
		EXPECT_EQ(Game_loading_callback_inited, 0);
		EXPECT_EQ(frames.released, 0);
	}
}

TEST_F(ShellLoadingTest, WithoutBackgroundTheFrameIsDrawnAtTheTablePositionUnderTheFileLine)
{
	LoadingFrames frames(10);
	bm_set_source(&frames);
	game_loading_callback_init();
	Drawn_bitmaps.clear();
	Drawn_fills.clear();
	game_busy("mission.vt2");
	game_loading_callback(400);
	const std::vector<std::string> drawn = Drawn_bitmaps;
	game_loading_callback_close();

	EXPECT_EQ(drawn, std::vector<std::string>{"106 at 63 316"});
	EXPECT_EQ(Drawn_fills, std::vector<std::string>{"0 0 640 17"}) << "the file line's shade";
	EXPECT_EQ(Processing_filename[0], '\0') << "the shown name is cleared";
}

} // namespace
