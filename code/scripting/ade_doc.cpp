/*
 * Builds documented types by folding a name, or a carrier of parts, into the one recursive
 * ade_type_info. Each constructor sets the kind and lays out the element vector in the order that
 * kind requires, copying the parts so that the carrier can be discarded. The carrier constructors
 * just move their arguments into place.
 */
#include "scripting/ade_doc.h"

#include "globalincs/pstypes.h"

#include <cstring>

namespace scripting {

ade_type_info::ade_type_info(const char* single_type)
{
	// Null leaves the default kind, Empty, so a missing type needs no special call.
	if (single_type == nullptr) {
		return;
	}
	// A comma would mean several types in one name, which belong in a tuple's element list.
	Assertion(strchr(single_type, ',') == nullptr,
	          "Type string '%s' may not contain commas! Use the intializer list instead.", single_type);
	_type = ade_type_info_type::Simple;
	_identifier = single_type;
}

ade_type_info::ade_type_info(const TQX_string& single_type)
{
	// Empty text likewise stays Empty rather than becoming a Simple type without a name.
	if (single_type.empty()) {
		return;
	}
	Assertion(single_type.find(',') == TQX_string::npos,
	          "Type string '%s' may not contain commas! Use the intializer list instead.", single_type.c_str());
	_type = ade_type_info_type::Simple;
	_identifier = single_type;
}

ade_type_info::ade_type_info(const ade_type_tuple& tupleType)
	: _type(ade_type_info_type::Tuple), _elements(tupleType.getElementTypes())
{
}

ade_type_info::ade_type_info(const ade_type_array& listType)
	: _type(ade_type_info_type::Array), _elements{listType.getElementType()}
{
}

// Key first, value second; readers rely on these positions.
ade_type_info::ade_type_info(const ade_type_map& mapType)
	: _type(ade_type_info_type::Map), _elements{mapType.getKeyType(), mapType.getValueType()}
{
}

ade_type_info::ade_type_info(const ade_type_iterator& iteratorType)
	: _type(ade_type_info_type::Iterator), _elements{iteratorType.getElementType()}
{
}

ade_type_info::ade_type_info(const ade_type_alternative& alternativeType)
	: _type(ade_type_info_type::Alternative), _elements(alternativeType.getElementTypes())
{
}

ade_type_info::ade_type_info(const ade_type_function& functionType) : _type(ade_type_info_type::Function)
{
	// One slot more than the arguments, for the return type in front: a function taking string and
	// boolean and returning number gives number, string, boolean.
	_elements.reserve(functionType.getArgumentTypes().size() + 1);
	_elements.push_back(functionType.getReturnType());
	_elements.insert(_elements.end(), functionType.getArgumentTypes().begin(), functionType.getArgumentTypes().end());
}

ade_type_info::ade_type_info(const ade_type_generic& genericType) : _type(ade_type_info_type::Generic)
{
	// Same layout as a function: the base type at index 0, its type parameters after it.
	_elements.reserve(genericType.getGenericTypes().size() + 1);
	_elements.push_back(genericType.getBaseType());
	_elements.insert(_elements.end(), genericType.getGenericTypes().begin(), genericType.getGenericTypes().end());
}

ade_type_info::ade_type_info(const ade_type_varargs& varargsType)
	: _type(ade_type_info_type::Varargs), _elements{varargsType.getBaseType()}
{
}

const ade_type_info& ade_type_info::arrayType() const
{
	// Empty and Simple types have no elements and must not get here. For other kinds this is just
	// the first element, so a Map would give its key.
	Assertion(!_elements.empty(), "A type of kind %d has no element type", static_cast<int>(_type));
	return _elements.front();
}

// Takes the vector by value and moves it, so a temporary is not copied; the other carriers do the
// same.
ade_type_tuple::ade_type_tuple(TQX_vector<ade_type_info> elements) : _elements(std::move(elements)) {}

ade_type_array::ade_type_array(ade_type_info elementType) : _element_type(std::move(elementType)) {}

ade_type_map::ade_type_map(ade_type_info keyType, ade_type_info valueType)
	: _key_type(std::move(keyType)), _value_type(std::move(valueType))
{
}

ade_type_iterator::ade_type_iterator(ade_type_info elementType) : _element_type(std::move(elementType)) {}

ade_type_alternative::ade_type_alternative(TQX_vector<ade_type_info> elements) : _elements(std::move(elements)) {}

ade_type_function::ade_type_function(ade_type_info returnType, TQX_vector<ade_type_info> argumentTypes)
	: _returnType(std::move(returnType)), _argumentTypes(std::move(argumentTypes))
{
}

ade_type_generic::ade_type_generic(ade_type_info baseType, TQX_vector<ade_type_info> genericTypes)
	: _baseType(std::move(baseType)), _genericTypes(std::move(genericTypes))
{
}

ade_type_varargs::ade_type_varargs(ade_type_info baseType) : _baseType(std::move(baseType)) {}

} // namespace scripting
