#pragma once

// An operator whose body is a script function: its arguments become script values by the
// parameter types its table entry declares, and what the function returns becomes a formula value.

#include <utility>

#include "parse/sexp.h"
#include "parse/sexp/DynamicSEXP.h"
#include "scripting/lua/LuaFunction.h"

namespace sexp {

class LuaSEXP : public DynamicSEXP {
  public:
	// A parameter as declared: its type name in lower case and its argument-type code.
	using parameter_type = std::pair<TQX_string, int>;

	explicit LuaSEXP(const TQX_string& name);

	void initialize() override;
	int getMinimumArguments() const override;
	int getMaximumArguments() const override;
	int getArgumentType(int argnum) const override;
	int execute(int node, int parent_node) override;
	int getReturnType() override;
	int getSubcategory() const override;
	int getCategory() const override;

	// The declared parameter of argument argnum; ("<none>", OPF_NONE) when there is none.
	parameter_type getArgumentInternalType(int argnum) const;
	luacpp::LuaValue sexpToLua(int node, int argnum, int parent_node) const;
	// The arguments from node on; parent_node is the operator's node, -1 when there is none (AI
	// goals), so that arguments needing a parent argument become invalid handles.
	luacpp::LuaValueList getSEXPArgumentList(int node, int parent_node) const;
	int getSexpReturnValue(const luacpp::LuaValueList& values) const;
	// A truth-value enumeration returned by a script gives its formula value.
	static bool maybeExtractSexpSpecialRetVal(const luacpp::LuaValue& value, int& result);

	// Reads the body of a "#Lua SEXPs" entry after its "$Operator:" line.
	void parseTable();

	void setAction(const luacpp::LuaFunction& action);
	const luacpp::LuaFunction& getAction() const { return _action; }

	// The lower-cased name with its code, or with -1 when the name is no parameter type.
	static parameter_type get_parameter_type(const TQX_string& name);
	// OPR_NUMBER, OPR_BOOL or OPR_NULL; -1 for an unknown name.
	static int get_return_type(const TQX_string& name);

  protected:
	// A parameter block's "+Description:" and "+Type:"; an unknown type warns and becomes "string".
	// written gets the type as the table wrote it.
	parameter_type parseParameterType(TQX_string& description, TQX_string& written) const;
	// The "$Description:" text, continued over lines up to one that starts with an end marker.
	static TQX_string parseDescription(const TQX_vector<const char*>& end_markers);

	luacpp::LuaFunction _action;
	int _min_args = 0;
	int _max_args = 0;
	TQX_vector<parameter_type> _argument_types;
	TQX_vector<parameter_type> _varargs_type_pattern;
	int _return_type = OPR_NULL;
	int _category = OP_CATEGORY_NONE;
	int _subcategory = OP_SUBCATEGORY_NONE;
};

// Target types an AI-goal operator accepts.
extern const int allowed_oswpt_parameters[];
extern const size_t num_allowed_oswpt_parameters;

} // namespace sexp
