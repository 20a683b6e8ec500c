/*
 * Keeps the docking links between parse objects as singly linked lists: an object's dock_list owns
 * heap-allocated entries, each naming the dockpoint used on that object and the partner attached
 * there. Docking stores a link on both sides, and the queries search one side by partner pointer
 * or by dockpoint name. The walker treats the links as a graph and marks visited objects in a bit
 * set that lives for one call. Group creation follows the same links from a leader outwards but
 * marks objects with the Already_handled flag, which stays set afterwards.
 */
#include "object/objectdock.h"

#include <cstring>
#include <memory>

#include "mission/missionparse.h"

namespace {

p_dock_instance* find_in_list(p_dock_instance* list, const p_object* other_objp)
{
	for (p_dock_instance* ptr = list; ptr != nullptr; ptr = ptr->next) {
		if (ptr->docked_objp == other_objp) {
			return ptr;
		}
	}
	return nullptr;
}

p_dock_instance* find_in_list(p_dock_instance* list, const char* dockpoint)
{
	for (p_dock_instance* ptr = list; ptr != nullptr; ptr = ptr->next) {
		if (std::strcmp(ptr->dockpoint_used, dockpoint) == 0) {
			return ptr;
		}
	}
	return nullptr;
}

void add_to_list(p_object* objp, const char* dockpoint, p_object* other_objp)
{
	// The name is copied before anything is allocated, so a fatal string error leaks nothing.
	p_dock_instance entry{objp->dock_list, {}, other_objp};
	strcpy_s(entry.dockpoint_used, dockpoint);
	// The new entry goes to the head with the old head as its next, so the most recent dock is the
	// one dock_get_first_docked_object returns.
	objp->dock_list = new p_dock_instance(entry);
}

// Bit of a parse object in the visited set, or -1 when it is not in the pool.
int pool_index(const p_object* objp)
{
	const auto n = objp - Parse_objects.data();
	return (n >= 0 && n < static_cast<std::ptrdiff_t>(Parse_objects.size())) ? static_cast<int>(n) : -1;
}

void dock_dock_docked_children_tree(p_object* objp, p_object* parent_objp)
{
	if (objp->flags[Mission::Parse_Object_Flags::Already_handled]) {
		return;
	}
	// Set before the recursion, because objp's list also links back to its parent; a later mark
	// would send the walk back and forth without end.
	objp->flags.set(Mission::Parse_Object_Flags::Already_handled);

	if (parent_objp != nullptr) {
		parse_dock_one_docked_object(objp, parent_objp);
	}

	for (p_dock_instance* ptr = objp->dock_list; ptr != nullptr; ptr = ptr->next) {
		dock_dock_docked_children_tree(ptr->docked_objp, objp);
	}
}

} // namespace

// ---- Queries -----------------------------------------------------------------------------------

bool object_is_docked(const p_object* objp)
{
	return objp->dock_list != nullptr;
}

p_object* dock_get_first_docked_object(p_object* objp)
{
	return objp->dock_list ? objp->dock_list->docked_objp : nullptr;
}

bool dock_check_docked_one_on_one(p_object* objp)
{
	if (objp->dock_list == nullptr || objp->dock_list->next != nullptr) {
		return false;
	}
	// Links are mirrored, so if the partner also has a single entry, that entry must be objp and
	// the pair is closed.
	const p_object* partner = objp->dock_list->docked_objp;
	return partner->dock_list != nullptr && partner->dock_list->next == nullptr;
}

bool dock_check_find_direct_docked_object(p_object* objp, p_object* other_objp)
{
	return find_in_list(objp->dock_list, other_objp) != nullptr;
}

p_object* dock_find_object_at_dockpoint(p_object* objp, const char* dockpoint)
{
	p_dock_instance* result = find_in_list(objp->dock_list, dockpoint);
	return result ? result->docked_objp : nullptr;
}

// Gives the point on objp, not the one on other_objp; swap the arguments for that. The pointer
// leads into the list entry and is invalid once dock_free_dock_list has deleted it.
const char* dock_find_dockpoint_used_by_object(p_object* objp, p_object* other_objp)
{
	p_dock_instance* result = find_in_list(objp->dock_list, other_objp);
	return result ? result->dockpoint_used : nullptr;
}

p_dock_instance* dock_find_instance(p_object* objp, p_object* other_objp)
{
	return find_in_list(objp->dock_list, other_objp);
}

p_dock_instance* dock_find_instance(p_object* objp, const char* dockpoint)
{
	return find_in_list(objp->dock_list, dockpoint);
}

// ---- Docking -----------------------------------------------------------------------------------

void dock_dock_objects(p_object* objp1, const char* dockpoint1, p_object* objp2, const char* dockpoint2)
{
	// Both checks run before either list changes, so a refused dock leaves no half-made link.
	if (find_in_list(objp1->dock_list, objp2) != nullptr || find_in_list(objp2->dock_list, objp1) != nullptr) {
		Error(LOCATION, "Trying to dock an object that's already docked!\n");
		return;
	}
	if (find_in_list(objp1->dock_list, dockpoint1) != nullptr || find_in_list(objp2->dock_list, dockpoint2) != nullptr) {
		Error(LOCATION, "Trying to dock to a dockpoint that's in use!\n");
		return;
	}
	add_to_list(objp1, dockpoint1, objp2);
	add_to_list(objp2, dockpoint2, objp1);
}

// Frees objp's side only. Entries in the partners' lists that name objp stay in place.
void dock_free_dock_list(p_object* objp)
{
	p_dock_instance* ptr = objp->dock_list;
	while (ptr != nullptr) {
		p_dock_instance* doomed = ptr;
		ptr = ptr->next;
		delete doomed;
	}
	objp->dock_list = nullptr;
}

// ---- Walker ------------------------------------------------------------------------------------

void dock_evaluate_all_docked_objects(p_object* objp, p_dock_function_info* infop,
                                      void (*function)(p_object*, p_dock_function_info*))
{
	Assertion((objp != nullptr) && (infop != nullptr) && (function != nullptr),
	          "(objp != NULL) && (infop != NULL) && (function != NULL)");
	if (objp == nullptr || infop == nullptr || function == nullptr) {
		return;
	}

	if (objp->dock_list == nullptr) {
		function(objp, infop);
		return;
	}

	// A closed pair cannot loop, so it is walked without allocating the visited set.
	if (dock_check_docked_one_on_one(objp)) {
		function(objp, infop);
		if (!infop->early_return_condition) {
			function(objp->dock_list->docked_objp, infop);
		}
		return;
	}

	// One bit per parse object, so a cycle of docks is walked once.
	const size_t bytes = Parse_objects.size() / 8 + 1;
	// The trailing parentheses zero the bits. With 20 parse objects, 20 / 8 + 1 gives 3 bytes,
	// enough for indexes 0 to 23.
	const std::unique_ptr<ubyte[]> visited(new ubyte[bytes]());
	dock_evaluate_tree(objp, infop, function, visited.get());
}

void dock_evaluate_tree(p_object* objp, p_dock_function_info* infop,
                        void (*function)(p_object*, p_dock_function_info*), ubyte* visited_bitstring)
{
	const int n = pool_index(objp);
	Assertion(n >= 0, "Parse object %s is not in Parse_objects", objp->name);
	// Index 13, for example, maps to byte 1, bit 5.
	if (n < 0 || (visited_bitstring[n / 8] & (1 << (n % 8)))) {
		return;
	}
	visited_bitstring[n / 8] |= static_cast<ubyte>(1 << (n % 8));

	function(objp, infop);
	if (infop->early_return_condition) {
		return;
	}
	for (p_dock_instance* ptr = objp->dock_list; ptr != nullptr; ptr = ptr->next) {
		dock_evaluate_tree(ptr->docked_objp, infop, function, visited_bitstring);
		// Tested after each child too, so a stop deep in the tree ends the whole walk.
		if (infop->early_return_condition) {
			return;
		}
	}
}

// ---- Creating docked groups --------------------------------------------------------------------

void dock_dock_docked_objects(p_object* objp)
{
	// A member already reached through its leader returns here, before the leader check below can
	// fail on it.
	if (!object_is_docked(objp) || objp->flags[Mission::Parse_Object_Flags::Already_handled]) {
		return;
	}
	Assertion(objp->flags[Mission::Parse_Object_Flags::SF_Dock_leader],
	          "objp->flags[Mission::Parse_Object_Flags::SF_Dock_leader]");
	dock_dock_docked_children_tree(objp, nullptr);
}
