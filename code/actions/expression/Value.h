#pragma once

// Values of the action expression language, their type tags, and the implicit conversions.

#include <cstdint>
#include <ostream>
#include <variant>

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

namespace actions {
namespace expression {

enum class ValueType : int32_t { Invalid = 0, Integer = 1, Float = 2, Vector = 3, String = 4 };

class TypeDefinition {
  public:
	// Fatal for Invalid or an unknown type.
	static const TypeDefinition& forValueType(ValueType type);

	const TQX_string& getName() const { return m_name; }
	const TQX_vector<ValueType>& getAllowedImplicitConversions() const { return m_implicitConversions; }

	TypeDefinition(TQX_string name, TQX_vector<ValueType> implicitConversions)
	    : m_name(std::move(name)), m_implicitConversions(std::move(implicitConversions))
	{
	}

  private:
	TQX_string m_name;
	TQX_vector<ValueType> m_implicitConversions;
};

// True for equal types, or when expectedType is an implicit target of currentType.
bool checkTypeWithImplicitConversion(ValueType currentType, ValueType expectedType);

class Value {
  public:
	Value() = default;
	explicit Value(int val) : m_value(val) {}
	explicit Value(float val) : m_value(val) {}
	explicit Value(const vec3d& val) : m_value(val) {}
	explicit Value(TQX_string val) : m_value(std::move(val)) {}

	ValueType getType() const;

	// Integer reads as float; every other mismatch throws "Invalid implicit conversion.".
	template <typename T>
	T get() const;

	int getInteger() const;
	float getFloat() const;
	vec3d getVector() const;
	TQX_string getIdentifier() const;

	friend bool operator==(const Value& lhs, const Value& rhs);
	friend bool operator!=(const Value& lhs, const Value& rhs) { return !(lhs == rhs); }
	friend std::ostream& operator<<(std::ostream& os, const Value& value);

  private:
	std::variant<std::monostate, int, float, vec3d, TQX_string> m_value;
};

template <>
int Value::get<int>() const;
template <>
float Value::get<float>() const;
template <>
vec3d Value::get<vec3d>() const;
template <>
TQX_string Value::get<TQX_string>() const;

} // namespace expression
} // namespace actions
