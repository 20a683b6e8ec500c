/*
 * Checks the text and position of the overlay lines for bitmap usage, player position, mission
 * time left and camera position. A sink on the path renderer stores each string with its
 * coordinates in Lines, in drawing order. The tests set the global switches the overlays read,
 * call one overlay function and compare Lines, clearing it between cases. TearDown returns the
 * switches to their off values for the next test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/paths/PathRenderer.h"
#include "hud/hud.h"
#include "io/timer.h"
#include "mission/missiongoals.h"
#include "object/object.h"
#include "vantor2/vantor2.h"

namespace {

// Text reaches the path renderer; the old string callback shape is kept for the checks below.
template <typename F>
void set_text_sink(F callback)
{
	graphics::paths::PathRenderer::instance()->text_sink = [callback](float x, float y, const TQX_string& text) {
		callback(x, y, text.c_str(), 0);
	};
}

struct drawn_line {
	float x, y;
	std::string text;
};
std::vector<drawn_line> Lines;

class OverlayLines : public ::testing::Test {
  protected:
	void SetUp() override
	{
		timer_init();
		saved = gr_screen;
		set_text_sink([](float x, float y, const char* text, int) { Lines.push_back({x, y, text}); });
		// Offsets other than zero, so they count in the expected places: the status text starts at
		// x 30 and y 105 with these values.
		gr_screen.center_offset_x = 10;
		gr_screen.center_offset_y = 5;
		Lines.clear();
		saved_show = Show_framerate;
		Show_framerate = 0;
	}
	void TearDown() override
	{
		graphics::paths::PathRenderer::instance()->text_sink = nullptr;
		gr_screen = saved;
		Show_framerate = saved_show;
		Show_player_pos = 0;
		Cmdline_bmpman_usage = 0;
		Cmdline_show_pos = 0;
		// The tests point this at an object on their own stack, so it must not outlive them.
		Player_obj = nullptr;
		Mission_end_time = -1;
		Missiontime = 0;
	}
	screen saved;
	int saved_show = 0;
};

TEST_F(OverlayLines, StatusLinesAndTheirPlaces)
{
	object player;
	// Coordinates are cut toward zero, not rounded: 12.9 shows as 12 and -3.5 as -3.
	player.pos.xyz = {12.9f, -3.5f, 1000.2f};
	Player_obj = &player;
	Show_player_pos = 1;
	Cmdline_bmpman_usage = 1;
	game_show_framerate();
	ASSERT_EQ(Lines.size(), 2u);
	EXPECT_EQ(Lines[0].text.rfind("BMPMAN: ", 0), 0u) << Lines[0].text;
	EXPECT_FLOAT_EQ(Lines[0].x, 30.0f);
	EXPECT_FLOAT_EQ(Lines[0].y, 105.0f - 17.0f) << "one line above the frame rate";
	EXPECT_EQ(Lines[1].text, "Player Pos: (12,-3,1000)");
	EXPECT_FLOAT_EQ(Lines[1].x, 330.0f);
	EXPECT_FLOAT_EQ(Lines[1].y, 105.0f);

	struct Case {
		int show, hud, bmpman;
		size_t lines; // besides the player position
	};
	// With the HUD off the frame rate is hidden, unless the bitmap usage line is on: case 1, 0, 1
	// draws both. The usage line needs neither the HUD nor Show_framerate, as the last case shows.
	// The player position stays on throughout and accounts for the + 1 below.
	const Case cases[] = {{1, 1, 0, 1}, {1, 0, 0, 0}, {1, 0, 1, 2}, {0, 1, 1, 1}};
	for (const Case& c : cases) {
		Lines.clear();
		Show_framerate = c.show;
		HUD_draw = c.hud;
		Cmdline_bmpman_usage = c.bmpman;
		game_show_framerate();
		EXPECT_EQ(Lines.size(), c.lines + 1) << c.show << c.hud << c.bmpman;
	}
	HUD_draw = 1;
}

TEST_F(OverlayLines, MissionTimeLeftNeverGoesNegative)
{
	game_show_time_left();
	EXPECT_TRUE(Lines.empty()) << "no end time";
	// Times are 16.16 fixed point, so 32768 is half a second. At 10.5 s of 60 there are 49.5 s
	// left, shown as 49; at 75 s the difference is -15 and the text stays at 0.
	const std::pair<fix, const char*> cases[] = {
	    {i2f(10) + 32768, "Mission time remaining: 49 seconds"},
	    {i2f(60), "Mission time remaining: 0 seconds"},
	    {i2f(75), "Mission time remaining: 0 seconds"},
	};
	Mission_end_time = i2f(60);
	for (const auto& [now, text] : cases) {
		Lines.clear();
		Missiontime = now;
		game_show_time_left();
		ASSERT_EQ(Lines.size(), 1u);
		EXPECT_EQ(Lines[0].text, text);
		EXPECT_FLOAT_EQ(Lines[0].x, 15.0f);
		EXPECT_FLOAT_EQ(Lines[0].y, 45.0f);
	}
}

TEST_F(OverlayLines, CameraPositionWithThePosSwitch)
{
	camid cam = cam_create("eye");
	vec3d pos = vmd_zero_vector;
	pos.xyz = {1.0f, 2.0f, 3.0f};
	cam.getCamera()->set_position(&pos);
	const angles turned = {0.25f, 0.0f, 1.0f}; // pitch, bank, heading in radians
	matrix orient;
	vm_angles_2_matrix(&orient, &turned);
	cam.getCamera()->set_rotation(&orient);
	game_show_eye_pos(cam);
	EXPECT_TRUE(Lines.empty()) << "only with -pos";
	Cmdline_show_pos = 1;
	game_show_eye_pos(camid());
	EXPECT_TRUE(Lines.empty()) << "no camera";
	game_show_eye_pos(cam);
	ASSERT_EQ(Lines.size(), 2u);
	EXPECT_EQ(Lines[0].text, "X:1.000000 Y:2.000000 Z:3.000000");
	EXPECT_FLOAT_EQ(Lines[0].y, 105.0f - 32.0f);
	float p = 0, b = 0, h = 0;
	ASSERT_EQ(std::sscanf(Lines[1].text.c_str(), "Xr:%f Yr:%f Zr:%f", &p, &b, &h), 3) << Lines[1].text;
	// The angles went in as radians and come out in degrees: 0.25 * 180 / pi = 14.3239 and 1 gives
	// 57.2958. They are compared with a tolerance because they have been through a matrix and
	// back.
	EXPECT_NEAR(p, 14.3239f, 1e-3f) << "degrees";
	EXPECT_NEAR(b, 0.0f, 1e-3f);
	EXPECT_NEAR(h, 57.2958f, 1e-3f);
	EXPECT_FLOAT_EQ(Lines[1].y, 105.0f - 16.0f);
	cam_delete(cam);
}

} // namespace
