// Least forms of the operator set until its bodies land: a row without a body notes the call and
// gives the neutral value of its kind, so missions still run headless.

#include <algorithm>

#include "globalincs/least_calls.h"
#include "parse/sexp.h"
#include "ship/ship.h"
#include "utils/Random.h"

int sexp_operator_least(int op_code, int first_arg)
{
	(void)first_arg;
	least_calls::notef("sexp_operator_least %d", op_code);
	switch (query_operator_return_type(op_code)) {
	case OPR_NUMBER:
	case OPR_POSITIVE:
		return 0;
	case OPR_NULL:
		return SEXP_TRUE;
	default:
		return SEXP_FALSE;
	}
}

void sexp_modify_variable(const char* text, int index, bool sexp_callback)
{
	(void)sexp_callback; // replication to clients lands with the formula packet
	Assertion(index >= 0 && index < MAX_SEXP_VARIABLES && (Sexp_variables[index].type & SEXP_VARIABLE_SET),
	          "Sexp_variables[index].type & SEXP_VARIABLE_SET");
	if (index < 0 || index >= MAX_SEXP_VARIABLES) {
		return;
	}
	TQX_string value = text;
	if (value.find('$') != TQX_string::npos) {
		sexp_replace_variable_names_with_values(value);
	}
	if (value.size() >= TOKEN_LENGTH) {
		Warning(LOCATION, "String too long.  Only %zu characters will be assigned to %s.\n\nOriginal string:\n%s",
		        static_cast<size_t>(TOKEN_LENGTH - 1), Sexp_variables[index].variable_name, value.c_str());
		value.resize(TOKEN_LENGTH - 1);
	}
	strcpy_s(Sexp_variables[index].text, value.c_str());
	Sexp_variables[index].type |= SEXP_VARIABLE_MODIFIED;
}
