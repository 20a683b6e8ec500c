// Provisional: the variable lookup only; the mission language core replaces this file.
#include "parse/sexp.h"

sexp_variable Sexp_variables[MAX_SEXP_VARIABLES];

int get_index_sexp_variable_name(const char* text)
{
	for (int i = 0; i < MAX_SEXP_VARIABLES; ++i) {
		if ((Sexp_variables[i].type & SEXP_VARIABLE_SET) && !strcmp(Sexp_variables[i].variable_name, text)) {
			return i;
		}
	}
	return -1;
}

int get_index_sexp_variable_name(const TQX_string& text)
{
	return get_index_sexp_variable_name(text.c_str());
}
