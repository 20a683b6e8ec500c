// The script API documentation as one JSON document (schema version 2) for editor tools.

#include "libs/jansson.h"
#include "scripting/scripting_doc.h"

#include <fstream>
#include <initializer_list>
#include <utility>

namespace scripting {
namespace {

using json_member = std::pair<const char*, json_t*>;

// Jansson refuses text that is not UTF-8 (a null value). An object made in one step is then null
// as a whole; a member set on its own is left out.
json_t* object_of(std::initializer_list<json_member> members)
{
	// The whole list is checked before anything is stored, so a caller gets either every member or
	// null, and never an object with a key missing.
	bool ok = true;
	for (const auto& member : members) {
		ok = ok && member.second != nullptr;
	}
	if (!ok) {
		// The members came in as new references that now belong to this function. Those that were
		// built have to be released here, because the caller keeps no pointer to them.
		for (const auto& member : members) {
			if (member.second != nullptr) {
				json_decref(member.second);
			}
		}
		return nullptr;
	}
	json_t* obj = json_object();
	for (const auto& member : members) {
		// The set call takes over the reference, so members must not be released after this point.
		json_object_set_new(obj, member.first, member.second);
	}
	return obj;
}

// Takes over the reference to value. A null leaves the key out and the rest of obj intact, which
// suits large objects where one bad text should not cost the whole entry.
void set_new(json_t* obj, const char* key, json_t* value)
{
	if (value != nullptr) {
		json_object_set_new(obj, key, value);
	}
}

// Nulls are skipped, not stored as JSON null, so the array can be shorter than the list it was
// built from and its indices need not match.
void append_new(json_t* array, json_t* value)
{
	if (value != nullptr) {
		json_array_append_new(array, value);
	}
}

// The length is passed along, so text after an embedded zero byte is kept.
json_t* json_text(const TQX_string& text)
{
	return json_stringn(text.c_str(), text.size());
}

// A null pointer becomes an empty string. Passed on as it is, it would give a null value, and
// object_of would then drop the whole object over one unset name.
json_t* json_text(const char* text)
{
	return json_string(text != nullptr ? text : "");
}

json_t* type_to_json(const ade_type_info& type);

// The start index lets Generic skip its base type in slot 0, while Tuple and Alternative start at
// 0. A start at or past the end gives an empty array.
json_t* types_to_json(const TQX_vector<ade_type_info>& types, size_t first)
{
	json_t* array = json_array();
	for (size_t i = first; i < types.size(); ++i) {
		append_new(array, type_to_json(types[i]));
	}
	return array;
}

// Simple and empty types become plain strings and the others become objects with a "type" tag, so
// readers must accept both. A list of ship gives {"type": "list", "element": "ship"}. A null from
// a nested type makes the enclosing object null too, except inside an element or parameter array,
// where only that entry is lost.
json_t* type_to_json(const ade_type_info& type)
{
	const auto& elements = type.elements();
	switch (type.getType()) {
	case ade_type_info_type::Empty:
		return json_string("void");
	case ade_type_info_type::Simple:
		return json_text(type.getIdentifier());
	case ade_type_info_type::Tuple:
		return object_of({{"type", json_string("tuple")}, {"elements", types_to_json(elements, 0)}});
	case ade_type_info_type::Array:
		return object_of({{"type", json_string("list")}, {"element", type_to_json(type.arrayType())}});
	// Needs two elements, the key type in slot 0 and the value type in slot 1.
	case ade_type_info_type::Map:
		return object_of(
		    {{"type", json_string("map")}, {"key", type_to_json(elements[0])}, {"value", type_to_json(elements[1])}});
	case ade_type_info_type::Iterator:
		return object_of({{"type", json_string("iterator")}, {"element", type_to_json(type.arrayType())}});
	case ade_type_info_type::Alternative:
		return object_of({{"type", json_string("alternative")}, {"elements", types_to_json(elements, 0)}});
	// Slot 0 holds the return type and the parameters start at slot 1, each carrying its own name.
	// Elements boolean and number x give returnType "boolean" and one parameter with name "x" and
	// type "number".
	case ade_type_info_type::Function: {
		json_t* params = json_array();
		for (size_t i = 1; i < elements.size(); ++i) {
			append_new(params, object_of({{"name", json_text(elements[i].getName())},
			                              {"type", type_to_json(elements[i])}}));
		}
		return object_of(
		    {{"type", json_string("function")}, {"returnType", type_to_json(elements[0])}, {"parameters", params}});
	}
	case ade_type_info_type::Generic:
		return object_of({{"type", json_string("generic")},
		                  {"baseType", type_to_json(elements[0])},
		                  {"parameters", types_to_json(elements, 1)}});
	case ade_type_info_type::Varargs:
		return object_of({{"type", json_string("varargs")}, {"baseType", type_to_json(type.arrayType())}});
	default:
		// If Error returns, the null is handled like any other failed value: the key or the
		// enclosing object is left out.
		Error(LOCATION, "Unknown type type %d!", static_cast<int>(type.getType()));
		return nullptr;
	}
}

json_t* variables_to_json(const TQX_vector<HookVariableDocumentation>& variables)
{
	json_t* array = json_array();
	for (const auto& var : variables) {
		append_new(array, object_of({{"name", json_text(var.name)},
		                             {"description", json_text(var.description)},
		                             {"type", type_to_json(ade_type_info(var.type))}}));
	}
	return array;
}

json_t* arguments_to_json(const TQX_vector<argument_def>& arguments)
{
	json_t* array = json_array();
	for (const auto& arg : arguments) {
		append_new(array, object_of({{"type", type_to_json(arg.type)},
		                             {"name", json_text(arg.name)},
		                             {"default", json_text(arg.def_val)},
		                             {"optional", json_boolean(arg.optional)},
		                             {"description", json_text(arg.comment)}}));
	}
	return array;
}

// The result has two shapes. A single overload with simple text gives a bare string; all other
// cases give an array with one entry per overload, itself a string or a list of arguments. One
// structured overload is therefore an array inside an array, and no overloads give an empty array.
json_t* parameters_to_json(const DocumentationElementFunction& func)
{
	if (func.overloads.size() == 1 && !func.overloads.front().simple.empty()) {
		return json_text(func.overloads.front().simple);
	}
	json_t* array = json_array();
	for (const auto& overload : func.overloads) {
		if (!overload.simple.empty()) {
			append_new(array, json_text(overload.simple));
		} else {
			append_new(array, arguments_to_json(overload.arguments));
		}
	}
	return array;
}

// Keys are set one by one instead of through object_of, so a description that is not valid UTF-8
// loses only its own key and the element keeps its children.
json_t* element_to_json(const DocumentationElement& el)
{
	json_t* obj = json_object();
	set_new(obj, "name", json_text(el.name));
	set_new(obj, "shortName", json_text(el.shortName));
	set_new(obj, "description", json_text(el.description));

	// The casts below rely on el.type matching the derived class of the element, so a new type
	// needs its own case here.
	switch (el.type) {
	case ElementType::Library:
		set_new(obj, "type", json_string("library"));
		break;
	case ElementType::Class:
		set_new(obj, "type", json_string("class"));
		set_new(obj, "superClass", json_text(static_cast<const DocumentationElementClass&>(el).superClass));
		break;
	case ElementType::Function:
	case ElementType::Operator: {
		const auto& func = static_cast<const DocumentationElementFunction&>(el);
		set_new(obj, "type", json_string(el.type == ElementType::Function ? "function" : "operator"));
		set_new(obj, "returnType", type_to_json(func.returnType));
		set_new(obj, "returnDocumentation", json_text(func.returnDocumentation));
		set_new(obj, "parameters", parameters_to_json(func));
		break;
	}
	case ElementType::Property: {
		const auto& prop = static_cast<const DocumentationElementProperty&>(el);
		set_new(obj, "type", json_string("property"));
		set_new(obj, "getterType", type_to_json(prop.getterType));
		set_new(obj, "setterType", type_to_json(prop.setterType));
		set_new(obj, "returnDocumentation", json_text(prop.returnDocumentation));
		break;
	}
	default:
		set_new(obj, "type", json_string("unknown"));
		break;
	}

	// Recurses through the whole subtree. The key is written even for leaves, as an empty array.
	json_t* children = json_array();
	for (const auto& child : el.children) {
		append_new(children, element_to_json(*child));
	}
	json_object_set_new(obj, "children", children);
	return obj;
}

} // namespace

void output_json_doc(const ScriptingDocumentation& doc, const TQX_string& filename)
{
	json_ptr root(json_object());
	json_object_set_new(root.get(), "version", json_integer(2));

	json_t* actions = json_array();
	for (const auto& action : doc.actions) {
		// These are the conditions of one action, as objects with name and description. The list
		// of the same name further down holds plain strings.
		json_t* conditions = json_array();
		for (const auto& condition : action.conditions) {
			append_new(conditions, object_of({{"name", json_text(condition.name)},
			                                  {"description", json_text(condition.documentation)}}));
		}
		append_new(actions, object_of({{"name", json_text(action.name)},
		                               {"description", json_text(action.description)},
		                               {"hookVars", variables_to_json(action.parameters)},
		                               {"conditions", conditions},
		                               {"overridable", json_boolean(action.overridable)}}));
	}
	json_object_set_new(root.get(), "actions", actions);

	json_t* conditions = json_array();
	for (const auto& condition : doc.conditions) {
		append_new(conditions, json_text(condition));
	}
	json_object_set_new(root.get(), "conditions", conditions);

	json_t* options = json_array();
	for (const auto& option : doc.options) {
		append_new(options, object_of({{"title", json_text(option.title)},
		                               {"key", json_text(option.key)},
		                               {"description", json_text(option.description)}}));
	}
	json_object_set_new(root.get(), "options", options);

	// Enumerations are keyed by name, so a repeated name keeps the last value.
	json_t* enums = json_object();
	for (const auto& en : doc.enumerations) {
		json_object_set_new(enums, en.name.c_str(), json_integer(en.value));
	}
	json_object_set_new(root.get(), "enums", enums);

	json_object_set_new(root.get(), "globalVars", variables_to_json(doc.globalVariables));

	json_t* elements = json_array();
	for (const auto& el : doc.elements) {
		append_new(elements, element_to_json(*el));
	}
	json_object_set_new(root.get(), "elements", elements);

	// Sorting makes the order of the set calls above irrelevant to the output. Arrays keep the
	// order in which they were filled.
	const TQX_string text = json_dump_string(root.get(), JSON_INDENT(2) | JSON_SORT_KEYS);

	// Binary mode keeps the line ends as written on every platform. If the file cannot be opened,
	// the function returns without a message.
	std::ofstream out(filename.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
	if (!out) {
		return;
	}
	out << text;
}

} // namespace scripting
