#pragma once

// Least version of the ship instances: the record fields and calls the object layer uses. The
// ship subsystem fills in the rest in place.

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "math/fix.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "gamesnd/gamesnd.h"
#include "actions/Program.h"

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
	Hide_ship_name,
	NUM_VALUES
};
enum class Info_Flags {
	Bomber,
	Player_ship,
	Surface_shields,
	Auto_spread_shields,
	Supercap,
	Big_damage,
	Allow_landings,
	Show_ship_model,
	NUM_VALUES
};
enum class Type_Info_Flags {
	Warp_pushes,
	Warp_pushable,
	NUM_VALUES
};
} // namespace Ship

// A ship type of the object types table.
struct ship_type_info {
	char name[NAME_LENGTH] = {};
	flagset<Ship::Type_Info_Flags> flags;
};

extern TQX_vector<ship_type_info> Ship_types;

namespace Model {
enum class Subsystem_Flags {
	Rotates,
	Allow_landing,
	NUM_VALUES
};
} // namespace Model

// Least subsystem class and instance: the fields object sounds and collisions read.
struct model_subsystem {
	flagset<Model::Subsystem_Flags> flags;
	// The submodel the subsystem is, -1 none.
	int subobj_num = -1;
	float turret_base_rotation_snd_mult = 1.0f;
	float turret_gun_rotation_snd_mult = 1.0f;
	// A turret's gun submodel, its firing direction and firing points in that submodel's frame.
	int turret_gun_sobj = -1;
	vec3d turret_norm = vmd_z_vector;
	int turret_num_firing_points = 0;
	TQX_vector<vec3d> turret_firing_point;
	// Started when a beam fired from this subsystem enters its warm-down.
	actions::ProgramSet beam_warmdown_program;
};

// How a class bounces, lands and sounds in collisions with other solid objects.
struct ship_collision_physics {
	float both_small_bounce = 5.0f;
	float bounce = 5.0f;
	float friction = 0.0f;
	float rotation_factor = 1.0f;
	// Negative: the rotation a collision gives is not limited.
	float rotation_mag_max = -1.0f;
	float landing_max_z = 0.0f;
	float landing_min_z = 0.0f;
	float landing_min_y = 0.0f;
	float landing_max_x = 0.0f;
	float landing_max_angle = 0.0f;
	float landing_min_angle = 0.0f;
	float landing_max_rot_angle = 0.0f;
	float reorient_max_z = 0.0f;
	float reorient_min_z = 0.0f;
	float reorient_min_y = 0.0f;
	float reorient_max_x = 0.0f;
	float reorient_max_angle = 0.0f;
	float reorient_min_angle = 0.0f;
	float reorient_max_rot_angle = 0.0f;
	float reorient_mult = 0.0f;
	float landing_rest_angle = 0.0f;
	gamesnd_id landing_sound_idx;
	gamesnd_id collision_sound_light_idx;
	gamesnd_id collision_sound_heavy_idx;
	gamesnd_id collision_sound_shielded_idx;
};

// Least ship class: the fields the object layer reads; the class tables fill in the rest.
struct ship_info {
	char name[NAME_LENGTH] = {};
	int model_num = -1;
	// The model file of the class.
	char pof_file[NAME_LENGTH] = {};
	// Strength of the view shake that engine wash gives this class.
	float ship_shudder_modifier = 1.0f;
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
	bool fighter_bomber = false;
	// Index into Ship_types, -1 none.
	int class_type = -1;
	ship_collision_physics collision_physics;
	int n_subsystems = 0;
	TQX_vector<model_subsystem> subsystems;
	// Debris of the class sounds like this in collisions.
	gamesnd_id debris_collision_sound_light;
	gamesnd_id debris_collision_sound_heavy;
	bool uses_team_colors = false;
	flagset<Ship::Info_Flags> flags;
	// Auto-spread shields: the hull grown by this many metres is the shield.
	float auto_shield_spread = 0.0f;
	bool auto_shield_spread_bypass = false;
	int auto_shield_spread_from_lod = -1;
	// Negative: unset, auto_shield_spread serves.
	float auto_shield_spread_min_span = -1.0f;
	// Metres per second a collision takes off the ship's speed on top of the bounce physics.
	float bounce = 0.0f;
	// Chase view: offset from the ship (near zero: the built-in one) and how fast the camera follows.
	vec3d chase_view_offset = vmd_zero_vector;
	float chase_view_rigidity = 5.0f;
	// Top-down view: the camera's offset from the ship when the class defines one.
	bool topdown_offset_def = false;
	vec3d topdown_offset = vmd_zero_vector;

	bool is_small_ship() const { return small_ship; }
	bool is_big_or_huge() const { return big_or_huge; }
	bool is_fighter_bomber() const { return fighter_bomber; }
};

extern TQX_vector<ship_info> Ship_info;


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
	// The warp kind of the ship's warp parameters; 5 is "Hyperspace".
	int warp_type = 0;
};

struct ship {
	int objnum = -1;
	// Engine wash felt by this ship this frame, 0 for none.
	float wash_intensity = 0.0f;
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
	// The damage type the ship deals when it rams something, -1 none.
	int collision_damage_type_idx = -1;
	// On a network client: before this the ship may not be collided with again.
	TIMESTAMP multi_client_collision_timestamp = TIMESTAMP::immediate();
	// Valid while a shader effect runs on the ship; such ships are drawn after the deferred pass.
	TIMESTAMP shader_effect_timestamp;
	TQX_string display_name;
	// The ship's subsystems. Least version until ship subsystems land: filled by their creators.
	TQX_vector<ship_subsys> subsys_list;
	// The turret data of a fighter's beam weapon.
	model_subsystem beam_sys_info;
};

extern ship Ships[MAX_SHIPS];

// The subsystem sitting on the submodel, null for none.
ship_subsys* ship_get_subsys_for_submodel(ship* shipp, int submodel);
// The local player's ship record; null outside a mission.
extern ship* Player_ship;

// The ship record of a ship object, and its class; null for anything else or an unknown class.
ship* ship_of(const object* objp);
const ship_info* ship_info_of(const object* objp);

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

enum class DamageSource { Inferred = 0, Collision = 1, Explosion = 2 };

// Shield, hull and subsystem damage of a hit; quadrant -1 for the hull. Least version: the hull
// takes it all.
void ship_apply_local_damage(object* ship_objp, object* other_obj, const vec3d* hitpos, float damage,
                             int damage_type_idx, int quadrant, bool create_spark = true, int submodel_num = -1,
                             const vec3d* hit_normal = nullptr, float hit_dot = 1.0f,
                             const vec3d* local_hitpos = nullptr, DamageSource source = DamageSource::Inferred);

// The ship's current top speed.
float ship_get_max_speed(const ship* shipp);
// The speed the ship reaches when warping out.
float ship_get_warpout_speed(const object* objp);
// Non-zero while the ship's warp-out speed-up has begun.
int ship_is_beginning_warpout_speedup(const object* objp);

// An armor type: how much of each damage type gets through.
class ArmorType {
  public:
	// Factor by damage type index; a type without one passes unchanged.
	TQX_vector<float> damage_type_factors;

	float GetDamage(float damage_applied, int in_damage_type_idx, float diff_dmg_scale, bool is_beam) const;
};
extern TQX_vector<ArmorType> Armor_types;
// Damage without a hit point. Least version: the hull takes it all.
void ship_apply_global_damage(object* ship_objp, object* other_obj, const vec3d* force_center, float damage,
                              int damage_type_idx, DamageSource source = DamageSource::Inferred);
// Pushes the ship by a hit's force at a world point.
void ship_apply_whack(const vec3d* force, const vec3d* hit_pos, object* objp);
// The ship class's own variant of a game sound.
gamesnd_id ship_get_sound(const object* objp, GameSounds id);
// Hits of a quick model test of ship_obj's model against other_obj's path this frame; writes
// the world hit point.
int ship_check_collision_fast(const object* ship_obj, const object* other_obj, vec3d* hitpos);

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

// ---- Drawing ships ----------------------------------------------------------------------------

#include "render/3d.h"

class model_draw_list;

void ship_render(object* obj, model_draw_list* scene);
// The player's own ship seen from the cockpit, drawn after the scene.
void ship_render_player_ship(object* objp, const vec3d* cam_offset, const matrix* rot_offset, const fov* fov_override);
bool ship_cockpit_enabled(const ship_info* sip);
// The name players see: the display name when one is set, else the ship's name.
const char* ship_get_display_name(const ship* shipp);
void compute_slew_matrix(matrix* orient, const angles* a);
void render_shields();
void shield_point_multi_setup();
// Creates the cockpit model instance of a ship and the render targets of its cockpit displays.
void ship_init_cockpit_displays(ship* shipp);
