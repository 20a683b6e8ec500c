#pragma once

#include <cstring>
#include <random>
#include <set>
#include <utility>

#include "asteroid/asteroid.h"
#include "cmdline/cmdline.h"
#include "debris/debris.h"
#include "object/objcollide.h"
#include "prop/prop.h"
#include "utils/threading.h"
#include "object_fixture.h"
#include "model/model_helpers.h"
#include "weapon/weapon.h"
#include "scripting/hook_test_actions.h"

namespace object_test {

// A pool with one ship class (a box model of half extent 10 inside a bounding sphere of radius
// 10) and two weapon classes: a laser and a shootable bomb.
class CollideTest : public PoolTest {
  public:
	hook_test::LuaActions lua;

  protected:
	// Debris pieces and asteroids: a box of half extent 1.
	static constexpr int Piece_model = 2;

	void SetUp() override
	{
		PoolTest::SetUp();
		model_test::install_mesh_model(1, qmf::box(10.0f))->rad = 10.0f;
		model_test::install_mesh_model(Piece_model, qmf::box(1.0f))->rad = 1.0f;
		Ship_info.clear();
		Ship_info.resize(1);
		for (auto& si : Ship_info) {
			si.flags.set(Ship::Info_Flags::Escapepod);
		}
		Ship_info[0].model_num = 1;
		Weapon_info.assign(2, weapon_info());
		for (auto& wi : Weapon_info) {
			wi.subtype = WP_LASER;
		}
		Weapon_info[0].damage = 10.0f;
		Weapon_info[0].mass = 1.0f;
		Weapon_info[1].damage = 100.0f;
		Weapon_info[1].weapon_hitpoints = 50;
		Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Bomb);
		for (auto& w : Weapons) {
			w = weapon();
		}
		next_ship = 0;
		next_asteroid = 0;
	}
	void TearDown() override
	{
		lua.reset();
		PoolTest::TearDown();
		obj_reset_colliders();
		model_unload(1, 1);
		model_unload(Piece_model, 1);
		Ship_info.clear();
		Weapon_info.clear();
		Debris.clear();
		Asteroid_info.clear();
		Props.clear();
		Prop_info.clear();
	}

	// Empties the pool for a scene that runs once on the game thread and once on the workers.
	void begin_scene_run(bool threaded)
	{
		obj_delete_all();
		obj_reset_colliders();
		obj_init();
		next_ship = 0;
		for (auto& w : Weapons) {
			w = weapon();
		}
		if (threaded) {
			saved_multithreading = Cmdline_multithreading;
			Cmdline_multithreading = 5;
			threading::init_task_pool();
			collide_init();
		}
	}
	void end_scene_run(bool threaded)
	{
		if (threaded) {
			threading::shut_down_task_pool();
			collide_close();
			Cmdline_multithreading = saved_multithreading;
		}
	}

	int add(ubyte type, const vec3d& pos, float radius, int instance)
	{
		const int objnum = obj_create(type, -1, instance, nullptr, &pos, radius,
		                              {Object::Object_Flags::Physics, Object::Object_Flags::Collides}, true);
		object* objp = &Objects[objnum];
		objp->last_pos = pos;
		objp->phys_info.mass = 10.0f;
		objp->phys_info.I_body_inv = vmd_identity_matrix;
		objp->hull_strength = 100.0f;
		return objnum;
	}
	int add_ship(const vec3d& pos, float radius = 10.0f)
	{
		const int slot = next_ship++;
		Ships[slot] = ship();
		Ships[slot].ship_info_index = 0;
		const int objnum = add(OBJ_SHIP, pos, radius, slot);
		Ships[slot].objnum = objnum;
		return objnum;
	}
	// A weapon that flew from last to pos this frame.
	int add_weapon(const vec3d& last, const vec3d& pos, int wclass = 0)
	{
		int slot = 0;
		while (Weapons[slot].objnum >= 0) {
			++slot;
		}
		Weapons[slot].weapon_info_index = wclass;
		Weapons[slot].homing_object = &obj_used_list;
		Weapons[slot].lifeleft = 5.0f;
		Weapons[slot].weapon_max_vel = 100.0f;
		const int objnum = add(OBJ_WEAPON, pos, 1.0f, slot);
		Weapons[slot].objnum = objnum;
		object* objp = &Objects[objnum];
		objp->last_pos = last;
		vm_vec_sub(&objp->phys_info.vel, &pos, &last);
		vm_vec_scale(&objp->phys_info.vel, 60.0f);
		objp->phys_info.speed = vm_vec_mag(&objp->phys_info.vel);
		vec3d dir = objp->phys_info.vel;
		if (vm_vec_normalize_safe(&dir) > 0.0f) {
			vm_vector_2_matrix_norm(&objp->orient, &dir, nullptr, nullptr);
		}
		objp->hull_strength = static_cast<float>(Weapon_info[wclass].weapon_hitpoints);
		return objnum;
	}

	// A piece of debris with its record; its hull is 100 of 100.
	int add_debris(const vec3d& pos, float radius = 1.0f)
	{
		const int index = static_cast<int>(Debris.size());
		Debris.emplace_back();
		Debris.back().max_hull = 100.0f;
		Debris.back().is_hull = true;
		Debris.back().flags.set(Debris_Flags::Debris_Flags::Used);
		Debris.back().model_num = Piece_model;
		Debris.back().submodel_num = 0;
		const int objnum = add(OBJ_DEBRIS, pos, radius, index);
		Debris[index].objnum = objnum;
		return objnum;
	}
	// An asteroid of class 0, 100 hit points strong.
	int add_asteroid(const vec3d& pos, float radius = 1.0f)
	{
		if (Asteroid_info.empty()) {
			Asteroid_info.emplace_back();
			Asteroid_info[0].initial_asteroid_strength = 100.0f;
			Asteroid_info[0].subtypes.emplace_back();
			Asteroid_info[0].subtypes[0].model_number = Piece_model;
		}
		const int slot = next_asteroid++;
		Asteroids[slot] = asteroid();
		Asteroids[slot].asteroid_type = 0;
		Asteroids[slot].flags = AF_USED;
		const int objnum = add(OBJ_ASTEROID, pos, radius, slot);
		Asteroids[slot].objnum = objnum;
		return objnum;
	}
	// A prop of a class with the sphere model, fixed in space.
	int add_prop(const vec3d& pos, float radius = 10.0f)
	{
		if (Prop_info.empty()) {
			Prop_info.emplace_back();
			Prop_info[0].model_num = 1;
		}
		Props.emplace_back(prop{});
		Props.back()->prop_info_index = 0;
		const int objnum = add(OBJ_PROP, pos, radius, static_cast<int>(Props.size()) - 1);
		Props.back()->objnum = objnum;
		Objects[objnum].flags.set(Object::Object_Flags::Immobile);
		// Scenery never moves: no top speed of the flight model's defaults.
		Objects[objnum].phys_info.max_vel = vmd_zero_vector;
		return objnum;
	}

	static std::set<std::pair<int, int>> cached_pairs()
	{
		std::set<std::pair<int, int>> out;
		for (const auto& kv : Collision_cached_pairs) {
			const int a = OBJ_INDEX(kv.second.a);
			const int b = OBJ_INDEX(kv.second.b);
			out.insert({std::min(a, b), std::max(a, b)});
		}
		return out;
	}

	// A shield box of half extent h (radius h on the axes); 0 removes it.
	void set_shield(float h)
	{
		model_test::set_box_shield(&model(), h);
		model().rad = std::max(10.0f, h);
	}

	polymodel& model() { return *Polygon_models[1]; }
	int next_ship = 0;
	int next_asteroid = 0;
	int saved_multithreading = 0;
};

} // namespace object_test
