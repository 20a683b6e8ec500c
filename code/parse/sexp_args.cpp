// The special argument: when-argument and its kin bind "<argument>" to the candidates of an
// argument provider and run their actions once per applicable candidate. Also the providers and
// the validity operators.

#include "iff_defs/iff_defs.h"
#include "globalincs/systemvars.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"

arg_list Sexp_applicable_argument_list;
int Sexp_current_argument_nesting_level = 0;
TQX_vector<std::pair<TQX_string, int>> Sexp_replacement_arguments;

void arg_list::add_data(const char* text, int node)
{
	items_.push_back({text != nullptr ? text : "", node, Sexp_current_argument_nesting_level});
}

TQX_vector<const arg_item*> arg_list::visible() const
{
	TQX_vector<const arg_item*> out;
	for (auto it = items_.rbegin(); it != items_.rend() && it->nesting_level >= Sexp_current_argument_nesting_level;
	     ++it) {
		out.push_back(&*it);
	}
	return out;
}

bool arg_list::has_visible() const
{
	return !items_.empty() && items_.back().nesting_level >= Sexp_current_argument_nesting_level;
}

void arg_list::clear_nesting_level()
{
	while (!items_.empty() && items_.back().nesting_level >= Sexp_current_argument_nesting_level) {
		items_.pop_back();
	}
}

void arg_list::expunge()
{
	items_.clear();
}

void init_sexp_special_arguments()
{
	Sexp_replacement_arguments.clear();
	Sexp_applicable_argument_list.expunge();
	Sexp_current_argument_nesting_level = 0;
}

namespace {

int op_of(int node)
{
	return node >= 0 ? get_operator_const(node) : 0;
}

bool is_plain_conditional(int op)
{
	return op == OP_WHEN || op == OP_EVERY_TIME || op == OP_IF_THEN_ELSE;
}

// The operator atom of an argument, or the atom itself.
int operator_of_argument(int node)
{
	return (node >= 0 && Sexp_nodes[node].subtype == SEXP_ATOM_LIST) ? Sexp_nodes[node].first : node;
}

bool stored_forever_false(int node)
{
	return node >= 0 && (Sexp_nodes[node].value == SEXP_KNOWN_FALSE || Sexp_nodes[node].value == SEXP_NAN_FOREVER);
}

void eval_for_each_visible(int action, bool as_level)
{
	// Copies: the actions may add entries at deeper levels.
	TQX_vector<arg_item> entries;
	for (const auto* item : Sexp_applicable_argument_list.visible()) {
		entries.push_back(*item);
	}
	for (const auto& entry : entries) {
		if (Log_event && Current_event_log_argument_buffer != nullptr) {
			Current_event_log_argument_buffer->push_back(entry.text);
		}
		Sexp_replacement_arguments.emplace_back(entry.text, entry.node);
		if (as_level) {
			++Sexp_current_argument_nesting_level;
			Sexp_applicable_argument_list.add_data(entry.text.c_str(), entry.node);
		}
		eval_sexp(action);
		if (as_level) {
			Sexp_applicable_argument_list.clear_nesting_level();
			--Sexp_current_argument_nesting_level;
		}
		Sexp_replacement_arguments.pop_back();
	}
}

void do_action_for_each_special_argument(int action)
{
	eval_for_each_visible(action, false);
}

void eval_when_do_one_exp(int action)
{
	const int op = op_of(operator_of_argument(action));
	if (is_plain_conditional(op)) {
		if (special_argument_appears_in_sexp_tree(operator_of_argument(action)) &&
		    Sexp_applicable_argument_list.has_visible()) {
			eval_for_each_visible(action, true);
		} else {
			eval_sexp(action);
		}
	} else if (is_when_argument_op(op)) {
		eval_sexp(action);
	} else if (op == OP_DO_FOR_VALID_ARGUMENTS) {
		const int op_node = operator_of_argument(action);
		if (special_argument_appears_in_sexp_tree(Sexp_nodes[op_node].rest)) {
			Warning(LOCATION, "<Argument> used within do-for-valid-arguments SEXP. Skipping entire SEXP");
			return;
		}
		for (int n = Sexp_nodes[op_node].rest; n >= 0; n = Sexp_nodes[n].rest) {
			do_action_for_each_special_argument(n);
		}
	} else if (special_argument_appears_in_sexp_tree(operator_of_argument(action))) {
		do_action_for_each_special_argument(action);
	} else {
		eval_sexp(action);
	}
}

void eval_when_do_all_exp(int actions, int op)
{
	TQX_vector<arg_item> entries;
	for (const auto* item : Sexp_applicable_argument_list.visible()) {
		entries.push_back(*item);
	}
	bool first_pass = true;
	for (const auto& entry : entries) {
		if (Log_event && Current_event_log_argument_buffer != nullptr) {
			Current_event_log_argument_buffer->push_back(entry.text);
		}
		Sexp_replacement_arguments.emplace_back(entry.text, entry.node);
		for (int action = actions; action >= 0; action = Sexp_nodes[action].rest) {
			const int action_op_node = operator_of_argument(action);
			const int action_op = op_of(action_op_node);
			if (action_op == OP_DO_FOR_VALID_ARGUMENTS) {
				for (int n = Sexp_nodes[action_op_node].rest; n >= 0; n = Sexp_nodes[n].rest) {
					eval_sexp(n);
				}
			} else if (first_pass || special_argument_appears_in_sexp_tree(action_op_node)) {
				if (is_plain_conditional(action_op)) {
					++Sexp_current_argument_nesting_level;
					Sexp_applicable_argument_list.add_data(entry.text.c_str(), entry.node);
					eval_sexp(action);
					Sexp_applicable_argument_list.clear_nesting_level();
					--Sexp_current_argument_nesting_level;
				} else {
					eval_sexp(action);
				}
			}
			if (op == OP_IF_THEN_ELSE) {
				break;
			}
		}
		Sexp_replacement_arguments.pop_back();
		first_pass = false;
	}
}

void classify(int condition_node, int value, int* num_true, int* num_false, int* num_known_true,
              int* num_known_false, bool& is_true)
{
	const int stored = condition_node >= 0 ? Sexp_nodes[condition_node].value : SEXP_UNKNOWN;
	if (stored == SEXP_KNOWN_TRUE || stored == SEXP_KNOWN_FALSE) {
		value = stored;
	} else if (stored == SEXP_NAN_FOREVER) {
		value = SEXP_KNOWN_FALSE;
	}
	is_true = false;
	switch (value) {
	case SEXP_KNOWN_FALSE:
		++*num_known_false;
		break;
	case SEXP_KNOWN_TRUE:
		++*num_known_true;
		is_true = true;
		break;
	case SEXP_FALSE:
		++*num_false;
		break;
	case SEXP_TRUE:
		++*num_true;
		is_true = true;
		break;
	default:
		break;
	}
}

} // namespace

bool is_when_argument_op(int op)
{
	return op == OP_WHEN_ARGUMENT || op == OP_EVERY_TIME_ARGUMENT;
}

int eval_when(int n, int op)
{
	int value;
	int actions;
	int short_circuit;
	const bool when_arg = is_when_argument_op(op);
	if (when_arg) {
		const int handler = operator_of_argument(n);
		const int condition = operator_of_argument(CDR_or_none(n));
		actions = CDR_or_none(CDR_or_none(n));
		++Sexp_current_argument_nesting_level;
		sexp_container_set_special_arg_status(handler, true);
		value = eval_sexp(handler, condition);
		short_circuit = handler;
	} else {
		const int condition = operator_of_argument(n);
		actions = CDR_or_none(n);
		value = eval_sexp(n);
		short_circuit = condition;
	}

	if (value == SEXP_TRUE) {
		if (True_loop_argument_sexps && actions >= 0 && special_argument_appears_in_sexp_tree(actions)) {
			eval_when_do_all_exp(actions, op);
		} else {
			for (int action = actions; action >= 0; action = Sexp_nodes[action].rest) {
				eval_when_do_one_exp(action);
				if (op == OP_IF_THEN_ELSE) {
					break;
				}
			}
		}
	} else if (value == SEXP_FALSE && op == OP_IF_THEN_ELSE) {
		if (actions >= 0) {
			for (int action = Sexp_nodes[actions].rest; action >= 0; action = Sexp_nodes[action].rest) {
				eval_when_do_one_exp(action);
			}
		}
		value = SEXP_TRUE;
	}

	if (when_arg) {
		Sexp_applicable_argument_list.clear_nesting_level();
		--Sexp_current_argument_nesting_level;
		sexp_container_set_special_arg_status(short_circuit, false);
	}
	if (short_circuit >= 0 && stored_forever_false(short_circuit)) {
		return SEXP_KNOWN_FALSE;
	}
	return value;
}

int copy_node_to_replacement_args(int node, int container_value_index)
{
	if (Sexp_nodes[node].subtype == SEXP_ATOM_CONTAINER_NAME) {
		// Containers land with the container operators; until then none exists.
		Warning(LOCATION, "Special argument SEXP given nonexistent container %s. Please report!", Sexp_nodes[node].text);
		return 0;
	}
	Assertion(container_value_index == -1, "Attempt to copy replacement argument string with unexpected index %d. Please report!",
	          container_value_index);
	Sexp_replacement_arguments.emplace_back(Sexp_nodes[node].text, node);
	return 1;
}

int test_argument_nodes_for_condition(int n, int condition_node, int* num_true, int* num_false,
                                      int* num_known_true, int* num_known_false, int threshold)
{
	Sexp_applicable_argument_list.clear_nesting_level();
	TQX_vector<std::pair<TQX_string, int>> true_candidates;
	*num_true = *num_false = *num_known_true = *num_known_false = 0;
	int tested = 0;
	for (; n >= 0; n = Sexp_nodes[n].rest) {
		if (!(Sexp_nodes[n].flags & SEXP_NODE_ARG_VALID)) {
			continue;
		}
		const int pushed = copy_node_to_replacement_args(n);
		for (int i = 0; i < pushed; ++i) {
			const int value = eval_sexp(condition_node);
			bool is_true;
			classify(condition_node, value, num_true, num_false, num_known_true, num_known_false, is_true);
			if (is_true) {
				true_candidates.push_back(Sexp_replacement_arguments.back());
			}
			Sexp_replacement_arguments.pop_back();
			++tested;
		}
	}
	if (threshold >= 0 && threshold < static_cast<int>(true_candidates.size())) {
		true_candidates.resize(static_cast<size_t>(threshold));
	}
	for (auto it = true_candidates.rbegin(); it != true_candidates.rend(); ++it) {
		Sexp_applicable_argument_list.add_data(it->first.c_str(), it->second);
	}
	return tested;
}

int test_argument_vector_for_condition(const TQX_vector<std::pair<TQX_string, int>>& argument_vector,
                                       STRDUP_STATUS /*status*/, int condition_node, int* num_true, int* num_false,
                                       int* num_known_true, int* num_known_false)
{
	// Entries own their texts, so the three ownership modes come to the same thing here.
	TQX_vector<std::pair<TQX_string, int>> true_candidates;
	*num_true = *num_false = *num_known_true = *num_known_false = 0;
	int tested = 0;
	for (const auto& candidate : argument_vector) {
		Sexp_replacement_arguments.push_back(candidate);
		const int value = eval_sexp(condition_node);
		bool is_true;
		classify(condition_node, value, num_true, num_false, num_known_true, num_known_false, is_true);
		if (is_true) {
			true_candidates.push_back(candidate);
		}
		Sexp_replacement_arguments.pop_back();
		++tested;
	}
	for (auto it = true_candidates.rbegin(); it != true_candidates.rend(); ++it) {
		Sexp_applicable_argument_list.add_data(it->first.c_str(), it->second);
	}
	return tested;
}

bool special_argument_appears_in_sexp_tree(int node)
{
	if (node < 0) {
		return false;
	}
	sexp_node& n = Sexp_nodes[node];
	if (n.flags & SEXP_NODE_ARG_IN_TREE) {
		return true;
	}
	if (n.flags & SEXP_NODE_ARG_NOT_IN_TREE) {
		return false;
	}
	if (n.flags & SEXP_NODE_ARG_PLACEHOLDER) {
		return true;
	}
	if (n.subtype == SEXP_ATOM_OPERATOR && is_when_argument_op(get_operator_const(node))) {
		return false;
	}
	const int first = n.first, rest = n.rest;
	const bool appears = special_argument_appears_in_sexp_tree(first) || special_argument_appears_in_sexp_tree(rest);
	Sexp_nodes[node].flags |= appears ? SEXP_NODE_ARG_IN_TREE : SEXP_NODE_ARG_NOT_IN_TREE;
	return appears;
}

bool is_descendant_of_when_argument_op(int node)
{
	if (node < 0) {
		return false;
	}
	sexp_node& n = Sexp_nodes[node];
	if (n.flags & SEXP_NODE_UNDER_WHEN_ARG) {
		return true;
	}
	if (n.flags & SEXP_NODE_NOT_UNDER_WHEN_ARG) {
		return false;
	}
	bool under;
	if (n.subtype == SEXP_ATOM_OPERATOR && is_when_argument_op(get_operator_const(node))) {
		under = true;
	} else {
		under = is_descendant_of_when_argument_op(find_parent_operator(node));
	}
	Sexp_nodes[node].flags |= under ? SEXP_NODE_UNDER_WHEN_ARG : SEXP_NODE_NOT_UNDER_WHEN_ARG;
	return under;
}

// ---- Providers ----------------------------------------------------------------------------------

namespace {

bool have_handler_and_condition(int handler, int condition)
{
	Assertion(handler > -1 && condition > -1, "arg_handler_node > -1 && condition_node > -1");
	return handler > -1 && condition > -1;
}

int first_of_provider(int handler)
{
	return CDR_or_none(handler);
}

// Tests one chosen candidate as random-of and in-sequence do.
int test_single_candidate(int candidate, int condition)
{
	Sexp_applicable_argument_list.clear_nesting_level();
	Sexp_replacement_arguments.emplace_back(Sexp_nodes[candidate].text, candidate);
	int value = eval_sexp(condition);
	if (value == SEXP_TRUE) {
		Sexp_applicable_argument_list.add_data(Sexp_nodes[candidate].text, candidate);
	} else if (stored_forever_false(condition)) {
		value = SEXP_KNOWN_FALSE;
	}
	Sexp_replacement_arguments.pop_back();
	return value;
}

int implicit_result(int count, int num_true, int num_known_true, int num_known_false)
{
	if (num_true + num_known_true > 0) {
		return SEXP_TRUE;
	}
	if (num_known_false == count) {
		return SEXP_KNOWN_FALSE;
	}
	return SEXP_FALSE;
}

} // namespace

int eval_any_of(int handler, int condition)
{
	if (!have_handler_and_condition(handler, condition)) {
		return SEXP_FALSE;
	}
	int t, f, kt, kf;
	const int count = test_argument_nodes_for_condition(first_of_provider(handler), condition, &t, &f, &kt, &kf);
	return implicit_result(count, t, kt, kf);
}

int eval_every_of(int handler, int condition)
{
	if (!have_handler_and_condition(handler, condition)) {
		return SEXP_FALSE;
	}
	int t, f, kt, kf;
	const int count = test_argument_nodes_for_condition(first_of_provider(handler), condition, &t, &f, &kt, &kf);
	if (count == 0 || kf > 0) {
		return SEXP_KNOWN_FALSE;
	}
	return f == 0 ? SEXP_TRUE : SEXP_FALSE;
}

int eval_number_of(int handler, int condition)
{
	if (!have_handler_and_condition(handler, condition)) {
		return SEXP_FALSE;
	}
	const int count_node = first_of_provider(handler);
	bool is_nan, is_nan_forever;
	const int wanted = eval_num(count_node, is_nan, is_nan_forever);
	int t, f, kt, kf;
	const int count = test_argument_nodes_for_condition(CDR_or_none(count_node), condition, &t, &f, &kt, &kf);
	if (is_nan) {
		return SEXP_FALSE;
	}
	if (is_nan_forever) {
		return SEXP_KNOWN_FALSE;
	}
	if (t + kt >= wanted) {
		return SEXP_TRUE;
	}
	if (count - kf < wanted) {
		return SEXP_KNOWN_FALSE;
	}
	return SEXP_FALSE;
}

int eval_first_of(int handler, int condition)
{
	if (!have_handler_and_condition(handler, condition)) {
		return SEXP_FALSE;
	}
	const int count_node = first_of_provider(handler);
	bool is_nan, is_nan_forever;
	const int wanted = eval_num(count_node, is_nan, is_nan_forever);
	int t, f, kt, kf;
	const int count = test_argument_nodes_for_condition(CDR_or_none(count_node), condition, &t, &f, &kt, &kf,
	                                                    (is_nan || is_nan_forever) ? -1 : wanted);
	if (is_nan) {
		return SEXP_FALSE;
	}
	if (is_nan_forever) {
		return SEXP_KNOWN_FALSE;
	}
	return implicit_result(count, t, kt, kf);
}

int eval_random_of(int handler, int condition)
{
	if (!have_handler_and_condition(handler, condition)) {
		return SEXP_FALSE;
	}
	const int first = first_of_provider(handler);
	int valid = 0;
	int chosen = -1;
	for (int n = first; n >= 0; n = Sexp_nodes[n].rest) {
		if (Sexp_nodes[n].flags & SEXP_NODE_ARG_VALID) {
			++valid;
		}
		if (Sexp_nodes[n].flags & SEXP_NODE_ARG_CHOSEN) {
			chosen = n;
		}
	}
	if (valid == 0) {
		return SEXP_KNOWN_FALSE;
	}
	if (chosen < 0) {
		const int r = rand_internal(1, valid, 0);
		int seen = 0, settled_false = 0;
		for (int n = first; n >= 0; n = Sexp_nodes[n].rest) {
			if (!(Sexp_nodes[n].flags & SEXP_NODE_ARG_VALID)) {
				continue;
			}
			if (++seen == r) {
				chosen = n;
			}
			if (stored_forever_false(n)) {
				++settled_false;
			}
		}
		if (settled_false == valid) {
			return SEXP_KNOWN_FALSE;
		}
		Sexp_nodes[chosen].flags |= SEXP_NODE_ARG_CHOSEN;
	}
	if (!(Sexp_nodes[chosen].flags & SEXP_NODE_ARG_VALID)) {
		return SEXP_FALSE;
	}
	return test_single_candidate(chosen, condition);
}

int eval_random_multiple_of(int handler, int condition)
{
	if (handler < 0) {
		Warning(LOCATION, "No argument handler provided to random-multiple-of. Please report!");
		return SEXP_FALSE;
	}
	if (condition < 0) {
		Warning(LOCATION, "No condition provided to random-multiple-of. Please report!");
		return SEXP_FALSE;
	}
	TQX_vector<int> cumulative;
	const int valid = sexp_container_query_sexp_args_count(handler, cumulative, true);
	if (valid == 0) {
		return SEXP_KNOWN_FALSE;
	}
	const int values = cumulative.back();
	if (values == 0) {
		return SEXP_FALSE;
	}
	const int v = rand_internal(1, values, 0);
	int k = 1;
	while (k < static_cast<int>(cumulative.size()) && cumulative[k] < v) {
		++k;
	}
	int chosen = -1, seen = 0, settled_false = 0;
	for (int n = first_of_provider(handler); n >= 0; n = Sexp_nodes[n].rest) {
		if (!(Sexp_nodes[n].flags & SEXP_NODE_ARG_VALID)) {
			continue;
		}
		if (++seen == k) {
			chosen = n;
		}
		if (stored_forever_false(n)) {
			++settled_false;
		}
	}
	if (chosen < 0) {
		Warning(LOCATION, "Attempt to find randomly selected argument in random-multiple-of failed. Please report!");
		return SEXP_FALSE;
	}
	if (settled_false == valid) {
		return SEXP_KNOWN_FALSE;
	}
	Sexp_applicable_argument_list.clear_nesting_level();
	Sexp_replacement_arguments.emplace_back(Sexp_nodes[chosen].text, chosen);
	int value = eval_sexp(condition);
	if (value == SEXP_TRUE) {
		Sexp_applicable_argument_list.add_data(Sexp_nodes[chosen].text, chosen);
	} else if (valid == 1 && Sexp_nodes[chosen].subtype != SEXP_ATOM_CONTAINER_NAME && stored_forever_false(condition)) {
		value = SEXP_KNOWN_FALSE;
	}
	Sexp_replacement_arguments.pop_back();
	return value;
}

int eval_in_sequence(int handler, int condition)
{
	if (!have_handler_and_condition(handler, condition)) {
		return SEXP_FALSE;
	}
	int candidate = first_of_provider(handler);
	while (candidate >= 0 && Sexp_nodes[candidate].rest >= 0 && !(Sexp_nodes[candidate].flags & SEXP_NODE_ARG_VALID)) {
		candidate = Sexp_nodes[candidate].rest;
	}
	if (candidate < 0 || !(Sexp_nodes[candidate].flags & SEXP_NODE_ARG_VALID)) {
		return SEXP_FALSE;
	}
	return test_single_candidate(candidate, condition);
}

int eval_for_counter(int handler, int condition, bool just_count)
{
	int n = first_of_provider(handler);
	bool is_nan, is_nan_forever;
	int numbers[3] = {};
	if (eval_array(numbers, n, is_nan, is_nan_forever) < 3) {
		numbers[2] = 1; // the step defaults to one
	}
	if (is_nan) {
		return SEXP_FALSE;
	}
	if (is_nan_forever) {
		return SEXP_KNOWN_FALSE;
	}
	const int start = numbers[0], stop = numbers[1], step = numbers[2];
	if (step == 0) {
		Warning(LOCATION, "A counter increment of 0 is illegal!  (start=%d, stop=%d, increment=%d)", start, stop, step);
		return SEXP_KNOWN_FALSE;
	}
	if (start == stop) {
		Warning(LOCATION, "The counter start and stop values are identical!  (start=%d, stop=%d, increment=%d)", start, stop, step);
		return SEXP_KNOWN_FALSE;
	}
	if ((stop - start > 0) != (step > 0)) {
		Warning(LOCATION, "The counter cannot complete with the given values!  (start=%d, stop=%d, increment=%d)", start, stop, step);
		return SEXP_KNOWN_FALSE;
	}
	// A counter over millions of values would stall the mission every frame; such a range is a
	// mistake in the mission, reported and cut.
	constexpr long long Max_counter_values = 65536;
	const long long span = (static_cast<long long>(stop) - start) / step + 1;
	if (span > Max_counter_values) {
		Warning(LOCATION, "The counter offers %lld values; only the first %lld are used.  (start=%d, stop=%d, increment=%d)",
		        span, Max_counter_values, start, stop, step);
	}
	TQX_vector<std::pair<TQX_string, int>> candidates;
	// 64-bit so a step past INT_MAX ends the loop instead of wrapping.
	for (long long i = start; (step > 0 ? i <= stop : i >= stop) &&
	                          static_cast<long long>(candidates.size()) < Max_counter_values;
	     i += step) {
		candidates.emplace_back(std::to_string(i), -1);
	}
	if (just_count) {
		return static_cast<int>(candidates.size());
	}
	int t, f, kt, kf;
	const int count = test_argument_vector_for_condition(candidates, ALREADY_DUPPED, condition, &t, &f, &kt, &kf);
	return implicit_result(count, t, kt, kf);
}

int eval_for_players(int handler, int condition, bool just_count)
{
	(void)handler;
	TQX_vector<std::pair<TQX_string, int>> candidates;
	if (Game_mode & GM_MULTIPLAYER) {
		for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
			const int shipnum = multi_get_player_ship(slot);
			if (shipnum >= 0 && shipnum < MAX_SHIPS) {
				candidates.emplace_back(Ships[shipnum].ship_name, -1);
			}
		}
	} else if (Player_ship != nullptr) {
		candidates.emplace_back(Player_ship->ship_name, -1);
	}
	if (just_count) {
		return static_cast<int>(candidates.size());
	}
	int t, f, kt, kf;
	const int count = test_argument_vector_for_condition(candidates, DUP_NOT_NEEDED, condition, &t, &f, &kt, &kf);
	if (t + kt > 0) {
		return SEXP_TRUE;
	}
	return (count > 0 && kf == count) ? SEXP_KNOWN_FALSE : SEXP_FALSE;
}

int eval_for_subsystems(int handler, int condition, bool just_count)
{
	(void)condition;
	// Ship subsystems land with the ship layer: a ship with none offers no candidate.
	const int ship = eval_ship(first_of_provider(handler));
	if (ship < 0) {
		return just_count ? 0 : SEXP_FALSE;
	}
	return just_count ? 0 : SEXP_KNOWN_FALSE;
}

int eval_for_ship_collection(int handler, int condition, int op_const, bool just_count)
{
	TQX_vector<std::pair<TQX_string, int>> candidates;
	for (int n = first_of_provider(handler); n >= 0; n = Sexp_nodes[n].rest) {
		const TQX_string name = CTEXT(n);
		int wanted = -1;
		switch (op_const) {
		case OP_FOR_SHIP_CLASS:
			wanted = ship_info_lookup(name.c_str());
			break;
		case OP_FOR_SHIP_TEAM:
			wanted = iff_lookup(name.c_str());
			break;
		case OP_FOR_SHIP_SPECIES:
			wanted = species_info_lookup(name.c_str());
			break;
		case OP_FOR_SHIP_TYPE:
			for (size_t t = 0; t < Ship_types.size(); ++t) {
				if (!stricmp(Ship_types[t].name, name.c_str())) {
					wanted = static_cast<int>(t);
					break;
				}
			}
			break;
		default:
			break;
		}
		if (wanted < 0) {
			continue;
		}
		for (const auto& shipp : Ships) {
			if (shipp.objnum < 0 || Objects[shipp.objnum].flags[Object::Object_Flags::Should_be_dead]) {
				continue;
			}
			int value = -1;
			if (op_const == OP_FOR_SHIP_CLASS) {
				value = shipp.ship_info_index;
			} else if (op_const == OP_FOR_SHIP_TEAM) {
				value = shipp.team;
			} else if (op_const == OP_FOR_SHIP_TYPE) {
				if (shipp.ship_info_index >= 0 && shipp.ship_info_index < static_cast<int>(Ship_info.size())) {
					value = Ship_info[shipp.ship_info_index].class_type;
				}
			} else if (shipp.ship_info_index >= 0 && shipp.ship_info_index < static_cast<int>(Ship_info.size())) {
				value = Ship_info[shipp.ship_info_index].species;
			}
			if (value == wanted) {
				candidates.emplace_back(shipp.ship_name, -1);
			}
		}
	}
	if (just_count) {
		return static_cast<int>(candidates.size());
	}
	int t, f, kt, kf;
	test_argument_vector_for_condition(candidates, DUP_NOT_NEEDED, condition, &t, &f, &kt, &kf);
	return t + kt > 0 ? SEXP_TRUE : SEXP_FALSE;
}

int eval_for_container(int handler, int condition, int op_const, bool just_count)
{
	if (handler < 0) {
		Warning(LOCATION, "Attempt to use invalid argument handler with a for-container SEXP (%d). Please report!", op_const);
		return SEXP_FALSE;
	}
	if (condition < 0 && !just_count) {
		Warning(LOCATION, "Attempt to use invalid condition with a for-container SEXP (%d). Please report!", op_const);
		return SEXP_FALSE;
	}
	TQX_vector<std::pair<TQX_string, int>> candidates;
	int count;
	if (op_const == OP_FOR_CONTAINER_DATA) {
		count = sexp_container_collect_data_arguments(first_of_provider(handler), candidates, just_count);
	} else if (op_const == OP_FOR_MAP_CONTAINER_KEYS) {
		count = sexp_container_collect_map_key_arguments(first_of_provider(handler), candidates, just_count);
	} else {
		Warning(LOCATION, "Unhandled for-container SEXP (%d). Please report!", op_const);
		return SEXP_FALSE;
	}
	if (just_count) {
		return count;
	}
	int t, f, kt, kf;
	test_argument_vector_for_condition(candidates, ALREADY_DUPPED, condition, &t, &f, &kt, &kf);
	return t + kt > 0 ? SEXP_TRUE : SEXP_FALSE;
}

// ---- Validity -----------------------------------------------------------------------------------

bool is_implicit_argument_provider_op(int op)
{
	switch (op) {
	case OP_FOR_COUNTER:
	case OP_FOR_SHIP_CLASS:
	case OP_FOR_SHIP_TYPE:
	case OP_FOR_SHIP_TEAM:
	case OP_FOR_SHIP_SPECIES:
	case OP_FOR_PLAYERS:
	case OP_FOR_CONTAINER_DATA:
	case OP_FOR_MAP_CONTAINER_KEYS:
	case OP_FOR_SUBSYSTEMS:
		return true;
	default:
		return false;
	}
}

bool is_argument_provider_op(int op)
{
	switch (op) {
	case OP_ANY_OF:
	case OP_EVERY_OF:
	case OP_RANDOM_OF:
	case OP_NUMBER_OF:
	case OP_RANDOM_MULTIPLE_OF:
	case OP_IN_SEQUENCE:
	case OP_FIRST_OF:
		return true;
	default:
		return is_implicit_argument_provider_op(op);
	}
}

int find_argument_provider(int node)
{
	for (int parent = find_parent_operator(node); parent >= 0; parent = find_parent_operator(parent)) {
		if (is_when_argument_op(get_operator_const(parent))) {
			const int handler = operator_of_argument(Sexp_nodes[parent].rest);
			return (handler >= 0 && is_argument_provider_op(get_operator_const(handler))) ? handler : -1;
		}
	}
	return -1;
}

void sexp_change_argument_validity(int n, bool invalidate)
{
	const int provider = find_argument_provider(n);
	if (provider < 0 || is_implicit_argument_provider_op(get_operator_const(provider))) {
		return;
	}
	for (; n >= 0; n = Sexp_nodes[n].rest) {
		const TQX_string text = CTEXT(n);
		bool changed = false;
		if (invalidate) {
			for (int arg = Sexp_nodes[provider].rest; arg >= 0; arg = Sexp_nodes[arg].rest) {
				if ((Sexp_nodes[arg].flags & SEXP_NODE_ARG_CHOSEN) && text == CTEXT(arg)) {
					Sexp_nodes[arg].flags &= ~SEXP_NODE_ARG_VALID;
					changed = true;
				}
			}
		}
		if (changed) {
			continue;
		}
		for (int arg = Sexp_nodes[provider].rest; arg >= 0; arg = Sexp_nodes[arg].rest) {
			const int subtype = Sexp_nodes[arg].subtype;
			if (subtype == SEXP_ATOM_CONTAINER_NAME || subtype == SEXP_ATOM_CONTAINER_DATA) {
				Warning(LOCATION, subtype == SEXP_ATOM_CONTAINER_NAME
				                      ? "Attempt to change argument validity of container %s. Please report!"
				                      : "Attempt to change argument validity of data from container %s. Please report!",
				        Sexp_nodes[arg].text);
				continue;
			}
			const bool valid = (Sexp_nodes[arg].flags & SEXP_NODE_ARG_VALID) != 0;
			if (valid == invalidate && text == CTEXT(arg)) {
				if (invalidate) {
					Sexp_nodes[arg].flags &= ~SEXP_NODE_ARG_VALID;
				} else {
					Sexp_nodes[arg].flags |= SEXP_NODE_ARG_VALID;
				}
				break;
			}
		}
	}
}

void sexp_change_all_argument_validity(int n, bool invalidate)
{
	const int provider = find_argument_provider(n);
	if (provider < 0 || is_implicit_argument_provider_op(get_operator_const(provider))) {
		return;
	}
	for (int arg = Sexp_nodes[provider].rest; arg >= 0; arg = Sexp_nodes[arg].rest) {
		if (invalidate) {
			Sexp_nodes[arg].flags &= ~SEXP_NODE_ARG_VALID;
		} else {
			Sexp_nodes[arg].flags |= SEXP_NODE_ARG_VALID;
		}
	}
}

int sexp_num_valid_arguments(int n)
{
	const int provider = find_argument_provider(n);
	if (provider < 0) {
		return 0;
	}
	const int op = get_operator_const(provider);
	switch (op) {
	case OP_FOR_COUNTER:
		return eval_for_counter(provider, Locked_sexp_true, true);
	case OP_FOR_PLAYERS:
		return eval_for_players(provider, Locked_sexp_true, true);
	case OP_FOR_SUBSYSTEMS:
		return eval_for_subsystems(provider, Locked_sexp_true, true);
	case OP_FOR_SHIP_CLASS:
	case OP_FOR_SHIP_TYPE:
	case OP_FOR_SHIP_TEAM:
	case OP_FOR_SHIP_SPECIES:
		return eval_for_ship_collection(provider, Locked_sexp_true, op, true);
	case OP_FOR_CONTAINER_DATA:
	case OP_FOR_MAP_CONTAINER_KEYS:
		return eval_for_container(provider, Locked_sexp_true, op, true);
	default:
		return query_sexp_args_count(provider, true);
	}
}
