#pragma once

// The world a ship benchmark starts from when there is no game data: data warnings recorded, not
// raised; particles and the clock running; empty object, AI and ship pools; and one box model.

#include <string>
#include <vector>

#include "ai/ai.h"
#include "bmpman/bmpman.h"
#include "io/timer.h"
#include "model/model_helpers.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "particle/ParticleManager.h"
#include "ship/ship.h"
#include "ship/ship_frame.h"

inline polymodel* bench_ship_world(int model_slot, float half_size, float mass, bool with_bitmaps)
{
	static std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	if (with_bitmaps && !bm_inited) {
		bm_init();
	}
	// Class records register their default effects with the particle manager.
	if (!particle::ParticleManager::initialized()) {
		particle::ParticleManager::init();
	}
	timer_close();
	timer_init();
	obj_init();
	for (auto& a : Ai_info) {
		a = ai_info();
	}
	ship_level_init();
	model_load(nullptr);
	polymodel* pm = model_test::install_mesh_model(model_slot, qmf::box(half_size));
	pm->mass = mass;
	return pm;
}
