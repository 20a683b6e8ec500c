// The pass against a plain rendering of its three sorts and sweeps: the same pairs in the same
// order, the same cache timings and the same effects of the handlers, frame after frame. The z
// sweep forms every pair it meets, known to overlap on z only.

#include "collide_fixture.h"

#include "cmdline/cmdline.h"
#include "io/timer.h"
#include "utils/threading.h"
#include "vantor2/vantor2.h"
#include "weapon/beam.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace object_test {

namespace {

using pair_list = TQX_vector<std::pair<int, int>>;

// The sort as written: pivot in the middle, moved to the right end, "<=" goes left, both sides
// sorted by recursion.
void literal_quicksort(TQX_vector<int>& v, int left, int right, int axis)
{
	if (left >= right) {
		return;
	}
	std::swap(v[left + (right - left) / 2], v[right]);
	const float pivot = obj_get_collider_endpoint(v[right], axis, true);
	int store = left;
	for (int i = left; i < right; ++i) {
		if (obj_get_collider_endpoint(v[i], axis, true) <= pivot) {
			std::swap(v[i], v[store++]);
		}
	}
	std::swap(v[store], v[right]);
	literal_quicksort(v, left, store - 1, axis);
	literal_quicksort(v, store + 1, right, axis);
}

// The sweep as written, with its active list, its latch and its out list. On the z sweep every
// pair it meets goes to `pairs`.
void literal_sweep(TQX_vector<int>& out, const TQX_vector<int>& list, int axis, pair_list* pairs)
{
	TQX_vector<int> active;
	bool latch = true;
	for (const int x : list) {
		const float lower = obj_get_collider_endpoint(x, axis, true);
		bool overlapped = false;
		for (size_t i = 0; i < active.size();) {
			const int y = active[i];
			if (obj_get_collider_endpoint(y, axis, false) < lower) {
				active[i] = active.back();
				active.pop_back();
				continue;
			}
			overlapped = true;
			if (active.size() == 1 && latch) {
				latch = false;
				out.push_back(y);
			}
			if (pairs != nullptr) {
				pairs->emplace_back(x, y);
			}
			++i;
		}
		if (active.empty()) {
			latch = true;
		}
		if (overlapped) {
			out.push_back(x);
		}
		active.push_back(x);
	}
}

pair_list literal_pairs(TQX_vector<int>& list)
{
	TQX_vector<int> y, z, rest;
	literal_quicksort(list, 0, static_cast<int>(list.size()) - 1, 0);
	literal_sweep(y, list, 0, nullptr);
	literal_quicksort(y, 0, static_cast<int>(y.size()) - 1, 1);
	literal_sweep(z, y, 1, nullptr);
	literal_quicksort(z, 0, static_cast<int>(z.size()) - 1, 2);
	pair_list pairs;
	literal_sweep(rest, z, 2, &pairs);
	return pairs;
}

uint64 Fake_clock = 0;
uint64 fake_clock()
{
	return Fake_clock;
}

uint32_t bits_of(float v)
{
	uint32_t b;
	std::memcpy(&b, &v, sizeof b);
	return b;
}

} // namespace

class CollideSweepOrderTest : public CollideTest {
  protected:
	void SetUp() override
	{
		CollideTest::SetUp();
		for (auto& b : Beams) {
			b = beam();
		}
	}
	void TearDown() override
	{
		for (auto& b : Beams) {
			b = beam();
		}
		CollideTest::TearDown();
	}

	int add_beam(const vec3d& from, const vec3d& to)
	{
		int slot = 0;
		while (Beams[slot].objnum >= 0) {
			++slot;
		}
		const int objnum = add(OBJ_BEAM, from, 0.0f, slot);
		Beams[slot].objnum = objnum;
		Beams[slot].last_start = from;
		Beams[slot].last_shot = to;
		return objnum;
	}

	// Every kind of collider at a density where each meets a few others, with exact ties (copies of
	// another object's place and size) and a few objects far larger than the rest.
	void build_scene(std::mt19937& rng, int count)
	{
		obj_delete_all();
		obj_reset_colliders();
		obj_init();
		next_ship = 0;
		next_asteroid = 0;
		Debris.clear();
		Props.clear();
		for (auto& w : Weapons) {
			w = weapon();
		}
		for (auto& b : Beams) {
			b = beam();
		}
		const float side = 25.0f * std::cbrt(static_cast<float>(std::max(count, 1)));
		std::uniform_real_distribution<float> coord(0.0f, side);
		std::uniform_real_distribution<float> size(2.0f, 9.0f);
		std::uniform_real_distribution<float> step(-8.0f, 8.0f);
		std::uniform_int_distribution<int> kind(0, 19);
		TQX_vector<vec3d> places;
		for (int i = 0; i < count; ++i) {
			vec3d p = vm_vec_new(coord(rng), coord(rng), coord(rng));
			if (!places.empty() && kind(rng) == 0) {
				p = places[rng() % places.size()];
			}
			places.push_back(p);
			const int k = kind(rng);
			int objnum;
			if (k < 4 && next_ship < MAX_SHIPS) {
				objnum = add_ship(p, k == 0 && i % 7 == 0 ? 40.0f * size(rng) : size(rng));
			} else if (k < 12) {
				const vec3d last = vm_vec_new(p.xyz.x + step(rng), p.xyz.y + step(rng), p.xyz.z + step(rng));
				objnum = add_weapon(last, p, k % 3 == 0 ? 1 : 0);
			} else if (k < 14) {
				objnum = add_debris(p, size(rng) / 2.0f);
			} else if (k < 16) {
				objnum = add_asteroid(p, size(rng));
			} else if (k < 17) {
				objnum = add_beam(p, vm_vec_new(p.xyz.x + 8.0f * step(rng), p.xyz.y + step(rng), p.xyz.z));
			} else if (k < 18) {
				objnum = add_prop(p, size(rng));
			} else {
				objnum = add_debris(p, 9.0f);
			}
			Objects[objnum].phys_info.vel = vm_vec_new(step(rng), step(rng), step(rng));
		}
		obj_merge_created_list();
	}

	static void move_all(float dt)
	{
		for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
			o->last_pos = o->pos;
			vm_vec_scale_add2(&o->pos, &o->phys_info.vel, dt);
			if (o->type == OBJ_BEAM) {
				beam& b = Beams[o->instance];
				vm_vec_scale_add2(&b.last_start, &o->phys_info.vel, dt);
				vm_vec_scale_add2(&b.last_shot, &o->phys_info.vel, dt);
			}
		}
	}
};

// Moving random scenes: the broad phase gives the literal sweeps' pairs in their order, and leaves
// the collider list in the literal x order, ties, huge objects and beams included.
TEST_F(CollideSweepOrderTest, BroadPhaseMatchesTheLiteralSweeps)
{
	for (const int count : {0, 1, 2, 60, 700, 2500}) {
		std::mt19937 rng(static_cast<unsigned>(count) + 11u);
		build_scene(rng, count);
		for (int frame = 0; frame < 4; ++frame) {
			TQX_vector<int> literal_list = Collision_sort_list;
			const pair_list expected = literal_pairs(literal_list);
			pair_list got;
			obj_find_collision_pairs(Collision_sort_list, got);
			ASSERT_EQ(got, expected) << count << " objects, frame " << frame;
			ASSERT_EQ(Collision_sort_list, literal_list) << count << " objects, frame " << frame;
			if (count > 60) {
				EXPECT_GT(expected.size(), static_cast<size_t>(count) / 10);
			}
			move_all(1.0f / 30.0f);
		}
	}
}

// Endpoints that are not numbers, and inverted extents, take the sweeps' own comparisons.
TEST_F(CollideSweepOrderTest, BroadPhaseKeepsTheSweepsAnswerForBrokenExtents)
{
	std::mt19937 rng(5);
	build_scene(rng, 300);
	for (const float bad : {std::numeric_limits<float>::quiet_NaN(), -30.0f}) {
		const int victim = Collision_sort_list[17];
		if (std::isnan(bad)) {
			Objects[victim].pos.xyz.y = bad;
		} else {
			Objects[victim].radius = bad;
		}
		TQX_vector<int> literal_list = Collision_sort_list;
		const pair_list expected = literal_pairs(literal_list);
		pair_list got;
		obj_find_collision_pairs(Collision_sort_list, got);
		EXPECT_EQ(got, expected);
		EXPECT_EQ(Collision_sort_list, literal_list);
		Objects[victim].pos.xyz.y = 10.0f;
		Objects[victim].radius = 3.0f;
	}
}

namespace {

// What a pass leaves: the pairs that reached a handler, every object's place, speed, hull and
// death, the cache and the collider list.
struct frame_record {
	int pairs_checked = 0;
	TQX_vector<uint32_t> world;
	std::map<uint, collider_pair> cache;
	// Each entry's answer as the frame ends: its time, or 1 once due (a swept entry comes back as
	// a fresh one, due at timestamp(0), where the kept one holds a time that has passed).
	std::map<uint, int> answer;
	TQX_vector<int> list;
};

// What the literal pass still holds and the pass dropped must behave as a missing entry.
bool spent(const collider_pair& e)
{
	if (!e.initialized || e.a->type == OBJ_NONE || e.b->type == OBJ_NONE || e.a->signature != e.signature_a ||
	    e.b->signature != e.signature_b) {
		return true;
	}
	const bool first_contact = e.b->type == OBJ_WEAPON && (e.a->type == OBJ_SHIP || e.a->type == OBJ_DEBRIS);
	return !first_contact && e.next_check_time != -1 && timestamp_elapsed(e.next_check_time);
}

// Frames of the pass, or of the literal sweeps feeding the same dispatch, from one scene; before
// each frame, before_frame(frame) may change the world, after it move(dt) moves it.
TQX_vector<frame_record> run_frames(bool fast, int frames, float dt, const std::function<void()>& build,
                                    const std::function<void(int)>& before_frame,
                                    const std::function<void(float)>& move,
                                    const TQX_vector<frame_record>* literal = nullptr, size_t* dropped = nullptr)
{
	Fake_clock = 1000000;
	timer_set_counter_source(fake_clock, 1000000);
	timer_close();
	timer_init();
	timer_start_frame();
	build();
	TQX_vector<frame_record> out;
	for (int frame = 0; frame < frames; ++frame) {
		before_frame(frame);
		const int before = Num_pairs_checked;
		if (fast) {
			obj_collide_prune_cache(true);
			obj_sort_and_collide(nullptr);
		} else {
			if (!Collision_cache_stale_objects.empty()) {
				obj_collide_retime_stale_pairs();
			}
			const pair_list pairs = literal_pairs(Collision_sort_list);
			obj_collide_pairs(pairs);
		}
		frame_record r;
		r.pairs_checked = Num_pairs_checked - before;
		for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
			for (const float v : {o->pos.xyz.x, o->pos.xyz.y, o->pos.xyz.z, o->phys_info.vel.xyz.x,
			                      o->phys_info.vel.xyz.y, o->phys_info.vel.xyz.z, o->hull_strength}) {
				r.world.push_back(bits_of(v));
			}
			r.world.push_back(o->flags[Object::Object_Flags::Should_be_dead] ? 1u : 0u);
		}
		r.cache.insert(Collision_cached_pairs.begin(), Collision_cached_pairs.end());
		for (const auto& [key, e] : r.cache) {
			const int t = e.next_check_time;
			r.answer[key] = t != -1 && timestamp_elapsed(t) ? 1 : t;
		}
		r.list = Collision_sort_list;
		if (literal != nullptr && frame < static_cast<int>(literal->size())) {
			for (const auto& [key, e] : (*literal)[frame].cache) {
				if (r.cache.count(key) == 0) {
					EXPECT_TRUE(spent(e)) << "frame " << frame << " key " << key;
					++*dropped;
				}
			}
		}
		out.push_back(std::move(r));
		move(dt);
		Fake_clock += static_cast<uint64>(dt * 1.0e6f);
		timer_start_frame();
	}
	timer_close();
	timer_set_counter_source(nullptr, 0);
	timer_init();
	return out;
}

// Every cache entry the pass keeps holds what the literal pass holds, frame after frame.
void expect_same_frames(const TQX_vector<frame_record>& fast, const TQX_vector<frame_record>& literal)
{
	ASSERT_EQ(fast.size(), literal.size());
	for (size_t f = 0; f < fast.size(); ++f) {
		EXPECT_EQ(fast[f].pairs_checked, literal[f].pairs_checked) << "frame " << f;
		ASSERT_EQ(fast[f].world, literal[f].world) << "frame " << f;
		ASSERT_EQ(fast[f].list, literal[f].list) << "frame " << f;
		for (const auto& [key, e] : fast[f].cache) {
			const auto it = literal[f].cache.find(key);
			ASSERT_NE(it, literal[f].cache.end()) << "frame " << f << " key " << key;
			EXPECT_EQ(e.a, it->second.a);
			EXPECT_EQ(e.b, it->second.b);
			EXPECT_EQ(e.signature_a, it->second.signature_a);
			EXPECT_EQ(e.signature_b, it->second.signature_b);
			EXPECT_EQ(fast[f].answer.at(key), literal[f].answer.at(key)) << "frame " << f << " key " << key;
			EXPECT_EQ(e.initialized, it->second.initialized);
		}
	}
}

} // namespace

// Many frames of the whole pass, with weapons dying and new ones taking their slots, objects made
// stale and the cache swept of spent entries every frame, against the literal sweeps feeding the
// same dispatch: the same pairs reach their handlers, the handlers leave the same world, and every
// cache entry the pass keeps holds what the literal pass holds, while every entry it dropped is one
// that behaves as a missing one.
TEST_F(CollideSweepOrderTest, PassMatchesTheLiteralPassOverFrames)
{
	std::mt19937 churn;
	auto build = [&] {
		std::mt19937 rng(99);
		build_scene(rng, 900);
		churn.seed(3);
	};
	auto before_frame = [&](int frame) {
		// A few weapons die; as many new ones take free slots.
		for (int k = 0; k < 6; ++k) {
			const int pick = Collision_sort_list[churn() % Collision_sort_list.size()];
			if (Objects[pick].type == OBJ_WEAPON) {
				const int slot = Objects[pick].instance;
				obj_delete(pick);
				Weapons[slot] = weapon();
				const vec3d p = vm_vec_new(static_cast<float>(churn() % 200), static_cast<float>(churn() % 200),
				                           static_cast<float>(churn() % 200));
				const int w = add_weapon(vm_vec_new(p.xyz.x - 3.0f, p.xyz.y, p.xyz.z), p, static_cast<int>(churn() % 2));
				Objects[w].phys_info.vel = vm_vec_new(90.0f, 0.0f, 0.0f);
			}
		}
		obj_merge_created_list();
		if (frame == 5) {
			obj_collide_obj_cache_stale(&Objects[Collision_sort_list[3]]);
		}
	};
	size_t dropped = 0;
	const TQX_vector<frame_record> literal = run_frames(false, 12, 1.0f / 30.0f, build, before_frame, move_all);
	const TQX_vector<frame_record> fast =
	    run_frames(true, 12, 1.0f / 30.0f, build, before_frame, move_all, &literal, &dropped);
	expect_same_frames(fast, literal);
	EXPECT_GT(dropped, 0u) << "the scene never leaves a spent entry";
}

// A laser of an AI ship flies 990 m to a debris piece. The z sweep pairs the two at the first
// pass, far outside the distance at which a first sight drops the pair, so the laser is tested
// when it arrives and hits.
TEST_F(CollideSweepOrderTest, FarLaserIsPairedAtFirstSightAndHitsDebris)
{
	Fake_clock = 1000000;
	timer_set_counter_source(fake_clock, 1000000);
	timer_close();
	timer_init();
	timer_start_frame();
	const int shooter = add_ship(vm_vec_new(0, 0, 0));
	const int piece = add_debris(vm_vec_new(1000, 0, 0));
	// Keeps the piece in the x and y sweeps; apart on z.
	add_debris(vm_vec_new(1000, 0, 60));
	const int laser = add_weapon(vm_vec_new(10, 0, 0), vm_vec_new(10, 0, 0));
	object* w = &Objects[laser];
	w->parent = shooter;
	w->parent_sig = Objects[shooter].signature;
	w->phys_info.vel = vm_vec_new(1000, 0, 0);
	w->phys_info.speed = 1000.0f;
	w->orient = vmd_identity_matrix;
	w->orient.vec.fvec = vm_vec_new(1, 0, 0);
	w->orient.vec.rvec = vm_vec_new(0, 0, -1);
	Weapons[w->instance].weapon_max_vel = 1000.0f;
	obj_merge_created_list();
	for (int frame = 0; frame < 90 && !w->flags[Object::Object_Flags::Should_be_dead]; ++frame) {
		obj_sort_and_collide(nullptr);
		w->last_pos = w->pos;
		vm_vec_scale_add2(&w->pos, &w->phys_info.vel, 1.0f / 60.0f);
		Fake_clock += 16667;
		timer_start_frame();
	}
	timer_close();
	timer_set_counter_source(nullptr, 0);
	timer_init();
	EXPECT_FLOAT_EQ(Objects[piece].hull_strength, 90.0f);
	EXPECT_TRUE(w->flags[Object::Object_Flags::Should_be_dead]);
}

// Fast weapons on long approaches to debris, asteroids and ships, fired by AI ships of two teams
// and by the player, some away from their targets, some at friends; some solids share collision
// groups, one ship joining its group only after its pairs were timed. The pass gives the literal
// pass's pairs, first-contact and never-again answers, cache timings and hits over 1.5 s.
TEST_F(CollideSweepOrderTest, LongApproachesMatchTheLiteralPass)
{
	TQX_vector<int> grouped;
	auto build = [&] {
		obj_delete_all();
		obj_reset_colliders();
		obj_init();
		next_ship = 0;
		next_asteroid = 0;
		Debris.clear();
		for (auto& wp : Weapons) {
			wp = weapon();
		}
		grouped.clear();
		std::mt19937 rng(58);
		std::uniform_real_distribution<float> coord(0.0f, 1200.0f);
		std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
		std::uniform_real_distribution<float> speed(400.0f, 1500.0f);
		TQX_vector<int> shooters, targets;
		for (int i = 0; i < 12; ++i) {
			const int s = add_ship(vm_vec_new(coord(rng), coord(rng), coord(rng)));
			Ships[Objects[s].instance].team = i % 2;
			Objects[s].phys_info.vel = vm_vec_new(20.0f * unit(rng), 20.0f * unit(rng), 20.0f * unit(rng));
			shooters.push_back(s);
			targets.push_back(s);
		}
		Player_obj = &Objects[shooters[0]];
		Player_obj->flags.set(Object::Object_Flags::Player_ship);
		for (int i = 0; i < 60; ++i) {
			const vec3d p = vm_vec_new(coord(rng), coord(rng), coord(rng));
			const int t = i % 2 == 0 ? add_debris(p, 1.0f + 4.0f * std::fabs(unit(rng)))
			                         : add_asteroid(p, 1.0f + 6.0f * std::fabs(unit(rng)));
			Objects[t].phys_info.vel = vm_vec_new(5.0f * unit(rng), 5.0f * unit(rng), 5.0f * unit(rng));
			targets.push_back(t);
			if (i % 9 == 0) {
				grouped.push_back(t);
			}
		}
		// Parents inside the group: a ship that names another as its parent, and a ship's own debris.
		object* child = &Objects[shooters[4]];
		child->pos = child->last_pos = vm_vec_new(0, 0, 5);
		vm_vec_add2(&child->pos, &Objects[shooters[2]].pos);
		child->last_pos = child->pos;
		child->parent_sig = Objects[shooters[2]].signature;
		const int own = add_debris(Objects[shooters[3]].pos, 2.0f);
		Objects[own].pos.xyz.z += 11.0f;
		Objects[own].last_pos = Objects[own].pos;
		Objects[own].parent_sig = Objects[shooters[3]].signature;
		for (const int g : {shooters[2], shooters[3], shooters[4], own, shooters[5]}) {
			grouped.push_back(g);
		}
		// A drifting cluster of one group, whose pairs on z end on the groups; its last ship joins
		// the group late.
		for (int i = 0; i < 24; ++i) {
			const vec3d p = vm_vec_new(40.0f + 6.0f * static_cast<float>(i), 40.0f + 7.0f * static_cast<float>(i % 5),
			                           40.0f + 5.0f * static_cast<float>(i % 7));
			const int c = i % 6 == 5 ? add_ship(p) : add_debris(p, 2.0f);
			Objects[c].phys_info.vel = vm_vec_new(3.0f * unit(rng), 3.0f * unit(rng), 3.0f * unit(rng));
			grouped.push_back(c);
			targets.push_back(c);
		}
		for (int i = 0; i < 150; ++i) {
			const int s = shooters[rng() % shooters.size()];
			const int t = targets[rng() % targets.size()];
			if (s == t) {
				continue;
			}
			vec3d dir;
			vm_vec_normalized_dir(&dir, &Objects[t].pos, &Objects[s].pos);
			if (i % 7 == 0) {
				vm_vec_scale(&dir, -1.0f);
			}
			vec3d start;
			vm_vec_scale_add(&start, &Objects[s].pos, &dir, 12.0f);
			const int w = add_weapon(start, start);
			object* wo = &Objects[w];
			wo->parent = s;
			wo->parent_sig = Objects[s].signature;
			const float v = speed(rng);
			vm_vec_copy_scale(&wo->phys_info.vel, &dir, v);
			wo->phys_info.speed = v;
			vm_vector_2_matrix_norm(&wo->orient, &dir, nullptr, nullptr);
			Weapons[wo->instance].weapon_max_vel = v;
			Weapons[wo->instance].lifeleft = 2.5f;
		}
		obj_merge_created_list();
		for (size_t k = 0; k + 1 < grouped.size(); ++k) {
			Objects[grouped[k]].collision_group_id = 1;
		}
	};
	auto before_frame = [&](int frame) {
		// The last one joins the group once its pairs wait in the cache.
		if (frame == 30) {
			Objects[grouped.back()].collision_group_id = 1;
		}
		TQX_vector<int> spent_weapons;
		for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
			if (o->type == OBJ_WEAPON && o->flags[Object::Object_Flags::Should_be_dead]) {
				spent_weapons.push_back(OBJ_INDEX(o));
			}
		}
		for (const int objnum : spent_weapons) {
			const int slot = Objects[objnum].instance;
			obj_delete(objnum);
			Weapons[slot] = weapon();
		}
	};
	auto move = [](float dt) {
		move_all(dt);
		for (auto& wp : Weapons) {
			if (wp.objnum >= 0) {
				wp.lifeleft -= dt;
			}
		}
	};
	size_t dropped = 0;
	const TQX_vector<frame_record> literal = run_frames(false, 90, 1.0f / 60.0f, build, before_frame, move);
	const TQX_vector<frame_record> fast = run_frames(true, 90, 1.0f / 60.0f, build, before_frame, move, &literal, &dropped);
	expect_same_frames(fast, literal);
	EXPECT_GT(dropped, 0u) << "no pair ended on the groups";
	// The scene reaches what it is built for: hits, and answers of never again.
	size_t never = 0;
	for (const auto& kv : literal.back().cache) {
		never += kv.second.next_check_time == -1 ? 1 : 0;
	}
	EXPECT_GT(never, 10u);
	int hit = 0;
	for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
		hit += o->type != OBJ_WEAPON && o->hull_strength < 100.0f ? 1 : 0;
	}
	EXPECT_GT(hit, 0);
	Player_obj = nullptr;
}

// Workers are woken only for a pass with enough ship-weapon checks; such a pass gives the
// single-threaded results bit for bit, cache timings included.
TEST_F(CollideSweepOrderTest, WorkersTakeABusyPassWithTheSameResults)
{
	auto run = [this](bool threaded) {
		begin_scene_run(threaded);
		std::mt19937 rng(21);
		std::uniform_real_distribution<float> coord(0.0f, 120.0f);
		std::uniform_real_distribution<float> step(-6.0f, 6.0f);
		// Few ships, so nearly all the pairs are ship-weapon checks.
		for (int i = 0; i < 40; ++i) {
			add_ship(vm_vec_new(coord(rng), coord(rng), coord(rng)));
		}
		for (int i = 0; i < 1500; ++i) {
			const vec3d p = vm_vec_new(coord(rng), coord(rng), coord(rng));
			add_weapon(vm_vec_new(p.xyz.x + step(rng), p.xyz.y + step(rng), p.xyz.z + step(rng)), p);
		}
		obj_merge_created_list();
		const int before = Num_pairs_checked;
		obj_sort_and_collide(nullptr);
		const int checked = Num_pairs_checked - before;
		TQX_vector<uint32_t> state;
		for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
			for (const float v : {o->pos.xyz.x, o->pos.xyz.y, o->pos.xyz.z, o->phys_info.vel.xyz.x, o->hull_strength}) {
				state.push_back(bits_of(v));
			}
			state.push_back(o->flags[Object::Object_Flags::Should_be_dead] ? 1u : 0u);
		}
		for (const auto& kv : std::map<uint, collider_pair>(Collision_cached_pairs.begin(), Collision_cached_pairs.end())) {
			state.push_back(kv.first);
			const int t = kv.second.next_check_time;
			state.push_back(t == -1 ? 0u : (t == 1 ? 1u : static_cast<uint32_t>(timestamp_until(t))));
		}
		end_scene_run(threaded);
		return std::make_pair(checked, state);
	};
	const auto single = run(false);
	const auto threaded = run(true);
	EXPECT_GE(single.first, 400) << "too few checks to wake the workers";
	EXPECT_EQ(single.first, threaded.first);
	EXPECT_EQ(single.second, threaded.second);
}

} // namespace object_test
