/*
 * Builds a drawable, collidable one-submodel model in memory, without going through a model file.
 * The mesh is turned into a BSP block, which feeds both the collision tree and the submodel's own
 * copy of the data, while bounds and radii are measured from the vertices. The optional shield is
 * added before the model is put into its slot, and the vertex buffers are built last. The slot
 * then owns the model.
 */
#include "model_helpers.h"

#include <cmath>

#include "model/modelcollide_internal.h"

namespace model_test {

polymodel* install_mesh_model(int slot, const qmf::mesh& hull, float shield_half)
{
	const qmf::bytes bsp = qmf::bsp_new(hull);
	// A fixture set up twice replaces its model rather than leaking it.
	if (Polygon_models[slot] != nullptr) {
		model_unload(slot, 1);
	}
	auto* pm = new polymodel();
	pm->id = slot;
	pm->version = 2200;
	std::snprintf(pm->filename, sizeof(pm->filename), "test%d.qmf", slot);
	pm->n_models = 1;
	pm->submodel.reset(1);
	bsp_info& sm = pm->submodel[0];
	std::strcpy(sm.name, "hull");
	// No textures are loaded here; the hull must still collide.
	sm.flags.set(Model::Submodel_flags::Collide_invisible);
	// The bounds start inside out, so the first vertex replaces both ends.
	vec3d mn = {{{1e30f, 1e30f, 1e30f}}}, mx = {{{-1e30f, -1e30f, -1e30f}}};
	float rad = 0.0f;
	for (const qmf::vec& v : hull.verts) {
		for (int a = 0; a < 3; ++a) {
			mn.a1d[a] = std::min(mn.a1d[a], v[a]);
			mx.a1d[a] = std::max(mx.a1d[a], v[a]);
		}
		rad = std::max(rad, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
	}
	// Half the shortest side: 10 for a box of half extent 10, and 0 for a flat grid.
	pm->core_radius = std::min({mx.xyz.x - mn.xyz.x, mx.xyz.y - mn.xyz.y, mx.xyz.z - mn.xyz.z}) / 2.0f;
	sm.min = pm->mins = mn;
	sm.max = pm->maxs = mx;
	sm.rad = pm->rad = rad * 1.001f;
	pm->n_detail_levels = 1;
	pm->detail[0] = 0;
	sm.collision_tree_index = model_create_bsp_collision_tree();
	model_collide_parse_bsp(model_get_bsp_collision_tree(sm.collision_tree_index), bsp.data(),
	                        static_cast<int>(bsp.size()), pm->version);
	sm.num_polys = static_cast<int>(hull.polys.size());
	sm.bsp_data.reset(bsp.size());
	std::memcpy(sm.bsp_data.data(), bsp.data(), bsp.size());
	sm.bsp_data_size = static_cast<int>(bsp.size());
	set_box_shield(pm, shield_half);
	Polygon_models[slot] = pm;
	create_vertex_buffer(pm, model_read_deferred_tasks());
	return pm;
}

void set_box_shield(polymodel* pm, float shield_half)
{
	// Clearing comes first, so a second call replaces the shield instead of adding to it. With 0
	// the shield goes, but bounds it had widened stay as they are.
	pm->shield = shield_info();
	if (shield_half > 0.0f) {
		const qmf::shield s = qmf::box_shield(shield_half);
		pm->shield.nverts = static_cast<int>(s.verts.size());
		pm->shield.ntris = static_cast<int>(s.tris.size());
		for (const qmf::vec& v : s.verts) {
			shield_vertex sv;
			sv.pos = {{{v[0], v[1], v[2]}}};
			pm->shield.verts.push_back(sv);
		}
		for (const auto& t : s.tris) {
			shield_tri st;
			for (int k = 0; k < 3; ++k) {
				st.verts[k] = t[static_cast<size_t>(k)];
				st.neighbors[k] = -1;
			}
			const vec3d* a = &pm->shield.verts[static_cast<size_t>(t[0])].pos;
			const vec3d* b = &pm->shield.verts[static_cast<size_t>(t[1])].pos;
			const vec3d* c = &pm->shield.verts[static_cast<size_t>(t[2])].pos;
			vm_vec_normal(&st.norm, a, b, c);
			pm->shield.tris.push_back(st);
		}
		// The corner of a cube lies at the square root of 3 times its half extent: a half extent
		// of 10 gives about 17.34 with the small margin.
		const float r = shield_half * 1.7321f * 1.001f;
		pm->rad = std::max(pm->rad, r);
		for (int a = 0; a < 3; ++a) {
			pm->mins.a1d[a] = std::min(pm->mins.a1d[a], -shield_half);
			pm->maxs.a1d[a] = std::max(pm->maxs.a1d[a], shield_half);
		}
	}
}

} // namespace model_test
