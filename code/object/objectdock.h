/*
 * Declares how docks are stored and how a group is questioned. The caller puts inputs in
 * parameter_variables, passes the struct to the walker with a visitor function, and reads the
 * answer from maintained_variables. The functions for docking, undocking, moving and pushing work
 * on the same partner lists, and a second set covers dead docks. A parallel set of types and
 * overloads serves parse objects, where dock points are known by name instead of number.
 */
#pragma once

// Docked groups: each object lists its direct partners; every question about a whole group is
// answered by walking the partner graph from any member.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

// Only pointers to these classes are used here, so naming them is enough and their headers are not
// needed.
class object;
class p_object;

// One side of a dock, held in a singly linked list that belongs to one object.
struct dock_instance {
	dock_instance* next;
	// The dock point on the object that owns the list, not the one on the partner.
	int dockpoint_used;
	// The partner is only referred to: freeing an entry does not delete it.
	object* docked_objp;
};

// Carries data through one walk. Visitors add to what they find, so each walk that computes a
// result needs a new struct: reusing one would start from the old totals.
struct dock_function_info {
	// General slots whose meaning each visitor sets for itself. float_value, for example, is a
	// summed mass in one visitor and a highest speed in another.
	struct dock_variables {
		double double_value = 0.0;
		object* objp_value = nullptr;
		vec3d* vecp_value = nullptr;
		vec3d* vecp_value2 = nullptr;
		matrix* matrix_value = nullptr;
		float float_value = 0.0f;
		int int_value = 0;
		bool bool_value = false;
		char char_value = 0;
	};

	// A visitor sets this to end the walk at once. It has to be false at the start, or only the
	// first object is visited.
	bool early_return_condition = false;
	// Inputs, set by the caller before the walk.
	dock_variables parameter_variables;
	// Results, updated by the visitors. The pointer slots can also refer to the caller's own
	// vector or matrix, which the visitor then writes into.
	dock_variables maintained_variables;
};

// The axes are those of the object asked about: X is its right vector, Y its up vector and Z its
// forward vector.
enum axis_type { X_AXIS = 0, Y_AXIS = 1, Z_AXIS = 2 };

// ---- Queries -----------------------------------------------------------------------------------

object* dock_get_first_docked_object(object* objp);
bool dock_check_docked_one_on_one(object* objp);
int dock_count_direct_docked_objects(object* objp);
int dock_count_total_docked_objects(object* objp);
bool dock_check_find_direct_docked_object(object* objp, object* other_objp);
bool dock_check_find_docked_object(object* objp, object* other_objp);
object* dock_find_object_at_dockpoint(object* objp, int dockpoint);
int dock_find_dockpoint_used_by_object(object* objp, object* other_objp);
dock_instance* dock_find_instance(object* objp, object* other_objp);
dock_instance* dock_find_instance(object* objp, int dockpoint);

// ---- Group calculations ------------------------------------------------------------------------

float dock_calc_total_docked_mass(object* objp);
float dock_calc_docked_center_of_mass(vec3d* dest, object* objp);
float dock_calc_docked_fspeed(object* objp);
float dock_calc_docked_speed(object* objp);
// The centre should be the one from dock_calc_docked_center_of_mass, in world space.
bool dock_calc_total_moi(matrix* dest, object* objp, vec3d* center);
// Both results are in the axes of objp, relative to its position.
void dock_calc_docked_extents(vec3d* mins, vec3d* maxs, object* objp);
void dock_calc_docked_actual_center(vec3d* dest, object* objp);
float dock_calc_max_cross_sectional_radius_perpendicular_to_axis(object* objp, axis_type axis);
float dock_calc_max_semilatus_rectum_parallel_to_axis(object* objp, axis_type axis);
object* dock_find_dock_root(object* objp);

// ---- Walker ------------------------------------------------------------------------------------

void dock_evaluate_all_docked_objects(object* objp, dock_function_info* infop,
                                      void (*function)(object*, dock_function_info*));
// The caller supplies the visited bits, one per object slot and all zero at the start.
// dock_evaluate_all_docked_objects does this, so call that one instead.
void dock_evaluate_tree(object* objp, dock_function_info* infop, void (*function)(object*, dock_function_info*),
                        ubyte* visited_bitstring);

// ---- Movement and pushes -----------------------------------------------------------------------

void dock_move_docked_objects(object* objp);
void dock_move_docked_objects_to(object* root_objp);
void dock_calculate_and_apply_whack_docked_object(const vec3d* impulse, const vec3d* world_hit_pos, object* objp);

// ---- Docking -----------------------------------------------------------------------------------

void dock_dock_objects(object* objp1, int dockpoint1, object* objp2, int dockpoint2);
void dock_undock_objects(object* objp1, object* objp2);
void dock_undock_all(object* objp);
void dock_free_dock_list(object* objp);
// These two change one object's list only, so they have to be called in pairs.
void dock_add_instance(object* objp, int dockpoint, object* other_objp);
void dock_remove_instance(object* objp, object* other_objp);

// ---- Visitors ----------------------------------------------------------------------------------

void dock_count_total_docked_objects_helper(object* objp, dock_function_info* infop);
void dock_check_find_docked_object_helper(object* objp, dock_function_info* infop);
void dock_calc_docked_mins_maxs_helper(object* objp, dock_function_info* infop);
void dock_calc_docked_center_of_mass_helper(object* objp, dock_function_info* infop);
void dock_calc_total_docked_mass_helper(object* objp, dock_function_info* infop);
void dock_find_max_fspeed_helper(object* objp, dock_function_info* infop);
void dock_find_max_speed_helper(object* objp, dock_function_info* infop);
void dock_calc_total_moi_helper(object* objp, dock_function_info* infop);
void dock_clear_already_handled_helper(object* objp, dock_function_info* infop);

// ---- Dead docking ------------------------------------------------------------------------------

void dock_dead_dock_objects(object* objp1, int dockpoint1, object* objp2, int dockpoint2);
void dock_dead_undock_objects(object* objp1, object* objp2);
void dock_dead_undock_all(object* objp);
void dock_free_dead_dock_list(object* objp);
object* dock_get_first_dead_docked_object(object* objp);
int dock_find_dead_dockpoint_used_by_object(object* objp, object* other_objp);
dock_instance* dead_dock_find_instance(object* objp, object* other_objp);
dock_instance* dead_dock_find_instance(object* objp, int dockpoint);

// ---- Parse objects -----------------------------------------------------------------------------

// Names are this parse object's dock point that the partner uses; compared exactly.
struct p_dock_instance {
	p_dock_instance* next;
	// The name is stored in the entry itself, so it must fit in NAME_LENGTH characters with its
	// terminator.
	char dockpoint_used[NAME_LENGTH];
	p_object* docked_objp;
};

// Plays the same part as dock_function_info, with only the number and object slots.
struct p_dock_function_info {
	struct dock_variables {
		int int_value = 0;
		p_object* objp_value = nullptr;
	};

	bool early_return_condition = false;
	dock_variables parameter_variables;
	dock_variables maintained_variables;
};

bool object_is_docked(const p_object* objp);
p_object* dock_get_first_docked_object(p_object* objp);
bool dock_check_docked_one_on_one(p_object* objp);
bool dock_check_find_direct_docked_object(p_object* objp, p_object* other_objp);
p_object* dock_find_object_at_dockpoint(p_object* objp, const char* dockpoint);
// Returns a name where the object version returns a number.
const char* dock_find_dockpoint_used_by_object(p_object* objp, p_object* other_objp);
p_dock_instance* dock_find_instance(p_object* objp, p_object* other_objp);
p_dock_instance* dock_find_instance(p_object* objp, const char* dockpoint);

void dock_dock_objects(p_object* objp1, const char* dockpoint1, p_object* objp2, const char* dockpoint2);
void dock_free_dock_list(p_object* objp);

void dock_evaluate_all_docked_objects(p_object* objp, p_dock_function_info* infop,
                                      void (*function)(p_object*, p_dock_function_info*));
void dock_evaluate_tree(p_object* objp, p_dock_function_info* infop,
                        void (*function)(p_object*, p_dock_function_info*), ubyte* visited_bitstring);

// Docks the created ships of a group pair by pair, walking from the group's dock leader.
void dock_dock_docked_objects(p_object* objp);
