// References to ships, wings, waypoints and teams, and the status queries that goals, events
// and cues ask of ships and wings: destroyed, arrived, departed, disabled, docked, with delays
// and percentages. Facts come from the mission log; a delay runs from the latest of them.

#include <cstring>

#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "mission/missiongoals.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/sexp.h"
#include "parse/string_utils.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"

// ---- References --------------------------------------------------------------------------------

namespace {

// Fills the reference for a wing that may be present, waiting or gone. With gone_is_exited set, a
// wing flagged Gone becomes EXITED. Without it, a gone wing with no current ships falls through to
// WING_NOT_PRESENT. Both early returns leave objnum untouched, so the callers hand in a freshly
// reset reference.
void set_from_wing(object_ship_wing_point_team& o, int wingnum, bool gone_is_exited)
{
	wing* w = &Wings[wingnum];
	o.wingnum = wingnum;
	strncpy_s(o.object_name, w->name, TOKEN_LENGTH - 1);
	if (gone_is_exited && w->flags[Ship::Wing_Flags::Gone]) {
		o.type = oswpt_type::EXITED;
		return;
	}
	// No ships in play means no leader to point at, whether the wing has yet to arrive or is
	// between waves. This test has to come before the ship_index lookups below.
	if (w->current_count <= 0) {
		o.type = oswpt_type::WING_NOT_PRESENT;
		return;
	}
	o.type = oswpt_type::WING;
	// The wing stands for its leader's object. special_ship is range-checked before it indexes
	// ship_index, and a bad index or an empty slot gives -1, which selects the fallback to slot 0.
	int leader = (w->special_ship >= 0 && w->special_ship < MAX_SHIPS_PER_WING) ? w->ship_index[w->special_ship] : -1;
	if (leader < 0) {
		leader = w->ship_index[0];
		if (leader >= 0) {
			Warning(LOCATION, "Substituting ship '%s' at index 0 for nonexistent wing leader at index %d!",
			        Ships[leader].ship_name, w->special_ship);
		}
	}
	// With no ship in slot 0 either, the reference stays a WING but carries objnum -1, so callers
	// must not assume that a WING has an object.
	o.objnum = leader >= 0 ? Ships[leader].objnum : -1;
}

// Derives the reference type from the registry status, so the same name gives PARSE_OBJECT before
// arrival, SHIP while in play and EXITED afterwards. The caller must pass a valid index, because
// the entry is dereferenced without a null test.
void set_from_registry(object_ship_wing_point_team& o, int index)
{
	const ship_registry_entry* e = ship_registry_get(index);
	o.ship_registry_index = index;
	strncpy_s(o.object_name, e->name, TOKEN_LENGTH - 1);
	o.objnum = e->objnum;
	switch (e->status) {
	case ShipStatus::NOT_YET_PRESENT:
		o.type = oswpt_type::PARSE_OBJECT;
		break;
	case ShipStatus::PRESENT:
	// A ship in its death roll still has its ship and object, so it remains a SHIP until the
	// registry marks it EXITED.
	case ShipStatus::DEATH_ROLL:
		o.type = oswpt_type::SHIP;
		break;
	case ShipStatus::EXITED:
		o.type = oswpt_type::EXITED;
		break;
	default:
		Error(LOCATION, "Unhandled ship registry entry status for %s: %d", e->name, static_cast<int>(e->status));
		break;
	}
}

} // namespace

// Builds the reference from a live ship pointer. The type is set only if the ship's name is in the
// registry; where the assertion does not halt the program, an unregistered ship leaves the type at
// its default.
object_ship_wing_point_team::object_ship_wing_point_team(ship* sp)
{
	strncpy_s(object_name, sp->ship_name, TOKEN_LENGTH - 1);
	objnum = sp->objnum;
	ship_registry_index = ship_registry_get_index(sp->ship_name);
	Assertion(ship_registry_index >= 0, "Ship %s was not found in the ship registry!", sp->ship_name);
	if (ship_registry_index >= 0) {
		type = ship_registry_get(ship_registry_index)->status == ShipStatus::EXITED ? oswpt_type::EXITED : oswpt_type::SHIP;
	}
}

// Always yields PARSE_OBJECT for a registered name, without looking at the registry status, and
// leaves objnum at its default because no object is read here.
object_ship_wing_point_team::object_ship_wing_point_team(p_object* pop)
{
	strncpy_s(object_name, pop->name, TOKEN_LENGTH - 1);
	ship_registry_index = ship_registry_get_index(pop->name);
	Assertion(ship_registry_index >= 0, "Parse object %s was not found in the ship registry!", pop->name);
	if (ship_registry_index >= 0) {
		type = oswpt_type::PARSE_OBJECT;
	}
}

// Goes from the list entry to its object and on to the ship in that object's instance slot, then
// delegates to the ship constructor. sop->objnum must therefore index an object that is a ship.
object_ship_wing_point_team::object_ship_wing_point_team(ship_obj* sop)
	: object_ship_wing_point_team(&Ships[Objects[sop->objnum].instance])
{
}

// The index comes from pointer subtraction, so wp must point into the Wings array. Passing false
// means that a gone wing is reported by its ship count and not as EXITED.
object_ship_wing_point_team::object_ship_wing_point_team(wing* wp)
{
	set_from_wing(*this, static_cast<int>(wp - Wings), false);
}

void object_ship_wing_point_team::clear()
{
	*this = object_ship_wing_point_team();
}

bool object_ship_wing_point_team::has_p_objp() const
{
	return has_ship_entry() && ship_registry_get(ship_registry_index)->has_p_objp();
}
bool object_ship_wing_point_team::has_shipp() const
{
	return has_ship_entry() && ship_registry_get(ship_registry_index)->has_shipp();
}
// The accessors from here on come in pairs. The _or_null form returns null when the reference has
// no such thing, so it suits callers that can branch on that. The plain form asserts first and
// then returns the same result, so it can still yield null where the assertion does not stop the
// program.
const ship_registry_entry* object_ship_wing_point_team::ship_entry_or_null() const
{
	return has_ship_entry() ? ship_registry_get(ship_registry_index) : nullptr;
}
const ship_registry_entry* object_ship_wing_point_team::ship_entry() const
{
	Assertion(has_ship_entry(), "object_ship_wing_point_team::ship_entry() was called on an oswpt that does not have a ship entry");
	return ship_entry_or_null();
}
object* object_ship_wing_point_team::objp_or_null() const
{
	return has_objp() ? &Objects[objnum] : nullptr;
}
object* object_ship_wing_point_team::objp() const
{
	Assertion(has_objp(), "object_ship_wing_point_team::objp() was called on an oswpt that does not have an object");
	return objp_or_null();
}
wing* object_ship_wing_point_team::wingp_or_null() const
{
	return has_wingp() ? &Wings[wingnum] : nullptr;
}
wing* object_ship_wing_point_team::wingp() const
{
	Assertion(has_wingp(), "object_ship_wing_point_team::wingp() was called on an oswpt that does not have a wing");
	return wingp_or_null();
}
// Looks the waypoint up from the stored list and point indices on each call instead of keeping a
// pointer. Both indices are checked against the current sizes, so a list or point that no longer
// exists gives null.
waypoint* object_ship_wing_point_team::waypointp_or_null() const
{
	if (!has_waypointp() || wp_list >= static_cast<int>(Waypoint_lists.size())) {
		return nullptr;
	}
	auto& points = Waypoint_lists[static_cast<size_t>(wp_list)].get_waypoints();
	return wp_index < static_cast<int>(points.size()) ? &points[static_cast<size_t>(wp_index)] : nullptr;
}
waypoint* object_ship_wing_point_team::waypointp() const
{
	Assertion(has_waypointp(), "object_ship_wing_point_team::waypointp() was called on an oswpt that does not have a waypoint");
	return waypointp_or_null();
}
// Reaches the parse object through the registry entry's pobj_num, so a ship already in the mission
// can still give its parse object if the entry has one.
p_object* object_ship_wing_point_team::p_objp_or_null() const
{
	const ship_registry_entry* e = ship_entry_or_null();
	return e != nullptr && e->has_p_objp() ? &Parse_objects[static_cast<size_t>(e->pobj_num)] : nullptr;
}
p_object* object_ship_wing_point_team::p_objp() const
{
	Assertion(has_p_objp(), "object_ship_wing_point_team::p_objp() was called on an oswpt that does not have a parse object");
	return p_objp_or_null();
}
ship* object_ship_wing_point_team::shipp_or_null() const
{
	const ship_registry_entry* e = ship_entry_or_null();
	return e != nullptr && e->has_shipp() ? e->shipp() : nullptr;
}
ship* object_ship_wing_point_team::shipp() const
{
	Assertion(has_shipp(), "object_ship_wing_point_team::shipp() was called on an oswpt that does not have a ship");
	return shipp_or_null();
}

// Tells whether a ship falls under this reference: the same ship, a member of the wing, or a
// member of the team. PARSE_OBJECT, EXITED, WING_NOT_PRESENT, WAYPOINT and NONE match no ship.
bool object_ship_wing_point_team::matches(const ship* sp) const
{
	if (sp == nullptr) {
		return false;
	}
	switch (type) {
	case oswpt_type::SHIP:
		return ship_entry()->shipnum == static_cast<int>(sp - Ships);
	case oswpt_type::WING:
		return sp->wingnum == wingnum;
	case oswpt_type::SHIP_ON_TEAM:
	case oswpt_type::WHOLE_TEAM:
		return sp->team == team;
	default:
		return false;
	}
}

// Types are compared first, so references to one ship taken before and after its arrival are
// unequal: the first is PARSE_OBJECT, the second SHIP. After that, just the fields that identify
// the given type count; names and objnum are ignored.
bool object_ship_wing_point_team::operator==(const object_ship_wing_point_team& other) const
{
	if (type != other.type) {
		return false;
	}
	switch (type) {
	case oswpt_type::NONE:
		return true;
	case oswpt_type::WING:
	case oswpt_type::WING_NOT_PRESENT:
		return wingnum == other.wingnum;
	case oswpt_type::WAYPOINT:
		return wp_list == other.wp_list && wp_index == other.wp_index;
	case oswpt_type::SHIP_ON_TEAM:
	case oswpt_type::WHOLE_TEAM:
		return team == other.team;
	default:
		return ship_registry_index == other.ship_registry_index;
	}
}

// Resolves a node to a wing index, or -1, and remembers a hit in the node's cache. Misses are not
// cached, so a name that fails now is looked up again next time.
int eval_wing(int node)
{
	if (node < 0) {
		return -1;
	}
	sexp_node& n = Sexp_nodes[node];
	// A cache filled for some other data type settles the matter without a lookup: this node is
	// not a wing.
	if (n.cache) {
		return n.cache->sexp_node_data_type == OPF_WING ? n.cache->other_index : -1;
	}
	const int w = wing_lookup(CTEXT(node));
	// The node is fetched again by index after the CTEXT and lookup calls, so the writes below do
	// not depend on the earlier reference still being valid.
	sexp_node& found = Sexp_nodes[node];
	// Variables, argument placeholders and container data can give a different name at the next
	// evaluation. Caching a wing for them would freeze the first answer.
	const bool dynamic = (found.type & SEXP_FLAG_VARIABLE) || (found.flags & SEXP_NODE_ARG_PLACEHOLDER) ||
	                     found.subtype == SEXP_ATOM_CONTAINER_DATA;
	if (w >= 0 && !dynamic) {
		found.cache = std::make_unique<sexp_cached_data>();
		found.cache->sexp_node_data_type = OPF_WING;
		found.cache->other_index = w;
	}
	return w;
}

// Resolves a name in a fixed order: ship registry, wing, waypoint, "<any ...>" team form, then
// plain team name. A ship thus wins over a team of the same name. ctext_override takes precedence
// over the node and bypasses the node cache. A name that matches nothing leaves the reference in
// its cleared state, which is not an error here.
void eval_object_ship_wing_point_team(object_ship_wing_point_team* oswpt, int node, const char* ctext_override)
{
	Assertion(oswpt != nullptr && (node >= 0 || ctext_override != nullptr), "eval_object_ship_wing_point_team needs a target and a name");
	if (oswpt == nullptr) {
		return;
	}
	// Clearing first matters because the branches below set just the fields their type needs; a
	// reused target would otherwise keep an old objnum, team or index.
	oswpt->clear();
	int registry = -1, wingnum = -1;
	TQX_string text;
	if (ctext_override != nullptr) {
		registry = ship_registry_get_index(ctext_override);
		if (registry < 0) {
			wingnum = wing_lookup(ctext_override);
		}
		if (registry < 0 && wingnum < 0) {
			text = ctext_override;
		}
	} else if (node >= 0) {
		const sexp_node& n = Sexp_nodes[node];
		// A node already cached as a wing skips the ship registry lookup.
		if (n.cache && n.cache->sexp_node_data_type == OPF_WING) {
			wingnum = n.cache->other_index;
		} else {
			registry = ship_registry_get_index(CTEXT(node));
			if (registry < 0) {
				wingnum = eval_wing(node);
			}
			if (registry < 0 && wingnum < 0) {
				text = CTEXT(node);
			}
		}
	}
	if (registry >= 0) {
		set_from_registry(*oswpt, registry);
		return;
	}
	if (wingnum >= 0) {
		// Here a gone wing is wanted as EXITED, unlike in the constructor that takes a wing
		// pointer.
		set_from_wing(*oswpt, wingnum, true);
		return;
	}
	if (text.empty() || !stricmp(text.c_str(), "<none>")) {
		return;
	}
	if (const waypoint* wpt = find_matching_waypoint(text.c_str())) {
		// A waypoint without an object is not accepted as a WAYPOINT; the name then goes on to the
		// team checks.
		if (wpt->get_objnum() >= 0) {
			oswpt->type = oswpt_type::WAYPOINT;
			oswpt->objnum = wpt->get_objnum();
			oswpt->wp_list = wpt->get_parent_list_index();
			oswpt->wp_index = wpt->get_index();
			return;
		}
	}
	// The prefix test covers five characters including the space, so "<any friendly>" is tried as
	// a team form, while a name such as "<anything>" is not. The result is SHIP_ON_TEAM, distinct
	// from the WHOLE_TEAM given by the bare team name.
	if (!strnicmp(text.c_str(), "<any ", 5)) {
		const int team = sexp_determine_team(text.c_str());
		if (team >= 0) {
			oswpt->type = oswpt_type::SHIP_ON_TEAM;
			oswpt->team = team;
			return;
		}
	}
	const int team = iff_lookup(text.c_str());
	if (team >= 0) {
		oswpt->type = oswpt_type::WHOLE_TEAM;
		oswpt->team = team;
	}
}

// ---- Status queries ----------------------------------------------------------------------------

bool ship_class_unchanged(const ship_registry_entry* entry)
{
	if (entry == nullptr || !entry->has_shipp() || !entry->has_p_objp()) {
		return false;
	}
	return entry->shipp()->ship_info_index == Parse_objects[static_cast<size_t>(entry->pobj_num)].ship_class;
}

namespace {
// Whether the named subsystem's cargo was revealed (1) or not (0), and when; both 0 when the ship
// has no subsystem of that name.
void get_cap_subsys_cargo_flags(ship* shipp, const char* subsys_name, int* known, fix* time)
{
	*known = 0;
	*time = 0;
	if (ship_subsys* ss = ship_get_subsys(shipp, subsys_name)) {
		*known = ss->flags[Ship::Subsystem_Flags::Cargo_revealed] ? 1 : 0;
		*time = ss->time_subsys_cargo_revealed;
	}
}

using objective_fn = int (*)(int node, fix* latest);

// Keeps the message in sexp_is_destroyed from being printed again at each later evaluation.
bool Directive_warning_written = false;

// Callers take null to mean that the node's text is not a registered ship; several then try it as
// a wing.
const ship_registry_entry* entry_of(int node)
{
	return ship_registry_get(ship_registry_get_index(CTEXT(node)));
}

// A wing that has yet to send its first wave.
bool wing_yet_to_arrive(const wing* w)
{
	return w->num_waves >= 0 && w->total_arrived_count == 0;
}

// Keeps the latest time seen across a list of ships and wings. A null pointer is allowed, which
// lets the forms without a delay share the same walk.
void raise(fix* latest, fix time)
{
	if (latest != nullptr && time > *latest) {
		*latest = time;
	}
}

// True when each listed ship or wing was destroyed. Something that left play without a destruction
// entry ends the walk with SEXP_KNOWN_FALSE, and something yet to arrive with SEXP_CANT_EVAL.
// Along the way, Directive_count grows by what is still left to destroy; an early return keeps
// whatever was added before it.
int sexp_is_destroyed(int n, fix* latest)
{
	int count = 0;
	int num_destroyed = 0;
	int wing_index = -1;
	for (; n >= 0; n = CDR_or_none(n)) {
		++count;
		fix time = 0;
		bool destroyed = false;
		int wingnum = -1;
		if (const ship_registry_entry* e = entry_of(n)) {
			if (e->status == ShipStatus::NOT_YET_PRESENT) {
				return SEXP_CANT_EVAL;
			}
			if (e->status == ShipStatus::DEATH_ROLL || e->status == ShipStatus::EXITED) {
				// Self-destruction counts as destroyed. The second lookup runs only if the first
				// finds nothing, so time holds the entry that was found.
				if (mission_log_get_time(LOG_SHIP_DESTROYED, e->name, nullptr, &time) ||
				    mission_log_get_time(LOG_SELF_DESTRUCTED, e->name, nullptr, &time)) {
					destroyed = true;
				} else {
					return SEXP_KNOWN_FALSE;
				}
			}
		} else if ((wingnum = eval_wing(n)) >= 0) {
			const wing* w = &Wings[wingnum];
			if (wing_yet_to_arrive(w)) {
				return SEXP_CANT_EVAL;
			}
			if (w->flags[Ship::Wing_Flags::Gone]) {
				if (mission_log_get_time(LOG_WING_DESTROYED, w->name, nullptr, &time)) {
					destroyed = true;
				} else {
					return SEXP_KNOWN_FALSE;
				}
			}
		}
		if (destroyed) {
			++num_destroyed;
			raise(latest, time);
			continue;
		}
		// A value of -999 was left by an earlier call that found a wing between waves. It is a
		// marker and not a count, so it must go back to 0 before adding; otherwise 2 more ships
		// would give -997.
		if (Directive_count == -999) {
			if (!Directive_warning_written) {
				Directive_warning_written = true;
				mprintf(("SEXP: is-destroyed-delay was used multiple times in a directive event! This might have unintended effects and should be replaced by a single use of is-destroyed-delay.\n"));
			}
			Directive_count = 0;
		}
		if (wingnum >= 0) {
			// A wing adds its ships currently in play, a ship adds one. For a wing of 3 ships and
			// one single ship the directive shows 4 remaining.
			Directive_count += Wings[wingnum].current_count;
			wing_index = wingnum;
		} else {
			++Directive_count;
		}
	}
	// Covers a single wing whose current ships are all gone while further waves are due, for
	// example wave 1 of 3 with a current_count of 0. The marker sets this state apart from a plain
	// count of 0.
	if (count == 1 && wing_index >= 0 && Directive_count == 0 &&
	    Wings[wing_index].current_wave < Wings[wing_index].num_waves) {
		Directive_count = -999;
	}
	return num_destroyed == count ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}

// Counts ships and wings that have an arrival entry in the log. Anything not there yet just leaves
// the count short, so the answer is SEXP_FALSE and can turn true later; this query has no early
// exit.
int sexp_has_arrived(int n, fix* latest)
{
	int count = 0, arrived = 0;
	for (; n >= 0; n = CDR_or_none(n)) {
		++count;
		fix time = 0;
		if (const ship_registry_entry* e = entry_of(n)) {
			if (e->status != ShipStatus::NOT_YET_PRESENT && mission_log_get_time(LOG_SHIP_ARRIVED, e->name, nullptr, &time)) {
				++arrived;
				raise(latest, time);
			}
		} else {
			const int wingnum = eval_wing(n);
			if (wingnum >= 0 && Wings[wingnum].total_arrived_count > 0 &&
			    mission_log_get_time(LOG_WING_ARRIVED, Wings[wingnum].name, nullptr, &time)) {
				++arrived;
				raise(latest, time);
			}
		}
	}
	return arrived == count ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}

// True when each name has departed. A ship or wing that is gone without a departure entry can no
// longer depart, so the answer becomes SEXP_KNOWN_FALSE at once.
int sexp_has_departed(int n, fix* latest)
{
	int count = 0, departed = 0;
	for (; n >= 0; n = CDR_or_none(n)) {
		++count;
		fix time = 0;
		if (const ship_registry_entry* e = entry_of(n)) {
			if (e->status == ShipStatus::NOT_YET_PRESENT) {
				return SEXP_CANT_EVAL;
			}
			if (e->status == ShipStatus::EXITED) {
				if (!mission_log_get_time(LOG_SHIP_DEPARTED, e->name, nullptr, &time)) {
					return SEXP_KNOWN_FALSE;
				}
				++departed;
				raise(latest, time);
			}
		} else {
			const int wingnum = eval_wing(n);
			// The name was already counted, so one that is neither ship nor wing keeps departed
			// below count and the result at SEXP_FALSE.
			if (wingnum < 0) {
				continue;
			}
			const wing* w = &Wings[wingnum];
			if (wing_yet_to_arrive(w)) {
				return SEXP_CANT_EVAL;
			}
			if (w->flags[Ship::Wing_Flags::Gone]) {
				if (!mission_log_get_time(LOG_WING_DEPARTED, w->name, nullptr, &time)) {
					return SEXP_KNOWN_FALSE;
				}
				++departed;
				raise(latest, time);
			}
		}
	}
	return departed == count ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}

// Shared walk for the disabled and disarmed queries, which differ just in the log entry sought.
// The log is asked before the status is tested for EXITED, so a ship that was disabled and then
// left still counts.
int disabled_xor_disarmed(int n, fix* latest, LogType type)
{
	int count = 0, done = 0;
	for (; n >= 0; n = CDR_or_none(n)) {
		++count;
		const ship_registry_entry* e = entry_of(n);
		if (e == nullptr) {
			return SEXP_FALSE;
		}
		if (e->status == ShipStatus::NOT_YET_PRESENT) {
			return SEXP_CANT_EVAL;
		}
		fix time = 0;
		if (mission_log_get_time(type, e->name, nullptr, &time)) {
			++done;
			raise(latest, time);
		} else if (e->status == ShipStatus::EXITED) {
			return SEXP_KNOWN_FALSE;
		}
	}
	return done == count ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}
int sexp_is_disabled(int n, fix* latest)
{
	return disabled_xor_disarmed(n, latest, LOG_SHIP_DISABLED);
}
int sexp_is_disarmed(int n, fix* latest)
{
	return disabled_xor_disarmed(n, latest, LOG_SHIP_DISARMED);
}

// The first node names the killer, the rest the victims. A victim counts only when its destruction
// entry also names the killer; one that exited without such an entry settles the answer as
// SEXP_KNOWN_FALSE.
int sexp_was_destroyed_by(int n, fix* latest)
{
	const ship_registry_entry* killer = entry_of(n);
	if (killer == nullptr) {
		return SEXP_FALSE;
	}
	if (killer->status == ShipStatus::NOT_YET_PRESENT) {
		return SEXP_CANT_EVAL;
	}
	int count = 0, done = 0;
	for (n = CDR_or_none(n); n >= 0; n = CDR_or_none(n)) {
		++count;
		const ship_registry_entry* e = entry_of(n);
		if (e == nullptr) {
			return SEXP_FALSE;
		}
		if (e->status == ShipStatus::NOT_YET_PRESENT) {
			return SEXP_CANT_EVAL;
		}
		fix time = 0;
		if (mission_log_get_time(LOG_SHIP_DESTROYED, e->name, killer->name, &time)) {
			++done;
			raise(latest, time);
		} else if (e->status == ShipStatus::EXITED) {
			return SEXP_KNOWN_FALSE;
		}
	}
	return done == count ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}

// Takes a ship node followed by a subsystem node. The log entry is enough for SEXP_KNOWN_TRUE,
// even after the ship has gone; without it, a ship that has exited can no longer satisfy the
// query.
int sexp_is_subsystem_destroyed(int n, fix* latest)
{
	const ship_registry_entry* e = entry_of(n);
	if (e == nullptr) {
		return SEXP_FALSE;
	}
	if (e->status == ShipStatus::NOT_YET_PRESENT) {
		return SEXP_CANT_EVAL;
	}
	fix time = 0;
	if (mission_log_get_time(LOG_SHIP_SUBSYS_DESTROYED, e->name, CTEXT(CDR_or_none(n)), &time)) {
		raise(latest, time);
		return SEXP_KNOWN_TRUE;
	}
	return e->status == ShipStatus::EXITED ? SEXP_KNOWN_FALSE : SEXP_FALSE;
}

// The delay rule: the objective's facts, then the delay from the latest of them.
int check_objective_delay(int delay_node, int objective_node, objective_fn objective)
{
	bool nan = false, forever = false;
	const int seconds = eval_num(delay_node, nan, forever);
	if (nan) {
		return SEXP_FALSE;
	}
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	// Mission time counts 65536 units to the second, so a delay of 5 becomes 327680. If the latest
	// fact is at 10 seconds, the objective reads false until mission time reaches 15 seconds.
	const fix delay = static_cast<fix>(static_cast<int64_t>(seconds) * 65536);
	fix latest = 0;
	const int result = objective(objective_node, &latest);
	// The delay holds back true answers alone. SEXP_CANT_EVAL and SEXP_KNOWN_FALSE pass straight
	// through, since waiting cannot change them into something else.
	if ((result == SEXP_TRUE || result == SEXP_KNOWN_TRUE) && static_cast<int64_t>(Missiontime) - latest < delay) {
		return SEXP_FALSE;
	}
	return result;
}

int op_is_destroyed(int n, int, int)
{
	return sexp_is_destroyed(n, nullptr);
}
int op_is_destroyed_delay(int n, int, int)
{
	return check_objective_delay(n, CDR_or_none(n), sexp_is_destroyed);
}
int op_has_arrived(int n, int, int)
{
	return sexp_has_arrived(n, nullptr);
}
int op_has_arrived_delay(int n, int, int)
{
	return check_objective_delay(n, CDR_or_none(n), sexp_has_arrived);
}
int op_has_departed(int n, int, int)
{
	return sexp_has_departed(n, nullptr);
}
int op_has_departed_delay(int n, int, int)
{
	return check_objective_delay(n, CDR_or_none(n), sexp_has_departed);
}
int op_is_disabled(int n, int, int)
{
	return sexp_is_disabled(n, nullptr);
}
int op_is_disabled_delay(int n, int, int)
{
	return check_objective_delay(n, CDR_or_none(n), sexp_is_disabled);
}
int op_is_disarmed(int n, int, int)
{
	return sexp_is_disarmed(n, nullptr);
}
int op_is_disarmed_delay(int n, int, int)
{
	return check_objective_delay(n, CDR_or_none(n), sexp_is_disarmed);
}
int op_was_destroyed_by_delay(int n, int, int)
{
	return check_objective_delay(n, CDR_or_none(n), sexp_was_destroyed_by);
}
int op_is_subsystem_destroyed(int n, int, int)
{
	return sexp_is_subsystem_destroyed(n, nullptr);
}
// Unlike the other delay forms, the delay is the third argument here, after ship and subsystem, so
// the objective starts at n itself.
int op_is_subsystem_destroyed_delay(int n, int, int)
{
	return check_objective_delay(CDR_or_none(CDR_or_none(n)), n, sexp_is_subsystem_destroyed);
}

// Each listed name may have gone either way, by destruction or departure. Mixed lists are allowed,
// which is why this has its own walk and does not combine the two single queries.
int op_destroyed_departed_delay(int n, int, int)
{
	bool nan = false, forever = false;
	const int seconds = eval_num(n, nan, forever);
	if (nan) {
		return SEXP_FALSE;
	}
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	fix latest = 0;
	int count = 0, gone = 0;
	for (n = CDR_or_none(n); n >= 0; n = CDR_or_none(n)) {
		++count;
		const int wingnum = eval_wing(n);
		if (wingnum >= 0) {
			const wing* w = &Wings[wingnum];
			if (wing_yet_to_arrive(w)) {
				return SEXP_CANT_EVAL;
			}
			// For a wing the flag and its time_gone are enough, with no log lookup, because it
			// does not matter how the wing went.
			if (w->flags[Ship::Wing_Flags::Gone]) {
				++gone;
				raise(&latest, w->time_gone);
			}
			continue;
		}
		const ship_registry_entry* e = entry_of(n);
		// An unknown name stays in count without ever adding to gone, so the whole expression
		// remains SEXP_FALSE.
		if (e == nullptr) {
			continue;
		}
		if (e->status == ShipStatus::NOT_YET_PRESENT) {
			return SEXP_CANT_EVAL;
		}
		if (e->status == ShipStatus::DEATH_ROLL || e->status == ShipStatus::EXITED) {
			fix time = 0;
			if (mission_log_get_time(LOG_SHIP_DEPARTED, e->name, nullptr, &time) ||
			    mission_log_get_time(LOG_SHIP_DESTROYED, e->name, nullptr, &time) ||
			    mission_log_get_time(LOG_SELF_DESTRUCTED, e->name, nullptr, &time)) {
				++gone;
				raise(&latest, time);
			} else {
				// The ship is dying or gone, yet the log has none of the three accepted entries,
				// so it left play in some way this query does not accept.
				return SEXP_KNOWN_FALSE;
			}
		}
	}
	const int64_t delay = static_cast<int64_t>(seconds) * 65536;
	// The comparison is strict: with the last loss at 20 seconds and a delay of 10, the answer is
	// still false at exactly 30 seconds and true just after. The sum is made in 64 bits.
	return (gone == count && latest + delay < static_cast<int64_t>(Missiontime)) ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}

// Arguments are the delay, the jump node's name and then the ships. A ship counts when its
// departure entry names that node; ships still in play are passed over and keep departed below
// count.
int op_depart_node_delay(int n, int, int)
{
	bool nan = false, forever = false;
	const int seconds = eval_num(n, nan, forever);
	if (nan) {
		return SEXP_FALSE;
	}
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	n = CDR_or_none(n);
	if (n < 0) {
		return SEXP_FALSE;
	}
	const char* node_name = CTEXT(n);
	fix latest = 0;
	int count = 0, departed = 0;
	for (n = CDR_or_none(n); n >= 0; n = CDR_or_none(n)) {
		++count;
		const ship_registry_entry* e = entry_of(n);
		if (e == nullptr) {
			return SEXP_FALSE;
		}
		if (e->status == ShipStatus::NOT_YET_PRESENT) {
			return SEXP_CANT_EVAL;
		}
		if (e->status != ShipStatus::EXITED) {
			continue;
		}
		fix time = 0;
		if (!mission_log_get_time(LOG_SHIP_DEPARTED, e->name, node_name, &time)) {
			// Destroyed, or gone some other way: it can no longer leave through the node.
			return SEXP_KNOWN_FALSE;
		}
		++departed;
		raise(&latest, time);
	}
	// An empty ship list gives false here; without the count test, zero departed out of zero would
	// pass.
	if (count == 0 || departed < count) {
		return SEXP_FALSE;
	}
	const int64_t delay = static_cast<int64_t>(seconds) * 65536;
	return static_cast<int64_t>(Missiontime) - latest < delay ? SEXP_FALSE : SEXP_KNOWN_TRUE;
}

// Serves four operators and tells them apart by the constant of op_node. Arguments are docker,
// dockee, count and, in the delay forms, the seconds.
int op_has_docked_or_undocked(int n, int op_node, int)
{
	const int op = get_operator_const(op_node);
	const bool undock = op == OP_HAS_UNDOCKED || op == OP_HAS_UNDOCKED_DELAY;
	const bool with_delay = op == OP_HAS_DOCKED_DELAY || op == OP_HAS_UNDOCKED_DELAY;
	const ship_registry_entry* docker = entry_of(n);
	const int dockee_node = CDR_or_none(n);
	const ship_registry_entry* dockee = dockee_node >= 0 ? entry_of(dockee_node) : nullptr;
	if (docker == nullptr || dockee == nullptr) {
		return SEXP_FALSE;
	}
	if (docker->status == ShipStatus::NOT_YET_PRESENT || dockee->status == ShipStatus::NOT_YET_PRESENT) {
		return SEXP_CANT_EVAL;
	}
	int node = CDR_or_none(dockee_node);
	bool nan = false, forever = false;
	// The count selects which occurrence for this pair is meant: a count of 2 asks the log for the
	// second docking, and the delay then runs from that one.
	int count = eval_num(node, nan, forever);
	if (nan) {
		return SEXP_FALSE;
	}
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	if (count <= 0) {
		Warning(LOCATION, "Has-%sdocked%s count should be at least 1!  This has been automatically adjusted.",
		        undock ? "un" : "", with_delay ? "-delay" : "");
		count = 1;
	}
	fix delay = 0;
	if (with_delay) {
		const int seconds = eval_num(CDR_or_none(node), nan, forever);
		if (nan) {
			return SEXP_FALSE;
		}
		if (forever) {
			return SEXP_KNOWN_FALSE;
		}
		delay = static_cast<fix>(static_cast<int64_t>(seconds) * 65536);
	}
	fix time = 0;
	if (mission_log_get_time_indexed(undock ? LOG_SHIP_UNDOCKED : LOG_SHIP_DOCKED, docker->name, dockee->name, count, &time)) {
		if (with_delay && static_cast<int64_t>(Missiontime) - time < delay) {
			return SEXP_FALSE;
		}
		return SEXP_KNOWN_TRUE;
	}
	// The event has not occurred often enough. Once either ship has exited it cannot occur again,
	// so the answer is final.
	return (docker->status == ShipStatus::EXITED || dockee->status == ShipStatus::EXITED) ? SEXP_KNOWN_FALSE : SEXP_FALSE;
}

// Compares the share of ships that met a condition with the percentage in the first argument. Next
// to done it tracks impossible, the ships that can no longer meet the condition, so that the
// answer can become final before each ship is decided.
int op_percent_ships(int n, int op_node, int)
{
	const int op = get_operator_const(op_node);
	bool nan = false, forever = false;
	const int percent = eval_num(n, nan, forever);
	if (nan) {
		return SEXP_FALSE;
	}
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	int total = 0, done = 0, impossible = 0;
	for (n = CDR_or_none(n); n >= 0; n = CDR_or_none(n)) {
		const int wingnum = eval_wing(n);
		if (wingnum >= 0) {
			const wing* w = &Wings[wingnum];
			// A wing counts with all its waves from the outset, including those still to come: 4
			// ships per wave and 3 waves add 12 to total.
			total += w->wave_count * w->num_waves;
			if (op == OP_PERCENT_SHIPS_DEPARTED) {
				done += w->total_departed;
				impossible += w->total_destroyed + w->total_vanished;
			} else if (op == OP_PERCENT_SHIPS_DESTROYED) {
				done += w->total_destroyed;
				impossible += w->total_departed + w->total_vanished;
			} else if (op == OP_PERCENT_SHIPS_ARRIVED) {
				// Wings keep running totals for departures, destructions and arrivals. The
				// disabled, disarmed and scanned forms have no wing total here, so a wing under
				// them draws the warning below while its ships still stay in total.
				done += w->total_arrived_count;
			} else {
				Warning(LOCATION, "Invalid status check '%d' for wing '%s' in sexp_percent_ships_arrive_depart_destroy_disarm_disable_scan",
				        op, w->name);
			}
			continue;
		}
		// Ships yet to arrive and unknown names are included in total before the skip, so they
		// lower the percentage reached.
		++total;
		const ship_registry_entry* e = entry_of(n);
		if (e == nullptr || e->status == ShipStatus::NOT_YET_PRESENT) {
			continue;
		}
		bool counted = false;
		switch (op) {
		case OP_PERCENT_SHIPS_DEPARTED:
			counted = mission_log_get_time(LOG_SHIP_DEPARTED, e->name, nullptr, nullptr);
			break;
		case OP_PERCENT_SHIPS_DESTROYED:
			counted = mission_log_get_time(LOG_SHIP_DESTROYED, e->name, nullptr, nullptr) ||
			          mission_log_get_time(LOG_SELF_DESTRUCTED, e->name, nullptr, nullptr);
			break;
		case OP_PERCENT_SHIPS_DISABLED:
			counted = mission_log_get_time(LOG_SHIP_DISABLED, e->name, nullptr, nullptr);
			break;
		case OP_PERCENT_SHIPS_DISARMED:
			counted = mission_log_get_time(LOG_SHIP_DISARMED, e->name, nullptr, nullptr);
			break;
		case OP_PERCENT_SHIPS_ARRIVED:
			counted = mission_log_get_time(LOG_SHIP_ARRIVED, e->name, nullptr, nullptr);
			break;
		case OP_PERCENT_SHIPS_SCANNED:
			counted = mission_log_get_time(LOG_CARGO_REVEALED, e->name, nullptr, nullptr);
			break;
		default:
			break;
		}
		if (counted) {
			++done;
		} else if (e->status == ShipStatus::EXITED) {
			++impossible;
		}
	}
	if (total == 0) {
		return SEXP_FALSE;
	}
	// Integer division rounds down: 2 of 3 gives 66, which misses a goal of 67.
	if (done * 100 / total >= percent) {
		return SEXP_KNOWN_TRUE;
	}
	// With 6 ships and a goal of 50 percent, 4 impossible ones give 66, above the 50 that may be
	// lost, so the answer is final. With 3 impossible the share is exactly 50 and the goal can
	// still be met.
	return impossible * 100 / total > 100 - percent ? SEXP_KNOWN_FALSE : SEXP_FALSE;
}

// Returns a number, not a truth value. Without arguments it counts the ships in play; otherwise it
// adds up each argument, so a ship named both by itself and through its team is counted twice.
int op_num_ships_in_battle(int n, int, int)
{
	int count = 0;
	auto live_ships = [](auto&& visit) {
		// A list head that has not been linked yet has a null next pointer, and the loop would
		// follow it.
		if (Ship_obj_list.next == nullptr) {
			return;
		}
		for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
			// Objects already marked for removal are still in the list, so they are skipped by
			// flag.
			if (!Objects[so->objnum].flags[Object::Object_Flags::Should_be_dead]) {
				visit(Ships[Objects[so->objnum].instance]);
			}
		}
	};
	if (n < 0) {
		live_ships([&](const ship&) { ++count; });
		return count;
	}
	for (; n >= 0; n = CDR_or_none(n)) {
		object_ship_wing_point_team oswpt;
		eval_object_ship_wing_point_team(&oswpt, n);
		switch (oswpt.type) {
		case oswpt_type::SHIP:
			++count;
			break;
		// Reached just for wings with ships in play, since the resolver reports empty ones as
		// WING_NOT_PRESENT and gone ones as EXITED. Those types add nothing, and neither does the
		// "<any ...>" form.
		case oswpt_type::WING:
			count += oswpt.wingp()->current_count;
			break;
		case oswpt_type::WHOLE_TEAM:
			live_ships([&](const ship& s) { count += s.team == oswpt.team ? 1 : 0; });
			break;
		default:
			break;
		}
	}
	return count;
}

// Adds up the ships currently in play, so waves still to come are left out. Names that are not
// wings add nothing.
int op_num_ships_in_wing(int n, int, int)
{
	int count = 0;
	for (; n >= 0; n = CDR_or_none(n)) {
		const int wingnum = eval_wing(n);
		if (wingnum >= 0) {
			count += Wings[wingnum].current_count;
		}
	}
	return count;
}

// ---- Waypoints, ship types, cargo and tags -------------------------------------------------------

// The count-th completion of the path by the ship or wing.
int sexp_are_waypoints_done(int n, fix* latest, int count)
{
	const char* name = CTEXT(n);
	const char* path = CTEXT(CDR_or_none(n));
	// The wing lookup comes first, so a name shared by a wing and a ship is read as the wing.
	const int wingnum = wing_lookup(name);
	if (wingnum < 0) {
		const ship_registry_entry* e = entry_of(n);
		if (e == nullptr) {
			return SEXP_FALSE;
		}
		if (e->status == ShipStatus::NOT_YET_PRESENT) {
			return SEXP_CANT_EVAL;
		}
	} else if (wing_yet_to_arrive(&Wings[wingnum])) {
		return SEXP_CANT_EVAL;
	}
	fix time = 0;
	if (mission_log_get_time_indexed(LOG_WAYPOINTS_DONE, name, path, count, &time)) {
		raise(latest, time);
		return SEXP_KNOWN_TRUE;
	}
	if (wingnum >= 0) {
		return Wings[wingnum].flags[Ship::Wing_Flags::Gone] ? SEXP_KNOWN_FALSE : SEXP_FALSE;
	}
	// The entry cannot be null at this point: without a wing, the function has already returned
	// for a name missing from the registry.
	return entry_of(n)->status == ShipStatus::EXITED ? SEXP_KNOWN_FALSE : SEXP_FALSE;
}

int op_are_waypoints_done(int n, int, int)
{
	return sexp_are_waypoints_done(n, nullptr, 1);
}

int op_are_waypoints_done_delay(int n, int, int)
{
	// The order is ship or wing, path, delay, then an optional count. An absent count means the
	// first completion.
	const int delay_node = CDR_or_none(CDR_or_none(n));
	bool nan = false, forever = false;
	const int seconds = eval_num(delay_node, nan, forever);
	if (nan) {
		return SEXP_FALSE;
	}
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	int count = 1;
	const int count_node = CDR_or_none(delay_node);
	if (count_node >= 0) {
		count = eval_num(count_node, nan, forever);
		if (nan) {
			return SEXP_FALSE;
		}
		if (forever) {
			return SEXP_KNOWN_FALSE;
		}
		if (count <= 0) {
			Warning(LOCATION, "Are-waypoints-done-delay count should be at least 1!  This has been automatically adjusted.");
			count = 1;
		}
	}
	fix latest = 0;
	const int result = sexp_are_waypoints_done(n, &latest, count);
	const fix delay = static_cast<fix>(static_cast<int64_t>(seconds) * 65536);
	// SEXP_KNOWN_TRUE is the one true answer that the waypoint query gives, so no test for
	// SEXP_TRUE is needed.
	if (result == SEXP_KNOWN_TRUE && static_cast<int64_t>(Missiontime) - latest < delay) {
		return SEXP_FALSE;
	}
	return result;
}

// Compares the killed share of a ship type with a percentage. It reads running counts, not the
// mission log, and does not return SEXP_KNOWN_FALSE on the basis of those counts.
int op_ship_type_destroyed(int n, int, int)
{
	bool nan = false, forever = false;
	const int percent = eval_num(n, nan, forever);
	if (nan) {
		return SEXP_FALSE;
	}
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	const char* name = CTEXT(CDR_or_none(n));
	int type = ship_type_name_lookup(name);
	if (type < 0 && Fighter_bomber_valid && !stricmp(name, Fighter_bomber_type_name)) {
		type = Ship_type_fighter_bomber;
	}
	// A type with no slot in Ship_type_counts yields default counts instead of reading past the
	// end.
	const auto counts_of = [](int t) {
		return t >= 0 && t < static_cast<int>(Ship_type_counts.size()) ? Ship_type_counts[static_cast<size_t>(t)]
		                                                               : ship_counts();
	};
	ship_counts counts;
	// The combined type is the sum of fighters and bombers. With 4 of 10 fighters and 4 of 6
	// bombers killed, 8 * 100 / 16 gives 50 percent. This case is tested ahead of the range check,
	// since it is not looked up by its own index.
	if (type >= 0 && type == Ship_type_fighter_bomber) {
		const ship_counts fighters = counts_of(Ship_type_fighter);
		const ship_counts bombers = counts_of(Ship_type_bomber);
		counts.total = fighters.total + bombers.total;
		counts.killed = fighters.killed + bombers.killed;
	} else if (type < 0 || type >= static_cast<int>(Ship_types.size())) {
		Warning(LOCATION, "Invalid shiptype '%s' passed to ship-type-destroyed", name);
		return SEXP_FALSE;
	} else {
		counts = counts_of(type);
	}
	// No ship of this type has been counted, so there is nothing to take a share of; this also
	// keeps the division below from dividing by zero.
	if (counts.total == 0) {
		return SEXP_FALSE;
	}
	return counts.killed * 100 / counts.total >= percent ? SEXP_KNOWN_TRUE : SEXP_FALSE;
}

// Whole seconds since a fact; cargo and tag delays compare these with the delay unconverted.
int whole_seconds_since(fix time)
{
	return static_cast<int>(f2i(Missiontime - time));
}

// The delay in whole seconds of the delay forms, or the answer when it is not a number.
bool cargo_delay(int n, int& delay, int& answer)
{
	bool nan = false, forever = false;
	delay = eval_num(n, nan, forever);
	answer = nan ? SEXP_FALSE : SEXP_KNOWN_FALSE;
	return !nan && !forever;
}

// Cargo known and tagged: per ship Counted, Not_yet, or else the answer that ends the walk.
constexpr int Counted = 0x7ffffff0;
constexpr int Not_yet = 0x7ffffff1;
// Walks the ships and asks known for the state of each, passing the exit record if there is one
// and null otherwise. Both state functions use that null to choose between the live ship and the
// record left behind.
template <typename Known>
int ships_known_for(int n, int delay, int all_known_result, Known known)
{
	int not_yet = 0;
	for (; n >= 0; n = CDR_or_none(n)) {
		const ship_registry_entry* e = entry_of(n);
		if (e == nullptr) {
			return SEXP_FALSE;
		}
		if (e->status == ShipStatus::NOT_YET_PRESENT) {
			return SEXP_CANT_EVAL;
		}
		const int exited = ship_find_exited_ship_by_name(e->name);
		const int state = known(e, exited >= 0 ? &Ships_exited[static_cast<size_t>(exited)] : nullptr, delay);
		// Any other value is a final answer for the whole list. Returning here also leaves
		// Directive_count unchanged, because not_yet is added after the loop.
		if (state != Counted && state != Not_yet) {
			return state;
		}
		not_yet += state == Not_yet ? 1 : 0;
	}
	Directive_count += not_yet;
	return not_yet == 0 ? all_known_result : SEXP_FALSE;
}

// Reads the live ship or, after its exit, the exit record. A ship that left with its cargo unknown
// can no longer be scanned, so that is final. If it was known, the delay keeps running after the
// exit.
int cargo_known_state(const ship_registry_entry* e, const exited_ship* exited, int delay)
{
	if (exited == nullptr) {
		// Neither an exit record nor a ship exists for the entry, so there is nothing to read the
		// cargo state from.
		if (!e->has_shipp()) {
			return SEXP_NAN_FOREVER;
		}
		const ship* s = e->shipp();
		return s->flags[Ship::Ship_Flags::Cargo_revealed] && whole_seconds_since(s->time_cargo_revealed) >= delay ? Counted
		                                                                                                       : Not_yet;
	}
	if (!exited->flags[Ship::Exit_Flags::Cargo_known]) {
		return SEXP_KNOWN_FALSE;
	}
	return whole_seconds_since(exited->time_cargo_revealed) >= delay ? Counted : Not_yet;
}

int op_is_cargo_known(int n, int, int)
{
	return ships_known_for(n, 0, SEXP_TRUE, cargo_known_state);
}

int op_is_cargo_known_delay(int n, int, int)
{
	int delay = 0, answer = 0;
	if (!cargo_delay(n, delay, answer)) {
		return answer;
	}
	return ships_known_for(CDR_or_none(n), delay, SEXP_TRUE, cargo_known_state);
}

// Uses the same walk as the cargo queries, but answers SEXP_KNOWN_TRUE when each ship qualifies,
// whereas they answer SEXP_TRUE.
int op_has_been_tagged_delay(int n, int, int)
{
	int delay = 0, answer = 0;
	if (!cargo_delay(n, delay, answer)) {
		return answer;
	}
	const auto tagged = [](const ship_registry_entry* e, const exited_ship* exited, int d) {
		if (exited == nullptr) {
			if (!e->has_shipp()) {
				return static_cast<int>(SEXP_NAN_FOREVER);
			}
			const fix first = e->shipp()->time_first_tagged;
			// A first-tagged time of zero means not tagged yet. Without that test, the time since
			// mission start would be compared with the delay.
			return first != 0 && whole_seconds_since(first) >= d ? Counted : Not_yet;
		}
		if (!exited->flags[Ship::Exit_Flags::Been_tagged]) {
			return static_cast<int>(SEXP_KNOWN_FALSE);
		}
		// For an exited ship the delay is measured from the time in its exit record, not from the
		// first tagging.
		return whole_seconds_since(exited->time) >= d ? Counted : Not_yet;
	};
	return ships_known_for(CDR_or_none(n), delay, SEXP_KNOWN_TRUE, tagged);
}

// Arguments are the delay, one ship and then its subsystems. While the ship is in play the
// subsystem's own flag and time are read; after its exit the mission log is the source, and a
// subsystem without an entry there makes the answer final.
int op_cap_subsys_cargo_known_delay(int n, int, int)
{
	int delay = 0, answer = 0;
	if (!cargo_delay(n, delay, answer)) {
		return answer;
	}
	n = CDR_or_none(n);
	const ship_registry_entry* e = entry_of(n);
	if (e == nullptr) {
		return SEXP_FALSE;
	}
	if (e->status == ShipStatus::NOT_YET_PRESENT) {
		return SEXP_CANT_EVAL;
	}
	int not_yet = 0;
	for (n = CDR_or_none(n); n >= 0; n = CDR_or_none(n)) {
		const char* subsys = CTEXT(n);
		bool known = false;
		fix time = 0;
		if (e->status == ShipStatus::EXITED) {
			if (!mission_log_get_time(LOG_CAP_SUBSYS_CARGO_REVEALED, e->name, subsys, &time)) {
				return SEXP_KNOWN_FALSE;
			}
			known = true;
		} else if (e->has_shipp()) {
			int flag = 0;
			get_cap_subsys_cargo_flags(e->shipp(), subsys, &flag, &time);
			known = flag != 0;
		}
		// A subsystem counts as outstanding if its cargo is unknown or was revealed too recently;
		// a name the ship does not have ends up here as well.
		not_yet += known && whole_seconds_since(time) >= delay ? 0 : 1;
	}
	Directive_count += not_yet;
	return not_yet == 0 ? SEXP_TRUE : SEXP_FALSE;
}

using row = sexp_operator_row;
// Pairs each operator with its handler. The docking and percentage operators share one handler
// each, which reads the operator back from its node, so a new row for either needs matching cases
// in that handler.
constexpr row Rows[] = {
	{OP_IS_DESTROYED, op_is_destroyed}, {OP_IS_DESTROYED_DELAY, op_is_destroyed_delay},
	{OP_HAS_ARRIVED, op_has_arrived}, {OP_HAS_ARRIVED_DELAY, op_has_arrived_delay},
	{OP_HAS_DEPARTED, op_has_departed}, {OP_HAS_DEPARTED_DELAY, op_has_departed_delay},
	{OP_IS_DISABLED, op_is_disabled}, {OP_IS_DISABLED_DELAY, op_is_disabled_delay},
	{OP_IS_DISARMED, op_is_disarmed}, {OP_IS_DISARMED_DELAY, op_is_disarmed_delay},
	{OP_WAS_DESTROYED_BY_DELAY, op_was_destroyed_by_delay},
	{OP_IS_SUBSYSTEM_DESTROYED, op_is_subsystem_destroyed},
	{OP_IS_SUBSYSTEM_DESTROYED_DELAY, op_is_subsystem_destroyed_delay},
	{OP_DESTROYED_OR_DEPARTED_DELAY, op_destroyed_departed_delay},
	{OP_DEPART_NODE_DELAY, op_depart_node_delay},
	{OP_HAS_DOCKED, op_has_docked_or_undocked}, {OP_HAS_UNDOCKED, op_has_docked_or_undocked},
	{OP_HAS_DOCKED_DELAY, op_has_docked_or_undocked}, {OP_HAS_UNDOCKED_DELAY, op_has_docked_or_undocked},
	{OP_PERCENT_SHIPS_DEPARTED, op_percent_ships}, {OP_PERCENT_SHIPS_DESTROYED, op_percent_ships},
	{OP_PERCENT_SHIPS_ARRIVED, op_percent_ships}, {OP_PERCENT_SHIPS_DISARMED, op_percent_ships},
	{OP_PERCENT_SHIPS_DISABLED, op_percent_ships}, {OP_PERCENT_SHIPS_SCANNED, op_percent_ships},
	{OP_NUM_SHIPS_IN_BATTLE, op_num_ships_in_battle}, {OP_NUM_SHIPS_IN_WING, op_num_ships_in_wing},
	{OP_ARE_WAYPOINTS_DONE, op_are_waypoints_done}, {OP_ARE_WAYPOINTS_DONE_DELAY, op_are_waypoints_done_delay},
	{OP_SHIP_TYPE_DESTROYED, op_ship_type_destroyed},
	{OP_IS_CARGO_KNOWN, op_is_cargo_known}, {OP_IS_CARGO_KNOWN_DELAY, op_is_cargo_known_delay},
	{OP_CAP_SUBSYS_CARGO_KNOWN_DELAY, op_cap_subsys_cargo_known_delay},
	{OP_HAS_BEEN_TAGGED_DELAY, op_has_been_tagged_delay},
};

// The initializer is run for its effect of installing the rows during static initialization;
// nothing here reads the result, hence the attribute.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace
