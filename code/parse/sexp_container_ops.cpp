// The operators that query and change mission containers. Every argument is read as text, so a
// number is compared and stored in its text form. A container that a special-argument operator is
// handing out is never changed underneath it.

#include <algorithm>

#include "parse/sexp.h"

namespace {

// Recoverable reports go to the warning dialog and to the event log of the running event.
void report(const TQX_string& text)
{
	Warning(LOCATION, "%s", text.c_str());
	if (Log_event && Current_event_log_buffer != nullptr) {
		Current_event_log_buffer->push_back(text);
	}
}

// Reports that are only worth a log line (a replaced key, a missing key, an empty filter).
void log_only(const TQX_string& text)
{
	mprintf(("%s\n", text.c_str()));
	if (Log_event && Current_event_log_buffer != nullptr) {
		Current_event_log_buffer->push_back(text);
	}
}

// The problem is the word placed before "container": "non-list" gives "Add-to-list called on
// non-list container x".
void report_problem(const char* op_name, const char* problem, const char* name)
{
	report(TQX_string(op_name) + " called on " + problem + " container " + name);
}

// Callers leave the container as it was after this report.
void report_special_arg(const char* op_name, const sexp_container& c)
{
	report(TQX_string(op_name) + " called on container " + c.container_name +
	       " while it is being used in a special argument SEXP");
}

// The container a name argument names, or null after the "nonexistent" report.
sexp_container* find_container(const char* op_name, int node)
{
	const char* name = CTEXT(node);
	sexp_container* c = get_sexp_container(name);
	if (c == nullptr) {
		report_problem(op_name, "nonexistent", name);
	}
	return c;
}

// Reached when a container carries neither the list nor the map bit.
void invalid_type(const sexp_container& c)
{
	Error(LOCATION, "Container %s has invalid type (%d). Please report!", c.container_name.c_str(),
	      static_cast<int>(c.type));
}

// A list, unchanged by anyone else right now; null after the report otherwise.
sexp_container* changeable_list(const char* op_name, int node)
{
	// A non-null result means that all three tests passed: the container exists, is a list and is
	// not in use by a special argument. Callers can change it without further checks.
	sexp_container* c = find_container(op_name, node);
	if (c == nullptr) {
		return nullptr;
	}
	if (!c->is_list()) {
		report_problem(op_name, "non-list", c->container_name.c_str());
		return nullptr;
	}
	if (c->is_being_used_in_special_arg()) {
		report_special_arg(op_name, *c);
		return nullptr;
	}
	return c;
}

// The special-argument test is left out on purpose of this helper's result: the two map queries
// only read, and Add-to-map and Remove-from-map make that test themselves.
sexp_container* map_container(const char* op_name, int node)
{
	sexp_container* c = find_container(op_name, node);
	if (c != nullptr && !c->is_map()) {
		report_problem(op_name, "non-map", c->container_name.c_str());
		return nullptr;
	}
	return c;
}

// Whether a map's key type fits a list's data type.
bool keys_fit_list(const sexp_container& map, const sexp_container& list)
{
	// One matching pair is enough: number keys fit a list of numbers, string keys a list of
	// strings.
	const bool string_keys = any(map.type & ContainerType::STRING_KEYS);
	const bool number_keys = any(map.type & ContainerType::NUMBER_KEYS);
	return (string_keys && any(list.type & ContainerType::STRING_DATA)) ||
	       (number_keys && any(list.type & ContainerType::NUMBER_DATA));
}

// The type bits that make two containers interchangeable; where they are saved does not count.
ContainerType content_type(ContainerType t)
{
	// The network and save bits fall away here, so two number lists compare equal even if only one
	// is saved on mission close, while a difference in strict typing still counts.
	return t & (ContainerType::LIST | ContainerType::MAP | ContainerType::STRICTLY_TYPED_KEYS |
	            ContainerType::STRICTLY_TYPED_DATA | ContainerType::NUMBER_DATA | ContainerType::STRING_DATA |
	            ContainerType::NUMBER_KEYS | ContainerType::STRING_KEYS);
}

void set_map_entry(sexp_container& map, const TQX_string& key, const TQX_string& data)
{
	// The lookup comes first because emplace leaves an existing entry untouched; a repeated key
	// has to take the new data instead.
	auto it = map.map_data.find(key);
	if (it != map.map_data.end()) {
		log_only("Key '" + key + "' already exists in map container " + map.container_name + ". Replacing its data.");
		it->second = data;
		return;
	}
	map.map_data.emplace(key, data);
}

// Elements are compared as text, so "1" and "01" are different data.
bool list_contains(const sexp_container& list, const char* datum)
{
	return std::find(list.list_data.begin(), list.list_data.end(), datum) != list.list_data.end();
}

// Takes out one occurrence, the one nearest the front: removing "a" from a, b, a leaves b, a. The
// result tells the caller whether anything was found.
bool remove_first(sexp_container& list, const TQX_string& datum)
{
	auto it = std::find(list.list_data.begin(), list.list_data.end(), datum);
	if (it == list.list_data.end()) {
		return false;
	}
	list.list_data.erase(it);
	return true;
}

// ---- Queries --------------------------------------------------------------------------------

int is_container_empty(int node)
{
	// A container that can't be found counts as not empty, so a mistyped name gives false along
	// with the report.
	const sexp_container* c = find_container("Is-container-empty", node);
	if (c == nullptr) {
		return SEXP_FALSE;
	}
	if (!c->is_list() && !c->is_map()) {
		invalid_type(*c);
		return SEXP_FALSE;
	}
	return c->size() == 0 ? SEXP_TRUE : SEXP_FALSE;
}

// An answer of 0 means either an empty container or a failed lookup; the report is what tells them
// apart.
int get_container_size(int node)
{
	const sexp_container* c = find_container("Get-container-size", node);
	if (c == nullptr) {
		return 0;
	}
	if (!c->is_list() && !c->is_map()) {
		invalid_type(*c);
		return 0;
	}
	return c->size();
}

// All the data given must be present, and the first one missing ends the search. With no data
// after the name the answer is true. Counts don't matter: naming a datum twice is satisfied by one
// element.
int list_has_data(int node)
{
	const sexp_container* c = find_container("List-has-data", node);
	if (c == nullptr) {
		return SEXP_FALSE;
	}
	if (!c->is_list()) {
		report_problem("List-has-data", "non-list", c->container_name.c_str());
		return SEXP_FALSE;
	}
	for (int n = CDR_or_none(node); n >= 0; n = Sexp_nodes[n].rest) {
		if (!list_contains(*c, CTEXT(n))) {
			return SEXP_FALSE;
		}
	}
	return SEXP_TRUE;
}

// The index counts from zero and belongs to the first match: "b" in a, b, b gives 1. A datum that
// is absent, a missing container and a map all give -1.
int list_data_index(int node)
{
	const sexp_container* c = find_container("List-data-index", node);
	if (c == nullptr) {
		return -1;
	}
	if (!c->is_list()) {
		report_problem("List-data-index", "non-list", c->container_name.c_str());
		return -1;
	}
	// Data beyond the first argument is not looked at.
	const char* datum = CTEXT(CDR_or_none(node));
	int index = 0;
	for (const auto& element : c->list_data) {
		if (element == datum) {
			return index;
		}
		++index;
	}
	return -1;
}

// Works like list_has_data, but on keys: each one named must exist, and an empty argument list is
// true.
int map_has_key(int node)
{
	const sexp_container* c = map_container("Map-has-key", node);
	if (c == nullptr) {
		return SEXP_FALSE;
	}
	for (int n = CDR_or_none(node); n >= 0; n = Sexp_nodes[n].rest) {
		if (c->map_data.find(CTEXT(n)) == c->map_data.end()) {
			return SEXP_FALSE;
		}
	}
	return SEXP_TRUE;
}

// Searches the data, not the keys, and can hand the key of the match to an optional variable. The
// answer depends on the data alone: once a match is found, a variable that is unusable or of the
// wrong type is reported and the result is still true.
int map_has_data_item(int node)
{
	const sexp_container* c = map_container("Map-has-data-item", node);
	if (c == nullptr) {
		return SEXP_FALSE;
	}
	const int datum_node = CDR_or_none(node);
	const TQX_string datum = CTEXT(datum_node);
	// If several entries hold the datum, the first in the map's own iteration order supplies the
	// key.
	const auto found = std::find_if(c->map_data.begin(), c->map_data.end(),
	                                [&](const auto& entry) { return entry.second == datum; });
	if (found == c->map_data.end()) {
		return SEXP_FALSE;
	}
	const int var_node = CDR_or_none(datum_node);
	if (var_node < 0) {
		return SEXP_TRUE;
	}
	// The node may be a variable reference, resolved through the node, or plain text holding the
	// variable's name, resolved by that name.
	const int index = (Sexp_nodes[var_node].type & SEXP_FLAG_VARIABLE) ? sexp_get_variable_index(var_node)
	                                                                    : get_index_sexp_variable_name(Sexp_nodes[var_node].text);
	// The index must be tested first, since a negative one can't be used to read Sexp_variables.
	if (index < 0 || !(Sexp_variables[index].type & SEXP_VARIABLE_SET)) {
		report(TQX_string("Map-has-data-item given invalid optional variable ") + Sexp_nodes[var_node].text);
		return SEXP_TRUE;
	}
	const int var_type = Sexp_variables[index].type;
	// The key can only be stored if its type agrees with the variable's: number keys go to number
	// variables and string keys to string variables.
	if (((var_type & SEXP_VARIABLE_STRING) && any(c->type & ContainerType::STRING_KEYS)) ||
	    ((var_type & SEXP_VARIABLE_NUMBER) && any(c->type & ContainerType::NUMBER_KEYS))) {
		sexp_modify_variable(found->first.c_str(), index);
	} else {
		report(TQX_string("Map-has-data-item given optional variable ") + Sexp_variables[index].variable_name +
		       " whose type doesn't match key type of map container " + c->container_name);
	}
	return SEXP_TRUE;
}

// ---- Changes --------------------------------------------------------------------------------

int add_to_list(int node)
{
	// Like the other change operators below, this returns SEXP_TRUE even when nothing was changed,
	// so a failure shows only in the reports.
	sexp_container* c = changeable_list("Add-to-list", node);
	if (c == nullptr) {
		return SEXP_TRUE;
	}
	const int at_end_node = CDR_or_none(node);
	// The flag is evaluated once, before anything is added, and holds for all the data that
	// follows.
	const bool at_end = is_sexp_true(at_end_node);
	for (int n = CDR_or_none(at_end_node); n >= 0; n = Sexp_nodes[n].rest) {
		if (at_end) {
			c->list_data.emplace_back(CTEXT(n));
		} else {
			// Adding to the front one by one reverses the order: a, b added to a list holding x
			// gives b, a, x, while adding at the end gives x, a, b.
			c->list_data.emplace_front(CTEXT(n));
		}
	}
	return SEXP_TRUE;
}

int remove_from_list(int node)
{
	sexp_container* c = changeable_list("Remove-from-list", node);
	if (c == nullptr) {
		return SEXP_TRUE;
	}
	// Each argument removes at most one element, so a datum must be named twice to remove two
	// copies. One that isn't found is reported and the rest are still handled.
	for (int n = CDR_or_none(node); n >= 0; n = Sexp_nodes[n].rest) {
		const TQX_string datum = CTEXT(n);
		if (!remove_first(*c, datum)) {
			report("Remove-from-list couldn't find data " + datum + " inside list container " + c->container_name);
		}
	}
	return SEXP_TRUE;
}

int add_to_map(int node)
{
	sexp_container* c = map_container("Add-to-map", node);
	if (c == nullptr) {
		return SEXP_TRUE;
	}
	// Arguments come in pairs of key and data. With an odd number, the pairs before the lone key
	// have already been stored when the loop stops.
	for (int key_node = CDR_or_none(node); key_node >= 0;) {
		const TQX_string key = CTEXT(key_node);
		const int data_node = CDR_or_none(key_node);
		if (data_node < 0) {
			report("Add-to-map with container " + c->container_name + " was provided a key " + key +
			       " with no associated data");
			break;
		}
		// Tested for each pair, so three pairs aimed at a map in use produce three reports and no
		// change.
		if (c->is_being_used_in_special_arg()) {
			report_special_arg("Add-to-map", *c);
		} else {
			set_map_entry(*c, key, CTEXT(data_node));
		}
		// Advances past the whole pair in both cases; a pair that was refused must be stepped over
		// too, or the loop would not end.
		key_node = CDR_or_none(data_node);
	}
	return SEXP_TRUE;
}

int remove_from_map(int node)
{
	sexp_container* c = map_container("Remove-from-map", node);
	if (c == nullptr) {
		return SEXP_TRUE;
	}
	if (c->is_being_used_in_special_arg()) {
		report_special_arg("Remove-from-map", *c);
		return SEXP_TRUE;
	}
	// A missing key is only logged, and the remaining keys are still removed.
	for (int n = CDR_or_none(node); n >= 0; n = Sexp_nodes[n].rest) {
		const TQX_string key = CTEXT(n);
		if (c->map_data.erase(key) == 0) {
			log_only("Remove-from-map couldn't find key " + key + " inside map container " + c->container_name);
		}
	}
	return SEXP_TRUE;
}

// An optional boolean argument that defaults to true.
bool optional_true(int node)
{
	return node < 0 || is_sexp_true(node);
}

int get_map_keys(int node)
{
	// The arguments are the map, the list that receives the keys, and an optional flag to clear
	// that list first.
	const int list_node = CDR_or_none(node);
	sexp_container* map = find_container("Get-map-keys", node);
	if (map == nullptr) {
		return SEXP_TRUE;
	}
	sexp_container* list = find_container("Get-map-keys", list_node);
	if (list == nullptr) {
		return SEXP_TRUE;
	}
	if (!map->is_map()) {
		report_problem("Get-map-keys", "non-map", map->container_name.c_str());
		return SEXP_TRUE;
	}
	if (!list->is_list()) {
		report_problem("Get-map-keys", "non-list", list->container_name.c_str());
		return SEXP_TRUE;
	}
	// Without this test a list of numbers could be filled with string keys.
	if (!keys_fit_list(*map, *list)) {
		report("Get-map-keys called on map container " + map->container_name +
		       " whose key type doesn't match data type of list container " + list->container_name);
		return SEXP_TRUE;
	}
	// Only the list is tested, because the map is read and not changed.
	if (list->is_being_used_in_special_arg()) {
		report_special_arg("Get-map-keys", *list);
		return SEXP_TRUE;
	}
	// Clearing waits until all checks have passed, so a refused call leaves the old elements in
	// place. When the flag is false the keys are appended, without regard to ones already in the
	// list.
	if (optional_true(CDR_or_none(list_node))) {
		list->list_data.clear();
	}
	for (const auto& entry : map->map_data) {
		list->list_data.push_back(entry.first);
	}
	return SEXP_TRUE;
}

int clear_container(int node)
{
	// The name arguments are independent: one that is missing or in use is reported and the next
	// ones are still cleared.
	for (int n = node; n >= 0; n = Sexp_nodes[n].rest) {
		sexp_container* c = find_container("Clear-container", n);
		if (c == nullptr) {
			continue;
		}
		if (c->is_being_used_in_special_arg()) {
			report_special_arg("Clear-container", *c);
			continue;
		}
		if (c->is_list()) {
			c->list_data.clear();
		} else if (c->is_map()) {
			c->map_data.clear();
		} else {
			invalid_type(*c);
		}
	}
	return SEXP_TRUE;
}

int copy_container(int node)
{
	const int dest_node = CDR_or_none(node);
	const sexp_container* src = find_container("Copy-container", node);
	if (src == nullptr) {
		return SEXP_TRUE;
	}
	sexp_container* dest = find_container("Copy-container", dest_node);
	if (dest == nullptr) {
		return SEXP_TRUE;
	}
	// Copying a container onto itself with replacement would clear the source before it was read.
	if (src == dest) {
		report("Copy-container called to copy container " + src->container_name + " to itself");
		return SEXP_TRUE;
	}
	// Equal content types also mean that both are lists or both are maps, so the branch on src
	// below is valid for dest.
	if (content_type(src->type) != content_type(dest->type)) {
		report("Copy-container called on container " + src->container_name + " and container " +
		       dest->container_name + " whose types don't match");
		return SEXP_TRUE;
	}
	if (dest->is_being_used_in_special_arg()) {
		report_special_arg("Copy-container", *dest);
		return SEXP_TRUE;
	}
	// An absent third argument means replace. Otherwise a list gains the source's elements at its
	// end, and a map is merged entry by entry.
	const bool replace = optional_true(CDR_or_none(dest_node));
	if (src->is_list()) {
		if (replace) {
			dest->list_data.clear();
		}
		dest->list_data.insert(dest->list_data.end(), src->list_data.begin(), src->list_data.end());
	} else {
		if (replace) {
			dest->map_data.clear();
		}
		for (const auto& entry : src->map_data) {
			// When merging, a key present in both ends up with the source's data, and the
			// replacement is logged.
			set_map_entry(*dest, entry.first, entry.second);
		}
	}
	return SEXP_TRUE;
}

int apply_container_filter(int node)
{
	const int filter_node = CDR_or_none(node);
	sexp_container* c = find_container("Apply-container-filter", node);
	if (c == nullptr) {
		return SEXP_TRUE;
	}
	const sexp_container* filter = find_container("Apply-container-filter", filter_node);
	if (filter == nullptr) {
		return SEXP_TRUE;
	}
	// The filter is walked while elements are erased from the container, so the two must not be
	// the same object.
	if (c == filter) {
		report("Apply-container-filter called to filter container " + c->container_name +
		       " using itself as the filter.");
		return SEXP_TRUE;
	}
	// The filter has to be a list even when the container being filtered is a map; its elements
	// then stand for keys.
	if (!filter->is_list()) {
		report_problem("Apply-container-filter", "non-list", filter->container_name.c_str());
		return SEXP_TRUE;
	}
	if (c->is_being_used_in_special_arg()) {
		report_special_arg("Apply-container-filter", *c);
		return SEXP_TRUE;
	}
	// Nothing would be removed, so this is logged and not raised as a warning.
	if (filter->list_data.empty()) {
		log_only("Apply-container-filter called to filter container " + c->container_name +
		         " using empty filter container " + filter->container_name);
		return SEXP_TRUE;
	}
	if (c->is_list()) {
		const ContainerType data_bits = ContainerType::NUMBER_DATA | ContainerType::STRING_DATA;
		// Only the data bits are compared; strict typing and save settings may differ between the
		// two lists.
		if ((c->type & data_bits) != (filter->type & data_bits)) {
			report("Apply-container-filter called on list container " + c->container_name +
			       " whose data type doesn't match data type of filter container " + filter->container_name);
			return SEXP_TRUE;
		}
		// Each filter element removes one occurrence: a, a, b filtered by a leaves a, b, and the
		// filter has to hold a twice to remove both.
		for (const auto& value : filter->list_data) {
			remove_first(*c, value);
		}
	} else {
		if (!keys_fit_list(*c, *filter)) {
			report("Apply-container-filter called on map container " + c->container_name +
			       " whose key type doesn't match data type of filter container " + filter->container_name);
			return SEXP_TRUE;
		}
		// Values that match no key are passed over silently, unlike in Remove-from-map.
		for (const auto& value : filter->list_data) {
			c->map_data.erase(value);
		}
	}
	return SEXP_TRUE;
}

// Adapts the table's three-argument call to the dispatcher: cur is the node the operator is read
// from, n the first argument, and the third value is not used.
int op_status(int n, int cur, int)
{
	return sexp_container_eval_status_sexp(get_operator_const(cur), n);
}
int op_change(int n, int cur, int)
{
	return sexp_container_eval_change_sexp(get_operator_const(cur), n);
}

// Constructing the one object declared here fills the operator table during static initialization,
// with no call from elsewhere. A row's position is the operator's number minus FIRST_OP.
struct rows_filler {
	rows_filler()
	{
		// Each operator named in these two lists needs a case in the matching dispatcher below;
		// without one, evaluating it would end in the dispatcher's error.
		for (const int op : {OP_IS_CONTAINER_EMPTY, OP_GET_CONTAINER_SIZE, OP_LIST_HAS_DATA, OP_LIST_DATA_INDEX,
		                     OP_MAP_HAS_KEY, OP_MAP_HAS_DATA_ITEM}) {
			Sexp_operator_functions[op - FIRST_OP] = op_status;
		}
		for (const int op : {OP_ADD_TO_LIST, OP_REMOVE_FROM_LIST, OP_ADD_TO_MAP, OP_REMOVE_FROM_MAP,
		                     OP_GET_MAP_KEYS, OP_CLEAR_CONTAINER, OP_COPY_CONTAINER, OP_APPLY_CONTAINER_FILTER}) {
			Sexp_operator_functions[op - FIRST_OP] = op_change;
		}
	}
} Rows_filler;

} // namespace

// Passes the first argument node to the query for op_num. The result is a truth value, a size or
// an index depending on the operator, so callers can't treat it uniformly as a boolean.
int sexp_container_eval_status_sexp(int op_num, int node)
{
	switch (op_num) {
	case OP_IS_CONTAINER_EMPTY:
		return is_container_empty(node);
	case OP_GET_CONTAINER_SIZE:
		return get_container_size(node);
	case OP_LIST_HAS_DATA:
		return list_has_data(node);
	case OP_LIST_DATA_INDEX:
		return list_data_index(node);
	case OP_MAP_HAS_KEY:
		return map_has_key(node);
	case OP_MAP_HAS_DATA_ITEM:
		return map_has_data_item(node);
	default:
		Error(LOCATION, "Unknown container status SEXP operator %d. Please report!", op_num);
		return SEXP_FALSE;
	}
}

// The handlers return SEXP_TRUE whatever happened, so SEXP_FALSE from here means that the operator
// number was unknown.
int sexp_container_eval_change_sexp(int op_num, int node)
{
	switch (op_num) {
	case OP_ADD_TO_LIST:
		return add_to_list(node);
	case OP_REMOVE_FROM_LIST:
		return remove_from_list(node);
	case OP_ADD_TO_MAP:
		return add_to_map(node);
	case OP_REMOVE_FROM_MAP:
		return remove_from_map(node);
	case OP_GET_MAP_KEYS:
		return get_map_keys(node);
	case OP_CLEAR_CONTAINER:
		return clear_container(node);
	case OP_COPY_CONTAINER:
		return copy_container(node);
	case OP_APPLY_CONTAINER_FILTER:
		return apply_container_filter(node);
	default:
		Error(LOCATION, "Unknown container change SEXP operator %d", op_num);
		return SEXP_FALSE;
	}
}
