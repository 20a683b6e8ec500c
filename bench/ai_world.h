#pragma once

// The world the AI benchmarks fight in: a clock the benchmark drives, two warring teams, a
// default AI profile with four attackers a target, and empty object, AI and ship pools.

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model_helpers.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"
#include "ship/awacs.h"
#include "ship/ship.h"
#include "ship/ship_frame.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

namespace ai_bench {

inline uint64 Now = 0;
inline uint64 counter()
{
	return Now;
}

// `firing` off keeps the pass to thinking and steering: no shots pile up in the weapon pool.
inline void begin_world(bool firing)
{
	static std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	if (!particle::ParticleManager::initialized()) {
		// No data folder here: the legacy particle art counts as loaded while the manager starts.
		particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = 0;
		particle::ParticleManager::init();
		particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = -1;
	}
	Now = 5000000;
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
	ai_level_init();
	The_mission.profile = ai_profile_t();
	The_mission.profile.reset();
	for (int& m : The_mission.profile.max_attackers) {
		m = 4;
	}
	Framerate_independent_turning = false;
	Ai_firing_enabled = firing ? 1 : 0;
	Iff_info.assign(2, iff_info());
	Iff_info[0].attackee_bitmask = 1 << 1;
	Iff_info[1].attackee_bitmask = 1 << 0;
	Ship_types.assign(1, ship_type_info());
	Ship_types[0].flags.set(Ship::Type_Info_Flags::AI_auto_attacks);
	model_load(nullptr);
}

inline polymodel* box_model(int slot, float half_size, float mass)
{
	polymodel* pm = model_test::install_mesh_model(slot, qmf::box(half_size));
	pm->mass = mass;
	return pm;
}

inline void fill_class(ship_info& si, const char* name, const polymodel* pm, float speed, float turn_time)
{
	strcpy_s(si.name, name);
	strcpy_s(si.qmf_file, pm->filename);
	si.num_detail_levels = pm->n_detail_levels;
	si.max_vel = vm_vec_new(0.0f, 0.0f, speed);
	si.srotation_time = turn_time;
	si.class_type = 0;
}

inline void end_world(std::initializer_list<int> model_slots)
{
	obj_delete_all();
	ship_level_init();
	ship_clear_subsystems();
	for (const int slot : model_slots) {
		model_unload(slot, 1);
	}
	Ship_info.clear();
	Ship_types.clear();
	Weapon_info.clear();
	Iff_info.clear();
	Ai_firing_enabled = 1;
	The_mission.profile = ai_profile_t();
	timer_close();
	timer_set_counter_source(nullptr, 0);
	os::dialogs::set_warning_recorder(nullptr);
}

inline void next_frame(float frametime)
{
	Now += static_cast<uint64>(frametime * 1000000.0f);
	timer_start_frame();
	flFrametime = frametime;
	Missiontime += static_cast<fix>(frametime * 65536.0f);
	++Framecount;
}

// Every ship's AI step; turrets are not in it.
inline void ai_frame_all(float frametime)
{
	next_frame(frametime);
	for (ship_obj* so = Ship_obj_list.next; so != &Ship_obj_list; so = so->next) {
		object* objp = &Objects[so->objnum];
		ai_process(objp, Ships[objp->instance].ai_index, frametime);
	}
}

} // namespace ai_bench
