// The messages of the type check's error numbers, and the numeric-node test of the variable operators.

#include "parse/sexp.h"
#include "parse/string_utils.h"

namespace {

// Turns the type check's error numbers into fixed English texts and tells whether a formula node
// can stand for a number. sexp_error_message walks a constant table from the top and returns the
// text of the first row with the wanted number, so it needs no set-up call. is_sexp_node_numeric
// does not use the table: it reads the node pool, deciding by the node's child link first and by
// its text second. Neither function changes the table or the nodes.
struct error_text {
	int num;
	// Points to a string literal, which lasts as long as the program, so a caller may keep the
	// pointer but must not free or write to it.
	const char* text;
};

// Rows are found by number and not by position, so their order is free and gaps in the numbering
// do no harm. A new SEXP_CHECK_ number needs a row here, or its message falls back to the generic
// text. Two numbers may share a text: SEXP_CHECK_BAD_ARG_COUNT and SEXP_CHECK_BAD_ARG_COUNT_BENIGN
// read the same, so code that must tell them apart has to compare the numbers.
constexpr error_text Error_texts[] = {
	{SEXP_CHECK_NONOP_ARGS, "Data shouldn't have arguments"},
	{SEXP_CHECK_OP_EXPECTED, "Operator expected instead of data"},
	{SEXP_CHECK_DATA_EXPECTED, "Data expected instead of operator"},
	{SEXP_CHECK_UNKNOWN_OP, "Unrecognized operator"},
	{SEXP_CHECK_TYPE_MISMATCH, "Argument type mismatch"},
	{SEXP_CHECK_BAD_ARG_COUNT, "Argument count is illegal"},
	{SEXP_CHECK_BAD_ARG_COUNT_BENIGN, "Argument count is illegal"},
	{SEXP_CHECK_UNKNOWN_TYPE, "Unknown operator argument type"},
	{SEXP_CHECK_INVALID_NUM, "Not a number"},
	{SEXP_CHECK_INVALID_SHIP, "Invalid ship name"},
	{SEXP_CHECK_INVALID_PROP, "Invalid prop name"},
	{SEXP_CHECK_INVALID_WING, "Invalid wing name"},
	{SEXP_CHECK_INVALID_SUBSYS, "Invalid subsystem name"},
	{SEXP_CHECK_INVALID_IFF, "Invalid team name"},
	{SEXP_CHECK_INVALID_POINT, "Invalid waypoint"},
	{SEXP_CHECK_NEGATIVE_NUM, "Negative number not allowed"},
	{SEXP_CHECK_INVALID_SHIP_WING, "Invalid ship or wing name"},
	{SEXP_CHECK_INVALID_SHIP_PROP, "Invalid ship or prop name"},
	{SEXP_CHECK_INVALID_SHIP_TYPE, "Invalid ship type"},
	{SEXP_CHECK_UNKNOWN_MESSAGE, "Invalid message name"},
	{SEXP_CHECK_INVALID_PRIORITY, "Invalid priority"},
	{SEXP_CHECK_INVALID_MISSION_NAME, "Invalid mission filename"},
	{SEXP_CHECK_INVALID_GOAL_NAME, "Invalid goal name"},
	{SEXP_CHECK_INVALID_LEVEL, "Mission level too low in tree"},
	{SEXP_CHECK_INVALID_MSG_SOURCE, "Invalid message source"},
	{SEXP_CHECK_INVALID_DOCKER_POINT, "Invalid docker point"},
	{SEXP_CHECK_INVALID_DOCKEE_POINT, "Invalid dockee point"},
	{SEXP_CHECK_ORDER_NOT_ALLOWED, "Ship not allowed to have this order"},
	{SEXP_CHECK_DOCKING_NOT_ALLOWED, "Ship can't dock with target ship"},
	{SEXP_CHECK_NUM_RANGE_INVALID, "Number is out of range"},
	{SEXP_CHECK_INVALID_EVENT_NAME, "Event name is invalid (not known)"},
	{SEXP_CHECK_INVALID_SKILL_LEVEL, "Skill level name is invalid (not known)"},
	{SEXP_CHECK_INVALID_MEDAL_NAME, "Invalid medal name"},
	{SEXP_CHECK_INVALID_WEAPON_NAME, "Invalid weapon name"},
	{SEXP_CHECK_INVALID_SHIP_CLASS_NAME, "Invalid ship class name"},
	{SEXP_CHECK_INVALID_CUSTOM_HUD_GAUGE, "Invalid custom HUD gauge"},
	{SEXP_CHECK_INVALID_JUMP_NODE, "Invalid jump node"},
	{SEXP_CHECK_INVALID_VARIABLE, "Invalid variable name"},
	{SEXP_CHECK_INVALID_AI_CLASS, "Invalid AI class name"},
	{SEXP_CHECK_UNKNOWN_ERROR, "Unknown error"},
	{SEXP_CHECK_INVALID_SUPPORT_SHIP_CLASS, "Invalid support ship class"},
	{SEXP_CHECK_INVALID_SHIP_WITH_BAY, "Ship does not have a hangar bay"},
	{SEXP_CHECK_INVALID_ARRIVAL_LOCATION, "Invalid arrival location"},
	{SEXP_CHECK_INVALID_DEPARTURE_LOCATION, "Invalid departure location"},
	{SEXP_CHECK_INVALID_ARRIVAL_ANCHOR_ALL, "Invalid universal arrival anchor"},
	{SEXP_CHECK_INVALID_SOUNDTRACK_NAME, "Invalid soundtrack name"},
	{SEXP_CHECK_INVALID_INTEL_NAME, "Invalid intel name"},
	{SEXP_CHECK_INVALID_SKYBOX_NAME, "Invalid skybox name"},
	{SEXP_CHECK_INVALID_PERSONA_NAME, "Invalid persona name"},
	{SEXP_CHECK_INVALID_VARIABLE_TYPE, "Invalid variable type"},
	{SEXP_CHECK_INVALID_SUBSYS_TYPE, "Invalid subsystem type"},
	{SEXP_CHECK_INVALID_FONT, "Invalid font name"},
	{SEXP_CHECK_INVALID_HUD_ELEMENT, "Invalid HUD element magic name"},
	{SEXP_CHECK_INVALID_SOUND_ENVIRONMENT, "Invalid sound environment"},
	{SEXP_CHECK_INVALID_SOUND_ENVIRONMENT_OPTION, "Invalid sound environment option"},
	{SEXP_CHECK_INVALID_EXPLOSION_OPTION, "Invalid explosion option"},
	{SEXP_CHECK_INVALID_SHIP_EFFECT, "Invalid ship effect name"},
	{SEXP_CHECK_INVALID_TURRET_TARGET_ORDER, "Invalid turret target order"},
	{SEXP_CHECK_INVALID_TURRET_TYPE, "Invalid turret type"},
	{SEXP_CHECK_INVALID_ARMOR_TYPE, "Invalid armor type"},
	{SEXP_CHECK_INVALID_DAMAGE_TYPE, "Invalid damage type"},
	{SEXP_CHECK_INVALID_TARGET_PRIORITIES, "Invalid target priorities"},
	{SEXP_CHECK_INVALID_AUDIO_VOLUME_OPTION, "Invalid audio volume option"},
	{SEXP_CHECK_INVALID_BUILTIN_HUD_GAUGE, "Invalid builtin HUD gauge"},
	{SEXP_CHECK_INVALID_ANIMATION_TYPE, "Invalid animation type"},
	{SEXP_CHECK_INVALID_MISSION_MOOD, "Invalid mission mood"},
	{SEXP_CHECK_INVALID_SHIP_FLAG, "Invalid ship flag"},
	{SEXP_CHECK_INVALID_TEAM_COLOR, "Not a valid Team Color setting"},
	{SEXP_CHECK_INVALID_SKYBOX_FLAG, "Invalid skybox flag"},
	{SEXP_CHECK_INVALID_GAME_SND, "Invalid game sound"},
	{SEXP_CHECK_INVALID_SSM_CLASS, "Invalid SSM class"},
	{SEXP_CHECK_INVALID_FIREBALL, "Invalid fireball"},
	{SEXP_CHECK_INVALID_SPECIES, "Invalid species name"},
	{SEXP_CHECK_INVALID_FUNCTIONAL_WHEN_EVAL_TYPE, "Invalid functional-when evaluation type"},
	{SEXP_CHECK_MISPLACED_SPECIAL_ARGUMENT, "Found <argument> without an argument handler higher in the sexp node tree"},
	{SEXP_CHECK_AMBIGUOUS_GOAL_NAME, "Ambiguous goal name (more than one goal with the same name)"},
	{SEXP_CHECK_AMBIGUOUS_EVENT_NAME, "Ambiguous event name (more than one event with the same name)"},
	{SEXP_CHECK_INVALID_CONTAINER, "Invalid container name"},
	{SEXP_CHECK_MISSING_CONTAINER_MODIFIER, "Missing container modifier"},
	{SEXP_CHECK_INVALID_LIST_MODIFIER, "Invalid list modifier"},
	{SEXP_CHECK_WRONG_MAP_KEY_TYPE, "Wrong map key type"},
	{SEXP_CHECK_WRONG_CONTAINER_TYPE, "Wrong container type"},
	{SEXP_CHECK_INVALID_ANIMATION, "Invalid animation specifier"},
	{SEXP_CHECK_WRONG_CONTAINER_DATA_TYPE, "Wrong container data type"},
	{SEXP_CHECK_INVALID_SPECIAL_ARG_TYPE, "Invalid special argument type"},
	{SEXP_CHECK_INVALID_AWACS_SUBSYS, "This must be an AWACS subsystem"},
	{SEXP_CHECK_INVALID_ROTATING_SUBSYS, "This must be a rotating subsystem"},
	{SEXP_CHECK_INVALID_TRANSLATING_SUBSYS, "This must be a translating subsystem"},
	{SEXP_CHECK_INVALID_ANY_HUD_GAUGE, "Invalid custom or builtin HUD gauge"},
	{SEXP_CHECK_INVALID_WING_FLAG, "Invalid wing flag"},
	{SEXP_CHECK_INVALID_WING_FORMATION, "Invalid wing formation"},
	{SEXP_CHECK_INVALID_ASTEROID, "Invalid asteroid debris type"},
	{SEXP_CHECK_INVALID_MOTION_DEBRIS, "Invalid motion debris type"},
	{SEXP_CHECK_INVALID_BOLT_TYPE, "Invalid lightning bolt type"},
	{SEXP_CHECK_INVALID_TRAITOR_OVERRIDE, "Invalid traitor override"},
	{SEXP_CHECK_INVALID_LUA_GENERAL_ORDER, "Invalid Lua general order"},
	{SEXP_CHECK_INVALID_SHIP_POINT, "Invalid ship or waypoint name"},
	{SEXP_CHECK_INVALID_SHIP_WING_SHIPONTEAM_POINT, "Invalid ship, wing, ship on team, or waypoint name"},
	{SEXP_CHECK_INVALID_SHIP_WING_POINT, "Invalid ship, wing, or waypoint name"},
	{SEXP_CHECK_INVALID_ORDER_RECIPIENT, "Invalid order recipient"},
	{SEXP_CHECK_INVALID_SHIP_WING_WHOLETEAM, "Invalid ship, wing, or team name"},
	{SEXP_CHECK_MUST_BE_INTEGER, "Number must be an integer"},
	{SEXP_CHECK_INVALID_CUSTOM_STRING, "Invalid custom string name"},
	{SEXP_CHECK_INVALID_MESSAGE_TYPE, "Invalid message type"},
	{SEXP_CHECK_VARIABLE_TYPE_MISMATCH, "Variable's parsed type does not match its declared type (string variables must be in quotes; number variables must not be)"},
	{SEXP_CHECK_POTENTIAL_ISSUE, "This particular SEXP_CHECK_ code is handled differently from the others.  You shouldn't actually see this message; if you do, report it to a TQX coder."},
};

} // namespace

// The result is never null, so it can go straight into a format string. For SEXP_CHECK_INVALID_NUM
// the loop passes eight rows and returns "Not a number" from the ninth. The search is linear,
// which suits messages but not a path that runs every frame.
const char* sexp_error_message(int num)
{
	for (const auto& e : Error_texts) {
		// The first hit ends the search, so if two rows ever had the same number, the lower one
		// would never be shown.
		if (e.num == num) {
			return e.text;
		}
	}
	// Reached when no row has the number, for example after a new code was added without a text.
	// The number appears only in this warning; the returned text does not carry it.
	Warning(LOCATION, "Unhandled sexp error code %d!", num);
	return "Unhandled sexp error code!";
}

// Judges by the shape of the node, without evaluating anything. A node with a child counts as
// numeric whatever the child is; a node without one counts only if its text can be read as an
// integer. The answer therefore says that a number may be expected, not what it is.
bool is_sexp_node_numeric(int node)
{
	Assertion(node >= 0, "node >= 0");
	// Repeats the assertion's condition so that a negative node, such as the -1 that ends an
	// argument chain, gives false instead of indexing before the pool if the assertion lets
	// execution go on. There is no upper bound test: the caller must pass a node that exists.
	if (node < 0) {
		return false;
	}
	// A child means that the value is worked out later, so the node's own text says nothing about
	// it. This has to come before the text test, which would otherwise judge a text that is not
	// the value.
	if (Sexp_nodes[node].first != -1) {
		return true;
	}
	// Only a childless node gets here, and its stored text is tested as it stands.
	return can_construe_as_integer(Sexp_nodes[node].text);
}
