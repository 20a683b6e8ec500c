/*
 * Keeps the dock lists of objects and answers questions about whole docked groups. Each dock is
 * stored twice, once in each partner's list, and link_pair and the undock functions change both
 * sides together. Group calculations fill a dock_function_info, hand it with a visitor to
 * dock_evaluate_all_docked_objects, and read the result from maintained_variables. Movement picks
 * one member as root and places the others outward from it, using the Docked_already_handled flag
 * to handle each member once per pass. Dead docking uses the same list code on a second list,
 * which the group walk does not look at.
 */
#include "object/objectdock.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "object/object.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

namespace {

// Returns the first match. link_pair refuses a second entry for the same partner, so for docks
// made through it the first match is the only one.
dock_instance* find_in_list(dock_instance* list, object* other_objp)
{
	for (dock_instance* ptr = list; ptr != nullptr; ptr = ptr->next) {
		if (ptr->docked_objp == other_objp) {
			return ptr;
		}
	}
	return nullptr;
}

dock_instance* find_in_list(dock_instance* list, int dockpoint)
{
	for (dock_instance* ptr = list; ptr != nullptr; ptr = ptr->next) {
		if (ptr->dockpoint_used == dockpoint) {
			return ptr;
		}
	}
	return nullptr;
}

// New entries go to the head, so the partner docked last is the one the "first docked object"
// queries return.
void add_to_list(dock_instance** list, int dockpoint, object* other_objp)
{
	auto* item = new dock_instance{*list, dockpoint, other_objp};
	*list = item;
}

// Returns whether the entry existed.
bool remove_from_list(dock_instance** list, object* other_objp)
{
	// Walks the links rather than the entries, so removing the head needs no special case: the
	// link that pointed to the entry is simply redirected.
	for (dock_instance** link = list; *link != nullptr; link = &(*link)->next) {
		if ((*link)->docked_objp == other_objp) {
			dock_instance* doomed = *link;
			*link = doomed->next;
			delete doomed;
			return true;
		}
	}
	return false;
}

void free_list(dock_instance** list)
{
	while (*list != nullptr) {
		dock_instance* doomed = *list;
		*list = doomed->next;
		delete doomed;
	}
}

// Writes both halves of a dock. Each list gets its own object's dock point together with the other
// object, so dockpoint1 goes into list1 beside objp2.
void link_pair(dock_instance** list1, int dockpoint1, object* objp1, dock_instance** list2, int dockpoint2,
               object* objp2)
{
	// All four checks come before the first insertion, so a refused dock leaves both lists as they
	// were. Either side already naming the other is enough to refuse.
	if (find_in_list(*list1, objp2) != nullptr || find_in_list(*list2, objp1) != nullptr) {
		Error(LOCATION, "Trying to dock an object that's already docked!\n");
		return;
	}
	if (find_in_list(*list1, dockpoint1) != nullptr || find_in_list(*list2, dockpoint2) != nullptr) {
		Error(LOCATION, "Trying to dock to a dockpoint that's in use!\n");
		return;
	}
	add_to_list(list1, dockpoint1, objp2);
	add_to_list(list2, dockpoint2, objp1);
}

// Places a member against its parent and then does the same for its partners, depth first. A
// parent is therefore in its final place before a child is positioned from it. The root comes in
// with a null parent and is not moved here.
void dock_move_docked_children_tree(object* objp, object* parent_objp)
{
	if (objp->flags[Object::Object_Flags::Docked_already_handled]) {
		return;
	}
	// Set before the recursion, because each partner's list leads straight back to this object and
	// would otherwise recurse without end.
	objp->flags.set(Object::Object_Flags::Docked_already_handled);

	if (parent_objp != nullptr) {
		obj_move_one_docked_object(objp, parent_objp);
	}

	for (dock_instance* ptr = objp->dock_list; ptr != nullptr; ptr = ptr->next) {
		dock_move_docked_children_tree(ptr->docked_objp, objp);
	}
}

} // namespace

// ---- Queries -----------------------------------------------------------------------------------

object* dock_get_first_docked_object(object* objp)
{
	Assert(objp != nullptr);
	return objp->dock_list ? objp->dock_list->docked_objp : nullptr;
}

// True only when both objects have exactly one partner. The walker uses this to skip the visited
// bits for a simple pair.
bool dock_check_docked_one_on_one(object* objp)
{
	Assert(objp != nullptr);
	if (objp->dock_list == nullptr || objp->dock_list->next != nullptr) {
		return false;
	}
	object* partner = objp->dock_list->docked_objp;
	if (partner->dock_list != nullptr && partner->dock_list->next == nullptr) {
		// Each list holds a single entry, so the partner's entry must lead back to objp.
		Assertion(objp == dock_get_first_docked_object(objp)->dock_list->docked_objp,
		          "objp == dock_get_first_docked_object(objp)->dock_list->docked_objp");
		return true;
	}
	return false;
}

int dock_count_direct_docked_objects(object* objp)
{
	Assert(objp != nullptr);
	int count = 0;
	for (dock_instance* ptr = objp->dock_list; ptr != nullptr; ptr = ptr->next) {
		++count;
	}
	return count;
}

// The walk visits objp too, so an undocked object counts as 1 and a pair as 2.
int dock_count_total_docked_objects(object* objp)
{
	Assert(objp != nullptr);
	dock_function_info dfi;
	dock_evaluate_all_docked_objects(objp, &dfi, dock_count_total_docked_objects_helper);
	return dfi.maintained_variables.int_value;
}

bool dock_check_find_direct_docked_object(object* objp, object* other_objp)
{
	Assert(objp != nullptr && other_objp != nullptr);
	return find_in_list(objp->dock_list, other_objp) != nullptr;
}

// Searches the whole group, not just the direct partners. The walk starts at objp itself, so
// asking whether an object is docked to itself gives true.
bool dock_check_find_docked_object(object* objp, object* other_objp)
{
	Assert(objp != nullptr && other_objp != nullptr);
	Assertion(objp->signature > 0, "objp->signature > 0");
	Assertion(other_objp->signature > 0, "other_objp->signature > 0");
	if (objp->signature <= 0 || other_objp->signature <= 0) {
		return false;
	}
	dock_function_info dfi;
	dfi.parameter_variables.objp_value = other_objp;
	dock_evaluate_all_docked_objects(objp, &dfi, dock_check_find_docked_object_helper);
	return dfi.maintained_variables.bool_value;
}

object* dock_find_object_at_dockpoint(object* objp, int dockpoint)
{
	Assert(objp != nullptr);
	dock_instance* result = find_in_list(objp->dock_list, dockpoint);
	return result ? result->docked_objp : nullptr;
}

// The result is a dock point on objp, not on the partner. It is -1 when the two are not directly
// docked, even if they share a group.
int dock_find_dockpoint_used_by_object(object* objp, object* other_objp)
{
	Assert(objp != nullptr && other_objp != nullptr);
	dock_instance* result = find_in_list(objp->dock_list, other_objp);
	return result ? result->dockpoint_used : -1;
}

dock_instance* dock_find_instance(object* objp, object* other_objp)
{
	return find_in_list(objp->dock_list, other_objp);
}

dock_instance* dock_find_instance(object* objp, int dockpoint)
{
	return find_in_list(objp->dock_list, dockpoint);
}

// ---- Group calculations ------------------------------------------------------------------------

float dock_calc_total_docked_mass(object* objp)
{
	dock_function_info dfi;
	dock_evaluate_all_docked_objects(objp, &dfi, dock_calc_total_docked_mass_helper);
	return dfi.maintained_variables.float_value;
}

// Returns the group's total mass and writes its centre of mass in world space. The visitor sums
// position times mass, and the sum is divided by the total here: 100 at x = 0 and 300 at x = 40
// give 12000 / 400 = 30.
float dock_calc_docked_center_of_mass(vec3d* dest, object* objp)
{
	Assertion(dest != nullptr, "dock_calc_docked_center_of_mass, invalid dest");
	Assertion(objp != nullptr, "dock_calc_docked_center_of_mass, invalid objp");

	*dest = vmd_zero_vector;
	dock_function_info dfi;
	dfi.maintained_variables.vecp_value = dest;
	dock_evaluate_all_docked_objects(objp, &dfi, dock_calc_docked_center_of_mass_helper);
	const float total_mass = dfi.maintained_variables.float_value;
	// A total of zero would make the scale factor infinite, so the division is left out.
	if (total_mass != 0.0f) {
		vm_vec_scale(dest, 1.0f / total_mass);
	}
	return total_mass;
}

// The running maximum starts at 0, so the result is 0 when no member has a positive fspeed.
float dock_calc_docked_fspeed(object* objp)
{
	dock_function_info dfi;
	dock_evaluate_all_docked_objects(objp, &dfi, dock_find_max_fspeed_helper);
	return dfi.maintained_variables.float_value;
}

float dock_calc_docked_speed(object* objp)
{
	dock_function_info dfi;
	dock_evaluate_all_docked_objects(objp, &dfi, dock_find_max_speed_helper);
	return dfi.maintained_variables.float_value;
}

// Sums the members' moments of inertia about center, in world axes. The result is false when a
// member's tensor could not be inverted, and dest must not be used then.
bool dock_calc_total_moi(matrix* dest, object* objp, vec3d* center)
{
	*dest = vmd_zero_matrix;
	dock_function_info dfi;
	dfi.maintained_variables.matrix_value = dest;
	dfi.parameter_variables.vecp_value = center;
	dock_evaluate_all_docked_objects(objp, &dfi, dock_calc_total_moi_helper);
	return is_valid_matrix(dest);
}

namespace {

// The model box of a member, or a point box at its centre when it has no loaded model.
void member_box(const object* objp, vec3d* mins, vec3d* maxs)
{
	const polymodel* pm = model_get(object_get_model_num(objp));
	*mins = pm ? pm->mins : vmd_zero_vector;
	*maxs = pm ? pm->maxs : vmd_zero_vector;
}

// The six axis extremes of a ship member's box, in world space.
void member_axis_points(const object* objp, vec3d points[6])
{
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	vec3d mins, maxs;
	member_box(objp, &mins, &maxs);
	const vec3d local[6] = {vm_vec_new(maxs.xyz.x, 0.0f, 0.0f), vm_vec_new(mins.xyz.x, 0.0f, 0.0f),
	                        vm_vec_new(0.0f, maxs.xyz.y, 0.0f), vm_vec_new(0.0f, mins.xyz.y, 0.0f),
	                        vm_vec_new(0.0f, 0.0f, maxs.xyz.z), vm_vec_new(0.0f, 0.0f, mins.xyz.z)};
	for (int i = 0; i < 6; ++i) {
		vm_vec_unrotate(&points[i], &local[i], &objp->orient);
		vm_vec_add2(&points[i], &objp->pos);
	}
}

// The second point of the line through the object along one of its own axes; false for a bad axis.
bool axis_line_end(const object* objp, axis_type axis, vec3d* end)
{
	switch (axis) {
	case X_AXIS:
		vm_vec_add(end, &objp->pos, &objp->orient.vec.rvec);
		return true;
	case Y_AXIS:
		vm_vec_add(end, &objp->pos, &objp->orient.vec.uvec);
		return true;
	case Z_AXIS:
		vm_vec_add(end, &objp->pos, &objp->orient.vec.fvec);
		return true;
	}
	Int3();
	return false;
}

// Parameters: the line (vecp_value, vecp_value2); maintained: the largest squared distance.
void cross_sectional_radius_helper(object* objp, dock_function_info* infop)
{
	vec3d points[6];
	member_axis_points(objp, points);
	// Measures how far each point lies from the line. For a line along z through the origin, the
	// point (3, 4, 7) gives 9 + 16 = 25, which max_axis_distance turns into 5.
	for (const vec3d& p : points) {
		vec3d nearest;
		float dist_squared;
		vm_vec_dist_squared_to_line(&p, infop->parameter_variables.vecp_value,
		                            infop->parameter_variables.vecp_value2, &nearest, &dist_squared);
		infop->maintained_variables.float_value = std::max(infop->maintained_variables.float_value, dist_squared);
	}
}

// Measures along the line instead of away from it: each point is projected onto the line and the
// distance from start is taken. The point (3, 4, 7) on a z line through the origin gives 49, and
// so 7 after the root.
void semilatus_rectum_helper(object* objp, dock_function_info* infop)
{
	vec3d points[6];
	member_axis_points(objp, points);
	const vec3d* start = infop->parameter_variables.vecp_value;
	for (const vec3d& p : points) {
		vec3d nearest;
		find_nearest_point_on_line(&nearest, start, infop->parameter_variables.vecp_value2, &p);
		infop->maintained_variables.float_value =
			std::max(infop->maintained_variables.float_value, vm_vec_dist_squared(&nearest, start));
	}
}

// The line runs through objp's own position along its own axis, so the answer can differ between
// members of one group. The helpers compare squared distances, and a single square root at the end
// is enough. A bad axis gives 0.
float max_axis_distance(object* objp, axis_type axis, void (*helper)(object*, dock_function_info*))
{
	vec3d line_end;
	if (!axis_line_end(objp, axis, &line_end)) {
		return 0.0f;
	}
	dock_function_info dfi;
	dfi.parameter_variables.vecp_value = &objp->pos;
	dfi.parameter_variables.vecp_value2 = &line_end;
	dock_evaluate_all_docked_objects(objp, &dfi, helper);
	return std::sqrt(dfi.maintained_variables.float_value);
}

} // namespace

// The box is measured in objp's own axes with its position as the origin, not in world space.
void dock_calc_docked_extents(vec3d* mins, vec3d* maxs, object* objp)
{
	Assertion(mins != nullptr && maxs != nullptr && objp != nullptr, "objp != NULL");
	// The box always holds the object's own centre.
	*mins = vmd_zero_vector;
	*maxs = vmd_zero_vector;
	dock_function_info dfi;
	dfi.parameter_variables.objp_value = objp;
	dfi.maintained_variables.vecp_value = mins;
	dfi.maintained_variables.vecp_value2 = maxs;
	dock_evaluate_all_docked_objects(objp, &dfi, dock_calc_docked_mins_maxs_helper);
}

// Gives the midpoint of the group's box, in objp's own axes. A box from -20 to 60 in z has its
// centre at z = 20.
void dock_calc_docked_actual_center(vec3d* dest, object* objp)
{
	vec3d mins, maxs;
	dock_calc_docked_extents(&mins, &maxs, objp);
	vm_vec_avg(dest, &mins, &maxs);
}

float dock_calc_max_cross_sectional_radius_perpendicular_to_axis(object* objp, axis_type axis)
{
	Assertion(objp != nullptr, "objp != NULL");
	return max_axis_distance(objp, axis, cross_sectional_radius_helper);
}

float dock_calc_max_semilatus_rectum_parallel_to_axis(object* objp, axis_type axis)
{
	Assertion(objp != nullptr, "objp != NULL");
	return max_axis_distance(objp, axis, semilatus_rectum_helper);
}

// The root is the member with the highest speed. The comparison is strict, so among equal speeds
// the member visited first wins, and that order starts at objp.
object* dock_find_dock_root(object* objp)
{
	dock_function_info dfi;
	dock_evaluate_all_docked_objects(objp, &dfi, dock_find_max_speed_helper);
	// At rest no member moved more than another: the object asked about is the root.
	return dfi.maintained_variables.objp_value ? dfi.maintained_variables.objp_value : objp;
}

// ---- Walker ------------------------------------------------------------------------------------

void dock_evaluate_all_docked_objects(object* objp, dock_function_info* infop,
                                      void (*function)(object*, dock_function_info*))
{
	Assertion((objp != nullptr) && (infop != nullptr) && (function != nullptr),
	          "dock_evaluate_all_docked_objects, invalid argument(s)");
	if (objp == nullptr || infop == nullptr || function == nullptr) {
		return;
	}

	// A lone object and a simple pair are handled without the visited bits, since neither can be
	// reached twice.
	if (objp->dock_list == nullptr) {
		function(objp, infop);
		return;
	}

	if (dock_check_docked_one_on_one(objp)) {
		function(objp, infop);
		if (!infop->early_return_condition) {
			function(objp->dock_list->docked_objp, infop);
		}
		return;
	}

	// One bit per pool slot, so a cycle of docks is walked once.
	ubyte visited[MAX_OBJECTS / 8 + 1] = {};
	// The array starts cleared for every walk, so nothing carries over from an earlier one.
	dock_evaluate_tree(objp, infop, function, visited);
}

// Visits the object before its partners, depth first. The visited bit sits at byte n / 8, bit n %
// 8: slot 19 uses byte 2 and mask 8. The visitor must not change dock lists, because they are read
// after it returns.
void dock_evaluate_tree(object* objp, dock_function_info* infop, void (*function)(object*, dock_function_info*),
                        ubyte* visited_bitstring)
{
	const int n = OBJ_INDEX(objp);
	if (visited_bitstring[n / 8] & (1 << (n % 8))) {
		return;
	}
	visited_bitstring[n / 8] |= static_cast<ubyte>(1 << (n % 8));

	function(objp, infop);
	if (infop->early_return_condition) {
		return;
	}
	for (dock_instance* ptr = objp->dock_list; ptr != nullptr; ptr = ptr->next) {
		dock_evaluate_tree(ptr->docked_objp, infop, function, visited_bitstring);
		// Tested after every partner so that a stop request deep in the recursion ends the whole
		// walk, not just one branch.
		if (infop->early_return_condition) {
			return;
		}
	}
}

// ---- Visitors ----------------------------------------------------------------------------------

void dock_count_total_docked_objects_helper(object*, dock_function_info* infop)
{
	infop->maintained_variables.int_value++;
}

void dock_check_find_docked_object_helper(object* objp, dock_function_info* infop)
{
	if (objp == infop->parameter_variables.objp_value) {
		infop->maintained_variables.bool_value = true;
		// The answer cannot change once the object is found, so the walk is stopped.
		infop->early_return_condition = true;
	}
}

void dock_calc_docked_mins_maxs_helper(object* objp, dock_function_info* infop)
{
	vec3d* mins = infop->maintained_variables.vecp_value;
	vec3d* maxs = infop->maintained_variables.vecp_value2;
	const object* ref = infop->parameter_variables.objp_value;
	vec3d box_min, box_max;
	member_box(objp, &box_min, &box_max);

	vec3d corners[2];
	// The reference object's box is already in the frame the result uses, so it needs no
	// conversion.
	if (objp == ref) {
		corners[0] = box_min;
		corners[1] = box_max;
	} else {
		for (int i = 0; i < 2; ++i) {
			vec3d world, offset;
			// Goes from the member's axes to world space, then to an offset from the reference
			// object, then into the reference object's axes.
			vm_vec_unrotate(&world, i == 0 ? &box_min : &box_max, &objp->orient);
			vm_vec_add2(&world, &objp->pos);
			vm_vec_sub(&offset, &world, &ref->pos);
			vm_vec_rotate(&corners[i], &offset, &ref->orient);
		}
	}
	// Turning a box can swap which corner is lower on an axis, so both corners are tested against
	// both limits. For a member facing backwards, its highest z becomes the lowest.
	for (const vec3d& c : corners) {
		for (int axis = 0; axis < 3; ++axis) {
			mins->a1d[axis] = std::min(mins->a1d[axis], c.a1d[axis]);
			maxs->a1d[axis] = std::max(maxs->a1d[axis], c.a1d[axis]);
		}
	}
}

void dock_calc_docked_center_of_mass_helper(object* objp, dock_function_info* infop)
{
	// Adds position times mass. dock_calc_docked_center_of_mass divides by the summed mass once
	// the walk is over.
	vm_vec_scale_add2(infop->maintained_variables.vecp_value, &objp->pos, objp->phys_info.mass);
	infop->maintained_variables.float_value += objp->phys_info.mass;
}

void dock_calc_total_docked_mass_helper(object* objp, dock_function_info* infop)
{
	infop->maintained_variables.float_value += objp->phys_info.mass;
}

void dock_find_max_fspeed_helper(object* objp, dock_function_info* infop)
{
	if (objp->phys_info.fspeed > infop->maintained_variables.float_value) {
		infop->maintained_variables.float_value = objp->phys_info.fspeed;
		infop->maintained_variables.objp_value = objp;
	}
}

void dock_find_max_speed_helper(object* objp, dock_function_info* infop)
{
	// Records the object as well as its speed: dock_calc_docked_speed reads the number and
	// dock_find_dock_root reads the object.
	if (objp->phys_info.speed > infop->maintained_variables.float_value) {
		infop->maintained_variables.float_value = objp->phys_info.speed;
		infop->maintained_variables.objp_value = objp;
	}
}

void dock_calc_total_moi_helper(object* objp, dock_function_info* infop)
{
	matrix* dest = infop->maintained_variables.matrix_value;
	matrix body_moi;
	// The physics data holds the inverse tensor, but only the tensors themselves can be summed, so
	// it is inverted back first.
	if (!vm_inverse_matrix(&body_moi, &objp->phys_info.I_body_inv)) {
		// Poisons the result so the caller's validity test fails.
		dest->a1d[0] = NAN;
		// Later members may still add to dest, but NaN plus any number stays NaN, so the failure
		// lasts to the end of the walk.
		return;
	}

	matrix orient_t, tmp, world_moi;
	// Multiplying by the orientation on one side and its transpose on the other turns the tensor
	// from body axes to world axes, so that members facing different ways can be added.
	vm_copy_transpose(&orient_t, &objp->orient);
	vm_matrix_x_matrix(&tmp, &objp->orient, &body_moi);
	vm_matrix_x_matrix(&world_moi, &tmp, &orient_t);

	// A member away from the common centre resists turning more, by its mass at that distance.
	// This is the parallel axis term.
	vec3d offset = objp->pos - *infop->parameter_variables.vecp_value;
	physics_add_point_mass_moi(&world_moi, objp->phys_info.mass, &offset);
	vm_matrix_add2(dest, &world_moi);
}

void dock_clear_already_handled_helper(object* objp, dock_function_info*)
{
	objp->flags.remove(Object::Object_Flags::Docked_already_handled);
}

// ---- Movement and pushes -----------------------------------------------------------------------

void dock_move_docked_objects(object* objp)
{
	if (objp->type != OBJ_SHIP && objp->type != OBJ_START) {
		return;
	}
	// The first member handled in a pass moves the whole group and flags it, so calls for the
	// other members stop here. The flags are not cleared in this function and must be cleared
	// before the next pass.
	if (!object_is_docked(objp) || objp->flags[Object::Object_Flags::Docked_already_handled]) {
		return;
	}
	Assertion((objp->instance >= 0) && (objp->instance < MAX_SHIPS), "(objp->instance >= 0) && (objp->instance < MAX_SHIPS)");

	// Only the fastest member's own physics counts; the others are placed around it.
	object* root = Quim_running ? objp : dock_find_dock_root(objp);
	dock_move_docked_children_tree(root, nullptr);
}

// Places the group around the given object whatever the members' speeds are, unlike
// dock_move_docked_objects, which normally picks the fastest one.
void dock_move_docked_objects_to(object* root_objp)
{
	Assertion(root_objp != nullptr, "root_objp != nullptr");
	if (root_objp == nullptr || root_objp->type != OBJ_SHIP || !object_is_docked(root_objp)) {
		return;
	}
	dock_function_info dfi;
	// A flag left from an earlier pass would stop the placement at that member, so the group is
	// cleared first.
	dock_evaluate_all_docked_objects(root_objp, &dfi, dock_clear_already_handled_helper);
	dock_move_docked_children_tree(root_objp, nullptr);
	dock_function_info dfi2;
	// Cleared again so that this placement does not make a later dock_move_docked_objects call
	// skip the group.
	dock_evaluate_all_docked_objects(root_objp, &dfi2, dock_clear_already_handled_helper);
}

// Treats the group as one rigid body. The impulse changes its velocity and spin about the common
// centre of mass, and the change is then applied to the root alone, because movement places the
// other members around the root.
void dock_calculate_and_apply_whack_docked_object(const vec3d* impulse, const vec3d* world_hit_pos, object* objp)
{
	Assertion((impulse != nullptr) && (world_hit_pos != nullptr) && (objp != nullptr),
	          "dock_whack_docked_object invalid argument(s)");
	// The null tests come first because whack_below_limit is given the impulse.
	if (impulse == nullptr || world_hit_pos == nullptr || objp == nullptr || whack_below_limit(impulse)) {
		return;
	}

	vec3d center;
	const float total_mass = dock_calc_docked_center_of_mass(&center, objp);
	const vec3d lever = *world_hit_pos - center;

	matrix moi, inv_moi;
	// Without a usable inverse tensor a zero matrix is used, which gives no spin, so the group is
	// still pushed in a straight line.
	if (!dock_calc_total_moi(&moi, objp, &center) || !vm_inverse_matrix(&inv_moi, &moi)) {
		inv_moi = vmd_zero_matrix;
	}

	vec3d torque, world_delta_rotvel;
	vm_vec_cross(&torque, &lever, impulse);
	vm_vec_rotate(&world_delta_rotvel, &torque, &inv_moi);
	// An impulse of 1000 on a total mass of 500 changes the velocity by 2.
	const vec3d group_delta_vel = *impulse * (1.0f / total_mass);

	object* root = dock_find_dock_root(objp);
	vec3d root_delta_rotvel, root_offset = root->pos - center, spin_vel;
	// The spin change was worked out in world axes and is turned into the root's own axes here.
	vm_vec_rotate(&root_delta_rotvel, &world_delta_rotvel, &root->orient);
	// A root away from the centre of mass also moves when the group spins, by the cross product of
	// spin and offset. A root at the centre gets nothing from this.
	vm_vec_cross(&spin_vel, &world_delta_rotvel, &root_offset);
	const vec3d root_delta_vel = group_delta_vel + spin_vel;

	physics_apply_whack(vm_vec_mag(impulse), &root->phys_info, &root_delta_rotvel, &root_delta_vel, &root->orient);
}

// ---- Docking -----------------------------------------------------------------------------------

void dock_add_instance(object* objp, int dockpoint, object* other_objp)
{
	add_to_list(&objp->dock_list, dockpoint, other_objp);
}

// Removes one side only. A missing entry is reported and the list stays unchanged.
void dock_remove_instance(object* objp, object* other_objp)
{
	if (!remove_from_list(&objp->dock_list, other_objp)) {
		mprintf(("Tried to undock an object that isn't docked!\n"));
		Int3();
	}
}

void dock_dock_objects(object* objp1, int dockpoint1, object* objp2, int dockpoint2)
{
	Assert(objp1 != nullptr && objp2 != nullptr);
	if (objp1 == nullptr || objp2 == nullptr) {
		return;
	}
	link_pair(&objp1->dock_list, dockpoint1, objp1, &objp2->dock_list, dockpoint2, objp2);
}

void dock_undock_objects(object* objp1, object* objp2)
{
	Assert(objp1 != nullptr && objp2 != nullptr);
	if (objp1 == nullptr || objp2 == nullptr) {
		return;
	}
	dock_remove_instance(objp1, objp2);
	dock_remove_instance(objp2, objp1);
}

void dock_undock_all(object* objp)
{
	// Each pass removes the head entry here and its match in the partner's list, so the loop ends
	// when no partner is left.
	while (objp->dock_list != nullptr) {
		dock_undock_objects(objp, objp->dock_list->docked_objp);
	}
}

// Frees this object's entries only. The partners' entries that point back to it stay, whereas
// dock_undock_all removes both sides.
void dock_free_dock_list(object* objp)
{
	free_list(&objp->dock_list);
}

// ---- Dead docking ------------------------------------------------------------------------------

void dock_dead_dock_objects(object* objp1, int dockpoint1, object* objp2, int dockpoint2)
{
	Assert(objp1 != nullptr && objp2 != nullptr);
	if (objp1 == nullptr || objp2 == nullptr) {
		return;
	}
	link_pair(&objp1->dead_dock_list, dockpoint1, objp1, &objp2->dead_dock_list, dockpoint2, objp2);
}

void dock_dead_undock_objects(object* objp1, object* objp2)
{
	Assert(objp1 != nullptr && objp2 != nullptr);
	if (objp1 == nullptr || objp2 == nullptr) {
		return;
	}
	// Runs once in each direction, and a missing entry on one side does not stop the removal on
	// the other.
	for (auto [from, to] : {std::pair{objp1, objp2}, std::pair{objp2, objp1}}) {
		if (!remove_from_list(&from->dead_dock_list, to)) {
			mprintf(("Tried to undock an object that isn't dead docked!\n"));
			Int3();
		}
	}
}

void dock_dead_undock_all(object* objp)
{
	while (objp->dead_dock_list != nullptr) {
		dock_dead_undock_objects(objp, objp->dead_dock_list->docked_objp);
	}
}

void dock_free_dead_dock_list(object* objp)
{
	free_list(&objp->dead_dock_list);
}

object* dock_get_first_dead_docked_object(object* objp)
{
	return objp->dead_dock_list ? objp->dead_dock_list->docked_objp : nullptr;
}

// Gives the dock point on objp, or -1 when the two are not dead docked.
int dock_find_dead_dockpoint_used_by_object(object* objp, object* other_objp)
{
	dock_instance* result = find_in_list(objp->dead_dock_list, other_objp);
	return result ? result->dockpoint_used : -1;
}

dock_instance* dead_dock_find_instance(object* objp, object* other_objp)
{
	return find_in_list(objp->dead_dock_list, other_objp);
}

dock_instance* dead_dock_find_instance(object* objp, int dockpoint)
{
	return find_in_list(objp->dead_dock_list, dockpoint);
}
