// Ships docked at mission start: the file's records become docked parse objects, each group gets
// one dock leader whose cue brings in the whole group, and the group is created and docked at once.

#include "ai/ai.h"
#include "hud/hudwingmanstatus.h"
#include "mission/missionlog.h"
#include "mission/missionparse.h"
#include "mission/missionparse_sections.h"
#include "model/model.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "parse/sexp.h"

namespace {

using PF = Mission::Parse_Object_Flags;

// Of two classes, at or above 0 when the first does not rank above the second: bigger ship
// types come later in the type table.
int ship_class_compare(int a, int b)
{
	// A class index outside the ship table ranks -1. With types 2 for a and 5 for b the result is
	// 5 - 2 = 3, so a does not outrank b; equal types give 0.
	auto rank = [](int cls) {
		return (cls >= 0 && cls < static_cast<int>(Ship_info.size())) ? Ship_info[static_cast<size_t>(cls)].class_type : -1;
	};
	return rank(b) - rank(a);
}

// A cue counts as false when it is the shared locked node or when its own node is already known to
// be false. A cue that merely evaluates to false for now does not count.
bool sexp_is_locked_false(int node)
{
	return node == Locked_sexp_false || (node >= 0 && Sexp_nodes[node].value == SEXP_KNOWN_FALSE);
}

// The old tree is freed before the cue is redirected, except when it is one of the two locked
// nodes, which other cues share. Repeating the call on the same cue therefore frees nothing.
void set_cue_to_false(int* cue)
{
	if (*cue >= 0 && *cue != Locked_sexp_false && *cue != Locked_sexp_true) {
		free_sexp2(*cue);
	}
	*cue = Locked_sexp_false;
}

// With reset_wing, the ship's wing and all its wingmates lose their cues too. The inner calls pass
// false, so the recursion stops one level down and the wing is handled once.
void reset_arrival_to_false(p_object* pobjp, bool reset_wing)
{
	mprintf(("Setting arrival cue of ship %s to false for initial docking purposes.\n", pobjp->name));
	set_cue_to_false(&pobjp->arrival_cue);
	if (reset_wing && pobjp->wingnum >= 0) {
		wing* wingp = &Wings[pobjp->wingnum];
		mprintf(("Setting arrival cue of wing %s to false for initial docking purposes.\n", wingp->name));
		set_cue_to_false(&wingp->arrival_cue);
		for (auto& other : Parse_objects) {
			if (&other != pobjp && other.wingnum == pobjp->wingnum) {
				reset_arrival_to_false(&other, false);
			}
		}
	}
}

// Run on each ship of a group in turn: int_value counts the ships that could lead, objp_value
// holds the leader so far. With types 1, 4 and 4, the first leads, the second replaces it (1 - 4
// is below 0), and the third yields on the tie (4 - 4 = 0); the count ends at 3.
void mark_dock_leader_sub(p_object* pobjp, p_dock_function_info* infop, bool force_a_leader)
{
	// For a wing member the wing's cue decides, not its own. Once a wing has been reset, its
	// members visited later return here and are not counted.
	const int cue = pobjp->wingnum >= 0 ? Wings[pobjp->wingnum].arrival_cue : pobjp->arrival_cue;
	if (sexp_is_locked_false(cue) && !force_a_leader) {
		return;
	}
	++infop->maintained_variables.int_value;
	p_object* leader = infop->maintained_variables.objp_value;
	if (leader != nullptr) {
		if (ship_class_compare(pobjp->ship_class, leader->ship_class) >= 0) {
			reset_arrival_to_false(pobjp, true);
			return;
		}
		// The old leader must lose its flag before the new one is set, or the group would have
		// two.
		leader->flags.remove(PF::SF_Dock_leader);
		reset_arrival_to_false(leader, true);
	}
	pobjp->flags.set(PF::SF_Dock_leader);
	infop->maintained_variables.objp_value = pobjp;
}

void mark_dock_leader_helper(p_object* pobjp, p_dock_function_info* infop)
{
	mark_dock_leader_sub(pobjp, infop, false);
}

void set_handled_helper(p_object* pobjp, p_dock_function_info*)
{
	pobjp->flags.set(PF::Already_handled);
}

void clear_handled_helper(p_object* pobjp, p_dock_function_info*)
{
	pobjp->flags.remove(PF::Already_handled);
}

// One flagged member is enough to start a walk that clears its whole group, so the group's other
// members are then passed over.
void parse_object_clear_all_handled_flags()
{
	for (auto& p : Parse_objects) {
		if (object_is_docked(&p) && p.flags[PF::Already_handled]) {
			p_dock_function_info dfi;
			dock_evaluate_all_docked_objects(&p, &dfi, clear_handled_helper);
		}
	}
}

// Hands the leader to the walk's callback, whose signature has no room for it. It is set only
// while parse_create_docked_group walks a group.
p_object* Creating_group_leader = nullptr;
int Creating_group_failures = 0;

// A member that already has an object is left as it is, so none is created twice. When one fails,
// the walk still goes on to the others.
void create_docked_member_helper(p_object* pobjp, p_dock_function_info*)
{
	if (pobjp->created_object != nullptr) {
		return;
	}
	if (parse_create_object_sub(pobjp, false) < 0) {
		++Creating_group_failures;
		return;
	}
	// These members come in with the leader, so they must not stay listed to arrive by themselves.
	// The leader's own entry is not touched here.
	if (pobjp != Creating_group_leader) {
		mission_parse_remove_from_arrival_list(pobjp);
	}
}

} // namespace

// Every record is linked before any leader is chosen, because a choice needs the complete group:
// records A-B and B-C make one group of three with one leader. A record that cannot be used is
// skipped with a warning and the rest go on.
void mission_parse_set_up_initial_docks()
{
	for (int i = 0; i < Total_initially_docked; ++i) {
		const initial_dock_instance& rec = Initially_docked[i];
		const ship_registry_entry* docker_entry = ship_registry_get(rec.docker);
		p_object* docker = docker_entry != nullptr && docker_entry->has_p_objp()
		                       ? &Parse_objects[static_cast<size_t>(docker_entry->pobj_num)]
		                       : nullptr;
		if (docker == nullptr) {
			Warning(LOCATION, "Could not resolve initially docked object '%s'!", rec.docker);
			continue;
		}
		const ship_registry_entry* dockee_entry = ship_registry_get(rec.dockee);
		p_object* dockee = dockee_entry != nullptr && dockee_entry->has_p_objp()
		                       ? &Parse_objects[static_cast<size_t>(dockee_entry->pobj_num)]
		                       : nullptr;
		if (dockee == nullptr) {
			Warning(LOCATION, "Could not resolve docking target '%s' of initially docked object '%s'!", rec.dockee, rec.docker);
			continue;
		}
		// A repeated pair is dropped silently. This test has to precede the dockpoint checks,
		// which would report the pair's own points as already in use.
		if (dock_check_find_direct_docked_object(docker, dockee)) {
			continue;
		}
		if (dock_find_object_at_dockpoint(docker, rec.docker_point) != nullptr) {
			Warning(LOCATION, "Trying to initially dock '%s' and '%s', but the former's dockpoint is already in use!", rec.docker, rec.dockee);
			continue;
		}
		if (dock_find_object_at_dockpoint(dockee, rec.dockee_point) != nullptr) {
			Warning(LOCATION, "Trying to initially dock '%s' and '%s', but the latter's dockpoint is already in use!", rec.docker, rec.dockee);
			continue;
		}
		dock_dock_objects(docker, rec.docker_point, dockee, rec.dockee_point);
	}

	for (auto& p : Parse_objects) {
		if (!object_is_docked(&p) || p.flags[PF::Already_handled]) {
			continue;
		}
		p_dock_function_info dfi;
		dock_evaluate_all_docked_objects(&p, &dfi, mark_dock_leader_helper);
		const p_object* leader = dfi.maintained_variables.objp_value;
		// No candidate means leader is null, so this warning names p instead. A count above 1
		// guarantees a leader for the other text.
		if (dfi.maintained_variables.int_value == 0) {
			Warning(LOCATION, "In the docking group containing %s, every ship has an arrival cue set to false.  The group will not appear in-mission!\n", p.name);
		} else if (dfi.maintained_variables.int_value > 1) {
			Warning(LOCATION, "In the docking group containing %s, there is more than one ship with a non-false arrival cue!  There can only be one such ship.  Setting all arrival cues except %s to false...\n",
			        leader->name, leader->name);
		}
		// Marks the whole group, so that its remaining members are skipped as the outer loop
		// reaches them.
		p_dock_function_info mark;
		dock_evaluate_all_docked_objects(&p, &mark, set_handled_helper);
	}
	// The marks serve only the loop above and are cleared after it; clearing them inside would let
	// each member process its group again.
	parse_object_clear_all_handled_flags();
}

// Creates the members, closes the wing gaps, then docks, since docking needs the live objects.
// Returns the leader's object index, or -1 if the leader itself could not be created.
int parse_create_docked_group(p_object* leader)
{
	Creating_group_leader = leader;
	Creating_group_failures = 0;
	p_dock_function_info dfi;
	dock_evaluate_all_docked_objects(leader, &dfi, create_docked_member_helper);
	Creating_group_leader = nullptr;
	if (leader->created_object == nullptr) {
		return -1;
	}
	// Wing members came in at their wing positions; a member missing from the group (or a leader
	// outside any wing) would leave a gap before the wing's count.
	for (int i = 0; i < Num_wings; ++i) {
		wing_close_ship_gaps(&Wings[i]);
	}
	dock_dock_docked_objects(leader);
	parse_object_clear_all_handled_flags();
	return OBJ_INDEX(leader->created_object);
}

// Turns a link between two parse objects into a dock between their live objects. Point names come
// from the link and are looked up in each ship's model for the indices.
void parse_dock_one_docked_object(p_object* pobjp, p_object* parent_pobjp)
{
	if (pobjp->created_object == nullptr || parent_pobjp->created_object == nullptr) {
		mprintf(("Initial docking of %s to %s skipped: one of them was not created\n", pobjp->name, parent_pobjp->name));
		return;
	}
	// Each lookup gives the point on its first argument's side, hence the two calls with the
	// arguments swapped.
	const char* point = dock_find_dockpoint_used_by_object(pobjp, parent_pobjp);
	const char* parent_point = dock_find_dockpoint_used_by_object(parent_pobjp, pobjp);
	if (point == nullptr || parent_point == nullptr) {
		mprintf(("Initial docking of %s to %s skipped: no dock point between them\n", pobjp->name, parent_pobjp->name));
		return;
	}
	object* objp = pobjp->created_object;
	object* parent_objp = parent_pobjp->created_object;
	const ship_info* sip = &Ship_info[static_cast<size_t>(Ships[objp->instance].ship_info_index)];
	const ship_info* parent_sip = &Ship_info[static_cast<size_t>(Ships[parent_objp->instance].ship_info_index)];
	const int index = model_find_dock_name_index(sip->model_num, point);
	const int parent_index = model_find_dock_name_index(parent_sip->model_num, parent_point);
	if (index < 0) {
		Warning(LOCATION, "Dockpoint %s could not be found on model %s", point, sip->qmf_file);
	}
	if (parent_index < 0) {
		Warning(LOCATION, "Dockpoint %s could not be found on model %s", parent_point, parent_sip->qmf_file);
	}
	// Tested after both warnings so that two missing points are both reported.
	if (index < 0 || parent_index < 0) {
		return;
	}
	nprintf(("AI", "Initially docked: %s to parent %s\n", Ships[objp->instance].ship_name, Ships[parent_objp->instance].ship_name));
	ai_dock_with_object(objp, index, parent_objp, parent_index, AIDT_DOCK_NOW);
}

// Puts a ship created from a docked group into its wing and updates the wing's wave, status
// display and counts. Returns p_objp unchanged.
p_object* parse_bring_in_docked_wing(p_object* p_objp, int wingnum, int shipnum)
{
	wing* wingp = &Wings[wingnum];
	int place = p_objp->pos_in_wing;
	// The ship keeps its own position if that is in range and free, otherwise it takes the first
	// free slot: with 0 and 2 filled, a ship meant for 2 goes to 1.
	if (place < 0 || place >= MAX_SHIPS_PER_WING || wingp->ship_index[place] >= 0) {
		place = -1;
		for (int i = 0; i < MAX_SHIPS_PER_WING && place < 0; ++i) {
			if (wingp->ship_index[i] < 0) {
				place = i;
			}
		}
	}
	// In a full wing the ship gets no slot, though it still receives the wing number below.
	if (place >= 0) {
		wingp->ship_index[place] = shipnum;
	}
	Ships[shipnum].wingnum = wingnum;
	// The first member to come in starts wave 1 and logs the arrival. Later ones find current_wave
	// at 1, so the wing is logged once.
	if (wingp->current_wave == 0) {
		wingp->current_wave = 1;
		mission_log_add_entry(LOG_WING_ARRIVED, wingp->name, nullptr, wingp->current_wave);
		wingp->wave_delay_timestamp = TIMESTAMP::invalid();
	} else if (wingp->num_waves > 1) {
		Error(LOCATION, "Wing %s was created from docked ships but somehow has more than one wave!", wingp->name);
	}
	hud_wingman_status_set_index(wingp, &Ships[shipnum], p_objp);
	// Both counts rise together and stop once current_count reaches MAX_SHIPS_PER_WING.
	if (wingp->current_count < MAX_SHIPS_PER_WING) {
		++wingp->total_arrived_count;
		++wingp->current_count;
	}
	return p_objp;
}
