#include "collide_fixture.h"

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "utils/threading.h"
#include "vantor2/vantor2.h"

#include <map>

namespace object_test {

namespace {

bool overlaps_on_all_axes(int a, int b)
{
	for (int axis = 0; axis < 3; ++axis) {
		if (obj_get_collider_endpoint(a, axis, false) < obj_get_collider_endpoint(b, axis, true) ||
		    obj_get_collider_endpoint(b, axis, false) < obj_get_collider_endpoint(a, axis, true)) {
			return false;
		}
	}
	return true;
}

bool dispatched(int a, int b)
{
	const int ta = Objects[a].type;
	const int tb = Objects[b].type;
	return (ta == OBJ_SHIP && tb == OBJ_SHIP) || (ta == OBJ_SHIP && tb == OBJ_WEAPON) ||
	       (ta == OBJ_WEAPON && tb == OBJ_SHIP);
}

} // namespace

// Random scenes: the sweep forms exactly the pairs an all-pairs test finds.
TEST_F(CollideTest, SweepFindsTheSamePairsAsBruteForce)
{
	for (const int count : {2, 300, 2000}) {
		obj_delete_all();
		obj_reset_colliders();
		obj_init();
		next_ship = 0;
		for (auto& w : Weapons) {
			w = weapon();
		}
		std::mt19937 rng(static_cast<unsigned>(count));
		std::uniform_real_distribution<float> coord(0.0f, 40.0f * std::cbrt(static_cast<float>(count)));
		std::uniform_real_distribution<float> size(1.0f, 12.0f);
		TQX_vector<int> objs;
		for (int i = 0; i < count; ++i) {
			const vec3d p = vm_vec_new(coord(rng), coord(rng), coord(rng));
			if (i % 5 == 0 && next_ship < MAX_SHIPS) {
				objs.push_back(add_ship(p, size(rng)));
			} else {
				const vec3d last = vm_vec_new(p.xyz.x - size(rng), p.xyz.y, p.xyz.z + size(rng));
				objs.push_back(add_weapon(last, p));
			}
		}
		obj_merge_created_list();
		// The x and y sweeps keep the objects that overlap some other kept object on that axis;
		// pairs are formed among the survivors by their overlap on z alone.
		auto overlap = [](int a, int b, int axis) {
			return obj_get_collider_endpoint(a, axis, false) >= obj_get_collider_endpoint(b, axis, true) &&
			       obj_get_collider_endpoint(b, axis, false) >= obj_get_collider_endpoint(a, axis, true);
		};
		TQX_vector<int> kept = objs;
		for (int axis = 0; axis < 2; ++axis) {
			TQX_vector<int> next;
			for (const int a : kept) {
				for (const int b : kept) {
					if (a != b && overlap(a, b, axis)) {
						next.push_back(a);
						break;
					}
				}
			}
			kept = next;
		}
		std::set<std::pair<int, int>> expected;
		for (size_t i = 0; i < kept.size(); ++i) {
			for (size_t j = i + 1; j < kept.size(); ++j) {
				if (dispatched(kept[i], kept[j]) && overlap(kept[i], kept[j], 2)) {
					expected.insert({std::min(kept[i], kept[j]), std::max(kept[i], kept[j])});
				}
			}
		}
		// Every pair that overlaps on all three axes is among them.
		for (size_t i = 0; i < objs.size(); ++i) {
			for (size_t j = i + 1; j < objs.size(); ++j) {
				if (dispatched(objs[i], objs[j]) && overlaps_on_all_axes(objs[i], objs[j])) {
					EXPECT_EQ(expected.count({std::min(objs[i], objs[j]), std::max(objs[i], objs[j])}), 1u);
				}
			}
		}
		obj_sort_and_collide(nullptr);
		EXPECT_EQ(cached_pairs(), expected) << count << " objects";
		if (count > 2) {
			EXPECT_FALSE(expected.empty());
		}
	}
}

TEST_F(CollideTest, PassSwitchesAndColliderList)
{
	const int a = add_ship(vm_vec_new(0, 0, 0));
	const int b = add_ship(vm_vec_new(5, 0, 0));
	obj_merge_created_list();
	obj_add_collider(a);
	EXPECT_EQ(Collision_sort_list.size(), 2u);

	const int saved = Cmdline_dis_collisions;
	Cmdline_dis_collisions = 1;
	obj_sort_and_collide(nullptr);
	EXPECT_TRUE(Collision_cached_pairs.empty());
	Cmdline_dis_collisions = saved;
	Game_detail_flags &= ~512u;
	obj_sort_and_collide(nullptr);
	EXPECT_TRUE(Collision_cached_pairs.empty());
	Game_detail_flags |= 512u;

	// Both fixed in space: never tested; one moving: tested.
	Objects[a].flags.set(Object::Object_Flags::Immobile);
	Objects[b].flags.set(Object::Object_Flags::Immobile);
	obj_sort_and_collide(nullptr);
	EXPECT_TRUE(Collision_cached_pairs.empty());
	Objects[b].flags.remove(Object::Object_Flags::Immobile);
	obj_sort_and_collide(nullptr);
	EXPECT_EQ(Collision_cached_pairs.size(), 1u);

	obj_remove_collider(a);
	EXPECT_EQ(Collision_sort_list, TQX_vector<int>{b});
	EXPECT_TRUE(Objects[a].flags[Object::Object_Flags::Not_in_coll]);
}

// The statistics count a pair each time it reaches its handler, not when the cache or a rule holds it back.
TEST_F(CollideTest, PairsCheckedCountsHandlerCalls)
{
	const int a = add_ship(vm_vec_new(0, 0, 0));
	const int b = add_ship(vm_vec_new(5, 0, 0));
	obj_merge_created_list();
	Num_pairs_checked = 0;
	obj_sort_and_collide(nullptr);
	EXPECT_EQ(Num_pairs_checked, 1);

	ASSERT_EQ(Collision_cached_pairs.size(), 1u);
	collider_pair& entry = Collision_cached_pairs.begin()->second;
	entry.next_check_time = -1;
	obj_sort_and_collide(nullptr);
	EXPECT_EQ(Num_pairs_checked, 1) << "a retired pair is not checked";
	entry.next_check_time = timestamp(0);
	obj_sort_and_collide(nullptr);
	EXPECT_EQ(Num_pairs_checked, 2);

	Objects[a].flags.set(Object::Object_Flags::Immobile);
	Objects[b].flags.set(Object::Object_Flags::Immobile);
	Collision_cached_pairs.begin()->second.next_check_time = timestamp(0);
	obj_sort_and_collide(nullptr);
	EXPECT_EQ(Num_pairs_checked, 2) << "two objects fixed in space are never checked";
	Num_pairs_checked = 0;
}

// Touching ships bounce apart and take damage; the pair stays cached.
TEST_F(CollideTest, ShipsBounceApart)
{
	const int a = add_ship(vm_vec_new(0, 0, 0));
	const int b = add_ship(vm_vec_new(15, 0, 0));
	Objects[a].phys_info.vel = vm_vec_new(10, 0, 0);
	// a flew into b this frame: a path that stands still meets nothing.
	Objects[a].last_pos = vm_vec_new(-8, 0, 0);
	// Ships of one team collide only when one of them is in view.
	Objects[a].flags.set(Object::Object_Flags::Was_rendered);
	obj_merge_created_list();
	obj_sort_and_collide(nullptr);
	EXPECT_LT(Objects[a].phys_info.vel.xyz.x, 10.0f);
	EXPECT_GT(Objects[b].phys_info.vel.xyz.x, 0.0f);
	EXPECT_LT(Objects[a].hull_strength, 100.0f);
}

// A pair retired with -1 is tested again once one of its objects is marked stale.
TEST_F(CollideTest, RetiredPairsComeBackWhenStale)
{
	const int s = add_ship(vm_vec_new(0, 0, 0));
	// Flying straight away from the ship: it can never hit.
	const int w = add_weapon(vm_vec_new(8, 8, 0), vm_vec_new(8.5f, 8.5f, 0));
	Objects[w].phys_info.flags |= PHYS_CONST_VEL;
	obj_merge_created_list();
	obj_sort_and_collide(nullptr);
	const uint key = (static_cast<uint>(s) << collision_cache_bitshift) + static_cast<uint>(w);
	ASSERT_EQ(Collision_cached_pairs.count(key), 1u);
	EXPECT_EQ(Collision_cached_pairs[key].next_check_time, -1);

	obj_collide_obj_cache_stale(&Objects[w]);
	obj_collide_retime_stale_pairs();
	EXPECT_EQ(Collision_cached_pairs[key].next_check_time, timestamp(0));
	EXPECT_FALSE(Objects[w].flags[Object::Object_Flags::Collision_cache_stale]);
	EXPECT_TRUE(Collision_cache_stale_objects.empty());

	// Slot reuse: a new object in the weapon's slot makes the entry fresh, and a retime drops it.
	Objects[w].signature += 1000;
	obj_collide_retime_stale_pairs();
	EXPECT_EQ(Collision_cached_pairs.count(key), 0u);
}

TEST_F(CollideTest, WeaponHitsShipHull)
{
	const int s = add_ship(vm_vec_new(0, 0, 0));
	const int w = add_weapon(vm_vec_new(-12, 0, 0), vm_vec_new(-9, 0, 0));
	Weapons[Objects[w].instance].team = 1; // not the ship's team: no friendly fire
	obj_merge_created_list();
	obj_sort_and_collide(nullptr);
	EXPECT_FLOAT_EQ(Objects[s].hull_strength, 90.0f);
	EXPECT_TRUE(Objects[w].flags[Object::Object_Flags::Should_be_dead]);
}

// Weapons without hit points never meet; a laser hitting a bomb leaves the bomb damaged.
TEST_F(CollideTest, WeaponWeaponNeedsHitPoints)
{
	const int l1 = add_weapon(vm_vec_new(0, 0, -1), vm_vec_new(0, 0, 0));
	const int l2 = add_weapon(vm_vec_new(0, 0, 1), vm_vec_new(0, 0.5f, 0));
	Objects[l1].parent_sig = 1;
	Objects[l2].parent_sig = 2;
	obj_merge_created_list();
	obj_sort_and_collide(nullptr);
	EXPECT_TRUE(Collision_cached_pairs.empty());

	const int bomb = add_weapon(vm_vec_new(1, 0, 1), vm_vec_new(0.5f, 0.25f, 0), 1);
	Objects[bomb].parent_sig = 3;
	Weapons[Objects[bomb].instance].team = 1;
	Weapon_info[0].damage = 20.0f;
	obj_merge_created_list();
	obj_sort_and_collide(nullptr);
	EXPECT_FLOAT_EQ(Objects[bomb].hull_strength, 10.0f);
	EXPECT_TRUE(Objects[l1].flags[Object::Object_Flags::Should_be_dead]);
	EXPECT_TRUE(Objects[l2].flags[Object::Object_Flags::Should_be_dead]);
	// The bomb is the second object of its pairs.
	for (const auto& kv : Collision_cached_pairs) {
		EXPECT_EQ(kv.second.b, &Objects[bomb]);
		EXPECT_EQ(kv.second.next_check_time, -1);
	}
}

TEST_F(CollideTest, RejectionRules)
{
	const int s = add_ship(vm_vec_new(0, 0, 0));
	const int d = add(OBJ_DEBRIS, vm_vec_new(0, 0, 0), 1.0f, -1);
	const int w = add_weapon(vm_vec_new(0, 0, 0), vm_vec_new(0, 0, 1));
	Objects[d].parent_sig = Objects[s].signature;
	Objects[w].parent_sig = Objects[s].signature;
	EXPECT_EQ(reject_obj_pair_on_parent(&Objects[s], &Objects[d]), 0);
	EXPECT_EQ(reject_obj_pair_on_parent(&Objects[w], &Objects[s]), 1);
	Objects[w].flags.set(Object::Object_Flags::Collides_with_parent);
	EXPECT_EQ(reject_obj_pair_on_parent(&Objects[w], &Objects[s]), 0);

	struct Case {
		int a, b;
		bool rejected;
	};
	for (const Case c : {Case{1, 1, true}, Case{1, 2, false}, Case{3, 2, true}, Case{0, 1, false}}) {
		Objects[s].collision_group_id = c.a;
		Objects[w].collision_group_id = c.b;
		EXPECT_EQ(reject_due_collision_groups(&Objects[s], &Objects[w]), c.rejected) << c.a << " " << c.b;
	}

	const vec3d o = vm_vec_new(0, 0, 0), x = vm_vec_new(10, 0, 0), y = vm_vec_new(0, 10, 0);
	const vec3d far0 = vm_vec_new(0, 50, 0), far1 = vm_vec_new(10, 50, 0);
	EXPECT_EQ(collide_subdivide(&o, &x, 1.0f, &x, &o, 1.0f), 1);
	EXPECT_EQ(collide_subdivide(&o, &x, 1.0f, &y, &o, 1.0f), 0);
	EXPECT_EQ(collide_subdivide(&o, &x, 1.0f, &far0, &far1, 1.0f), 0);
}

// Scheduling of the next test of a weapon on a straight course.
TEST_F(CollideTest, WeaponWillNeverHitSchedules)
{
	const int s = add_ship(vm_vec_new(0, 0, 0));
	Objects[s].phys_info.max_vel = vm_vec_new(0, 0, 100);
	const int w = add_weapon(vm_vec_new(-1000, 0, 0), vm_vec_new(-999, 0, 0));
	object* wp = &Objects[w];
	obj_pair pair{wp, &Objects[s], 0};

	// Constant velocity exactly as fast as the target's top speed: tested every frame.
	wp->phys_info.flags |= PHYS_CONST_VEL;
	wp->phys_info.speed = 100.0f;
	EXPECT_EQ(weapon_will_never_hit(wp, &Objects[s], &pair), 0);
	EXPECT_EQ(pair.next_check_time, timestamp(0));

	// Not constant velocity: distance over the two top speeds, less 200 ms.
	wp->phys_info.flags &= ~PHYS_CONST_VEL;
	Weapons[wp->instance].weapon_max_vel = 900.0f;
	pair.next_check_time = 0;
	EXPECT_EQ(weapon_will_never_hit(wp, &Objects[s], &pair), 0);
	EXPECT_EQ(pair.next_check_time, timestamp(1000 * (999 - 20) / 1000 - 200));

	// Runs out of life before arriving.
	Weapons[wp->instance].lifeleft = 0.5f;
	EXPECT_EQ(weapon_will_never_hit(wp, &Objects[s], &pair), 1);
}

// The pool's workers give the single-threaded results bit for bit: in a sparse scene, and in a
// dense one whose passes have checks enough to wake the workers.
TEST_F(CollideTest, ThreadedPassMatchesSingleThreaded)
{
	for (const float side : {300.0f, 90.0f}) {
		SCOPED_TRACE(testing::Message() << "cube side " << side);
		auto run = [this, side](bool threaded) {
			begin_scene_run(threaded);
			std::mt19937 rng(7);
			std::uniform_real_distribution<float> coord(0.0f, side);
			std::uniform_real_distribution<float> step(-6.0f, 6.0f);
			for (int i = 0; i < 150; ++i) {
				add_ship(vm_vec_new(coord(rng), coord(rng), coord(rng)));
			}
			for (int i = 0; i < 1200; ++i) {
				const vec3d p = vm_vec_new(coord(rng), coord(rng), coord(rng));
				const vec3d last = vm_vec_new(p.xyz.x + step(rng), p.xyz.y + step(rng), p.xyz.z + step(rng));
				add_weapon(last, p);
			}
			obj_merge_created_list();
			for (int pass = 0; pass < 4; ++pass) {
				obj_sort_and_collide(nullptr);
				for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
					o->last_pos = o->pos;
					vm_vec_scale_add2(&o->pos, &o->phys_info.vel, 1.0f / 60.0f);
				}
			}
			TQX_vector<uint32_t> state;
			for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
				const float values[] = {o->pos.xyz.x, o->pos.xyz.y, o->pos.xyz.z, o->phys_info.vel.xyz.x,
				                        o->phys_info.vel.xyz.y, o->phys_info.vel.xyz.z, o->hull_strength};
				for (const float v : values) {
					uint32_t bits;
					std::memcpy(&bits, &v, sizeof bits);
					state.push_back(bits);
				}
				state.push_back(o->flags[Object::Object_Flags::Should_be_dead] ? 1u : 0u);
			}
			const std::map<uint, collider_pair> cache(Collision_cached_pairs.begin(), Collision_cached_pairs.end());
			for (const auto& kv : cache) {
				state.push_back(kv.first);
				// Game time runs on between the two runs: compare never, now or later.
				const int t = kv.second.next_check_time;
				state.push_back(t == -1 ? 0u : (t == 1 ? 1u : 2u));
			}
			end_scene_run(threaded);
			return state;
		};
		const auto single = run(false);
		const auto threaded = run(true);
		ASSERT_EQ(single.size(), threaded.size());
		for (size_t i = 0; i < single.size(); ++i) {
			ASSERT_EQ(single[i], threaded[i]) << "state word " << i << " of " << single.size();
		}
	}
}

} // namespace object_test
