/*
 * Lights the scene from a G-buffer and lays fog over the result. The begin call saves the
 * background as emissive light and clears the buffers, models are drawn, the end call returns
 * drawing to the colour attachment, and the finish call adds up the lights in the composite before
 * fog, a volumetric cloud or a plain copy brings the picture back to colour. Light records and
 * matrices are written in one fixed order that the draws then follow by index. The light meshes
 * must be uploaded before the finish call, which also expects the scene's view and projection to
 * be set. A separate routine renders the irradiance cube map.
 */
#include "graphics/opengl/gropengldeferred.h"

#include <algorithm>
#include <cmath>

#include "bmpman/bmpman.h"
#include "graphics/matrix.h"
#include "graphics/opengl/gropengldraw.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglshadow.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltexture.h"
#include "graphics/opengl/gropengltnl.h"
#include "graphics/light.h"
#include "graphics/shadows.h"
#include "graphics/util/GPUMemoryHeap.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "nebula/neb.h"
#include "nebula/volumetrics.h"
#include "render/3d.h"
#include "tracing/tracing.h"

namespace {

// A mesh kept in two GL buffers, where name 0 means there is none. The indices are 16 bits wide,
// which is why the vertex count fits a 16-bit field.
struct light_volume {
	GLuint vbo = 0;
	GLuint ibo = 0;
	std::uint16_t vcount = 0;
	std::uint32_t icount = 0;
};

light_volume Deferred_light_sphere;
light_volume Deferred_light_cylinder;
// Made by the first copy and reused afterwards; each copy attaches its own source texture to it.
GLuint Deferred_blit_read_fbo = 0;
// While set, it holds back both the full nebula fog and the volumetric cloud.
bool Override_fog = false;

constexpr GLenum Gbuffer_attachments[6] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                                           GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5};

void upload_light_volume(light_volume& volume, const graphics::util::generated_mesh& mesh)
{
	volume.vcount = static_cast<std::uint16_t>(mesh.vertex_count);
	volume.icount = mesh.index_count;
	// Errors left by earlier calls are drained first, so the checks below report only this upload.
	while (glGetError() != GL_NO_ERROR) {
	}
	glGenBuffers(1, &volume.vbo);
	GL_state.Array.BindArrayBuffer(volume.vbo);
	glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(float)), mesh.vertices.data(),
	             GL_STATIC_DRAW);
	// A failed upload deletes its buffer and sets the name back to 0, so the release code does not
	// delete it again. Without vertices the indices are not uploaded at all.
	if (opengl_check_for_errors() != 0) {
		GL_state.Array.BindArrayBuffer(0);
		glDeleteBuffers(1, &volume.vbo);
		volume.vbo = 0;
		return;
	}
	glGenBuffers(1, &volume.ibo);
	GL_state.Array.BindElementBuffer(volume.ibo);
	glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
	             mesh.indices.data(), GL_STATIC_DRAW);
	if (opengl_check_for_errors() != 0) {
		GL_state.Array.BindElementBuffer(0);
		glDeleteBuffers(1, &volume.ibo);
		volume.ibo = 0;
	}
	GL_state.Array.BindArrayBuffer(0);
	GL_state.Array.BindElementBuffer(0);
}

// Names and counts go back to zero, so a second release does nothing and a later start can upload
// into the same object.
void release_light_volume(light_volume& volume)
{
	for (GLuint* buffer : {&volume.vbo, &volume.ibo}) {
		if (*buffer != 0) {
			glDeleteBuffers(1, buffer);
			*buffer = 0;
		}
	}
	volume = {};
}

// The meshes hold bare positions: three floats, 12 bytes per vertex, starting at offset 0.
void bind_light_volume(const light_volume& volume)
{
	vertex_layout layout;
	layout.add_vertex_component(vertex_format_data::POSITION3, 12, 0);
	opengl_bind_vertex_layout(layout, volume.vbo, volume.ibo);
}

// Expects bind_light_volume to have run for the same mesh. Keeping the two apart lets the light
// pass bind a mesh once and then draw it for many lights.
void draw_light_volume(const light_volume& volume)
{
	glDrawRangeElements(GL_TRIANGLES, 0, volume.vcount, static_cast<GLsizei>(volume.icount), GL_UNSIGNED_SHORT,
	                    nullptr);
}

// Copies a scene texture into one attachment of the scene framebuffer, which stays the draw buffer.
void intra_fbo_copy(GLuint source_texture, GLenum destination)
{
	if (Deferred_blit_read_fbo == 0) {
		glGenFramebuffers(1, &Deferred_blit_read_fbo);
	}
	GL_state.BindFrameBuffer(Deferred_blit_read_fbo, GL_READ_FRAMEBUFFER);
	glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source_texture, 0);
	glReadBuffer(GL_COLOR_ATTACHMENT0);
	GL_state.BindFrameBuffer(Scene_framebuffer, GL_DRAW_FRAMEBUFFER);
	// The destination is still the selected draw buffer on return. The light pass relies on this:
	// after copying the emissive light into attachment 5 it draws the lights straight into it.
	// Other callers have to select their own buffers afterwards.
	opengl_draw_buffer(destination);
	// The scissor test also clips blits, so a leftover rectangle would copy only part of the
	// picture. The earlier setting comes back right after.
	const GLboolean scissor = GL_state.ScissorTest(0);
	glBlitFramebuffer(0, 0, gr_screen.max_w, gr_screen.max_h, 0, 0, gr_screen.max_w, gr_screen.max_h,
	                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
	GL_state.ScissorTest(scissor);
	GL_state.BindFrameBuffer(Scene_framebuffer);
}

// The profile's modifier applies only while the cockpit is being lit; in other lighting modes the
// value passes through unchanged.
float cockpit_adjusted(const adjustment& modifier, float value)
{
	return Lighting_mode == lighting_mode::COCKPIT ? modifier.handle(value) : value;
}

// Applies only the upper 3x3 part of the column-major matrix. Elements 12 to 14, the translation,
// are left out because a direction has no position: a matrix that only moves by (5, 0, 0) returns
// (0, 0, 1) unchanged.
vec3d transform_direction(const matrix4& m, const vec3d& v)
{
	vec3d out;
	out.xyz.x = m.a1d[0] * v.xyz.x + m.a1d[4] * v.xyz.y + m.a1d[8] * v.xyz.z;
	out.xyz.y = m.a1d[1] * v.xyz.x + m.a1d[5] * v.xyz.y + m.a1d[9] * v.xyz.z;
	out.xyz.z = m.a1d[2] * v.xyz.x + m.a1d[6] * v.xyz.y + m.a1d[10] * v.xyz.z;
	return out;
}

// Pushes the instance, copies the resulting global matrices and pops it again, leaving the matrix
// stack as it was. The scene's view and projection must be current, since both end up in the
// stored values.
void store_instance_matrices(graphics::matrix_uniforms* out, const vec3d& pos, const matrix& orient)
{
	g3_start_instance_matrix(&pos, &orient, true);
	out->modelViewMatrix = gr_model_view_matrix;
	out->projMatrix = gr_projection_matrix;
	g3_done_instance(true);
}

// Sets the projection and the view as a pair; whoever calls this owes one gr_end_view_matrix and
// one gr_end_proj_matrix, or must leave the camera set on purpose as the end of the light pass
// does.
void set_scene_camera()
{
	gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
}

// Reads the lit composite and the depth and writes the fogged picture to attachment 0. Blending is
// off, so it replaces the colour there and no separate copy of the composite is needed.
void scene_fog_pass()
{
	GL_state.SetAlphaBlendMode(ALPHA_BLEND_NONE);
	gr_zbuffer_set(ZBUFFER_TYPE_NONE);
	opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_SCENE_FOG, 0));
	auto& uniforms = Current_shader->program->Uniforms;
	uniforms.setTextureUniform("tex", 0);
	uniforms.setTextureUniform("depth_tex", 1);
	GL_state.Texture.Enable(0, GL_TEXTURE_2D, Scene_composite_texture);
	GL_state.Texture.Enable(1, GL_TEXTURE_2D, Scene_depth_texture);
	opengl_set_generic_uniform_data<graphics::generic_data::fog_data>([](graphics::generic_data::fog_data& data) {
		data = {};
		ubyte r = 0, g = 0, b = 0;
		neb2_get_fog_color(&r, &g, &b);
		// Bytes become fractions of one: 51 turns into 0.2 and 255 into 1.0.
		data.fog_color.xyz.x = r / 255.0f;
		data.fog_color.xyz.y = g / 255.0f;
		data.fog_color.xyz.z = b / 255.0f;
		neb2_get_adjusted_fog_values(&data.fog_start, &data.fog_density);
		data.zNear = Min_draw_distance;
		data.zFar = Max_draw_distance;
		data.clip_inf_dist = Neb2_fog.skybox_clip_distance;
		data.clip_dist = Neb2_fog.clip_distance;
	});
	opengl_draw_buffer(GL_COLOR_ATTACHMENT0);
	opengl_draw_full_screen_textured(0.0f, 0.0f, 1.0f, 1.0f);
}

// Texture addressing modes of `gf_set_texture_addressing`.
constexpr int Texture_address_wrap = 1;
constexpr int Texture_address_clamp = 3;
// Variant flags of the volumetric program ("DO_EDGE_SMOOTHING", "NOISE").
constexpr unsigned Volumetric_flag_edge_smoothing = 0x1;
constexpr unsigned Volumetric_flag_noise = 0x2;

// The mission's volumetric nebula when this frame draws it; a cloud whose volume could not be
// built is left out, and the frame goes on as without one.
const volumetric_nebula* volumetrics_to_draw()
{
	// The mission keeps ownership; the returned pointer is only borrowed for this frame's pass.
	const volumetric_nebula* neb = The_mission.volumetrics.get();
	if (neb == nullptr || Override_fog || !neb->get_enabled() || !neb->isVolumeBitmapValid()) {
		return nullptr;
	}
	return neb;
}

// Gives false when the bitmap cannot be bound, so the caller can give up before drawing. The
// filter call acts on the active unit, which is why the unit is selected explicitly before it.
bool bind_volume_texture(int bitmap, int unit)
{
	float u = 1.0f, v = 1.0f;
	std::uint32_t array_index = 0;
	if (gr_opengl_tcache_set(bitmap, TCACHE_TYPE_3DTEX, &u, &v, &array_index, unit) == 0) {
		return false;
	}
	GL_state.Texture.SetActiveUnit(static_cast<GLuint>(unit));
	glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	return true;
}

// Returns false, having drawn nothing, when a volume cannot be made a texture.
bool volumetric_pass(const volumetric_nebula& neb, const deferred_light_lists& lights)
{
	graphics::DebugScope scope("Volumetric Nebulae");
	tracing::complete::ScopedCompleteEvent trace(tracing::Volumetrics);
	// The inverse matrices below are taken from this camera. Both ways out of the function go
	// through restore, which pops it again.
	set_scene_camera();
	GL_state.SetAlphaBlendMode(ALPHA_BLEND_NONE);
	gr_zbuffer_set(ZBUFFER_TYPE_NONE);
	const bool noise = neb.getNoiseActive();
	const unsigned flags = (neb.getEdgeSmoothing() ? Volumetric_flag_edge_smoothing : 0u) |
	                       (noise ? Volumetric_flag_noise : 0u);
	opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_VOLUMETRIC_FOG, flags));
	auto& uniforms = Current_shader->program->Uniforms;
	uniforms.setTextureUniform("composite", 0);
	uniforms.setTextureUniform("emissive", 1);
	uniforms.setTextureUniform("depth", 2);
	uniforms.setTextureUniform("volume_tex", 3);
	if (noise) {
		uniforms.setTextureUniform("noise_volume_tex", 4);
	}

	GL_state.Texture.Enable(0, GL_TEXTURE_2D, Scene_composite_texture);
	// Deeper into the cloud the glow behind it spreads: the march reads coarser mip levels.
	GL_state.Texture.Enable(1, GL_TEXTURE_2D, Scene_emissive_texture);
	// The cache skips the unit switch when the texture is bound already.
	GL_state.Texture.SetActiveUnit(1);
	// The emissive picture changes every frame, so its smaller levels are rebuilt before the march
	// samples them. The mipmap filter stays on only for this pass; restore puts plain linear
	// filtering back.
	glGenerateMipmap(GL_TEXTURE_2D);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
	GL_state.Texture.Enable(2, GL_TEXTURE_2D, Scene_depth_texture);
	// Later draws that bind textures without setting the mode keep the one they had.
	const GLenum saved_addressing = GL_texture_addressing;
	// Clamping keeps samples at the border of the cloud's volume from blending with the opposite
	// side.
	gr_opengl_set_texture_addressing(Texture_address_clamp);
	bool bound = bind_volume_texture(neb.getVolumeBitmapHandle(), 3);
	if (noise && bound) {
		// The noise tiles seamlessly through the whole cloud.
		gr_opengl_set_texture_addressing(Texture_address_wrap);
		bound = bind_volume_texture(neb.getNoiseVolumeBitmapHandle(), 4);
	}
	// Shared by the failed and the finished pass. The emissive texture is selected again first
	// because the volume binds have moved the active unit, and the filter would otherwise be set
	// on another texture.
	const auto restore = [saved_addressing] {
		GL_state.Texture.Enable(1, GL_TEXTURE_2D, Scene_emissive_texture);
		GL_state.Texture.SetActiveUnit(1);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		GL_texture_addressing = saved_addressing;
		gr_end_view_matrix();
		gr_end_proj_matrix();
	};
	if (!bound) {
		// Whatever else is bound there would read as a dense cloud filling the box.
		restore();
		return false;
	}

	opengl_set_generic_uniform_data<graphics::generic_data::volumetric_fog_data>(
	    [&](graphics::generic_data::volumetric_fog_data& data) {
		    data = {};
		    vm_inverse_matrix4(&data.p_inv, &gr_projection_matrix);
		    vm_inverse_matrix4(&data.v_inv, &gr_view_matrix);
		    data.cameraPos = Eye_position;
		    data.zNear = Min_draw_distance;
		    data.zFar = Max_draw_distance;
		    // Without a directional light both fields keep the zeros from the clear. The direction
		    // is the light's own vector, neither negated nor turned into view space as it is in
		    // the light records.
		    if (lights.global_light != nullptr) {
			    data.globalLightDirection = lights.global_light->vec;
			    data.globalLightDiffuse = lights.global_light_diffuse;
		    }
		    data.nebPos = neb.getPos();
		    data.nebSize = neb.getSize();
		    data.stepsize = neb.getStepsize();
		    data.opacitydistance = neb.getOpacityDistance();
		    data.alphalimit = neb.getAlphaLim();
		    const auto& colour = neb.getNebulaColor();
		    data.nebColor = vm_vec_new(colour[0], colour[1], colour[2]);
		    data.udfScale = neb.getUDFScale();
		    data.emissiveSpreadFactor = neb.getEmissiveSpread();
		    data.emissiveIntensity = neb.getEmissiveIntensity();
		    data.emissiveFalloff = neb.getEmissiveFalloff();
		    data.henyeyGreensteinCoeff = neb.getHenyeyGreensteinCoeff();
		    data.directionalLightSampleSteps = neb.getGlobalLightSteps();
		    data.directionalLightStepSize = neb.getGlobalLightStepsize();
		    const auto& noise_colour = neb.getNoiseColor();
		    data.noiseColor = vm_vec_new(noise_colour[0], noise_colour[1], noise_colour[2]);
		    const auto& scales = neb.getNoiseColorScale();
		    data.noiseColorScale1 = scales[0];
		    data.noiseColorScale2 = scales[1];
		    data.noiseColorIntensity = neb.getNoiseColorIntensity();
		    data.aspect = gr_screen.clip_aspect;
		    data.fov = g3_get_hfov(Proj_fov, true);
	    });
	{
		graphics::DebugScope draw("Volumetric Nebulae Draw");
		// The composite is read while attachment 0 is written, so the pass never samples the
		// picture it is drawing.
		opengl_draw_buffer(GL_COLOR_ATTACHMENT0);
		opengl_draw_full_screen_textured(0.0f, 0.0f, 1.0f, 1.0f);
	}
	restore();
	return true;
}

} // namespace

// ---- Light volumes ------------------------------------------------------------------------------

void gr_opengl_deferred_light_sphere_init(int rings, int segments)
{
	upload_light_volume(Deferred_light_sphere, graphics::util::generate_sphere_mesh(rings, segments));
}

void gr_opengl_deferred_light_cylinder_init(int segments)
{
	upload_light_volume(Deferred_light_cylinder, graphics::util::generate_cylinder_mesh(segments));
}

// Finer meshes are possible only while the vertex count stays within 16 bits, since both the
// indices and the stored count are that wide.
void gr_opengl_deferred_init()
{
	gr_opengl_deferred_light_cylinder_init(16);
	gr_opengl_deferred_light_sphere_init(16, 16);
}

void gr_opengl_deferred_shutdown()
{
	// Setting the name to 0 makes the next copy create a framebuffer in the new context instead of
	// binding a dead name.
	if (Deferred_blit_read_fbo != 0) {
		glDeleteFramebuffers(1, &Deferred_blit_read_fbo);
		Deferred_blit_read_fbo = 0;
	}
	// A restart makes a new context: the volumes go with the old one.
	release_light_volume(Deferred_light_sphere);
	release_light_volume(Deferred_light_cylinder);
}

// Sets no program or material of its own; the caller must have them ready, as gr_opengl_sphere
// does.
void opengl_draw_sphere()
{
	bind_light_volume(Deferred_light_sphere);
	draw_light_volume(Deferred_light_sphere);
}

// The radius is ignored: the mesh is drawn at the size it was generated with, so any scaling has
// to come from the current matrices.
void gr_opengl_sphere(material* material_def, float /*rad*/)
{
	if (material_def == nullptr) {
		return;
	}
	opengl_tnl_set_material(material_def, true, true);
	opengl_draw_sphere();
}

// ---- G-buffer -----------------------------------------------------------------------------------

void opengl_clear_deferred_buffers()
{
	graphics::DebugScope scope("Clear deferred buffers");
	// The clear is a full-screen draw, so depth, blending and culling could each spoil it. Their
	// earlier values are kept and put back after the draw.
	const GLboolean depth = GL_state.DepthTest(GL_FALSE);
	const GLboolean depth_mask = GL_state.DepthMask(GL_FALSE);
	const GLboolean blend = GL_state.Blend(GL_FALSE);
	const GLboolean cull = GL_state.CullFace(GL_FALSE);
	GL_state.ColorMask(true, true, true, true);
	opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_DEFERRED_CLEAR, 0));
	opengl_draw_full_screen_textured(0.0f, 0.0f, 1.0f, 1.0f);
	opengl_shader_set_current();
	// The colour mask is not saved like the other states: it always ends with alpha writes off,
	// the setting that gr_opengl_deferred_lighting_end also leaves.
	GL_state.ColorMask(true, true, true, false);
	GL_state.DepthTest(depth);
	GL_state.DepthMask(depth_mask);
	GL_state.Blend(blend);
	GL_state.CullFace(cull);
}

void gr_opengl_deferred_lighting_begin(bool clear_non_color_bufs)
{
	if (!light_deferred_enabled()) {
		return;
	}
	graphics::DebugScope scope("Deferred lighting begin");
	Deferred_lighting = true;
	GL_state.ColorMask(true, true, true, true);
	// The background drawn so far shows through as emissive light where no model covers it.
	intra_fbo_copy(Scene_color_texture, GL_COLOR_ATTACHMENT4);
	// The copy has left attachment 4 as the only draw buffer. All six must be selected again, both
	// for the clears below and for the models that follow.
	glDrawBuffers(6, Gbuffer_attachments);
	static const float clear[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	glClearBufferfv(GL_COLOR, 0, clear);
	if (clear_non_color_bufs) {
		// Buffer 4 is left out because it has just received the background; clearing it would lose
		// that picture. Buffer 0 can be cleared by now since its content has been copied.
		for (const GLint buffer : {1, 2, 3, 5}) {
			glClearBufferfv(GL_COLOR, buffer, clear);
		}
	}
}

void gr_opengl_deferred_lighting_msaa()
{
	// Multisampled G-buffers are never made by this renderer.
}

void gr_opengl_deferred_lighting_end()
{
	// Does nothing unless a begin call has opened the G-buffer, so an unpaired end leaves the draw
	// buffer and colour mask alone.
	if (!Deferred_lighting) {
		return;
	}
	graphics::DebugScope scope("Deferred lighting end");
	Deferred_lighting = false;
	opengl_draw_buffer(GL_COLOR_ATTACHMENT0);
	GL_state.ColorMask(true, true, true, false);
}

void gr_opengl_override_fog(bool set_override) { Override_fog = set_override; }

bool opengl_deferred_fog_overridden() { return Override_fog; }

// ---- Light records ------------------------------------------------------------------------------

graphics::deferred_light_data* prepare_light_uniforms(light& l, graphics::util::UniformAligner& aligner,
                                                       const lighting_profiles::profile* profile)
{
	// Each call appends one record, so the order of the calls decides the index under which the
	// light is drawn later.
	auto* data = aligner.addTypedElement<graphics::deferred_light_data>();
	*data = {};
	data->lightType = static_cast<std::int32_t>(l.type);
	float intensity = l.intensity;
	if (profile != nullptr) {
		intensity = cockpit_adjusted(profile->cockpit_light_intensity_modifier, intensity);
	}
	// Colour and intensity are multiplied without a limit: red 0.5 at intensity 4 is stored as
	// 2.0.
	data->diffuseLightColor.xyz.x = l.r * intensity;
	data->diffuseLightColor.xyz.y = l.g * intensity;
	data->diffuseLightColor.xyz.z = l.b * intensity;
	// Shadows start off for each light; opengl_deferred_fill_lights may turn them on for the first
	// directional one.
	data->enable_shadows = 0;
	data->sourceRadius = l.source_radius;
	return data;
}

// Writes one light record and one matrix record per light, in step: full-screen lights first, then
// spheres, then tubes. Two directional lights, three point lights and one tube give counts of 3, 3
// and 1 with the ambient light added, so the records are 0 to 2, 3 to 5 and 6. Changing the order
// here means changing the draw loops as well.
deferred_light_lists opengl_deferred_fill_lights(TQX_vector<light>& lights, graphics::util::UniformAligner& light_data,
                                                 graphics::util::UniformAligner& matrix_data, bool shadows)
{
	// Sorting must come before the pointers are collected, because it moves the lights within the
	// vector. Being stable, it keeps lights that compare equal in their given order.
	std::stable_sort(lights.begin(), lights.end(), light_compare_by_type);
	TQX_vector<light*> full_screen, volumes, tubes;
	for (light& l : lights) {
		switch (l.type) {
		case Light_Type::Directional: full_screen.push_back(&l); break;
		case Light_Type::Point:
		case Light_Type::Cone: volumes.push_back(&l); break;
		case Light_Type::Tube: tubes.push_back(&l); break;
		// Ambient entries in the list are reported and dropped; the single ambient light is built
		// below from the global setting.
		case Light_Type::Ambient: Warning(LOCATION, "Multiple ambient lights are not supported!"); break;
		default: break;
		}
	}
	const lighting_profiles::profile* profile = &lighting_profiles::current();

	// This light lives only as long as the function. That is enough because its values are copied
	// into the record, and global_light is only ever pointed at a directional light from the
	// caller's list.
	light ambient;
	ambient.type = Light_Type::Ambient;
	vec3d ambient_color;
	gr_get_ambient_light(&ambient_color);
	ambient.r = ambient_color.xyz.x;
	ambient.g = ambient_color.xyz.y;
	ambient.b = ambient_color.xyz.z;
	ambient.intensity = 1.0f;
	ambient.source_radius = 0.0f;
	full_screen.push_back(&ambient);

	deferred_light_lists lists;
	bool first_directional = true;
	for (light* l : full_screen) {
		auto* data = prepare_light_uniforms(*l, light_data, profile);
		if (l->type == Light_Type::Directional) {
			// Only the first directional light can cast shadows, and the same one is handed on to
			// light the volumetric cloud.
			if (first_directional) {
				data->enable_shadows = shadows ? 1 : 0;
				lists.global_light = l;
				lists.global_light_diffuse = data->diffuseLightColor;
				first_directional = false;
			}
			vec3d towards;
			vm_vec_copy_scale(&towards, &l->vec, -1.0f);
			data->lightDir = transform_direction(gr_view_matrix, towards);
		}
		// A full-screen light has no volume to place, so its matrix slot carries the environment
		// texture matrix instead. The slot is written even for the ambient light to keep both
		// buffers on the same index.
		auto* m = matrix_data.addTypedElement<graphics::matrix_uniforms>();
		m->modelViewMatrix = gr_env_texture_matrix;
	}
	for (light* l : volumes) {
		auto* data = prepare_light_uniforms(*l, light_data, profile);
		if (l->type == Light_Type::Cone) {
			data->dualCone = (l->flags & LF_DUAL_CONE) != 0 ? 1 : 0;
			data->coneAngle = l->cone_angle;
			data->coneInnerAngle = l->cone_inner_angle;
			data->coneDir = l->vec2;
		}
		const float radius = cockpit_adjusted(profile->cockpit_light_radius_modifier, std::max(l->rada, l->radb));
		data->lightRadius = radius;
		// The mesh is made 5 percent larger than the light's reach, 105 for a radius of 100, which
		// leaves room for its flat faces to cut inside the round shape.
		data->scale.xyz.x = data->scale.xyz.y = data->scale.xyz.z = 1.05f * radius;
		store_instance_matrices(matrix_data.addTypedElement<graphics::matrix_uniforms>(), l->vec, vmd_identity_matrix);
	}
	for (light* l : tubes) {
		auto* data = prepare_light_uniforms(*l, light_data, profile);
		const float radius = cockpit_adjusted(profile->cockpit_light_radius_modifier, l->radb);
		data->lightRadius = radius;
		data->lightType = static_cast<std::int32_t>(Light_Type::Tube);
		vec3d beam;
		vm_vec_sub(&beam, &l->vec, &l->vec2);
		// The tube extends one radius past each end. With ends 100 apart and an unmodified radius
		// of 10 the length is 120, and the start lies 10 behind vec2, so the far end lies 10
		// beyond vec.
		const float length = vm_vec_mag(&beam) + 2.0f * radius;
		data->scale.xyz.x = data->scale.xyz.y = 1.05f * radius;
		data->scale.xyz.z = length;
		vec3d dir = beam;
		vm_vec_normalize_safe(&dir);
		matrix orient;
		vm_vector_2_matrix_norm(&orient, &dir, nullptr, nullptr);
		vec3d start;
		vm_vec_scale_add(&start, &l->vec2, &dir, -l->radb);
		store_instance_matrices(matrix_data.addTypedElement<graphics::matrix_uniforms>(), start, orient);
	}
	lists.full_screen = full_screen.size();
	lists.volumes = volumes.size();
	lists.tubes = tubes.size();
	return lists;
}

// ---- The light pass -----------------------------------------------------------------------------

void gr_opengl_deferred_lighting_finish()
{
	graphics::DebugScope scope("Deferred lighting finish");
	tracing::complete::ScopedCompleteEvent trace(tracing::ApplyLights);
	if (!light_deferred_enabled()) {
		return;
	}
	// Lights add to what is already in the target and ignore depth, so their order does not change
	// the sum and overlapping volumes all count.
	GL_state.SetAlphaBlendMode(ALPHA_BLEND_ADDITIVE);
	gr_zbuffer_set(ZBUFFER_TYPE_NONE);
	// Bitmap handle 0 is a valid bitmap; only -1 means none.
	const bool env_map = ENVMAP >= 0;
	opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_DEFERRED_LIGHTING, env_map ? 1 : 0));

	// The composite starts as the emissive light; every light adds to it.
	intra_fbo_copy(Scene_emissive_texture, GL_COLOR_ATTACHMENT5);

	GL_state.Texture.Enable(0, GL_TEXTURE_2D, Scene_color_texture);
	GL_state.Texture.Enable(1, GL_TEXTURE_2D, Scene_normal_texture);
	GL_state.Texture.Enable(2, GL_TEXTURE_2D, Scene_position_texture);
	GL_state.Texture.Enable(3, GL_TEXTURE_2D, Scene_specular_texture);
	const bool shadows = Shadow_quality != ShadowQuality::Disabled;
	if (shadows && Shadow_map_depth_texture != 0) {
		GL_state.Texture.Enable(4, GL_TEXTURE_2D_ARRAY, Shadow_map_depth_texture);
		// The same depth array is bound a second time with its own sampler, because a texture unit
		// can use only one sampler at a time.
		if (Shadow_map_raw_sampler != 0) {
			GL_state.Texture.Enable(11, GL_TEXTURE_2D_ARRAY, Shadow_map_depth_texture, Shadow_map_raw_sampler);
		}
	}
	if (env_map) {
		auto& uniforms = Current_shader->program->Uniforms;
		uniforms.setTextureUniform("sEnvmap", 5);
		uniforms.setTextureUniform("sIrrmap", 6);
		float u = 1.0f, v = 1.0f;
		std::uint32_t array_index = 0;
		gr_opengl_tcache_set(ENVMAP, TCACHE_TYPE_CUBEMAP, &u, &v, &array_index, 5);
		Assertion(array_index == 0, "Cube map arrays are not supported yet!");
		if (IRRMAP >= 0) {
			gr_opengl_tcache_set(IRRMAP, TCACHE_TYPE_CUBEMAP, &u, &v, &array_index, 6);
			Assertion(array_index == 0, "Cube map arrays are not supported yet!");
		}
	}

	// The extra place is for the ambient light that opengl_deferred_fill_lights adds. Dropped
	// lights only leave room unused.
	auto light_buffer = gr_get_uniform_buffer(uniform_block_type::Lights, Lights.size() + 1);
	auto matrix_buffer = gr_get_uniform_buffer(uniform_block_type::Matrices, Lights.size() + 1);
	deferred_light_lists lists;
	{
		graphics::DebugScope build("Build buffer data");
		auto* header = light_buffer.aligner().getHeader<graphics::deferred_global_data>();
		*header = {};
		shadow_deferred_globals shadow_data{};
		shadows_fill_deferred_global_data(&shadow_data);
		header->inv_view_matrix = shadow_data.inv_view_matrix;
		header->rayViewOrigin = shadow_data.rayViewOrigin;
		header->rayCullMask = shadow_data.rayCullMask;
		header->rayBiasMin = shadow_data.rayBiasMin;
		header->rayBiasMax = shadow_data.rayBiasMax;
		header->rtaoSampleCount = shadow_data.rtaoSampleCount;
		header->rtaoRadius = shadow_data.rtaoRadius;
		header->rtaoStrength = shadow_data.rtaoStrength;
		if (shadows) {
			shadow_cascade_params_bind_deferred();
		}
		header->invScreenWidth = 1.0f / static_cast<float>(gr_screen.max_w);
		header->invScreenHeight = 1.0f / static_cast<float>(gr_screen.max_h);
		header->nearPlane = gr_near_plane;
		lists = opengl_deferred_fill_lights(Lights, light_buffer.aligner(), matrix_buffer.aligner(), shadows);
		// Both buffers are submitted once, after the last record is written; the draws below then
		// only choose offsets into them.
		light_buffer.submitData();
		matrix_buffer.submitData();
	}

	{
		graphics::DebugScope render("Render light geometry");
		constexpr size_t light_size = sizeof(graphics::deferred_light_data);
		constexpr size_t matrix_size = sizeof(graphics::matrix_uniforms);
		gr_bind_uniform_buffer(uniform_block_type::DeferredGlobals, light_buffer.getBufferOffset(0),
		                       sizeof(graphics::deferred_global_data), light_buffer.bufferHandle());
		gr_bind_uniform_buffer(uniform_block_type::Matrices, matrix_buffer.getAlignerElementOffset(0), matrix_size,
		                       matrix_buffer.bufferHandle());
		// Runs on through all three groups without a reset, since the records lie one after
		// another in the order they were filled.
		size_t k = 0;
		for (size_t i = 0; i < lists.full_screen; ++i, ++k) {
			graphics::DebugScope single("Deferred apply single dir light");
			gr_bind_uniform_buffer(uniform_block_type::Lights, light_buffer.getAlignerElementOffset(k), light_size,
			                       light_buffer.bufferHandle());
			gr_bind_uniform_buffer(uniform_block_type::Matrices, matrix_buffer.getAlignerElementOffset(k), matrix_size,
			                       matrix_buffer.bufferHandle());
			opengl_draw_full_screen_textured(0.0f, 0.0f, 1.0f, 1.0f);
		}
		// Binds the mesh once per group and changes only the two uniform ranges between lights. An
		// empty group returns before any binding.
		const auto draw_volumes = [&](const light_volume& volume, size_t count) {
			if (count == 0) {
				return;
			}
			bind_light_volume(volume);
			for (size_t i = 0; i < count; ++i, ++k) {
				gr_bind_uniform_buffer(uniform_block_type::Lights, light_buffer.getAlignerElementOffset(k), light_size,
				                       light_buffer.bufferHandle());
				gr_bind_uniform_buffer(uniform_block_type::Matrices, matrix_buffer.getAlignerElementOffset(k),
				                       matrix_size, matrix_buffer.bufferHandle());
				draw_light_volume(volume);
			}
		};
		draw_volumes(Deferred_light_sphere, lists.volumes);
		draw_volumes(Deferred_light_cylinder, lists.tubes);
	}
	// Pops the scene camera that was set on entry and that the light matrices were built with. The
	// call to set_scene_camera at the end sets it again, so the caller finds the stack as deep as
	// before.
	gr_end_view_matrix();
	gr_end_proj_matrix();
	opengl_draw_buffer(GL_COLOR_ATTACHMENT0);

	const bool full_nebula_fog =
	    The_mission.flags[Mission::Mission_Flags::Fullneb] && Neb2_render_mode != 0 && !Override_fog;
	const volumetric_nebula* volumetrics = volumetrics_to_draw();
	// The fog pass carries the composite into the colour attachment itself. When a cloud follows,
	// the fogged result is copied back to the composite, so the cloud does not cover the fog with
	// an unfogged picture.
	if (full_nebula_fog) {
		scene_fog_pass();
		if (volumetrics != nullptr) {
			// The cloud is marched over the fogged picture, which it reads as its composite.
			intra_fbo_copy(Scene_color_texture, GL_COLOR_ATTACHMENT5);
			opengl_draw_buffer(GL_COLOR_ATTACHMENT0);
			glReadBuffer(GL_COLOR_ATTACHMENT0);
		}
	}
	const bool volumetric_drawn = volumetrics != nullptr && volumetric_pass(*volumetrics, lists);
	// Copies the composite only when neither pass has written the colour attachment. If the cloud
	// fails after the nebula fog, the fogged picture is already there and stays.
	if (!volumetric_drawn && !full_nebula_fog) {
		intra_fbo_copy(Scene_composite_texture, GL_COLOR_ATTACHMENT0);
		glReadBuffer(GL_COLOR_ATTACHMENT0);
	}
	set_scene_camera();
	gr_clear_states();
}

// ---- Irradiance map -----------------------------------------------------------------------------

namespace graphics {
namespace generic_data {
// One integer and 12 bytes of padding fill a 16-byte uniform slot.
struct irrmap_data {
	std::int32_t face;
	float pad[3];
};
} // namespace generic_data
} // namespace graphics

// Renders the six faces of the irradiance cube map from the environment map, one full-screen draw
// per face. Without a render target it returns before changing any state.
void gr_opengl_calculate_irrmap()
{
	if (gr_screen.irrmap_render_target < 0) {
		return;
	}
	graphics::DebugScope scope("Calculate irradiance map");
	const int saved_target = gr_screen.rendering_to_texture;
	opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_IRRADIANCE_MAP_GEN, 0));
	float u = 1.0f, v = 1.0f;
	std::uint32_t array_index = 0;
	// With no usable environment map the unit is emptied, so a cube map left there by an earlier
	// draw is not taken for the environment.
	if (ENVMAP < 0 || !gr_opengl_tcache_set(ENVMAP, TCACHE_TYPE_CUBEMAP, &u, &v, &array_index, 0)) {
		GL_state.Texture.Enable(0, GL_TEXTURE_CUBE_MAP, 0);
	}
	Current_shader->program->Uniforms.setTextureUniform("envmap", 0);
	const GLboolean depth = GL_state.DepthTest(GL_FALSE);
	const GLboolean blend = GL_state.Blend(GL_FALSE);
	for (int face = 0; face < 6; ++face) {
		bm_set_render_target(gr_screen.irrmap_render_target, face);
		gr_clear();
		// The program is chosen again for every face, so the uniforms and the draw reach it
		// whatever the target switch and the clear left current.
		opengl_shader_set_current(gr_opengl_maybe_create_shader(SDR_TYPE_IRRADIANCE_MAP_GEN, 0));
		opengl_set_generic_uniform_data<graphics::generic_data::irrmap_data>(
		    [face](graphics::generic_data::irrmap_data& data) {
			    data = {};
			    data.face = face;
		    });
		opengl_draw_full_screen_textured(0.0f, 0.0f, 1.0f, 1.0f);
	}
	GL_state.DepthTest(depth);
	GL_state.Blend(blend);
	// Drawing returns to the target that was active on entry, which may itself have been a
	// texture.
	bm_set_render_target(saved_target, -1);
}
