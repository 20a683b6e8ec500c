// The formula node pool: allocation in steps of 250, the per-mission reset, freeing, tree queries
// and CTEXT.

#include "globalincs/systemvars.h"
#include "parse/sexp.h"

// Nodes refer to each other by index: first leads into a nested list, rest to the next node of the
// same list, and -1 ends either chain. Growing the vector can move the nodes, so a reference or
// text pointer into it must not be kept across alloc_sexp.
TQX_vector<sexp_node> Sexp_nodes;
int Num_sexp_nodes = 0;
// The shared nodes for true and false, or -1 while there are none. Many formulas can point at
// them, so freeing, flushing and persistence marking pass them by.
int Locked_sexp_true = -1;
int Locked_sexp_false = -1;

// A node names its slot here with duration_index, -1 for none. init_sexp empties the list without
// touching the nodes, so an index has to be checked against the size before use.
TQX_vector<fix> Sexp_is_true_for_duration_times;

namespace {

constexpr int Pool_step = 250;

// No node below this index is free. Allocation takes the lowest free node, so keeping the hint
// saves the scan from index 0 that would make loading a large mission quadratic.
int Lowest_maybe_free = 0;

void note_freed(int n)
{
	if (n < Lowest_maybe_free) {
		Lowest_maybe_free = n;
	}
}

bool in_pool(int n)
{
	return n >= 0 && n < static_cast<int>(Sexp_nodes.size());
}

void resize_pool(int new_size)
{
	Sexp_nodes.resize(static_cast<size_t>(new_size));
	Num_sexp_nodes = new_size;
	Verify(new_size == 0 || !Sexp_nodes.empty());
}

bool is_locked(int n)
{
	return n >= 0 && (n == Locked_sexp_true || n == Locked_sexp_false);
}

} // namespace

// The cache is copied into a new object, so clearing it on one node leaves the other node's cache
// intact.
sexp_node::sexp_node(const sexp_node& other)
	: op_index(other.op_index), type(other.type), subtype(other.subtype), first(other.first), rest(other.rest),
	  value(other.value), flags(other.flags),
	  cache(other.cache ? std::make_unique<sexp_cached_data>(*other.cache) : nullptr),
	  cached_variable_index(other.cached_variable_index), duration_index(other.duration_index)
{
	memcpy(text, other.text, sizeof(text));
}

sexp_node& sexp_node::operator=(const sexp_node& other)
{
	if (this != &other) {
		sexp_node copy(other);
		*this = std::move(copy);
	}
	return *this;
}

// Finds a node but does not claim it: until the caller sets its type, a second call returns the
// same index. A full pool gives -1 and moves the hint to the end, where the next step will be
// added.
int find_free_sexp()
{
	const int size = static_cast<int>(Sexp_nodes.size());
	for (int i = Lowest_maybe_free; i < size; ++i) {
		if (Sexp_nodes[i].type == SEXP_NOT_USED) {
			Lowest_maybe_free = i;
			return i;
		}
	}
	Lowest_maybe_free = size;
	return -1;
}

// Fills a free node and returns its index, growing the pool when there is none: with 500 nodes in
// use it grows to 750 and the new node is 500. Asking for the operator true or false returns the
// shared node once it exists, and the first and rest passed in are then ignored.
int alloc_sexp(const char* text, int type, int subtype, int first, int rest)
{
	if (type == SEXP_ATOM && subtype == SEXP_ATOM_OPERATOR) {
		const int op = get_operator_const(text);
		if (op == OP_TRUE && Locked_sexp_true >= 0) {
			return Locked_sexp_true;
		}
		if (op == OP_FALSE && Locked_sexp_false >= 0) {
			return Locked_sexp_false;
		}
	}

	int node = find_free_sexp();
	if (node < 0) {
		const int old_size = static_cast<int>(Sexp_nodes.size());
		resize_pool(old_size + Pool_step);
		nprintf(("SEXP", "Bumping dynamic sexp node limit from %d to %d...\n", old_size, old_size + Pool_step));
		node = old_size;
	}

	Assert(!is_locked(node));
	Assert(strlen(text) < TOKEN_LENGTH);
	Assert(type >= 0);

	sexp_node& n = Sexp_nodes[node];
	strncpy(n.text, text, TOKEN_LENGTH - 1);
	n.text[TOKEN_LENGTH - 1] = '\0';
	n.type = type;
	n.subtype = subtype;
	n.first = first;
	n.rest = rest;
	n.value = SEXP_UNKNOWN;
	n.flags = SEXP_NODE_ARG_VALID;
	n.op_index = -2;
	n.cache.reset();
	n.cached_variable_index = -1;
	n.duration_index = -1;
	if (type == SEXP_ATOM && !strcmp(n.text, "<argument>")) {
		n.flags |= SEXP_NODE_ARG_PLACEHOLDER;
	}
	Lowest_maybe_free = node + 1;
	return node;
}

// Persistent nodes stay at their indices, since the links between nodes would break if they moved;
// the others are marked free. With no persistent node the whole pool is released.
void sexp_nodes_init()
{
	if (Sexp_nodes.empty()) {
		return;
	}
	nprintf(("SEXP", "Reinitializing sexp nodes...\n"));
	nprintf(("SEXP", "Entered function with %d nodes.\n", static_cast<int>(Sexp_nodes.size())));

	int last_persistent = -1;
	for (int i = 0; i < static_cast<int>(Sexp_nodes.size()); ++i) {
		sexp_node& n = Sexp_nodes[i];
		if (n.type & SEXP_FLAG_PERSISTENT) {
			last_persistent = i;
		} else {
			n.type = SEXP_NOT_USED;
		}
		n.cache.reset();
	}
	nprintf(("SEXP", "Last persistent node index is %d.\n", last_persistent));

	if (last_persistent < 0) {
		Sexp_nodes.clear();
		Sexp_nodes.shrink_to_fit();
		Num_sexp_nodes = 0;
	} else {
		const int used = last_persistent + 1;
		// The tail is cut only when more than 500 nodes lie past the last persistent one. With
		// 1250 nodes and the last persistent index at 310, used is 311 and the pool shrinks to 311
		// + 250 - 61 = 500.
		if (static_cast<int>(Sexp_nodes.size()) - used > 2 * Pool_step) {
			resize_pool(used + Pool_step - (used % Pool_step));
			Sexp_nodes.shrink_to_fit();
		}
	}
	Lowest_maybe_free = 0;
	nprintf(("SEXP", "Exited function with %d nodes.\n", static_cast<int>(Sexp_nodes.size())));
}

void sexp_nodes_close()
{
	Sexp_nodes.clear();
	Sexp_nodes.shrink_to_fit();
	Num_sexp_nodes = 0;
	Lowest_maybe_free = 0;
	Locked_sexp_true = Locked_sexp_false = -1;
}

// sexp_nodes_init has to run before the locked nodes are allocated, because it frees whatever is
// not persistent and would take them too.
void init_sexp()
{
	init_sexp_special_arguments();
	sexp_nodes_init();
	init_sexp_vars();
	init_sexp_containers();

	// The locked nodes are allocated as lists so allocation does not hand out the old ones.
	Locked_sexp_true = Locked_sexp_false = -1;
	Locked_sexp_false = alloc_sexp("false", SEXP_LIST, SEXP_ATOM_OPERATOR, -1, -1);
	Assertion(Locked_sexp_false != -1, "Locked_sexp_false != -1");
	Sexp_nodes[Locked_sexp_false].type = SEXP_ATOM;
	Sexp_nodes[Locked_sexp_false].value = SEXP_KNOWN_FALSE;
	Locked_sexp_true = alloc_sexp("true", SEXP_LIST, SEXP_ATOM_OPERATOR, -1, -1);
	Assertion(Locked_sexp_true != -1, "Locked_sexp_true != -1");
	Sexp_nodes[Locked_sexp_true].type = SEXP_ATOM;
	Sexp_nodes[Locked_sexp_true].value = SEXP_KNOWN_TRUE;

	Fade_out_r = Fade_out_g = Fade_out_b = 0;
	Sexp_is_true_for_duration_times.clear();
}

// Walks the list by rest and recurses into first, so the recursion is as deep as the nesting, not
// as long as the list. Marking a marked tree or unmarking an unmarked one trips the assertions,
// and a tree must be unmarked before free_sexp may take it.
static void mark_persistent(int n, bool mark)
{
	while (n >= 0 && in_pool(n)) {
		if (!is_locked(n)) {
			if (mark) {
				Assertion(!(Sexp_nodes[n].type & SEXP_FLAG_PERSISTENT), "!(Sexp_nodes[n].type & SEXP_FLAG_PERSISTENT)");
				Sexp_nodes[n].type |= SEXP_FLAG_PERSISTENT;
			} else {
				Assertion(Sexp_nodes[n].type & SEXP_FLAG_PERSISTENT, "Sexp_nodes[n].type & SEXP_FLAG_PERSISTENT");
				Sexp_nodes[n].type &= ~SEXP_FLAG_PERSISTENT;
			}
			mark_persistent(Sexp_nodes[n].first, mark);
		}
		n = Sexp_nodes[n].rest;
	}
}

void sexp_mark_persistent(int n)
{
	mark_persistent(n, true);
}

void sexp_unmark_persistent(int n)
{
	mark_persistent(n, false);
}

// Frees num and what hangs below its first, but not the nodes after it, and links calling_node to
// num's successor. Returns the number of nodes freed: 4 for a list node holding three plain atoms,
// 0 for a locked node.
int free_sexp(int num, int calling_node)
{
	if (is_locked(num)) {
		return 0;
	}
	Assert(in_pool(num));
	if (!in_pool(num)) {
		return 0;
	}
	Assertion(Sexp_nodes[num].type != SEXP_NOT_USED, "Sexp_nodes[num].type != SEXP_NOT_USED");
	Assertion(!(Sexp_nodes[num].type & SEXP_FLAG_PERSISTENT), "!(Sexp_nodes[num].type & SEXP_FLAG_PERSISTENT)");

	Sexp_nodes[num].type = SEXP_NOT_USED;
	Sexp_nodes[num].cache.reset();
	note_freed(num);
	int count = 1;

	int child = Sexp_nodes[num].first;
	while (child != -1) {
		const int next = Sexp_nodes[child].rest;
		count += free_sexp(child, num);
		child = next;
	}

	if (calling_node >= 0 && in_pool(calling_node)) {
		if (Sexp_nodes[calling_node].first == num) {
			Sexp_nodes[calling_node].first = Sexp_nodes[num].rest;
		} else if (Sexp_nodes[calling_node].rest == num) {
			Sexp_nodes[calling_node].rest = Sexp_nodes[num].rest;
		}
	}
	return count;
}

// Frees num together with the nodes after it. For a list a, b, c of plain atoms, b and c go first,
// then a with its rest down to -1, which becomes the link of calling_node; the result is 3.
int free_sexp2(int num, int calling_node)
{
	if (num < 0 || is_locked(num)) {
		return 0;
	}
	int count = 0;
	int sibling = Sexp_nodes[num].rest;
	while (sibling != -1) {
		const int next = Sexp_nodes[sibling].rest;
		count += free_sexp(sibling, num);
		sibling = next;
	}
	return count + free_sexp(num, calling_node);
}

void flush_sexp_tree(int node)
{
	while (node >= 0 && in_pool(node)) {
		sexp_node& n = Sexp_nodes[node];
		// The locked nodes keep their known values: every formula shares them.
		if (!is_locked(node)) {
			n.value = SEXP_UNKNOWN;
			n.cache.reset();
			n.cached_variable_index = -1;
			// The duration slot stays with the node, restarted: dropping it would take a new slot
			// on every flush and grow the slot list each frame under "every-time".
			if (n.duration_index >= 0 && n.duration_index < static_cast<int>(Sexp_is_true_for_duration_times.size())) {
				Sexp_is_true_for_duration_times[n.duration_index] = Missiontime;
			}
		}
		flush_sexp_tree(n.first);
		node = n.rest;
	}
}

int query_node_in_sexp(int node, int sexp)
{
	while (sexp >= 0 && in_pool(sexp)) {
		if (node == sexp) {
			return 1;
		}
		if (query_node_in_sexp(node, Sexp_nodes[sexp].first)) {
			return 1;
		}
		sexp = Sexp_nodes[sexp].rest;
	}
	return 0;
}

int find_sexp_list(int num)
{
	for (int i = 0; i < static_cast<int>(Sexp_nodes.size()); ++i) {
		if (Sexp_nodes[i].first == num) {
			return i;
		}
	}
	return -1;
}

// Steps backwards, with a scan of the pool for each step because nodes hold no back links. In (
// and A ( not B ) ), B leads to "not"; "not" is itself an operator, so its enclosing list node is
// found first and leads over A to "and". An outermost operator gives -1.
int find_parent_operator(int node)
{
	Assertion(in_pool(node), "(node >= 0) && (node < Num_sexp_nodes)");
	if (!in_pool(node)) {
		return -1;
	}
	if (Sexp_nodes[node].subtype == SEXP_ATOM_OPERATOR) {
		node = find_sexp_list(node);
	}
	while (node >= 0 && Sexp_nodes[node].subtype != SEXP_ATOM_OPERATOR) {
		int prev = -1;
		for (int i = 0; i < static_cast<int>(Sexp_nodes.size()); ++i) {
			if (Sexp_nodes[i].rest == node) {
				prev = i;
				break;
			}
		}
		node = prev;
	}
	return node;
}

// A node is top level when no used node points to it. Freed nodes can keep old links, so they are
// left out of the search.
int is_sexp_top_level(int node)
{
	if (!in_pool(node) || Sexp_nodes[node].type == SEXP_NOT_USED) {
		return 0;
	}
	for (int i = 0; i < static_cast<int>(Sexp_nodes.size()); ++i) {
		if (i != node && Sexp_nodes[i].type != SEXP_NOT_USED &&
		    (Sexp_nodes[i].first == node || Sexp_nodes[i].rest == node)) {
			return 0;
		}
	}
	return 1;
}

// Positions count from 0, starting after the operator node passed as parent. A nested formula
// matches by its list node or by its operator: in ( and A ( not B ) ), "not" is argument 1 of
// "and".
int find_argnum(int parent, int arg)
{
	Assertion(in_pool(parent), "find_argnum was passed an invalid parent!");
	Assertion(in_pool(arg), "find_argnum was passed an invalid child!");
	if (!in_pool(parent) || !in_pool(arg)) {
		return -1;
	}
	int pos = 0;
	for (int n = Sexp_nodes[parent].rest; n >= 0; n = Sexp_nodes[n].rest, ++pos) {
		if (n == arg || Sexp_nodes[n].first == arg) {
			return pos;
		}
	}
	return -1;
}

int query_sexp_args_count(int node, bool only_valid_args)
{
	int count = 0;
	for (int n = Sexp_nodes[node].rest; n >= 0; n = Sexp_nodes[n].rest) {
		if (!only_valid_args || (Sexp_nodes[n].flags & SEXP_NODE_ARG_VALID)) {
			++count;
		}
	}
	return count;
}

void clear_cache(int node)
{
	if (in_pool(node)) {
		Sexp_nodes[node].cache.reset();
	}
}

// The result points into a node, a variable or the top entry of Sexp_replacement_arguments, so it
// must be used before the pool grows, the variable changes or the entry is popped. The placeholder
// test comes first: such a node stands for another argument, and its own text counts only when no
// replacement is active.
const char* CTEXT(int n)
{
	if (!in_pool(n)) {
		Assertion(false, "Passed an out-of-range node index (%d) to CTEXT!", n);
		return "!INVALID CTEXT NODE INDEX!";
	}
	sexp_node& node = Sexp_nodes[n];

	if (node.flags & SEXP_NODE_ARG_PLACEHOLDER) {
		if (Sexp_replacement_arguments.empty()) {
			return node.text;
		}
		const auto& current = Sexp_replacement_arguments.back();
		const int arg_node = current.second;
		if (in_pool(arg_node)) {
			sexp_node& arg = Sexp_nodes[arg_node];
			if (!(arg.flags & SEXP_NODE_ARG_VAR_CACHED)) {
				// An argument node flagged as variable holds the variable's index as text;
				// otherwise the replacement text is checked for a variable. The outcome is stored
				// on the node, -1 for none included, so the search is not repeated while the flag
				// is set.
				int var = -1;
				if (arg.type & SEXP_FLAG_VARIABLE) {
					var = atoi(arg.text);
				} else {
					var = check_sexp_node_text_for_sexp_variable(current.first.c_str());
				}
				arg.cached_variable_index = (var >= 0 && var < MAX_SEXP_VARIABLES) ? var : -1;
				arg.flags |= SEXP_NODE_ARG_VAR_CACHED;
			}
			if (arg.cached_variable_index >= 0) {
				return Sexp_variables[arg.cached_variable_index].text;
			}
		}
		return current.first.c_str();
	}

	if (node.type & SEXP_FLAG_VARIABLE) {
		const int var = sexp_get_variable_index(n);
		if (var < 0) {
			return node.text;
		}
		Assert(Sexp_variables[var].type & SEXP_VARIABLE_SET);
		// Each entry is a pair, the value first and then the name; whoever reads the buffer
		// depends on that order.
		if (Log_event && Current_event_log_variable_buffer != nullptr) {
			Current_event_log_variable_buffer->push_back(Sexp_variables[var].text);
			Current_event_log_variable_buffer->push_back(Sexp_variables[var].variable_name);
		}
		return Sexp_variables[var].text;
	}

	if (node.subtype == SEXP_ATOM_CONTAINER_DATA) {
		return sexp_container_CTEXT(n);
	}
	return node.text;
}
