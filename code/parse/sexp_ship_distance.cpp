// Geometric queries: distances between objects, wings and teams by the legacy, centre and model
// rules, distances to subsystems, box counts, coordinates, angles and speeds. Results are whole
// metres, degrees and metres per second.

#include <cmath>

#include "globalincs/linklist.h"
#include "hud/hudtarget.h"
#include "math/floating.h"
#include "math/fvi.h"
#include "model/model.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"

namespace {

constexpr float Degrees_per_radian = 57.295776f;

// Picks how pair_distance measures one pair. CENTER uses the two positions alone. BBOX lets model
// extent count for whichever sides are ships. LEGACY does so for one side only, and only when both
// objects are ships, so a ship and a waypoint are measured by their positions.
enum class distance_rule { LEGACY, CENTER, BBOX };

int to_degrees_rounded(float radians)
{
	const float d = radians * Degrees_per_radian;
	return static_cast<int>(d < 0.0f ? d - 0.5f : d + 0.5f);
}

int model_of(const object* objp)
{
	return Ship_info[static_cast<size_t>(Ships[objp->instance].ship_info_index)].model_num;
}

// The distance of one pair under a rule, before truncation.
float pair_distance(const object* a, const object* b, distance_rule rule)
{
	const bool a_ship = a->type == OBJ_SHIP;
	const bool b_ship = b->type == OBJ_SHIP;
	switch (rule) {
	case distance_rule::CENTER:
		break;
	case distance_rule::BBOX:
		// Two ships are measured surface to surface between their models. With a single ship, its
		// extent is measured against the other object's position, and with none the break falls
		// through to the plain position distance below.
		if (a_ship && b_ship) {
			vec3d pa, pb;
			return model_find_closest_points(&pa, model_of(a), -1, &a->orient, &a->pos, &pb, model_of(b), -1,
			                                 &b->orient, &b->pos);
		}
		if (a_ship) {
			return hud_find_target_distance(a, &b->pos);
		}
		if (b_ship) {
			return hud_find_target_distance(b, &a->pos);
		}
		break;
	case distance_rule::LEGACY:
		if (a_ship && b_ship) {
			// Only one ship contributes its extent and the other counts as a point. The player is
			// the point whichever side it is on, so player distances don't depend on argument
			// order. For two other ships the first argument gives the extent, so swapping them can
			// change the result.
			return a == Player_obj ? hud_find_target_distance(b, &a->pos) : hud_find_target_distance(a, &b->pos);
		}
		break;
	}
	return vm_vec_dist(&a->pos, &b->pos);
}

} // namespace

int sexp_retail_distance3(const object* a, const object* b)
{
	// The cast drops the fraction, so 149.9 metres reads as 149. nearest::consider truncates in
	// the same way, which keeps both routes in agreement for a single pair.
	return static_cast<int>(pair_distance(a, b, distance_rule::LEGACY));
}

namespace {

// Keeps the smallest pair distance. Every model lies inside its object's sphere, so a pair whose
// spheres are already farther apart than the best so far cannot improve it and skips the model test.
struct nearest {
	distance_rule rule;
	// SEXP_NAN doubles as "nothing measured yet". It must be tested before any comparison with
	// best, and it is also what callers get when no pair was offered.
	int best = SEXP_NAN;

	void consider(const object* a, const object* b)
	{
		// The bound is the gap between the two spheres. With best at 120, centres 500 apart and
		// radii of 100 and 200, the gap is 200 and the pair is skipped. The bound is truncated as
		// the real distance would be, so an equal value cannot improve best either. Under CENTER
		// the distance itself is as cheap as the bound, so the test is left out.
		if (best != SEXP_NAN && rule != distance_rule::CENTER) {
			const float bound = vm_vec_dist(&a->pos, &b->pos) - a->radius - b->radius;
			if (bound > 0.0f && static_cast<int>(bound) >= best) {
				return;
			}
		}
		const int d = static_cast<int>(pair_distance(a, b, rule));
		if (best == SEXP_NAN || d < best) {
			best = d;
		}
	}
};

// The objects a reference stands for: a wing's present ships, a team's live ships or one object.
template <typename F>
bool for_each_object(const object_ship_wing_point_team& ref, F&& f)
{
	switch (ref.type) {
	case oswpt_type::SHIP:
	case oswpt_type::WAYPOINT:
		if (ref.objp_or_null() == nullptr) {
			return false;
		}
		f(ref.objp());
		return true;
	case oswpt_type::WING: {
		const wing* w = ref.wingp_or_null();
		if (w == nullptr) {
			return false;
		}
		// The loop is held to both the wing's count and the array size, and negative slots are
		// stepped over because they index no ship.
		for (int i = 0; i < w->current_count && i < MAX_SHIPS_PER_WING; ++i) {
			if (w->ship_index[i] >= 0) {
				f(&Objects[Ships[w->ship_index[i]].objnum]);
			}
		}
		return true;
	}
	case oswpt_type::SHIP_ON_TEAM:
		for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
			const object* objp = &Objects[so->objnum];
			// Ships marked for deletion can still be on the list, so they are filtered here and
			// cannot supply the nearest distance.
			if (!objp->flags[Object::Object_Flags::Should_be_dead] && Ships[objp->instance].team == ref.team) {
				f(objp);
			}
		}
		return true;
	// Kinds with no present object, such as a wing that has not arrived, never call f. The
	// callers' running minimum then stays at SEXP_NAN.
	default:
		return false;
	}
}

int sexp_distance(int node, distance_rule rule)
{
	object_ship_wing_point_team a, b;
	eval_object_ship_wing_point_team(&a, node);
	eval_object_ship_wing_point_team(&b, CDR_or_none(node));
	// An exited side settles the answer for good, so it is tested before any pair is measured. A
	// side that merely has no objects at present falls through and yields the temporary SEXP_NAN.
	if (a.type == oswpt_type::EXITED || b.type == oswpt_type::EXITED) {
		return SEXP_NAN_FOREVER;
	}
	nearest n{rule};
	// Each object of a is paired with each object of b, so two teams of 20 ships give 400 pairs;
	// the sphere test in nearest keeps most of that cost down when ships are spread out. The a
	// side goes first because the LEGACY rule depends on order.
	for_each_object(a, [&](const object* from) { for_each_object(b, [&](const object* to) { n.consider(from, to); }); });
	return n.best;
}

int op_distance(int node, int op_node, int)
{
	switch (get_operator_const(op_node)) {
	case OP_DISTANCE_TO_CENTER:
		return sexp_distance(node, distance_rule::CENTER);
	case OP_DISTANCE_TO_BBOX:
		return sexp_distance(node, distance_rule::BBOX);
	default:
		return sexp_distance(node, distance_rule::LEGACY);
	}
}

// The world position of a named subsystem of a live ship; false (warning while the class is the
// one the mission gave it) when the ship has none of that name.
bool subsystem_world_pos(vec3d* out, const ship_registry_entry* entry, const char* name)
{
	// entry->shipp() is used without a test, so callers must have checked has_shipp() first. The
	// output is written only when the function returns true.
	ship* shipp = entry->shipp();
	const ship_subsys* ss = ship_get_subsys(shipp, name);
	if (ss == nullptr) {
		if (ship_class_unchanged(entry)) {
			Warning(LOCATION, "sexp_get_subsystem_world_pos could not find subsystem '%s'", name);
		}
		return false;
	}
	get_subsystem_world_pos(entry->objp(), ss, out);
	return true;
}

int op_distance_subsystem(int node, int op_node, int)
{
	const bool bbox = get_operator_const(op_node) == OP_DISTANCE_BBOX_TO_SUBSYSTEM;
	object_ship_wing_point_team from;
	eval_object_ship_wing_point_team(&from, node);
	if (from.type == oswpt_type::EXITED) {
		return SEXP_NAN_FOREVER;
	}
	const int ship_node = CDR_or_none(node);
	const ship_registry_entry* e = ship_node >= 0 ? ship_registry_get(CTEXT(ship_node)) : nullptr;
	// A ship still to arrive gives the temporary SEXP_NAN, while one that has left gives
	// SEXP_NAN_FOREVER. The first test must come before the has_shipp() test below, since a ship
	// not yet present would otherwise be reported as gone for good.
	if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT) {
		return SEXP_NAN;
	}
	if (e->status == ShipStatus::EXITED || !e->has_shipp()) {
		return SEXP_NAN_FOREVER;
	}
	vec3d point;
	if (!subsystem_world_pos(&point, e, CTEXT(CDR_or_none(ship_node)))) {
		return SEXP_NAN;
	}
	int best = SEXP_NAN;
	for_each_object(from, [&](const object* objp) {
		// Only the starting object's extent can count here, and only if it is a ship. The
		// subsystem is a single point under both operators.
		const float d = bbox && objp->type == OBJ_SHIP ? hud_find_target_distance(objp, &point)
		                                                : vm_vec_dist(&objp->pos, &point);
		if (best == SEXP_NAN || static_cast<int>(d) < best) {
			best = static_cast<int>(d);
		}
	});
	return best;
}

int op_num_within_box(int node, int, int)
{
	float v[6];
	bool nan = false, forever = false;
	// The first three numbers are the box centre and the last three are half sizes. The name loop
	// below relies on node having been moved past all six.
	eval_nums(node, nan, forever, v[0], v[1], v[2], v[3], v[4], v[5]);
	if (nan || forever) {
		return 0;
	}
	const auto inside = [&](const vec3d& p) {
		for (int axis = 0; axis < 3; ++axis) {
			// The edges belong to the box. A centre of 100 with a half size of 50 accepts 50
			// through 150 on that axis, and a negative half size accepts nothing.
			if (p.a1d[axis] < v[axis] - v[axis + 3] || p.a1d[axis] > v[axis] + v[axis + 3]) {
				return false;
			}
		}
		return true;
	};
	int count = 0;
	for (; node >= 0; node = CDR_or_none(node)) {
		// A name known to the ship registry is settled here, even when that ship has no object and
		// adds nothing. Only other names are tried as wings.
		if (const ship_registry_entry* e = ship_registry_get(CTEXT(node))) {
			count += e->has_objp() && inside(e->objp()->pos) ? 1 : 0;
			continue;
		}
		const int wingnum = eval_wing(node);
		if (wingnum < 0 || Wings[wingnum].current_count <= 0) {
			continue;
		}
		// A wing adds one, not one per ship, and only when every current member is inside. Wings
		// with no current members were skipped above, as they would otherwise pass this test with
		// nothing checked.
		bool all = true;
		const wing& w = Wings[wingnum];
		for (int i = 0; i < w.current_count && i < MAX_SHIPS_PER_WING; ++i) {
			all = all && w.ship_index[i] >= 0 && inside(Objects[Ships[w.ship_index[i]].objnum].pos);
		}
		count += all ? 1 : 0;
	}
	return count;
}

int op_get_object_coordinate(int node, int op_node, int)
{
	// The subtraction needs the X, Y and Z operator constants to be consecutive and in that order.
	// The angle and speed operators below depend on their own constants in the same way.
	const int axis = get_operator_const(op_node) - OP_GET_OBJECT_X;
	object_ship_wing_point_team ref;
	eval_object_ship_wing_point_team(&ref, node);
	int n = CDR_or_none(node);
	const char* subsys_name = n >= 0 ? CTEXT(n) : nullptr;
	n = CDR_or_none(n);
	vec3d relative;
	const bool has_relative = n >= 0;
	if (has_relative) {
		bool nan = false, forever = false;
		eval_vec3d(&relative, n, nan, forever);
		if (forever) {
			return SEXP_NAN_FOREVER;
		}
		if (nan) {
			return SEXP_NAN;
		}
	}
	if (ref.type != oswpt_type::SHIP && ref.type != oswpt_type::WING && ref.type != oswpt_type::WAYPOINT) {
		return ref.type == oswpt_type::EXITED ? SEXP_NAN_FOREVER : SEXP_NAN;
	}
	const object* objp = ref.objp_or_null();
	if (objp == nullptr) {
		return SEXP_NAN;
	}
	vec3d origin = objp->pos;
	if (ref.type == oswpt_type::SHIP && subsys_name != nullptr && stricmp(subsys_name, "<none>") != 0 &&
	    stricmp(subsys_name, "Hull") != 0) {
		if (!subsystem_world_pos(&origin, ref.ship_entry(), subsys_name)) {
			return SEXP_NAN;
		}
	}
	if (has_relative) {
		vec3d world;
		// The offset is given in the object's own axes, so it is turned into world axes before
		// being added. It starts from the subsystem if one was named, but it is always turned by
		// the whole object's orientation. For an unrotated object at z 1000, an offset of 0, 0, 50
		// gives z 1050.
		vm_vec_unrotate(&world, &relative, &objp->orient);
		vm_vec_add2(&origin, &world);
	}
	return static_cast<int>(origin.a1d[axis]);
}

// Returns the object to be read, or null with the operator's result in fallback. fallback is left
// untouched on success, so callers may read it only after a null return.
const object* ship_or_leader(int node, int& fallback)
{
	object_ship_wing_point_team ref;
	eval_object_ship_wing_point_team(&ref, node);
	if ((ref.type == oswpt_type::SHIP || ref.type == oswpt_type::WING) && ref.objp_or_null() != nullptr) {
		return ref.objp();
	}
	fallback = ref.type == oswpt_type::EXITED ? SEXP_NAN_FOREVER : SEXP_NAN;
	return nullptr;
}

int op_get_object_angle(int node, int op_node, int)
{
	int fallback = SEXP_NAN;
	const object* objp = ship_or_leader(node, fallback);
	if (objp == nullptr) {
		return fallback;
	}
	angles a;
	vm_extract_angles_matrix_alternate(&a, &objp->orient);
	const int axis = get_operator_const(op_node) - OP_GET_OBJECT_PITCH;
	const float radians = axis == 0 ? a.p : (axis == 1 ? a.b : a.h);
	const int degrees = to_degrees_rounded(radians);
	// Negative angles are wrapped after rounding, which keeps 360 from appearing for small
	// negative ones: -0.4 rounds to 0 and stays there, while -0.6 rounds to -1 and becomes 359.
	return degrees < 0 ? degrees + 360 : degrees;
}

int op_get_object_speed(int node, int op_node, int)
{
	int fallback = SEXP_NAN;
	const object* objp = ship_or_leader(node, fallback);
	if (objp == nullptr) {
		return fallback;
	}
	const int axis = get_operator_const(op_node) - OP_GET_OBJECT_SPEED_X;
	const int local_node = CDR_or_none(node);
	vec3d v = objp->phys_info.vel;
	if (local_node >= 0 && is_sexp_true(local_node)) {
		// Turns the world velocity into the object's axes, so Z becomes speed along the nose. It
		// reads from the object rather than from v to keep source and destination apart.
		vm_vec_rotate(&v, &objp->phys_info.vel, &objp->orient);
	}
	return static_cast<int>(v.a1d[axis]);
}

int op_angle_vectors(int node, int, int)
{
	vec3d a, b;
	bool nan_a = false, forever_a = false, nan_b = false, forever_b = false;
	eval_vec3d(&a, node, nan_a, forever_a);
	// This relies on the first eval_vec3d call having moved node on to the second vector.
	eval_vec3d(&b, node, nan_b, forever_b);
	if (forever_a || forever_b) {
		return SEXP_NAN_FOREVER;
	}
	if (nan_a || nan_b) {
		return SEXP_NAN;
	}
	const auto zero = [](const vec3d& v) {
		return fl_near_zero(v.xyz.x) && fl_near_zero(v.xyz.y) && fl_near_zero(v.xyz.z);
	};
	// A zero vector has no direction, and its length would make the division below a division by
	// zero.
	if (zero(a) || zero(b)) {
		return SEXP_NAN;
	}
	// Rounding can push the cosine of parallel vectors slightly past 1, where acos returns NaN,
	// hence the clamp. For 1, 0, 0 and 0, 2, 0 the dot product is 0 and the result is 90. Results
	// run from 0 to 180 and carry no sign.
	const float c = std::clamp(vm_vec_dot(&a, &b) / (vm_vec_mag(&a) * vm_vec_mag(&b)), -1.0f, 1.0f);
	return to_degrees_rounded(std::acos(c));
}

int op_angle_facing_object(int node, int, int)
{
	const ship_registry_entry* e = node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
	if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT) {
		return SEXP_NAN;
	}
	if (e->status == ShipStatus::EXITED || !e->has_objp()) {
		return SEXP_NAN_FOREVER;
	}
	object_ship_wing_point_team target;
	eval_object_ship_wing_point_team(&target, CDR_or_none(node));
	if (target.type == oswpt_type::NONE || target.type == oswpt_type::EXITED) {
		return SEXP_NAN_FOREVER;
	}
	if ((target.type != oswpt_type::SHIP && target.type != oswpt_type::WING && target.type != oswpt_type::WAYPOINT) ||
	    target.objp_or_null() == nullptr) {
		return SEXP_NAN;
	}
	const object* self = e->objp();
	const object* other = target.objp();
	// Two objects at the same point define no direction, so this has to be ruled out before
	// normalizing.
	if (vm_vec_same(&self->pos, &other->pos)) {
		return SEXP_NAN;
	}
	vec3d dir;
	// The direction runs from this ship to the target, so 0 means the target is dead ahead and 180
	// means it is directly behind.
	vm_vec_normalized_dir(&dir, &other->pos, &self->pos);
	return to_degrees_rounded(acosf_safe(vm_vec_dot(&self->orient.vec.fvec, &dir)));
}

// How far the nose of a ship is from the plane of the device it will leave through, in percent of
// its length: 0 with the nose on the plane, 100 one ship length away.
int op_special_warp_dist(int node, int, int)
{
	const ship_registry_entry* e = node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
	if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT) {
		return SEXP_NAN;
	}
	if (e->status == ShipStatus::DEATH_ROLL || e->status == ShipStatus::EXITED || !e->has_shipp()) {
		return SEXP_NAN_FOREVER;
	}
	const ship* shipp = e->shipp();
	object* objp = e->objp();
	const int device_num = shipp->special_warpout_objnum;
	// The stored object number is checked again at each call: it must be in range and the object
	// must be a ship of a device class. op_special_warpout_name stores the number without testing
	// the class, and the slot may have changed since.
	if (device_num < 0 || device_num >= MAX_OBJECTS || Objects[device_num].type != OBJ_SHIP) {
		return SEXP_NAN;
	}
	const object* device = &Objects[device_num];
	const ship_info& device_class = Ship_info[static_cast<size_t>(Ships[device->instance].ship_info_index)];
	if (!device_class.flags[Ship::Info_Flags::Orvath_device]) {
		return SEXP_NAN;
	}
	// The ship must lie within about 45 degrees of the device's axis. The absolute value accepts
	// either side of the device, and the limit also keeps the ray below from running parallel to
	// the plane.
	if (std::fabs(vm_vec_dot(&device->orient.vec.fvec, &objp->orient.vec.fvec)) < 0.707f) {
		return SEXP_NAN;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	vec3d local_center;
	float half_length;
	// A docked group is measured as one body, using its joint centre and its half length along
	// this ship's Z axis. A lone ship uses the middle of its model box, which need not be the
	// model's origin.
	if (object_is_docked(objp)) {
		dock_calc_docked_actual_center(&local_center, objp);
		half_length = dock_calc_max_semilatus_rectum_parallel_to_axis(objp, Z_AXIS);
	} else {
		const polymodel* pm = model_get(sip.model_num);
		local_center = vmd_zero_vector;
		if (pm != nullptr) {
			vm_vec_avg(&local_center, &pm->mins, &pm->maxs);
		}
		half_length = 0.5f * ship_class_get_length(&sip);
	}
	if (half_length <= 0.0f) {
		return SEXP_NAN;
	}
	vec3d center;
	vm_vec_unrotate(&center, &local_center, &objp->orient);
	vm_vec_add2(&center, &objp->pos);
	vec3d hit;
	const float d = fvi_ray_plane(&hit, &device->pos, &device->orient.vec.fvec, &center, &objp->orient.vec.fvec, 0.0f);
	// The distance from centre to plane along the nose, less half the length, is the distance from
	// the nose. With a half length of 100, a plane 300 ahead of the centre gives 50 * 200 / 100 =
	// 100, one ship length. At 100 it gives 0, and at 50 the nose is through the plane and the
	// result is -25.
	return static_cast<int>(50.0f * (d - half_length) / half_length);
}

int op_special_warpout_name(int node, int, int)
{
	const ship_registry_entry* e = node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
	const int device_node = CDR_or_none(node);
	const ship_registry_entry* device = device_node >= 0 ? ship_registry_get(CTEXT(device_node)) : nullptr;
	// Nothing is stored unless both ships are present. The operator reports true either way, so a
	// mission cannot tell from the result whether the device was set.
	if (e != nullptr && device != nullptr && e->has_shipp() && device->has_shipp()) {
		e->shipp()->special_warpout_objnum = device->shipp()->objnum;
	}
	return SEXP_TRUE;
}

using row = sexp_operator_row;
// Operators that share a handler are told apart by op_node inside it, so moving a row to another
// handler means checking which constants that handler expects.
constexpr row Rows[] = {
	{OP_DISTANCE, op_distance},
	{OP_DISTANCE_TO_CENTER, op_distance},
	{OP_DISTANCE_TO_BBOX, op_distance},
	{OP_DISTANCE_CENTER_TO_SUBSYSTEM, op_distance_subsystem},
	{OP_DISTANCE_BBOX_TO_SUBSYSTEM, op_distance_subsystem},
	{OP_NUM_WITHIN_BOX, op_num_within_box},
	{OP_GET_OBJECT_X, op_get_object_coordinate},
	{OP_GET_OBJECT_Y, op_get_object_coordinate},
	{OP_GET_OBJECT_Z, op_get_object_coordinate},
	{OP_GET_OBJECT_PITCH, op_get_object_angle},
	{OP_GET_OBJECT_BANK, op_get_object_angle},
	{OP_GET_OBJECT_HEADING, op_get_object_angle},
	{OP_GET_OBJECT_SPEED_X, op_get_object_speed},
	{OP_GET_OBJECT_SPEED_Y, op_get_object_speed},
	{OP_GET_OBJECT_SPEED_Z, op_get_object_speed},
	{OP_ANGLE_VECTORS, op_angle_vectors},
	{OP_ANGLE_FACING_OBJECT, op_angle_facing_object},
	{OP_SPECIAL_WARP_DIST, op_special_warp_dist},
	{OP_SPECIAL_WARPOUT_NAME, op_special_warpout_name},
};

// The variable exists only for its initializer, which installs the table during static
// initialization.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace
