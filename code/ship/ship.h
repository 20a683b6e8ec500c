#pragma once

// Least version of the ship instances: the record fields and calls the object layer uses. The
// ship subsystem fills in the rest in place.

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"

class object;

#define MAX_SHIPS 500

namespace Ship {
enum class Ship_Flags {
	Dying,
	Maneuver_despite_engines,
	Subsystem_movement_locked,
	NUM_VALUES
};
} // namespace Ship

struct ship {
	int objnum = -1;
	int ai_index = -1;
	int team = 0;
	flagset<Ship::Ship_Flags> flags;
	float ship_max_hull_strength = 0.0f;
	float ship_max_shield_strength = 0.0f;
	float max_shield_recharge = 1.0f;
};

extern ship Ships[MAX_SHIPS];

void ship_delete(object* objp);
void ship_process_pre(object* objp, float frametime);
void ship_process_post(object* objp, float frametime);
#define SUBSYSTEM_ENGINE 1
// The least version has no subsystems: nothing is ever blown or disrupted.
bool ship_subsystems_blown(const ship* shipp, int type);
bool ship_subsys_disrupted(const ship* shipp, int type);
void object_get_eye(vec3d* eye_pos, matrix* eye_orient, object* obj, bool do_slew = true,
                    bool local_pos = false, bool local_orient = false);
int ship_get_num_ships();

// Table lookups of the list readers; no class is known until the table lands.
int ship_info_lookup(const char* token);
int ship_name_lookup(const char* name, int inc_players = 0);

void armor_init();
void ship_init();
