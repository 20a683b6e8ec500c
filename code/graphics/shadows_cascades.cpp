/*
 * Splits the view into depth slices, fits an orthographic box in the first sun's light space
 * around each, and packs the results into a uniform block for the shadow draws and the deferred
 * light pass. shadows_start_render fills the Shadow_ globals, starts the backend's map and binds a
 * range of cascades. Each later bind repacks the block from those globals, so the range or the ray
 * can change without refitting. The buffer must first be made by shadow_cascade_params_init, which
 * fixes its size from the cascade counts of that moment. Ray origins and masks for ray-traced
 * shadows travel in the same block.
 */
#include "graphics/shadows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "globalincs/systemvars.h"
#include "graphics/matrix.h"
#include "lighting/lighting.h"
#include "lighting/lighting_profiles.h"
#include "object/object.h"
#include "render/3ddraw.h"
#include "ship/ship.h"

TQX_vector<light_frustum_info> Shadow_frustums;
TQX_vector<matrix4> Shadow_proj_matrix;
TQX_vector<float> Shadow_cascade_distances;
TQX_vector<float> Shadow_penumbra_scale;
matrix4 Shadow_view_matrix_light;
matrix4 Shadow_view_matrix_render;
vec3d Shadow_rt_tlas_origin = vmd_zero_vector;
gr_buffer_handle Shadow_cascade_params_buffer;
size_t Shadow_cascade_params_buffer_size = 0;
int Shadow_cascade_count = 0;

namespace {

// True from a shadow_maybe_start_frame(true) until shadow_end_frame; Shadow_override_backup is
// only read while this is set.
bool Last_override = false;
bool Shadow_override_backup = false;

int total_cascades()
{
	return Num_cockpit_shadow_cascades + Num_shadow_cascades;
}

int float_array_padding(int n)
{
	// Floats needed to fill the last group of four: n = 5 gives 3, and the outer modulo turns the
	// 4 of a full group (n = 4) into 0.
	return (4 - n % 4) % 4;
}

// The far distance of every cascade, cockpit first. The settings table merges the two lists when
// it is read; before that the scene list stands alone.
TQX_vector<float> cascade_distances()
{
	const auto total = static_cast<size_t>(total_cascades());
	TQX_vector<float> d = Shadow_distances;
	if (d.size() < total && d.size() == static_cast<size_t>(Num_shadow_cascades)) {
		d.insert(d.begin(), Shadow_distances_cockpit.begin(), Shadow_distances_cockpit.end());
	}
	// Short lists repeat their last distance, so {100, 300} for three cascades becomes {100, 300,
	// 300}. Long lists lose their tail, and an empty one becomes zeros.
	d.resize(total, d.empty() ? 0.0f : d.back());
	return d;
}

struct slice_extents {
	float top, bottom, right, left;
};

slice_extents extents_at(const fov& f, float aspect, float d)
{
	// A plain float is the full vertical angle, hence the half: 90 degrees at d = 10 and aspect
	// 1.5 gives h = 10 and w = 15.
	if (const float* angle = std::get_if<float>(&f)) {
		const float h = std::tan(*angle * 0.5f) * d;
		const float w = h * aspect;
		return {h, -h, w, -w};
	}
	// These angles are signed and used without negation, so down and left have to be negative for
	// a view that straddles its axis. The aspect plays no part here.
	const auto& a = std::get<asymmetric_fov>(f);
	return {std::tan(a.up) * d, std::tan(a.down) * d, std::tan(a.right) * d, std::tan(a.left) * d};
}

// The eight corners of a slice of the view frustum, relative to the eye.
void slice_corners(vec3d out[8], const matrix* orient, const fov& f, float aspect, float z_near, float z_far)
{
	// The near slice fills 0 to 3 and the far slice 4 to 7. shadows_debug_show_frustum depends on
	// this order.
	int k = 0;
	for (const float d : {z_near, z_far}) {
		const slice_extents e = extents_at(f, aspect, d);
		const vec3d centre = orient->vec.fvec * d;
		for (const float v : {e.top, e.bottom}) {
			for (const float h : {e.right, e.left}) {
				out[k++] = centre + orient->vec.uvec * v + orient->vec.rvec * h;
			}
		}
	}
}

// Copies raw bytes, so value need not be aligned within the block. There is no bounds check: the
// caller must have sized the block to hold offset + sizeof(T).
template <typename T>
void put(TQX_vector<std::uint8_t>& block, size_t offset, const T& value)
{
	std::memcpy(block.data() + offset, &value, sizeof(T));
}

} // namespace

// Maps the box to clip space, x and y to -1..1. The z row expects light-space depth negated: with
// min.z = 10 and max.z = 30, a view z of -10 maps to 0 and -30 to 1 on Vulkan, or to -1 and 1
// otherwise. The box needs a nonzero extent on every axis, since each one is a divisor.
void shadows_construct_light_proj(light_frustum_info* info)
{
	const float dx = info->max.xyz.x - info->min.xyz.x;
	const float dy = info->max.xyz.y - info->min.xyz.y;
	const float dz = info->max.xyz.z - info->min.xyz.z;
	matrix4& m = info->proj_matrix;
	std::memset(&m, 0, sizeof(m));
	m.vec.rvec.xyzw.x = 2.0f / dx;
	m.vec.uvec.xyzw.y = 2.0f / dy;
	m.vec.pos.xyzw.x = -(info->max.xyz.x + info->min.xyz.x) / dx;
	m.vec.pos.xyzw.y = -(info->max.xyz.y + info->min.xyz.y) / dy;
	m.vec.pos.xyzw.w = 1.0f;
	if (gr_screen.mode == GraphicsAPI::Vulkan) {
		m.vec.fvec.xyzw.z = -1.0f / dz;
		m.vec.pos.xyzw.z = -info->min.xyz.z / dz;
	} else {
		m.vec.fvec.xyzw.z = -2.0f / dz;
		m.vec.pos.xyzw.z = -(info->max.xyz.z + info->min.xyz.z) / dz;
	}
}

// The position goes unused because the box stays relative to the eye; shadows_obj_in_frustum
// subtracts the eye position from its objects to match.
void shadows_construct_light_frustum(light_frustum_info* info, const matrix* light_matrix, const matrix* orient,
                                     const vec3d*, fov view_fov, float aspect, float z_near, float z_far)
{
	vec3d corners[8];
	slice_corners(corners, orient, view_fov, aspect, z_near, z_far);
	for (int i = 0; i < 8; ++i) {
		vec3d light_space;
		vm_vec_rotate(&light_space, &corners[i], light_matrix);
		// The first corner seeds both bounds, so leftovers from an earlier frame in info cannot
		// widen the box.
		if (i == 0) {
			info->min = info->max = light_space;
			continue;
		}
		for (int a = 0; a < 3; ++a) {
			info->min.a1d[a] = std::min(info->min.a1d[a], light_space.a1d[a]);
			info->max.a1d[a] = std::max(info->max.a1d[a], light_space.a1d[a]);
		}
	}
	shadows_construct_light_proj(info);
}

matrix shadows_start_render(const matrix* eye_orient, const vec3d* eye_pos, fov scene_fov, fov cockpit_fov, float aspect,
                            const TQX_vector<float>* distances)
{
	if (Static_light.empty()) {
		return vmd_identity_matrix;
	}
	const light& sun = Static_light.front();
	matrix light_matrix;
	vec3d forward = sun.vec;
	vm_vec_normalize_safe(&forward);
	vm_vector_2_matrix(&light_matrix, &forward, &eye_orient->vec.uvec, nullptr);

	const int total = total_cascades();
	const int cockpit = Num_cockpit_shadow_cascades;
	int skipped = 0;
	TQX_vector<float> d;
	if (distances == nullptr) {
		d = cascade_distances();
	} else {
		// Cockpit cascades are never filled from a given list. With 2 cockpit and 4 scene
		// cascades, three distances give skipped = 3 and fill cascades 3 to 5; six distances give
		// skipped = 2 and only the first four are used.
		skipped = std::max(cockpit, total - static_cast<int>(distances->size()));
		d.assign(static_cast<size_t>(skipped), 0.0f);
		d.insert(d.end(), distances->begin(), distances->begin() + (total - skipped));
	}
	const bool closeup = distances == nullptr && ship_render_player_has_closeup_visuals();
	const bool hardening = shadow_contact_hardening_enabled();

	const auto n = static_cast<size_t>(total);
	Shadow_frustums.resize(n);
	Shadow_proj_matrix.resize(n);
	Shadow_cascade_distances.resize(n);
	Shadow_penumbra_scale.resize(n);
	for (int i = 0; i < total; ++i) {
		const auto u = static_cast<size_t>(i);
		float z_near = 0.0f;
		// The first cascade starts at the eye, and so does the first scene cascade unless close-up
		// visuals make it continue from the cockpit ones. For distances 100, 300, 900 without a
		// cockpit, the starts are 0, 80 and 260.
		if (i != 0 && !(i == cockpit && !closeup)) {
			const float before = i >= 2 ? d[u - 2] : 0.0f;
			// Each cascade reaches back into its predecessor by a fifth of that one's depth.
			z_near = d[u - 1] - 0.2f * (d[u - 1] - before);
		}
		light_frustum_info& info = Shadow_frustums[u];
		shadows_construct_light_frustum(&info, &light_matrix, eye_orient, nullptr, i < cockpit ? cockpit_fov : scene_fov,
		                                aspect, z_near, d[u]);
		info.start_dist = z_near;
		Shadow_cascade_distances[u] = d[u];
		Shadow_proj_matrix[u] = info.proj_matrix;
		const float width = info.max.xyz.x - info.min.xyz.x;
		// Box depth times source radius, as a share of the box width: depth 400, width 200 and
		// radius 0.01 give 0.02. Real values are held at 0 or above, so -1 unmistakably means no
		// contact hardening.
		Shadow_penumbra_scale[u] =
		    hardening ? std::max(0.0f, width > 0.0f ? (info.max.xyz.z - info.min.xyz.z) * sun.source_radius / width
		                                            : 0.0f)
		              : -1.0f;
	}

	vec3d eye = *eye_pos;
	// Has to come before the bind below, which copies Shadow_view_matrix_light into the block.
	if (gr_screen.gf_shadow_map_start) {
		gr_screen.gf_shadow_map_start(&Shadow_view_matrix_light, &light_matrix, &eye, true);
	}
	if (distances != nullptr) {
		shadow_cascade_params_bind(skipped, total - skipped);
	} else if (closeup) {
		shadow_cascade_params_bind(0, total);
	} else {
		shadow_cascade_params_bind(cockpit, Num_shadow_cascades);
	}
	return light_matrix;
}

void shadows_end_render()
{
	if (gr_screen.gf_shadow_map_end) {
		gr_screen.gf_shadow_map_end();
	}
}

// 112 bytes of fixed fields, a 64-byte matrix per cascade and three float arrays padded to
// multiples of four. For n = 6, p is 2 and the size is 112 + 456 + 24 = 592.
size_t shadow_cascade_params_size(int n)
{
	const int p = float_array_padding(n);
	return static_cast<size_t>(112 + 76 * n + 12 * p);
}

void shadow_cascade_params_init()
{
	const int total = total_cascades();
	Shadow_cascade_params_buffer_size = shadow_cascade_params_size(total);
	if (gr_screen.gf_create_buffer) {
		Shadow_cascade_params_buffer =
		    gr_screen.gf_create_buffer(BufferType::Uniform, BufferUsageHint::Dynamic, false);
	}
	if (Shadow_cascade_params_buffer.isValid() && gr_screen.gf_update_buffer_data) {
		const TQX_vector<std::uint8_t> zero(Shadow_cascade_params_buffer_size, 0);
		gr_screen.gf_update_buffer_data(Shadow_cascade_params_buffer, zero.size(), zero.data());
	}
	const auto n = static_cast<size_t>(total);
	Shadow_frustums.resize(n);
	Shadow_proj_matrix.resize(n);
	Shadow_cascade_distances.resize(n);
	Shadow_penumbra_scale.resize(n);
}

void shadow_cascade_params_shutdown()
{
	if (Shadow_cascade_params_buffer.isValid() && gr_screen.gf_delete_buffer) {
		gr_screen.gf_delete_buffer(Shadow_cascade_params_buffer);
	}
	// An invalid handle makes later binds return early and a second shutdown skip the delete.
	Shadow_cascade_params_buffer = gr_buffer_handle::invalid();
}

float shadow_smoothness_scale()
{
	if (Static_light.empty()) {
		return 1.0f;
	}
	// Converts half the angular size from degrees to radians. The tangent is about 0.0046, so a
	// source radius of 0.00925 yields a scale of about 2.
	const float t = std::tan(0.017453292f * SUN_ANGULAR_SIZE_SOL * 0.5f);
	if (t <= 0.0f) {
		return 1.0f;
	}
	return Static_light.front().source_radius / t;
}

TQX_vector<std::uint8_t> shadow_cascade_params_block(int offset, int count, const shadow_ray_params& ray)
{
	const int n = total_cascades();
	const int p = float_array_padding(n);
	TQX_vector<std::uint8_t> block(shadow_cascade_params_size(n), 0);
	const auto un = static_cast<size_t>(n);
	// The loops below index all four arrays by cascade, so their sizes must agree first. The empty
	// block returned on failure tells the bind to change nothing.
	if (Shadow_proj_matrix.size() != un || Shadow_cascade_distances.size() != un ||
	    Shadow_smoothness_factor.size() != un || Shadow_penumbra_scale.size() != un) {
		UNREACHABLE("Shadow cascade data buffers are of incorrect size! (Expected %d, got %d, %d, %d, %d)", n,
		            static_cast<int>(Shadow_proj_matrix.size()), static_cast<int>(Shadow_cascade_distances.size()),
		            static_cast<int>(Shadow_smoothness_factor.size()), static_cast<int>(Shadow_penumbra_scale.size()));
		return {};
	}
	if (offset < 0 || count < 0 || offset + count > n) {
		UNREACHABLE("Requested drawing out-of-range cascades!");
		return {};
	}
	put(block, 0, offset);
	put(block, 4, count);
	put(block, 8, Rt_shadow_bias_min);
	put(block, 12, Rt_shadow_bias_max);
	put(block, 16, shadows_rt_sample_count());
	// Bytes 20 to 31 stay zero so that the matrix starts on a 16-byte boundary. Any change to
	// these offsets must be matched in shadow_cascade_params_size and in the shaders.
	put(block, 32, Shadow_view_matrix_light);
	put(block, 96, ray.view_origin);
	put(block, 108, static_cast<int>(ray.cull_mask));
	size_t at = 112;
	for (const matrix4& m : Shadow_proj_matrix) {
		put(block, at, m);
		at += sizeof(matrix4);
	}
	const size_t array_bytes = sizeof(float) * static_cast<size_t>(n + p);
	const float scale = shadow_smoothness_scale();
	// One texel is the smallest filter radius, 1/2048 for a 2048 map. std::clamp requires this to
	// be no more than 0.02, so the resolution must be at least 50.
	const float lowest = 1.0f / static_cast<float>(shadows_map_resolution());
	for (size_t i = 0; i < un; ++i) {
		put(block, at + 4 * i, Shadow_cascade_distances[i]);
		put(block, at + array_bytes + 4 * i, std::clamp(Shadow_smoothness_factor[i] * scale, lowest, 0.02f));
		put(block, at + 2 * array_bytes + 4 * i, Shadow_penumbra_scale[i]);
	}
	return block;
}

void shadow_cascade_params_bind(int offset, int count, const shadow_ray_params& ray)
{
	if (!Shadow_cascade_params_buffer.isValid()) {
		return;
	}
	if (shadow_cascade_params_size(total_cascades()) > Shadow_cascade_params_buffer_size) {
		UNREACHABLE("The shadow cascade parameter buffer grew in size!");
		return;
	}
	const TQX_vector<std::uint8_t> block = shadow_cascade_params_block(offset, count, ray);
	if (block.empty()) {
		return;
	}
	// Set only once the block has passed its checks, so a refused bind leaves the previous count
	// in force.
	Shadow_cascade_count = count;
	if (gr_screen.gf_update_buffer_data) {
		gr_screen.gf_update_buffer_data(Shadow_cascade_params_buffer, block.size(), block.data());
	}
	gr_bind_uniform_buffer(uniform_block_type::ShadowCascadeParams, 0, block.size(), Shadow_cascade_params_buffer);
}

void shadow_cascade_params_bind(int offset, int count)
{
	shadow_cascade_params_bind(offset, count,
	                           {shadow_rt_relative(Eye_position), SHADOW_RAY_CULL_MASK_EXCLUDE_VIEWER_HULL});
}

// Lighting_mode picks the cascades as well as the ray, so it must be set before this call.
void shadow_cascade_params_bind_deferred()
{
	const shadow_ray_params ray = shadow_ray_params_deferred();
	if (Lighting_mode == lighting_mode::COCKPIT) {
		shadow_cascade_params_bind(0, Num_cockpit_shadow_cascades, ray);
	} else {
		shadow_cascade_params_bind(Num_cockpit_shadow_cascades, Num_shadow_cascades, ray);
	}
}

void shadows_fill_deferred_global_data(shadow_deferred_globals* data)
{
	// shadows_render_all stores this view matrix, so it has to run earlier in the frame.
	vm_inverse_matrix4(&data->inv_view_matrix, &Shadow_view_matrix_render);
	const shadow_ray_params ray = shadow_ray_params_deferred();
	data->rayViewOrigin = ray.view_origin;
	data->rayCullMask = ray.cull_mask;
	data->rayBiasMin = Rt_shadow_bias_min;
	data->rayBiasMax = Rt_shadow_bias_max;
	data->rtaoSampleCount = Rtao_samples;
	data->rtaoRadius = lighting_profiles::current_rtao_radius();
	data->rtaoStrength = lighting_profiles::current_rtao_strength();
}

vec3d shadow_rt_relative(const vec3d& world_pos)
{
	return world_pos - Shadow_rt_tlas_origin;
}

// Starts from the viewer object's position plus the lean, not from Eye_position. The viewer must
// not be null.
shadow_ray_params shadow_ray_params_cockpit(const object* viewer)
{
	return {shadow_rt_relative(viewer->pos) + leaning_position, SHADOW_RAY_CULL_MASK_EXCLUDE_VIEWER_HULL};
}

shadow_ray_params shadow_ray_params_deferred()
{
	if (Lighting_mode == lighting_mode::COCKPIT && Viewer_obj != nullptr) {
		shadow_ray_params ray = shadow_ray_params_cockpit(Viewer_obj);
		if (ship_render_player_ship_casts_shadow_on_cockpit()) {
			ray.cull_mask = TLAS_MASK_ALL;
		}
		return ray;
	}
	return {shadow_rt_relative(Eye_position), SHADOW_RAY_CULL_MASK_EXCLUDE_VIEWER_HULL};
}

// The backup holds one value: a second disabling start before shadow_end_frame would save the
// forced true and lose the original. When not disabled, the result reflects the quality setting
// alone.
bool shadow_maybe_start_frame(bool disable)
{
	if (disable) {
		Last_override = true;
		Shadow_override_backup = Shadow_override;
		Shadow_override = true;
		return false;
	}
	return Shadow_quality != ShadowQuality::Disabled;
}

void shadow_end_frame()
{
	if (Last_override) {
		Shadow_override = Shadow_override_backup;
		Last_override = false;
	}
}

void shadows_debug_show_frustum(const matrix* orient, const vec3d* pos, float fov, float aspect, float z_near,
                                float z_far)
{
	vec3d c[8];
	slice_corners(c, orient, fov, aspect, z_near, z_far);
	for (auto& v : c) {
		v += *pos;
	}
	gr_set_color(0, 255, 255);
	// Corners per slice: top right, top left, bottom right, bottom left.
	for (int base : {0, 4}) {
		// Going 0, 1, 3, 2 walks around the rectangle instead of crossing it. Only the near and
		// far outlines are drawn, without edges between them.
		g3_render_line_3d(true, &c[base + 0], &c[base + 1]);
		g3_render_line_3d(true, &c[base + 1], &c[base + 3]);
		g3_render_line_3d(true, &c[base + 3], &c[base + 2]);
		g3_render_line_3d(true, &c[base + 2], &c[base + 0]);
	}
}
