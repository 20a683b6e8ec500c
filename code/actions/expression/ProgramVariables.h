#pragma once

// The two symbol tables of an action program: which variables are declared (checked against at
// table load) and their current values (read while actions run), keyed by the dotted full name.

#include <memory>

#include "actions/expression/Value.h"

namespace actions {
namespace expression {

class ProgramVariablesDefinition {
  public:
	// A name already held keeps its scope, which is returned.
	ProgramVariablesDefinition& addScope(const TQX_string& name);
	void addMember(const TQX_string& name, ValueType type);

	const ProgramVariablesDefinition* getScope(const TQX_string& name) const;
	ValueType getMemberType(const TQX_string& name) const;

  private:
	TQX_map<TQX_string, std::unique_ptr<ProgramVariablesDefinition>> m_scopes;
	TQX_map<TQX_string, ValueType> m_memberTypes;
};

struct ParseContext {
	ProgramVariablesDefinition variables;
};

class ProgramVariables {
  public:
	static TQX_string getMemberName(const TQX_vector<TQX_string>& parts);
	static TQX_string getMemberName(std::initializer_list<const char*> parts);

	void setValue(std::initializer_list<const char*> path, Value value);
	void setValue(const TQX_vector<TQX_string>& path, Value value);
	Value getValue(std::initializer_list<const char*> path) const;
	Value getValue(const TQX_string& fullName) const;

  private:
	TQX_map<TQX_string, Value> m_values;
};

} // namespace expression
} // namespace actions
