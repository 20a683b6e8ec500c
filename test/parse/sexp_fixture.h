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

// A fresh formula system per test: pool reset, variables free, operator rows as built. Tests may
// give rows without a body a stand-in through set_row; the rows are restored afterwards.
class SexpTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		sexp_nodes_close();
		init_sexp();
		Missiontime = 0;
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

  private:
	std::map<int, sexp_operator_function> saved_rows_;
};
