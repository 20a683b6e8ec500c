// Pixels drawn by the renderer's programs and passes, read back from the offscreen context.

#include "graphics/opengl/gl_fixture.h"
#include "graphics/opengl/gl_mesh.h"

#include <filesystem>
#include <functional>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include <cstring>
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/uniforms.h"
#include "graphics/util/UniformBuffer.h"
#include "pngutils/pngutils.h"
#include "utils/base64.h"

namespace {

namespace fs = std::filesystem;
using gltest::GlRenderer;

// Base fixture of the drawing tests. They flip process-wide switches that outlive a single test,
// so TearDown puts these back whether or not a test changed them.
class GlDraws : public GlRenderer {
  protected:
	void TearDown() override
	{
		// The clip test requests 4 samples, the scene pass test switches post-processing off and
		// the gamma test ends on 1.2. Without these resets the next test in the process would
		// inherit those values.
		Cmdline_msaa_enabled = 0;
		Gr_post_processing_enabled = true;
		gr_set_gamma(1.0f);
		GlRenderer::TearDown();
	}
	// Takes one 8-bit channel out of 0xRRGGBB: shift 16 is red, 8 green, 0 blue, so 0xCC3333 with
	// shift 16 gives 204. The signed result lets EXPECT_NEAR form differences below zero.
	static int channel(unsigned rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }
};

matrix4 identity()
{
	matrix4 m{};
	m.a1d[0] = m.a1d[5] = m.a1d[10] = m.a1d[15] = 1.0f;
	return m;
}

// One quad facing the viewer, drawn through the model program with the given flags; more may set
// maps and fields of its own.
void draw_model_quad(bool lit, float outline = 0.0f,
                     const std::function<void(model_material&, graphics::model_uniform_data&)>& more = nullptr)
{
	// Eight floats per vertex: position, normal (0, 0, 1), texture coordinate. All matrices below
	// are identity, so positions are already clip coordinates and ±0.5 covers the middle half of
	// the screen on each axis. The two triangles share the diagonal from vertex 0 to vertex 2.
	gltest::model_mesh quad({-0.5f, -0.5f, 0, 0, 0, 1, 0, 0, 0.5f, -0.5f, 0, 0, 0, 1, 1, 0,
	                         0.5f, 0.5f, 0, 0, 0, 1, 1, 1, -0.5f, 0.5f, 0, 0, 0, 1, 0, 1},
	                        {0, 1, 2, 0, 2, 3});

	model_material mat;
	mat.set_lighting(lit);
	mat.set_blend_mode(ALPHA_BLEND_NONE);
	// With depth testing and culling both off, neither old depth contents nor the winding of the
	// triangles can hide the quad.
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	mat.set_cull_mode(false);
	mat.set_outline_thickness(outline);

	auto uniforms = gr_get_uniform_buffer(uniform_block_type::ModelData, 1, sizeof(graphics::model_uniform_data));
	auto* data = uniforms.aligner().addTypedElement<graphics::model_uniform_data>();
	*data = {};
	data->modelViewMatrix = data->modelMatrix = data->viewMatrix = data->projMatrix = data->textureMatrix = identity();
	data->color = {{0.8f, 0.2f, 0.2f, 1.0f}};
	data->n_lights = 1;
	// The light lies along the quad's normal, which gives the N·L of 1 that the expected lit
	// colour is worked out from.
	data->lights[0].position = {{0.0f, 0.0f, 1.0f, 0.0f}};
	data->lights[0].diffuse_color = {{{1.0f, 1.0f, 1.0f}}};
	data->lights[0].light_type = 0;
	data->ambientFactor = {{{0.25f, 0.25f, 0.25f}}};
	data->defaultGloss = 0.0f;
	data->flags = static_cast<int>(mat.get_shader_runtime_flags());
	data->outlineWidth = outline;
	// The viewport fields hold reciprocals, so a 320 pixel wide screen is stored as 1/320.
	data->vpwidth = 1.0f / static_cast<float>(gr_screen.max_w);
	data->vpheight = 1.0f / static_cast<float>(gr_screen.max_h);
	data->effect_num = -1;
	if (more) {
		// The callback runs after the defaults, so it can override any of them, and before
		// submitData, so its changes reach the buffer. The flags are then taken from the material
		// again, because maps set by the callback can change them.
		more(mat, *data);
		data->flags = static_cast<int>(mat.get_shader_runtime_flags());
	}
	uniforms.submitData();
	gr_bind_uniform_buffer(uniform_block_type::ModelData, uniforms.getAlignerElementOffset(0),
	                       sizeof(graphics::model_uniform_data), uniforms.bufferHandle());
	gr_screen.gf_render_model(&mat, &quad.source, &quad.buffer, 0);
}

TEST_F(GlDraws, TheModelProgramLightsForwardOrShowsTheBareColour)
{
	ASSERT_TRUE(start());
	struct Case {
		bool lit;
		// Lit: base (0.8, 0.2, 0.2) · ambient 0.25 plus the lighting model's diffuse share at N·L 1,
		// (1 − s)² · base / π with the specular colour s = base · 0.1 of a surface without a
		// specular map (the eye grazes the quad, so no specular light); unlit: the base alone.
		unsigned expected;
	};
	// Lit red: s = 0.08, so 0.92² · 0.8 / π + 0.25 · 0.8 ≈ 0.416, times 255 is 106, or 0x6A. Lit
	// green and blue: s = 0.02, giving about 0.111, or 28 = 0x1C. Unlit, 0.8 and 0.2 map straight
	// to 0xCC and 0x33.
	for (const Case& c : {Case{true, 0x6A1C1Cu}, Case{false, 0xCC3333u}}) {
		gr_clear();
		draw_model_quad(c.lit);
		const unsigned centre = pixel(160, 120);
		for (const int shift : {16, 8, 0}) {
			EXPECT_NEAR(channel(centre, shift), channel(c.expected, shift), 2) << (c.lit ? "lit" : "unlit");
		}
		EXPECT_EQ(pixel(5, 5), 0x000000u) << "outside the quad";
	}
}

TEST_F(GlDraws, ThickOutlinesWidenEveryEdgeAndLeaveTheInsideOpen)
{
	ASSERT_TRUE(start());
	// The quad covers x 80..240, y 60..180; an outline of 40 reaches 10 pixels to each side of an edge.
	struct Case {
		float outline;
		bool no_geometry_effects;
		unsigned outside_left; // 5 pixels left of the left edge
		unsigned inside;       // 20 pixels from the top edge, far from every other edge
	};
	const Case cases[] = {
		{0.0f, false, 0x000000u, 0xCC3333u},
		{40.0f, false, 0xCC3333u, 0x000000u},
		{40.0f, true, 0x000000u, 0xCC3333u}, // without the geometry stage the quad is drawn plainly
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "outline " << c.outline << (c.no_geometry_effects ? ", switched off" : ""));
		Cmdline_no_geo_sdr_effects = c.no_geometry_effects;
		gr_clear();
		draw_model_quad(false, c.outline);
		// The left edge is at x 80 and the outline reaches out to 70, so x 75 is covered only when
		// the edge is widened.
		EXPECT_EQ(pixel(75, 120), c.outside_left);
		// This point also keeps clear of the diagonal between the two triangles, which passes near
		// y 157 at x 110.
		EXPECT_EQ(pixel(110, 80), c.inside);
		EXPECT_EQ(pixel(5, 5), 0x000000u);
	}
	// TearDown does not reset this switch, so it is done here. The loop uses only EXPECT checks,
	// which carry on after a failure; an ASSERT in there would return early and leave the switch
	// set.
	Cmdline_no_geo_sdr_effects = false;
}

TEST_F(GlDraws, TheScenePassCopiesTheSceneUpright)
{
	Gr_post_processing_enabled = false; // the direct copy, without the post chain
	ASSERT_TRUE(start());
	gr_clear();
	gr_screen.gf_scene_texture_begin();
	gr_screen.gf_scene_texture_begin(); // a second begin opens nothing more
	gr_set_color(255, 0, 0);
	// The bar fills only the top 60 rows, which makes the picture asymmetric: a copy turned upside
	// down would put red at row 200 and black at row 10.
	gr_rect(0, 0, 320, 60, GR_RESIZE_NONE);
	gr_screen.gf_scene_texture_end();
	gr_screen.gf_scene_texture_end(); // nor does a second end close anything
	EXPECT_EQ(pixel(160, 10), 0xFF0000u);
	EXPECT_EQ(pixel(160, 200), 0x000000u);
	EXPECT_FALSE(Scene_framebuffer_in_frame);
}

TEST_F(GlDraws, GammaGoesThroughTheBlitAndOneLeavesTheImageAlone)
{
	ASSERT_TRUE(start());
	ASSERT_TRUE(opengl_window_resolution_mode()) << "start-up always fixes a window size";
	for (const float gamma : {1.0f, 1.2f}) {
		gr_set_gamma(gamma);
		gr_set_color(128, 128, 128);
		gr_rect(0, 0, 320, 240, GR_RESIZE_NONE);
		gr_flip(false);
		if (gamma == 1.0f) {
			continue;
		}
		// The read binding is switched to the gamma blit's framebuffer just for this one sample;
		// push and pop keep the change from leaking into later reads.
		GL_state.PushFramebufferState();
		GL_state.BindFrameBuffer(GammaBlit_framebuffer, GL_READ_FRAMEBUFFER);
		// 128 / 255 is about 0.502; raised to 1 / 1.2 it becomes about 0.563, or 144 of 255. An
		// uncorrected 128 would fall well outside the tolerance of 2.
		const unsigned corrected = pixel(100, 100);
		GL_state.PopFramebufferState();
		// 255 · (128 / 255)^(1 / 1.2)
		EXPECT_NEAR(channel(corrected, 8), 144, 2);
	}
}

TEST_F(GlDraws, ScreenshotsAreOpaqueAndStayInTheirFolder)
{
	char saved_dir[sizeof(Cfile_user_dir)];
	memcpy(saved_dir, Cfile_user_dir, sizeof(saved_dir));
	strncpy(Cfile_user_dir, folder.path().string().c_str(), sizeof(Cfile_user_dir) - 1);
	// Restores the directory on every way out of the test body, including a failed ASSERT, and
	// before TearDown runs. It only points at saved_dir, which is declared earlier and therefore
	// outlives it.
	struct restore {
		char* dir;
		~restore() { memcpy(Cfile_user_dir, dir, sizeof(Cfile_user_dir)); }
	} guard{saved_dir};
	ASSERT_TRUE(start(64, 32));
	gr_screen.gf_set_clear_color(0, 0, 255);
	gr_clear();
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	// A parent path, an absolute path and a subfolder must each be refused with one warning. The
	// plain name after them must add none, hence three in total.
	for (const char* name : {"../escape", "/tmp/absolute", "sub/dir"}) {
		gr_screen.gf_print_screen(name);
	}
	gr_screen.gf_print_screen("shot");
	// The recorder holds a pointer to the local vector, so it has to be detached before that
	// vector goes out of scope.
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_EQ(warnings.size(), 3u);
	// This is where "../escape" would land if it were resolved from the screenshots folder.
	EXPECT_FALSE(fs::exists(fs::path(Cfile_user_dir) / "escape.png"));
	const fs::path shot = fs::path(Cfile_user_dir) / "screenshots" / "shot.png";
	ASSERT_TRUE(fs::exists(shot));
	const std::string png = test::TempConfigFolder::read(shot.string());
	// The PNG reader is handed base64 text here, so the raw file bytes are encoded first.
	const std::string b64 = base64_encode(reinterpret_cast<const unsigned char*>(png.data()),
	                                      static_cast<unsigned>(png.size()));
	int w = 0, h = 0, bpp = 0;
	ASSERT_EQ(png_read_header(b64, &w, &h, &bpp), PNG_ERROR_NONE);
	ASSERT_EQ(w, 64);
	std::vector<ubyte> pixels(static_cast<size_t>(w) * h * 4);
	ASSERT_EQ(png_read_bitmap(b64, pixels.data(), &bpp, pixels.size()), PNG_ERROR_NONE);
	for (size_t i = 0; i < pixels.size(); i += 4) {
		ASSERT_EQ(pixels[i + 3], 255) << "pixel " << i / 4;
	}
	EXPECT_EQ(pixels[0], 255) << "blue, stored B first";
	const std::string blob = gr_screen.gf_blob_screen();
	// Searching backwards from position 0 can match only at the very start, which makes this a
	// prefix test.
	EXPECT_EQ(blob.rfind("data:image/png;base64,", 0), 0u);
}

TEST_F(GlDraws, ClipsAndMultisamplingRequests)
{
	// Must be set before start(), since start-up is what turns the request down, warns once and
	// writes 0 back.
	Cmdline_msaa_enabled = 4;
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	ASSERT_TRUE(start());
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_EQ(Cmdline_msaa_enabled, 0);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("MSAA is not currently supported under OpenGL ES. Disabling MSAA."), std::string::npos);

	// The request overshoots the screen on every side, so it is cut to the full 320 by 240, and a
	// clip of the whole screen needs no scissor test.
	gr_screen.gf_set_clip(-5, -5, 10000, 10000, GR_RESIZE_NONE);
	EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
	EXPECT_EQ(gr_screen.clip_width, 320);
	EXPECT_EQ(gr_screen.clip_height, 240);
	// The negative x still comes out as offset 0, while the width of 1000 survives although the
	// screen is only 320 wide.
	gr_screen.gf_set_clip(-5, 10, 1000, 20, 6);
	EXPECT_EQ(gr_screen.offset_x, 0);
	EXPECT_EQ(gr_screen.clip_width, 1000) << "mode 6 neither resizes nor clamps";
	gr_screen.gf_reset_clip();
	// The setter returns the mode that was in force before the call, not the new one.
	EXPECT_EQ(gr_screen.gf_zbuffer_set(GR_ZBUFF_READ), GR_ZBUFF_NONE);
	// Starts as true so that the check passes only if the query really writes false.
	GLboolean mask = GL_TRUE;
	glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
	EXPECT_FALSE(mask) << "read mode tests without writing";
}

class GlModelMaps : public GlDraws {};

// The misc map's red masks the team's base colour, its green the stripe, painted over a mid-grey
// base; where neither is set the base shows.
TEST_F(GlModelMaps, TeamColoursPaintTheMaskedMidGreyBase)
{
	ASSERT_TRUE(start());
	bmtest::ImageFolder images;
	images.put("data/maps/grey.png", imgtest::png(imgtest::image::solid(4, 4, 0x808080FFu)));
	struct Case {
		const char* what;
		std::uint32_t mask;
		unsigned expected;
	};
	const team_color team = {{0.2f, 0.6f, 0.9f}, {0.9f, 0.8f, 0.1f}};
	// Masks are packed with red in the top byte and alpha in the lowest. Expected values are the
	// team colours times 255: the base's 0.2, 0.6, 0.9 become 0x33, 0x99, 0xE6.
	for (const Case& c : {Case{"base", 0xFF0000FFu, 0x3399E6u}, Case{"stripe", 0x00FF00FFu, 0xE6CC1Au},
	                      Case{"none", 0x000000FFu, 0x808080u}}) {
		const std::string name = std::string("mask_") + c.what;
		images.put("data/maps/" + name + ".png", imgtest::png(imgtest::image::solid(4, 4, c.mask), 3));
		const int base = bm_load("grey");
		const int misc = bm_load(name.c_str());
		ASSERT_GE(base, 0);
		ASSERT_GE(misc, 0);
		gr_clear();
		draw_model_quad(false, 0.0f, [&](model_material& mat, graphics::model_uniform_data& data) {
			mat.set_texture_map(TM_BASE_TYPE, base);
			mat.set_texture_map(TM_MISC_TYPE, misc);
			mat.set_team_color(team);
			// White replaces the helper's reddish default, which would otherwise tint the grey
			// map.
			data.color = {{1.0f, 1.0f, 1.0f, 1.0f}};
			// The helper fills the uniform block by hand, so the team colours have to be written
			// into it as well as set on the material.
			data.base_color = {{{team.base.r, team.base.g, team.base.b}}};
			data.stripe_color = {{{team.stripe.r, team.stripe.g, team.stripe.b}}};
		});
		const unsigned centre = pixel(160, 120);
		for (const int shift : {16, 8, 0}) {
			EXPECT_NEAR(channel(centre, shift), channel(c.expected, shift), 3) << c.what;
		}
		bm_release(misc);
		bm_release(base);
	}
}

} // namespace
