// The operator table, its menu groups and the operator type queries, all derived from the rows of
// sexp_operators.def.

#include <array>

#include "globalincs/string_case.h"
#include "parse/sexp.h"
#include "parse/sexp/DynamicSEXP.h"

namespace {

// A fixed row's max becomes its prefix_len in shape_of and then bounds the reads of prefix, so no
// row with a finite max may list more than 20 arguments.
constexpr int Max_arg_prefix = 20;
constexpr int Max_arg_group = 4;

// One built-in row as written in the definition file.
struct builtin_operator {
	const char* name;
	int code;
	int min;
	int max;
	sexp_oper_type kind;
	int subcategory;
	int return_type;
	std::array<ubyte, Max_arg_prefix> prefix;
	std::array<ubyte, Max_arg_group> group;
	const char* help;
};

// The rows write prefix and group in parentheses so that their commas do not split the macro
// arguments. Placed in front of such a list, this macro turns (a, b) into {a, b}.
#define SEXP_ARG_LIST(...) {__VA_ARGS__}
// The braces fill builtin_operator by position, so this order must match its fields. The id column
// is accepted but not used here, and kind is written without its enum scope.
#define SEXP_OPERATOR(id, name, code, min, max, kind, subcategory, ret, prefix, group, help)                      \
	{name, code, min, max, sexp_oper_type::kind, subcategory, ret, SEXP_ARG_LIST prefix, SEXP_ARG_LIST group, help},
constexpr builtin_operator Builtin_operators[] = {
#include "parse/sexp_operators.def"
};
#undef SEXP_OPERATOR
#undef SEXP_ARG_LIST

constexpr int Num_builtin_operators = static_cast<int>(sizeof(Builtin_operators) / sizeof(Builtin_operators[0]));
// Both end codes count, hence the + 1. This is the size of the table indexed by code, not the
// number of rows.
constexpr int Num_builtin_codes = LAST_BUILTIN_OP - FIRST_OP + 1;

// The argument list of a row: a fixed operator lists all max positions, an open one its prefix
// (which never holds OPF_UNUSED) followed by the repeating group.
struct argument_shape {
	int prefix_len = 0;
	// Zero means that nothing repeats after the prefix; the lookup must test for it before taking
	// a remainder.
	int group_len = 0;
};

// For an open row each loop keeps the last position that is not OPF_UNUSED, so a row with two
// prefix entries and three group entries gives {2, 3}. A fixed row returns early with group_len 0,
// and its prefix may therefore contain OPF_UNUSED entries that still count as positions.
constexpr argument_shape shape_of(const builtin_operator& op)
{
	argument_shape s;
	if (op.max != INT_MAX) {
		s.prefix_len = op.max;
		return s;
	}
	for (int i = 0; i < Max_arg_prefix; ++i) {
		if (op.prefix[i] != OPF_UNUSED) {
			s.prefix_len = i + 1;
		}
	}
	for (int i = 0; i < Max_arg_group; ++i) {
		if (op.group[i] != OPF_UNUSED) {
			s.group_len = i + 1;
		}
	}
	return s;
}

// Code to built-in row, -1 for the retired code.
struct code_index {
	std::array<short, Num_builtin_codes> row{};
	// Every entry starts at -1 because 0 is a valid row number. The constructor runs at compile
	// time for Builtin_by_code, so a row whose code lies outside FIRST_OP to LAST_BUILTIN_OP stops
	// the build instead of writing past the array. If two rows had the same code, the later one
	// would be kept.
	constexpr code_index()
	{
		for (auto& r : row) {
			r = -1;
		}
		for (int i = 0; i < Num_builtin_operators; ++i) {
			row[Builtin_operators[i].code - FIRST_OP] = static_cast<short>(i);
		}
	}
};
constexpr code_index Builtin_by_code;

// The range test must come before the subtraction that forms the index. A null result covers both
// codes outside the built-in range and codes without a row; the type and subcategory queries then
// turn to the dynamic operators.
const builtin_operator* builtin_of_code(int code)
{
	if (code < FIRST_OP || code > LAST_BUILTIN_OP) {
		return nullptr;
	}
	const int row = Builtin_by_code.row[code - FIRST_OP];
	return row < 0 ? nullptr : &Builtin_operators[row];
}

// Copies only what sexp_oper holds. Subcategory, return type and argument types stay in
// Builtin_operators and are fetched by code through builtin_of_code. The reserve leaves room for
// rows added later, up to MAX_OPERATORS in total, without moving the table.
TQX_vector<sexp_oper> builtin_rows()
{
	TQX_vector<sexp_oper> rows;
	rows.reserve(MAX_OPERATORS);
	for (const auto& op : Builtin_operators) {
		rows.push_back({op.name, op.code, op.min, op.max, op.kind});
	}
	return rows;
}

// Rows with a null help text get no entry, so positions in this list do not match those in
// Operators; entries are tied to operators by code.
TQX_vector<sexp_help_struct> builtin_help()
{
	TQX_vector<sexp_help_struct> rows;
	for (const auto& op : Builtin_operators) {
		if (op.help != nullptr) {
			rows.push_back({op.code, op.help});
		}
	}
	return rows;
}

// Both ends are inclusive, so a single code is written with first equal to last.
struct category_range {
	int first;
	int last;
	int category;
};
// The ranges join without gaps or overlap from 1024 to 1710, so their order does not affect the
// result. Single codes interrupt longer runs: 1158 is a change operator between two status ranges.
// The bounds are plain numbers, so renumbering the operator codes means adjusting them by hand.
constexpr category_range Category_ranges[] = {
	{1024, 1046, OP_CATEGORY_ARITHMETIC}, {1047, 1067, OP_CATEGORY_LOGICAL}, {1068, 1081, OP_CATEGORY_GOAL_EVENT},
	{1082, 1101, OP_CATEGORY_OBJECTIVE}, {1102, 1113, OP_CATEGORY_TIME}, {1114, 1157, OP_CATEGORY_STATUS},
	{1158, 1158, OP_CATEGORY_CHANGE}, {1159, 1218, OP_CATEGORY_STATUS}, {1219, 1250, OP_CATEGORY_CONDITIONAL},
	{1251, 1557, OP_CATEGORY_CHANGE}, {1558, 1558, OP_CATEGORY_STATUS}, {1559, 1624, OP_CATEGORY_CHANGE},
	{1625, 1625, OP_CATEGORY_STATUS}, {1626, 1636, OP_CATEGORY_CHANGE}, {1637, 1662, OP_CATEGORY_AI},
	{1663, 1687, OP_CATEGORY_UNLISTED}, {1688, 1710, OP_CATEGORY_TRAINING},
};

} // namespace

// A row's position here is the operator index, while its value member is the operator code. The
// functions below take one, the other or both, and changing the order of rows invalidates indices
// already stored in nodes.
TQX_vector<sexp_oper> Operators = builtin_rows();

// OP_CATEGORY_UNLISTED has no entry, so the operators that Category_ranges places there belong to
// none of these groups.
TQX_vector<op_menu_struct> op_menu = {
	{"Objectives", OP_CATEGORY_OBJECTIVE}, {"Time", OP_CATEGORY_TIME},           {"Logical", OP_CATEGORY_LOGICAL},
	{"Arithmetic", OP_CATEGORY_ARITHMETIC}, {"Status", OP_CATEGORY_STATUS},     {"Change", OP_CATEGORY_CHANGE},
	{"Conditionals", OP_CATEGORY_CONDITIONAL}, {"Ai goals", OP_CATEGORY_AI},    {"Event/Goals", OP_CATEGORY_GOAL_EVENT},
	{"Training", OP_CATEGORY_TRAINING},
};

// Several labels, such as "Cargo" and "Other", occur once for change and once for status
// operators. Only the id tells them apart, so an entry cannot be identified by its text.
TQX_vector<op_menu_struct> op_submenu = {
	{"Messages and Personas", CHANGE_SUBCATEGORY_MESSAGING},
	{"AI Control", CHANGE_SUBCATEGORY_AI_CONTROL},
	{"Ship Status", CHANGE_SUBCATEGORY_SHIP_STATUS},
	{"Weapons, Shields, and Engines", CHANGE_SUBCATEGORY_SHIELDS_ENGINES_AND_WEAPONS},
	{"Subsystems and Health", CHANGE_SUBCATEGORY_SUBSYSTEMS},
	{"Cargo", CHANGE_SUBCATEGORY_CARGO},
	{"Armor and Damage Types", CHANGE_SUBCATEGORY_ARMOR_AND_DAMAGE_TYPES},
	{"Beams and Turrets", CHANGE_SUBCATEGORY_BEAMS_AND_TURRETS},
	{"Models and Textures", CHANGE_SUBCATEGORY_MODELS_AND_TEXTURES},
	{"Coordinate Manipulation", CHANGE_SUBCATEGORY_COORDINATE_MANIPULATION},
	{"Mission and Campaign", CHANGE_SUBCATEGORY_MISSION_AND_CAMPAIGN},
	{"Music and Sound", CHANGE_SUBCATEGORY_MUSIC_AND_SOUND},
	{"HUD", CHANGE_SUBCATEGORY_HUD},
	{"Nav Points", CHANGE_SUBCATEGORY_NAV},
	{"Cutscenes", CHANGE_SUBCATEGORY_CUTSCENES},
	{"Backgrounds and Nebulae", CHANGE_SUBCATEGORY_BACKGROUND_AND_NEBULA},
	{"Jump Nodes", CHANGE_SUBCATEGORY_JUMP_NODES},
	{"Special Effects", CHANGE_SUBCATEGORY_SPECIAL_EFFECTS},
	{"Variables", CHANGE_SUBCATEGORY_VARIABLES},
	{"Containers", CHANGE_SUBCATEGORY_CONTAINERS},
	{"Other", CHANGE_SUBCATEGORY_OTHER},
	{"Mission", STATUS_SUBCATEGORY_MISSION},
	{"Cutscenes", STATUS_SUBCATEGORY_CUTSCENES},
	{"Player", STATUS_SUBCATEGORY_PLAYER},
	{"Multiplayer", STATUS_SUBCATEGORY_MULTIPLAYER},
	{"Ship Status", STATUS_SUBCATEGORY_SHIP_STATUS},
	{"Weapons, Shields, and Engines", STATUS_SUBCATEGORY_SHIELDS_ENGINES_AND_WEAPONS},
	{"Cargo", STATUS_SUBCATEGORY_CARGO},
	{"Damage", STATUS_SUBCATEGORY_DAMAGE},
	{"Distance and Coordinates", STATUS_SUBCATEGORY_DISTANCE_AND_COORDINATES},
	{"Variables", STATUS_SUBCATEGORY_VARIABLES},
	{"Containers", STATUS_SUBCATEGORY_CONTAINERS},
	{"Other", STATUS_SUBCATEGORY_OTHER},
};

TQX_vector<sexp_help_struct> Sexp_help = builtin_help();

TQX_vector<dynamic_sexp_enum_list> Dynamic_enums;
TQX_vector<dynamic_sexp_parameter_list> Dynamic_parameters;

// Gives the position in Operators, or -1 for a name that is no operator. The map is kept between
// calls and refreshed by the two checks below.
int get_operator_index(const char* name)
{
	Assertion(name != nullptr, "get_operator_index(char*) called with a null token; get a coder!\n");
	if (name == nullptr) {
		return -1;
	}
	// Every token the parser reads is looked up here, so names are hashed; the index follows the
	// table whenever rows are added or removed.
	static TQX_unordered_map<TQX_string, int> by_name;
	// No real table has this size, so the first call builds the map.
	static size_t indexed_rows = SIZE_MAX;
	auto rebuild = [] {
		by_name.clear();
		for (size_t i = 0; i < Operators.size(); ++i) {
			by_name.emplace(Operators[i].text, static_cast<int>(i)); // the first row of a name wins
		}
		indexed_rows = Operators.size();
	};
	if (indexed_rows != Operators.size()) {
		rebuild();
	}
	auto it = by_name.find(name);
	// Replacing a row leaves the row count unchanged, so the size check above cannot notice it. A
	// hit is therefore compared with the text its row holds now, and the map is rebuilt on a
	// mismatch.
	if (it != by_name.end() && Operators[it->second].text != name) {
		rebuild(); // a row was replaced in place
		it = by_name.find(name);
	}
	return it == by_name.end() ? -1 : it->second;
}

// An op_index of -2 means the text has not been looked up yet. The result is stored in the node
// even when it is -1, so ordinary text is searched only once; code that changes a node's text must
// also set op_index back to -2.
int get_operator_index(int node)
{
	if (node < 0 || node >= static_cast<int>(Sexp_nodes.size())) {
		Assertion(false, "Passed an out-of-range node index (%d) to get_operator_index(int)!", node);
		return -1;
	}
	sexp_node& n = Sexp_nodes[node];
	if (n.op_index != -2) {
		return n.op_index;
	}
	n.op_index = get_operator_index(n.text);
	return n.op_index;
}

// Unknown names give 0 here, whereas the index functions give -1, so the two results need
// different tests.
int get_operator_const(const char* name)
{
	const int index = get_operator_index(name);
	return index < 0 ? 0 : Operators[index].value;
}

int get_operator_const(int node)
{
	if (node < 0 || node >= static_cast<int>(Sexp_nodes.size())) {
		Assertion(false, "Passed an out-of-range node index (%d) to get_operator_const(int)!", node);
		return 0;
	}
	int index = Sexp_nodes[node].op_index;
	// Negative covers both -2, not looked up, and -1, no operator. In the second case
	// get_operator_index returns the stored -1 without another search.
	if (index < 0) {
		index = get_operator_index(node);
	}
	return index < 0 ? 0 : Operators[index].value;
}

// Takes a code, not a row index. Built-in codes are found in Category_ranges, for example 1158
// gives OP_CATEGORY_CHANGE and 1159 gives OP_CATEGORY_STATUS; codes outside the built-in range are
// answered by the dynamic operator, or with OP_CATEGORY_NONE if there is none.
int get_category(int op_id)
{
	if (op_id < FIRST_OP || op_id > LAST_BUILTIN_OP) {
		const auto* dynamic = sexp::get_dynamic_sexp(op_id);
		return dynamic != nullptr ? dynamic->getCategory() : OP_CATEGORY_NONE;
	}
	for (const auto& range : Category_ranges) {
		if (op_id >= range.first && op_id <= range.last) {
			return range.category;
		}
	}
	return OP_CATEGORY_NONE;
}

int get_subcategory(int op_id)
{
	const auto* op = builtin_of_code(op_id);
	// A built-in row without a subcategory does not end the search; the dynamic lookup below still
	// gets its turn for that code.
	if (op != nullptr && op->subcategory != OP_SUBCATEGORY_NONE) {
		return op->subcategory;
	}
	const auto* dynamic = sexp::get_dynamic_sexp(op_id);
	return dynamic != nullptr ? dynamic->getSubcategory() : OP_SUBCATEGORY_NONE;
}

// Relies on the enumerators of each block lying between its first and last name. A new subcategory
// placed outside those bounds would be handed to the dynamic lookup instead.
int category_of_subcategory(int subcategory_id)
{
	if (subcategory_id >= CHANGE_SUBCATEGORY_MESSAGING && subcategory_id <= CHANGE_SUBCATEGORY_OTHER) {
		return OP_CATEGORY_CHANGE;
	}
	if (subcategory_id >= STATUS_SUBCATEGORY_MISSION && subcategory_id <= STATUS_SUBCATEGORY_OTHER) {
		return OP_CATEGORY_STATUS;
	}
	return sexp::get_category_of_subcategory(subcategory_id);
}

void sexp_startup()
{
	// Checks the rows present before dynamic_sexp_init is called. Rows without a subcategory pass,
	// since they have no parent to compare.
	for (const auto& op : Operators) {
		const int subcategory = get_subcategory(op.value);
		if (subcategory != OP_SUBCATEGORY_NONE && get_category(op.value) != category_of_subcategory(subcategory)) {
			Assertion(false, "Operator %s has a category that is not a parent of its subcategory!", op.text.c_str());
		}
	}
	sexp::dynamic_sexp_init();
}

void sexp_shutdown()
{
	sexp_nodes_close();
	sexp::dynamic_sexp_shutdown();
}

// ---- Types -------------------------------------------------------------------------------------

int query_operator_return_type(int op)
{
	// The argument may be a row index or a code: values below FIRST_OP are taken as indices and
	// turned into codes. This works only while the table has no more than FIRST_OP rows.
	if (op < FIRST_OP) {
		Assertion(op >= 0 && op < (int)Operators.size(), "op >= 0 && op < (int)Operators.size()");
		// The range is tested again so that execution continuing past the assertion gets OPR_NONE
		// instead of reading outside the table.
		if (op < 0 || op >= static_cast<int>(Operators.size())) {
			return OPR_NONE;
		}
		op = Operators[op].value;
	}
	if (const auto* builtin = builtin_of_code(op)) {
		return builtin->return_type;
	}
	if (auto* dynamic = sexp::get_dynamic_sexp(op)) {
		return dynamic->getReturnType();
	}
	Error(LOCATION, "query_operator_return_type() called for unsupported operator type %d!", op);
	return OPR_NONE;
}

// The argument number counts from 0. The operator may be given as a row index or, with a warning
// and a linear search, as a code; from the lookup of row onwards it is an index in either case.
int query_operator_argument_type(int op_index, int argnum)
{
	if (op_index < 0) {
		return OPF_NONE;
	}
	if (op_index < FIRST_OP) {
		Assertion(op_index < (int)Operators.size(), "Operator index is out of bounds!");
		if (op_index >= static_cast<int>(Operators.size())) {
			return OPF_NONE;
		}
	} else {
		Warning(LOCATION, "Possible unnecessary search for operator index.  Trace out and see if this is necessary.\n");
		int found = -1;
		for (size_t i = 0; i < Operators.size(); ++i) {
			if (Operators[i].value == op_index) {
				found = static_cast<int>(i);
				break;
			}
		}
		if (found < 0) {
			return OPF_NONE;
		}
		op_index = found;
	}
	const sexp_oper& row = Operators[op_index];
	// An open operator has max INT_MAX, so this bound limits fixed operators in practice.
	if (argnum < 0 || argnum >= row.max) {
		return OPF_NONE;
	}
	if (const auto* builtin = builtin_of_code(row.value)) {
		const argument_shape s = shape_of(*builtin);
		if (argnum < s.prefix_len) {
			return builtin->prefix[argnum];
		}
		// Without a group there is nothing to repeat, and the remainder below would divide by
		// zero.
		if (s.group_len == 0) {
			return OPF_NONE;
		}
		// Past the prefix the group repeats. With prefix_len 2 and group_len 3, argument 6 gives
		// (6 - 2) % 3 = 1, the second group entry.
		return builtin->group[(argnum - s.prefix_len) % s.group_len];
	}
	if (auto* dynamic = sexp::get_dynamic_sexp(row.value)) {
		return dynamic->getArgumentType(argnum);
	}
	Error(LOCATION, "query_operator_argument_type(%d, %d) called for unsupported operator type!", row.value, argnum);
	return OPF_UNUSED;
}

// Breaking the row's min or max is fatal, while an incomplete set of message arguments is only
// benign.
ArgCountCheck check_operator_argument_count(int count, int op_index)
{
	Assertion(op_index >= 0 && op_index < (int)Operators.size(), "op_index is out of range!");
	if (op_index < 0 || op_index >= static_cast<int>(Operators.size())) {
		return ArgCountCheck::INCORRECT_FATAL;
	}
	const sexp_oper& row = Operators[op_index];
	if (count < row.min || count > row.max) {
		return ArgCountCheck::INCORRECT_FATAL;
	}
	// The chain has one argument ahead of its groups of four, so it is taken off after the min and
	// max test, which needs the full count. Nine arguments leave 8 and are correct for a chain;
	// for a list, 9 % 4 = 1 makes them INCORRECT_BENIGN.
	if (row.value == OP_SEND_MESSAGE_CHAIN) {
		--count;
	}
	if ((row.value == OP_SEND_MESSAGE_LIST || row.value == OP_SEND_MESSAGE_CHAIN) && count % 4 != 0) {
		return ArgCountCheck::INCORRECT_BENIGN;
	}
	return ArgCountCheck::CORRECT;
}

// Sets opr on every path. False means the argument type has no matching return type, and opr is
// then OPR_NONE.
bool map_opf_to_opr(int opf, int& opr)
{
	switch (opf) {
	case OPF_NULL:
		opr = OPR_NULL;
		return true;
	case OPF_BOOL:
		opr = OPR_BOOL;
		return true;
	case OPF_NUMBER:
		opr = OPR_NUMBER;
		return true;
	case OPF_AI_GOAL:
		opr = OPR_AI_GOAL;
		return true;
	case OPF_POSITIVE:
	case OPF_WEAPON_BANK_NUMBER:
	case OPF_GAME_SND:
	case OPF_FIREBALL:
		opr = OPR_POSITIVE;
		return true;
	case OPF_AMBIGUOUS:
		opr = OPR_AMBIGUOUS;
		return true;
	case OPF_FLEXIBLE_ARGUMENT:
		opr = OPR_FLEXIBLE_ARGUMENT;
		return true;
	default:
		opr = OPR_NONE;
		return false;
	}
}

// Each pair holds an argument number and the parameter index it maps to; a negative index stands
// for the argument just before. With the pairs {2, -1} and {4, 0}, argument 2 gives 1 and argument
// 4 gives 0. The first matching entry with a non-empty map decides, and -1 means there is none.
int get_dynamic_parameter_index(const TQX_string& op_name, int argnum)
{
	for (const auto& entry : Dynamic_parameters) {
		if (!lcase_equal(entry.operator_name, op_name) || entry.parameter_map.empty()) {
			continue;
		}
		// The last pair doubles as the default for argument numbers without a pair of their own.
		// In the example above, argument 7 also gives 0.
		auto chosen = entry.parameter_map.back();
		for (const auto& pair : entry.parameter_map) {
			if (pair.first == argnum) {
				chosen = pair;
				break;
			}
		}
		return chosen.second >= 0 ? chosen.second : argnum - 1;
	}
	return -1;
}

// The result is a position in Dynamic_enums, so it holds only while earlier entries stay in place.
int get_dynamic_enum_position(const TQX_string& enum_name)
{
	for (size_t i = 0; i < Dynamic_enums.size(); ++i) {
		if (lcase_equal(Dynamic_enums[i].name, enum_name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}
