/*
 * Declares the pool's record type, its lists and counters, and the calls that create, move, query
 * and delete objects. A caller gets a slot number from obj_create, or -1, and reaches the record
 * through Objects. New objects wait on obj_create_list until obj_merge_created_list runs, and
 * those flagged Should_be_dead go when obj_delete_all_that_should_be_dead runs. The
 * flagset_changed hook ties flag changes to Obj_liveness_epoch, so users of cached lists have one
 * counter to compare.
 */
#pragma once

// The object pool: every thing in the game world is one record of a fixed pool of 5000, kept on
// intrusive free, used and created-this-frame lists and referred to across frames by handles that
// go stale when the slot's signature changes.

#include <map>

#include "events/events.h"
#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "physics/physics.h"

#define MAX_OBJECTS 5000

// ---- Types -------------------------------------------------------------------------------------

#define OBJ_NONE 0
// These values index Object_type_names and select the cases in obj_delete. A new type needs a name
// at the same position, a case there and in the slot-freeing switch, and a higher
// MAX_OBJECT_TYPES.
#define OBJ_SHIP 1
#define OBJ_WEAPON 2
#define OBJ_FIREBALL 3
#define OBJ_START 4
#define OBJ_WAYPOINT 5
#define OBJ_DEBRIS 6
#define OBJ_COUNTERMEASURE 7
#define OBJ_GHOST 8
#define OBJ_POINT 9
#define OBJ_SHOCKWAVE 10
#define OBJ_WING 11
#define OBJ_OBSERVER 12
#define OBJ_ASTEROID 13
#define OBJ_JUMP_NODE 14
#define OBJ_BEAM 15
#define OBJ_RAW_QMF 16
#define OBJ_PROP 17
#define MAX_OBJECT_TYPES 18

extern const char* Object_type_names[MAX_OBJECT_TYPES];

namespace Object {
enum class Object_Flags {
	Renders,
	Collides,
	Physics,
	// Requests deletion without doing it: the object stays on its list, and pointers to it stay
	// usable, until the next sweep.
	Should_be_dead,
	Invulnerable,
	Protected,
	Player_ship,
	No_shields,
	Could_be_player,
	Was_rendered,
	// Kept opposite to collider registration by obj_set_flags when Collides changes; obj_create
	// sets it on every new object.
	Not_in_coll,
	Beam_protected,
	Special_warpin,
	Docked_already_handled,
	Targetable_as_bomb,
	Flak_protected,
	Laser_protected,
	Missile_protected,
	Immobile,
	Dont_change_position,
	Dont_change_orientation,
	Marked,
	Temp_marked,
	Hidden,
	Locked_from_editing,
	Collides_with_parent,
	Attackable_if_no_collide,
	Collision_cache_stale,
	// Must stay last, as its value is the number of flags before it.
	NUM_VALUES
};

enum class Raw_Qmf_Flags {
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
} // namespace Object

// Counts every change that can make an object appear or vanish from the live lists: object
// creation and deletion, weapon slot changes and any change to an object's flags. Position
// caches over those lists hold only while it stands still.
extern unsigned Obj_liveness_epoch;

// This specialisation has to be declared before anything uses the hook for Object_Flags, which is
// why it stands ahead of the object class.
template <>
struct flagset_changed<Object::Object_Flags> {
	static void notify() { ++Obj_liveness_epoch; }
};

struct obj_flag_name {
	Object::Object_Flags flag;
	// Holds up to 31 characters and the terminator; the longest name now,
	// "ai-attackable-if-no-collide", takes 27.
	char flag_name[32];
};
struct obj_flag_description {
	Object::Object_Flags flag;
	const char* flag_desc;
};

#define MAX_OBJECT_FLAG_NAMES 13
extern const obj_flag_name Object_flag_names[MAX_OBJECT_FLAG_NAMES];
extern const obj_flag_description Object_flag_descriptions[15];

struct dock_instance;

// ---- The record --------------------------------------------------------------------------------

class object {
  public:
	// Links for whichever pool list the object is on. It can be on only one at a time, as there is
	// a single pair.
	object* next = nullptr;
	object* prev = nullptr;
	// Positive while the object lives and 0 once it is deleted.
	int signature = 0;
	char type = OBJ_NONE;
	int parent = -1;
	// The parent's signature at creation, or the object's own when it has no parent.
	int parent_sig = 0;
	// Its meaning depends on type: an index into Debris for debris, a key into Qmf_objects for
	// OBJ_RAW_QMF.
	int instance = -1;
	flagset<Object::Object_Flags> flags;
	vec3d pos = vmd_zero_vector;
	matrix orient = vmd_identity_matrix;
	float radius = 0.0f;
	vec3d last_pos = vmd_zero_vector;
	matrix last_orient = vmd_identity_matrix;
	physics_info phys_info{};
	// obj_create gives it four entries; after clear() it is empty, so do not index it on a blank
	// record.
	TQX_vector<float> shield_quadrant;
	float hull_strength = 0.0f;
	float sim_hull_strength = 0.0f;
	TQX_vector<int> objsnd_num;
	ushort net_signature = 0;
	int num_pairs = 0;
	dock_instance* dock_list = nullptr;
	dock_instance* dead_dock_list = nullptr;
	int collision_group_id = 0;
	util::event<void, object*> pre_move_event;
	util::event<void, object*> post_move_event;

	object();
	~object();
	// A copy would share the dock lists, which the destructor releases, and would duplicate list
	// links that no neighbour points back to.
	object(const object&) = delete;
	object& operator=(const object&) = delete;

	void clear();
};

// A reference that survives the object's death: slot number plus the signature it had.
struct object_h {
	int objnum = -1;
	int sig = -1;

	object_h() = default;
	explicit object_h(int in_objnum);
	explicit object_h(const object* in_objp);

	bool isValid() const;
	// Unchecked access, for use after isValid(); objp_or_null() does both steps.
	object* objp() const;
	object* objp_or_null() const;
};

struct raw_qmf_obj {
	int model_num = -1;
	int model_instance = -1;
	flagset<Object::Raw_Qmf_Flags> flags;
};

// The last accepted state of one slot, at the same index as in Objects, for obj_check_object to
// compare against.
struct checkobject {
	int type = 0;
	int signature = 0;
	flagset<Object::Object_Flags> flags;
	int parent_sig = 0;
};

struct object_memory_stats {
	// None of these fields has an initialiser, so create the struct with {} as
	// obj_get_memory_stats does.
	int objects_used;
	int objects_max;
	int objects_peak;
	int ships_used;
	int ships_max;
	int weapons_used;
	int weapons_max;
};

// ---- Pool state --------------------------------------------------------------------------------

extern object Objects[MAX_OBJECTS];
extern object obj_free_list;
extern object obj_used_list;
extern object obj_create_list;
extern int Num_objects;
// An upper bound for loops over Objects; slots below it may be empty, so test type. With no
// objects it can be 0 or -1.
extern int Highest_object_index;
extern int Highest_ever_object_index;
extern int Object_next_signature;
extern int Object_inited;
extern object* Player_obj;
extern object* Viewer_obj;
extern std::map<int, raw_qmf_obj> Qmf_objects;
extern int next_raw_qmf_id;
extern checkobject CheckObjects[MAX_OBJECTS];

// Valid only for pointers into Objects; the three list heads lie outside the array, so do not pass
// them.
#define OBJ_INDEX(objp) static_cast<int>((objp) - Objects)

// ---- Pool life cycle ---------------------------------------------------------------------------

void obj_init();
void obj_shutdown();
object_memory_stats obj_get_memory_stats();

// ---- Creation and deletion ---------------------------------------------------------------------

int obj_allocate(bool essential);
int obj_create(ubyte type, int parent_obj, int instance, const matrix* orient, const vec3d* pos, float radius,
               const flagset<Object::Object_Flags>& flags, bool essential);
// The full teardown; obj_free only returns the slot and is its last step.
void obj_delete(int objnum);
void obj_free(int objnum);
void obj_delete_all();
// Prefer setting Should_be_dead and letting this run over calling obj_delete inside a walk, since
// deletion relinks the object being visited.
void obj_delete_all_that_should_be_dead();
void obj_merge_created_list();
int obj_raw_qmf_create(const char* filename, const matrix* orient, const vec3d* pos);

// ---- Flags -------------------------------------------------------------------------------------

void obj_set_flags(object* objp, const flagset<Object::Object_Flags>& new_flags);
void obj_reset_all_collisions();

// ---- Lookups and handles -----------------------------------------------------------------------

int obj_get_by_signature(int sig);
bool obj_compare(object* a, object* b);
void obj_check_object(object* objp);

// ---- Physics snapshots -------------------------------------------------------------------------

void physics_populate_snapshot(physics_snapshot& snapshot, const object* objp);
void physics_apply_pstate_to_object(object* objp, const physics_snapshot& snapshot);

// ---- Move pass ---------------------------------------------------------------------------------

extern int physics_paused;
extern int ai_paused;
extern int Show_waypoints;
extern int Arc_light;
extern int Collisions_enabled;
extern ubyte Obj_weapon_group_id_used[256];

void obj_move_all(float frametime);
void obj_move_all_pre(object* objp, float frametime);
void obj_move_call_physics(object* objp, float frametime);
void obj_move_all_post(object* objp, float frametime);
// control_info is passed by value, so changes made inside do not reach the caller's copy.
void obj_player_fire_stuff(object* objp, control_info ci);
void obj_move_one_docked_object(object* objp, object* parent_objp);
void obj_clear_weapon_group_id_list();
void obj_init_all_ships_physics();

// ---- Queries -----------------------------------------------------------------------------------

struct ship_registry_entry;
// Forward declarations are enough here because the functions below only pass pointers to these
// types.
struct polymodel;
struct polymodel_instance;

// Overloaded on pointer type, so a bare nullptr argument is ambiguous and needs a cast.
float get_hull_pct(const object* objp, bool allow_negative = false);
float get_sim_hull_pct(const object* objp, bool allow_negative = false);
float get_hull_pct(const ship_registry_entry* entry, bool allow_negative = false);
float get_sim_hull_pct(const ship_registry_entry* entry, bool allow_negative = false);
float get_shield_pct(const object* objp);
float get_shield_pct(const ship_registry_entry* entry);

int obj_team(object* objp);

int object_get_model_num(const object* objp);
int object_get_model_instance_num(const object* objp);
polymodel* object_get_model(const object* objp);
polymodel_instance* object_get_model_instance(const object* objp);

bool object_is_docked(const object* objp);
bool object_is_dead_docked(const object* objp);
void object_set_gliding(object* objp, bool enable, bool force = false);
bool object_get_gliding(const object* objp);
bool object_glide_forced(const object* objp);
void obj_get_average_ship_pos(vec3d* pos);
