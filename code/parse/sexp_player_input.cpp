// What training missions watch the player do: keys pressed, targets held, speed kept, ships faced,
// orders given and waypoints flown; and the training messages and the throttle they adjust.

#include <algorithm>
#include <cmath>

#include "ai/ai.h"
#include "controlconfig/controlsconfig.h"
#include "globalincs/systemvars.h"
#include "hud/hudsquadmsg.h"
#include "jumpnode/jumpnode.h"
#include "math/vecmat.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "mission/missiontraining.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/sexp.h"
#include "parse/string_utils.h"
#include "parse/sexp_rows.h"
#include "playerman/player.h"
#include "ship/ship.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// A number argument as a training check reads it: false while it cannot be had (the check fails
// this frame); forever once it never will be.
bool read_seconds(int node, int& seconds, bool& forever)
{
	bool nan = false;
	forever = false;
	seconds = eval_num(node, nan, forever);
	return !nan && !forever;
}

// The result is not checked here. A name that is no known control can give an index outside the
// tables, so the callers test the range before they use it.
int key_action(int node)
{
	return translate_key_to_index(CTEXT(node), false);
}

// Without a second argument, one use of the key is enough. With it, that many seconds must have
// passed since the use: for 2 seconds, a key used 1500 ms ago still gives false, and one used 2000
// ms ago gives true.
int op_key_pressed(int node, int, int)
{
	const int action = key_action(node);
	if (action < 0 || static_cast<size_t>(action) >= Control_config.size()) {
		return SEXP_FALSE;
	}
	const TIMESTAMP used = Control_config[static_cast<size_t>(action)].digital_used;
	if (!used.isValid()) {
		return SEXP_FALSE;
	}
	const int seconds_node = CDR_or_none(node);
	if (seconds_node < 0) {
		return SEXP_TRUE;
	}
	int seconds = 0;
	bool forever = false;
	if (!read_seconds(seconds_node, seconds, forever)) {
		return forever ? SEXP_KNOWN_FALSE : SEXP_FALSE;
	}
	return timestamp_since(used) >= seconds * 1000 ? SEXP_TRUE : SEXP_FALSE;
}

// Serves the single and the multiple form, as it walks through whatever keys are listed. An
// invalid time stamp is what op_key_pressed reads as a key not yet used.
int op_key_reset(int node, int, int)
{
	for (; node >= 0; node = CDR_or_none(node)) {
		const int action = key_action(node);
		if (action >= 0 && static_cast<size_t>(action) < Control_config.size()) {
			Control_config[static_cast<size_t>(action)].digital_used = TIMESTAMP::invalid();
		}
	}
	return SEXP_TRUE;
}

// Sets the same ignore count for each listed key and sends it to the clients.
int op_ignore_key(int node, int, int)
{
	bool nan = false, forever = false;
	const int count = eval_num(node, nan, forever);
	// Tested before the packet is opened, so a count without a value changes nothing here and
	// sends nothing.
	if (nan || forever) {
		return SEXP_TRUE;
	}
	Current_sexp_network_packet.start_callback();
	// The count goes first and the actions follow; multi_sexp_ignore_key reads them in this order.
	// A negative action is sent as well, and the receiver passes over it.
	Current_sexp_network_packet.send_int(count);
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		const int action = key_action(n);
		if (action >= 0 && action < CCFG_MAX) {
			Ignored_keys[action] = count;
		}
		Current_sexp_network_packet.send_int(action);
	}
	Current_sexp_network_packet.end_callback();
	return SEXP_TRUE;
}

// The ship of a training check: null with the value the check gives when it has none.
ship* arrived_ship(int node, int& none_value)
{
	const ship_registry_entry* e = node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
	// A ship that has left gives a final answer, while one that has not arrived yet gives a plain
	// false and is checked again.
	if (e != nullptr && e->status == ShipStatus::EXITED) {
		none_value = SEXP_KNOWN_FALSE;
		return nullptr;
	}
	none_value = SEXP_FALSE;
	return e != nullptr && e->has_shipp() && e->has_objp() ? e->shipp() : nullptr;
}

// Whether the player's target has been held for the seconds of node (none: at once).
int held_for(int seconds_node, bool check_valid, bool& done)
{
	// While done is true, the returned value is the caller's final answer. It becomes false only
	// when a time was given and has passed, which tells op_targeted to go on to the subsystem
	// argument.
	done = true;
	if (seconds_node < 0) {
		return SEXP_TRUE;
	}
	int seconds = 0;
	bool forever = false;
	if (!read_seconds(seconds_node, seconds, forever)) {
		return forever ? SEXP_KNOWN_FALSE : SEXP_FALSE;
	}
	// check_valid makes a missing target time count as not held; op_targeted asks for this and
	// op_node_targeted does not.
	if ((check_valid && !Players_target_timestamp.isValid()) || timestamp_since(Players_target_timestamp) < seconds * 1000) {
		return SEXP_FALSE;
	}
	done = false;
	return SEXP_TRUE;
}

// The arguments are the ship, then optionally the seconds it must have been held, then optionally
// a subsystem. A subsystem can be checked only when seconds are given too, because the arguments
// go by position.
int op_targeted(int node, int, int)
{
	int none = SEXP_FALSE;
	ship* shipp = arrived_ship(node, none);
	if (shipp == nullptr) {
		return none;
	}
	if (Player_ai == nullptr || Players_target != &Objects[static_cast<size_t>(shipp->objnum)]) {
		return SEXP_FALSE;
	}
	const int seconds_node = CDR_or_none(node);
	bool done = false;
	const int held = held_for(seconds_node, true, done);
	if (done) {
		return held;
	}
	const int subsys_node = CDR_or_none(seconds_node);
	if (subsys_node < 0) {
		return SEXP_TRUE;
	}
	const ship_subsys* ss = Player_ai->targeted_subsys;
	// The comparison gives zero for equal names, hence the negation.
	return ss != nullptr && ss->system_info != nullptr && !subsystem_stricmp(ss->system_info->subobj_name, CTEXT(subsys_node))
	           ? SEXP_TRUE
	           : SEXP_FALSE;
}

// The jump node must have an object and that object must be the player's target. There is no
// subsystem to look at, so done is not used.
int op_node_targeted(int node, int, int)
{
	const CJumpNode* jnp = jumpnode_get_by_name(CTEXT(node));
	if (jnp == nullptr || Player_ai == nullptr || jnp->GetZURObjectNumber() < 0 ||
	    Players_target != &Objects[static_cast<size_t>(jnp->GetZURObjectNumber())]) {
		return SEXP_FALSE;
	}
	bool done = false;
	return held_for(CDR_or_none(node), false, done);
}

// True once the player has kept the asked speed for the given seconds. Unlike the other timed
// checks here it then returns the known-true value, so the result is final.
int op_speed(int node, int, int)
{
	if (!(Training_context & TRAINING_CONTEXT_SPEED) || !Training_context_speed_set) {
		return SEXP_FALSE;
	}
	int seconds = 0;
	bool forever = false;
	if (!read_seconds(node, seconds, forever)) {
		return forever ? SEXP_KNOWN_FALSE : SEXP_FALSE;
	}
	return timestamp_since(Training_context_speed_timestamp) >= seconds * 1000 ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}

// Whether a viewer's nose points within angle degrees of a point.
bool faces(const object* viewer, const vec3d& target, int angle)
{
	// Compares the cosine of the angle with the dot product of two unit vectors, so no arc cosine
	// is needed. For 60 degrees the limit is 0.5; a target 45 degrees off the nose gives about
	// 0.71 and passes. The bounds are inclusive.
	vec3d forward = viewer->orient.vec.fvec;
	vm_vec_normalize_safe(&forward);
	vec3d to_target;
	vm_vec_sub(&to_target, &target, &viewer->pos);
	vm_vec_normalize_safe(&to_target);
	// The angle is taken modulo 360, so 360 acts like 0 and demands an exact heading. Beyond 180
	// the cosine rises again: 270 gives the same limit as 90.
	const double limit = std::cos(static_cast<double>(angle % 360) * Pi / 180.0);
	return limit <= static_cast<double>(vm_vec_dot(&forward, &to_target));
}

// Reads the angle of a facing check into angle; false with the value to give when it cannot.
bool read_angle(int node, int& angle, int& fail)
{
	bool forever = false;
	if (!read_seconds(node, angle, forever)) {
		fail = forever ? SEXP_KNOWN_FALSE : SEXP_FALSE;
		return false;
	}
	return true;
}

// Measures from the local player's object to the ship. Without a player object the check cannot be
// evaluated, which is kept apart from a plain false.
int op_facing(int node, int, int)
{
	if (Player_obj == nullptr) {
		return SEXP_CANT_EVAL;
	}
	int fail = SEXP_FALSE;
	const ship* shipp = arrived_ship(node, fail);
	if (shipp == nullptr) {
		return fail;
	}
	int angle = 0;
	if (!read_angle(CDR_or_none(node), angle, fail)) {
		return fail;
	}
	return faces(Player_obj, Objects[static_cast<size_t>(shipp->objnum)].pos, angle) ? SEXP_TRUE : SEXP_FALSE;
}

// Like op_facing, but the viewer is a named ship and the target may be any object the argument
// resolves to. The arguments are viewer, target, angle and an optional range.
int op_is_facing(int node, int, int)
{
	int fail = SEXP_FALSE;
	const ship* viewer_ship = arrived_ship(node, fail);
	if (viewer_ship == nullptr) {
		return fail;
	}
	const object* viewer = &Objects[static_cast<size_t>(viewer_ship->objnum)];
	const int target_node = CDR_or_none(node);
	object_ship_wing_point_team oswpt;
	eval_object_ship_wing_point_team(&oswpt, target_node);
	if (oswpt.type == oswpt_type::EXITED) {
		return SEXP_KNOWN_FALSE;
	}
	// A target that is still a parse object has no position in the mission yet, so the check is
	// false for now and not for good.
	object* target = oswpt.type == oswpt_type::PARSE_OBJECT ? nullptr : oswpt.objp_or_null();
	if (target == nullptr) {
		return SEXP_FALSE;
	}
	const int angle_node = CDR_or_none(target_node);
	int angle = 0;
	if (!read_angle(angle_node, angle, fail)) {
		return fail;
	}
	const int range_node = CDR_or_none(angle_node);
	if (range_node >= 0) {
		int range = 0;
		// read_angle is reused here for a distance, since it does no more than read a number and
		// choose the failure value.
		if (!read_angle(range_node, range, fail)) {
			return fail;
		}
		if (sexp_retail_distance3(viewer, target) > range) {
			return SEXP_FALSE;
		}
	}
	return faces(viewer, target->pos, angle) ? SEXP_TRUE : SEXP_FALSE;
}

// Only the first waypoint of the path counts. A path that does not exist or has no waypoints gives
// the known-false value.
int op_facing_waypoint(int node, int, int)
{
	if (Player_obj == nullptr) {
		return SEXP_CANT_EVAL;
	}
	const waypoint_list* path = find_matching_waypoint_list(CTEXT(node));
	if (path == nullptr || path->get_waypoints().empty()) {
		return SEXP_KNOWN_FALSE;
	}
	int angle = 0, fail = SEXP_FALSE;
	if (!read_angle(CDR_or_none(node), angle, fail)) {
		return fail;
	}
	return faces(Player_obj, *path->get_waypoints().front().get_pos(), angle) ? SEXP_TRUE : SEXP_FALSE;
}

// Turns an argument left out into null, the form in which the order queries pass on an optional
// target, issuer or special argument.
const char* optional_text(int node)
{
	return node >= 0 ? CTEXT(node) : nullptr;
}

// The short form of op_query_orders: it takes an optional target, uses a delay of 0 and names
// neither issuer nor special argument.
int op_order(int node, int, int)
{
	const int order_node = CDR_or_none(node);
	const char* target = optional_text(CDR_or_none(order_node));
	return hud_query_order_issued(CTEXT(node), CTEXT(order_node), target, 0, nullptr, nullptr) ? SEXP_TRUE : SEXP_FALSE;
}

// The first argument, the order and the delay come first; target, issuer and special argument may
// follow. Since they go by position, an issuer can be given only together with a target.
int op_query_orders(int node, int, int)
{
	const int order_node = CDR_or_none(node);
	const int delay_node = CDR_or_none(order_node);
	int delay = 0;
	bool forever = false;
	if (!read_seconds(delay_node, delay, forever)) {
		return forever ? SEXP_KNOWN_FALSE : SEXP_FALSE;
	}
	const int target_node = CDR_or_none(delay_node);
	const int issuer_node = CDR_or_none(target_node);
	const int special_node = CDR_or_none(issuer_node);
	return hud_query_order_issued(CTEXT(node), CTEXT(order_node), optional_text(target_node), delay,
	                              optional_text(issuer_node), optional_text(special_node))
	           ? SEXP_TRUE
	           : SEXP_FALSE;
}

int op_reset_orders(int, int, int)
{
	Squadmsg_history.clear();
	return SEXP_TRUE;
}

// Returns seconds, not a truth value. A ship that has left gives the not-a-number value that
// lasts, while one that is absent or has no usable estimate gives the passing one.
int op_time_to_goal(int node, int, int)
{
	const ship_registry_entry* e = node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
	if (e != nullptr && e->status == ShipStatus::EXITED) {
		return SEXP_NAN_FOREVER;
	}
	if (e == nullptr || !e->has_shipp()) {
		return SEXP_NAN;
	}
	const int seconds = ship_return_seconds_to_goal(e->shipp());
	return seconds >= 0 ? seconds : SEXP_NAN;
}

int op_set_hud_timer_padding(int node, int, int)
{
	bool nan = false, forever = false;
	const int seconds = eval_num(node, nan, forever);
	if (!nan && !forever) {
		The_mission.HUD_timer_padding = seconds;
	}
	return SEXP_TRUE;
}

// Gives 0 when the training path index points to no list.
int waypoints_in_training_path()
{
	if (Training_context_waypoint_path < 0 || static_cast<size_t>(Training_context_waypoint_path) >= Waypoint_lists.size()) {
		return 0;
	}
	return static_cast<int>(Waypoint_lists[static_cast<size_t>(Training_context_waypoint_path)].get_waypoints().size());
}

// Serves three operators by comparing the goal waypoint with the one the player is at. With goal
// 3, being at 4 means one was missed and being at 1 means one was flown twice, while 2 means
// neither. The path counts as flown when the goal equals the number of waypoints.
int op_path_check(int, int op_node, int)
{
	if (!(Training_context & TRAINING_CONTEXT_FLY_PATH)) {
		return SEXP_FALSE;
	}
	bool result = false;
	switch (get_operator_const(op_node)) {
	case OP_WAYPOINT_MISSED:
		result = Training_context_goal_waypoint < Training_context_at_waypoint;
		break;
	case OP_WAYPOINT_TWICE:
		result = Training_context_at_waypoint < Training_context_goal_waypoint - 1;
		break;
	default:
		result = Training_context_goal_waypoint == waypoints_in_training_path();
		break;
	}
	return result ? SEXP_TRUE : SEXP_FALSE;
}

int op_training_msg(int node, int, int)
{
	// The message depends on the event being evaluated, so nothing is queued outside one, nor
	// while physics is paused.
	if (Event_index < 0 || static_cast<size_t>(Event_index) >= Mission_events.size() || physics_paused) {
		return SEXP_TRUE;
	}
	const char* primary = CTEXT(node);
	int n = CDR_or_none(node);
	const char* secondary = nullptr;
	if (n >= 0) {
		secondary = CTEXT(n);
		n = CDR_or_none(n);
	}
	int delay = 0, duration = 0;
	bool nan = false, forever = false;
	const int numbers = eval_nums(n, nan, forever, delay, duration);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// The delay is given in seconds and kept in milliseconds: 5 becomes 5000. Without a duration
	// argument, -1 is passed on in its place.
	delay = numbers >= 1 ? delay * 1000 : 0;
	if (numbers < 2) {
		duration = -1;
	}
	// The second message, if there is one, replaces the first when the event's repeat count is
	// down to 1 or less. With a count of 3 the first message is used.
	const char* name =
	    Mission_events[static_cast<size_t>(Event_index)].repeat_count <= 1 && secondary != nullptr ? secondary : primary;
	Current_sexp_network_packet.start_callback();
	// Duration, delay and name must go out in the order in which multi_sexp_send_training_message
	// reads them. The delay is sent as a length of time, and each machine makes its own time stamp
	// from it.
	Current_sexp_network_packet.send_int(duration);
	Current_sexp_network_packet.send_int(delay);
	message_training_queue(name, _timestamp(delay), duration);
	Current_sexp_network_packet.send_string(name);
	Current_sexp_network_packet.end_callback();
	return SEXP_TRUE;
}

// Turns the player's cruise percentage into a speed of the ship's class, rounded down: 50 percent
// of a top speed of 75 gives 37. Without a player, or when the player's object is not a ship, the
// result is 0.
int op_get_throttle_speed(int node, int, int)
{
	const player* p = get_player_from_ship_node(node);
	if (p == nullptr || p->objnum < 0) {
		return 0;
	}
	const object& objp = Objects[static_cast<size_t>(p->objnum)];
	if (objp.type != OBJ_SHIP) {
		return 0;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(Ships[static_cast<size_t>(objp.instance)].ship_info_index)];
	return static_cast<int>(p->ci.forward_cruise_percent / 100.0f * sip.max_speed);
}

int op_set_player_throttle_speed(int node, int, int)
{
	player* p = get_player_from_ship_node(node);
	if (p == nullptr) {
		return SEXP_TRUE;
	}
	bool nan = false, forever = false;
	const int percent = eval_num(CDR_or_none(node), nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// Values outside the percentage range are pulled to its ends, so 150 sets full throttle and
	// -20 stops.
	p->ci.forward_cruise_percent = static_cast<float>(std::clamp(percent, 0, 100));
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_KEY_PRESSED, op_key_pressed},
	{OP_KEY_RESET, op_key_reset},
	{OP_KEY_RESET_MULTIPLE, op_key_reset},
	{OP_IGNORE_KEY, op_ignore_key},
	{OP_TARGETED, op_targeted},
	{OP_NODE_TARGETED, op_node_targeted},
	{OP_SPEED, op_speed},
	{OP_FACING, op_facing},
	{OP_IS_FACING, op_is_facing},
	{OP_FACING_WAYPOINT, op_facing_waypoint},
	{OP_ORDER, op_order},
	{OP_QUERY_ORDERS, op_query_orders},
	{OP_RESET_ORDERS, op_reset_orders},
	{OP_TIME_TO_GOAL, op_time_to_goal},
	{OP_SET_HUD_TIMER_PADDING, op_set_hud_timer_padding},
	{OP_WAYPOINT_MISSED, op_path_check},
	{OP_WAYPOINT_TWICE, op_path_check},
	{OP_PATH_FLOWN, op_path_check},
	{OP_TRAINING_MSG, op_training_msg},
	{OP_GET_THROTTLE_SPEED, op_get_throttle_speed},
	{OP_SET_PLAYER_THROTTLE_SPEED, op_set_player_throttle_speed},
};

[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace

// The client side of op_ignore_key. The actions carry no count of their own, so they are read
// until the packet yields no more. A negative one is passed over, while one at or above CCFG_MAX
// ends the reading; the keys set before it keep their count.
void multi_sexp_ignore_key()
{
	int count = 0;
	if (!Current_sexp_network_packet.get_int(count)) {
		Current_sexp_network_packet.discard_remaining_callback_data();
		return;
	}
	int action = -1;
	while (Current_sexp_network_packet.get_int(action)) {
		if (action >= CCFG_MAX) {
			Warning(LOCATION, "Received an invalid control action %d in multi_sexp_ignore_key(); skipping the entry.", action);
			Current_sexp_network_packet.discard_remaining_callback_data();
			return;
		}
		if (action >= 0) {
			Ignored_keys[action] = count;
		}
	}
}

// The client side of op_training_msg. Nothing is queued unless all three values arrive, and the
// delay starts counting when the message is received.
void multi_sexp_send_training_message()
{
	int duration = 0, delay = 0;
	char name[TOKEN_LENGTH];
	if (!Current_sexp_network_packet.get_int(duration) || !Current_sexp_network_packet.get_int(delay) ||
	    !Current_sexp_network_packet.get_string(name, sizeof(name))) {
		Warning(LOCATION, "Received an incomplete training message in multi_sexp_send_training_message(); skipping the entry.");
		Current_sexp_network_packet.discard_remaining_callback_data();
		return;
	}
	message_training_queue(name, _timestamp(delay), duration);
}
