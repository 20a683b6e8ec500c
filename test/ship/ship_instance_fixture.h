#pragma once

// Live ships over an in-memory fighter model and hand-made classes: a fresh object pool, AI
// table, mission level and subsystem pool around each case.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "globalincs/least_calls.h"
#include "io/timer.h"
#include "model/model_helpers.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"
#include "ship/ship_frame.h"
#include "weapon/weapon.h"

class ShipInstanceTest : public ::testing::Test {
  protected:
	static constexpr int Model_slot = 21;

	void SetUp() override
	{
		fake_now() = 5000000;
		timer_set_counter_source(counter, 1000000);
		timer_close();
		timer_init();
		timestamp_unpause(true);
		timer_start_frame();
		obj_init();
		for (auto& a : Ai_info) {
			a = ai_info();
		}
		ship_level_init();
		Weapon_info.assign(2, weapon_info());
		set_weapon(0, "Laser", WP_LASER);
		set_weapon(1, "Missile", WP_MISSILE);
		Weapon_info[1].cargo_size = 2.0f;
		// The first load starts the model slots; a null name loads nothing.
		model_load(nullptr);
		pm = model_test::install_mesh_model(Model_slot, qmf::box(5.0f));
		pm->mass = 10.0f;
		set_banks(pm->gun_banks, pm->n_guns, {4, 4});
		set_banks(pm->missile_banks, pm->n_missiles, {2});
		Ship_info.clear();
		Ship_info.resize(1);
		fighter(Ship_info[0], "Fighter");
	}

	void TearDown() override
	{
		// The object layer keeps the player's object; let it go first.
		Player_obj = nullptr;
		obj_delete_all();
		ship_level_init();
		ship_clear_subsystems();
		model_unload(Model_slot, 1);
		Ship_info.clear();
		Weapon_info.clear();
		Player_obj = nullptr;
		Player_ship = nullptr;
		least_calls::record(nullptr);
		os::dialogs::set_warning_recorder(nullptr);
		timer_close();
		timer_set_counter_source(nullptr, 0);
	}

	static void set_weapon(int i, const char* name, int subtype)
	{
		weapon_info& w = Weapon_info[static_cast<size_t>(i)];
		strcpy_s(w.name, name);
		w.subtype = subtype;
		w.render_type = WRT_LASER;
		w.fire_wait = 0.25f;
		w.energy_consumed = 1.0f;
		w.max_speed = 500.0f;
		w.cargo_size = 1.0f;
	}

	// Banks of firing points spread along x, each facing forward.
	static void set_banks(model_shared_array<w_bank>& banks, int& count, std::initializer_list<int> slots)
	{
		count = static_cast<int>(slots.size());
		banks.reset(slots.size());
		int b = 0;
		for (const int n : slots) {
			w_bank& bank = banks[static_cast<size_t>(b)];
			bank.num_slots = n;
			bank.pnt = std::make_unique<vec3d[]>(static_cast<size_t>(n));
			bank.norm = std::make_unique<vec3d[]>(static_cast<size_t>(n));
			bank.external_model_angle_offset = std::make_unique<float[]>(static_cast<size_t>(n));
			for (int s = 0; s < n; ++s) {
				bank.pnt[s] = vm_vec_new(static_cast<float>(s) - 2.0f, static_cast<float>(b), 5.0f);
				bank.norm[s] = vmd_z_vector;
			}
			++b;
		}
	}

	void fighter(ship_info& si, const char* name) const
	{
		strcpy_s(si.name, name);
		strcpy_s(si.qmf_file, pm->filename);
		si.num_detail_levels = pm->n_detail_levels;
		si.num_primary_banks = pm->n_guns;
		for (int i = 0; i < pm->n_guns; ++i) {
			si.primary_bank_weapons[i] = 0;
		}
		si.num_secondary_banks = 1;
		si.secondary_bank_weapons[0] = 1;
		si.secondary_bank_ammo_capacity[0] = 40;
		si.max_vel = vm_vec_new(0.0f, 0.0f, 50.0f);
		si.max_weapon_reserve = 20.0f;
		si.max_weapon_regen_per_second = 0.2f;
		si.max_hull_strength = 100.0f;
	}

	// A subsystem of the class that the model does not hold as a submodel.
	void add_subsystem(ship_info& si, int type, const char* name, float hits) const
	{
		model_subsystem ms;
		strcpy_s(ms.subobj_name, name);
		ms.type = type;
		ms.model_num = pm->id;
		ms.max_subsys_strength = hits;
		si.subsystems.push_back(std::move(ms));
		si.n_subsystems = static_cast<int>(si.subsystems.size());
	}

	static object* create(int cls = 0, const char* name = nullptr, const vec3d& pos = vmd_zero_vector)
	{
		const int objnum = ship_create(&vmd_identity_matrix, &pos, cls, name);
		EXPECT_GE(objnum, 0);
		return objnum >= 0 ? &Objects[objnum] : nullptr;
	}

	static ship& ship_of_obj(const object* objp) { return Ships[objp->instance]; }

	static uint64& fake_now()
	{
		static uint64 now = 0;
		return now;
	}
	static uint64 counter() { return fake_now(); }

	// Time moves on by ms and a frame starts; int and typed timestamps follow it.
	static void advance(int ms)
	{
		fake_now() += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
	}

	static int weapons_of(const object* parent)
	{
		int n = 0;
		for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
			n += o->type == OBJ_WEAPON && o->parent == OBJ_INDEX(parent) ? 1 : 0;
		}
		for (object* o = obj_create_list.next; o != &obj_create_list; o = o->next) {
			n += o->type == OBJ_WEAPON && o->parent == OBJ_INDEX(parent) ? 1 : 0;
		}
		return n;
	}

	polymodel* pm = nullptr;
};
