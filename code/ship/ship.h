#pragma once

#include <optional>

// Least version of the ship instances: the record fields and calls the object layer uses. The
// ship subsystem fills in the rest in place.

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "math/fix.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "gamesnd/gamesnd.h"
#include "sound/sound.h"
#include "actions/Program.h"
#include "ai/aigoals.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "species_defs/species_defs.h"
#include "weapon/trails.h"

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <tuple>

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
// Live ship flags; the numbering is what stored files and scripts see.
enum class Ship_Flags {
	Ignore_count,
	Reinforcement,
	Escort,
	No_arrival_music,
	No_arrival_warp,
	No_departure_warp,
	Kill_before_mission,
	Dying,
	Disabled,
	Depart_warp,
	Depart_dockbay,
	Arriving_stage_1,
	Arriving_stage_1_dock_follower,
	Arriving_stage_2,
	Arriving_stage_2_dock_follower,
	Engine_sound_on,
	Dock_leader,
	Cargo_revealed,
	From_player_wing,
	Primary_linked,
	Secondary_dual_fire,
	Warp_broken,
	Warp_never,
	Trigger_down,
	Ammo_count_recorded,
	Hidden_from_sensors,
	Scannable,
	Warped_support,
	Exploded,
	Ship_has_screamed,
	Red_alert_store_status,
	Vaporize,
	Departure_ordered,
	Primitive_sensors,
	Friendly_stealth_invis,
	Stealth,
	Dont_collide_invis,
	No_subspace_drive,
	Navpoint_carry,
	Affected_by_gravity,
	Toggle_subsystem_scanning,
	No_builtin_messages,
	Primaries_locked,
	Secondaries_locked,
	Glowmaps_disabled,
	No_death_scream,
	Always_death_scream,
	Navpoint_needslink,
	Hide_ship_name,
	Afterburner_locked,
	Set_class_dynamically,
	Lock_all_turrets_initially,
	Force_shields_on,
	No_ets,
	Cloaked,
	No_thrusters,
	Ship_locked,
	Weapons_locked,
	Scramble_messages,
	EMP_doesnt_scramble_messages,
	No_secondary_lockon,
	No_disabled_self_destruct,
	Subsystem_movement_locked,
	Draw_as_wireframe,
	Render_without_diffuse,
	Render_without_glowmap,
	Render_without_specmap,
	Render_without_normalmap,
	Render_without_heightmap,
	Render_without_ambientmap,
	Render_without_miscmap,
	Render_without_reflectmap,
	Render_full_detail,
	Render_without_light,
	Render_without_weapons,
	Render_with_alpha_mult,
	Has_display_name,
	Attempting_to_afterburn,
	Hide_mission_log,
	No_passive_lightning,
	Same_arrival_warp_when_docked,
	Same_departure_warp_when_docked,
	Fail_sound_locked_primary,
	Fail_sound_locked_secondary,
	Subsystem_cache_valid,
	Aspect_immune,
	Cannot_perform_scan_hide_cargo,
	Cannot_perform_scan_show_cargo,
	No_targeting_limits,
	Maneuver_despite_engines,
	Force_primary_unlinking,
	No_scanned_cargo,
	No_insignias,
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

// How ships arrive and depart along one model path; zero vectors and the smallest multiplier
// stand for "not given".
struct path_metadata {
	vec3d departure_rvec = vmd_zero_vector;
	vec3d arrival_rvec = vmd_zero_vector;
	float arrive_speed_mult = 1.17549435e-38f;
	float depart_speed_mult = 1.17549435e-38f;
};
void init_path_metadata(path_metadata& metadata);
// Reads a "+Regular:", "+Fade:", "+Highlight:" block; the index of the briefing icon set with
// those names, added when no set has them.
int parse_and_add_briefing_icon_info();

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
// Reads "$Name:", "+Value:", "+String:" entries at the parse position up to "$end_custom_strings",
// the block that ship classes, weapon classes and missions share.
void parse_custom_strings(TQX_vector<custom_string>& out);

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

// A manoeuvring thruster of a class: where its flame sits and what it looks like.
struct rcs_thruster_info {
	flagset<Ship::Thruster_Flags> use_flags;
	gamesnd_id start_snd;
	gamesnd_id loop_snd;
	gamesnd_id stop_snd;
	int tex_id = -1;
	int tex_nframes = 0;
	int tex_fps = 0;
	float length = 0.0f;
	float radius = 0.0f;
	vec3d pos = vmd_zero_vector;
	vec3d norm = vmd_zero_vector;
};

// Particles an engine emits: the image of an older block and the effect made from it.
struct thruster_particles {
	generic_anim thruster_bitmap;
	ParticleEffectHandle particle_handle;
};

// A permanent electric arc between two points of the model.
struct ship_passive_arc_info {
	std::pair<int, int> submodels{0, 0};
	std::pair<TQX_string, TQX_string> submodel_strings;
	std::pair<vec3d, vec3d> pos{vmd_zero_vector, vmd_zero_vector};
	float duration = 0.0f;
	float frequency = 0.0f;
	float width = 0.0f;
	color primary_color_1{};
	color primary_color_2{};
	color secondary_color{};
};

#define MAX_SHIP_CONTRAILS 24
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
	// Camera and orientation of the 3D selection icon, and the arrival and departure settings of
	// the model's docking and bay paths by path name.
	std::optional<vec3d> icon_closeup_pos;
	std::optional<float> icon_closeup_zoom;
	angles model_icon_angles = {0.0f, 0.0f, 0.0f};
	TQX_map<TQX_string, path_metadata> pathMetadata;
	int radar_image_2d_idx = -1, radar_color_image_2d_idx = -1, radar_image_size = -1;
	float radar_projection_size_mult = 1.0f;
	bool hud_enabled = false;
	bool hud_retail = false;

	// Afterburner trail and sounds.
	generic_bitmap afterburner_trail;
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

	// Thruster glows and manoeuvring thrusters.
	float thruster01_glow_rad_factor = 1.0f, thruster02_glow_rad_factor = 1.0f, thruster03_glow_rad_factor = 1.0f,
	      thruster02_glow_len_factor = 1.0f;
	float thruster_dist_rad_factor = 2.0f, thruster_dist_len_factor = 2.0f;
	float thruster_glow_noise_mult = 1.0f;
	bool draw_distortion = true;
	TQX_vector<rcs_thruster_info> rcs_thrusters;
	thrust_pair thruster_flame_info;
	thrust_pair thruster_glow_info;
	thrust_pair_bitmap thruster_secondary_glow_info;
	thrust_pair_bitmap thruster_tertiary_glow_info;
	thrust_pair_bitmap thruster_distortion_info;
	TQX_vector<thruster_particles> normal_thruster_particles;
	TQX_vector<thruster_particles> afterburner_thruster_particles;

	// Contrails, glow point presets by bank (-1: every bank) and passive arcs.
	int ct_count = 0;
	trail_info ct_info[MAX_SHIP_CONTRAILS];
	TQX_map<int, size_t> glowpoint_bank_override_map;
	TQX_vector<ship_passive_arc_info> ship_passive_arcs;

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
// Whether a live ship carries any flag of Ignore_List.
bool should_be_ignored(ship* shipp);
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
// Entry groups read outside the main entry reader: engine graphics and particles; stealth,
// contrails, manoeuvring thrusters and glow point presets; passive arcs.
void parse_ship_thruster_graphics(ship_entry_context& ctx);
void parse_ship_trails_and_thrusters(ship_entry_context& ctx);
void parse_ship_passive_arcs(ship_entry_context& ctx);
// Loads a thruster glow image as a one-image animation; 0 on success, -1 otherwise.
int thruster_glow_anim_load(generic_anim* ga);

// ---- Live ships: subsystems, weapon banks, ships, wings and the registry ----------------------

namespace Ship {
enum class Subsystem_Flags {
	Cargo_revealed,
	Untargetable,
	No_SS_targeting,
	Has_fired,
	FOV_Required,
	FOV_edge_check,
	No_replace,
	No_live_debris,
	Vanished,
	Missiles_ignore_if_dead,
	Rotates,
	Translates,
	Damage_as_hull,
	No_aggregate,
	Play_sound_for_player,
	No_disappear,
	Autorepair_if_disabled,
	No_autorepair_if_disabled,
	Forced_target,
	Forced_subsys_target,
	NUM_VALUES
};
enum class Weapon_Flags {
	Beam_Free,
	Turret_Lock,
	Tagged_Only,
	Secondary_trigger_down,
	Primary_trigger_down,
	NUM_VALUES
};
enum class Subsys_Sound_Flags { Alive, Dead, Rotate, Turret_rotation, NUM_VALUES };
enum class Awacs_Warning_Flags { Warn_25, Warn_75, NUM_VALUES };
enum class Exit_Flags {
	Destroyed,
	Departed,
	Cargo_known,
	Player_deleted,
	Been_tagged,
	Red_alert_carry,
	From_player_wing,
	NUM_VALUES
};
enum class Wing_Flags {
	Gone,
	Departing,
	Ignore_count,
	Reinforcement,
	Reset_reinforcement,
	No_arrival_music,
	Expanded,
	No_arrival_message,
	No_arrival_warp,
	No_departure_warp,
	No_dynamic,
	Departure_ordered,
	Never_existed,
	Nav_carry,
	Same_arrival_warp_when_docked,
	Same_departure_warp_when_docked,
	No_first_wave_message,
	Waypoints_no_formation,
	Has_display_name,
	NUM_VALUES
};
} // namespace Ship

// Subsystem types, as table files name them in Subsystem_types.
#define SUBSYSTEM_RADAR 3
#define SUBSYSTEM_NAVIGATION 4
#define SUBSYSTEM_COMMUNICATION 5
#define SUBSYSTEM_WEAPONS 6
#define SUBSYSTEM_SENSORS 7
#define SUBSYSTEM_SOLAR 8
#define SUBSYSTEM_GAS_COLLECT 9
#define SUBSYSTEM_ACTIVATION 10
#define SUBSYSTEM_MAX 12
extern const char* const Subsystem_types[SUBSYSTEM_MAX];

#define MAX_SHIP_CONTRAILS 24
#define MAX_DAMAGE_SLOTS 32
#define MAX_SHIP_HITS 8
#define MAX_WINGS 75
#define MAX_SHIPS_PER_WING 6
#define MAX_SHIP_OBJS MAX_SHIPS
#define MAX_AWACS 30

// Animation state of a firing or deploying bank.
enum EModelAnimationPosition { MA_POS_NOT_SET = 0, MA_POS_SET = 1, MA_POS_READY = 2 };

struct external_weapon_state {
	int model_instance = -1;
	int model_instance_weapon = -1;
	int fp_counter = 0;
	float rotate_rate = 0.0f; // radians per second
	float rotate_ang = 0.0f;  // radians, 0 to 2 pi
	bool spin_up_requested = false;
};

// The weapon banks of a ship or of a turret. Primaries are banks 0 to 2, secondaries 3 to 6 in
// the arrays that cover both.
struct ship_weapon {
	ship_weapon() { clear(); }
	void clear();

	int num_primary_banks;
	int num_secondary_banks;
	int num_tertiary_banks;
	int primary_bank_weapons[MAX_SHIP_PRIMARY_BANKS];
	int secondary_bank_weapons[MAX_SHIP_SECONDARY_BANKS];
	external_weapon_state primary_bank_external_weapon[MAX_SHIP_PRIMARY_BANKS];
	external_weapon_state secondary_bank_external_weapon[MAX_SHIP_SECONDARY_BANKS];
	int current_primary_bank;
	int current_secondary_bank;
	int current_tertiary_bank;
	int previous_primary_bank;
	int previous_secondary_bank;
	int next_primary_fire_stamp[MAX_SHIP_PRIMARY_BANKS];
	int last_primary_fire_stamp[MAX_SHIP_PRIMARY_BANKS];
	int next_secondary_fire_stamp[MAX_SHIP_SECONDARY_BANKS];
	int last_secondary_fire_stamp[MAX_SHIP_SECONDARY_BANKS];
	int next_tertiary_fire_stamp;
	int last_primary_fire_sound_stamp[MAX_SHIP_PRIMARY_BANKS];
	int primary_bank_ammo[MAX_SHIP_PRIMARY_BANKS];
	int primary_bank_start_ammo[MAX_SHIP_PRIMARY_BANKS];
	int primary_bank_capacity[MAX_SHIP_PRIMARY_BANKS];
	int primary_next_slot[MAX_SHIP_PRIMARY_BANKS];
	int primary_bank_rearm_time[MAX_SHIP_PRIMARY_BANKS];
	float primary_bank_fof_cooldown[MAX_SHIP_PRIMARY_BANKS];
	int primary_bank_slot_count[MAX_SHIP_PRIMARY_BANKS];
	int dynamic_firing_pattern[MAX_SHIP_PRIMARY_BANKS] = {};
	int secondary_bank_ammo[MAX_SHIP_SECONDARY_BANKS];
	int secondary_bank_start_ammo[MAX_SHIP_SECONDARY_BANKS];
	int secondary_bank_capacity[MAX_SHIP_SECONDARY_BANKS];
	int secondary_next_slot[MAX_SHIP_SECONDARY_BANKS];
	int secondary_bank_rearm_time[MAX_SHIP_SECONDARY_BANKS];
	int tertiary_bank_ammo;
	int tertiary_bank_start_ammo;
	int tertiary_bank_capacity;
	int tertiary_bank_rearm_time;
	int remote_detonaters_active;
	int detonate_weapon_time;
	int ai_class;
	int firing_loop_sounds[MAX_SHIP_PRIMARY_BANKS];
	flagset<Ship::Weapon_Flags> flags;
	EModelAnimationPosition primary_animation_position[MAX_SHIP_PRIMARY_BANKS];
	EModelAnimationPosition secondary_animation_position[MAX_SHIP_SECONDARY_BANKS];
	int primary_animation_done_time[MAX_SHIP_PRIMARY_BANKS];
	int secondary_animation_done_time[MAX_SHIP_SECONDARY_BANKS];
	int burst_counter[MAX_SHIP_WEAPONS];
	int burst_seed[MAX_SHIP_WEAPONS] = {};
	TQX_vector<int> primary_firepoint_indices[MAX_SHIP_PRIMARY_BANKS];
	int primary_firepoint_next_to_fire_index[MAX_SHIP_PRIMARY_BANKS];
	uint64_t primary_bank_substitution_pattern_index[MAX_SHIP_PRIMARY_BANKS];
	uint64_t secondary_bank_substitution_pattern_index[MAX_SHIP_SECONDARY_BANKS];
	float per_burst_rot;
};

struct submodel_instance;

// One live subsystem. The records of a ship form a circular list headed by the ship's
// subsys_list sentinel; unused records wait on the pool's free list.
class ship_subsys {
  public:
	ship_subsys() = default;
	ship_subsys(const ship_subsys&) = delete;
	ship_subsys& operator=(const ship_subsys&) = delete;
	ship_subsys(ship_subsys&&) noexcept = default;
	ship_subsys& operator=(ship_subsys&&) noexcept = default;
	void clear();

	ship_subsys* next = nullptr;
	ship_subsys* prev = nullptr;
	model_subsystem* system_info = nullptr;
	int parent_objnum = -1;
	int parent_subsys_index = -1;
	char sub_name[NAME_LENGTH] = {};
	float current_hits = 0.0f;
	float max_hits = 0.0f;
	flagset<Ship::Subsystem_Flags> flags;
	int subsys_guardian_threshold = 0;
	int armor_type_idx = -1;
	vec3d turret_last_fire_direction = vmd_zero_vector;
	int turret_next_enemy_check_stamp = 1;
	int turret_next_fire_stamp = 1;
	TIMESTAMP turret_last_fired = TIMESTAMP::never();
	int turret_enemy_objnum = -1;
	int turret_enemy_sig = 0;
	int turret_next_fire_pos = 0;
	float turret_time_enemy_in_range = 0.0f;
	int turret_targeting_order[3] = {-1, -1, -1};
	float optimum_range = 0.0f;
	float favor_current_facing = 0.0f;
	ship_subsys* targeted_subsys = nullptr;
	bool scripting_target_override = false;
	int last_fired_weapon_info_index = -1;
	int shared_fire_direction_beam_objnum = -1;
	int turret_pick_big_attack_point_timestamp = 1;
	vec3d turret_big_attack_point = vmd_zero_vector;
	float turret_inaccuracy = 0.0f;
	EModelAnimationPosition turret_animation_position = MA_POS_NOT_SET;
	int turret_animation_done_time = 0;
	int turret_swarm_info_index[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
	int turret_swarm_num = 0;
	float awacs_intensity = 0.0f;
	float awacs_radius = 0.0f;
	ship_weapon weapons;
	submodel_instance* submodel_instance_1 = nullptr;
	submodel_instance* submodel_instance_2 = nullptr;
	int disruption_timestamp = 1;
	int subsys_cargo_name = 0;
	char subsys_cargo_title[NAME_LENGTH] = {};
	fix time_subsys_cargo_revealed = 0;
	int triggered_rotation_index = -1;
	float points_to_target = 0.0f;
	// Fractions of the turret's top rotation speeds reached this frame.
	float base_rotation_rate_pct = 0.0f;
	float gun_rotation_rate_pct = 0.0f;
	flagset<Ship::Subsys_Sound_Flags> subsys_snd_flags;
	int rotation_timestamp = 1;
	int target_priority[MAX_TARGET_PRIORITIES] = {};
	int num_target_priorities = 0;
	fix next_aim_pos_time = 0;
	vec3d last_aim_enemy_pos = vmd_zero_vector;
	vec3d last_aim_enemy_vel = vmd_zero_vector;
	float rof_scaler = 1.0f;
	int turret_max_bomb_ownage = -1;
	int turret_max_target_ownage = -1;
	TIMESTAMP info_from_server_stamp = TIMESTAMP::never();
};

// Iterates a circular subsystem list from the record after the head up to the head.
class ship_subsys_iterator {
  public:
	explicit ship_subsys_iterator(ship_subsys* at) : at_(at) {}
	ship_subsys& operator*() const { return *at_; }
	ship_subsys* operator->() const { return at_; }
	ship_subsys_iterator& operator++()
	{
		at_ = at_->next;
		return *this;
	}
	bool operator==(const ship_subsys_iterator& o) const { return at_ == o.at_; }
	bool operator!=(const ship_subsys_iterator& o) const { return at_ != o.at_; }

  private:
	ship_subsys* at_;
};

// Head of a ship's subsystem list. Moving a sentinel hands the list over and leaves the source
// empty, so ship records can move without orphaning their subsystems.
class ship_subsys_sentinel : public ship_subsys {
  public:
	ship_subsys_sentinel() = default;
	ship_subsys_sentinel(ship_subsys_sentinel&& other) noexcept { take_links_from(other); }
	ship_subsys_sentinel& operator=(ship_subsys_sentinel&& other) noexcept;
	void take_links_from(ship_subsys_sentinel& other);
	// Both links at the head itself: the list holds no record.
	void make_empty()
	{
		next = this;
		prev = this;
	}
	bool empty() const { return next == nullptr || next == this; }
	// Links rec in at the tail.
	void append(ship_subsys* rec);
	ship_subsys_iterator begin() { return ship_subsys_iterator(next == nullptr ? this : next); }
	ship_subsys_iterator end() { return ship_subsys_iterator(this); }
};

// Unlinks rec from whatever list holds it.
void list_remove(ship_subsys* rec);

struct ship_subsys_info {
	int type_count = 0;
	float aggregate_max_hits = 0.0f;
	float aggregate_current_hits = 0.0f;
};

struct ship_spark {
	vec3d pos = vmd_zero_vector;
	int submodel_num = -1;
	int end_time = 0;
};

struct guard_range_entry {
	guard_range_entry(float r, int s) : range(r), shipnum(s) {}
	float range;
	int shipnum;
};

// Reload fraction of every launch point of every secondary bank.
class reload_pct {
  public:
	void init(int num_banks, int points_per_bank, float value);
	void set(int bank, int point, float value);
	float get(int bank, int point) const;

  private:
	int _points_per_bank = 0;
	float _value = 0.0f;
	TQX_vector<float> _buffer;
};

// One missile lock slot being acquired by the lock code.
struct lock_info {
	object* obj = nullptr;
	ship_subsys* subsys = nullptr;
	vec3d world_pos = vmd_zero_vector;
	int current_target_sx = -1, current_target_sy = -1;
	bool locked = false;
	int maintain_lock_count = 0;
	int indicator_x = -1, indicator_y = -1, indicator_start_x = -1, indicator_start_y = -1;
	bool indicator_visible = false;
	float time_to_lock = -1.0f;
	float dist_to_lock = 0.0f;
	int catching_up = 0;
	float catch_up_distance = 0.0f, last_dist_to_target = 0.0f;
	double accumulated_x_pixels = 0.0, accumulated_y_pixels = 0.0;
	bool need_new_start_pos = false, target_in_lock_cone = false;
	float lock_gauge_time_elapsed = 0.0f, lock_anim_time_elapsed = 0.0f;
};

// An electrical arc over a ship's hull, its endpoints in the model frame; it lives while its
// timestamp is valid and not elapsed.
struct ship_electrical_arc : electrical_arc {
	int timestamp = 0;
	TQX_vector<vec3d> persistent_arc_points;
};

// A ship's warp effect for one direction (ship/shipfx.h).
class WarpEffect;

// An arrival or departure anchor; the mission loader owns the encoding, the registry reads it as
// a registry index.
struct anchor_t {
	int value_ = -1;
	anchor_t() = default;
	explicit anchor_t(int v) : value_(v) {}
	static anchor_t invalid() { return anchor_t(); }
	int value() const { return value_; }
	bool isValid() const { return value_ != -1; }
	bool operator==(const anchor_t& o) const { return value_ == o.value_; }
};

enum class ArrivalLocation { AT_LOCATION = 0, NEAR_SHIP, IN_FRONT_OF_SHIP, IN_BACK_OF_SHIP, ABOVE_SHIP, BELOW_SHIP,
	                         TO_LEFT_OF_SHIP, TO_RIGHT_OF_SHIP, FROM_DOCK_BAY };
enum class DepartureLocation { AT_LOCATION = 0, TO_DOCK_BAY };
enum class RadarVisibility { NOT_VISIBLE = 0, VISIBLE, DISTORTED };

// The live state of one ship of a mission. The constructor builds containers only: every other
// default is set by clear(), which creation runs on the slot.
struct ship {
	ship() = default;
	ship(const ship&) = delete;
	ship& operator=(const ship&) = delete;
	ship(ship&&) noexcept = default;
	ship& operator=(ship&&) noexcept = default;

	void clear();
	bool is_departing() const;
	bool is_dying_or_departing() const;
	bool cannot_warp_flags() const;
	bool has_display_name() const;
	const char* get_display_name() const;
	// Arrival stage test; dock followers count unless dock_leader_or_single.
	enum class warpstage { STAGE1 = 0, STAGE2, BOTH };
	bool is_arriving(warpstage stage = warpstage::BOTH, bool dock_leader_or_single = false) const;

	int objnum = -1;
	int ai_index = -1;
	int ship_info_index = -1;
	int hotkey = -1;
	int escort_priority = 0;
	int score = 0;
	float assist_score_pct = 0.0f;
	int respawn_priority = 0;
	ubyte pre_death_explosion_happened = 0;
	ubyte wash_killed = 0;
	char cargo1 = 0;
	char cargo_title[NAME_LENGTH] = {};
	int wing_status_wing_index = -1;
	int wing_status_wing_pos = -1;
	int alt_type_index = -1;
	int callsign_index = -1;
	int targeting_laser_bank = -1;
	int targeting_laser_objnum = -1;
	ubyte num_corkscrew_to_fire = 0;
	int corkscrew_missile_bank = -1;
	int next_corkscrew_fire = 1;
	// Never until the ship starts dying, and again once the final explosion has happened.
	TIMESTAMP final_death_time = TIMESTAMP::never();
	int really_final_death_time = 0;
	vec3d deathroll_rotvel = vmd_zero_vector;
	sound_handle death_roll_snd;
	std::shared_ptr<WarpEffect> warpin_effect;
	std::shared_ptr<WarpEffect> warpout_effect;
	int warpin_params_index = -1;
	int warpout_params_index = -1;
	int next_fireball = 0;
	int next_hit_spark = 0;
	int num_sparks = 0;
	ship_spark sparks[MAX_SHIP_HITS];
	bool use_special_explosion = false;
	int special_exp_damage = -1, special_exp_blast = -1, special_exp_inner = -1, special_exp_outer = -1;
	bool use_shockwave = false;
	int special_exp_shockwave_speed = 0;
	int special_exp_deathroll_time = 0;
	int special_hitpoints = 0;
	int special_shield = -1;
	float ship_max_shield_strength = 0.0f;
	float ship_max_hull_strength = 0.0f;
	float max_shield_recharge = 1.0f;
	float max_shield_regen_per_second = 0.0f;
	float max_weapon_regen_per_second = 0.0f;
	int ship_guardian_threshold = 0;
	TQX_vector<guard_range_entry> max_guard_ranges;
	float max_guard_radius = -1.0f;
	char ship_name[NAME_LENGTH] = "";
	TQX_string display_name;
	int team = 0;
	fix time_cargo_revealed = 0;
	ArrivalLocation arrival_location = ArrivalLocation::AT_LOCATION;
	int arrival_distance = 0;
	anchor_t arrival_anchor;
	int arrival_path_mask = 0;
	int arrival_cue = -1;
	int arrival_delay = 0;
	DepartureLocation departure_location = DepartureLocation::AT_LOCATION;
	anchor_t departure_anchor;
	int departure_path_mask = 0;
	int departure_cue = -1;
	int departure_delay = 0;
	int wingnum = -1;
	TQX_set<uint64_t> orders_accepted;
	TQX_set<uint64_t> orders_allowed_against;
	ship_subsys_sentinel subsys_list;
	std::unique_ptr<ship_subsys*[]> subsys_list_indexer;
	ship_subsys* last_targeted_subobject[12] = {};
	ship_subsys_info subsys_info[SUBSYSTEM_MAX];
	int shield_recharge_index = 4;
	int weapon_recharge_index = 4;
	int engine_recharge_index = 4;
	float weapon_energy = 0.0f;
	int next_manage_ets = 1;
	float prev_engine_strength = 1.0f;
	flagset<Ship::Ship_Flags> flags;
	int reinforcement_index = -1;
	float afterburner_fuel = 0.0f;
	float afterburner_last_engage_fuel = 0.0f;
	TIMESTAMP afterburner_last_end_time;
	int cmeasure_count = 0;
	int current_cmeasure = -1;
	int cmeasure_fire_stamp = 1;
	float target_shields_delta = 0.0f;
	float target_weapon_energy_delta = 0.0f;
	ship_weapon weapons;
	int shield_hits = 0;
	TQX_vector<vec3d> shield_points;
	// Engine wash felt by this ship this frame, 0 for none.
	float wash_intensity = 0.0f;
	vec3d wash_rot_axis = vmd_zero_vector;
	int wash_timestamp = 1;
	TQX_vector<lock_info> missile_locks;
	TQX_vector<lock_info> missile_locks_firing;
	int num_swarm_missiles_to_fire = 0;
	int next_swarm_fire = 1;
	int num_turret_swarm_info = 0;
	int swarm_missile_bank = -1;
	int group = -1;
	TQX_string quim_layer = "Default";
	int ship_list_index = -1;
	int thruster_bitmap = -1;
	float thruster_frame = 0.0f;
	int thruster_glow_bitmap = -1;
	float thruster_glow_frame = 0.0f;
	float thruster_glow_noise = 1.0f;
	int thruster_secondary_glow_bitmap = -1;
	int thruster_tertiary_glow_bitmap = -1;
	int thruster_distortion_bitmap = -1;
	int next_engine_stutter = 1;
	TIMESTAMP base_texture_anim_timestamp;
	float total_damage_received = 0.0f;
	float damage_ship[MAX_DAMAGE_SLOTS] = {};
	int damage_ship_id[MAX_DAMAGE_SLOTS] = {};
	int persona_index = -1;
	int subsys_disrupted_flags = 0;
	int subsys_disrupted_check_timestamp = 1;
	uint create_time = 0;
	int ts_index = -1;
	int large_ship_blowup_index = -1;
	// The two slots of the small explosion sounds of the death roll and break-up.
	sound_handle sub_expl_sound_handle[2] = {sound_handle::invalid(), sound_handle::invalid()};
	TQX_vector<ship_electrical_arc> electrical_arcs;
	TIMESTAMP arc_next_time;
	TQX_vector<TIMESTAMP> passive_arc_next_times;
	float emp_intensity = -1.0f;
	float emp_decr = 0.0f;
	float tag_total = 0.0f;
	float tag_left = -1.0f;
	fix time_first_tagged = 0;
	float level2_tag_total = 0.0f;
	float level2_tag_left = -1.0f;
	int lightning_stamp = 0;
	flagset<Ship::Awacs_Warning_Flags> awacs_warning_flag;
	int special_warpin_objnum = -1;
	int special_warpout_objnum = -1;
	ship_subsys fighter_beam_turret_data;
	// The turret data of a fighter's beam weapon.
	model_subsystem beam_sys_info;
	int was_firing_last_frame[MAX_SHIP_PRIMARY_BANKS] = {};
	int primitive_sensor_range = 10000;
	int current_viewpoint = -1;
	// Live contrails and afterburner trails (null where none lives), and the afterburner trail
	// points built for this ship from its rear glow points.
	trail* trail_ptr[MAX_SHIP_CONTRAILS] = {};
	trail* ABtrail_ptr[MAX_SHIP_CONTRAILS] = {};
	trail_info ab_info[MAX_SHIP_CONTRAILS];
	int ab_count = 0;
	TQX_deque<bool> glow_point_bank_active;
	int shader_effect_num = 0;
	int shader_effect_duration = 0;
	// Valid while a shader effect runs on the ship; such ships are drawn after the deferred pass.
	TIMESTAMP shader_effect_timestamp;
	float alpha_mult = 1.0f;
	ship_subsys* last_fired_turret = nullptr;
	int bay_doors_anim_done_time = 0;
	EModelAnimationPosition bay_doors_status = MA_POS_NOT_SET;
	int bay_doors_wanting_open = 0;
	ubyte bay_doors_launched_from = 0;
	bool bay_doors_need_open = false;
	int bay_doors_parent_shipnum = -1;
	reload_pct secondary_point_reload_pct;
	// Active manoeuvring thrusters: start, object sound of the loop, strength last frame.
	TQX_vector<std::tuple<TIMESTAMP, int, float>> rcs_activity;
	// Colour index overrides by (seen-from team, team), set by missions and scripts.
	TQX_map<std::pair<int, int>, int> ship_iff_color;
	int ammo_low_complaint_count = 0;
	int armor_type_idx = -1;
	int shield_armor_type_idx = -1;
	// The damage type the ship deals when it rams something, -1 none.
	int collision_damage_type_idx = -1;
	int debris_damage_type_idx = -1;
	ushort debris_net_sig = 0;
	int model_instance_num = -1;
	fix time_created = 0;
	fix radar_visible_since = -1;
	fix radar_last_contact = -1;
	RadarVisibility radar_last_status = RadarVisibility::VISIBLE;
	RadarVisibility radar_current_status = RadarVisibility::VISIBLE;
	char team_name[NAME_LENGTH] = "";
	// Team colour the ship turns to team_change_time ms after team_change_timestamp.
	char secondary_team_name[NAME_LENGTH] = "none";
	fix team_change_timestamp = 0;
	int team_change_time = 0;
	float autoaim_fov = 0.0f;
	float bank_autoaim_fov[MAX_SHIP_PRIMARY_BANKS] = {};
	int cockpit_model_instance = -1;
	// On a network client: before this the ship may not be collided with again.
	TIMESTAMP multi_client_collision_timestamp = TIMESTAMP::immediate();
};

extern ship Ships[MAX_SHIPS];
// The local player's ship record; null outside a mission.
extern ship* Player_ship;
// Keywords of the ship flags the mission language sets and tests.
struct ship_flag_name {
	Ship::Ship_Flags flag;
	const char* name;
};
extern const ship_flag_name Ship_flag_names[];
extern const int Num_ship_flag_names;

// ---- Subsystem pool -----
extern TQX_vector<ship_subsys*> Ship_subsystems;
extern ship_subsys ship_subsys_free_list;
extern int Num_ship_subsystems;
extern int Num_ship_subsystems_allocated;
int ship_allocate_subsystems(int num_so, bool page_in = false);
// Binds the class's subsystems to the model of another class that loaded the same model file.
void ship_copy_subsystem_fixup(ship_info* sip);
// The mission page-in: loads every class the mission can show, once per model file, and marks the
// weapons and images those ships use.
void ship_page_in();
// Loads and marks the thruster and trail images of one class.
void ship_page_in_textures(int ship_index);
void ship_page_out_textures(int ship_index, bool release = false);
void ship_clear_subsystems();
void ship_subsystems_delete(ship* shipp);
void resolve_subsystem_flags(const model_subsystem* ms, flagset<Ship::Subsystem_Flags>& ss_flags,
                             flagset<Ship::Weapon_Flags>& weapon_flags);

// ---- Wings -----
struct wing {
	wing() = default;
	void clear();
	bool has_display_name() const { return flags[Ship::Wing_Flags::Has_display_name]; }
	const char* get_display_name() const;

	char name[NAME_LENGTH] = {};
	TQX_string display_name;
	char wing_squad_filename[MAX_FILENAME_LEN] = {};
	int reinforcement_index = -1;
	int hotkey = -1;
	int num_waves = 1;
	int current_wave = 0;
	int threshold = 0;
	fix time_gone = 0;
	int wave_count = 0;
	int total_arrived_count = 0;
	int red_alert_skipped_ships = 0;
	int current_count = 0;
	int ship_index[MAX_SHIPS_PER_WING] = {-1, -1, -1, -1, -1, -1};
	int total_destroyed = 0;
	int total_departed = 0;
	int total_vanished = 0;
	int special_ship = 0;
	int special_ship_ship_info_index = -1;
	ArrivalLocation arrival_location = ArrivalLocation::AT_LOCATION;
	int arrival_distance = 0;
	anchor_t arrival_anchor;
	int arrival_path_mask = 0;
	int arrival_cue = -1;
	int arrival_delay = 0;
	DepartureLocation departure_location = DepartureLocation::AT_LOCATION;
	anchor_t departure_anchor;
	int departure_path_mask = 0;
	int departure_cue = -1;
	int departure_delay = 0;
	int wave_delay_min = 0;
	int wave_delay_max = 0;
	TIMESTAMP wave_delay_timestamp = TIMESTAMP::immediate();
	flagset<Ship::Wing_Flags> flags;
	ushort net_signature = 0;
	int wing_insignia_texture = -1;
	int formation = -1;
	float formation_scale = 1.0f;
	// Orders handed to the ships of later waves; never active themselves.
	ai_goal ai_goals[MAX_AI_GOALS];
};
extern wing Wings[MAX_WINGS];
extern int Num_wings;
struct wing_flag_name {
	Ship::Wing_Flags flag;
	const char* name;
};
extern const wing_flag_name Wing_flag_names[];
extern const int Num_wing_flag_names;
bool wing_has_yet_to_arrive(const wing* wingp);

// The reinforcement can be called in.
#define RF_IS_AVAILABLE (1 << 0)

struct reinforcements {
	explicit reinforcements(const char* in_name = nullptr);
	char name[NAME_LENGTH] = {};
	int type = 0;
	int uses = 1;
	int num_uses = 0;
	int arrival_delay = 0;
	int flags = 0;
	char no_messages[5][NAME_LENGTH] = {};
	char yes_messages[5][NAME_LENGTH] = {};
};
extern TQX_vector<reinforcements> Reinforcements;

// Player wings of the mission.
extern int Starting_wings[3];
extern int Squadron_wings[5];
extern int TVT_wings[2];
extern char Starting_wing_names[3][NAME_LENGTH];
extern char Squadron_wing_names[5][NAME_LENGTH];
extern char TVT_wing_names[2][NAME_LENGTH];

// ---- Registry -----
enum class ShipStatus { INVALID = 0, NOT_YET_PRESENT, PRESENT, DEATH_ROLL, EXITED };

struct p_object;

// A ship known by name to the mission, live or not.
struct ship_registry_entry {
	ship_registry_entry() = default;
	explicit ship_registry_entry(const char* in_name);
	ShipStatus status = ShipStatus::INVALID;
	char name[NAME_LENGTH] = {};
	int pobj_num = -1;
	int objnum = -1;
	int shipnum = -1;
	int cleanup_mode = 0;
	int exited_index = -1;

	bool has_p_objp() const { return pobj_num >= 0; }
	bool has_objp() const { return objnum >= 0; }
	bool has_shipp() const { return shipnum >= 0; }
	object* objp() const;
	ship* shipp() const;
	object* objp_or_null() const;
	ship* shipp_or_null() const;
	const ship_info* sip() const;
	int ship_class_index() const;
};

// Case-blind hashing for the registry map.
struct ship_name_hash {
	size_t operator()(const TQX_string& s) const;
};
struct ship_name_equal {
	bool operator()(const TQX_string& a, const TQX_string& b) const;
};
extern TQX_vector<ship_registry_entry> Ship_registry;
extern TQX_unordered_map<TQX_string, int, ship_name_hash, ship_name_equal> Ship_registry_map;

int ship_registry_get_index(const char* name);
int ship_registry_get_index(const TQX_string& name);
bool ship_registry_exists(const char* name);
bool ship_registry_exists(const TQX_string& name);
bool ship_registry_exists(int index);
const ship_registry_entry* ship_registry_get(const char* name);
const ship_registry_entry* ship_registry_get(const TQX_string& name);
const ship_registry_entry* ship_registry_get(int index);
const ship_registry_entry* ship_registry_get(anchor_t anchor);
void ship_registry_rename(int entry_index, const char* new_name, bool erase_old_key);
// Appends an entry for name (the mission loader and creation announce ships this way).
int ship_registry_add(const char* name, ShipStatus status);

int ship_name_lookup_sub(const char* name, int inc_players);
int wing_lookup(const char* name);
int wing_name_lookup(const char* name, int ignore_count = 0);
// Loads the wing's squadron insignia from wing_squad_filename into wing_insignia_texture.
void wing_load_squad_bitmap(wing* w);
// The legacy "Alpha 1#Extra" form of a wing ship name as "Alpha#Extra 1"; false when none.
bool wing_bash_legacy_hashed_ship_name(char* dest, size_t dest_size, const char* src);
void wing_bash_ship_name(char* ship_name, const char* wing_name, int ordinal);
void wing_bash_ship_name(TQX_string& ship_name, const char* wing_name, int ordinal);
void wing_bash_ship_name(ship* shipp, const wing* wingp, int ordinal, bool reset_display_name_if_normal);

// ---- Level, ship object list, exited ships -----
struct ship_obj {
	ship_obj* next = nullptr;
	ship_obj* prev = nullptr;
	int flags = 0;
	int objnum = -1;
};
#define SHIP_OBJ_USED (1 << 0)
extern ship_obj Ship_objs[MAX_SHIP_OBJS];
extern ship_obj Ship_obj_list;
void ship_obj_list_init();
int ship_obj_list_add(int objnum);
void ship_obj_list_remove(int index);
void ship_obj_list_reset_slot(int index);
ship_obj* get_ship_obj_ptr_from_index(int index);

struct exited_ship {
	char ship_name[NAME_LENGTH] = {};
	TQX_string display_name;
	int obj_signature = 0;
	int ship_class = -1;
	int team = 0;
	int wingnum = -1;
	flagset<Ship::Exit_Flags> flags;
	fix time = 0;
	int hull_strength = 0;
	fix time_cargo_revealed = 0;
	char cargo1 = 0;
	float damage_ship[MAX_DAMAGE_SLOTS] = {};
	int damage_ship_id[MAX_DAMAGE_SLOTS] = {};
};
extern TQX_vector<exited_ship> Ships_exited;
void ship_add_exited_ship(const ship* sp, Ship::Exit_Flags reason);
int ship_find_exited_ship_by_name(const char* name);
int ship_find_exited_ship_by_signature(int signature);

// Cleanup modes: how a ship left the mission.
#define SHIP_VANISHED (1 << 0)
#define SHIP_DESTROYED (1 << 1)
#define SHIP_DEPARTED_WARP (1 << 2)
#define SHIP_DEPARTED_BAY (1 << 3)
#define SHIP_DEPARTED (SHIP_DEPARTED_BAY | SHIP_DEPARTED_WARP)
#define SHIP_DESTROYED_REDALERT (1 << 4)
#define SHIP_DEPARTED_REDALERT (1 << 5)
#define SHIP_PRESENT_AT_MISSION_END (1 << 6)

// Kills per ship type, for goals and statistics.
struct ship_counts {
	int total = 0;
	int killed = 0;
};
extern TQX_vector<ship_counts> Ship_type_counts;

// ---- Creation, class change and removal -----
int ship_create(const matrix* orient, const vec3d* pos, int ship_type, const char* ship_name = nullptr,
                bool standalone_ship = false);
void ship_set(int ship_index, int objnum, int ship_type);
int subsys_set(int objnum, int ignore_subsys_info = 0);
void ship_set_default_weapons(ship* shipp, ship_info* sip);
void physics_ship_init(object* objp);
void ship_make_create_time_unique(ship* shipp);
const TQX_set<uint64_t>& ship_get_default_orders_accepted(const ship_info* sip);
TQX_set<uint64_t> ship_get_default_orders_against();
extern int Ship_subsys_hwm;
void change_ship_type(int n, int ship_type, int by_sexp = 0);
void ship_model_change(int n, int ship_type);
void ship_cleanup(int shipnum, int cleanup_mode);
void ship_actually_depart(int shipnum, int method = SHIP_DEPARTED_WARP);
void ship_destroy_instantly(object* ship_objp, bool with_debris = false);
void ship_wing_cleanup(int shipnum, wing* wingp);
void wing_maybe_cleanup(wing* wingp, int team);
int wing_determine_team(const wing* wingp);
void ship_add_ship_type_kill_count(int ship_info_index);
const char* get_departure_name(int method);

// ---- Subsystem queries -----
struct polymodel;
// The loaded model of a class, null when it has none loaded.
polymodel* ship_class_model(const ship_info* sip);
// A subsystem's position in the ship's model frame: its submodel's offset, the origin when unbound.
vec3d subsys_local_pos(const ship* shipp, const model_subsystem* ms);
int get_subsystem_pos(vec3d* pos, const object* objp, const ship_subsys* subsysp);
void ship_recalc_subsys_strength(ship* shipp);
float ship_get_subsystem_strength(const ship* shipp, int type, bool skip_dying_check = false,
                                  bool no_minimum_engine_str = false);
void ship_set_subsystem_strength(ship* shipp, int type, float strength);
void ship_index_subsystems(ship* shipp);
ship_subsys* ship_get_indexed_subsys(ship* shipp, int index);
int ship_get_subsys_index(const ship_subsys* subsys);
int ship_find_subsys(ship* shipp, const char* ss_name);
ship_subsys* ship_get_subsys(ship* shipp, const char* ss_name);
int ship_get_num_subsys(const ship* shipp);
ship_subsys* ship_find_first_subsys(ship* shipp, int type, const vec3d* attacker_pos = nullptr);
// Whether the subsystem at subsys_pos can be seen from eye_pos; with the facing check it must
// also face the eye. The optional outputs are written only with the facing check.
bool ship_subsystem_in_sight(const object* objp, const ship_subsys* subsys, const vec3d* eye_pos,
                             const vec3d* subsys_pos, bool do_facing_check = true, float* dot_out = nullptr,
                             vec3d* vec_out = nullptr);
// 0 with the outward normal of the subsystem's path; 1 when it has no usable path.
int ship_return_subsys_path_normal(const ship* shipp, const ship_subsys* ss, const vec3d* gsubpos, vec3d* norm);
const char* ship_subsys_get_name(const ship_subsys* ss);
bool ship_subsys_has_instance_name(const ship_subsys* ss);
void ship_subsys_set_name(ship_subsys* ss, const char* name);
const char* ship_subsys_get_canonical_name(const ship_subsys* ss);
int ship_get_turret_type(const ship_subsys* subsys);
bool ship_subsys_is_fighterbay(const ship_subsys* ss);
bool ship_subsys_takes_damage(const ship_subsys* ss);
int ship_find_num_turrets(const object* objp);
int ship_find_num_crewpoints(const object* objp);
int bitmask_2_bitnum(int num);

// The subsystem sitting on the submodel, null for none.
ship_subsys* ship_get_subsys_for_submodel(ship* shipp, int submodel);

// The ship record of a ship object, and its class; null for anything else or an unknown class.
ship* ship_of(const object* objp);
const ship_info* ship_info_of(const object* objp);

// ---- The ship frame -----
void ship_delete(object* objp);
void ship_process_pre(object* objp, float frametime);
void ship_process_post(object* objp, float frametime);
void ship_evaluate_ai(object* obj, float frametime);
void ship_move_ets_transfer_buffers(ship* shipp, object* obj, float frametime);
void ship_auto_repair_frame(int shipnum, float frametime);
void ship_reset_disabled_physics(object* objp, int ship_class);
bool ship_subsys_disrupted(const ship_subsys* ss);
void ship_subsys_set_disrupted(ship_subsys* ss, int time);
void ship_subsys_disrupted_check(ship* sp);
void ship_subsys_disrupted_maybe_check(ship* shipp);
void ship_do_thruster_frame(ship* shipp, object* objp, float frametime);
void update_external_weapon_spin(ship* shipp, float frametime);
void ship_radar_process(object* obj, ship* shipp);
void ship_check_player_distance();
// One frame of a dying ship's death roll, explosion and removal.
void ship_dying_frame(object* objp, int ship_num);
int ship_explode_area_calc_damage(const vec3d* pos1, const vec3d* pos2, float inner_rad, float outer_rad,
                                  float max_damage, float max_blast, float* damage, float* blast);
void ship_blow_up_area_apply_blast(object* exp_objp);
// ---- Ship death (shiphit) -----------------------------------------------------------------------
// The one entry of every death: hooks, killer records and logs, then the death roll.
void ship_hit_kill(object* ship_objp, object* other_obj, const vec3d* hitpos, float percent_killed,
                   bool self_destruct = false, bool always_log_other_obj = false);
void ship_generic_kill_stuff(object* objp, float percent_killed);
void ship_vaporize(ship* shipp);
// A dying ship hit again: its death roll gets shorter.
void shiphit_hit_after_death(object* ship_objp, float damage);
struct player;
void show_dead_message(const object* ship_objp, const object* other_obj);
void shiphit_record_player_killer(const object* killer_objp, player* p);
void player_died_start(const object* killer_objp);
void shipfx_do_shockwave_stuff(ship* shipp, shockwave_create_info* sci);
// |*f| is at most max.
void saturate_fabs(float* f, float max);
extern vec3d Original_vec_to_deader;
extern vec3d Dead_camera_pos;
// The wingmen's words about a death.
void ship_maybe_scream(ship* shipp);
void ship_maybe_lament();
void ship_maybe_praise_player(ship* deader_sp);
void ship_maybe_praise_self(ship* deader_sp, ship* killer_sp);
float ship_class_get_length(const ship_info* sip);
void ship_set_eye(object* obj, int eye_index);
bool ballistic_possible_for_this_ship(const ship_info* sip);
extern int Ship_auto_repair;
// Debug console switches and tracer settings; only their commands read them.
extern int Ship_shadows, Show_shield_hits, Show_tnorms, Show_paths, Show_fpaths;
extern float t_rad, t_len, t_vel;
extern float Decay_rate;
extern float artillery_dist;

void ship_move_subsystems(object* objp);
void ship_model_replicate_submodels(object* objp);
void ship_update_artillery_lock();

// ---- Firing, banks, afterburner -----
int ship_fire_primary(object* objp, int force = 0, bool rollback_shot = false);
int ship_stop_fire_primary(object* objp);
int ship_stop_fire_primary_bank(object* obj, int bank_to_stop);
int ship_weapon_maybe_fail(const ship* sp);
void ship_maybe_do_primary_fail_sound_hud(bool depleted_energy);
void ship_start_targeting_laser(ship* shipp);
void ship_stop_targeting_laser(ship* shipp);
// True when a held-trigger fire took over.
bool ship_start_secondary_fire(object* objp);
// True when a released trigger should fire once.
bool ship_stop_secondary_fire(object* objp);
int ship_fire_secondary(object* objp, int allow_swarm = 0, bool rollback_shot = false);
// Detonates the ship's remotely detonated weapons in flight when due; true when it did.
bool ship_fire_secondary_detonate(object* obj, ship_weapon* swp);
bool ship_secondary_bank_can_dual_fire(const ship* shipp, int bank);
int ship_launch_countermeasure(object* objp, int rand_val = -1);
extern int Countermeasures_enabled;
bool ship_select_next_primary(object* objp, int direction);
int ship_select_next_secondary(object* objp);
int get_max_ammo_count_for_bank(int ship_class, int bank, int ammo_type);
int get_max_ammo_count_for_primary_bank(int ship_class, int bank, int ammo_type);
int get_max_ammo_count_for_turret_bank(const ship_weapon* swp, int bank, int ammo_type);
int ship_secondary_bank_has_ammo(int shipnum);
int ship_primary_bank_has_ammo(int shipnum);
float ship_get_secondary_weapon_range(const ship* shipp);
void update_reload_percent(ship* shipp, float frametime);
void ship_clear_lock(lock_info* slot);
bool ship_lock_present(const ship* shipp);
void ship_queue_missile_locks(ship* shipp);
int ship_is_tagged(const object* objp);
int ship_check_visibility(const ship* viewed, const ship* viewer);
int ship_do_rearm_frame(object* objp, float frametime);
float ship_calculate_rearm_duration(const object* objp);
int ship_find_repair_ship(const object* requester_obj, object** ship_we_found = nullptr);
// Whether a support ship may be called for the ship; the simple check skips the costly parts.
bool is_support_allowed(object* objp, bool do_simple_check = false);
// Whether the ship can take departing ships into its bay.
bool ship_useful_for_departure(int shipnum, int path_mask = 0);
// A ship of the team that can take departing ships, or -1.
int ship_get_ship_for_departure(int team);
bool ship_class_bank_allows_weapon(const ship_info* sip, int bank, int weapon_class);

// The stronger of the subsystems of type; false while the ship has none of that type.
bool ship_subsystems_blown(const ship* shipp, int type, bool skip_dying_check = false);
// Wingman messages about rearming and low ammunition, each with its own limits.
void ship_maybe_tell_about_rearm(ship* sp);
// A secondary bank has ammunition when it holds missiles or its weapon needs none.
bool ship_secondary_has_ammo(const ship_weapon* swp, int bank);
// A hit ship may call its wing or command for help against the attacker.
void ship_maybe_ask_for_help(ship* sp, ship* attacker);
// Whether engines and navigation let the ship warp.
bool ship_engine_ok_to_warp(const ship* sp);
bool ship_navigation_ok_to_warp(const ship* sp);
// Damage and outer radius of the ship's death blast.
float ship_get_exp_damage(const object* objp);
float ship_get_exp_outer_rad(const object* objp);
void ship_maybe_tell_about_low_ammo(ship* sp);
// The point of the ship's bounding box nearest to start; nonzero when start is inside the box.
int get_nearest_bbox_point(const object* ship_objp, const vec3d* start, vec3d* box_pt);
// Updates the firing state after the primary bank selection changed.
void ship_primary_changed(ship* sp);
void ship_secondary_changed(ship* sp);
// The secondary banks the AI may fire now, in bank order.
TQX_vector<int> get_available_secondary_weapons(const object* objp);
ship_subsys* ship_get_closest_subsys_in_sight(const ship* sp, int subsys_type, const vec3d* attacker_pos);
// The range the guarder keeps around the guarded ship; 0 or less when none is set.
float get_guard_range_ship(int guarded_shipnum, const ship* guarder);
// Whether the ship may warp out now, and whether it may leave through its anchor's bay.
bool ship_can_warp_full_check(ship* sp);
bool ship_can_bay_depart(ship* sp);
// Hangar and cargo services.
bool ship_has_hangar_bay(int shipnum);
// True when the ship has fighter bays and every one that can be damaged is destroyed.
bool ship_fighterbays_all_destroyed(const ship* shipp);
void ship_do_cargo_revealed(ship* shipp, bool from_network = false);
void ship_do_cap_subsys_cargo_revealed(ship* shipp, ship_subsys* subsys, bool from_network = false);
void ship_do_cargo_hidden(ship* shipp, bool from_network = false);
void ship_do_cap_subsys_cargo_hidden(ship* shipp, ship_subsys* subsys, bool from_network = false);
// Wingman chatter beyond the death calls.
void ship_maybe_warn_player(ship* enemy_sp, float dist);
void awacs_maybe_ask_for_help(ship* sp, int multi_team_filter);
void ship_scream(ship* sp);
bool ship_subsys_disrupted(const ship* shipp, int type);
void object_get_eye(vec3d* eye_pos, matrix* eye_orient, object* obj, bool do_slew = true,
                    bool local_pos = false, bool local_orient = false);
int ship_get_num_ships();

// The class whose name matches without regard to case, else -1.
int ship_info_lookup(const char* token);
int ship_info_lookup_sub(const char* token);
int ship_name_lookup(const char* name, int inc_players = 0);
// Replaces a texture of a live ship's model instance ("invisible" draws nothing).
void ship_replace_active_texture(int shipnum, const char* old_name, const char* new_name);
// Seconds until the ship reaches its waypoint goal; negative when it has none.
int ship_return_seconds_to_goal(ship* sp);

// Warp effect parameters of ship classes and species: reads the keys of one direction and returns
// the pooled set's index, starting from the set at inherit_index (negative: the defaults).
enum class WarpDirection { NONE, WARP_IN, WARP_OUT };
int parse_warp_params(int inherit_index, WarpDirection direction, const char* info_type_name, const char* name,
                      bool set_supercap_warp_physics = false);

enum class DamageSource { Inferred = 0, Collision = 1, Explosion = 2 };

// ---- Ship damage (shiphit) ----------------------------------------------------------------------
// A hit at one point: shield quadrant (-1 for the hull), then subsystems near the hit, then hull.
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
// Area damage from a blast centre (null: spread evenly over the quadrants).
void ship_apply_global_damage(object* ship_objp, object* other_obj, const vec3d* force_center, float damage,
                              int damage_type_idx, DamageSource source = DamageSource::Inferred);
// Engine-wash damage near the ship's nose. Least version: the hull takes it all.
void ship_apply_wash_damage(object* ship_objp, object* other_obj, float damage);
// Pushes the ship by a hit's force at a world point.
void ship_apply_whack(const vec3d* force, const vec3d* hit_pos, object* objp);
// Engine-wash damage at a random point near the nose.
void ship_apply_wash_damage(object* ship_objp, object* other_obj, float damage);
// The weapon class of a weapon, shockwave or beam object; -1 for anything else.
int shiphit_get_damage_weapon(const object* damaging_objp);
// A shockwave on a huge ship counts at its nearest subsystem; true when *damage was set.
bool maybe_shockwave_damage_adjust(const object* ship_objp, const object* other_obj, float* damage);
bool is_subsys_destroyed(ship* shipp, int submodel);
struct ConditionData;
// Spreads a hit over the subsystems near it; the first one struck, and what the hull takes.
std::pair<std::optional<ConditionData>, float> do_subobj_hit_stuff(object* ship_objp, const object* other_obj,
                                                                   const vec3d* hitpos, int submodel_num, float damage,
                                                                   bool* hull_should_apply_armor, float hit_dot = 1.0f,
                                                                   bool shield_hit = false);
float subsys_get_range(const object* other_obj, const ship_subsys* subsys);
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
// The strength below which a quadrant (or, with all_quadrants, the whole shield) lets hits pass.
float ship_shield_hitpoint_threshold(const object* objp, bool all_quadrants = false);
// The quadrant (or, outside 0..n-1, the whole shield) still holds enough strength to stop a weapon.
bool ship_is_shield_up(const object* objp, int quadrant);
// A point behind the portal plane of a warp effect cannot be hit.
bool point_is_clipped_by_warp(const vec3d* point, const WarpEffect* effect);
// Starts the shield-hit effect on a shield triangle. Least version: no effect is drawn yet.
void add_shield_point(int objnum, int tri_num, const vec3d* hit_pos, float radius);

// ---- Random picks, guard ranges, class rank ---------------------------------------------------

// Selection modes of the random picks.
#define SHIP_GET_ANY_SHIP 0
#define SHIP_GET_NO_PLAYERS 1
#define SHIP_GET_ONLY_PLAYERS 2
#define SHIP_GET_UNSILENCED 3

// A ship of the player's wings (or of one team-versus-team wing) to speak a built-in message.
int ship_get_random_player_wing_ship(int flags, float max_dist = -1.0f, int persona_index = -1, int get_first = 0,
                                     int multi_team = -1);
int ship_get_random_ship_in_wing(int wingnum, int flags, float max_dist = -1.0f, int get_first = 0,
                                 int order_id = -1);
int ship_get_random_team_ship(int team_mask, int flags = SHIP_GET_ANY_SHIP, float max_dist = -1.0f);
void set_guard_range_ship(float range, int guarded, ship* guarder);
float get_guard_range_ship(int guarded, const ship* guarder);
void clear_guard_ranges_for_ship(int guarded);
// The rank of a class as dock leader: smaller ranks higher.
int ship_class_get_priority(int ship_class);
int ship_class_compare(int ship_class_1, int ship_class_2);

// ---- Drawing ships ----------------------------------------------------------------------------

#include "render/3d.h"

class model_draw_list;

struct mst_info;
struct w_bank;
struct dock_function_info;
class model_render_params;

void ship_render(object* obj, model_draw_list* scene);
// The model and debug flags the ship's own flags ask for (debug bits are or-ed into debug_flags).
uint64 ship_render_model_flags(const ship* shipp, const ship_info* sip, uint* debug_flags);
void ship_set_thruster_info(mst_info* mst, const object* obj, const ship* shipp, const ship_info* sip);
// Queues the firing manoeuvring thrusters as textured beams.
void ship_render_batch_thrusters(object* obj);
void ship_render_weapon_models(model_render_params* render_info, model_draw_list* scene, object* obj);
// The model instance of a primary bank's external weapon model, -1 when it needs none.
int ship_get_external_weapon_model_instance(ship_weapon* swp, int bank, int display_model_num);
// Where an external weapon model sits on a firing point; either output may be null.
void ship_get_weapon_model_slot_transform(const w_bank* bank, int slot, float reload_slide_back, vec3d* outpnt,
                                          matrix* outorient);
int ship_render_get_insignia(const object* obj, const ship* shipp);
bool ship_in_my_squadron(const ship* shipp);
// Runs the ship's shader effect on the parameters and ends it when its time is up.
void ship_render_set_animated_effect(model_render_params* render_info, ship* shipp, uint64* render_flags);
void ship_find_warping_ship_helper(object* objp, dock_function_info* infop);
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

// ---- The player's ship from the cockpit and its cockpit displays -------------------------------

struct model_texture_replace;
// One live cockpit screen: a render target over a texture of the cockpit model.
struct cockpit_display {
	int target = -1;
	int source = -1;
	int foreground = -1;
	int background = -1;
	int offset[2] = {0, 0};
	int size[2] = {0, 0};
	char name[NAME_LENGTH] = {};
};
// Switched by scripts.
extern bool Disable_cockpits;
extern bool Disable_cockpit_sway;
extern std::shared_ptr<model_texture_replace> Player_cockpit_textures;
extern TQX_vector<cockpit_display> Player_displays;

bool ship_render_player_cockpit(const ship_info* sip);
bool ship_render_player_cockpit_active();
bool ship_render_player_renderShipModel(const ship_info* sip);
bool ship_render_player_has_closeup_visuals();
bool ship_render_player_ship_casts_shadow_on_cockpit();
// Where the cockpit model sits relative to the eye.
vec3d ship_cockpit_render_offset(const ship_info* sip, const object* objp);
void ship_render_player_model(const model_render_params* render_info, int model_num, int model_instance,
                              const object* objp, const vec3d* pos, int render_pass);
void ship_add_cockpit_display(const cockpit_display_info* display, int cockpit_model_num);
void ship_set_hud_cockpit_targets();
// Releases the displays' bitmaps and the replacement set.
void ship_clear_cockpit_displays();
// Makes the display's target current and draws its source and background; -1 when it cannot.
int ship_start_render_cockpit_display(int display_num);
void ship_end_render_cockpit_display(int display_num);
// Draws a bitmap unscaled at (x, y), cropped to w by h (negative: whole).
void ship_render_cockpit_display_bitmap(int bitmap, int x, int y, int w, int h);

#include "ship/afterburner.h"
#include "ship/ship_sounds.h"
