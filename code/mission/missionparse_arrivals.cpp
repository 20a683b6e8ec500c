// The arrival list, the ships and wings present at mission start, where arriving ships are put
// relative to their anchors, and the per-frame arrivals and departures.

#include <cmath>
#include <set>

#include "ai/ai.h"
#include "fireball/fireballs.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/floating.h"
#include "math/staticrand.h"
#include "mission/missionlog.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "parse/sexp.h"
#include "ship/shipfx.h"
#include "bmpman/bmpman.h"
#include "gamesnd/eventmusic.h"
#include "utils/Random.h"
#include "mission/missionparse_sections.h"
#include "scripting/ship_hooks.h"

// Brings ships and wings into the mission and sends them out again. At mission start
// post_process_ships_wings registers the parse objects, resolves their anchors, paths and docks,
// creates what is already present and queues waiting ships on Ship_arrival_list. During play
// mission_parse_eval_stuff handles arrivals, then departures: a cue must hold, its delay must run
// out and a bay anchor must be usable before a ship is created and its parse object leaves the
// list. Delay fields hold a length until start_delay turns them into a timestamp. The message and
// music timestamps persist between frames to space out announcements.
const std::shared_ptr<scripting::Hook<scripting::hooks::ShipDepartConditions>> OnDepartureStartedHook =
	scripting::Hook<scripting::hooks::ShipDepartConditions>::Factory(
		"On Departure Started",
		"Called when a ship initiates a departure (acquires a hangar bay path or begins to warp) but is not actually "
		"exiting the mission yet.",
		{{"Self", "ship", "An alias for Ship."}, {"Ship", "ship", "The ship that has begun the departure process."}});

namespace {

using PF = Mission::Parse_Object_Flags;
using WF = Ship::Wing_Flags;

bool mission_running()
{
	return (Game_mode & GM_IN_MISSION) != 0;
}

// The ship object list, or its end when the list was never started.
ship_obj* first_ship_obj()
{
	// Before the list is started its next pointer is null, which a loop comparing against
	// END_OF_LIST would not recognise as the end. Returning the end marker makes such a loop run
	// zero times.
	return Ship_obj_list.next != nullptr ? GET_FIRST(&Ship_obj_list) : END_OF_LIST(&Ship_obj_list);
}

// In the circular list every linked entry has two non-null neighbours, and removal nulls both
// pointers, so the links themselves serve as the membership mark.
bool on_arrival_list(const p_object* p)
{
	return p->next != nullptr && p->prev != nullptr;
}

// A delay of 0 or below has not started: it becomes the timestamp at which it ends.
void start_delay(int& delay)
{
	// A positive value counts as a timestamp already running, so calling this every frame does not
	// push the end back. A delay of -5, for example, becomes timestamp(5000), five seconds from
	// now.
	if (delay <= 0) {
		delay = timestamp(-delay * 1000);
	}
}

const ship_registry_entry* anchor_entry(anchor_t anchor)
{
	// Special anchors carry a team number instead of a registry index, so they must not reach the
	// registry lookup. Callers get null for them, just as for an invalid anchor.
	if (!anchor.isValid() || (anchor.value() & ANCHOR_SPECIAL_ARRIVAL)) {
		return nullptr;
	}
	return ship_registry_get(anchor.value());
}

} // namespace

// ---- Arrival list ------------------------------------------------------------------------------

p_object Ship_arrival_list;
TIMESTAMP Allow_arrival_music_timestamp;
TIMESTAMP Allow_arrival_message_timestamp;
TIMESTAMP Allow_backup_message_timestamp;
TIMESTAMP Arrival_message_delay_timestamp;
int Arrival_message_subject = -1;
TIMESTAMP Allow_arrival_message_timestamp_m[MAX_TVT_TEAMS];

// The three gates start open so that the first arrival of a mission may be announced at once. The
// delay stamp starts at never, which is how the code recognises that no enemy-arrival message is
// pending.
void mission_parse_reset_arrival_timers()
{
	Allow_arrival_music_timestamp = TIMESTAMP::immediate();
	Allow_arrival_message_timestamp = TIMESTAMP::immediate();
	Allow_backup_message_timestamp = TIMESTAMP::immediate();
	Arrival_message_delay_timestamp = TIMESTAMP::never();
	Arrival_message_subject = -1;
	for (auto& stamp : Allow_arrival_message_timestamp_m) {
		stamp = TIMESTAMP::immediate();
	}
}

void mission_parse_reset_arrival_list()
{
	Ship_arrival_list.next = &Ship_arrival_list;
	Ship_arrival_list.prev = &Ship_arrival_list;
}

// Appends at the tail, which keeps file order when parse objects are added in that order. The
// object must not be linked already, since its old neighbours would keep pointing at it while its
// own links are overwritten.
void mission_parse_add_to_arrival_list(p_object* pobjp)
{
	if (Ship_arrival_list.next == nullptr) {
		mission_parse_reset_arrival_list();
	}
	p_object* last = Ship_arrival_list.prev;
	pobjp->prev = last;
	pobjp->next = &Ship_arrival_list;
	last->next = pobjp;
	Ship_arrival_list.prev = pobjp;
}

void mission_parse_remove_from_arrival_list(p_object* pobjp)
{
	// An object that is not linked is left alone, so removing twice does no harm. Clearing both
	// links afterwards is what makes on_arrival_list report false.
	if (!on_arrival_list(pobjp)) {
		return;
	}
	pobjp->prev->next = pobjp->next;
	pobjp->next->prev = pobjp->prev;
	pobjp->next = nullptr;
	pobjp->prev = nullptr;
}

p_object* mission_parse_get_arrival_ship(const char* name)
{
	if (name == nullptr || Ship_arrival_list.next == nullptr) {
		return nullptr;
	}
	for (p_object* p = Ship_arrival_list.next; p != &Ship_arrival_list; p = p->next) {
		if (!stricmp(p->name, name)) {
			return p;
		}
	}
	char legacy[NAME_LENGTH];
	// Tried only after the whole list has failed to match. The search then runs again with the
	// converted name and ends when there is nothing left to convert.
	if (wing_bash_legacy_hashed_ship_name(legacy, sizeof(legacy), name)) {
		return mission_parse_get_arrival_ship(legacy);
	}
	return nullptr;
}

bool mission_check_ship_yet_to_arrive(const char* name)
{
	const p_object* p = mission_parse_get_arrival_ship(name);
	// Being listed is not enough: a parse object that already has a created ship no longer counts
	// as yet to arrive.
	return p != nullptr && p->created_object == nullptr;
}

// ---- Anchors and paths -------------------------------------------------------------------------

namespace {

// While the file is read, an anchor can be an index into Parse_names marked with
// ANCHOR_IS_PARSE_NAMES_INDEX. Here it becomes a ship registry index: 0x10000003 gives index 3,
// and the name in that slot is looked up in the registry. Special anchors lack the mark and pass
// through unchanged. The registry must hold the mission's ships before this runs.
void resolve_anchor(anchor_t& anchor)
{
	if (!anchor.isValid() || !(anchor.value() & ANCHOR_IS_PARSE_NAMES_INDEX)) {
		return;
	}
	const int index = anchor.value() & ~ANCHOR_IS_PARSE_NAMES_INDEX;
	Assertion(index >= 0 && index < static_cast<int>(Parse_names.size()), "Anchor %d is out of bounds.  Get a coder!", index);
	// The range is tested again for the case where the assertion does not stop the program; the
	// anchor then becomes invalid instead of reading outside the table.
	if (index < 0 || index >= static_cast<int>(Parse_names.size())) {
		anchor = anchor_t::invalid();
		return;
	}
	anchor = anchor_t(ship_registry_get_index(Parse_names[static_cast<size_t>(index)].c_str()));
}

// Warns at most once per anchor, because the set shared by ships, wings, arrivals and departures
// remembers which ones were examined. That is why the message says the anchor may be used
// elsewhere too. As a side effect the anchor class's model is loaded and its number stored in the
// class.
void check_anchor_for_hangar_bay(std::set<int>& checked, anchor_t anchor, const char* user, bool user_is_ship,
                                 bool is_arrival)
{
	if (!anchor.isValid() || (anchor.value() & ANCHOR_SPECIAL_ARRIVAL) || !checked.insert(anchor.value()).second) {
		return;
	}
	const ship_registry_entry* entry = ship_registry_get(anchor.value());
	if (entry == nullptr) {
		return;
	}
	const int cls = entry->ship_class_index();
	if (cls < 0 || cls >= static_cast<int>(Ship_info.size())) {
		return;
	}
	ship_info* sip = &Ship_info[static_cast<size_t>(cls)];
	sip->model_num = model_load(sip->qmf_file, sip, ErrorType::WARNING);
	if (sip->model_num >= 0 && model_has_hangar_bay(sip->model_num)) {
		return;
	}
	Warning(LOCATION, "%s (%s) is used as a%s anchor by %s %s (and possibly elsewhere too), but it does not have a hangar bay!",
	        entry->name, sip->name, is_arrival ? "n arrival" : " departure", user_is_ship ? "ship" : "wing", user);
}

// Changes the meaning of path_mask in place. On entry it is an index into Path_restrictions, or
// negative for no restriction; on return it is a bit mask of bay paths, with 0 when nothing was
// selected. If the listed names are found as bay paths 0 and 2, the mask is 1 + 4 = 5. It must run
// once only, since a second run would take the mask for an index.
void resolve_path_mask(bool user_is_ship, const char* user, bool is_arrival, anchor_t anchor, int& path_mask)
{
	if (path_mask < 0) {
		path_mask = 0;
		return;
	}
	const int restriction = path_mask;
	path_mask = 0;
	const ship_registry_entry* entry = anchor_entry(anchor);
	if (entry == nullptr) {
		parse_warning_or_record("%s %s has %s paths, but its %s anchor is not a ship in this mission; paths ignored.",
		                        user_is_ship ? "Ship" : "Wing", user, is_arrival ? "arrival" : "departure",
		                        is_arrival ? "arrival" : "departure");
		return;
	}
	const int cls = entry->ship_class_index();
	if (cls < 0 || restriction >= Num_path_restrictions) {
		return;
	}
	ship_info* sip = &Ship_info[static_cast<size_t>(cls)];
	sip->model_num = model_load(sip->qmf_file, sip, ErrorType::WARNING);
	const path_restriction_t& r = Path_restrictions[restriction];
	for (int i = 0; i < r.num_paths; ++i) {
		const int bay_path = model_find_bay_path(sip->model_num, r.path_names[i]);
		// The mask has one bit per path, so names that are not found and paths numbered 32 or
		// higher are left out.
		if (bay_path >= 0 && bay_path < 32) {
			path_mask |= 1 << bay_path;
		}
	}
}

} // namespace

// Runs after the registry is filled and before post_process_path_stuff, which looks up anchors as
// registry indices. Each anchor is resolved before its hangar check for the same reason. The check
// is made only for users that really arrive from or depart to a bay.
void post_process_parse_names()
{
	for (const auto& name : Parse_names) {
		if (!ship_registry_exists(name)) {
			Warning(LOCATION, "Ship name \"%s\" was referenced, but this ship doesn't exist!", name.c_str());
		}
	}
	std::set<int> checked;
	for (auto& p : Parse_objects) {
		resolve_anchor(p.arrival_anchor);
		if (p.arrival_location == ArrivalLocation::FROM_DOCK_BAY) {
			check_anchor_for_hangar_bay(checked, p.arrival_anchor, p.name, true, true);
		}
		resolve_anchor(p.departure_anchor);
		if (p.departure_location == DepartureLocation::TO_DOCK_BAY) {
			check_anchor_for_hangar_bay(checked, p.departure_anchor, p.name, true, false);
		}
	}
	for (int i = 0; i < Num_wings; ++i) {
		wing& w = Wings[i];
		resolve_anchor(w.arrival_anchor);
		if (w.arrival_location == ArrivalLocation::FROM_DOCK_BAY) {
			check_anchor_for_hangar_bay(checked, w.arrival_anchor, w.name, false, true);
		}
		resolve_anchor(w.departure_anchor);
		if (w.departure_location == DepartureLocation::TO_DOCK_BAY) {
			check_anchor_for_hangar_bay(checked, w.departure_anchor, w.name, false, false);
		}
	}
	resolve_anchor(The_mission.support_ships.arrival_anchor);
	resolve_anchor(The_mission.support_ships.departure_anchor);
}

void post_process_path_stuff()
{
	for (auto& p : Parse_objects) {
		resolve_path_mask(true, p.name, true, p.arrival_anchor, p.arrival_path_mask);
		resolve_path_mask(true, p.name, false, p.departure_anchor, p.departure_path_mask);
	}
	for (int i = 0; i < Num_wings; ++i) {
		wing& w = Wings[i];
		resolve_path_mask(false, w.name, true, w.arrival_anchor, w.arrival_path_mask);
		resolve_path_mask(false, w.name, false, w.departure_anchor, w.departure_path_mask);
	}
}

// ---- Arrival locations -------------------------------------------------------------------------

int mission_set_arrival_location(anchor_t anchor, ArrivalLocation location, int dist, int objnum, int path_mask,
                                 vec3d* new_pos, matrix* new_orient)
{
	// Moves an existing object relative to its anchor. A return of -1 means that it was not
	// placed: it has no relative location, its anchor has no ship at present or no bay path could
	// be had.
	if (location == ArrivalLocation::AT_LOCATION || !anchor.isValid()) {
		return -1;
	}
	object* objp = &Objects[objnum];
	int anchor_objnum = -1;
	if (anchor.value() & ANCHOR_SPECIAL_ARRIVAL) {
		// Clearing the two marker bits leaves the team number. An anchor of 0x60000002, for
		// example, has both bits set and means any player ship of team 2.
		const int team = anchor.value() & ~(ANCHOR_SPECIAL_ARRIVAL | ANCHOR_SPECIAL_ARRIVAL_PLAYER);
		const bool players_only = (anchor.value() & ANCHOR_SPECIAL_ARRIVAL_PLAYER) != 0;
		TQX_vector<int> candidates;
		for (ship_obj* so = first_ship_obj(); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
			const object* other = &Objects[so->objnum];
			// The arriving ship is created before it is placed, so it can be on this list itself
			// and must not be picked as its own anchor.
			if (other->flags[Object::Object_Flags::Should_be_dead] || so->objnum == objnum) {
				continue;
			}
			if (Ships[other->instance].team == team &&
			    (!players_only || other->flags[Object::Object_Flags::Player_ship])) {
				candidates.push_back(so->objnum);
			}
		}
		if (!candidates.empty()) {
			anchor_objnum = candidates[static_cast<size_t>(util::Random::next(static_cast<int>(candidates.size())))];
		}
	} else if (const ship_registry_entry* entry = ship_registry_get(anchor.value())) {
		anchor_objnum = entry->has_shipp() ? entry->shipp()->objnum : -1;
	}
	if (anchor_objnum < 0) {
		nprintf(("allender", "couldn't find ship for arrival anchor -- using location ship created at"));
		return -1;
	}
	const object* anchor_objp = &Objects[anchor_objnum];

	if (location == ArrivalLocation::FROM_DOCK_BAY) {
		// For a bay arrival the emerge path takes the place of the distance and direction
		// arithmetic below; the distance argument is not used.
		if (ai_acquire_emerge_path(objp, anchor_objnum, path_mask) < 0) {
			mprintf(("Unable to acquire arrival path on anchor ship %s\n", Ships[anchor_objp->instance].ship_name));
			return -1;
		}
	} else {
		if (dist < 1) {
			Warning(LOCATION, "Distance of %d is invalid in mission_set_arrival_location.  Defaulting to 100.\n", dist);
			dist = 100;
		}
		vec3d d;
		const bool multi = (Game_mode & GM_MULTIPLAYER) != 0;
		if (location == ArrivalLocation::NEAR_SHIP) {
			// In multiplayer the direction comes from the object's net signature instead of the
			// local random generator, so machines that share the signature work out the same
			// position.
			if (multi) {
				static_randvec(objp->net_signature, &d);
			} else {
				vm_vec_rand_vec(&d);
			}
		} else {
			// The base direction leans off the anchor's forward vector towards one of four
			// diagonals. Forward gets 0.707 and each side axis 0.293 with a random sign, which
			// after normalising is about 30 degrees off the nose. Ships arriving in front of the
			// same anchor are therefore spread over four directions.
			const float x = 0.70710677f; // cos(pi / 4)
			auto sign_of = [&](int seed) {
				if (multi) {
					return static_rand(seed) < 0x1FFFFFFF ? -1.0f : 1.0f;
				}
				return (util::Random::next() & 1) ? 1.0f : -1.0f;
			};
			const float r1 = sign_of(objp->net_signature);
			const float r2 = sign_of(objp->net_signature + 1);
			d = vmd_zero_vector;
			vm_vec_scale_add2(&d, &anchor_objp->orient.vec.fvec, x);
			vm_vec_scale_add2(&d, &anchor_objp->orient.vec.rvec, (1.0f - x) * r1);
			vm_vec_scale_add2(&d, &anchor_objp->orient.vec.uvec, (1.0f - x) * r2);
			vm_vec_normalize(&d);
			// The turns are about the world axes through the origin, as stored missions expect.
			if (location == ArrivalLocation::ABOVE_SHIP || location == ArrivalLocation::BELOW_SHIP) {
				vec3d t;
				vm_rot_point_around_line(&t, &d, PI_2, &vmd_zero_vector, &vmd_x_vector);
				d = t;
			} else if (location == ArrivalLocation::TO_LEFT_OF_SHIP || location == ArrivalLocation::TO_RIGHT_OF_SHIP) {
				vec3d t;
				vm_rot_point_around_line(&t, &d, -PI_2, &vmd_zero_vector, &vmd_y_vector);
				d = t;
			} else if (location != ArrivalLocation::IN_FRONT_OF_SHIP && location != ArrivalLocation::IN_BACK_OF_SHIP) {
				Error(LOCATION, "Unknown location type discovered when trying to parse %s -- Please let an TQX coder know!",
				      Ships[objp->instance].ship_name);
				return -1;
			}
			if (location == ArrivalLocation::IN_BACK_OF_SHIP || location == ArrivalLocation::BELOW_SHIP ||
			    location == ArrivalLocation::TO_LEFT_OF_SHIP) {
				vm_vec_scale(&d, -1.0f);
			}
		}
		// Adding both radii makes dist the approximate gap between the two bounding spheres, not
		// between their centres. With radii 20.6 and 300.9 and a dist of 100, the centres end up
		// 20 + 300 + 100 = 420 apart, as each radius is cut to a whole number first.
		const int distance = static_cast<int>(objp->radius) + static_cast<int>(anchor_objp->radius) + dist;
		vm_vec_scale_add(&objp->pos, &anchor_objp->pos, &d, static_cast<float>(distance));
		// Turns the ship to face its anchor. This needs the new position, so it has to follow the
		// move.
		vec3d to_anchor;
		vm_vec_normalized_dir(&to_anchor, &anchor_objp->pos, &objp->pos);
		vm_vector_2_matrix_norm(&objp->orient, &to_anchor);
	}
	if (new_pos != nullptr) {
		*new_pos = objp->pos;
	}
	if (new_orient != nullptr) {
		*new_orient = objp->orient;
	}
	return anchor_objnum;
}

void mission_set_wing_arrival_location(wing* wingp, int num_to_set)
{
	// The new ships are the last num_to_set entries of ship_index. With five ships present of
	// which three are new, first is 2 and slots 2 to 4 are placed, while survivors of earlier
	// waves stay where they are.
	const int first = wingp->current_count - num_to_set;
	if (first < 0) {
		return;
	}
	int anchor_objnum = -1;
	if (wingp->arrival_location != ArrivalLocation::AT_LOCATION &&
	    wingp->arrival_location != ArrivalLocation::FROM_DOCK_BAY) {
		// Only the first new ship is placed relative to the anchor. The others take their
		// formation positions around it, counted from i - first so that a later wave forms up like
		// the first one. If the leader could not be placed, all keep the positions they were
		// created at.
		const int leader = wingp->ship_index[first];
		anchor_objnum = mission_set_arrival_location(wingp->arrival_anchor, wingp->arrival_location,
		                                             wingp->arrival_distance, Ships[leader].objnum,
		                                             wingp->arrival_path_mask, nullptr, nullptr);
		if (anchor_objnum >= 0) {
			object* leader_objp = &Objects[Ships[leader].objnum];
			if (mission_running()) {
				dock_move_docked_objects_to(&Objects[Ships[leader].objnum]);
			}
			for (int i = first + 1; i < wingp->current_count; ++i) {
				object* objp = &Objects[Ships[wingp->ship_index[i]].objnum];
				get_absolute_wing_pos(&objp->pos, leader_objp, static_cast<int>(wingp - Wings), i - first, false, false);
				objp->orient = leader_objp->orient;
				if (mission_running()) {
					dock_move_docked_objects_to(objp);
				}
			}
		}
	} else {
		// Bay arrivals need an emerge path for each ship, so there is no formation here. For a
		// wing that arrives at its own location the call returns -1 and changes nothing.
		for (int i = first; i < wingp->current_count; ++i) {
			anchor_objnum = mission_set_arrival_location(wingp->arrival_anchor, wingp->arrival_location,
			                                             wingp->arrival_distance, Ships[wingp->ship_index[i]].objnum,
			                                             wingp->arrival_path_mask, nullptr, nullptr);
		}
	}
	// Ships placed before play starts are simply there: they get no arrival hook and no warp
	// effect. Ships from a bay get the hook but no warp effect, as they fly out along a path.
	if (!mission_running()) {
		return;
	}
	object* anchor = anchor_objnum >= 0 ? &Objects[anchor_objnum] : nullptr;
	for (int i = first; i < wingp->current_count; ++i) {
		object* member = &Objects[Ships[wingp->ship_index[i]].objnum];
		scripting::hooks::run_ship_arrive(member, wingp->arrival_location, anchor);
		if (wingp->arrival_location != ArrivalLocation::FROM_DOCK_BAY) {
			shipfx_warpin_start(member);
		}
	}
}

namespace {
void warn_if_bay_anchor_absent(const char* kind, const char* name, ArrivalLocation location, anchor_t anchor)
{
	if (location != ArrivalLocation::FROM_DOCK_BAY) {
		return;
	}
	const ship_registry_entry* entry = anchor_entry(anchor);
	// Only an anchor that names a known ship without a live one is reported. A null entry, as for
	// a special anchor, is passed over.
	if (entry != nullptr && !entry->has_shipp()) {
		Warning(LOCATION, "%s %s is present at mission start but arrives from the docking bay of %s, which is not present; it starts at its placed position instead.",
		        kind, name, entry->name);
	}
}
} // namespace

void mission_parse_set_arrival_locations()
{
	obj_merge_created_list();
	for (ship_obj* so = first_ship_obj(); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		ship* shipp = &Ships[Objects[so->objnum].instance];
		// Wing members are skipped here and placed in the second loop through their wing, which
		// keeps the formation; placing them singly as well would apply the arrival location twice.
		if (shipp->wingnum >= 0) {
			continue;
		}
		mission_set_arrival_location(shipp->arrival_anchor, shipp->arrival_location, shipp->arrival_distance,
		                             so->objnum, shipp->arrival_path_mask, nullptr, nullptr);
		warn_if_bay_anchor_absent("Ship", shipp->ship_name, shipp->arrival_location, shipp->arrival_anchor);
	}
	for (int i = 0; i < Num_wings; ++i) {
		wing* wingp = &Wings[i];
		if (wingp->current_count > 0) {
			mission_set_wing_arrival_location(wingp, wingp->current_count);
			warn_if_bay_anchor_absent("Wing", wingp->name, wingp->arrival_location, wingp->arrival_anchor);
		}
	}
}

// Moves the ship along its own forward vector until its nose touches the plane of the nearest
// device, and records that device in special_warpin_objnum. Without a device the index stays -1
// and the ship stays put.
void position_ship_for_orvath_warpin(object* objp)
{
	ship* shipp = &Ships[objp->instance];
	shipp->special_warpin_objnum = -1;
	object* device = nullptr;
	float best = 0.0f;
	for (ship_obj* so = first_ship_obj(); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* other = &Objects[so->objnum];
		if (other == objp || other->flags[Object::Object_Flags::Should_be_dead] ||
		    !Ship_info[static_cast<size_t>(Ships[other->instance].ship_info_index)].flags[Ship::Info_Flags::Orvath_device]) {
			continue;
		}
		// Squared distances order the candidates just as real distances would, and spare a square
		// root for each.
		const float d = vm_vec_dist_squared(&objp->pos, &other->pos);
		if (device == nullptr || d < best) {
			device = other;
			best = d;
		}
	}
	if (device == nullptr) {
		return;
	}
	shipp->special_warpin_objnum = OBJ_INDEX(device);
	const ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	const vec3d c = objp->pos;
	const float h = ship_class_get_length(sip) / 2.0f;
	// Distance along the forward vector from the centre to the device's plane.
	const vec3d& n = device->orient.vec.fvec;
	const float denom = vm_vec_dot(&n, &objp->orient.vec.fvec);
	// A forward vector nearly parallel to the device's plane never meets it, and the division
	// would give a huge or undefined distance. The ship then keeps its position, though the device
	// stays recorded.
	if (std::fabs(denom) < 1e-6f) {
		return;
	}
	vec3d to_plane;
	vm_vec_sub(&to_plane, &device->pos, &c);
	const float t = vm_vec_dot(&to_plane, &n) / denom;
	vec3d p;
	vm_vec_scale_add(&p, &c, &objp->orient.vec.fvec, t);
	// t brings the centre to the plane and h, half the ship's length, holds it back so that only
	// the nose gets there. With the plane 1000 ahead and a length of 200, the ship moves 1000 -
	// 100 = 900.
	vm_vec_scale_add2(&objp->pos, &objp->orient.vec.fvec, t - h);
	// A huge ship is also shifted sideways so that its axis passes through the device's centre.
	// Smaller ships keep their offset, which preserves the spacing of a group coming through
	// together.
	if (sip->is_huge_ship()) {
		vec3d shift;
		vm_vec_sub(&shift, &device->pos, &p);
		vm_vec_add2(&objp->pos, &shift);
	}
	dock_move_docked_objects_to(objp);
}

// ---- Ships and wings at mission start ----------------------------------------------------------

namespace {

// Loads the class's model while the ship is still waiting, so that the load need not happen at the
// moment of arrival.
void mission_parse_handle_late_arrivals(p_object* pobjp)
{
	if (pobjp->created_object != nullptr || pobjp->ship_class < 0) {
		return;
	}
	ship_info* sip = &Ship_info[static_cast<size_t>(pobjp->ship_class)];
	sip->model_num = model_load(sip->qmf_file, sip, ErrorType::WARNING);
}

// A wreck of a ship destroyed before the mission: it counts as destroyed from the start.
void destroy_before_mission(p_object* pobjp, int objnum)
{
	object* objp = &Objects[objnum];
	ship* shipp = &Ships[objp->instance];
	shipfx_blow_up_model(objp, 0, 0, &objp->pos);
	objp->flags.set(Object::Object_Flags::Should_be_dead);
	ship_cleanup(objp->instance, SHIP_DESTROYED);
	// The status queries read destructions from the log: without the entry a wreck would
	// count as a ship that never died.
	const fix saved = Missiontime;
	// The clock is set back just for the log call, so that the destruction counts as having
	// happened at mission start, and is restored right after.
	Missiontime = 0;
	mission_log_add_entry(LOG_SHIP_DESTROYED, shipp->ship_name, nullptr, -1, MLF_HIDDEN);
	Missiontime = saved;
	const auto it = Ship_registry_map.find(shipp->ship_name);
	if (it != Ship_registry_map.end()) {
		ship_registry_entry& entry = Ship_registry[static_cast<size_t>(it->second)];
		// The registry must stop pointing at the dead object. Lookups then see a ship that is
		// gone, with its cleanup mode and exited-ship entry to tell what became of it.
		entry.objnum = -1;
		entry.shipnum = -1;
		entry.cleanup_mode = SHIP_DESTROYED;
		entry.exited_index = ship_find_exited_ship_by_name(shipp->ship_name);
	}
	(void)pobjp;
}


void mission_parse_maybe_create_parse_object(p_object* pobjp)
{
	if (pobjp->created_object != nullptr) {
		return;
	}
	// A docked ship that does not lead its group waits even if its own cue holds, since the
	// leader's creation brings in the whole group. A reinforcement also waits, because its cue
	// only makes it available to be called.
	const bool docked_follower = object_is_docked(pobjp) && !pobjp->flags[PF::SF_Dock_leader];
	const bool waiting = docked_follower || !eval_sexp(pobjp->arrival_cue) ||
	                     !timestamp_elapsed(pobjp->arrival_delay) || pobjp->flags[PF::SF_Reinforcement];
	if (waiting) {
		mission_parse_add_to_arrival_list(pobjp);
		mission_parse_handle_late_arrivals(pobjp);
		return;
	}
	// A player joining a running game creates nothing here, and the parse object is not queued
	// either.
	if ((Game_mode & GM_MULTIPLAYER) && (Net_player->flags & NETINFO_FLAG_INGAME_JOIN)) {
		return;
	}
	const int objnum = parse_create_object(pobjp, false);
	if (objnum < 0) {
		// No room: the ship tries again with the arrivals. Anything else will not mend itself.
		if (!warn_creation_failure(pobjp)) {
			// The cue and delay were already met, so the cue is replaced by a constant true: each
			// later attempt then depends on free room and no longer on the original condition.
			pobjp->arrival_cue = Locked_sexp_true;
			mission_parse_add_to_arrival_list(pobjp);
		}
		return;
	}
	// The default of -1 means that the ship is alive at the start. Zero and above make it a wreck,
	// which has to be created first so that there is a model to break up.
	if (pobjp->destroy_before_mission_time >= 0) {
		destroy_before_mission(pobjp, objnum);
	}
}

} // namespace

// A lasting cause (its class's model would not load) keeps the ship from arriving instead of
// being tried every frame.
bool warn_creation_failure(p_object* pobjp)
{
	// A full table is a passing state, so it is tested first and the model is not blamed while it
	// lasts. The return value tells the caller what to do: false means try again later, true means
	// the ship is now marked as unable to arrive.
	const bool full = ship_get_num_ships() >= MAX_SHIPS || Num_objects >= MAX_OBJECTS - 1;
	const ship_info* sip = pobjp->ship_class >= 0 && pobjp->ship_class < ship_info_size()
	                           ? &Ship_info[static_cast<size_t>(pobjp->ship_class)]
	                           : nullptr;
	const bool model_missing = !full && sip != nullptr && model_get(sip->model_num) == nullptr;
	// The latch is shared with the warnings in mission_did_ship_arrive, so a parse object that has
	// warned for one cause stays silent about a later one that uses the latch.
	if (!pobjp->creation_warned) {
		pobjp->creation_warned = true;
		if (full) {
			Warning(LOCATION,
			        "Ship %s could not be created: the ship or object table is full. It will arrive when there is room.",
			        pobjp->name);
		} else if (model_missing) {
			Warning(LOCATION, "Ship %s could not be created: the model file '%s' of its class '%s' could not be loaded.",
			        pobjp->name, sip->qmf_file, sip->name);
		} else {
			Warning(LOCATION, "Ship %s could not be created.", pobjp->name);
		}
	}
	if (full) {
		return false;
	}
	pobjp->flags.set(PF::SF_Cannot_arrive);
	return true;
}

// The order of the steps matters. Wing indices come first because parse objects are compared with
// them; the registry must be filled before names become anchors, and anchors must be resolved
// before path masks. Docks are set up before ships are created, as the creation step asks who
// leads a docked group. Wings come after single ships.
void post_process_ships_wings()
{
	if (strcmp(Starting_wing_names[0], TVT_wing_names[0]) != 0) {
		Error(LOCATION, "The first starting wing and the first team-versus-team wing must have the same wing name.\n");
	}
	for (int i = 0; i < 3; ++i) {
		Starting_wings[i] = wing_name_lookup(Starting_wing_names[i], 1);
	}
	for (int i = 0; i < 5; ++i) {
		Squadron_wings[i] = wing_name_lookup(Squadron_wing_names[i], 1);
	}
	for (int i = 0; i < 2; ++i) {
		TVT_wings[i] = wing_name_lookup(TVT_wing_names[i], 1);
	}
	// In team games the two team wings take the place of the starting wings, and the third slot is
	// emptied so that no other wing counts as a player wing.
	if ((Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & (NG_TYPE_TVT | NG_TYPE_TEAM))) {
		Starting_wings[0] = TVT_wings[0];
		Starting_wings[1] = TVT_wings[1];
		Starting_wings[2] = -1;
	}

	for (size_t i = 0; i < Parse_objects.size(); ++i) {
		p_object& p = Parse_objects[i];
		const int reg = ship_registry_add(p.name, ShipStatus::NOT_YET_PRESENT);
		// The registry refers to the parse object by its position, so entries of Parse_objects
		// must not be reordered or erased after this.
		Ship_registry[static_cast<size_t>(reg)].pobj_num = static_cast<int>(i);
	}
	post_process_parse_names();
	post_process_path_stuff();
	mission_parse_set_up_initial_docks();

	for (auto& p : Parse_objects) {
		for (int w : Starting_wings) {
			if (w >= 0 && p.wingnum == w) {
				p.flags.set(PF::SF_From_player_wing);
			}
		}
		for (auto& tr : p.replacement_textures) {
			// This name is a marker and not a file. It gets its own id and skips the load, which
			// would otherwise look for a texture called "invisible".
			if (!stricmp(tr.new_texture, "invisible")) {
				tr.new_texture_id = REPLACE_WITH_INVISIBLE;
				continue;
			}
			tr.new_texture_id = bm_load_either(tr.new_texture);
			if (tr.new_texture_id < 0) {
				mprintf(("Could not load replacement texture %s for ship %s\n", tr.new_texture, p.name));
			}
		}
		if (p.flags[PF::Orvath_warp_in]) {
			Orvath_warp_ani_used = true;
		}
	}

	for (auto& p : Parse_objects) {
		// The delay has to be a timestamp before mission_parse_maybe_create_parse_object tests it.
		// If the cue already holds and the delay is -10, the ship is queued with a stamp ten
		// seconds ahead; if the cue does not hold yet, the delay stays a length and starts later.
		if (p.arrival_cue >= 0 && p.arrival_delay <= 0 && eval_sexp(p.arrival_cue)) {
			start_delay(p.arrival_delay);
		}
		mission_parse_maybe_create_parse_object(&p);
	}
	for (int i = 0; i < Num_wings; ++i) {
		wing* wingp = &Wings[i];
		if (!wingp->flags[WF::Reinforcement]) {
			parse_wing_create_ships(wingp, wingp->wave_count, false, false, -1);
		}
	}

	if (The_mission.game_type & (MISSION_TYPE_MULTI | MISSION_TYPE_MULTI_COOP)) {
		auto exists = [](const char* name) { return name[0] != '\0' && wing_name_lookup(name, 1) >= 0; };
		// Moves names of existing wings ahead of names without a wing among the first three
		// entries, repeating until a pass makes no swap. If the first entry is missing and the
		// next two exist, A B C becomes B A C, then B C A, and the next pass ends the loop.
		for (bool swapped = true; swapped;) {
			swapped = false;
			for (int i = 1; i < 3; ++i) {
				if (exists(Squadron_wing_names[i]) && !exists(Squadron_wing_names[i - 1])) {
					Warning(LOCATION, "Squadron wings are not in the correct order and may cause wings to disappear in multi. Either wing %s should exist or the %s entry needs to come before it in the list \xe2\x80\x94 wing names have been swapped.",
					        Squadron_wing_names[i - 1], Squadron_wing_names[i]);
					char tmp[NAME_LENGTH];
					strcpy_s(tmp, Squadron_wing_names[i - 1]);
					strcpy_s(Squadron_wing_names[i - 1], Squadron_wing_names[i]);
					strcpy_s(Squadron_wing_names[i], tmp);
					swapped = true;
				}
			}
		}
	}
}

void mission_parse_mark_non_arrivals()
{
	if (Ship_arrival_list.next == nullptr) {
		return;
	}
	for (p_object* p = Ship_arrival_list.next; p != &Ship_arrival_list; p = p->next) {
		if (p->wingnum < 0) {
			// A cue known to be false can never become true, so the ship is marked now instead of
			// being awaited for the whole mission. A wing member is judged by the wing's cue; a
			// docked member is left out, since its docked group can bring it in.
			if (p->arrival_cue >= 0 && Sexp_nodes[p->arrival_cue].value == SEXP_KNOWN_FALSE) {
				p->flags.set(PF::SF_Cannot_arrive);
			}
		} else if (!object_is_docked(p)) {
			const int cue = Wings[p->wingnum].arrival_cue;
			if (cue >= 0 && Sexp_nodes[cue].value == SEXP_KNOWN_FALSE) {
				p->flags.set(PF::SF_Cannot_arrive);
			}
		}
	}
}

void mission_parse_mark_non_arrival(p_object* p_objp)
{
	p_objp->flags.set(PF::SF_Cannot_arrive);
}

void mission_parse_fixup_players()
{
	for (ship_obj* so = first_ship_obj(); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* objp = &Objects[so->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead] || !objp->flags[Object::Object_Flags::Player_ship]) {
			continue;
		}
		game_busy("** fixing up player/ai stuff **");
		const int ai_index = Ships[objp->instance].ai_index;
		// Old goals are cleared before the AI is set up again, so that a player's ship does not
		// start with goals meant for an AI pilot.
		if (ai_index >= 0) {
			ai_clear_ship_goals(&Ai_info[ai_index]);
		}
		init_ai_object(so->objnum);
	}
}

// ---- Arrivals each frame -----------------------------------------------------------------------

namespace {

// A hangar anchor: true when the arrival may go on, false when it waits; can_never set when the
// anchor is gone for good.
bool bay_anchor_ready(anchor_t anchor, bool& can_never, const char*& anchor_name)
{
	// There are three outcomes. An anchor still to come, or one without a registry entry, means
	// wait. One that was present and has no live ship any more sets can_never. A live ship returns
	// true. The anchor's name is filled in only for the last two, so the caller supplies a
	// default.
	can_never = false;
	const ship_registry_entry* entry = anchor_entry(anchor);
	if (entry == nullptr || entry->status == ShipStatus::NOT_YET_PRESENT) {
		return false;
	}
	anchor_name = entry->name;
	if (!entry->has_shipp()) {
		can_never = true;
		return false;
	}
	return true;
}

// Whether every fighter bay of the ship is destroyed (a ship without any has none to lose).
bool all_fighterbays_destroyed(ship* shipp)
{
	bool any_bay = false;
	for (ship_subsys& ss : shipp->subsys_list) {
		if (ship_subsys_is_fighterbay(&ss)) {
			any_bay = true;
			if (ss.current_hits > 0.0f) {
				return false;
			}
		}
	}
	// One bay with hits left settles the question above, so this is reached only when all bays are
	// destroyed or there are none; any_bay tells these apart.
	return any_bay;
}

} // namespace

void mission_parse_mark_reinforcement_available(const char* name)
{
	for (size_t i = 0; i < Reinforcements.size(); ++i) {
		reinforcements& r = Reinforcements[i];
		if (!stricmp(r.name, name)) {
			if (!(r.flags & RF_IS_AVAILABLE)) {
				r.flags |= RF_IS_AVAILABLE;
			}
			return;
		}
	}
	Warning(LOCATION, "Reinforcement '%s' not found!", name);
}

namespace {
void count_reinforcement_use(const char* name)
{
	for (auto& r : Reinforcements) {
		if (!stricmp(r.name, name)) {
			++r.num_uses;
			return;
		}
	}
}
} // namespace

// Runs the tests in order: cue, delay, bay anchor, arrival ban, creation. Forcing skips only the
// cue and the wait for a reinforcement call; the delay and the anchor still apply. A false result
// leaves the parse object where it was, so the next frame tries again.
bool mission_did_ship_arrive(p_object* objp, bool force_arrival)
{
	const bool should_arrive = force_arrival || eval_sexp(objp->arrival_cue) != 0;
	if (objp->flags[PF::SF_Reinforcement]) {
		if (should_arrive) {
			mission_parse_mark_reinforcement_available(objp->name);
		}
		// For a reinforcement a true cue only makes it available. The ship itself comes when a
		// caller forces the arrival.
		if (!force_arrival) {
			return false;
		}
		count_reinforcement_use(objp->name);
	}
	if (!should_arrive) {
		return false;
	}
	// The delay counts from the first frame on which the cue holds, not from mission start. Until
	// the stamp has passed, the function returns here every frame.
	start_delay(objp->arrival_delay);
	if (!timestamp_elapsed(objp->arrival_delay)) {
		return false;
	}
	if (objp->arrival_location == ArrivalLocation::FROM_DOCK_BAY) {
		bool can_never = false;
		const char* anchor_name = "";
		if (!bay_anchor_ready(objp->arrival_anchor, can_never, anchor_name)) {
			if (can_never && !objp->flags[PF::SF_Cannot_arrive]) {
				objp->flags.set(PF::SF_Cannot_arrive);
				WarningEx(LOCATION, "Warning: Ship %s cannot arrive from docking bay of destroyed or departed %s.\n", objp->name,
				          anchor_name);
			}
			// An anchor that is merely late ends the attempt quietly. If it is gone for good, the
			// code goes on to the ban below, which was set just above and refuses the arrival.
			if (!can_never) {
				return false;
			}
		} else if (all_fighterbays_destroyed(anchor_entry(objp->arrival_anchor)->shipp())) {
			if (!objp->creation_warned) {
				objp->creation_warned = true;
				WarningEx(LOCATION, "Warning: Ship %s cannot arrive from destroyed docking bay of %s.\n", objp->name, anchor_name);
			}
			// Destroyed bays do not set the ban, so the ship can still arrive if a bay has hits
			// again later.
			return false;
		}
	}
	if (objp->flags[PF::SF_Cannot_arrive]) {
		// Once per parse object: it stays on the list, and a warning every frame would stop play.
		if (!objp->creation_warned) {
			objp->creation_warned = true;
			Warning(LOCATION, "Warning: Ship %s cannot arrive. Ship not created.\n", objp->name);
		}
		return false;
	}
	const int objnum = parse_create_object(objp, false);
	if (objnum < 0) {
		warn_creation_failure(objp);
		return false;
	}
	ship* shipp = &Ships[Objects[objnum].instance];
	// Arrival music plays at most once in 60000 milliseconds, however many ships come in. A ship
	// flagged to have none neither plays it nor restarts the interval.
	if (!shipp->flags[Ship::Ship_Flags::No_arrival_music] && timestamp_elapsed(Allow_arrival_music_timestamp)) {
		Allow_arrival_music_timestamp = _timestamp(60000);
		event_music_arrival(shipp->team);
	}
	return true;
}

bool mission_maybe_make_ship_arrive(p_object* p_objp, bool force_arrival)
{
	if (p_objp->wingnum >= 0) {
		Warning(LOCATION, "Parse objects (%s) belonging to wings must arrive through the wing code!", p_objp->name);
		return false;
	}
	if (p_objp->created_object != nullptr) {
		Warning(LOCATION, "Cannot create a parse object (%s) more than once!", p_objp->name);
		return false;
	}
	if (!mission_did_ship_arrive(p_objp, force_arrival)) {
		return false;
	}
	// The support ship waits through its own pointer, so it is handed to the support code, which
	// gives it the queued ships as goals. Any other ship leaves the arrival list, and only now
	// that it exists, so a failed attempt stays queued.
	if (p_objp == Arriving_support_ship) {
		mission_parse_support_arrived(OBJ_INDEX(p_objp->created_object));
	} else {
		mission_parse_remove_from_arrival_list(p_objp);
	}
	return true;
}

namespace {

int builtin_min_delay(int type)
{
	return type >= 0 && type < static_cast<int>(Builtin_messages.size()) ? Builtin_messages[type].min_delay : 0;
}

bool team_versus_team_game()
{
	return (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_TEAM);
}

// An enemy wave is announced a moment later by a wingman or command; a friendly one by one of its
// own ships calling for backup.
void announce_wing_arrival(wing* wingp)
{
	// This runs after the wave has been created, so the first wave reads as 1 here and not 0.
	if (wingp->flags[WF::No_arrival_message] || (wingp->flags[WF::No_first_wave_message] && wingp->current_wave == 1)) {
		return;
	}
	const int first_ship = wingp->ship_index[0];
	if (first_ship < 0) {
		return;
	}
	if (team_versus_team_game()) {
		// The special ship decides which team is addressed. Its index is clamped to the array, and
		// an empty slot falls back to the first ship.
		const int special = wingp->ship_index[std::clamp(wingp->special_ship, 0, MAX_SHIPS_PER_WING - 1)];
		const int team = Ships[special >= 0 ? special : first_ship].team;
		if (team >= 0 && team < MAX_TVT_TEAMS && timestamp_elapsed(Allow_arrival_message_timestamp_m[team])) {
			Allow_arrival_message_timestamp_m[team] = _timestamp(builtin_min_delay(MESSAGE_ARRIVE_ENEMY));
			message_send_builtin(MESSAGE_ARRIVE_ENEMY, nullptr, nullptr, -1, team);
		}
		return;
	}
	const int player_team = Player_ship != nullptr ? Player_ship->team : 0;
	if (iff_x_attacks_y(player_team, Ships[first_ship].team)) {
		if (timestamp_elapsed(Allow_arrival_message_timestamp)) {
			// A message already pending keeps its time and its subject. A new one is set two to
			// three seconds ahead, so the announcement follows the arrival instead of coinciding
			// with it.
			if (!Arrival_message_delay_timestamp.isFinite()) {
				Arrival_message_delay_timestamp = _timestamp_rand(2000, 3000);
				Arrival_message_subject = first_ship;
			}
			Allow_arrival_message_timestamp = _timestamp(builtin_min_delay(MESSAGE_ARRIVE_ENEMY));
		}
		return;
	}
	if (timestamp_elapsed(Allow_backup_message_timestamp)) {
		const int sender = ship_get_random_ship_in_wing(static_cast<int>(wingp - Wings), SHIP_GET_UNSILENCED);
		// The interval starts only when a message was really sent. A wing with no ship able to
		// speak therefore does not use up the chance of the next one.
		if (sender >= 0 && message_send_builtin(MESSAGE_BACKUP, &Ships[sender], nullptr)) {
			Allow_backup_message_timestamp = _timestamp(builtin_min_delay(MESSAGE_BACKUP));
		}
	}
}

// The enemy-arrival message scheduled by a wave, once its moment has come.
void send_pending_arrival_message()
{
	if (!Arrival_message_delay_timestamp.isFinite() || !timestamp_elapsed(Arrival_message_delay_timestamp) ||
	    team_versus_team_game()) {
		return;
	}
	ship* sender = nullptr;
	// Command speaks with the configured probability: at 0.25, about one time in four. A negative
	// setting or the mission flag leaves it to a random wingman, and the sender is null if none
	// can speak.
	const bool from_command = !The_mission.flags[Mission::Mission_Flags::No_builtin_command] &&
	                          Command_announces_enemy_arrival_chance >= 0.0f &&
	                          Command_announces_enemy_arrival_chance > frand();
	if (!from_command) {
		const int wingman = ship_get_random_player_wing_ship(SHIP_GET_UNSILENCED);
		sender = wingman >= 0 ? &Ships[wingman] : nullptr;
	}
	ship* subject = Arrival_message_subject >= 0 ? &Ships[Arrival_message_subject] : nullptr;
	message_send_builtin(MESSAGE_ARRIVE_ENEMY, sender, subject);
	// Cleared whatever became of the message, so one schedule gives one attempt and the next enemy
	// wave can set a new one.
	Arrival_message_delay_timestamp = TIMESTAMP::never();
	Arrival_message_subject = -1;
}

} // namespace

bool mission_maybe_make_wing_arrive(int wingnum, bool force_arrival)
{
	wing* wingp = &Wings[wingnum];
	if (wingp->flags[WF::Gone]) {
		return false;
	}
	if (wingp->flags[WF::Reinforcement]) {
		if (force_arrival || eval_sexp(wingp->arrival_cue)) {
			mission_parse_mark_reinforcement_available(wingp->name);
		}
		// A reinforcement wing comes only when it is called and none of its ships are present. Its
		// cue alone just makes it available.
		if (!(force_arrival && wingp->current_count == 0)) {
			return false;
		}
		count_reinforcement_use(wingp->name);
	}
	if (wingp->flags[WF::Departing] || wingp->current_wave >= wingp->num_waves) {
		return false;
	}
	// The first wave ignores the threshold. Later ones wait until few enough ships are left: with
	// a threshold of 1, a wing of four sends its next wave once one ship or none remains.
	if (wingp->current_wave > 0 && wingp->current_count > wingp->threshold) {
		return false;
	}
	// The cue of an ordinary wing is not tested in this function, so a result of zero or less is
	// the normal case while the wing is still waiting.
	if (parse_wing_create_ships(wingp, wingp->wave_count, false, force_arrival, -1) <= 0) {
		return false;
	}
	// A wing that was released from reinforcement status for this arrival gets it back, so that
	// its next wave has to be called again.
	if (wingp->flags[WF::Reset_reinforcement]) {
		wingp->flags.remove(WF::Reset_reinforcement);
		wingp->flags.set(WF::Reinforcement);
	}
	announce_wing_arrival(wingp);
	return true;
}

void mission_eval_arrivals()
{
	send_pending_arrival_message();
	// Walks the parse objects instead of the arrival list, because a successful arrival clears the
	// links of the current entry and a walk along them would break off. Wing members are left to
	// the wing loop below.
	for (auto& p : Parse_objects) {
		if (on_arrival_list(&p) && p.wingnum < 0) {
			mission_maybe_make_ship_arrive(&p, false);
		}
	}
	if (Arriving_support_ship != nullptr) {
		mission_maybe_make_ship_arrive(Arriving_support_ship, false);
	}
	for (int i = 0; i < Num_wings; ++i) {
		mission_maybe_make_wing_arrive(i, false);
	}
}

// ---- Departures --------------------------------------------------------------------------------

bool mission_do_departure(object* objp, bool goal_is_to_warp)
{
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	ship* shipp = &Ships[objp->instance];
	ai_info* aip = &Ai_info[shipp->ai_index];
	// Read before anything changes the ship's state. When a departure is already under way, a
	// further call neither runs the script hook again nor copies the wing's settings again.
	const bool beginning = aip->mode != AIM_WARP_OUT && !shipp->is_departing();
	if (beginning) {
		mprintf(("Entered mission_do_departure() for %s\n", shipp->ship_name));
		if (OnDepartureStartedHook->isActive()) {
			OnDepartureStartedHook->run(scripting::hooks::ShipDepartConditions{shipp},
			                            scripting::hook_param_list(scripting::hook_param("Self", 'o', objp),
			                                                       scripting::hook_param("Ship", 'o', objp)));
		}
		// A ship on its way out no longer waits for the support ship.
		ai_abort_rearm_request(objp);
	}
	bool try_bay = true;
	// A goal to warp skips the bay only if the ship was not ordered to depart and is able to warp.
	// Otherwise the usual choice applies, with the bay first if one is set.
	if (goal_is_to_warp) {
		const bool ordered = shipp->flags[Ship::Ship_Flags::Departure_ordered] ||
		                     (shipp->wingnum >= 0 && Wings[shipp->wingnum].flags[WF::Departure_ordered]);
		if (ordered) {
			mprintf(("Looks like we were ordered to depart; initiating the standard departure logic\n"));
		} else if (ship_can_warp_full_check(shipp)) {
			mprintf(("Our current goal is to warp!  Trying to warp...\n"));
			try_bay = false;
		}
	}
	if (beginning && shipp->wingnum >= 0) {
		// The wing's departure settings replace the ship's own, so the members leave the same way.
		const wing& w = Wings[shipp->wingnum];
		shipp->departure_location = w.departure_location;
		shipp->departure_anchor = w.departure_anchor;
		shipp->departure_path_mask = w.departure_path_mask;
	}
	// Any obstacle at the anchor, from not having arrived to giving no path, falls through to the
	// warp attempt below. Only an acquired bay path returns here.
	if (try_bay && shipp->departure_location == DepartureLocation::TO_DOCK_BAY) {
		const ship_registry_entry* entry = anchor_entry(shipp->departure_anchor);
		if (entry == nullptr || entry->status == ShipStatus::NOT_YET_PRESENT) {
			mprintf(("Anchor ship %s hasn't arrived yet!  Trying to warp...\n", entry != nullptr ? entry->name : "<unknown>"));
		} else if (!entry->has_shipp()) {
			mprintf(("Anchor ship %s not found!  Trying to warp...\n", entry->name));
		} else if (!ship_useful_for_departure(entry->shipnum, shipp->departure_path_mask)) {
			mprintf(("Anchor ship %s not suitable for departure (dying, departing, bays destroyed, etc.).  Trying to warp...\n", entry->name));
		} else if (ai_acquire_depart_path(objp, entry->shipp()->objnum, shipp->departure_path_mask) >= 0) {
			mprintf(("Acquired departure path\n"));
			return true;
		}
	}
	if (ship_can_warp_full_check(shipp)) {
		if (aip->mode != AIM_WARP_OUT) {
			mprintf(("Setting mode to warpout\n"));
			ai_set_mode_warp_out(objp, aip);
		}
		return true;
	}
	mprintf(("Can't warp!  Doing something else instead.\n"));
	// With neither bay nor warp open, the departure marks are taken off again so that the ship is
	// not treated as leaving, and it goes back to default behaviour.
	shipp->flags.remove(Ship::Ship_Flags::Depart_dockbay);
	shipp->flags.remove(Ship::Ship_Flags::Depart_warp);
	ai_do_default_behavior(objp);
	return false;
}

void mission_eval_departures()
{
	for (ship_obj* so = first_ship_obj(); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* objp = &Objects[so->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		ship* shipp = &Ships[objp->instance];
		if (shipp->wingnum >= 0 || shipp->is_dying_or_departing()) {
			continue;
		}
		// A ship that cannot leave is skipped before its cue is evaluated, so its delay does not
		// start either. With a delay of 30 seconds, the count begins once the ship can leave and
		// the cue holds.
		if (!ship_can_warp_full_check(shipp) && shipp->departure_location != DepartureLocation::TO_DOCK_BAY) {
			continue;
		}
		if (ship_subsys_disrupted(shipp, SUBSYSTEM_ENGINE)) {
			continue;
		}
		if (!eval_sexp(shipp->departure_cue)) {
			continue;
		}
		start_delay(shipp->departure_delay);
		if (timestamp_elapsed(shipp->departure_delay)) {
			mission_do_departure(objp, false);
		}
	}
	for (int i = 0; i < Num_wings; ++i) {
		wing* wingp = &Wings[i];
		if (wingp->flags[WF::Departing] || wingp->departure_cue < 0 || !eval_sexp(wingp->departure_cue)) {
			continue;
		}
		start_delay(wingp->departure_delay);
		if (!timestamp_elapsed(wingp->departure_delay)) {
			continue;
		}
		// Set before the members are told to go, so the wing's order is given once and not every
		// frame. It also stops further waves, as mission_maybe_make_wing_arrive refuses a
		// departing wing.
		wingp->flags.set(WF::Departing);
		for (int j = 0; j < wingp->current_count; ++j) {
			const int shipnum = wingp->ship_index[j];
			if (shipnum < 0) {
				continue;
			}
			ship* shipp = &Ships[shipnum];
			if (shipp->is_departing() || shipp->flags[Ship::Ship_Flags::Dying]) {
				continue;
			}
			mission_do_departure(&Objects[shipp->objnum], false);
		}
	}
}

void mission_parse_eval_stuff()
{
	mission_eval_arrivals();
	mission_eval_departures();
}
