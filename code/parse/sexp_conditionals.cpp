// The conditionals that do not use the special argument: cond, switch, the perform-actions family,
// functional-when, on-mission-skip, the functional choices and is-true-for-duration.

#include "globalincs/systemvars.h"
#include "parse/sexp.h"

namespace {

// Evaluates conditional operators over argument chains in Sexp_nodes: rest leads to the next
// argument, first leads down into a sub-formula, and a negative index ends a chain. The action
// operators run their nodes for effect through eval_each, while the functional choices pick a
// number through choose_number. The duration check keeps state between calls: a start time in
// Sexp_is_true_for_duration_times, whose index is stored in the operator's node.
int args_after(int n)
{
	return n >= 0 ? Sexp_nodes[n].rest : -1;
}

void eval_each(int n)
{
	for (; n >= 0; n = Sexp_nodes[n].rest) {
		eval_sexp(n);
	}
}

// The number at position index of the chain from n, all positions evaluated.
int choose_number(int n, int index)
{
	// Stays 0 when index lies beyond the chain: index 3 of two numbers gives 0.
	int result = 0;
	for (int pos = 0; n >= 0; n = Sexp_nodes[n].rest, ++pos) {
		bool is_nan, is_nan_forever;
		const int value = eval_num(n, is_nan, is_nan_forever);
		if (pos == index) {
			result = is_nan ? SEXP_NAN : is_nan_forever ? SEXP_NAN_FOREVER : value;
		}
	}
	return result;
}

} // namespace

int eval_cond(int n)
{
	int result = 0;
	for (; n >= 0; n = Sexp_nodes[n].rest) {
		const int clause = Sexp_nodes[n].first;
		if (clause < 0) {
			continue;
		}
		result = eval_sexp(clause);
		if (result == SEXP_TRUE) {
			int value = 0;
			for (int action = Sexp_nodes[clause].rest; action >= 0; action = Sexp_nodes[action].rest) {
				value = eval_sexp(action);
			}
			return value;
		}
	}
	// With no true clause the caller gets the last condition's result, or 0 if none was evaluated.
	return result;
}

int eval_switch(int n)
{
	bool is_nan, is_nan_forever;
	const int selector = eval_num(n, is_nan, is_nan_forever);
	if (is_nan || is_nan_forever || selector < 0) {
		return SEXP_TRUE;
	}
	int action = args_after(n);
	// The selector counts from zero: 2 steps over two actions and runs the third, and one past the
	// end runs nothing.
	for (int i = 0; i < selector && action >= 0; ++i) {
		action = Sexp_nodes[action].rest;
	}
	if (action >= 0) {
		eval_sexp(action);
	}
	return SEXP_TRUE;
}

int eval_perform_actions(int n, int op)
{
	switch (op) {
	case OP_PERFORM_ACTIONS_BOOL_FIRST: {
		// Evaluated before the actions, so their effects cannot change this value; the bool-last
		// case is the reverse.
		const int value = eval_sexp(n);
		eval_each(args_after(n));
		return value;
	}
	case OP_PERFORM_ACTIONS_BOOL_LAST:
		eval_each(args_after(n));
		return eval_sexp(n);
	case OP_FUNCTIONAL_WHEN: {
		const int order_node = args_after(n);
		const int order = order_node >= 0 ? sexp_functional_when_eval_type_lookup(CTEXT(order_node)) : -1;
		if (order < 0) {
			return SEXP_NAN;
		}
		const int condition = args_after(order_node);
		int value = 0;
		// Order 0 takes the value before the actions and 1 after them; in both cases it is
		// evaluated even if the condition fails.
		if (order == 0) {
			value = eval_sexp(n);
		}
		if (is_sexp_true(condition)) {
			eval_each(args_after(condition));
		}
		if (order == 1) {
			value = eval_sexp(n);
		}
		return value;
	}
	case OP_ON_MISSION_SKIP:
		// The campaign's skip marks land with the campaign records: no mission counts as skipped yet.
		return SEXP_FALSE;
	default:
		Error(LOCATION, "Unsupported SEXP %d!", op);
		return SEXP_NAN_FOREVER;
	}
}

int sexp_functional_if_then_else(int n)
{
	Assertion(n >= 0 && Sexp_nodes[n].first >= 0, "The condition in functional-if-then-else must be an operator!");
	if (n < 0) {
		return SEXP_NAN_FOREVER;
	}
	const int condition = eval_sexp(n);
	const bool is_true = condition == SEXP_TRUE || Sexp_nodes[n].value == SEXP_KNOWN_TRUE;
	return choose_number(args_after(n), is_true ? 0 : 1);
}

int sexp_functional_switch(int n)
{
	bool is_nan, is_nan_forever;
	const int selector = eval_num(n, is_nan, is_nan_forever);
	if (is_nan || is_nan_forever || selector < 0) {
		return 0;
	}
	return choose_number(args_after(n), selector);
}

int sexp_is_true_for_duration(int op_node, int n)
{
	if (Sexp_nodes[op_node].duration_index < 0) {
		Sexp_is_true_for_duration_times.push_back(Missiontime);
		Sexp_nodes[op_node].duration_index = static_cast<int>(Sexp_is_true_for_duration_times.size()) - 1;
	}
	bool is_nan, is_nan_forever;
	const int duration = eval_num(n, is_nan, is_nan_forever);
	if (is_nan_forever) {
		return SEXP_KNOWN_FALSE;
	}
	if (is_nan || duration < 0) {
		return SEXP_FALSE;
	}
	bool all_true = true;
	for (int arg = args_after(n); arg >= 0; arg = Sexp_nodes[arg].rest) {
		// There is no early exit: later arguments are evaluated even after a false one.
		if (!is_sexp_true(arg)) {
			all_true = false;
		}
	}
	// Bound only now, since evaluating the arguments may add another start time and move the
	// stored ones.
	fix& start = Sexp_is_true_for_duration_times[Sexp_nodes[op_node].duration_index];
	if (!all_true) {
		start = Missiontime;
		return SEXP_FALSE;
	}
	// Mission time counts 1/65536 seconds: a difference of 98304 is 1.5 seconds, so 1500
	// milliseconds are compared with duration.
	const int elapsed = static_cast<int>(static_cast<float>(Missiontime - start) / 65536.0f * 1000.0f);
	return elapsed >= duration ? SEXP_TRUE : SEXP_FALSE;
}
