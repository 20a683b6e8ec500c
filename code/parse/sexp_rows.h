#pragma once

// Operator files hand their handlers to the operator table at start-up as one table of rows.

#include <cstddef>

#include "parse/sexp.h"

struct sexp_operator_row {
	int code;
	sexp_operator_function fn;
};

// Writes each row's handler into the operator table; answers true so that a file can run it as
// the initializer of a static.
template <std::size_t N>
bool sexp_install_rows(const sexp_operator_row (&rows)[N])
{
	for (const auto& r : rows) {
		Sexp_operator_functions[r.code - FIRST_OP] = r.fn;
	}
	return true;
}
