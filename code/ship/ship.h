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
#include "model/animation/modelanimation.h"

#include <array>
#include <memory>

#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "particle/particle.h"
#include "utils/RandomRange.h"
#include "utils/reset_on_move.h"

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
	Exploded,
	Arriving_stage_1_dock_follower,
	Hidden_from_sensors,
	NUM_VALUES
};
// Class flags, numbered as stored files and scripts see them.
enum class Info_Flags {
	No_collide,
	Player_ship,
	Default_player_ship,
	Path_fixup,
	Support,
	Afterburner,
	Ballistic_primaries,
	Cargo,
	Fighter,
	Bomber,
	Cruiser,
	Freighter,
	Capital,
	Transport,
	Navbuoy,
	Sentrygun,
	Escapepod,
	No_ship_type,
	Ship_copy,
	In_tech_database,
	In_tech_database_m,
	Stealth,
	Supercap,
	Drydock,
	Ship_class_dont_collide_invis,
	Big_damage,
	Has_awacs,
	Corvette,
	Gas_miner,
	Awacs,
	Orvath_device,
	No_quim,
	Default_in_tech_database,
	Default_in_tech_database_m,
	Flash,
	Show_ship_model,
	Surface_shields,
	Generate_hud_icon,
	Disable_weapon_damage_scaling,
	Gun_convergence,
	No_thruster_geo_noise,
	Intrinsic_no_shields,
	No_primary_linking,
	No_pain_flash,
	Allow_landings,
	No_ets,
	No_lighting,
	Dyn_primary_linking,
	Auto_spread_shields,
	Draw_weapon_models,
	Model_point_shields,
	Subsys_repair_when_disabled,
	Dont_bank_when_turning,
	Dont_clamp_max_velocity,
	Instantaneous_acceleration,
	Has_display_name,
	Large_ship_deathroll,
	Disable_all_generic_impact_debris,
	Disable_all_generic_explosion_debris,
	NUM_VALUES
};
enum class Type_Info_Flags {
	Counts_for_alone,
	Praise_destruction,
	Hotkey_on_list,
	Target_as_threat,
	Show_attack_direction,
	No_class_display,
	Targetable_as_unscanned,
	Scannable_by_default,
	Warp_pushes,
	Warp_pushable,
	Turret_tgt_ship_tgt,
	Beams_easily_hit,
	No_huge_impact_eff,
	AI_accept_player_orders,
	AI_auto_attacks,
	AI_attempt_broadside,
	AI_guards_attack,
	AI_turrets_attack,
	AI_can_form_wing,
	AI_protected_on_cripple,
	Targeted_by_huge_Ignored_by_small_only,
	NUM_VALUES
};
enum class Thruster_Flags {
	Bank_right,
	Bank_left,
	Pitch_up,
	Pitch_down,
	Yaw_right,
	Yaw_left,
	Slide_right,
	Slide_left,
	Slide_up,
	Slide_down,
	Forward,
	Reverse,
	NUM_VALUES
};
} // namespace Ship

namespace Object {
enum class Aiming_Flags {
	Autoaim,
	Auto_convergence,
	Std_convergence,
	Autoaim_convergence,
	Convergence_offset,
	NUM_VALUES
};
} // namespace Object

// How a dynamically linked primary bank steps through its firing points.
enum class FiringPattern {
	STANDARD,
	CYCLE_FORWARD,
	CYCLE_REVERSE,
	RANDOM_EXHAUSTIVE,
	RANDOM_NONREPEATING,
	RANDOM_REPEATING
};


// ---- Ship types and target priorities (objecttypes.tbl) ----------------------------------------

struct ship_type_info {
	char name[NAME_LENGTH] = {};
	flagset<Ship::Type_Info_Flags> flags;
	float debris_max_speed = 0.0f;
	float ff_multiplier = 0.0f;
	float emp_multiplier = 0.0f;
	float warp_sound_range_multiplier = 1.0f;
	float fog_start_dist = 0.0f;
	float fog_complete_dist = 0.0f;
	TQX_set<int> ai_valid_goals;
	TQX_set<int> ai_player_orders;
	int ai_active_dock = 0;
	int ai_passive_dock = 0;
	TQX_vector<int> ai_actively_pursues;
	TQX_vector<int> ai_cripple_ignores;
	float skip_deathroll_chance = 0.0f;
	TQX_vector<int> explosion_bitmap_anims;
	// Type names as read; turned into indexes once every type table is in.
	TQX_vector<TQX_string> ai_actively_pursues_temp;
	TQX_vector<TQX_string> ai_cripple_ignores_temp;
};
extern TQX_vector<ship_type_info> Ship_types;

namespace Object {
enum class Object_Flags;
}
namespace Weapon {
enum class Info_Flags;
}

#define MAX_TARGET_PRIORITIES 32

// A named rule set turrets and the AI rank targets by.
struct ai_target_priority {
	char name[NAME_LENGTH] = {};
	int obj_type = -1;
	TQX_vector<int> ship_type;
	TQX_vector<int> ship_class;
	TQX_vector<int> weapon_class;
	uint64 obj_flags = 0; // bits of Object::Object_Flags
	flagset<Ship::Info_Flags> sif_flags;
	TQX_vector<int> wif_flags; // Weapon::Info_Flags values set
};
extern TQX_vector<ai_target_priority> Ai_tp_list;

extern const char* const Fighter_bomber_type_name;
extern int Ship_type_fighter_bomber;
extern int Ship_type_fighter;
extern int Ship_type_bomber;
extern bool Fighter_bomber_valid;

// Reads one object types file; null reads the built-in copy.
void parse_shiptype_tbl(const char* filename);
int ship_type_name_lookup(const char* name);
ai_target_priority init_ai_target_priorities();
// Steps after every type table: the fighter/bomber pseudo type and the type name lists.
void ship_types_post_parse();

// ---- Warp, engine wash and formations ---------------------------------------------------------

struct engine_wash_info {
	char name[NAME_LENGTH] = {};
	float angle = 0.31415927f; // radians
	float radius_mult = 1.0f;
	float length = 500.0f;
	float intensity = 1.0f;
};
extern TQX_vector<engine_wash_info> Engine_wash_info;
extern int Num_engine_wash_types;

#define MAX_WING_FORMATION_POSITIONS 5
struct wing_formation {
	char name[NAME_LENGTH] = {};
	std::array<vec3d, MAX_WING_FORMATION_POSITIONS> positions{};
};
extern TQX_vector<wing_formation> Wing_formations;

void engine_wash_info_init(engine_wash_info* ewi);
engine_wash_info* get_engine_wash_pointer(const char* name);
void parse_engine_wash(bool replace);
void parse_wing_formation(bool replace);
int wing_formation_lookup(const char* name);

// ---- Subsystems of a class ---------------------------------------------------------------------

namespace Model {
enum class Subsystem_Flags {
	Rotates,
	Untargetable,
	Carry_no_damage,
	Use_multiple_guns,
	Fire_on_normal,
	Turret_hull_check,
	Turret_fixed_fp,
	Turret_salvo,
	No_ss_targeting,
	Fire_on_target,
	Turret_reset_idle,
	Carry_shockwave,
	Allow_landing,
	Fov_required,
	Fov_edge_check,
	No_replace,
	No_live_debris,
	Ignore_if_dead,
	Allow_vanishing,
	Damage_as_hull,
	Turret_locked,
	No_aggregate,
	Turret_anim_wait,
	Player_turret_sound,
	Turret_only_target_if_can_fire,
	No_disappear,
	Collide_submodel,
	Destroyed_rotation,
	Turret_use_ammo,
	Autorepair_if_disabled,
	No_autorepair_if_disabled,
	Share_fire_direction,
	No_sparks,
	Disable_all_generic_impact_debris,
	Disable_all_generic_explosion_debris,
	Hide_turret_from_loadout_stats,
	Turret_distant_firepoint,
	Override_submodel_impact,
	Burst_ignores_RoF_Mult,
	Turret_barrel_fov_overridden,
	Turret_base_fov_overridden,
	Turret_max_fov_overridden,
	// Set from the model's subsystem properties.
	Translates,
	Stepped_rotate,
	Stepped_translate,
	Ai_rotate,
	Crewpoint,
	Awacs,
	Artillery,
	Triggered,
	NUM_VALUES
};
} // namespace Model

// Stepping of a subsystem that turns in steps with pauses; angles in radians.
struct stepped_rotation {
	int num_steps = 0;
	// Share of a step's transit spent accelerating, and as much decelerating.
	float fraction = 0.0f;
	float t_transit = 0.0f;
	float t_pause = 0.0f;
	float max_turn_rate = 0.0f;
	float max_turn_accel = 0.0f;
	bool backwards = false;
};

// Stepping of a subsystem that slides in steps with pauses; distances in metres.
struct stepped_translation {
	bool reverse_after_step = false;
	float step_distance = 0.0f;
	float fraction = 0.0f;
	float t_transit = 0.0f;
	float t_pause = 0.0f;
	float max_shift_rate = 0.0f;
	float max_shift_accel = 0.0f;
	bool backwards = false;
};

#define MAX_SHIP_PRIMARY_BANKS 3
#define MAX_SHIP_SECONDARY_BANKS 4
#define MAX_SHIP_WEAPONS (MAX_SHIP_PRIMARY_BANKS + MAX_SHIP_SECONDARY_BANKS)
#define MAX_MODEL_SUBSYSTEMS 200
#define SUBSYSTEM_NONE 0
#define SUBSYSTEM_ENGINE 1
#define SUBSYSTEM_TURRET 2
#define SUBSYSTEM_UNKNOWN 11

// The class-level description of one subsystem of a ship model.
struct model_subsystem {
	flagset<Model::Subsystem_Flags> flags;
	// The subsystem's name as shown; from the model's "$name" property or its name there.
	char name[NAME_LENGTH] = {};
	char subobj_name[NAME_LENGTH] = {};
	char alt_sub_name[NAME_LENGTH] = {};
	char alt_dmg_sub_name[NAME_LENGTH] = {};
	int type = SUBSYSTEM_NONE;
	// The submodel the subsystem is, -1 none.
	int subobj_num = -1;
	int model_num = -1;
	// Position and radius in model space, from the model.
	vec3d pnt = vmd_zero_vector;
	float radius = 0.0f;
	char crewspot[NAME_LENGTH] = {};
	// Shared between ship classes that copy their subsystems from one another.
	std::shared_ptr<::stepped_rotation> stepped_rotation;
	std::shared_ptr<::stepped_translation> stepped_translation;
	float max_subsys_strength = 0.0f;
	int armor_type_idx = -1;
	float turret_turning_rate = 0.0f; // radians per second
	int weapon_rotation_pbank = -1;
	int primary_banks[MAX_SHIP_PRIMARY_BANKS] = {-1, -1, -1};
	int primary_bank_capacity[MAX_SHIP_PRIMARY_BANKS] = {};
	int secondary_banks[MAX_SHIP_SECONDARY_BANKS] = {-1, -1, -1, -1};
	int secondary_bank_capacity[MAX_SHIP_SECONDARY_BANKS] = {};
	engine_wash_info* engine_wash_pointer = nullptr;
	gamesnd_id alive_snd;
	gamesnd_id dead_snd;
	gamesnd_id rotation_snd;
	gamesnd_id turret_base_rotation_snd;
	gamesnd_id turret_gun_rotation_snd;
	float turret_base_rotation_snd_mult = 1.0f;
	float turret_gun_rotation_snd_mult = 1.0f;
	int path_num = -1;
	// Cosines of the field-of-view half angles.
	float turret_max_fov = 1.0f;
	float turret_base_fov = -1.0f;
	float turret_fov = -1.0f;
	float awacs_intensity = 0.0f;
	float awacs_radius = 0.0f;
	int scan_time = -1;
	int turret_reset_delay = 2000;
	int num_target_priorities = 0;
	int target_priority[MAX_TARGET_PRIORITIES] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
	                                              -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
	float optimum_range = 0.0f;
	float favor_current_facing = 0.0f;
	float turret_rof_scaler = 1.0f;
	int turret_max_bomb_ownage = -1;
	int turret_max_target_ownage = -1;
	float density = 1.0f;
	ParticleEffectHandle death_effect;
	ParticleEffectHandle debris_flame_particles;
	ParticleEffectHandle shrapnel_flame_particles;
	// A turret's gun submodel, its firing direction and firing points in that submodel's frame.
	int turret_gun_sobj = -1;
	vec3d turret_norm = vmd_z_vector;
	int turret_num_firing_points = 0;
	TQX_vector<vec3d> turret_firing_point;
	// Started when a beam fired from this subsystem enters its warm-down.
	actions::ProgramSet beam_warmdown_program;
};

// ---- Ship class record -------------------------------------------------------------------------

// How a class bounces, lands and sounds in collisions with other solid objects.
struct ship_collision_physics {
	float both_small_bounce = 5.0f;
	float bounce = 5.0f;
	float friction = 0.0f;
	float rotation_factor = 0.2f;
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
	float reorient_mult = 1.0f;
	float landing_rest_angle = 0.0f;
	gamesnd_id landing_sound_idx;
	gamesnd_id collision_sound_light_idx;
	gamesnd_id collision_sound_heavy_idx;
	gamesnd_id collision_sound_shielded_idx;
};

// Weapons allowed in a bank slot, each with the kinds of game it is allowed in (1 regular,
// 2 dogfight), in the order they were first allowed.
class allowed_weapon_bank {
  public:
	ubyte find_flags(int weapon_info_index) const;
	ubyte operator[](int index) const { return find_flags(index); }
	ubyte operator[](size_t index) const { return find_flags(static_cast<int>(index)); }
	void set_flag(int weapon_info_index, ubyte flag);
	// A negative index clears the bits on every weapon.
	void clear_flag(int weapon_info_index, ubyte flag);
	void clear_flag(ubyte flag) { clear_flag(-1, flag); }
	void clear() { m_weapons.clear(); }
	const TQX_vector<std::pair<int, ubyte>>& weapons() const { return m_weapons; }

  private:
	TQX_vector<std::pair<int, ubyte>> m_weapons;
};

struct texture_replace {
	char ship_name[NAME_LENGTH] = {};
	char old_texture[NAME_LENGTH] = {};
	char new_texture[NAME_LENGTH] = {};
	int new_texture_id = -1;
	bool from_table = false;
};
#define MAX_REPLACEMENT_TEXTURES 64

struct cockpit_display_info {
	char name[NAME_LENGTH] = {};
	char filename[MAX_FILENAME_LEN] = {};
	char bg_filename[MAX_FILENAME_LEN] = {};
	char fg_filename[MAX_FILENAME_LEN] = {};
	int offset[2] = {0, 0};
	int size[2] = {0, 0};
};

struct custom_string {
	TQX_string name;
	TQX_string value;
	TQX_string text;
};

// Target handed to a weapon when it is fired.
class ship_subsys;
struct tracking_info {
	ship_subsys* subsys = nullptr;
	int objnum = -1;
	bool locked = false;
};

// What a dying ship's shockwave looks like and does.
struct shockwave_create_info {
	char name[NAME_LENGTH] = {};
	char qmf_name[NAME_LENGTH] = {};
	float inner_rad = 0.0f;
	float outer_rad = 0.0f;
	float damage = 0.0f;
	float blast = 0.0f;
	float speed = 0.0f;
	int radius_curve_idx = -1;
	angles rot_angles = {0.0f, 0.0f, 0.0f};
	bool rot_defined = false;
	bool rot_parent_relative = false;
	bool damage_overridden = false;
	int damage_type_idx = -1;
	int damage_type_idx_sav = -1;
	gamesnd_id blast_sound_id;
};
void shockwave_create_info_init(shockwave_create_info* sci);

#define MAX_SHIP_DETAIL_LEVELS 5

// A ship class filled from the ship table. Not copyable: templates use clone().
class ship_info {
  public:
	ship_info();
	ship_info(const ship_info&) = delete;
	ship_info(ship_info&& other) noexcept = default;
	ship_info& operator=(ship_info&& other) noexcept = default;
	~ship_info() = default;
	// Copies every field of other; the caller puts the class's own name back.
	void clone(const ship_info& other);

	bool is_small_ship() const;
	bool is_big_ship() const;
	bool is_huge_ship() const;
	bool is_big_or_huge() const { return is_big_ship() || is_huge_ship(); }
	bool is_fighter_bomber() const;
	bool is_flyable() const;
	bool avoids_shockwaves() const { return is_small_ship(); }
	bool has_display_name() const;
	const char* get_display_name() const;

	// Names and texts.
	char name[NAME_LENGTH] = {};
	TQX_string display_name;
	char short_name[NAME_LENGTH] = {};
	int species = 0;
	int class_type = -1;
	TQX_string type_str, maneuverability_str, armor_str, manufacturer_str, desc, tech_desc, ship_length, gun_mounts,
	    missile_banks;
	char tech_title[NAME_LENGTH] = {};

	// Models.
	char cockpit_qmf_file[NAME_LENGTH] = {};
	vec3d cockpit_offset = vmd_zero_vector;
	float cockpit_sway_val = 0.0f;
	char qmf_file[NAME_LENGTH] = {};
	char qmf_file_hud[NAME_LENGTH] = {};
	char qmf_file_tech[NAME_LENGTH] = {};
	int num_detail_levels = 1;
	int detail_distance[MAX_SHIP_DETAIL_LEVELS] = {};
	int collision_lod = -1;
	int cockpit_model_num = -1;
	int model_num = -1;
	int model_num_hud = -1;
	int hud_target_lod = -1;
	TQX_vector<texture_replace> replacement_textures;
	bool uses_team_colors = false;
	TQX_string default_team_name;
	TQX_vector<cockpit_display_info> displays;
	int damage_lightning_type = 1;

	// Flight model.
	float density = 1.0f;
	float damp = 0.0f;
	float rotdamp = 0.0f;
	float delta_bank_const = 0.5f;
	vec3d max_vel = vmd_zero_vector;
	vec3d min_vel = vmd_zero_vector;
	vec3d max_rotvel = vmd_zero_vector;
	vec3d rotation_time = vmd_zero_vector; // seconds to a full turn about each axis
	float srotation_time = 0.0f;
	float max_rear_vel = 0.0f;
	float forward_accel = 0.0f, forward_decel = 0.0f, slide_accel = 0.0f, slide_decel = 0.0f;
	float gravity_const = 0.0f, dying_gravity_const = 0.0f;
	float max_speed = 0.0f, min_speed = 0.0f, max_accel = 0.0f;
	bool can_glide = false;
	float glide_cap = 0.0f;
	bool glide_dynamic_cap = false;
	float glide_accel_mult = 0.0f;
	bool use_newtonian_damp = false;
	bool newtonian_damp_override = false;
	vec3d afterburner_max_vel = vmd_zero_vector;
	float afterburner_forward_accel = 0.0f, afterburner_fuel_capacity = 0.0f, afterburner_burn_rate = 0.0f,
	      afterburner_recover_rate = 0.0f;
	float afterburner_min_start_fuel = 10.0f;
	float afterburner_min_fuel_to_burn = 0.0f, afterburner_cooldown_time = 0.0f, afterburner_max_reverse_vel = 0.0f,
	      afterburner_reverse_accel = 0.0f;
	int warpin_params_index = -1;
	int warpout_params_index = -1;

	// Flags, AI, collisions, scanning.
	flagset<Ship::Info_Flags> flags;
	int ai_class = 0;
	int collision_damage_type_idx = -1;
	ship_collision_physics collision_physics;
	// Metres per second a collision takes off the ship's speed on top of the bounce physics.
	float bounce = 0.0f;
	int score = 0;
	int scan_time = 2000;
	float scan_range_normal = 150.0f;
	float scan_range_capital = 300.0f;
	float scanning_time_multiplier = 1.0f;
	float scanning_range_multiplier = 1.0f;
	float ask_help_shield_percent = 0.1f;
	float ask_help_hull_percent = 0.3f;
	TQX_map<std::pair<int, int>, int> ship_iff_info;
	TQX_map<TQX_string, TQX_string> custom_data;
	TQX_vector<custom_string> custom_strings;

	// Weapons and aiming.
	int num_primary_banks = 0;
	int primary_bank_weapons[MAX_SHIP_PRIMARY_BANKS] = {-1, -1, -1};
	int primary_bank_ammo_capacity[MAX_SHIP_PRIMARY_BANKS] = {};
	int num_secondary_banks = 0;
	int secondary_bank_weapons[MAX_SHIP_SECONDARY_BANKS] = {-1, -1, -1, -1};
	int secondary_bank_ammo_capacity[MAX_SHIP_SECONDARY_BANKS] = {};
	bool draw_primary_models[MAX_SHIP_PRIMARY_BANKS] = {};
	bool draw_secondary_models[MAX_SHIP_SECONDARY_BANKS] = {};
	float weapon_model_draw_distance = 200.0f;
	float ship_recoil_modifier = 1.0f;
	float ship_shudder_modifier = 1.0f;
	TQX_vector<FiringPattern> dyn_firing_patterns_allowed[MAX_SHIP_PRIMARY_BANKS];
	allowed_weapon_bank allowed_weapons;
	TQX_vector<ubyte> restricted_loadout_flag;
	TQX_vector<allowed_weapon_bank> allowed_bank_restricted_weapons;
	int cmeasure_type = -1;
	int cmeasure_max = 0;
	float autoaim_fov = 0.0f;
	float bank_autoaim_fov[MAX_SHIP_PRIMARY_BANKS] = {};
	bool aims_at_flight_cursor = false;
	bool aims_at_flight_cursor_secondary = false;
	float flight_cursor_aim_extent = -1.0f;
	flagset<Object::Aiming_Flags> aiming_flags;
	float minimum_convergence_distance = 0.0f;
	float convergence_distance = 100.0f;
	vec3d convergence_offset = vmd_zero_vector;
	gamesnd_id autoaim_lock_snd;
	gamesnd_id autoaim_lost_snd;

	// Hull, shields, energy, repair.
	float max_hull_strength = 100.0f;
	float max_shield_strength = 0.0f;
	float max_shield_recharge = 1.0f;
	float auto_shield_spread = 0.0f;
	bool auto_shield_spread_bypass = false;
	int auto_shield_spread_from_lod = -1;
	// Negative: unset, auto_shield_spread serves.
	float auto_shield_spread_min_span = -1.0f;
	float max_shield_impact_effect_radius = -1.0f;
	int shield_point_augment_ctrls[4] = {-1, -1, -1, -1};
	ubyte shield_icon_index = 255;
	ubyte shield_color[3] = {255, 255, 255};
	int armor_type_idx = -1;
	int shield_armor_type_idx = -1;
	float hull_repair_rate = 0.0f;
	// -2: the table gave none, so the frame picks a default by ship size.
	float subsys_repair_rate = -2.0f;
	float hull_repair_max = 1.0f;
	float subsys_repair_max = 1.0f;
	float sup_hull_repair_rate = 0.15f;
	float sup_shield_repair_rate = 0.2f;
	float sup_subsys_repair_rate = 0.15f;
	float power_output = 0.0f, max_overclocked_speed = 0.0f, max_weapon_reserve = 0.0f,
	      max_shield_regen_per_second = 0.0f, shield_regen_hit_delay = 0.0f, max_weapon_regen_per_second = 0.0f;
	float shield_weap_amount = 0.0f, shield_weap_efficiency = 0.0f, shield_weap_speed = 0.0f,
	      weap_shield_amount = 0.0f, weap_shield_efficiency = 0.0f, weap_shield_speed = 0.0f;
	float emp_resistance_mod = 0.0f;
	float piercing_damage_draw_limit = 0.1f;
	util::reset_on_move<int> n_subsystems{0};
	TQX_vector<model_subsystem> subsystems;
	ParticleEffectHandle default_subsys_death_effect;

	// Death, explosions, debris.
	shockwave_create_info shockwave;
	int explosion_propagates = 0;
	bool explosion_splits_ship = false;
	float big_exp_visual_rad = -1.0f;
	float prop_exp_rad_mult = 1.0f, death_roll_r_mult = 1.0f, death_fx_r_mult = 1.0f, death_roll_time_mult = 1.0f,
	      death_roll_rotation_mult = 1.0f;
	// One step above the float nearest 4.725, as stored tables expect.
	float death_roll_xrotation_cap = 4.7250004f, death_roll_yrotation_cap = 4.7250004f,
	      death_roll_zrotation_cap = 4.7250004f;
	int death_roll_base_time = 3000;
	int death_fx_count = 6;
	int shockwave_count = 1;
	TQX_vector<int> explosion_bitmap_anims;
	bool disable_main_fireball = false;
	float skip_deathroll_chance = 0.0f;
	ParticleEffectHandle impact_spew, damage_spew, split_particles, orvath_end_particles, regular_end_particles;
	ParticleEffectHandle death_roll_exp_particles, pre_death_exp_particles, propagating_exp_particles;
	ParticleEffectHandle debris_flame_particles, shrapnel_flame_particles, debris_end_particles,
	    shrapnel_end_particles, default_subsys_debris_flame_particles, default_subsys_shrapnel_flame_particles;
	ParticleEffectHandle shield_impact_explosion_anim;
	float debris_min_lifetime = -1.0f, debris_max_lifetime = -1.0f, debris_min_speed = -1.0f,
	      debris_max_speed = -1.0f, debris_min_rotspeed = -1.0f, debris_max_rotspeed = -1.0f;
	int debris_damage_type_idx = -1;
	float debris_min_hitpoints = -1.0f, debris_max_hitpoints = -1.0f, debris_hitpoints_radius_multi = -1.0f;
	float debris_damage_mult = 1.0f;
	float debris_arc_percent = 0.5f;
	float debris_gravity_const = 1.0f, debris_density = 1.0f;
	gamesnd_id debris_ambient_sound{31};
	gamesnd_id debris_collision_sound_light;
	gamesnd_id debris_collision_sound_heavy;
	gamesnd_id debris_explosion_sound{88};
	char generic_debris_qmf_file[NAME_LENGTH] = {};
	int generic_debris_model_num = -1;
	int generic_debris_num_submodels = -1;
	int generic_debris_spew_num = 20;

	// Views and HUD.
	vec3d closeup_pos = vmd_zero_vector;
	float closeup_zoom = 0.5f;
	vec3d closeup_pos_targetbox = vmd_zero_vector;
	float closeup_zoom_targetbox = 0.5f;
	// Chase view: offset from the ship (near zero: the built-in one) and how fast the camera follows.
	vec3d chase_view_offset = vmd_zero_vector;
	float chase_view_rigidity = 5.0f;
	// Top-down view: the camera's offset from the ship when the class defines one.
	bool topdown_offset_def = false;
	vec3d topdown_offset = vmd_zero_vector;
	char icon_filename[NAME_LENGTH] = {};
	char anim_filename[NAME_LENGTH] = {};
	char overhead_filename[NAME_LENGTH] = {};
	int selection_effect = 2;
	color vt2_effect_grid_color{};
	color vt2_effect_scanline_color{};
	color vt2_effect_wireframe_color{};
	int vt2_effect_grid_density = 7;
	int wingmen_status_dot_override = -1;
	int bii_index_ship = -1, bii_index_ship_with_cargo = -1, bii_index_wing = -1, bii_index_wing_with_cargo = -1;
	int radar_image_2d_idx = -1, radar_color_image_2d_idx = -1, radar_image_size = -1;
	float radar_projection_size_mult = 1.0f;
	bool hud_enabled = false;
	bool hud_retail = false;

	// Afterburner trail and sounds.
	char afterburner_trail_bitmap[MAX_FILENAME_LEN] = {};
	float afterburner_trail_tex_stretch = 1.0f, afterburner_trail_width_factor = 1.0f,
	      afterburner_trail_alpha_factor = 1.0f;
	float afterburner_trail_alpha_end_factor = 0.0f;
	float afterburner_trail_alpha_decay_exponent = 1.0f;
	float afterburner_trail_life = 5.0f;
	float afterburner_trail_spread = 0.0f;
	int afterburner_trail_faded_out_sections = 0;
	gamesnd_id engine_snd;
	// -1: no minimum engine volume of its own.
	float min_engine_vol = -1.0f;
	gamesnd_id glide_start_snd;
	gamesnd_id glide_end_snd;
	gamesnd_id flyby_snd;
	TQX_map<GameSounds, gamesnd_id> ship_sounds;

	// The animations of the ship's model and of its cockpit model.
	animation::ModelAnimationSet animations;
	animation::ModelAnimationSet cockpit_animations;

  private:
	ship_info& operator=(const ship_info&) = default;
};
extern TQX_vector<ship_info> Ship_info;
int ship_info_size();

// ---- Older particle blocks of ship entries ----------------------------------------------------

enum class LegacyShipParticleType { DAMAGE_SPEW, SPLIT_PARTICLES, OTHER };

// The effects every class starts with, made once on first need and shared.
struct ship_default_particle_effects {
	ParticleEffectHandle impact_spew, damage_spew, split_particles, orvath_end_particles, regular_end_particles;
};
const ship_default_particle_effects& ship_get_default_particle_effects();

// Reads an older particle block (count, radius, lifetime, velocity, variance) after its key.
ParticleEffectHandle parse_ship_legacy_particle_effect(LegacyShipParticleType type, const ship_info* sip,
                                                       const char* id_string, float range, int bitmap,
                                                       float velocity_inherit, bool use_normal);
ParticleEffectHandle create_ship_legacy_particle_effect(LegacyShipParticleType type, float range, int bitmap,
                                                        const ::util::UniformFloatRange& particle_num,
                                                        const ::util::UniformFloatRange& radius,
                                                        const ::util::UniformFloatRange& lifetime,
                                                        const ::util::UniformFloatRange& velocity,
                                                        float normal_variance, bool use_normal,
                                                        float velocity_inherit);

// The older shield hit animation key as an effect: one particle at the hit, sized by the hit.
ParticleEffectHandle ship_shield_impact_effect_from_anim(const char* anim_name);

// A warning about the table being read, naming its file and line the way parse reports do.
[[gnu::format(printf, 1, 2)]] void table_warning(const char* format, ...);
// Readers the ship, ship type and weapon tables share: an "R, G, B" colour key (each clamped to
// 0..255), the "$Selection Effect:" key (VT2 2, VT1 1, off 0; other words leave it), and the skip
// past a refused entry to the next key or "#End" (a missing one is the message's error).
void class_table_color_key(const char* key, color* out);
void class_table_selection_effect(int* effect);
void class_table_skip_entry(const char* message, const char* name, const char* key = "$Name:");
// Whether the entry of that name is removed: by an earlier "+remove" (kept in removed) or by one
// it carries now, which only modular tables should use.
bool class_table_remove_flag(TQX_vector<TQX_string>& removed, const char* name, bool modular, const char* kind);

// ---- Ship table loading (ships.tbl and *-shp.tbm) ----------------------------------------------

extern TQX_vector<ship_info> Ship_templates;
extern TQX_vector<TQX_string> Removed_ships;
extern char default_player_ship[255];
extern TQX_vector<const char*> Ship_class_names;
// (gauge configuration name, class name) pairs for the HUD gauge table.
extern TQX_vector<std::pair<TQX_string, TQX_string>> Hud_parsed_ships;
extern bool Ships_inited;
extern flagset<Ship::Ship_Flags> Ignore_List;
extern bool ship_show_velocity_dot;

void parse_shiptbl(const char* filename);
// Rebuilds the name index after the classes change.
void ship_build_name_index();
int ship_template_lookup(const char* name);
int get_default_player_ship_index();
void ship_set_default_player_ship();
void set_default_ignore_list();
// The entry body after its head; the key groups must stand in their order.
void parse_ship_values(ship_info* sip, bool is_template, bool first_time, bool replace);
int lightningtype_match(const char* name);

// One key group of an entry body, run in order. Later groups slot into the list in place.
struct ship_entry_context {
	ship_info* sip;
	bool is_template;
	bool first_time;
	bool replace;
	const char* info_type_name; // "Ship Class" or "Ship Template"
};
using ship_group_reader = void (*)(ship_entry_context& ctx);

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
// The least version has no subsystems: nothing is ever blown or disrupted.
bool ship_subsystems_blown(const ship* shipp, int type);
bool ship_subsys_disrupted(const ship* shipp, int type);
void object_get_eye(vec3d* eye_pos, matrix* eye_orient, object* obj, bool do_slew = true,
                    bool local_pos = false, bool local_orient = false);
int ship_get_num_ships();

// The class whose name matches without regard to case, else -1.
int ship_info_lookup(const char* token);
int ship_info_lookup_sub(const char* token);
int ship_name_lookup(const char* name, int inc_players = 0);

// Warp effect parameters of ship classes and species: reads the keys of one direction and returns
// the pooled set's index, starting from the set at inherit_index (negative: the defaults).
enum class WarpDirection { NONE, WARP_IN, WARP_OUT };
int parse_warp_params(int inherit_index, WarpDirection direction, const char* info_type_name, const char* name,
                      bool set_supercap_warp_physics = false);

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

// ---- Armor and damage types (armor.tbl and *-amr.tbm) -----------------------------------------

struct DamageTypeStruct {
	char name[NAME_LENGTH] = {};
};
extern TQX_vector<DamageTypeStruct> Damage_types;

// How one armor type treats one damage type: a short program of arithmetic steps.
struct ArmorDamageType {
	int DamageTypeIndex = -1;
	TQX_vector<int> Calculations;
	TQX_vector<float> Arguments;
	// -1 the literal argument; 0..7 a stored-value slot; -3..-7 a named constant.
	TQX_vector<int> altArguments;
	float shieldpierce_pct = 0.0f;
	float piercing_start_pct = 0.1f;
	int piercing_type = -1;
	int difficulty_scale_type = 0;
	void clear();
};

#define SADTF_PIERCING_NONE 0
#define SADTF_PIERCING_DEFAULT 1
#define SADTF_PIERCING_RETAIL 2
#define ADT_DIFF_SCALE_FIRST 0
#define ADT_DIFF_SCALE_LAST 1
#define ADT_DIFF_SCALE_MANUAL 2
#define SAF_IGNORE_SS_ARMOR (1 << 0)

class ArmorType {
  public:
	explicit ArmorType(const char* in_name = "");
	int flags = 0;

	float GetDamage(float damage_applied, int in_damage_type_idx, float diff_dmg_scale, bool is_beam) const;
	float GetShieldPiercePCT(int damage_type_idx) const;
	int GetPiercingType(int damage_type_idx) const;
	float GetPiercingLimit(int damage_type_idx) const;
	bool IsName(const char* in_name) const { return stricmp(in_name, Name) == 0; }
	const char* GetNamePtr() const { return Name; }
	void ParseData();
	// For armor built outside the table (scripts, tools).
	void AddDamageType(const ArmorDamageType& adt) { DamageTypes.push_back(adt); }
	const TQX_vector<ArmorDamageType>& damage_types() const { return DamageTypes; }

  private:
	char Name[NAME_LENGTH] = {};
	TQX_vector<ArmorDamageType> DamageTypes;
	const ArmorDamageType* find(int damage_type_idx) const;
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

extern bool Armor_inited;
void armor_init();
void armor_parse_table(const char* filename);
int armor_type_get_idx(const char* name);
int damage_type_add(const char* name);
int damage_type_get_idx(const char* name);
int calculation_type_get(const char* name);
float armor_type_constants_get(const char* name);
int piercing_type_get(const char* name);
int difficulty_scale_type_get(const char* name);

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
