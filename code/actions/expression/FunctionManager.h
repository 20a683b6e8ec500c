#pragma once

// The operator table of the action expression language and overload resolution.

#include <functional>
#include <memory>

#include "actions/expression/Value.h"

namespace actions {
namespace expression {

struct FunctionDefinition {
	TQX_string name;
	TQX_vector<ValueType> parameterTypes;
	ValueType returnType = ValueType::Invalid;
	std::function<Value(const TQX_vector<Value>&)> implementation;
};

class FunctionManager {
  public:
	static const FunctionManager& instance();

	void addOperator(const TQX_string& name, TQX_vector<ValueType> parameterTypes, ValueType returnType,
	                 std::function<Value(const TQX_vector<Value>&)> implementation);

	// Exact match first, then the first overload every argument converts to; null for none.
	const FunctionDefinition* findOperator(const TQX_string& name, const TQX_vector<ValueType>& parameterTypes) const;

  private:
	FunctionManager();

	TQX_map<TQX_string, TQX_vector<std::shared_ptr<FunctionDefinition>>> m_operators;
};

} // namespace expression
} // namespace actions
