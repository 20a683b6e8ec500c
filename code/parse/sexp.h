#pragma once

#include <functional>

// The mission language core: the operator table, the formula node pool, the parser, the evaluator,
// mission variables, the special argument with its providers, argument lookups and the
// conditional operators. Formulas are trees of nodes addressed by index into one pool.

#include <climits>
#include <memory>
#include <utility>

#include "globalincs/pstypes.h"

struct vec3d;
struct angles;

#define TOKEN_LENGTH 32

// ---- Value and argument types -----------------------------------------------------------------

enum sexp_opf_t : int {
	OPF_UNUSED = 0, OPF_NONE, OPF_NULL, OPF_BOOL, OPF_NUMBER, OPF_SHIP, OPF_PROP, OPF_WING, OPF_SUBSYSTEM,
	OPF_POINT, OPF_IFF, OPF_AI_GOAL, OPF_DOCKER_POINT, OPF_DOCKEE_POINT, OPF_MESSAGE, OPF_WHO_FROM,
	OPF_PRIORITY, OPF_WAYPOINT_PATH, OPF_POSITIVE, OPF_MISSION_NAME, OPF_SHIP_POINT, OPF_GOAL_NAME,
	OPF_SHIP_WING, OPF_SHIP_PROP, OPF_SHIP_WING_WHOLETEAM, OPF_SHIP_WING_SHIPONTEAM_POINT, OPF_SHIP_WING_POINT,
	OPF_SHIP_WING_POINT_OR_NONE, OPF_SHIP_TYPE, OPF_KEYPRESS, OPF_EVENT_NAME, OPF_AI_ORDER, OPF_SKILL_LEVEL,
	OPF_MEDAL_NAME, OPF_WEAPON_NAME, OPF_SHIP_CLASS_NAME, OPF_PROP_CLASS_NAME, OPF_CUSTOM_HUD_GAUGE,
	OPF_HUGE_WEAPON, OPF_SHIP_NOT_PLAYER, OPF_JUMP_NODE_NAME, OPF_VARIABLE_NAME, OPF_AMBIGUOUS,
	OPF_AWACS_SUBSYSTEM, OPF_CARGO, OPF_AI_CLASS, OPF_SUPPORT_SHIP_CLASS, OPF_ARRIVAL_LOCATION,
	OPF_ARRIVAL_ANCHOR_ALL, OPF_DEPARTURE_LOCATION, OPF_SHIP_WITH_BAY, OPF_SOUNDTRACK_NAME, OPF_INTEL_NAME,
	OPF_STRING, OPF_ROTATING_SUBSYSTEM, OPF_NAV_POINT, OPF_SSM_CLASS, OPF_FLEXIBLE_ARGUMENT, OPF_ANYTHING,
	OPF_SKYBOX_MODEL_NAME, OPF_SHIP_OR_NONE, OPF_BACKGROUND_BITMAP, OPF_SUN_BITMAP, OPF_NEBULA_STORM_TYPE,
	OPF_NEBULA_POOF, OPF_TURRET_TARGET_ORDER, OPF_SUBSYSTEM_OR_NONE, OPF_PERSONA, OPF_SUBSYS_OR_GENERIC,
	OPF_ORDER_RECIPIENT, OPF_SUBSYSTEM_TYPE, OPF_POST_EFFECT, OPF_TARGET_PRIORITIES, OPF_ARMOR_TYPE, OPF_FONT,
	OPF_HUD_ELEMENT, OPF_SOUND_ENVIRONMENT, OPF_SOUND_ENVIRONMENT_OPTION, OPF_EXPLOSION_OPTION,
	OPF_AUDIO_VOLUME_OPTION, OPF_WEAPON_BANK_NUMBER, OPF_MESSAGE_OR_STRING, OPF_BUILTIN_HUD_GAUGE,
	OPF_DAMAGE_TYPE, OPF_SHIP_EFFECT, OPF_ANIMATION_TYPE, OPF_MISSION_MOOD, OPF_SHIP_FLAG, OPF_TEAM_COLOR,
	OPF_NEBULA_PATTERN, OPF_SKYBOX_FLAGS, OPF_GAME_SND, OPF_FIREBALL, OPF_SPECIES, OPF_LANGUAGE,
	OPF_FUNCTIONAL_WHEN_EVAL_TYPE, OPF_CONTAINER_NAME, OPF_LIST_CONTAINER_NAME, OPF_MAP_CONTAINER_NAME,
	OPF_ANIMATION_NAME, OPF_CONTAINER_VALUE, OPF_DATA_OR_STR_CONTAINER, OPF_TRANSLATING_SUBSYSTEM,
	OPF_ANY_HUD_GAUGE, OPF_WING_FLAG, OPF_ASTEROID_TYPES, OPF_DEBRIS_TYPES, OPF_WING_FORMATION,
	OPF_MOTION_DEBRIS, OPF_TURRET_TYPE, OPF_BOLT_TYPE, OPF_TRAITOR_OVERRIDE, OPF_LUA_GENERAL_ORDER,
	OPF_CHILD_LUA_ENUM, OPF_MISSION_CUSTOM_STRING, OPF_MESSAGE_TYPE,
	First_available_opf_id
};
static_assert(OPF_MESSAGE_TYPE == 115, "argument type numbers are stored in tables and scripts");

enum sexp_opr_t : int {
	OPR_NONE = 0, OPR_NUMBER, OPR_BOOL, OPR_NULL, OPR_AI_GOAL, OPR_POSITIVE, OPR_STRING, OPR_AMBIGUOUS,
	OPR_FLEXIBLE_ARGUMENT
};

// ---- Operator table ---------------------------------------------------------------------------

enum class sexp_oper_type : int { NONE = 0, CONDITIONAL, ARGUMENT, ACTION, ARITHMETIC, BOOLEAN, INTEGER, GOAL };

struct sexp_oper {
	TQX_string text;
	int value = 0;
	int min = 0;
	int max = 0;
	sexp_oper_type type = sexp_oper_type::NONE;
};

// Operator codes: wherever one int names an operator, 1024 and up is a code, below it a row index.
enum : int {
	OP_NOT_AN_OP = 0,
#define SEXP_OPERATOR(id, name, code, ...) id = code,
#include "parse/sexp_operators.def"
#undef SEXP_OPERATOR
	OP_CHANGE_AI_LEVEL = 1317, // retired: no row, no name
	First_available_operator_id = 1711,
};

constexpr int FIRST_OP = 1024;
constexpr int LAST_BUILTIN_OP = 1710;
constexpr int MAX_OPERATORS = 1024;

enum : int {
	OP_CATEGORY_NONE = 0, OP_CATEGORY_OBJECTIVE, OP_CATEGORY_TIME, OP_CATEGORY_LOGICAL, OP_CATEGORY_ARITHMETIC,
	OP_CATEGORY_STATUS, OP_CATEGORY_CHANGE, OP_CATEGORY_CONDITIONAL, OP_CATEGORY_AI, OP_CATEGORY_TRAINING,
	OP_CATEGORY_UNLISTED, OP_CATEGORY_GOAL_EVENT, First_available_category_id
};

enum : int {
	OP_SUBCATEGORY_NONE = 0,
	CHANGE_SUBCATEGORY_MESSAGING, CHANGE_SUBCATEGORY_AI_CONTROL, CHANGE_SUBCATEGORY_SHIP_STATUS,
	CHANGE_SUBCATEGORY_SHIELDS_ENGINES_AND_WEAPONS, CHANGE_SUBCATEGORY_SUBSYSTEMS, CHANGE_SUBCATEGORY_CARGO,
	CHANGE_SUBCATEGORY_ARMOR_AND_DAMAGE_TYPES, CHANGE_SUBCATEGORY_BEAMS_AND_TURRETS,
	CHANGE_SUBCATEGORY_MODELS_AND_TEXTURES, CHANGE_SUBCATEGORY_COORDINATE_MANIPULATION,
	CHANGE_SUBCATEGORY_MISSION_AND_CAMPAIGN, CHANGE_SUBCATEGORY_MUSIC_AND_SOUND, CHANGE_SUBCATEGORY_HUD,
	CHANGE_SUBCATEGORY_NAV, CHANGE_SUBCATEGORY_CUTSCENES, CHANGE_SUBCATEGORY_BACKGROUND_AND_NEBULA,
	CHANGE_SUBCATEGORY_JUMP_NODES, CHANGE_SUBCATEGORY_SPECIAL_EFFECTS, CHANGE_SUBCATEGORY_VARIABLES,
	CHANGE_SUBCATEGORY_CONTAINERS, CHANGE_SUBCATEGORY_OTHER,
	STATUS_SUBCATEGORY_MISSION, STATUS_SUBCATEGORY_CUTSCENES, STATUS_SUBCATEGORY_PLAYER,
	STATUS_SUBCATEGORY_MULTIPLAYER, STATUS_SUBCATEGORY_SHIP_STATUS, STATUS_SUBCATEGORY_SHIELDS_ENGINES_AND_WEAPONS,
	STATUS_SUBCATEGORY_CARGO, STATUS_SUBCATEGORY_DAMAGE, STATUS_SUBCATEGORY_DISTANCE_AND_COORDINATES,
	STATUS_SUBCATEGORY_VARIABLES, STATUS_SUBCATEGORY_CONTAINERS, STATUS_SUBCATEGORY_OTHER,
	First_available_subcategory_id
};

struct op_menu_struct {
	TQX_string name;
	int id = 0;
};

struct sexp_help_struct {
	int id = 0;
	TQX_string help;
};

extern TQX_vector<sexp_oper> Operators;
extern TQX_vector<op_menu_struct> op_menu;
extern TQX_vector<op_menu_struct> op_submenu;
extern TQX_vector<sexp_help_struct> Sexp_help;

int get_operator_index(const char* name);
int get_operator_index(int node);
int get_operator_const(const char* name);
int get_operator_const(int node);
int get_category(int op_id);
int get_subcategory(int op_id);
int category_of_subcategory(int subcategory_id);

void sexp_startup();
void sexp_shutdown();
// Writes the mission-language reference as HTML.
bool output_sexps(const char* filepath);

// ---- Operator types ---------------------------------------------------------------------------

enum class ArgCountCheck { CORRECT = 0, INCORRECT_BENIGN, INCORRECT_FATAL };

int query_operator_return_type(int op);
int query_operator_argument_type(int op_index, int argnum);
ArgCountCheck check_operator_argument_count(int count, int op_index);
bool map_opf_to_opr(int opf, int& opr);

struct dynamic_sexp_enum_list {
	TQX_string name;
	TQX_vector<TQX_string> list;
};
struct dynamic_sexp_parameter_list {
	TQX_string operator_name;
	TQX_vector<std::pair<int, int>> parameter_map;
};
extern TQX_vector<dynamic_sexp_enum_list> Dynamic_enums;
extern TQX_vector<dynamic_sexp_parameter_list> Dynamic_parameters;

int get_dynamic_parameter_index(const TQX_string& op_name, int argnum);
int get_dynamic_enum_position(const TQX_string& enum_name);

// ---- Formula nodes ----------------------------------------------------------------------------

// Node kinds in the low 8 bits of type, and its two flag bits.
#define SEXP_NOT_USED 0
#define SEXP_LIST 1
#define SEXP_ATOM 2
#define SEXP_NODE_TYPE(n) (Sexp_nodes[n].type & 0xff)
#define SEXP_FLAG_PERSISTENT (int)0x80000000u
#define SEXP_FLAG_VARIABLE 0x40000000

#define SEXP_ATOM_LIST 0
#define SEXP_ATOM_OPERATOR 1
#define SEXP_ATOM_NUMBER 2
#define SEXP_ATOM_STRING 3
#define SEXP_ATOM_CONTAINER_NAME 4
#define SEXP_ATOM_CONTAINER_DATA 5

#define SEXP_NODE_ARG_VALID 0x001
#define SEXP_NODE_ARG_CHOSEN 0x002
#define SEXP_NODE_ARG_PLACEHOLDER 0x004
#define SEXP_NODE_ARG_IN_TREE 0x008
#define SEXP_NODE_ARG_NOT_IN_TREE 0x010
#define SEXP_NODE_ARG_VAR_CACHED 0x020
#define SEXP_NODE_POSITIVE_CHECKED 0x040
#define SEXP_NODE_POSITIVE 0x080
#define SEXP_NODE_UNDER_WHEN_ARG 0x100
#define SEXP_NODE_NOT_UNDER_WHEN_ARG 0x200
#define SEXP_NODE_VAR_TYPE_MISMATCH 0x400

// Evaluation values beside 1 (true) and 0 (false); they sit at the bottom of the int range so no
// ordinary number collides with them.
#define SEXP_TRUE 1
#define SEXP_FALSE 0
#define SEXP_KNOWN_FALSE ((int)0x8000000a)
#define SEXP_KNOWN_TRUE ((int)0x8000000b)
#define SEXP_UNKNOWN ((int)0x8000000c)
#define SEXP_NAN ((int)0x8000000d)
#define SEXP_NAN_FOREVER ((int)0x8000000e)
#define SEXP_CANT_EVAL ((int)0x8000000f)
#define SEXP_NUM_EVAL ((int)0x80000010)

// What an argument node resolves to, filled on first use.
struct sexp_cached_data {
	int sexp_node_data_type = OPF_NONE;
	int numeric_literal = 0;
	int ship_registry_index = -1;
	int other_index = -1;
	char container_CTEXT_result[TOKEN_LENGTH] = {};
};

struct sexp_node {
	char text[TOKEN_LENGTH] = {};
	int op_index = -2;
	int type = SEXP_NOT_USED;
	int subtype = SEXP_ATOM_LIST;
	int first = -1;
	int rest = -1;
	int value = SEXP_UNKNOWN;
	int flags = 0;
	std::unique_ptr<sexp_cached_data> cache;
	int cached_variable_index = -1;
	int duration_index = -1;

	sexp_node() = default;
	sexp_node(const sexp_node& other);
	sexp_node& operator=(const sexp_node& other);
	sexp_node(sexp_node&&) noexcept = default;
	sexp_node& operator=(sexp_node&&) noexcept = default;
};

extern TQX_vector<sexp_node> Sexp_nodes;
extern int Num_sexp_nodes;

// The next node of an argument chain; -1 after the end, so malformed formulas walk off safely.
inline int CDR_or_none(int n)
{
	return (n >= 0 && n < static_cast<int>(Sexp_nodes.size())) ? Sexp_nodes[n].rest : -1;
}
extern int Locked_sexp_true;
extern int Locked_sexp_false;

int alloc_sexp(const char* text, int type, int subtype, int first, int rest);
int find_free_sexp();
void init_sexp();
void sexp_nodes_init();
void sexp_nodes_close();
void sexp_mark_persistent(int n);
void sexp_unmark_persistent(int n);
int free_sexp(int num, int calling_node = -1);
int free_sexp2(int num, int calling_node = -1);
void flush_sexp_tree(int node);
int query_node_in_sexp(int node, int sexp);
int find_sexp_list(int num);
int find_parent_operator(int node);
int is_sexp_top_level(int node);
int find_argnum(int parent, int arg);
int query_sexp_args_count(int node, bool only_valid_args = false);

void clear_cache(int node);
// The node's text with variable, container and special-argument references resolved. Valid only
// until the next allocation: growth moves the pool.
const char* CTEXT(int n);

// ---- Parser -----------------------------------------------------------------------------------

int get_sexp_main();
// Whether the last formula read ran into the file's next key before its closing parenthesis.
bool sexp_last_formula_unclosed();
int get_sexp();
void skip_sexp(bool within_quotes);
int alloc_sexp_variable_node(int index, bool quoted);
void localize_sexp(int text_node, int id_node);
// Whether a file name from a formula may reach a loader: a bare name, no path and no "..".
bool sexp_is_bare_file_name(const char* name);
// Runs a preloader on the argument's text, or on each candidate of a handler for the placeholder.
void do_preload_for_arguments(void (*preloader)(const char*), int arg_node, int arg_handler_node);
void preload_change_ship_class(const char* name);
void preload_change_prop_class(const char* name);
void preload_turret_change_weapon(const char* name);
void preload_texture(const char* name);
void preload_asteroid_class(const char* name);
void preload_debris_class(const char* name);
void sexp_set_skybox_model_preload(const char* name);

// ---- Evaluation -------------------------------------------------------------------------------

extern TQX_vector<int> Current_sexp_operator;
extern bool Assume_event_is_current;

int eval_sexp(int cur_node, int referenced_node = -1);
int eval_num(int n, bool& is_nan, bool& is_nan_forever);
int sexp_atoi(int node);
// Three numeric arguments from the chain at n (advanced past them); missing ones are 0. The count read.
int eval_vec3d(vec3d* vec, int& n, bool& is_nan, bool& is_nan_forever);
// Three integers in degrees as pitch, bank and heading in radians; the count read.
int eval_angles(angles* a, int& n, bool& is_nan, bool& is_nan_forever);
bool is_node_opf_positive(int node);
void ensure_opf_positive_is_positive(int node, int& value);

// An operator's evaluation: its first argument node (-1 for none), its own node and, for argument
// providers, the condition to test. A null row falls back to the not-yet-built operator form.
using sexp_operator_function = int (*)(int first_arg, int op_node, int referenced_node);
extern sexp_operator_function Sexp_operator_functions[LAST_BUILTIN_OP - FIRST_OP + 1];

// ---- Mission variables ------------------------------------------------------------------------

#define MAX_SEXP_VARIABLES 250

#define SEXP_VARIABLE_BLOCK (1 << 0)
// Also named by the campaign store, which keeps persistent variables between missions.
#define SEXP_VARIABLE_SAVE_ON_MISSION_CLOSE (1 << 3)
#define SEXP_VARIABLE_NUMBER (1 << 4)
#define SEXP_VARIABLE_STRING (1 << 5)
#define SEXP_VARIABLE_NOT_USED (1 << 7)
#define SEXP_VARIABLE_SET (1 << 8)
#define SEXP_VARIABLE_MODIFIED (1 << 9)
#define SEXP_VARIABLE_SAVE_TO_PLAYER_FILE (1 << 27)
#define SEXP_VARIABLE_NETWORK (1 << 28)
#define SEXP_VARIABLE_SAVE_ON_MISSION_PROGRESS (1 << 29)

struct sexp_variable {
	int type = SEXP_VARIABLE_NOT_USED;
	char text[TOKEN_LENGTH] = {};
	char variable_name[TOKEN_LENGTH] = {};
};

extern sexp_variable Sexp_variables[MAX_SEXP_VARIABLES];
extern sexp_variable Block_variables[MAX_SEXP_VARIABLES];

void init_sexp_vars();
int stuff_sexp_variable_list();
int sexp_add_variable(const char* text, const char* name, int type, int index = -1);
void add_block_variable(const char* text, const char* name, int type, int index);
void sexp_add_array_block_variable(int index, bool is_numeric);
int sexp_variable_count();
void sexp_variable_delete(int index);
int get_index_sexp_variable_name(const char* text);
int get_index_sexp_variable_name(const TQX_string& text);
int get_index_sexp_variable_name_special(const char* text);
int get_index_sexp_variable_name_special(const TQX_string& text, size_t pos);
bool get_unformatted_sexp_variable_name(char* unformatted, const char* text);
int check_string_for_sexp_variable(const char* text, int length);
int check_sexp_node_text_for_sexp_variable(const char* text);
void get_sexp_text_for_variable(char* text, int index);
int sexp_get_variable_index(int node);
bool sexp_replace_variable_names_with_values(char* text, int max_len);
bool sexp_replace_variable_names_with_values(TQX_string& text);

int sexp_modify_variable(int n);
int sexp_get_variable_by_index(int n);
void sexp_set_variable_by_index(int n);
void sexp_copy_variable_from_index(int n);
void sexp_copy_variable_between_indexes(int n);

// ---- Special arguments ------------------------------------------------------------------------

// An applicable argument. Entries own their text (or read it through their node) so that pool
// growth during the actions cannot leave them pointing into moved memory.
struct arg_item {
	TQX_string text;
	int node = -1;
	int nesting_level = 0;
};

// The applicable arguments, most recent first; entries of outer levels stay behind inner ones.
class arg_list {
  public:
	void add_data(const char* text, int node);
	void add_data_dup(const char* text, int node) { add_data(text, node); }
	void add_data_set_dup(const char* text, int node) { add_data(text, node); }
	// The entries visible at the current nesting level, in list order.
	TQX_vector<const arg_item*> visible() const;
	bool has_visible() const;
	void clear_nesting_level();
	void expunge();
	bool empty() const { return items_.empty(); }

  private:
	TQX_vector<arg_item> items_; // front of the list at the back of the vector
};

extern arg_list Sexp_applicable_argument_list;
extern int Sexp_current_argument_nesting_level;
// The current special argument is on top: (text, node), node -1 when no node holds the value.
extern TQX_vector<std::pair<TQX_string, int>> Sexp_replacement_arguments;

enum STRDUP_STATUS { ALREADY_DUPPED = 0, DUP_NEEDED, DUP_NOT_NEEDED };

void init_sexp_special_arguments();
int eval_when(int n, int op);
int test_argument_nodes_for_condition(int n, int condition_node, int* num_true, int* num_false,
                                      int* num_known_true, int* num_known_false, int threshold = -1);
int test_argument_vector_for_condition(const TQX_vector<std::pair<TQX_string, int>>& argument_vector,
                                       STRDUP_STATUS status, int condition_node, int* num_true, int* num_false,
                                       int* num_known_true, int* num_known_false);
int copy_node_to_replacement_args(int node, int container_value_index = -1);
bool special_argument_appears_in_sexp_tree(int node);
bool is_when_argument_op(int op);
bool is_descendant_of_when_argument_op(int node);

// ---- Argument providers and validity ----------------------------------------------------------

int eval_any_of(int arg_handler_node, int condition_node);
int eval_every_of(int arg_handler_node, int condition_node);
int eval_number_of(int arg_handler_node, int condition_node);
int eval_first_of(int arg_handler_node, int condition_node);
int eval_random_of(int arg_handler_node, int condition_node);
int eval_random_multiple_of(int arg_handler_node, int condition_node);
int eval_in_sequence(int arg_handler_node, int condition_node);
int eval_for_counter(int arg_handler_node, int condition_node, bool just_count = false);
int eval_for_players(int arg_handler_node, int condition_node, bool just_count = false);
int eval_for_subsystems(int arg_handler_node, int condition_node, bool just_count = false);
int eval_for_ship_collection(int arg_handler_node, int condition_node, int op_const, bool just_count = false);
int eval_for_container(int arg_handler_node, int condition_node, int op_const, bool just_count = false);
void sexp_change_argument_validity(int n, bool invalidate);
void sexp_change_all_argument_validity(int n, bool invalidate);
int sexp_num_valid_arguments(int n);
bool is_argument_provider_op(int op);
bool is_implicit_argument_provider_op(int op);
int find_argument_provider(int node);

// ---- Argument lookups -------------------------------------------------------------------------

enum class ProcessSubsystemType { SUBSYSTEM = 0, HULL, SIM_HULL, SHIELDS };

// The ship a node names, as an index into Ships; -1 when none is there (yet). The answer is cached
// in the node once found, so a formula evaluated every frame looks the name up only until then.
int eval_ship(int node);
// The player flying the ship an argument names (with respawning players when allowed), or null;
// network_index gets the network player's slot when there is one.
struct player;
player* get_player_from_ship_node(int node, bool test_respawns = false, int* network_index = nullptr);
// The live prop a node names, or null; cached like ships.
struct prop;
prop* eval_prop(int node);
int sexp_determine_team(const char* subj);
int get_generic_subsys(const char* subsys_name);
const char* special_subsystem_string(ProcessSubsystemType type);
bool sexp_can_construe_as_integer(int node);

// ---- Name lookups -----------------------------------------------------------------------------

extern const char* Adjust_audio_options[];
extern const int Num_adjust_audio_options;
extern const char* Sound_environment_option[];
extern const int Num_sound_environment_options;
extern const char* Explosion_option[];
extern const int Num_explosion_options;
extern const char* Functional_when_eval_type[];
extern const int Num_functional_when_eval_types;
extern const char* Skybox_flags[];
extern const int Num_skybox_flags;

int audio_volume_option_lookup(const char* text);
int sexp_sound_environment_option_lookup(const char* text);
int sexp_explosion_option_lookup(const char* text);
int sexp_functional_when_eval_type_lookup(const char* text);
// The gauge type number of a HUD gauge type name (any case), else -1.
int hud_gauge_type_lookup(const char* name);

// ---- Conditional and functional operators -----------------------------------------------------

extern TQX_vector<fix> Sexp_is_true_for_duration_times;

int eval_cond(int n);
int eval_switch(int n);
int eval_perform_actions(int n, int op);
int sexp_functional_if_then_else(int n);
int sexp_functional_switch(int n);
int sexp_is_true_for_duration(int op_node, int n);

// ---- Services of the operators (their bodies land with the operator set) ----------------------

// The colour the fade operators fade to; black at mission start.
extern int Fade_out_r, Fade_out_g, Fade_out_b;
// Evaluates the node; true when it is true now or for ever.
bool is_sexp_true(int node, int referenced_node = -1);
// A number in [low, high] from the repeatable generator, reseeded first when seed is above 0.
int rand_internal(int low, int high, int seed = 0);
// Assigns a new value text to a set variable, expanding references and cutting it to fit.
void sexp_modify_variable(const char* text, int index, bool sexp_callback = true);

// ---- Argument helpers ------------------------------------------------------------------------

// "rand" has drawn: the first argument node's text holds the number.
#define SEXP_NUMBER_FIXED SEXP_NUM_EVAL

inline int sign(int x)
{
	return (x > 0) - (x < 0);
}

// Reads the next argument as a number into a (a float gets the integer converted), advancing
// node; a missing argument reads 0. The count read (0 or 1).
template <typename T>
int eval_nums(int& node, bool& is_nan, bool& is_nan_forever, T& a)
{
	is_nan = is_nan_forever = false;
	if (node < 0) {
		a = T(0);
		return 0;
	}
	a = static_cast<T>(eval_num(node, is_nan, is_nan_forever));
	node = CDR_or_none(node);
	return 1;
}

// Reads the next arguments in order; every one is evaluated even after one was not a number,
// so the side effects of all of them happen. The count read.
template <typename T, typename... Rest>
int eval_nums(int& node, bool& is_nan, bool& is_nan_forever, T& a, Rest&... rest)
{
	bool nan = false, forever = false;
	int count = eval_nums(node, nan, forever, a);
	bool rest_nan = false, rest_forever = false;
	count += eval_nums(node, rest_nan, rest_forever, rest...);
	is_nan = nan || rest_nan;
	is_nan_forever = forever || rest_forever;
	return count;
}

// The next N arguments converted into numbers; missing ones become value_if_missing.
template <typename T, size_t N, typename F>
int eval_array(T (&numbers)[N], int& node, bool& is_nan, bool& is_nan_forever, F converter, T value_if_missing)
{
	is_nan = is_nan_forever = false;
	int count = 0;
	for (size_t i = 0; i < N; ++i) {
		if (node < 0) {
			numbers[i] = value_if_missing;
			continue;
		}
		bool nan = false, forever = false;
		const int number = eval_num(node, nan, forever);
		node = CDR_or_none(node);
		++count;
		is_nan = is_nan || nan;
		is_nan_forever = is_nan_forever || forever;
		numbers[i] = converter(number);
	}
	return count;
}

template <typename T, size_t N>
int eval_array(T (&numbers)[N], int& node, bool& is_nan, bool& is_nan_forever)
{
	return eval_array(numbers, node, is_nan, is_nan_forever, [](int n) { return static_cast<T>(n); }, T(0));
}

// ---- Mission containers ---------------------------------------------------------------------

// The type word of a container: its kind, what its values and keys hold, and where it is saved.
enum class ContainerType : uint32_t {
	NONE = 0,
	LIST = 1u << 0,
	MAP = 1u << 1,
	STRICTLY_TYPED_KEYS = 1u << 2,
	STRICTLY_TYPED_DATA = 1u << 3,
	NUMBER_DATA = 1u << 4,
	STRING_DATA = 1u << 5,
	NUMBER_KEYS = 1u << 6,
	STRING_KEYS = 1u << 7,
	SAVE_ON_MISSION_CLOSE = 0x08000000u,
	SAVE_ON_MISSION_PROGRESS = 0x10000000u,
	NETWORK = 0x20000000u,
	SAVE_TO_PLAYER_FILE = 0x40000000u,
};

constexpr ContainerType operator&(ContainerType a, ContainerType b)
{
	return static_cast<ContainerType>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr ContainerType operator|(ContainerType a, ContainerType b)
{
	return static_cast<ContainerType>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool none(ContainerType t)
{
	return static_cast<uint32_t>(t) == 0;
}
constexpr bool any(ContainerType t)
{
	return !none(t);
}

// Map keys hash without regard to ASCII case, so that lookups by name stay cheap.
struct map_container_hash {
	size_t operator()(const TQX_string& key) const;
};

enum class ListModifier { INVALID = 0, GET_FIRST, GET_LAST, REMOVE_FIRST, REMOVE_LAST, GET_RANDOM, REMOVE_RANDOM, AT_INDEX };

struct sexp_container {
	static constexpr char DELIM = '&';
	static constexpr const char* DELIM_STR = "&";
	static constexpr const char* NAME_NODE_PREFIX = "&&";
	static constexpr int VALUE_MAX_LENGTH = 31;
	static constexpr int NAME_MAX_LENGTH = 29;

	TQX_string container_name;
	ContainerType type = ContainerType::LIST | ContainerType::STRING_DATA;
	int opf_type = OPF_STRING;
	bool used_in_special_arg = false;
	TQX_list<TQX_string> list_data;
	TQX_unordered_map<TQX_string, TQX_string, map_container_hash> map_data;

	bool is_list() const { return any(type & ContainerType::LIST); }
	bool is_map() const { return any(type & ContainerType::MAP); }
	bool is_of_string_type() const { return any(type & ContainerType::STRING_DATA); }
	bool is_eternal() const { return any(type & ContainerType::SAVE_TO_PLAYER_FILE); }
	bool is_persistent() const
	{
		return any(type & (ContainerType::SAVE_ON_MISSION_PROGRESS | ContainerType::SAVE_ON_MISSION_CLOSE));
	}
	int size() const { return static_cast<int>(is_list() ? list_data.size() : map_data.size()); }
	// The text at a position of the list, or of the map's key sequence; empty outside.
	TQX_string get_value_at_index(int index) const;
	bool is_being_used_in_special_arg() const { return used_in_special_arg; }
	// The element the modifier picks (data_index for "At"); a "Remove_" modifier also removes it
	// while a mission runs and no special argument is using the container.
	TQX_string apply_list_modifier(ListModifier modifier, int data_index = -1);
};


struct list_modifier {
	const char* name;
	ListModifier modifier;
};
// The modifiers in lookup order; "At_Index" is the older spelling of "At".
const TQX_vector<list_modifier>& get_all_list_modifiers();
// The modifier's name; with text, the spelling that text begins with.
const char* get_list_modifier_name(ListModifier modifier, const char* text = nullptr);
TQX_vector<sexp_container>& get_all_sexp_containers();

// The "#Sexp_containers" records up to "$End Lists" / "$End Maps" (left for the caller).
void stuff_sexp_list_containers();
void stuff_sexp_map_containers();
// Reads one record; false when it must be dropped (it is read to its end either way).
bool stuff_one_generic_sexp_container(TQX_string& name, ContainerType& type, int& opf_type, TQX_vector<TQX_string>& data);
// Replaces "&name&modifier&" and "&name&key&" references by their values; true when any was.
bool sexp_container_replace_refs_with_values(TQX_string& text);
// The same on a buffer of max_len + 1 bytes.
bool sexp_container_replace_refs_with_values(char* text, size_t max_len);

extern TQX_vector<sexp_container> Sexp_containers;

// The container of that name (any case), or null.
sexp_container* get_sexp_container(const char* name);
ListModifier get_list_modifier(const char* modifier, bool accept_prefix = false);
void init_sexp_containers();
const char* sexp_container_CTEXT(int node);
void sexp_container_set_special_arg_status(int arg_handler_node, bool status);
int sexp_container_query_sexp_args_count(int node, TQX_vector<int>& cumulative_arg_counts, bool only_valid_args);
int sexp_container_collect_data_arguments(int node, TQX_vector<std::pair<TQX_string, int>>& argument_vector,
                                          bool just_count);
int sexp_container_collect_map_key_arguments(int node, TQX_vector<std::pair<TQX_string, int>>& argument_vector,
                                             bool just_count);
// The values, or only the map keys, of the containers named from node on; the count of values.
int collect_container_values(int node, TQX_vector<std::pair<TQX_string, int>>& argument_vector, bool just_count,
                             const char* sexp_name, bool map_keys_only);
// The six container queries and the eight container changes, by operator code.
int sexp_container_eval_status_sexp(int op_num, int node);
int sexp_container_eval_change_sexp(int op_num, int node);

// ---- Type checking ----------------------------------------------------------------------------

enum sexp_mode { GENERAL = 0, CAMPAIGN = 1 };

enum sexp_error_check : int {
	SEXP_CHECK_NO_ERROR = 0,
	SEXP_CHECK_NONOP_ARGS = 1, SEXP_CHECK_OP_EXPECTED, SEXP_CHECK_DATA_EXPECTED, SEXP_CHECK_UNKNOWN_OP,
	SEXP_CHECK_TYPE_MISMATCH, SEXP_CHECK_BAD_ARG_COUNT, SEXP_CHECK_BAD_ARG_COUNT_BENIGN, SEXP_CHECK_UNKNOWN_TYPE,
	SEXP_CHECK_INVALID_NUM = 101, SEXP_CHECK_INVALID_SHIP, SEXP_CHECK_INVALID_PROP, SEXP_CHECK_INVALID_WING,
	SEXP_CHECK_INVALID_SUBSYS, SEXP_CHECK_INVALID_IFF, SEXP_CHECK_INVALID_POINT, SEXP_CHECK_NEGATIVE_NUM,
	SEXP_CHECK_INVALID_SHIP_WING, SEXP_CHECK_INVALID_SHIP_PROP, SEXP_CHECK_INVALID_SHIP_TYPE,
	SEXP_CHECK_UNKNOWN_MESSAGE, SEXP_CHECK_INVALID_PRIORITY, SEXP_CHECK_INVALID_MISSION_NAME,
	SEXP_CHECK_INVALID_GOAL_NAME, SEXP_CHECK_INVALID_LEVEL, SEXP_CHECK_INVALID_MSG_SOURCE,
	SEXP_CHECK_INVALID_DOCKER_POINT, SEXP_CHECK_INVALID_DOCKEE_POINT, SEXP_CHECK_ORDER_NOT_ALLOWED,
	SEXP_CHECK_DOCKING_NOT_ALLOWED, SEXP_CHECK_NUM_RANGE_INVALID, SEXP_CHECK_INVALID_EVENT_NAME,
	SEXP_CHECK_INVALID_SKILL_LEVEL, SEXP_CHECK_INVALID_MEDAL_NAME, SEXP_CHECK_INVALID_WEAPON_NAME,
	SEXP_CHECK_INVALID_SHIP_CLASS_NAME, SEXP_CHECK_INVALID_CUSTOM_HUD_GAUGE, SEXP_CHECK_INVALID_JUMP_NODE,
	SEXP_CHECK_INVALID_VARIABLE, SEXP_CHECK_INVALID_AI_CLASS, SEXP_CHECK_UNKNOWN_ERROR,
	SEXP_CHECK_INVALID_SUPPORT_SHIP_CLASS, SEXP_CHECK_INVALID_SHIP_WITH_BAY, SEXP_CHECK_INVALID_ARRIVAL_LOCATION,
	SEXP_CHECK_INVALID_DEPARTURE_LOCATION, SEXP_CHECK_INVALID_ARRIVAL_ANCHOR_ALL,
	SEXP_CHECK_INVALID_SOUNDTRACK_NAME, SEXP_CHECK_INVALID_INTEL_NAME, SEXP_CHECK_INVALID_SKYBOX_NAME,
	SEXP_CHECK_INVALID_PERSONA_NAME, SEXP_CHECK_INVALID_VARIABLE_TYPE, SEXP_CHECK_INVALID_SUBSYS_TYPE,
	SEXP_CHECK_INVALID_FONT, SEXP_CHECK_INVALID_HUD_ELEMENT, SEXP_CHECK_INVALID_SOUND_ENVIRONMENT,
	SEXP_CHECK_INVALID_SOUND_ENVIRONMENT_OPTION, SEXP_CHECK_INVALID_EXPLOSION_OPTION,
	SEXP_CHECK_INVALID_SHIP_EFFECT, SEXP_CHECK_INVALID_TURRET_TARGET_ORDER, SEXP_CHECK_INVALID_TURRET_TYPE,
	SEXP_CHECK_INVALID_ARMOR_TYPE, SEXP_CHECK_INVALID_DAMAGE_TYPE, SEXP_CHECK_INVALID_TARGET_PRIORITIES,
	SEXP_CHECK_INVALID_AUDIO_VOLUME_OPTION, SEXP_CHECK_INVALID_BUILTIN_HUD_GAUGE,
	SEXP_CHECK_INVALID_ANIMATION_TYPE, SEXP_CHECK_INVALID_MISSION_MOOD, SEXP_CHECK_INVALID_SHIP_FLAG,
	SEXP_CHECK_INVALID_TEAM_COLOR, SEXP_CHECK_INVALID_SKYBOX_FLAG, SEXP_CHECK_INVALID_GAME_SND,
	SEXP_CHECK_INVALID_SSM_CLASS, SEXP_CHECK_INVALID_FIREBALL, SEXP_CHECK_INVALID_SPECIES,
	SEXP_CHECK_INVALID_FUNCTIONAL_WHEN_EVAL_TYPE, SEXP_CHECK_MISPLACED_SPECIAL_ARGUMENT,
	SEXP_CHECK_AMBIGUOUS_GOAL_NAME, SEXP_CHECK_AMBIGUOUS_EVENT_NAME, SEXP_CHECK_INVALID_CONTAINER,
	SEXP_CHECK_MISSING_CONTAINER_MODIFIER, SEXP_CHECK_INVALID_LIST_MODIFIER, SEXP_CHECK_WRONG_MAP_KEY_TYPE,
	SEXP_CHECK_WRONG_CONTAINER_TYPE, SEXP_CHECK_INVALID_ANIMATION, SEXP_CHECK_WRONG_CONTAINER_DATA_TYPE,
	SEXP_CHECK_INVALID_SPECIAL_ARG_TYPE, SEXP_CHECK_INVALID_AWACS_SUBSYS, SEXP_CHECK_INVALID_ROTATING_SUBSYS,
	SEXP_CHECK_INVALID_TRANSLATING_SUBSYS, SEXP_CHECK_INVALID_ANY_HUD_GAUGE, SEXP_CHECK_INVALID_WING_FLAG,
	SEXP_CHECK_INVALID_WING_FORMATION, SEXP_CHECK_INVALID_ASTEROID, SEXP_CHECK_INVALID_MOTION_DEBRIS,
	SEXP_CHECK_INVALID_BOLT_TYPE, SEXP_CHECK_INVALID_TRAITOR_OVERRIDE, SEXP_CHECK_INVALID_LUA_GENERAL_ORDER,
	SEXP_CHECK_INVALID_SHIP_POINT, SEXP_CHECK_INVALID_SHIP_WING_SHIPONTEAM_POINT,
	SEXP_CHECK_INVALID_SHIP_WING_POINT, SEXP_CHECK_INVALID_ORDER_RECIPIENT,
	SEXP_CHECK_INVALID_SHIP_WING_WHOLETEAM, SEXP_CHECK_MUST_BE_INTEGER, SEXP_CHECK_INVALID_CUSTOM_STRING,
	SEXP_CHECK_INVALID_MESSAGE_TYPE, SEXP_CHECK_VARIABLE_TYPE_MISMATCH, SEXP_CHECK_POTENTIAL_ISSUE,
};
static_assert(SEXP_CHECK_POTENTIAL_ISSUE == 198, "error numbers appear in mission reports");

// 0 or the first error in the formula at node, with the node at fault in bad_node. Recoverable
// errors are held back until the whole operator was checked, so a later fatal one wins.
int check_sexp_syntax(int node, int return_type = OPR_BOOL, int recursive = 0, int* bad_node = nullptr,
                      sexp_mode mode = GENERAL);
bool sexp_recoverable_error(int num);
bool is_variable_node_type_mismatched(int node);
bool is_node_value_dynamic(int node);
int check_dynamic_value_node_type(int node, bool is_string, bool is_number);
bool check_data_type(int opf, bool is_string, bool is_number);
bool check_variable_data_type(int opf, int variable_type, int op_const, int argnum, const sexp_container* container);
bool check_container_data_type(int opf, ContainerType container_type, int op_const, int argnum,
                               const sexp_container* container);
int check_container_value_data_type(int op_const, int argnum, ContainerType container_type, bool is_string,
                                    bool is_number);
bool check_container_data_sexp_arg_type(ContainerType container_type, bool is_string, bool is_number);
bool check_map_container_key_sexp_arg_type(ContainerType container_type, bool is_string, bool is_number);
int verify_vector(const char* text);
bool is_special_sender(const char* text);
// Every formula top in the pool, found with one pass over the pool rather than a scan per node.
TQX_vector<int> sexp_top_level_nodes();

// ---- Error messages ---------------------------------------------------------------------------

const char* sexp_error_message(int num);
bool is_sexp_node_numeric(int node);

// ---- Text output ------------------------------------------------------------------------------

// Writes the formula at root as parser-readable text; mode 2 is the form of error reports.
void convert_sexp_to_string(TQX_string& dest, int root, int mode = 2);
int build_sexp_string(TQX_string& accumulator, int cur_node, int level, int mode);
void build_extended_sexp_string(TQX_string& accumulator, int cur_node, int level, int mode);
void stuff_sexp_text_string(TQX_string& dest, int node, int mode);

// ---- Formulas from text -----------------------------------------------------------------------

// What run_sexp gives when the text held no formula.
#define SEXP_UNINITIALIZED 0x7F8E6D9C
#define RUN_SEXP_MAX_LENGTH 8192

// Parses one formula from text ("!" for a quote, "!!" for "!"), evaluates it once and frees it.
int run_sexp(const char* sexpression, bool run_eval_num = false, bool* is_nan_or_nan_forever = nullptr);

// ---- Event log --------------------------------------------------------------------------------

#define MLF_SEXP_TRUE (1 << 0)
#define MLF_SEXP_FALSE (1 << 1)
#define MLF_SEXP_KNOWN_TRUE (1 << 2)
#define MLF_SEXP_KNOWN_FALSE (1 << 3)
#define MLF_FIRST_REPEAT_ONLY (1 << 4)
#define MLF_LAST_REPEAT_ONLY (1 << 5)
#define MLF_FIRST_TRIGGER_ONLY (1 << 6)
#define MLF_LAST_TRIGGER_ONLY (1 << 7)
#define MLF_STATE_CHANGE (1 << 8)
#define MLF_ALL_REPETITION_FLAGS (MLF_FIRST_REPEAT_ONLY | MLF_LAST_REPEAT_ONLY | MLF_FIRST_TRIGGER_ONLY | MLF_LAST_TRIGGER_ONLY)

extern const char* Mission_event_log_flags[];
extern const int Num_mission_event_log_flags;

extern bool Log_event;
extern bool Snapshot_all_events;
extern int Event_index;
extern TQX_vector<TQX_string>* Current_event_log_buffer;
extern TQX_vector<TQX_string>* Current_event_log_variable_buffer;
extern TQX_vector<TQX_string>* Current_event_log_container_buffer;
extern TQX_vector<TQX_string>* Current_event_log_argument_buffer;

void add_to_event_log_buffer(int op_node, int op_num, int result);
const char* sexp_get_result_as_text(int result);
int generate_event_log_flags_mask(int result);
void maybe_write_to_event_log(int result);
void current_log_to_backup_log_buffer();
void maybe_write_previous_event_to_log(int result);

// ---- Replay on multiplayer clients ------------------------------------------------------------

// Replays the formula packet a client received from the host.
void multi_sexp_eval();
// The replay of "modify-variable": the host's assignment of a network variable.
void multi_sexp_modify_variable();
// How many operator codes clients replay.
int sexp_replay_table_size();

// The client-side twins of the operators (they land with the operator set): each reads the values
// its operator wrote on the host, in the same order, and applies the effect.
#define SEXP_REPLAY(function, op) void function();
#include "parse/sexp_replay.def"
#undef SEXP_REPLAY
void multi_sexp_deal_with_ship_flag();
void multi_sexp_ship_change_alt_name_or_display_name_or_callsign(int op);
void multi_sexp_toggle_cutscene_bars(bool set);
void multi_sexp_fade(bool fade_in);
void multi_sexp_show_hide_jumpnode(bool show);
void multi_sexp_set_object_speed();
void multi_sexp_set_ammo(bool turret, bool primary);
void multi_sexp_deal_with_subsys_flag(int flag);
void multi_sexp_set_weapon();
void multi_sexp_clear_weapons_or_debris(int op);
void multi_sexp_set_energy_pct();
void multi_sexp_script_eval_multi();
void multi_add_nav_ship();
void multi_del_nav();
void multi_sexp_send_training_message();
void multi_sexp_set_countermeasures();

// ---- Operator-local functions -----------------------------------------------------------------

// Converters applied to each number an operator reads.
int sexp_change_iff_color_component(int value);
int sexp_clamp_color_component(int value);
int sexp_subtitle_position(int value);
float sexp_post_effect_color_component(int value);
int sexp_fade_color_component(int value);

// What the subsystem walker hands an operator for each part of one ship an argument names: the
// kind, and for SUBSYSTEM the live subsystem.
class ship_subsys;
struct ship;
void sexp_sabotage_subsystem_part(ship* shipp, ProcessSubsystemType type, ship_subsys* ss, int percent);
void sexp_repair_subsystem_part(ship* shipp, ProcessSubsystemType type, ship_subsys* ss, int percent,
                                bool repair_submodels = true, bool repair_ancestors = true);
void sexp_set_subsystem_strength_part(ship* shipp, ProcessSubsystemType type, ship_subsys* ss, int percent,
                                      bool repair_submodels = true, bool repair_ancestors = true);

struct ship_registry_entry;
// Hands the subsystem argument at node ("Hull", "Simulated Hull", "Shields", a subsystem name or,
// when allowed, a generic "<all ...>" name) to action, with the following arguments too when
// iterate_nodes. A name the ship lacks warns unless its class was changed.
void process_ship_subsystems(const ship_registry_entry* ship_entry, bool allow_generic_subsystems, int node,
                             bool iterate_nodes, const char* sexp_operator_name,
                             const std::function<void(ProcessSubsystemType, ship_subsys*)>& action);

// Changes a subsystem's strength by exactly one of: a strength to set, a repair or a sabotage, in
// percent (the others -1).
void set_subsys_strength_and_maybe_ancestors(ship* shipp, ship_subsys* ss, int strength, int repair, int sabotage,
                                             bool submodels_follow, bool ancestors_follow);

// ---- Script-defined operators (the class: parse/sexp/DynamicSEXP.h; the registry: parse/sexp/sexp_lookup.h)

namespace sexp {
class DynamicSEXP;
// The operator registered under a code from First_available_operator_id on, or null.
DynamicSEXP* get_dynamic_sexp(int operator_const);
int get_category_of_subcategory(int subcategory_id);
void dynamic_sexp_init();
void dynamic_sexp_shutdown();
} // namespace sexp

// ---- References operators resolve ------------------------------------------------------------

enum class oswpt_type { NONE = 0, SHIP, WING, WAYPOINT, SHIP_ON_TEAM, WHOLE_TEAM, PARSE_OBJECT, EXITED, WING_NOT_PRESENT };

// A ship, wing, waypoint or team an operator argument names, as resolved in one frame: ships,
// wings and waypoints come and go, so callers resolve again on every evaluation.
struct ship_registry_entry;
struct wing;
struct waypoint;
class p_object;
class object;
struct ship_obj;
struct object_ship_wing_point_team {
	char object_name[TOKEN_LENGTH] = {};
	oswpt_type type = oswpt_type::NONE;
	int ship_registry_index = -1;
	int objnum = -1;
	int wingnum = -1;
	int wp_list = -1;
	int wp_index = -1;
	int team = -1;

	object_ship_wing_point_team() = default;
	explicit object_ship_wing_point_team(ship* sp);
	explicit object_ship_wing_point_team(p_object* pop);
	explicit object_ship_wing_point_team(ship_obj* sop);
	explicit object_ship_wing_point_team(wing* wp);

	void clear();
	bool has_ship_entry() const { return ship_registry_index >= 0; }
	bool has_objp() const { return objnum >= 0; }
	bool has_wingp() const { return wingnum >= 0; }
	bool has_waypointp() const { return wp_list >= 0 && wp_index >= 0; }
	bool has_p_objp() const;
	bool has_shipp() const;
	const ship_registry_entry* ship_entry() const;
	const ship_registry_entry* ship_entry_or_null() const;
	object* objp() const;
	object* objp_or_null() const;
	wing* wingp() const;
	wing* wingp_or_null() const;
	waypoint* waypointp() const;
	waypoint* waypointp_or_null() const;
	p_object* p_objp() const;
	p_object* p_objp_or_null() const;
	ship* shipp() const;
	ship* shipp_or_null() const;
	// Whether the reference covers the ship: the ship itself, its wing or its team.
	bool matches(const ship* shipp) const;
	bool operator==(const object_ship_wing_point_team& other) const;
	bool operator!=(const object_ship_wing_point_team& other) const { return !(*this == other); }
};

// Resolves an argument node, or a plain name when node is -1: a ship wins over a wing, a wing
// over a waypoint, then "<any TEAM>", then a team.
void eval_object_ship_wing_point_team(object_ship_wing_point_team* oswpt, int node, const char* ctext_override = nullptr);
// The wing a node names, as an index into Wings; -1 when none. Cached in the node like ships.
int eval_wing(int node);

// The distance of two objects in whole metres by the legacy rule: two ships from one's centre to
// the other's hull, the player's ship always giving the centre; other pairs centre to centre.
int sexp_retail_distance3(const object* a, const object* b);

// Whether the ship still has the class its parse object was created with.
bool ship_class_unchanged(const ship_registry_entry* entry);

// ---- Ship flags by name -----------------------------------------------------------------------

namespace Object { enum class Object_Flags; }
namespace Ship { enum class Ship_Flags; enum class Wing_Flags; }
namespace Mission { enum class Parse_Object_Flags; }
namespace AI { enum class AI_Flags; }

// Looks a flag name up in the object, ship, parse object and AI tables; each out value the caller
// preset to NUM_VALUES (no flag) takes that table's first match. True when a ship flag matched.
bool sexp_check_flag_arrays(const char* flag_name, Object::Object_Flags& object_flag, Ship::Ship_Flags& ship_flag,
                            Mission::Parse_Object_Flags& parse_obj_flag, AI::AI_Flags& ai_flag);
// The wing flag of a name; false, leaving wing_flag alone, when none has it.
bool sexp_check_flag_array(const char* flag_name, Ship::Wing_Flags& wing_flag);
// Sets or clears one flag of each kind on the ship the node names (and on the ships of the
// following nodes): present ships get the object and ship flags, ships still to come the parse
// object flag. NUM_VALUES leaves a kind alone.
void sexp_deal_with_ship_flag(int node, bool process_subsequent_nodes, Object::Object_Flags object_flag,
                              Ship::Ship_Flags ship_flag, Mission::Parse_Object_Flags p_object_flag, bool set_it,
                              bool send_multiplayer = false);
// The flag change of one resolved reference; future_ships also reaches ships not yet arrived.
void sexp_alter_ship_flag_helper(object_ship_wing_point_team& oswpt, bool future_ships,
                                 Object::Object_Flags object_flag, Ship::Ship_Flags ship_flag,
                                 Mission::Parse_Object_Flags parse_obj_flag, AI::AI_Flags ai_flag, bool set_flag);
void alter_flag_for_all_ships(bool future_ships, Object::Object_Flags object_flag, Ship::Ship_Flags ship_flag,
                              Mission::Parse_Object_Flags parse_obj_flag, AI::AI_Flags ai_flag, bool set_flag);
void sexp_alter_ship_flag(int node);
void sexp_alter_wing_flag(int node);
int sexp_are_ship_flags_set(int node);
int sexp_are_wing_flags_set(int node);

// ---- State of operators that other modules read -----------------------------------------------

// Closes music started by mission operators.
void sexp_music_close();
// The field of view a mission operator set; 0 or less: none.
extern float Sexp_fov;
// The mission language's switch of the HUD warp-out display.
extern int Sexp_hud_display_warpout;
