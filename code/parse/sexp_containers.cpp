// Mission containers: named lists and maps of texts that formulas read through container data
// atoms ("&name&" followed by a modifier list) and that argument providers iterate.

#include <cctype>
#include <iterator>

#include "parse/sexp.h"
#include "parse/string_utils.h"
#include "utils/Random.h"

// Keeps the mission's named lists and maps in one global vector and resolves reads of them to
// text. A read enters at sexp_container_CTEXT; container_value then finds the container by name,
// has modifier_text turn the modifier node into a key, and looks up the map entry or applies the
// list modifier. Those two helpers call each other when a modifier is itself container data. Other
// functions count or collect contents for argument providers. Removing modifiers shrink the shared
// list, so reading the same node twice can give two different texts.
TQX_vector<sexp_container> Sexp_containers;

size_t map_container_hash::operator()(const TQX_string& key) const
{
	// Keys compare exactly; hashing the lower-case form keeps equal keys in one bucket either way.
	size_t h = 1469598103934665603ull;
	// The unsigned char matters: std::tolower is undefined for negative values other than EOF,
	// which a plain char above 127 could give. "Alpha" and "alpha" end up with the same hash.
	for (const unsigned char c : key) {
		h = (h ^ static_cast<size_t>(std::tolower(c))) * 1099511628211ull;
	}
	return h;
}

// For a map this gives the key, not the text stored under it, and the position follows the map's
// own iteration order, which an insertion can shift. A bad index gives empty text, which a caller
// can't tell from an empty element.
TQX_string sexp_container::get_value_at_index(int index) const
{
	if (index < 0 || index >= size()) {
		return {};
	}
	if (is_list()) {
		return *std::next(list_data.begin(), index);
	}
	return std::next(map_data.begin(), index)->first;
}

// Names match without regard to case and the first match wins. The pointer aims into
// Sexp_containers, so it dangles once that vector is cleared or reallocated.
sexp_container* get_sexp_container(const char* name)
{
	if (name == nullptr) {
		return nullptr;
	}
	for (auto& container : Sexp_containers) {
		if (!stricmp(container.container_name.c_str(), name)) {
			return &container;
		}
	}
	return nullptr;
}

const TQX_vector<list_modifier>& get_all_list_modifiers()
{
	// "At_Index" and "At" share one modifier, and the longer name must stay in front:
	// get_list_modifier_name compares only the length of the table name, so the text "At_Index"
	// would also match "At".
	static const TQX_vector<list_modifier> Modifiers = {
	    {"Get_First", ListModifier::GET_FIRST},       {"Get_Last", ListModifier::GET_LAST},
	    {"Remove_First", ListModifier::REMOVE_FIRST}, {"Remove_Last", ListModifier::REMOVE_LAST},
	    {"Get_Random", ListModifier::GET_RANDOM},     {"Remove_Random", ListModifier::REMOVE_RANDOM},
	    {"At_Index", ListModifier::AT_INDEX},         {"At", ListModifier::AT_INDEX},
	};
	return Modifiers;
}

TQX_vector<sexp_container>& get_all_sexp_containers()
{
	return Sexp_containers;
}

// With accept_prefix the text may run on after a full table name, so "Get_First 1" matches
// Get_First. It does not accept shortened names: "Get" matches nothing in either mode.
ListModifier get_list_modifier(const char* modifier, bool accept_prefix)
{
	if (modifier == nullptr) {
		return ListModifier::INVALID;
	}
	for (const auto& m : get_all_list_modifiers()) {
		const bool match = accept_prefix ? !strnicmp(m.name, modifier, strlen(m.name)) : !stricmp(m.name, modifier);
		if (match) {
			return m.modifier;
		}
	}
	return ListModifier::INVALID;
}

// Gives the spelling that text starts with, so a formula keeps the name it was written with.
// Without a matching text, AT_INDEX comes out as "At".
const char* get_list_modifier_name(ListModifier modifier, const char* text)
{
	const char* first = nullptr;
	for (const auto& m : get_all_list_modifiers()) {
		if (m.modifier != modifier) {
			continue;
		}
		if (text != nullptr && !strnicmp(m.name, text, strlen(m.name))) {
			return m.name;
		}
		first = m.modifier == ListModifier::AT_INDEX ? "At" : m.name;
	}
	if (first == nullptr) {
		UNREACHABLE("get_list_modifier_name() given unknown modifier %d", static_cast<int>(modifier));
		return "";
	}
	return first;
}

void init_sexp_containers()
{
	Sexp_containers.clear();
}

namespace {

// container_value and modifier_text recurse into each other; the limit ends a chain that is too
// deep or loops back on itself before the stack runs out.
constexpr int Max_container_nesting = 20;

// The text a modifier node stands for, following nested container data.
TQX_string modifier_text(int node, int depth);

TQX_string container_value(int node, int depth)
{
	// The node text of a data atom is the bare name.
	const TQX_string name_text = Sexp_nodes[node].text;
	const char* name = name_text.c_str();
	sexp_container* container = get_sexp_container(name);
	if (container == nullptr) {
		Warning(LOCATION, "Attempt to get data from unknown container %s", name);
		return {};
	}
	const int first = Sexp_nodes[node].first;
	if (first < 0) {
		Warning(LOCATION, "Container data %s has no modifier", name);
		return {};
	}
	// The key is resolved before the list is looked at, because a nested read may remove elements
	// from this same list. The empty test below therefore sees the list as it is after that.
	const TQX_string key = modifier_text(first, depth + 1);
	if (container->is_map()) {
		const auto it = container->map_data.find(key);
		if (it == container->map_data.end()) {
			Warning(LOCATION, "Map container %s has no key %s", name, key.c_str());
			return {};
		}
		return it->second;
	}
	auto& list = container->list_data;
	if (list.empty()) {
		Warning(LOCATION, "List container %s is empty", name);
		return {};
	}
	TQX_string value;
	switch (get_list_modifier(key.c_str())) {
	case ListModifier::GET_FIRST:
		return list.front();
	case ListModifier::GET_LAST:
		return list.back();
	case ListModifier::REMOVE_FIRST:
		value = list.front();
		list.pop_front();
		return value;
	case ListModifier::REMOVE_LAST:
		value = list.back();
		list.pop_back();
		return value;
	case ListModifier::GET_RANDOM:
	case ListModifier::REMOVE_RANDOM: {
		// The list is known to be non-empty here, so the modulo never divides by zero and the
		// offset stays between 0 and size - 1.
		auto it = std::next(list.begin(), static_cast<long>(util::Random::next() % list.size()));
		value = *it;
		// The value was copied out above, since erasing destroys the element the iterator points
		// to.
		if (get_list_modifier(key.c_str()) == ListModifier::REMOVE_RANDOM) {
			list.erase(it);
		}
		return value;
	}
	case ListModifier::AT_INDEX: {
		const int index_node = Sexp_nodes[first].rest;
		// The index is the node after the modifier. A missing node gives -1 and so the warning
		// below, while text without digits reads as 0 and picks the first element.
		const int index = index_node >= 0 ? atoi(modifier_text(index_node, depth + 1).c_str()) : -1;
		if (index < 0 || index >= static_cast<int>(list.size())) {
			Warning(LOCATION, "Index %d is outside list container %s", index, name);
			return {};
		}
		return *std::next(list.begin(), index);
	}
	default:
		Warning(LOCATION, "Unknown list modifier %s for container %s", key.c_str(), name);
		return {};
	}
}

TQX_string modifier_text(int node, int depth)
{
	// The outermost read starts at depth 0 and its modifier is level 1, so level 20 still resolves
	// and level 21 gives empty text.
	if (depth > Max_container_nesting) {
		Warning(LOCATION, "Container data nested more than %d levels deep", Max_container_nesting);
		return {};
	}
	if (Sexp_nodes[node].subtype == SEXP_ATOM_CONTAINER_DATA) {
		return container_value(node, depth);
	}
	return CTEXT(node);
}

} // namespace

const char* sexp_container_CTEXT(int node)
{
	sexp_node& n = Sexp_nodes[node];
	const TQX_string value = container_value(node, 0);
	if (!n.cache) {
		Sexp_nodes[node].cache = std::make_unique<sexp_cached_data>();
	}
	sexp_cached_data& cache = *Sexp_nodes[node].cache;
	// The result lives in the node's cache, so the pointer holds until this node is read again or
	// its cache goes away. Longer values are cut to TOKEN_LENGTH - 1 characters, and strncpy adds
	// no terminator then, hence the next line. The event log gets the uncut value.
	strncpy(cache.container_CTEXT_result, value.c_str(), TOKEN_LENGTH - 1);
	cache.container_CTEXT_result[TOKEN_LENGTH - 1] = '\0';
	if (Log_event && Current_event_log_container_buffer != nullptr) {
		Current_event_log_container_buffer->push_back(TQX_string(Sexp_nodes[node].text) + "[" + value + "]");
	}
	return cache.container_CTEXT_result;
}

// Marks or unmarks the containers named among the handler's arguments. The handler itself is
// skipped, as the walk starts at the node after it.
void sexp_container_set_special_arg_status(int arg_handler_node, bool status)
{
	for (int n = CDR_or_none(arg_handler_node); n >= 0; n = Sexp_nodes[n].rest) {
		if (Sexp_nodes[n].subtype == SEXP_ATOM_CONTAINER_NAME) {
			if (auto* container = get_sexp_container(Sexp_nodes[n].text)) {
				container->used_in_special_arg = status;
			}
		} else if (Sexp_nodes[n].subtype == SEXP_ATOM_CONTAINER_DATA) {
			Warning(LOCATION,
			        "Attempt to use Replace Container Data as special argument option, which isn't supported. Please "
			        "report!");
		}
	}
}

// Entry i of cumulative_arg_counts is the number of values before argument i, and the last entry
// is the total. A plain text followed by a list of three gives {0, 1, 4} and a return of 2, as a
// container is one argument however many values it holds.
int sexp_container_query_sexp_args_count(int node, TQX_vector<int>& cumulative_arg_counts, bool only_valid_args)
{
	cumulative_arg_counts.assign(1, 0);
	int count = 0;
	for (int n = Sexp_nodes[node].rest; n >= 0; n = Sexp_nodes[n].rest) {
		if (only_valid_args && !(Sexp_nodes[n].flags & SEXP_NODE_ARG_VALID)) {
			continue;
		}
		++count;
		int values = 1;
		if (Sexp_nodes[n].subtype == SEXP_ATOM_CONTAINER_NAME) {
			const sexp_container* container = get_sexp_container(Sexp_nodes[n].text);
			Assertion(container != nullptr, "Special argument SEXP given nonexistent container %s. Please report!",
			          Sexp_nodes[n].text);
			Assertion(container == nullptr || container->is_of_string_type(),
			          "Attempt to use non-string-valued container %s as special argument options. Please report!",
			          Sexp_nodes[n].text);
			// An empty or unknown container still pushes an entry, repeating the previous total,
			// so the entries stay in step with the arguments.
			values = container != nullptr ? container->size() : 0;
		}
		cumulative_arg_counts.push_back(cumulative_arg_counts.back() + values);
	}
	return count;
}

// Walks the node chain and returns the number of values found. Containers of the wrong kind are
// warned about and skipped, adding nothing to the count. With just_count the vector is left
// untouched.
int collect_container_values(int node, TQX_vector<std::pair<TQX_string, int>>& argument_vector, bool just_count,
                             const char* sexp_name, bool map_keys_only)
{
	int count = 0;
	for (int n = node; n >= 0; n = Sexp_nodes[n].rest) {
		const char* name = Sexp_nodes[n].text;
		const sexp_container* container = get_sexp_container(name);
		if (container == nullptr) {
			Warning(LOCATION, "%s called on nonexistent container %s", sexp_name, name);
			continue;
		}
		if (map_keys_only) {
			if (!container->is_map()) {
				Warning(LOCATION, "%s called on non-map container %s", sexp_name, name);
				continue;
			}
			if (none(container->type & ContainerType::STRING_KEYS)) {
				Warning(LOCATION, "%s called on map container %s but its keys aren't strings", sexp_name, name);
				continue;
			}
		} else if (!container->is_of_string_type()) {
			Warning(LOCATION, "%s called on container %s but its data aren't strings", sexp_name, name);
			continue;
		} else if (!container->is_list() && !container->is_map()) {
			Error(LOCATION, "Container %s has invalid type (%d). Please report!", name,
			      static_cast<int>(container->type));
			continue;
		}
		count += container->size();
		if (just_count) {
			continue;
		}
		if (container->is_map()) {
			for (const auto& entry : container->map_data) {
				// The -1 says that the value has no node behind it, so readers such as sexp_atoi
				// must work from the text.
				argument_vector.emplace_back(map_keys_only ? entry.first : entry.second, -1);
			}
		} else {
			for (const auto& value : container->list_data) {
				argument_vector.emplace_back(value, -1);
			}
		}
	}
	return count;
}

int sexp_container_collect_data_arguments(int node, TQX_vector<std::pair<TQX_string, int>>& argument_vector,
                                          bool just_count)
{
	return collect_container_values(node, argument_vector, just_count, "For-container-data", false);
}

int sexp_container_collect_map_key_arguments(int node, TQX_vector<std::pair<TQX_string, int>>& argument_vector,
                                             bool just_count)
{
	return collect_container_values(node, argument_vector, just_count, "For-map-container-keys", true);
}
