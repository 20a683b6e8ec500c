// Model collision: the query front end, submodel walk, collision trees with their face and
// moving-sphere tests, and the shield tests.

#include <atomic>
#include <cmath>
#include <mutex>
#include <xmmintrin.h>
#include <emmintrin.h>

#include "math/fvi.h"
#include "model/model.h"
#include "model/modelcollide_internal.h"
#include "model/modelread_internal.h"
#include "render/3d.h"
#include "tracing/tracing.h"

using modelread::read_float;
using modelread::read_int;
using modelread::read_vec;

// ---- Building trees -----------------------------------------------------------------------------

namespace {

// Reads the polygon chunk at p into one new leaf, appending its corners to verts and its centre to
// poly_centers. The points must already be in the tree, since the centre is averaged from them.
// One push to each list per call keeps leaves and poly_centers matched by index.
void fill_leaf(bsp_collision_tree* tree, std::vector<bsp_collision_leaf>& leaves, std::vector<model_tmap_vert>& verts,
               const ubyte* p, int kind)
{
	bsp_collision_leaf leaf;
	leaf.vert_start = static_cast<int>(verts.size());
	int n;
	const ubyte* corners;
	// Corner records differ by kind: here 16 bytes with 32-bit indices, below 12 bytes with 16-bit
	// indices, or 4 bytes and no texture coordinates for a flat polygon.
	if (kind == OP_TMAP2POLY) {
		n = read_int(p + 48);
		leaf.tmap_num = static_cast<ubyte>(read_int(p + 44));
		leaf.plane_norm = read_vec(p + 32);
		corners = p + 52;
		for (int i = 0; i < n; ++i) {
			model_tmap_vert v;
			std::memcpy(&v.vertnum, corners + 16 * i, 4);
			std::memcpy(&v.normnum, corners + 16 * i + 4, 4);
			v.u = read_float(corners + 16 * i + 8);
			v.v = read_float(corners + 16 * i + 12);
			verts.push_back(v);
		}
	} else {
		n = read_int(p + 36);
		leaf.plane_norm = read_vec(p + 8);
		corners = p + 44;
		const bool flat = kind == OP_FLATPOLY;
		// Flat polygons have no texture slot; 255 stands in, and model_collide_bsp_poly takes a
		// value of MAX_MODEL_TEXTURES or more to mean flat.
		leaf.tmap_num = flat ? 255 : static_cast<ubyte>(read_int(p + 40));
		for (int i = 0; i < n; ++i) {
			model_tmap_vert v;
			ushort vn, nn;
			std::memcpy(&vn, corners + (flat ? 4 : 12) * i, 2);
			std::memcpy(&nn, corners + (flat ? 4 : 12) * i + 2, 2);
			v.vertnum = vn;
			if (!flat) {
				v.normnum = nn;
				v.u = read_float(corners + 12 * i + 4);
				v.v = read_float(corners + 12 * i + 8);
			}
			verts.push_back(v);
		}
	}
	leaf.num_verts = static_cast<ubyte>(n);
	vec3d centre = vmd_zero_vector;
	for (int i = 0; i < n; ++i) {
		vm_vec_add2(&centre, &tree->point_list[verts[static_cast<size_t>(leaf.vert_start + i)].vertnum]);
	}
	// With no corners the division is skipped and the centre stays at the origin.
	if (n > 0) {
		vm_vec_scale(&centre, 1.0f / static_cast<float>(n));
	}
	tree->poly_centers.push_back(centre);
	leaves.push_back(leaf);
}

} // namespace

// Rebuilds the tree in place from a model's BSP bytes, which must begin with the points chunk. It
// reads the points, turns chunks into nodes level by level, works out missing boxes from the
// children up, then renumbers the nodes in visiting order. Null or too short data leaves an empty
// tree.
void model_collide_parse_bsp(bsp_collision_tree* tree, const ubyte* bsp_data, int bsp_size, int version)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::ModelParseBSPTree);
	// The used mark belongs to the tree's slot, not its contents, so it is carried across the
	// reset.
	const bool used = tree->used;
	*tree = bsp_collision_tree();
	tree->used = used;
	if (bsp_data == nullptr || bsp_size < 20) {
		return;
	}
	Assertion(read_int(bsp_data) == OP_DEFPOINTS, "chunk_type == OP_DEFPOINTS");
	const int dsize = read_int(bsp_data + 4);
	const int n = read_int(bsp_data + 8);
	const int data_off = read_int(bsp_data + 16);
	const ubyte* v = bsp_data + data_off;
	for (int i = 0; i < n; ++i) {
		tree->point_list.push_back(read_vec(v));
		// The count bytes from offset 20 tell how many more vectors follow each point. A count of
		// 3 steps over 12 * (1 + 3) = 48 bytes to reach the next point.
		v += 12 * (1 + bsp_data[20 + i]);
	}
	tree->n_verts = n;
	// The first node chunk starts right after the points chunk, at dsize. If that is already the
	// end of the data, the tree keeps its points but gets no nodes.
	if (n == 0 || dsize >= bsp_size) {
		return;
	}
	// nodes, stands_for and has_box run in parallel: entry i is a node, the byte offset of its
	// chunk, and whether its box is known.
	std::vector<bsp_collision_node> nodes(1);
	std::vector<int> stands_for{dsize};
	std::vector<bool> has_box(1, false);
	std::vector<bsp_collision_leaf> leaves;
	std::vector<model_tmap_vert> verts;
	// The size is read again on each pass because children are appended as their parents are
	// handled. A child therefore has a higher index than its parent, which the box pass below
	// relies on.
	for (size_t i = 0; i < nodes.size(); ++i) {
		const ubyte* p = bsp_data + stands_for[i];
		const int kind = read_int(p);
		// The offset is relative to the current chunk. Zero, or an offset leading to an OP_EOF
		// chunk, means no child and gives -1.
		auto add_child = [&](int rel) {
			if (rel == 0 || read_int(p + rel) == OP_EOF) {
				return -1;
			}
			nodes.emplace_back();
			stands_for.push_back(static_cast<int>(p - bsp_data) + rel);
			has_box.push_back(false);
			return static_cast<int>(nodes.size()) - 1;
		};
		switch (kind) {
		case OP_SORTNORM: {
			// For older versions has_box stays false, which leaves the box to be worked out from
			// the children later.
			if (version >= 2000) {
				nodes[i].min = read_vec(p + 56);
				nodes[i].max = read_vec(p + 68);
				has_box[i] = true;
			}
			// add_child can reallocate nodes, so its result goes into a local and nodes[i] is
			// looked up again afterwards.
			const int front = add_child(read_int(p + 36));
			const int back = add_child(read_int(p + 40));
			nodes[i].front = front;
			nodes[i].back = back;
			break;
		}
		case OP_SORTNORM2: {
			nodes[i].min = read_vec(p + 16);
			nodes[i].max = read_vec(p + 28);
			has_box[i] = true;
			const int front = add_child(read_int(p + 8));
			const int back = add_child(read_int(p + 12));
			nodes[i].front = front;
			nodes[i].back = back;
			break;
		}
		case OP_BOUNDBOX: {
			nodes[i].min = read_vec(p + 8);
			nodes[i].max = read_vec(p + 20);
			has_box[i] = true;
			// The polygons of a box chunk follow it directly. The loop gathers them until another
			// kind of chunk turns up or fewer than 8 bytes remain.
			const ubyte* q = p + read_int(p + 4);
			int first = -1;
			while (q + 8 <= bsp_data + bsp_size) {
				const int k = read_int(q);
				if (k != OP_FLATPOLY && k != OP_TMAPPOLY) {
					break;
				}
				// Polygons are chained through next before the new leaf is pushed, so size() is
				// the index it will get. With 5 leaves present and three polygons to read, first
				// is 5 and the links run 5 to 6 to 7.
				if (first < 0) {
					first = static_cast<int>(leaves.size());
				} else {
					leaves.back().next = static_cast<int>(leaves.size());
				}
				fill_leaf(tree, leaves, verts, q, k);
				q += read_int(q + 4);
			}
			nodes[i].leaf = first;
			break;
		}
		// This chunk is box and polygon in one, so the node gets its box and a single leaf from
		// the same bytes.
		case OP_TMAP2POLY:
			nodes[i].min = read_vec(p + 8);
			nodes[i].max = read_vec(p + 20);
			has_box[i] = true;
			nodes[i].leaf = static_cast<int>(leaves.size());
			fill_leaf(tree, leaves, verts, p, kind);
			break;
		default:
			// Any other kind at a node position carries nothing to test; its box stays empty.
			break;
		}
	}
	// Old sort nodes carry no box: they get the union of their children's, which are numbered later.
	for (size_t i = nodes.size(); i-- > 0;) {
		// Going from the last node to the first means both children's boxes are settled before
		// their parent needs them.
		if (has_box[i]) {
			continue;
		}
		bool any = false;
		for (const int c : {nodes[i].front, nodes[i].back}) {
			if (c < 0 || !has_box[static_cast<size_t>(c)]) {
				continue;
			}
			if (!any) {
				nodes[i].min = nodes[static_cast<size_t>(c)].min;
				nodes[i].max = nodes[static_cast<size_t>(c)].max;
				any = true;
			} else {
				for (int a = 0; a < 3; ++a) {
					nodes[i].min.a1d[a] = std::min(nodes[i].min.a1d[a], nodes[static_cast<size_t>(c)].min.a1d[a]);
					nodes[i].max.a1d[a] = std::max(nodes[i].max.a1d[a], nodes[static_cast<size_t>(c)].max.a1d[a]);
				}
			}
		}
		has_box[i] = any;
		if (!any) {
			// A box no ray enters.
			nodes[i].min = {{{1.0f, 1.0f, 1.0f}}};
			nodes[i].max = {{{-1.0f, -1.0f, -1.0f}}};
		}
	}
	// Stored in the order the walk visits them (each node, then its back subtree, then its front),
	// so that a query reads the tree front to back instead of leaping across it.
	std::vector<bsp_collision_node> ordered;
	ordered.reserve(nodes.size());
	std::vector<int> renumbered(nodes.size(), -1);
	std::vector<int> pending{0};
	while (!pending.empty()) {
		const int old_index = pending.back();
		pending.pop_back();
		renumbered[static_cast<size_t>(old_index)] = static_cast<int>(ordered.size());
		ordered.push_back(nodes[static_cast<size_t>(old_index)]);
		const bsp_collision_node& n = nodes[static_cast<size_t>(old_index)];
		// A node with a leaf ends the walk there, so no children are queued for it.
		if (n.leaf < 0) {
			// The list is a stack, so the front child is pushed first to be taken last. A root 0
			// with front 1 and back 2 is stored as 0, 2, 1, making the new numbers 0, 2 and 1 for
			// old nodes 0, 1 and 2.
			if (n.front >= 0) {
				pending.push_back(n.front);
			}
			if (n.back >= 0) {
				pending.push_back(n.back);
			}
		}
	}
	// Links still hold old indices here. They can be translated only after the whole order is
	// known, because a front child's number depends on the size of the back subtree.
	for (bsp_collision_node& n : ordered) {
		n.back = n.back >= 0 ? renumbered[static_cast<size_t>(n.back)] : -1;
		n.front = n.front >= 0 ? renumbered[static_cast<size_t>(n.front)] : -1;
	}
	tree->node_list = std::move(ordered);
	tree->n_nodes = static_cast<int>(tree->node_list.size());
	// Leaves keep the order they were read in, so the leaf indices held by the nodes need no
	// translation. The counts are taken from the tree's own lists, after the moves.
	tree->leaf_list = std::move(leaves);
	tree->n_leaves = static_cast<int>(tree->leaf_list.size());
	tree->vert_list = std::move(verts);
}

// ---- Queries ------------------------------------------------------------------------------------

namespace {

// Each thread counts its own queries, so the collision workers never share a counter line.
struct call_counter {
	// Only the owning thread adds to it; the atomic lets model_collide_call_count read it from
	// another thread, and no other data depends on its order.
	std::atomic<uint64> calls{0};
	call_counter()
	{
		const std::lock_guard<std::mutex> lock(mutex());
		all().push_back(this);
	}
	// Folds the ending thread's count into retired and drops the pointer under one lock, so a
	// reader sees the count exactly once and the total does not fall.
	~call_counter()
	{
		const std::lock_guard<std::mutex> lock(mutex());
		retired() += calls.load(std::memory_order_relaxed);
		auto& list = all();
		list.erase(std::remove(list.begin(), list.end(), this), list.end());
	}
	// The shared state sits in function-local statics, which are built on first use and so exist
	// by the time any thread's counter registers.
	static std::mutex& mutex()
	{
		static std::mutex m;
		return m;
	}
	static std::vector<call_counter*>& all()
	{
		static std::vector<call_counter*> v;
		return v;
	}
	static uint64& retired()
	{
		static uint64 n = 0;
		return n;
	}
};
thread_local call_counter Num_fvi;

// The running query of this thread.
struct query_state {
	mc_info* Mc = nullptr;
	const polymodel* Mc_pm = nullptr;
	const polymodel_instance* Mc_pmi = nullptr;
	// Orientation and origin of the submodel being tested, in the world of the caller's p0 and p1.
	// mc_check_subobj replaces them as it goes down to each child.
	matrix Mc_orient = vmd_identity_matrix;
	vec3d Mc_base = vmd_zero_vector;
	// The path's ends in the frame of the submodel being tested, recomputed for each submodel.
	vec3d Mc_p0 = vmd_zero_vector;
	vec3d Mc_p1 = vmd_zero_vector;
	// Runs from Mc_p0 to Mc_p1 without being normalised, so a hit at t = 1 lies at the path's end.
	vec3d Mc_direction = vmd_zero_vector;
	// Length of the path. Rotating and moving the path does not change it, so it is worked out
	// once per query.
	float Mc_mag = 0.0f;
	int Mc_submodel = -1;
};
thread_local query_state Q;

// Adds to both lists together, keeping them the same length. The points are in the submodel's
// frame until model_collide converts them.
void record_all(const vec3d& point)
{
	if (Q.Mc->flags & MC_ALL_HITS) {
		Q.Mc->hit_points_all.push_back(point);
		Q.Mc->hit_submodels_all.push_back(Q.Mc_submodel);
	}
}

// Reads -1 for a slot out of range, which covers the -1 passed for flat polygons and shield
// triangles.
int base_texture(int tmap_num)
{
	if (tmap_num < 0 || tmap_num >= MAX_MODEL_TEXTURES) {
		return -1;
	}
	return Q.Mc_pm->maps[tmap_num].textures[TM_BASE].GetTexture();
}

// Tests a ray or segment against one polygon: where the path meets the plane, whether that is
// nearer than the best hit, then whether the point lies inside the outline. Without MC_ALL_HITS,
// polygons facing along the path are skipped.
void mc_check_face(int nv, const vec3d* const* verts, const vec3d* plane_pnt, const vec3d* plane_norm,
                   const uv_pair* uvl_list, int tmap_num, const bsp_collision_leaf* leaf)
{
	mc_info* mc = Q.Mc;
	const bool all = (mc->flags & MC_ALL_HITS) != 0;
	if (!all && vm_vec_dot(&Q.Mc_direction, plane_norm) > 0.0f) {
		return;
	}
	vec3d hit;
	// t counts in path lengths: a segment 10 units long that meets the plane after 4 units gives
	// 0.4. Beyond 1 the segment has ended, and only MC_RAY accepts the hit.
	const float t = fvi_ray_plane(&hit, plane_pnt, plane_norm, &Q.Mc_p0, &Q.Mc_direction, 0.0f);
	if (t < 0.0f || (!(mc->flags & MC_RAY) && t > 1.0f)) {
		return;
	}
	// Of two faces at the same distance the one tested first stays the result, so the order of the
	// tree walk matters.
	if (!all && mc->num_hits > 0 && t >= mc->hit_dist) {
		return;
	}
	vm_vec_scale_add(&hit, &Q.Mc_p0, &Q.Mc_direction, t);
	float u = 0.0f, v = 0.0f;
	if (!fvi_point_face(&hit, nv, verts, plane_norm, &u, &v, uvl_list)) {
		return;
	}
	mc->hit_dist = t;
	mc->hit_point = hit;
	mc->hit_submodel = Q.Mc_submodel;
	mc->hit_normal = *plane_norm;
	record_all(hit);
	if (uvl_list != nullptr) {
		mc->hit_u = u;
		mc->hit_v = v;
		mc->hit_bitmap = base_texture(tmap_num);
	}
	mc->f_poly = nullptr;
	mc->t_poly = nullptr;
	// Points into the tree's leaf list, so it is good only as long as that tree is neither rebuilt
	// nor freed.
	mc->bsp_leaf = leaf;
	++mc->num_hits;
}

// True when the query recorded a hit on this face (face or edge).
bool mc_check_sphereline_face(int nv, const vec3d* const* verts, const vec3d* plane_pnt, const vec3d* plane_norm,
                              const uv_pair* uvl_list, int tmap_num, const bsp_collision_leaf* leaf)
{
	mc_info* mc = Q.Mc;
	const bool all = (mc->flags & MC_ALL_HITS) != 0;
	if (!all && vm_vec_dot(&Q.Mc_direction, plane_norm) > 0.0f) {
		return false;
	}
	vec3d contact = vmd_zero_vector;
	float face_t = 0.0f, delta_t = 0.0f;
	// face_t is when the sphere first touches the plane and delta_t how long it goes on crossing
	// it, both in path lengths.
	if (!fvi_sphere_plane(&contact, &Q.Mc_p0, &Q.Mc_direction, mc->radius, plane_norm, plane_pnt, &face_t, &delta_t)) {
		return false;
	}
	bool check_face = true, check_edge = true;
	if (face_t > 1.0f) {
		return false;
	}
	// The sphere already touched the plane at the start, so only its edges can be met now. With
	// face_t -0.2 and delta_t 0.5 the crossing lasts until 0.3 and edges are tested; with delta_t
	// 0.1 it is over and nothing is.
	if (face_t < 0.0f) {
		check_face = false;
		if (face_t + delta_t < 0.0f) {
			check_edge = false;
		}
	}
	if (!all && mc->num_hits > 0 && face_t >= mc->hit_dist) {
		check_face = false;
	}
	if (check_face) {
		// Touching exactly at the start, the contact point is the sphere's centre dropped straight
		// onto the plane.
		if (face_t == 0.0f) {
			vm_project_point_onto_plane(&contact, &Q.Mc_p0, plane_norm, plane_pnt);
		}
		float u = 0.0f, v = 0.0f;
		if (fvi_point_face(&contact, nv, verts, plane_norm, &u, &v, uvl_list)) {
			mc->hit_dist = face_t;
			mc->hit_point = contact;
			mc->hit_submodel = Q.Mc_submodel;
			mc->hit_normal = *plane_norm;
			mc->edge_hit = false;
			record_all(contact);
			if (uvl_list != nullptr) {
				mc->hit_u = u;
				mc->hit_v = v;
				mc->hit_bitmap = base_texture(tmap_num);
			}
			mc->f_poly = nullptr;
			mc->t_poly = nullptr;
			mc->bsp_leaf = leaf;
			++mc->num_hits;
			return true;
		}
	}
	// Reached when the plane contact was ruled out or fell outside the outline; the sphere may
	// still brush an edge.
	if (!check_edge) {
		return false;
	}
	vec3d edge_point;
	float t = 0.0f;
	if (!fvi_polyedge_sphereline(&edge_point, &Q.Mc_p0, &Q.Mc_direction, mc->radius, nv, verts, &t)) {
		return false;
	}
	Assertion(t >= 0.0f, "sphere_time >= 0.0f");
	if (all || mc->num_hits == 0 || t < mc->hit_dist) {
		mc->hit_dist = t;
		mc->hit_point = edge_point;
		mc->hit_normal = *plane_norm;
		mc->hit_submodel = Q.Mc_submodel;
		mc->edge_hit = true;
		record_all(edge_point);
		mc->hit_bitmap = base_texture(tmap_num);
		mc->f_poly = nullptr;
		mc->t_poly = nullptr;
		++mc->num_hits;
		return true;
	}
	// An edge contact farther than the best hit still counts in num_hits, but false tells the
	// caller that the stored result did not change.
	++mc->num_hits;
	return false;
}

// Tests the chain of polygons that starts at leaf_index against the running query, following next
// until it goes negative.
void model_collide_bsp_poly(const bsp_collision_tree* tree, int leaf_index)
{
	// Faces without a base texture are tested if either the query or the submodel itself asks for
	// it.
	const bool invisible_ok = (Q.Mc->flags & MC_INVISIBLE_FACES) ||
	                          Q.Mc_pm->submodel[Q.Mc_submodel].flags[Model::Submodel_flags::Collide_invisible];
	for (int li = leaf_index; li >= 0;) {
		const bsp_collision_leaf& leaf = tree->leaf_list[static_cast<size_t>(li)];
		const bool flat = leaf.tmap_num >= MAX_MODEL_TEXTURES;
		if (!flat && !invisible_ok && base_texture(leaf.tmap_num) < 0) {
			return;
		}
		const vec3d* points[TMAP_MAX_VERTS];
		uv_pair uvs[TMAP_MAX_VERTS];
		// The corner arrays are of fixed size, so a polygon with more corners is cut to
		// TMAP_MAX_VERTS.
		const int nv = std::min<int>(leaf.num_verts, TMAP_MAX_VERTS);
		for (int i = 0; i < nv; ++i) {
			const model_tmap_vert& c = tree->vert_list[static_cast<size_t>(leaf.vert_start + i)];
			points[i] = &tree->point_list[c.vertnum];
			uvs[i].u = c.u;
			uvs[i].v = c.v;
		}
		// A flat polygon passes no texture coordinates, so a face hit on it leaves hit_u, hit_v
		// and hit_bitmap as they were.
		const uv_pair* uv = flat ? nullptr : uvs;
		const int slot = flat ? -1 : leaf.tmap_num;
		if (Q.Mc->flags & MC_MOVING_SPHERE) {
			mc_check_sphereline_face(nv, points, points[0], &leaf.plane_norm, uv, slot, &leaf);
		} else {
			mc_check_face(nv, points, points[0], &leaf.plane_norm, uv, slot, &leaf);
		}
		li = leaf.next;
	}
}

// The query's path held in registers for the tree walk, with a lane 3 that always counts as inside.
struct box_walk {
	const bsp_collision_tree* tree;
	__m128 p0;
	__m128 dir;
	__m128 grow; // the moving sphere's radius, else 0
	vec3d p0_vec;
	float mag;
	bool grown;
	bool ray;
	// A closest-hit ray or segment: a box the path enters only past the best hit so far holds no
	// nearer face.
	bool prune;
	const mc_info* mc;
};

// fvi_ray_boundingbox on three lanes at once: the same operations on each axis, so the same answers
// and the same entry point, without its branches.
inline bool walk_box_test(const box_walk& w, const bsp_collision_node& node, vec3d* entry, float* entry_t)
{
	// The four-float load reaches past a three-float vector, so the mask clears lane 3. The
	// arguments run from lane 3 down to lane 0.
	const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
	__m128 mn = _mm_and_ps(_mm_loadu_ps(&node.min.xyz.x), xyz);
	__m128 mx = _mm_and_ps(_mm_loadu_ps(&node.max.xyz.x), xyz);
	if (w.grown) {
		mn = _mm_sub_ps(mn, w.grow);
		mx = _mm_add_ps(mx, w.grow);
	}
	const __m128 below = _mm_cmplt_ps(w.p0, mn);
	// An axis already below the box is kept from also counting as above. In an inverted box from 1
	// to -1, a start at 0 is on both sides and is treated as below.
	const __m128 above = _mm_andnot_ps(below, _mm_cmpgt_ps(w.p0, mx));
	const int outside = _mm_movemask_ps(_mm_or_ps(below, above)) & 7;
	if (outside == 0) {
		*entry = w.p0_vec;
		*entry_t = 0.0f;
		return true;
	}
	// Per axis, the side the path would have to cross: the minimum when below, the maximum when
	// above, 0 when already between them.
	const __m128 candidate = _mm_or_ps(_mm_and_ps(below, mn), _mm_and_ps(above, mx));
	const __m128 moving = _mm_cmpneq_ps(w.dir, _mm_setzero_ps());
	const __m128 use = _mm_and_ps(_mm_or_ps(below, above), moving);
	// Axes that are inside or not moving get -1. The division may still run by zero in those
	// lanes, but the mask throws its result away.
	const __m128 t = _mm_or_ps(_mm_and_ps(use, _mm_div_ps(_mm_sub_ps(candidate, w.p0), w.dir)),
	                           _mm_andnot_ps(use, _mm_set1_ps(-1.0f)));
	alignas(16) float tv[4];
	_mm_store_ps(tv, t);
	// The box is entered when the last outside axis comes into range, so the largest time wins.
	// Times of 0.2, 0.5 and -1 pick the second axis.
	int which = 0;
	if (tv[1] > tv[which]) {
		which = 1;
	}
	if (tv[2] > tv[which]) {
		which = 2;
	}
	const float tw = tv[which];
	// No outside axis is moving towards the box.
	if (tw < 0.0f) {
		return false;
	}
	const __m128 hit = _mm_add_ps(w.p0, _mm_mul_ps(_mm_set1_ps(tw), w.dir));
	// The chosen axis is left out because rounding could put the point a hair outside its own
	// plane; its coordinate is set exactly to that plane below.
	const int off = _mm_movemask_ps(_mm_or_ps(_mm_cmplt_ps(hit, mn), _mm_cmpgt_ps(hit, mx))) & 7 & ~(1 << which);
	if (off != 0) {
		return false;
	}
	alignas(16) float hv[4], cv[4];
	_mm_store_ps(hv, hit);
	_mm_store_ps(cv, candidate);
	hv[which] = cv[which];
	*entry_t = tw;
	entry->xyz.x = hv[0];
	entry->xyz.y = hv[1];
	entry->xyz.z = hv[2];
	return true;
}

// Drops the node if the path misses its box or enters it too late, hands a leaf's polygons over
// for testing, and otherwise goes down into both children. entry_t and hit_dist are both in path
// lengths, so they compare directly.
void walk_bsp(const box_walk& w, int node_index)
{
	const bsp_collision_node& node = w.tree->node_list[static_cast<size_t>(node_index)];
	vec3d entry;
	float entry_t;
	if (!walk_box_test(w, node, &entry, &entry_t)) {
		return;
	}
	// The margin keeps a face lying on the box's side, whose own hit may round a little nearer
	// than the box's entry, from being skipped.
	if (w.prune && w.mc->num_hits > 0 && entry_t > w.mc->hit_dist * 1.0001f + 1e-6f) {
		return;
	}
	// A segment's box entered well before or well past its end needs no distance: only near the end
	// does the exact test of the plain walk decide.
	if (!w.ray && entry_t > 1.0001f) {
		return;
	}
	if (!w.ray && entry_t >= 0.9999f) {
		// vm_vec_dist, inline.
		const float dx = entry.xyz.x - w.p0_vec.xyz.x;
		const float dy = entry.xyz.y - w.p0_vec.xyz.y;
		const float dz = entry.xyz.z - w.p0_vec.xyz.z;
		const float s = dx * dx + dy * dy + dz * dz;
		if ((s <= 0.0f ? 0.0f : sqrtf(s)) > w.mag) {
			return;
		}
	}
	if (node.leaf >= 0) {
		model_collide_bsp_poly(w.tree, node.leaf);
		return;
	}
	// The back child follows this node in memory; the front one lies past the back's subtree.
	if (node.front >= 0) {
		__builtin_prefetch(&w.tree->node_list[static_cast<size_t>(node.front)]);
	}
	if (node.back >= 0) {
		walk_bsp(w, node.back);
	}
	if (node.front >= 0) {
		walk_bsp(w, node.front);
	}
}

// One switch for every thread, read as each tree is begun; a walk under way keeps the form it
// started with.
std::atomic<bool> Plain_walk{false};

void model_collide_bsp_plain(const bsp_collision_tree* tree, int node_index);

// Copies the running query into a box_walk once per tree, since the path in the submodel's frame
// stays the same throughout one tree.
void model_collide_bsp(const bsp_collision_tree* tree, int node_index)
{
	if (tree->n_nodes == 0 || tree->n_verts == 0) {
		return;
	}
	if (Plain_walk.load(std::memory_order_relaxed)) {
		model_collide_bsp_plain(tree, node_index);
		return;
	}
	box_walk w;
	w.tree = tree;
	w.p0_vec = Q.Mc_p0;
	// Lane 3 starts at 0, and the box test masks the box to 0 there too, so that lane is never
	// outside.
	w.p0 = _mm_set_ps(0.0f, Q.Mc_p0.xyz.z, Q.Mc_p0.xyz.y, Q.Mc_p0.xyz.x);
	w.dir = _mm_set_ps(1.0f, Q.Mc_direction.xyz.z, Q.Mc_direction.xyz.y, Q.Mc_direction.xyz.x);
	w.grown = (Q.Mc->flags & MC_MOVING_SPHERE) != 0;
	w.grow = _mm_set_ps(0.0f, Q.Mc->radius, Q.Mc->radius, Q.Mc->radius);
	w.mag = Q.Mc_mag;
	w.ray = (Q.Mc->flags & MC_RAY) != 0;
	// Every face is wanted under MC_ALL_HITS, so farther boxes cannot be dropped.
	w.prune = !w.grown && !(Q.Mc->flags & MC_ALL_HITS);
	w.mc = Q.Mc;
	walk_bsp(w, node_index);
}

// The walk as it was, one scalar box test per node: the reference the walk above is checked against.
void model_collide_bsp_plain(const bsp_collision_tree* tree, int node_index)
{
	if (tree->n_nodes == 0 || tree->n_verts == 0) {
		return;
	}
	const bsp_collision_node& node = tree->node_list[static_cast<size_t>(node_index)];
	vec3d entry;
	if (!mc_ray_boundingbox(&node.min, &node.max, &Q.Mc_p0, &Q.Mc_direction, &entry)) {
		return;
	}
	if (!(Q.Mc->flags & MC_RAY) && vm_vec_dist(&entry, &Q.Mc_p0) > Q.Mc_mag) {
		return;
	}
	if (node.leaf >= 0) {
		model_collide_bsp_poly(tree, node.leaf);
		return;
	}
	// Back before front, as in walk_bsp: on equal distances the first face tested is kept, so
	// another order could give a different hit.
	if (node.back >= 0) {
		model_collide_bsp_plain(tree, node.back);
	}
	if (node.front >= 0) {
		model_collide_bsp_plain(tree, node.front);
	}
}

bool mc_shield_check_common(int tri_index)
{
	const shield_info& sh = Q.Mc_pm->shield;
	const shield_tri& tri = sh.tris[static_cast<size_t>(tri_index)];
	const vec3d* points[3];
	for (int i = 0; i < 3; ++i) {
		points[i] = &sh.verts[static_cast<size_t>(tri.verts[i])].pos;
	}
	if (vm_vec_dot(&Q.Mc_direction, &tri.norm) > 0.0f) {
		return false;
	}
	mc_info* mc = Q.Mc;
	if (mc->flags & MC_MOVING_SPHERE) {
		// Shield triangles share the sphere test with model faces, passing no texture coordinates
		// and no leaf.
		if (mc_check_sphereline_face(3, points, points[0], &tri.norm, nullptr, -1, nullptr)) {
			mc->shield_hit_tri = tri_index;
			// The shield is no submodel. model_collide takes -1 as a cue to convert the point from
			// the starting submodel instead.
			mc->hit_submodel = -1;
			return true;
		}
		return false;
	}
	vec3d hit;
	const float t = fvi_ray_plane(&hit, points[0], &tri.norm, &Q.Mc_p0, &Q.Mc_direction, 0.0f);
	if (t < 0.0f || (!(mc->flags & MC_RAY) && t > 1.0f)) {
		return false;
	}
	vm_vec_scale_add(&hit, &Q.Mc_p0, &Q.Mc_direction, t);
	if (!fvi_point_face(&hit, 3, points, &tri.norm, nullptr, nullptr, nullptr)) {
		return false;
	}
	mc->hit_dist = t;
	mc->shield_hit_tri = tri_index;
	mc->hit_point = hit;
	mc->hit_normal = tri.norm;
	mc->hit_submodel = -1;
	++mc->num_hits;
	return true;
}

// Walks the packed shield tree from a byte offset. Each node has its type at 0 and its box at 8
// and 20; type 0 then holds two child offsets, and other types a count and triangle indices. Hits
// go into the query's mc_info, and the return value is false on every path.
bool mc_check_sldc(int offset)
{
	const ubyte* tree = Q.Mc_pm->shield_collision_tree.data();
	const int size = Q.Mc_pm->sldc_size;
	// The tree was checked when the model was read; these guard the walk all the same.
	if (offset < 0 || offset > size - 36) {
		return false;
	}
	const ubyte* p = tree + offset;
	const int type = read_int(p);
	const vec3d mn = read_vec(p + 8);
	const vec3d mx = read_vec(p + 20);
	if (!mc_ray_boundingbox(&mn, &mx, &Q.Mc_p0, &Q.Mc_direction, nullptr)) {
		return false;
	}
	if (type == 0) {
		// The first check covers 36 bytes; a split node needs 4 more for its second child offset.
		if (offset > size - 40) {
			return false;
		}
		const int front = read_int(p + 32);
		const int back = read_int(p + 36);
		// Child offsets are relative to this node and must be positive, so the recursion moves
		// forward through the data and comes to an end.
		if (front > 0) {
			mc_check_sldc(offset + front);
		}
		if (back > 0) {
			mc_check_sldc(offset + back);
		}
		return false;
	}
	const int n = read_int(p + 32);
	// Stops at the end of the data even if the count says more. With size 100 and offset 52, the
	// third index ends at 52 + 36 + 12 = 100 and is the last one read.
	for (int i = 0; i < n && offset + 36 + 4 * (i + 1) <= size; ++i) {
		uint tri;
		std::memcpy(&tri, p + 36 + 4 * i, sizeof(tri));
		// Read as unsigned, a negative index becomes a huge one and fails this same test.
		if (tri < static_cast<uint>(Q.Mc_pm->shield.ntris)) {
			mc_shield_check_common(static_cast<int>(tri));
		}
	}
	return false;
}

// Uses the shield's tree when the model has one, and otherwise tries the triangles one by one.
void mc_check_shield()
{
	const shield_info& sh = Q.Mc_pm->shield;
	if (sh.ntris <= 0) {
		return;
	}
	if (Q.Mc_pm->sldc_size > 0) {
		mc_check_sldc(0);
		return;
	}
	for (int i = 0; i < sh.ntris; ++i) {
		mc_shield_check_common(i);
	}
}

// Tests one submodel and then its children. The caller must have set Mc_orient and Mc_base to this
// submodel's frame; the path is moved into that frame here before any test.
void mc_check_subobj(int mn)
{
	const polymodel* pm = Q.Mc_pm;
	mc_info* mc = Q.Mc;
	Assertion(mn >= 0, "mn >= 0");
	Assertion(mn < pm->n_models, "mn < Mc_pm->n_models");
	if (mn < 0 || mn >= pm->n_models) {
		return;
	}
	const bsp_info& sm = pm->submodel[mn];
	if (sm.flags[Model::Submodel_flags::No_collisions]) {
		return;
	}
	// This flag spares only the submodel's own geometry; its children are still visited, unlike
	// with No_collisions above.
	bool test_this = !sm.flags[Model::Submodel_flags::Nocollide_this_only];
	if (test_this && (mc->flags & MC_RESPECT_DETAIL_BOX)) {
		vec3d rel, eye_model;
		vm_vec_sub(&rel, &Eye_position, mc->pos);
		vm_vec_rotate(&eye_model, &rel, mc->orient);
		test_this = model_render_check_detail_box(&eye_model, pm, mn, 0);
	}
	if (test_this) {
		vec3d rel;
		vm_vec_sub(&rel, mc->p0, &Q.Mc_base);
		vm_vec_rotate(&Q.Mc_p0, &rel, &Q.Mc_orient);
		vm_vec_sub(&rel, mc->p1, &Q.Mc_base);
		vm_vec_rotate(&Q.Mc_p1, &rel, &Q.Mc_orient);
		vm_vec_sub(&Q.Mc_direction, &Q.Mc_p1, &Q.Mc_p0);
		// A path of practically no length has no direction to test along, so the children are
		// given up as well.
		if (std::fabs(Q.Mc_direction.xyz.x) < FLT_EPSILON && std::fabs(Q.Mc_direction.xyz.y) < FLT_EPSILON &&
		    std::fabs(Q.Mc_direction.xyz.z) < FLT_EPSILON) {
			return;
		}
		// At the root of the first detail level the whole model's box is tried first. Missing it
		// ends the query for the children too, and a shield query finishes here without looking at
		// submodels.
		if (mn == pm->detail[0]) {
			if (!mc_ray_boundingbox(&pm->mins, &pm->maxs, &Q.Mc_p0, &Q.Mc_direction, nullptr)) {
				return;
			}
			if ((mc->flags & MC_TEST_SHIELD) && pm->shield.ntris > 0) {
				mc_check_shield();
				return;
			}
		}
		if (!(mc->flags & MC_TEST_MODEL)) {
			return;
		}
		// Must be set before the tree is walked, because the face tests record it with each hit.
		Q.Mc_submodel = mn;
		vec3d entry;
		if (mc_ray_boundingbox(&sm.min, &sm.max, &Q.Mc_p0, &Q.Mc_direction, &entry)) {
			if (mc->flags & MC_BOX_ONLY) {
				// Here hit_dist is a real distance, not a share of the path as in the face tests:
				// entering halfway along a path of length 10 stores 5, not 0.5.
				const float d = vm_vec_dist(&Q.Mc_p0, &entry);
				const bool skip = d < 0.0f || (!(mc->flags & MC_RAY) && d > Q.Mc_mag) ||
				                  (mc->num_hits > 0 && d >= mc->hit_dist);
				if (!skip) {
					mc->hit_dist = d;
					mc->hit_point = entry;
					mc->hit_submodel = Q.Mc_submodel;
					mc->hit_bitmap = -1;
					++mc->num_hits;
				}
			} else {
				int geometry = mn;
				if (mc->lod > 0 && sm.num_details > 0) {
					// Takes the requested detail, or the nearest finer one that exists: lod 3 with
					// num_details 2 passes over k = 2 and takes details[1] if it is set. Only the
					// geometry is swapped; the frame and the reported submodel remain those of mn.
					for (int k = std::min(mc->lod, MAX_MODEL_DETAIL_LEVELS) - 1; k >= 0; --k) {
						if (k < sm.num_details && sm.details[k] >= 0) {
							geometry = sm.details[k];
							break;
						}
					}
				}
				const int tree_index = pm->submodel[geometry].collision_tree_index;
				if (tree_index >= 0) {
					model_collide_bsp(model_get_bsp_collision_tree(tree_index), 0);
				}
			}
		}
	}
	if ((mc->flags & MC_ONE_SUBMODEL) || sm.first_child < 0) {
		return;
	}
	// The recursion overwrites the frame in Q, so each child is placed from these copies of the
	// parent's frame rather than from what its sibling left behind.
	const matrix saved_orient = Q.Mc_orient;
	const vec3d saved_base = Q.Mc_base;
	for (int c = sm.first_child; c >= 0; c = pm->submodel[c].next_sibling) {
		const bsp_info& child = pm->submodel[c];
		matrix orient = vmd_identity_matrix;
		vec3d pos = child.offset;
		bool blown_off = false;
		if (Q.Mc_pmi != nullptr && c < static_cast<int>(Q.Mc_pmi->submodel.size())) {
			const submodel_instance& smi = Q.Mc_pmi->submodel[static_cast<size_t>(c)];
			orient = smi.canonical_orient;
			vm_vec_add2(&pos, &smi.canonical_offset);
			blown_off = smi.blown_off;
		}
		// Submodels the caller has marked as checked are passed over with everything below them.
		const bool checked = c < static_cast<int>(mc->collision_checked.size()) && mc->collision_checked[c] != 0;
		if (blown_off || checked || child.flags[Model::Submodel_flags::No_collisions]) {
			continue;
		}
		// The child's offset is in the parent's frame, so it is turned by the parent's orientation
		// before being added to the parent's origin.
		vec3d turned;
		vm_vec_unrotate(&turned, &pos, &saved_orient);
		vm_vec_add(&Q.Mc_base, &saved_base, &turned);
		vm_matrix_x_matrix(&Q.Mc_orient, &saved_orient, &orient);
		mc_check_subobj(c);
	}
}

} // namespace

// Box test for the running query: a moving sphere is handled by growing the box by its radius and
// treating the path as a line. Outside a query the box is used as given, and hitpos may be null.
int mc_ray_boundingbox(const vec3d* min, const vec3d* max, const vec3d* p0, const vec3d* pdir, vec3d* hitpos)
{
	vec3d scratch;
	if (hitpos == nullptr) {
		hitpos = &scratch;
	}
	if (Q.Mc != nullptr && (Q.Mc->flags & MC_MOVING_SPHERE)) {
		vec3d grown_min = *min, grown_max = *max;
		for (int a = 0; a < 3; ++a) {
			grown_min.a1d[a] -= Q.Mc->radius;
			grown_max.a1d[a] += Q.Mc->radius;
		}
		return fvi_ray_boundingbox(&grown_min, &grown_max, p0, pdir, hitpos);
	}
	return fvi_ray_boundingbox(min, max, p0, pdir, hitpos);
}

void model_collide_use_plain_walk(bool plain)
{
	Plain_walk.store(plain, std::memory_order_relaxed);
}

// Adds the counts of ended threads to those of live ones. Threads still querying may move on while
// the sum is taken.
uint64 model_collide_call_count()
{
	const std::lock_guard<std::mutex> lock(call_counter::mutex());
	uint64 total = call_counter::retired();
	for (const call_counter* c : call_counter::all()) {
		total += c->calls.load(std::memory_order_relaxed);
	}
	return total;
}

// Runs one query and returns num_hits. It checks the input, sets up Q, rejects paths that miss the
// bounding sphere, lets mc_check_subobj do the detailed tests, and converts the hits to world
// space.
int model_collide(mc_info* mc)
{
	Num_fvi.calls.fetch_add(1, std::memory_order_relaxed);
	// The lists filled under MC_ALL_HITS are not emptied here, so a caller reusing an mc_info has
	// to clear them first.
	mc->num_hits = 0;
	mc->hit_bitmap = -1;
	mc->shield_hit_tri = -1;
	mc->edge_hit = false;
	if ((mc->flags & MC_TEST_MODEL) && (mc->flags & MC_TEST_SHIELD)) {
		Error(LOCATION, "Checking both shield and model!\n");
		return 0;
	}
	const polymodel* pm = mc->model_num >= 0 ? model_get(mc->model_num) : nullptr;
	if (pm == nullptr || pm->n_models <= 0 || mc->orient == nullptr || mc->pos == nullptr || mc->p0 == nullptr ||
	    mc->p1 == nullptr) {
		return 0;
	}
	// Restores the thread's running query when a nested query (or an exception) ends this one.
	struct running {
		query_state saved = Q;
		~running() { Q = saved; }
	} keep;
	// Comes after keep has taken its copy; resetting first would lose the outer query.
	Q = query_state();
	Q.Mc = mc;
	Q.Mc_pm = pm;
	Q.Mc_orient = *mc->orient;
	Q.Mc_base = *mc->pos;
	Q.Mc_mag = vm_vec_dist(mc->p0, mc->p1);
	Q.Mc_pmi = mc->model_instance_num >= 0 ? model_get_instance(mc->model_instance_num) : nullptr;
	// A list already of the right size is kept, which lets a caller carry its marks from one call
	// to the next.
	if (Q.Mc_pmi != nullptr && mc->collision_checked.size() != static_cast<size_t>(pm->n_models)) {
		Assertion(mc->collision_checked.empty(),
		          "model_collide was called with a dirty mc_info state! Please report to the TQX.");
		mc->collision_checked.assign(static_cast<size_t>(pm->n_models), 0);
	}
	// Both flags start at submodel_num with orient and pos as its frame; MC_ONE_SUBMODEL also
	// keeps mc_check_subobj from going on to the children.
	const bool one = (mc->flags & (MC_ONE_SUBMODEL | MC_SUBMODEL_TREE)) != 0;
	if (one && (mc->submodel_num < 0 || mc->submodel_num >= pm->n_models)) {
		Assertion(false, "mn >= 0 && mn < Mc_pm->n_models");
		return 0;
	}
	const int start = one ? mc->submodel_num : pm->detail[0];
	const float start_rad = one ? pm->submodel[start].rad : pm->rad;
	int sphere_hit;
	if (mc->flags & MC_MOVING_SPHERE) {
		if (mc->radius <= 0.0f) {
			Warning(LOCATION,
			        "Attempting to collide with a sphere, but the sphere's radius is <= 0.0f!\n\n(model file is %s; "
			        "submodel is %d, mc_flags are %d)",
			        pm->filename, start, mc->flags);
			return 0;
		}
		// The model's sphere is widened by the moving one: radii of 50 and 5 are tested as a line
		// against 55.
		sphere_hit = fvi_segment_sphere(&mc->hit_point_world, mc->p0, mc->p1, mc->pos, start_rad + mc->radius);
	} else if (mc->flags & MC_RAY) {
		sphere_hit = fvi_ray_sphere(&mc->hit_point_world, mc->p0, mc->p1, mc->pos, start_rad);
	} else {
		sphere_hit = fvi_segment_sphere(&mc->hit_point_world, mc->p0, mc->p1, mc->pos, start_rad);
	}
	if (!sphere_hit) {
		return 0;
	}
	if (mc->flags & MC_SPHERE_ONLY) {
		// In this mode hit_point is the world-space point itself, not one in a submodel's frame.
		mc->hit_point = mc->hit_point_world;
		mc->hit_submodel = start;
		mc->num_hits = 1;
		return 1;
	}
	if (one) {
		mc_check_subobj(mc->submodel_num);
	} else if (Q.Mc_pmi == nullptr || static_cast<size_t>(start) >= Q.Mc_pmi->submodel.size() ||
	           !Q.Mc_pmi->submodel[static_cast<size_t>(start)].blown_off) {
		mc_check_subobj(start);
	}
	if (mc->num_hits > 0) {
		auto to_world = [&](vec3d* out, const vec3d* local, int submodel) {
			// orient and pos are already the submodel's own frame here, so no chain of parents is
			// applied.
			if (mc->flags & MC_ONE_SUBMODEL) {
				vec3d turned;
				vm_vec_unrotate(&turned, local, mc->orient);
				vm_vec_add(out, &turned, mc->pos);
			} else if (Q.Mc_pmi != nullptr) {
				model_instance_local_to_global_point(out, local, pm, Q.Mc_pmi, submodel, mc->orient, mc->pos);
			} else {
				model_local_to_global_point(out, local, pm, submodel, mc->orient, mc->pos);
			}
		};
		to_world(&mc->hit_point_world, &mc->hit_point, mc->hit_submodel >= 0 ? mc->hit_submodel : start);
		if (mc->flags & MC_ALL_HITS) {
			for (size_t i = 0; i < mc->hit_points_all.size() && i < mc->hit_submodels_all.size(); ++i) {
				// Input and output are the same list entry, so the local point is copied out
				// before it is overwritten.
				const vec3d local = mc->hit_points_all[i];
				to_world(&mc->hit_points_all[i], &local, mc->hit_submodels_all[i]);
			}
		}
	}
	return mc->num_hits;
}
