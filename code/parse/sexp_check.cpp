// The type check of formulas: every operator must exist, return what its position asks for, have
// an allowed number of arguments, and each argument must fit the argument type of its position.
// It runs once per formula at mission load; it reads the mission's tables and never evaluates.

#include <algorithm>
#include <cctype>
#include <cstring>

#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "cmdline/cmdline.h"
#include "fireball/fireballs.h"
#include "gamesnd/eventmusic.h"
#include "graphics/post_processing.h"
#include "graphics/software/font.h"
#include "hud/hudartillery.h"
#include "hud/hudgauges.h"
#include "jumpnode/jumpnode.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "iff_defs/iff_defs.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "nebula/neblightning.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "parse/string_utils.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "sound/ds.h"
#include "species_defs/species_defs.h"
#include "starfield/starfield.h"
#include "weapon/weapon.h"

// check_sexp_syntax takes the operator at the head of a formula, tests its existence, return type
// and argument count, then walks the arguments and descends into nested formulas. By its subtype
// an argument goes to the number, container or variable checks, or to check_argument, which looks
// its text up by argument type. A result of 0 means a fit; otherwise it is a SEXP_CHECK_ code with
// the culprit in bad_node. Recoverable codes wait in operator_check while the walk goes on, so a
// fatal one found later wins. The same operator_check carries a named container to the value
// arguments after it.
bool sexp_recoverable_error(int num)
{
	// Callers test for a non-zero code first, since 0, meaning no error, also lands in the default
	// branch.
	switch (num) {
	case SEXP_CHECK_BAD_ARG_COUNT_BENIGN:
	case SEXP_CHECK_INVALID_CUSTOM_HUD_GAUGE:
	case SEXP_CHECK_INVALID_SOUND_ENVIRONMENT:
	case SEXP_CHECK_INVALID_SOUND_ENVIRONMENT_OPTION:
	case SEXP_CHECK_AMBIGUOUS_GOAL_NAME:
	case SEXP_CHECK_AMBIGUOUS_EVENT_NAME:
	case SEXP_CHECK_INVALID_ANY_HUD_GAUGE:
	case SEXP_CHECK_VARIABLE_TYPE_MISMATCH:
		return true;
	default:
		return false;
	}
}

// True when the text of the node does not settle its value: a variable, an argument placeholder or
// data read from a container. Such a node can only be checked by type, not looked up by name. Note
// that the variable mark sits in type and the placeholder mark in flags.
bool is_node_value_dynamic(int node)
{
	Assertion(node >= 0, "Attempt to check whether a non-existent node has a dynamic value. Please report!");
	// Repeats the assertion as a plain test, so that a negative node does not index Sexp_nodes if
	// execution goes on past it.
	if (node < 0) {
		return false;
	}
	const sexp_node& n = Sexp_nodes[node];
	return (n.type & SEXP_FLAG_VARIABLE) || (n.flags & SEXP_NODE_ARG_PLACEHOLDER) ||
	       n.subtype == SEXP_ATOM_CONTAINER_DATA;
}

// Compares what the node was written as with what its variable holds now. A number atom that
// refers to a string variable is a mismatch, and so is a string atom that refers to a number
// variable.
bool is_variable_node_type_mismatched(int node)
{
	const sexp_node& n = Sexp_nodes[node];
	if (!(n.type & SEXP_FLAG_VARIABLE)) {
		return false;
	}
	// A mismatch already marked on the node stands, without another look at the variable.
	if (n.flags & SEXP_NODE_VAR_TYPE_MISMATCH) {
		return true;
	}
	const int var = sexp_get_variable_index(node);
	// An unknown variable is no mismatch; check_sexp_syntax reports it under its own code,
	// SEXP_CHECK_INVALID_VARIABLE.
	if (var < 0) {
		return false;
	}
	const bool number_variable = (Sexp_variables[var].type & SEXP_VARIABLE_NUMBER) != 0;
	return number_variable != (Sexp_nodes[node].subtype == SEXP_ATOM_NUMBER);
}

// is_string and is_number describe the value at hand, or what a position accepts, depending on the
// caller. The answer is whether that side agrees with the data the container holds.
bool check_container_data_sexp_arg_type(ContainerType container_type, bool is_string, bool is_number)
{
	if (any(container_type & ContainerType::STRING_DATA)) {
		return is_string;
	}
	if (any(container_type & ContainerType::NUMBER_DATA)) {
		return is_number;
	}
	Error(LOCATION, "Unknown container data type %d", static_cast<int>(container_type));
	return false;
}

// The same test as for the data, but on the keys of a map. Keys and data have separate type bits,
// so a map with string keys may well hold numbers.
bool check_map_container_key_sexp_arg_type(ContainerType container_type, bool is_string, bool is_number)
{
	if (any(container_type & ContainerType::STRING_KEYS)) {
		return is_string;
	}
	if (any(container_type & ContainerType::NUMBER_KEYS)) {
		return is_number;
	}
	Error(LOCATION, "Unknown map container key type %d", static_cast<int>(container_type));
	return false;
}

// Checks a dynamic node where a name would otherwise be looked up; is_string and is_number say
// what the position accepts. The ship arguments of subsystems and animations come through here
// with strings only, since a ship is given by name. Returns 0 or a SEXP_CHECK_ code.
int check_dynamic_value_node_type(int node, bool is_string, bool is_number)
{
	Assertion(is_node_value_dynamic(node),
	          "Attempt to check dynamic value type of a node that isn't a dynamic value. Please report!");
	const sexp_node& n = Sexp_nodes[node];
	// The variable mark has to be tested before the subtype, because a variable node also carries
	// an ordinary string or number subtype.
	if (n.type & SEXP_FLAG_VARIABLE) {
		const int var = sexp_get_variable_index(node);
		if (var < 0) {
			return SEXP_CHECK_INVALID_VARIABLE;
		}
		const int type = Sexp_variables[var].type;
		if (((type & SEXP_VARIABLE_STRING) && !is_string) || ((type & SEXP_VARIABLE_NUMBER) && !is_number)) {
			return SEXP_CHECK_INVALID_VARIABLE_TYPE;
		}
		return 0;
	}
	if (n.flags & SEXP_NODE_ARG_PLACEHOLDER) {
		if ((n.subtype == SEXP_ATOM_STRING && !is_string) || (n.subtype == SEXP_ATOM_NUMBER && !is_number)) {
			return SEXP_CHECK_INVALID_SPECIAL_ARG_TYPE;
		}
		return 0;
	}
	if (n.subtype == SEXP_ATOM_CONTAINER_DATA) {
		const sexp_container* container = get_sexp_container(n.text);
		if (container == nullptr) {
			return SEXP_CHECK_INVALID_CONTAINER;
		}
		return check_container_data_sexp_arg_type(container->type, is_string, is_number)
		           ? 0
		           : SEXP_CHECK_WRONG_CONTAINER_DATA_TYPE;
	}
	Assertion(false, "Unhandled dynamic value node %s. Please report!", n.text);
	return 0;
}

// Tells whether data of the given kind can stand at an argument type when its value is not known
// yet. Most argument types are names, so strings are the default.
bool check_data_type(int opf, bool is_string, bool is_number)
{
	switch (opf) {
	case OPF_NUMBER:
	case OPF_POSITIVE:
		return is_number;
	// These positions take a name or a number, so neither kind can be refused before the value is
	// known.
	case OPF_AMBIGUOUS:
	case OPF_WEAPON_BANK_NUMBER:
	case OPF_GAME_SND:
	case OPF_FIREBALL:
		return true;
	default:
		return is_string;
	}
}

// Checks a value that an operator looks for in, adds to or removes from a container.
// container_type belongs to that container, not to the place the value comes from. argnum counts
// from 0, with the container's name at 0.
int check_container_value_data_type(int op_const, int argnum, ContainerType container_type, bool is_string,
                                    bool is_number)
{
	switch (op_const) {
	case OP_LIST_HAS_DATA:
	case OP_LIST_DATA_INDEX:
	case OP_MAP_HAS_DATA_ITEM:
	case OP_ADD_TO_LIST:
	case OP_REMOVE_FROM_LIST:
		return check_container_data_sexp_arg_type(container_type, is_string, is_number)
		           ? 0
		           : SEXP_CHECK_WRONG_CONTAINER_DATA_TYPE;
	case OP_MAP_HAS_KEY:
	case OP_REMOVE_FROM_MAP:
	case OP_ADD_TO_MAP: {
		Assertion(any(container_type & ContainerType::MAP),
		          "Attempt to check map SEXP with non-map container type %d. Please report!",
		          static_cast<int>(container_type));
		// For OP_ADD_TO_MAP keys and data alternate after the map's name: arguments 1, 3 and 5 are
		// keys, 2, 4 and 6 are data. The other two operators take nothing but keys.
		const bool is_key = op_const != OP_ADD_TO_MAP || (argnum % 2) == 1;
		if (is_key) {
			return check_map_container_key_sexp_arg_type(container_type, is_string, is_number)
			           ? 0
			           : SEXP_CHECK_WRONG_MAP_KEY_TYPE;
		}
		return check_container_data_sexp_arg_type(container_type, is_string, is_number)
		           ? 0
		           : SEXP_CHECK_WRONG_CONTAINER_DATA_TYPE;
	}
	default:
		Error(LOCATION, "Unhandled container value-based operator %d", op_const);
		return 0;
	}
}

// A variable's value may change during the mission, so only its type is held against the position.
// For OPF_CONTAINER_VALUE the type must suit the container named earlier in the same operator.
bool check_variable_data_type(int opf, int variable_type, int op_const, int argnum, const sexp_container* container)
{
	const bool is_string = (variable_type & SEXP_VARIABLE_STRING) != 0;
	const bool is_number = (variable_type & SEXP_VARIABLE_NUMBER) != 0;
	if (opf == OPF_CONTAINER_VALUE) {
		Assertion(container != nullptr,
		          "Attempt to check data type of null container for SEXP operator %d for variable at arg %d. Please "
		          "report!",
		          op_const, argnum);
		return container != nullptr &&
		       check_container_value_data_type(op_const, argnum, container->type, is_string, is_number) == 0;
	}
	return check_data_type(opf, is_string, is_number);
}

// Two containers meet here: container_type is the one the data is read from, container is the one
// the operator works on. Adding an item of a number list to a string list arrives with is_number
// set, and the string list refuses it.
bool check_container_data_type(int opf, ContainerType container_type, int op_const, int argnum,
                               const sexp_container* container)
{
	const bool is_string = any(container_type & ContainerType::STRING_DATA);
	const bool is_number = any(container_type & ContainerType::NUMBER_DATA);
	if (opf == OPF_CONTAINER_VALUE) {
		Assertion(container != nullptr,
		          "Attempt to check data type of null container for SEXP operator %d at arg %d. Please report!",
		          op_const, argnum);
		return container != nullptr &&
		       check_container_value_data_type(op_const, argnum, container->type, is_string, is_number) == 0;
	}
	return check_data_type(opf, is_string, is_number);
}

// Returns 0 for a vector such as "(1 2.5 3)" and -1 for anything else, null included. It parses by
// hand: a bracket, three runs of digits with at most one dot each, a bracket, and then the end of
// the text.
int verify_vector(const char* text)
{
	if (text == nullptr) {
		return -1;
	}
	const size_t len = strlen(text);
	// Most texts that come here are names, and this turns them away before the parse. It also
	// makes sure there are two characters or more to read.
	if (len < 2 || text[0] != '(' || text[len - 1] != ')') {
		return -1;
	}
	const char* p = text;
	// At most one blank is stepped over at each place. In "(1  2 3)" the second blank is still
	// there when the next number is read, so no digit is found and the text is refused.
	auto skip_one_blank = [&p] {
		if (*p == ' ' || *p == '\t') {
			++p;
		}
	};
	skip_one_blank();
	if (*p++ != '(') {
		return -1;
	}
	for (int i = 0; i < 3; ++i) {
		skip_one_blank();
		int digits = 0, dots = 0;
		for (; isdigit(static_cast<unsigned char>(*p)) || *p == '.'; ++p) {
			if (*p == '.') {
				++dots;
			} else {
				++digits;
			}
		}
		if (digits + dots == 0 || dots > 1) {
			return -1;
		}
	}
	skip_one_blank();
	// A fourth number fails here, since its first digit stands where the closing bracket must be.
	if (*p++ != ')') {
		return -1;
	}
	skip_one_blank();
	// The first test only looked at the last character. "(1 2 3)(4)" passes that one and the three
	// numbers, and is refused here because text follows the closing bracket.
	return *p == '\0' ? 0 : -1;
}

// A leading '#' marks a sender that is not a ship or wing of the mission, so OPF_WHO_FROM takes it
// without a lookup.
bool is_special_sender(const char* text)
{
	return text != nullptr && text[0] == '#';
}

// Finds the heads of all formulas by elimination: it marks each node that another one reaches
// through first or rest, then collects the used nodes without a mark. The result is in ascending
// node order.
TQX_vector<int> sexp_top_level_nodes()
{
	const int size = static_cast<int>(Sexp_nodes.size());
	TQX_vector<char> referenced(static_cast<size_t>(size), 0);
	for (int i = 0; i < size; ++i) {
		const sexp_node& n = Sexp_nodes[i];
		// The links of a free node must not count, or stale values in them could hide a real head.
		if (n.type == SEXP_NOT_USED) {
			continue;
		}
		// The range test keeps a bad link from writing outside the marks, and a node that links to
		// itself does not count as referenced by another.
		if (n.first >= 0 && n.first < size && n.first != i) {
			referenced[n.first] = 1;
		}
		if (n.rest >= 0 && n.rest < size && n.rest != i) {
			referenced[n.rest] = 1;
		}
	}
	TQX_vector<int> tops;
	for (int i = 0; i < size; ++i) {
		if (Sexp_nodes[i].type != SEXP_NOT_USED && !referenced[i]) {
			tops.push_back(i);
		}
	}
	return tops;
}

namespace {

// State of the check of one operator's arguments.
struct operator_check {
	int op_node;
	int op_index;
	// Stays 0 when the operator is unknown, and check_sexp_syntax stops on that before it looks at
	// the arguments.
	int op_const;
	int recursive;
	// Belongs to the caller and may be null, so writes go through set_bad and reads need a null
	// test.
	int* bad_node;
	int deferred_error = 0;
	int deferred_bad_node = -1;
	int value_type = OPR_NONE; // the value type of the argument in hand
	const sexp_container* container = nullptr; // remembered for later value arguments

	// Keeps the first recoverable error and drops later ones. The node is stored beside the code
	// because *bad_node moves on with each further argument.
	void defer(int error, int node)
	{
		if (deferred_error == 0) {
			deferred_error = error;
			deferred_bad_node = node;
		}
	}
	// It is const although it reports a node, since it writes through the pointer and not to the
	// struct. That lets the checks that take a const operator_check use it.
	void set_bad(int node) const
	{
		if (bad_node != nullptr) {
			*bad_node = node;
		}
	}
	// Needs a valid op_index, so it may only be called after check_sexp_syntax has accepted the
	// operator.
	const char* op_name() const { return Operators[op_index].text.c_str(); }
};

bool text_in(const char* text, std::initializer_list<const char*> names)
{
	for (const char* name : names) {
		if (!stricmp(text, name)) {
			return true;
		}
	}
	return false;
}

bool is_int_text(const char* text)
{
	return can_construe_as_integer(text);
}

bool names_wing(const char* text)
{
	return text != nullptr && wing_lookup(text) >= 0;
}

// The registry knows every ship of the mission, also those still to arrive.
bool names_ship(int node)
{
	return eval_ship(node) >= 0 || ship_registry_get(CTEXT(node)) != nullptr;
}

// Names from tables that have not landed yet (medals, intel entries, HUD gauges, traitor
// overrides) are accepted as written until their owners can answer.
bool pending_table_name(const char* text)
{
	return text != nullptr;
}

// Persona names must match in case, unlike the names that go through text_in.
bool names_persona(const char* text)
{
	return std::any_of(Personas.begin(), Personas.end(), [&](const Persona& p) { return !strcmp(p.name, text); });
}

// The old gauge names "flash-hud-gauge" also takes, spelling slips included: missions use them so.
bool is_legacy_gauge_name(const char* text)
{
	static const char* const Names[] = {
	    "LEAD_INDICATOR", "ORIENTATION_TEE", "HOSTILE_TRIANGLE", "TARGET_TRIANGLE", "MISSION_TIME",
	    "RETICLE_CIRCLE", "THROTTLE_GAUGE", "RADAR", "TARGET_MONITOR", "CENTER_RETICLE",
	    "TARGET_MONITOR_EXTRA_DATA", "TARGET_SHIELD_ICON", "PLAYER_SHIELD_ICON", "ETS_GAUGE", "AUTO_TARGET",
	    "AUTO_SPEED", "WEAPONS_GAUGE", "ESCORT_VIEW", "DIRECTIVES_VIEW", "THREAT_GAUGE", "AFTERBURNER_ENERGY",
	    "WEAPONS_ENERGY", "WEAPON_LINKING_GAUGE", "TARGER_MINI_ICON", "OFFSCREEN_INDICATOR", "TALKING_HEAD",
	    "DAMAGE_GAUGE", "MESSAGE_LINES", "MISSILE_WARNING_ARROW", "CMEASURE_GAUGE", "OBJECTIVES_NOTIFY_GAUGE",
	    "WINGMEN_STATUS", "OFFSCREEN RANGE", "KILLS GAUGE", "ATTACKING TARGET COUNT", "TEXT FLASH", "MESSAGE BOX",
	    "SUPPORT GUAGE", "LAG GUAGE",
	};
	for (const char* name : Names) {
		if (!stricmp(name, text)) {
			return true;
		}
	}
	return false;
}

bool names_waypoint_or_vector(const char* text)
{
	return find_matching_waypoint(text) != nullptr || verify_vector(text) == 0;
}

// Counts instead of stopping at the first match, because check_goal_or_event treats no match, one
// match and several matches differently.
int count_named(const char* text, bool goals)
{
	int count = 0;
	if (goals) {
		for (const auto& goal : Mission_goals) {
			count += !stricmp(goal.name.c_str(), text) ? 1 : 0;
		}
	} else {
		for (const auto& event : Mission_events) {
			count += !stricmp(event.name.c_str(), text) ? 1 : 0;
		}
	}
	return count;
}

// The argument node, counted from 1, or -1.
int nth_argument(int op_node, int n)
{
	// The operator's rest link is argument 1, so n - 1 steps lead to argument n. A list that is
	// too short ends the loop with a negative node, which the callers test for.
	int arg = Sexp_nodes[op_node].rest;
	for (int i = 1; i < n && arg >= 0; ++i) {
		arg = Sexp_nodes[arg].rest;
	}
	return arg;
}

// The argument that names the ship a subsystem argument at argnum (from 0) belongs to.
int subsystem_ship_node(const operator_check& c, int argnum)
{
	int ship_arg;
	switch (c.op_const) {
	case OP_DISTANCE_CENTER_TO_SUBSYSTEM:
	case OP_CAP_SUBSYS_CARGO_KNOWN_DELAY:
	case OP_IS_CARGO:
	case OP_IS_AI_CLASS:
	case OP_IS_IN_TURRET_FOV:
	case OP_DISTANCE_BBOX_TO_SUBSYSTEM:
	case OP_SET_CARGO:
	case OP_CHANGE_AI_CLASS:
	case OP_SHIP_SUBSYS_GUARDIAN_THRESHOLD:
	case OP_TURRET_SET_FORCED_TARGET:
	case OP_MISSILE_LOCKED:
		ship_arg = 2;
		break;
	case OP_FIRE_BEAM:
	case OP_TURRET_SET_FORCED_SUBSYS_TARGET:
		// The two operators name two ships, each followed by a subsystem. The subsystem at argnum
		// 1 belongs to the ship in argument 1, the one at argnum 3 to the ship in argument 3.
		// argnum counts from 0, ship_arg from 1.
		ship_arg = argnum == 1 ? 1 : 3;
		break;
	case OP_BEAM_CREATE:
		ship_arg = 7;
		break;
	case OP_QUERY_ORDERS:
		ship_arg = 4;
		break;
	case OP_WEAPON_CREATE:
		ship_arg = 9;
		break;
	default:
		// Operators from this id on are defined by scripts, so their parent argument has to be
		// asked for by name and position.
		if (c.op_const >= First_available_operator_id) {
			const int r = get_dynamic_parameter_index(Operators[c.op_index].text, argnum);
			if (r < 0) {
				error_display(1,
				              "Expected to find a dynamic lua parent parameter for node %i in operator %s but found "
				              "nothing!",
				              argnum, c.op_name());
				return c.op_node;
			}
			// The parameter index counts from 0 while nth_argument counts from 1: a parent at
			// index 2 is argument 3.
			ship_arg = r + 1;
		} else {
			ship_arg = 1;
		}
		break;
	}
	return nth_argument(c.op_node, ship_arg);
}

// Ships and wings fit each of the six argument types that come here. What else is allowed depends
// on opf, and the switch at the end tries waypoints and vectors for the point types or picks the
// error code of the type.
int check_ship_or_wing(int a, int opf)
{
	const char* text = CTEXT(a);
	if (opf == OPF_ORDER_RECIPIENT && !strcmp(text, "<all fighters>")) {
		return 0;
	}
	if (names_ship(a) || names_wing(text)) {
		return 0;
	}
	if (opf == OPF_SHIP_WING_POINT_OR_NONE && !stricmp(text, "<none>")) {
		return 0;
	}
	if (opf == OPF_SHIP_WING_WHOLETEAM && iff_lookup(text) >= 0) {
		return 0;
	}
	if (opf == OPF_SHIP_WING_SHIPONTEAM_POINT && sexp_determine_team(text) >= 0) {
		return 0;
	}
	// Reached when the text is no ship, wing or special name of this type, so only the point types
	// still have a way to succeed.
	switch (opf) {
	case OPF_SHIP_WING_SHIPONTEAM_POINT:
		return names_waypoint_or_vector(text) ? 0 : SEXP_CHECK_INVALID_SHIP_WING_SHIPONTEAM_POINT;
	case OPF_SHIP_WING_POINT:
	case OPF_SHIP_WING_POINT_OR_NONE:
		return names_waypoint_or_vector(text) ? 0 : SEXP_CHECK_INVALID_SHIP_WING_POINT;
	case OPF_ORDER_RECIPIENT:
		return SEXP_CHECK_INVALID_ORDER_RECIPIENT;
	case OPF_SHIP_WING_WHOLETEAM:
		return SEXP_CHECK_INVALID_SHIP_WING_WHOLETEAM;
	default:
		return SEXP_CHECK_INVALID_SHIP_WING;
	}
}

// A subsystem name means something only together with its ship, so the ship argument of the same
// operator is found first and the name is then looked for in that ship's class. Texts that need no
// ship are accepted before that.
int check_subsystem(const operator_check& c, int a, int opf, int argnum)
{
	const char* text = CTEXT(a);
	if (opf == OPF_SUBSYSTEM_OR_NONE && !stricmp(text, "<none>")) {
		return 0;
	}
	if (opf == OPF_SUBSYS_OR_GENERIC && get_generic_subsys(text) != 0) {
		return 0;
	}
	const int ship_node = subsystem_ship_node(c, argnum);
	if (ship_node < 0) {
		Warning(LOCATION, "Could not find ship node for operator %s!", c.op_name());
		return SEXP_CHECK_INVALID_SHIP;
	}
	// The ship is not known until the formula runs, so the subsystem name cannot be checked. Only
	// the type of the ship argument is tested.
	if (is_node_value_dynamic(ship_node)) {
		return check_dynamic_value_node_type(ship_node, true, false);
	}
	const int shipnum = eval_ship(ship_node);
	if (shipnum < 0) {
		const char* ship_text = CTEXT(ship_node);
		if (opf == OPF_SUBSYSTEM_OR_NONE &&
		    (names_wing(ship_text) || find_matching_waypoint(ship_text) != nullptr || !stricmp(ship_text, "<none>"))) {
			return 0;
		}
		// The fault lies in the ship argument, so the reported node moves there from the subsystem
		// in hand.
		c.set_bad(ship_node);
		return SEXP_CHECK_INVALID_SHIP;
	}
	// These operators also act on the hull as if it were a subsystem. It is in no class's
	// subsystem list, so the loop below would refuse it.
	if ((c.op_const == OP_SABOTAGE_SUBSYSTEM || c.op_const == OP_REPAIR_SUBSYSTEM ||
	     c.op_const == OP_SET_SUBSYSTEM_STRENGTH || c.op_const == OP_SET_ARMOR_TYPE || c.op_const == OP_FIRE_BEAM) &&
	    text_in(text, {"Hull", "Simulated Hull"})) {
		return 0;
	}
	if (c.op_const == OP_SET_ARMOR_TYPE && !stricmp(text, "Shields")) {
		return 0;
	}
	// The class's list is searched, not the ship's own subsystems. An index out of range leaves
	// nothing to search and ends in SEXP_CHECK_INVALID_SUBSYS.
	const int sip_index = Ships[shipnum].ship_info_index;
	if (sip_index >= 0 && sip_index < static_cast<int>(Ship_info.size())) {
		for (const auto& subsystem : Ship_info[sip_index].subsystems) {
			if (!subsystem_stricmp(subsystem.subobj_name, text)) {
				return 0;
			}
		}
	}
	return SEXP_CHECK_INVALID_SUBSYS;
}

int check_animation_name(const operator_check& c, int a)
{
	(void)a;
	// The animation operators have their ship in argument 1, so unlike subsystems they need no
	// table of positions.
	const int ship_node = nth_argument(c.op_node, 1);
	if (ship_node < 0) {
		return SEXP_CHECK_INVALID_SHIP;
	}
	if (is_node_value_dynamic(ship_node)) {
		return check_dynamic_value_node_type(ship_node, true, false);
	}
	if (eval_ship(ship_node) < 0) {
		c.set_bad(ship_node);
		return SEXP_CHECK_INVALID_SHIP;
	}
	// The ship classes keep no animation sets yet; the names are checked once they do.
	return 0;
}

// Names are compared with the goals or events of this mission. A name used more than once gives a
// recoverable code, an unknown name a fatal one.
int check_goal_or_event(const operator_check& c, int a, bool goal)
{
	// The previous-mission queries name goals of another mission, which are not in Mission_goals,
	// so those names pass unchecked. The events below are treated alike.
	if (goal && (c.op_const == OP_IS_PREVIOUS_GOAL_TRUE || c.op_const == OP_IS_PREVIOUS_GOAL_FALSE ||
	             c.op_const == OP_IS_PREVIOUS_GOAL_INCOMPLETE)) {
		return 0;
	}
	if (!goal && (c.op_const == OP_IS_PREVIOUS_EVENT_TRUE || c.op_const == OP_IS_PREVIOUS_EVENT_FALSE ||
	              c.op_const == OP_IS_PREVIOUS_EVENT_INCOMPLETE)) {
		return 0;
	}
	const int count = count_named(CTEXT(a), goal);
	if (count == 0) {
		return goal ? SEXP_CHECK_INVALID_GOAL_NAME : SEXP_CHECK_INVALID_EVENT_NAME;
	}
	if (count > 1) {
		return goal ? SEXP_CHECK_AMBIGUOUS_GOAL_NAME : SEXP_CHECK_AMBIGUOUS_EVENT_NAME;
	}
	return 0;
}

// The operators in the first group need a number variable and those in the second a string
// variable. With any other operator it is enough that the variable exists.
int check_variable_name(const operator_check& c, int a)
{
	const int var = sexp_get_variable_index(a);
	if (var < 0) {
		return SEXP_CHECK_INVALID_VARIABLE;
	}
	int wanted = 0;
	switch (c.op_const) {
	case OP_PLAY_SOUND_FROM_FILE:
	case OP_CLOSE_SOUND_FROM_FILE:
	case OP_PAUSE_SOUND_FROM_FILE:
	case OP_ADD_BACKGROUND_BITMAP:
	case OP_ADD_SUN_BITMAP:
	case OP_ADD_BACKGROUND_BITMAP_NEW:
	case OP_ADD_SUN_BITMAP_NEW:
		wanted = SEXP_VARIABLE_NUMBER;
		break;
	case OP_SCRIPT_EVAL_STRING:
	case OP_STRING_CONCATENATE:
	case OP_INT_TO_STRING:
	case OP_STRING_GET_SUBSTRING:
	case OP_STRING_SET_SUBSTRING:
	case OP_STRING_CONCATENATE_BLOCK:
		wanted = SEXP_VARIABLE_STRING;
		break;
	default:
		return 0;
	}
	return (Sexp_variables[var].type & wanted) ? 0 : SEXP_CHECK_INVALID_VARIABLE_TYPE;
}

// Accepts only a node already marked as a container name, not a plain string with the same text.
// OPF_CONTAINER_NAME takes lists and maps alike.
int check_container_name(operator_check& c, int a, int opf)
{
	if (Sexp_nodes[a].subtype != SEXP_ATOM_CONTAINER_NAME) {
		return SEXP_CHECK_TYPE_MISMATCH;
	}
	const sexp_container* container = get_sexp_container(Sexp_nodes[a].text);
	if (container == nullptr) {
		Warning(LOCATION, "Attempt to use unknown container %s. Please report!", Sexp_nodes[a].text);
		return SEXP_CHECK_TYPE_MISMATCH;
	}
	if ((opf == OPF_LIST_CONTAINER_NAME && !container->is_list()) ||
	    (opf == OPF_MAP_CONTAINER_NAME && !container->is_map())) {
		return SEXP_CHECK_WRONG_CONTAINER_TYPE;
	}
	// Kept for the OPF_CONTAINER_VALUE arguments that follow, which take their allowed type from
	// it. This is why the name has to come before the values in an operator's arguments.
	c.container = container;
	return 0;
}

// Argument types whose text is any string, not looked up.
bool is_free_string_type(int opf)
{
	switch (opf) {
	case OPF_MESSAGE:
	case OPF_PRIORITY:
	case OPF_MISSION_NAME:
	case OPF_DOCKER_POINT:
	case OPF_DOCKEE_POINT:
	case OPF_KEYPRESS:
	case OPF_AI_ORDER:
	case OPF_CARGO:
	case OPF_STRING:
	case OPF_MESSAGE_OR_STRING:
	case OPF_NAV_POINT:
	case OPF_LANGUAGE:
	case OPF_NEBULA_STORM_TYPE:
	case OPF_NEBULA_POOF:
	case OPF_POST_EFFECT:
	case OPF_NEBULA_PATTERN:
		return true;
	default:
		return false;
	}
}

// The table lookup of one argument (the argument type table).
int check_argument(operator_check& c, int a, int opf, int argnum)
{
	const sexp_node& n = Sexp_nodes[a];
	const bool is_string_atom = n.subtype == SEXP_ATOM_STRING;
	const char* text = CTEXT(a);
	// Gives a wrong atom type precedence over a failed lookup. The lookup itself is an argument of
	// the call, so it has already run by the time the atom type is tested.
	auto string_atom = [&](bool accepted, int error) {
		if (!is_string_atom) {
			return static_cast<int>(SEXP_CHECK_TYPE_MISMATCH);
		}
		return accepted ? 0 : error;
	};

	if (is_free_string_type(opf)) {
		return string_atom(true, 0);
	}
	// Ids from here on belong to the dynamic enums. Any string passes for a known enum, without a
	// look at its entries.
	if (opf >= First_available_opf_id) {
		if (opf - First_available_opf_id < static_cast<int>(Dynamic_enums.size())) {
			return string_atom(true, 0);
		}
		Error(LOCATION, "Unhandled argument format");
		return SEXP_CHECK_UNKNOWN_TYPE;
	}

	switch (opf) {
	case OPF_NULL:
		return c.value_type == OPR_NULL ? 0 : SEXP_CHECK_TYPE_MISMATCH;
	case OPF_BOOL:
		return c.value_type == OPR_BOOL ? 0 : SEXP_CHECK_TYPE_MISMATCH;
	case OPF_NUMBER:
		return (c.value_type == OPR_NUMBER || c.value_type == OPR_POSITIVE) ? 0 : SEXP_CHECK_TYPE_MISMATCH;
	case OPF_POSITIVE:
		if (c.value_type == OPR_POSITIVE) {
			return 0;
		}
		// For a literal "-5" the value type is OPR_NUMBER and the text starts with '-', which is
		// refused. An operator that returns OPR_NUMBER is accepted, since its sign is not known
		// before it runs.
		if (c.value_type == OPR_NUMBER) {
			return (n.subtype == SEXP_ATOM_NUMBER && n.text[0] == '-') ? SEXP_CHECK_NEGATIVE_NUM : 0;
		}
		return SEXP_CHECK_TYPE_MISMATCH;
	case OPF_FLEXIBLE_ARGUMENT:
		return c.value_type == OPR_FLEXIBLE_ARGUMENT ? 0 : SEXP_CHECK_TYPE_MISMATCH;
	case OPF_AI_GOAL: {
		// The value type of an atom is the one the previous argument left; only a goal formula has
		// a goal to check.
		if (c.value_type != OPR_AI_GOAL || n.subtype != SEXP_ATOM_LIST) {
			return SEXP_CHECK_TYPE_MISMATCH;
		}
		// This call does not depend on c.recursive, so the goal inside is checked even when the
		// walk itself stays on one level.
		const int z = check_sexp_syntax(n.first, OPR_AI_GOAL, c.recursive, c.bad_node, GENERAL);
		if (z != 0) {
			if (!sexp_recoverable_error(z)) {
				return z;
			}
			// The inner check has left its own culprit in *bad_node, and it must be saved now,
			// before the next argument overwrites it.
			c.defer(z, c.bad_node != nullptr ? *c.bad_node : -1);
		}
		return 0;
	}
	case OPF_ANYTHING:
		return n.subtype == SEXP_ATOM_CONTAINER_NAME ? SEXP_CHECK_TYPE_MISMATCH : 0;
	case OPF_AMBIGUOUS:
		return 0;

	// The argument types that older tables leave without a row of their own: a prop class is
	// looked up like the other classes, and the unused trailing positions take any atom.
	case OPF_PROP_CLASS_NAME:
		// Until the prop table is read no class is known; a name is then taken on trust.
		return string_atom(Prop_info.empty() || prop_info_lookup(text) >= 0, SEXP_CHECK_INVALID_PROP);
	case OPF_NONE:
	case OPF_UNUSED:
	case OPF_CHILD_LUA_ENUM:
		return n.subtype == SEXP_ATOM_CONTAINER_NAME ? SEXP_CHECK_TYPE_MISMATCH : 0;

	case OPF_SHIP:
		return string_atom(names_ship(a), SEXP_CHECK_INVALID_SHIP);
	// Needs a ship that eval_ship finds, because the player mark is on its object. A ship known
	// only to the registry is refused, although OPF_SHIP takes it.
	case OPF_SHIP_NOT_PLAYER: {
		if (!is_string_atom) {
			return SEXP_CHECK_TYPE_MISMATCH;
		}
		const int shipnum = eval_ship(a);
		if (shipnum < 0) {
			return SEXP_CHECK_INVALID_SHIP;
		}
		const int objnum = Ships[shipnum].objnum;
		if (objnum >= 0 && Objects[objnum].flags[Object::Object_Flags::Player_ship]) {
			return SEXP_CHECK_INVALID_SHIP;
		}
		return 0;
	}
	case OPF_SHIP_OR_NONE:
		return string_atom(!stricmp(text, "<none>") || names_ship(a), SEXP_CHECK_INVALID_SHIP);
	case OPF_SHIP_POINT:
		return string_atom(names_ship(a) || names_waypoint_or_vector(text), SEXP_CHECK_INVALID_SHIP_POINT);
	case OPF_PROP:
		return string_atom(eval_prop(a) != nullptr, SEXP_CHECK_INVALID_PROP);
	case OPF_WING:
		return string_atom(names_wing(text), SEXP_CHECK_INVALID_WING);
	case OPF_SHIP_PROP:
		return string_atom(names_ship(a) || eval_prop(a) != nullptr, SEXP_CHECK_INVALID_SHIP_PROP);
	case OPF_SHIP_WING:
	case OPF_SHIP_WING_WHOLETEAM:
	case OPF_SHIP_WING_SHIPONTEAM_POINT:
	case OPF_SHIP_WING_POINT:
	case OPF_SHIP_WING_POINT_OR_NONE:
	case OPF_ORDER_RECIPIENT:
		return is_string_atom ? check_ship_or_wing(a, opf) : SEXP_CHECK_TYPE_MISMATCH;
	case OPF_SUBSYSTEM:
	case OPF_AWACS_SUBSYSTEM:
	case OPF_ROTATING_SUBSYSTEM:
	case OPF_TRANSLATING_SUBSYSTEM:
	case OPF_SUBSYSTEM_OR_NONE:
	case OPF_SUBSYS_OR_GENERIC:
		return is_string_atom ? check_subsystem(c, a, opf, argnum) : SEXP_CHECK_TYPE_MISMATCH;
	case OPF_POINT:
		return string_atom(names_waypoint_or_vector(text), SEXP_CHECK_INVALID_POINT);
	case OPF_WAYPOINT_PATH:
		return find_matching_waypoint_list(text) != nullptr ? 0 : SEXP_CHECK_TYPE_MISMATCH;
	case OPF_IFF:
		return string_atom(iff_lookup(text) >= 0, SEXP_CHECK_INVALID_IFF);
	case OPF_AI_CLASS: {
		bool found = false;
		for (const auto& name : Ai_class_names) {
			found = found || !stricmp(name.c_str(), text);
		}
		return string_atom(found, SEXP_CHECK_INVALID_AI_CLASS);
	}
	case OPF_SUPPORT_SHIP_CLASS: {
		bool found = text_in(text, {"<species support ship class>", "<any support ship class>"});
		for (const auto& sip : Ship_info) {
			found = found || (!stricmp(sip.name, text) && sip.flags[Ship::Info_Flags::Support]);
		}
		return string_atom(found, SEXP_CHECK_INVALID_SUPPORT_SHIP_CLASS);
	}
	case OPF_ARRIVAL_LOCATION:
		return string_atom(text_in(text, {"Hyperspace", "Near Ship", "In front of ship", "In back of ship",
		                                  "Above ship", "Below ship", "To left of ship", "To right of ship",
		                                  "Docking Bay"}),
		                   SEXP_CHECK_INVALID_ARRIVAL_LOCATION);
	case OPF_DEPARTURE_LOCATION:
		return string_atom(text_in(text, {"Hyperspace", "Docking Bay"}), SEXP_CHECK_INVALID_DEPARTURE_LOCATION);
	case OPF_ARRIVAL_ANCHOR_ALL: {
		// Special anchors read "<any TEAM>" or "<any TEAM player>".
		bool special = false;
		if (!strnicmp(text, "<any ", 5) && text[strlen(text) - 1] == '>') {
			// For "<any Friendly player>" with its 21 characters, 15 are taken from position 5,
			// giving "Friendly player". Cutting the last 7 leaves "Friendly" for iff_lookup. The
			// prefix ends in a blank, so a text that also ends in '>' has at least 6 characters
			// and the length cannot go negative.
			TQX_string team(text + 5, strlen(text) - 6);
			if (team.size() > 7 && !stricmp(team.c_str() + team.size() - 7, " player")) {
				team.resize(team.size() - 7);
			}
			special = iff_lookup(team.c_str()) >= 0;
		}
		return string_atom(special || names_ship(a), SEXP_CHECK_INVALID_ARRIVAL_ANCHOR_ALL);
	}
	case OPF_SHIP_WITH_BAY: {
		if (!is_string_atom) {
			return SEXP_CHECK_TYPE_MISMATCH;
		}
		if (!stricmp(text, "<no anchor>")) {
			return 0;
		}
		const int shipnum = eval_ship(a);
		if (shipnum < 0) {
			return SEXP_CHECK_INVALID_SHIP;
		}
		const int sip_index = Ships[shipnum].ship_info_index;
		// The model is asked about a hangar bay only when the class index is valid; otherwise the
		// ship passes.
		if (sip_index >= 0 && sip_index < static_cast<int>(Ship_info.size()) &&
		    !model_has_hangar_bay(Ship_info[sip_index].model_num)) {
			return SEXP_CHECK_INVALID_SHIP_WITH_BAY;
		}
		return 0;
	}
	// With Cmdline_vantor_no_music set any name is accepted, since the lookup is not reached.
	case OPF_SOUNDTRACK_NAME:
		return string_atom(!stricmp(text, "<No Music>") || Cmdline_vantor_no_music ||
		                       event_music_get_soundtrack_index(text) >= 0,
		                   SEXP_CHECK_INVALID_SOUNDTRACK_NAME);
	case OPF_SSM_CLASS:
		return string_atom(ssm_info_lookup(text) >= 0, SEXP_CHECK_INVALID_SSM_CLASS);
	case OPF_WHO_FROM:
		return string_atom(is_special_sender(text) || text_in(text, {"<any wingman>", "<none>"}) || names_ship(a) ||
		                       names_wing(text),
		                   SEXP_CHECK_INVALID_MSG_SOURCE);
	case OPF_GOAL_NAME:
	case OPF_EVENT_NAME:
		return is_string_atom ? check_goal_or_event(c, a, opf == OPF_GOAL_NAME) : SEXP_CHECK_TYPE_MISMATCH;
	case OPF_SHIP_TYPE:
		return string_atom(ship_type_name_lookup(text) >= 0 || (Fighter_bomber_valid && !stricmp(text, "fighter/bomber")),
		                   SEXP_CHECK_INVALID_SHIP_TYPE);
	case OPF_SKILL_LEVEL: {
		bool found = false;
		for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
			found = found || !stricmp(text, Skill_level_names(i, 0));
		}
		return string_atom(found, SEXP_CHECK_INVALID_SKILL_LEVEL);
	}
	case OPF_MEDAL_NAME:
		return string_atom(pending_table_name(text), SEXP_CHECK_INVALID_MEDAL_NAME);
	case OPF_WEAPON_NAME:
		return string_atom(weapon_info_lookup(text) >= 0, SEXP_CHECK_INVALID_WEAPON_NAME);
	// The lookup result is tested before it indexes Weapon_info, so an unknown weapon and one that
	// is not huge end in the same code.
	case OPF_HUGE_WEAPON: {
		const int w = weapon_info_lookup(text);
		return string_atom(w >= 0 && Weapon_info[w].wi_flags[Weapon::Info_Flags::Huge],
		                   SEXP_CHECK_INVALID_WEAPON_NAME);
	}
	case OPF_SHIP_CLASS_NAME:
		return string_atom(ship_info_lookup(text) >= 0, SEXP_CHECK_INVALID_SHIP_CLASS_NAME);
	case OPF_CUSTOM_HUD_GAUGE:
		return string_atom(hud_get_custom_gauge(text, true) != nullptr, SEXP_CHECK_INVALID_CUSTOM_HUD_GAUGE);
	case OPF_ANY_HUD_GAUGE:
		return string_atom(hud_get_gauge(text, true) != nullptr, SEXP_CHECK_INVALID_ANY_HUD_GAUGE);
	// The legacy names are an extra for OP_FLASH_HUD_GAUGE alone; other operators with this
	// argument type must use a name that hud_gauge_type_lookup knows.
	case OPF_BUILTIN_HUD_GAUGE:
		return string_atom(hud_gauge_type_lookup(text) >= 0 ||
		                       (c.op_const == OP_FLASH_HUD_GAUGE && is_legacy_gauge_name(text)),
		                   SEXP_CHECK_INVALID_BUILTIN_HUD_GAUGE);
	case OPF_JUMP_NODE_NAME:
		return string_atom(jumpnode_get_by_name(text) != nullptr, SEXP_CHECK_INVALID_JUMP_NODE);
	case OPF_VARIABLE_NAME:
		return check_variable_name(c, a);
	case OPF_INTEL_NAME:
		return string_atom(pending_table_name(text), SEXP_CHECK_INVALID_INTEL_NAME);
	// A model name must contain ".qmf" and be a bare file name, while "default" and "none" go
	// through as they are.
	case OPF_SKYBOX_MODEL_NAME:
		return string_atom(text_in(text, {"default", "none"}) || (strstr(text, ".qmf") != nullptr && sexp_is_bare_file_name(text)),
		                   SEXP_CHECK_INVALID_SKYBOX_NAME);
	case OPF_BACKGROUND_BITMAP:
	case OPF_SUN_BITMAP:
		return string_atom(sexp_is_bare_file_name(text), SEXP_CHECK_TYPE_MISMATCH);
	case OPF_SKYBOX_FLAGS:
		return string_atom(text_in(text, {"force-clamp", "add-lighting", "no-transparency", "add-zbuffer",
		                                  "add-culling", "no-glowmaps"}),
		                   SEXP_CHECK_INVALID_SKYBOX_FLAG);
	case OPF_TURRET_TARGET_ORDER:
		return string_atom(text_in(text, {"Bombs", "Ships", "Asteroids"}), SEXP_CHECK_INVALID_TURRET_TARGET_ORDER);
	case OPF_TURRET_TYPE:
		return string_atom(text_in(text, {"Beam", "Flak", "Laser", "Missile"}), SEXP_CHECK_INVALID_TURRET_TYPE);
	case OPF_PERSONA:
		return string_atom(names_persona(text), SEXP_CHECK_INVALID_PERSONA_NAME);
	case OPF_SUBSYSTEM_TYPE:
		return text_in(text, {"None", "Engines", "Turrets", "Radar", "Navigation", "Communications", "Weapons",
		                      "Sensors", "Solar panels", "Gas collection", "Activation", "Unknown"})
		           ? 0
		           : SEXP_CHECK_INVALID_SUBSYS_TYPE;
	case OPF_TARGET_PRIORITIES: {
		bool found = false;
		for (const auto& group : Ai_tp_list) {
			found = found || !stricmp(group.name, text);
		}
		return string_atom(found, SEXP_CHECK_INVALID_TARGET_PRIORITIES);
	}
	case OPF_ARMOR_TYPE: {
		bool found = !stricmp(text, "<none>");
		for (const auto& armor : Armor_types) {
			found = found || armor.IsName(text);
		}
		return string_atom(found, SEXP_CHECK_INVALID_ARMOR_TYPE);
	}
	case OPF_DAMAGE_TYPE: {
		bool found = !stricmp(text, "<none>");
		for (const auto& damage : Damage_types) {
			found = found || !stricmp(damage.name, text);
		}
		return string_atom(found, SEXP_CHECK_INVALID_DAMAGE_TYPE);
	}
	case OPF_FONT:
		return string_atom(font::FontManager::getFont(text) != nullptr, SEXP_CHECK_INVALID_FONT);
	case OPF_HUD_ELEMENT:
		return string_atom(!strcmp(text, "warpout"), SEXP_CHECK_INVALID_HUD_ELEMENT);
	case OPF_SOUND_ENVIRONMENT:
		return string_atom(!stricmp(text, "<none>") || ds_eax_get_preset_id(text) >= 0,
		                   SEXP_CHECK_INVALID_SOUND_ENVIRONMENT);
	case OPF_SOUND_ENVIRONMENT_OPTION:
		return string_atom(sexp_sound_environment_option_lookup(text) >= 0,
		                   SEXP_CHECK_INVALID_SOUND_ENVIRONMENT_OPTION);
	case OPF_EXPLOSION_OPTION:
		return string_atom(sexp_explosion_option_lookup(text) >= 0, SEXP_CHECK_INVALID_EXPLOSION_OPTION);
	case OPF_AUDIO_VOLUME_OPTION:
		return string_atom(audio_volume_option_lookup(text) >= 0, SEXP_CHECK_INVALID_AUDIO_VOLUME_OPTION);
	case OPF_WEAPON_BANK_NUMBER:
		return string_atom(!stricmp(text, "<all weapon banks>") || atoi(text) < 4, SEXP_CHECK_NUM_RANGE_INVALID);
	case OPF_SHIP_EFFECT:
		return string_atom(get_effect_from_name(text) >= 0, SEXP_CHECK_INVALID_SHIP_EFFECT);
	case OPF_ANIMATION_TYPE:
		return string_atom(animation::anim_match_type(text) != animation::ModelAnimationTriggerType::None,
		                   SEXP_CHECK_INVALID_ANIMATION_TYPE);
	case OPF_ANIMATION_NAME:
		return is_string_atom ? check_animation_name(c, a) : SEXP_CHECK_TYPE_MISMATCH;
	case OPF_MISSION_MOOD:
		return string_atom(std::find(Builtin_moods.begin(), Builtin_moods.end(), text) != Builtin_moods.end(),
		                   SEXP_CHECK_INVALID_MISSION_MOOD);
	case OPF_SHIP_FLAG: {
		// NUM_VALUES stands for not found. sexp_check_flag_arrays fills in whichever of the four
		// it recognises, and one hit is enough, because a flag name may belong to only one of the
		// kinds.
		Object::Object_Flags o = Object::Object_Flags::NUM_VALUES;
		Ship::Ship_Flags s = Ship::Ship_Flags::NUM_VALUES;
		Mission::Parse_Object_Flags p = Mission::Parse_Object_Flags::NUM_VALUES;
		AI::AI_Flags a = AI::AI_Flags::NUM_VALUES;
		sexp_check_flag_arrays(text, o, s, p, a);
		const bool known = o != Object::Object_Flags::NUM_VALUES || s != Ship::Ship_Flags::NUM_VALUES ||
		                   p != Mission::Parse_Object_Flags::NUM_VALUES || a != AI::AI_Flags::NUM_VALUES;
		return known ? 0 : SEXP_CHECK_INVALID_SHIP_FLAG;
	}
	case OPF_WING_FLAG: {
		Ship::Wing_Flags w = Ship::Wing_Flags::NUM_VALUES;
		return sexp_check_flag_array(text, w) ? 0 : SEXP_CHECK_INVALID_WING_FLAG;
	}
	case OPF_TEAM_COLOR:
		return string_atom(!stricmp(text, "none") || Team_Colors.count(text) > 0, SEXP_CHECK_INVALID_TEAM_COLOR);
	case OPF_GAME_SND:
		if (n.subtype == SEXP_ATOM_NUMBER) {
			const int v = atoi(text);
			return (v == -1 || gamesnd_get_by_tbl_index(v).isValid()) ? 0 : SEXP_CHECK_INVALID_GAME_SND;
		}
		if (is_string_atom) {
			return (!stricmp(text, "<none>") || gamesnd_get_by_name(text).isValid()) ? 0 : SEXP_CHECK_INVALID_GAME_SND;
		}
		return n.subtype == SEXP_ATOM_LIST ? 0 : SEXP_CHECK_INVALID_GAME_SND;
	case OPF_FIREBALL:
		// Digits written as a string are treated as an index too, before the text is tried as a
		// name.
		if (n.subtype == SEXP_ATOM_NUMBER || is_int_text(text)) {
			// The fireball table keeps no count yet; any non-negative index is taken.
			return atoi(text) >= 0 ? 0 : SEXP_CHECK_INVALID_FIREBALL;
		}
		if (is_string_atom) {
			return fireball_info_lookup(text) >= 0 ? 0 : SEXP_CHECK_INVALID_FIREBALL;
		}
		return n.subtype == SEXP_ATOM_LIST ? 0 : SEXP_CHECK_INVALID_FIREBALL;
	case OPF_SPECIES:
		return string_atom(species_info_lookup(text) >= 0, SEXP_CHECK_INVALID_SPECIES);
	case OPF_FUNCTIONAL_WHEN_EVAL_TYPE:
		return string_atom(sexp_functional_when_eval_type_lookup(text) >= 0,
		                   SEXP_CHECK_INVALID_FUNCTIONAL_WHEN_EVAL_TYPE);
	case OPF_CONTAINER_NAME:
	case OPF_LIST_CONTAINER_NAME:
	case OPF_MAP_CONTAINER_NAME:
		return check_container_name(c, a, opf);
	case OPF_CONTAINER_VALUE: {
		// Without a container named earlier there is no type to compare with, so this is a
		// mismatch and not a pass.
		if (c.container == nullptr) {
			Warning(LOCATION, "Attempt to check value arg for null container for SEXP operator %s at arg %d. Please report!",
			        c.op_name(), argnum);
			return SEXP_CHECK_TYPE_MISMATCH;
		}
		return check_container_value_data_type(c.op_const, argnum, c.container->type, is_string_atom,
		                                       c.value_type == OPR_NUMBER || c.value_type == OPR_POSITIVE);
	}
	// Anything that is not a container name passes here. A list must hold strings, while a map
	// must have string keys and may hold any data.
	case OPF_DATA_OR_STR_CONTAINER: {
		if (n.subtype != SEXP_ATOM_CONTAINER_NAME) {
			return 0;
		}
		const sexp_container* container = get_sexp_container(n.text);
		if (container == nullptr) {
			Warning(LOCATION, "Attempt to use unknown container %s. Please report!", n.text);
			return SEXP_CHECK_TYPE_MISMATCH;
		}
		if (container->is_list() && !any(container->type & ContainerType::STRING_DATA)) {
			return SEXP_CHECK_WRONG_CONTAINER_DATA_TYPE;
		}
		if (container->is_map() && !any(container->type & ContainerType::STRING_KEYS)) {
			return SEXP_CHECK_WRONG_MAP_KEY_TYPE;
		}
		return 0;
	}
	case OPF_ASTEROID_TYPES: {
		bool found = !stricmp(text, "<none>");
		for (const auto& name : get_list_valid_asteroid_subtypes()) {
			found = found || !stricmp(name.c_str(), text);
		}
		return string_atom(found, SEXP_CHECK_INVALID_ASTEROID);
	}
	case OPF_DEBRIS_TYPES:
		return string_atom(!stricmp(text, "<none>") || get_asteroid_index(text) >= 0, SEXP_CHECK_INVALID_ASTEROID);
	case OPF_WING_FORMATION:
		return string_atom(!stricmp(text, "Default") || wing_formation_lookup(text) >= 0,
		                   SEXP_CHECK_INVALID_WING_FORMATION);
	case OPF_MOTION_DEBRIS:
		return string_atom(!stricmp(text, "<none>") || get_motion_debris_by_name(text) >= 0,
		                   SEXP_CHECK_INVALID_MOTION_DEBRIS);
	case OPF_BOLT_TYPE:
		return string_atom(get_bolt_type_by_name(text) >= 0, SEXP_CHECK_INVALID_BOLT_TYPE);
	case OPF_TRAITOR_OVERRIDE:
		return string_atom(pending_table_name(text), SEXP_CHECK_INVALID_TRAITOR_OVERRIDE);
	case OPF_LUA_GENERAL_ORDER:
		return string_atom(!stricmp(text, "<none>") || ai_lua_find_general_order_id(text) >= 0,
		                   SEXP_CHECK_INVALID_LUA_GENERAL_ORDER);
	case OPF_MISSION_CUSTOM_STRING:
		return string_atom(get_custom_string_by_name(text) != nullptr, SEXP_CHECK_INVALID_CUSTOM_STRING);
	case OPF_MESSAGE_TYPE:
		return string_atom(get_builtin_message_type(text) != -1, SEXP_CHECK_INVALID_MESSAGE_TYPE);
	// An argument type without a case above ends here, so a new OPF_ value needs a case or a place
	// in is_free_string_type.
	default:
		Error(LOCATION, "Unhandled argument format");
		return SEXP_CHECK_UNKNOWN_TYPE;
	}
}

// Checks an argument that reads an item out of a container: first that the item's type fits the
// position, then that the modifier can select an item. The modifier hangs on the node's first
// link, with further ones along rest.
int check_container_data_argument(operator_check& c, int a, int opf, int argnum)
{
	if (is_argument_provider_op(c.op_const)) {
		return SEXP_CHECK_TYPE_MISMATCH;
	}
	const int first = Sexp_nodes[a].first;
	if (first < 0) {
		return SEXP_CHECK_MISSING_CONTAINER_MODIFIER;
	}
	const sexp_container* container = get_sexp_container(Sexp_nodes[a].text);
	Assertion(container != nullptr,
	          "Attempt to check type of container data for SEXP operator %s at arg %d for non-existent container %s. "
	          "Please report!",
	          c.op_name(), argnum, Sexp_nodes[a].text);
	if (container == nullptr) {
		return SEXP_CHECK_INVALID_CONTAINER;
	}
	if (!check_container_data_type(opf, container->type, c.op_const, argnum, c.container)) {
		return SEXP_CHECK_WRONG_CONTAINER_DATA_TYPE;
	}
	// The whole chain of modifiers is looked at, since an item can itself need more modifiers. A
	// mismatch is recoverable and is only deferred.
	for (int m = first; m >= 0; m = Sexp_nodes[m].rest) {
		if (is_variable_node_type_mismatched(m)) {
			c.defer(SEXP_CHECK_VARIABLE_TYPE_MISMATCH, m);
		}
	}
	const sexp_node& modifier = Sexp_nodes[first];
	// A modifier from a variable or another container is known only when the formula runs, so
	// neither the list nor the map rules can be applied to it.
	if ((modifier.type & SEXP_FLAG_VARIABLE) || modifier.subtype == SEXP_ATOM_CONTAINER_DATA) {
		return 0;
	}
	Assertion(modifier.subtype != SEXP_ATOM_CONTAINER_NAME,
	          "Attempt to use container name %s as modifier for container %s. Please report!", modifier.text,
	          Sexp_nodes[a].text);
	if (container->is_list()) {
		const ListModifier lm = modifier.subtype == SEXP_ATOM_STRING ? get_list_modifier(modifier.text, false)
		                                                               : ListModifier::INVALID;
		if (lm == ListModifier::INVALID) {
			c.set_bad(first);
			return SEXP_CHECK_INVALID_LIST_MODIFIER;
		}
		// This modifier needs an index after it, as a number atom that is not negative. When the
		// index is absent there is no node to blame for it, so the modifier itself is reported.
		if (lm == ListModifier::AT_INDEX) {
			const int index_node = modifier.rest;
			if (index_node < 0 || Sexp_nodes[index_node].subtype != SEXP_ATOM_NUMBER ||
			    atoi(CTEXT(index_node)) < 0) {
				c.set_bad(index_node >= 0 ? index_node : first);
				return SEXP_CHECK_INVALID_LIST_MODIFIER;
			}
		}
		return 0;
	}
	if (container->is_map()) {
		// A literal key must be of the kind the map uses. Whether the map has that key is not
		// checked.
		const bool number_keys = any(container->type & ContainerType::NUMBER_KEYS);
		const int wanted = number_keys ? SEXP_ATOM_NUMBER : SEXP_ATOM_STRING;
		if (modifier.subtype != wanted) {
			c.set_bad(first);
			return SEXP_CHECK_WRONG_MAP_KEY_TYPE;
		}
		return 0;
	}
	Error(LOCATION, "Unknown container type %d", static_cast<int>(container->type));
	return SEXP_CHECK_WRONG_CONTAINER_TYPE;
}

// The first character that is not a digit decides the code: "12.5" gives
// SEXP_CHECK_MUST_BE_INTEGER, "12a" gives SEXP_CHECK_INVALID_NUM. One leading sign is allowed.
int check_number_text(const char* text)
{
	const char* p = text;
	if (*p == '-' || *p == '+') {
		++p;
	}
	for (; *p != '\0'; ++p) {
		if (*p == '.' || *p == ',') {
			return SEXP_CHECK_MUST_BE_INTEGER;
		}
		if (!isdigit(static_cast<unsigned char>(*p))) {
			return SEXP_CHECK_INVALID_NUM;
		}
	}
	return 0;
}

// Covers literal numbers only; the value of a formula or variable does not come through here.
// argnum counts from 0, and positions without a rule pass.
int check_number_range(const operator_check& c, int argnum, int v)
{
	switch (c.op_const) {
	case OP_HAS_DOCKED_DELAY:
	case OP_HAS_UNDOCKED_DELAY:
		if (argnum == 2 && v < 1) {
			return SEXP_CHECK_NUM_RANGE_INVALID;
		}
		break;
	case OP_CHANGE_IFF_COLOR:
		if (argnum >= 2 && argnum <= 4 && (v < 0 || v > 255)) {
			return SEXP_CHECK_NUM_RANGE_INVALID;
		}
		break;
	default:
		break;
	}
	// For AI goals the last required argument must lie within 0 to 200. With a minimum of 2
	// arguments that is argnum 1, and optional arguments after it are free.
	if (query_operator_return_type(c.op_index) == OPR_AI_GOAL && argnum == Operators[c.op_index].min - 1 &&
	    (v < 0 || v > 200)) {
		return SEXP_CHECK_NUM_RANGE_INVALID;
	}
	return 0;
}

} // namespace

// Checks the formula whose operator is at node against return_type, and calls itself for nested
// formulas when recursive is set. The return is 0 or the first fatal code, else the first
// recoverable one. bad_node may be null. It is also written on the way, so it means something only
// when the result is not 0.
int check_sexp_syntax(int node, int return_type, int recursive, int* bad_node, sexp_mode mode)
{
	(void)mode; // both modes check alike
	const int pool = static_cast<int>(Sexp_nodes.size());
	Assertion(node >= 0 && node < pool, "Node %d must be a valid SEXP node!", node);
	if (node < 0 || node >= pool) {
		return SEXP_CHECK_UNKNOWN_ERROR;
	}
	Assertion(Sexp_nodes[node].type != SEXP_NOT_USED, "Node %d must be in use!", node);
	if (bad_node != nullptr) {
		*bad_node = node;
	}
	const sexp_node& op_n = Sexp_nodes[node];
	// A bare number can stand for a whole boolean formula, but then nothing may follow it.
	if (op_n.subtype == SEXP_ATOM_NUMBER && return_type == OPR_BOOL) {
		return op_n.rest == -1 ? 0 : SEXP_CHECK_NONOP_ARGS;
	}
	if (op_n.subtype != SEXP_ATOM_OPERATOR) {
		return SEXP_CHECK_OP_EXPECTED;
	}

	operator_check c{node, get_operator_index(node), 0, recursive, bad_node};
	if (c.op_index >= 0 && c.op_index < static_cast<int>(Operators.size())) {
		c.op_const = Operators[c.op_index].value;
	}
	if (c.op_const == 0) {
		return SEXP_CHECK_UNKNOWN_OP;
	}

	// OPR_AMBIGUOUS accepts any operator. Otherwise OPR_NUMBER and OPR_POSITIVE stand in for each
	// other, because the sign of a result is not known before it is evaluated.
	if (return_type != OPR_AMBIGUOUS) {
		const int r = query_operator_return_type(c.op_index);
		const bool fits = r == return_type || (r == OPR_POSITIVE && return_type == OPR_NUMBER) ||
		                  (r == OPR_NUMBER && return_type == OPR_POSITIVE);
		if (!fits) {
			return SEXP_CHECK_TYPE_MISMATCH;
		}
	}

	switch (check_operator_argument_count(query_sexp_args_count(node, false), c.op_index)) {
	case ArgCountCheck::INCORRECT_FATAL:
		return SEXP_CHECK_BAD_ARG_COUNT;
	// A benign miscount does not stop the check, so the arguments are still examined and a fatal
	// error among them is reported in its place.
	case ArgCountCheck::INCORRECT_BENIGN:
		c.defer(SEXP_CHECK_BAD_ARG_COUNT_BENIGN, node);
		break;
	default:
		break;
	}

	int argnum = 0;
	for (int a = Sexp_nodes[node].rest; a >= 0; a = Sexp_nodes[a].rest, ++argnum) {
		const int opf = query_operator_argument_type(c.op_index, argnum);
		Assertion(Sexp_nodes[a].type != SEXP_NOT_USED, "Argument node %d must be in use!", a);
		// Set before any test, so that each return below names this argument unless a deeper check
		// puts a more exact node there.
		c.set_bad(a);
		if (is_variable_node_type_mismatched(a)) {
			c.defer(SEXP_CHECK_VARIABLE_TYPE_MISMATCH, a);
		}

		const sexp_node& arg = Sexp_nodes[a];
		switch (arg.subtype) {
		case SEXP_ATOM_LIST: {
			const int inner = arg.first;
			c.set_bad(inner);
			if (inner >= 0 && Sexp_nodes[inner].subtype == SEXP_ATOM_LIST) {
				// A list of lists, as in the clauses of "cond": the rest is not checked.
				goto done;
			}
			const int inner_const = inner >= 0 ? get_operator_const(inner) : 0;
			// Inside a list an operator must come first, so a plain value in that place is refused
			// as well.
			if (inner_const == 0) {
				return SEXP_CHECK_UNKNOWN_OP;
			}
			c.value_type = query_operator_return_type(inner_const);
			if (recursive) {
				// The type the nested formula must return follows from this position's argument
				// type. One that has no such counterpart cannot hold a formula.
				int mapped;
				if (!map_opf_to_opr(opf, mapped)) {
					return SEXP_CHECK_UNKNOWN_TYPE;
				}
				const int z = check_sexp_syntax(inner, mapped, recursive, bad_node, GENERAL);
				if (z != 0) {
					if (!sexp_recoverable_error(z)) {
						return z;
					}
					c.defer(z, bad_node != nullptr ? *bad_node : -1);
				}
			}
			break;
		}
		// An operator is only valid inside a list of its own; here it stands directly among the
		// arguments, where data is expected.
		case SEXP_ATOM_OPERATOR:
			return SEXP_CHECK_DATA_EXPECTED;
		case SEXP_ATOM_NUMBER: {
			// A literal without a minus counts as positive, so it suits OPF_NUMBER and
			// OPF_POSITIVE alike. At a boolean position any number serves as a truth value.
			c.value_type = arg.text[0] == '-' ? OPR_NUMBER : OPR_POSITIVE;
			if (opf == OPF_BOOL) {
				c.value_type = OPR_BOOL;
			}
			// The text of a placeholder is replaced when the formula runs, so its digits and range
			// say nothing yet.
			if (!(arg.flags & SEXP_NODE_ARG_PLACEHOLDER)) {
				const char* text = CTEXT(a);
				if (const int z = check_number_text(text)) {
					return z;
				}
				if (const int z = check_number_range(c, argnum, atoi(text))) {
					return z;
				}
			}
			break;
		}
		case SEXP_ATOM_STRING:
		case SEXP_ATOM_CONTAINER_NAME:
			break;
		case SEXP_ATOM_CONTAINER_DATA: {
			if (const int z = check_container_data_argument(c, a, opf, argnum)) {
				return z;
			}
			// The container check has covered everything for this argument, and its text is a
			// container's name, which the lookups below would refuse.
			continue;
		}
		default:
			Error(LOCATION,
			      "SEXP subtype is %d when it should be SEXP_ATOM_LIST, SEXP_ATOM_OPERATOR, SEXP_ATOM_NUMBER, "
			      "SEXP_ATOM_STRING, SEXP_ATOM_CONTAINER_NAME, or SEXP_ATOM_CONTAINER_DATA!",
			      arg.subtype);
			return SEXP_CHECK_UNKNOWN_ERROR;
		}

		// At OPF_VARIABLE_NAME the variable itself is meant, so it goes on to check_argument.
		// Everywhere else its value is meant, and only the type can be compared.
		if ((Sexp_nodes[a].type & SEXP_FLAG_VARIABLE) && opf != OPF_VARIABLE_NAME) {
			const int var = sexp_get_variable_index(a);
			if (var < 0) {
				return SEXP_CHECK_INVALID_VARIABLE;
			}
			if (!check_variable_data_type(opf, Sexp_variables[var].type, c.op_const, argnum, c.container)) {
				return SEXP_CHECK_INVALID_VARIABLE_TYPE;
			}
			continue;
		}
		if (Sexp_nodes[a].flags & SEXP_NODE_ARG_PLACEHOLDER) {
			// A placeholder gets its value from an enclosing operator that supplies arguments, so
			// outside one it would never be filled.
			if (!is_descendant_of_when_argument_op(a)) {
				return SEXP_CHECK_MISPLACED_SPECIAL_ARGUMENT;
			}
			continue;
		}
		if (const int z = check_argument(c, a, opf, argnum)) {
			return z;
		}
	}

done:
	// Reached only when no fatal error was found. bad_node has moved on to later arguments since
	// then, so it is set back to the node that was deferred.
	if (c.deferred_error != 0) {
		c.set_bad(c.deferred_bad_node);
		return c.deferred_error;
	}
	return 0;
}
