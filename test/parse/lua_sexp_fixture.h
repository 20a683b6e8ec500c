#pragma once

// Script-defined operators from a "*-sexp.tbm" in a temporary game folder: the registry starts
// afresh for each test, and the operator, help and menu tables are put back as built afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iff_defs/shell_table_fixture.h"
#include "osapi/dialogs.h"
#include "parse/parse_fixture.h"
#include "parse/sexp.h"
#include "parse/sexp/DynamicSEXP.h"
#include "parse/sexp/sexp_lookup.h"
#include "scripting/scripting.h"

class LuaSexpTest : public ShellTableTest {
  protected:
	void SetUp() override
	{
		ShellTableTest::SetUp();
		sexp::dynamic_sexp_shutdown();
		sexp_nodes_close();
		init_sexp();
		operators_ = Operators.size();
		help_ = Sexp_help.size();
		menus_ = op_menu.size();
		submenus_ = op_submenu.size();
		clear_lists();
	}
	void TearDown() override
	{
		os::dialogs::set_warning_recorder(nullptr);
		restart_registry();
		Script_system.Clear();
		sexp_nodes_close();
		init_sexp();
		ShellTableTest::TearDown();
	}

	// Starts the registry over the game folder, with the table when one is given.
	void load(const std::string& tbm = "")
	{
		if (!tbm.empty()) {
			table("test-sexp.tbm", tbm);
		}
		start();
		sexp::dynamic_sexp_init();
	}
	// The registry stopped and the tables as built, for another start in the same test.
	void restart_registry()
	{
		sexp::dynamic_sexp_shutdown();
		Operators.resize(operators_);
		Sexp_help.resize(help_);
		op_menu.resize(menus_);
		op_submenu.resize(submenus_);
		clear_lists();
	}
	void record_warnings() { os::dialogs::set_warning_recorder(&warnings); }
	bool warned(const std::string& text) const
	{
		for (const auto& w : warnings) {
			if (w.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	static void lua(const std::string& code) { ASSERT_TRUE(Script_system.EvalString(code.c_str())) << code; }
	// A global of the script state as text.
	static std::string global(const std::string& expr)
	{
		const char* out = nullptr;
		EXPECT_TRUE(Script_system.EvalStringWithReturn(("tostring(" + expr + ")").c_str(), "|s", &out)) << expr;
		return out != nullptr ? out : "";
	}

	// Parses a formula as a mission gives it and evaluates it; node gets its top node.
	static int eval(const std::string& formula, int* node = nullptr)
	{
		load_table_text(formula, "test.vt2");
		const int n = get_sexp_main();
		if (node != nullptr) {
			*node = n;
		}
		return eval_sexp(n);
	}

	static sexp::DynamicSEXP* op(const char* name) { return sexp::get_dynamic_sexp(get_operator_const(name)); }
	static std::string help_of(const char* name)
	{
		const int code = get_operator_const(name);
		for (const auto& h : Sexp_help) {
			if (h.id == code) {
				return h.help;
			}
		}
		return "";
	}

	std::vector<std::string> warnings;

  private:
	static void clear_lists()
	{
		Dynamic_enums.clear();
		Dynamic_parameters.clear();
		Dynamic_enum_suffixes.clear();
	}
	size_t operators_ = 0, help_ = 0, menus_ = 0, submenus_ = 0;
};

// An operator entry of "#Lua SEXPs".
inline std::string lua_operator(const std::string& name, const std::string& keys, const std::string& params = "")
{
	return "$Operator: " + name + "\n$Category: Change\n" + keys + "$Description: " + name + " does it\n" + params;
}
inline std::string parameter(const std::string& type, const std::string& description = "a value",
                             const std::string& extra = "")
{
	return "$Parameter:\n+Description: " + description + "\n+Type: " + type + "\n" + extra;
}
