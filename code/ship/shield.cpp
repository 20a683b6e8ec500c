// Shield hits and shield queries.

#include "ship/shield.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "globalincs/systemvars.h"
#include "math/floating.h"
#include "mod_table/mod_table.h"
#include "nebula/neb.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "render/3d.h"
#include "render/3ddraw.h"
#include "ship/ship.h"
#include "ship/ship_frame.h"
#include "ship/shipfx.h"
#include "species_defs/species_defs.h"
#include "vantor2/vantor2.h"

shield_point Shield_points[MAX_SHIELD_POINTS];
int Num_shield_points = 0;
// Points reported by the server share the Shield_points array but have a count of their own, so
// shield_frame_init can zero Num_shield_points without losing them before shield_point_multi_setup
// hands the count over.
int Num_multi_shield_points = 0;
shield_hit Shield_hits[MAX_SHIELD_HITS];
// Pool of triangle copies shared by all effects. Each shield_hit refers to its entries by index
// through tri_list, and an entry can be taken again once it is marked unused or has reached
// Shield_life.
gshield_tri Global_tris[MAX_SHIELD_TRI_BUFFER];
int Poly_count = 0;
const float Shield_scale = 0.15f;

int Num_shield_rend = 0; // "NumShieldRend"
int Num_shield_hits = 0; // "NumShieldHits"

namespace {

// Just under 1, about 0.9992. Texture coordinates are clamped to it, and a vertex sitting exactly
// at 0 or at this value counts as being on the patch's edge.
const float Uv_max = 1279.0f / 1280.0f;

// Converts to 16.16 fixed point, truncating toward zero: 0.75 becomes 49152, the same value as
// Shield_life.
fix fl2f(float f)
{
	return static_cast<fix>(f * 65536.0f);
}
float f2fl(fix f)
{
	return static_cast<float>(f) / 65536.0f;
}
constexpr fix Shield_life = 49152; // 0.75 s
bool Shield_bitmaps_loaded = false;
int Num_tris = 0;

// Mesh triangles that share a vertex position, by vertex index: what the patch spreads along. Built
// once per mesh so growing a patch never scans the whole mesh.
struct shield_mesh_index {
	const shield_tri* tris = nullptr;
	int ntris = 0;
	TQX_vector<int> group_of_vert;            // vertex -> position group
	TQX_vector<TQX_vector<int>> tris_of_group; // position group -> triangles with a vertex there
	TQX_vector<int> marked;                     // the triangles the last patch on this mesh marked
};

// Equal keys must hash equally. Because 0.0 and -0.0 compare equal in vec_key_eq, both are hashed
// as 0.0.
struct vec_key_hash {
	size_t operator()(const vec3d& v) const
	{
		const auto h = [](float f) { return std::hash<float>{}(f == 0.0f ? 0.0f : f); };
		return h(v.xyz.x) ^ (h(v.xyz.y) * 31) ^ (h(v.xyz.z) * 131);
	}
};
struct vec_key_eq {
	bool operator()(const vec3d& a, const vec3d& b) const
	{
		return a.xyz.x == b.xyz.x && a.xyz.y == b.xyz.y && a.xyz.z == b.xyz.z;
	}
};

std::unordered_map<int, shield_mesh_index> Mesh_index;

// Returns the cached index for a model, rebuilding it when the triangle storage or count differs
// from what it was built on, as after a reload. The tris pointer serves only as that identity
// check.
shield_mesh_index& mesh_index(int model_num, shield_info& si)
{
	shield_mesh_index& idx = Mesh_index[model_num];
	if (idx.tris == si.tris.data() && idx.ntris == si.ntris) {
		return idx;
	}
	idx = shield_mesh_index{};
	idx.tris = si.tris.data();
	idx.ntris = si.ntris;
	idx.group_of_vert.assign(static_cast<size_t>(si.nverts), -1);
	std::unordered_map<vec3d, int, vec_key_hash, vec_key_eq> groups;
	for (int v = 0; v < si.nverts; ++v) {
		// The map's size before insertion is the next free group number, so positions A, B, A give
		// groups 0, 1, 0. Vertices duplicated at one position thus join the triangles around them.
		const auto [it, added] = groups.try_emplace(si.verts[v].pos, static_cast<int>(groups.size()));
		idx.group_of_vert[v] = it->second;
	}
	idx.tris_of_group.resize(groups.size());
	for (int t = 0; t < si.ntris; ++t) {
		// A rebuild discards the list of marked triangles, so every mark is cleared here; a
		// leftover one would keep its triangle out of later patches.
		si.tris[t].used = 0;
	}
	for (int t = 0; t < si.ntris; ++t) {
		for (int k = 0; k < 3; ++k) {
			const int v = si.tris[t].verts[k];
			if (v < 0 || v >= si.nverts) {
				continue;
			}
			auto& list = idx.tris_of_group[static_cast<size_t>(idx.group_of_vert[v])];
			// Triangles are visited in ascending order, so looking at the last entry is enough to
			// avoid listing a triangle twice when two of its corners share a position.
			if (list.empty() || list.back() != t) {
				list.push_back(t);
			}
		}
	}
	return idx;
}

// Checks the triangle number and its three vertex indices before anything indexes with them. It
// also filters out neighbor entries that name no triangle.
bool tri_ok(const shield_info& si, int t)
{
	if (t < 0 || t >= si.ntris) {
		return false;
	}
	for (int k = 0; k < 3; ++k) {
		if (si.tris[t].verts[k] < 0 || si.tris[t].verts[k] >= si.nverts) {
			return false;
		}
	}
	return true;
}

// The patch being built: the triangles marked for it, in the order they were reached.
TQX_vector<int> Patch_tris;
TQX_vector<int> Patch_stack;

// Projects the triangle's corners onto the plane of rvec and uvec around the hit and stores the
// result in the mesh's own vertices. The next hit on the same mesh overwrites these values, so
// copy_shield_to_globals must copy them first.
void rs_compute_uvs(shield_info& si, const shield_tri& tri, const vec3d* tcp, const vec3d* rvec, const vec3d* uvec)
{
	for (int k = 0; k < 3; ++k) {
		shield_vertex& sv = si.verts[tri.verts[k]];
		vec3d d;
		vm_vec_sub(&d, &sv.pos, tcp);
		// The hit lands at the texture's centre, 0.5. A corner 2 m along rvec gets u = 0.5 + 0.15
		// * 2 = 0.8; one at 4 m would get 1.1 and is clamped to Uv_max, so the texture reaches
		// about 3.3 m each way.
		sv.u = std::clamp(0.5f + Shield_scale * vm_vec_dot(&d, rvec), 0.0f, Uv_max);
		sv.v = std::clamp(0.5f - Shield_scale * vm_vec_dot(&d, uvec), 0.0f, Uv_max);
	}
}

// Grows the patch from one triangle with an explicit stack: a large mesh must not recurse once
// per triangle.
void create_shield_from_triangle(shield_info& si, const shield_mesh_index& idx, int start, const vec3d* tcp,
                                 const vec3d* rvec, const vec3d* uvec)
{
	if (!tri_ok(si, start)) {
		return;
	}
	Patch_stack.clear();
	Patch_stack.push_back(start);
	while (!Patch_stack.empty()) {
		const int t = Patch_stack.back();
		Patch_stack.pop_back();
		shield_tri& tri = si.tris[t];
		rs_compute_uvs(si, tri, tcp, rvec, uvec);
		// Only the starting triangle can arrive here unmarked; the others were marked and recorded
		// when pushed. A start already in the patch has its coordinates recomputed but is not
		// recorded again.
		if (!tri.used) {
			Patch_tris.push_back(t);
		}
		tri.used = 1;
		for (int k = 0; k < 3; ++k) {
			const shield_vertex& sv = si.verts[tri.verts[k]];
			// The patch spreads only through corners strictly inside the texture. A clamped corner
			// lies on or past its edge, so growth stops there.
			if (!(sv.u > 0.0f && sv.u < Uv_max && sv.v > 0.0f && sv.v < Uv_max)) {
				continue;
			}
			for (const int other : idx.tris_of_group[static_cast<size_t>(idx.group_of_vert[tri.verts[k]])]) {
				if (!si.tris[other].used && tri_ok(si, other)) {
					// Marked when pushed so a triangle reached twice waits on the stack once.
					si.tris[other].used = 1;
					Patch_tris.push_back(other);
					Patch_stack.push_back(other);
				}
			}
		}
	}
}

// Finds a pool entry at or after start that is unused or has outlived Shield_life. When there is
// none it picks a random entry, which may still belong to a live effect.
int get_free_global_shield_index(int start)
{
	const fix now = Missiontime;
	for (int i = std::max(start, 0); i < MAX_SHIELD_TRI_BUFFER; ++i) {
		if (Global_tris[i].used == 0 || now - Global_tris[i].creation_time >= Shield_life) {
			return i;
		}
	}
	// The upper bound covers frand returning 1.0, which would otherwise index one past the end.
	return std::min(static_cast<int>(frand() * MAX_SHIELD_TRI_BUFFER), MAX_SHIELD_TRI_BUFFER - 1);
}

// Claims an effect slot by setting its type to 1 at once, so the caller must fill in the rest.
// With all slots busy, a random live effect is replaced.
int get_global_shield_tri()
{
	for (int i = 0; i < MAX_SHIELD_HITS; ++i) {
		if (Shield_hits[i].type == -1) {
			Shield_hits[i].type = 1;
			return i;
		}
	}
	const int i = std::min(static_cast<int>(frand() * MAX_SHIELD_HITS), MAX_SHIELD_HITS - 1);
	Shield_hits[i].type = 1;
	return i;
}

// White is the fallback for objects that are not ships and for ships whose class index is out of
// range.
void set_effect_color(shield_hit& sh, int objnum)
{
	sh.rgb[0] = sh.rgb[1] = sh.rgb[2] = 255;
	const object& obj = Objects[objnum];
	if (obj.type == OBJ_SHIP && obj.instance >= 0 && obj.instance < MAX_SHIPS) {
		const int sclass = Ships[obj.instance].ship_info_index;
		if (sclass >= 0 && sclass < static_cast<int>(Ship_info.size())) {
			std::copy(std::begin(Ship_info[sclass].shield_color), std::end(Ship_info[sclass].shield_color), sh.rgb);
		}
	}
}

// Turns the finished patch into a live effect by copying its triangles, texture coordinates
// included, into the shared pool. From then on the effect no longer depends on the mesh's scratch
// coordinates.
void copy_shield_to_globals(int objnum, const shield_info& si, const matrix& orient, const vec3d* tcp,
                            float radius_override)
{
	const int slot = get_global_shield_tri();
	shield_hit& sh = Shield_hits[slot];
	// Sorting puts the triangles in mesh order, so when a patch exceeds MAX_TRIS_PER_HIT it is the
	// lowest-numbered ones that are kept.
	std::sort(Patch_tris.begin(), Patch_tris.end());
	int count = 0;
	int gi = 0;
	for (const int t : Patch_tris) {
		if (count >= MAX_TRIS_PER_HIT) {
			if (Detail.shield_effects < 4) {
				mprintf(("Warning: Too many triangles in shield hit.\n"));
			}
			break;
		}
		// The search resumes from the entry just taken. That entry carries the current mission
		// time and is marked used, so it is passed over, and one patch does not rescan the pool
		// from the start for each triangle.
		gi = get_free_global_shield_index(gi);
		gshield_tri& g = Global_tris[gi];
		g.used = 1;
		g.trinum = t;
		g.creation_time = Missiontime;
		for (int k = 0; k < 3; ++k) {
			g.verts[k] = si.verts[si.tris[t].verts[k]];
		}
		sh.tri_list[count++] = gi;
	}
	sh.num_tris = count;
	sh.start_time = Missiontime;
	sh.objnum = objnum;
	sh.hit_orient = orient;
	sh.hit_pos = *tcp;
	sh.radius_override = radius_override;
	set_effect_color(sh, objnum);
}

// Builds a square centred on the hit with sides twice the hit's distance from the model origin.
// For a hit 10 m out the side is 20 m and each corner lies 10 m from the centre along both axes,
// starting at -rvec, +uvec.
void create_low_detail_poly(gshield_tri& g, const vec3d* tcp, const vec3d* rvec, const vec3d* uvec)
{
	const float s = 2.0f * vm_vec_mag(tcp);
	vec3d c0;
	vm_vec_scale_add(&c0, tcp, rvec, -s / 2.0f);
	vm_vec_scale_add2(&c0, uvec, s / 2.0f);
	g.verts[0].pos = c0;
	vm_vec_scale_add(&g.verts[1].pos, &g.verts[0].pos, rvec, s);
	vm_vec_scale_add(&g.verts[2].pos, &g.verts[1].pos, uvec, -s);
	vm_vec_scale_add(&g.verts[3].pos, &g.verts[2].pos, rvec, -s);
	const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
	for (int k = 0; k < 4; ++k) {
		g.verts[k].u = uv[k][0];
		g.verts[k].v = uv[k][1];
	}
}

void create_shield_low_detail(int objnum, const shield_info& si, const vec3d* tcp, int tr0)
{
	const int slot = get_global_shield_tri();
	shield_hit& sh = Shield_hits[slot];
	const int gi = get_free_global_shield_index(0);
	gshield_tri& g = Global_tris[gi];
	g.used = 1;
	// -1 marks the entry as a four-cornered square, which shield_render_triangle refuses to draw
	// as a triangle.
	g.trinum = -1;
	g.creation_time = Missiontime;
	sh.tri_list[0] = gi;
	sh.num_tris = 1;
	sh.start_time = Missiontime;
	sh.objnum = objnum;
	set_effect_color(sh, objnum);
	matrix m;
	vm_vector_2_matrix_norm(&m, &si.tris[tr0].norm);
	create_low_detail_poly(g, tcp, &m.vec.rvec, &m.vec.uvec);
}

void free_global_tri_records(int shnum)
{
	const shield_hit& sh = Shield_hits[shnum];
	for (int i = 0; i < sh.num_tris; ++i) {
		Global_tris[sh.tri_list[i]].used = 0;
	}
}

// Takes a corner from the ship's model frame into the world using its current orientation and
// position, so the effect stays attached to a moving ship.
void to_world_vertex(vertex* v, const shield_vertex& sv, const matrix* orient, const vec3d* pos, ubyte r, ubyte g,
                     ubyte b)
{
	vec3d w;
	vm_vec_unrotate(&w, &sv.pos, orient);
	vm_vec_add2(&w, pos);
	g3_transfer_vertex(v, &w);
	v->texture_position = {sv.u, sv.v};
	v->r = r;
	v->g = g;
	v->b = b;
	v->a = 255;
}

void shield_render_triangle(int bitmap, float alpha, const gshield_tri& tri, const matrix* orient, const vec3d* pos,
                            ubyte r, ubyte g, ubyte b)
{
	if (tri.trinum == -1) {
		return;
	}
	vertex verts[3];
	for (int k = 0; k < 3; ++k) {
		to_world_vertex(&verts[k], tri.verts[k], orient, pos, r, g, b);
	}
	++Poly_count;
	vec3d e1, e2, norm;
	vm_vec_sub(&e1, &verts[1].world, &verts[0].world);
	vm_vec_sub(&e2, &verts[2].world, &verts[1].world);
	vm_vec_cross(&norm, &e1, &e2);
	if (vm_vec_dot(&norm, &verts[1].world) >= 0.0f) {
		std::swap(verts[0], verts[2]);
	}
	material mat;
	material_set_unlit(&mat, bitmap, alpha, true, true);
	mat.set_color_scale(2.0f);
	g3_render_primitives_colored_textured(&mat, verts, 3, PRIM_TYPE_TRIFAN, false);
}

void shield_render_low_detail_bitmap(int bitmap, float alpha, const gshield_tri& tri, const matrix* orient,
                                     const vec3d* pos, ubyte r, ubyte g, ubyte b)
{
	vertex verts[4];
	for (int k = 0; k < 4; ++k) {
		to_world_vertex(&verts[k], tri.verts[k], orient, pos, r, g, b);
	}
	// The facing is tested in the model frame: a normal pointing back toward the model origin
	// means the winding is inward, and reversing all four corners turns the square outward while
	// each keeps its texture coordinates.
	vec3d e1, e2, norm;
	vm_vec_sub(&e1, &tri.verts[1].pos, &tri.verts[0].pos);
	vm_vec_sub(&e2, &tri.verts[2].pos, &tri.verts[1].pos);
	vm_vec_cross(&norm, &e1, &e2);
	if (vm_vec_dot(&norm, &tri.verts[1].pos) < 0.0f) {
		std::reverse(std::begin(verts), std::end(verts));
	}
	material mat;
	material_set_unlit_emissive(&mat, bitmap, alpha, 2.0f);
	g3_render_primitives_colored_textured(&mat, verts, 4, PRIM_TYPE_TRIFAN, false);
}

// Ages one effect and draws it with the method the detail level selects: one square up to level 2,
// the patch's triangles above that. Expiry is tested before drawing, and an expired effect returns
// its pool entries.
void render_shield(int shield_num)
{
	shield_hit& sh = Shield_hits[shield_num];
	Assertion(sh.objnum >= 0 && sh.objnum < MAX_OBJECTS, "shield effect without a valid object");
	if (sh.objnum < 0 || sh.objnum >= MAX_OBJECTS) {
		sh.type = -1;
		return;
	}
	object* objp = &Objects[sh.objnum];
	// The effect is skipped but keeps its slot, so it can appear again if the flag is cleared
	// before its life runs out.
	if (objp->flags[Object::Object_Flags::No_shields]) {
		return;
	}
	if (!objp->flags[Object::Object_Flags::Was_rendered] || objp->type != OBJ_SHIP || objp->instance < 0) {
		sh.type = -1;
		return;
	}
	const ship* shipp = &Ships[objp->instance];
	const fix frametime = fl2f(flFrametime);
	// Moving the start time back ages the effect by an extra frame time on top of the mission
	// clock. This also advances the animation, since its frame is chosen from the same start time.
	if (Detail.shield_effects == 1 || Detail.shield_effects == 3) {
		sh.start_time -= frametime;
	}
	// A dying ship's effects age by two further frame times, applied in addition to the
	// detail-level speed-up.
	if (shipp->flags[Ship::Ship_Flags::Dying]) {
		sh.start_time -= static_cast<fix>(2.0f * flFrametime * 65536.0f);
	}
	++Num_shield_rend;
	// Busy frames shorten every life. The constant is 50 times Shield_life, so the formula
	// continues smoothly from 50 triangles: at 100 the life is 24576, or 0.375 s. Poly_count grows
	// while effects are drawn, so later slots see a higher count.
	const fix life = Poly_count > 50 ? 2457600 / Poly_count : Shield_life;
	if (sh.start_time + life < Missiontime) {
		sh.type = -1;
		free_global_tri_records(shield_num);
		return;
	}
	const ship_info* sip = &Ship_info[shipp->ship_info_index];
	const bool species_ok = sip->species >= 0 && sip->species < static_cast<int>(Species_info.size());
	Assertion(species_ok, "shield effect on a ship of no species");
	if (!species_ok) {
		return;
	}
	const generic_anim& anim = Species_info[sip->species].shield_anim;
	if (anim.first_frame < 0) {
		return;
	}
	const int frame = bm_get_anim_frame(anim.first_frame, f2fl(Missiontime - sh.start_time), 0.75f, false);
	const float alpha = nebula_handle_alpha(0.9999f, &objp->pos, Neb2_fog_visibility_shield);
	const ubyte r = static_cast<ubyte>(sh.rgb[0] * alpha);
	const ubyte g = static_cast<ubyte>(sh.rgb[1] * alpha);
	const ubyte b = static_cast<ubyte>(sh.rgb[2] * alpha);
	const int bitmap = anim.first_frame + frame;
	if (Detail.shield_effects <= 2) {
		shield_render_low_detail_bitmap(bitmap, alpha, Global_tris[sh.tri_list[0]], &objp->orient, &objp->pos, r, g, b);
	} else if (Detail.shield_effects == 3) {
		for (int i = 0; i < sh.num_tris; ++i) {
			shield_render_triangle(bitmap, alpha, Global_tris[sh.tri_list[i]], &objp->orient, &objp->pos, r, g, b);
		}
	} else {
		const polymodel* pm = model_get(sip->model_num);
		if (pm == nullptr) {
			return;
		}
		// The radius only decides whether to draw. An override of zero or more replaces the size
		// taken from the model, then the class limit caps it; with an override of 50 and a limit
		// of 30 the result is 30, and a limit of 0 turns the effect off.
		float radius = sip->is_big_or_huge() ? pm->core_radius * 0.5f : pm->core_radius;
		if (sh.radius_override >= 0.0f) {
			radius = sh.radius_override;
		}
		if (sip->max_shield_impact_effect_radius >= 0.0f) {
			radius = std::min(radius, sip->max_shield_impact_effect_radius);
		}
		if (radius <= 0.0f || pm->shield.buffer_n_verts < 3 || *pm->shield.buffer_id < 0) {
			return;
		}
		// The decal projects over the mesh's own buffer; without a shield-impact renderer the
		// triangles of the patch stand in for it.
		for (int i = 0; i < sh.num_tris; ++i) {
			shield_render_triangle(bitmap, alpha, Global_tris[sh.tri_list[i]], &objp->orient, &objp->pos, r, g, b);
		}
	}
}

} // namespace

// ---- Life cycle ---------------------------------------------------------------------------------

void load_shield_hit_bitmap()
{
	if (Shield_bitmaps_loaded) {
		return;
	}
	// Set before loading, so a failed animation is reported once and not retried on later calls.
	// Its negative first_frame makes render_shield skip that species.
	Shield_bitmaps_loaded = true;
	for (auto& species : Species_info) {
		generic_anim& anim = species.shield_anim;
		if (anim.filename[0] == '\0') {
			continue;
		}
		anim.first_frame = bm_load_animation(anim.filename, &anim.num_frames);
		if (anim.first_frame < 0) {
			Warning(LOCATION, "Error while loading shield hit ani: %s for species: %s\n", anim.filename,
			        species.species_name);
		}
	}
}

void shield_hit_init()
{
	for (auto& sh : Shield_hits) {
		sh.type = -1;
		sh.objnum = -1;
	}
	for (auto& g : Global_tris) {
		g.used = 0;
		g.creation_time = Missiontime;
	}
	Num_multi_shield_points = 0;
	load_shield_hit_bitmap();
}

void shield_hit_page_in()
{
	load_shield_hit_bitmap();
	for (const auto& species : Species_info) {
		if (species.shield_anim.first_frame >= 0) {
			bm_page_in_xparent_texture(species.shield_anim.first_frame, species.shield_anim.num_frames);
		}
	}
}

void release_shield_hit_bitmap() {}

void shield_hit_close()
{
	release_shield_hit_bitmap();
}

// Must run before the frame's hits are added and its effects drawn: it empties the hit queue and
// restarts the triangle count that shortens effect lives.
void shield_frame_init()
{
	Poly_count = 0;
	Num_shield_points = 0;
}

// ---- Hit points ---------------------------------------------------------------------------------

void add_shield_point(int objnum, int tri_num, const vec3d* hit_pos, float radius_override)
{
	// Points beyond the queue's capacity are dropped before the ship's hit counter is raised, so
	// the counter covers only stored points.
	if (Num_shield_points >= MAX_SHIELD_POINTS) {
		return;
	}
	Verify(objnum < MAX_OBJECTS);
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return;
	}
	shield_point& sp = Shield_points[Num_shield_points++];
	sp.objnum = objnum;
	sp.shield_tri = tri_num;
	sp.hit_point = *hit_pos;
	sp.radius_override = radius_override;
	++Num_shield_hits;
	const object& obj = Objects[objnum];
	if (obj.type == OBJ_SHIP && obj.instance >= 0 && obj.instance < MAX_SHIPS) {
		++Ships[obj.instance].shield_hits;
	}
}

// Queues a point without raising the ship's hit counter; shield_point_multi_setup does that later.
// It also indexes Objects with objnum, so the number must already be valid, as shield_hit_received
// ensures.
void add_shield_point_multi(int objnum, int tri_num, const vec3d* hit_pos)
{
	if (Num_multi_shield_points >= MAX_SHIELD_POINTS) {
		return;
	}
	shield_point& sp = Shield_points[Num_multi_shield_points++];
	sp.objnum = objnum;
	sp.shield_tri = tri_num;
	sp.hit_point = *hit_pos;
	sp.radius_override = -1.0f;
}

bool shield_hit_received(int objnum, int tri_num, bool from_server)
{
	// The triangle number comes off the wire: only the server may send it, and it must name a
	// triangle of the ship's own mesh.
	if (!from_server || objnum < 0 || objnum >= MAX_OBJECTS) {
		return false;
	}
	const object& obj = Objects[objnum];
	if (obj.type != OBJ_SHIP || obj.instance < 0 || obj.instance >= MAX_SHIPS) {
		return false;
	}
	const polymodel* pm = model_get(Ship_info[Ships[obj.instance].ship_info_index].model_num);
	if (pm == nullptr || !tri_ok(pm->shield, tri_num)) {
		return false;
	}
	// The message names only a triangle, so its centroid stands in for the hit point: corners
	// (0,0,0), (3,0,0) and (0,3,0) give (1,1,0).
	vec3d centroid = vmd_zero_vector;
	for (int k = 0; k < 3; ++k) {
		vm_vec_add2(&centroid, &pm->shield.verts[pm->shield.tris[tri_num].verts[k]].pos);
	}
	vm_vec_scale(&centroid, 1.0f / 3.0f);
	add_shield_point_multi(objnum, tri_num, &centroid);
	return true;
}

void shield_point_multi_setup()
{
	Assertion(MULTIPLAYER_CLIENT, "shield_point_multi_setup runs on clients only");
	if (!MULTIPLAYER_CLIENT) {
		return;
	}
	// The points already lie in Shield_points, so handing over the count is enough. It has to
	// follow shield_frame_init, which would zero the count again.
	Num_shield_points = Num_multi_shield_points;
	for (int i = 0; i < Num_shield_points; ++i) {
		const object& obj = Objects[Shield_points[i].objnum];
		if (obj.type == OBJ_SHIP && obj.instance >= 0) {
			++Ships[obj.instance].shield_hits;
		}
	}
	Num_multi_shield_points = 0;
}

// ---- Effects ------------------------------------------------------------------------------------

void create_shield_explosion(int objnum, int model_num, const vec3d* tcp, int tr0, float radius_override)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].flags[Object::Object_Flags::No_shields]) {
		return;
	}
	polymodel* pm = model_get(model_num);
	if (pm == nullptr) {
		return;
	}
	shield_info& si = pm->shield;
	Num_tris = si.ntris;
	if (Num_tris <= 0 || !tri_ok(si, tr0)) {
		return;
	}
	if (Detail.shield_effects == 1 || Detail.shield_effects == 2) {
		create_shield_low_detail(objnum, si, tcp, tr0);
		return;
	}
	shield_mesh_index& idx = mesh_index(model_num, si);
	// The marks of the last patch are the only ones set: clearing them is enough.
	for (const int t : idx.marked) {
		si.tris[t].used = 0;
	}
	Patch_tris.clear();
	matrix m;
	vm_vector_2_matrix_norm(&m, &si.tris[tr0].norm);
	create_shield_from_triangle(si, idx, tr0, tcp, &m.vec.rvec, &m.vec.uvec);
	// The struck triangle's neighbors are added explicitly because a large triangle may have all
	// its corners past the texture's edge, which would end growth at once.
	for (int k = 0; k < 3; ++k) {
		create_shield_from_triangle(si, idx, si.tris[tr0].neighbors[k], tcp, &m.vec.rvec, &m.vec.uvec);
	}
	copy_shield_to_globals(objnum, si, m, tcp, radius_override);
	idx.marked = Patch_tris;
}

// Starts an effect for each queued point belonging to this ship. The search ends once as many
// points are found as the ship has counted hits, which saves scanning the rest of the queue.
void create_shield_explosion_all(object* objp)
{
	if (Detail.shield_effects == 0 || Disable_shield_effects || objp->type != OBJ_SHIP || objp->instance < 0) {
		return;
	}
	ship* shipp = &Ships[objp->instance];
	const int objnum = OBJ_INDEX(objp);
	const int model_num = Ship_info[shipp->ship_info_index].model_num;
	int used = 0;
	for (int i = 0; i < Num_shield_points && used < shipp->shield_hits; ++i) {
		if (Shield_points[i].objnum == objnum) {
			create_shield_explosion(objnum, model_num, &Shield_points[i].hit_point, Shield_points[i].shield_tri,
			                        Shield_points[i].radius_override);
			++used;
		}
	}
	// Fewer points than counted hits (points dropped once the frame's queue was full) leave the
	// missing effects out rather than stopping the game.
}

void render_shields()
{
	if (Detail.shield_effects == 0 || Disable_shield_effects) {
		return;
	}
	graphics::DebugScope debug("Render Shields");
	for (int i = 0; i < MAX_SHIELD_HITS; ++i) {
		if (Shield_hits[i].type != -1) {
			render_shield(i);
		}
	}
	gr_clear_states();
}

// ---- Queries ------------------------------------------------------------------------------------

int get_quadrant(const vec3d* pnt, const object* shipobjp)
{
	if (shipobjp != nullptr && shipobjp->type == OBJ_SHIP && shipobjp->instance >= 0 &&
	    shipobjp->instance < MAX_SHIPS) {
		const ship* shipp = &Ships[shipobjp->instance];
		if (shipp->ship_info_index >= 0 && Ship_info[shipp->ship_info_index].flags[Ship::Info_Flags::Model_point_shields]) {
			int best = -1;
			float best_dist = 0.0f;
			for (size_t i = 0; i < shipp->shield_points.size(); ++i) {
				const float d = vm_vec_dist_squared(pnt, &shipp->shield_points[i]);
				if (best < 0 || d < best_dist) {
					best = static_cast<int>(i);
					best_dist = d;
				}
			}
			return best;
		}
	}
	// Two diagonal tests split the x-z plane into four sectors. For x = 1, z = 3 only the first
	// holds, giving 1; for x = -3, z = 1 both hold, giving 3. Height plays no part.
	int quadrant = 0;
	if (pnt->xyz.z > pnt->xyz.x) {
		quadrant |= 1;
	}
	if (-pnt->xyz.z > pnt->xyz.x) {
		quadrant |= 2;
	}
	return quadrant;
}

// The floor is 2 points per quadrant. With four quadrants, a maximum of 400 and a skip share of
// 0.1, one quadrant needs 10 and the whole shield 40; with a maximum of 40 the floors of 2 and 8
// apply.
float ship_shield_hitpoint_threshold(const object* objp, bool all_quadrants)
{
	const float quads = static_cast<float>(objp->shield_quadrant.size());
	if (all_quadrants) {
		return std::max(2.0f * quads, Shield_percent_skips_damage * shield_get_max_strength(objp));
	}
	const float per_quad = quads > 0.0f ? shield_get_max_strength(objp) / quads : 0.0f;
	return std::max(2.0f, Shield_percent_skips_damage * per_quad);
}

// Strength must exceed the threshold; equality counts as down. An index outside the quadrants,
// including the -1 get_quadrant can return, tests the whole shield.
bool ship_is_shield_up(const object* objp, int quadrant)
{
	if (quadrant >= 0 && quadrant < static_cast<int>(objp->shield_quadrant.size())) {
		return shield_get_quad(objp, quadrant) > ship_shield_hitpoint_threshold(objp, false);
	}
	return shield_get_strength(objp) > ship_shield_hitpoint_threshold(objp, true);
}
