// The effect programs read back from the offscreen context: soft particles, movie frames,
// batched bitmaps, distortion and the document UI.

#include "graphics/opengl/gl_fixture.h"

#include <array>
#include <cmath>
#include <vector>

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/render.h"
#include "lighting/lighting.h"
#include "cmdline/cmdline.h"
#include "mod_table/mod_table.h"

namespace {

using gltest::GlRenderer;

// Each test calls start() itself, because SetUp only prepares the environment, so a test can set
// command-line switches before the renderer comes up. The bitmaps a test makes are recorded here
// and released in TearDown.
class GlEffects : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		// The copy path keeps the read-back colours those of the programs.
		Gr_post_processing_enabled = false;
	}
	void TearDown() override
	{
		// Bitmaps are released before the base TearDown, which closes the graphics system. The
		// globals below outlive the fixture, so they are put back for whichever test runs next.
		for (const int bm : bitmaps) {
			bm_release(bm);
		}
		bitmaps.clear();
		Gr_post_processing_enabled = true;
		Cmdline_no_deferred_lighting = 0;
		GlRenderer::TearDown();
	}

	// Makes a 16 by 16, 32-bit bitmap by repeating the four bytes, given in blue, green, red,
	// alpha order. Opaque black is therefore {0, 0, 0, 255}.
	int solid_bitmap(std::array<ubyte, 4> bgra)
	{
		std::vector<ubyte> pixels(16 * 16 * 4);
		for (size_t i = 0; i < pixels.size(); ++i) {
			pixels[i] = bgra[i % 4];
		}
		// The pixels stay in own for the rest of the test, so the pointer given to bm_create
		// remains valid. When own grows it moves the inner vectors, which leaves their data where
		// it was.
		own.push_back(std::move(pixels));
		const int bm = bm_create(32, 16, 16, own.back().data(), 0);
		bitmaps.push_back(bm);
		return bm;
	}
	// One 8-bit plane of a movie frame: 256 bytes that all hold the same value, kept alive in own
	// like the pixels above.
	int plane(ubyte value)
	{
		own.emplace_back(16 * 16, value);
		const int bm = bm_create(8, 16, 16, own.back().data(), BMP_AABITMAP);
		bitmaps.push_back(bm);
		return bm;
	}
	static int channel(unsigned rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }
	// Compares red, green and blue separately, so the tolerance applies to each channel. Comparing
	// the packed numbers would count one step of red as 65536.
	static void expect_colour(unsigned actual, unsigned expected, int tolerance, const std::string& what)
	{
		for (const int shift : {16, 8, 0}) {
			EXPECT_NEAR(channel(actual, shift), channel(expected, shift), tolerance) << what;
		}
	}

	std::vector<int> bitmaps;
	std::vector<std::vector<ubyte>> own;
};

// Tightly packed at 36 bytes: position at 0, texture coordinates at 12, colour at 28 and radius at
// 32. quad_buffer gives these offsets as plain numbers, so a change here must be repeated there.
struct effect_vertex {
	float pos[3];
	float uv[4];
	ubyte rgba[4];
	float radius;
};

// A screen-space quad from (x1, y1) to (x2, y2) in a vertex buffer of its own.
gr_buffer_handle quad_buffer(float x1, float y1, float x2, float y2, float radius, vertex_layout* layout)
{
	// The corners run top left, bottom left, top right, bottom right, the order a four-vertex
	// triangle strip needs to cover the rectangle.
	const effect_vertex verts[4] = {{{x1, y1, 0}, {0, 0, 0, 1}, {255, 255, 255, 255}, radius},
	                                {{x1, y2, 0}, {0, 1, 0, 1}, {255, 255, 255, 255}, radius},
	                                {{x2, y1, 0}, {1, 0, 0, 1}, {255, 255, 255, 255}, radius},
	                                {{x2, y2, 0}, {1, 1, 0, 1}, {255, 255, 255, 255}, radius}};
	// The caller owns the returned buffer and deletes it. The components are added to the caller's
	// layout, which should start out empty.
	const gr_buffer_handle buffer = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
	gr_screen.gf_update_buffer_data(buffer, sizeof(verts), verts);
	layout->add_vertex_component(vertex_format_data::POSITION3, sizeof(effect_vertex), 0);
	layout->add_vertex_component(vertex_format_data::TEX_COORD4, sizeof(effect_vertex), 12);
	layout->add_vertex_component(vertex_format_data::COLOR4, sizeof(effect_vertex), 28);
	layout->add_vertex_component(vertex_format_data::RADIUS, sizeof(effect_vertex), 32);
	return buffer;
}

TEST_F(GlEffects, ParticlesAreDiscsFadedBehindTheScene)
{
	// Without deferred lighting the particles compare against the depth buffer.
	Using_in_game_options = false;
	// Set before start() so that it already holds while the renderer is being set up; TearDown
	// clears it again.
	Cmdline_no_deferred_lighting = 1;
	ASSERT_TRUE(start());
	const int white = solid_bitmap({255, 255, 255, 255});
	struct Case {
		float scene_depth; // what the scene depth buffer holds under the particle
		unsigned centre;
	};
	// Cleared depth (nothing drawn) lies far behind the particle; depth 0.25 lies in front of it.
	for (const Case& c : {Case{1.0f, 0xFFFFFFu}, Case{0.25f, 0x000000u}}) {
		gr_clear();
		gr_screen.gf_scene_texture_begin();
		// glClear leaves the depth buffer untouched while the depth mask is off, so depth writes
		// are switched on first.
		GL_state.DepthMask(GL_TRUE);
		glClearDepthf(c.scene_depth);
		glClear(GL_DEPTH_BUFFER_BIT);
		// The clear value is context state and would carry over into later clears, so it goes back
		// to 1.
		glClearDepthf(1.0f);
		gr_set_2d_matrix();
		vertex_layout layout;
		// A square of 100 pixels centred on (160, 120), so the disc has a radius of 50. The corner
		// sample (112, 72) is inside the square but about 68 pixels from the centre, and (20, 20)
		// is outside the square altogether.
		const gr_buffer_handle buffer = quad_buffer(110, 70, 210, 170, 0.5f, &layout);
		particle_material mat;
		material_set_unlit_volume(&mat, white, false);
		gr_render_primitives_particle(&mat, PRIM_TYPE_TRISTRIP, &layout, 0, 4, buffer);
		gr_end_2d_matrix();
		gr_screen.gf_scene_texture_end();
		gr_screen.gf_delete_buffer(buffer);
		expect_colour(pixel(160, 120), c.centre, 2, "centre at scene depth " + std::to_string(c.scene_depth));
		EXPECT_EQ(pixel(112, 72), 0x000000u) << "the corner lies outside the disc";
		EXPECT_EQ(pixel(20, 20), 0x000000u);
	}
}

TEST_F(GlEffects, ParticlesReadTheGBufferDepth)
{
	// Nothing is switched off here, and the next line makes sure deferred lighting is really on;
	// otherwise the G-buffer path would not be the one under test.
	ASSERT_TRUE(start());
	ASSERT_TRUE(light_deferred_enabled());
	const int white = solid_bitmap({255, 255, 255, 255});
	struct Case {
		float stored; // the position channel's compressed depth under the particle
		unsigned centre;
	};
	// 0 is an empty G-buffer pixel; 0.05 a surface 5 units away, in front of the particle at 10.
	for (const Case& c : {Case{0.0f, 0xFFFFFFu}, Case{0.05f, 0x000000u}}) {
		gr_clear();
		gr_screen.gf_scene_texture_begin();
		// glClearBufferfv addresses a draw buffer by index, so attachment 1 has to be a draw
		// buffer before index 1 can be filled.
		const GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
		glDrawBuffers(2, both);
		const float position[4] = {0.0f, 0.0f, c.stored, 0.0f};
		glClearBufferfv(GL_COLOR, 1, position);
		const GLenum colour[] = {GL_COLOR_ATTACHMENT0};
		// Back to colour alone, so the particle draw cannot write over the position values just
		// stored.
		glDrawBuffers(1, colour);
		gr_set_proj_matrix(0.75f, 320.0f / 240.0f, 1.0f, 1000.0f);
		// The camera sits at the origin without rotation, so the view axis passes through the
		// middle of the quad at distance 10 and lands on the sampled pixel (160, 120).
		gr_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix);
		vertex_layout layout;
		// This call serves for the buffer and the layout. Its vertices lie at depth 0, nearer than
		// the near plane at 1, and are replaced below by ones at depth 10.
		const gr_buffer_handle buffer = quad_buffer(-1, -1, 1, 1, 1.0f, &layout);
		effect_vertex verts[4];
		const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
		for (int i = 0; i < 4; ++i) {
			// Corner coordinates of -1 and 1 become texture coordinates 0 and 1 through (c + 1) /
			// 2.
			verts[i] = {{corners[i][0], corners[i][1], 10.0f}, {(corners[i][0] + 1) / 2, (corners[i][1] + 1) / 2, 0, 1},
			            {255, 255, 255, 255}, 1.0f};
		}
		gr_screen.gf_update_buffer_data(buffer, sizeof(verts), verts);
		particle_material mat;
		material_set_unlit_volume(&mat, white, false);
		gr_render_primitives_particle(&mat, PRIM_TYPE_TRISTRIP, &layout, 0, 4, buffer);
		gr_end_view_matrix();
		gr_end_proj_matrix();
		gr_screen.gf_scene_texture_end();
		gr_screen.gf_delete_buffer(buffer);
		expect_colour(pixel(160, 120), c.centre, 2, "stored depth " + std::to_string(c.stored));
	}
}

TEST_F(GlEffects, MovieFramesConvertStudioRangeYuv)
{
	ASSERT_TRUE(start());
	struct Case {
		ubyte y, u, v;
		unsigned expected;
	};
	// Works out the expected colour on the CPU: luma loses its offset of 16/256, chroma is centred
	// on 0.5, and the results are clamped before being packed as 0xRRGGBB. For (81, 90, 240) red
	// comes to about 1.002 and green to about -0.004, so the clamp yields 0xFF0000.
	const auto rgb = [](float y, float u, float v) {
		y -= 0.0625f, u -= 0.5f, v -= 0.5f;
		const auto byte = [](float f) { return static_cast<unsigned>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
		return byte(1.1640625f * y + 1.59765625f * v) << 16 |
		       byte(1.1640625f * y - 0.390625f * u - 0.8125f * v) << 8 | byte(1.1640625f * y + 2.015625f * u);
	};
	// The first two cases are the ends of the luma range, 16 for black and 235 for white. Neutral
	// chroma 128 is 128/255, slightly above 0.5, which adds about one step of blue; the tolerance
	// of 2 absorbs it.
	const Case cases[] = {
	    {16, 128, 128, 0x000000u},
	    {235, 128, 128, 0xFFFFFFu},
	    {81, 90, 240, rgb(81 / 255.0f, 90 / 255.0f, 240 / 255.0f)},
	};
	for (const Case& c : cases) {
		movie_material mat;
		material_set_movie(&mat, plane(c.y), plane(c.u), plane(c.v), 1.0f);
		struct v4 {
			float x, y, u, v;
		};
		const v4 verts[4] = {{0, 0, 0, 0}, {0, 240, 0, 1}, {320, 0, 1, 0}, {320, 240, 1, 1}};
		// The immediate buffer is shared, so the returned offset must go to the draw call. The
		// layout's own offsets, 0 and 8, count from there.
		const size_t offset = gr_add_to_immediate_buffer(sizeof(verts), verts);
		vertex_layout layout;
		layout.add_vertex_component(vertex_format_data::POSITION2, sizeof(v4), 0);
		layout.add_vertex_component(vertex_format_data::TEX_COORD2, sizeof(v4), 8);
		gr_clear();
		gr_render_movie(&mat, PRIM_TYPE_TRISTRIP, &layout, 4, gr_immediate_buffer(), offset);
		expect_colour(pixel(160, 120), c.expected, 2, "Y " + std::to_string(c.y));
	}
}

TEST_F(GlEffects, BatchedBitmapsAndDistortionReadBack)
{
	ASSERT_TRUE(start());
	// Batched bitmaps: texel · vertex colour · material colour · intensity, in linear light.
	const int grey = solid_bitmap({128, 128, 128, 255});
	gr_clear();
	gr_set_2d_matrix();
	vertex_layout layout;
	const gr_buffer_handle buffer = quad_buffer(0, 0, 320, 240, 1.0f, &layout);
	batched_bitmap_material batched;
	material_set_batched_bitmap(&batched, grey, 1.0f, 2.0f);
	// With blending off, the pixel is the program's output alone and not a mix with the cleared
	// background.
	batched.set_blend_mode(ALPHA_BLEND_NONE);
	gr_render_primitives_batched(&batched, PRIM_TYPE_TRISTRIP, &layout, 0, 4, buffer);
	gr_end_2d_matrix();
	// The grey texel is raised to 2.2 and doubled by the intensity: 128/255 gives about 0.2195,
	// and 0.2195 · 2 · 255 rounds to 112. No display power is applied on the way back. One channel
	// is enough because the texel is grey.
	const int expected = static_cast<int>(std::lround(std::pow(128 / 255.0f, 2.2f) * 2.0f * 255));
	EXPECT_NEAR(channel(pixel(160, 120), 16), expected, 2);

	// A black distortion sprite is fully transparent: the frame shows through undisplaced.
	const int black = solid_bitmap({0, 0, 0, 255});
	gr_screen.gf_scene_texture_begin();
	gr_set_color(0, 0, 255);
	// Fills the scene with blue before the distortion draw, which reuses the full-screen quad and
	// layout from the first half.
	gr_rect(0, 0, 320, 240, GR_RESIZE_NONE);
	gr_set_2d_matrix();
	distortion_material distortion;
	material_set_distortion(&distortion, black, false);
	gr_render_primitives_distortion(&distortion, PRIM_TYPE_TRISTRIP, &layout, 0, 4, buffer);
	// Asks GL itself which attachment the second draw buffer points at after the distortion draw.
	// This has to be read before the glDrawBuffers call below changes it.
	GLint draw_buffer = 0;
	glGetIntegerv(GL_DRAW_BUFFER1, &draw_buffer);
	EXPECT_EQ(draw_buffer, GL_COLOR_ATTACHMENT1) << "draw buffers go back to attachments 0 and 1";
	const GLenum only_colour[] = {GL_COLOR_ATTACHMENT0};
	glDrawBuffers(1, only_colour);
	gr_end_2d_matrix();
	gr_screen.gf_scene_texture_end();
	EXPECT_EQ(pixel(160, 120), 0x0000FFu);
	gr_screen.gf_delete_buffer(buffer);
}

TEST_F(GlEffects, DocumentUiWipesFromTheRight)
{
	ASSERT_TRUE(start());
	// 20 bytes: position at 0, colour at 8, texture coordinates at 12, matching the layout below.
	struct ui_vertex {
		float pos[2];
		ubyte rgba[4];
		float uv[2];
	};
	// A red rectangle 300 units wide, so the sampled columns 50, 195 and 250 all lie inside it and
	// a black pixel there can only come from the wipe.
	const ui_vertex verts[4] = {{{0, 0}, {255, 0, 0, 255}, {0, 0}},
	                            {{0, 240}, {255, 0, 0, 255}, {0, 1}},
	                            {{300, 0}, {255, 0, 0, 255}, {1, 0}},
	                            {{300, 240}, {255, 0, 0, 255}, {1, 1}}};
	// Two triangles that share the edge between vertices 1 and 2.
	const std::uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
	const gr_buffer_handle vb = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
	const gr_buffer_handle ib = gr_create_buffer(BufferType::Index, BufferUsageHint::Static);
	gr_screen.gf_update_buffer_data(vb, sizeof(verts), verts);
	gr_screen.gf_update_buffer_data(ib, sizeof(indices), indices);
	vertex_layout layout;
	layout.add_vertex_component(vertex_format_data::POSITION2, sizeof(ui_vertex), 0);
	layout.add_vertex_component(vertex_format_data::COLOR4, sizeof(ui_vertex), 8);
	layout.add_vertex_component(vertex_format_data::TEX_COORD2, sizeof(ui_vertex), 12);

	struct Case {
		float wipe;
		unsigned at_50, at_195, at_250;
	};
	// No wipe draws everything; a wipe at 200 hides what lies right of it with a white band
	// in the last 10 units before it.
	for (const Case& c : {Case{-1.0f, 0xFF0000u, 0xFF0000u, 0xFF0000u}, Case{200.0f, 0xFF0000u, 0xFFFFFFu, 0u}}) {
		// Blending, depth testing and culling are all off, so neither the winding nor earlier
		// contents affect the exact colours compared below.
		interface_material mat;
		mat.set_blend_mode(ALPHA_BLEND_NONE);
		mat.set_depth_mode(ZBUFFER_TYPE_NONE);
		mat.set_cull_mode(false);
		mat.set_horizontal_swipe(c.wipe);
		gr_clear();
		gr_screen.gf_render_rocket_primitives(&mat, PRIM_TYPE_TRIS, &layout, 6, vb, ib);
		EXPECT_EQ(pixel(50, 120), c.at_50) << c.wipe;
		// With the wipe at 200 the white band covers 190 to 200, so column 195 is white while
		// column 250 keeps the clear colour.
		EXPECT_EQ(pixel(195, 120), c.at_195) << c.wipe;
		EXPECT_EQ(pixel(250, 120), c.at_250) << c.wipe;
	}
	gr_screen.gf_delete_buffer(vb);
	gr_screen.gf_delete_buffer(ib);
}

} // namespace
