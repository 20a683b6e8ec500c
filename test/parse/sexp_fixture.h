#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "globalincs/systemvars.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "parse_fixture.h"
#include "test_util.h"

// Stand-in operator bodies for the tests of the core: they give the core something to evaluate.
namespace sexp_test {
inline std::vector<std::string> Recorded;
inline int Probe_calls = 0;
inline int Probe_result = SEXP_TRUE;

// "debug": records the text of its second argument.
inline int record_debug(int n, int, int)
{
	Recorded.push_back(CTEXT(CDR_or_none(n)));
	return SEXP_TRUE;
}
// "string-equals": the first text against each other.
inline int string_equals(int n, int, int)
{
	const std::string first = CTEXT(n);
	for (int m = Sexp_nodes[n].rest; m >= 0; m = Sexp_nodes[m].rest) {
		if (first != CTEXT(m)) {
			return SEXP_FALSE;
		}
	}
	return SEXP_TRUE;
}
// "has-arrived": answers Probe_result and counts its calls.
inline int probe(int, int, int)
{
	++Probe_calls;
	return Probe_result;
}
inline int plus(int n, int, int)
{
	int sum = 0;
	for (; n >= 0; n = Sexp_nodes[n].rest) {
		bool nan, forever;
		sum += eval_num(n, nan, forever);
	}
	return sum;
}
inline int minus(int n, int, int)
{
	bool nan, forever;
	int value = eval_num(n, nan, forever);
	for (n = CDR_or_none(n); n >= 0; n = Sexp_nodes[n].rest) {
		value -= eval_num(n, nan, forever);
	}
	return value;
}
} // namespace sexp_test

// A fresh formula system per test: pool reset, variables free, operator rows as built. Tests may
// give rows without a body a stand-in through set_row; the rows are restored afterwards.
class SexpTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		sexp_nodes_close();
		init_sexp();
		Missiontime = 0;
		sexp_test::Recorded.clear();
		sexp_test::Probe_calls = 0;
		sexp_test::Probe_result = SEXP_TRUE;
		set_row(OP_DEBUG, sexp_test::record_debug);
		set_row(OP_STRING_EQUALS, sexp_test::string_equals);
		set_row(OP_HAS_ARRIVED, sexp_test::probe);
		set_row(OP_PLUS, sexp_test::plus);
		set_row(OP_MINUS, sexp_test::minus);
	}
	void TearDown() override
	{
		for (const auto& saved : saved_rows_) {
			Sexp_operator_functions[saved.first - FIRST_OP] = saved.second;
		}
		init_sexp();
		sexp_nodes_close();
		init_sexp_vars();
		running_unittests = true;
		Cmdline_noparseerrors = 0;
		stop_parse();
	}

	void set_row(int code, sexp_operator_function fn)
	{
		if (!saved_rows_.count(code)) {
			saved_rows_[code] = Sexp_operator_functions[code - FIRST_OP];
		}
		Sexp_operator_functions[code - FIRST_OP] = fn;
	}

	// Formula text read as a mission file would give it.
	static int parse(const std::string& text)
	{
		load_table_text(text, "test.vt2");
		return get_sexp_main();
	}

	// Operator name of a node (empty for lists) and the texts of its argument chain.
	static std::vector<std::string> args_of(int op_node)
	{
		std::vector<std::string> out;
		for (int n = Sexp_nodes[op_node].rest; n >= 0; n = Sexp_nodes[n].rest) {
			out.push_back(Sexp_nodes[n].subtype == SEXP_ATOM_LIST ? "()" : Sexp_nodes[n].text);
		}
		return out;
	}

	// The node of argument n (from 1) of an operator node.
	static int nth_arg(int op_node, int n)
	{
		int arg = Sexp_nodes[op_node].rest;
		for (int i = 1; i < n && arg >= 0; ++i) {
			arg = Sexp_nodes[arg].rest;
		}
		return arg;
	}

  private:
	std::map<int, sexp_operator_function> saved_rows_;
};
