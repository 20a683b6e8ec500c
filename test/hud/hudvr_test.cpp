// The headset's HUD panel, with a stand-in headset: the HUD is drawn for the first eye only, each
// eye composites the panel, and without stereo frames nothing changes.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "hud/hud.h"
#include "hud/hudvr.h"
#include "osapi/dialogs.h"
#include "render/3d.h"

namespace {

// These tests drive the headset HUD calls through a set of query callbacks that answer from the
// fixture's own fields. Assigning to stereo, eye, eye_fov or layer_handle therefore changes what
// the next call sees, and the counters and scale record what was asked of the renderer. The begin
// call yields 0 outside stereo, 1 for the eye that draws and must then be ended, and 2 for the eye
// that only composites.
class HudVrTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_screen = gr_screen;
		gr_stub_init_function_pointers();
		gr_stub_init();
		gr_screen.max_w = 1600;
		gr_screen.max_h = 900;
		gr_screen.aspect = 1.0f;
		gr_screen.clip_aspect = 16.0f / 9.0f;
		queries.in_stereo_frame = [this] { return stereo; };
		queries.current_eye = [this] { return eye; };
		queries.eye_fov = [this] { return eye_fov; };
		queries.layer_begin = [this] {
			++layers_begun;
			return layer_handle;
		};
		queries.layer_end = [this] { ++layers_ended; };
		queries.layer_init = [this](float s) { scale = s; };
		hud_vr_set_queries(&queries);
	}
	void TearDown() override
	{
		// The registered pointer refers to a member of this fixture, so it has to be withdrawn
		// before the fixture is destroyed.
		hud_vr_set_queries(nullptr);
		gr_screen = saved_screen;
	}

	screen saved_screen;
	hud_vr_queries queries;
	bool stereo = false;
	int eye = 0;
	std::optional<asymmetric_fov> eye_fov;
	int layer_handle = 12;
	int layers_begun = 0;
	int layers_ended = 0;
	// A negative start value shows whether the layer_init callback ran at all.
	float scale = -1.0f;
};

TEST_F(HudVrTest, OutsideStereoFramesTheHudIsDrawnAsUsual)
{
	const vec3d pos = vm_vec_new(1, 2, 3);
	EXPECT_EQ(hud_vr_begin_maybe(&pos, &vmd_identity_matrix), 0);
	EXPECT_FALSE(hud_vr_drawing_panel());
	EXPECT_EQ(layers_begun, 0);
	EXPECT_EQ(hud_vr_panel_bitmap(), -1);
	hud_vr_draw_panel(0.75f);
	EXPECT_EQ(layers_begun, 0);
}

TEST_F(HudVrTest, TheFirstEyeDrawsThePanelAndTheSecondOnlyCompositesIt)
{
	stereo = true;
	const vec3d camera = vm_vec_new(0, 0, -50);
	g3_start_frame(0);
	g3_set_view_matrix(&camera, &vmd_identity_matrix, 0.75f);
	g3_end_frame();

	eye = 0;
	EXPECT_EQ(hud_vr_begin_maybe(&camera, &vmd_identity_matrix), 1);
	EXPECT_TRUE(hud_vr_drawing_panel());
	EXPECT_EQ(hud_vr_panel_bitmap(), 12);
	hud_vr_end();
	EXPECT_FALSE(hud_vr_drawing_panel());
	EXPECT_EQ(layers_ended, 1);
	hud_vr_draw_panel(0.75f);

	eye = 1;
	EXPECT_EQ(hud_vr_begin_maybe(&camera, &vmd_identity_matrix), 2);
	EXPECT_FALSE(hud_vr_drawing_panel());
	EXPECT_EQ(layers_begun, 1) << "the second eye does not draw the HUD again";
	hud_vr_draw_panel(asymmetric_fov{-0.7f, 0.7f, 0.6f, -0.6f});

	// A layer the renderer cannot make is a broken invariant.
	eye = 0;
	// Only the first eye asks for a layer, so the eye must be back at 0 for the failed handle to
	// be met.
	layer_handle = -1;
	EXPECT_THROW(hud_vr_begin_maybe(&camera, &vmd_identity_matrix), os::dialogs::AssertException);
}

TEST_F(HudVrTest, ThePanelStandsAThousandUnitsBeforeTheCameraAndFlipsItsRowsUnderOpenGl)
{
	stereo = true;
	eye = 0;
	const vec3d camera = vmd_zero_vector;
	g3_start_frame(0);
	g3_set_view_matrix(&camera, &vmd_identity_matrix, 0.75f);
	g3_end_frame();
	ASSERT_EQ(hud_vr_begin_maybe(&camera, &vmd_identity_matrix), 1);
	hud_vr_end();

	// Half the panel's height is tan 30° × 1000, about 577.35 units, and half its width is that
	// times 16/9, about 1026.4.
	const float tan_y = std::tan(PI / 6.0f);
	const float tan_x = tan_y * 1600.0f / 900.0f;
	for (const GraphicsAPI api : {GraphicsAPI::OpenGL, GraphicsAPI::Vulkan}) {
		gr_screen.mode = api;
		hud_vr_vertex quad[4];
		hud_vr_panel_quad(quad);
		// Under OpenGL the top corners take v = 1 and the bottom ones 0; under Vulkan it is the
		// reverse.
		const float v_top = api == GraphicsAPI::OpenGL ? 1.0f : 0.0f;
		const hud_vr_vertex expected[4] = {
		    {-tan_x * 1000, tan_y * 1000, 1000, 0, v_top},
		    {tan_x * 1000, tan_y * 1000, 1000, 1, v_top},
		    {-tan_x * 1000, -tan_y * 1000, 1000, 0, 1 - v_top},
		    {tan_x * 1000, -tan_y * 1000, 1000, 1, 1 - v_top},
		};
		for (int i = 0; i < 4; ++i) {
			SCOPED_TRACE(i);
			EXPECT_NEAR(quad[i].x, expected[i].x, 0.01f);
			EXPECT_NEAR(quad[i].y, expected[i].y, 0.01f);
			EXPECT_NEAR(quad[i].z, expected[i].z, 0.01f);
			EXPECT_EQ(quad[i].u, expected[i].u);
			EXPECT_EQ(quad[i].v, expected[i].v);
		}
	}
}

TEST_F(HudVrTest, TheLayerScaleFollowsTheEyesVerticalExtent)
{
	hud_vr_init();
	EXPECT_EQ(scale, -1.0f) << "no field of view, nothing set";
	// The angles are given as arctangents so that the vertical tangents are exactly 1 and -1. The
	// expected 0.57735 is then tan 30°, the panel's own half height, against an eye extent of 1.
	eye_fov = asymmetric_fov{-0.5f, 0.5f, std::atan(1.0f), std::atan(-1.0f)};
	hud_vr_init();
	EXPECT_NEAR(scale, 0.57735f, 1e-4f);
}

} // namespace
