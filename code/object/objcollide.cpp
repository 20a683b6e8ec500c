#include "object/objcollide.h"

#include <atomic>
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
TQX_unordered_map<uint, collider_pair> Collision_cached_pairs;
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
	obj_pair pair;
	collision_handler handler = nullptr;
	bool checked = false;
	collision_result result;
};

TQX_vector<formed_pair> Pass_pairs;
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

void store_result(collider_pair& entry, bool never_recheck, int next_check_time)
{
	entry.next_check_time = never_recheck ? -1 : next_check_time;
}

void apply_checked(formed_pair& fp)
{
	collision_result& r = fp.result;
	if (r.collision_data.has_value() && r.process_collision != nullptr) {
		r.process_collision(&fp.pair, r.collision_data);
	}
	store_result(Collision_cached_pairs[fp.key], r.never_recheck, fp.pair.next_check_time);
}

void run_handler(formed_pair& fp)
{
	const bool never = fp.handler(&fp.pair);
	store_result(Collision_cached_pairs[fp.key], never, fp.pair.next_check_time);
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
}

void obj_collide_obj_cache_stale(object* objp)
{
	objp->flags.set(Object::Object_Flags::Collision_cache_stale);
	Collision_cache_stale_objects.insert(objp);
}

void obj_collide_retime_stale_pairs()
{
	tracing::complete::ScopedCompleteEvent trace(tracing::RetimeCollisionCache);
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

void obj_find_overlap_colliders(TQX_vector<int>& overlap_list_out, const TQX_vector<int>& list, int axis,
                                bool collide)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::FindOverlapColliders);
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
			if (collide) {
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
	fp.pair = obj_pair{A, B, entry.next_check_time};
	fp.handler = handler;
	if (!In_pass) {
		run_handler(fp);
		return;
	}
	if (is_ship_weapon(ctype)) {
		fp.checked = true;
		if (Pass_threaded) {
			Pass_pairs.push_back(std::move(fp));
			queue_mp_collision(ctype, Pass_pairs.back().pair);
			return;
		}
		fp.result = collide_ship_weapon_check(&fp.pair);
	}
	Pass_pairs.push_back(std::move(fp));
}

void obj_sort_and_collide(TQX_vector<int>* Collision_list)
{
	if (Cmdline_dis_collisions || !(Game_detail_flags & DETAIL_FLAG_COLLISION)) {
		return;
	}
	Pass_threaded = threading::is_threading() && collision_thread_count > 0;
	if (Pass_threaded) {
		spin_up_mp_collision();
	}
	if (!Collision_cache_stale_objects.empty()) {
		obj_collide_retime_stale_pairs();
	}
	TQX_vector<int>& list = Collision_list != nullptr ? *Collision_list : Collision_sort_list;
	const int last = static_cast<int>(list.size()) - 1;

	sort_list_y.clear();
	{
		tracing::complete::ScopedCompleteEvent trace(tracing::SortColliders);
		obj_quicksort_colliders(&list, 0, last, 0);
	}
	obj_find_overlap_colliders(sort_list_y, list, 0, false);

	sort_list_z.clear();
	{
		tracing::complete::ScopedCompleteEvent trace(tracing::SortColliders);
		obj_quicksort_colliders(&sort_list_y, 0, static_cast<int>(sort_list_y.size()) - 1, 1);
	}
	obj_find_overlap_colliders(sort_list_z, sort_list_y, 1, false);

	sort_list_y.clear();
	{
		tracing::complete::ScopedCompleteEvent trace(tracing::SortColliders);
		obj_quicksort_colliders(&sort_list_z, 0, static_cast<int>(sort_list_z.size()) - 1, 2);
	}
	Pass_pairs.clear();
	In_pass = true;
	obj_find_overlap_colliders(sort_list_y, sort_list_z, 2, true);
	In_pass = false;

	if (Pass_threaded) {
		post_process_threaded_collisions();
	}
	for (formed_pair& fp : Pass_pairs) {
		if (fp.checked) {
			apply_checked(fp);
		} else {
			run_handler(fp);
		}
	}
	Pass_pairs.clear();
}

// ---- Worker threads ----------------------------------------------------------------------------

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

void queue_mp_collision(uint ctype, const obj_pair& pair)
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
	// The pass's own pairs carry their place in the sweep, so results can be put back in order.
	const size_t seq = In_pass && !Pass_pairs.empty() ? Pass_pairs.size() - 1 : SIZE_MAX;
	data.queue_load->push_back(collision_queue_item{pair, ctype, seq});
	data.queue_length.fetch_add(1, std::memory_order_release);
}

void collide_mp_worker_thread(size_t threadIdx)
{
	if (threadIdx >= collision_thread_count) {
		// A pool without collision queues only waits for the pass to end.
		while (!collision_processing_done.load(std::memory_order_acquire)) {
			std::this_thread::yield();
		}
		return;
	}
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
