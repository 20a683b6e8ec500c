#pragma once

// Least version of the beams in flight: the fields and calls the beam curves read. The weapons
// subsystem fills in the rest in place.

#include "math/vecmat.h"
#include "utils/modular_curves.h"

#define MAX_BEAMS 500

enum class WeaponState : uint32_t;

struct beam {
	int objnum = -1;
	WeaponState weapon_state{};
	// The firing ship and, for a turret, its subsystem.
	class object* objp = nullptr;
	class ship_subsys* subsys = nullptr;
	float range = 0.0f;
	float beam_light_width = 0.0f;
	int weapon_info_index = -1;
	float life_left = 0.0f;
	float life_total = 0.0f;
	// Legacy game-time stamps; not positive while the phase has not begun.
	int warmup_stamp = -1;
	int warmdown_stamp = -1;
	modular_curves_entry_instance modular_curves_instance;
	// The beam's segment this frame.
	vec3d last_start = vmd_zero_vector;
	vec3d last_shot = vmd_zero_vector;
};

// Beams in flight by the instance number of their objects.
extern beam Beams[MAX_BEAMS];

class object;
struct obj_pair;
// True when the beam need not be tested against the object this frame. Least version: the
// object's sphere does not reach the beam's segment.
bool beam_collide_early_out(const object* beam_obj, const object* other_obj);
// Pair handlers of the collision pass, the beam first; they record hits for the beam layer.
// Least versions record nothing and test the pair again next frame.
bool beam_collide_ship(obj_pair* pair);
bool beam_collide_missile(obj_pair* pair);
bool beam_collide_debris(obj_pair* pair);
bool beam_collide_asteroid(obj_pair* pair);
bool beam_collide_prop(obj_pair* pair);

float beam_get_warmup_lifetime_pct(const beam* b);
// The damage the beam deals to the target this frame.
float beam_get_ship_damage(beam* b, object* target, const vec3d* hit_point_world = nullptr);
float beam_get_warmdown_lifetime_pct(const beam* b);
float beam_get_warmdown_age(const beam* b);

// Beams: the least the start-up sequence calls until beams land.

void beam_init();

void beam_render_all();

// The beam enters its warm-down: a beam fired from a subsystem starts that subsystem's warm-down
// programs. Least version until beam firing lands: only that, and the state change.
void beam_start_warmdown(beam* b);
