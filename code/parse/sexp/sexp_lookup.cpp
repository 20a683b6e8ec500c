// The registry of script-defined operators. Codes, category ids and enumeration codes are handed
// out in registration order and never reused, because missions and menus refer to them by number
// for the rest of the run.

#include "parse/sexp/sexp_lookup.h"

#include <list>

#include "cfile/cfile.h"
#include "globalincs/string_case.h"
#include "mission/missionmessage.h"
#include "parse/parselo.h"
#include "parse/sexp/DynamicSEXP.h"
#include "parse/sexp/LuaSEXP.h"
#include "scripting/scripting.h"

TQX_vector<dynamic_sexp_child_enum_suffixes> Dynamic_enum_suffixes;

namespace sexp {
namespace {

struct registry {
	bool initialized = false;
	std::list<std::unique_ptr<DynamicSEXP>> pending_sexps;
	TQX_unordered_map<int, std::unique_ptr<DynamicSEXP>> operator_const_mapping;
	TQX_unordered_map<int, int> subcategory_to_category;
	// Operators dropped with the script state: their AI modes still point at them, so they are kept
	// alive (with their dead script functions) until shutdown instead of dangling.
	TQX_vector<std::unique_ptr<DynamicSEXP>> retired;
	int next_free_operator_id = First_available_operator_id;
	int next_free_category_id = First_available_category_id;
	int next_free_subcategory_id = First_available_subcategory_id;
	int next_free_enum_list_id = First_available_opf_id;
	bool subscribed = false;
};

registry& global()
{
	static registry r;
	return r;
}

int builtin_parent_of(int subcategory)
{
	if (subcategory >= CHANGE_SUBCATEGORY_MESSAGING && subcategory <= CHANGE_SUBCATEGORY_OTHER) {
		return OP_CATEGORY_CHANGE;
	}
	if (subcategory >= STATUS_SUBCATEGORY_MISSION && subcategory <= STATUS_SUBCATEGORY_OTHER) {
		return OP_CATEGORY_STATUS;
	}
	return -1;
}

int register_now(std::unique_ptr<DynamicSEXP> op, sexp_oper_type type)
{
	registry& r = global();
	op->initialize();

	sexp_oper row;
	row.text = op->getName();
	row.min = op->getMinimumArguments();
	row.max = op->getMaximumArguments();
	row.value = r.next_free_operator_id++;
	row.type = type;

	if (Operators.size() >= static_cast<size_t>(MAX_OPERATORS)) {
		Warning(LOCATION, "There are too many total SEXPs.  The SEXP %s will not be added.", row.text.c_str());
		return -1;
	}

	const int subcategory = op->getSubcategory();
	if (subcategory != OP_SUBCATEGORY_NONE) {
		int parent = builtin_parent_of(subcategory);
		if (parent < 0) {
			const auto it = r.subcategory_to_category.find(subcategory);
			parent = it == r.subcategory_to_category.end() ? OP_CATEGORY_NONE : it->second;
		}
		if (op->getCategory() != parent) {
			Warning(LOCATION, "Operator %s has a category that is not a parent of its subcategory!", row.text.c_str());
		}
	}

	sexp_help_struct help;
	help.id = row.value;
	help.help = op->getHelpText();
	r.operator_const_mapping[row.value] = std::move(op);
	Operators.push_back(row);
	Sexp_help.push_back(help);
	return row.value;
}

void on_state_destroyed(lua_State*)
{
	registry& r = global();
	for (auto it = r.operator_const_mapping.begin(); it != r.operator_const_mapping.end();) {
		if (dynamic_cast<LuaSEXP*>(it->second.get()) != nullptr) {
			r.retired.push_back(std::move(it->second));
			it = r.operator_const_mapping.erase(it);
		} else {
			++it;
		}
	}
}

} // namespace

int add_dynamic_sexp(std::unique_ptr<DynamicSEXP> operator_ptr, sexp_oper_type type)
{
	registry& r = global();
	if (!r.initialized) {
		r.pending_sexps.push_back(std::move(operator_ptr));
		return -1;
	}
	return register_now(std::move(operator_ptr), type);
}

DynamicSEXP* get_dynamic_sexp(int operator_const)
{
	registry& r = global();
	const auto it = r.operator_const_mapping.find(operator_const);
	return it == r.operator_const_mapping.end() ? nullptr : it->second.get();
}

int operator_upper_bound()
{
	return global().next_free_operator_id;
}

int get_category(const TQX_string& name)
{
	for (const auto& entry : op_menu) {
		if (lcase_equal(entry.name, name)) {
			return entry.id;
		}
	}
	return OP_CATEGORY_NONE;
}

int get_subcategory(const TQX_string& name, int category)
{
	for (const auto& entry : op_submenu) {
		if (lcase_equal(entry.name, name) && get_category_of_subcategory(entry.id) == category) {
			return entry.id;
		}
	}
	return OP_SUBCATEGORY_NONE;
}

int get_category_of_subcategory(int subcategory_id)
{
	const int builtin = builtin_parent_of(subcategory_id);
	if (builtin >= 0) {
		return builtin;
	}
	const registry& r = global();
	const auto it = r.subcategory_to_category.find(subcategory_id);
	return it == r.subcategory_to_category.end() ? OP_CATEGORY_NONE : it->second;
}

int add_category(const TQX_string& name)
{
	op_menu_struct entry;
	entry.name = name;
	entry.id = global().next_free_category_id++;
	op_menu.push_back(entry);
	return entry.id;
}

int add_subcategory(int category, const TQX_string& name)
{
	registry& r = global();
	op_menu_struct entry;
	entry.name = name;
	entry.id = r.next_free_subcategory_id++;
	op_submenu.push_back(entry);
	r.subcategory_to_category[entry.id] = category;
	return entry.id;
}

int increment_enum_list_id()
{
	return global().next_free_enum_list_id++;
}

void dynamic_sexp_init()
{
	registry& r = global();
	r.initialized = true;
	for (const auto& entry : op_submenu) {
		const int parent = builtin_parent_of(entry.id);
		if (parent >= 0) {
			r.subcategory_to_category[entry.id] = parent;
		}
	}
	auto pending = std::move(r.pending_sexps);
	r.pending_sexps.clear();
	for (auto& op : pending) {
		register_now(std::move(op), sexp_oper_type::ACTION);
	}

	message_types_init();
	parse_modular_table("*-sexp.tbm", parse_sexp_table, CF_TYPE_TABLES, CF_SORT_REVERSE);

	if (!r.subscribed) {
		r.subscribed = true;
		Script_system.OnStateDestroy.add(on_state_destroyed);
	}
}

void dynamic_sexp_shutdown()
{
	registry& r = global();
	r.operator_const_mapping.clear();
	r.retired.clear();
	r.subcategory_to_category.clear();
	r.next_free_operator_id = First_available_operator_id;
	r.next_free_category_id = First_available_category_id;
	r.next_free_subcategory_id = First_available_subcategory_id;
	r.initialized = false;
}

} // namespace sexp
