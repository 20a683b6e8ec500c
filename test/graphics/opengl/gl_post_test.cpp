// The post-processing chain and its programs on the offscreen context.

#include "graphics/opengl/gl_fixture.h"

#include <array>
#include <cmath>
#include <functional>

#include "graphics/2d.h"
#include "graphics/opengl/gropengldraw.h"
#include "graphics/opengl/gropenglpostprocessing.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/smaa_textures.h"
#include "graphics/material.h"
#include "graphics/post_processing.h"
#include "graphics/render.h"
#include "io/timer.h"
#include "lighting/lighting_profiles.h"

namespace {

using gltest::GlRenderer;
using rgba = std::array<float, 4>;

// Adds the timer and a set of helpers for running single programs or whole frames. Tests change
// the anti-aliasing mode and the lighting profile globally, so TearDown restores both.
class GlPost : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		timer_init();
	}
	void TearDown() override
	{
		Gr_aa_mode = AntiAliasMode::None;
		Gr_post_processing_enabled = true;
		lighting_profiles::switch_to(lighting_profiles::default_name());
		GlRenderer::TearDown();
		// Closed last, after the base TearDown has stopped the renderer, in the reverse of the
		// SetUp order.
		timer_close();
	}

	// Returns a half-float texture filled with one colour, left bound to unit 0. The caller
	// deletes it.
	static GLuint float_texture(int w, int h, const rgba& texel)
	{
		std::vector<float> data(static_cast<size_t>(w) * h * 4);
		for (size_t i = 0; i < data.size(); ++i) {
			data[i] = texel[i % 4];
		}
		GLuint texture = 0;
		glGenTextures(1, &texture);
		GL_state.Texture.Enable(0, GL_TEXTURE_2D, texture);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_FLOAT, data.data());
		// The default minifying filter expects mipmaps. With only level 0 defined the texture
		// would be incomplete, so a filter without mipmaps is needed.
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		return texture;
	}

	// Runs one program over a 4 by 4 float target whose input is one colour everywhere, and reads
	// the result back as floats.
	static rgba run_program(shader_type type, unsigned flags, const char* sampler, const rgba& input,
	                        const std::function<void()>& parameters = {})
	{
		const GLuint source = float_texture(4, 4, input);
		GLuint target = 0, fbo = 0;
		glGenTextures(1, &target);
		GL_state.Texture.Enable(0, GL_TEXTURE_2D, target);
		// A float target keeps values above 1 and below 0, so a test can tell whether the program
		// itself clamps.
		glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA32F, 4, 4);
		glGenFramebuffers(1, &fbo);
		// Saves the framebuffer binding that the pop below restores. The viewport is set back by
		// hand at the end.
		GL_state.PushFramebufferState();
		GL_state.BindFrameBuffer(fbo);
		glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
		glViewport(0, 0, 4, 4);
		GL_state.SetAlphaBlendMode(ALPHA_BLEND_NONE);
		opengl_shader_set_current(gr_opengl_maybe_create_shader(type, flags));
		Current_shader->program->Uniforms.setTextureUniform(sampler, 0);
		// The target was the last texture bound to unit 0. Without this the program would sample
		// the texture it is drawing into.
		GL_state.Texture.Enable(0, GL_TEXTURE_2D, source);
		// Runs once the program is current, because the callbacks set uniforms through
		// Current_shader.
		if (parameters) {
			parameters();
		}
		opengl_draw_full_screen_textured(0.0f, 0.0f, 1.0f, 1.0f);
		rgba out{};
		// Must come before the pop, while the small target is still the framebuffer being read.
		glReadPixels(1, 1, 1, 1, GL_RGBA, GL_FLOAT, out.data());
		GL_state.PopFramebufferState();
		opengl_shader_set_current(nullptr);
		// The state tracker hears of the deletion before GL frees the names, since GL may hand out
		// the same names again.
		GL_state.Texture.Delete(source);
		GL_state.Texture.Delete(target);
		GLuint textures[] = {source, target};
		glDeleteTextures(2, textures);
		glDeleteFramebuffers(1, &fbo);
		glViewport(0, 0, gr_screen.max_w, gr_screen.max_h);
		return out;
	}

	// One scene pass with a red band over the top quarter and nothing below it. At height 240 the
	// band covers rows 0 to 59.
	static void draw_scene_frame()
	{
		gr_screen.gf_scene_texture_begin();
		gr_set_color(255, 0, 0);
		gr_rect(0, 0, gr_screen.max_w, gr_screen.max_h / 4, GR_RESIZE_NONE);
		gr_screen.gf_scene_texture_end();
	}

	static size_t count_in_log(const std::string& text)
	{
		const std::string all = log();
		size_t n = 0;
		// The search resumes one character after each hit, so overlapping matches would count too.
		for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) {
			++n;
		}
		return n;
	}

	// Reads one property of a mip level, the width unless another is asked for, and leaves the
	// texture bound to unit 0.
	static int level_width(GLuint texture, int level, GLenum what = GL_TEXTURE_WIDTH)
	{
		GLint value = 0;
		GL_state.Texture.Enable(0, GL_TEXTURE_2D, texture);
		glGetTexLevelParameteriv(GL_TEXTURE_2D, level, what, &value);
		return value;
	}
};

TEST_F(GlPost, BloomIsHalfSizeWithFourLevelsAndIsCounted)
{
	ASSERT_TRUE(start(1920, 1080));
	ASSERT_TRUE(opengl_post_process_initialized());
	for (int i = 0; i < 2; ++i) {
		const GLuint bloom = opengl_post_bloom_texture(i);
		ASSERT_NE(bloom, 0u);
		// Half of 1920 by 1080, then halved per level and rounded down, as 135 to 67 shows.
		const int sizes[4][2] = {{960, 540}, {480, 270}, {240, 135}, {120, 67}};
		for (int level = 0; level < 4; ++level) {
			EXPECT_EQ(level_width(bloom, level), sizes[level][0]) << "level " << level;
			EXPECT_EQ(level_width(bloom, level, GL_TEXTURE_HEIGHT), sizes[level][1]) << "level " << level;
		}
	}
	// Every bloom level down to 1 by 1 at 8 bytes, for both textures, and the three SMAA targets.
	size_t expected = 0;
	// Ten levels in all, from 960 by 540 to 1 by 1. The first adds 2 · 960 · 540 · 8 = 8294400
	// bytes. The max keeps a side that has reached 1 from becoming 0.
	for (size_t w = 960, h = 540;; w = std::max<size_t>(1, w / 2), h = std::max<size_t>(1, h / 2)) {
		expected += 2 * w * h * 8;
		if (w == 1 && h == 1) {
			break;
		}
	}
	expected += 3 * size_t{1920} * 1080 * 4;
	EXPECT_EQ(opengl_get_postprocessing_render_target_bytes(), expected);
	gr_memory_stats stats{};
	gr_screen.gf_get_memory_stats(stats);
	// At least, not equal, because the renderer's total may hold other render targets as well.
	EXPECT_GE(stats.gpu_render_target_bytes, expected) << "the renderer's statistics include the chain";
	// Stopped inside the test so that the released memory and the cleared manager can be checked.
	stop();
	EXPECT_EQ(opengl_get_postprocessing_render_target_bytes(), 0u);
	EXPECT_EQ(graphics::Post_processing_manager, nullptr);
}

TEST_F(GlPost, ProgramsOfTheChainMapColours)
{
	ASSERT_TRUE(start());
	// The bright pass keeps what exceeds 1: 1.5 leaves 0.5, 2.0 leaves 1.0, and 0.5 leaves
	// nothing.
	const rgba bright = run_program(SDR_TYPE_POST_PROCESS_BRIGHTPASS, 0, "tex", {1.5f, 0.5f, 2.0f, 1.0f});
	EXPECT_NEAR(bright[0], 0.5f, 1e-3f);
	EXPECT_NEAR(bright[1], 0.0f, 1e-3f);
	EXPECT_NEAR(bright[2], 1.0f, 1e-3f);

	const rgba copied = run_program(SDR_TYPE_COPY, 2, "tex", {1.5f, 0.5f, 2.0f, 1.0f}); // clamped to 1
	EXPECT_EQ(copied, (rgba{1.0f, 0.5f, 1.0f, 1.0f}));

	struct Case {
		TonemapperAlgorithm mapper;
		float exposure, in, expected;
	};
	// In the first case 0.6 · 2 = 1.2 is clamped to 1, which the power leaves at 1. In the second
	// 0.2 comes out near 0.481. The input of 1000 checks that the curve levels off at 1.
	const Case cases[] = {
	    {TonemapperAlgorithm::Linear, 2.0f, 0.6f, 1.0f},                         // clamped before the power
	    {TonemapperAlgorithm::Linear, 1.0f, 0.2f, std::pow(0.2f, 1.0f / 2.2f)}, // the display power
	    {TonemapperAlgorithm::Reinhard_Jodie, 1.0f, 0.0f, 0.0f},                // black is not NaN
	    {TonemapperAlgorithm::PPC, 1.0f, 0.0f, 0.0f},
	    {TonemapperAlgorithm::Aces_Approx, 1.0f, 1000.0f, 1.0f},
	};
	for (const Case& c : cases) {
		const rgba out = run_program(SDR_TYPE_POST_PROCESS_TONEMAPPING, 0, "tex", {c.in, c.in, c.in, 1.0f}, [&] {
			opengl_set_generic_uniform_data<graphics::generic_data::tonemapping_data>([&](auto& data) {
				// Clears the whole block first, so fields not set here are zero and nothing
				// carries over from an earlier case.
				data = {};
				data.exposure = c.exposure;
				data.tonemapper = static_cast<std::int32_t>(c.mapper);
				// The curve coefficients come from the current lighting profile and are filled in
				// for every mapper, though the case table names PPC only once.
				const auto ppc = lighting_profiles::current_piecewise_intermediates();
				data.x0 = ppc.x0;
				data.y0 = ppc.y0;
				data.x1 = ppc.x1;
				data.toe_B = ppc.toe_B;
				data.toe_lnA = ppc.toe_lnA;
				data.sh_B = ppc.sh_B;
				data.sh_lnA = ppc.sh_lnA;
				data.sh_offsetX = ppc.sh_offsetX;
				data.sh_offsetY = ppc.sh_offsetY;
			});
		});
		EXPECT_FALSE(std::isnan(out[0])) << static_cast<int>(c.mapper);
		EXPECT_NEAR(out[0], c.expected, 2e-3f) << "mapper " << static_cast<int>(c.mapper) << " in " << c.in;
		EXPECT_FLOAT_EQ(out[3], 1.0f);
	}

	// Light shafts: a pixel under the cockpit is the cockpit amount; open sky all the way to the sun
	// gathers every sample. One texture stands for both depth buffers here.
	const int samples = graphics::Post_processing_manager->getLightshaftParams().samplenum;
	for (const float depth : {0.5f, 1.0f}) {
		// The red channel of the one texture acts as depth. At 0.5 something covers the pixel and
		// all four channels become cp_intensity, 0.25. At 1.0 the sky is open, and with a falloff
		// of 1 each sample adds the same 0.02 · 0.5 = 0.01.
		const rgba shaft = run_program(SDR_TYPE_POST_PROCESS_LIGHTSHAFTS, 0, "scene", {depth, 0, 0, 1}, [] {
			// Points the second sampler at unit 0 too, where run_program has bound the source.
			Current_shader->program->Uniforms.setTextureUniform("cockpit", 0);
			opengl_set_generic_uniform_data<graphics::generic_data::lightshaft_data>([](auto& data) {
				data = {};
				data.sun_pos = {0.5f, 0.5f};
				data.density = 0.5f;
				data.weight = 0.02f;
				data.falloff = 1.0f;
				data.intensity = 0.5f;
				data.cp_intensity = 0.25f;
			});
		});
		if (depth < 1.0f) {
			EXPECT_EQ(shaft, (rgba{0.25f, 0.25f, 0.25f, 0.25f}));
		} else {
			EXPECT_NEAR(shaft[0], samples * 0.02f * 0.5f, 1e-3f);
			EXPECT_FLOAT_EQ(shaft[3], 1.0f);
		}
	}

	// The effects program with only dithering compiled in quantises to quarters.
	const auto& effects = graphics::Post_processing_manager->getPostEffects();
	// An effect's flag is the bit at its position in the list, so the mask is built by looking up
	// the define name instead of assuming an index.
	unsigned dither = 0;
	for (size_t i = 0; i < effects.size(); ++i) {
		dither |= effects[i].define_name == "FLAG_DITH" ? 1u << i : 0u;
	}
	ASSERT_NE(dither, 0u);
	// Each channel lands on the nearest quarter here: 0.3 goes to 0.25, 0.4 to 0.5 and 0.9 to 1.0.
	const rgba dithered = run_program(SDR_TYPE_POST_PROCESS_MAIN, dither, "tex", {0.3f, 0.4f, 0.9f, 1.0f});
	EXPECT_NEAR(dithered[0], 0.25f, 1e-3f);
	EXPECT_NEAR(dithered[1], 0.5f, 1e-3f);
	EXPECT_NEAR(dithered[2], 1.0f, 1e-3f);
}

TEST_F(GlPost, SettingEffectsChoosesTheEffectProgram)
{
	ASSERT_TRUE(start());
	const auto& effects = graphics::Post_processing_manager->getPostEffects();
	// The list size stands for "not found", which the assertion after the loop catches before the
	// index is used.
	size_t saturation = effects.size();
	for (size_t i = 0; i < effects.size(); ++i) {
		saturation = effects[i].name == "saturation" ? i : saturation;
	}
	ASSERT_LT(saturation, effects.size());
	const auto active_flags = [] {
		const int handle = opengl_post_active_shader();
		// With no active program every bit reads as set, so the case that expects the effect to be
		// left out cannot pass merely because no program was chosen.
		return handle < 0 ? ~0u : GL_shader[static_cast<size_t>(handle)].flags;
	};

	struct Case {
		const char* name;
		int value;
		float intensity;
		bool compiled_in;
	};
	// The built-in table divides by 50 and has 0.9 as the default.
	for (const Case& c : {Case{"SaTuRaTiOn", 40, 0.8f, true}, Case{"saturation", 45, 0.9f, false}}) {
		gr_screen.gf_post_process_set_effect(c.name, c.value, nullptr);
		EXPECT_FLOAT_EQ(effects[saturation].intensity, c.intensity) << c.value;
		EXPECT_EQ((active_flags() & (1u << saturation)) != 0, c.compiled_in) << c.value;
	}

	// A zero colour keeps the effect's colour; light shafts change only their own parameters.
	size_t tint = effects.size();
	for (size_t i = 0; i < effects.size(); ++i) {
		tint = effects[i].name == "tint" ? i : tint;
	}
	ASSERT_LT(tint, effects.size());
	// A copy, because effects refers to the manager's live list and would show the new colour
	// after the call.
	const vec3d before = effects[tint].rgb;
	const vec3d zero = vmd_zero_vector;
	gr_screen.gf_post_process_set_effect("tint", 1, &zero);
	EXPECT_FLOAT_EQ(effects[tint].rgb.xyz.x, before.xyz.x);
	// Remembered so the next two calls can be shown to leave the chosen program as it is.
	const int chosen = opengl_post_active_shader();
	gr_screen.gf_post_process_set_effect("LightShafts", 0, nullptr);
	EXPECT_FALSE(graphics::Post_processing_manager->getLightshaftParams().on);
	EXPECT_EQ(opengl_post_active_shader(), chosen);
	gr_screen.gf_post_process_set_effect("no such effect", 10, nullptr);
	EXPECT_EQ(opengl_post_active_shader(), chosen) << "an unknown name still reselects the same program";

	gr_post_process_set_defaults();
	// With every effect at its default there is no effect program to run, which is reported as -1.
	EXPECT_EQ(opengl_post_active_shader(), -1);
	EXPECT_FLOAT_EQ(effects[saturation].intensity, effects[saturation].default_intensity);
	EXPECT_TRUE(graphics::Post_processing_manager->getLightshaftParams().on);
}

TEST_F(GlPost, TheChainDrawsTheSceneThroughEachAntiAliasingMode)
{
	ASSERT_TRUE(start());
	// A linear curve at exposure 1 leaves 0 and 1 unchanged, also through the display power, so
	// pure red and black can be compared exactly.
	lighting_profiles::lab_set_tonemapper(TonemapperAlgorithm::Linear);
	lighting_profiles::lab_set_exposure(1.0f);
	for (const AntiAliasMode mode : {AntiAliasMode::None, AntiAliasMode::FXAA_High, AntiAliasMode::SMAA_Low,
	                                 AntiAliasMode::SMAA_Ultra}) {
		Gr_aa_mode = mode;
		gr_clear();
		draw_scene_frame();
		// Rows 10 and 200 are far from the band's edge at row 60, so anti-aliasing must not alter
		// them.
		EXPECT_EQ(pixel(160, 10), 0xFF0000u) << static_cast<int>(mode);
		EXPECT_EQ(pixel(160, 200), 0x000000u) << static_cast<int>(mode);
		// The scene pass must leave no frame open and no program bound, whichever path the mode
		// took.
		EXPECT_FALSE(Scene_framebuffer_in_frame);
		EXPECT_EQ(GL_state.GetCurrentProgram(), 0u);
	}
}

TEST_F(GlPost, AntiAliasingSoftensAStaircase)
{
	ASSERT_TRUE(start());
	lighting_profiles::lab_set_tonemapper(TonemapperAlgorithm::Linear);
	lighting_profiles::lab_set_exposure(1.0f);
	// A white wedge with a shallow edge: the rasteriser alone leaves only black and white.
	const auto grey_pixels = [](AntiAliasMode mode) {
		Gr_aa_mode = mode;
		gr_clear();
		gr_screen.gf_scene_texture_begin();
		gr_set_2d_matrix();
		// A triangle with corners (0, 0), (320, 0) and (0, 90). Its long edge drops 90 rows over
		// 320 columns, which gives the shallow steps that the filters look for.
		const float verts[] = {0, 0, 320, 0, 0, 90};
		vertex_layout layout;
		layout.add_vertex_component(vertex_format_data::POSITION2, 8, 0);
		const size_t offset = gr_add_to_immediate_buffer(sizeof(verts), verts);
		material mat;
		color white;
		gr_init_color(&white, 255, 255, 255);
		material_set_unlit_color(&mat, -1, &white, false, false);
		gr_render_primitives(&mat, PRIM_TYPE_TRIS, &layout, 0, 3, gr_immediate_buffer(), offset);
		gr_end_2d_matrix();
		gr_screen.gf_scene_texture_end();
		std::vector<unsigned char> px(320 * 240 * 4);
		glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
		int grey = 0;
		for (size_t i = 0; i < px.size(); i += 4) {
			// Red alone decides, as the picture is black and white. Values from 21 to 234 count as
			// grey, so small rounding near either end does not.
			grey += px[i] > 20 && px[i] < 235 ? 1 : 0;
		}
		return grey;
	};
	EXPECT_EQ(grey_pixels(AntiAliasMode::None), 0);
	for (const AntiAliasMode mode : {AntiAliasMode::FXAA_High, AntiAliasMode::SMAA_High}) {
		EXPECT_GT(grey_pixels(mode), 100) << static_cast<int>(mode);
	}
}

TEST_F(GlPost, ChangingTheAntiAliasingModeRebuildsItsProgramsOnce)
{
	// Set before start(), so the programs built at startup are those of FXAA.
	Gr_aa_mode = AntiAliasMode::FXAA_High;
	ASSERT_TRUE(start());
	const auto built = [](shader_type type) {
		for (const auto& shader : GL_shader) {
			// An entry in the list is not enough; it counts as built only while it holds a
			// program.
			if (shader.shader == type && shader.program != nullptr) {
				return true;
			}
		}
		return false;
	};
	ASSERT_TRUE(built(SDR_TYPE_POST_PROCESS_FXAA));
	EXPECT_FALSE(built(SDR_TYPE_POST_PROCESS_SMAA_EDGE));
	draw_scene_frame();
	EXPECT_EQ(count_in_log("Recompiling AA shader(s)..."), 0u);

	Gr_aa_mode = AntiAliasMode::SMAA_Low;
	{
		// Log lines are only kept outside the unit-test mode.
		const bool saved = running_unittests;
		running_unittests = false;
		// Two frames in the new mode: the first has to rebuild the programs, the second must find
		// them ready, hence exactly one log line.
		draw_scene_frame();
		draw_scene_frame();
		running_unittests = saved;
	}
	EXPECT_EQ(count_in_log("Recompiling AA shader(s)..."), 1u);
	EXPECT_FALSE(built(SDR_TYPE_POST_PROCESS_FXAA));
	EXPECT_TRUE(built(SDR_TYPE_POST_PROCESS_FXAA_PREPASS)) << "the pre-pass does not depend on the mode";
	for (const shader_type type : get_aa_shader_types(AntiAliasMode::SMAA_Low)) {
		EXPECT_TRUE(built(type)) << type;
	}
}

TEST_F(GlPost, SmaaLookupTables)
{
	// These tables are made on the CPU, so the test needs no renderer and never calls start().
	const auto& area = smaa::area_texture();
	const auto& search = smaa::search_texture();
	ASSERT_EQ(area.size(), size_t{160} * 560 * 2);
	ASSERT_EQ(search.size(), size_t{64} * 16);
	// Two bytes per texel in rows of 160, so texel (x, y) begins at (y · 160 + x) · 2.
	const auto at = [&](int x, int y, int c) { return area[(static_cast<size_t>(y) * 160 + x) * 2 + c]; };
	// No crossing edge at either end: nothing blends, whatever the distances.
	for (int i = 0; i < 16; ++i) {
		EXPECT_EQ(at(i, i, 0) + at(i, i, 1), 0) << i;
	}
	// A step (crossing edges on opposite sides) blends most at its ends and half a pixel at most.
	const int step_x = 3 * 16, step_y = 1 * 16;
	EXPECT_GT(at(step_x + 0, step_y + 3, 0) + at(step_x + 0, step_y + 3, 1), 0);
	EXPECT_GT(at(step_x + 0, step_y + 3, 0), at(step_x + 3, step_y + 3, 0)) << "the far end blends less";
	// The diagonal half is left empty: the blending pass searches only along rows and columns.
	for (int y = 0; y < 560; ++y) {
		for (int x = 80; x < 160; ++x) {
			// A fatal assertion, so a wrong table stops at the first bad texel instead of
			// reporting up to 44800 of them.
			ASSERT_EQ(at(x, y, 0) + at(x, y, 1), 0) << x << "," << y;
		}
	}
	// The search table holds only 0, 1 or 2 more pixels (as 127ths).
	for (const auto value : search) {
		// 127 stands for one pixel, so 0, 127 and 254 are the three permitted values.
		EXPECT_TRUE(value == 0 || value == 127 || value == 254) << int(value);
	}
	// A fetch that saw the followed edge on both pixels and no crossing edge goes two further left.
	EXPECT_EQ(search[0 * 64 + 0], 254);
}

} // namespace
