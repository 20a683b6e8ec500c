/*
 * Defines the type rules of the expression language and gives typed access to its values. The
 * active alternative of a variant determines a value's type; checks made before evaluation consult
 * the table of implicit conversions, and the getters carry those conversions out. The two must be
 * changed together: a conversion listed in the table but not handled by a getter would pass the
 * check and throw on evaluation.
 */
#include "actions/expression/Value.h"

#include <stdexcept>

#include "osapi/dialogs.h"

namespace actions {
namespace expression {

namespace {
// The one implicit conversion, and it goes one way: Float does not turn into Integer.
const TypeDefinition Integer_type("Integer", {ValueType::Float});
const TypeDefinition Float_type("Float", {});
const TypeDefinition Vector_type("Vector", {});
const TypeDefinition String_type("Identifier", {});

[[noreturn]] void invalid_conversion()
{
	throw std::runtime_error("Invalid implicit conversion.");
}
} // namespace

const TypeDefinition& TypeDefinition::forValueType(ValueType type)
{
	switch (type) {
	case ValueType::Integer:
		return Integer_type;
	case ValueType::Float:
		return Float_type;
	case ValueType::Vector:
		return Vector_type;
	case ValueType::String:
		return String_type;
	default:
		break;
	}
	Error(LOCATION, "Invalid value type %d!", static_cast<int>(type));
	return Integer_type;
}

bool checkTypeWithImplicitConversion(ValueType currentType, ValueType expectedType)
{
	if (currentType == expectedType) {
		return true;
	}
	// Must come before the lookup, since forValueType raises an error for Invalid. Two Invalid
	// types have already compared equal above.
	if (currentType == ValueType::Invalid) {
		return false;
	}
	const auto& allowed = TypeDefinition::forValueType(currentType).getAllowedImplicitConversions();
	return std::find(allowed.begin(), allowed.end(), expectedType) != allowed.end();
}

ValueType Value::getType() const
{
	// Relies on the enumerators being numbered in the order of the variant's alternatives;
	// reordering one without the other mislabels values.
	return static_cast<ValueType>(m_value.index());
}

template <>
int Value::get<int>() const
{
	// A float is not truncated: asking for the int of 1.5 throws.
	if (const auto* v = std::get_if<int>(&m_value)) {
		return *v;
	}
	invalid_conversion();
}

template <>
float Value::get<float>() const
{
	if (const auto* v = std::get_if<float>(&m_value)) {
		return *v;
	}
	if (const auto* v = std::get_if<int>(&m_value)) {
		// Large values are rounded, as a float holds 24 significant bits: 16777217 becomes
		// 16777216.
		return static_cast<float>(*v);
	}
	invalid_conversion();
}

template <>
vec3d Value::get<vec3d>() const
{
	if (const auto* v = std::get_if<vec3d>(&m_value)) {
		return *v;
	}
	invalid_conversion();
}

template <>
TQX_string Value::get<TQX_string>() const
{
	if (const auto* v = std::get_if<TQX_string>(&m_value)) {
		return *v;
	}
	invalid_conversion();
}

int Value::getInteger() const
{
	return get<int>();
}
float Value::getFloat() const
{
	return get<float>();
}
vec3d Value::getVector() const
{
	return get<vec3d>();
}
TQX_string Value::getIdentifier() const
{
	return get<TQX_string>();
}

bool operator==(const Value& lhs, const Value& rhs)
{
	// No conversion is applied, so Integer 1 and Float 1.0 are unequal. Equal indices also
	// guarantee that the std::get below finds a vector.
	if (lhs.m_value.index() != rhs.m_value.index()) {
		return false;
	}
	if (const auto* a = std::get_if<vec3d>(&lhs.m_value)) {
		return *a == std::get<vec3d>(rhs.m_value);
	}
	return lhs.m_value == rhs.m_value;
}

std::ostream& operator<<(std::ostream& os, const Value& value)
{
	os << "Value<";
	std::visit(
	    [&os](const auto& v) {
		    using T = std::decay_t<decltype(v)>;
		    // The branches are chosen at compile time because monostate has no stream operator. An
		    // empty value prints as Value<INVALID> and the integer 5 as Value<5>.
		    if constexpr (std::is_same_v<T, std::monostate>) {
			    os << "INVALID";
		    } else if constexpr (std::is_same_v<T, vec3d>) {
			    os << "vec3d<" << v.xyz.x << ", " << v.xyz.y << ", " << v.xyz.z << ">";
		    } else {
			    os << v;
		    }
	    },
	    value.m_value);
	return os << ">";
}

} // namespace expression
} // namespace actions
