/*
 * Holds the data model of the script documentation: recursive type descriptions, a tree of
 * elements, and plain records for hooks, enumerations and options. A type is written with the
 * small carrier classes, which convert into ade_type_info and can so be nested inside one another.
 * Elements own their children, and ScriptingDocumentation at the top owns the whole result. Except
 * for the types, these are open structs without checks, so whoever fills them keeps their fields
 * consistent.
 */
#pragma once

// The script API documentation as the writers read it: documented types, one element per
// registry entry, and everything the documentation run collects.

#include "globalincs/pstypes.h"
#include "globalincs/version.h"
#include "scripting/hook_api.h"

#include <functional>
#include <memory>
#include <optional>

// The version text the documentation titles carry.
#ifndef ENGINE_VERSION_FULL
#define ENGINE_VERSION_FULL "26.2.4-local"
#endif

namespace scripting {

// Fixes the layout of elements(): none for Empty and Simple; the members in order for Tuple and
// Alternative; one for Array, Iterator and Varargs; key then value for Map; return type then
// arguments for Function; base then parameters for Generic.
enum class ade_type_info_type : int32_t {
	Empty = 0,
	Simple = 1,
	Tuple = 2,
	Array = 3,
	Map = 4,
	Iterator = 5,
	Alternative = 6,
	Function = 7,
	Generic = 8,
	Varargs = 9,
};

// Declared ahead because the two sides need each other: ade_type_info takes carriers by reference,
// while carriers hold ade_type_info by value and so must be defined after it.
class ade_type_tuple;
class ade_type_array;
class ade_type_map;
class ade_type_iterator;
class ade_type_alternative;
class ade_type_function;
class ade_type_generic;
class ade_type_varargs;

// One documented type; the layout of the elements follows the kind (see ade_type_info_type).
class ade_type_info {
  public:
	ade_type_info() = default;
	// Left implicit, like the conversions below, so that a literal or a carrier can stand where a
	// type is expected: ade_type_array("number") makes its element type from the text.
	ade_type_info(const char* single_type);
	ade_type_info(const TQX_string& single_type);
	ade_type_info(const ade_type_tuple& tupleType);
	ade_type_info(const ade_type_array& listType);
	ade_type_info(const ade_type_map& mapType);
	ade_type_info(const ade_type_iterator& iteratorType);
	ade_type_info(const ade_type_alternative& alternativeType);
	ade_type_info(const ade_type_function& functionType);
	ade_type_info(const ade_type_generic& genericType);
	ade_type_info(const ade_type_varargs& varargsType);

	ade_type_info_type getType() const { return _type; }
	// Set only for Simple types and empty for the others. The pointer is lost when this object is
	// changed or destroyed.
	const char* getIdentifier() const { return _identifier.c_str(); }
	const TQX_string& getName() const { return _name; }
	// A label that goes with a type of any kind; no constructor sets it, so it is empty until this
	// is called.
	void setName(const TQX_string& name) { _name = name; }
	const TQX_vector<ade_type_info>& elements() const { return _elements; }
	// The element of an Array or Iterator, the base of a Varargs.
	const ade_type_info& arrayType() const;

	bool isEmpty() const { return _type == ade_type_info_type::Empty; }
	bool isSimple() const { return _type == ade_type_info_type::Simple; }
	bool isTuple() const { return _type == ade_type_info_type::Tuple; }
	bool isArray() const { return _type == ade_type_info_type::Array; }
	bool isAlternative() const { return _type == ade_type_info_type::Alternative; }

  private:
	ade_type_info_type _type = ade_type_info_type::Empty;
	TQX_string _identifier;
	TQX_vector<ade_type_info> _elements;
	TQX_string _name;
};

// Carriers of a compound type's parts until they are folded into an ade_type_info.
class ade_type_tuple {
  public:
	// Explicit, so a bare list of types never turns into a tuple or, below, an alternative
	// unnoticed.
	explicit ade_type_tuple(TQX_vector<ade_type_info> elements);
	const TQX_vector<ade_type_info>& getElementTypes() const { return _elements; }

  private:
	TQX_vector<ade_type_info> _elements;
};

class ade_type_array {
  public:
	explicit ade_type_array(ade_type_info elementType);
	// Returns a reference into the carrier, so it must not outlive it; the same goes for the other
	// carriers' getters.
	const ade_type_info& getElementType() const { return _element_type; }

  private:
	ade_type_info _element_type;
};

class ade_type_map {
  public:
	ade_type_map(ade_type_info keyType, ade_type_info valueType);
	const ade_type_info& getKeyType() const { return _key_type; }
	const ade_type_info& getValueType() const { return _value_type; }

  private:
	ade_type_info _key_type;
	ade_type_info _value_type;
};

class ade_type_iterator {
  public:
	explicit ade_type_iterator(ade_type_info elementType);
	const ade_type_info& getElementType() const { return _element_type; }

  private:
	ade_type_info _element_type;
};

class ade_type_alternative {
  public:
	explicit ade_type_alternative(TQX_vector<ade_type_info> elements);
	const TQX_vector<ade_type_info>& getElementTypes() const { return _elements; }

  private:
	TQX_vector<ade_type_info> _elements;
};

class ade_type_function {
  public:
	// The return type comes first, in the same order as the elements of the finished type.
	ade_type_function(ade_type_info returnType, TQX_vector<ade_type_info> argumentTypes);
	const ade_type_info& getReturnType() const { return _returnType; }
	const TQX_vector<ade_type_info>& getArgumentTypes() const { return _argumentTypes; }

  private:
	ade_type_info _returnType;
	TQX_vector<ade_type_info> _argumentTypes;
};

class ade_type_generic {
  public:
	ade_type_generic(ade_type_info baseType, TQX_vector<ade_type_info> genericTypes);
	const ade_type_info& getBaseType() const { return _baseType; }
	const TQX_vector<ade_type_info>& getGenericTypes() const { return _genericTypes; }

  private:
	ade_type_info _baseType;
	TQX_vector<ade_type_info> _genericTypes;
};

class ade_type_varargs {
  public:
	explicit ade_type_varargs(ade_type_info baseType);
	const ade_type_info& getBaseType() const { return _baseType; }

  private:
	ade_type_info _baseType;
};

// One documented parameter of a function.
struct argument_def {
	ade_type_info type;
	TQX_string name;
	TQX_string def_val; // as written: a string literal keeps its quotes
	bool optional = false;
	TQX_string comment;
};

enum class ElementType {
	Unknown = 0,
	Library = 1,
	Class = 2,
	Function = 3,
	Operator = 4,
	Property = 5,
};

// Node of the documentation tree. The children are owned through unique_ptr, so a node cannot be
// copied, only moved or passed by reference.
struct DocumentationElement {
	// Needed because derived elements are deleted through pointers to this base.
	virtual ~DocumentationElement() = default;

	// Tells readers which derived struct a node is. The derived structs do not set it themselves,
	// so the creator must, or it stays Unknown.
	ElementType type = ElementType::Unknown;
	TQX_string name;
	TQX_string shortName;
	TQX_string description;
	gameversion::version deprecationVersion; // all zero: not deprecated
	TQX_string deprecationMessage;
	TQX_vector<std::unique_ptr<DocumentationElement>> children;
};

struct DocumentationElementClass : public DocumentationElement {
	// Name of the parent class, as text rather than a link to its element.
	TQX_string superClass;
};

struct DocumentationElementFunction : public DocumentationElement {
	// One signature of the function. Readers should look at simple first: when it holds text, the
	// arguments could not be parsed.
	struct argument_list {
		TQX_string simple; // the raw text, only when it did not parse
		TQX_vector<argument_def> arguments;
		TQX_vector<TQX_string> genericTypes;
	};

	ade_type_info returnType;
	// One entry for each way to call the function; they share the return type and its
	// documentation.
	TQX_vector<argument_list> overloads;
	TQX_string returnDocumentation;
};

struct DocumentationElementProperty : public DocumentationElement {
	// Kept apart from the setter's type, as a property may accept other types than it returns.
	// Both start out Empty.
	ade_type_info getterType;
	ade_type_info setterType;
	TQX_string returnDocumentation;
};

// A hook's own condition as documented; the hook registry keeps the real ones.
struct DocumentationHookCondition {
	TQX_string name;
	TQX_string documentation;
};

enum class DocumentationDeprecationLevel { LEVEL_WARN = 0, LEVEL_ERROR = 1 };

// Hook and override have separate levels, so one can be an error while the other only warns; both
// start as warnings.
struct DocumentationHookDeprecation {
	gameversion::version deprecatedSince;
	DocumentationDeprecationLevel level_hook = DocumentationDeprecationLevel::LEVEL_WARN;
	DocumentationDeprecationLevel level_override = DocumentationDeprecationLevel::LEVEL_WARN;
};

struct DocumentationAction {
	TQX_string name;
	TQX_string description;
	TQX_vector<HookVariableDocumentation> parameters;
	TQX_vector<DocumentationHookCondition> conditions;
	// Holds no value for an action that is not deprecated.
	std::optional<DocumentationHookDeprecation> deprecation;
	bool overridable = false;
};

// One enumeration value. It carries the texts of its group itself, as there is no separate record
// for groups.
struct DocumentationEnum {
	TQX_string name;
	int value = 0;
	TQX_string group_id;
	TQX_string group_title;
	TQX_string group_description;
	TQX_string description;
};

struct DocumentationOption {
	TQX_string title;
	TQX_string description;
	TQX_string key;
};

// Collects a whole documentation run. Through elements it owns every tree, so it too can only be
// moved or passed by reference.
struct ScriptingDocumentation {
	TQX_string name;
	TQX_vector<TQX_string> conditions;
	TQX_vector<HookVariableDocumentation> globalVariables;
	TQX_vector<DocumentationAction> actions;
	// Top-level nodes only; everything else is reached through their children.
	TQX_vector<std::unique_ptr<DocumentationElement>> elements;
	TQX_vector<DocumentationEnum> enumerations;
	TQX_vector<DocumentationOption> options;
};

// Receives the text of one documentation problem; may be empty.
using DocumentationErrorReporter = std::function<void(const TQX_string&)>;

} // namespace scripting
