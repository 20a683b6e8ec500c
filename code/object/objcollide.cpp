#include "object/objcollide.h"

#include <algorithm>
#include <atomic>
#include <emmintrin.h>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "object/object.h"
#include "ship/ship.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"
#include "utils/threading.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

TQX_vector<int> Collision_sort_list;
collision_pair_cache Collision_cached_pairs;
TQX_set<object*> Collision_cache_stale_objects;

namespace {

#define DETAIL_FLAG_COLLISION 512

TQX_vector<int> sort_list_y;
TQX_vector<int> sort_list_z;

using collision_handler = bool (*)(obj_pair*);

// A pair the z sweep formed. Handlers run only after the sweep, in the order the sweep met the
// pairs, so a narrow-phase check (on a worker or not) always reads the world as the sweep left
// it: the threaded and the single-threaded pass agree bit for bit and no check races a handler.
struct formed_pair {
	uint key = 0;
	// The pair's cache entry as the sweep found it, valid while the cache has erased nothing since
	// (entries of an unordered map do not move when others are added).
	collider_pair* entry = nullptr;
	uint64_t generation = 0;
	uint ctype = 0;
	obj_pair pair;
	collision_handler handler = nullptr;
	bool checked = false;
	collision_result result;
};

TQX_vector<formed_pair> Pass_pairs;

// Bumped whenever cache entries may be erased, so a formed pair knows its entry pointer is stale.
uint64_t Cache_generation = 0;

collider_pair& entry_of(const formed_pair& fp)
{
	return fp.entry != nullptr && fp.generation == Cache_generation ? *fp.entry : Collision_cached_pairs[fp.key];
}

// Below this many ship-weapon checks in a pass, waking the workers costs more than it saves.
constexpr size_t Collision_worker_min_checks = 256;

// A threaded pass's checks, taken a chunk at a time by the workers and by the game thread alike:
// no check waits in the queue of a worker that is slow to wake, and the game thread, instead of
// idling until the workers are done, does as much as any of them.
TQX_vector<size_t> Shared_checks;
std::atomic<size_t> Shared_next{0};
std::atomic<size_t> Shared_left{0};
constexpr size_t Shared_chunk = 8;
// Benchmarks only: the checks go through the workers' queues, as before they were shared.
bool Queued_checks = false;

// The cache is swept of spent entries whenever it has doubled since the last sweep.
constexpr size_t Prune_floor = 4096;
size_t Prune_at = Prune_floor;
bool In_pass = false;
bool Pass_threaded = false;

struct collision_queue_item {
	obj_pair objs;
	uint ctype = 0;
	size_t seq = 0;
};

struct collision_queue_result {
	obj_pair objs;
	bool never_recheck = false;
	std::any collision_data;
	collision_process_fn process_collision = nullptr;
	size_t seq = 0;
};

struct collision_thread_data {
	std::atomic<size_t> queue_length{0};
	std::atomic<size_t> result_length{0};
	std::mutex queue_mutex;
	std::mutex result_mutex;
	std::unique_ptr<TQX_vector<collision_queue_item>> queue_load = std::make_unique<TQX_vector<collision_queue_item>>();
	std::unique_ptr<TQX_vector<collision_queue_item>> queue_process =
		std::make_unique<TQX_vector<collision_queue_item>>();
	std::unique_ptr<TQX_vector<collision_queue_result>> queue_results =
		std::make_unique<TQX_vector<collision_queue_result>>();
	std::unique_ptr<TQX_vector<collision_queue_result>> queue_send =
		std::make_unique<TQX_vector<collision_queue_result>>();
};

std::unique_ptr<collision_thread_data[]> collision_thread_data_buffer;
size_t collision_thread_count = 0;
std::atomic<bool> collision_processing_done{true};

void queue_collision_item(uint ctype, const obj_pair& pair, size_t seq);

uint pair_key(const object* a, const object* b)
{
	return (static_cast<uint>(OBJ_INDEX(a)) << collision_cache_bitshift) + static_cast<uint>(OBJ_INDEX(b));
}

bool fixed_in_space(const object* objp)
{
	return objp->flags[Object::Object_Flags::Immobile] ||
	       (objp->flags[Object::Object_Flags::Dont_change_position] &&
	        objp->flags[Object::Object_Flags::Dont_change_orientation]);
}

int weapon_hitpoints_of(const object* objp)
{
	const int wi = Weapons[objp->instance].weapon_info_index;
	return (wi >= 0 && wi < static_cast<int>(Weapon_info.size())) ? Weapon_info[wi].weapon_hitpoints : 0;
}

// The handler of a type pair and whether (A, B) must be exchanged; null: never tested.
collision_handler dispatch(const object* A, const object* B, uint ctype, bool* swap)
{
	*swap = false;
	switch (ctype) {
	case (OBJ_SHIP << 8) | OBJ_SHIP:
		return collide_ship_ship;
	case (OBJ_SHIP << 8) | OBJ_WEAPON:
		return collide_ship_weapon;
	case (OBJ_WEAPON << 8) | OBJ_SHIP:
		*swap = true;
		return collide_ship_weapon;
	case (OBJ_SHIP << 8) | OBJ_DEBRIS:
		*swap = true;
		return collide_debris_ship;
	case (OBJ_DEBRIS << 8) | OBJ_SHIP:
		return collide_debris_ship;
	case (OBJ_SHIP << 8) | OBJ_ASTEROID:
		*swap = true;
		return collide_asteroid_ship;
	case (OBJ_ASTEROID << 8) | OBJ_SHIP:
		return collide_asteroid_ship;
	case (OBJ_SHIP << 8) | OBJ_PROP:
		*swap = true;
		return collide_prop_ship;
	case (OBJ_PROP << 8) | OBJ_SHIP:
		return collide_prop_ship;
	case (OBJ_WEAPON << 8) | OBJ_WEAPON: {
		const int hp_a = weapon_hitpoints_of(A);
		const int hp_b = weapon_hitpoints_of(B);
		if (hp_a <= 0 && hp_b <= 0) {
			return nullptr;
		}
		*swap = hp_b == 0;
		return collide_weapon_weapon;
	}
	case (OBJ_WEAPON << 8) | OBJ_DEBRIS:
		*swap = true;
		return collide_debris_weapon;
	case (OBJ_DEBRIS << 8) | OBJ_WEAPON:
		return collide_debris_weapon;
	case (OBJ_WEAPON << 8) | OBJ_ASTEROID:
		*swap = true;
		return collide_asteroid_weapon;
	case (OBJ_ASTEROID << 8) | OBJ_WEAPON:
		return collide_asteroid_weapon;
	case (OBJ_WEAPON << 8) | OBJ_PROP:
		*swap = true;
		return collide_prop_weapon;
	case (OBJ_PROP << 8) | OBJ_WEAPON:
		return collide_prop_weapon;
	case (OBJ_DEBRIS << 8) | OBJ_PROP:
		return collide_debris_prop;
	case (OBJ_PROP << 8) | OBJ_DEBRIS:
		*swap = true;
		return collide_debris_prop;
	case (OBJ_ASTEROID << 8) | OBJ_PROP:
		return collide_asteroid_prop;
	case (OBJ_PROP << 8) | OBJ_ASTEROID:
		*swap = true;
		return collide_asteroid_prop;
	default:
		break;
	}
	// The beam rows: the beam always comes first.
	const bool beam_first = A->type == OBJ_BEAM;
	const object* other = beam_first ? B : A;
	if (!beam_first && B->type != OBJ_BEAM) {
		return nullptr;
	}
	*swap = !beam_first;
	switch (other->type) {
	case OBJ_SHIP:
		return beam_collide_ship;
	case OBJ_WEAPON:
		return beam_collide_missile;
	case OBJ_DEBRIS:
		return beam_collide_debris;
	case OBJ_ASTEROID:
		return beam_collide_asteroid;
	case OBJ_PROP:
		return beam_collide_prop;
	default:
		*swap = false;
		return nullptr;
	}
}

bool is_beam_row(uint ctype)
{
	return (ctype >> 8) == OBJ_BEAM || (ctype & 0xff) == OBJ_BEAM;
}

bool is_ship_weapon(uint ctype)
{
	return ctype == ((OBJ_SHIP << 8) | OBJ_WEAPON) || ctype == ((OBJ_WEAPON << 8) | OBJ_SHIP);
}

void mark_waiting(const collider_pair& entry);

void store_result(collider_pair& entry, bool never_recheck, int next_check_time)
{
	entry.next_check_time = never_recheck ? -1 : next_check_time;
	if (entry.next_check_time != timestamp(0)) {
		mark_waiting(entry);
	}
}

void apply_checked(formed_pair& fp)
{
	collision_result& r = fp.result;
	if (r.collision_data.has_value() && r.process_collision != nullptr) {
		r.process_collision(&fp.pair, r.collision_data);
	}
	store_result(entry_of(fp), r.never_recheck, fp.pair.next_check_time);
}

void run_handler(formed_pair& fp)
{
	const bool never = fp.handler(&fp.pair);
	store_result(entry_of(fp), never, fp.pair.next_check_time);
}

// Debris-weapon and ship-weapon pairs that can be dropped on first contact.
bool first_contact_rejects(collision_handler handler, const object* A, const object* B)
{
	if (handler == collide_debris_weapon) {
		const weapon& wp = Weapons[B->instance];
		const weapon_info& wip = Weapon_info[wp.weapon_info_index];
		if (wip.wi_flags[Weapon::Info_Flags::Turns]) {
			return false;
		}
		vec3d rel_vel;
		float closing;
		if (wip.subtype == WP_LASER) {
			vm_vec_sub(&rel_vel, &B->phys_info.vel, &A->phys_info.vel);
			closing = -vm_vec_dot(&rel_vel, &B->orient.vec.fvec);
		} else {
			closing = vm_vec_dot(&A->phys_info.vel, &B->phys_info.vel);
		}
		vec3d to_debris;
		vm_vec_sub(&to_debris, &A->pos, &B->pos);
		if (closing <= 0.0f && vm_vec_dot(&B->orient.vec.fvec, &to_debris) <= -A->radius) {
			return true;
		}
		vm_vec_sub(&rel_vel, &B->phys_info.vel, &A->phys_info.vel);
		const float dist2 = vm_vec_mag_squared(&to_debris);
		if (dist2 > vm_vec_mag_squared(&rel_vel) * wp.lifeleft * wp.lifeleft) {
			return true;
		}
		if (B->parent >= 0) {
			const object* parent = &Objects[B->parent];
			const bool live_player =
				parent->signature == B->parent_sig && parent->flags[Object::Object_Flags::Player_ship];
			const float near = 4.0f * A->radius + 200.0f;
			if (!live_player && dist2 < near * near) {
				return true;
			}
		}
		return false;
	}
	if (handler == collide_ship_weapon) {
		if (B->parent < 0) {
			return false;
		}
		const object* parent = &Objects[B->parent];
		if (parent->signature != B->parent_sig || parent->flags[Object::Object_Flags::Player_ship] ||
		    parent->type != OBJ_SHIP) {
			return false;
		}
		const ship& target = Ships[A->instance];
		const int sinfo = target.ship_info_index;
		const bool small = sinfo >= 0 && sinfo < static_cast<int>(Ship_info.size()) && Ship_info[sinfo].is_small_ship();
		const weapon_info& wip = Weapon_info[Weapons[B->instance].weapon_info_index];
		return Ships[parent->instance].team == target.team && small && wip.subtype == WP_LASER;
	}
	return false;
}

} // namespace

// ---- Collider list -----------------------------------------------------------------------------

void obj_add_collider(int obj_index)
{
	object* objp = &Objects[obj_index];
	CheckObjects[obj_index].type = objp->type;
	CheckObjects[obj_index].signature = objp->signature;
	CheckObjects[obj_index].flags = objp->flags - Object::Object_Flags::Not_in_coll;
	CheckObjects[obj_index].parent_sig = objp->parent_sig;
	// Objects that do not collide stay out of the sweep; setting Collides adds them.
	if (!objp->flags[Object::Object_Flags::Not_in_coll] || !objp->flags[Object::Object_Flags::Collides]) {
		return;
	}
	Collision_sort_list.push_back(obj_index);
	objp->flags.remove(Object::Object_Flags::Not_in_coll);
}

void obj_remove_collider(int obj_index)
{
	object* objp = &Objects[obj_index];
	CheckObjects[obj_index].flags.set(Object::Object_Flags::Not_in_coll);
	for (size_t i = 0; i < Collision_sort_list.size(); ++i) {
		if (Collision_sort_list[i] == obj_index) {
			Collision_sort_list[i] = Collision_sort_list.back();
			Collision_sort_list.pop_back();
			break;
		}
	}
	objp->flags.set(Object::Object_Flags::Not_in_coll);
}

void obj_reset_colliders()
{
	Collision_sort_list.clear();
	Collision_cached_pairs.clear();
	++Cache_generation;
	Prune_at = Prune_floor;
}

namespace {

// An entry that behaves exactly as a missing one: the next lookup would make it fresh anyway (its
// objects are gone or its slots reused), or it is due and its pair has no first-contact rule, so a
// fresh entry would be tested at once just the same.
bool cache_entry_spent(const collider_pair& e)
{
	if (!e.initialized || e.a == nullptr || e.b == nullptr || e.a->type == OBJ_NONE || e.b->type == OBJ_NONE ||
	    e.a->signature != e.signature_a || e.b->signature != e.signature_b) {
		return true;
	}
	const bool first_contact_rule = e.b->type == OBJ_WEAPON && (e.a->type == OBJ_SHIP || e.a->type == OBJ_DEBRIS);
	return !first_contact_rule && e.next_check_time != -1 && timestamp_elapsed(e.next_check_time);
}

} // namespace

void obj_collide_prune_cache(bool always)
{
	if (!always && Collision_cached_pairs.size() < Prune_at) {
		return;
	}
	++Cache_generation;
	for (auto it = Collision_cached_pairs.begin(); it != Collision_cached_pairs.end();) {
		it = cache_entry_spent(it->second) ? Collision_cached_pairs.erase(it) : std::next(it);
	}
	Prune_at = std::max(Prune_floor, 2 * Collision_cached_pairs.size());
}

void obj_collide_obj_cache_stale(object* objp)
{
	objp->flags.set(Object::Object_Flags::Collision_cache_stale);
	Collision_cache_stale_objects.insert(objp);
}

void obj_collide_retime_stale_pairs()
{
	tracing::complete::ScopedCompleteEvent trace(tracing::RetimeCollisionCache);
	++Cache_generation;
	for (auto it = Collision_cached_pairs.begin(); it != Collision_cached_pairs.end();) {
		const collider_pair& entry = it->second;
		if (entry.a == nullptr || entry.b == nullptr || entry.a->signature != entry.signature_a ||
		    entry.b->signature != entry.signature_b) {
			it = Collision_cached_pairs.erase(it);
			continue;
		}
		if (entry.a->flags[Object::Object_Flags::Collision_cache_stale] ||
		    entry.b->flags[Object::Object_Flags::Collision_cache_stale]) {
			it->second.next_check_time = timestamp(0);
		}
		++it;
	}
	for (object* objp : Collision_cache_stale_objects) {
		objp->flags.remove(Object::Object_Flags::Collision_cache_stale);
	}
	Collision_cache_stale_objects.clear();
}

void init_collision_info_struct(collision_info_struct* cis)
{
	std::memset(static_cast<void*>(cis), 0xff, sizeof(*cis));
	cis->is_landing = false;
}

void set_hit_struct_info(collision_info_struct* hit, const mc_info* mc, bool submodel_move_hit)
{
	hit->edge_hit = mc->edge_hit;
	hit->hit_pos = mc->hit_point_world;
	hit->hit_time = mc->hit_dist;
	hit->heavy_model_num = mc->model_num;
	hit->heavy_submodel_num = mc->hit_submodel;
	hit->submodel_move_hit = submodel_move_hit;
}

// ---- Broad phase -------------------------------------------------------------------------------

float obj_get_collider_endpoint(int obj_num, int axis, bool min)
{
	const object* objp = &Objects[obj_num];
	if (objp->type == OBJ_BEAM && objp->instance >= 0 && objp->instance < MAX_BEAMS) {
		const beam& b = Beams[objp->instance];
		const float a = b.last_shot.a1d[axis];
		const float c = b.last_start.a1d[axis];
		return min ? std::min(a, c) : std::max(a, c);
	}
	if (objp->type == OBJ_WEAPON) {
		// The whole path swept this frame.
		const float a = objp->pos.a1d[axis];
		const float b = objp->last_pos.a1d[axis];
		return min ? std::min(a, b) - objp->radius : std::max(a, b) + objp->radius;
	}
	return min ? objp->pos.a1d[axis] - objp->radius : objp->pos.a1d[axis] + objp->radius;
}

void obj_quicksort_colliders(TQX_vector<int>* list, int left, int right, int axis)
{
	Assertion(axis >= 0, "axis >= 0");
	Assertion(axis <= 2, "axis <= 2");
	while (left < right) {
		TQX_vector<int>& v = *list;
		const int pivot_index = left + (right - left) / 2;
		std::swap(v[pivot_index], v[right]);
		const float pivot = obj_get_collider_endpoint(v[right], axis, true);
		int store = left;
		for (int i = left; i < right; ++i) {
			if (obj_get_collider_endpoint(v[i], axis, true) <= pivot) {
				std::swap(v[i], v[store]);
				++store;
			}
		}
		std::swap(v[store], v[right]);
		// Recurse into the smaller side so that a bad split cannot exhaust the stack.
		if (store - left < right - store) {
			obj_quicksort_colliders(list, left, store - 1, axis);
			left = store + 1;
		} else {
			obj_quicksort_colliders(list, store + 1, right, axis);
			right = store - 1;
		}
	}
}

namespace {

// Both endpoints of an object on each axis, read once per pass.
struct collider_box {
	float lo[3];
	float hi[3];
};

collider_box collider_box_of(int objnum)
{
	collider_box b;
	for (int axis = 0; axis < 3; ++axis) {
		b.lo[axis] = obj_get_collider_endpoint(objnum, axis, true);
		b.hi[axis] = obj_get_collider_endpoint(objnum, axis, false);
	}
	return b;
}

// The sweep walk itself. Every pair it meets is formed: on the z sweep the two are known to
// overlap on z only.
void sweep_walk(TQX_vector<int>& overlap_list_out, const TQX_vector<int>& list, int axis, bool collide,
                TQX_vector<std::pair<int, int>>* pairs)
{
	TQX_vector<int> active;
	bool first_not_added = true;
	for (const int x : list) {
		const float lower = obj_get_collider_endpoint(x, axis, true);
		bool overlapped = false;
		size_t i = 0;
		while (i < active.size()) {
			const int y = active[i];
			if (obj_get_collider_endpoint(y, axis, false) < lower) {
				active[i] = active.back();
				active.pop_back();
				continue;
			}
			overlapped = true;
			if (active.size() == 1 && first_not_added) {
				first_not_added = false;
				overlap_list_out.push_back(y);
			}
			if (pairs != nullptr) {
				pairs->emplace_back(x, y);
			} else if (collide) {
				obj_collide_pair(&Objects[x], &Objects[y]);
			}
			++i;
		}
		if (active.empty()) {
			first_not_added = true;
		}
		if (overlapped) {
			overlap_list_out.push_back(x);
		}
		active.push_back(x);
	}
}

// Scratch of the fast broad phase, kept between passes so a pass allocates nothing.
TQX_vector<collider_box> Boxes(MAX_OBJECTS);
TQX_vector<std::pair<float, int>> Sort_keys;

// obj_quicksort_colliders on keys read once: the same partitions, so the same order, ties included.
void quicksort_keys(std::pair<float, int>* v, int left, int right)
{
	while (left < right) {
		const int pivot_index = left + (right - left) / 2;
		std::swap(v[pivot_index], v[right]);
		const float pivot = v[right].first;
		int store = left;
		for (int i = left; i < right; ++i) {
			if (v[i].first <= pivot) {
				std::swap(v[i], v[store]);
				++store;
			}
		}
		std::swap(v[store], v[right]);
		if (store - left < right - store) {
			quicksort_keys(v, left, store - 1);
			left = store + 1;
		} else {
			quicksort_keys(v, store + 1, right);
			right = store - 1;
		}
	}
}

// Lists that are nearly sorted already (the collider list keeps last frame's x order) take an
// insertion sort. Without equal keys every sort gives the one order; with them, the quicksort's own
// arrangement of the ties is kept by running it on the original order.
void sort_on_axis(TQX_vector<int>& list, int axis, bool nearly_sorted)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::SortColliders);
	const int n = static_cast<int>(list.size());
	Sort_keys.resize(n);
	for (int i = 0; i < n; ++i) {
		Sort_keys[i] = {Boxes[list[i]].lo[axis], list[i]};
	}
	bool tie = false;
	if (nearly_sorted) {
		// Gives up once the list proves far from sorted.
		size_t moves = 0;
		const size_t budget = 8 * static_cast<size_t>(n) + 64;
		for (int i = 1; i < n && moves <= budget; ++i) {
			const std::pair<float, int> v = Sort_keys[i];
			int j = i - 1;
			while (j >= 0 && Sort_keys[j].first > v.first) {
				Sort_keys[j + 1] = Sort_keys[j];
				--j;
				++moves;
			}
			Sort_keys[j + 1] = v;
			tie = tie || (j >= 0 && Sort_keys[j].first == v.first);
		}
		if (moves > budget) {
			nearly_sorted = false;
		}
	}
	if (!nearly_sorted) {
		for (int i = 0; i < n; ++i) {
			Sort_keys[i] = {Boxes[list[i]].lo[axis], list[i]};
		}
		quicksort_keys(Sort_keys.data(), 0, n - 1);
	} else if (tie) {
		for (int i = 0; i < n; ++i) {
			Sort_keys[i] = {Boxes[list[i]].lo[axis], list[i]};
		}
		quicksort_keys(Sort_keys.data(), 0, n - 1);
	}
	for (int i = 0; i < n; ++i) {
		list[i] = Sort_keys[i].second;
	}
}

// The y and z sorts take lists in x order, far from sorted on their own axis. Every collider is
// also kept in last pass's order on y and on z; put right by insertion, such an order filtered to a
// list's members is that list sorted, the same as the quicksort's when no two keys are equal.
struct kept_order {
	TQX_vector<int> objs;
	TQX_vector<uint> present = TQX_vector<uint>(MAX_OBJECTS, 0);
};
kept_order Kept_y, Kept_z;
TQX_vector<uint> Member_stamp(MAX_OBJECTS, 0), Subset_stamp(MAX_OBJECTS, 0);
uint Pass_stamp = 0;
uint Subset_mark = 0;

// A fresh mark for Subset_stamp, one per subset taken.
uint next_subset_mark()
{
	if (++Subset_mark == 0) {
		std::fill(Subset_stamp.begin(), Subset_stamp.end(), 0u);
		Subset_mark = 1;
	}
	return Subset_mark;
}

// Brings the order up to date with this pass's colliders (marked with Pass_stamp) and sorts it on
// the lower (or upper) end on axis. False when the keys hold a tie or the order was far off.
bool refresh_kept_order(kept_order& k, const TQX_vector<int>& list, int axis, bool upper, bool ties_matter)
{
	size_t w = 0;
	for (const int obj : k.objs) {
		if (Member_stamp[obj] == Pass_stamp) {
			k.present[obj] = Pass_stamp;
			k.objs[w++] = obj;
		}
	}
	k.objs.resize(w);
	for (const int obj : list) {
		if (k.present[obj] != Pass_stamp) {
			k.present[obj] = Pass_stamp;
			k.objs.push_back(obj);
		}
	}
	auto key = [axis, upper](int obj) { return upper ? Boxes[obj].hi[axis] : Boxes[obj].lo[axis]; };
	const size_t n = k.objs.size();
	const size_t budget = 8 * n + 64;
	size_t moves = 0;
	bool tie = false;
	for (size_t i = 1; i < n; ++i) {
		const int v = k.objs[i];
		const float kv = key(v);
		size_t j = i;
		while (j > 0 && key(k.objs[j - 1]) > kv) {
			k.objs[j] = k.objs[j - 1];
			--j;
			if (++moves > budget) {
				k.objs[j] = v;
				std::sort(k.objs.begin(), k.objs.end(), [&key](int a, int b) { return key(a) < key(b); });
				for (size_t t = 1; t < n && !tie; ++t) {
					tie = key(k.objs[t - 1]) == key(k.objs[t]);
				}
				return !(tie && ties_matter);
			}
		}
		k.objs[j] = v;
		tie = tie || (j > 0 && key(k.objs[j - 1]) == kv);
	}
	return !(tie && ties_matter);
}

// Sorts list (a subset of this pass's colliders) on the lower end of axis through the kept order.
void sort_through_kept(kept_order& k, TQX_vector<int>& list, const TQX_vector<int>& all, int axis)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::SortColliders);
	if (!refresh_kept_order(k, all, axis, false, true)) {
		sort_on_axis(list, axis, false);
		return;
	}
	const uint mark = next_subset_mark();
	for (const int obj : list) {
		Subset_stamp[obj] = mark;
	}
	list.clear();
	for (const int obj : k.objs) {
		if (Subset_stamp[obj] == mark) {
			list.push_back(obj);
		}
	}
}

// What the sweep keeps of a sorted list: every object that overlaps another on this axis, in
// order. An earlier object overlaps when the farthest upper end so far reaches it, a later one when
// it reaches the next lower end.
void keep_overlapping(TQX_vector<int>& out, const TQX_vector<int>& sorted, int axis)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::FindOverlapColliders);
	const size_t n = sorted.size();
	float reach = 0.0f;
	for (size_t i = 0; i < n; ++i) {
		const collider_box& b = Boxes[sorted[i]];
		const bool earlier = i > 0 && reach >= b.lo[axis];
		const bool later = i + 1 < n && b.hi[axis] >= Boxes[sorted[i + 1]].lo[axis];
		if (earlier || later) {
			out.push_back(sorted[i]);
		}
		reach = i == 0 ? b.hi[axis] : std::max(reach, b.hi[axis]);
	}
}

// ---- The z sweep's dispatch ---------------------------------------------------------------------

// Objects that pair up on z alone are many more than those that touch, and most such pairs end in
// the dispatch's first steps. Objects are put in classes whose pairs the dispatch answers from the
// class alone: never a handler (no entry either), or a handler that leaves at once on the
// collision groups and changes nothing, the cache entry included. Every other pair goes through
// obj_collide_pair as the sweep meets it.
enum pair_kind : uint8_t { Pair_dispatch = 0, Pair_none = 1, Pair_group_inert = 2 };

// Class 0 always dispatches.
constexpr int Max_sweep_classes = 64;
struct sweep_class {
	int type = 0;
	int group = 0;
	bool fixed = false;
};
TQX_vector<sweep_class> Sweep_classes;
uint8_t Pair_table[Max_sweep_classes][Max_sweep_classes];
TQX_vector<uint8_t> Sweep_class_of(MAX_OBJECTS, 0);
TQX_vector<int> Pass_signatures, Pass_parent_sigs;

// An object whose cache may hold an entry, with one of its class partners, that is not due at once
// (a future time, or never again): the signature it had then. Its pairs then need the lookup.
TQX_vector<int> Waiting_sig(MAX_OBJECTS, 0);
TQX_vector<char> Waiting(MAX_OBJECTS, 0);

bool classed_type(int type);

void mark_waiting(const collider_pair& entry)
{
	if (entry.a == nullptr || entry.b == nullptr || !classed_type(entry.a->type) || !classed_type(entry.b->type)) {
		return;
	}
	for (const object* objp : {entry.a, entry.b}) {
		const int n = OBJ_INDEX(objp);
		Waiting[n] = 1;
		Waiting_sig[n] = objp->signature;
	}
}

bool is_waiting(const object* objp)
{
	const int n = OBJ_INDEX(objp);
	return Waiting[n] != 0 && Waiting_sig[n] == objp->signature;
}

bool classed_type(int type)
{
	return type != OBJ_WEAPON && type != OBJ_BEAM;
}

// Handlers whose first step, with no effect, is to leave on shared collision groups.
bool group_leaves_first(int a, int b)
{
	auto is = [a, b](int p, int q) { return (a == p && b == q) || (a == q && b == p); };
	return is(OBJ_SHIP, OBJ_SHIP) || is(OBJ_DEBRIS, OBJ_SHIP) || is(OBJ_DEBRIS, OBJ_PROP);
}

bool has_handler(int a, int b)
{
	auto is = [a, b](int p, int q) { return (a == p && b == q) || (a == q && b == p); };
	return is(OBJ_SHIP, OBJ_SHIP) || is(OBJ_SHIP, OBJ_DEBRIS) || is(OBJ_SHIP, OBJ_ASTEROID) ||
	       is(OBJ_SHIP, OBJ_PROP) || is(OBJ_DEBRIS, OBJ_PROP) || is(OBJ_ASTEROID, OBJ_PROP);
}

pair_kind class_pair_kind(const sweep_class& p, const sweep_class& q)
{
	if ((p.fixed && q.fixed) || !has_handler(p.type, q.type)) {
		return Pair_none;
	}
	if (p.group != 0 && q.group != 0 && (p.group & q.group) != 0 && group_leaves_first(p.type, q.type)) {
		return Pair_group_inert;
	}
	return Pair_dispatch;
}

bool in_sorted(const TQX_vector<int>& v, int value)
{
	return std::binary_search(v.begin(), v.end(), value);
}

// Classes for the objects of the z list. An object joins a class only when the dispatch steps
// before the handler depend on nothing but its class: it collides, no other collider of the pass is
// its parent or its child, and none of its class pairs waits in the cache.
void assign_sweep_classes(const TQX_vector<int>& zl)
{
	Pass_signatures.clear();
	Pass_parent_sigs.clear();
	// An object without a parent carries its own signature as its parent's.
	for (const int obj : zl) {
		Pass_signatures.push_back(Objects[obj].signature);
		if (Objects[obj].parent_sig != Objects[obj].signature) {
			Pass_parent_sigs.push_back(Objects[obj].parent_sig);
		}
	}
	std::sort(Pass_signatures.begin(), Pass_signatures.end());
	std::sort(Pass_parent_sigs.begin(), Pass_parent_sigs.end());
	Sweep_classes.assign(1, sweep_class{});
	for (const int obj : zl) {
		const object* objp = &Objects[obj];
		uint8_t cls = 0;
		const bool has_parent = objp->parent_sig != objp->signature && in_sorted(Pass_signatures, objp->parent_sig);
		if (classed_type(objp->type) && objp->flags[Object::Object_Flags::Collides] && !is_waiting(objp) &&
		    !has_parent && !in_sorted(Pass_parent_sigs, objp->signature)) {
			const sweep_class c{objp->type, objp->collision_group_id, fixed_in_space(objp)};
			size_t k = 1;
			while (k < Sweep_classes.size() &&
			       (Sweep_classes[k].type != c.type || Sweep_classes[k].group != c.group ||
			        Sweep_classes[k].fixed != c.fixed)) {
				++k;
			}
			if (k == Sweep_classes.size() && k < Max_sweep_classes) {
				Sweep_classes.push_back(c);
			}
			cls = k < Sweep_classes.size() ? static_cast<uint8_t>(k) : 0;
		}
		Sweep_class_of[obj] = cls;
	}
	const size_t n = Sweep_classes.size();
	for (size_t i = 0; i < n; ++i) {
		for (size_t j = 0; j < n; ++j) {
			Pair_table[i][j] = i == 0 || j == 0 ? Pair_dispatch
			                                    : class_pair_kind(Sweep_classes[i], Sweep_classes[j]);
		}
	}
}

kept_order Kept_z_upper;
TQX_vector<int> By_upper, Active, Active_at, Removed, Class_slot, Partners;
TQX_vector<char> Expired;
TQX_vector<int> Class_members[Max_sweep_classes];
TQX_vector<uint8_t> Dispatch_classes[Max_sweep_classes], Inert_classes[Max_sweep_classes];

// The z sweep's walk over zl, handing each pair it meets to the dispatch unless the two classes
// answer for it. For lists whose extents are all in order. The walk's active list is replayed
// exactly (an object leaves it by moving the last one into its place), visiting only the objects
// that leave; an object's partners are then taken in their places in that list.
void z_sweep_dispatch(const TQX_vector<int>& zl, const TQX_vector<int>& all)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::FindOverlapColliders);
	assign_sweep_classes(zl);
	const size_t nclasses = Sweep_classes.size();
	for (size_t c = 0; c < nclasses; ++c) {
		Class_members[c].clear();
		Dispatch_classes[c].clear();
		Inert_classes[c].clear();
		for (size_t d = 0; d < nclasses; ++d) {
			if (Pair_table[c][d] == Pair_dispatch) {
				Dispatch_classes[c].push_back(static_cast<uint8_t>(d));
			} else if (Pair_table[c][d] == Pair_group_inert) {
				Inert_classes[c].push_back(static_cast<uint8_t>(d));
			}
		}
	}
	const int m = static_cast<int>(zl.size());
	// Only the set of objects that end below each lower end matters, so ties may fall either way.
	static TQX_vector<int> place;
	place.resize(MAX_OBJECTS);
	const uint mark = next_subset_mark();
	for (int i = 0; i < m; ++i) {
		place[zl[i]] = i;
		Subset_stamp[zl[i]] = mark;
	}
	refresh_kept_order(Kept_z_upper, all, 2, true, false);
	By_upper.clear();
	for (const int obj : Kept_z_upper.objs) {
		if (Subset_stamp[obj] == mark) {
			By_upper.push_back(place[obj]);
		}
	}
	Active.clear();
	Active_at.assign(m, -1);
	Expired.assign(m, 0);
	Class_slot.assign(m, -1);
	size_t next_out = 0;
	int inert = 0;
	for (int x = 0; x < m; ++x) {
		const float lower = Boxes[zl[x]].lo[2];
		// Whatever ends below this lower end came earlier in the list, so it is in the active list.
		Removed.clear();
		while (next_out < By_upper.size() && Boxes[zl[By_upper[next_out]]].hi[2] < lower) {
			const int out = By_upper[next_out++];
			Expired[out] = 1;
			Removed.push_back(Active_at[out]);
			TQX_vector<int>& members = Class_members[Sweep_class_of[zl[out]]];
			const int slot = Class_slot[out];
			members[slot] = members.back();
			Class_slot[members[slot]] = slot;
			members.pop_back();
		}
		std::sort(Removed.begin(), Removed.end());
		for (const int at : Removed) {
			if (at >= static_cast<int>(Active.size())) {
				continue;
			}
			while (static_cast<int>(Active.size()) - 1 > at && Expired[Active.back()]) {
				Active.pop_back();
			}
			if (static_cast<int>(Active.size()) - 1 > at) {
				Active[at] = Active.back();
				Active_at[Active[at]] = at;
			}
			Active.pop_back();
		}
		object* X = &Objects[zl[x]];
		const uint8_t cx = Sweep_class_of[zl[x]];
		if (cx == 0) {
			for (const int y : Active) {
				obj_collide_pair(X, &Objects[zl[y]]);
			}
		} else {
			for (const uint8_t c : Inert_classes[cx]) {
				inert += static_cast<int>(Class_members[c].size());
			}
			Partners.clear();
			for (const uint8_t c : Dispatch_classes[cx]) {
				Partners.insert(Partners.end(), Class_members[c].begin(), Class_members[c].end());
			}
			std::sort(Partners.begin(), Partners.end(), [](int a, int b) { return Active_at[a] < Active_at[b]; });
			for (const int y : Partners) {
				obj_collide_pair(X, &Objects[zl[y]]);
			}
		}
		Active_at[x] = static_cast<int>(Active.size());
		Active.push_back(x);
		Class_slot[x] = static_cast<int>(Class_members[cx].size());
		Class_members[cx].push_back(x);
	}
	// Those pairs reach their handler, which returns at once.
	Num_pairs_checked += inert;
}

} // namespace

void obj_find_overlap_colliders(TQX_vector<int>& overlap_list_out, const TQX_vector<int>& list, int axis,
                                bool collide)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::FindOverlapColliders);
	sweep_walk(overlap_list_out, list, axis, collide, nullptr);
}

namespace {

// Sorts list on x and leaves in sort_list_z, sorted on z, the objects the x and y sweeps keep, as
// the first two sweeps of the pass do. False when the lists took the plain sorts and sweeps.
bool sort_and_keep_overlapping(TQX_vector<int>& list)
{
	bool exact = true;
	for (const int objnum : list) {
		Boxes[objnum] = collider_box_of(objnum);
		for (int axis = 0; axis < 3; ++axis) {
			// Not-a-number and inverted extents: the sweeps' own comparisons decide.
			exact = exact && Boxes[objnum].lo[axis] <= Boxes[objnum].hi[axis];
		}
	}
	// One stamp a pass marks its colliders; an object listed twice takes the plain sorts.
	if (++Pass_stamp == 0) {
		std::fill(Member_stamp.begin(), Member_stamp.end(), 0u);
		for (kept_order* k : {&Kept_y, &Kept_z, &Kept_z_upper}) {
			std::fill(k->present.begin(), k->present.end(), 0u);
			k->objs.clear();
		}
		Pass_stamp = 1;
	}
	for (const int objnum : list) {
		exact = exact && Member_stamp[objnum] != Pass_stamp;
		Member_stamp[objnum] = Pass_stamp;
	}
	const int last = static_cast<int>(list.size()) - 1;
	sort_list_y.clear();
	sort_list_z.clear();
	if (!exact) {
		{
			tracing::complete::ScopedCompleteEvent trace(tracing::SortColliders);
			obj_quicksort_colliders(&list, 0, last, 0);
		}
		obj_find_overlap_colliders(sort_list_y, list, 0, false);
		{
			tracing::complete::ScopedCompleteEvent trace(tracing::SortColliders);
			obj_quicksort_colliders(&sort_list_y, 0, static_cast<int>(sort_list_y.size()) - 1, 1);
		}
		obj_find_overlap_colliders(sort_list_z, sort_list_y, 1, false);
		{
			tracing::complete::ScopedCompleteEvent trace(tracing::SortColliders);
			obj_quicksort_colliders(&sort_list_z, 0, static_cast<int>(sort_list_z.size()) - 1, 2);
		}
		sort_list_y.clear();
		obj_find_overlap_colliders(sort_list_y, sort_list_z, 2, false);
		return false;
	}
	sort_on_axis(list, 0, true);
	keep_overlapping(sort_list_y, list, 0);
	sort_through_kept(Kept_y, sort_list_y, list, 1);
	keep_overlapping(sort_list_z, sort_list_y, 1);
	sort_through_kept(Kept_z, sort_list_z, list, 2);
	sort_list_y.clear();
	keep_overlapping(sort_list_y, sort_list_z, 2);
	return true;
}

void begin_pass_pairs()
{
	Pass_pairs.clear();
	In_pass = true;
}

void finish_pass_pairs();

void run_shared_checks()
{
	const size_t n = Shared_checks.size();
	for (;;) {
		const size_t first = Shared_next.fetch_add(Shared_chunk, std::memory_order_relaxed);
		if (first >= n) {
			return;
		}
		const size_t last = std::min(n, first + Shared_chunk);
		for (size_t k = first; k < last; ++k) {
			formed_pair& fp = Pass_pairs[Shared_checks[k]];
			fp.result = collide_ship_weapon_check(&fp.pair);
		}
		Shared_left.fetch_sub(last - first, std::memory_order_acq_rel);
	}
}

} // namespace

void obj_find_collision_pairs(TQX_vector<int>& list, TQX_vector<std::pair<int, int>>& pairs)
{
	pairs.clear();
	sort_and_keep_overlapping(list);
	TQX_vector<int> rest;
	tracing::complete::ScopedCompleteEvent trace(tracing::FindOverlapColliders);
	sweep_walk(rest, sort_list_z, 2, false, &pairs);
}

void obj_collide_pair(object* A, object* B)
{
	if (A == B) {
		return;
	}
	if (!A->flags[Object::Object_Flags::Collides] || !B->flags[Object::Object_Flags::Collides]) {
		return;
	}
	if (fixed_in_space(A) && fixed_in_space(B)) {
		return;
	}
	if (reject_obj_pair_on_parent(A, B)) {
		return;
	}
	Assertion(A->type < 127, "A->type < 127");
	Assertion(B->type < 127, "B->type < 127");
	const uint ctype = (static_cast<uint>(A->type) << 8) | static_cast<uint>(B->type);
	bool swap = false;
	const collision_handler handler = dispatch(A, B, ctype, &swap);
	if (handler == nullptr) {
		return;
	}
	if (swap) {
		std::swap(A, B);
	}
	if (is_beam_row(ctype) && beam_collide_early_out(A, B)) {
		return;
	}
	tracing::complete::ScopedCompleteEvent trace(tracing::CollidePair);

	const uint key = pair_key(A, B);
	collider_pair& entry = Collision_cached_pairs[key];
	const bool known = entry.initialized && entry.a == A && entry.b == B && entry.signature_a == A->signature &&
	                   entry.signature_b == B->signature;
	if (known) {
		if (entry.next_check_time == -1 || !timestamp_elapsed(entry.next_check_time)) {
			return;
		}
	} else {
		entry.a = A;
		entry.b = B;
		entry.signature_a = A->signature;
		entry.signature_b = B->signature;
		entry.initialized = true;
		entry.next_check_time = timestamp(0);
		if (first_contact_rejects(handler, A, B)) {
			entry.next_check_time = -1;
			return;
		}
	}

	// Counted for the statistics overlay: the pairs that reach their handler this frame.
	++Num_pairs_checked;
	formed_pair fp;
	fp.key = key;
	fp.entry = &entry;
	fp.generation = Cache_generation;
	fp.pair = obj_pair{A, B, entry.next_check_time};
	fp.handler = handler;
	fp.ctype = ctype;
	if (!In_pass) {
		run_handler(fp);
		return;
	}
	// Checks only read the world, and no handler runs before the walk is over: they can wait
	// until it is known whether there are enough of them to be worth the workers.
	fp.checked = is_ship_weapon(ctype);
	Pass_pairs.push_back(std::move(fp));
}

void obj_collide_pairs(const TQX_vector<std::pair<int, int>>& pairs)
{
	begin_pass_pairs();
	for (const auto& p : pairs) {
		obj_collide_pair(&Objects[p.first], &Objects[p.second]);
	}
	finish_pass_pairs();
}

namespace {

// The checks of the pairs the walk formed, on the workers when there are enough of them, then
// every handler in the order the walk met its pair.
void finish_pass_pairs()
{
	In_pass = false;
	size_t checks = 0;
	for (const formed_pair& fp : Pass_pairs) {
		checks += fp.checked ? 1 : 0;
	}
	Pass_threaded = threading::is_threading() && collision_thread_count > 0 && checks >= Collision_worker_min_checks;
	if (Pass_threaded && Queued_checks) {
		spin_up_mp_collision();
		for (size_t i = 0; i < Pass_pairs.size(); ++i) {
			if (Pass_pairs[i].checked) {
				queue_collision_item(Pass_pairs[i].ctype, Pass_pairs[i].pair, i);
			}
		}
		post_process_threaded_collisions();
	} else if (Pass_threaded) {
		Shared_checks.clear();
		for (size_t i = 0; i < Pass_pairs.size(); ++i) {
			if (Pass_pairs[i].checked) {
				Shared_checks.push_back(i);
			}
		}
		Shared_next.store(0, std::memory_order_relaxed);
		Shared_left.store(Shared_checks.size(), std::memory_order_relaxed);
		spin_up_mp_collision();
		run_shared_checks();
		for (int spins = 0; Shared_left.load(std::memory_order_acquire) != 0; ++spins) {
			if (spins < 256) {
				_mm_pause();
			} else {
				std::this_thread::yield();
			}
		}
		spin_down_mp_collision();
		Shared_checks.clear();
	} else {
		for (formed_pair& fp : Pass_pairs) {
			if (fp.checked) {
				fp.result = collide_ship_weapon_check(&fp.pair);
			}
		}
	}
	Pass_threaded = false;
	for (formed_pair& fp : Pass_pairs) {
		if (fp.checked) {
			apply_checked(fp);
		} else {
			run_handler(fp);
		}
	}
	Pass_pairs.clear();
}

} // namespace

void obj_sort_and_collide(TQX_vector<int>* Collision_list)
{
	if (Cmdline_dis_collisions || !(Game_detail_flags & DETAIL_FLAG_COLLISION)) {
		return;
	}
	if (!Collision_cache_stale_objects.empty()) {
		obj_collide_retime_stale_pairs();
	}
	obj_collide_prune_cache();
	TQX_vector<int>& list = Collision_list != nullptr ? *Collision_list : Collision_sort_list;
	const bool in_order = sort_and_keep_overlapping(list);
	begin_pass_pairs();
	if (in_order) {
		z_sweep_dispatch(sort_list_z, list);
	} else {
		// Broken extents, or an object listed twice (it must meet itself in the dispatch): the
		// sweep as it stands.
		TQX_vector<int> rest;
		tracing::complete::ScopedCompleteEvent trace(tracing::FindOverlapColliders);
		sweep_walk(rest, sort_list_z, 2, true, nullptr);
	}
	finish_pass_pairs();
}

// ---- Worker threads ----------------------------------------------------------------------------

void collide_use_queued_checks(bool queued)
{
	Queued_checks = queued;
}

void collide_init()
{
	if (!threading::is_threading()) {
		return;
	}
	collision_thread_count = threading::get_num_workers();
	collision_thread_data_buffer = std::make_unique<collision_thread_data[]>(collision_thread_count);
}

void collide_close()
{
	collision_thread_data_buffer.reset();
	collision_thread_count = 0;
}

void collide_mp_set_processing_done(bool done)
{
	collision_processing_done.store(done, std::memory_order_seq_cst);
}

void spin_up_mp_collision()
{
	collision_processing_done.store(false, std::memory_order_seq_cst);
	threading::spin_up_threaded_task(threading::WorkerThreadTask::COLLISION);
}

void spin_down_mp_collision()
{
	threading::spin_down_threaded_task();
	collision_processing_done.store(true, std::memory_order_seq_cst);
	threading::spin_down_wait_complete();
}

namespace {

// The pass's own pairs carry their place in the sweep, so results can be put back in order.
void queue_collision_item(uint ctype, const obj_pair& pair, size_t seq)
{
	size_t chosen = 0;
	size_t best = SIZE_MAX;
	for (size_t i = 0; i < collision_thread_count; ++i) {
		const size_t len = collision_thread_data_buffer[i].queue_length.load(std::memory_order_acquire);
		if (len == 0) {
			chosen = i;
			break;
		}
		if (len < best) {
			best = len;
			chosen = i;
		}
	}
	collision_thread_data& data = collision_thread_data_buffer[chosen];
	std::lock_guard<std::mutex> lk(data.queue_mutex);
	data.queue_load->push_back(collision_queue_item{pair, ctype, seq});
	data.queue_length.fetch_add(1, std::memory_order_release);
}

} // namespace

void queue_mp_collision(uint ctype, const obj_pair& pair)
{
	// Not one of the pass's own pairs: its result is applied as it comes.
	queue_collision_item(ctype, pair, SIZE_MAX);
}

void collide_mp_worker_thread(size_t threadIdx)
{
	if (threadIdx >= collision_thread_count) {
		run_shared_checks();
		// A pool without collision queues only waits for the pass to end.
		while (!collision_processing_done.load(std::memory_order_acquire)) {
			std::this_thread::yield();
		}
		return;
	}
	run_shared_checks();
	collision_thread_data& data = collision_thread_data_buffer[threadIdx];
	data.result_length.store(0, std::memory_order_seq_cst);
	while (!data.queue_process->empty() || data.queue_length.load(std::memory_order_acquire) != 0 ||
	       !collision_processing_done.load(std::memory_order_acquire)) {
		if (data.queue_process->empty()) {
			if (data.queue_length.load(std::memory_order_acquire) != 0) {
				std::lock_guard<std::mutex> lk(data.queue_mutex);
				std::swap(data.queue_load, data.queue_process);
				data.queue_load->clear();
			} else {
				std::this_thread::yield();
			}
			continue;
		}
		for (collision_queue_item& item : *data.queue_process) {
			collision_result result;
			if (item.ctype == ((OBJ_SHIP << 8) | OBJ_SHIP)) {
				result = collide_ship_ship_check(&item.objs);
			} else if (is_ship_weapon(item.ctype)) {
				result = collide_ship_weapon_check(&item.objs);
			} else {
				Error(LOCATION, "Got non MP-compatible collision type %d!", static_cast<int>(item.ctype));
				data.queue_length.fetch_sub(1, std::memory_order_release);
				continue;
			}
			{
				std::lock_guard<std::mutex> lk(data.result_mutex);
				data.queue_results->push_back(collision_queue_result{item.objs, result.never_recheck,
				                                                     std::move(result.collision_data),
				                                                     result.process_collision, item.seq});
			}
			data.result_length.fetch_add(1, std::memory_order_release);
			data.queue_length.fetch_sub(1, std::memory_order_release);
		}
		data.queue_process->clear();
	}
}

void post_process_threaded_collisions()
{
	std::map<size_t, size_t> applied;
	for (size_t i = 0; i < collision_thread_count; ++i) {
		applied[i] = 0;
	}
	while (!applied.empty()) {
		for (auto it = applied.begin(); it != applied.end();) {
			collision_thread_data& data = collision_thread_data_buffer[it->first];
			const size_t queued = data.queue_length.load(std::memory_order_acquire);
			const size_t produced = data.result_length.load(std::memory_order_acquire);
			if (produced > it->second) {
				{
					std::lock_guard<std::mutex> lk(data.result_mutex);
					std::swap(data.queue_results, data.queue_send);
				}
				for (collision_queue_result& r : *data.queue_send) {
					if (r.seq < Pass_pairs.size()) {
						formed_pair& fp = Pass_pairs[r.seq];
						fp.pair = r.objs;
						fp.result = collision_result{r.never_recheck, std::move(r.collision_data), r.process_collision};
					} else {
						// Queued from outside a pass: applied at once.
						if (r.collision_data.has_value() && r.process_collision != nullptr) {
							r.process_collision(&r.objs, r.collision_data);
						}
						store_result(Collision_cached_pairs[pair_key(r.objs.a, r.objs.b)], r.never_recheck,
						             r.objs.next_check_time);
					}
				}
				it->second += data.queue_send->size();
				data.queue_send->clear();
				++it;
			} else if (queued == 0) {
				data.queue_results->clear();
				// A stale count from this pass must not look like fresh results to the next one.
				data.result_length.store(0, std::memory_order_seq_cst);
				applied.erase(it);
				it = applied.begin();
			} else {
				++it;
			}
		}
	}
	spin_down_mp_collision();
}
