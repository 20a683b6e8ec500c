/*
 * Submits the parts of a warp hole for one frame, keeping no state between calls.
 * warpin_queue_render takes the hole's position, axes and sizes, then adds the glow, the hole
 * itself and the flash ball in that order. Glow and fan triangles go to the batcher, while the 3D
 * model goes to the caller's draw list. The small functions beside it work out flicker, flash
 * strength, detail level and triangle winding from their arguments and the eye position.
 */
#include "fireball/warpineffect.h"

#include <climits>
#include <cmath>

#include "render/3ddraw.h"
#include "globalincs/systemvars.h"
#include "math/vecmat.h"
#include "model/modelrender.h"
#include "nebula/neb.h"
#include "object/object.h"
#include "render/3d.h"

namespace {

constexpr uint64 WARP_MODEL_FLAGS = MR_NO_LIGHTING | MR_NO_CULL | MR_NO_BATCH | MR_NO_FOG;

vertex white_vertex()
{
	vertex v;
	v.r = v.g = v.b = v.a = 255;
	return v;
}

// The detail level from the distance, or -1 (automatic) when the quotient is no usable number,
// as on a hole's first frame with radius 0.
int warp_detail_lock(const vec3d* pos, float radius)
{
	// One detail level per ten radii of distance: 1000 units from a hole of radius 50 gives 2.
	const float q = vm_vec_dist(pos, &Eye_position) / (radius * 10.0f);
	// INT_MAX rounds up to 2^31 as a float, so the upper test needs >= to keep the cast within
	// int.
	if (!std::isfinite(q) || q < static_cast<float>(INT_MIN) || q >= static_cast<float>(INT_MAX)) {
		return -1;
	}
	return static_cast<int>(q);
}

} // namespace

int warpin_flicker_index(fix mission_time)
{
	// Moves on one step per 15 raw time units and wraps after 15 steps: 65536 / 15 gives 4369, and
	// 4369 % 15 is 4. A time of zero or more gives 0 to 14.
	return static_cast<int>(static_cast<float>(mission_time) / 15.0f) % 15;
}

float warpin_flash_strength(float life_percent)
{
	// Life 0 to 1 becomes x from -1 to 1, and the even powers make opening and closing mirror each
	// other. The strength is 0 at both ends and at half life; life 0.05 or 0.95 gives x*x = 0.81
	// and a strength of about 2.62.
	const float x = 2.0f * life_percent - 1.0f;
	const float x4 = x * x * x * x;
	return (x4 - std::pow(x, 128.0f)) * 4.0f;
}

void warpin_batch_draw_face(int texture, vertex* first, vertex* second, vertex* third)
{
	vec3d edge1, edge2, normal;
	vm_vec_sub(&edge1, &second->world, &first->world);
	vm_vec_sub(&edge2, &third->world, &second->world);
	vm_vec_cross(&normal, &edge1, &edge2);

	vertex tri[3];
	// A normal pointing away from the origin means the corners run the wrong way round, so they
	// are copied in reverse order.
	if (vm_vec_dot(&normal, &first->world) >= 0.0f) {
		tri[0] = *third;
		tri[1] = *second;
		tri[2] = *first;
	} else {
		tri[0] = *first;
		tri[1] = *second;
		tri[2] = *third;
	}
	batching_add_tri(texture, tri);
}

void warpin_queue_render(model_draw_list* scene, object* obj, const matrix* orient, const vec3d* pos,
                         int texture_bitmap_num, float radius, float life_percent, float flare_rad,
                         float flicker_magnitude, float max_radius, bool warp_3d, int warp_glow_bitmap,
                         int warp_ball_bitmap, int warp_model_id, bool warp_flash)
{
	const vec3d& r = orient->vec.rvec;
	const vec3d& u = orient->vec.uvec;
	const vec3d& f = orient->vec.fvec;

	vec3d center;
	// The centre lies behind pos by max_radius / 7.5, so it stays put while radius grows or
	// shrinks.
	vm_vec_scale_add(&center, pos, &f, -(max_radius / 2.5f) / 3.0f);

	vertex verts[5];
	for (auto& v : verts) {
		v = white_vertex();
	}

	if (warp_glow_bitmap >= 0) {
		const int i = warpin_flicker_index(Missiontime);
		const float rad = flare_rad * (Noise[i] * flicker_magnitude + 0.4f);
		g3_transfer_vertex(&verts[4], &center);
		verts[4].texture_position = {0.5f, 0.5f};
		const float alpha = nebula_handle_alpha(1.0f, &obj->pos, 1.0f);
		batching_add_bitmap(warp_glow_bitmap, &verts[4], 0, rad, alpha, 0.0f);
	}

	if (warp_model_id >= 0 && warp_3d) {
		model_render_params params;
		const vec3d scale = {{{radius, radius, radius}}};
		// A max_radius of 0 passes a ratio of 0 instead of dividing by it.
		params.set_warp_params(texture_bitmap_num, max_radius > 0.0f ? radius / max_radius : 0.0f, scale);
		params.set_detail_level_lock(warp_detail_lock(pos, radius));
		params.set_flags(WARP_MODEL_FLAGS);
		model_render_queue(&params, scene, warp_model_id, orient, pos);
	} else {
		// The rim is pushed forward by this much while the centre stays back, which makes the fan
		// a shallow funnel: radius 50 puts the rim 20 units ahead of the centre.
		const float s = radius / 2.5f;
		struct corner {
			float up, right, u, v;
		};
		const corner corners[4] = {
		    {1.0f, -1.0f, 0.01f, 0.01f},
		    {1.0f, 1.0f, 0.99f, 0.01f},
		    {-1.0f, 1.0f, 0.99f, 0.99f},
		    {-1.0f, -1.0f, 0.01f, 0.99f},
		};
		for (int i = 0; i < 4; ++i) {
			vec3d p = center;
			vm_vec_scale_add2(&p, &u, corners[i].up * radius);
			vm_vec_scale_add2(&p, &r, corners[i].right * radius);
			vm_vec_scale_add2(&p, &f, s);
			g3_transfer_vertex(&verts[i], &p);
			verts[i].texture_position = {corners[i].u, corners[i].v};
		}
		// Set again here because the glow block, which also uses this vertex, may have been
		// skipped.
		g3_transfer_vertex(&verts[4], &center);
		verts[4].texture_position = {0.5f, 0.5f};

		warpin_batch_draw_face(texture_bitmap_num, &verts[0], &verts[4], &verts[1]);
		warpin_batch_draw_face(texture_bitmap_num, &verts[1], &verts[4], &verts[2]);
		warpin_batch_draw_face(texture_bitmap_num, &verts[4], &verts[3], &verts[2]);
		warpin_batch_draw_face(texture_bitmap_num, &verts[0], &verts[3], &verts[4]);
	}

	if (warp_ball_bitmap >= 0 && warp_flash) {
		flash_ball warp_ball(20, 0.1f, 0.25f, &f, pos, 4.0f, 0.5f);
		const float h = warpin_flash_strength(life_percent);
		// Skips the flash around half life, where the strength is close to 0.
		if (h > 0.00001f) {
			const float x = 2.0f * life_percent - 1.0f;
			warp_ball.render(warp_ball_bitmap, max_radius * h * 0.5f, x * x, 6.0f * x * x);
		}
	}
}
