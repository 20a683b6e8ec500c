// The mission's one field of asteroids or ship debris as formulas switch, replace and aim it.

#include <algorithm>

#include "asteroid/asteroid.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"

namespace {

// Turns formula arguments into calls that create an asteroid or debris field, switch asteroids on
// or off and edit the list of ships the field aims at. The two creating handlers each serve an old
// and a new operator, told apart by the operator constant, whose type names stand at different
// places in the chain. The small readers take node by reference and move it on, so the order of
// the calls is the order of the arguments. Creation comes after the reading, so a value that is
// not a number leaves the present field as it was.
constexpr int Max_field_count = 2000;

int op_toggle_asteroid_field(int node, int, int)
{
	Asteroids_enabled = is_sexp_true(node) ? 1 : 0;
	return SEXP_TRUE;
}

// Reads the next number when the argument is there; false when it is there but not a number.
bool optional_number(int& node, int& value)
{
	if (node < 0) {
		return true;
	}
	bool nan = false, forever = false;
	const int v = eval_num(node, nan, forever);
	// Moves on before the check, so node is past the argument whether or not it was a number.
	node = CDR_or_none(node);
	if (nan || forever) {
		return false;
	}
	value = v;
	return true;
}

bool optional_bool(int& node)
{
	// A missing flag is false, and node stays negative, so the reads after it take their defaults
	// too.
	if (node < 0) {
		return false;
	}
	const bool v = is_sexp_true(node);
	node = CDR_or_none(node);
	return v;
}

// A box of six values (min x, max x, min y, max y, min z, max z); missing values keep the
// defaults of `half` around the origin. False on a value that is not a number.
bool read_box(int& node, float half, vec3d& min, vec3d& max)
{
	int v[6] = {static_cast<int>(-half), static_cast<int>(half), static_cast<int>(-half),
	            static_cast<int>(half),  static_cast<int>(-half), static_cast<int>(half)};
	for (int& x : v) {
		if (!optional_number(node, x)) {
			return false;
		}
	}
	// Even slots are minimums and odd ones maximums: 1, 2, 3, 4, 5, 6 give min (1, 3, 5) and max
	// (2, 4, 6).
	min = vm_vec_new(static_cast<float>(v[0]), static_cast<float>(v[2]), static_cast<float>(v[4]));
	max = vm_vec_new(static_cast<float>(v[1]), static_cast<float>(v[3]), static_cast<float>(v[5]));
	return true;
}

int op_set_asteroid_field(int node, int op_node, int)
{
	const bool new_sexp = get_operator_const(op_node) == OP_CONFIG_ASTEROID_FIELD;
	int count = 0, type = 0, speed = 0;
	if (!optional_number(node, count) || !optional_number(node, type) || !optional_number(node, speed)) {
		return SEXP_TRUE;
	}
	TQX_vector<TQX_string> types;
	// The old form has three colour flags here, between the speed and the outer box; the new form
	// has names at the end.
	if (!new_sexp) {
		for (const char* colour : {"Brown", "Blue", "Orange"}) {
			if (optional_bool(node)) {
				types.emplace_back(colour);
			}
		}
	}
	vec3d o_min, o_max, i_min, i_max;
	if (!read_box(node, 1000.0f, o_min, o_max)) {
		return SEXP_TRUE;
	}
	const bool inner_box = optional_bool(node);
	if (!read_box(node, 500.0f, i_min, i_max)) {
		return SEXP_TRUE;
	}
	TQX_vector<TQX_string> targets;
	// What is left is type names in the new form and targets in the old one, where names without a
	// ship index are dropped.
	for (; node >= 0; node = CDR_or_none(node)) {
		if (new_sexp) {
			types.emplace_back(CTEXT(node));
		} else if (eval_ship(node) >= 0) {
			targets.emplace_back(CTEXT(node));
		}
	}
	count = std::min(count, Max_field_count);
	asteroid_create_asteroid_field(count, type, speed, &o_min, &o_max, inner_box, &i_min, &i_max, types);
	// Replaces the whole target list, with an empty one if no ship was usable. The new form leaves
	// targets to op_config_field_targets.
	if (!new_sexp) {
		Asteroid_field.target_names = targets;
	}
	return SEXP_TRUE;
}

void add_debris_type(TQX_vector<int>& types, const char* name)
{
	const int index = get_asteroid_index(name);
	if (index >= 0) {
		types.push_back(index);
	}
}

int op_set_debris_field(int node, int op_node, int)
{
	const bool new_sexp = get_operator_const(op_node) == OP_CONFIG_DEBRIS_FIELD;
	int count = 0, speed = 0;
	if (!optional_number(node, count) || !optional_number(node, speed)) {
		return SEXP_TRUE;
	}
	TQX_vector<int> types;
	if (!new_sexp) {
		// Up to three type names come before the box in the old form; the new form reads its names
		// last.
		for (int i = 0; i < 3 && node >= 0; ++i, node = CDR_or_none(node)) {
			add_debris_type(types, CTEXT(node));
		}
	}
	vec3d o_min, o_max;
	if (!read_box(node, 1000.0f, o_min, o_max)) {
		return SEXP_TRUE;
	}
	const bool enhanced = optional_bool(node);
	count = std::min(count, Max_field_count);
	if (new_sexp) {
		for (; node >= 0; node = CDR_or_none(node)) {
			add_debris_type(types, CTEXT(node));
		}
	}
	asteroid_create_debris_field(count, speed, types, &o_min, &o_max, enhanced);
	return SEXP_TRUE;
}

int op_config_field_targets(int node, int, int)
{
	// Targets are left alone for a field that began empty or is passive.
	if (Asteroid_field.num_initial_asteroids == 0 || Asteroid_field.field_type == FT_PASSIVE) {
		return SEXP_TRUE;
	}
	const bool add = optional_bool(node);
	TQX_vector<TQX_string> names;
	for (; node >= 0; node = CDR_or_none(node)) {
		if (eval_ship(node) >= 0) {
			names.emplace_back(CTEXT(node));
		}
	}
	auto& targets = Asteroid_field.target_names;
	// With no names, removing clears the whole list and adding changes nothing.
	if (names.empty()) {
		if (!add) {
			targets.clear();
		}
		return SEXP_TRUE;
	}
	for (const auto& name : names) {
		// Case is ignored, so adding "alpha 1" beside "Alpha 1" makes no second entry.
		const auto same = [&](const TQX_string& t) { return !stricmp(t.c_str(), name.c_str()); };
		if (add) {
			if (std::none_of(targets.begin(), targets.end(), same)) {
				targets.push_back(name);
			}
		} else {
			targets.erase(std::remove_if(targets.begin(), targets.end(), same), targets.end());
		}
	}
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_TOGGLE_ASTEROID_FIELD, op_toggle_asteroid_field},
	{OP_SET_ASTEROID_FIELD, op_set_asteroid_field},
	{OP_CONFIG_ASTEROID_FIELD, op_set_asteroid_field},
	{OP_SET_DEBRIS_FIELD, op_set_debris_field},
	{OP_CONFIG_DEBRIS_FIELD, op_set_debris_field},
	{OP_CONFIG_FIELD_TARGETS, op_config_field_targets},
};

[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace
