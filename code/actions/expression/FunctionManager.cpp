/*
 * Resolves an operator name and its operand types to an implementation. The shared table is filled
 * once with plus and minus for pairs of Integer, Float and Vector, and lookups then hand out
 * pointers to its entries. Implementations read their operands through Value::get, which is where
 * an Integer given to a Float overload is widened.
 */
#include "actions/expression/FunctionManager.h"

#include <cstdint>

namespace actions {
namespace expression {

namespace {
// Signed overflow is undefined; unsigned arithmetic wraps the way the language promises.
int wrapping_add(int a, int b)
{
	// 2147483647 + 1 comes out as -2147483648.
	return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int wrapping_sub(int a, int b)
{
	return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
} // namespace

const FunctionManager& FunctionManager::instance()
{
	static const FunctionManager manager;
	return manager;
}

FunctionManager::FunctionManager()
{
	using VT = ValueType;
	// The implementations index two arguments without checking the count, so callers must pass as
	// many values as the overload has parameter types.
	addOperator("+", {VT::Integer, VT::Integer}, VT::Integer, [](const TQX_vector<Value>& args) {
		return Value(wrapping_add(args[0].get<int>(), args[1].get<int>()));
	});
	addOperator("+", {VT::Float, VT::Float}, VT::Float, [](const TQX_vector<Value>& args) {
		return Value(args[0].get<float>() + args[1].get<float>());
	});
	addOperator("+", {VT::Vector, VT::Vector}, VT::Vector, [](const TQX_vector<Value>& args) {
		return Value(args[0].get<vec3d>() + args[1].get<vec3d>());
	});
	addOperator("-", {VT::Integer, VT::Integer}, VT::Integer, [](const TQX_vector<Value>& args) {
		return Value(wrapping_sub(args[0].get<int>(), args[1].get<int>()));
	});
	addOperator("-", {VT::Float, VT::Float}, VT::Float, [](const TQX_vector<Value>& args) {
		return Value(args[0].get<float>() - args[1].get<float>());
	});
	addOperator("-", {VT::Vector, VT::Vector}, VT::Vector, [](const TQX_vector<Value>& args) {
		return Value(args[0].get<vec3d>() - args[1].get<vec3d>());
	});
}

void FunctionManager::addOperator(const TQX_string& name, TQX_vector<ValueType> parameterTypes, ValueType returnType,
                                  std::function<Value(const TQX_vector<Value>&)> implementation)
{
	auto def = std::make_shared<FunctionDefinition>();
	def->name = name;
	def->parameterTypes = std::move(parameterTypes);
	def->returnType = returnType;
	def->implementation = std::move(implementation);
	// Overloads keep their registration order, which decides ties in findOperator. The entry is
	// held by shared_ptr, so its address stays the same when the vector grows.
	m_operators[name].push_back(std::move(def));
}

const FunctionDefinition* FunctionManager::findOperator(const TQX_string& name,
                                                        const TQX_vector<ValueType>& parameterTypes) const
{
	const auto it = m_operators.find(name);
	if (it == m_operators.end()) {
		return nullptr;
	}
	// Two Integers would also fit the Float overload; looking for the exact match first keeps the
	// result Integer whatever the registration order.
	for (const auto& def : it->second) {
		if (def->parameterTypes == parameterTypes) {
			return def.get();
		}
	}
	for (const auto& def : it->second) {
		if (def->parameterTypes.size() != parameterTypes.size()) {
			continue;
		}
		bool fits = true;
		for (size_t i = 0; i < parameterTypes.size(); ++i) {
			// Conversion runs from argument to parameter. Integer + Float fails the Integer
			// overload, because Float does not convert to Integer, and fits the Float one. Vector
			// + Float fits none and gives null.
			fits = fits && checkTypeWithImplicitConversion(parameterTypes[i], def->parameterTypes[i]);
		}
		if (fits) {
			return def.get();
		}
	}
	return nullptr;
}

} // namespace expression
} // namespace actions
