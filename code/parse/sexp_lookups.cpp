// Argument lookups with their node caches, and the small fixed name lists of operator arguments.

#include "graphics/post_processing.h"
#include "hud/hudparse.h"
#include "iff_defs/iff_defs.h"
#include "parse/sexp.h"
#include "prop/prop.h"
#include "ship/ship.h"

namespace {

// True for a node whose value can change between evaluations: a variable, an argument placeholder
// or container data. The lookups below must not cache a result on such a node, or later
// evaluations would keep getting the first answer.
bool is_dynamic(const sexp_node& n)
{
	return (n.type & SEXP_FLAG_VARIABLE) || (n.flags & SEXP_NODE_ARG_PLACEHOLDER) ||
	       n.subtype == SEXP_ATOM_CONTAINER_DATA;
}

// The position in this list is the number get_generic_subsys() returns, so reordering the names
// changes its results.
const char* const Subsystem_type_names[] = {"None",       "Engines", "Turrets",      "Radar",
                                            "Navigation", "Communications", "Weapons", "Sensors",
                                            "Solar panels", "Gas collection", "Activation", "Unknown"};

// Matches case exactly and returns the position in the list, or -1 when the text is null or not
// found.
int lookup_exact(const char* const* list, int count, const char* text)
{
	Assertion(text != nullptr, "text != nullptr");
	if (text == nullptr) {
		return -1;
	}
	for (int i = 0; i < count; ++i) {
		if (!strcmp(list[i], text)) {
			return i;
		}
	}
	return -1;
}

} // namespace

// Resolves a node to a ship registry index, or -1. It tries the node's cache, then the current
// replacement argument, then a lookup by name, and caches a successful lookup if the node's text
// is fixed.
int eval_ship(int node)
{
	if (node < 0) {
		return -1;
	}
	sexp_node& n = Sexp_nodes[node];
	// An existing cache settles the matter: if it holds another type of data the answer is -1, and
	// the name is not tried.
	if (n.cache) {
		return n.cache->sexp_node_data_type == OPF_SHIP ? n.cache->ship_registry_index : -1;
	}
	// A placeholder stands for the innermost replacement argument. When that has a node of its
	// own, the search restarts there, so that node's cache can be used.
	if ((n.flags & SEXP_NODE_ARG_PLACEHOLDER) && !Sexp_replacement_arguments.empty() &&
	    Sexp_replacement_arguments.back().second >= 0) {
		return eval_ship(Sexp_replacement_arguments.back().second);
	}
	const int ship = ship_name_lookup(CTEXT(node), 1);
	// A failure is not cached, so a name that is registered later can still be found.
	if (ship < 0) {
		return -1;
	}
	// The node is indexed afresh after the calls above, so that no reference taken before them is
	// relied on.
	sexp_node& found = Sexp_nodes[node];
	if (!is_dynamic(found)) {
		found.cache = std::make_unique<sexp_cached_data>();
		found.cache->sexp_node_data_type = OPF_SHIP;
		found.cache->numeric_literal = -1;
		found.cache->ship_registry_index = ship;
	}
	return ship;
}

// Same steps as eval_ship(), but what is cached is the prop's index; the pointer is looked up
// again on each call.
prop* eval_prop(int node)
{
	if (node < 0) {
		return nullptr;
	}
	sexp_node& n = Sexp_nodes[node];
	if (n.cache) {
		return n.cache->sexp_node_data_type == OPF_PROP ? prop_id_lookup(n.cache->ship_registry_index) : nullptr;
	}
	if ((n.flags & SEXP_NODE_ARG_PLACEHOLDER) && !Sexp_replacement_arguments.empty() &&
	    Sexp_replacement_arguments.back().second >= 0) {
		return eval_prop(Sexp_replacement_arguments.back().second);
	}
	const int index = prop_name_lookup(CTEXT(node));
	if (index < 0) {
		return nullptr;
	}
	sexp_node& found = Sexp_nodes[node];
	if (!is_dynamic(found)) {
		found.cache = std::make_unique<sexp_cached_data>();
		found.cache->sexp_node_data_type = OPF_PROP;
		found.cache->numeric_literal = -1;
		// The field named for ships holds a prop index here. The data type stored beside it tells
		// the two apart, which is why the cache checks test it first.
		found.cache->ship_registry_index = index;
	}
	return prop_id_lookup(index);
}

// Turns "<any Friendly>" into a team index: five characters of prefix are skipped, leaving
// "Friendly>", and the last character is dropped before the lookup. Text without the prefix gives
// -1; the prefix may be in any case.
int sexp_determine_team(const char* subj)
{
	constexpr size_t prefix_len = 5; // "<any "
	if (subj == nullptr || strnicmp(subj, "<any ", prefix_len) != 0) {
		return -1;
	}
	TQX_string team = subj + prefix_len;
	if (team.empty()) {
		return -1;
	}
	team.pop_back();
	return iff_lookup(team.c_str());
}

// Ignoring case, "<all turrets>" gives 2, its place in Subsystem_type_names, and "<all
// subsystems>" gives 100. Zero means no generic name matched, and is also the place of "None".
int get_generic_subsys(const char* subsys_name)
{
	char generic[NAME_LENGTH + 8];
	for (int i = 0; i < static_cast<int>(sizeof(Subsystem_type_names) / sizeof(Subsystem_type_names[0])); ++i) {
		snprintf(generic, sizeof(generic), "<all %s>", Subsystem_type_names[i]);
		if (!stricmp(generic, subsys_name)) {
			return i;
		}
	}
	if (!stricmp(subsys_name, "<all subsystems>")) {
		return 100;
	}
	return 0;
}

// A real subsystem gets null, since it has no fixed name here.
const char* special_subsystem_string(ProcessSubsystemType type)
{
	switch (type) {
	case ProcessSubsystemType::HULL:
		return "Hull";
	case ProcessSubsystemType::SIM_HULL:
		return "Simulated Hull";
	case ProcessSubsystemType::SHIELDS:
		return "Shields";
	default:
		return nullptr;
	}
}

// Accepts one optional sign followed by digits alone: "-12" passes, while "+", "1.5" and empty
// text fail. A node already cached as a number passes at once. The size of the number is not
// checked.
bool sexp_can_construe_as_integer(int node)
{
	if (node < 0) {
		return false;
	}
	const sexp_node& n = Sexp_nodes[node];
	if (n.cache && n.cache->sexp_node_data_type == OPF_NUMBER) {
		return true;
	}
	if ((n.flags & SEXP_NODE_ARG_PLACEHOLDER) && !Sexp_replacement_arguments.empty() &&
	    Sexp_replacement_arguments.back().second >= 0) {
		return sexp_can_construe_as_integer(Sexp_replacement_arguments.back().second);
	}
	const char* text = CTEXT(node);
	if (*text == '-' || *text == '+') {
		++text;
	}
	if (*text == '\0') {
		return false;
	}
	for (; *text != '\0'; ++text) {
		if (*text < '0' || *text > '9') {
			return false;
		}
	}
	return true;
}

// ---- Name lists ---------------------------------------------------------------------------------

const char* Adjust_audio_options[] = {"Music", "Voice", "Effects"};
// Each count must match the length of its list, because the lookups read exactly that many
// entries.
const int Num_adjust_audio_options = 3;
const char* Sound_environment_option[] = {"volume", "decay time", "damping"};
const int Num_sound_environment_options = 3;
const char* Explosion_option[] = {"damage", "blast", "inner radius", "outer radius", "shockwave speed", "death roll time"};
const int Num_explosion_options = 6;
const char* Functional_when_eval_type[] = {"return-value-first", "return-value-last"};
const int Num_functional_when_eval_types = 2;
const char* Skybox_flags[] = {"force-clamp", "add-lighting", "no-transparency", "add-zbuffer", "add-culling", "no-glowmaps"};
const int Num_skybox_flags = 6;

int audio_volume_option_lookup(const char* text)
{
	return lookup_exact(Adjust_audio_options, Num_adjust_audio_options, text);
}

int sexp_sound_environment_option_lookup(const char* text)
{
	return lookup_exact(Sound_environment_option, Num_sound_environment_options, text);
}

int sexp_explosion_option_lookup(const char* text)
{
	return lookup_exact(Explosion_option, Num_explosion_options, text);
}

// Ignores case, unlike the lookups built on lookup_exact().
int get_effect_from_name(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Ship_effects.size(); ++i) {
		if (!stricmp(Ship_effects[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int sexp_functional_when_eval_type_lookup(const char* text)
{
	for (int i = 0; i < Num_functional_when_eval_types; ++i) {
		if (!stricmp(Functional_when_eval_type[i], text)) {
			return i;
		}
	}
	return -1;
}

// Returns the type stored in the matching table entry, not the entry's position.
int hud_gauge_type_lookup(const char* name)
{
	for (int i = 0; i < Num_hud_gauge_types; ++i) {
		if (!stricmp(Hud_gauge_types[i].name, name)) {
			return Hud_gauge_types[i].type;
		}
	}
	return -1;
}
