// Navigation points and the autopilot's settings, and the mission's jump nodes. Adding and
// deleting points and every jump node change are replayed to clients.

#include <algorithm>

#include "autopilot/autopilot.h"
#include "jumpnode/jumpnode.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"

namespace {

constexpr size_t Replay_name_length = 32; // names in replay records hold 31 characters

sexp_network_packet& packet()
{
	return Current_sexp_network_packet;
}

// Whether the local player sees a point added for a ship, wing or team.
bool visible_to_local_player(const object_ship_wing_point_team* oswpt)
{
	// No restriction was given, so the point is shown.
	if (oswpt == nullptr) {
		return true;
	}
	// A local player without a ship matches no ship, wing or team, so a restricted point stays
	// hidden.
	if (Player_obj == nullptr || Player_obj->type != OBJ_SHIP) {
		return false;
	}
	const ship& player_ship = Ships[static_cast<size_t>(Player_obj->instance)];
	switch (oswpt->type) {
	case oswpt_type::SHIP:
		return oswpt->objp_or_null() == Player_obj;
	case oswpt_type::WING: {
		const wing* w = oswpt->wingp_or_null();
		if (w == nullptr) {
			return false;
		}
		// Looks for the player's object among the wing's current ships. The second bound keeps i
		// inside ship_index whatever current_count says, and a negative entry is skipped before it
		// can index Ships.
		for (int i = 0; i < w->current_count && i < MAX_SHIPS_PER_WING; ++i) {
			if (w->ship_index[i] >= 0 && Ships[w->ship_index[i]].objnum == OBJ_INDEX(Player_obj)) {
				return true;
			}
		}
		return false;
	}
	case oswpt_type::WHOLE_TEAM:
		return player_ship.team == oswpt->team;
	default:
		return false;
	}
}

// The point is added either way; visibility only decides whether it starts with NP_HIDDEN. The
// test uses the machine's own Player_obj, so the same record can show a point to one player and
// hide it from another.
void add_nav_waypoint(const char* nav, const char* path, int position, const object_ship_wing_point_team* visibility)
{
	AddNav_Waypoint(nav, path, position, visible_to_local_player(visibility) ? 0 : NP_HIDDEN);
}

// Takes a point name, a waypoint path, a position on it and an optional ship, wing or team that
// may see the point. A position that is not a number adds nothing and sends nothing.
int op_add_nav_waypoint(int node, int, int)
{
	const char* nav = CTEXT(node);
	const int path_node = CDR_or_none(node);
	const int pos_node = CDR_or_none(path_node);
	bool nan = false, forever = false;
	const int position = eval_num(pos_node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	const int vis_node = CDR_or_none(pos_node);
	object_ship_wing_point_team oswpt;
	if (vis_node >= 0) {
		eval_object_ship_wing_point_team(&oswpt, vis_node);
	}
	// Null, not an empty oswpt, marks a missing restriction: visible_to_local_player shows the
	// point for null but hides it for a type it does not handle.
	add_nav_waypoint(nav, CTEXT(path_node), position, vis_node >= 0 ? &oswpt : nullptr);
	packet().start_callback();
	packet().send_string(nav);
	packet().send_string(CTEXT(path_node));
	packet().send_int(position);
	// Sent last and only when given, because the client recognizes its absence by a failed read.
	// The name travels instead of the result so that each client can judge visibility for its own
	// player.
	if (vis_node >= 0) {
		packet().send_string(CTEXT(vis_node));
	}
	packet().end_callback();
	return SEXP_TRUE;
}

int op_add_nav_ship(int node, int, int)
{
	const char* nav = CTEXT(node);
	const char* ship_name = CTEXT(CDR_or_none(node));
	AddNav_Ship(nav, ship_name, 0);
	packet().start_callback();
	packet().send_string(nav);
	packet().send_string(ship_name);
	packet().end_callback();
	return SEXP_TRUE;
}

int op_del_nav(int node, int, int)
{
	DelNavPoint(CTEXT(node));
	packet().start_callback();
	packet().send_string(CTEXT(node));
	packet().end_callback();
	return SEXP_TRUE;
}

// Serves six operators, told apart by the constant at op_node. The default branch is
// OP_UNSET_NAV_VISITED, the one remaining constant that Rows sends here, so a new row for this
// handler needs its own case.
int op_nav_flag(int node, int op_node, int)
{
	const char* nav = CTEXT(node);
	switch (get_operator_const(op_node)) {
	case OP_HIDE_NAV:
		Nav_Set_Hidden(nav);
		break;
	case OP_UNHIDE_NAV:
		Nav_UnSet_Hidden(nav);
		break;
	case OP_RESTRICT_NAV:
		Nav_Set_NoAccess(nav);
		break;
	case OP_UNRESTRICT_NAV:
		Nav_UnSet_NoAccess(nav);
		break;
	case OP_SET_NAV_VISITED:
		Nav_Set_Visited(nav);
		break;
	default:
		Nav_UnSet_Visited(nav);
		break;
	}
	return SEXP_TRUE;
}

int op_is_nav_visited(int node, int, int)
{
	return IsVisited(CTEXT(node)) ? SEXP_TRUE : SEXP_FALSE;
}

// Returns the distance itself as the operator's value, not a true or false result.
int op_distance_to_nav(int node, int, int)
{
	return DistanceTo(CTEXT(node));
}

// OP_UNSELECT_NAV takes the else branch and never looks at node, since there is a single selection
// to drop.
int op_select_nav(int node, int op_node, int)
{
	if (get_operator_const(op_node) == OP_SELECT_NAV) {
		SelectNav(CTEXT(node));
	} else {
		DeselectNav();
	}
	return SEXP_TRUE;
}

// Passed to eval_array for colour components: 300 becomes 255 and -5 becomes 0. Without it the
// cast to ubyte in op_set_nav_color would wrap 300 round to 44.
int clamp_colour(int n)
{
	return std::clamp(n, 0, 255);
}

int op_set_nav_color(int node, int op_node, int)
{
	const bool visited = get_operator_const(op_node) == OP_SET_NAV_VISITED_COLOR;
	int rgb[3] = {0, 0, 0};
	bool nan = false, forever = false;
	eval_array(rgb, node, nan, forever, clamp_colour, 0);
	// One colour goes to every point named after it. The loop carries on from node, so it relies
	// on eval_array having moved node past the three components.
	for (; node >= 0; node = CDR_or_none(node)) {
		Nav_SetColor(CTEXT(node), visited, static_cast<ubyte>(rgb[0]), static_cast<ubyte>(rgb[1]), static_cast<ubyte>(rgb[2]));
	}
	return SEXP_TRUE;
}

// Sets or clears the carry flag on a list of ships and wings. For a wing the flag goes on the wing
// itself and not on its ships one by one, and a wing that is not present is accepted too. Names
// that resolve to neither are skipped.
int op_nav_carry(int node, int op_node, int)
{
	const bool set = get_operator_const(op_node) == OP_SET_NAV_CARRY;
	for (; node >= 0; node = CDR_or_none(node)) {
		object_ship_wing_point_team oswpt;
		eval_object_ship_wing_point_team(&oswpt, node);
		if (oswpt.type == oswpt_type::SHIP) {
			if (ship* s = oswpt.shipp_or_null()) {
				s->flags.set(Ship::Ship_Flags::Navpoint_carry, set);
			}
		} else if (oswpt.type == oswpt_type::WING || oswpt.type == oswpt_type::WING_NOT_PRESENT) {
			if (wing* w = oswpt.wingp_or_null()) {
				w->flags.set(Ship::Wing_Flags::Nav_carry, set);
			}
		}
	}
	return SEXP_TRUE;
}

int op_nav_needslink(int node, int op_node, int)
{
	const bool set = get_operator_const(op_node) == OP_SET_NAV_NEEDSLINK;
	for (; node >= 0; node = CDR_or_none(node)) {
		const int shipnum = eval_ship(node);
		if (shipnum < 0) {
			continue;
		}
		ship& s = Ships[shipnum];
		// A ship that still needs linking cannot count as carried, so setting needslink drops the
		// carry flag that op_is_nav_linked reads. Clearing needslink does not bring the carry flag
		// back.
		if (set) {
			s.flags.remove(Ship::Ship_Flags::Navpoint_carry);
		}
		s.flags.set(Ship::Ship_Flags::Navpoint_needslink, set);
	}
	return SEXP_TRUE;
}

int op_is_nav_linked(int node, int, int)
{
	const ship_registry_entry* e = ship_registry_get(CTEXT(node));
	// Tested before the general case because an exited ship will not return, so the answer is
	// final. A ship that is merely absent gives SEXP_NAN below and can be asked about again later.
	if (e != nullptr && e->status == ShipStatus::EXITED) {
		return SEXP_NAN_FOREVER;
	}
	if (e == nullptr || !e->has_shipp()) {
		return SEXP_NAN;
	}
	return e->shipp()->flags[Ship::Ship_Flags::Navpoint_carry] ? SEXP_TRUE : SEXP_FALSE;
}

int op_use_nav_cinematics(int node, int, int)
{
	The_mission.flags.set(Mission::Mission_Flags::Use_ap_cinematics, is_sexp_true(node));
	return SEXP_TRUE;
}

int op_use_autopilot(int node, int, int)
{
	// The mission flag has the opposite sense to the argument: true clears Deactivate_ap, false
	// sets it.
	The_mission.flags.set(Mission::Mission_Flags::Deactivate_ap, !is_sexp_true(node));
	return SEXP_TRUE;
}

// An unknown jump node returns before a packet is started, so clients hear only of changes made
// here.
int op_set_jumpnode_name(int node, int, int)
{
	CJumpNode* jnp = jumpnode_get_by_name(CTEXT(node));
	if (jnp == nullptr) {
		return SEXP_TRUE;
	}
	const char* new_name = CTEXT(CDR_or_none(node));
	jnp->SetName(new_name);
	packet().start_callback();
	// The old name goes first, because clients still know the node by it and look it up before
	// renaming.
	packet().send_string(CTEXT(node));
	packet().send_string(new_name);
	packet().end_callback();
	return SEXP_TRUE;
}

int op_set_jumpnode_display_name(int node, int, int)
{
	CJumpNode* jnp = jumpnode_get_by_name(CTEXT(node));
	if (jnp == nullptr) {
		return SEXP_TRUE;
	}
	const char* display = CTEXT(CDR_or_none(node));
	jnp->SetDisplayName(display);
	packet().start_callback();
	packet().send_string(CTEXT(node));
	packet().send_string(display);
	packet().end_callback();
	return SEXP_TRUE;
}

// Reads red, green, blue and alpha, with 0 as the default handed to eval_array. A component that
// is not a number leaves the node's colour alone and sends nothing.
int op_set_jumpnode_color(int node, int, int)
{
	CJumpNode* jnp = jumpnode_get_by_name(CTEXT(node));
	if (jnp == nullptr) {
		return SEXP_TRUE;
	}
	int n = CDR_or_none(node);
	int rgba[4] = {0, 0, 0, 0};
	bool nan = false, forever = false;
	eval_array(rgba, n, nan, forever, clamp_colour, 0);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	jnp->SetAlphaColor(rgba[0], rgba[1], rgba[2], rgba[3]);
	packet().start_callback();
	packet().send_string(CTEXT(node));
	// Four separate integers, already clamped to 0..255; the client checks that range again and
	// refuses the record if one lies outside it.
	for (const int c : rgba) {
		packet().send_int(c);
	}
	packet().end_callback();
	return SEXP_TRUE;
}

int op_set_jumpnode_model(int node, int, int)
{
	CJumpNode* jnp = jumpnode_get_by_name(CTEXT(node));
	if (jnp == nullptr) {
		return SEXP_TRUE;
	}
	const int model_node = CDR_or_none(node);
	// The model name must be a plain file name before it is used or sent;
	// multi_sexp_set_jumpnode_model applies the same test on arrival.
	if (!sexp_is_bare_file_name(CTEXT(model_node))) {
		Warning(LOCATION, "set-jumpnode-model: '%s' is not a plain file name; ignored.", CTEXT(model_node));
		return SEXP_TRUE;
	}
	const bool show_polys = is_sexp_true(CDR_or_none(model_node));
	jnp->SetModel(CTEXT(model_node), show_polys);
	packet().start_callback();
	packet().send_string(CTEXT(node));
	packet().send_string(CTEXT(model_node));
	packet().send_bool(show_polys);
	packet().end_callback();
	return SEXP_TRUE;
}

// Packs a varying number of names into one record, leaving out those that match no jump node. No
// count and no show flag are sent: the client reads names until a read fails and gets the flag as
// a parameter.
int op_show_hide_jumpnode(int node, int op_node, int)
{
	const bool show = get_operator_const(op_node) == OP_SHOW_JUMPNODE;
	packet().start_callback();
	for (; node >= 0; node = CDR_or_none(node)) {
		if (CJumpNode* jnp = jumpnode_get_by_name(CTEXT(node))) {
			jnp->SetVisibility(show);
			packet().send_string(CTEXT(node));
		}
	}
	packet().end_callback();
	return SEXP_TRUE;
}

using row = sexp_operator_row;
// Several operators may share a handler, which then tells them apart through its op_node argument.
constexpr row Rows[] = {
	{OP_ADD_NAV_WAYPOINT, op_add_nav_waypoint},
	{OP_ADD_NAV_SHIP, op_add_nav_ship},
	{OP_DEL_NAV, op_del_nav},
	{OP_HIDE_NAV, op_nav_flag},
	{OP_UNHIDE_NAV, op_nav_flag},
	{OP_RESTRICT_NAV, op_nav_flag},
	{OP_UNRESTRICT_NAV, op_nav_flag},
	{OP_SET_NAV_VISITED, op_nav_flag},
	{OP_UNSET_NAV_VISITED, op_nav_flag},
	{OP_IS_NAV_VISITED, op_is_nav_visited},
	{OP_DISTANCE_TO_NAV, op_distance_to_nav},
	{OP_SELECT_NAV, op_select_nav},
	{OP_UNSELECT_NAV, op_select_nav},
	{OP_SET_NAV_COLOR, op_set_nav_color},
	{OP_SET_NAV_VISITED_COLOR, op_set_nav_color},
	{OP_SET_NAV_CARRY, op_nav_carry},
	{OP_UNSET_NAV_CARRY, op_nav_carry},
	{OP_SET_NAV_NEEDSLINK, op_nav_needslink},
	{OP_UNSET_NAV_NEEDSLINK, op_nav_needslink},
	{OP_IS_NAV_LINKED, op_is_nav_linked},
	{OP_USE_NAV_CINEMATICS, op_use_nav_cinematics},
	{OP_USE_AUTOPILOT, op_use_autopilot},
	{OP_SET_JUMPNODE_NAME, op_set_jumpnode_name},
	{OP_SET_JUMPNODE_DISPLAY_NAME, op_set_jumpnode_display_name},
	{OP_SET_JUMPNODE_COLOR, op_set_jumpnode_color},
	{OP_SET_JUMPNODE_MODEL, op_set_jumpnode_model},
	{OP_SHOW_JUMPNODE, op_show_hide_jumpnode},
	{OP_HIDE_JUMPNODE, op_show_hide_jumpnode},
};

// Initializing this bool is what installs the table, during static initialization.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

// Taking the array by reference keeps its size, so sizeof gives 32; a plain char pointer would
// give the size of a pointer. It also makes the compiler reject buffers of another length.
bool get_name(char (&buffer)[Replay_name_length])
{
	return packet().get_string(buffer, sizeof(buffer));
}

} // namespace

void multi_sexp_add_nav_waypoint()
{
	char nav[Replay_name_length], path[Replay_name_length], vis[Replay_name_length];
	int position = 0;
	if (!get_name(nav) || !get_name(path) || !packet().get_int(position)) {
		return;
	}
	// The restriction is optional, so a failed read here is not an error: it means the point has
	// none. When present, the name is resolved on this machine, with -1 in place of a node.
	if (get_name(vis)) {
		object_ship_wing_point_team oswpt;
		eval_object_ship_wing_point_team(&oswpt, -1, vis);
		add_nav_waypoint(nav, path, position, &oswpt);
	} else {
		add_nav_waypoint(nav, path, position, nullptr);
	}
}

void multi_add_nav_ship()
{
	char nav[Replay_name_length], ship_name[Replay_name_length];
	if (get_name(nav) && get_name(ship_name)) {
		AddNav_Ship(nav, ship_name, 0);
	}
}

void multi_del_nav()
{
	char nav[Replay_name_length];
	if (get_name(nav)) {
		DelNavPoint(nav);
	}
}

void multi_sexp_set_jumpnode_name()
{
	char old_name[Replay_name_length], new_name[Replay_name_length];
	// Both names are read before the lookup, so an unknown jump node leaves nothing of this record
	// unread.
	if (get_name(old_name) && get_name(new_name)) {
		if (CJumpNode* jnp = jumpnode_get_by_name(old_name)) {
			jnp->SetName(new_name);
		}
	}
}

void multi_sexp_set_jumpnode_display_name()
{
	char name[Replay_name_length], display[Replay_name_length];
	if (get_name(name) && get_name(display)) {
		if (CJumpNode* jnp = jumpnode_get_by_name(name)) {
			jnp->SetDisplayName(display);
		}
	}
}

void multi_sexp_set_jumpnode_color()
{
	char name[Replay_name_length];
	CJumpNode* jnp = get_name(name) ? jumpnode_get_by_name(name) : nullptr;
	// The colour values are still unread at this point, so they are discarded along with the
	// entry.
	if (jnp == nullptr) {
		packet().discard_remaining_callback_data();
		return;
	}
	int rgba[4] = {0, 0, 0, 0};
	for (int& c : rgba) {
		// Out-of-range values are refused, not clamped: 255 passes and 256 drops the entry. The
		// colour is applied only after the loop, so a bad fourth value cannot leave a half-changed
		// colour.
		if (!packet().get_int(c) || c < 0 || c > 255) {
			Warning(LOCATION, "Received an invalid colour in multi_sexp_set_jumpnode_color(); skipping the entry.");
			packet().discard_remaining_callback_data();
			return;
		}
	}
	jnp->SetAlphaColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void multi_sexp_set_jumpnode_model()
{
	char name[Replay_name_length], model[Replay_name_length];
	CJumpNode* jnp = get_name(name) ? jumpnode_get_by_name(name) : nullptr;
	bool show_polys = false;
	// The tests run from left to right, so an unknown node stops before the model name is read;
	// the discard then clears whatever is left. SetModel is reached only with a full record and a
	// plain file name.
	if (jnp == nullptr || !get_name(model) || !packet().get_bool(show_polys) || !sexp_is_bare_file_name(model)) {
		packet().discard_remaining_callback_data();
		return;
	}
	jnp->SetModel(model, show_polys);
}

void multi_sexp_show_hide_jumpnode(bool show)
{
	char name[Replay_name_length];
	// The failed read at the end of the record is the normal way out. An unknown name is passed
	// over and the names after it are still handled.
	while (get_name(name)) {
		if (CJumpNode* jnp = jumpnode_get_by_name(name)) {
			jnp->SetVisibility(show);
		}
	}
}
