#pragma once

// The base of every operator a script defines: the registry (sexp_lookup.h) gives it a code and a
// row of the operator table, and the evaluator, type checker and menus ask it what the built-in
// rows answer from their tables.

#include "globalincs/pstypes.h"

namespace sexp {

class DynamicSEXP {
  public:
	explicit DynamicSEXP(TQX_string name) : _name(std::move(name)) {}
	virtual ~DynamicSEXP() = default;

	DynamicSEXP(const DynamicSEXP&) = delete;
	DynamicSEXP& operator=(const DynamicSEXP&) = delete;

	// Called once when the operator is registered.
	virtual void initialize() = 0;
	virtual int getMinimumArguments() const = 0;
	// INT_MAX for an unbounded list.
	virtual int getMaximumArguments() const = 0;
	// An OPF_ code, or the code of a script enumeration; argnum counts from 0.
	virtual int getArgumentType(int argnum) const = 0;
	// node is the first argument, parent_node the operator's own node; answers a formula value.
	virtual int execute(int node, int parent_node) = 0;
	virtual int getReturnType() = 0;
	virtual int getSubcategory() const = 0;
	virtual int getCategory() const = 0;

	const TQX_string& getName() const { return _name; }
	const TQX_string& getHelpText() const { return _help_text; }

  protected:
	TQX_string _name;
	TQX_string _help_text;
};

} // namespace sexp
