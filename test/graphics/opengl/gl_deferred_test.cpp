// The deferred light pass, its light records and programs, and the shadow map, on the offscreen
// context.

#include "graphics/opengl/gl_fixture.h"
#include "graphics/opengl/gl_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>

#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "globalincs/test_runner.h"
#include "graphics/2d.h"
#include "graphics/light.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/opengl/gropengldeferred.h"
#include "graphics/opengl/gropengldraw.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglshadow.h"
#include "graphics/shader_preprocess.h"
#include "graphics/shadows.h"
#include "graphics/uniforms.h"
#include "lighting/lighting.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/qmf_writer.h"
#include "nebula/neb.h"
#include "nebula/volumetrics.h"
#include "osapi/dialogs.h"
#include "parse/parse_fixture.h"
#include "render/3d.h"

namespace {

using gltest::GlRenderer;

// Five decimals suffice: the relative error is below one millionth, far inside the 2 percent
// tolerance of the picture comparison.
constexpr float Pi = 3.14159f;

// Elements 0, 5, 10 and 15 of the flat array form the diagonal; the braces zero the rest.
matrix4 identity4()
{
	matrix4 m{};
	m.a1d[0] = m.a1d[5] = m.a1d[10] = m.a1d[15] = 1.0f;
	return m;
}

// A white light of intensity 1. Position, direction and radii are left to the caller, as they
// depend on the type.
light make_light(Light_Type type)
{
	light l;
	l.type = type;
	l.intensity = 1.0f;
	l.r = l.g = l.b = 1.0f;
	return l;
}

struct rgb {
	float r, g, b;
};

// Axis-aligned boxes and quads through the model program, written to the G-buffer.
class GlDeferred : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		saved_lighting_detail = Detail.lighting;
		// The physically based model; lower details light without a diffuse term.
		Detail.lighting = 3;
		// The lit picture is compared before tone mapping and bloom touch it.
		Gr_post_processing_enabled = false;
		light_reset();
	}
	// Settings are globals that outlive the renderer, so they are put back here. Shadow_quality
	// returns to Disabled as well, which lets a test raise it without cleaning up after itself.
	void TearDown() override
	{
		Gr_post_processing_enabled = true;
		light_reset();
		Lights.clear();
		Detail.lighting = saved_lighting_detail;
		Shadow_quality = ShadowQuality::Disabled;
		GlRenderer::TearDown();
	}

	// Opens the scene pass and a 3D frame with the camera at eye looking at target.
	void begin_frame(const vec3d& eye, const vec3d& target)
	{
		// The order matters: the scene pass opens first, then the 3D frame, and the renderer's
		// view matrix is built from Eye_position and Eye_matrix after g3_set_view_matrix has
		// placed the eye. light_and_read() closes these in reverse, so each call here needs one
		// there.
		gr_screen.gf_scene_texture_begin();
		g3_start_frame(1);
		vec3d forward;
		vm_vec_sub(&forward, &target, &eye);
		matrix orient;
		vm_vector_2_matrix(&orient, &forward, nullptr, nullptr);
		g3_set_view_matrix(&eye, &orient, VIEWER_ZOOM_DEFAULT);
		gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
		gr_set_view_matrix(&Eye_position, &Eye_matrix);
		// Kept now because pixel_ray() is also used after light_and_read() has ended both
		// matrices.
		view_proj_inverse();
	}
	// Runs the light pass and leaves the lit scene readable as floats, bottom row first.
	std::vector<float> light_and_read()
	{
		gr_deferred_lighting_end();
		gr_deferred_lighting_finish();
		// Four floats per pixel, so pixel (x, y) starts at (y * w + x) * 4. At 160 by 120 that
		// makes 76800 floats, and the pixel at (80, 60) starts at 38720.
		std::vector<float> pixels(static_cast<size_t>(gr_screen.max_w * gr_screen.max_h * 4));
		// The read has to come before the scene pass is closed below, while its framebuffer is
		// still the one being read.
		glReadBuffer(GL_COLOR_ATTACHMENT0);
		glReadPixels(0, 0, gr_screen.max_w, gr_screen.max_h, GL_RGBA, GL_FLOAT, pixels.data());
		gr_end_view_matrix();
		gr_end_proj_matrix();
		g3_end_frame();
		gr_screen.gf_scene_texture_end();
		return pixels;
	}

	// Triangles of (position, normal, uv), drawn once with the scene camera.
	static void draw_model(const std::vector<float>& verts, const std::vector<std::uint16_t>& indices, const rgb& colour)
	{
		gltest::model_mesh mesh(verts, indices);

		model_material mat;
		mat.set_lighting(true);
		mat.set_deferred_lighting(true);
		mat.set_blend_mode(ALPHA_BLEND_NONE);
		mat.set_depth_mode(ZBUFFER_TYPE_FULL);
		// draw_box() gives opposite faces the same corner order, so one of each pair winds the
		// other way round. With culling on, some faces would vanish.
		mat.set_cull_mode(false);

		auto uniforms = gr_get_uniform_buffer(uniform_block_type::ModelData, 1, sizeof(graphics::model_uniform_data));
		auto* data = uniforms.aligner().addTypedElement<graphics::model_uniform_data>();
		*data = {};
		data->effect_num = -1;
		// Vertices are already in world coordinates. The model matrix is therefore the identity
		// and the model-view matrix equals the view matrix.
		data->modelViewMatrix = gr_view_matrix;
		data->viewMatrix = gr_view_matrix;
		data->modelMatrix = data->textureMatrix = identity4();
		data->projMatrix = gr_projection_matrix;
		data->color = {{colour.r, colour.g, colour.b, 1.0f}};
		// The sun test computes its expected highlight for gloss 0; another value here would make
		// its formula wrong.
		data->defaultGloss = 0.0f;
		data->flags = static_cast<int>(mat.get_shader_runtime_flags());
		uniforms.submitData();
		gr_bind_uniform_buffer(uniform_block_type::ModelData, uniforms.getAlignerElementOffset(0),
		                       sizeof(graphics::model_uniform_data), uniforms.bufferHandle());
		gr_screen.gf_render_model(&mat, &mesh.source, &mesh.buffer, 0);
	}

	// Builds six separate quads, 24 vertices and 36 indices in total. Corners are not shared
	// between faces, because each face needs its own flat normal.
	static void draw_box(const vec3d& lo, const vec3d& hi, const rgb& colour)
	{
		std::vector<float> verts;
		std::vector<std::uint16_t> indices;
		for (int axis = 0; axis < 3; ++axis) {
			for (const int side : {-1, 1}) {
				// A vertex is eight floats: position, normal and uv. When the second face starts,
				// verts holds 32 floats, so base is 4 and its triangles use 4, 5, 6 and 4, 6, 7.
				const auto base = static_cast<std::uint16_t>(verts.size() / 8);
				// The two axes that span the face, taken cyclically: for axis 2, u is 0 and v is
				// 1.
				const int u = (axis + 1) % 3, v = (axis + 2) % 3;
				for (const auto& c : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}}) {
					float p[3], n[3] = {0, 0, 0};
					p[axis] = side < 0 ? lo.a1d[axis] : hi.a1d[axis];
					p[u] = c.first ? hi.a1d[u] : lo.a1d[u];
					p[v] = c.second ? hi.a1d[v] : lo.a1d[v];
					n[axis] = static_cast<float>(side);
					verts.insert(verts.end(), {p[0], p[1], p[2], n[0], n[1], n[2], 0.0f, 0.0f});
				}
				for (const int i : {0, 1, 2, 0, 2, 3}) {
					indices.push_back(static_cast<std::uint16_t>(base + i));
				}
			}
		}
		draw_model(verts, indices, colour);
	}

	// The world ray through the centre of a render pixel (y up from the bottom row).
	void pixel_ray(int x, int y, vec3d* origin, vec3d* dir) const
	{
		// The half moves from the pixel's corner to its centre. In a picture 160 wide, x = 80
		// gives 2 * 80.5 / 160 - 1 = 0.00625, just right of the middle.
		const float nx = 2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(gr_screen.max_w) - 1.0f;
		const float ny = 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(gr_screen.max_h) - 1.0f;
		vec3d ends[2];
		for (int i = 0; i < 2; ++i) {
			// Clip z of -1 and 1 are the near and far ends of the pixel's line of sight. Both go
			// back through the inverse projection and then the inverse view.
			vec4 clip = {{{nx, ny, i == 0 ? -1.0f : 1.0f, 1.0f}}}, view, world;
			vm_vec_transform(&view, &clip, &inv_proj);
			vm_vec_transform(&world, &view, &inv_view);
			for (int k = 0; k < 3; ++k) {
				// The projection's inverse leaves w different from 1; dividing by it gives the
				// world position.
				ends[i].a1d[k] = world.a1d[k] / world.a1d[3];
			}
		}
		*origin = ends[0];
		vm_vec_normalized_dir(dir, &ends[1], &ends[0]);
	}

	// Finds the face through which a ray enters a box, by cutting the ray with the pair of planes
	// of each axis. The result is twice the axis for the low face, one more for the high face, and
	// -1 for a miss. From the origin along +z, a box with z from 100 to 101 gives t0 = 100, t1 =
	// 101 and face 4.
	static int box_face(const vec3d& o, const vec3d& d, const vec3d& lo, const vec3d& hi)
	{
		float t0 = -1e30f, t1 = 1e30f;
		int face = -1;
		for (int k = 0; k < 3; ++k) {
			// A ray parallel to this pair of planes never crosses them: it misses if it starts
			// outside them, and otherwise the axis sets no limit. This also avoids a division by
			// zero.
			if (std::fabs(d.a1d[k]) < 1e-9f) {
				if (o.a1d[k] < lo.a1d[k] || o.a1d[k] > hi.a1d[k]) {
					return -1;
				}
				continue;
			}
			float a = (lo.a1d[k] - o.a1d[k]) / d.a1d[k], b = (hi.a1d[k] - o.a1d[k]) / d.a1d[k];
			int entry = k * 2;
			// Travelling towards lower values, the ray meets the high plane first. The swap keeps
			// a as the entry, and the face number becomes the odd one.
			if (a > b) {
				std::swap(a, b);
				entry = k * 2 + 1;
			}
			// The ray is inside the box only once it has entered on each axis, so the latest entry
			// decides the face, and the earliest exit ends the stay.
			if (a > t0) {
				t0 = a;
				face = entry;
			}
			t1 = std::min(t1, b);
		}
		// A box behind the origin, or one that contains it, has an entry that is not positive and
		// counts as a miss.
		return t0 <= t1 && t0 > 0.0f ? face : -1;
	}

	int saved_lighting_detail = 0;
	// begin_frame() fills both, and pixel_ray() has no meaning before that. A test that sets its
	// view without begin_frame() must fill the ones it uses.
	matrix4 inv_proj{}, inv_view{};

  private:
	void view_proj_inverse()
	{
		vm_inverse_matrix4(&inv_proj, &gr_projection_matrix);
		vm_inverse_matrix4(&inv_view, &gr_view_matrix);
	}
};

// A negative handle means that the program did not build. EXPECT rather than ASSERT lets one run
// report each broken variant. For the volumetric program, 0 to 3 are the combinations of two flag
// bits.
TEST_F(GlDeferred, EveryVariantOfTheLightingDecalShadowAndFogProgramsBuilds)
{
	ASSERT_TRUE(start(160, 120));
	struct Case {
		shader_type type;
		std::vector<unsigned> flags;
	};
	const Case cases[] = {{SDR_TYPE_DEFERRED_LIGHTING, {0, 1}}, {SDR_TYPE_DEFERRED_CLEAR, {0}},
	                      {SDR_TYPE_SCENE_FOG, {0}},          {SDR_TYPE_VOLUMETRIC_FOG, {0, 1, 2, 3}},
	                      {SDR_TYPE_DECAL, {0, 1}},           {SDR_TYPE_SHIELD_DECAL, {0}},
	                      {SDR_TYPE_SHADOW_MAP_GEN, {0, 1}},  {SDR_TYPE_IRRADIANCE_MAP_GEN, {0}}};
	for (const Case& c : cases) {
		for (const unsigned flags : c.flags) {
			EXPECT_GE(gr_screen.gf_maybe_create_shader(c.type, flags), 0) << c.type << " flags " << flags;
		}
	}
}

// Draws a cube through the deferred pass, then works out each pixel's colour again on the CPU and
// compares. pixel_ray() and box_face() tell which face a pixel shows, independently of the
// rasteriser.
TEST_F(GlDeferred, ASunAndAmbientLightACubeAsTheLightingModelSays)
{
	ASSERT_TRUE(start(160, 120));
	gr_set_ambient_light(64, 64, 64);
	const vec3d to_sun = vm_vec_new(-0.3f, 1.0f, -0.5f);
	light_add_directional(&to_sun, 0, false, 2.0f, 1.0f, 0.9f, 0.8f);
	ASSERT_EQ(Lights.size(), 1u);
	// Read back from the list, so that the expectation uses the direction and colour as stored,
	// not the arguments passed in.
	const light sun = Lights[0];

	const vec3d lo = vm_vec_new(-2, -2, -2), hi = vm_vec_new(2, 2, 2);
	const rgb base{0.8f, 0.5f, 0.3f};
	// From here the low x, high y and low z faces are in view, which box_face() numbers 0, 3 and
	// 4. The sun direction also has a positive share along each of their normals, so none is left
	// with ambient light alone.
	begin_frame(vm_vec_new(-5.0f, 4.0f, -7.0f), vmd_zero_vector);
	gr_deferred_lighting_begin(true);
	draw_box(lo, hi, base);
	const std::vector<float> image = light_and_read();

	vec3d ambient;
	gr_get_ambient_light(&ambient);
	// The stored vector runs from the sun towards the scene; the lighting formula needs the
	// direction to the sun, hence the sign change.
	vec3d l = sun.vec;
	vm_vec_scale(&l, -1.0f);
	vm_vec_normalize(&l);
	const float sun_rgb[3] = {sun.r * sun.intensity, sun.g * sun.intensity, sun.b * sun.intensity};
	const float base_rgb[3] = {base.r, base.g, base.b};

	const int w = gr_screen.max_w, h = gr_screen.max_h;
	// Computed for the whole picture first, because the interior check below looks at the
	// neighbours of each pixel.
	std::vector<int> faces(static_cast<size_t>(w * h));
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			vec3d o, d;
			pixel_ray(x, y, &o, &d);
			faces[static_cast<size_t>(y * w + x)] = box_face(o, d, lo, hi);
		}
	}
	int compared = 0, mismatched = 0, lit_faces = 0;
	bool seen[6] = {};
	// The outermost pixels are left out so that the 3 by 3 neighbourhood stays inside the picture.
	for (int y = 1; y < h - 1; ++y) {
		for (int x = 1; x < w - 1; ++x) {
			const int face = faces[static_cast<size_t>(y * w + x)];
			const float* px = &image[static_cast<size_t>((y * w + x) * 4)];
			for (int c = 0; c < 4; ++c) {
				ASSERT_FALSE(std::isnan(px[c])) << x << "," << y;
			}
			// Silhouettes and face edges depend on rasterisation: compare inside the regions only.
			bool interior = true;
			for (int dy = -1; dy <= 1; ++dy) {
				for (int dx = -1; dx <= 1; ++dx) {
					interior = interior && faces[static_cast<size_t>((y + dy) * w + x + dx)] == face;
				}
			}
			if (!interior) {
				continue;
			}
			// Background pixels, with face -1, keep this black expectation and are compared too,
			// so light spilling past the cube is caught.
			float expected[3] = {0, 0, 0};
			if (face >= 0) {
				seen[face] = true;
				vec3d n = vmd_zero_vector;
				// Undoes box_face()'s numbering: face 4 is axis 2 and even, so its normal is (0,
				// 0, -1).
				n.a1d[face / 2] = face % 2 == 0 ? -1.0f : 1.0f;
				const float ndotl = std::max(vm_vec_dot(&n, &l), 0.0f);
				// A surface without a specular map has the specular colour base · 0.1; at gloss 0
				// (roughness 1) the lighting model's highlight is broad and faint.
				vec3d o, d;
				pixel_ray(x, y, &o, &d);
				vec3d eye = d;
				vm_vec_scale(&eye, -1.0f);
				vm_vec_normalize(&eye);
				vec3d half;
				vm_vec_add(&half, &l, &eye);
				vm_vec_normalize(&half);
				const float ndotv = std::max(vm_vec_dot(&n, &eye), 0.0f);
				const float ndoth = std::max(vm_vec_dot(&n, &half), 0.0f);
				// The factor on ndoth squared is the squared roughness term minus one, which is 0
				// at roughness 1. The distribution is then about 1 / Pi, or 0.318, whatever the
				// half vector; the term is kept to show the shape of the formula.
				const float denom = ndoth * ndoth * 0.0f + 1.0001f;
				const float distribution = 1.0f / (Pi * denom * denom);
				// Shadowing for one direction, with a constant of 0.5: g(1) is 1, g(0.5) is about
				// 0.667 and g(0) is 0.
				const auto g = [](float v) { return v / (v * 0.5f + 0.5f); };
				const float geometry = g(ndotl) * g(ndotv);
				for (int c = 0; c < 3; ++c) {
					const float spec = base_rgb[c] * 0.1f;
					const float specular = distribution * spec * geometry / (4.0f * ndotv * ndotl + 0.0001f);
					// Light reflected as a highlight is not available for the diffuse part, and it
					// is taken off twice. For the red channel, spec is 0.08, so diffuse is 0.92 *
					// 0.92 * 0.8 / Pi, about 0.216.
					const float diffuse = (1.0f - spec) * (1.0f - spec) * base_rgb[c] / Pi;
					expected[c] = sun_rgb[c] * (specular + diffuse) * ndotl + base_rgb[c] * ambient.a1d[c];
				}
			}
			++compared;
			bool ok = true;
			for (int c = 0; c < 3; ++c) {
				// An absolute part for dark pixels plus a relative one for bright ones: an
				// expected 0.5 may be off by 0.02.
				ok = ok && std::fabs(px[c] - expected[c]) < 0.01f + 0.02f * expected[c];
			}
			mismatched += ok ? 0 : 1;
		}
	}
	for (const bool s : seen) {
		lit_faces += s ? 1 : 0;
	}
	EXPECT_EQ(lit_faces, 3) << "the camera sees three faces of the cube";
	// Guards against a comparison that skips nearly the whole picture and then reports no
	// mismatch.
	EXPECT_GT(compared, w * h / 2);
	EXPECT_EQ(mismatched, 0) << "of " << compared << " pixels";
}

// The decal blocks: the globals as the buffer's header, one info record per material.
struct decal_globals {
	matrix4 viewMatrix, projMatrix, invViewMatrix, invProjMatrix;
	float viewportSize[2];
	float pad[2];
};
// Four matrices of 64 bytes, the viewport size of 8 and padding of 8 add up to 272. Without the
// padding the size would not be a multiple of 16.
static_assert(sizeof(decal_globals) == 272, "decal globals as the shaders read them");
// Five 4-byte integers and three floats of padding make 32 bytes. The test puts -1 in the glow and
// normal indices, since it supplies only a base map.
struct decal_info {
	std::int32_t diffuse_index, glow_index, normal_index, diffuse_blend_mode, glow_blend_mode;
	float pad[3];
};

// Draws a white wall into the G-buffer, projects a red decal onto it and reads the buffers before
// any lighting. The colour must change inside the decal's box only, and the positions nowhere.
TEST_F(GlDeferred, ADecalPaintsColourInsideItsBoxAndLeavesPositionsAlone)
{
	ASSERT_TRUE(start(160, 120));
	begin_frame(vmd_zero_vector, vm_vec_new(0, 0, 1));
	gr_deferred_lighting_begin(true);
	draw_box(vm_vec_new(-400, -400, 100), vm_vec_new(400, 400, 101), rgb{1.0f, 1.0f, 1.0f});
	const int w = gr_screen.max_w, h = gr_screen.max_h;
	const auto read = [&](GLenum attachment) {
		std::vector<float> px(static_cast<size_t>(w * h * 4));
		glReadBuffer(attachment);
		glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, px.data());
		return px;
	};
	// Copied before the decal pass, so that the end of the test can compare float by float.
	const std::vector<float> positions_before = read(GL_COLOR_ATTACHMENT1);

	std::vector<std::uint32_t> red(16, 0xFFFF0000u); // bytes B, G, R, A = 0, 0, 255, 255
	const int bitmap = bm_create(32, 4, 4, red.data(), 0);
	ASSERT_GE(bitmap, 0);
	decal_material mat;
	mat.set_texture_map(TM_BASE_TYPE, bitmap);
	mat.set_blend_mode(0, ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat.set_blend_mode(1, ALPHA_BLEND_NONE);
	mat.set_blend_mode(2, ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	mat.set_cull_mode(false);

	// A 40 m box across the wall; its angle limits let any surface direction through.
	matrix4 model{};
	// Scales a unit cube to 40 m and moves it to z = 100. It then spans -20 to 20 in x and y and
	// 80 to 120 in z, so the wall's front at z = 100 cuts through its middle.
	model.a2d[0][0] = model.a2d[1][1] = model.a2d[2][2] = 40.0f;
	model.a2d[3][2] = 100.0f;
	model.a2d[3][3] = 1.0f;
	// The fourth element of the first three rows, which would be 0 in a plain transform, carries
	// decal parameters instead. Both angles exceed pi, the largest angle two directions can form,
	// so neither limit is reached.
	model.a2d[0][3] = 3.15f;  // normal angle cutoff
	model.a2d[1][3] = 3.149f; // fade start
	model.a2d[2][3] = 1.0f;   // alpha scale
	std::vector<float> corners;
	// The bits of k choose the side on x, y and z: k = 5 sets the first and third and gives (0.5,
	// -0.5, 0.5).
	for (int k = 0; k < 8; ++k) {
		corners.insert(corners.end(), {k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f});
	}
	const std::vector<std::uint32_t> indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
	                                            2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
	indexed_vertex_source box;
	box.Vbuffer_handle = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
	box.Ibuffer_handle = gr_create_buffer(BufferType::Index, BufferUsageHint::Static);
	const gr_buffer_handle instances = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
	gr_screen.gf_update_buffer_data(box.Vbuffer_handle, corners.size() * sizeof(float), corners.data());
	gr_screen.gf_update_buffer_data(box.Ibuffer_handle, indices.size() * 4, indices.data());
	gr_screen.gf_update_buffer_data(instances, sizeof(model), &model);
	vertex_layout layout;
	// Corners are packed as three floats, hence the stride of 12. The matrix comes from the
	// separate instance buffer and is the same for the whole box.
	layout.add_vertex_component(vertex_format_data::POSITION3, 12, 0);
	layout.add_vertex_component(vertex_format_data::MATRIX4, sizeof(matrix4), 0, 1, 1);

	// One buffer serves two uniform blocks: the globals are its header and the info record is its
	// first element. They are bound below as two ranges, each with its own offset and size.
	auto uniforms = gr_get_uniform_buffer(uniform_block_type::DecalInfo, 1);
	auto* globals = uniforms.aligner().getHeader<decal_globals>();
	*globals = {};
	globals->viewMatrix = gr_view_matrix;
	globals->projMatrix = gr_projection_matrix;
	vm_inverse_matrix4(&globals->invViewMatrix, &gr_view_matrix);
	vm_inverse_matrix4(&globals->invProjMatrix, &gr_projection_matrix);
	globals->viewportSize[0] = static_cast<float>(w);
	globals->viewportSize[1] = static_cast<float>(h);
	auto* info = uniforms.aligner().addTypedElement<decal_info>();
	*info = {0, -1, -1, 0, 0, {}};
	uniforms.submitData();
	gr_bind_uniform_buffer(uniform_block_type::DecalGlobals, uniforms.getBufferOffset(0), sizeof(decal_globals),
	                       uniforms.bufferHandle());
	gr_bind_uniform_buffer(uniform_block_type::DecalInfo, uniforms.getAlignerElementOffset(0), sizeof(decal_info),
	                       uniforms.bufferHandle());

	gr_opengl_start_decal_pass();
	gr_opengl_render_decals(&mat, PRIM_TYPE_TRIS, &layout, static_cast<int>(indices.size()), box, instances, 1);
	gr_opengl_stop_decal_pass();
	EXPECT_EQ(opengl_check_for_errors("decal pass"), 0);
	const std::vector<float> colour = read(GL_COLOR_ATTACHMENT0);
	const std::vector<float> positions = read(GL_COLOR_ATTACHMENT1);
	// The read-backs above are done, so the geometry is no longer needed.
	gr_screen.gf_delete_buffer(box.Vbuffer_handle);
	gr_screen.gf_delete_buffer(box.Ibuffer_handle);
	gr_screen.gf_delete_buffer(instances);
	// The picture is ignored here. The call is needed to finish the light pass and to close the
	// frame that begin_frame() opened.
	light_and_read();
	bm_release(bitmap);

	const auto at = [&](const std::vector<float>& px, int x, int y, int c) {
		return px[static_cast<size_t>((y * w + x) * 4 + c)];
	};
	// The middle lies in the box: painted red (linear red stays 1). The corners are far outside it.
	EXPECT_NEAR(at(colour, w / 2, h / 2, 0), 1.0f, 0.01f);
	// The wall was white, so green falling from 1 to 0 is what shows the paint; red is 1 before
	// and after.
	EXPECT_NEAR(at(colour, w / 2, h / 2, 1), 0.0f, 0.01f);
	EXPECT_NEAR(at(colour, 2, 2, 1), 1.0f, 0.01f) << "outside the box the wall stays white";
	EXPECT_EQ(positions, positions_before) << "the decal pass does not write positions";
}

// Compares the middle of a wall 100 m away with and without the fog override. Mission flag, render
// mode and fog settings are globals, so they are saved first and put back at the end.
TEST_F(GlDeferred, FullNebulaFogDimsTheSceneByDepthUnlessOverridden)
{
	ASSERT_TRUE(start(160, 120));
	gr_set_ambient_light(255, 255, 255);
	vec3d ambient;
	gr_get_ambient_light(&ambient);
	const neb2_fog_settings saved_fog = Neb2_fog;
	const int saved_mode = Neb2_render_mode;
	The_mission.flags.set(Mission::Mission_Flags::Fullneb);
	Neb2_render_mode = 1;
	Neb2_fog.near_distance = 0.0f;
	// Half the light is left after 1000 m. At 100 m the share is 0.5 to the power 0.1, about
	// 0.933, which is the kept value of the fogged case.
	Neb2_fog.visibility_1000m = 0.5f;
	Neb2_fog.clip_distance = Neb2_fog.skybox_clip_distance = 100000.0f;
	struct Case {
		bool overridden;
		float kept; // of the unfogged colour at 100 m: the fog colour of the stand-in nebula is black
	};
	for (const Case& c : {Case{false, std::pow(0.5f, 0.1f)}, Case{true, 1.0f}}) {
		gr_override_fog(c.overridden);
		begin_frame(vmd_zero_vector, vm_vec_new(0, 0, 1));
		gr_deferred_lighting_begin(true);
		draw_box(vm_vec_new(-400, -400, 100), vm_vec_new(400, 400, 101), rgb{0.5f, 0.5f, 0.5f});
		const std::vector<float> image = light_and_read();
		const size_t middle = static_cast<size_t>((gr_screen.max_h / 2) * gr_screen.max_w + gr_screen.max_w / 2) * 4;
		// The wall's colour of 0.5 is lit by ambient light alone, since no light was added, and
		// the fog factor then scales it.
		EXPECT_NEAR(image[middle], 0.5f * ambient.xyz.x * c.kept, 0.01f) << (c.overridden ? "overridden" : "fogged");
	}
	gr_override_fog(false);
	The_mission.flags.remove(Mission::Mission_Flags::Fullneb);
	Neb2_render_mode = saved_mode;
	Neb2_fog = saved_fog;
}

// Draws the same shield square with impacts from opposite directions. Only an impact whose forward
// vector agrees with the square's normals may leave a mark.
TEST_F(GlDeferred, AShieldImpactShowsOnlyOnTheSideThatWasHit)
{
	ASSERT_TRUE(start(160, 120));
	std::vector<std::uint32_t> white(16, 0xFFFFFFFFu);
	const int bitmap = bm_create(32, 4, 4, white.data(), 0);
	ASSERT_GE(bitmap, 0);
	// A 20 m square 50 m ahead, facing the camera.
	const float verts[] = {-10, -10, 50, 0, 0, -1, 10, -10, 50, 0, 0, -1, 10, 10, 50, 0, 0, -1,
	                       -10, -10, 50, 0, 0, -1, 10, 10, 50, 0, 0, -1, -10, 10, 50, 0, 0, -1};
	const gr_buffer_handle buffer = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
	gr_screen.gf_update_buffer_data(buffer, sizeof(verts), verts);
	vertex_layout layout;
	// Each vertex is six floats, so both components share a stride of 24 bytes, with the normal
	// starting at byte 12.
	layout.add_vertex_component(vertex_format_data::POSITION3, 24, 0);
	layout.add_vertex_component(vertex_format_data::NORMAL, 24, 12);
	struct Case {
		float hit_z; // the impact's forward vector along z
		unsigned expected;
	};
	// The square's normals point along -z, towards the camera. The impact along -z agrees with
	// them and paints the bitmap red through the material's colour; the one along +z belongs to
	// the far side and leaves black.
	for (const Case& c : {Case{-1.0f, 0xFF0000u}, Case{1.0f, 0x000000u}}) {
		begin_frame(vmd_zero_vector, vm_vec_new(0, 0, 1));
		shield_material mat;
		const vec3d forward = vm_vec_new(0, 0, c.hit_z);
		matrix orient;
		vm_vector_2_matrix(&orient, &forward, nullptr, nullptr);
		mat.set_impact_transform(orient, vm_vec_new(0, 0, 50));
		mat.set_impact_radius(20.0f);
		mat.set_texture_map(TM_BASE_TYPE, bitmap);
		mat.set_color(1.0f, 0.0f, 0.0f, 1.0f);
		mat.set_blend_mode(ALPHA_BLEND_NONE);
		mat.set_depth_mode(ZBUFFER_TYPE_NONE);
		mat.set_cull_mode(false);
		gr_screen.gf_render_shield_impact(&mat, PRIM_TYPE_TRIS, &layout, buffer, 6);
		gr_end_view_matrix();
		gr_end_proj_matrix();
		g3_end_frame();
		gr_screen.gf_scene_texture_end();
		// Read once the scene pass has ended. (80, 60) is the middle of the 160 by 120 picture and
		// lies on the square.
		EXPECT_EQ(pixel(80, 60), c.expected) << "hit along z " << c.hit_z;
		EXPECT_EQ(pixel(2, 2), 0x000000u) << "beyond the shield mesh";
	}
	gr_screen.gf_delete_buffer(buffer);
	bm_release(bitmap);
}

// Builds the records the light pass uploads, for the lights given.
struct filled_lights {
	// Entries with the same index in lights and matrices describe one record. lists.global_light
	// points into the vector that was handed to fill(), so that vector must outlive its use.
	std::vector<graphics::deferred_light_data> lights;
	std::vector<graphics::matrix_uniforms> matrices;
	deferred_light_lists lists;
};

// Runs the record filling on plain memory, without uploading anything. The lights are reordered in
// place, which is why a caller that needs the original order passes a copy.
filled_lights fill(TQX_vector<light>& lights, bool shadows)
{
	// One more than the lights, for the scene's ambient record, which is written even when there
	// are no lights.
	const size_t n = lights.size() + 1;
	// Element size, header size and alignment must match between these size calculations and the
	// aligners below, or the elements would not fit the memory set aside.
	std::vector<ubyte> light_bytes(graphics::util::UniformAligner::getBufferSize(n, 16, 80, 112));
	std::vector<ubyte> matrix_bytes(graphics::util::UniformAligner::getBufferSize(n, 16, 128, 0));
	graphics::util::UniformAligner light_data(light_bytes.data(), light_bytes.size(), 80, 112, 16);
	graphics::util::UniformAligner matrix_data(matrix_bytes.data(), matrix_bytes.size(), 128, 0, 16);
	filled_lights out;
	out.lists = opengl_deferred_fill_lights(lights, light_data, matrix_data, shadows);
	for (size_t i = 0; i < light_data.getNumElements(); ++i) {
		graphics::deferred_light_data d;
		// Elements are copied out of the raw bytes at the aligner's offsets, so the results stay
		// valid after the local buffers are gone.
		std::memcpy(&d, light_data.getElement(i), sizeof(d));
		out.lights.push_back(d);
		graphics::matrix_uniforms m;
		std::memcpy(&m, matrix_data.getElement(i), sizeof(m));
		out.matrices.push_back(m);
	}
	return out;
}


// Feeds one light of each kind, with the tube first and the suns last, and checks the order, size
// and placement of the records made from them.
TEST_F(GlDeferred, LightRecordsPlaceEachVolume)
{
	ASSERT_TRUE(start(160, 120));
	g3_start_frame(1);
	g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, VIEWER_ZOOM_DEFAULT);
	gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
	// This test sets its view without begin_frame(), so it fills the inverse that the world lambda
	// needs.
	vm_inverse_matrix4(&inv_view, &gr_view_matrix);

	TQX_vector<light> lights;
	light tube = make_light(Light_Type::Tube);
	tube.vec = vm_vec_new(0, 0, 100);
	tube.vec2 = vmd_zero_vector;
	tube.radb = 10.0f;
	lights.push_back(tube);
	light point = make_light(Light_Type::Point);
	point.vec = vm_vec_new(1, 2, 3);
	point.rada = 50.0f;
	point.radb = 80.0f;
	lights.push_back(point);
	light cone = make_light(Light_Type::Cone);
	cone.flags = LF_DUAL_CONE;
	cone.rada = cone.radb = 5.0f;
	lights.push_back(cone);
	for (int i = 0; i < 2; ++i) {
		light sun = make_light(Light_Type::Directional);
		sun.vec = vm_vec_new(0, -1, 0);
		lights.push_back(sun);
	}

	for (const bool shadows : {true, false}) {
		// Filling reorders the vector, so each round starts from a fresh copy in the original
		// order.
		TQX_vector<light> copy = lights;
		const filled_lights f = fill(copy, shadows);
		// The records come in three groups: full-screen ones at 0 to 2, with the ambient record
		// last, then the volumes at 3 and 4, then the tube at 5.
		ASSERT_EQ(f.lists.full_screen, 3u) << "two suns and the scene ambient";
		ASSERT_EQ(f.lists.volumes, 2u);
		ASSERT_EQ(f.lists.tubes, 1u);
		ASSERT_EQ(f.lights.size(), 6u);
		// Of the two suns only the first may cast shadows, and only when they are asked for.
		EXPECT_EQ(f.lights[0].enable_shadows, shadows ? 1 : 0);
		EXPECT_EQ(f.lights[1].enable_shadows, 0);
		EXPECT_EQ(f.lights[2].lightType, static_cast<int>(Light_Type::Ambient));
		// Sorted by type: the point light comes before the cone.
		EXPECT_FLOAT_EQ(f.lights[3].lightRadius, 80.0f);
		// The volume is 5 percent larger than the light's radius: 80 * 1.05 = 84. A sphere built
		// of flat facets cuts inside the true one, so it needs some margin.
		EXPECT_FLOAT_EQ(f.lights[3].scale.xyz.x, 84.0f);
		EXPECT_FLOAT_EQ(f.lights[3].scale.xyz.z, 84.0f);
		EXPECT_EQ(f.lights[4].dualCone, 1);
		const auto& t = f.lights[5];
		// The width again has 5 percent added, 10 * 1.05 = 10.5. The length is the 100 m between
		// the ends plus one radius of 10 at each end, 120 in all.
		EXPECT_FLOAT_EQ(t.scale.xyz.x, 10.5f);
		EXPECT_FLOAT_EQ(t.scale.xyz.y, 10.5f);
		EXPECT_FLOAT_EQ(t.scale.xyz.z, 120.0f);
		// With the camera at the origin facing +z the model-view matrix is the tube's placement.
		// Back in world space through the inverse view: where each volume sits and points.
		const auto world = [this](const matrix4& mv, int column) {
			// Column 3 is a position and gets w = 1, so the view's translation applies. The other
			// columns are directions and get 0.
			vec4 in = {{{mv.a1d[column * 4], mv.a1d[column * 4 + 1], mv.a1d[column * 4 + 2], column == 3 ? 1.0f : 0.0f}}};
			vec4 out;
			vm_vec_transform(&out, &in, &inv_view);
			return vm_vec_new(out.xyzw.x, out.xyzw.y, out.xyzw.z);
		};
		const vec3d tube_start = world(f.matrices[5].modelViewMatrix, 3);
		const vec3d tube_axis = world(f.matrices[5].modelViewMatrix, 2);
		// The cylinder starts one radius before the tube's end at the origin, at z = -10, and with
		// its length of 120 runs to z = 110.
		EXPECT_NEAR(vm_vec_dist(&tube_start, &vmd_zero_vector), 10.0f, 1e-3f);
		EXPECT_NEAR(tube_start.xyz.z, -10.0f, 1e-3f);
		EXPECT_NEAR(tube_axis.xyz.z, 1.0f, 1e-4f) << "the cylinder runs along +z";
		const vec3d sphere_centre = world(f.matrices[3].modelViewMatrix, 3);
		EXPECT_NEAR(vm_vec_dist(&sphere_centre, &point.vec), 0.0f, 1e-3f);
		// Shows that the light was moved to the front of the vector itself: the tube stood there
		// before the call.
		EXPECT_EQ(f.lists.global_light, &copy[0]);
	}

	TQX_vector<light> none;
	const filled_lights empty = fill(none, false);
	ASSERT_EQ(empty.lights.size(), 1u) << "a frame without lights still has the ambient pass";
	EXPECT_EQ(empty.lights[0].lightType, static_cast<int>(Light_Type::Ambient));
	EXPECT_EQ(empty.lists.global_light, nullptr);

	gr_end_view_matrix();
	gr_end_proj_matrix();
	g3_end_frame();
}

// Checks a point light's reach on a wall. The light stands 40 m in front of it with a radius of
// 80, so the lit disc has a radius of about 69 m, the square root of 80 * 80 - 40 * 40.
TEST_F(GlDeferred, APointLightLightsOnlyInsideItsSphere)
{
	ASSERT_TRUE(start(160, 120));
	gr_set_ambient_light(0, 0, 0);
	const vec3d centre = vm_vec_new(0, 0, 60);
	// Straight into the list: the lighting profile would reshape the radii of an added light.
	light point = make_light(Light_Type::Point);
	point.vec = centre;
	point.rada = 50.0f;
	point.radb = 80.0f;
	Lights.assign(1, point);
	// A wall 100 m away, far wider than the light's reach.
	begin_frame(vmd_zero_vector, vm_vec_new(0, 0, 1));
	gr_deferred_lighting_begin(true);
	draw_box(vm_vec_new(-400, -400, 100), vm_vec_new(400, 400, 101), rgb{1.0f, 1.0f, 1.0f});
	const std::vector<float> image = light_and_read();
	const int w = gr_screen.max_w, h = gr_screen.max_h;
	const float* middle = &image[static_cast<size_t>(((h / 2) * w + w / 2) * 4)];
	EXPECT_GT(middle[0], 0.0f) << "the wall in front of the light is lit";
	int lit = 0, dark_outside = 0, outside = 0;
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			vec3d o, d;
			pixel_ray(x, y, &o, &d);
			// The ray's distance to the wall's front plane at z = 100. The camera looks along +z,
			// so d.xyz.z is not 0.
			const float t = (100.0f - o.xyz.z) / d.xyz.z;
			vec3d hit;
			vm_vec_scale_add(&hit, &o, &d, t);
			const float dist = vm_vec_dist(&hit, &centre);
			const float value = image[static_cast<size_t>((y * w + x) * 4)];
			ASSERT_FALSE(std::isnan(value));
			// Points within 1 m of the radius are not judged, since rounding may put them on
			// either side. Beyond that band the value must be exactly 0.
			if (dist > 81.0f) {
				++outside;
				dark_outside += value == 0.0f ? 1 : 0;

			} else if (dist < 79.0f) {
				lit += value > 0.0f ? 1 : 0;
			}
		}
	}
	// Without a pixel outside the radius, the equality below would hold as 0 == 0.
	EXPECT_GT(outside, 0);
	EXPECT_EQ(dark_outside, outside) << "nothing is lit beyond the radius";
	EXPECT_GT(lit, 0);
}

// Runs a fragment program over a row of inputs and reads its single float output per input.
std::vector<float> run_program(const std::string& body, const std::vector<float>& inputs)
{
	// The body must declare a uniform array named inputs and pick its element by gl_FragCoord.x.
	// The target is one pixel high and as wide as there are inputs, so each pixel computes one
	// result.
	const std::string head = "#version 320 es\nprecision highp float;\n";
	const std::string vert_src = head + "in vec4 vertPosition;\nvoid main() { gl_Position = vertPosition; }\n";
	// Includes are expanded before defines are processed, so the shared shader code under test is
	// part of the program.
	const std::string frag_src = head + shader_preprocess_defines("test.sdr", shader_preprocess_includes("test.sdr", body));
	auto compile = [](GLenum stage, const std::string& text) {
		const GLuint shader = glCreateShader(stage);
		const char* src = text.c_str();
		glShaderSource(shader, 1, &src, nullptr);
		glCompileShader(shader);
		GLint ok = 0;
		glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
		EXPECT_TRUE(ok);
		return shader;
	};
	const GLuint program = glCreateProgram();
	glAttachShader(program, compile(GL_VERTEX_SHADER, vert_src));
	glAttachShader(program, compile(GL_FRAGMENT_SHADER, frag_src));
	glBindAttribLocation(program, 0, "vertPosition");
	glLinkProgram(program);
	const auto n = static_cast<GLsizei>(inputs.size());
	GLuint texture = 0, fbo = 0;
	glGenTextures(1, &texture);
	glBindTexture(GL_TEXTURE_2D, texture);
	// A 32-bit float format keeps negative and large results as they are; a normalised format
	// would clamp them to 0 to 1.
	glTexStorage2D(GL_TEXTURE_2D, 1, GL_R32F, n, 1);
	glGenFramebuffers(1, &fbo);
	glBindFramebuffer(GL_FRAMEBUFFER, fbo);
	glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
	glViewport(0, 0, n, 1);
	glUseProgram(program);
	glUniform1fv(glGetUniformLocation(program, "inputs"), n, inputs.data());
	// One oversized triangle covers the whole clip square from -1 to 1, so each pixel is shaded
	// once and no second triangle is needed.
	const float tri[] = {-1, -1, 3, -1, -1, 3};
	GLuint vao = 0, vbo = 0;
	glGenVertexArrays(1, &vao);
	glBindVertexArray(vao);
	glGenBuffers(1, &vbo);
	glBindBuffer(GL_ARRAY_BUFFER, vbo);
	glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
	glEnableVertexAttribArray(0);
	glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
	// The renderer's own state is still in force here, and blending, depth or scissor tests could
	// change or drop pixels.
	glDisable(GL_BLEND);
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_SCISSOR_TEST);
	glDrawArrays(GL_TRIANGLES, 0, 3);
	std::vector<float> rgba(inputs.size() * 4);
	glReadPixels(0, 0, n, 1, GL_RGBA, GL_FLOAT, rgba.data());
	glDeleteBuffers(1, &vbo);
	glDeleteVertexArrays(1, &vao);
	glDeleteFramebuffers(1, &fbo);
	glDeleteTextures(1, &texture);
	glDeleteProgram(program);
	std::vector<float> out;
	for (size_t i = 0; i < inputs.size(); ++i) {
		// The texture has only a red channel, so of the four floats read per pixel the first one
		// is the result.
		out.push_back(rgba[i * 4]);
	}
	return out;
}

// Packs and unpacks depths from half a metre to 200 km in the shader, then decodes one known
// value.
TEST_F(GlDeferred, DepthCompressionRoundTripsEveryRange)
{
	ASSERT_TRUE(start(160, 120));
	const std::vector<float> depths = {-0.5f, -5.0f, -50.0f, -500.0f, -2000.0f, -5000.0f, -50000.0f, -200000.0f};
	// The text ends inside main() with v already set; each use appends the output statement and
	// the closing brace.
	const std::string prefix = "#include \"z-compress.sdr\"\nuniform float inputs[8];\nout vec4 fragOut0;\n"
	                           "void main() { float v = inputs[int(gl_FragCoord.x)];\n";
	const auto round_trip = run_program(prefix + "fragOut0 = vec4(uncompress_depth_value(compress_depth_value(v))); }\n",
	                                    depths);
	for (size_t i = 0; i < depths.size(); ++i) {
		// The tolerance is a thousandth of the depth: 0.0005 at 0.5, but 200 at 200000.
		EXPECT_NEAR(round_trip[i], depths[i], std::fabs(depths[i]) * 1e-3f) << depths[i];
	}
	// A round trip alone would still pass if both functions changed together. This fixes the
	// encoding itself: a stored 0.05 means a depth of -5. The zeros only fill the array of eight.
	const auto decoded = run_program(prefix + "fragOut0 = vec4(uncompress_depth_value(v)); }\n",
	                                 {0.05f, 0, 0, 0, 0, 0, 0, 0});
	EXPECT_NEAR(decoded[0], -5.0f, 1e-4f);
}

// Adds the cascade counts to the settings that are saved and restored, since tests here change
// them before starting the renderer.
class GlShadowMap : public GlDeferred {
  protected:
	void SetUp() override
	{
		GlDeferred::SetUp();
		saved_scene = Num_shadow_cascades;
		saved_cockpit = Num_cockpit_shadow_cascades;
	}
	void TearDown() override
	{
		GlDeferred::TearDown();
		Num_shadow_cascades = saved_scene;
		Num_cockpit_shadow_cascades = saved_cockpit;
	}
	int saved_scene = 0, saved_cockpit = 0;
};

// Starts the renderer with shadows on and follows the depth map from its log lines through the
// memory statistics to its release.
TEST_F(GlShadowMap, TheLayeredDepthMapIsMadeAtStartAndCounted)
{
	Shadow_quality = ShadowQuality::High;
	Num_shadow_cascades = 4;
	Num_cockpit_shadow_cascades = 1;
	// Log lines are kept only outside the test runner's quiet mode.
	const bool saved_tests = running_unittests;
	running_unittests = false;
	const bool started = start(320, 240);
	// Restored before the assertion, which would leave the test and keep the flag changed if the
	// start failed.
	running_unittests = saved_tests;
	ASSERT_TRUE(started);
	EXPECT_TRUE(logged("Trying to create 2048x2048 24-bit shadow framebuffer")) << log();
	EXPECT_TRUE(logged("Shadow framebuffer created successfully."));
	EXPECT_EQ(Shadow_quality, ShadowQuality::High);
	EXPECT_NE(Shadow_map_depth_texture, 0u);
	// Four scene cascades and one cockpit cascade make five layers of 2048 by 2048 texels at 4
	// bytes each: 5 * 16777216 = 83886080.
	EXPECT_EQ(opengl_get_shadow_map_bytes(), 83886080u);
	gr_memory_stats stats;
	gr_screen.gf_get_memory_stats(stats);
	// The statistics also count other render targets, so this is a lower bound.
	EXPECT_GE(stats.gpu_render_target_bytes, 83886080u);
	stop();
	EXPECT_EQ(opengl_get_shadow_map_bytes(), 0u) << "released at shutdown";
}

// Renders the same sunlit wall without and with shadow maps. With no cascade covering the wall,
// the sun must count as unshadowed there rather than as blocked.
TEST_F(GlShadowMap, BeyondEveryCascadeTheSunLightsAsWithoutShadows)
{
	std::vector<float> results;
	for (const ShadowQuality quality : {ShadowQuality::Disabled, ShadowQuality::Medium}) {
		// Set before the start, because the shadow map is made while the renderer starts.
		Shadow_quality = quality;
		ASSERT_TRUE(start(160, 120));
		gr_set_ambient_light(0, 0, 0);
		const vec3d to_sun = vm_vec_new(0.0f, 0.0f, -1.0f);
		light_add_directional(&to_sun, 0, false, 1.0f, 1.0f, 1.0f, 1.0f);
		begin_frame(vmd_zero_vector, vm_vec_new(0, 0, 1));
		gr_deferred_lighting_begin(true);
		draw_box(vm_vec_new(-400, -400, 100), vm_vec_new(400, 400, 101), rgb{1.0f, 1.0f, 1.0f});
		// No cascade reaches anything: every distance is 0 until a shadow pass sets them.
		const std::vector<float> image = light_and_read();
		EXPECT_EQ(opengl_check_for_errors("deferred pass"), 0);
		results.push_back(image[static_cast<size_t>((60 * 160 + 80) * 4)]);
		stop();
		// Without this the second round would light the wall with two suns.
		light_reset();
	}
	EXPECT_GT(results[0], 0.0f);
	EXPECT_NEAR(results[1], results[0], 1e-3f);
}

TEST_F(GlShadowMap, APassBindsTheMapAndRestoresTheClipViewport)
{
	Shadow_quality = ShadowQuality::Medium;
	ASSERT_TRUE(start(320, 240));
	// The band begins 100 rows from the top but 40 from the bottom, so a restored viewport that
	// forgets to flip y would show 100 instead of 40.
	gr_set_clip(0, 100, 320, 100, GR_RESIZE_NONE);
	g3_start_frame(1);
	g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, VIEWER_ZOOM_DEFAULT);
	matrix4 shadow_view{};
	vec3d eye = vm_vec_new(0, 0, -100);
	gr_screen.gf_shadow_map_start(&shadow_view, &vmd_identity_matrix, &eye, true);
	GLint viewport[4] = {};
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(viewport[2], 1024);
	EXPECT_EQ(viewport[3], 1024);
	// Glow points are switched off for the duration of the pass; the end of the pass must switch
	// them on again.
	EXPECT_TRUE(Glowpoint_override);
	EXPECT_TRUE(vm_matrix_equal(shadow_view, gr_view_matrix)) << "the caller gets the light's view";
	gr_screen.gf_shadow_map_start(&shadow_view, &vmd_identity_matrix, &eye, false);

	// One caster into every cascade: GL refuses a draw whose program, samplers or layers disagree.
	Shadow_cascade_count = Num_shadow_cascades;
	shadow_cascade_params_bind(Num_cockpit_shadow_cascades, Num_shadow_cascades);
	gltest::model_mesh tri({-1, -1, 0, 0, 0, -1, 0, 0, 1, -1, 0, 0, 0, -1, 1, 0, 0, 1, 0, 0, 0, -1, 0, 1}, {0, 1, 2});
	auto uniforms = gr_get_uniform_buffer(uniform_block_type::ShadowMapData, 1);
	auto* data = uniforms.aligner().addTypedElement<graphics::shadow_uniform_data>();
	graphics::uniforms::convert_shadow_material(data, identity4(), vm_vec_new(1, 1, 1), 0);
	uniforms.submitData();
	// Checked just before the draw, so that an error found after it belongs to the draw.
	EXPECT_EQ(opengl_check_for_errors("before the shadow draw"), 0);
	gr_screen.gf_render_shadow_draw(uniforms.bufferHandle(), uniforms.getAlignerElementOffset(0),
	                                sizeof(graphics::shadow_uniform_data), &tri.buffer, &tri.source, 0);
	EXPECT_EQ(opengl_check_for_errors("shadow draw"), 0);
	// Ends the pass after both starts; the viewport read next must be the clip band again, not the
	// map's square.
	gr_screen.gf_shadow_map_end();
	EXPECT_FALSE(Glowpoint_override);
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(viewport[1], 240 - 100 - 100) << "the viewport runs bottom up";
	EXPECT_EQ(viewport[3], 100);
	EXPECT_EQ(opengl_check_for_errors("shadow pass"), 0);
	g3_end_frame();
	gr_reset_clip();
	// The pass ends with the full z-buffer; the mode outlives the renderer for the next test.
	gr_zbuffer_set(ZBUFFER_TYPE_NONE);
}

// The fog record is copied to the GPU as raw bytes, so the C++ struct and the shader's block must
// agree on the place of each field. This asks the linked program for its layout and compares.
TEST_F(GlDeferred, TheVolumetricRecordLinesUpWithTheProgramsBlock)
{
	ASSERT_TRUE(start(160, 120));
	using graphics::generic_data::volumetric_fog_data;
	// Both flag bits are set, giving the variant with the edge and noise options together.
	const int handle = gr_screen.gf_maybe_create_shader(SDR_TYPE_VOLUMETRIC_FOG, 0x3);
	ASSERT_GE(handle, 0);
	const GLuint program = GL_shader[static_cast<size_t>(handle)].program->getShaderHandle();
	const GLuint block = glGetUniformBlockIndex(program, "genericData");
	ASSERT_NE(block, GL_INVALID_INDEX);
	GLint size = 0;
	glGetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
	EXPECT_EQ(size, static_cast<GLint>(sizeof(volumetric_fog_data)));
	const struct {
		const char* name;
		size_t offset;
	} fields[] = {
	    {"v_inv", offsetof(volumetric_fog_data, v_inv)},
	    {"zNear", offsetof(volumetric_fog_data, zNear)},
	    {"globalLightDirection", offsetof(volumetric_fog_data, globalLightDirection)},
	    {"stepsize", offsetof(volumetric_fog_data, stepsize)},
	    {"nebSize", offsetof(volumetric_fog_data, nebSize)},
	    {"udfScale", offsetof(volumetric_fog_data, udfScale)},
	    {"henyeyGreensteinCoeff", offsetof(volumetric_fog_data, henyeyGreensteinCoeff)},
	    {"noiseColor", offsetof(volumetric_fog_data, noiseColor)},
	    {"directionalLightSampleSteps", offsetof(volumetric_fog_data, directionalLightSampleSteps)},
	    {"noiseColorScale2", offsetof(volumetric_fog_data, noiseColorScale2)},
	    {"fov", offsetof(volumetric_fog_data, fov)},
	};
	// Equal total sizes do not prove equal layouts, since two fields may be swapped or padding
	// moved. The offsets are therefore compared for fields spread through the struct.
	for (const auto& f : fields) {
		GLuint index = GL_INVALID_INDEX;
		glGetUniformIndices(program, 1, &f.name, &index);
		ASSERT_NE(index, GL_INVALID_INDEX) << f.name;
		// Starts at -1, which no field has, so a query that writes nothing cannot pass for offset
		// 0.
		GLint offset = -1;
		glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
		EXPECT_EQ(offset, static_cast<GLint>(f.offset)) << f.name;
	}
}

// A scene with a grey far wall and a near wall over the left of the view, with a red cloud 20 m
// across, 50 m ahead, between the two.
class GlVolumetric : public GlDeferred {
  protected:
	// The detail level is fixed at 2, because level 4 turns on edge smoothing whatever the cloud
	// asks for. The recorder collects warnings in this object instead of showing them.
	void SetUp() override
	{
		GlDeferred::SetUp();
		saved_detail = Detail.nebula_detail;
		Detail.nebula_detail = 2;
		os::dialogs::set_warning_recorder(&warnings);
	}
	void TearDown() override
	{
		// The cloud and the loaded hull are released before the base class takes the renderer
		// down.
		The_mission.volumetrics.reset();
		model_free_all();
		// The recorder holds the address of a member, so it has to be cleared before this fixture
		// is destroyed.
		os::dialogs::set_warning_recorder(nullptr);
		Detail.nebula_detail = saved_detail;
		GlDeferred::TearDown();
	}

	// Writes the hull model into the test's data folder and then starts the renderer, so the file
	// is there when a cloud first loads it. The box reaches 10 m from its centre in each
	// direction, hence a cloud 20 m across.
	bool start_with_hull()
	{
		const qmf::bytes hull = qmf::write(qmf::single(qmf::box(10.0f)));
		const std::string path = folder.file("data/models/hull.qmf");
		std::filesystem::create_directories(std::filesystem::path(path).parent_path());
		test::TempConfigFolder::write(path, std::string(hull.begin(), hull.end()));
		return start(160, 120, true);
	}

	// Reads a cloud from mission text (after "+Volumetric Nebula:") and builds its volume.
	std::shared_ptr<volumetric_nebula> make_cloud(const std::string& hull, const std::string& extra = "")
	{
		// The extra text follows the +Steps line, so it may hold only options that the parser
		// accepts after that one. If the hull cannot be loaded, the object is still returned, but
		// without a valid volume.
		auto neb = std::make_shared<volumetric_nebula>();
		load_table_text(hull + "\n+Position: 0, 0, 50\n+Color: ( 255 0 0 )\n+Visibility Opacity: 0.01\n"
		                       "+Visibility Distance: 80\n+Steps: 100\n" + extra,
		                "m.vt2");
		neb->parse_volumetric_nebula();
		stop_parse();
		neb->renderVolumeBitmap();
		return neb;
	}

	// With `glow`, every surface gives off that light, as if it were glow-mapped.
	std::vector<float> render(const float* glow = nullptr)
	{
		begin_frame(vmd_zero_vector, vm_vec_new(0, 0, 1));
		gr_deferred_lighting_begin(true);
		draw_box(vm_vec_new(-400, -400, 100), vm_vec_new(400, 400, 101), rgb{0.5f, 0.5f, 0.5f});
		draw_box(near_lo, near_hi, rgb{0.5f, 0.5f, 0.5f});
		if (glow != nullptr) {
			// Overwrites colour buffer 4 after the boxes have been drawn, since drawing them later
			// would replace the light again.
			glClearBufferfv(GL_COLOR, 4, glow);
		}
		return light_and_read();
	}

	// in_front means that the near wall hides the cloud, and behind that the far wall is seen
	// through it. outside covers rays that miss the cloud, whichever wall they meet. edge comes
	// last and sets the size of the counts array in the tests.
	enum class region { outside, in_front, behind, edge };

	// Which part of the scene each pixel shows; pixels on a silhouette are edges.
	std::vector<region> regions(const volumetric_nebula& neb) const
	{
		// The volume's size may differ from the hull's, so the box is taken from the cloud itself
		// and centred on its position.
		vec3d half = neb.getSize();
		vm_vec_scale(&half, 0.5f);
		vec3d lo, hi;
		vm_vec_sub(&lo, &neb.getPos(), &half);
		vm_vec_add(&hi, &neb.getPos(), &half);
		const int w = gr_screen.max_w, h = gr_screen.max_h;
		std::vector<region> raw(static_cast<size_t>(w * h));
		for (int y = 0; y < h; ++y) {
			for (int x = 0; x < w; ++x) {
				vec3d o, d;
				pixel_ray(x, y, &o, &d);
				region r = region::outside;
				// The near wall is tested first because it stands nearer than the cloud and hides
				// it.
				if (box_face(o, d, near_lo, near_hi) >= 0) {
					r = box_face(o, d, lo, hi) >= 0 ? region::in_front : region::outside;
				} else if (box_face(o, d, lo, hi) >= 0) {
					r = region::behind;
				}
				raw[static_cast<size_t>(y * w + x)] = r;
			}
		}
		// Starting as edge leaves the picture's border marked so, as its pixels lack a full 3 by 3
		// neighbourhood.
		std::vector<region> out(raw.size(), region::edge);
		for (int y = 1; y < h - 1; ++y) {
			for (int x = 1; x < w - 1; ++x) {
				bool same = true;
				for (int dy = -1; dy <= 1; ++dy) {
					for (int dx = -1; dx <= 1; ++dx) {
						same = same && raw[static_cast<size_t>((y + dy) * w + x + dx)] == raw[static_cast<size_t>(y * w + x)];
					}
				}
				out[static_cast<size_t>(y * w + x)] = same ? raw[static_cast<size_t>(y * w + x)] : region::edge;
			}
		}
		return out;
	}

	// Where the pixel's ray meets the far wall.
	vec3d far_wall_point(int x, int y) const
	{
		vec3d o, d;
		pixel_ray(x, y, &o, &d);
		vec3d p;
		vm_vec_scale_add(&p, &o, &d, (100.0f - o.xyz.z) / d.xyz.z);
		return p;
	}

	static bool finite(const std::vector<float>& image)
	{
		return std::all_of(image.begin(), image.end(), [](float v) { return std::isfinite(v); });
	}

	// The wall's right edge at x = -2, 20 m away, hides what lies left of x = -4 at 40 m, where
	// the cloud begins. The cloud spans -10 to 10, so part of it is hidden and the rest stays in
	// view.
	const vec3d near_lo = vm_vec_new(-400, -400, 20), near_hi = vm_vec_new(-2, 400, 21);
	std::vector<std::string> warnings;
	int saved_detail = 0;
};

// Renders the scene without and with the cloud and compares the two pictures region by region,
// once in clear space and once under full nebula fog.
TEST_F(GlVolumetric, TheCloudDimsAndTintsOnlyWhatLiesBehindIt)
{
	ASSERT_TRUE(start_with_hull());
	gr_set_ambient_light(255, 255, 255);
	const vec3d to_sun = vm_vec_new(0.0f, 1.0f, 0.0f);
	light_add_directional(&to_sun, 0, false, 1.0f, 1.0f, 1.0f, 1.0f);
	const neb2_fog_settings saved_fog = Neb2_fog;
	const int saved_mode = Neb2_render_mode;
	struct Case {
		const char* name;
		bool full_nebula; // the cloud is marched over the fogged picture
	};
	for (const Case& c : {Case{"space", false}, Case{"full nebula", true}}) {
		SCOPED_TRACE(c.name);
		The_mission.flags.set(Mission::Mission_Flags::Fullneb, c.full_nebula);
		Neb2_render_mode = 1;
		Neb2_fog.near_distance = 0.0f;
		Neb2_fog.visibility_1000m = 0.5f;
		Neb2_fog.clip_distance = Neb2_fog.skybox_clip_distance = 100000.0f;
		// The reference needs the same fog but no cloud, so the cloud of the previous round has to
		// go first. Whatever differs afterwards is the cloud's doing.
		The_mission.volumetrics.reset();
		const std::vector<float> reference = render();
		The_mission.volumetrics = make_cloud("hull.qmf");
		ASSERT_TRUE(The_mission.volumetrics->isVolumeBitmapValid());
		const std::vector<float> image = render();
		ASSERT_TRUE(finite(image));
		EXPECT_EQ(opengl_check_for_errors("volumetric pass"), 0);

		const volumetric_nebula& neb = *The_mission.volumetrics;
		const std::vector<region> where = regions(neb);
		const int w = gr_screen.max_w;
		int counts[4] = {}, wrong = 0, deep_pixels = 0;
		for (size_t i = 0; i < where.size(); ++i) {
			const region r = where[i];
			++counts[static_cast<int>(r)];
			const float* px = &image[i * 4];
			const float* ref = &reference[i * 4];
			if (r == region::outside || r == region::in_front) {
				// The cloud may not touch these pixels, including those where the near wall stands
				// in front of it: the march has to stop at the scene's depth.
				wrong += std::fabs(px[0] - ref[0]) + std::fabs(px[1] - ref[1]) + std::fabs(px[2] - ref[2]) < 1e-3f ? 0 : 1;
			} else if (r == region::behind) {
				// A red cloud adds no green: green alone shows what the march let through, which must
				// match the transmittance the engine reports for the same ray.
				const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
				const float through = neb.getAlphaToPos(far_wall_point(x, y), 1.0f);
				// If the reference green is 0.4 and the picture's is 0.1, the cloud let through
				// 0.25 of the scene, which counts as deep.
				const float kept = px[1] / ref[1];
				const bool deep = through < 0.5f;
				deep_pixels += deep ? 1 : 0;
				// Three conditions: the share let through agrees with the engine's, blue equals
				// green since the cloud adds neither, and red exceeds green where the cloud is
				// deep. In thin parts the added red may be too faint to demand.
				const bool ok = std::fabs(kept - through) < 0.05f && std::fabs(px[2] - px[1]) < 1e-3f &&
				                (!deep || px[0] > px[1] + 0.005f);
				// Only the first few bad pixels are described; the rest are just counted.
				if (!ok && wrong < 5) {
					ADD_FAILURE() << "pixel " << x << "," << y << ": kept " << kept << " of the scene, expected "
					              << through << "; rgb " << px[0] << " " << px[1] << " " << px[2];
				}
				wrong += ok ? 0 : 1;
			}
		}
		EXPECT_EQ(wrong, 0);
		// These minimums make sure that each region really was in the picture, since an empty one
		// would have no wrong pixels.
		EXPECT_GT(deep_pixels, 200) << "of " << counts[static_cast<int>(region::behind)] << " behind the cloud";
		EXPECT_GT(counts[static_cast<int>(region::in_front)], 100);
		EXPECT_GT(counts[static_cast<int>(region::outside)], 2000);
	}
	The_mission.flags.remove(Mission::Mission_Flags::Fullneb);
	Neb2_render_mode = saved_mode;
	Neb2_fog = saved_fog;
}

// Lets the surfaces give off blue light and looks for blue in the cloud beyond what passes
// straight through it.
TEST_F(GlVolumetric, TheCloudGlowsWithTheEmissiveLightBehindIt)
{
	ASSERT_TRUE(start_with_hull());
	gr_set_ambient_light(255, 255, 255);
	const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
	// The reference has the same glow, so the light seen directly cancels out and the scattered
	// part remains.
	const std::vector<float> reference = render(blue);
	The_mission.volumetrics = make_cloud("hull.qmf", "+Emissive Light Falloff: 0.01\n");
	const std::vector<float> image = render(blue);
	ASSERT_TRUE(finite(image));
	const std::vector<region> where = regions(*The_mission.volumetrics);
	int deep = 0, dull = 0;
	for (size_t i = 0; i < where.size(); ++i) {
		if (where[i] != region::behind) {
			continue;
		}
		const float* px = &image[i * 4];
		const float* ref = &reference[i * 4];
		// The glow is pure blue and the cloud red, so green still measures the share let through.
		const float kept = px[1] / ref[1];
		// Thin parts scatter little, so only pixels that lost at least half of the scene are
		// judged.
		if (kept > 0.5f) {
			continue;
		}
		++deep;
		// Beyond what the cloud lets through, it scatters the glow behind it towards the eye.
		dull += px[2] > kept * ref[2] + 0.1f ? 0 : 1;
	}
	EXPECT_GT(deep, 200);
	EXPECT_EQ(dull, 0) << "of " << deep;
}

// Covers three reasons for skipping the fog pass: a cloud whose hull failed to load, one that is
// disabled, and the global fog override.
TEST_F(GlVolumetric, NoPassWithoutAnEnabledBuiltCloudOrWithFogOverridden)
{
	ASSERT_TRUE(start_with_hull());
	gr_set_ambient_light(255, 255, 255);
	const std::vector<float> reference = render();
	struct Case {
		const char* name;
		const char* hull;
		bool enabled;
		bool overridden;
	};
	for (const Case& c : {Case{"hull missing", "nowhere.qmf", true, false}, Case{"disabled", "hull.qmf", false, false},
	                      Case{"fog overridden", "hull.qmf", true, true}}) {
		SCOPED_TRACE(c.name);
		The_mission.volumetrics = make_cloud(c.hull);
		The_mission.volumetrics->set_enabled(c.enabled);
		gr_override_fog(c.overridden);
		// Exact equality is meant: a skipped pass leaves each float as it was, whereas even a very
		// thin cloud would change some.
		EXPECT_EQ(render(), reference);
		gr_override_fog(false);
	}
	// The missing hull must also have been reported, not just skipped in silence.
	EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
		return w.find("Could not load model 'nowhere.qmf'") != std::string::npos;
	}));
}

// Builds the cloud with each combination of noise and edge smoothing and checks one pixel that
// looks through it. The shader variants must give a finite picture, dim the wall and show the
// expected colour.
TEST_F(GlVolumetric, NoiseAndEdgeSmoothingVariantsColourTheCloud)
{
	ASSERT_TRUE(start_with_hull());
	gr_set_ambient_light(255, 255, 255);
	const vec3d to_sun = vm_vec_new(0.0f, 1.0f, 0.0f);
	light_add_directional(&to_sun, 0, false, 1.0f, 1.0f, 1.0f, 1.0f);
	const std::vector<float> reference = render();
	// The centre of the view looks through the middle of the cloud.
	const size_t middle = static_cast<size_t>((gr_screen.max_h / 2) * gr_screen.max_w + gr_screen.max_w / 2 + 20) * 4;
	struct Case {
		const char* name;
		int detail; // 4 smooths the edges whatever the cloud says
		const char* noise;
		bool green; // a green noise colour shows through the red cloud
	};
	const Case cases[] = {
	    {"plain", 2, "", false},
	    {"edge smoothing", 4, "", false},
	    {"noise", 2, "+Noise:\n+Scale: ( 4 )\n+Color: ( 0 255 0 )\n+Intensity: 100\n+Resolution: 4\n", true},
	    {"noise and edge smoothing", 4, "+Noise:\n+Scale: ( 4 )\n+Color: ( 0 255 0 )\n+Intensity: 100\n", true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// Set before the cloud is made and drawn, so that both steps see the same detail level.
		Detail.nebula_detail = c.detail;
		The_mission.volumetrics = make_cloud("hull.qmf", c.noise);
		ASSERT_TRUE(The_mission.volumetrics->isVolumeBitmapValid());
		EXPECT_EQ(The_mission.volumetrics->getNoiseActive(), c.green);
		const std::vector<float> image = render();
		ASSERT_TRUE(finite(image));
		const float* px = &image[middle];
		const float* ref = &reference[middle];
		// Neither the red cloud nor the green noise adds blue, so blue shows the dimming by
		// itself: less than 60 percent may remain.
		EXPECT_LT(px[2], 0.6f * ref[2]) << "dimmed";
		if (c.green) {
			EXPECT_GT(px[1], px[0] + 0.005f) << px[0] << " " << px[1] << " " << px[2];
		} else {
			EXPECT_GT(px[0], px[1] + 0.005f) << px[0] << " " << px[1] << " " << px[2];
		}
	}
	// The message after << is evaluated only when the check fails, so front() is not called on an
	// empty list.
	EXPECT_TRUE(warnings.empty()) << warnings.front();
}

} // namespace
