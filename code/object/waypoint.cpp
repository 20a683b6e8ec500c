/*
 * Stores paths in Waypoint_lists and ties points to world objects by two links: a waypoint's
 * m_objnum leads to its object, and that object's instance leads back to the list and the point.
 * Loading takes two steps, waypoint_add_list for the positions and then
 * waypoint_create_game_objects for the objects. waypoint_add and waypoint_remove edit the vectors
 * later and renumber the objects behind the changed place, because lookups that start from an
 * object rest on those numbers. Pointers to lists and points lead into the vectors, so fetch them
 * again after an edit.
 */
#include "object/waypoint.h"

#include <cctype>
#include <cstdio>
#include <strings.h>

#include "object/object.h"
#include "vantor2/vantor2.h"

TQX_vector<waypoint_list> Waypoint_lists;

// ---- Records -----------------------------------------------------------------------------------

waypoint::waypoint() : m_parsed_position(vmd_zero_vector), m_objnum(-1) {}

waypoint::waypoint(const vec3d* position) : m_parsed_position(vmd_zero_vector), m_objnum(-1)
{
	Assertion(position != nullptr, "position != NULL");
	if (position) {
		m_parsed_position = *position;
	}
}

// Once the point has an object, the object's position is the live one and m_parsed_position is
// only the fallback. The pointer leads into Objects or into this waypoint, so copy the value if
// either may change.
const vec3d* waypoint::get_pos() const
{
	if (m_objnum >= 0 && m_objnum < MAX_OBJECTS) {
		return &Objects[m_objnum].pos;
	}
	return &m_parsed_position;
}

void waypoint::set_pos(const vec3d* pos)
{
	Assertion(pos != nullptr, "pos != NULL");
	if (pos == nullptr) {
		return;
	}
	// Writes only the position that get_pos reads, so with an object present m_parsed_position
	// keeps its older value.
	if (m_objnum >= 0 && m_objnum < MAX_OBJECTS) {
		Objects[m_objnum].pos = *pos;
	} else {
		m_parsed_position = *pos;
	}
}

int waypoint::get_objnum() const
{
	return m_objnum;
}

// Decoded from the object's instance and not kept in a field, so the result stays right after
// objects are renumbered. Without an object there is nothing to decode and the result is -1.
int waypoint::get_parent_list_index() const
{
	return m_objnum >= 0 ? calc_waypoint_list_index(Objects[m_objnum].instance) : -1;
}

int waypoint::get_index() const
{
	return m_objnum >= 0 ? calc_waypoint_index(Objects[m_objnum].instance) : -1;
}

waypoint_list* waypoint::get_parent_list() const
{
	return m_objnum >= 0 ? find_waypoint_list_at_index(get_parent_list_index()) : nullptr;
}

waypoint_list::waypoint_list()
	: m_name{}, m_no_draw_lines(false), m_has_custom_color(false), m_color_r(255), m_color_g(255),
	  m_color_b(255), m_quim_layer("Default")
{
}

waypoint_list::waypoint_list(const char* name) : waypoint_list()
{
	Assertion(name != nullptr, "name != NULL");
	if (name == nullptr) {
		return;
	}
	Assertion(find_matching_waypoint_list(name) == nullptr, "find_matching_waypoint_list(name) == NULL");
	// strncpy adds no terminator when it cuts a name, so the last byte is set by hand.
	strncpy(m_name, name, NAME_LENGTH - 1);
	m_name[NAME_LENGTH - 1] = '\0';
}

void waypoint_list::set_name(const char* name)
{
	Assertion(name != nullptr, "Waypoint name cannot be null!");
	if (name == nullptr) {
		return;
	}
	// A name too long for the field is cut so that ":NNN" still fits after it.
	const size_t keep = strlen(name) < NAME_LENGTH ? strlen(name) : 27;
	std::memcpy(m_name, name, keep);
	m_name[keep] = '\0';
}

void waypoint_list::set_color(int r, int g, int b)
{
	m_color_r = r;
	m_color_g = g;
	m_color_b = b;
	m_has_custom_color = true;
}

// ---- Instance numbers --------------------------------------------------------------------------

int calc_waypoint_instance(int waypoint_list_index, int waypoint_index)
{
	Assertion(waypoint_list_index >= 0, "waypoint_list_index >= 0");
	Assertion(waypoint_index >= 0, "waypoint_index >= 0");
	// List 2 and point 3 give 2 * 65536 + 3 = 131075. A point index of 65536 or more would spill
	// into the list part and name a point of another list.
	return waypoint_list_index * 0x10000 + waypoint_index;
}

// 131075 / 65536 gives list 2. Negative instances are kept apart because -5 / 65536 would be 0, a
// valid list index.
int calc_waypoint_list_index(int waypoint_instance)
{
	return waypoint_instance < 0 ? -1 : waypoint_instance / 0x10000;
}

// Keeps the low 16 bits, so 131075 gives point 3.
int calc_waypoint_index(int waypoint_instance)
{
	return waypoint_instance < 0 ? -1 : (waypoint_instance & 0xffff);
}

void calc_waypoint_indexes(int waypoint_instance, int& waypoint_list_index, int& waypoint_index)
{
	Assertion(waypoint_instance >= 0, "waypoint_instance >= 0");
	waypoint_list_index = calc_waypoint_list_index(waypoint_instance);
	waypoint_index = calc_waypoint_index(waypoint_instance);
}

// ---- Lookups -----------------------------------------------------------------------------------

waypoint_list* find_matching_waypoint_list(const char* name)
{
	Assertion(name != nullptr, "name != NULL");
	if (name == nullptr) {
		return nullptr;
	}
	for (auto& list : Waypoint_lists) {
		// Case is ignored, so two paths whose names differ only in case count as the same one.
		if (!strcasecmp(list.get_name(), name)) {
			return &list;
		}
	}
	return nullptr;
}

int find_matching_waypoint_list_index(const char* name)
{
	waypoint_list* list = find_matching_waypoint_list(name);
	return list ? find_index_of_waypoint_list(list) : -1;
}

waypoint_list* find_waypoint_list_at_index(int index)
{
	if (index >= 0 && index < static_cast<int>(Waypoint_lists.size())) {
		return &Waypoint_lists[index];
	}
	return nullptr;
}

// A null list is accepted, so find_waypoint_at_indexes can pass on a failed list lookup without a
// check of its own.
waypoint* find_waypoint_at_index(waypoint_list* list, int index)
{
	if (list != nullptr && index >= 0 && index < static_cast<int>(list->get_waypoints().size())) {
		return &list->get_waypoints()[index];
	}
	return nullptr;
}

waypoint* find_waypoint_at_indexes(int list_index, int index)
{
	return find_waypoint_at_index(find_waypoint_list_at_index(list_index), index);
}

waypoint* find_waypoint_with_instance(int waypoint_instance)
{
	if (waypoint_instance < 0) {
		return nullptr;
	}
	return find_waypoint_at_indexes(calc_waypoint_list_index(waypoint_instance),
	                                calc_waypoint_index(waypoint_instance));
}

waypoint* find_waypoint_with_objnum(int objnum)
{
	// The range test must come first because objnum indexes Objects. The type test follows because
	// instance holds a list and point pair only for waypoint objects.
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_WAYPOINT) {
		return nullptr;
	}
	return find_waypoint_with_instance(Objects[objnum].instance);
}

// Both failure paths set the optional output to -1, so a caller does not go on with an older
// index.
waypoint_list* find_waypoint_list_with_instance(int waypoint_instance, int* waypoint_index)
{
	if (waypoint_instance < 0) {
		if (waypoint_index) {
			*waypoint_index = -1;
		}
		return nullptr;
	}
	waypoint_list* list = find_waypoint_list_at_index(calc_waypoint_list_index(waypoint_instance));
	if (list == nullptr) {
		if (waypoint_index) {
			*waypoint_index = -1;
		}
		return nullptr;
	}
	if (waypoint_index) {
		*waypoint_index = calc_waypoint_index(waypoint_instance);
		Assertion(*waypoint_index >= 0 && *waypoint_index < static_cast<int>(list->get_waypoints().size()),
		          "waypoint index within its list");
	}
	return list;
}

int find_index_of_waypoint_list(const waypoint_list* wp_list)
{
	Assertion(wp_list != nullptr, "wp_list != NULL");
	for (size_t i = 0; i < Waypoint_lists.size(); ++i) {
		// Compares addresses and not names, so a copy of a list is not found.
		if (&Waypoint_lists[i] == wp_list) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// wpt must point into the vector of wp_list itself; a copy with the same position gives -1.
int find_index_of_waypoint(const waypoint_list* wp_list, const waypoint* wpt)
{
	Assertion(wp_list != nullptr && wpt != nullptr, "wp_list != NULL && wpt != NULL");
	const auto& points = wp_list->get_waypoints();
	for (size_t i = 0; i < points.size(); ++i) {
		if (&points[i] == wpt) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

waypoint* find_matching_waypoint(const char* name)
{
	Assertion(name != nullptr, "name != NULL");
	if (name == nullptr) {
		return nullptr;
	}
	for (auto& list : Waypoint_lists) {
		const size_t len = strlen(list.get_name());
		// Equality over len characters means name has at least that many, so reading name[len]
		// stays inside the string. The colon test keeps a list called Al from claiming Alpha:1.
		if (strncasecmp(name, list.get_name(), len) != 0 || name[len] != ':') {
			continue;
		}
		const char* number = name + len + 1;
		if (*number == '\0') {
			nprintf(("waypoints", "possible error with waypoint name '%s': no waypoint number after the colon\n",
			         name));
			continue;
		}
		bool digits = true;
		for (const char* c = number; *c; ++c) {
			// The cast matters because isdigit is undefined for negative values, which a plain
			// char can hold.
			if (!isdigit(static_cast<unsigned char>(*c))) {
				digits = false;
				break;
			}
		}
		if (!digits) {
			nprintf(("waypoints", "possible error with waypoint name '%s': string after the colon is not a number\n",
			         name));
			// The search goes on because a list name may itself contain a colon. For A:1:2 the
			// list A sees 1:2 and fails, while a list named A:1 can still match with number 2.
			continue;
		}
		// Long digit runs are out of range, not an overflow.
		const long n = strlen(number) > 6 ? -1 : strtol(number, nullptr, 10);
		// Names count from 1 and the vector from 0: Alpha:3 gives element 2, and Alpha:0 is out of
		// range.
		if (n >= 1 && n <= static_cast<long>(list.get_waypoints().size())) {
			return &list.get_waypoints()[n - 1];
		}
		nprintf(("waypoints", "possible error with waypoint name '%s': waypoint number is out of range\n", name));
	}
	return nullptr;
}

// ---- Building and naming -----------------------------------------------------------------------

void waypoint_find_unique_name(char* dest_name, int start_index)
{
	Assertion(start_index >= 0, "start_index >= 0");
	int index = start_index;
	do {
		// Counts up until a name is free: from 3, if path 3 is taken, path 4 is tried next.
		// dest_name must hold NAME_LENGTH bytes.
		snprintf(dest_name, NAME_LENGTH, "Waypoint path %d", index++);
	} while (find_matching_waypoint_list(dest_name) != nullptr);
}

// A number outside 1 to 999 is reported and leaves dest empty.
void waypoint_stuff_name(std::string& dest, const char* list_name, int number)
{
	dest.clear();
	if (number < 1) {
		Error(LOCATION, "A waypoint number must be at least 1!");
		return;
	}
	if (number >= 1000) {
		Error(LOCATION, "This waypoint number has more than three digits!  If you actually need this, first convince "
		                "a coder that you are sane and then ask for the limit to be increased.");
		return;
	}
	// At most 27 characters of the list name, a colon and three digits make 31 characters. Alpha
	// and 7 give Alpha:7.
	dest.assign(list_name, std::min(strlen(list_name), static_cast<size_t>(27)));
	dest += ':';
	dest += std::to_string(number);
}

// list_name must not point into dest, which is emptied before the name is read. dest needs room
// for NAME_LENGTH bytes and ends up empty when the number is refused.
void waypoint_stuff_name(char* dest, const char* list_name, int number)
{
	dest[0] = '\0';
	std::string name;
	waypoint_stuff_name(name, list_name, number);
	strncpy(dest, name.c_str(), NAME_LENGTH - 1);
	dest[NAME_LENGTH - 1] = '\0';
}

// Stores positions only; the points have no objects, and so no index of their own, until
// waypoint_create_game_objects runs. A name already taken leaves the existing list as it was.
void waypoint_add_list(const char* name, const TQX_vector<vec3d>& vec_list)
{
	if (find_matching_waypoint_list(name) != nullptr) {
		Warning(LOCATION, "Waypoint list '%s' already exists in this mission!  Not adding the new list...", name);
		return;
	}
	waypoint_list new_list(name);
	Assertion(vec_list.size() <= 0xffff, "wp_list.get_waypoints().size() <= 0xffff");
	for (const auto& pos : vec_list) {
		new_list.get_waypoints().emplace_back(&pos);
	}
	Waypoint_lists.push_back(std::move(new_list));
}

void waypoint_create_game_object(waypoint* wpt, int list_index, int waypoint_index)
{
	Assertion(wpt != nullptr, "wpt != NULL");
	Assertion(list_index >= 0, "list_index >= 0");
	Assertion(waypoint_index >= 0, "wpt_index >= 0");
	if (wpt == nullptr) {
		return;
	}
	// Copied because get_pos returns a pointer into live data, either the waypoint or an object
	// slot.
	const vec3d pos = *wpt->get_pos();
	wpt->m_objnum = obj_create(OBJ_WAYPOINT, -1, calc_waypoint_instance(list_index, waypoint_index), nullptr, &pos,
	                           0.0f, {Object::Object_Flags::Renders}, true);
	Assertion(wpt->m_objnum > -1, "wpt->m_objnum > -1");
	// Network signatures arrive with the multiplayer layer.
}

// Meant to run once for a set of lists: it does not look at m_objnum, so a second run would create
// another object for each point.
void waypoint_create_game_objects()
{
	for (size_t i = 0; i < Waypoint_lists.size(); ++i) {
		auto& points = Waypoint_lists[i].get_waypoints();
		for (size_t j = 0; j < points.size(); ++j) {
			waypoint_create_game_object(&points[j], static_cast<int>(i), static_cast<int>(j));
		}
	}
}

namespace {

// Shifts the encoded instance of every waypoint object matching the filter.
template <typename Filter>
void renumber_waypoint_objects(Filter filter, int delta)
{
	// Only instance changes here. The vectors are left to the caller, who must edit them to match.
	for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
		if (objp->type == OBJ_WAYPOINT && filter(calc_waypoint_list_index(objp->instance),
		                                         calc_waypoint_index(objp->instance))) {
			objp->instance += delta;
		}
	}
	// Objects on the create list carry instances too; without this pass they would keep old
	// numbers.
	for (object* objp = obj_create_list.next; objp != &obj_create_list; objp = objp->next) {
		if (objp->type == OBJ_WAYPOINT && filter(calc_waypoint_list_index(objp->instance),
		                                         calc_waypoint_index(objp->instance))) {
			objp->instance += delta;
		}
	}
}

} // namespace

// Returns the object number of the new point, or -1 when pos is null or the list is not found. A
// negative instance starts a new path.
int waypoint_add(const vec3d* pos, int waypoint_instance, bool first_waypoint_in_list)
{
	Assertion(pos != nullptr, "pos != NULL");
	if (pos == nullptr) {
		return -1;
	}

	int list_index, wp_index;
	waypoint_list* wp_list;
	if (waypoint_instance < 0) {
		char name[NAME_LENGTH];
		// With two lists present the first name tried ends in 3.
		waypoint_find_unique_name(name, static_cast<int>(Waypoint_lists.size()) + 1);
		Waypoint_lists.emplace_back(name);
		list_index = static_cast<int>(Waypoint_lists.size()) - 1;
		wp_list = &Waypoint_lists.back();
		wp_index = 0;
	} else {
		calc_waypoint_indexes(waypoint_instance, list_index, wp_index);
		// The new point goes behind the given one: instance 131075 is list 2, point 3, so the new
		// index is 4. For the front of the list the decoded point index is ignored.
		wp_index = first_waypoint_in_list ? 0 : wp_index + 1;
		wp_list = find_waypoint_list_at_index(list_index);
		Assertion(wp_list != nullptr, "wp_list != NULL");
		if (wp_list == nullptr) {
			return -1;
		}
		Assertion(wp_index <= static_cast<int>(wp_list->get_waypoints().size()),
		          "wp_index <= static_cast<int>(wp_list->get_waypoints().size())");
		// Makes room in the numbering before the new object exists. Done after its creation, this
		// would shift the new object as well, since its index equals wp_index.
		renumber_waypoint_objects([&](int li, int wi) { return li == list_index && wi >= wp_index; }, 1);
	}

	Assertion(wp_index < 0x10000, "wp_index < 0x10000");
	auto& points = wp_list->get_waypoints();
	points.insert(points.begin() + wp_index, waypoint(pos));
	// Must use the element inside the vector, because m_objnum is stored in it; the temporary
	// passed to insert is gone by now.
	waypoint_create_game_object(&points[wp_index], list_index, wp_index);
	return points[wp_index].get_objnum();
}

void waypoint_remove(const waypoint* wpt)
{
	// Read first, because wpt points into the vector and no longer names this point once an
	// element is erased.
	const int objnum = wpt->get_objnum();
	Assertion(objnum >= 0, "the waypoint has an object");
	if (objnum < 0) {
		return;
	}
	int list_index, wp_index;
	calc_waypoint_indexes(Objects[objnum].instance, list_index, wp_index);
	waypoint_list* wp_list = find_waypoint_list_at_index(list_index);
	Assertion(wp_list == wpt->get_parent_list(), "wp_list == wpt->get_parent_list()");
	if (wp_list == nullptr) {
		return;
	}

	// A path does not stay behind empty: its last point takes the list with it.
	if (wp_list->get_waypoints().size() == 1) {
		wp_list->get_waypoints().clear();
		if (Waypoint_lists.size() == 1) {
			Waypoint_lists.clear();
		} else {
			Waypoint_lists.erase(Waypoint_lists.begin() + list_index);
			// Later lists move down by one, which is 65536 in the encoded number: 0x30001 becomes
			// 0x20001. The point part stays the same.
			renumber_waypoint_objects([&](int li, int) { return li > list_index; }, -0x10000);
		}
	} else {
		wp_list->get_waypoints().erase(wp_list->get_waypoints().begin() + wp_index);
		// Strictly greater, so the removed point's own object keeps its number. With point 2
		// removed, point 3 becomes 2.
		renumber_waypoint_objects([&](int li, int wi) { return li == list_index && wi > wp_index; }, -1);
	}

	// While Quim_running is set the object is left in place, and only the list entry goes.
	if (!Quim_running) {
		obj_delete(objnum);
	}
}

// Drops the lists without touching Objects; an instance decoded afterwards finds no list.
void waypoint_level_close()
{
	Waypoint_lists.clear();
}
