#pragma once

#include "decals/decals.h"

// Least version of the weapons layer: the calls and fields the object layer uses. The weapons
// subsystem fills in the rest in place.

#include <array>
#include <optional>
#include <tuple>
#include <variant>

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "lighting/lighting.h"
#include "math/fix.h"
#include "object/object.h"
#include "utils/modular_curves_builders.h"
#include "weapon/beam.h"
#include "actions/Program.h"
#include "math/vecmat.h"
#include "model/model.h"

#include <memory>

#include "bmpman/bmpman.h"
#include "ship/ship.h"
#include "particle/particle.h"
#include "sound/sound.h"
#include "utils/RandomRange.h"
#include "weapon/swarm.h"
#include "weapon/trails.h"

#include <map>
#include <unordered_map>

#define MAX_WEAPONS 3000

#define WRT_NONE -1
#define WRT_LASER 1
#define WRT_MODEL 2

#define WP_UNUSED -1
#define WP_LASER 0
#define WP_MISSILE 1
#define WP_BEAM 2

#define MAX_SPAWN_TYPES_PER_WEAPON 5
#define MAX_BEAM_SECTIONS 5
#define MAX_SUBSTITUTION_PATTERNS 10
#define MAX_WEAPON_DETAIL_LEVELS 8

// The stage a weapon or beam is in; effects started for one stage end when it changes.
enum class WeaponState : uint32_t {
	INVALID,
	NORMAL,
	FREEFLIGHT,
	IGNITION,
	HOMED_FLIGHT,
	UNHOMED_FLIGHT,
	WARMUP,
	FIRING,
	PAUSED,
	WARMDOWN
};

namespace Weapon {
enum class Weapon_Flags {
	Lock_warning_played,
	Already_applied_stats,
	Played_flyby_sound,
	Consider_for_flyby_sound,
	Dead_in_water,
	Locked_when_fired,
	Destroyed_by_weapon,
	Spawned,
	No_homing,
	Overridden_homing,
	Multi_homing_update_needed,
	Multi_Update_Sent,
	Begun_detonation,
	No_thruster,
	Glowmaps_disabled,
	Draw_as_wireframe,
	Render_full_detail,
	Render_without_light,
	Render_without_diffuse,
	Render_without_glowmap,
	Render_without_normalmap,
	Render_without_heightmap,
	Render_without_ambientmap,
	Render_without_specmap,
	Render_without_reflectmap,
	NUM_VALUES
};
// Class flags, numbered as stored files and scripts see them.
enum class Info_Flags {
	Homing_heat,
	Homing_aspect,
	Electronics,
	Spawn,
	Remote,
	Puncture,
	Supercap,
	Cmeasure,
	Homing_javelin,
	Turns,
	Swarm,
	Trail,
	Big_only,
	Child,
	Bomb,
	Huge,
	No_dumbfire,
	No_doublefire,
	Thruster,
	In_tech_database,
	Player_allowed,
	Default_player_weapon,
	Bomber_plus,
	Corkscrew,
	Particle_spew,
	Emp,
	Energy_suck,
	Flak,
	Beam,
	Tag,
	Shudder,
	Mflash,
	Lockarm,
	Ballistic,
	Pierce_shields,
	Default_in_tech_database,
	Local_ssm,
	Tagged_only,
	Small_only,
	Same_turret_cooldown,
	Mr_no_lighting,
	Transparent,
	Training,
	Smart_spawn,
	Inherit_parent_target,
	No_emp_kill,
	Variable_lead_homing,
	Untargeted_heat_seeker,
	No_radius_doubling,
	Non_subsys_homing,
	No_life_lost_if_missed,
	Custom_seeker_str,
	Can_be_targeted,
	Shown_on_radar,
	Show_friendly,
	Capital_plus,
	External_weapon_fp,
	External_weapon_lnch,
	Takes_blast_damage,
	Takes_shockwave_damage,
	Dont_show_on_radar,
	Render_flak,
	Ciws,
	Antisubsysbeam,
	Nolink,
	Use_emp_time_for_capship_turrets,
	No_linked_penalty,
	No_homing_speed_ramp,
	Cmeasure_aspect_home_on,
	Turret_Interceptable,
	Fighter_Interceptable,
	Aoe_Electronics,
	Apply_Recoil,
	Dont_spawn_if_shot,
	Die_on_lost_lock,
	Has_display_name,
	No_impact_spew,
	Require_exact_los,
	Can_damage_shooter,
	Heals,
	Vampiric,
	SecondaryNoAmmo,
	No_collide,
	Multilock_target_dead_subsys,
	No_evasion,
	Dont_merge_indicators,
	No_quim,
	Detonate_on_expiration,
	Ignores_countermeasures,
	Vantor_1_missile_behavior,
	Dogfight_weapon,
	Mine,
	NUM_VALUES
};
enum class Burst_Flags {
	Fast_firing,
	Random_length,
	Resets,
	Num_firepoints_burst_shots,
	Burst_only_loop_sounds,
	NUM_VALUES
};
enum class Beam_Info_Flags {
	Burst_share_random,
	Track_own_texture_tiling,
	Direct_fire_lead_target,
	NUM_VALUES
};
} // namespace Weapon

struct trail;
struct ship_subsys;

// The AI's cached guess of where a weapon is going.
struct homing_cache_info {
	TIMESTAMP next_update;
	vec3d expected_pos = vmd_zero_vector;
	bool valid = false;
	bool skip_future_refinements = false;
};

// One live projectile; a slot of Weapons is free while weapon_info_index is negative.
struct weapon {
	int weapon_info_index = -1;
	int objnum = -1;
	int model_instance_num = -1;
	int team = 0;
	int species = 0;
	float lifeleft = 0.0f;
	// Where it was fired.
	vec3d start_pos = vmd_zero_vector;
	int target_num = -1;
	int target_sig = -1;
	fix creation_time = 0; // mission time
	flagset<Weapon::Weapon_Flags> weapon_flags;
	// &obj_used_list stands for no homing object.
	object* homing_object = nullptr;
	ship_subsys* homing_subsys = nullptr;
	vec3d homing_pos = vmd_zero_vector;
	int missile_list_index = -1;
	trail* trail_ptr = nullptr;
	ship_subsys* turret_subsys = nullptr;
	int group_id = -1;
	float det_range = 0.0f;
	int thruster_bitmap = -1;
	float thruster_frame = 0.0f;
	int thruster_glow_bitmap = -1;
	float thruster_glow_frame = 0.0f;
	float thruster_glow_noise = 1.0f;
	float laser_bitmap_frame = 0.0f;
	float laser_headon_bitmap_frame = 0.0f;
	float laser_glow_bitmap_frame = 0.0f;
	float laser_glow_headon_bitmap_frame = 0.0f;
	int pick_big_attack_point_timestamp = 0;
	vec3d big_attack_point = vmd_zero_vector;
	std::unique_ptr<homing_cache_info> homing_cache_ptr;
	// Weaving state, only for swarm classes.
	std::unique_ptr<swarm_info> swarm_info_ptr;
	// Signatures of countermeasures already weighed against this weapon.
	std::unique_ptr<TQX_vector<int>> cmeasure_ignore_list;
	// Stamp of the countermeasure's next homing check.
	int cmeasure_timer = 0;
	short cscrew_index = -1;
	short flak_index = 0;
	int lssm_warpout_time = 0;
	int lssm_warpin_time = 0;
	int lssm_stage = -1;
	int lssm_warp_idx = -1;
	float lssm_warp_time = 0.0f;
	float lssm_warp_pct = 0.0f;
	vec3d lssm_target_pos = vmd_zero_vector;
	ubyte alpha_backward = 0;
	float alpha_current = -1.0f;
	float weapon_max_vel = 0.0f;
	float launch_speed = 0.0f;
	TIMESTAMP last_spawn_time[MAX_SPAWN_TYPES_PER_WEAPON];
	// The model collision record of its last hit, for scripts.
	std::shared_ptr<const mc_info> collisionInfo;
	sound_handle hud_in_flight_snd_sig;
	WeaponState weapon_state = WeaponState::INVALID;
	float beam_per_shot_rot = 0.0f;
	modular_curves_entry_instance modular_curves_instance;
	TIMESTAMP mine_chase_expires;
	TIMESTAMP mine_chase_cooldown_expires;
};

// A node of the list of live secondaries, bombs and countermeasures.
struct missile_obj {
	missile_obj* next = nullptr;
	missile_obj* prev = nullptr;
	int flags = 0;
	int objnum = -1;
};
#define MAX_MISSILE_OBJS 3000
#define MISSILE_OBJ_USED (1 << 0)
extern missile_obj Missile_objs[MAX_MISSILE_OBJS];
extern missile_obj Missile_obj_list;
void missile_obj_list_init();
int missile_obj_list_add(int objnum);
void missle_obj_list_remove(int index);


// What the firing code knows about a shot when it asks the launch curves.
struct WeaponLaunchCurveData {
	int num_firepoints = 0;
	float distance_to_target = 0.0f;
	float target_radius = 0.0f;
	float target_forward_speed = 0.0f;
};

struct weapon_info;
extern TQX_vector<weapon_info> Weapon_info;

float weapon_get_lifetime_pct(const weapon* wp);
float weapon_get_age(const weapon* wp);
float weapon_get_viewing_angle(const weapon* wp);
float weapon_get_apparent_size(const weapon* wp);
float weapon_get_target_dot(const weapon* wp);

namespace weapon_curve_inputs {

inline std::optional<float> divide_or_one(float a, float b)
{
	return b == 0.0f ? 1.0f : a / b;
}

// The radius of the parent of object objnum; no parent (or no object) is no value.
inline std::optional<float> parent_radius(int objnum)
{
	if (objnum < 0 || Objects[objnum].parent < 0) {
		return std::nullopt;
	}
	return Objects[Objects[objnum].parent].radius;
}

// Inputs of a weapon host. The lambdas are generic so they bind to weapon_info only when a set
// is evaluated, after the class is complete.
inline auto weapon_inputs()
{
	const auto current_hitpoints = modular_curves_functional([](const auto& wp) -> std::optional<float> {
		if (wp.objnum < 0) {
			return std::nullopt;
		}
		return Objects[wp.objnum].hull_strength;
	});
	const auto max_hitpoints = modular_curves_functional([](const auto& wp) -> std::optional<float> {
		if (wp.weapon_info_index < 0) {
			return std::nullopt;
		}
		return static_cast<float>(Weapon_info[wp.weapon_info_index].weapon_hitpoints);
	});
	return std::make_tuple(
	    modular_input("Lifetime", modular_curves_functional([](const auto& wp) { return weapon_get_lifetime_pct(&wp); })),
	    modular_input("Age", modular_curves_functional([](const auto& wp) { return weapon_get_age(&wp); })),
	    modular_input("Base Velocity", modular_curves_functional([](const auto& wp) { return wp.weapon_max_vel; })),
	    modular_input("Base Damage", modular_curves_functional([](const auto& wp) -> std::optional<float> {
		                  if (wp.weapon_info_index < 0) {
			                  return std::nullopt;
		                  }
		                  return Weapon_info[wp.weapon_info_index].damage;
	                  })),
	    modular_input("Max Hitpoints", max_hitpoints), modular_input("Current Hitpoints", current_hitpoints),
	    // A class without hit points has nothing to lose: a full fraction, never a division by zero.
	    modular_input("Hitpoints Fraction", modular_curves_functional([](const auto& wp) -> std::optional<float> {
		                  if (wp.objnum < 0 || wp.weapon_info_index < 0) {
			                  return std::nullopt;
		                  }
		                  const int max_hp = Weapon_info[wp.weapon_info_index].weapon_hitpoints;
		                  return max_hp > 0 ? Objects[wp.objnum].hull_strength / static_cast<float>(max_hp) : 1.0f;
	                  })),
	    modular_input("Parent Radius", modular_curves_functional([](const auto& wp) { return parent_radius(wp.objnum); })),
	    modular_input("Viewing Angle",
	                  modular_curves_functional([](const auto& wp) { return weapon_get_viewing_angle(&wp); })),
	    modular_input("Apparent Size",
	                  modular_curves_functional([](const auto& wp) { return weapon_get_apparent_size(&wp); })),
	    modular_input("Dot To Target",
	                  modular_curves_functional([](const auto& wp) { return weapon_get_target_dot(&wp); })));
}

inline auto beam_inputs()
{
	return std::make_tuple(
	    modular_input("Beam Lifetime", modular_curves_functional([](const auto& b) {
		                  return divide_or_one(b.life_total - b.life_left, b.life_total);
	                  })),
	    modular_input("Beam Age", modular_curves_functional([](const auto& b) { return b.life_total - b.life_left; })),
	    modular_input("Beam Total Life", modular_curves_functional([](const auto& b) { return b.life_total; })),
	    modular_input("Warmup Lifetime",
	                  modular_curves_functional([](const auto& b) { return beam_get_warmup_lifetime_pct(&b); })),
	    modular_input("Warmdown Lifetime",
	                  modular_curves_functional([](const auto& b) { return beam_get_warmdown_lifetime_pct(&b); })),
	    modular_input("Warmdown Age", modular_curves_functional([](const auto& b) { return beam_get_warmdown_age(&b); })),
	    modular_input("Parent Radius", modular_curves_functional([](const auto& b) { return parent_radius(b.objnum); })));
}

inline auto launch_inputs()
{
	return std::make_tuple(
	            modular_input("Num Firepoints", modular_curves_functional([](const WeaponLaunchCurveData& d) {
		                          return static_cast<float>(d.num_firepoints);
	                          })),
	            modular_input("Distance to Target", modular_curves_functional([](const WeaponLaunchCurveData& d) {
		                          return d.distance_to_target;
	                          })),
	            modular_input("Target Radius",
	                          modular_curves_functional([](const WeaponLaunchCurveData& d) { return d.target_radius; })),
	            modular_input("Target Forward Speed", modular_curves_functional([](const WeaponLaunchCurveData& d) {
		                          return d.target_forward_speed;
	                          })));
}

// Readings of the object hit, element 1 of a hit host.
inline auto hit_target_inputs()
{
	return std::make_tuple(
	    modular_input("Target Hitpoints",
	                  modular_curves_functional([](const auto& host) { return std::get<1>(host).hull_strength; })),
	    modular_input("Target Radius",
	                  modular_curves_functional([](const auto& host) { return std::get<1>(host).radius; })));
}

} // namespace weapon_curve_inputs

// What an impact struck, for the weapon class's conditional impact effects.
enum class SpecialImpactCondition { DEBRIS = 0, ASTEROID = 1, EMPTY_SPACE = 2 };
enum class HitType { SHIELD = 0, SUBSYS = 1, HULL = 2, NONE = 3 };
using ImpactCondition = std::variant<int, SpecialImpactCondition>;
struct ConditionData {
	// An armor type index, or a special condition.
	std::variant<int, SpecialImpactCondition> condition = SpecialImpactCondition::EMPTY_SPACE;
	HitType hit_type = HitType::NONE;
	float damage = 0.0f;
	float health = 0.0f;
	float max_health = 0.0f;
};
// Slots: shield 0, subsystem 1, hull 2.
using ImpactConditions = std::array<std::optional<ConditionData>, 3>;

// A weapon class filled from the weapon table, with the curve sets its live weapons and beams
// evaluate.
struct weapon_info {
	enum class WeaponLaunchCurveOutputs {
		FIRE_WAIT_MULT,
		SHOTS_MULT,
		BURST_SHOTS_MULT,
		BURST_DELAY_MULT,
		VELOCITY_MULT,
		LIFE_MULT,
		FAILURE_RATE_MULT,
		FOF_MULT,
		NUM_VALUES
	};

	enum class WeaponCurveOutputs {
		LASER_LENGTH_MULT,
		LASER_RADIUS_MULT,
		LASER_HEAD_RADIUS_MULT,
		LASER_TAIL_RADIUS_MULT,
		LASER_OFFSET_X_MULT,
		LASER_OFFSET_Y_MULT,
		LASER_OFFSET_Z_MULT,
		LASER_HEADON_SWITCH_ANG_MULT,
		LASER_HEADON_SWITCH_RATE_MULT,
		LASER_ANIM_STATE,
		LASER_ANIM_STATE_ADD,
		LASER_ALPHA_MULT,
		LASER_BITMAP_R_MULT,
		LASER_BITMAP_G_MULT,
		LASER_BITMAP_B_MULT,
		LASER_GLOW_R_MULT,
		LASER_GLOW_G_MULT,
		LASER_GLOW_B_MULT,
		LIGHT_INTENSITY_MULT,
		LIGHT_RADIUS_MULT,
		LIGHT_R_MULT,
		LIGHT_G_MULT,
		LIGHT_B_MULT,
		DET_RADIUS_MULT,
		TURN_RATE_MULT,
		SPAWN_RATE_MULT,
		SPAWN_COUNT_MULT,
		NUM_VALUES
	};

	enum class WeaponHitCurveOutputs {
		DAMAGE_MULT,
		HULL_DAMAGE_MULT,
		SHIELD_DAMAGE_MULT,
		SUBSYS_DAMAGE_MULT,
		MASS_MULT,
		NUM_VALUES
	};

	enum class BeamCurveOutputs {
		BEAM_WIDTH_MULT,
		BEAM_ALPHA_MULT,
		BEAM_ANIM_STATE,
		GLOW_RADIUS_MULT,
		GLOW_ALPHA_MULT,
		GLOW_ANIM_STATE,
		END_POSITION_BY_VELOCITY,
		NUM_VALUES
	};

	enum class BeamHitCurveOutputs {
		DAMAGE_MULT,
		HULL_DAMAGE_MULT,
		SHIELD_DAMAGE_MULT,
		SUBSYS_DAMAGE_MULT,
		MASS_MULT,
		NUM_VALUES
	};

	// (the weapon, the object it hit, the cosine of the impact angle)
	using weapon_hit_host = std::tuple<const weapon&, const object&, float>;
	using beam_hit_host = std::tuple<const beam&, const object&>;

	static inline const auto weapon_launch_modular_curves_definition =
	    make_modular_curves_definition<WeaponLaunchCurveData, WeaponLaunchCurveOutputs,
	                                   static_cast<size_t>(WeaponLaunchCurveOutputs::NUM_VALUES)>(
	        std::array<std::pair<const char*, WeaponLaunchCurveOutputs>, 8>{{
	            {"Fire Wait Mult", WeaponLaunchCurveOutputs::FIRE_WAIT_MULT},
	            {"Shots Mult", WeaponLaunchCurveOutputs::SHOTS_MULT},
	            {"Burst Shots Mult", WeaponLaunchCurveOutputs::BURST_SHOTS_MULT},
	            {"Burst Delay Mult", WeaponLaunchCurveOutputs::BURST_DELAY_MULT},
	            {"Velocity Mult", WeaponLaunchCurveOutputs::VELOCITY_MULT},
	            {"Life Mult", WeaponLaunchCurveOutputs::LIFE_MULT},
	            {"Failure Rate Mult", WeaponLaunchCurveOutputs::FAILURE_RATE_MULT},
	            {"FoF Mult", WeaponLaunchCurveOutputs::FOF_MULT},
	        }},
	        weapon_curve_inputs::launch_inputs());

	static inline const auto weapon_modular_curves_definition =
	    make_modular_curves_definition<weapon, WeaponCurveOutputs, static_cast<size_t>(WeaponCurveOutputs::NUM_VALUES)>(
	        std::array<std::pair<const char*, WeaponCurveOutputs>, 27>{{
	            {"Laser Length Mult", WeaponCurveOutputs::LASER_LENGTH_MULT},
	            {"Laser Radius Mult", WeaponCurveOutputs::LASER_RADIUS_MULT},
	            {"Laser Head Radius Mult", WeaponCurveOutputs::LASER_HEAD_RADIUS_MULT},
	            {"Laser Tail Radius Mult", WeaponCurveOutputs::LASER_TAIL_RADIUS_MULT},
	            {"Laser Offset X Mult", WeaponCurveOutputs::LASER_OFFSET_X_MULT},
	            {"Laser Offset Y Mult", WeaponCurveOutputs::LASER_OFFSET_Y_MULT},
	            {"Laser Offset Z Mult", WeaponCurveOutputs::LASER_OFFSET_Z_MULT},
	            {"Laser Headon Transition Angle Mult", WeaponCurveOutputs::LASER_HEADON_SWITCH_ANG_MULT},
	            {"Laser Headon Transition Rate Mult", WeaponCurveOutputs::LASER_HEADON_SWITCH_RATE_MULT},
	            {"Laser Animation State", WeaponCurveOutputs::LASER_ANIM_STATE},
	            {"Laser Animation State Add", WeaponCurveOutputs::LASER_ANIM_STATE_ADD},
	            {"Laser Alpha Mult", WeaponCurveOutputs::LASER_ALPHA_MULT},
	            {"Laser Bitmap R Mult", WeaponCurveOutputs::LASER_BITMAP_R_MULT},
	            {"Laser Bitmap G Mult", WeaponCurveOutputs::LASER_BITMAP_G_MULT},
	            {"Laser Bitmap B Mult", WeaponCurveOutputs::LASER_BITMAP_B_MULT},
	            {"Laser Glow R Mult", WeaponCurveOutputs::LASER_GLOW_R_MULT},
	            {"Laser Glow G Mult", WeaponCurveOutputs::LASER_GLOW_G_MULT},
	            {"Laser Glow B Mult", WeaponCurveOutputs::LASER_GLOW_B_MULT},
	            {"Light Intensity Mult", WeaponCurveOutputs::LIGHT_INTENSITY_MULT},
	            {"Light Radius Mult", WeaponCurveOutputs::LIGHT_RADIUS_MULT},
	            {"Light R Mult", WeaponCurveOutputs::LIGHT_R_MULT},
	            {"Light G Mult", WeaponCurveOutputs::LIGHT_G_MULT},
	            {"Light B Mult", WeaponCurveOutputs::LIGHT_B_MULT},
	            {"Detonation Radius Mult", WeaponCurveOutputs::DET_RADIUS_MULT},
	            {"Turn Rate Mult", WeaponCurveOutputs::TURN_RATE_MULT},
	            {"Child Spawn Rate Mult", WeaponCurveOutputs::SPAWN_RATE_MULT},
	            {"Child Spawn Count Mult", WeaponCurveOutputs::SPAWN_COUNT_MULT},
	        }},
	        weapon_curve_inputs::weapon_inputs());

	static inline const auto weapon_hit_modular_curves_definition =
	    make_modular_curves_definition<weapon_hit_host, WeaponHitCurveOutputs,
	                                   static_cast<size_t>(WeaponHitCurveOutputs::NUM_VALUES)>(
	        std::array<std::pair<const char*, WeaponHitCurveOutputs>, 5>{{
	            {"Damage Mult", WeaponHitCurveOutputs::DAMAGE_MULT},
	            {"Hull Damage Mult", WeaponHitCurveOutputs::HULL_DAMAGE_MULT},
	            {"Shield Damage Mult", WeaponHitCurveOutputs::SHIELD_DAMAGE_MULT},
	            {"Subsystem Damage Mult", WeaponHitCurveOutputs::SUBSYS_DAMAGE_MULT},
	            {"Mass Mult", WeaponHitCurveOutputs::MASS_MULT},
	        }},
	        std::tuple_cat(modular_curves_on_element<0>(weapon_curve_inputs::weapon_inputs()),
	                       weapon_curve_inputs::hit_target_inputs(),
	                       std::make_tuple(modular_input("Dot", modular_curves_self_input<2>{}))));

	static inline const auto beam_modular_curves_definition =
	    make_modular_curves_definition<beam, BeamCurveOutputs, static_cast<size_t>(BeamCurveOutputs::NUM_VALUES)>(
	        std::array<std::pair<const char*, BeamCurveOutputs>, 7>{{
	            {"Beam Width Mult", BeamCurveOutputs::BEAM_WIDTH_MULT},
	            {"Beam Alpha Mult", BeamCurveOutputs::BEAM_ALPHA_MULT},
	            {"Beam Anim State", BeamCurveOutputs::BEAM_ANIM_STATE},
	            {"Muzzle Glow Radius Mult", BeamCurveOutputs::GLOW_RADIUS_MULT},
	            {"Muzzle Glow Alpha Mult", BeamCurveOutputs::GLOW_ALPHA_MULT},
	            {"Muzzle Glow Anim State", BeamCurveOutputs::GLOW_ANIM_STATE},
	            {"Move End Position by Target Velocity", BeamCurveOutputs::END_POSITION_BY_VELOCITY},
	        }},
	        weapon_curve_inputs::beam_inputs());

	static inline const auto beam_hit_modular_curves_definition =
	    make_modular_curves_definition<beam_hit_host, BeamHitCurveOutputs,
	                                   static_cast<size_t>(BeamHitCurveOutputs::NUM_VALUES)>(
	        std::array<std::pair<const char*, BeamHitCurveOutputs>, 5>{{
	            {"Damage Mult", BeamHitCurveOutputs::DAMAGE_MULT},
	            {"Hull Damage Mult", BeamHitCurveOutputs::HULL_DAMAGE_MULT},
	            {"Shield Damage Mult", BeamHitCurveOutputs::SHIELD_DAMAGE_MULT},
	            {"Subsystem Damage Mult", BeamHitCurveOutputs::SUBSYS_DAMAGE_MULT},
	            {"Mass Mult", BeamHitCurveOutputs::MASS_MULT},
	        }},
	        std::tuple_cat(modular_curves_on_element<0>(weapon_curve_inputs::beam_inputs()),
	                       weapon_curve_inputs::hit_target_inputs()));

	enum class LR_Objecttypes { LRO_SHIPS, LRO_WEAPONS };
	enum class LockRestrictionType { TYPE, CLASS, SPECIES, IFF };
	enum class HomingAcquisitionType { CLOSEST, RANDOM };
	enum class InFlightSoundType { TARGETED, UNTARGETED, ALWAYS };

	struct spawn_weapon_info {
		short spawn_wep_index = -1; // while loading: an index into Spawn_names
		short spawn_count = 10;
		float spawn_angle = 180.0f;
		float spawn_min_angle = 0.0f;
		float spawn_interval = -1.0f;
		// Seconds of flight before interval spawning starts; kept so the lifetime total can be
		// worked out again after a modifying entry.
		float spawn_interval_delay = -1.0f;
		float spawn_chance = 1.0f;
		ParticleEffectHandle spawn_effect;
		bool spawn_aimed = false;
		float spawn_aim_lead = 0.0f;
	};
	struct beam_weapon_section_info {
		float width = 1.0f;
		float flicker = 0.1f;
		float z_add = 0.0f;
		float tile_factor = 1.0f;
		int tile_type = 0;
		float translation = 0.0f;
		generic_anim texture;
	};

	weapon_info();

	// Names and selection screen.
	char name[NAME_LENGTH] = {};
	TQX_string display_name;
	char title[48] = {};
	TQX_string desc;
	char altSubsysName[NAME_LENGTH] = {};
	char qmfbitmap_name[NAME_LENGTH] = {};
	int model_num = -1;
	char external_model_name[NAME_LENGTH] = {};
	int external_model_num = -1;
	TQX_string tech_desc;
	char tech_anim_filename[NAME_LENGTH] = {};
	char tech_title[NAME_LENGTH] = {};
	char tech_model[NAME_LENGTH] = {};
	int hud_target_lod = -1;
	int num_detail_levels = -1;
	int detail_distance[MAX_WEAPON_DETAIL_LEVELS] = {-1, -1, -1, -1, -1, -1, -1, -1};
	// WP_LASER (0) for primaries, WP_MISSILE (1), WP_BEAM (2); -1 until the table says.
	int subtype = WP_UNUSED;
	int render_type = WRT_NONE;
	vec3d closeup_pos = vmd_zero_vector;
	float closeup_zoom = 1.0f;
	std::optional<vec3d> icon_closeup_pos;
	std::optional<float> icon_closeup_zoom;
	char hud_filename[NAME_LENGTH] = {};
	int hud_image_index = -1;
	char icon_filename[NAME_LENGTH] = {};
	char anim_filename[NAME_LENGTH] = {};
	int selection_effect = 2;
	color vt2_effect_grid_color{};
	color vt2_effect_scanline_color{};
	color vt2_effect_wireframe_color{};
	int vt2_effect_grid_density = 7;

	// Look.
	generic_anim laser_bitmap, laser_headon_bitmap, laser_glow_bitmap, laser_glow_headon_bitmap;
	float laser_headon_switch_rate = 2.0f;
	float laser_headon_switch_ang = -1.0f;
	// A laser's drawn length and head radius; the length may scale with the frame time.
	float laser_length = 10.0f;
	bool laser_length_by_frametime = false;
	vec3d bitmap_color = vm_vec_new(255.0f, 255.0f, 255.0f);
	color laser_color_1{};
	color laser_color_2{};
	float laser_head_radius = 1.0f;
	float laser_tail_radius = 1.0f;
	float laser_glow_length_scale = 2.0f;
	float laser_glow_head_scale = 2.3f;
	float laser_glow_tail_scale = 2.3f;
	float laser_min_pixel_size = 0.0f;
	vec3d laser_pos_offset = vmd_zero_vector;
	float collision_radius_override = -1.0f;
	// Whether light_color was given; a laser without one lights in its own colour.
	bool light_color_set = false;
	hdr_color light_color;
	float light_radius = -1.0f;
	float alpha_max = 1.0f, alpha_min = 0.0f, alpha_cycle = 0.0f;
	float thruster_glow_factor = 1.0f;
	generic_anim thruster_flame;
	generic_anim thruster_glow;
	float weapon_submodel_rotate_accell = 10.0f;
	float weapon_submodel_rotate_vel = 0.0f;

	// Flight.
	float max_speed = 10.0f;
	// Seconds until the weapon reaches its full speed; 0 or less: at once.
	float acceleration_time = 0.0f;
	float vel_inherit_amount = 1.0f;
	float free_flight_time = 0.0f;
	float free_flight_speed_factor = 0.25f;
	float gravity_const = 0.0f;
	float mass = 1.0f;
	float lifetime = 1.0f; // seconds
	float life_min = -1.0f;
	float life_max = -1.0f;
	float lifetime_variation_factor_when_child = 0.2f;
	float turn_time = 1.0f;
	float turn_accel_time = 0.0f;
	float fov = 0.0f;
	float seeker_strength = 1.0f;
	float target_lead_scaler = 0.0f;

	// Firing.
	float fire_wait = 1.0f;
	float max_delay = 0.0f, min_delay = 0.0f;
	float energy_consumed = 0.0f;
	int shots = 1;
	int cycle_multishot = 1;
	FiringPattern firing_pattern = FiringPattern::STANDARD;
	int burst_shots = 0;
	float burst_delay = 1.0f;
	flagset<Weapon::Burst_Flags> burst_flags;
	float recoil_modifier = 1.0f, shudder_modifier = 1.0f;
	float autoaim_fov = 0.0f;
	flagset<Object::Aiming_Flags> aiming_flags;
	float minimum_convergence_distance = 0.0f;
	float convergence_distance = 100.0f;
	float weapon_range = 1000000000.0f;
	float weapon_min_range = 0.0f;
	float optimum_range = 0.0f;
	// Seconds per rearm step; the table gives the reciprocal.
	float rearm_rate = 1.0f;
	bool disallow_rearm = false;
	int reloaded_per_batch = -1;
	float cargo_size = 1.0f;
	float failure_rate = 0.0f;
	TQX_string failure_sub_name;
	int failure_sub = -1;
	// The secondary fires while the trigger is held, not once per press.
	bool trigger_lock = false;

	// Damage.
	float damage = 0.0f;
	float damage_time = -1.0f;
	float atten_damage = -1.0f;
	// Damage factor for a grazing (min) and a square (max) hit.
	float damage_incidence_max = 1.0f;
	float damage_incidence_min = 1.0f;
	int damage_type_idx = -1;
	int damage_type_idx_sav = -1;
	// Index into Armor_types; -1 for none.
	int armor_type_idx = -1;
	float armor_factor = 1.0f, shield_factor = 1.0f, subsystem_factor = 1.0f;
	shockwave_create_info shockwave;
	shockwave_create_info dinky_shockwave;
	int weapon_hitpoints = 0;
	float emp_intensity = 300.0f, emp_time = 10.0f;
	float weapon_reduce = 10.0f, afterburner_reduce = 10.0f;
	float vamp_regen = 1.0f;
	float tag_time = -1.0f;
	int tag_level = -1;
	// The decal a hull hit leaves.
	decals::creation_info impact_decal;
	float shield_impact_effect_radius = -1.0f;
	float shield_impact_explosion_radius = -1.0f;
	float lssm_stage5_vel = 0.0f;

	// Arming, detonation, proximity, mines, flak.
	fix arm_time = 0;
	float arm_dist = 0.0f, arm_radius = 0.0f;
	float det_range = 0.0f, det_radius = 0.0f;
	float proximity_radius = 0.0f;
	TQX_vector<int> proximity_iff, proximity_species, proximity_type, proximity_class;
	ubyte proximity_relation_mask = 0;
	float proximity_detonate_chance = 1.0f;
	float proximity_stealth_multiplier = 1.0f;
	float mine_sensors_range = -1.0f, mine_targetable_range = -1.0f;
	float mine_chase_duration = 0.0f;
	bool mine_detonates_on_chase_timeout = true;
	float mine_chase_cooldown = 5.0f;
	float flak_detonation_accuracy = 65.0f;
	float flak_targeting_accuracy = 60.0f;
	float untargeted_flak_range_penalty = 20.0f;

	// Homing and locks.
	int target_restrict = 0;
	LR_Objecttypes target_restrict_objecttypes = LR_Objecttypes::LRO_SHIPS;
	bool multi_lock = false;
	int max_seeking = 1;
	int max_seekers_per_target = 1;
	TQX_vector<std::pair<LockRestrictionType, int>> ship_restrict;
	TQX_vector<std::pair<LockRestrictionType, TQX_string>> ship_restrict_strings;
	bool launch_reset_locks = false;
	HomingAcquisitionType auto_target_method = HomingAcquisitionType::CLOSEST;
	float min_lock_time = 0.0f;
	int lock_pixels_per_sec = 50, catchup_pixels_per_sec = 50, catchup_pixel_penalty = 50;
	float lock_fov = 0.85f;

	// Spawning, swarm, corkscrew.
	bool pierce_objects = false;
	bool spawn_children_on_pierce = false;
	int num_spawn_weapons_defined = 0;
	// The most sub-weapons the weapon can spawn over its lifetime.
	int maximum_children_spawned = 0;
	spawn_weapon_info spawn_info[MAX_SPAWN_TYPES_PER_WEAPON];
	short swarm_count = -1;
	int SwarmWait = 150;
	int cs_num_fired = 4;
	float cs_radius = 1.25f;
	float cs_twist = 5.0f;
	bool cs_crotate = true;
	int cs_delay = 30;
	bool cs_random_angle = false;
	float cs_angle = 0.0f;

	// Sounds.
	gamesnd_id pre_launch_snd, launch_snd, cockpit_launch_snd, impact_snd, disarmed_impact_snd, shield_impact_snd,
	    flyby_snd, ambient_snd, start_firing_snd, loop_firing_snd, linked_loop_firing_snd, end_firing_snd,
	    hud_tracking_snd, hud_locked_snd, hud_in_flight_snd;
	int pre_launch_snd_min_interval = 0;
	InFlightSoundType in_flight_play_type = InFlightSoundType::TARGETED;

	// Countermeasures.
	float cm_aspect_effectiveness = 1.0f, cm_heat_effectiveness = 1.0f;
	float cm_effective_rad = 300.0f;
	float cm_detonation_rad = 40.0f;
	// Launch direction in the launching ship's frame, speed and random spread (m/s).
	vec3d cm_launch_vec = vmd_zero_vector;
	float cm_launch_speed = 0.0f;
	float cm_launch_variance = 0.0f;
	// Milliseconds between the countermeasure's own homing checks; 0 or less: global frames only.
	int cmeasure_timer_interval = 0;
	int cmeasure_firewait = 333;
	bool cmeasure_use_firewait = false;
	// AI waits firewait times these after a failed or successful decoy try; a negative failure
	// factor means firewait plus a pause that grows with the AI's chance.
	float cmeasure_failure_delay_multiplier_ai = -1.0f;
	float cmeasure_success_delay_multiplier_ai = 2.0f;

	// AI, scoring, substitution.
	int num_targeting_priorities = 0;
	int targeting_priorities[MAX_TARGET_PRIORITIES];
	int score = 0;
	size_t num_substitution_patterns = 0;
	int weapon_substitution_pattern[MAX_SUBSTITUTION_PATTERNS];
	char weapon_substitution_pattern_names[MAX_SUBSTITUTION_PATTERNS][NAME_LENGTH] = {};
	TQX_map<TQX_string, TQX_string> custom_data;

	// Where an omni beam starts and ends, and what it turns about.
	enum class Type5BeamPos { RANDOM_OUTSIDE = 0, RANDOM_INSIDE, CENTER, SAME_RANDOM };
	enum class Type5BeamRotAxis { STARTPOS_OFFSET = 0, ENDPOS_OFFSET, STARTPOS_NO_OFFSET, ENDPOS_NO_OFFSET, CENTER, UNSPECIFIED };
	struct type5_beam_info {
		bool no_translate = true;
		Type5BeamPos start_pos = Type5BeamPos::CENTER;
		Type5BeamPos end_pos = Type5BeamPos::SAME_RANDOM;
		vec3d start_pos_offset = vmd_zero_vector;
		vec3d end_pos_offset = vmd_zero_vector;
		vec3d start_pos_rand = vmd_zero_vector;
		vec3d end_pos_rand = vmd_zero_vector;
		int slash_pos_curve_idx = -1;
		bool target_orient_positions = false;
		bool target_scale_positions = false;
		float continuous_rot = 0.0f; // radians per second
		int rot_curve_idx = -1;
		Type5BeamRotAxis continuous_rot_axis = Type5BeamRotAxis::UNSPECIFIED;
		float per_burst_rot = 0.0f;
		Type5BeamRotAxis per_burst_rot_axis = Type5BeamRotAxis::UNSPECIFIED;
		TQX_vector<float> burst_rot_pattern;
		Type5BeamRotAxis burst_rot_axis = Type5BeamRotAxis::UNSPECIFIED;
	};

	struct beam_weapon_info {
		BeamType beam_type = BeamType::DIRECT_FIRE;
		int beam_shots = 1;
		float beam_initial_width = 1.0f;
		float beam_shrink_factor = 0.0f;
		float beam_shrink_pct = 0.0f;
		float beam_grow_factor = 0.0f;
		float beam_grow_pct = 0.0f;
		// Per team, five miss factors by skill level.
		TQX_map<int, std::array<float, 5>> beam_iff_miss_factor;
		gamesnd_id beam_loop_sound;
		gamesnd_id beam_warmup_sound;
		gamesnd_id beam_warmdown_sound;
		ParticleEffectHandle beam_muzzle_effect;
		generic_anim beam_glow; // the muzzle glow, loaded with the weapon's other bitmaps
		float glow_length = 0.0f;
		bool directional_glow = false;
		bool beam_light_flicker = true;
		bool beam_light_as_multiplier = true;
		type5_beam_info t5info;
		float beam_life = -1.0f;
		int beam_warmup = -1;   // milliseconds
		int beam_warmdown = -1; // milliseconds
		float beam_muzzle_radius = 0.0f;
		int beam_num_sections = 0;
		beam_weapon_section_info sections[MAX_BEAM_SECTIONS];
		float range = 30000.0f;
		float damage_threshold = 1.0f;
		float beam_width = -1.0f;
		flagset<Weapon::Beam_Info_Flags> flags;
	} b_info;

	// Live-weapon settings: trails, fields of fire, electronics, subspace jumps and impact
	// effects. Classes the table leaves silent keep these defaults.
	trail_info tr_info;
	float field_of_fire = 0.0f; // degrees
	float max_fof_spread = 0.0f;
	float fof_spread_rate = 0.0f, fof_reset_rate = 0.0f;
	// Index of the subspace strike the weapon calls; -1 for none.
	int SSM_index = -1;
	animation::ModelAnimationSet animations;
	TQX_vector<custom_string> custom_strings;
	bool cm_kill_single = false;
	int elec_time = 8000; // milliseconds
	float elec_eng_mult = 1.0f, elec_weap_mult = 1.0f, elec_beam_mult = 1.0f, elec_sensors_mult = 1.0f;
	int elec_randomness = 2000; // milliseconds
	int elec_use_new_style = 0;
	int lssm_warpout_delay = 0, lssm_warpin_delay = 0; // milliseconds
	float lssm_warpin_radius = 0.0f, lssm_lock_range = 1000000.0f;
	int lssm_warpeffect = 0;
	ParticleEffectHandle impact_weapon_expl_effect, dinky_impact_weapon_expl_effect;
	ParticleEffectHandle piercing_impact_effect, piercing_impact_secondary_effect;
	ParticleEffectHandle flash_impact_weapon_expl_effect;
	ParticleEffectHandle muzzle_effect; // played at the gun when the weapon fires
	struct ConditionalImpact {
		ParticleEffectHandle effect;
		std::optional<ParticleEffectHandle> pokethrough_effect;
		util::ParsedRandomRange<float> min_health_threshold{util::UniformFloatRange(0.0f)}, max_health_threshold{util::UniformFloatRange(1.0f)};
		util::ParsedRandomRange<float> min_damage_hits_ratio{util::UniformFloatRange(0.0f)},
		    max_damage_hits_ratio{util::UniformFloatRange(1.0e9f)};
		util::ParsedRandomRange<float> min_angle_threshold{util::UniformFloatRange(0.0f)},
		    max_angle_threshold{util::UniformFloatRange(180.0f)};
		float laser_pokethrough_threshold = 1.0e9f;
		bool dinky = false;
		bool disable_if_player_parent = false;
		bool disable_on_subsys_passthrough = false;
		bool disable_main_on_pokethrough = false;
	};
	// Keyed by an armor type index or a special condition (ImpactCondition).
	std::map<ImpactCondition, TQX_vector<ConditionalImpact>> conditional_impacts;
	std::unordered_map<int, ParticleEffectHandle> state_effects; // by WeaponState value
	TQX_vector<ParticleEffectHandle> particle_spewers;

	flagset<Weapon::Info_Flags> wi_flags;

	modular_curves_set_for<decltype(weapon_launch_modular_curves_definition)> weapon_launch_curves =
	    weapon_launch_modular_curves_definition.make_modular_curve_set();
	modular_curves_set_for<decltype(weapon_modular_curves_definition)> weapon_curves =
	    weapon_modular_curves_definition.make_modular_curve_set();
	modular_curves_set_for<decltype(weapon_hit_modular_curves_definition)> weapon_hit_curves =
	    weapon_hit_modular_curves_definition.make_modular_curve_set();
	modular_curves_set_for<decltype(beam_modular_curves_definition)> beam_curves =
	    beam_modular_curves_definition.make_modular_curve_set();
	modular_curves_set_for<decltype(beam_hit_modular_curves_definition)> beam_hit_curves =
	    beam_hit_modular_curves_definition.make_modular_curve_set();

	// Clears the lifetime, hit and beam sets and takes the game-setting defaults.
	void reset();

	// Started on every weapon of the class when it is created.
	actions::ProgramSet on_create_program;

	bool is_homing() const;
	bool is_locked_homing() const;
	bool is_mine() const { return wi_flags[Weapon::Info_Flags::Mine]; }
	bool is_primary() const { return subtype == WP_LASER || subtype == WP_BEAM; }
	bool is_secondary() const { return subtype == WP_MISSILE; }
	bool is_beam() const { return subtype == WP_BEAM || wi_flags[Weapon::Info_Flags::Beam]; }
	bool is_non_beam_primary() const { return subtype == WP_LASER && !wi_flags[Weapon::Info_Flags::Beam]; }
	bool hurts_big_ships() const;
	bool has_display_name() const { return wi_flags[Weapon::Info_Flags::Has_display_name]; }
	const char* get_display_name() const { return has_display_name() ? display_name.c_str() : name; }
};

// Reads the curve keys of a weapon class's table entry at the current position.
void parse_weapon_curves(weapon_info* wip);

extern weapon Weapons[MAX_WEAPONS];
extern int Num_weapons;
// Frames left in which homing weapons test new countermeasures.
extern int Cmeasures_homing_check;

void weapon_delete(object* objp);
void weapon_process_pre(object* objp, float frametime);
void weapon_process_post(object* objp, float frametime);
// Homing weapons consider the countermeasures launched this frame.
void find_homing_object_cmeasures(const TQX_vector<object*>& cmeasure_list);
void beam_move_all_pre();
void beam_move_all_post();
void shockwave_delete(const object* objp);

// The class whose name matches without regard to case, else -1.
int weapon_info_lookup(const char* name);
int weapon_info_size();
int weapon_get_max_missile_seekers(const weapon_info* wip);

// ---- Weapon table (weapons.tbl and *-wep.tbm) -------------------------------------------------

extern bool Weapons_inited;
extern TQX_vector<TQX_string> Spawn_names;
extern TQX_vector<TQX_string> Removed_weapons;
extern char Default_cmeasure_name[NAME_LENGTH];
extern int Default_cmeasure_index;
extern int First_secondary_index;
extern TQX_vector<int> Player_weapon_precedence;
extern TQX_vector<TQX_string> Player_weapon_precedence_names;

void parse_weaponstbl(const char* filename);
int parse_weapon(int subtype, bool replace, const char* filename);
void parse_shockwave_info(shockwave_create_info* sci, const char* pre_char);
void parse_wi_flags(weapon_info* weaponp);
void weapon_do_post_parse();
// Proximity filters by ship type and class; runs once the ship table is in.
void weapon_post_ship_init();
void weapon_close();
// Rebuilds the name index after the classes change.
void weapon_build_name_index();
// Older tables tuned a few classes around a mass value the physics replaces by 100. Empty unless
// a game's data asks for it.
struct legacy_mass_override {
	TQX_string class_name;
	float table_value;
};
extern TQX_vector<legacy_mass_override> Legacy_mass_overrides;
// Classes that count as dogfight variants by name.
extern TQX_vector<TQX_string> Retail_dogfight_weapons;
// The weapon flag a target priority group names, or -1.
int weapon_target_priority_flag_lookup(const char* name);

// The laser's current colour, cycling between the class's two colours over its life.
void weapon_get_laser_color(color* c, object* objp);

// ---- Pool ---------------------------------------------------------------------------------------

extern int Weapons_created;
void weapon_mark_as_used(int weapon_type);
bool weapon_used(int weapon_type);
void weapon_page_in_one(weapon_info* wip, bool load_graphics);
// Loads one class and every class it can bring into play; false for a type outside the table.
bool weapon_page_in(int weapon_type);
void weapons_page_in_cheats();

// ---- Creation -----------------------------------------------------------------------------------

// Fires one projectile of weapon_type (which may be substituted or fail); returns its object number,
// -1 when nothing was fired. A null orient is the identity; parent_obj -1 for none.
int weapon_create(const vec3d* pos, const matrix* orient, int weapon_type, int parent_obj, int group_id = -1,
                  bool is_locked = false, bool is_spawned = false, ship_weapon* src_swp = nullptr,
                  int src_pbank = -1, int src_sbank = -1, const WeaponLaunchCurveData& launch_curve_data = {});
// Ids 0..255 shared by the weapons of one volley.
int weapon_create_group_id();
void weapon_set_tracking_info(int weapon_objnum, int parent_objnum, int target_objnum, int target_is_locked = 0,
                              ship_subsys* target_subsys = nullptr);
// Whether this shot is replaced, and by which class (-1: nothing is fired).
std::pair<bool, int> get_weapon_substitution_tuple(int weapon_info_index, ship_weapon* swp, int pbank, int sbank,
                                                   ship* shipp_to_check);
uint64_t* get_pointer_to_weapon_fire_pattern_index(ship_weapon* ship_weapon_p, int swp_pbank, int swp_sbank);

// ---- Flight -------------------------------------------------------------------------------------

extern int Weapon_flyby_sound_enabled;
extern TIMESTAMP Weapon_flyby_sound_timer;
void weapon_detonate(object* objp);
void detonate_nearby_missiles(object* killer_objp, object* missile_objp);
void weapon_maybe_play_warning(weapon* wp);
void weapon_maybe_play_flyby_sound(object* weapon_objp, weapon* wp);
void weapon_update_state(weapon* wp);
void weapon_set_state(const weapon_info* wip, weapon* wp, WeaponState state);

// ---- Homing, proximity, local subspace jumps ----------------------------------------------------

bool weapon_has_homing_object(const weapon* wp);
// Every component within float epsilon of zero.
bool vec_is_null(const vec3d* v);
void weapon_do_homing_behavior(object* obj, float frame_time);
void weapon_home(object* obj, int num, float frame_time);
void find_homing_object(object* weapon_objp, int wp_num);
void find_homing_object_by_sig(object* weapon_objp, int sig);
bool weapon_target_satisfies_lock_restrictions(const weapon_info* wip, const object* target);
bool weapon_multilock_can_lock_on_target(const object* shooter, const object* target_objp,
                                         const weapon_info* wip, float* out_dot = nullptr, bool checkWeapons = false);
bool weapon_secondary_world_pos_in_range(const object* shooter, const weapon_info* wip, const vec3d* target_world_pos);
bool weapon_multilock_can_lock_on_subsys(const object* shooter, const object* target, ship_subsys* target_subsys,
                                         const weapon_info* wip, float* out_dot = nullptr);
// A class players may fly with, picked at random; -1 when there is none.
int weapon_get_random_player_usable_weapon();
// Stops the in-flight sounds of live weapons; the weapon frame starts them again.
void pause_in_flight_sounds();
// Proximity fuses and mines; true when the weapon detonated or ended this frame.
bool weapon_maybe_proximity_detonate(object* obj, weapon* wp, const weapon_info* wip);
// The repeatable proximity roll of one weapon at this moment, in [0, 1).
float weapon_proximity_roll(const object* obj);
void weapon_process_lssm(object* obj, weapon* wp, const weapon_info* wip);

// ---- Impact and area damage ---------------------------------------------------------------------

extern TIMESTAMP Weapon_impact_timer;
// The weapon's own impact on impacted_obj (null: a burst in open space); true when it was armed.
bool weapon_hit(object* weapon_obj, object* impacted_obj, const vec3d* hitpos, int quadrant = -1);
bool weapon_armed(const weapon* wp, bool hit_target);
void weapon_hit_do_sound(const object* hit_obj, const weapon_info* wip, const vec3d* hitpos, bool is_armed,
                         int quadrant);
void weapon_play_impact_sound(const weapon_info* wip, const vec3d* hitpos, bool is_armed);
void weapon_do_electronics_effect(const object* ship_objp, const vec3d* blast_pos, int wi_index);
void shield_impact_explosion(const vec3d& hitpos, const vec3d& hitdir, const object* objp, const object* weapon_objp,
                             float radius, ParticleEffectHandle handle);
// Falloff of a blast: 0 with damage and blast set when the object is in reach, -1 when not.
int weapon_area_calc_damage(const object* objp, const vec3d* pos, float inner_rad, float outer_rad, float max_blast,
                            float max_damage, float* blast, float* damage, float limit);
void weapon_area_apply_blast(object* objp, const vec3d* blast_pos, float blast, bool make_shockwave);
void weapon_do_area_effect(object* wobjp, const shockwave_create_info* sci, const vec3d* pos, object* impacted_obj);
// The scale of the class's damage against this target (lock arming and big-ship rules).
float weapon_get_damage_scale(const weapon_info* wip, const object* wep, const object* target);

// The health fraction and the damage-to-health ratio one condition is tested with; defined for
// drained and empty parts.
std::pair<float, float> conditional_impact_fractions(const ConditionData& entry);
// Plays the weapon class's impact effects whose condition matches one of the filled slots.
void maybe_play_conditional_impacts(const ImpactConditions& impact_data, const object* weapon_objp,
                                    const object* impacted_objp, bool armed_weapon, int submodel,
                                    const vec3d* hitpos, const vec3d* local_hitpos = nullptr,
                                    const vec3d* hit_normal = nullptr);

void weapon_init();

// ---- Artillery strike references ----------------------------------------------------------------

// A strike named or numbered by a weapon entry, held with its place in the table until the
// strike table is in.
struct delayed_ssm_data {
	TQX_string filename;
	int linenum = 0;
	TQX_string ssm_entry;
};
struct delayed_ssm_index_data {
	TQX_string filename;
	int linenum = 0;
};
extern TQX_unordered_map<TQX_string, delayed_ssm_data> Delayed_SSM_data;
extern TQX_vector<TQX_string> Delayed_SSM_names;
extern TQX_unordered_map<TQX_string, delayed_ssm_index_data> Delayed_SSM_indices_data;
extern TQX_vector<TQX_string> Delayed_SSM_indices;
// Turns the held strike names into strike types and checks the held numbers; run once the strike
// table is read.
void validate_SSM_entries();

// ---- Special weapons and bitmaps, least until they land -----------------------------------------------------

void weapon_load_bitmaps(int weapon_index);
void weapon_release_bitmaps();
void spawn_child_weapons(object* objp, int spawn_index_override = -1);
void emp_apply(const vec3d* pos, float inner_radius, float outer_radius, float emp_intensity, float emp_time,
               bool use_emp_time_for_capship_turrets = false);
void cscrew_level_init();
void emp_level_init();
int cscrew_create(object* objp);
void cscrew_delete(int index);
void cscrew_process_pre(object* objp);
void cscrew_process_post(object* objp);

// ---- Drawing weapons --------------------------------------------------------------------------

class model_draw_list;

extern int Weapons_rendered; // "NumWeaponsRend"
void weapon_render(object* obj, model_draw_list* scene);
// Draws a laser's head-on bitmap by how squarely the eye sees the bolt; returns the share (0..1)
// left to its side bitmap.
float weapon_render_headon_bitmap(object* wep_objp, const vec3d* headp, const vec3d* tailp, float switch_ang,
                                  float switch_rate, int bitmap, float width1, float width2, int r, int g, int b);
void shockwave_render(const object* objp, model_draw_list* scene);
// ---- Weapon images per mission -----------------------------------------------------------------

// One mark per class: above 0 once the class's images are loaded for this mission.
extern TQX_vector<int> used_weapons;
// Loads the class's images (once) and marks it used.
void weapon_load_bitmaps(int weapon_index);
// Releases the images of every class not marked used; "-loadallweps" keeps them all.
void weapon_release_bitmaps();
bool weapon_is_used(int weapon_index);

// ---- Weapon statistics and the "-weaponspew" report ----------------------------------------------

#include <variant>

#include "cmdline/cmdline.h"

using weapon_stat_value = std::variant<float, bool, TQX_string>;
using weapon_stats = TQX_map<TQX_string, weapon_stat_value>;
weapon_stats weapon_get_stats(const weapon_info* wip);
TQX_string weapon_get_stats_text(const weapon_info* wip);
// Writes the report to the debug log; NONE writes nothing.
void weapon_spew_stats(WeaponSpewType type);
// Cuts the text at its first ".0" ("2.0" becomes "2").
void strip_trailing_zero(char* str);
