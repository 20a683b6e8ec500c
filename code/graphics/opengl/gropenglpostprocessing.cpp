/*
 * Filters the rendered scene through a fixed chain each frame: bloom adds to the HDR colour
 * texture, tone mapping turns that into the LDR texture, then anti-aliasing and light shafts
 * rework the LDR texture and the effects pass draws it to the output. Start-up parses the effect
 * table, builds the programs and then the targets; only when all of that succeeds does
 * Post_initialized let the begin and effect-setting entries act. The passes share GL state: the
 * bloom framebuffer stays bound after bloom, and later passes just swap its colour attachment, so
 * their order matters. Effect settings persist between frames and pick the program variant used at
 * the end.
 */
#include "graphics/opengl/gropenglpostprocessing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/matrix.h"
#include "graphics/opengl/gropengldraw.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropenglrendertarget.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/smaa_textures.h"
#include "graphics/post_processing.h"
#include "graphics/shader_types.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "lighting/lighting_profiles.h"
#include "math/floating.h"
#include "math/vecmat.h"
#include "render/3d.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"
#include "vantor2/vantor2.h"


namespace {

using namespace graphics::generic_data;

using graphics::DebugScope;

// Mip levels 0 to 3 of the half-size bloom textures are blurred and composited. At 1920x1080 they
// measure 960x540, 480x270, 240x135 and 120x67.
constexpr int Bloom_levels = 4;

int Post_initialized = 0;
// True from a begin that took effect until the matching end, so a second begin in the same frame
// cannot push the framebuffer state twice.
bool Post_in_frame = false;
// Set while the cockpit depth texture stands in for the scene depth texture; restore does nothing
// unless a save came first.
bool zbuffer_saved = false;
// Variant of the effects program picked by the last effect change. Any negative value makes the
// effects pass fall back to the always-on variant, which also covers a failed compile.
int Post_active_shader_index = -1;
// Mode the current anti-aliasing programs were built for. A difference from Gr_aa_mode triggers a
// rebuild at the start of the FXAA or SMAA pass.
AntiAliasMode Gr_aa_mode_last_frame = AntiAliasMode::None;
// Size of the SMAA targets and twice the size of the bloom targets, fixed at start-up from the
// screen size and the GL size limit.
int Post_texture_width = 0, Post_texture_height = 0;

GLuint Bloom_framebuffer = 0;
GLuint Bloom_textures[2] = {0, 0};
GLuint Smaa_area_tex = 0;
GLuint Smaa_search_tex = 0;
GLuint Smaa_edge_detection_fb = 0;
GLuint Smaa_edges_tex = 0;
GLuint Smaa_blending_weight_fb = 0;
GLuint Smaa_blend_tex = 0;
GLuint Smaa_neighborhood_blending_fb = 0;
GLuint Smaa_output_tex = 0;

// Dereferences without a check, so it may be called only between the manager's creation in
// start-up and its reset in shutdown. Code that can run outside that span tests the pointer first.
graphics::PostProcessingManager& manager() { return *graphics::Post_processing_manager; }

void post_disable(const char* reason)
{
	// The reason is passed as an argument and not as the format, so a percent sign in it would
	// print as it is.
	mprintf(("%s", reason));
	Gr_post_processing_enabled = false;
}

// Effect bits: each effect compiled in is one bit of the effects program's variant flags.
unsigned int effect_flags(bool with_changed)
{
	unsigned int flags = 0;
	const auto& effects = manager().getPostEffects();
	for (size_t i = 0; i < effects.size() && i < MAX_POST_EFFECTS; ++i) {
		const bool changed = effects[i].intensity != effects[i].default_intensity;
		if (effects[i].always_on || (with_changed && changed)) {
			flags |= 1u << i;
		}
	}
	return flags;
}

bool opengl_post_init_shaders()
{
	// Recorded first because the programs below are built for this mode; without it the first
	// anti-aliased frame would rebuild them needlessly.
	Gr_aa_mode_last_frame = Gr_aa_mode;
	if (gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_MAIN, effect_flags(false)) < 0) {
		return false;
	}
	// A bloom program that fails to build does not fail start-up. The failure is only recorded in
	// the manager, while a failed effects program above makes the whole chain unavailable.
	const bool bloom_ok = gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_BRIGHTPASS, 0) >= 0 &&
	                      gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_BLUR, 1) >= 0 &&
	                      gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_BLUR, 2) >= 0 &&
	                      gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_BLOOM_COMP, 0) >= 0;
	if (!bloom_ok) {
		manager().setBloomShadersOk(false);
	}
	if (gr_is_fxaa_mode(Gr_aa_mode)) {
		gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_FXAA, 0);
		gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_FXAA_PREPASS, 0);
	} else if (gr_is_smaa_mode(Gr_aa_mode)) {
		for (const shader_type type : get_aa_shader_types(Gr_aa_mode)) {
			gr_opengl_maybe_create_shader(type, 0);
		}
	}
	return true;
}

// Both textures have the same size and format so that the blur can bounce between them, reading
// one and writing the other. The framebuffer gets no attachment here; each pass attaches what it
// writes.
void opengl_setup_bloom_textures()
{
	glGenFramebuffers(1, &Bloom_framebuffer);
	GL_state.BindFrameBuffer(Bloom_framebuffer);
	const int w = Post_texture_width >> 1, h = Post_texture_height >> 1;
	for (GLuint& texture : Bloom_textures) {
		glGenTextures(1, &texture);
		GL_state.Texture.SetActiveUnit(0);
		GL_state.Texture.SetTarget(GL_TEXTURE_2D);
		GL_state.Texture.Enable(texture);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
		// Trilinear filtering needs a complete mip chain. Capping the maximum level at 3 means
		// only the levels that the blur fills take part in completeness and sampling.
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, Bloom_levels - 1);
		// The half-float format keeps values above 1.0, which the HDR scene can hold. Halving a
		// one-pixel dimension gives 0, so the size is raised to at least 1.
		opengl_tex_image_2d(GL_TEXTURE_2D, 0, GL_RGBA16F, std::max(w, 1), std::max(h, 1), 0, GL_RGBA, GL_HALF_FLOAT,
		                    nullptr);
		// Called here without image data just to allocate levels 1 to 3, since a level must exist
		// before it can be attached as a render target.
		glGenerateMipmap(GL_TEXTURE_2D);
	}
	GL_state.Texture.Enable(0);
}

// Uploads a lookup table as a single-level texture and returns its name, which the caller owns.
// The format must be GL_RG8 or a one-channel 8-bit format, because every format other than GL_RG8
// is uploaded as GL_RED.
GLuint load_smaa_texture(int width, int height, GLenum format, const void* pixels, const char* name)
{
	GLuint texture = 0;
	glGenTextures(1, &texture);
	GL_state.Texture.SetActiveUnit(0);
	GL_state.Texture.SetTarget(GL_TEXTURE_2D);
	GL_state.Texture.Enable(texture);
	opengl_set_object_label(GL_TEXTURE, texture, name);
	glTexStorage2D(GL_TEXTURE_2D, 1, format, width, height);
	// Rows are packed without padding. The default alignment of 4 would make GL skip bytes after
	// each row whose length is not a multiple of four.
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format == GL_RG8 ? GL_RG : GL_RED, GL_UNSIGNED_BYTE,
	                pixels);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	GL_state.Texture.Enable(0);
	return texture;
}

// Creates one full-size RGBA8 texture and a framebuffer that writes to it, storing both names
// through the pointers. It leaves the new framebuffer bound, which is why setup_smaa_resources
// wraps its calls in a push and a pop.
void make_smaa_target(GLuint* fbo, GLuint* texture, const char* fb_name, const char* tex_name)
{
	glGenTextures(1, texture);
	GL_state.Texture.SetActiveUnit(0);
	GL_state.Texture.SetTarget(GL_TEXTURE_2D);
	GL_state.Texture.Enable(*texture);
	opengl_set_object_label(GL_TEXTURE, *texture, tex_name);
	glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, Post_texture_width, Post_texture_height);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	GL_state.Texture.Enable(0);
	glGenFramebuffers(1, fbo);
	GL_state.BindFrameBuffer(*fbo);
	opengl_set_object_label(GL_FRAMEBUFFER, *fbo, fb_name);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *texture, 0);
	opengl_draw_buffer(GL_COLOR_ATTACHMENT0);
}

void setup_smaa_resources()
{
	GL_state.PushFramebufferState();
	Smaa_area_tex = load_smaa_texture(smaa::AREA_WIDTH, smaa::AREA_HEIGHT, GL_RG8, smaa::area_texture().data(),
	                                  "SMAA Area Texture");
	Smaa_search_tex = load_smaa_texture(smaa::SEARCH_WIDTH, smaa::SEARCH_HEIGHT, GL_R8,
	                                    smaa::search_texture().data(), "SMAA Search Texture");
	make_smaa_target(&Smaa_edge_detection_fb, &Smaa_edges_tex, "SMAA Edge detection framebuffer",
	                 "SMAA Edge detection texture");
	make_smaa_target(&Smaa_blending_weight_fb, &Smaa_blend_tex, "SMAA Blending widght calculation framebuffer",
	                 "SMAA Blending weight calculation texture");
	make_smaa_target(&Smaa_neighborhood_blending_fb, &Smaa_output_tex, "SMAA neighborhood blending framebuffer",
	                 "SMAA output texture");
	GL_state.PopFramebufferState();
}

bool opengl_post_init_framebuffer()
{
	// Clamped to the GL limit so that allocation cannot fail on size alone. A 20000-pixel-wide
	// screen with a limit of 16384 gives 16384.
	Post_texture_width = std::min(gr_screen.max_w, GL_max_renderbuffer_size);
	Post_texture_height = std::min(gr_screen.max_h, GL_max_renderbuffer_size);
	opengl_setup_bloom_textures();
	setup_smaa_resources();
	GL_state.BindFrameBuffer(0);
	return opengl_check_for_errors("post_init_framebuffer()") == 0;
}

// Also serves a start-up that failed after the targets were requested. Framebuffer 0 is bound
// first so that nothing being released is still the current target.
void release_targets()
{
	GL_state.BindFrameBuffer(0);
	for (GLuint* t : {&Bloom_textures[0], &Bloom_textures[1], &Smaa_area_tex, &Smaa_search_tex, &Smaa_edges_tex,
	                  &Smaa_blend_tex, &Smaa_output_tex}) {
		opengl_release_texture(*t);
	}
	for (GLuint* f : {&Bloom_framebuffer, &Smaa_edge_detection_fb, &Smaa_blending_weight_fb,
	                  &Smaa_neighborhood_blending_fb}) {
		opengl_release_framebuffer(*f);
	}
}

// Acts on whichever framebuffer is bound. From bloom until the end of the light shafts that is the
// bloom framebuffer, apart from SMAA's own targets, so this call alone redirects a pass.
void attach_color(GLuint texture, int level = 0)
{
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
}

// The scene may fill only part of its textures, and the u and v scales limit sampling to that
// part. With a scale of 0.5, the quad samples coordinates 0 to 0.5.
void draw_used_region() { opengl_draw_full_screen_textured(0.0f, 0.0f, Scene_texture_u_scale, Scene_texture_v_scale); }

// Extracts the bright parts of the scene at half size, blurs every mip level separately and adds
// the result back to the HDR colour texture. It must run before tone mapping, which reads that
// texture, and it leaves the bloom framebuffer bound for the passes that follow.
void opengl_post_pass_bloom()
{
	DebugScope scope("Bloom");
	tracing::complete::ScopedCompleteEvent trace_bloom(tracing::Bloom);
	// A scissor rectangle meant for the screen would cut off the smaller targets, so the test is
	// off for the whole pass and its previous state is put back at the end.
	const GLboolean scissor = GL_state.ScissorTest(GL_FALSE);
	const int w = Post_texture_width / 2, h = Post_texture_height / 2;
	{
		DebugScope bright("Bloom bright pass");
		tracing::complete::ScopedCompleteEvent trace_bloombrightpass(tracing::BloomBrightPass);
		GL_state.BindFrameBuffer(Bloom_framebuffer);
		attach_color(Bloom_textures[0]);
		glViewport(0, 0, w, h);
		glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
		glClear(GL_COLOR_BUFFER_BIT);
		opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_BRIGHTPASS, 0));
		Current_shader->program->Uniforms.setTextureUniform("tex", 0);
		GL_state.Texture.Enable(0, GL_TEXTURE_2D, Scene_color_texture);
		opengl_draw_full_screen_textured(0.0f, 0.0f, 1.0f, 1.0f);
		GL_state.Texture.Enable(0, GL_TEXTURE_2D, Bloom_textures[0]);
		// Spreads the bright image to the smaller levels, giving the first blur pass a source at
		// every level.
		glGenerateMipmap(GL_TEXTURE_2D);
	}
	// Each iteration goes from texture 0 to 1 and then from 1 back to 0, so after any number of
	// full iterations the result is in texture 0, which the composite step reads.
	for (int iteration = 0; iteration < 2; ++iteration) {
		for (int pass = 0; pass < 2; ++pass) {
			DebugScope step("Bloom iteration step");
			tracing::complete::ScopedCompleteEvent trace_bloomiterationstep(tracing::BloomIterationStep);
			const GLuint source = Bloom_textures[pass];
			const GLuint dest = Bloom_textures[1 - pass];
			// Pass 0 uses variant 2 with a step of one texel in height, and pass 1 uses variant 1
			// with a step in width. Splitting the blur by axis costs far fewer samples than a full
			// two-dimensional kernel.
			opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_BLUR, pass == 0 ? 2 : 1));
			Current_shader->program->Uniforms.setTextureUniform("tex", 0);
			GL_state.Texture.Enable(0, GL_TEXTURE_2D, source);
			for (int level = 0; level < Bloom_levels; ++level) {
				const int lw = std::max(w >> level, 1), lh = std::max(h >> level, 1);
				opengl_set_generic_uniform_data<blur_data>([&](blur_data& data) {
					data = {};
					// Texel size of the level being blurred, not of the base image. For a 960x540
					// base, level 1 gets 1/270 in pass 0 and 1/480 in pass 1.
					data.texSize = 1.0f / static_cast<float>(pass == 0 ? lh : lw);
					data.level = level;
				});
				attach_color(dest, level);
				glViewport(0, 0, lw, lh);
				opengl_draw_full_screen_textured(0.0f, 0.0f, 1.0f, 1.0f);
			}
		}
	}
	{
		DebugScope composite("Bloom composite step");
		tracing::complete::ScopedCompleteEvent trace_bloomcompositestep(tracing::BloomCompositeStep);
		// The scene colour becomes the target while only the bloom texture is sampled, so no
		// texture is read and written at once. Additive blending keeps the scene that is already
		// there.
		attach_color(Scene_color_texture);
		opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_BLOOM_COMP, 0));
		Current_shader->program->Uniforms.setTextureUniform("bloomed", 0);
		GL_state.Texture.Enable(0, GL_TEXTURE_2D, Bloom_textures[0]);
		opengl_set_generic_uniform_data<bloom_composition_data>([](bloom_composition_data& data) {
			data = {};
			// The setting is a percentage: 25 becomes 0.25.
			data.bloom_intensity = static_cast<float>(gr_bloom_intensity()) / 100.0f;
			data.levels = Bloom_levels;
		});
		GL_state.SetAlphaBlendMode(ALPHA_BLEND_ADDITIVE);
		glViewport(0, 0, gr_screen.max_w, gr_screen.max_h);
		opengl_draw_full_screen_textured(0.0f, 0.0f, 1.0f, 1.0f);
		GL_state.SetAlphaBlendMode(ALPHA_BLEND_NONE);
	}
	GL_state.ScissorTest(scissor);
}

// Maps the HDR colour texture into the LDR texture with the exposure and curve of the current
// lighting profile. It binds no framebuffer and so depends on the one bloom left bound. The LDR
// attachment and the viewport set here are what the later passes draw with.
void opengl_post_pass_tonemap()
{
	DebugScope scope("Tonemapping");
	tracing::complete::ScopedCompleteEvent trace_tonemapping(tracing::Tonemapping);
	// The variant with flag 1 is used when OpenXR is enabled, otherwise variant 0.
	opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_TONEMAPPING, openxr_enabled() ? 1 : 0));
	Current_shader->program->Uniforms.setTextureUniform("tex", 0);
	opengl_set_generic_uniform_data<tonemapping_data>([](tonemapping_data& data) {
		// Clears the fields that are not set below, among them the two HDR nits values and the
		// padding, so no stray bytes reach the uniform block.
		data = {};
		data.exposure = lighting_profiles::current_exposure();
		data.tonemapper = static_cast<std::int32_t>(lighting_profiles::current_tonemapper());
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
	attach_color(Scene_ldr_texture);
	glViewport(0, 0, Post_texture_width, Post_texture_height);
	GL_state.Texture.Enable(0, GL_TEXTURE_2D, Scene_color_texture);
	draw_used_region();
}

void maybe_recompile_aa()
{
	if (Gr_aa_mode_last_frame != Gr_aa_mode) {
		recompile_aa_shader();
	}
}

// Works in two draws because the source and the target are the same image: the prepass writes the
// LDR texture into the luminance texture, and the second draw reads that and overwrites the LDR
// texture. Drawing straight from LDR to LDR would be a feedback loop with undefined results.
void opengl_post_pass_fxaa()
{
	DebugScope scope("FXAA");
	tracing::complete::ScopedCompleteEvent trace_fxaa(tracing::FXAA);
	maybe_recompile_aa();
	opengl_draw_buffer(GL_COLOR_ATTACHMENT0);
	GL_state.ColorMask(true, true, true, true);

	opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_FXAA_PREPASS, 0));
	Current_shader->program->Uniforms.setTextureUniform("tex", 0);
	attach_color(Scene_luminance_texture);
	GL_state.Texture.Enable(0, GL_TEXTURE_2D, Scene_ldr_texture);
	draw_used_region();

	opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_FXAA, 0));
	attach_color(Scene_ldr_texture);
	Current_shader->program->Uniforms.setTextureUniform("tex0", 0);
	opengl_set_generic_uniform_data<fxaa_data>([](fxaa_data& data) {
		data = {};
		data.rt_w = static_cast<float>(Post_texture_width);
		data.rt_h = static_cast<float>(Post_texture_height);
	});
	GL_state.Texture.Enable(0, GL_TEXTURE_2D, Scene_luminance_texture);
	draw_used_region();
	// Clears the current program so that the next pass has to select its own.
	opengl_shader_set_current(nullptr);
}

// Runs three stages, each with its own target: edges from the LDR image, blending weights from the
// edges and the two lookup tables, then the LDR image blended by those weights. Each stage reads
// the one before, so they cannot be reordered. The result ends up in a separate texture, which a
// last draw copies back into the LDR texture.
void opengl_post_pass_smaa()
{
	DebugScope scope("SMAA");
	tracing::complete::ScopedCompleteEvent trace_smaa(tracing::SMAA);
	maybe_recompile_aa();
	GL_state.PushFramebufferState();
	GL_state.ColorMask(true, true, true, true);
	// Uploads the target size for the program that is current, so each stage calls it after
	// selecting its program.
	const auto metrics = [] {
		opengl_set_generic_uniform_data<smaa_data>([](smaa_data& data) {
			data = {};
			data.smaa_rt_metrics = {static_cast<float>(Post_texture_width), static_cast<float>(Post_texture_height)};
		});
	};
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	{
		DebugScope edges("SMAA Detect Edges");
		tracing::complete::ScopedCompleteEvent trace_smaaedgedetection(tracing::SMAAEdgeDetection);
		GL_state.BindFrameBuffer(Smaa_edge_detection_fb);
		// The edge texture is reused every frame, and clearing it keeps old edges from surviving
		// where the program writes nothing.
		glClear(GL_COLOR_BUFFER_BIT);
		opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_SMAA_EDGE, 0));
		Current_shader->program->Uniforms.setTextureUniform("colorTex", 0);
		GL_state.Texture.Enable(0, GL_TEXTURE_2D, Scene_ldr_texture);
		metrics();
		draw_used_region();
	}
	{
		DebugScope weights("SMAA Blending Weights calculation");
		tracing::complete::ScopedCompleteEvent trace_smaacalculateblendingweights(tracing::SMAACalculateBlendingWeights);
		GL_state.BindFrameBuffer(Smaa_blending_weight_fb);
		glClear(GL_COLOR_BUFFER_BIT);
		opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_SMAA_BLENDING_WEIGHT, 0));
		auto& uniforms = Current_shader->program->Uniforms;
		uniforms.setTextureUniform("edgesTex", 0);
		uniforms.setTextureUniform("areaTex", 1);
		uniforms.setTextureUniform("searchTex", 2);
		GL_state.Texture.Enable(0, GL_TEXTURE_2D, Smaa_edges_tex);
		GL_state.Texture.Enable(1, GL_TEXTURE_2D, Smaa_area_tex);
		GL_state.Texture.Enable(2, GL_TEXTURE_2D, Smaa_search_tex);
		metrics();
		draw_used_region();
	}
	{
		DebugScope blend("SMAA Neighborhood Blending");
		tracing::complete::ScopedCompleteEvent trace_smaaneighborhoodblending(tracing::SMAANeighborhoodBlending);
		GL_state.BindFrameBuffer(Smaa_neighborhood_blending_fb);
		glClear(GL_COLOR_BUFFER_BIT);
		opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_SMAA_NEIGHBORHOOD_BLENDING, 0));
		auto& uniforms = Current_shader->program->Uniforms;
		uniforms.setTextureUniform("colorTex", 0);
		uniforms.setTextureUniform("blendTex", 1);
		GL_state.Texture.Enable(0, GL_TEXTURE_2D, Scene_ldr_texture);
		GL_state.Texture.Enable(1, GL_TEXTURE_2D, Smaa_blend_tex);
		metrics();
		draw_used_region();
	}
	// Returns to the framebuffer that tone mapping attached the LDR texture to. Without this the
	// copy below would sample the SMAA output while drawing into it.
	GL_state.PopFramebufferState();
	{
		DebugScope resolve("SMAA Resolve");
		tracing::complete::ScopedCompleteEvent trace_smaaresolve(tracing::SMAAResolve);
		GL_state.Texture.Enable(0, GL_TEXTURE_2D, Smaa_output_tex);
		opengl_shader_set_passthrough(true, false);
		gr_set_2d_matrix();
		const auto w = static_cast<float>(gr_screen.max_w), h = static_cast<float>(gr_screen.max_h);
		if (GL_rendering_to_texture) {
			opengl_draw_textured_quad(0.0f, 0.0f, 0.0f, 0.0f, w, h, Scene_texture_u_scale, Scene_texture_v_scale);
		} else {
			// The v coordinates run from the scale down to 0, the reverse of the branch above,
			// because the 2D matrix has a different vertical orientation when drawing to a
			// texture.
			opengl_draw_textured_quad(0.0f, 0.0f, 0.0f, Scene_texture_v_scale, w, h, Scene_texture_u_scale, 0.0f);
		}
		gr_end_2d_matrix();
	}
}

// Adds shafts for at most one sun, the first global light that has glare and is close enough to
// the view direction. The additive draw goes to the LDR texture that the earlier passes left
// attached.
void opengl_post_lightshafts()
{
	DebugScope scope("Lightshafts");
	tracing::complete::ScopedCompleteEvent trace_lightshafts(tracing::Lightshafts);
	opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_LIGHTSHAFTS, 0));
	if (Game_subspace_effect || !gr_sunglare_enabled() || !gr_lightshafts_enabled()) {
		return;
	}
	const auto& params = manager().getLightshaftParams();
	for (int i = 0; i < light_get_global_count(); ++i) {
		vec3d dir;
		if (!light_get_global_dir(&dir, i) || !light_has_glare(i)) {
			continue;
		}
		// Assuming unit vectors, a dot product of 0.7 is an angle of about 45.6 degrees. Suns
		// further off the view axis, or behind the viewer, are passed over.
		if (vm_vec_dot(&dir, &Eye_matrix.vec.fvec) <= 0.7f) {
			continue;
		}
		// Turns the sun's sideways angle into a texture coordinate where 0.5 is the centre. A sun
		// straight ahead gives 0.5; a dot product of 0.5 with the right vector is 30 degrees, so
		// 1/6 * 1.5 + 0.5 = 0.75. The vertical value is also scaled by the aspect ratio.
		const float x = asinf_safe(vm_vec_dot(&dir, &Eye_matrix.vec.rvec)) / PI * 1.5f + 0.5f;
		const float y = asinf_safe(vm_vec_dot(&dir, &Eye_matrix.vec.uvec)) / PI * 1.5f * gr_screen.clip_aspect + 0.5f;
		opengl_set_generic_uniform_data<lightshaft_data>([&](lightshaft_data& data) {
			data = {};
			data.sun_pos = {x, y};
			data.density = params.density;
			data.weight = params.weight;
			data.falloff = params.falloff;
			data.intensity = Sun_spot * params.intensity;
			data.cp_intensity = Sun_spot * params.cpweight * params.intensity;
		});
		auto& uniforms = Current_shader->program->Uniforms;
		uniforms.setTextureUniform("scene", 0);
		uniforms.setTextureUniform("cockpit", 1);
		GL_state.Texture.Enable(0, GL_TEXTURE_2D, Scene_depth_texture);
		GL_state.Texture.Enable(1, GL_TEXTURE_2D, Cockpit_depth_texture);
		GL_state.SetAlphaBlendMode(ALPHA_BLEND_ADDITIVE);
		draw_used_region();
		GL_state.SetAlphaBlendMode(ALPHA_BLEND_NONE);
		// Stops after the first sun that qualifies, so several visible suns do not add up.
		break;
	}
}

// Copies the intensity or colour of each effect whose bit is set into the field its uniform type
// names. The flags must be those of the program that will run. If two active effects share a type,
// the later one in the table wins.
void fill_post_data(post_data& data, unsigned int flags)
{
	data = {};
	// Cycles through 1 to 100 by milliseconds and is never 0. At 12345 ms it is 45 + 1 = 46.
	data.timer = static_cast<float>(timer_get_milliseconds() % 100 + 1);
	const auto& effects = manager().getPostEffects();
	for (size_t i = 0; i < effects.size() && i < MAX_POST_EFFECTS; ++i) {
		if ((flags & (1u << i)) == 0) {
			continue;
		}
		const auto& e = effects[i];
		switch (e.uniform_type) {
		case PostEffectUniformType::NoiseAmount: data.noise_amount = e.intensity; break;
		case PostEffectUniformType::Saturation: data.saturation = e.intensity; break;
		case PostEffectUniformType::Brightness: data.brightness = e.intensity; break;
		case PostEffectUniformType::Contrast: data.contrast = e.intensity; break;
		case PostEffectUniformType::FilmGrain: data.film_grain = e.intensity; break;
		case PostEffectUniformType::TvStripes: data.tv_stripes = e.intensity; break;
		case PostEffectUniformType::Cutoff: data.cutoff = e.intensity; break;
		case PostEffectUniformType::Dither: data.dither = e.intensity; break;
		case PostEffectUniformType::CustomEffectFloatA: data.custom_effect_float_a = e.intensity; break;
		case PostEffectUniformType::CustomEffectFloatB: data.custom_effect_float_b = e.intensity; break;
		case PostEffectUniformType::Tint: data.tint = e.rgb; break;
		case PostEffectUniformType::CustomEffectVEC3A: data.custom_effect_vec3_a = e.rgb; break;
		case PostEffectUniformType::CustomEffectVEC3B: data.custom_effect_vec3_b = e.rgb; break;
		case PostEffectUniformType::Invalid: break;
		}
	}
}

} // namespace

// ---- Start-up and shutdown ---------------------------------------------------------------------

void opengl_post_process_init()
{
	// The manager comes before everything else because the programs' header lines and variant
	// flags are read from its parsed table. It remains in place even when a later step turns
	// post-processing off.
	graphics::Post_processing_manager = std::make_unique<graphics::PostProcessingManager>();
	Post_initialized = 0;
	if (!manager().parse_table()) {
		post_disable("  Unable to read post-processing table! Disabling post-processing...\n\n");
		return;
	}
	// Without a scene framebuffer there is nothing to filter. The enabled flag is left alone here,
	// and Post_initialized stays 0.
	if (!Gr_post_processing_enabled || Scene_framebuffer == 0) {
		return;
	}
	if (Cmdline_no_fbo) {
		Gr_post_processing_enabled = false;
		return;
	}
	if (!opengl_post_init_shaders()) {
		post_disable("  Unable to initialize post-processing shaders! Disabling post-processing...\n\n");
		return;
	}
	if (!opengl_post_init_framebuffer()) {
		release_targets();
		post_disable("  Unable to initialize post-processing framebuffer! Disabling post-processing...\n\n");
		return;
	}
	Post_initialized = 1;
}

void opengl_post_process_shutdown()
{
	if (!Post_initialized) {
		return;
	}
	manager().clear();
	// From here on manager() must not be called, and clearing Post_initialized below is what stops
	// the effect entries from reaching it.
	graphics::Post_processing_manager.reset();
	release_targets();
	Post_active_shader_index = -1;
	Post_in_frame = false;
	Post_initialized = 0;
}

bool opengl_post_process_initialized() { return Post_initialized != 0; }
// An index other than 0 or 1 gives 0 instead of reading outside the array.
GLuint opengl_post_bloom_texture(int index) { return index == 0 || index == 1 ? Bloom_textures[index] : 0; }
int opengl_post_active_shader() { return Post_active_shader_index; }

void opengl_post_shader_header(std::string& header, shader_type type, unsigned int flags)
{
	switch (type) {
	case SDR_TYPE_POST_PROCESS_MAIN: {
		// The registry may ask for header lines when no manager exists. The effects program then
		// gets no defines, and light shafts use 50 samples.
		if (graphics::Post_processing_manager == nullptr) {
			break;
		}
		const auto& effects = manager().getPostEffects();
		for (size_t i = 0; i < effects.size() && i < MAX_POST_EFFECTS; ++i) {
			if (flags & (1u << i)) {
				header += "#define " + effects[i].define_name + "\n";
			}
		}
		break;
	}
	case SDR_TYPE_POST_PROCESS_LIGHTSHAFTS: {
		char line[64];
		const int samples = graphics::Post_processing_manager != nullptr ? manager().getLightshaftParams().samplenum : 50;
		snprintf(line, sizeof(line), "#define SAMPLE_NUM %d\n", samples);
		header += line;
		break;
	}
	case SDR_TYPE_POST_PROCESS_FXAA:
		// The defines come from the global mode at compile time and not from the flags, so a
		// program built for one preset stays tied to it until recompile_aa_shader deletes it.
		header += shader_get_fxaa_defines(Gr_aa_mode, GLSL_version >= 400);
		break;
	case SDR_TYPE_POST_PROCESS_SMAA_EDGE:
	case SDR_TYPE_POST_PROCESS_SMAA_BLENDING_WEIGHT:
	case SDR_TYPE_POST_PROCESS_SMAA_NEIGHBORHOOD_BLENDING:
		header += shader_get_smaa_defines(Gr_aa_mode, GLSL_version >= 400);
		break;
	default:
		break;
	}
}

std::vector<shader_type> get_aa_shader_types(AntiAliasMode mode)
{
	if (gr_is_fxaa_mode(mode)) {
		return {SDR_TYPE_POST_PROCESS_FXAA};
	}
	if (gr_is_smaa_mode(mode)) {
		return {SDR_TYPE_POST_PROCESS_SMAA_BLENDING_WEIGHT, SDR_TYPE_POST_PROCESS_SMAA_EDGE,
		        SDR_TYPE_POST_PROCESS_SMAA_NEIGHBORHOOD_BLENDING};
	}
	return {};
}

// Deletes the programs of the old mode and builds those of the new one. Every preset uses the same
// type with flags 0, so without the deletion a change between two presets of one family would find
// the old program again. The FXAA prepass is not in the list, as its header does not depend on the
// mode.
void recompile_aa_shader()
{
	mprintf(("Recompiling AA shader(s)...\n"));
	for (const shader_type type : get_aa_shader_types(Gr_aa_mode_last_frame)) {
		const int handle = opengl_get_shader_idx(type, 0);
		// The type may never have been built, or may already be deleted, so both the handle and
		// the program are checked.
		if (handle >= 0 && handle < static_cast<int>(GL_shader.size()) && GL_shader[handle].program != nullptr) {
			opengl_delete_shader(handle);
		}
	}
	for (const shader_type type : get_aa_shader_types(Gr_aa_mode)) {
		gr_opengl_maybe_create_shader(type, 0);
	}
	Gr_aa_mode_last_frame = Gr_aa_mode;
}

size_t opengl_get_postprocessing_render_target_bytes()
{
	size_t bytes = 0;
	for (const GLuint texture : Bloom_textures) {
		if (texture == 0) {
			continue;
		}
		size_t w = static_cast<size_t>(std::max(1, Post_texture_width / 2));
		size_t h = static_cast<size_t>(std::max(1, Post_texture_height / 2));
		while (true) {
			// RGBA16F has four channels of 2 bytes, so a texel takes 8 bytes; a 960x540 level is
			// 4,147,200 bytes.
			bytes += w * h * 8;
			if (w == 1 && h == 1) {
				break;
			}
			w = std::max<size_t>(1, w / 2);
			h = std::max<size_t>(1, h / 2);
		}
	}
	const size_t post = static_cast<size_t>(Post_texture_width) * static_cast<size_t>(Post_texture_height);
	for (const GLuint texture : {Smaa_edges_tex, Smaa_blend_tex, Smaa_output_tex}) {
		// RGBA8 takes 4 bytes a texel, so each target at 1920x1080 adds 8,294,400 bytes. A target
		// that was not made adds nothing.
		bytes += texture != 0 ? post * 4 : 0;
	}
	return bytes;
}

// ---- Operation-table entries -------------------------------------------------------------------

void gr_opengl_post_process_end()
{
	DebugScope scope("Draw scene texture");
	tracing::complete::ScopedCompleteEvent trace_drawscenetexture(tracing::DrawSceneTexture);
	const GLboolean depth = GL_state.DepthTest(GL_FALSE);
	const GLboolean depth_mask = GL_state.DepthMask(GL_FALSE);
	const GLboolean blend = GL_state.Blend(GL_FALSE);
	const GLboolean cull = GL_state.CullFace(GL_FALSE);
	GL_state.Texture.SetShaderMode(GL_TRUE);
	GL_state.PushFramebufferState();

	opengl_post_pass_bloom();
	opengl_post_pass_tonemap();
	// Anti-aliasing is left out when the frame is being rendered to a texture.
	if (!GL_rendering_to_texture) {
		if (gr_is_smaa_mode(Gr_aa_mode)) {
			opengl_post_pass_smaa();
		} else if (gr_is_fxaa_mode(Gr_aa_mode)) {
			opengl_post_pass_fxaa();
		}
	}
	opengl_post_lightshafts();

	{
		DebugScope effects("Draw post effects");
		tracing::complete::ScopedCompleteEvent trace_drawposteffects(tracing::DrawPostEffects);
		// Undoes the push made at the top of this function. The second pop, just before the draw,
		// undoes the one in gr_opengl_post_process_begin and so brings back the output target that
		// was bound before the frame.
		GL_state.PopFramebufferState();
		const unsigned int always_on = effect_flags(false);
		const int handle = Post_active_shader_index >= 0
		                       ? Post_active_shader_index
		                       : gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_MAIN, always_on);
		opengl_shader_set_current(handle);
		// Read from the selected program instead of being computed again, so the uniforms filled
		// in match the effects that were compiled into it.
		const unsigned int flags = Current_shader->flags;
		auto& uniforms = Current_shader->program->Uniforms;
		uniforms.setTextureUniform("tex", 0);
		uniforms.setTextureUniform("depth_tex", 1);
		GL_state.Texture.Enable(0, GL_TEXTURE_2D, Scene_ldr_texture);
		GL_state.Texture.Enable(1, GL_TEXTURE_2D, Scene_depth_texture);
		opengl_set_generic_uniform_data<post_data>([flags](post_data& data) { fill_post_data(data, flags); });
		GL_state.PopFramebufferState();
		opengl_maybe_set_full_screen_viewport();
		draw_used_region();
	}

	GL_state.Texture.SetShaderMode(GL_FALSE);
	GL_state.DepthTest(depth);
	GL_state.DepthMask(depth_mask);
	GL_state.Blend(blend);
	GL_state.CullFace(cull);
	opengl_shader_set_current(nullptr);
	Post_in_frame = false;
}

// Sets one effect by name, ignoring case, and then picks the program variant for the new
// combination. Light shafts have their own program, so they return early without touching the
// variant. An unknown name changes no effect.
void gr_opengl_post_process_set_effect(const char* name, int value, const vec3d* rgb)
{
	if (!Post_initialized || name == nullptr) {
		return;
	}
	if (stricmp(name, "lightshafts") == 0) {
		auto& params = manager().getLightshaftParams();
		params.intensity = static_cast<float>(value) / 100.0f;
		params.on = value != 0;
		return;
	}
	auto& effects = manager().getPostEffects();
	for (auto& effect : effects) {
		if (stricmp(effect.name.c_str(), name) == 0) {
			// Scales the whole-number setting by the effect's table values. With a div of 100 and
			// an add of 1, a value of 50 gives 1.5.
			effect.intensity = static_cast<float>(value) / effect.div + effect.add;
			// A null or all-zero colour means that none was given, and the effect keeps the colour
			// it has. Black therefore cannot be set this way.
			if (rgb != nullptr && (rgb->xyz.x != 0.0f || rgb->xyz.y != 0.0f || rgb->xyz.z != 0.0f)) {
				effect.rgb = *rgb;
			}
			break;
		}
	}
	// An effect set back to its default intensity loses its bit here, so it drops out of the
	// program unless it is always on.
	Post_active_shader_index = gr_opengl_maybe_create_shader(SDR_TYPE_POST_PROCESS_MAIN, effect_flags(true));
}

void gr_opengl_post_process_set_defaults()
{
	if (!Post_initialized) {
		return;
	}
	for (auto& effect : manager().getPostEffects()) {
		effect.intensity = effect.default_intensity;
		effect.rgb = effect.default_rgb;
	}
	manager().resetLightshaftParams();
	// With every effect at its default only the always-on ones remain, and -1 selects exactly that
	// variant.
	Post_active_shader_index = -1;
}

// Attaches the cockpit depth texture to the bound framebuffer and clears it, so what is drawn next
// gets fresh depth while the scene's depth survives for the light shafts and effects passes.
// Attaching must come before clearing, or the scene depth would be wiped.
void gr_opengl_post_process_save_zbuffer()
{
	DebugScope scope("Save z-Buffer");
	if (Post_initialized) {
		glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, Cockpit_depth_texture, 0);
		gr_opengl_zbuffer_clear(1);
		zbuffer_saved = true;
	} else {
		gr_opengl_zbuffer_clear(1);
	}
}

void gr_opengl_post_process_restore_zbuffer()
{
	DebugScope scope("Restore z-Buffer");
	if (zbuffer_saved) {
		glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, Scene_depth_texture, 0);
		zbuffer_saved = false;
	}
}

void gr_opengl_post_process_begin()
{
	if (!Post_initialized || Post_in_frame || PostProcessing_override) {
		return;
	}
	// This push stays open across the frame and is popped in gr_opengl_post_process_end.
	GL_state.PushFramebufferState();
	GL_state.BindFrameBuffer(0);
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	Post_in_frame = true;
}
