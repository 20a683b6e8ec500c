#pragma once

// Least version of the ship instances: the record fields and calls the object layer uses. The
// ship subsystem fills in the rest in place.

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "math/fix.h"
#include "io/timer.h"
#include "math/vecmat.h"

#include <memory>

class object;

#define MAX_SHIPS 500
// The top of the energy transfer indices.
#define MAX_ENERGY_INDEX 12

namespace Ship {
enum class Ship_Flags {
	Dying,
	Maneuver_despite_engines,
	Subsystem_movement_locked,
	Disabled,
	Engine_sound_on,
	Trigger_down,
	Arriving_stage_1,
	Arriving_stage_2,
	Depart_warp,
	Dont_collide_invis,
	NUM_VALUES
};
enum class Info_Flags {
	Bomber,
	Player_ship,
	Surface_shields,
	Auto_spread_shields,
	NUM_VALUES
};
} // namespace Ship

// Least ship class: the fields the object layer reads; the class tables fill in the rest.
struct ship_info {
	char name[NAME_LENGTH] = {};
	int model_num = -1;
	int species = 0;
	vec3d max_vel = vmd_zero_vector;
	vec3d rotation_time = vmd_zero_vector; // seconds to a full turn about each axis
	float damp = 0.0f;
	// -1: no minimum engine volume of its own.
	float min_engine_vol = -1.0f;
	// Game sound number of the class's fly-by, negative for none.
	int flyby_snd = -1;
	int collision_lod = -1;
	bool small_ship = true;
	bool big_or_huge = false;
	bool uses_team_colors = false;
	flagset<Ship::Info_Flags> flags;
	// Auto-spread shields: the hull grown by this many metres is the shield.
	float auto_shield_spread = 0.0f;
	bool auto_shield_spread_bypass = false;
	int auto_shield_spread_from_lod = -1;
	// Negative: unset, auto_shield_spread serves.
	float auto_shield_spread_min_span = -1.0f;

	bool is_small_ship() const { return small_ship; }
	bool is_big_or_huge() const { return big_or_huge; }
};

extern TQX_vector<ship_info> Ship_info;

namespace Model {
enum class Subsystem_Flags {
	Rotates,
	NUM_VALUES
};
} // namespace Model

// Least subsystem class and instance: the fields object sounds read.
struct model_subsystem {
	flagset<Model::Subsystem_Flags> flags;
	float turret_base_rotation_snd_mult = 1.0f;
	float turret_gun_rotation_snd_mult = 1.0f;
};

class ship_subsys {
  public:
	model_subsystem* system_info = nullptr;
	float current_hits = 0.0f;
	float max_hits = 0.0f;
	// Fractions of the turret's top rotation speeds reached this frame.
	float base_rotation_rate_pct = 0.0f;
	float gun_rotation_rate_pct = 0.0f;
};

// An electrical arc over a damaged hull, its endpoints in the object's frame.
struct ship_electrical_arc {
	vec3d endpoint_1 = vmd_zero_vector;
	vec3d endpoint_2 = vmd_zero_vector;
	int timestamp = -1;
};

namespace Ship {
enum class Weapon_Flags {
	Primary_trigger_down,
	NUM_VALUES
};
} // namespace Ship

#define MAX_SHIP_SECONDARY_BANKS 4

// Least weapon banks: the selection the firing code reads.
struct ship_weapon {
	flagset<Ship::Weapon_Flags> flags;
	int current_secondary_bank = -1;
	int secondary_bank_weapons[MAX_SHIP_SECONDARY_BANKS] = {-1, -1, -1, -1};
};

// A warp portal of an arriving or departing ship: its centre and facing.
struct WarpEffect {
	vec3d pos = vmd_zero_vector;
	matrix orient = vmd_identity_matrix;
};

struct ship {
	int objnum = -1;
	int ship_info_index = -1;
	int model_instance_num = -1;
	char ship_name[32] = "";
	int ai_index = -1;
	int team = 0;
	flagset<Ship::Ship_Flags> flags;
	float ship_max_hull_strength = 0.0f;
	float ship_max_shield_strength = 0.0f;
	float max_shield_recharge = 1.0f;
	char team_name[32] = "";
	// Team colour the ship turns to team_change_time ms after team_change_timestamp.
	char secondary_team_name[32] = "none";
	fix team_change_timestamp = 0;
	int team_change_time = 0;
	int cockpit_model_instance = -1;
	TQX_vector<ship_electrical_arc> electrical_arcs;
	ship_weapon weapons;
	// Colour index overrides by (seen-from team, team), set by missions and scripts.
	TQX_map<std::pair<int, int>, int> ship_iff_color;
	float afterburner_fuel = 0.0f;
	int cmeasure_count = 0;
	float weapon_energy = 0.0f;
	int engine_recharge_index = 0;
	int shield_recharge_index = 0;
	int weapon_recharge_index = 0;
	float emp_intensity = 0.0f;
	// Never until the ship starts dying.
	TIMESTAMP final_death_time = TIMESTAMP::never();
	std::shared_ptr<WarpEffect> warpin_effect;
	std::shared_ptr<WarpEffect> warpout_effect;
	int wing_status_wing_index = -1;
	int wing_status_wing_pos = -1;
};

extern ship Ships[MAX_SHIPS];
// The local player's ship record; null outside a mission.
extern ship* Player_ship;

// A ship known by name to the mission, live or not.
struct ship_registry_entry {
	int objnum = -1;
	int shipnum = -1;

	object* objp() const;
	ship* shipp() const;
};

void ship_delete(object* objp);
void ship_process_pre(object* objp, float frametime);
void ship_process_post(object* objp, float frametime);

// Per-frame submodel work of a ship; the least version has no submodels to move.
void ship_move_subsystems(object* objp);
void ship_model_replicate_submodels(object* objp);
void ship_update_artillery_lock();

// Firing and afterburner actions; the least version fires nothing.
void ship_fire_primary(object* objp, int force, bool rollback_shot);
void ship_stop_fire_primary(object* objp);
// True when a held-trigger fire took over.
bool ship_start_secondary_fire(object* objp);
// True when a released trigger should fire once.
bool ship_stop_secondary_fire(object* objp);
int ship_fire_secondary(object* objp, int allow_swarm, bool rollback_shot);
int ship_launch_countermeasure(object* objp, int rand_val);
void afterburners_start(object* objp);
void afterburners_stop(object* objp, int key_released);
#define SUBSYSTEM_ENGINE 1
// The least version has no subsystems: nothing is ever blown or disrupted.
bool ship_subsystems_blown(const ship* shipp, int type);
bool ship_subsys_disrupted(const ship* shipp, int type);
void object_get_eye(vec3d* eye_pos, matrix* eye_orient, object* obj, bool do_slew = true,
                    bool local_pos = false, bool local_orient = false);
int ship_get_num_ships();

// The class whose name matches without regard to case, else -1.
int ship_info_lookup(const char* token);
int ship_name_lookup(const char* name, int inc_players = 0);

// Warp effect parameters of ship classes and species; least version until the ship table lands:
// no parameters are read, so the inherited index stands.
enum class WarpDirection { WARP_IN, WARP_OUT };
int parse_warp_params(int inherit_index, WarpDirection direction, const char* info_type_name, const char* name);

// Shield, hull and subsystem damage of a hit. Least version: the hull takes it all.
void ship_apply_local_damage(object* ship_objp, object* other_obj, const vec3d* hitpos, float damage,
                             int quadrant);

// Developer switch: draws AI goal and path debugging over ships.
extern int Ai_render_debug_flag;

void armor_init();
void ship_init();

// Which warp-in stages ship_is_arriving tests.
enum class ship_arrival_stage { STAGE1, STAGE2, BOTH };
// The ship (or, unless dock_leader_or_single, any ship it is docked to) is arriving in stage.
bool ship_is_arriving(const ship* shipp, ship_arrival_stage stage, bool dock_leader_or_single);

// Shield quadrant of a point in the ship's model frame: 0 front, 1 right, 2 rear, 3 left.
int get_quadrant(const vec3d* pnt, const object* shipobjp);
// The quadrant still holds enough strength to stop a weapon.
bool ship_is_shield_up(const object* objp, int quadrant);
// A point behind the portal plane of a warp effect cannot be hit.
bool point_is_clipped_by_warp(const vec3d* point, const WarpEffect* effect);
// Starts the shield-hit effect on a shield triangle. Least version: no effect is drawn yet.
void add_shield_point(int objnum, int tri_num, const vec3d* hit_pos, float radius);

// Creates the cockpit model instance of a ship and the render targets of its cockpit displays.
void ship_init_cockpit_displays(ship* shipp);
