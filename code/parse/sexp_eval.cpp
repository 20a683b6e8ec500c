// Formula evaluation: stored results short-cut settled formulas, every operator code dispatches
// through its row of Sexp_operator_functions, and numeric arguments are read with their
// not-a-number flags.

#include <array>

#include "math/vecmat.h"
#include "parse/sexp.h"
#include "parse/sexp/DynamicSEXP.h"

// Runs formulas held as nodes in the Sexp_nodes pool. eval_sexp returns settled results at once,
// steps through list nodes to their operator, and sends built-in codes through
// Sexp_operator_functions, which is filled at program load; other codes go to script-defined
// operators. Each run leaves its outcome in the node's value field, where eval_num reads
// not-a-number states that the returned int can't show. Plain data is read by sexp_atoi, which
// stores fixed literals in the node. Current_sexp_operator holds the codes of the operators now
// running, innermost last.
TQX_vector<int> Current_sexp_operator;
// Cleared when an operator gives SEXP_CANT_EVAL. Nothing here sets it back to true, so whoever
// relies on it must do so before evaluating.
bool Assume_event_is_current = true;

// Fallback of rows whose operator body has not landed yet (sexp_operators_least.cpp).
int sexp_operator_least(int op_code, int first_arg);

namespace {

// Marks a result that no operator has set yet; an operator must not return this value itself.
constexpr int UNINITIALIZED = 0x7f8e6d9c;

bool in_pool(int n)
{
	return n >= 0 && n < static_cast<int>(Sexp_nodes.size());
}

int row_of(int code)
{
	return code - FIRST_OP;
}

// The core conditionals, providers and variable operators; the other rows land with the operator set.
int op_when(int n, int op_node, int)
{
	// Several codes share this row, so the code is read from the node to let eval_when tell them
	// apart.
	return eval_when(n, get_operator_const(op_node));
}
int op_every_time(int n, int op_node, int)
{
	const int op = get_operator_const(op_node);
	// Runs as the matching plain conditional, then flushes the arguments so that they can be
	// evaluated afresh. SEXP_NAN is not among the settled values eval_sexp short-cuts on, so the
	// operator runs again next time.
	eval_when(n, op == OP_EVERY_TIME ? OP_WHEN : OP_WHEN_ARGUMENT);
	flush_sexp_tree(n);
	return SEXP_NAN;
}
int op_true(int, int, int)
{
	return SEXP_KNOWN_TRUE;
}
int op_false(int, int, int)
{
	return SEXP_KNOWN_FALSE;
}
int op_do_nothing(int, int, int)
{
	// Plain SEXP_TRUE, unlike the known result of op_true, leaves the node unsettled.
	return SEXP_TRUE;
}
int op_cond(int n, int, int)
{
	return eval_cond(n);
}
int op_switch(int n, int, int)
{
	eval_switch(n);
	return SEXP_TRUE;
}
int op_perform_actions(int n, int op_node, int)
{
	return eval_perform_actions(n, get_operator_const(op_node));
}
int op_functional_if_then_else(int n, int, int)
{
	return sexp_functional_if_then_else(n);
}
int op_functional_switch(int n, int, int)
{
	return sexp_functional_switch(n);
}
int op_is_true_for_duration(int n, int op_node, int)
{
	// The callee takes the operator node first and the arguments second, the reverse of this row's
	// own parameters.
	return sexp_is_true_for_duration(op_node, n);
}
int op_any_of(int, int op_node, int cond)
{
	// Argument providers get their own node and cond, which is the referenced_node handed to
	// eval_sexp. Evaluation through a list node passes -1 instead.
	return eval_any_of(op_node, cond);
}
int op_every_of(int, int op_node, int cond)
{
	return eval_every_of(op_node, cond);
}
int op_number_of(int, int op_node, int cond)
{
	return eval_number_of(op_node, cond);
}
int op_first_of(int, int op_node, int cond)
{
	return eval_first_of(op_node, cond);
}
int op_random_of(int, int op_node, int cond)
{
	return eval_random_of(op_node, cond);
}
int op_random_multiple_of(int, int op_node, int cond)
{
	return eval_random_multiple_of(op_node, cond);
}
int op_in_sequence(int, int op_node, int cond)
{
	return eval_in_sequence(op_node, cond);
}
int op_for_counter(int, int op_node, int cond)
{
	return eval_for_counter(op_node, cond);
}
int op_for_players(int, int op_node, int cond)
{
	return eval_for_players(op_node, cond);
}
int op_for_subsystems(int, int op_node, int cond)
{
	return eval_for_subsystems(op_node, cond);
}
int op_for_ship_collection(int, int op_node, int cond)
{
	return eval_for_ship_collection(op_node, cond, get_operator_const(op_node));
}
int op_for_container(int, int op_node, int cond)
{
	return eval_for_container(op_node, cond, get_operator_const(op_node));
}
int op_validate_argument(int n, int, int)
{
	// The flag means "invalidate", so validating passes false.
	sexp_change_argument_validity(n, false);
	return SEXP_TRUE;
}
int op_invalidate_argument(int n, int, int)
{
	sexp_change_argument_validity(n, true);
	return SEXP_TRUE;
}
int op_validate_all_arguments(int, int op_node, int)
{
	sexp_change_all_argument_validity(op_node, false);
	return SEXP_TRUE;
}
int op_invalidate_all_arguments(int, int op_node, int)
{
	sexp_change_all_argument_validity(op_node, true);
	return SEXP_TRUE;
}
int op_num_valid_arguments(int, int op_node, int)
{
	return sexp_num_valid_arguments(op_node);
}
int op_do_for_valid_arguments(int, int, int)
{
	// Only the argument conditionals run it; met anywhere else it has no meaning, and a stray
	// operator in a mission is no reason to end the game.
	Warning(LOCATION, "do-for-valid-arguments was encountered in eval_sexp()!");
	// This code is listed in action_gives_own_result, otherwise the false could be replaced by
	// true for an action.
	return SEXP_FALSE;
}
int op_modify_variable(int n, int, int)
{
	return sexp_modify_variable(n);
}
int op_get_variable_by_index(int n, int, int)
{
	return sexp_get_variable_by_index(n);
}
int op_set_variable_by_index(int n, int, int)
{
	sexp_set_variable_by_index(n);
	return SEXP_TRUE;
}
int op_copy_variable_from_index(int n, int, int)
{
	sexp_copy_variable_from_index(n);
	return SEXP_TRUE;
}
int op_copy_variable_between_indexes(int n, int, int)
{
	sexp_copy_variable_between_indexes(n);
	return SEXP_TRUE;
}

struct function_row {
	int code;
	sexp_operator_function fn;
};
// Order is free, but if a code were listed twice, the later row would win in function_table.
constexpr function_row Core_functions[] = {
	{OP_TRUE, op_true}, {OP_FALSE, op_false}, {OP_DO_NOTHING, op_do_nothing},
	{OP_WHEN, op_when}, {OP_WHEN_ARGUMENT, op_when}, {OP_IF_THEN_ELSE, op_when},
	{OP_EVERY_TIME, op_every_time}, {OP_EVERY_TIME_ARGUMENT, op_every_time},
	{OP_COND, op_cond}, {OP_SWITCH, op_switch},
	{OP_PERFORM_ACTIONS_BOOL_FIRST, op_perform_actions}, {OP_PERFORM_ACTIONS_BOOL_LAST, op_perform_actions},
	{OP_FUNCTIONAL_WHEN, op_perform_actions}, {OP_ON_MISSION_SKIP, op_perform_actions},
	{OP_FUNCTIONAL_IF_THEN_ELSE, op_functional_if_then_else}, {OP_FUNCTIONAL_SWITCH, op_functional_switch},
	{OP_IS_TRUE_FOR_DURATION, op_is_true_for_duration},
	{OP_ANY_OF, op_any_of}, {OP_EVERY_OF, op_every_of}, {OP_NUMBER_OF, op_number_of}, {OP_FIRST_OF, op_first_of},
	{OP_RANDOM_OF, op_random_of}, {OP_RANDOM_MULTIPLE_OF, op_random_multiple_of}, {OP_IN_SEQUENCE, op_in_sequence},
	{OP_FOR_COUNTER, op_for_counter}, {OP_FOR_PLAYERS, op_for_players}, {OP_FOR_SUBSYSTEMS, op_for_subsystems},
	{OP_FOR_SHIP_CLASS, op_for_ship_collection}, {OP_FOR_SHIP_TYPE, op_for_ship_collection},
	{OP_FOR_SHIP_TEAM, op_for_ship_collection}, {OP_FOR_SHIP_SPECIES, op_for_ship_collection},
	{OP_FOR_CONTAINER_DATA, op_for_container}, {OP_FOR_MAP_CONTAINER_KEYS, op_for_container},
	{OP_VALIDATE_ARGUMENT, op_validate_argument}, {OP_INVALIDATE_ARGUMENT, op_invalidate_argument},
	{OP_VALIDATE_ALL_ARGUMENTS, op_validate_all_arguments}, {OP_INVALIDATE_ALL_ARGUMENTS, op_invalidate_all_arguments},
	{OP_NUM_VALID_ARGUMENTS, op_num_valid_arguments}, {OP_DO_FOR_VALID_ARGUMENTS, op_do_for_valid_arguments},
	{OP_MODIFY_VARIABLE, op_modify_variable}, {OP_GET_VARIABLE_BY_INDEX, op_get_variable_by_index},
	{OP_SET_VARIABLE_BY_INDEX, op_set_variable_by_index}, {OP_COPY_VARIABLE_FROM_INDEX, op_copy_variable_from_index},
	{OP_COPY_VARIABLE_BETWEEN_INDEXES, op_copy_variable_between_indexes},
};

struct function_table {
	// Codes without a core row stay null, which core_rows_filler skips and dispatch_builtin treats
	// as not landed.
	std::array<sexp_operator_function, LAST_BUILTIN_OP - FIRST_OP + 1> rows{};
	constexpr function_table()
	{
		for (const auto& r : Core_functions) {
			// The table is built in a constant expression, so a code outside the built-in range
			// stops the build instead of writing out of bounds.
			rows[r.code - FIRST_OP] = r.fn;
		}
	}
};

// Action rows give true once their body ran; these few give the body's own result.
bool action_gives_own_result(int op)
{
	switch (op) {
	case OP_SCRIPT_EVAL:
	case OP_SCRIPT_EVAL_BLOCK:
	case OP_SCRIPT_EVAL_STRING:
	case OP_NUM_VALID_ARGUMENTS:
	case OP_GET_COLLISION_GROUP:
	case OP_GET_ETS_VALUE:
	case OP_GET_POWER_OUTPUT:
	case OP_SPECIAL_CHECK:
	case OP_ADD_TO_LIST:
	case OP_REMOVE_FROM_LIST:
	case OP_ADD_TO_MAP:
	case OP_REMOVE_FROM_MAP:
	case OP_GET_MAP_KEYS:
	case OP_CLEAR_CONTAINER:
	case OP_COPY_CONTAINER:
	case OP_APPLY_CONTAINER_FILTER:
	case OP_DO_FOR_VALID_ARGUMENTS:
		return true;
	default:
		return false;
	}
}

// The branch for a built-in code.
int dispatch_builtin(int op, int cur, int first_arg, int referenced)
{
	// A null row falls back to sexp_operator_least, which gets the code because it serves many
	// operators.
	sexp_operator_function fn = Sexp_operator_functions[row_of(op)];
	const int result = fn != nullptr ? fn(first_arg, cur, referenced) : sexp_operator_least(op, first_arg);
	// The body has run by now; the known result settles the node, so later evaluations normally
	// skip it.
	if (op == OP_KEY_RESET) {
		return SEXP_KNOWN_TRUE;
	}
	const int index = Sexp_nodes[cur].op_index;
	// An action whose body returned 0 still counts as true here, unless it is one of the
	// exceptions above.
	if (index >= 0 && Operators[index].type == sexp_oper_type::ACTION && !action_gives_own_result(op)) {
		return SEXP_TRUE;
	}
	return result;
}

// Lets the negative-argument warning appear once per program run; later cases are corrected
// silently.
bool Warned_negative_positive = false;

// The leading integer of a text (white space, sign, digits); 0 without digits. Numbers from
// mission files can be anything, so values beyond int are clamped instead of overflowing.
int text_to_int(const char* text)
{
	// strtoll itself stops at the limits of long long, so even endless digits end up clamped:
	// "3000000000" gives INT_MAX, and "12abc" gives 12.
	const long long v = strtoll(text, nullptr, 10);
	if (v > INT_MAX) {
		return INT_MAX;
	}
	if (v < INT_MIN) {
		return INT_MIN;
	}
	return static_cast<int>(v);
}

} // namespace

// The empty initializer is applied before any constructor runs, so fillers in different source
// files can write their rows in any order.
sexp_operator_function Sexp_operator_functions[LAST_BUILTIN_OP - FIRST_OP + 1] = {};

namespace {
// Fills the core rows at program load; the operator set fills its own rows the same way.
struct core_rows_filler {
	core_rows_filler()
	{
		constexpr function_table table;
		for (size_t i = 0; i < table.rows.size(); ++i) {
			// Skipping null rows keeps entries that another filler has already written.
			if (table.rows[i] != nullptr) {
				Sexp_operator_functions[i] = table.rows[i];
			}
		}
	}
} Core_rows_filler;
} // namespace

// Returns the number or truth value and stores the state in the node. Known false, both
// not-a-number states and "can't evaluate" all return 0, so a caller that must tell them apart has
// to read the node's value.
int eval_sexp(int cur_node, int referenced_node)
{
	if (cur_node == -1) {
		return 0;
	}
	Assertion(cur_node >= 0, "cur_node >= 0");
	if (!in_pool(cur_node)) {
		return 0;
	}
	sexp_node& cur = Sexp_nodes[cur_node];

	// A settled formula costs this one comparison chain and nothing else.
	if (cur.value == SEXP_KNOWN_TRUE || cur.value == SEXP_KNOWN_FALSE || cur.value == SEXP_NAN_FOREVER) {
		// Below an argument conditional the same node is evaluated for different arguments, so an
		// earlier settled result may not hold for the current one.
		if (!is_descendant_of_when_argument_op(cur_node)) {
			if (Log_event) {
				// A list node has no operator of its own; the log needs the atom it leads to.
				const int op_atom = cur.first >= 0 ? cur.first : cur_node;
				add_to_event_log_buffer(op_atom, get_operator_index(op_atom), cur.value);
			}
			return Sexp_nodes[cur_node].value == SEXP_KNOWN_TRUE ? 1 : 0;
		}
	}

	// The low byte holds the kind; the same field also carries flags such as SEXP_FLAG_VARIABLE.
	const int kind = cur.type & 0xff;
	Assertion((kind == SEXP_LIST) || (kind == SEXP_ATOM), "(type == SEXP_LIST) || (type == SEXP_ATOM)");

	// Container data also uses first, for its modifier, so it must not be mistaken for a list
	// around an operator.
	if (cur.first != -1 && cur.subtype != SEXP_ATOM_CONTAINER_DATA) {
		const int first = cur.first;
		const int result = eval_sexp(first, -1);
		// Copying the child's state lets the next call short-cut at the list node already.
		Sexp_nodes[cur_node].value = Sexp_nodes[first].value;
		return result;
	}

	// Only operator atoms run: a quoted "when" is a string, whatever its text.
	const int op = cur.subtype == SEXP_ATOM_OPERATOR ? get_operator_const(cur_node) : 0;
	if (op == 0) {
		return sexp_atoi(cur_node);
	}

	Current_sexp_operator.push_back(op);
	const int first_arg = Sexp_nodes[cur_node].rest;
	int result = UNINITIALIZED;
	const int index = Sexp_nodes[cur_node].op_index;
	// Goals are orders rather than something to compute, so they are kept away from the function
	// table and end in the error below unless a script-defined operator has the code.
	const bool never_evaluated = op == OP_GOALS || (index >= 0 && Operators[index].type == sexp_oper_type::GOAL);
	if (op >= FIRST_OP && op <= LAST_BUILTIN_OP && !never_evaluated) {
		result = dispatch_builtin(op, cur_node, first_arg, referenced_node);
	} else if (auto* dynamic = sexp::get_dynamic_sexp(op)) {
		result = dynamic->execute(first_arg, cur_node);
	} else {
		Error(LOCATION, "Looking for SEXP operator, found '%s'.\n", Sexp_nodes[cur_node].text);
	}

	Assertion(!Current_sexp_operator.empty(), "!Current_sexp_operator.empty()");
	if (!Current_sexp_operator.empty()) {
		Current_sexp_operator.pop_back();
	}
	Assertion(result != UNINITIALIZED, "SEXP %s didn't return a value!", Sexp_nodes[cur_node].text);

	if (Log_event) {
		add_to_event_log_buffer(cur_node, Sexp_nodes[cur_node].op_index, result);
	}

	// The node is looked up again because the operator may have grown the pool, which would leave
	// an earlier reference dangling.
	sexp_node& node = Sexp_nodes[cur_node];
	switch (result) {
	case SEXP_KNOWN_TRUE:
		node.value = result;
		return 1;
	case SEXP_KNOWN_FALSE:
	case SEXP_NAN:
	case SEXP_NAN_FOREVER:
		node.value = result;
		return 0;
	case SEXP_CANT_EVAL:
		node.value = result;
		Assume_event_is_current = false;
		return 0;
	default:
		// The first ordinary result after not-a-number only resets the state to unknown; the next
		// one records true or false. Either way the raw result is returned, so 7 comes back as 7.
		if (node.value == SEXP_NAN) {
			node.value = SEXP_UNKNOWN;
		} else {
			node.value = result != 0 ? SEXP_TRUE : SEXP_FALSE;
		}
		return result;
	}
}

// Clears both flags before anything else, so callers needn't set them. A flagged result has the
// value 0, and -1, the missing argument, gives 0 with no flag.
int eval_num(int n, bool& is_nan, bool& is_nan_forever)
{
	is_nan = is_nan_forever = false;
	if (n == -1) {
		return 0;
	}
	Assertion(n >= 0, "n >= 0");
	if (!in_pool(n)) {
		return 0;
	}
	const int first = Sexp_nodes[n].first;
	if (first == -1 || Sexp_nodes[n].subtype == SEXP_ATOM_CONTAINER_DATA) {
		return sexp_atoi(n);
	}
	int value = eval_sexp(first, -1);
	// eval_sexp gave 0 for these states, so only the child's stored value tells them from a real
	// zero.
	if (Sexp_nodes[first].value == SEXP_NAN) {
		is_nan = true;
		return 0;
	}
	if (Sexp_nodes[first].value == SEXP_NAN_FOREVER) {
		is_nan_forever = true;
		return 0;
	}
	ensure_opf_positive_is_positive(first, value);
	return value;
}

int sexp_atoi(int node)
{
	if (!in_pool(node)) {
		return 0;
	}
	sexp_node& n = Sexp_nodes[node];
	if (n.cache) {
		return n.cache->sexp_node_data_type == OPF_NUMBER ? n.cache->numeric_literal : 0;
	}
	// A placeholder whose argument is a node is read from that node. An argument with only text,
	// marked by -1, goes on to CTEXT below.
	if ((n.flags & SEXP_NODE_ARG_PLACEHOLDER) && !Sexp_replacement_arguments.empty() &&
	    Sexp_replacement_arguments.back().second >= 0) {
		return sexp_atoi(Sexp_replacement_arguments.back().second);
	}
	int value = text_to_int(CTEXT(node));
	// Corrected before it is cached, so a stored literal already obeys the positive rule.
	ensure_opf_positive_is_positive(node, value);
	sexp_node& after = Sexp_nodes[node];
	const bool dynamic = (after.type & SEXP_FLAG_VARIABLE) || (after.flags & SEXP_NODE_ARG_PLACEHOLDER) ||
	                     after.subtype == SEXP_ATOM_CONTAINER_DATA;
	// A variable or placeholder can read differently next time, so its number must not be stored.
	if (!dynamic) {
		after.cache = std::make_unique<sexp_cached_data>();
		after.cache->sexp_node_data_type = OPF_NUMBER;
		after.cache->numeric_literal = value;
	}
	return value;
}

// The parent is searched only once: SEXP_NODE_POSITIVE_CHECKED records that the answer is decided,
// also when it is no. A node moved to another operator would keep its old answer until both flags
// are cleared.
bool is_node_opf_positive(int node)
{
	if (!in_pool(node)) {
		return false;
	}
	if (!(Sexp_nodes[node].flags & SEXP_NODE_POSITIVE_CHECKED)) {
		const int parent = find_parent_operator(node);
		if (parent >= 0) {
			const int argnum = find_argnum(parent, node);
			Assertion(argnum >= 0, "Error finding sexp argument.  The SEXP is not listed among its parent's children.");
			const int index = get_operator_index(parent);
			if (argnum >= 0 && index >= 0 && query_operator_argument_type(index, argnum) == OPF_POSITIVE) {
				Sexp_nodes[node].flags |= SEXP_NODE_POSITIVE;
			}
		}
		Sexp_nodes[node].flags |= SEXP_NODE_POSITIVE_CHECKED;
	}
	return (Sexp_nodes[node].flags & SEXP_NODE_POSITIVE) != 0;
}

// Replaces an ordinary negative number by 0 when the operator's argument must be positive: -5
// becomes 0, while 0 and 5 pass. The cheap range test comes first to spare most calls the search
// for the parent.
void ensure_opf_positive_is_positive(int node, int& value)
{
	// Special values are left alone: they carry not-a-number and known results.
	if (value >= 0 || value <= -2147483631) {
		return;
	}
	if (!is_node_opf_positive(node)) {
		return;
	}
	if (!Warned_negative_positive) {
		Warned_negative_positive = true;
		const int parent = find_parent_operator(node);
		Warning(LOCATION, "Parent node \"%s\", argument %d (token \"%s\", value %d) is negative, but is required to be positive!",
		        parent >= 0 ? Sexp_nodes[parent].text : "", parent >= 0 ? find_argnum(parent, node) + 1 : 0,
		        Sexp_nodes[node].text, value);
	}
	value = 0;
}

namespace {
// Reads up to three numbers from n, merging their not-a-number flags.
int eval_three(int* out, int& n, bool& is_nan, bool& is_nan_forever)
{
	// Advances the caller's n past what it read, so further arguments can follow. With only 10 and
	// 20 left, out becomes {10, 20, 0}, n ends at -1 and the count is 2.
	is_nan = is_nan_forever = false;
	int count = 0;
	for (int i = 0; i < 3; ++i) {
		out[i] = 0;
		if (n == -1) {
			continue;
		}
		bool nan, forever;
		out[i] = eval_num(n, nan, forever);
		is_nan |= nan;
		is_nan_forever |= forever;
		n = Sexp_nodes[n].rest;
		++count;
	}
	return count;
}
} // namespace

// Missing or not-a-number components come out as 0, so check the flags before using the vector.
int eval_vec3d(vec3d* vec, int& n, bool& is_nan, bool& is_nan_forever)
{
	Assertion(vec != nullptr, "Vec must not be null!");
	int values[3];
	const int count = eval_three(values, n, is_nan, is_nan_forever);
	if (vec != nullptr) {
		vec->xyz.x = static_cast<float>(values[0]);
		vec->xyz.y = static_cast<float>(values[1]);
		vec->xyz.z = static_cast<float>(values[2]);
	}
	return count;
}

int eval_angles(angles* a, int& n, bool& is_nan, bool& is_nan_forever)
{
	Assertion(a != nullptr, "a must not be null!");
	int values[3];
	const int count = eval_three(values, n, is_nan, is_nan_forever);
	// The float nearest pi/180, as stored missions expect it.
	constexpr float degrees_to_radians = 0.0174532924f;
	if (a != nullptr) {
		// The remainder keeps the sign: 450 becomes 90 degrees and -450 becomes -90. The arguments
		// come in the order p, b, h.
		a->p = static_cast<float>(values[0] % 360) * degrees_to_radians;
		a->b = static_cast<float>(values[1] % 360) * degrees_to_radians;
		a->h = static_cast<float>(values[2] % 360) * degrees_to_radians;
	}
	return count;
}
