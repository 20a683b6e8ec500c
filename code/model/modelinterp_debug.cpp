// Debug overlays of a model (pivots and boxes, paths, bay paths, dock points, the shield mesh)
// drawn in the open 3D frame, and two screen helpers of the same family.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "io/key.h"
#include "model/modelrender.h"
#include "render/3d.h"
#include "render/3ddraw.h"

namespace {

// Corner pairs of a box's 12 edges.
constexpr int Box_edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Sets the current drawing colour and leaves it set, so callers must not count on an earlier
// colour surviving.
void sphere(int r, int g, int b, const vec3d* pnt, float rad)
{
	gr_set_color(r, g, b);
	g3_draw_sphere_ez(pnt, rad);
}

// Carries its colour in a local object handed to the renderer, so unlike sphere it does not go
// through gr_set_color.
void line(int r, int g, int b, const vec3d* p0, const vec3d* p1)
{
	color clr;
	gr_init_color(&clr, r, g, b);
	g3_render_line_3d(&clr, true, p0, p1);
}

// corners must hold eight points with 0 to 3 round one face and 4 to 7 round the opposite one in
// the same order, since the last four edges join i to i + 4.
void wire_box(int r, int g, int b, const vec3d* corners)
{
	for (const auto& edge : Box_edges) {
		line(r, g, b, &corners[edge[0]], &corners[edge[1]]);
	}
}

} // namespace

// Draws in whatever frame is open, with the red sphere marking that frame's origin, so the caller
// must have moved to the submodel first. A null submodel means the whole model: there is then no
// centre to mark, and the box is worked out from mins and maxs instead of taken ready-made.
void model_draw_debug_points(const polymodel* pm, const bsp_info* submodel, uint64 flags)
{
	if (flags & MR_SHOW_OUTLINE_PLAIN) {
		return;
	}
	sphere(128, 0, 0, &vmd_zero_vector, 2.0f);
	if (submodel != nullptr) {
		// The centre of mass belongs to the model as a whole, so it is marked for a submodel
		// without a parent and not repeated on its children.
		if (submodel->parent == -1) {
			sphere(0, 128, 0, &pm->center_of_mass, 1.0f);
		}
		sphere(0, 0, 128, &submodel->geometric_center, 0.9f);
		wire_box(128, 128, 128, submodel->bounding_box);
	} else {
		vec3d corners[8];
		model_calc_bound_box(corners, &pm->mins, &pm->maxs);
		wire_box(128, 0, 0, corners);
	}
}

// Path points that serve turrets are blue and the others red, with a red line back to the previous
// point. Both the stored count and the real array size bound the loops, so the smaller of the two
// wins.
void model_draw_paths_htl(int model_num, uint64 flags)
{
	if (flags & MR_SHOW_OUTLINE_PLAIN) {
		return;
	}
	const polymodel* pm = model_get(model_num);
	if (pm->n_paths <= 0) {
		return;
	}
	// Culling is switched off after the early returns and the old setting is put back at the end,
	// so no exit leaves it changed.
	const int cull = gr_set_cull(0);
	for (int i = 0; i < pm->n_paths && static_cast<size_t>(i) < pm->paths.size(); ++i) {
		const model_path& path = pm->paths[static_cast<size_t>(i)];
		for (int j = 0; j < path.nverts && static_cast<size_t>(j) < path.verts.size(); ++j) {
			const mp_vert& v = path.verts[static_cast<size_t>(j)];
			if (v.nturrets > 0) {
				sphere(0, 0, 255, &v.pos, 0.5f);
			} else {
				sphere(255, 0, 0, &v.pos, 0.5f);
			}
			if (j > 0) {
				line(255, 0, 0, &path.verts[static_cast<size_t>(j - 1)].pos, &v.pos);
			}
		}
	}
	gr_set_cull(cull);
}

// Picks out paths whose name starts with "$bay" in any case, the same test model_set_bay_path_nums
// uses, and draws them without points. It takes no flags, so a plain outline does not suppress it.
void model_draw_bay_paths_htl(int model_num)
{
	const polymodel* pm = model_get(model_num);
	const int cull = gr_set_cull(0);
	for (int i = 0; i < pm->n_paths && static_cast<size_t>(i) < pm->paths.size(); ++i) {
		const model_path& path = pm->paths[static_cast<size_t>(i)];
		if (strnicmp(path.name, "$bay", 4) != 0) {
			continue;
		}
		// Starts at 1 because each line runs from the previous point; a path with one point draws
		// nothing.
		for (int j = 1; j < path.nverts && static_cast<size_t>(j) < path.verts.size(); ++j) {
			line(0, 255, 255, &path.verts[static_cast<size_t>(j - 1)].pos, &path.verts[static_cast<size_t>(j)].pos);
		}
	}
	gr_set_cull(cull);
}

void model_draw_dock_points_htl(int model_num)
{
	const polymodel* pm = model_get(model_num);
	const int cull = gr_set_cull(0);
	for (int i = 0; i < pm->n_docks && static_cast<size_t>(i) < pm->docking_bays.size(); ++i) {
		const dock_bay& bay = pm->docking_bays[static_cast<size_t>(i)];
		for (int j = 0; j < bay.num_slots && j < MAX_DOCK_SLOTS; ++j) {
			vec3d tip;
			vm_vec_scale_add(&tip, &bay.pnt[j], &bay.norm[j], 10.0f);
			sphere(0, 255, 0, &bay.pnt[j], 2.0f);
			line(0, 255, 0, &bay.pnt[j], &tip);
		}
	}
	gr_set_cull(cull);
}

// Draws the edges of shield triangles that face the viewer. The facing test works in the open
// frame, so the model's own frame must still be current.
void model_render_shields(const polymodel* pm, uint64 flags)
{
	if (flags & MR_SHOW_OUTLINE_PLAIN) {
		return;
	}
	const shield_info& shield = pm->shield;
	for (int i = 0; i < shield.ntris && static_cast<size_t>(i) < shield.tris.size(); ++i) {
		const shield_tri& tri = shield.tris[static_cast<size_t>(i)];
		bool valid = true;
		// A triangle with one bad vertex index is skipped whole; the check comes before the facing
		// test because that test already reads vertex 0.
		for (const int v : tri.verts) {
			valid = valid && v >= 0 && v < shield.nverts && static_cast<size_t>(v) < shield.verts.size();
		}
		if (!valid || !g3_check_normal_facing(&shield.verts[static_cast<size_t>(tri.verts[0])].pos, &tri.norm)) {
			continue;
		}
		for (int k = 0; k < 3; ++k) {
			// The remainder closes the loop: k of 0, 1 and 2 gives the edges 0-1, 1-2 and 2-0.
			line(0, 0, 200, &shield.verts[static_cast<size_t>(tri.verts[k])].pos,
			     &shield.verts[static_cast<size_t>(tri.verts[(k + 1) % 3])].pos);
		}
	}
}

// Opens a frame at the submodel's offset, recurses into its children and closes the frame again,
// so offsets add up down the tree. The range check returns before the frame is opened, which keeps
// starts and ends paired.
void model_render_debug_children(const polymodel* pm, int mn, int detail_level, uint64 flags)
{
	if (mn < 0 || mn >= pm->n_models) {
		mprintf(("Submodel %d of model %s is out of range for debug drawing\n", mn, pm->filename));
		return;
	}
	const bsp_info& sm = pm->submodel[static_cast<size_t>(mn)];
	// The identity matrix means submodels are shown in their unrotated rest position.
	g3_start_instance_matrix(&sm.offset, &vmd_identity_matrix, true);
	if (flags & 0x1) {
		model_draw_debug_points(pm, &sm, flags);
	}
	for (int child = sm.first_child; child >= 0 && child < pm->n_models;
	     child = pm->submodel[static_cast<size_t>(child)].next_sibling) {
		model_render_debug_children(pm, child, detail_level, flags);
	}
	g3_done_instance(true);
}

// Opens the model's frame, shifts it if the model is autocentred, draws the overlays asked for and
// then undoes everything. Frames nest, so each start needs its own g3_done_instance, and a new
// early return would have to close them and restore the z-buffer mode.
void model_render_debug(int model_num, const matrix* orient, const vec3d* pos, uint64 flags, uint debug_flags,
                        int objnum, int detail_level_locked)
{
	const polymodel* pm = model_get(model_num);
	g3_start_instance_matrix(pos, orient, true);
	// Drawn before any autocentre shift, so this sphere sits on the model's own origin.
	if ((debug_flags & MR_DEBUG_RADIUS) && !(flags & MR_SHOW_OUTLINE_PLAIN)) {
		sphere(0, 64, 0, &vmd_zero_vector, pm->rad);
	}
	const float depth = model_render_determine_depth(objnum, model_num, orient, pos, detail_level_locked);
	const int detail = model_render_determine_detail(depth, model_num, detail_level_locked);
	vec3d shift;
	const bool centred = model_render_determine_autocenter(&shift, pm, detail, flags);
	if (centred) {
		g3_start_instance_matrix(&shift, nullptr, true);
	}
	const int old_mode = gr_zbuffer_set(ZBUFFER_TYPE_WRITE);
	const int root = pm->detail[detail];
	if (root >= 0 && root < pm->n_models) {
		// The walk begins at the root's children; the root itself gets its points in the
		// MR_DEBUG_POINTS block below.
		for (int child = pm->submodel[static_cast<size_t>(root)].first_child; child >= 0 && child < pm->n_models;
		     child = pm->submodel[static_cast<size_t>(child)].next_sibling) {
			model_render_debug_children(pm, child, detail, flags);
		}
	}
	if (debug_flags & MR_DEBUG_POINTS) {
		model_draw_debug_points(pm, nullptr, flags);
		if (root >= 0 && root < pm->n_models) {
			model_draw_debug_points(pm, &pm->submodel[static_cast<size_t>(root)], flags);
		}
		if (pm->flags & PM_FLAG_AUTOCENTER) {
			sphere(255, 255, 255, &pm->autocenter, pm->rad / 4.5f);
		}
	}
	if (debug_flags & MR_DEBUG_SHIELDS) {
		model_render_shields(pm, flags);
	}
	if (debug_flags & MR_DEBUG_PATHS) {
		model_draw_paths_htl(model_num, flags);
	}
	if (debug_flags & MR_DEBUG_BAY_PATHS) {
		model_draw_bay_paths_htl(model_num);
	}
	if (debug_flags & MR_DEBUG_DOCK_POINTS) {
		model_draw_dock_points_htl(model_num);
	}
	if (centred) {
		g3_done_instance(true);
	}
	g3_done_instance(true);
	gr_zbuffer_set(old_mode);
}

// Returns 0 when the box is wholly off screen, 1 when it is wholly on and 2 when it may be partly
// on. Holding left shift skips the test and reports 1.
int interp_box_offscreen(const vec3d* min, const vec3d* max)
{
	if (key_is_pressed(KEY_LSHIFT)) {
		return 1;
	}
	vec3d corners[8];
	model_calc_bound_box(corners, min, max);
	ubyte codes_and = 0xff;
	ubyte codes_or = 0;
	for (const vec3d& c : corners) {
		vertex v{};
		const ubyte codes = g3_rotate_vertex(&v, &c);
		codes_and &= codes;
		codes_or |= codes;
	}
	// A bit left in codes_and means all eight corners lie beyond the same screen side. Corners
	// that are off on different sides leave it 0, and the box counts as 2, since its middle may
	// still show.
	if (codes_and) {
		return 0;
	}
	return codes_or ? 2 : 1;
}

// Fills v, which must have room for four vertices, with a square turned by angle about pnt, all at
// the depth of pnt. Returns 1 when all four corners are off the same side of the screen, otherwise
// 0.
int model_get_rotated_bitmap_points(vertex* pnt, float angle, float rad, vertex* v)
{
	Assertion(G3_count == 1, "A 3D frame is open");
	const float sa = std::sin(angle);
	const float ca = std::cos(angle);
	const float px = pnt->world.xyz.x;
	const float py = pnt->world.xyz.y;
	const float pz = pnt->world.xyz.z;
	// Top-left, top-right, bottom-right, bottom-left for angle 0.
	const float corners[4][2] = {{-rad, rad}, {rad, rad}, {rad, -rad}, {-rad, -rad}};
	const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
	ubyte codes_and = 0xff;
	for (int i = 0; i < 4; ++i) {
		// A plain turn in the x-y plane: at a quarter turn the sine is 1 and the cosine 0, so the
		// corner (-rad, rad) lands on (-rad, -rad).
		const float x = corners[i][0] * ca - corners[i][1] * sa;
		const float y = corners[i][0] * sa + corners[i][1] * ca;
		v[i] = vertex{};
		v[i].world.xyz.x = px + x * Matrix_scale.xyz.x;
		v[i].world.xyz.y = py + y * Matrix_scale.xyz.y;
		v[i].world.xyz.z = pz;
		v[i].texture_position.u = uvs[i][0];
		v[i].texture_position.v = uvs[i][1];
		g3_code_vertex(&v[i]);
		codes_and &= v[i].codes;
		g3_project_vertex(&v[i]);
		v[i].screen.w = 1.0f / std::max(pz - rad / 4.0f, 0.0f);
	}
	return codes_and ? 1 : 0;
}
