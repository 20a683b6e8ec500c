#pragma once

// Least version of the AI core: the AI record fields the object layer reads and the docked
// alignment it calls. The AI subsystem fills in the rest in place.

#include "ai/ai_profiles.h"
#include "math/vecmat.h"

class object;
class ship_subsys;

#define MAX_AI_INFO 500

#define AIM_DOCK 8
#define AIM_BAY_EMERGE 17
#define AIM_BAY_DEPART 18
#define AIM_WARP_OUT 20

namespace AI {
enum class AI_Flags {
	Target_collision,
	Kamikaze,
	Being_repaired,
	Awaiting_repair,
	Repairing,
	No_dynamic,
	NUM_VALUES
};
} // namespace AI

// Display texts of the AI modes and of the submodes of mode 0, by number.
extern const char* Mode_text[];
extern const int Num_mode_text;
extern const char* Submode_text[];
extern const int Num_submode_text;

struct ai_info {
	int mode = 0;
	int submode = 0;
	int target_objnum = -1;
	int goal_objnum = -1;
	int danger_shield_quadrant = -1;
	// The weapon that will reach the ship soonest.
	int danger_weapon_objnum = -1;
	int danger_weapon_signature = -1;
	flagset<AI::Profile_Flags> ai_profile_flags;
	ship_subsys* targeted_subsys = nullptr;
	int current_target_is_locked = 0;
	flagset<AI::AI_Flags> ai_flags;
	// The ship the record flies, -1 while the slot is free.
	int shipnum = -1;
	int ai_class = 0;
	float lethality = 0.0f;
	int artillery_objnum = -1;
	int artillery_sig = -1;
	float artillery_lock_time = 0.0f;
	vec3d artillery_lock_pos = vmd_zero_vector;
	float ai_ship_fire_delay_scale_friendly = 1.0f;
	float ai_ship_fire_delay_scale_hostile = 1.0f;
};

extern ai_info Ai_info[MAX_AI_INFO];

// Moves a docked object along with its parent.
void call_doa(object* objp, object* parent_objp);

// The local player's AI record; null outside a mission.
extern ai_info* Player_ai;

// Developer switches of AI target selection and firing.
extern int Player_attacking_enabled;
extern int Ai_firing_enabled;

#define NUM_SKILL_LEVELS 5
// The name of a skill level, Very Easy to Insane; translated when translate is set.
const char* Skill_level_names(int level, int translate = 1);

// AI class names in table order; a class's index is its AI class.
extern TQX_vector<TQX_string> Ai_class_names;
// The AI goal mode named name (any case), else -1.
int ai_goal_name_lookup(const char* name);
void ai_init();

// Seconds until the weapon reaches the ship; least version: distance over the weapon's speed.
float ai_endangered_time(const object* ship_objp, const object* weapon_objp);

// AI slots and the per-frame driver. Least version until the AI core lands: a pilot holds its
// course and keeps the trigger down on its target.
int ai_get_slot(int shipnum);
void ai_free_slot(int ai_index);
void ai_object_init(object* obj, int ai_index);
void init_ai_object(int objnum);
void ai_clear_ship_goals(ai_info* aip);
void ai_process(object* obj, int ai_index, float frametime);
void ai_process_subobjects(int objnum);
void ai_ship_destroy(int shipnum);

// Per-level AI reset, and a support ship's repair of the given ship for a frame.
void ai_level_init();
void ai_do_repair_frame(object* objp, ai_info* aip, float frametime);
// The AI's debug drawing of the 3D frame (paths, targets) while its console switch is on.
void ai_debug_render_stuff();

// ---- Goals from mission formulas (least until the AI goals land) ------------------------------
struct wing;
enum class ai_goal_type { INVALID = 0, EVENT_SHIP, EVENT_WING, PLAYER_SHIP, PLAYER_WING, DYNAMIC };
void ai_add_ship_goal_sexp(int sexp, ai_goal_type type, ai_info* aip);
void ai_add_wing_goal_sexp(int sexp, ai_goal_type type, wing* wingp);

// ---- Bay paths, warp-out, docking and formations (least until the AI navigation lands) --------
struct vec3d;
class object;
// 0 when the ship was put on a bay path out of (into) the parent's hangar, else -1.
int ai_acquire_emerge_path(object* pl_objp, int parent_objnum, int allowed_path_mask);
int ai_acquire_depart_path(object* pl_objp, int parent_objnum, int allowed_path_mask);
void ai_set_mode_warp_out(object* objp, ai_info* aip);
void ai_do_default_behavior(object* obj);
#define AIDT_DOCK 1
#define AIDT_DOCK_NOW 2
#define AIDT_UNDOCK 3
void ai_dock_with_object(object* docker, int docker_index, object* dockee, int dockee_index, int dock_type);
void get_absolute_wing_pos(vec3d* result_pos, object* leader_objp, int wingnum, int wing_index,
                           bool formation_object_flag, bool autopilot);
