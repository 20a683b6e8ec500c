#pragma once

// AI goals: the standing orders of ships and wings, five slots each, from mission formulas,
// player orders, scripts and the AI itself; their order, execution and purges.

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "parse/sexp.h"
#include "scripting/lua/LuaValue.h"

struct ai_info;
class object;
struct wing;

#define MAX_AI_GOALS 5
#define AI_ACTIVE_GOAL_NONE -1
#define AI_ACTIVE_GOAL_DYNAMIC 999

#define PLAYER_PRIORITY_SHIP 100
#define PLAYER_PRIORITY_WING 95
#define PLAYER_PRIORITY_SUPPORT_LOW 10
#define PLAYER_PRIORITY_MIN 90
#define MIN_GOAL_PRIORITY 1
#define MAX_GOAL_PRIORITY 200

// Dock goal submodes of the dock stages that goals start in.
#define AIS_DOCK_0 20
#define AIS_UNDOCK_0 30

// Dock points of docking goals, and the pool of dock-point names they come from.
#define MAX_AI_DOCK_NAMES 25

enum ai_goal_mode : uint8_t {
	AI_GOAL_NONE = 0,
	AI_GOAL_SCHROEDINGER,
	AI_GOAL_CHASE,
	AI_GOAL_DOCK,
	AI_GOAL_WAYPOINTS,
	AI_GOAL_WAYPOINTS_ONCE,
	AI_GOAL_WARP,
	AI_GOAL_DESTROY_SUBSYSTEM,
	AI_GOAL_FORM_ON_WING,
	AI_GOAL_UNDOCK,
	AI_GOAL_CHASE_WING,
	AI_GOAL_GUARD,
	AI_GOAL_DISABLE_SHIP,
	AI_GOAL_DISARM_SHIP,
	AI_GOAL_CHASE_ANY,
	AI_GOAL_IGNORE,
	AI_GOAL_GUARD_WING,
	AI_GOAL_EVADE_SHIP,
	AI_GOAL_STAY_NEAR_SHIP,
	AI_GOAL_KEEP_SAFE_DISTANCE,
	AI_GOAL_REARM_REPAIR,
	AI_GOAL_STAY_STILL,
	AI_GOAL_PLAY_DEAD,
	AI_GOAL_CHASE_WEAPON,
	AI_GOAL_FLY_TO_SHIP,
	AI_GOAL_IGNORE_NEW,
	AI_GOAL_CHASE_SHIP_CLASS,
	AI_GOAL_CHASE_SHIP_TYPE,
	AI_GOAL_PLAY_DEAD_PERSISTENT,
	AI_GOAL_LUA,
	AI_GOAL_DISARM_SHIP_TACTICAL,
	AI_GOAL_DISABLE_SHIP_TACTICAL,
	AI_GOAL_NUM_VALUES
};

enum class ai_goal_type { INVALID = 0, EVENT_SHIP, EVENT_WING, PLAYER_SHIP, PLAYER_WING, DYNAMIC };

namespace AI {
enum class Goal_Flags {
	Docker_index_valid,
	Dockee_index_valid,
	Goal_on_hold,
	Subsys_needs_fixup,
	Goal_override,
	Want_override,
	Purge,
	Purge_when_new_goal_added,
	Goals_purged,
	Depart_sound_played,
	Target_own_team,
	Afterburn_hard,
	Waypoints_in_reverse,
	Clear_all_goals_first,
	NUM_VALUES
};
} // namespace AI

// Whether a goal can be pursued: now, never, not yet, or already done.
enum class ai_achievability { ACHIEVABLE = 0, NOT_ACHIEVABLE, NOT_KNOWN, SATISFIED };

// Target and arguments of a script-defined mode.
struct ai_lua_parameters {
	object_ship_wing_point_team target;
	luacpp::LuaValueList arguments;
};

// A dock point as a name from the dock-name pool until the first check turns it into an index.
union ai_goal_dockpoint {
	const char* name;
	int index;
};

struct ai_goal {
	int signature = -1;
	ai_goal_mode ai_mode = AI_GOAL_NONE;
	int ai_submode = -1;
	ai_goal_type type = ai_goal_type::INVALID;
	flagset<AI::Goal_Flags> flags;
	fix time = 0;
	int priority = -1;
	const char* target_name = nullptr;
	int target_name_index = -1;
	int wp_list_index = -1;
	int target_instance = -1;
	int target_signature = -1;
	int int_data = 0;
	float float_data = 0.0f;
	ai_goal_dockpoint docker{nullptr};
	ai_goal_dockpoint dockee{nullptr};
	ai_lua_parameters lua_ai_target;
};

struct ai_goal_list {
	const char* name;
	ai_goal_mode def;
	int8_t dummy;
};
extern const ai_goal_list Ai_goal_names[];
extern const int Num_ai_goals;

extern int Ai_goal_signature;
extern int Num_ai_dock_names;
extern char Ai_dock_names[MAX_AI_DOCK_NAMES][NAME_LENGTH];

// ---- Records and slots --------------------------------------------------------------------------

void ai_goal_reset(ai_goal* aigp, bool adding_goal = false, ai_goal_mode mode = AI_GOAL_NONE, int submode = -1,
                   ai_goal_type type = ai_goal_type::INVALID);
int ai_goal_allocate_slot(ai_goal* goals, int active_goal);
int ai_goal_num(const ai_goal* goals);
// The AI goal mode named name in the ship-type list (any case), else -1.
int ai_goal_name_lookup(const char* name);

// ---- Adding -------------------------------------------------------------------------------------

void ai_add_ship_goal_player(ai_goal_type type, ai_goal_mode mode, int submode, const char* target_name,
                             ai_info* aip, int int_data = 0, float float_data = 0.0f,
                             const ai_lua_parameters& lua_target = {});
void ai_add_wing_goal_player(ai_goal_type type, ai_goal_mode mode, int submode, const char* target_name,
                             int wingnum, int int_data = 0, float float_data = 0.0f,
                             const ai_lua_parameters& lua_target = {});
void ai_add_goal_sub_player(ai_goal_type type, ai_goal_mode mode, int submode, const char* target_name,
                            ai_goal* aigp, int int_data, float float_data, const ai_lua_parameters& lua_target);
void ai_add_ship_goal_scripting(ai_goal_mode mode, int submode, int priority, const char* target_name, ai_info* aip,
                                int int_data, float float_data, int docker_index = -1, int dockee_index = -1);
void ai_add_goal_sub_scripting(ai_goal_type type, ai_goal_mode mode, int submode, int priority,
                               const char* target_name, ai_goal* aigp, int int_data, float float_data);
void ai_add_goal_ship_internal(ai_info* aip, int goal_type, char* name, int docker_point, int dockee_point,
                               int immediate = 1);

// ---- Removing -----------------------------------------------------------------------------------

void ai_remove_ship_goal(ai_info* aip, int index);
void ai_clear_ship_goals(ai_info* aip);
void ai_clear_wing_goals(wing* wingp);
void ai_mission_goal_complete(ai_info* aip);
void ai_mission_wing_goal_complete(int wingnum, const ai_goal* remove_goalp);

// ---- Order and queries --------------------------------------------------------------------------

int ai_goal_priority_compare(const ai_goal* ga, const ai_goal* gb);
void prioritize_goals(ai_info* aip);
const char* Ai_goal_text(ai_goal_mode goal, int submode);
bool ai_goal_is_disable_or_disarm(ai_goal_mode mode);
bool ai_goal_is_specific_chase(ai_goal_mode mode);
bool ai_goal_is_standing_chase(ai_goal_mode mode);
bool causes_goal_clearing(ai_goal_mode mode);
bool ai_query_goal_valid(int ship, ai_goal_mode mode);
int ai_find_goal_index(const ai_goal* aigp, int mode, int submode = -1, int priority = -1);
ai_goal_mode int_to_ai_goal_mode(int mode);

// ---- Executing ----------------------------------------------------------------------------------

// Once a frame for a ship: drops void goals, sorts the rest and starts the best achievable one.
void ai_process_mission_orders(int objnum, ai_info* aip);
void validate_mission_goals(int objnum, ai_info* aip);
ai_achievability ai_mission_goal_achievable(int objnum, ai_goal* aigp);

// ---- Purges, dock points and name references ----------------------------------------------------

bool causes_invalid_goal_purge_all_ships(ai_goal_mode mode);
bool causes_invalid_goal_purge_one_ship(ai_goal_mode mode);
void ai_goal_purge_all_invalid_goals(const ai_goal* aigp);
void ai_goal_purge_invalid_goals(const ai_goal* aigp, ai_goal* goal_list, ai_info* aip, int ai_wingnum);
void ai_goal_fixup_dockpoints(ai_info* aip, ai_goal* aigp);
int ai_goal_find_dockpoint(int shipnum, int dock_type);
int ai_goal_find_compatible_dockpoint(int shipnum, int type_flags);
// The pooled copy of a dock-point name; null (with a warning) when the pool is full.
const char* ai_add_dock_name(const char* str);
void ai_dock_names_reset();
// Name references of mission editing: rename or look for a ship, wing or waypoint path.
enum class sexp_ref_type { SHIP = 1, WING, PLAYER, WAYPOINT, WAYPOINT_PATH };
void ai_update_goal_references(ai_goal* goals, sexp_ref_type type, const char* old_name, const char* new_name);
bool query_referenced_in_ai_goals(const ai_goal* goals, sexp_ref_type type, const char* name);

// ---- Goals from mission formulas ----------------------------------------------------------------

void ai_add_ship_goal_sexp(int sexp, ai_goal_type type, ai_info* aip);
void ai_add_wing_goal_sexp(int sexp, ai_goal_type type, wing* wingp);
void ai_add_goal_sub_sexp(int sexp, ai_goal_type type, ai_info* aip, ai_goal* aigp, const char* actor_name);
// Whether the entry of a goal list is an order, "( ai-chase ... )", rather than a bare value.
bool ai_goal_sexp_is_order(int sexp);
int ai_remove_goal_sexp_sub(int sexp, ai_goal* aigp, bool& remove_more);
void ai_remove_wing_goal_sexp(int sexp, wing* wingp);
// Copies the wing's goals into a newly arrived ship of the wing.
void ai_copy_mission_wing_goal(const ai_goal* aigp, ai_info* aip);
// Gives the ships of the player's starting wing the order to form on the player.
void ai_maybe_add_form_goal(wing* wingp);
// After the mission is read: form-on-player goals, then every ship's goals once.
void ai_post_process_mission();
