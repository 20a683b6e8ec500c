// Formulas that move objects directly: a velocity component, a position, an orientation, facing a
// point or an object (at once or a frame at a time), and thrust overrides for a while. Ships and
// wings still to arrive are edited through their parse objects, so they appear where they were put.

#include <cfloat>
#include <cmath>

#include "ai/ai.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "network/multiutil.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"

namespace {

// The operators write to this packet and the multi_sexp_ functions read from it, so a reader must
// take the fields in the order its sender wrote them.
sexp_network_packet& packet()
{
	return Current_sexp_network_packet;
}

// The ships of a wing that are here now.
template <typename F>
void for_each_present_ship(const wing* w, F&& f)
{
	for (int i = 0; i < w->current_count && i < MAX_SHIPS_PER_WING; ++i) {
		const int shipnum = w->ship_index[i];
		if (shipnum >= 0 && Ships[shipnum].objnum >= 0) {
			f(&Objects[Ships[shipnum].objnum]);
		}
	}
}

// The parse objects of a wing still on the arrival list.
template <typename F>
void for_each_waiting(int wingnum, F&& f)
{
	// The next element is read from p after f has run, so f must not take p off the list.
	for (p_object* p = GET_FIRST(&Ship_arrival_list); p != END_OF_LIST(&Ship_arrival_list); p = GET_NEXT(p)) {
		if (p->wingnum == wingnum) {
			f(p);
		}
	}
}

// Finds the waiting member at position 0 of the wing, wherever it stands on the list. If that one
// is not waiting the result is nullptr, even if others are, and callers then have no reference
// point and do nothing.
p_object* first_waiting(int wingnum)
{
	p_object* first = nullptr;
	for_each_waiting(wingnum, [&](p_object* p) {
		if (first == nullptr && p->pos_in_wing == 0) {
			first = p;
		}
	});
	return first;
}

// To be called after an object was moved or turned by hand, when what the collision code cached
// for it belongs to its old place.
void stale_if_colliding(object* objp)
{
	if (objp->flags[Object::Object_Flags::Collides]) {
		obj_collide_obj_cache_stale(objp);
	}
}

// Other players' ships do not wait for the ordinary update to show where a formula put them.
void set_object_for_clients(object* objp)
{
	// The change must already be stored in the object, since the object itself is what gets sent.
	// The host's own ship is left out.
	if (MULTIPLAYER_MASTER && objp->flags[Object::Object_Flags::Player_ship] && objp != Player_obj) {
		multi_oo_send_changed_object(objp);
	}
}

// With local set, the velocity is turned into the object's own axes, one component is replaced and
// the result is turned back. Speed 50 on axis 2 then means 50 along the object's own z axis
// whichever way it faces, with the other two local components kept; without local it is the
// world's z axis.
void sexp_set_object_speed(object* objp, int speed, int axis, bool local)
{
	if (local) {
		vec3d v;
		vm_vec_rotate(&v, &objp->phys_info.vel, &objp->orient);
		v.a1d[axis] = static_cast<float>(speed);
		vm_vec_unrotate(&objp->phys_info.vel, &v, &objp->orient);
	} else {
		objp->phys_info.vel.a1d[axis] = static_cast<float>(speed);
	}
}

} // namespace

// Client side of op_set_object_speed: three values, then objects until get_object finds no more.
// The list can be empty, as the host sends the entry even when no ship matched.
void multi_sexp_set_object_speed()
{
	int speed = 0, axis = 0;
	bool local = false;
	packet().get_int(speed);
	packet().get_int(axis);
	packet().get_bool(local);
	// axis indexes the three components of a vector, so a value outside 0 to 2 would write past
	// it.
	if (axis < 0 || axis > 2) {
		packet().discard_remaining_callback_data();
		return;
	}
	object* objp = nullptr;
	while (packet().get_object(objp)) {
		sexp_set_object_speed(objp, speed, axis, local);
	}
}

void multi_sexp_set_object_position()
{
	ushort signature = 0;
	vec3d pos = vmd_zero_vector;
	packet().get_ushort(signature);
	packet().get_float(pos.xyz.x);
	packet().get_float(pos.xyz.y);
	packet().get_float(pos.xyz.z);
	// A signature the client does not know moves nothing and warns nothing.
	const object* objp = nullptr;
	// The host sends 0 for a waypoint that has no object, so 0 must not match anything here.
	for (const object& o : Objects) {
		if (signature != 0 && o.type == OBJ_WAYPOINT && o.net_signature == signature) {
			objp = &o;
			break;
		}
	}
	if (objp == nullptr) {
		return;
	}
	int list = -1, index = -1;
	calc_waypoint_indexes(objp->instance, list, index);
	if (list >= 0 && list < static_cast<int>(Waypoint_lists.size()) && index >= 0 &&
	    index < static_cast<int>(Waypoint_lists[static_cast<size_t>(list)].get_waypoints().size())) {
		Waypoint_lists[static_cast<size_t>(list)].get_waypoints()[static_cast<size_t>(index)].set_pos(&pos);
	}
}

namespace {

// Overrides the ship's rotational and lateral thrust: values in percent of the class maxima,
// duration in ms (below 2: until another maneuver clears it); flags 1 no banking, 2 no velocity
// clamp, 4 instant acceleration, 8 keep running overrides that are not overwritten.
void sexp_set_ship_man(object* objp, int duration, int heading, int pitch, int bank, bool apply_all_rotate, int up,
                       int sideways, int forward, bool apply_all_lat, int maneuver_flags)
{
	using MOF = AI::Maneuver_Override_Flags;
	if (objp->type != OBJ_SHIP || objp->instance < 0 || Ships[objp->instance].ai_index < 0) {
		return;
	}
	ai_info* aip = &Ai_info[Ships[objp->instance].ai_index];
	// Without bit 8 the flags of an earlier maneuver are wiped first, its never-expire marks
	// included, so just the axes set in this call stay overridden.
	if (!(maneuver_flags & 8)) {
		aip->ai_override_flags.reset();
	}
	// A zero leaves its axis alone and reports false; -25 is stored as -0.25 and its flag is set.
	// To hold an axis at zero the caller has to use the apply-all form, where zeros are stored
	// too.
	auto store = [&](float& field, int value, MOF flag) {
		if (value == 0) {
			return false;
		}
		aip->ai_override_flags.set(flag);
		field = static_cast<float>(value) / 100.0f;
		return true;
	};

	bool rotation = false;
	if (apply_all_rotate) {
		aip->ai_override_flags.set(MOF::Full_rot);
		aip->ai_override_ci.bank = static_cast<float>(bank) / 100.0f;
		aip->ai_override_ci.pitch = static_cast<float>(pitch) / 100.0f;
		aip->ai_override_ci.heading = static_cast<float>(heading) / 100.0f;
		rotation = true;
	} else {
		rotation |= store(aip->ai_override_ci.bank, bank, MOF::Roll);
		rotation |= store(aip->ai_override_ci.pitch, pitch, MOF::Pitch);
		rotation |= store(aip->ai_override_ci.heading, heading, MOF::Heading);
	}
	bool lateral = false;
	if (apply_all_lat) {
		aip->ai_override_flags.set(MOF::Full_lat);
		aip->ai_override_ci.vertical = static_cast<float>(up) / 100.0f;
		aip->ai_override_ci.sideways = static_cast<float>(sideways) / 100.0f;
		aip->ai_override_ci.forward = static_cast<float>(forward) / 100.0f;
		lateral = true;
	} else {
		lateral |= store(aip->ai_override_ci.vertical, up, MOF::Up);
		lateral |= store(aip->ai_override_ci.sideways, sideways, MOF::Sideways);
		lateral |= store(aip->ai_override_ci.forward, forward, MOF::Forward);
	}

	// 0 and 1 mean for ever.
	const bool never_expire = duration < 2;
	// An endless override still gets a time, 10 ms ahead; the never-expire flag set below marks it
	// as endless. Rotation and lateral thrust have separate times, so with bit 8 a purely lateral
	// maneuver leaves the end of a running rotation as it was.
	const int until = timestamp(never_expire ? 10 : duration);
	if (rotation) {
		aip->ai_override_rot_timestamp = until;
		if (never_expire) {
			aip->ai_override_flags.set(MOF::Rotational_never_expire);
		}
	}
	if (lateral) {
		aip->ai_override_lat_timestamp = until;
		if (never_expire) {
			aip->ai_override_flags.set(MOF::Lateral_never_expire);
		}
	}
	if (maneuver_flags & 1) {
		aip->ai_override_flags.set(MOF::Dont_bank_when_turning);
	}
	if (maneuver_flags & 2) {
		aip->ai_override_flags.set(MOF::Dont_clamp_max_velocity);
	}
	if (maneuver_flags & 4) {
		aip->ai_override_flags.set(MOF::Instantaneous_acceleration);
	}
}

int op_set_object_speed(int node, int op_node, int)
{
	// Relies on the three operators being numbered X, Y, Z without gaps: OP_SET_OBJECT_SPEED_Z
	// gives axis 2. An operator outside that range is ignored.
	const int axis = get_operator_const(op_node) - OP_SET_OBJECT_SPEED_X;
	if (node < 0 || axis < 0 || axis > 2) {
		return SEXP_TRUE;
	}
	object_ship_wing_point_team ref;
	eval_object_ship_wing_point_team(&ref, node);
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	const int speed = eval_num(node, nan, forever);
	// Leaving before the packet entry is opened means no half-written entry is left behind.
	if (nan || forever) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	const bool local = node >= 0 && is_sexp_true(node);

	packet().start_callback();
	packet().send_int(speed);
	packet().send_int(axis);
	packet().send_bool(local);
	if (ref.type == oswpt_type::SHIP && ref.has_objp()) {
		sexp_set_object_speed(ref.objp(), speed, axis, local);
		packet().send_object(ref.objp());
	} else if (ref.type == oswpt_type::WING) {
		for_each_present_ship(ref.wingp(), [&](object* objp) {
			sexp_set_object_speed(objp, speed, axis, local);
			packet().send_object(objp);
		});
	}
	packet().end_callback();
	return SEXP_TRUE;
}

// A ship or waypoint goes straight to the target, while a wing moves as a group. Clients learn of
// a moved waypoint through the packet and of other players' ships through set_object_for_clients.
int op_set_object_position(int node, int, int)
{
	if (node < 0) {
		return SEXP_TRUE;
	}
	object_ship_wing_point_team ref;
	eval_object_ship_wing_point_team(&ref, node);
	int n = CDR_or_none(node);
	vec3d target;
	bool nan = false, forever = false;
	eval_vec3d(&target, n, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}

	switch (ref.type) {
	case oswpt_type::SHIP:
		if (object* objp = ref.objp_or_null()) {
			objp->pos = target;
			set_object_for_clients(objp);
			stale_if_colliding(objp);
		}
		break;
	case oswpt_type::WING: {
		object* leader = ref.objp_or_null();
		if (leader == nullptr) {
			break;
		}
		// The formation stays: everyone moves by the leader's displacement.
		vec3d shift;
		// Has to be worked out before the leader's position is overwritten. With the leader at
		// (100, 0, 0) and the target at (300, 0, 0) the shift is (200, 0, 0), and a wingman at
		// (150, 0, 50) ends at (350, 0, 50).
		vm_vec_sub(&shift, &target, &leader->pos);
		leader->pos = target;
		set_object_for_clients(leader);
		for_each_present_ship(ref.wingp(), [&](object* objp) {
			if (objp != leader) {
				vm_vec_add2(&objp->pos, &shift);
				set_object_for_clients(objp);
			}
			stale_if_colliding(objp);
		});
		break;
	}
	case oswpt_type::WAYPOINT:
		if (waypoint* wpt = ref.waypointp_or_null()) {
			wpt->set_pos(&target);
			const int objnum = wpt->get_objnum();
			packet().start_callback();
			packet().send_ushort(objnum >= 0 ? Objects[objnum].net_signature : 0);
			packet().send_float(target.xyz.x);
			packet().send_float(target.xyz.y);
			packet().send_float(target.xyz.z);
			packet().end_callback();
		}
		break;
	case oswpt_type::PARSE_OBJECT:
		if (p_object* p = ref.p_objp_or_null()) {
			p->pos = target;
		}
		break;
	case oswpt_type::WING_NOT_PRESENT:
		// The waiting members are shifted in the same way, by the distance the member at position
		// 0 has to go. If that one is not waiting, nobody moves.
		if (p_object* first = first_waiting(ref.wingnum)) {
			vec3d shift;
			vm_vec_sub(&shift, &target, &first->pos);
			first->pos = target;
			for_each_waiting(ref.wingnum, [&](p_object* p) {
				if (p->pos_in_wing != 0) {
					vm_vec_add2(&p->pos, &shift);
				}
			});
		}
		break;
	default:
		break;
	}
	return SEXP_TRUE;
}

// The members of a wing all get the same orientation and keep their places; the formation is not
// turned around its leader.
int op_set_object_orientation(int node, int, int)
{
	if (node < 0) {
		return SEXP_TRUE;
	}
	object_ship_wing_point_team ref;
	eval_object_ship_wing_point_team(&ref, node);
	int n = CDR_or_none(node);
	angles a{};
	bool nan = false, forever = false;
	eval_angles(&a, n, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	matrix orient;
	vm_angles_2_matrix(&orient, &a);
	auto turn = [&](object* objp) {
		objp->orient = orient;
		set_object_for_clients(objp);
		stale_if_colliding(objp);
	};

	switch (ref.type) {
	case oswpt_type::SHIP:
		if (object* objp = ref.objp_or_null()) {
			turn(objp);
		}
		break;
	case oswpt_type::WING:
		for_each_present_ship(ref.wingp(), turn);
		break;
	case oswpt_type::PARSE_OBJECT:
		if (p_object* p = ref.p_objp_or_null()) {
			p->orient = orient;
		}
		break;
	case oswpt_type::WING_NOT_PRESENT:
		for_each_waiting(ref.wingnum, [&](p_object* p) { p->orient = orient; });
		break;
	default:
		break;
	}
	return SEXP_TRUE;
}

// Where a reference is, for facing it; false when it has no place.
bool sexp_stuff_oswpt_location(vec3d* out, const object_ship_wing_point_team& ref)
{
	const object* objp = nullptr;
	const p_object* p = nullptr;
	switch (ref.type) {
	case oswpt_type::SHIP:
	case oswpt_type::WING:
	case oswpt_type::WAYPOINT:
		objp = ref.objp_or_null();
		break;
	case oswpt_type::PARSE_OBJECT:
		p = ref.p_objp_or_null();
		break;
	case oswpt_type::WING_NOT_PRESENT:
		p = first_waiting(ref.wingnum);
		break;
	default:
		break;
	}
	if (objp != nullptr) {
		*out = objp->pos;
		return true;
	}
	if (p != nullptr) {
		*out = p->pos;
		return true;
	}
	return false;
}

// Turns one orientation toward a location: for a world object with a turn time (ms for a full
// revolution) one frame of the AI's turn, so the formula must run every frame; else at once.
void sexp_set_orient_sub(matrix* orient, const vec3d* pos, const vec3d* location, int turn_time, int bank,
                         object* objp)
{
	// On this path the AI turns the object itself, so orient and pos are not used. A turn time of
	// 0 must not get here, because the rate is divided by it.
	if (objp != nullptr && turn_time != 0) {
		const bool is_ship = objp->type == OBJ_SHIP && objp->instance >= 0 && Ships[objp->instance].ship_info_index >= 0;
		const float class_time =
		    is_ship ? Ship_info[static_cast<size_t>(Ships[objp->instance].ship_info_index)].srotation_time : 1.0f;
		// The rate scales the class's own turning: a class time of 6 and a turn time of 3000 ms
		// give 6 / 3 = 2. Objects that are not ships count as 1, so 500 ms gives 2 for them.
		const float rate = class_time / (static_cast<float>(turn_time) / 1000.0f);
		const vec3d turnrate_mod = vm_vec_new(rate, rate, rate);
		const int flags = TURN_FORCED | (bank == 0 ? TURN_NO_BANK : 0);
		ai_turn_towards_vector(location, objp, nullptr, nullptr, 0.0f, flags, nullptr, &turnrate_mod);
		return;
	}
	vec3d direction;
	vm_vec_sub(&direction, location, pos);
	// An object already at the location has no direction to face, and a zero vector gives no
	// orientation, so the old one stays.
	if (std::fabs(direction.xyz.x) < FLT_EPSILON && std::fabs(direction.xyz.y) < FLT_EPSILON &&
	    std::fabs(direction.xyz.z) < FLT_EPSILON) {
		Warning(LOCATION, "error in sexp setting ship orientation: can't point to self; quitting...\n");
		return;
	}
	vm_vector_2_matrix(orient, &direction);
	if (objp != nullptr) {
		set_object_for_clients(objp);
	}
}

// Each ship of a wing faces the location from its own position, so the members need not end up
// parallel.
void sexp_set_oswpt_facing(const object_ship_wing_point_team& ref, const vec3d* location, int turn_time, int bank)
{
	auto turn_object = [&](object* objp) {
		sexp_set_orient_sub(&objp->orient, &objp->pos, location, turn_time, bank, objp);
	};
	// Turned at once whatever turn_time was asked for, because the frame-by-frame turn needs an
	// object in the world.
	auto turn_parse_object = [&](p_object* p) { sexp_set_orient_sub(&p->orient, &p->pos, location, 0, 0, nullptr); };
	switch (ref.type) {
	case oswpt_type::SHIP:
		if (object* objp = ref.objp_or_null()) {
			turn_object(objp);
		}
		break;
	case oswpt_type::WING:
		for_each_present_ship(ref.wingp(), turn_object);
		break;
	case oswpt_type::PARSE_OBJECT:
		if (p_object* p = ref.p_objp_or_null()) {
			turn_parse_object(p);
		}
		break;
	case oswpt_type::WING_NOT_PRESENT:
		for_each_waiting(ref.wingnum, turn_parse_object);
		break;
	default:
		break;
	}
}

// Both facing operators come here and differ in where the location comes from: coordinates, or the
// place of a second reference. That place is looked up on each run, so a formula repeated every
// frame follows a moving target. Turn time and bank are optional and default to 0, an immediate
// turn.
int op_set_object_facing(int node, int op_node, int)
{
	if (node < 0) {
		return SEXP_TRUE;
	}
	object_ship_wing_point_team ref;
	eval_object_ship_wing_point_team(&ref, node);
	int n = CDR_or_none(node);
	vec3d location;
	bool nan = false, forever = false;
	if (get_operator_const(op_node) == OP_SET_OBJECT_FACING_OBJECT) {
		if (n < 0) {
			return SEXP_TRUE;
		}
		object_ship_wing_point_team target;
		eval_object_ship_wing_point_team(&target, n);
		if (!sexp_stuff_oswpt_location(&location, target)) {
			return SEXP_TRUE;
		}
		n = CDR_or_none(n);
	} else {
		eval_vec3d(&location, n, nan, forever);
		if (nan || forever) {
			return SEXP_TRUE;
		}
	}
	int turn_time = 0, bank = 0;
	if (n >= 0) {
		eval_nums(n, nan, forever, turn_time, bank);
		if (nan || forever) {
			return SEXP_TRUE;
		}
	}
	sexp_set_oswpt_facing(ref, &location, turn_time, bank);
	return SEXP_TRUE;
}

// The arguments are the ship or wing, the duration, three rotation values with an apply-all
// switch, three lateral values with their own switch, and optional flags. The rotation and lateral
// operators leave out the group they do not use, whose values stay 0 and false.
int op_ship_maneuver(int node, int op_node, int)
{
	if (node < 0) {
		return SEXP_TRUE;
	}
	const int op = get_operator_const(op_node);
	object_ship_wing_point_team ref;
	eval_object_ship_wing_point_team(&ref, node);
	int n = CDR_or_none(node);
	bool nan = false, forever = false;
	const int duration = eval_num(n, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	n = CDR_or_none(n);

	int heading = 0, pitch = 0, bank = 0, up = 0, sideways = 0, forward = 0;
	bool all_rotate = false, all_lat = false;
	if (op == OP_SHIP_MANEUVER || op == OP_SHIP_ROT_MANEUVER) {
		eval_nums(n, nan, forever, heading, pitch, bank);
		if (nan || forever) {
			return SEXP_TRUE;
		}
		all_rotate = n >= 0 && is_sexp_true(n);
		n = CDR_or_none(n);
	}
	if (op == OP_SHIP_MANEUVER || op == OP_SHIP_LAT_MANEUVER) {
		eval_nums(n, nan, forever, up, sideways, forward);
		if (nan || forever) {
			return SEXP_TRUE;
		}
		all_lat = n >= 0 && is_sexp_true(n);
		n = CDR_or_none(n);
	}
	// A maneuver that asks for nothing ends here, because sexp_set_ship_man would otherwise wipe
	// the overrides already running. With an apply-all switch on, zeros are a real order and go
	// through.
	if (heading == 0 && pitch == 0 && bank == 0 && up == 0 && sideways == 0 && forward == 0 && !all_rotate &&
	    !all_lat) {
		return SEXP_TRUE;
	}
	int flags = 0;
	if (n >= 0) {
		flags = eval_num(n, nan, forever);
		if (nan || forever) {
			return SEXP_TRUE;
		}
	}

	auto apply = [&](object* objp) {
		sexp_set_ship_man(objp, duration, heading, pitch, bank, all_rotate, up, sideways, forward, all_lat, flags);
	};
	if (ref.type == oswpt_type::SHIP) {
		if (object* objp = ref.objp_or_null()) {
			apply(objp);
		}
	} else if (ref.type == oswpt_type::WING) {
		// References to ships or wings still to arrive get nothing: the overrides are stored in
		// the AI data of a present ship.
		for_each_present_ship(ref.wingp(), apply);
	}
	return SEXP_TRUE;
}

using row = sexp_operator_row;
// Operators that share a function are told apart inside it through op_node.
constexpr row Rows[] = {
	{OP_SET_OBJECT_SPEED_X, op_set_object_speed},
	{OP_SET_OBJECT_SPEED_Y, op_set_object_speed},
	{OP_SET_OBJECT_SPEED_Z, op_set_object_speed},
	{OP_SET_OBJECT_POSITION, op_set_object_position},
	{OP_SET_OBJECT_ORIENTATION, op_set_object_orientation},
	{OP_SET_OBJECT_FACING, op_set_object_facing},
	{OP_SET_OBJECT_FACING_OBJECT, op_set_object_facing},
	{OP_SHIP_MANEUVER, op_ship_maneuver},
	{OP_SHIP_ROT_MANEUVER, op_ship_maneuver},
	{OP_SHIP_LAT_MANEUVER, op_ship_maneuver},
};

// The initializer registers the rows during static initialization, so no other function here has
// to do it. Nothing reads the constant, hence maybe_unused.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace
