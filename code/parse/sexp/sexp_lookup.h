#pragma once

// The registry of script-defined operators: codes from First_available_operator_id (1711) on,
// appended rows of the operator and help tables, new menu categories and subcategories, and the
// argument-type codes of script enumerations. Also the lists the operator tables fill.

#include <memory>

#include "globalincs/pstypes.h"
#include "parse/sexp.h"

namespace sexp {

class DynamicSEXP;

// Takes the operator; answers its new code, or -1 when it is only queued (before
// dynamic_sexp_init) or refused (the operator table is full). A refused operator still uses up
// the code it would have had.
int add_dynamic_sexp(std::unique_ptr<DynamicSEXP> operator_ptr, sexp_oper_type type);
// One past the highest code handed out.
int operator_upper_bound();

// Menu ids by name, ignoring case; 0 when there is none.
int get_category(const TQX_string& name);
int get_subcategory(const TQX_string& name, int category);
int add_category(const TQX_string& name);
int add_subcategory(int category, const TQX_string& name);

// The next free argument-type code of a script enumeration, advanced by one.
int increment_enum_list_id();

// Reads one "*-sexp.tbm" table: script enumerations, operators and AI-goal operators.
void parse_sexp_table(const char* filename);

} // namespace sexp

// A child enumeration parameter that names a suffix for its list.
struct dynamic_sexp_child_enum_suffixes {
	TQX_string operator_name;
	int param_index = -1;
	TQX_string suffix;
};
extern TQX_vector<dynamic_sexp_child_enum_suffixes> Dynamic_enum_suffixes;
