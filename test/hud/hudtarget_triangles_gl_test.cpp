// The ring triangle and the offscreen marker drawn by the OpenGL ES renderer at 1024x768: the
// pixels lit are where the marker belongs and none beside it.

#include "graphics/opengl/gl_fixture.h"

#include "graphics/2d.h"
#include "hud/hud.h"
#include "hud/hudtarget_triangles.h"
#include "object/object.h"
#include "render/3d.h"

namespace {

using gltest::GlRenderer;

bool green(unsigned px)
{
	return (px & 0xFF00FFu) == 0 && ((px >> 8) & 0xFFu) > 100;
}

class HudTrianglesGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		Objects[0].flags = {};
		Objects[0].type = OBJ_SHIP;
		Objects[0].pos = vmd_zero_vector;
		Objects[0].orient = vmd_identity_matrix;
		Player_obj = &Objects[0];
		HUD_nose_x = HUD_nose_y = 0;
	}
	void TearDown() override
	{
		Player_obj = nullptr;
		Objects[0].type = OBJ_NONE;
		GlRenderer::TearDown();
	}
};

TEST_F(HudTrianglesGl, TriangleAndEdgeMarkerLightTheirOwnPixels)
{
	ASSERT_TRUE(start(1024, 768));
	HudGaugeTargetTriangle tri;
	tri.initBaseResolution(1024, 768);
	tri.initPosition(512, 384);
	tri.initRadius(100)->initTriBase(9.5f);
	HudGaugeOffscreen off;
	off.initBaseResolution(1024, 768);
	off.initTriBase(9.5f)->initTriHeight(11.0f);

	gr_clear();
	g3_start_frame(1);
	g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, 0.75f);
	gr_set_color(0, 255, 0);
	// Right of the view centre: the triangle is centred 104 px right, its tip 9.5 px further out.
	vec3d pos = vm_vec_new(300.0f, 0.0f, 1000.0f);
	tri.renderTriangle(&pos, 1, 0, 0, false);
	// A marker on the right edge, its triangles 8 px above and below the middle.
	vec2d at = {1023.0f, 384.0f};
	off.renderOffscreenIndicator(&at, 0, 0.0f, 8.0f, true, false);
	g3_end_frame();

	// Base at x 616 from y 374.5 to 393.5, tip at (625.5, 384).
	EXPECT_TRUE(green(pixel(618, 384)));
	EXPECT_TRUE(green(pixel(617, 390)));
	EXPECT_FALSE(green(pixel(608, 384))) << "nothing inside the ring";
	EXPECT_FALSE(green(pixel(630, 384))) << "nothing beyond the tip";
	EXPECT_FALSE(green(pixel(618, 396)));

	EXPECT_TRUE(green(pixel(1017, 373))) << "the upper triangle";
	EXPECT_TRUE(green(pixel(1017, 395))) << "the lower triangle";
	EXPECT_FALSE(green(pixel(1020, 384))) << "the gap between the triangles";
	EXPECT_FALSE(green(pixel(1017, 355)));
	EXPECT_FALSE(green(pixel(1000, 384)));
}

} // namespace
