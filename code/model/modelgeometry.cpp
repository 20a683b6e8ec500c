// Cheap geometric questions asked of a model's boxes, radii and collision points: screen
// brackets, box distances, random surface points and the like. Nothing here changes a model or
// an instance.

#include <cfloat>
#include <cmath>

#include "math/fvi.h"
#include "math/staticrand.h"
#include "model/model.h"
#include "model/modelcollide_internal.h"
#include "object/object.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "utils/Random.h"

namespace {

// The submodel a query means: the given one, or the root of detail level 0.
int query_submodel(const polymodel* pm, int submodel_num)
{
	return submodel_num >= 0 ? submodel_num : pm->detail[0];
}

struct screen_rect {
	int n_valid = 0;
	int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The screen rectangle of the corners that rotate in front of the viewer and project.
screen_rect project_box(const vec3d* corners, const matrix* orient, const vec3d* pos)
{
	screen_rect r;
	// The instance matrix places the model-frame corners before the viewer. Both skips in the loop
	// use continue, so the matching g3_done_instance is reached on every path; an early return
	// would leave this matrix in force.
	g3_start_instance_matrix(pos, orient, false);
	for (int i = 0; i < 8; ++i) {
		vertex v{};
		const ubyte codes = g3_rotate_vertex(&v, &corners[i]);
		if (codes & CLIP_BEHIND) {
			continue;
		}
		// Projection divides by depth, so a corner behind the viewer has to be dropped before this
		// call.
		g3_project_vertex(&v);
		if (v.flags & PF_PROJECT_INVALID) {
			continue;
		}
		const int x = static_cast<int>(v.screen.x);
		const int y = static_cast<int>(v.screen.y);
		// The first usable corner seeds both extremes. Starting from the zeros would stretch the
		// rectangle: corners at x 200 and 300 would give 0 to 300.
		if (r.n_valid == 0) {
			r.x1 = r.x2 = x;
			r.y1 = r.y2 = y;
		} else {
			r.x1 = std::min(r.x1, x);
			r.y1 = std::min(r.y1, y);
			r.x2 = std::max(r.x2, x);
			r.y2 = std::max(r.y2, y);
		}
		++r.n_valid;
	}
	g3_done_instance(false);
	return r;
}

void write_rect(const screen_rect& r, int* x1, int* y1, int* x2, int* y2)
{
	if (x1 != nullptr) {
		*x1 = r.x1;
	}
	if (y1 != nullptr) {
		*y1 = r.y1;
	}
	if (x2 != nullptr) {
		*x2 = r.x2;
	}
	if (y2 != nullptr) {
		*y2 = r.y2;
	}
}

// The collision points of the query submodel; null when it has no tree.
const bsp_collision_tree* submodel_tree(const polymodel* pm, int submodel_num)
{
	const int sm = query_submodel(pm, submodel_num);
	if (sm < 0 || sm >= pm->n_models) {
		return nullptr;
	}
	const int index = pm->submodel[static_cast<size_t>(sm)].collision_tree_index;
	return index < 0 ? nullptr : model_get_bsp_collision_tree(index);
}

} // namespace

// Writes the rectangle even when it returns 2, which means that fewer than 8 corners counted: with
// 5 usable corners it bounds those 5, with none it is all zeros.
int model_find_2d_bound_min(int model_num, const matrix* orient, const vec3d* pos, int* x1, int* y1, int* x2,
                            int* y2)
{
	const polymodel* pm = model_get(model_num);
	const screen_rect r = project_box(pm->bounding_box, orient, pos);
	write_rect(r, x1, y1, x2, y2);
	return r.n_valid < 8 ? 2 : 0;
}

// One usable corner is enough for a result of 0 here. 1 (no such submodel) and 2 (no corner
// projected) leave the outputs untouched, so test the result before reading them. A negative
// submodel does not mean the detail root.
int submodel_find_2d_bound_min(int model_num, int submodel, const matrix* orient, const vec3d* pos, int* x1,
                               int* y1, int* x2, int* y2)
{
	const polymodel* pm = model_get(model_num);
	if (submodel < 0 || submodel >= pm->n_models) {
		return 1;
	}
	const screen_rect r = project_box(pm->submodel[static_cast<size_t>(submodel)].bounding_box, orient, pos);
	if (r.n_valid == 0) {
		return 2;
	}
	write_rect(r, x1, y1, x2, y2);
	return 0;
}

int subobj_find_2d_bound(float radius, const matrix*, const vec3d* pos, int* x1, int* y1, int* x2, int* y2)
{
	vertex v{};
	g3_rotate_vertex(&v, pos);
	g3_project_vertex(&v);
	if (v.flags & PF_PROJECT_INVALID) {
		return 2;
	}
	// The radius becomes a half-width in pixels that shrinks with depth: doubling z halves s. A
	// centre at x 400 with s 25 gives 375 to 425.
	const float s = radius * Canv_h2 * Matrix_scale.xyz.y / v.world.xyz.z;
	screen_rect r;
	r.x1 = static_cast<int>(v.screen.x - s);
	r.y1 = static_cast<int>(v.screen.y - s);
	r.x2 = static_cast<int>(v.screen.x + s);
	r.y2 = static_cast<int>(v.screen.y + s);
	write_rect(r, x1, y1, x2, y2);
	return 0;
}

// Clamps the point to the box one axis at a time, which gives the nearest point in or on the box.
// For a box from -1 to 1 on each axis, (3, 0, 2) clamps to (1, 0, 1) and the result is 4 + 1 = 5.
// A point inside comes back unchanged with 0. The result is a square, so callers take the root.
float interp_closest_dist_sq_to_box(vec3d* closest_pt, const vec3d* p0, const vec3d* min, const vec3d* max)
{
	bool inside = true;
	vec3d c;
	for (int k = 0; k < 3; ++k) {
		const float v = p0->a1d[k];
		if (v < min->a1d[k]) {
			c.a1d[k] = min->a1d[k];
			inside = false;
		} else if (v > max->a1d[k]) {
			c.a1d[k] = max->a1d[k];
			inside = false;
		} else {
			c.a1d[k] = v;
		}
	}
	*closest_pt = c;
	return inside ? 0.0f : vm_vec_dist_squared(&c, p0);
}

float model_find_closest_point(vec3d* outpnt, int model_num, int submodel_num, const matrix* orient,
                               const vec3d* pos, const vec3d* eye_pos)
{
	const polymodel* pm = model_get(model_num);
	const bsp_info& sm = pm->submodel[static_cast<size_t>(query_submodel(pm, submodel_num))];
	// The eye mirrored through the model origin, in the model's frame: for boxes symmetric about
	// the origin the distance is the eye's own.
	vec3d rel, local;
	vm_vec_sub(&rel, pos, eye_pos);
	vm_vec_rotate(&local, &rel, orient);
	return std::sqrt(interp_closest_dist_sq_to_box(outpnt, &local, &sm.min, &sm.max));
}

float model_find_closest_points(vec3d* outpnt1, int model_num1, int submodel_num1, const matrix* orient1,
                                const vec3d* pos1, vec3d* outpnt2, int model_num2, int submodel_num2,
                                const matrix* orient2, const vec3d* pos2)
{
	const polymodel* pm1 = model_get(model_num1);
	const polymodel* pm2 = model_get(model_num2);
	const bsp_info& sm1 = pm1->submodel[static_cast<size_t>(query_submodel(pm1, submodel_num1))];
	const bsp_info& sm2 = pm2->submodel[static_cast<size_t>(query_submodel(pm2, submodel_num2))];
	vec3d corners[8];
	model_calc_bound_box(corners, &sm2.min, &sm2.max);
	float best = FLT_MAX;
	for (const vec3d& corner : corners) {
		vec3d world, rel, local, closest;
		vm_vec_unrotate(&world, &corner, orient2);
		vm_vec_add2(&world, pos2);
		vm_vec_sub(&rel, pos1, &world);
		vm_vec_rotate(&local, &rel, orient1);
		const float d = interp_closest_dist_sq_to_box(&closest, &local, &sm1.min, &sm1.max);
		if (d < best) {
			best = d;
			*outpnt1 = closest;
			*outpnt2 = corner;
		}
	}
	return std::sqrt(best);
}

float get_model_closest_box_point_with_delta(vec3d* closest_box_point, const vec3d* start_point, int modelnum,
                                             int* is_inside, float delta)
{
	const polymodel* pm = model_get(modelnum);
	float best = FLT_MAX;
	int inside_bits = 0;
	for (int i = 0; i < 6; ++i) {
		vec3d normal = vmd_zero_vector;
		const bool at_max = (i & 1) != 0;
		normal.a1d[i / 2] = at_max ? 1.0f : -1.0f;
		const vec3d* plane_pnt = at_max ? &pm->maxs : &pm->mins;
		vec3d hit;
		// The ray runs from the point along the face's outward normal, so a positive t says that
		// the plane lies ahead and the point is on the inner side of that face. The normal has
		// length 1, which makes t a distance.
		const float t = fvi_ray_plane(&hit, plane_pnt, &normal, start_point, &normal, 0.0f);
		if (t > 0.0f) {
			inside_bits |= 1 << i;
		}
		if (std::fabs(t) < std::fabs(best)) {
			best = t;
			if (closest_box_point != nullptr) {
				vm_vec_scale_add(closest_box_point, &hit, &normal, delta);
			}
		}
	}
	// 63 is six set bits, one per face. A point exactly on a face has t = 0, leaves that bit clear
	// and so does not count as inside.
	if (is_inside != nullptr) {
		*is_inside = inside_bits == 63 ? 1 : 0;
	}
	// The sign is turned round, so a point inside gets a negative value: at (0.5, 0, 0) in a box
	// from -1 to 1, the nearest face has t = 0.5 and the result is -0.5.
	return -best;
}

// Works in the ship's own frame, where the box is aligned with the axes, and turns only the point
// back to the world. Rotating and shifting keep lengths, so the distance needs no conversion.
float get_world_closest_box_point_with_delta(vec3d* closest_box_point, const object* box_obj,
                                             const vec3d* start_point, int* is_inside, float delta)
{
	Assertion(box_obj->type == OBJ_SHIP, "The box of a ship object");
	const int modelnum = Ship_info[static_cast<size_t>(Ships[box_obj->instance].ship_info_index)].model_num;
	vec3d rel, local;
	vm_vec_sub(&rel, start_point, &box_obj->pos);
	vm_vec_rotate(&local, &rel, &box_obj->orient);
	vec3d local_box;
	const float dist = get_model_closest_box_point_with_delta(closest_box_point != nullptr ? &local_box : nullptr,
	                                                          &local, modelnum, is_inside, delta);
	if (closest_box_point != nullptr) {
		vm_vec_unrotate(closest_box_point, &local_box, &box_obj->orient);
		vm_vec_add2(closest_box_point, &box_obj->pos);
	}
	return dist;
}

vec3d submodel_get_random_point(int model_num, int submodel_num, int seed)
{
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr) {
		Assertion(false, "submodel_get_random_point called on an invalid model!");
		return vmd_zero_vector;
	}
	const bsp_collision_tree* tree = submodel_tree(pm, submodel_num);
	if (tree == nullptr || tree->n_verts <= 0) {
		Error(LOCATION, "Model %d ('%s') must have at least one point in its collision tree!", model_num,
		      pm->filename);
		return vmd_zero_vector;
	}
	// -1 asks for a fresh random point. With another seed the index depends only on the seed and
	// the point count, so a caller can get the same point again.
	if (seed == -1) {
		seed = util::Random::next();
	}
	return tree->point_list[static_cast<size_t>(static_rand(seed) % tree->n_verts)];
}

void submodel_get_cross_sectional_avg_pos(int model_num, int submodel_num, float z_slice_pos, vec3d* pos)
{
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr) {
		return;
	}
	const bsp_collision_tree* tree = submodel_tree(pm, submodel_num);
	if (tree == nullptr) {
		return;
	}
	if (tree->n_verts <= 0) {
		Error(LOCATION, "Model %d ('%s') must have at least one point from submodel_get_cross_sectional_avg_pos!",
		      model_num, pm->filename);
		*pos = vmd_zero_vector;
		return;
	}
	// A point a tenth of the model radius off the slice weighs half as much as one on it.
	const float falloff = pm->rad / 10.0f;
	vec3d sum = vmd_zero_vector;
	float total = 0.0f;
	for (int i = 0; i < tree->n_verts; ++i) {
		const vec3d& p = tree->point_list[static_cast<size_t>(i)];
		// With a radius of 100, falloff is 10, and a point 30 units off the slice weighs 1 / (3 +
		// 1) = 0.25. The added 1 keeps the divisor above zero for a point right on the slice,
		// whose weight is then 1.
		const float w = 1.0f / (std::fabs(p.xyz.z - z_slice_pos) / falloff + 1.0f);
		vm_vec_scale_add2(&sum, &p, w);
		total += w;
	}
	vm_vec_copy_scale(pos, &sum, 1.0f / total);
}

void submodel_get_cross_sectional_random_pos(int model_num, int submodel_num, float z_slice_pos, vec3d* pos)
{
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr) {
		return;
	}
	// Checked ahead of submodel_tree so that a submodel without a tree gets a log line and an
	// untouched pos, while a tree without points is an error below.
	const int sm = query_submodel(pm, submodel_num);
	if (sm < 0 || sm >= pm->n_models || pm->submodel[static_cast<size_t>(sm)].collision_tree_index < 0) {
		nprintf(("Model", "In submodel_get_cross_sectional_random_pos(), model %s does not have a collision tree!\n",
		         pm->filename));
		return;
	}
	const bsp_collision_tree* tree = submodel_tree(pm, submodel_num);
	if (tree == nullptr || tree->n_verts <= 0) {
		Error(LOCATION,
		      "Model %d ('%s') must have at least one point from submodel_get_cross_sectional_random_pos!",
		      model_num, pm->filename);
		*pos = vmd_zero_vector;
		return;
	}
	vec3d best1 = vm_vec_new(0.0f, 0.0f, 999999.0f);
	vec3d best2 = best1;
	for (int i = 0; i < 15; ++i) {
		const vec3d& p = tree->point_list[static_cast<size_t>(util::Random::next(tree->n_verts))];
		const float d = std::fabs(p.xyz.z - z_slice_pos);
		if (d < std::fabs(best1.xyz.z - z_slice_pos)) {
			best1 = p;
		} else if (d < std::fabs(best2.xyz.z - z_slice_pos)) {
			best2 = p;
		}
	}
	vm_vec_avg(pos, &best1, &best2);
}

void moldel_calc_facing_pts(vec3d* top, vec3d* bot, const vec3d* fvec, const vec3d* pos, float w, float,
                            const vec3d* Eyeposition)
{
	vec3d r, u;
	vm_vec_normalized_dir(&r, Eyeposition, pos);
	// The cross product is at right angles to both fvec and the line to the eye, so top and bot
	// span a width w that faces the viewer. fvec must not lie along that line, where the product
	// is zero and gives no direction.
	vm_vec_cross(&u, fvec, &r);
	vm_vec_normalize(&u);
	vm_vec_scale_add(top, pos, &u, w * 0.5f);
	vm_vec_scale_add(bot, pos, &u, -w * 0.5f);
}

void model_interp_edge_alpha(ubyte* param_r, ubyte* param_g, ubyte* param_b, const vec3d* pnt, const vec3d* norm,
                             float alpha, bool invert)
{
	vec3d r;
	vm_vec_normalized_dir(&r, &View_position, pnt);
	// d is 1 for a surface seen head on and 0 for one seen edge on, whichever way the normal
	// points; invert swaps the two, so the rim is bright. Head on with alpha 0.5 gives 254 * 0.5 =
	// 127. An alpha within 0 to 1 keeps the result inside a ubyte.
	const float d = std::fabs(vm_vec_dot(&r, norm));
	const float v = (invert ? 1.0f - d : d) * 254.0f;
	const ubyte c = static_cast<ubyte>(static_cast<int>(v * alpha));
	*param_r = c;
	*param_g = c;
	*param_b = c;
}
