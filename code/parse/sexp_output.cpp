// Formulas written back as the text the parser reads, for error reports: short lists on one line,
// long ones with one argument per line, indented three spaces per level.

#include "parse/sexp.h"
#include "parse/string_utils.h"

namespace {

// Measured on the whole one-line form of a list, including its "( " and ") ". A list of exactly 40
// characters stays on one line and one of 41 is written again in the long form.
constexpr size_t Compact_limit = 40;

bool in_pool(int node)
{
	return node >= 0 && node < static_cast<int>(Sexp_nodes.size());
}

// A node without a child list is a plain atom. A container data node is both: its own text comes
// first, then its modifier list, one level deeper. Any other node with a child list is written as
// that list alone.
void append_node(TQX_string& accumulator, int node, int level, int mode)
{
	const sexp_node& n = Sexp_nodes[node];
	if (n.first < 0) {
		TQX_string atom;
		stuff_sexp_text_string(atom, node, mode);
		accumulator += atom;
	} else if (n.subtype == SEXP_ATOM_CONTAINER_DATA) {
		TQX_string atom;
		stuff_sexp_text_string(atom, node, mode);
		accumulator += atom;
		build_sexp_string(accumulator, n.first, level + 1, mode);
	} else {
		build_sexp_string(accumulator, n.first, level + 1, mode);
	}
}

} // namespace

void convert_sexp_to_string(TQX_string& dest, int root, int mode)
{
	if (root < 0) {
		dest = "( )";
		return;
	}
	dest.clear();
	build_sexp_string(dest, root, 0, mode);
}

// Writes the one-line form first, then measures what it added. Nested lists have already made
// their own choice by then, and their text counts here, so a nested list that went long makes its
// parent long too. Returns 1 for the long form and 0 for the short one.
int build_sexp_string(TQX_string& accumulator, int cur_node, int level, int mode)
{
	const size_t start = accumulator.size();
	accumulator += "( ";
	// Only -1 is a proper end of the chain. Another index outside the pool stops the loop before
	// it is used, and the list closes with what was written so far.
	for (int node = cur_node; node != -1; node = Sexp_nodes[node].rest) {
		Assertion(in_pool(node), "(node >= 0) && (node < Num_sexp_nodes)");
		if (!in_pool(node)) {
			break;
		}
		append_node(accumulator, node, level, mode);
	}
	accumulator += ") ";
	if (accumulator.size() - start > Compact_limit) {
		// Drops the one-line attempt but keeps what the caller had written before this list.
		accumulator.resize(start);
		build_extended_sexp_string(accumulator, cur_node, level, mode);
		return 1;
	}
	return 0;
}

// The first node, normally the operator, stays on the line of the opening parenthesis. At level 1
// the later nodes are indented by six spaces and the closing parenthesis by three.
void build_extended_sexp_string(TQX_string& accumulator, int cur_node, int level, int mode)
{
	accumulator += "( ";
	bool first = true;
	for (int node = cur_node; node != -1; node = Sexp_nodes[node].rest) {
		Assertion(in_pool(node), "(node >= 0) && (node < Num_sexp_nodes)");
		if (!in_pool(node)) {
			break;
		}
		if (!first) {
			for (int i = 0; i < level + 1; ++i) {
				accumulator += "   ";
			}
		}
		first = false;
		append_node(accumulator, node, level, mode);
		accumulator += "\n";
	}
	for (int i = 0; i < level; ++i) {
		accumulator += "   ";
	}
	accumulator += ")";
}

// Replaces dest instead of appending to it, which is why append_node passes a temporary. Apart
// from a node outside the pool, which gives empty text, the result ends in one space that
// separates it from the next element.
void stuff_sexp_text_string(TQX_string& dest, int node, int mode)
{
	(void)mode; // every caller writes the error-report form
	Assertion(in_pool(node), "(node >= 0) && (node < Num_sexp_nodes)");
	if (!in_pool(node)) {
		dest.clear();
		return;
	}
	const sexp_node& n = Sexp_nodes[node];

	if (n.subtype == SEXP_ATOM_CONTAINER_NAME || n.subtype == SEXP_ATOM_CONTAINER_DATA) {
		Assertion(get_sexp_container(n.text) != nullptr, "Couldn't find container: %s\n", n.text);
		dest = n.subtype == SEXP_ATOM_CONTAINER_NAME
		           ? TQX_string(sexp_container::NAME_NODE_PREFIX) + n.text + " "
		           : TQX_string(sexp_container::DELIM_STR) + n.text + sexp_container::DELIM_STR + " ";
		return;
	}

	if (n.type & SEXP_FLAG_VARIABLE) {
		// The node's text is tried as a variable name first. Failing that, a whole number such as
		// 3 is taken as an index, provided that it is in range and the slot is set.
		int index = get_index_sexp_variable_name(n.text);
		if (index < 0 && can_construe_as_integer(n.text)) {
			index = atoi(n.text);
			if (index < 0 || index >= MAX_SEXP_VARIABLES || !(Sexp_variables[index].type & SEXP_VARIABLE_SET)) {
				index = -1;
			}
		}
		TQX_string name, value;
		if (index < 0) {
			Warning(LOCATION, "Couldn't find variable: %s\n", n.text);
			name = n.text;
			value = "undefined";
		} else {
			Assertion(Sexp_variables[index].type & (SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_STRING),
			          "Variable %s must be either a number or a string!", Sexp_variables[index].variable_name);
			name = Sexp_variables[index].variable_name;
			// The value comes from the variable table, so the report shows what the variable holds
			// now. A number variable named speed that holds 40 is written as @speed[40], and a
			// string variable gets quotes around the whole of it.
			value = Sexp_variables[index].text;
		}
		Assertion(n.subtype == SEXP_ATOM_NUMBER || n.subtype == SEXP_ATOM_STRING,
		          "SEXP variable nodes must be SEXP_ATOM_NUMBER or SEXP_ATOM_STRING!");
		if (n.subtype == SEXP_ATOM_STRING) {
			dest = "\"@" + name + "[" + value + "]\" ";
		} else {
			dest = "@" + name + "[" + value + "] ";
		}
		return;
	}

	const char* text = CTEXT(node);
	if (n.subtype == SEXP_ATOM_STRING) {
		dest = TQX_string("\"") + text + "\" ";
	} else {
		dest = TQX_string(text) + " ";
	}
}
