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

#define MAX_WEAPONS 3000

#define WRT_NONE 0
#define WRT_LASER 1
#define WRT_MODEL 2

#define WP_LASER 0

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
	Dead_in_water,
	Destroyed_by_weapon,
	Begun_detonation,
	No_homing,
	NUM_VALUES
};
enum class Info_Flags {
	Cmeasure,
	Player_allowed,
	Turns,
	Homing,
	No_radius_doubling,
	Bomb,
	Pierce_shields,
	// Homes on a target locked before launch.
	Locked_homing,
	NUM_VALUES
};
} // namespace Weapon

struct weapon {
	int objnum = -1;
	WeaponState weapon_state = WeaponState::INVALID;
	int weapon_info_index = -1;
	int model_instance_num = -1;
	// Stamp of the countermeasure's next homing check.
	int cmeasure_timer = 0;
	int team = 0;
	int group_id = -1;
	color laser_color = color();
	flagset<Weapon::Weapon_Flags> weapon_flags;
	float weapon_max_vel = 0.0f;
	fix creation_time = 0; // mission time
	modular_curves_entry_instance modular_curves_instance;
	float lifeleft = 0.0f;
	int lssm_stage = 0;
	// Where it was fired.
	vec3d start_pos = vmd_zero_vector;
	object* homing_object = nullptr;
	// The model collision record of its last hit, for scripts.
	std::shared_ptr<const mc_info> collisionInfo;
};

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
	    modular_input("Hitpoints Fraction",
	                  modular_curves_math<ModularCurvesMathOperators::division>(current_hitpoints, max_hitpoints)),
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

// Least version of a weapon class: the values and curve sets the object layer and the curves
// read. The weapon class tables fill in the rest in place.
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

	char name[NAME_LENGTH] = {};
	int model_num = -1;
	flagset<Weapon::Info_Flags> wi_flags;
	// The most sub-weapons the weapon can spawn over its lifetime.
	int maximum_children_spawned = 0;
	// Milliseconds between the countermeasure's own homing checks; 0 or less: global frames only.
	int cmeasure_timer_interval = 0;
	float damage = 0.0f;
	int weapon_hitpoints = 0;
	float lifetime = 0.0f; // seconds
	struct beam_weapon_info {
		int beam_warmup = 0;   // milliseconds
		int beam_warmdown = 0; // milliseconds
	} b_info;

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

	void reset();

	int render_type = WRT_NONE;
	// A laser's drawn length and head radius; the length may scale with the frame time.
	float laser_length = 10.0f;
	float laser_head_radius = 1.0f;
	bool laser_length_by_frametime = false;
	float light_radius = 0.0f;
	// Whether light_color was given; a laser without one lights in its own colour.
	bool light_color_set = false;
	hdr_color light_color;
	// The secondary fires while the trigger is held, not once per press.
	bool trigger_lock = false;
	// WP_LASER (0) for primaries.
	int subtype = 0;
	float max_speed = 0.0f;
	// Started on every weapon of the class when it is created.
	actions::ProgramSet on_create_program;
	float damage_time = -1.0f;
	float atten_damage = -1.0f;
	float mass = 0.0f;
	// The decal a hull hit leaves.
	decals::creation_info impact_decal;
	float lssm_stage5_vel = 0.0f;
	// Seconds until the weapon reaches its full speed; 0 or less: at once.
	float acceleration_time = 0.0f;
	struct shockwave_info {
		float inner_rad = 0.0f;
	} shockwave;
	float shield_impact_effect_radius = -1.0f;
	float shield_impact_explosion_radius = -1.0f;
	// Damage factor for a grazing (min) and a square (max) hit.
	float damage_incidence_max = 1.0f;
	float damage_incidence_min = 1.0f;

	int damage_type_idx = -1;
	// Index into Armor_types; -1 for none.
	int armor_type_idx = -1;

	bool is_homing() const { return wi_flags[Weapon::Info_Flags::Homing]; }
	bool is_locked_homing() const { return is_homing() && wi_flags[Weapon::Info_Flags::Locked_homing]; }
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
void turret_swarm_check_validity();
void beam_move_all_pre();
void beam_move_all_post();
void shockwave_delete(const object* objp);

// The class whose name matches without regard to case, else -1.
int weapon_info_lookup(const char* name);

// The laser's current colour; the least version gives the colour last stored in the weapon.
void weapon_get_laser_color(color* c, object* objp);
// The weapon's own impact on other, at hitpos; true when it was armed. Least version: the weapon
// ends (it is flagged for deletion) and counts as armed.
bool weapon_hit(object* weapon_obj, object* other_obj, const vec3d* hitpos, int quadrant);
// The scale of the class's damage against this target (difficulty and big-ship rules).
float weapon_get_damage_scale(const weapon_info* wip, const object* wep, const object* target);

// What an impact struck, for the weapon class's conditional impact effects.
enum class SpecialImpactCondition { DEBRIS = 0, ASTEROID = 1, EMPTY_SPACE = 2 };
enum class HitType { SHIELD = 0, SUBSYS = 1, HULL = 2, NONE = 3 };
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
// Plays the weapon class's impact effects whose condition matches one of the filled slots.
void maybe_play_conditional_impacts(const ImpactConditions& impact_data, const object* weapon_objp,
                                    const object* impacted_objp, bool armed_weapon, int submodel,
                                    const vec3d* hitpos, const vec3d* local_hitpos = nullptr,
                                    const vec3d* hit_normal = nullptr);

void weapon_init();

// Creates a weapon of class weapon_type and its object, in NORMAL state, and starts the class's
// creation programs on it. Least version until weapon creation lands: no physics, homing, sounds
// or trails. Returns the object number, -1 when no slot is free.
int weapon_create(const vec3d* pos, const matrix* orient, int weapon_type, int parent_obj, int group_id = -1);

// ---- Drawing weapons --------------------------------------------------------------------------

class model_draw_list;

void weapon_render(object* obj, model_draw_list* scene);
void shockwave_render(const object* objp, model_draw_list* scene);
void trail_render_all();
