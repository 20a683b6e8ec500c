// What a running mission changes of its file's settings: the escort list and its priorities, the
// support ship, arrival and departure of ships and wings, AWACS radius and primitive sensor range.

#include <algorithm>

#include "globalincs/linklist.h"
#include "hud/hudescort.h"
#include "mission/missionparse.h"
#include "mission/missionparse_cues.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"

namespace {

// Implements the operators in Rows that overwrite mission settings on live records: ships, wings,
// parse objects and the mission's support ship block. Each returns SEXP_TRUE, also when an
// argument makes it stop early. Arrival and departure share set_cue_info, which collects the
// values in a cue_change and writes them through apply_cue once they are read, whereas the support
// ship operator stores each setting as it goes. Adding or removing an escort is the one change put
// into the network packet, and multi_sexp_add_remove_escort replays it through the same helper.
constexpr size_t Max_ranked_escorts = 20;

// Null covers both a missing argument and a ship without an index, so callers test the pointer
// before use.
ship* present_ship(int node)
{
	const int shipnum = node >= 0 ? eval_ship(node) : -1;
	return shipnum >= 0 ? &Ships[shipnum] : nullptr;
}

// Zero means remove; other values, negative ones included, become the priority and put the ship on
// the list. The priority is stored before the add so that it is in place when the HUD code runs.
// Removal leaves the old priority on the ship.
void add_remove_escort(ship& s, int priority)
{
	if (priority != 0) {
		s.escort_priority = priority;
		hud_add_ship_to_escort(s.objnum, 1);
	} else {
		hud_remove_ship_from_escort(s.objnum);
	}
}

int op_add_remove_escort(int node, int, int)
{
	ship* s = present_ship(node);
	if (s == nullptr) {
		return SEXP_TRUE;
	}
	bool nan = false, forever = false;
	const int priority = eval_num(CDR_or_none(node), nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	add_remove_escort(*s, priority);
	Current_sexp_network_packet.start_callback();
	// Ship first, then priority: the receiver reads them in this order. The pointer difference
	// turns the ship back into its index in Ships.
	Current_sexp_network_packet.send_ship(static_cast<int>(s - Ships));
	Current_sexp_network_packet.send_int(priority);
	Current_sexp_network_packet.end_callback();
	return SEXP_TRUE;
}

// Gives the high priority to the most damaged of the named ships and the low one to the others, in
// a single pass, adding each present ship to the escort list.
int op_damaged_escort_priority(int node, int, int)
{
	int high = 0, low = 0;
	bool nan = false, forever = false;
	eval_nums(node, nan, forever, high, low);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// The comparison below is strict, so a ship at full hull is not picked; if all are undamaged,
	// all get the low priority. Among equals the first named wins.
	float lowest = 1.0f;
	ship* most_damaged = nullptr;
	for (; node >= 0; node = CDR_or_none(node)) {
		ship* s = present_ship(node);
		if (s == nullptr) {
			continue;
		}
		const float hull = get_hull_pct(&Objects[static_cast<size_t>(s->objnum)]);
		// The ship leading so far is demoted when a worse one turns up. For hulls 0.8, 0.5 and
		// 0.6, the first gets high, then drops to low as the second takes over, and the third gets
		// low.
		if (hull < lowest) {
			if (most_damaged != nullptr) {
				most_damaged->escort_priority = low;
			}
			lowest = hull;
			most_damaged = s;
			s->escort_priority = high;
		} else {
			s->escort_priority = low;
		}
		hud_add_ship_to_escort(s->objnum, 1);
	}
	return SEXP_TRUE;
}

// Ranks the current escorts from most to least damaged and hands out the listed priorities in that
// order.
int op_damaged_escort_priority_all(int node, int, int)
{
	int priorities[Max_ranked_escorts];
	bool nan = false, forever = false;
	const int count = eval_array(priorities, node, nan, forever);
	// At least one priority is needed, since count - 1 is used as an index further down.
	if (nan || forever || count <= 0) {
		return SEXP_TRUE;
	}
	struct ranked {
		ship* s;
		float hull;
	};
	TQX_vector<ranked> escorts;
	// Collecting stops at Max_ranked_escorts; escorts later in the ship list keep the priority
	// they have.
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list) && escorts.size() < Max_ranked_escorts;
	     so = GET_NEXT(so)) {
		const object& objp = Objects[static_cast<size_t>(so->objnum)];
		ship& s = Ships[static_cast<size_t>(objp.instance)];
		if (!objp.flags[Object::Object_Flags::Should_be_dead] && s.flags[Ship::Ship_Flags::Escort]) {
			escorts.push_back({&s, get_hull_pct(&objp)});
		}
	}
	// The exchange order decides which of equally damaged ships ranks first.
	for (size_t i = 1; i < escorts.size(); ++i) {
		// After each outer pass the first i + 1 entries are in ascending hull order. Ties need not
		// keep list order: A 0.5, B 0.5, C 0.3 ends as C, B, A, because C swaps places with A. A
		// stable sort would give C, A, B.
		for (size_t j = 0; j < i; ++j) {
			if (escorts[i].hull < escorts[j].hull) {
				std::swap(escorts[i], escorts[j]);
			}
		}
	}
	for (size_t i = 0; i < escorts.size(); ++i) {
		// Ships beyond the last priority share it: with 30 and 20 given, three ships get 30, 20
		// and 20.
		escorts[i].s->escort_priority = priorities[std::min(i, static_cast<size_t>(count - 1))];
	}
	// The priorities were written straight to the ships, so the displayed list has to be sorted
	// again.
	hud_resort_escort_list();
	return SEXP_TRUE;
}

// An anchor argument: a ship's registry index, or none for "<no anchor>".
bool read_anchor(int node, anchor_t& anchor)
{
	// On false the anchor is left untouched, and the caller has to choose a location that works
	// without one.
	if (node < 0 || !stricmp(CTEXT(node), "<no anchor>")) {
		return false;
	}
	anchor = anchor_t(ship_registry_get_index(CTEXT(node)));
	return true;
}

// Settings take effect one by one, so an unknown departure location or class ends the call with
// the arrival settings already changed.
int op_set_support_ship(int node, int, int)
{
	support_ship_info& support = The_mission.support_ships;
	const int arrival = mission_location_lookup(CTEXT(node), Arrival_location_names, 9);
	if (arrival < 0) {
		Warning(LOCATION, "Support ship arrival location '%s' not found.\n", CTEXT(node));
		return SEXP_TRUE;
	}
	support.arrival_location = static_cast<ArrivalLocation>(arrival);
	node = CDR_or_none(node);
	if (!read_anchor(node, support.arrival_anchor)) {
		// Without an anchor the location just read is replaced, since it would have no ship to
		// refer to.
		support.arrival_location = ArrivalLocation::AT_LOCATION;
	}
	node = CDR_or_none(node);
	const int departure = mission_location_lookup(CTEXT(node), Departure_location_names, 2);
	if (departure < 0) {
		Warning(LOCATION, "Support ship departure location '%s' not found.\n", CTEXT(node));
		return SEXP_TRUE;
	}
	support.departure_location = static_cast<DepartureLocation>(departure);
	node = CDR_or_none(node);
	if (!read_anchor(node, support.departure_anchor)) {
		support.departure_location = DepartureLocation::AT_LOCATION;
	}
	node = CDR_or_none(node);
	const char* class_name = CTEXT(node);
	const bool any_class = !stricmp(class_name, "<species support ship class>") || !stricmp(class_name, "<any support ship class>");
	// Both placeholder names store -1, meaning no fixed class; a real name must be found and must
	// carry the Support flag.
	const int cls = any_class ? -1 : ship_info_lookup(class_name);
	if (!any_class && cls < 0) {
		Warning(LOCATION, "Support ship class '%s' not found.\n", class_name);
		return SEXP_TRUE;
	}
	if (cls >= 0 && !Ship_info[static_cast<size_t>(cls)].flags[Ship::Info_Flags::Support]) {
		Warning(LOCATION, "Ship %s is not a support ship!", class_name);
		return SEXP_TRUE;
	}
	support.ship_class = cls;
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	const int max_ships = eval_num(node, nan, forever);
	if (!nan && !forever) {
		support.max_support_ships = max_ships;
	}
	node = CDR_or_none(node);
	// Leaving out the last argument resets the concurrent limit to 1 and doesn't keep the previous
	// one.
	if (node < 0) {
		support.max_concurrent_ships = 1;
		return SEXP_TRUE;
	}
	const int concurrent = eval_num(node, nan, forever);
	if (!nan && !forever) {
		support.max_concurrent_ships = concurrent;
	}
	return SEXP_TRUE;
}

// Holds one complete set of arrival or departure values until they have been checked, so that a
// bad argument leaves the target unchanged.
struct cue_change {
	bool arrival;
	int location;
	anchor_t anchor;
	int path_mask, distance, delay;
	bool show_warp, adjust_when_docked;
};

// One template serves ships, wings and parse objects because they use the same field names. The
// warp flags are left to the caller, as each record type has its own flag set. Distance is written
// for arrivals only.
template <typename Record>
void apply_cue(Record& rec, const cue_change& c)
{
	if (c.arrival) {
		rec.arrival_location = static_cast<ArrivalLocation>(c.location);
		rec.arrival_anchor = c.anchor;
		rec.arrival_path_mask = c.path_mask;
		rec.arrival_distance = c.distance;
		rec.arrival_delay = c.delay;
	} else {
		rec.departure_location = static_cast<DepartureLocation>(c.location);
		rec.departure_anchor = c.anchor;
		rec.departure_path_mask = c.path_mask;
		rec.departure_delay = c.delay;
	}
}

// The target comes first in the chain, then location, anchor, numbers and the two optional warp
// flags. Nothing is written until the switch at the end.
int set_cue_info(int node, bool arrival)
{
	object_ship_wing_point_team oswpt;
	eval_object_ship_wing_point_team(&oswpt, node);
	int n = CDR_or_none(node);
	cue_change c{};
	c.arrival = arrival;
	c.location = arrival ? mission_location_lookup(CTEXT(n), Arrival_location_names, 9)
	                     : mission_location_lookup(CTEXT(n), Departure_location_names, 2);
	if (c.location < 0) {
		Warning(LOCATION, arrival ? "Arrival location '%s' not found.\n" : "Departure location '%s' not found.\n", CTEXT(n));
		return SEXP_TRUE;
	}
	n = CDR_or_none(n);
	// A missing anchor overrides the location that was looked up: whatever its index was, 0 is
	// stored along with an invalid anchor.
	if (!read_anchor(n, c.anchor)) {
		c.anchor = anchor_t::invalid();
		c.location = 0; // hyperspace: nothing to arrive near
	}
	n = CDR_or_none(n);
	bool nan = false, forever = false;
	// Arrivals have a distance between path mask and delay and departures don't, so the two lists
	// must be read differently to keep node aligned for the flags.
	if (arrival) {
		eval_nums(n, nan, forever, c.path_mask, c.distance, c.delay);
	} else {
		eval_nums(n, nan, forever, c.path_mask, c.delay);
	}
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// Both flags count as true when left out.
	c.show_warp = n < 0 || is_sexp_true(n);
	n = CDR_or_none(n);
	c.adjust_when_docked = n < 0 || is_sexp_true(n);

	// The stored flags have the opposite sense to the arguments, hence the negations below:
	// showing the warp clears the No_ flag, and not adjusting when docked sets the Same_ flag.
	const auto ship_flag = arrival ? Ship::Ship_Flags::No_arrival_warp : Ship::Ship_Flags::No_departure_warp;
	const auto ship_docked = arrival ? Ship::Ship_Flags::Same_arrival_warp_when_docked : Ship::Ship_Flags::Same_departure_warp_when_docked;
	const auto wing_flag = arrival ? Ship::Wing_Flags::No_arrival_warp : Ship::Wing_Flags::No_departure_warp;
	const auto wing_docked = arrival ? Ship::Wing_Flags::Same_arrival_warp_when_docked : Ship::Wing_Flags::Same_departure_warp_when_docked;
	const auto pobj_flag = arrival ? Mission::Parse_Object_Flags::SF_No_arrival_warp : Mission::Parse_Object_Flags::SF_No_departure_warp;
	const auto pobj_docked = arrival ? Mission::Parse_Object_Flags::SF_Same_arrival_warp_when_docked
	                                 : Mission::Parse_Object_Flags::SF_Same_departure_warp_when_docked;
	// The kind of target decides which record is changed. Other kinds, and targets whose record
	// pointer is null, are passed over without a warning.
	switch (oswpt.type) {
	case oswpt_type::SHIP:
		if (ship* s = oswpt.shipp_or_null()) {
			apply_cue(*s, c);
			s->flags.set(ship_flag, !c.show_warp);
			s->flags.set(ship_docked, !c.adjust_when_docked);
		}
		break;
	case oswpt_type::WING:
	case oswpt_type::WING_NOT_PRESENT:
		if (wing* w = oswpt.wingp_or_null()) {
			apply_cue(*w, c);
			w->flags.set(wing_flag, !c.show_warp);
			w->flags.set(wing_docked, !c.adjust_when_docked);
		}
		break;
	case oswpt_type::PARSE_OBJECT:
		if (p_object* p = oswpt.p_objp_or_null()) {
			apply_cue(*p, c);
			p->flags.set(pobj_flag, !c.show_warp);
			p->flags.set(pobj_docked, !c.adjust_when_docked);
		}
		break;
	default:
		break;
	}
	return SEXP_TRUE;
}

int op_set_arrival_info(int node, int, int)
{
	return set_cue_info(node, true);
}

int op_set_departure_info(int node, int, int)
{
	return set_cue_info(node, false);
}

int op_awacs_set_radius(int node, int, int)
{
	ship* s = present_ship(node);
	const int subsys_node = CDR_or_none(node);
	// The subsystem is looked up only when both the ship and its name argument exist; otherwise
	// the null falls through to the test below.
	ship_subsys* ss = s != nullptr && subsys_node >= 0 ? ship_get_subsys(s, CTEXT(subsys_node)) : nullptr;
	// Only a subsystem whose model data carries the Awacs flag accepts a radius. The order of the
	// tests keeps a null pointer from being followed.
	if (ss == nullptr || ss->system_info == nullptr || !ss->system_info->flags[Model::Subsystem_Flags::Awacs]) {
		return SEXP_TRUE;
	}
	bool nan = false, forever = false;
	const int radius = eval_num(CDR_or_none(subsys_node), nan, forever);
	if (!nan && !forever) {
		ss->awacs_radius = static_cast<float>(radius);
	}
	return SEXP_TRUE;
}

int op_primitive_sensors_set_range(int node, int, int)
{
	ship* s = present_ship(node);
	if (s == nullptr) {
		return SEXP_TRUE;
	}
	bool nan = false, forever = false;
	const int range = eval_num(CDR_or_none(node), nan, forever);
	// NaN or forever keeps the old range; other numbers are stored without clamping.
	if (!nan && !forever) {
		s->primitive_sensor_range = range;
	}
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_ADD_REMOVE_ESCORT, op_add_remove_escort},
	{OP_DAMAGED_ESCORT_PRIORITY, op_damaged_escort_priority},
	{OP_DAMAGED_ESCORT_PRIORITY_ALL, op_damaged_escort_priority_all},
	{OP_SET_SUPPORT_SHIP, op_set_support_ship},
	{OP_SET_ARRIVAL_INFO, op_set_arrival_info},
	{OP_SET_DEPARTURE_INFO, op_set_departure_info},
	{OP_AWACS_SET_RADIUS, op_awacs_set_radius},
	{OP_PRIMITIVE_SENSORS_SET_RANGE, op_primitive_sensors_set_range},
};

// Run for its side effect during static initialization; nothing here reads the value.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace

// Applies what op_add_remove_escort sent, where a priority of 0 again means removal.
void multi_sexp_add_remove_escort()
{
	int shipnum = -1, priority = 0;
	// The index comes from the network, so its range is checked before it is used on Ships. On
	// failure the rest of this entry is discarded and no ship changes.
	if (!Current_sexp_network_packet.get_ship(shipnum) || !Current_sexp_network_packet.get_int(priority) || shipnum < 0 ||
	    shipnum >= MAX_SHIPS) {
		Current_sexp_network_packet.discard_remaining_callback_data();
		return;
	}
	add_remove_escort(Ships[shipnum], priority);
}
