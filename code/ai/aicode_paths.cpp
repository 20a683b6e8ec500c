// The shared pool of path points, model paths turned into world points, and the flight along them.

#include "ai/ai.h"
#include "ai/aipaths.h"

#include "globalincs/linklist.h"
#include "io/timer.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "ship/ship.h"

#include <bit>
#include <cstring>
#include <limits>

// Hands ships runs of slots from one shared pool and flies them along those runs. A path is a
// contiguous block named by path_start and path_length in the ship's ai_info, with path_cur as the
// point being flown to and path_dir as the step. Points are appended at Ppfp, and abandoned blocks
// stay occupied until compaction slides the live ones down. Creating a path turns model vertices
// into world points, after a detour if the goal ship's hull is in the way. While flying, ai_path
// refreshes those points in place when the goal ship moves, then steers, sets speed and advances
// path_cur.
pnode Path_points[MAX_PATH_POINTS];
pnode* Ppfp = Path_points;

namespace {

// Appending stops one short of the end, as the pool always did.
constexpr int Last_appendable = MAX_PATH_POINTS - 1;
// Compaction runs once fewer than this many slots are free.
constexpr int Compact_below_free = 64;
// Room an approach around the goal may add in front of a model path.
constexpr int Approach_points = 4;

int pool_used()
{
	return static_cast<int>(Ppfp - Path_points);
}

// Does no checking: the object must be a ship with a valid ai_index, because both indexes are used
// directly.
ai_info* ai_of(const object* objp)
{
	return &Ai_info[Ships[objp->instance].ai_index];
}

// A path point of the ship's own path; reads never leave the path, whatever path_cur says.
const vec3d* path_point(const ai_info* aip, int index)
{
	// Treating an empty path as one point long keeps the upper bound from falling below the lower
	// one, which std::clamp requires. The second clamp covers a path_start of -1, so the result is
	// still a slot inside the pool.
	const int last = aip->path_start + std::max(aip->path_length, 1) - 1;
	index = std::clamp(index, aip->path_start, last);
	return &Path_points[std::clamp(index, 0, MAX_PATH_POINTS - 1)].pos;
}

bool in_path(const ai_info* aip, int index)
{
	return index >= aip->path_start && index < aip->path_start + aip->path_length;
}

bool vec_is_zero(const vec3d* v)
{
	const float e = std::numeric_limits<float>::epsilon();
	return std::fabs(v->xyz.x) <= e && std::fabs(v->xyz.y) <= e && std::fabs(v->xyz.z) <= e;
}

bool submodel_moves(const polymodel* pm, int submodel)
{
	if (submodel < 0 || submodel >= pm->n_models) {
		return false;
	}
	const bsp_info& sm = pm->submodel[static_cast<size_t>(submodel)];
	return sm.rotation_type >= 0 || sm.translation_type >= 0;
}

// The stored vector is in the carrier's own frame and is turned into world space when it is used.
// Path metadata wins over the profile flag, and a zero vector means that no roll direction is
// requested.
void refresh_depart_rvec(ai_info* aip)
{
	const path_metadata* meta =
	    aip->path_objnum >= 0 ? ai_path_metadata(&Objects[aip->path_objnum], aip->mp_index) : nullptr;
	if (meta != nullptr && !vec_is_zero(&meta->departure_rvec)) {
		vm_vec_copy_normalize(&aip->path_depart_rvec, &meta->departure_rvec);
	} else if (aip->ai_profile_flags[AI::Profile_Flags::Fighterbay_departures_use_carrier_orient]) {
		aip->path_depart_rvec = vmd_x_vector;
	} else {
		aip->path_depart_rvec = vmd_zero_vector;
	}
}

const polymodel* model_of(const object* objp)
{
	const int model_num = object_get_model_num(objp);
	return model_num >= 0 ? model_get(model_num) : nullptr;
}

} // namespace

// Metadata is stored per ship class and looked up by the path's name, not its number. Null covers
// both an unusable object or path number and a path without metadata, so callers test for null and
// fall back.
const path_metadata* ai_path_metadata(const object* path_objp, int path_num)
{
	if (path_objp == nullptr || path_objp->type != OBJ_SHIP || path_num < 0) {
		return nullptr;
	}
	const polymodel* pm = model_of(path_objp);
	if (pm == nullptr || path_num >= pm->n_paths) {
		return nullptr;
	}
	const ship_info& si = Ship_info[static_cast<size_t>(Ships[path_objp->instance].ship_info_index)];
	const auto it = si.pathMetadata.find(pm->paths[static_cast<size_t>(path_num)].name);
	return it != si.pathMetadata.end() ? &it->second : nullptr;
}

// Rewinds the free pointer but leaves path_start and path_length in Ai_info alone;
// reset_ai_path_points is the one that also detaches ships from their old slots.
void init_ai_system()
{
	Ppfp = Path_points;
}

void reset_ai_path_points()
{
	for (auto& p : Path_points) {
		p = pnode();
	}
	Ppfp = Path_points;
	for (auto& a : Ai_info) {
		a.path_start = -1;
		a.path_cur = -1;
		a.path_length = 0;
	}
}

// With modify_index -1 the point is appended and the pool grows; otherwise that slot is
// overwritten and Ppfp stays put. Null means nothing was written. A path_index of -1 marks an
// approach point with no model vertex behind it, which later refreshes skip. The returned pointer
// goes stale once the pool is compacted.
pnode* add_path_point(const vec3d* pos, int path_num, int path_index, int modify_index)
{
	pnode* pnp = nullptr;
	if (modify_index == -1) {
		if (pool_used() >= Last_appendable) {
			return nullptr;
		}
		pnp = Ppfp++;
	} else {
		if (modify_index < 0 || modify_index >= Last_appendable) {
			return nullptr;
		}
		pnp = &Path_points[modify_index];
	}
	pnp->pos = *pos;
	pnp->path_num = path_num;
	pnp->path_index = path_index;
	return pnp;
}

// Slides live paths down over abandoned slots in four passes: mark, number, rebase the ships, move
// the points. With slots 0-2 and 5-6 live, slot 5 gets index 3, so a path starting at 5 with
// path_cur 6 becomes 3 and 4, and Ppfp ends at slot 5. Slot indexes and pointers saved before the
// call may be wrong afterwards.
void garbage_collect_path_points()
{
	int pp_xlate[MAX_PATH_POINTS] = {};
	const auto live_path = [](const object* objp) -> ai_info* {
		if (objp->flags[Object::Object_Flags::Should_be_dead] || objp->type != OBJ_SHIP) {
			return nullptr;
		}
		const int ai_index = Ships[objp->instance].ai_index;
		if (ai_index < 0) {
			return nullptr;
		}
		ai_info* aip = &Ai_info[ai_index];
		return aip->path_length > 0 && aip->path_start >= 0 ? aip : nullptr;
	};

	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const ai_info* aip = live_path(&Objects[so->objnum]);
		if (aip == nullptr) {
			continue;
		}
		const int end = std::min(aip->path_start + aip->path_length, MAX_PATH_POINTS);
		for (int i = aip->path_start; i < end; ++i) {
			// Two ships must not share a slot, since each path is rebased and refreshed on its
			// own.
			Assertion(pp_xlate[i] == 0, "pp_xlate[i] == 0");
			pp_xlate[i] = 1;
		}
	}

	// Each slot's new index is the number of live slots below it.
	int live = 0;
	// Liveness needs its own array because pp_xlate is overwritten with new indexes in the same
	// loop, and the final copy needs both.
	bool keep[MAX_PATH_POINTS];
	for (int i = 0; i < MAX_PATH_POINTS; ++i) {
		keep[i] = pp_xlate[i] != 0;
		pp_xlate[i] = live;
		live += keep[i] ? 1 : 0;
	}
	Ppfp = &Path_points[live];

	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		ai_info* aip = live_path(&Objects[so->objnum]);
		if (aip == nullptr) {
			continue;
		}
		Assertion(aip->path_start < MAX_PATH_POINTS, "aip->path_start < MAX_PATH_POINTS");
		// One shift is enough for the whole path: its slots are contiguous and all live, so no gap
		// inside it can close up.
		const int shift = aip->path_start - pp_xlate[aip->path_start];
		aip->path_start -= shift;
		// path_cur may sit just outside its path; it moves with the path.
		aip->path_cur -= shift;
	}

	// Copying upward in place works because a new index is never above the old one, so a slot is
	// overwritten only after its own point has been moved or was dead.
	for (int i = 0; i < MAX_PATH_POINTS; ++i) {
		if (keep[i] && pp_xlate[i] != i) {
			Path_points[pp_xlate[i]] = Path_points[i];
		}
	}
}

// Pushes a point out from the sphere's centre towards from, clear of the surface by a tenth of the
// radius plus 10. A radius of 100 gives a point 120 from the centre. When from is exactly the
// centre there is no direction, so the point goes straight up at the radius itself.
void project_point_to_perimeter(vec3d* perim_point, const vec3d* pos, float radius, const vec3d* from)
{
	vec3d dir = *from - *pos;
	const float mag = vm_vec_mag(&dir);
	if (mag == 0.0f) {
		Warning(LOCATION, "projectable point is at center of sphere.");
		dir = vm_vec_new(0.0f, radius, 0.0f);
	} else {
		vm_vec_scale(&dir, 1.0f / mag);
		vm_vec_scale(&dir, 1.1f * radius + 10.0f);
	}
	*perim_point = *pos + dir;
}

// Finds a turning point beside the sphere for a flight from p0 to p1, in the plane through p0, the
// centre and p1. It is a generous estimate, not an exact tangent. From inside the sphere there is
// no tangent, so p0 is projected outwards instead.
void get_tangent_point(vec3d* tan1, const vec3d* p0, const vec3d* centerp, const vec3d* p1, float radius)
{
	const float dist = vm_vec_dist(p0, centerp);
	if (dist < radius) {
		project_point_to_perimeter(tan1, centerp, radius, p0);
		return;
	}
	vec3d d;
	vm_vec_normalized_dir(&d, centerp, p0);
	vec3d n;
	vm_vec_normal(&n, p0, centerp, p1);
	const vec3d to_center = *centerp - *p0;
	vec3d t;
	vm_vec_cross(&t, &n, &to_center);
	vm_vec_normalize_safe(&t, true);
	// The mix of forward (d) and sideways (t) depends on how many radii away the ship is, and dir
	// is deliberately not unit length. With radius 100 and distance 150, r is 1.5, so the point
	// lies 125 forward and 250 sideways, about 251 from the centre. At distance 300 it lies 400
	// forward and about 533 sideways.
	const float r = dist / radius;
	vec3d dir;
	if (r < 2.0f) {
		vm_vec_scale_add(&dir, &t, &d, r - 1.0f);
	} else {
		vm_vec_scale_add(&dir, &d, &t, 1.0f + 1.0f / r);
	}
	vm_vec_scale_add(tan1, p0, &dir, dist + radius);
}

// Appends a point on the sphere at the bearing midway between p0 and p1, so that a leg cutting
// through the sphere becomes two legs bent around it.
pnode* bisect_chord(const vec3d* p0, const vec3d* p1, const vec3d* centerp, float radius)
{
	vec3d v = (*p0 - *centerp) + (*p1 - *centerp);
	// For points on opposite sides of the centre the two offsets nearly cancel, and their sum no
	// longer gives a usable direction.
	if (vm_vec_mag(&v) < 0.1f) {
		v = *p0 - *p1;
		if (std::fabs(v.xyz.z) >= std::fabs(v.xyz.x)) {
			v.xyz.x = -v.xyz.z;
		} else {
			v.xyz.y = -v.xyz.x;
		}
	}
	vm_vec_normalize_safe(&v, true);
	vec3d point;
	vm_vec_scale_add(&point, centerp, &v, radius);
	return add_path_point(&point, -1, -1, -1);
}

// Appends just the intermediate points of a detour, at most three: a bend, the tangent point and
// another bend. The goal is left for the caller to add, and nothing is appended when the straight
// line is already clear.
void create_path_to_point(const vec3d* curpos, const vec3d* goalpos, const object* curobjp, const object* goalobjp,
                          int subsys_path)
{
	if (goalobjp == nullptr || !pp_collide(curpos, goalpos, goalobjp, curobjp->radius)) {
		return;
	}
	float radius = goalobjp->radius;
	// Paths to a subsystem swing wide, around a sphere of at least 500, even when the target ship
	// is smaller.
	if (subsys_path) {
		radius = std::max(radius, 500.0f);
	}
	vec3d tan1;
	get_tangent_point(&tan1, curpos, &goalobjp->pos, goalpos, radius);
	if (pp_collide(&tan1, curpos, goalobjp, curobjp->radius)) {
		bisect_chord(curpos, &tan1, &goalobjp->pos, radius);
	}
	add_path_point(&tan1, -1, -1, -1);
	if (pp_collide(goalpos, &tan1, goalobjp, curobjp->radius)) {
		bisect_chord(goalpos, &tan1, &goalobjp->pos, radius);
	}
}

// Converts model vertices to world points, either appending (pnp null) or overwriting consecutive
// slots from pnp on. Each point stores its vertex index, which sets it apart from approach points.
// If a slot is refused the copy stops early, so callers that append must measure the length from
// the pool.
void copy_xlate_model_path_points(const object* objp, const model_path* mp, int dir, int count, int path_num,
                                  pnode* pnp, int randomize_pnt)
{
	Assertion(dir == 1 || dir == -1, "dir == -1");
	const polymodel* pm = model_of(objp);
	const polymodel_instance* pmi = object_get_model_instance(const_cast<object*>(objp));
	const bool moving = pm != nullptr && pmi != nullptr && submodel_moves(pm, mp->parent_submodel);
	vec3d submodel_offset = vmd_zero_vector;
	if (moving) {
		model_find_submodel_offset(&submodel_offset, pm, mp->parent_submodel);
	}
	vec3d random_offset = vmd_zero_vector;
	// The offset is derived from the object's index, so repeated refreshes push the vertex to the
	// same side instead of making it jump about. It is added in world space and does not turn with
	// the ship.
	if (randomize_pnt >= 0) {
		static_randvec(OBJ_INDEX(objp), &random_offset);
		vm_vec_scale(&random_offset, 30.0f);
	}

	const int first = dir == 1 ? 0 : mp->nverts - 1;
	// Backwards, the copy starts at the last vertex and takes count of them: with 5 vertices and
	// count 2 it visits 4 and 3 and stops at 2. Both limits keep a large count inside the vertex
	// array.
	const int stop = dir == 1 ? std::min(count, mp->nverts) : std::max(-1, mp->nverts - count - 1);
	int slot = pnp != nullptr ? static_cast<int>(pnp - Path_points) : -1;
	for (int i = first; i != stop; i += dir) {
		const vec3d local = mp->verts[static_cast<size_t>(i)].pos;
		vec3d world;
		// Vertices on a moving submodel are first made relative to that submodel, so the
		// instance's current rotation or translation carries the path along with it. Others need
		// just the ship's orientation and position.
		if (moving) {
			const vec3d rel = local - submodel_offset;
			model_instance_local_to_global_point(&world, &rel, pm, pmi, mp->parent_submodel, &objp->orient, &objp->pos);
		} else {
			vm_vec_unrotate(&world, &local, &objp->orient);
			world += objp->pos;
		}
		if (i == randomize_pnt) {
			world += random_offset;
		}
		if (add_path_point(&world, path_num, i, slot) == nullptr) {
			return;
		}
		if (slot >= 0) {
			++slot;
		}
	}
}

namespace {

// Room for count more points, compacting first when the pool runs low; false when even a compacted
// pool cannot take them, and then the caller has no path.
bool make_room(int count)
{
	// Compaction can move every ship's path, including the caller's current one, so positions in
	// the pool must be read after this call.
	if (MAX_PATH_POINTS - pool_used() < Compact_below_free) {
		garbage_collect_path_points();
	}
	// The strict comparison leaves one slot more than count. The longest approach uses it: a start
	// projection, three detour points and a goal projection make five, against the four reserved.
	return pool_used() + count < Last_appendable;
}

void clear_path(ai_info* aip)
{
	aip->path_start = -1;
	aip->path_cur = -1;
	aip->path_length = 0;
}

const model_path* model_path_of(const object* mobjp, int path_num)
{
	const polymodel* pm = model_of(mobjp);
	if (pm == nullptr) {
		return nullptr;
	}
	Assertion(path_num < pm->n_paths, "path_num < pm->n_paths");
	if (path_num < 0 || path_num >= pm->n_paths) {
		return nullptr;
	}
	return &pm->paths[static_cast<size_t>(path_num)];
}

} // namespace

// Replaces the ship's path with approach points, if needed, followed by all the model path's
// vertices in order. On failure the ship is left with path_start -1, which callers must check. The
// old block is not freed here; compaction reclaims it once no ship refers to it.
void create_model_path(object* pl_objp, object* mobjp, int path_num, int subsys_path)
{
	Assertion(path_num >= 0, "path_num >= 0");
	ai_info* aip = ai_of(pl_objp);
	const model_path* mp = model_path_of(mobjp, path_num);
	if (mp == nullptr || !make_room(mp->nverts + Approach_points)) {
		clear_path(aip);
		return;
	}
	// Taken after make_room, because compaction may just have lowered the end of the pool.
	aip->path_start = pool_used();

	vec3d start_point;
	vm_vec_unrotate(&start_point, &mp->verts[0].pos, &mobjp->orient);
	start_point += mobjp->pos;
	if (pp_collide(&pl_objp->pos, &start_point, mobjp, pl_objp->radius)) {
		vec3d approach_start = pl_objp->pos;
		// A ship already inside the goal's bounding sphere is first led out of it, so the detour
		// starts from outside.
		if (vm_vec_dist(&pl_objp->pos, &mobjp->pos) < mobjp->radius) {
			project_point_to_perimeter(&approach_start, &mobjp->pos, mobjp->radius, &pl_objp->pos);
			add_path_point(&approach_start, path_num, -1, -1);
		}
		// A path that begins inside the sphere gets an entry point outside, and the detour leads
		// there before the ship turns in towards the first vertex.
		if (vm_vec_dist(&start_point, &mobjp->pos) < mobjp->radius) {
			vec3d projection;
			project_point_to_perimeter(&projection, &mobjp->pos, mobjp->radius, &start_point);
			create_path_to_point(&approach_start, &projection, pl_objp, mobjp, subsys_path);
			add_path_point(&projection, path_num, -1, -1);
		} else {
			create_path_to_point(&approach_start, &start_point, pl_objp, mobjp, subsys_path);
		}
	}
	// For subsystem paths the second to last vertex is scattered. A path with a single vertex
	// yields -1, which is also the value for no scatter.
	const int randomized = subsys_path ? mp->nverts - 2 : -1;
	copy_xlate_model_path_points(mobjp, mp, 1, mp->nverts, path_num, nullptr, randomized);

	aip->path_cur = aip->path_start;
	aip->path_dir = 1;
	aip->path_objnum = OBJ_INDEX(mobjp);
	aip->mp_index = path_num;
	aip->mp_randomized_vert = randomized;
	// Measured rather than computed, since the number of approach points varies from path to path.
	aip->path_length = pool_used() - aip->path_start;
	aip->path_next_check_time = timestamp(1);
	// Position, orientation and hash of the goal ship are recorded as the baseline that
	// maybe_recreate_path compares against.
	aip->path_goal_obj_hash = create_object_hash(mobjp);
	aip->path_next_create_time = timestamp(1000);
	aip->path_create_pos = mobjp->pos;
	aip->path_create_orient = mobjp->orient;
	refresh_depart_rvec(aip);
	aip->ai_flags.remove(AI::AI_Flags::Use_exit_path);
}

// Takes the model path from its last vertex backwards, with no approach points. path_dir is still
// 1 because the points are stored in flying order; Use_exit_path is what tells a later refresh to
// read the vertices in reverse.
void create_model_exit_path(object* pl_objp, object* mobjp, int path_num, int count)
{
	Assertion(path_num >= 0, "path_num >= 0");
	ai_info* aip = ai_of(pl_objp);
	const model_path* mp = model_path_of(mobjp, path_num);
	if (mp == nullptr || !make_room(mp->nverts + Approach_points)) {
		clear_path(aip);
		return;
	}
	aip->path_start = pool_used();
	copy_xlate_model_path_points(mobjp, mp, -1, count, path_num, nullptr, -1);
	aip->path_cur = aip->path_start;
	aip->path_dir = 1;
	aip->path_objnum = OBJ_INDEX(mobjp);
	aip->mp_index = path_num;
	aip->mp_randomized_vert = -1;
	aip->path_length = pool_used() - aip->path_start;
	aip->path_next_check_time = timestamp(1);
	aip->ai_flags.set(AI::AI_Flags::Use_exit_path);
}

void ai_find_path(object* pl_objp, int objnum, int path_num, int exit_flag, int subsys_path)
{
	Assertion(path_num >= 0, "path_num >= 0");
	if (objnum < 0 || objnum >= MAX_OBJECTS || path_num < 0 || Objects[objnum].type != OBJ_SHIP) {
		return;
	}
	object* mobjp = &Objects[objnum];
	const polymodel* pm = model_of(mobjp);
	if (pm == nullptr || path_num >= pm->n_paths) {
		Error(LOCATION, "ai_find_path tring to find a path (%d) that doesn't exist, on ship %s", path_num,
		      Ships[mobjp->instance].ship_name);
		return;
	}
	ai_info* aip = ai_of(pl_objp);
	aip->goal_objnum = objnum;
	aip->goal_signature = mobjp->signature;
	if (exit_flag) {
		// A count of 1 makes the exit path a single point, the model path's last vertex.
		create_model_exit_path(pl_objp, mobjp, path_num, 1);
	} else {
		create_model_path(pl_objp, mobjp, path_num, subsys_path);
	}
}

// Tests the straight line against ships in list order and returns the object number of the first
// one hit, which need not be the nearest, or -1 if the line is clear. Callers normally exclude the
// flying ship and its target through the two ignore pointers.
int pp_collide_any(const vec3d* curpos, const vec3d* goalpos, float radius, const object* ignore_objp1,
                   const object* ignore_objp2, int big_only_flag)
{
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const object* objp = &Objects[so->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead] || objp == ignore_objp1 || objp == ignore_objp2) {
			continue;
		}
		if (big_only_flag && !Ship_info[Ships[objp->instance].ship_info_index].is_big_or_huge()) {
			continue;
		}
		if (pp_collide(curpos, goalpos, objp, radius)) {
			return so->objnum;
		}
	}
	return -1;
}

// ---- Following a path --------------------------------------------------------------------------

uint hash(uint curval, uint newval)
{
	// Rotating right by one bit before the XOR makes the result depend on the order of the values,
	// so swapping two coordinates normally changes the hash.
	return ((curval >> 1) | (curval << 31)) ^ newval;
}

// Hashes the raw bits of orientation and position, so it detects tiny changes cheaply but says
// nothing about their size. maybe_recreate_path measures the size separately.
uint create_object_hash(const object* objp)
{
	uint h = 0;
	const float* m = objp->orient.a1d;
	for (int i = 0; i < 9; ++i) {
		h = hash(h, std::bit_cast<uint>(m[i]));
	}
	h = hash(h, std::bit_cast<uint>(objp->pos.xyz.x));
	h = hash(h, std::bit_cast<uint>(objp->pos.xyz.y));
	h = hash(h, std::bit_cast<uint>(objp->pos.xyz.z));
	return h;
}

// Zero for equal orientations, growing as the axes part. A quarter turn about one axis gives 2 and
// a half turn gives 4, the largest value for two rotations.
float ai_matrix_dist(const matrix* mat1, const matrix* mat2)
{
	return (1.0f - vm_vec_dot(&mat1->vec.fvec, &mat2->vec.fvec)) + (1.0f - vm_vec_dot(&mat1->vec.uvec, &mat2->vec.uvec)) +
	       (1.0f - vm_vec_dot(&mat1->vec.rvec, &mat2->vec.rvec));
}

// Rewrites the model part of the path in its existing slots, so path_start, path_length and
// path_cur stay valid. Leading approach points keep their old world positions.
void modify_model_path_points(object* objp)
{
	ai_info* aip = ai_of(objp);
	if (aip->path_start < 0 || aip->path_start >= MAX_PATH_POINTS || aip->path_objnum < 0) {
		return;
	}
	const object* mobjp = &Objects[aip->path_objnum];
	const polymodel* pm = model_of(mobjp);
	if (pm == nullptr) {
		return;
	}
	int slot = aip->path_start;
	const int end = std::min(aip->path_start + aip->path_length, MAX_PATH_POINTS);
	while (slot < end && Path_points[slot].path_index == -1) {
		++slot;
	}
	if (slot >= end) {
		return;
	}
	const int path_num = Path_points[slot].path_num;
	Assertion(path_num >= 0 && path_num < pm->n_paths, "path_num >= 0 && path_num < pm->n_paths");
	if (path_num < 0 || path_num >= pm->n_paths) {
		return;
	}
	// Without the profile flag a refresh drops the scatter and puts that vertex back at its plain
	// model position.
	const int randomized =
	    The_mission.ai_profile()->flags[AI::Profile_Flags::Fix_model_path_refresh_randomization] ? aip->mp_randomized_vert : -1;
	const int dir = aip->ai_flags[AI::AI_Flags::Use_exit_path] ? -1 : 1;
	copy_xlate_model_path_points(mobjp, &pm->paths[static_cast<size_t>(path_num)], dir, end - slot, path_num,
	                             &Path_points[slot], randomized);
}

// Refreshes the path when its ship has moved enough, and returns how far it moved, or 0 if nothing
// was done. Forcing skips the timer and the distance threshold, but an unchanged hash still ends
// the call unless override_hash is set.
float maybe_recreate_path(object* objp, ai_info* aip, int force_recreate_flag, int override_hash)
{
	Assertion(&Ai_info[Ships[objp->instance].ai_index] == aip, "&Ai_info[Ships[objp->instance].ai_index] == aip");
	// Ships in bay modes refresh every fourth frame, staggered by object index so that they do not
	// all do the work in the same frame.
	if ((aip->mode == AIM_BAY_EMERGE || aip->mode == AIM_BAY_DEPART) &&
	    (AI_FrameCount % 4) == (OBJ_INDEX(objp) % 4)) {
		force_recreate_flag = 1;
	}
	if (aip->path_start < 0 || aip->ai_flags[AI::AI_Flags::Use_static_path] || aip->path_objnum < 0 ||
	    (!force_recreate_flag && !timestamp_elapsed(aip->path_next_create_time))) {
		return 0.0f;
	}
	const object* path_objp = &Objects[aip->path_objnum];
	const uint new_hash = create_object_hash(path_objp);
	if (!override_hash && new_hash == static_cast<uint>(aip->path_goal_obj_hash)) {
		return 0.0f;
	}
	// Turning is weighted into the same scale as distance. A ship turning on the spot by 10
	// degrees scores about 0.76 and is ignored, while 20 degrees scores about 3 and triggers a
	// refresh. The baseline is untouched on a skip, so slow drift adds up until it passes 2.
	const float d = vm_vec_dist(&path_objp->pos, &aip->path_create_pos) +
	                25.0f * ai_matrix_dist(&path_objp->orient, &aip->path_create_orient);
	if (!force_recreate_flag && d <= 2.0f) {
		return 0.0f;
	}
	aip->path_next_create_time = timestamp(1000);
	aip->path_goal_obj_hash = static_cast<int>(new_hash);
	modify_model_path_points(objp);
	aip->path_create_pos = path_objp->pos;
	aip->path_create_orient = path_objp->orient;
	refresh_depart_rvec(aip);
	return d;
}

namespace {

struct path_frame {
	vec3d cur;
	vec3d next;
	vec3d vel_dir;
	float speed;
	float dist_to_goal;
	float dist_to_next;
};

// Steps 1 to 7 shared by both algorithms; false when the ship has no path to fly.
bool begin_path_frame(object* objp, ai_info* aip, bool allow_skip, path_frame* f)
{
	Assertion(aip->goal_objnum != -1, "aip->goal_objnum != -1");
	if (aip->goal_objnum < 0 || aip->goal_objnum >= MAX_OBJECTS) {
		return false;
	}
	Assertion(Objects[aip->goal_objnum].type == OBJ_SHIP, "Objects[aip->goal_objnum].type == OBJ_SHIP");
	object* goal = &Objects[aip->goal_objnum];
	// Without a path, one is built from the active docking goal; both dock indexes must already be
	// resolved, since the dockee's bay selects the path.
	if (aip->path_start == -1) {
		Assertion(aip->active_goal >= 0, "aip->active_goal >= 0");
		if (aip->active_goal < 0 || aip->active_goal >= MAX_AI_GOALS) {
			return false;
		}
		const ai_goal* aigp = &aip->goals[aip->active_goal];
		const bool indexes = aigp->flags[AI::Goal_Flags::Dockee_index_valid] && aigp->flags[AI::Goal_Flags::Docker_index_valid];
		Assertion(indexes, "aigp->flags[AI::Goal_Flags::Dockee_index_valid] && aigp->flags[AI::Goal_Flags::Docker_index_valid]");
		const int path_num = indexes ? ai_return_path_num_from_dockbay(goal, aigp->dockee.index) : -1;
		if (path_num < 0) {
			return false;
		}
		ai_find_path(objp, aip->goal_objnum, path_num, 0, 0);
		if (aip->path_start == -1) {
			return false;
		}
	}
	// Must run before any point is read: cur and next are copies and would otherwise hold
	// positions from before the refresh.
	maybe_recreate_path(objp, aip, 0, 0);

	f->cur = *path_point(aip, aip->path_cur);
	const int next_index = aip->path_cur + aip->path_dir;
	const auto next_point = [&](int index) {
		if (in_path(aip, index)) {
			return *path_point(aip, index);
		}
		// Past either end: a point 10 m on, along the last segment.
		const vec3d* prev = path_point(aip, aip->path_cur - aip->path_dir);
		vec3d dir;
		vm_vec_normalized_dir(&dir, &f->cur, prev);
		vec3d p;
		vm_vec_scale_add(&p, &f->cur, &dir, 10.0f);
		return p;
	};
	f->next = next_point(next_index);

	const bool dock_end = aip->mode == AIM_DOCK && aip->path_cur - aip->path_start >= aip->path_length - 2;
	// A shortcut may not advance onto either of the last two points, so the final approach is
	// flown as laid out. In a path of 6, next may be point 1, 2 or 3. The test repeats at most
	// every three seconds, whether or not it succeeds, and uses a slightly enlarged ship radius as
	// margin.
	if (allow_skip && !dock_end && next_index > aip->path_start && next_index < aip->path_start + aip->path_length - 2 &&
	    timestamp_elapsed(aip->path_next_check_time)) {
		aip->path_next_check_time = timestamp(3000);
		if (!pp_collide(&objp->pos, &f->next, goal, 1.1f * objp->radius)) {
			aip->path_cur += aip->path_dir;
			f->cur = *path_point(aip, aip->path_cur);
			f->next = f->cur;
		}
	}

	f->dist_to_goal = vm_vec_dist(&objp->pos, &f->cur);
	f->dist_to_next = vm_vec_dist(&objp->pos, &f->next);
	f->vel_dir = objp->phys_info.vel;
	f->speed = vm_vec_mag(&f->vel_dir);
	// Below 0.001 the velocity has no meaningful direction, and below 1 it is too noisy to steer
	// by, so the ship's nose stands in for it.
	if (f->speed < 0.001f) {
		f->vel_dir = vmd_zero_vector;
		f->speed = 0.0f;
	} else {
		vm_vec_scale(&f->vel_dir, 1.0f / f->speed);
		if (f->speed < 1.0f) {
			f->vel_dir = objp->orient.vec.fvec;
		}
	}
	return true;
}

void path_speed(object* objp, ai_info* aip, const path_frame& f, float max_allowed_speed)
{
	const float dot_to_goal = vm_vec_dot_to_point(&f.vel_dir, &objp->pos, &f.cur);
	const float dot_to_next = vm_vec_dot_to_point(&f.vel_dir, &objp->pos, &f.next);
	set_accel_for_docking(objp, aip, dot_to_goal, dot_to_next, f.dist_to_next, f.dist_to_goal,
	                      &Ship_info[Ships[objp->instance].ship_info_index], max_allowed_speed,
	                      aip->path_objnum >= 0 ? &Objects[aip->path_objnum] : &Objects[aip->goal_objnum]);
	// Stored after the call, so that set_accel_for_docking still finds the previous frame's value
	// in aip.
	aip->prev_dot_to_goal = dot_to_goal;
}

void maybe_reach_point(object* objp, ai_info* aip, const path_frame& f, float arrival_radius)
{
	// A ship that is neither close nor moving cannot have arrived, so the line test is skipped.
	if (!(f.dist_to_goal < 5.0f || vm_vec_dist(&objp->pos, &objp->last_pos) > 0.1f)) {
		return;
	}
	vec3d nearest;
	// Checking the stretch flown this frame catches a fast ship that jumps past the point between
	// frames; t from 0 to 1 means the closest approach fell within that stretch.
	const float t = find_nearest_point_on_line(&nearest, &objp->last_pos, &objp->pos, &f.cur);
	const bool reached = f.dist_to_goal < arrival_radius ||
	                     (t >= 0.0f && t <= 1.0f && vm_vec_dist(&nearest, &f.cur) < 5.0f + objp->radius);
	if (!reached) {
		return;
	}
	aip->path_cur += aip->path_dir;
	// path_cur may run past the end before the direction flips: with 4 points, offset 5 is still
	// accepted and 6 reverses. path_point clamps reads in the meantime. Docking must finish before
	// this happens.
	if (aip->path_cur - aip->path_start > aip->path_length + 1 || aip->path_cur < aip->path_start) {
		Assertion(aip->mode != AIM_DOCK, "aip->mode != AIM_DOCK");
		aip->path_dir = -aip->path_dir;
	}
}

} // namespace

// Steers straight at the current point. The returned distance was measured before path_cur may
// have advanced, so it refers to the point just flown towards.
float ai_path_0()
{
	object* objp = Pl_objp;
	ai_info* aip = ai_of(objp);
	path_frame f;
	if (!begin_path_frame(objp, aip, true, &f)) {
		return 0.0f;
	}
	const float slew = vm_vec_dot(&objp->orient.vec.fvec, &f.vel_dir);
	vec3d slide;
	// A cosine between 0.5 and 0.97 means the ship drifts roughly 14 to 60 degrees off its nose;
	// the difference is then passed to the turn so it can allow for the slide.
	const bool sliding = f.speed > 5.0f && slew > 0.5f && slew < 0.97f;
	if (sliding) {
		slide = f.vel_dir - objp->orient.vec.fvec;
	}
	if (f.dist_to_goal > 0.1f) {
		ai_turn_towards_vector(&f.cur, objp, sliding ? &slide : nullptr, nullptr, 0.0f, 0);
	}
	path_speed(objp, aip, f, 0.0f);
	const bool dock_end = aip->mode == AIM_DOCK && aip->path_cur - aip->path_start >= aip->path_length - 2;
	// The last two points of a docking path need a close arrival, so the ship's own radius is not
	// added there.
	maybe_reach_point(objp, aip, f, dock_end ? 5.0f : 5.0f + objp->radius);
	return f.dist_to_goal;
}

// Follows the line between points instead of heading straight for the next one, which keeps the
// ship nearer the laid-out path.
float ai_path_1_or_2(bool allow_path_shortcut)
{
	object* objp = Pl_objp;
	ai_info* aip = ai_of(objp);
	path_frame f;
	if (!begin_path_frame(objp, aip, allow_path_shortcut, &f)) {
		return 0.0f;
	}
	vec3d rvec;
	const vec3d* rvec_p = nullptr;
	if (aip->mode == AIM_BAY_DEPART && !vec_is_zero(&aip->path_depart_rvec) && aip->path_objnum >= 0) {
		vm_vec_unrotate(&rvec, &aip->path_depart_rvec, &Objects[aip->path_objnum].orient);
		rvec_p = &rvec;
	}
	if (f.dist_to_goal > 0.1f) {
		const int prev_index = aip->path_cur - aip->path_dir;
		const vec3d prev = prev_index >= aip->path_start && prev_index <= aip->path_start + aip->path_length
		                       ? *path_point(aip, prev_index)
		                       : f.cur;
		vec3d nearest;
		const float t = find_nearest_point_on_line(&nearest, &prev, &f.cur, &objp->pos);
		vec3d aim = f.cur;
		if (t <= 1.0f) {
			// Aims two thirds of the way back from the point towards the nearest spot on the
			// segment. With the point at 90 along the line and the ship abeam of 30, it aims at
			// 50, which pulls it back onto the line.
			aim = (f.cur + nearest * 2.0f) * (1.0f / 3.0f);
		}
		ai_turn_towards_vector(&aim, objp, nullptr, nullptr, 0.0f, 0, rvec_p);
	}
	path_speed(objp, aip, f, aip->waypoint_speed_cap > 0 ? static_cast<float>(aip->waypoint_speed_cap) : 0.0f);

	const bool last = aip->path_cur - aip->path_start >= aip->path_length - 1;
	float radius = 5.0f + objp->radius;
	if (aip->mode == AIM_DOCK && last) {
		radius = 5.0f;
	} else if (!last) {
		vec3d to_point;
		const float d = vm_vec_normalized_dir(&to_point, &f.cur, &objp->pos);
		const float closing = d > 0.0f ? vm_vec_dot(&objp->phys_info.vel, &to_point) : 0.0f;
		// Intermediate points count as reached earlier the faster the ship closes, giving it room
		// to start the next turn. At 50 towards the point with damp 0.2 the radius grows by 10;
		// moving away shrinks it.
		radius += Ship_info[Ships[objp->instance].ship_info_index].damp * closing;
	}
	maybe_reach_point(objp, aip, f, radius);
	return f.dist_to_goal;
}

float ai_path()
{
	const int mode = The_mission.ai_profile()->ai_path_mode;
	switch (mode) {
	case AI_PATH_MODE_NORMAL:
		return ai_path_0();
	case AI_PATH_MODE_ALT1:
		return ai_path_1_or_2(false);
	case AI_PATH_MODE_ALT2:
		return ai_path_1_or_2(true);
	default:
		Error(LOCATION, "Invalid path mode found: %d\n", mode);
		return 0.0f;
	}
}
